#pragma once
// Performs intents off the GUI thread, so a button whose intent waits (for a skip to show, say)
// never holds up drawing; the outcome comes back on the thread that asked.

#include "AppIntent.h"

#include <QObject>
#include <QThreadPool>

#include <functional>
#include <memory>

class IntentPerformer : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(std::expected<void, QString>)>;

    explicit IntentPerformer(QObject* parent = nullptr);
    ~IntentPerformer() override;

    // Runs `intent->perform()` on a pool thread; `done` (optional) runs afterwards on this object's
    // thread. A failure is logged with the intent's identifier.
    void perform(std::unique_ptr<AppIntent> intent, Completion done = {});

    // Waits for every intent started so far (the host's quit, tests).
    void waitForDone();
    int running() const { return running_; }

private:
    QThreadPool pool_;
    int running_ = 0;
};

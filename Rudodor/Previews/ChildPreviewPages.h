#pragma once
// The previews' page work in a process of its own: the program's own executable started with a
// private switch, spoken to over its standard input and output only, so no other process can reach
// it. The browser engine runs only in that child, which lets its pages go after their delays and
// then ends, and with it the engine's processes and memory. The child is started again on the next
// request; what a child that ended of itself left unread goes to the fresh one. A child that
// crashes, fails, breaks the stream or answers nothing in time is ended and every request it held
// answers nothing; the next request starts a fresh one. Main thread only.

#include "PreviewPages.h"

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <map>
#include <memory>
#include <variant>

namespace PreviewProtocol {
class Reader;
struct Answer;
}

class ChildPreviewPages final : public QObject, public PreviewPages {
    Q_OBJECT
public:
    struct Services {
        QString program;
        QStringList arguments;
        // A request unanswered this long means a hung child.
        int answerDeadlineMs = 180'000;

        // The program's executable ("rudodor" in this executable's folder) with the switch.
        static Services live();
    };

    explicit ChildPreviewPages(Services services);
    ~ChildPreviewPages() override;

    void card(const Request& request, CardDone done) override;
    void drawing(const Request& request, DrawingDone done) override;
    void forgetDrawing() override;

    // The running child, if any.
    QProcess* process() const { return process_; }
    // For the requests sent from now on.
    void setAnswerDeadline(int ms) { s_.answerDeadlineMs = ms; }

signals:
    // A child was started.
    void started(QProcess* process);

private:
    using Done = std::variant<CardDone, DrawingDone>;
    struct Pending {
        quint8 kind = 0;
        Request request;
        Done done;
        QTimer* deadline = nullptr;  // deleted later: it may be what ends the child
        bool resent = false;         // handed on once from a child that ended of itself
    };
    void send(quint8 kind, const Request& request, Done done, bool resent = false);
    QProcess* running();
    void read();
    void answer(PreviewProtocol::Answer answer);
    // Ends the child, if any, and answers what it held with nothing (or, for a child that ended of
    // itself, hands each request on to a fresh child once).
    void abandon(const char* why, bool handOn = false);

    Services s_;
    QProcess* process_ = nullptr;
    std::unique_ptr<PreviewProtocol::Reader> reader_;
    std::map<quint64, Pending> pending_;
    quint64 nextId_ = 0;
};

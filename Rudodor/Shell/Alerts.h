#pragma once
// Questions to the user as modal alerts with fixed texts, so the flows that ask them run in tests
// against a double that answers.

#include <QString>
#include <QStringList>

struct Alert {
    QString message;
    QString informativeText;
    QStringList buttons;     // left to right in reading order; the first is the default
    int escapeButton = -1;   // the button Escape chooses; -1: the last one
};

class Alerts {
public:
    virtual ~Alerts() = default;
    // The index of the chosen button; the escape button when the alert was closed otherwise.
    virtual int run(const Alert& alert) = 0;
};

// QMessageBox, brought to the front of the screen.
class MessageBoxAlerts final : public Alerts {
public:
    int run(const Alert& alert) override;
};

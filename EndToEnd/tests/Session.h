#pragma once
// A user's session on the tests' desktop: a home of its own (a first launch unless a test puts files
// there), the built programs started in it as a user starts them, and what they leave behind there
// (the shared folder, the log, the settings).

#include "Desktop.h"

#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <optional>

// The one desktop of this test program; its session bus is this process's too.
Desktop& desktop();

// The processes below `root` as /proc lists them: each one's parent and command line (its
// arguments separated by NUL bytes).
struct ProcessEntry {
    qint64 parent = 0;
    QByteArray commandLine;
};
std::map<qint64, ProcessEntry> processesBelow(qint64 root);
QString commandText(const ProcessEntry& e);
bool isEngine(const ProcessEntry& e);

class Session {
public:
    Session();
    ~Session();

    QString home() const { return home_.path(); }
    // "$XDG_DATA_HOME/<APP_GROUP_ID>"
    QString sharedFolder() const;
    std::optional<QJsonObject> state() const;
    bool hasSeenWelcome() const;
    // Makes the home a returning user's: the welcome was seen, so a launch opens no window.
    bool markWelcomeSeen() const;
    QString log(const QString& program = QStringLiteral("rudodor")) const;
    // What the main program's log says of the theme catalogue: how many themes have their artwork,
    // of how many; nothing until it has said so.
    std::optional<std::pair<int, int>> themesWithArtwork() const;

    // Starts a built program ("rudodor", "rudodor-widgets", "rudodor-saver") with these arguments;
    // from `prefix`'s "bin" when given, as installed there; on one processor only when `oneCore`
    // (as `taskset` pins it, and as a virtual machine with one processor runs it).
    QProcess& start(const QString& program, const QStringList& arguments = {}, const QString& prefix = {}, bool oneCore = false);
    // Starts the main program and waits until its launch tasks are done (fails the test otherwise).
    void launch(bool oneCore = false);
    // The main program's answer to a call its main thread answers (its instance object's
    // introspection), within `timeoutMs`.
    bool answers(int timeoutMs);
    // The first started copy of the main program.
    QProcess* main() const { return processes_.empty() ? nullptr : processes_.front().get(); }

    // The main program's windows as the window manager lists them.
    std::vector<ClientWindow> windows();
    // Every window of the main program the window manager was seen listing since it started.
    const std::vector<ClientWindow>& windowsSeen() const { return seen_; }
    // Waits for a viewable window of the main program that matches.
    std::optional<ClientWindow> waitForWindow(const std::function<bool(const ClientWindow&)>& matches, int timeoutMs = 60'000);
    std::optional<ClientWindow> waitForWindowTitled(const QString& title, int timeoutMs = 60'000);

    // Stops every program it started, as the desktop does at log-out, and waits for them to end.
    void stopAll();

private:
    QTemporaryDir home_;
    std::vector<std::unique_ptr<QProcess>> processes_;
    std::vector<ClientWindow> seen_;
};

// Whether the window is there and mapped.
bool isShown(xcb_window_t window);

// Runs the event loop until `done` holds or the deadline passes.
bool eventually(const std::function<bool()>& done, int timeoutMs = 30'000);

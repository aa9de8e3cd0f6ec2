#pragma once
// One run of the now-playing helper behind a watchdog: "/usr/bin/perl" runs a small inline program
// that starts the helper in a process group of its own and kills that group as soon as our end of
// the lifetime pipe closes (end(), release, or this program's death). Also the sweep that finds
// helper runs an earlier copy of the program left behind when their watchdog was killed.

#include "NowPlaying/HelperRun.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AdapterProcess : public HelperRun {
public:
    static constexpr const char* interpreter = "/usr/bin/perl";

    // Starts `work` on a detached thread of its own; false when no thread could be started.
    using ThreadStarter = std::function<bool(std::function<void()> work)>;
    static bool startDetachedThread(std::function<void()> work);

    // A run, not yet launched, of the helper with these arguments (the script's path first). The run
    // waits for the helper, and reads its output, on threads `startThread` starts.
    explicit AdapterProcess(const QStringList& arguments, ThreadStarter startThread = startDetachedThread);
    ~AdapterProcess() override;
    AdapterProcess(const AdapterProcess&) = delete;
    AdapterProcess& operator=(const AdapterProcess&) = delete;

    // The watchdog's program text, given to the interpreter after "-e".
    static QString watchdogProgram();
    // The interpreter's arguments: "-e", the watchdog, "--", then the helper's arguments.
    static QStringList interpreterArguments(const QStringList& helperArguments);
    // "PATH=/usr/bin:/bin", and the session bus this program uses: the helper cannot find a bus that
    // lives elsewhere than the per-user socket by itself, and nothing else of ours is passed on.
    static QStringList environment();

    const QStringList& arguments() const { return arguments_; }
    // The watchdog's process id once launched.
    std::optional<qint64> processIdentifier() const;

    void readOutput(OutputHandler chunk, EndOfOutput atEnd = {}) override;
    void stopReadingOutput() override;
    void setTerminationHandler(TerminationHandler handler) override;
    std::expected<void, QString> launch() override;
    std::expected<void, QString> end() override;

    // One process at one moment, as the process table shows it.
    struct Snapshot {
        qint32 pid = 0;
        qint32 parent = 0;
        quint32 user = 0;
        quint64 startedSeconds = 0;
        quint64 startedMicroseconds = 0;
        QString executable;
        QStringList arguments;

        // This user's interpreter with that id; nothing for any other process or one that cannot be read.
        static std::optional<Snapshot> read(qint32 pid, const QString& procRoot = QStringLiteral("/proc"));

        bool operator==(const Snapshot&) const = default;
    };

    // A helper run from the copies in `copies` whose watchdog is gone: its parent is the first process,
    // or, where a subreaper adopts orphans, any process that is not a watchdog running this very helper.
    // `parent` is the snapshot of the process's parent, when that is this user's interpreter.
    static bool isStale(const Snapshot& snapshot, const QString& copies,
                        const std::optional<Snapshot>& parent = std::nullopt);
    // Whether `watchdog` is the watchdog that started `helper`.
    static bool isWatchdogOf(const Snapshot& watchdog, const Snapshot& helper);

    // The process table as the sweep reads it, passed in so the rules run on a table of our own.
    struct ProcessTable {
        std::function<std::vector<qint32>()> pids;
        std::function<std::optional<Snapshot>(qint32 pid)> snapshot;
        std::function<void(qint32 pid)> kill;  // SIGKILL; failures are ignored
        static ProcessTable system();
    };

    // Kills every stale helper run. A process is killed only when a second look finds it unchanged,
    // so an id that was reused meanwhile is left alone.
    static void killStale(const QString& copies, const ProcessTable& table = ProcessTable::system());

private:
    struct Output;
    struct Waiter;

    QStringList arguments_;
    ThreadStarter startThread_;
    int lifetimeRead_ = -1;
    int lifetimeWrite_ = -1;
    QString lifetimeError_;
    std::shared_ptr<Output> output_;
    std::shared_ptr<Waiter> waiter_;
    qint64 pid_ = -1;
};

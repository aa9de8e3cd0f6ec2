#pragma once
// A session of the benchmarks' own, as a user's machine runs the built programs: a virtual X server
// (1920 × 1080) with openbox and a private session bus, the program started with a home of its own
// and nothing of the benchmark's environment, a player playing on the bus, and what /proc tells of
// the processes from outside (wake-ups, memory).
#include "../EventLoopWait.h"
#include "../ProcessTree.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <map>

namespace session {

inline void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

inline QString firstLine(QProcess& process)
{
    bench::waitUntil([&] { return process.canReadLine() || process.state() == QProcess::NotRunning; }, 30000);
    return QString::fromUtf8(process.readLine()).trimmed();
}

inline void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(10000);
    }
}

// A display and a session bus of the benchmark's own, and a window manager on the display.
struct Desktop {
    QProcess server, bus, windowManager;
    QString display, busAddress;
    bool managing = false;

    Desktop()
    {
        server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                                              QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        const QString number = firstLine(server);
        if (number.isEmpty()) return;
        display = QLatin1Char(':') + number;
        bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        busAddress = firstLine(bus);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        windowManager.setProcessEnvironment(env);
        windowManager.setStandardOutputFile(QProcess::nullDevice());
        windowManager.setStandardErrorFile(QProcess::nullDevice());
        windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        windowManager.waitForStarted(30000);
        // A window mapped before openbox has taken the screen over is never exposed once openbox
        // reparents it: the desktop is ready once openbox names itself on the root window.
        managing = bench::waitUntil(
            [&] {
                QProcess xprop;
                xprop.setProcessEnvironment(env);
                xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
                xprop.waitForFinished(10000);
                return xprop.readAllStandardOutput().contains("window id");
            },
            30000);
    }
    ~Desktop()
    {
        stop(windowManager);
        stop(bus);
        stop(server);
    }
    bool ready() const { return !display.isEmpty() && !busAddress.isEmpty() && managing && windowManager.state() == QProcess::Running; }
};

// The built program, or another build of it named by RUDODOR_MEASURED (beside the built one, so
// it finds the same resources), to give figures before and after a change.
inline QString program()
{
    const QString other = qEnvironmentVariable("RUDODOR_MEASURED");
    return other.isEmpty() ? QStringLiteral(RUDODOR_PROGRAM) : other;
}

// The program as a user's session starts it: nothing of the benchmark's environment, a home of
// its own where the welcome was already seen.
struct Program {
    QTemporaryDir home;
    QProcess process;

    // `prepareHome`, given the home's path, lays out what the user has set up there before the start.
    explicit Program(const Desktop& desktop, const std::function<void(const QString& home)>& prepareHome = {})
    {
        const QString shared = home.path() + QStringLiteral("/data/") + QStringLiteral(ORVO_APP_GROUP_ID);
        QDir().mkpath(shared);
        QFile::setPermissions(shared, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile seen(shared + QStringLiteral("/welcome-seen"));
        seen.open(QIODevice::WriteOnly);
        seen.close();
        QDir().mkpath(home.path() + QStringLiteral("/runtime"));
        QFile::setPermissions(home.path() + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        QProcessEnvironment env;
        const QProcessEnvironment outer = QProcessEnvironment::systemEnvironment();
        for (const char* kept : {"PATH", "LANG", "USER", "LOGNAME", "SHELL"})
            if (outer.contains(QString::fromLatin1(kept))) env.insert(QString::fromLatin1(kept), outer.value(QString::fromLatin1(kept)));
        if (!env.contains(QStringLiteral("LANG"))) env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("DISPLAY"), desktop.display);
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), desktop.busAddress);
        env.insert(QStringLiteral("HOME"), home.path());
        for (const auto& [key, folder] : {std::pair{"XDG_CONFIG_HOME", "/config"}, std::pair{"XDG_DATA_HOME", "/data"},
                                          std::pair{"XDG_CACHE_HOME", "/cache"}, std::pair{"XDG_STATE_HOME", "/state"},
                                          std::pair{"XDG_RUNTIME_DIR", "/runtime"}})
            env.insert(QString::fromLatin1(key), home.path() + QString::fromLatin1(folder));
        env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(home.path());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        if (prepareHome) prepareHome(home.path());
        process.start(program(), {});
    }
    ~Program() { stop(process); }

    QString log() const
    {
        QFile file(home.path() + QStringLiteral("/cache/rudodor/logs/rudodor.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    bool launched() { return bench::waitUntil([&] { return log().contains(QStringLiteral("Launch tasks done")); }, 120000); }
    qint64 pid() const { return process.processId(); }
};

// Every thread's context switches, voluntary and not, by thread: each is a time it was woken.
inline std::map<QString, qint64> switchesByThread(qint64 pid)
{
    std::map<QString, qint64> out;
    for (const QString& task : QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(QStringLiteral("/proc/%1/task/%2/status").arg(pid).arg(task));
        if (!status.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                out[task] += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    }
    return out;
}

// The wake-ups between two readings: a thread that came meanwhile counts all of its own (a
// thread that ended meanwhile is no longer there to read).
inline qint64 wakeupsBetween(const std::map<QString, qint64>& before, const std::map<QString, qint64>& after)
{
    qint64 total = 0;
    for (const auto& [task, count] : after) {
        const auto it = before.find(task);
        total += count - (it == before.end() ? 0 : it->second);
    }
    return total;
}

struct Share {
    double cpuPercent = 0;        // of one core, by the process and every process below it
    double wakeupsPerSecond = 0;  // of the process's own threads
};

// What the process tree of `pid` takes over the next `seconds`.
inline Share shareOver(qint64 pid, int seconds)
{
    const auto w0 = switchesByThread(pid);
    const double c0 = bench::treeSeconds(pid);
    QElapsedTimer wall;
    wall.start();
    pause(seconds * 1000);
    const double s = wall.nsecsElapsed() / 1e9;
    return {100 * (bench::treeSeconds(pid) - c0) / s, wakeupsBetween(w0, switchesByThread(pid)) / s};
}

// Kilobytes of one of /proc/<pid>/status's or smaps_rollup's lines.
inline qint64 kilobytes(const QString& file, const QByteArray& key)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').first().toLongLong();
    return 0;
}

// Runs xdotool on the benchmark's display; its output.
inline QString xdotool(const Desktop& desktop, const QStringList& arguments)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), desktop.display);
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("xdotool"), arguments);
    tool.waitForFinished(30000);
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// The first visible window of the program whose title matches `title` (a regular expression), or
// nothing.
inline QString windowNamed(const Desktop& desktop, qint64 pid, const QString& title)
{
    return xdotool(desktop, {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid),
                             QStringLiteral("--name"), title})
        .section(QLatin1Char('\n'), 0, 0);
}

// A desktop music player playing a long song on the benchmark's bus.
struct PlayingPlayer {
    QProcess process;

    explicit PlayingPlayer(const Desktop& desktop)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), desktop.busAddress);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(QStringLiteral(PLAYING_PLAYER), {});
        process.waitForStarted(30000);
    }
    ~PlayingPlayer() { stop(process); }
};

// The benchmarks of a program that measures others from outside: it shows nothing itself, so it
// needs no display of its own.
inline int runBenchmarks(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace session

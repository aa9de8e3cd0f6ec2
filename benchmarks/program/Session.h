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
#include <QPoint>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <map>
#include <optional>

namespace session {

inline void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Asks `done` every `everyMs` until it holds or `ms` pass, leaving the processor meanwhile to the
// program measured; false when time ran out.
inline bool pollUntil(const std::function<bool()>& done, int ms, int everyMs = 50)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        pause(everyMs);
    }
    return true;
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

// A desktop music player on the benchmark's bus (PlayingPlayer.cpp), playing a long song unless
// started with "Paused", and taking the commands that program lists.
struct PlayingPlayer {
    QProcess process;

    explicit PlayingPlayer(const Desktop& desktop, const QStringList& arguments = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), desktop.busAddress);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(PLAYING_PLAYER), arguments);
        process.waitForStarted(30000);
    }
    ~PlayingPlayer() { stop(process); }

    // The words after `word` of the player's next line that starts with it, waited for up to `ms`;
    // nothing when none came. Lines that start otherwise are passed over.
    QList<QByteArray> heard(const QByteArray& word, int ms = 30000)
    {
        QList<QByteArray> words;
        pollUntil(
            [&] {
                while (process.canReadLine()) {
                    words = process.readLine().trimmed().split(' ');
                    if (words.first() == word) return true;
                }
                words.clear();
                return process.state() == QProcess::NotRunning;
            },
            ms, 10);
        return words.mid(1);
    }

    // Gives the player a command and waits for its answer: the steady clock's time, in nanoseconds,
    // at which its signal went out; nothing when it did not answer.
    std::optional<qint64> tell(const QByteArray& command)
    {
        process.write(command + '\n');
        const QList<QByteArray> answer = heard(command.split(' ').first());
        if (answer.isEmpty()) return std::nullopt;
        return answer.last().toLongLong();
    }
};

struct Memory {
    double rssMB = 0, pssMB = 0;
    double programRssMB = 0;  // of the program's own process
    int engineProcesses = 0;
    bool drawsPreviews = false;  // the program's child that draws the scene cards runs
};

inline Memory memoryOf(qint64 root)
{
    Memory m;
    m.programRssMB = kilobytes(QStringLiteral("/proc/%1/status").arg(root), "VmRSS:") / 1024.0;
    for (qint64 pid : bench::processTree(root)) {
        m.rssMB += kilobytes(QStringLiteral("/proc/%1/status").arg(pid), "VmRSS:") / 1024.0;
        m.pssMB += kilobytes(QStringLiteral("/proc/%1/smaps_rollup").arg(pid), "Pss:") / 1024.0;
        QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!cmd.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = cmd.readAll();
        if (line.contains("QtWebEngineProcess")) ++m.engineProcesses;
        if (line.contains("--preview-pages")) m.drawsPreviews = true;
    }
    return m;
}

// Waits, within `deadlineMs`, until the tree has used under 2 % of a core over 10 s.
inline bool settles(qint64 root, int deadlineMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < deadlineMs) {
        const double before = bench::treeSeconds(root);
        pause(10000);
        if (bench::treeSeconds(root) - before < 0.2) return true;
    }
    return false;
}

// The program launched on a desktop of its own; false, with the reason given to the state, when
// either did not come up.
inline bool launch(benchmark::State& state, const Desktop& desktop, std::optional<Program>& program)
{
    if (!desktop.ready()) {
        state.SkipWithError("Xvfb, dbus-daemon or openbox did not start");
        return false;
    }
    program.emplace(desktop);
    if (!program->launched()) {
        state.SkipWithError("the program did not finish launching");
        return false;
    }
    // The scene cards are made in the background a while after launch; before it, the program has
    // settled once the launch's own work is done.
    pause(10000);
    return true;
}

// Once the scene cards' background pass, which comes a while after launch, has come and gone and
// the program has settled; false, with the reason given to the state, otherwise.
inline bool cardsPassOver(benchmark::State& state, qint64 pid)
{
    if (!bench::waitUntil([&] { return memoryOf(pid).drawsPreviews; }, 240000) ||
        !bench::waitUntil([&] { return !memoryOf(pid).drawsPreviews; }, 300000) || !settles(pid, 180000)) {
        state.SkipWithError("the scene cards' pass did not come, did not end, or the program did not settle");
        return false;
    }
    return true;
}

// A desktop of the benchmark's own, a player playing on its bus, and the program.
struct PlayingSession {
    Desktop desktop;
    std::optional<PlayingPlayer> player;
    std::optional<Program> program;
};

// The program launched beside a player that plays, once it has taken the song in, loaded the
// full-screen page it keeps while music plays, drawn its scene cards in the background, and settled.
inline bool launchPlaying(benchmark::State& state, PlayingSession& session)
{
    if (session.desktop.ready()) session.player.emplace(session.desktop);
    if (!launch(state, session.desktop, session.program)) return false;
    const qint64 pid = session.program->pid();
    if (!bench::waitUntil([&] { return memoryOf(pid).engineProcesses > 0; }, 120000)) {
        state.SkipWithError("the program did not load its page for the music playing");
        return false;
    }
    return cardsPassOver(state, pid);
}

// The gallery's titles: it is titled after its shelf.
inline const QString galleryTitles = QStringLiteral("^(Theme Gallery|Turntables|When Idle|Full Screen|Wallpaper|Turntable Wallpaper)$");
inline const QString fullScreenTitle = QStringLiteral("^Full-Screen Turntable$");
// Where the Full Screen row of the gallery's sidebar and that shelf's Open Full Screen button stand
// in the gallery's window.
inline const QPoint fullScreenRow(70, 109), openFullScreenButton(270, 66);

// Started again, the program hands over to the running copy, which opens the gallery: its window,
// or nothing when none came.
inline QString openGallery(const Desktop& desktop, Program& program)
{
    QProcess second;
    second.setProcessEnvironment(program.process.processEnvironment());
    second.setWorkingDirectory(program.home.path());
    second.setStandardOutputFile(QProcess::nullDevice());
    second.setStandardErrorFile(QProcess::nullDevice());
    second.start(session::program(), {});
    second.waitForFinished(30000);
    QString gallery;
    bench::waitUntil([&] { return !(gallery = windowNamed(desktop, program.pid(), galleryTitles)).isEmpty(); }, 60000);
    return gallery;
}

// Ctrl+W in the gallery; whether it closed.
inline bool closeGallery(const Desktop& desktop, const Program& program, const QString& gallery)
{
    xdotool(desktop, {QStringLiteral("windowactivate"), QStringLiteral("--sync"), gallery, QStringLiteral("key"), QStringLiteral("--clearmodifiers"),
                      QStringLiteral("ctrl+w")});
    return bench::waitUntil([&] { return windowNamed(desktop, program.pid(), galleryTitles).isEmpty(); }, 30000);
}

// A click at `at`, in the window's own coordinates.
inline void clickIn(const Desktop& desktop, const QString& window, QPoint at)
{
    xdotool(desktop, {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(at.x()), QString::number(at.y()),
                      QStringLiteral("click"), QStringLiteral("1")});
}

// The gallery's Full Screen shelf as a user shows it, from the sidebar; whether it showed.
inline bool showFullScreenShelf(const Desktop& desktop, qint64 pid, const QString& gallery)
{
    clickIn(desktop, gallery, fullScreenRow);
    return bench::waitUntil([&] { return !windowNamed(desktop, pid, QStringLiteral("^Full Screen$")).isEmpty(); }, 30000);
}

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

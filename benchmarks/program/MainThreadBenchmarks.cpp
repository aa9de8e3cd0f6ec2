// Whether the running program's main thread ever keeps a caller waiting, measured from outside as
// a user's machine runs it: the built "rudodor" on a virtual X server of its own (1920 × 1080,
// openbox) with a private session bus, a home of its own, and a player of the benchmark's own on
// that bus (PlayingPlayer.cpp, the end-to-end tests' player).
//
// From the moment the program runs, a thread of the benchmark's own asks every 20 ms, without
// waiting for the answer, for the introspection of the program's instance object
// ("com.brovik.rudodor.Instance_<pid>", "/com/brovik/rudodor/Shell"), which the bus library answers
// on the thread that object lives on: the main thread. Each ping's round trip is a wait the main
// thread imposed. longest_stall_ms is the longest of a case's pings, or, for one still unanswered
// when the case ends, how long it had waited then; stalls_over_100ms counts the pings that waited
// longer than 100 ms. The same thread reads "state.json" in the shared folder every 5 ms: state_ms is
// the time from the player's signal to the first reading that shows the change.
//
// MusicStarts: a returning user's program with nothing playing, once its scene cards' background
// pass is over. A player appears paused, and once the program shows its song, starts to play; the
// case runs from the player's appearance to 10 s after it started (which takes in the full-screen
// page the program loads while music plays). state_ms: the start of play.
//
// FullScreenOpens: music playing, the gallery open on its Full Screen shelf and settled; Open Full
// Screen clicked, and at the click the player goes on to the next song. From the click to 5 s after
// the full-screen turntable shows (window_shows_ms after the click). state_ms: the next song.
//
// FirstLaunchGallery: a first launch (the welcome not yet seen) with a player already playing. From
// the instance name's first answer to 5 s after the gallery, which a first launch opens, shows
// (gallery_shows_ms after that answer). launch_wait_ms is how long that first answer waited: the
// launch's own work before the event loop runs, which a launch cannot answer during. state_ms: the
// song already playing, from that first answer (launch_to_state_ms from the process's start).
//
// SignalFlood: music playing, settled; the player announces its state again 10 000 times a second
// for 10 s (signals_per_s is the rate the bus took), and halfway through goes on to the next song.
// From the flood's start to 5 s after it. state_ms: the next song. rss_delta_mb: the program's own
// process's RSS 5 s after the flood less before it.
//
// The figures to hold: longest_stall_ms at most 100 in every case; state_ms at most 500; rss_delta_mb
// at most 20.
//
//   build-release/benchmarks/program/main_thread_benchmarks
#include "Session.h"

#include <benchmark/benchmark.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

namespace {

using namespace session;

constexpr qint64 kNsPerMs = 1'000'000;
constexpr int kPingMs = 20;
constexpr int kStateReadMs = 5;
constexpr int kStateDeadlineMs = 30000;

qint64 steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double milliseconds(qint64 ns) { return double(ns) / kNsPerMs; }

// What a running program's main thread answers and what the program writes to its shared folder,
// watched from a thread of the benchmark's own from construction on, so that nothing the benchmark
// itself waits for delays a reading.
class ProgramWatch {
public:
    struct Ping {
        qint64 sent = 0;
        qint64 done = 0;  // when the answer or the bus's error came; 0 while it waits
        bool answered = false;
    };
    struct Stalls {
        double longestMs = 0;
        qint64 longestSent = 0;  // when the ping that waited longest was sent
        int pings = 0;
        int over100ms = 0;
    };

    ProgramWatch(const Desktop& desktop, const Program& program)
        : busAddress_(desktop.busAddress),
          instance_(QStringLiteral("com.brovik.rudodor.Instance_%1").arg(program.pid())),
          stateFile_(program.home.path() + QStringLiteral("/data/") + QStringLiteral(ORVO_APP_GROUP_ID) + QStringLiteral("/state.json"))
    {
        thread_.start();
        worker_ = new QObject;
        worker_->moveToThread(&thread_);
        QMetaObject::invokeMethod(worker_, [this] { watch(); }, Qt::BlockingQueuedConnection);
    }

    ~ProgramWatch()
    {
        // The thread deletes the worker, and with it its timers and the pings still waiting, as it ends.
        QMetaObject::invokeMethod(
            worker_,
            [this] {
                QDBusConnection::disconnectFromBus(QString::fromLatin1(kConnection));
                worker_->deleteLater();
            },
            Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }

    ProgramWatch(const ProgramWatch&) = delete;
    ProgramWatch& operator=(const ProgramWatch&) = delete;

    // The waits of the pings sent from `from` to `to`: each one's round trip, or, for one unanswered
    // by `to`, how long it had waited then. Pings the bus answered itself (no such name yet) are not
    // the program's.
    Stalls between(qint64 from, qint64 to) const
    {
        std::lock_guard lock(mutex_);
        Stalls out;
        for (const Ping& p : pings_) {
            if (p.sent < from || p.sent > to || (p.done != 0 && p.done <= to && !p.answered)) continue;
            const double waited = milliseconds((p.done != 0 && p.done <= to ? p.done : to) - p.sent);
            if (waited > out.longestMs) {
                out.longestMs = waited;
                out.longestSent = p.sent;
            }
            ++out.pings;
            if (waited > 100) ++out.over100ms;
        }
        return out;
    }

    // The first ping the program answered: the first sent once it had taken its name.
    std::optional<Ping> firstAnswer() const
    {
        std::lock_guard lock(mutex_);
        for (const Ping& p : pings_)
            if (p.answered) return p;
        return std::nullopt;
    }

    // When a reading of the shared state first showed `title` with `playing`.
    std::optional<qint64> shown(const QString& title, bool playing) const
    {
        std::lock_guard lock(mutex_);
        for (const Reading& r : readings_)
            if (r.title == title && r.playing == playing) return r.at;
        return std::nullopt;
    }

    // The same, waited for up to `ms`.
    std::optional<qint64> waitShown(const QString& title, bool playing, int ms) const
    {
        pollUntil([&] { return shown(title, playing).has_value(); }, ms, 10);
        return shown(title, playing);
    }

private:
    static constexpr const char* kConnection = "main-thread-watch";

    struct Reading {
        qint64 at = 0;
        QString title;
        bool playing = false;
    };

    // On the watch's thread.
    void watch()
    {
        bus_ = QDBusConnection::connectToBus(busAddress_, QString::fromLatin1(kConnection));
        auto* pings = new QTimer(worker_);
        pings->setTimerType(Qt::PreciseTimer);
        QObject::connect(pings, &QTimer::timeout, worker_, [this] { ping(); });
        pings->start(kPingMs);
        auto* reads = new QTimer(worker_);
        reads->setTimerType(Qt::PreciseTimer);
        QObject::connect(reads, &QTimer::timeout, worker_, [this] { readState(); });
        reads->start(kStateReadMs);
    }

    void ping()
    {
        QDBusMessage call = QDBusMessage::createMethodCall(instance_, QStringLiteral("/com/brovik/rudodor/Shell"),
                                                           QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
        call.setAutoStartService(false);
        size_t index = 0;
        {
            std::lock_guard lock(mutex_);
            index = pings_.size();
            pings_.push_back({steadyNanoseconds(), 0, false});
        }
        // Longer than any case, so that a stall is never cut short by the bus's own timeout.
        auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(call, 600000), worker_);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, worker_, [this, index, watcher] {
            const qint64 now = steadyNanoseconds();
            {
                std::lock_guard lock(mutex_);
                pings_[index].done = now;
                pings_[index].answered = watcher->reply().type() == QDBusMessage::ReplyMessage;
            }
            watcher->deleteLater();
        });
    }

    void readState()
    {
        QFile file(stateFile_);
        if (!file.open(QIODevice::ReadOnly)) return;
        const qint64 now = steadyNanoseconds();
        // The program replaces the file whole, so a reading is never half a state.
        const QByteArray bytes = file.readAll();
        if (bytes == lastState_) return;
        lastState_ = bytes;
        const QJsonObject state = QJsonDocument::fromJson(bytes).object();
        std::lock_guard lock(mutex_);
        readings_.push_back({now, state.value(QStringLiteral("title")).toString(), state.value(QStringLiteral("isPlaying")).toBool()});
    }

    const QString busAddress_, instance_, stateFile_;
    QThread thread_;
    QObject* worker_ = nullptr;
    std::optional<QDBusConnection> bus_;  // used on the watch's thread only
    QByteArray lastState_;                // likewise
    mutable std::mutex mutex_;
    std::vector<Ping> pings_;
    std::vector<Reading> readings_;
};

// The stalls from `from` to `to`; when the longest began, in ms after `origin`.
void setStalls(benchmark::State& state, const ProgramWatch& watch, qint64 from, qint64 to, qint64 origin)
{
    const ProgramWatch::Stalls stalls = watch.between(from, to);
    state.counters["longest_stall_ms"] = stalls.longestMs;
    state.counters["longest_stall_at_ms"] = milliseconds(stalls.longestSent - origin);
    state.counters["stalls_over_100ms"] = stalls.over100ms;
    state.counters["pings"] = stalls.pings;
}

// state_ms: from `signal` until the shared state showed `title` with `playing`; -1, said in the
// label, when it never did.
void setStateLatency(benchmark::State& state, const ProgramWatch& watch, const QString& title, bool playing, qint64 signal, std::string& label)
{
    const std::optional<qint64> shown = watch.waitShown(title, playing, kStateDeadlineMs);
    state.counters["state_ms"] = shown ? milliseconds(*shown - signal) : -1;
    if (!shown) label += "; the player's change never reached state.json";
}

// The program's own process's resident memory.
double programRssMB(qint64 pid) { return kilobytes(QStringLiteral("/proc/%1/status").arg(pid), "VmRSS:") / 1024.0; }

void MusicStarts(benchmark::State& state)
{
    std::string label = "nothing playing, then a player appears and starts to play: to 10 s after";
    for (auto _ : state) {
        Desktop desktop;
        std::optional<Program> program;
        if (!launch(state, desktop, program) || !cardsPassOver(state, program->pid())) return;
        ProgramWatch watch(desktop, *program);

        const qint64 appeared = steadyNanoseconds();
        PlayingPlayer player(desktop, {QStringLiteral("Paused")});
        if (!watch.waitShown(QStringLiteral("Long Song"), false, kStateDeadlineMs)) {
            state.SkipWithError("the paused player's song never reached state.json");
            return;
        }
        const std::optional<qint64> play = player.tell("play");
        if (!play) {
            state.SkipWithError("the player did not start playing");
            return;
        }
        pause(std::max(0, int(10000 - milliseconds(steadyNanoseconds() - *play))));
        setStalls(state, watch, appeared, steadyNanoseconds(), *play);
        setStateLatency(state, watch, QStringLiteral("Long Song"), true, *play, label);
    }
    state.SetLabel(label);
}
BENCHMARK(MusicStarts)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void FullScreenOpens(benchmark::State& state)
{
    std::string label = "music playing: Open Full Screen clicked in the gallery, and the next song: to 5 s after the window shows";
    for (auto _ : state) {
        PlayingSession session;
        if (!launchPlaying(state, session)) return;
        const Desktop& desktop = session.desktop;
        const qint64 pid = session.program->pid();
        ProgramWatch watch(desktop, *session.program);

        const QString gallery = openGallery(desktop, *session.program);
        if (gallery.isEmpty() || !showFullScreenShelf(desktop, pid, gallery) || !settles(pid, 300000)) {
            state.SkipWithError("the gallery did not show its Full Screen shelf, or did not settle");
            return;
        }
        const qint64 click = steadyNanoseconds();
        clickIn(desktop, gallery, openFullScreenButton);
        const std::optional<qint64> next = session.player->tell("track 2 Second Song");
        if (!pollUntil([&] { return !windowNamed(desktop, pid, fullScreenTitle).isEmpty(); }, 60000) || !next) {
            state.SkipWithError("Open Full Screen showed no full-screen turntable, or the player did not go on");
            return;
        }
        const qint64 shows = steadyNanoseconds();
        pause(5000);
        setStalls(state, watch, click, steadyNanoseconds(), click);
        state.counters["window_shows_ms"] = milliseconds(shows - click);
        setStateLatency(state, watch, QStringLiteral("Second Song"), true, *next, label);
    }
    state.SetLabel(label);
}
BENCHMARK(FullScreenOpens)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A first launch's home: the returning user's that Program lays out, less the welcome seen.
void firstLaunch(const QString& home) { QFile::remove(home + QStringLiteral("/data/") + QStringLiteral(ORVO_APP_GROUP_ID) + QStringLiteral("/welcome-seen")); }

void FirstLaunchGallery(benchmark::State& state)
{
    std::string label = "a first launch with music playing: to 5 s after the gallery shows";
    for (auto _ : state) {
        Desktop desktop;
        if (!desktop.ready()) {
            state.SkipWithError("Xvfb, dbus-daemon or openbox did not start");
            return;
        }
        PlayingPlayer player(desktop);
        if (player.heard("ready").isEmpty()) {
            state.SkipWithError("the player did not come on the bus");
            return;
        }
        const qint64 started = steadyNanoseconds();
        Program program(desktop, firstLaunch);
        ProgramWatch watch(desktop, program);

        std::optional<ProgramWatch::Ping> first;
        if (!pollUntil([&] { return (first = watch.firstAnswer()).has_value(); }, 120000, 10)) {
            state.SkipWithError("the program never answered on the bus");
            return;
        }
        if (!pollUntil([&] { return !windowNamed(desktop, program.pid(), galleryTitles).isEmpty(); }, 120000)) {
            state.SkipWithError("the first launch showed no gallery");
            return;
        }
        const qint64 shows = steadyNanoseconds();
        pause(5000);
        setStalls(state, watch, first->done, steadyNanoseconds(), first->done);
        state.counters["launch_wait_ms"] = milliseconds(first->done - first->sent);
        state.counters["gallery_shows_ms"] = milliseconds(shows - first->done);
        setStateLatency(state, watch, QStringLiteral("Long Song"), true, first->done, label);
        if (const std::optional<qint64> song = watch.shown(QStringLiteral("Long Song"), true))
            state.counters["launch_to_state_ms"] = milliseconds(*song - started);
    }
    state.SetLabel(label);
}
BENCHMARK(FirstLaunchGallery)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void SignalFlood(benchmark::State& state)
{
    std::string label = "music playing: 10 000 signals a second for 10 s, the next song halfway: to 5 s after";
    for (auto _ : state) {
        PlayingSession session;
        if (!launchPlaying(state, session)) return;
        PlayingPlayer& player = *session.player;
        const qint64 pid = session.program->pid();
        ProgramWatch watch(session.desktop, *session.program);

        const double before = programRssMB(pid);
        const std::optional<qint64> start = player.tell("flood 10000 10");
        pause(5000);
        const std::optional<qint64> next = player.tell("track 2 Flood Song");
        const QList<QByteArray> flooded = player.heard("flooded", 120000);
        if (!start || !next || flooded.size() != 2) {
            state.SkipWithError("the player did not flood the bus");
            return;
        }
        const qint64 end = flooded[1].toLongLong();
        pause(5000);
        const double after = programRssMB(pid);
        setStalls(state, watch, *start, steadyNanoseconds(), *start);
        setStateLatency(state, watch, QStringLiteral("Flood Song"), true, *next, label);
        state.counters["signals_per_s"] = flooded[0].toDouble() / (double(end - *start) / 1e9);
        state.counters["rss_before_mb"] = before;
        state.counters["rss_after_mb"] = after;
        state.counters["rss_delta_mb"] = after - before;
    }
    state.SetLabel(label);
}
BENCHMARK(SignalFlood)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return session::runBenchmarks(argc, argv);
}

// What the running program costs while it shows nothing, measured from outside as a user's
// machine pays it: the built "rudodor" on a virtual X server of its own (1920 × 1080, openbox)
// with a private session bus, a fresh home where the welcome has been seen, and nothing playing.
//
// IdleWakeups: how often the program's threads are woken (voluntary and involuntary context
// switches of every thread, from /proc) over a minute, before the scene cards' background pass
// (Arg 0) and once that pass is over (Arg 1). The figure to hold: at most 2 a second.
//
// Beside it the memory the program and the processes it started hold then (RSS of the tree, PSS
// where /proc gives it) and how many of the web engine's processes still run. The memory to hold
// once the pass is over: no engine process, and the tree within 10 % of what it held before the
// pass. The previews draw in a process of their own, which ends with the engine once its pages
// have gone. On a debug build: 242 MB before the pass, 261 MB and no engine process after it
// (with the previews drawn inside the program: 461 MB and two engine processes).
//
// GalleryMemory: the tree's memory before the Theme Gallery opens, once it has drawn its scene
// cards, and 30 s after it closed. The figure to hold: within 10 % of before, no engine process.
// The cards stay in memory only while a gallery shows them, the preview process encodes their
// files, and the freed memory is given back once the last gallery has gone; a closed window takes
// the view layer's kept shadows, fills and layer pixels with it. On a debug build, two runs: 239.5
// and 239.6 MB before, 242.6 and 242.9 MB and no engine process 30 s after (+1.3 and +1.4 %).
// Before the window's drawing memory went with it, 255.5 to 256.3 MB after (+6.8 to +6.9 %); before
// the cards went, 296 to 313 MB (+22 to +30 %).
//
// BuilderMemory: the same for the wallpaper builder, opened as a user does (the gallery's
// Wallpaper row), its drawings and look cards made, closed with the gallery. The figure to hold is
// the same. On a debug build, two runs: 239.5 and 239.4 MB before, 248.6 MB both times and no
// engine process after (+3.8 %). Before, the builder outlived its window (its first-visit hint's
// callback, kept by the builder's own hint timeline, held the builder) and the kept shadows of its
// large preview stayed at their 32 MB bound: 239.5 MB before and 304.2 MB after (+27 %); before the
// cards were let go and encoded in the preview process, 453.1 MB after (+89 %).
//
// FullScreenMemory and WallpaperMemory: with music playing (a player of the benchmark's own on the
// bus), the tree's memory with nothing shown once the scene cards' pass is over, while full screen
// (opened from the gallery's Full Screen shelf, the gallery opened and closed once before, so that
// what it keeps is not counted here) or the live wallpaper (its "liveWallpaperOn" setting) shows,
// and 30 s after Escape closed it or the setting turned it off. While music plays the program keeps
// one full-screen page loaded, so the engine runs throughout (three processes). The figure to hold:
// 30 s after closing, within 10 % of before (closed_vs_before_percent). On a debug build, tree RSS
// before / open / 30 s after, three runs each:
//   full screen, before its memory was given back: 601 / 829 / 730 MB (+21 %), 609 / 811 / 683 (+12 %),
//                                                  606 / 790 / 733 (+21 %)
//                after:                            591 / 820 / 589 MB (-0.4 %), 602 / 794 / 632 (+4.9 %),
//                                                  596 / 812 / 602 (+1.1 %)
//   wallpaper,   before:                           575 / 862 / 671 MB (+17 %), 563 / 863 / 671 (+19 %),
//                                                  577 / 872 / 664 (+15 %)
//                after:                            563 / 862 / 569 MB (+1.1 %), 557 / 866 / 565 (+1.4 %),
//                                                  582 / 882 / 588 (+0.9 %)
// The page and the deck were already deleted on closing; what stayed was freed memory the C library
// kept (the web profile gives it back only once no page is left, and the warm page always is) and
// the record images kept for the next panel.
//
//   build-release/benchmarks/program/program_benchmarks
#include "../EventLoopWait.h"
#include "../ProcessTree.h"
#include "Session.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unistd.h>

namespace {

using namespace session;

constexpr int kMeasureSeconds = 60;

void IdleWakeups(benchmark::State& state)
{
    const bool afterCards = state.range(0) == 1;
    for (auto _ : state) {
        Desktop desktop;
        std::optional<Program> program;
        if (!launch(state, desktop, program)) return;
        const qint64 pid = program->pid();
        if (afterCards) {
            // The pass starts the browser engine.
            const bool made = bench::waitUntil([&] { return memoryOf(pid).engineProcesses > 0; }, 240000);
            if (!made || !settles(pid, 300000)) {
                state.SkipWithError("the scene cards' pass did not come or did not end");
                return;
            }
        }
        const Share share = shareOver(pid, kMeasureSeconds);
        state.counters["wakeups_per_s"] = share.wakeupsPerSecond;
        state.counters["tree_cpu_percent"] = share.cpuPercent;
        const Memory m = memoryOf(pid);
        state.counters["tree_rss_mb"] = m.rssMB;
        state.counters["tree_pss_mb"] = m.pssMB;
        state.counters["program_rss_mb"] = m.programRssMB;
        state.counters["engine_processes"] = m.engineProcesses;
    }
    state.SetLabel(afterCards ? "nothing shown or playing, after the scene cards' pass" : "nothing shown or playing, before the scene cards' pass");
}
BENCHMARK(IdleWakeups)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void setMemoryCounters(benchmark::State& state, const char* name, const Memory& m)
{
    state.counters[std::string(name) + "_rss_mb"] = m.rssMB;
    state.counters[std::string(name) + "_pss_mb"] = m.pssMB;
    state.counters[std::string(name) + "_program_rss_mb"] = m.programRssMB;
    state.counters[std::string(name) + "_engine_processes"] = m.engineProcesses;
}

// The figures 30 s after what was open closed (`sinceClose` ms ago), beside those before and while open.
void setFiguresAfterClosing(benchmark::State& state, qint64 pid, const Memory& before, const Memory& open, qint64 sinceClose = 0)
{
    pause(int(std::max<qint64>(0, 30000 - sinceClose)));
    const Memory closed = memoryOf(pid);
    setMemoryCounters(state, "before", before);
    setMemoryCounters(state, "open", open);
    setMemoryCounters(state, "closed", closed);
    state.counters["closed_vs_before_percent"] = before.rssMB > 0 ? 100 * (closed.rssMB - before.rssMB) / before.rssMB : 0;
}

// The tree's memory before the gallery opens, once `show` has shown what is measured in it and the
// tree has settled, and 30 s after Ctrl+W closed it. `show` is given the gallery's window.
void windowMemory(benchmark::State& state, const std::function<bool(const Desktop&, const QString&)>& show)
{
    Desktop desktop;
    std::optional<Program> program;
    if (!launch(state, desktop, program)) return;
    const qint64 pid = program->pid();
    settles(pid, 120000);
    const Memory before = memoryOf(pid);

    const QString gallery = openGallery(desktop, *program);
    if (gallery.isEmpty() || !show(desktop, gallery)) {
        state.SkipWithError("the gallery did not open or did not show what is measured");
        return;
    }
    const bool drawing = bench::waitUntil([&] { return memoryOf(pid).engineProcesses > 0; }, 60000);
    if (!drawing || !settles(pid, 300000)) {
        state.SkipWithError("the previews were not drawn or did not end");
        return;
    }
    const Memory open = memoryOf(pid);

    if (!closeGallery(desktop, *program, gallery)) {
        state.SkipWithError("Ctrl+W did not close the gallery");
        return;
    }
    setFiguresAfterClosing(state, pid, before, open);
}

void GalleryMemory(benchmark::State& state)
{
    for (auto _ : state) windowMemory(state, [](const Desktop&, const QString&) { return true; });
    state.SetLabel("the gallery opened, its scene cards drawn, and closed for 30 s");
}
BENCHMARK(GalleryMemory)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The builder as a user opens it: the gallery's Wallpaper row clicked in its sidebar.
bool showBuilder(const Desktop& desktop, const QString& gallery)
{
    const auto shown = [&] {
        return xdotool(desktop, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^Turntable Wallpaper$")})
            .split(QLatin1Char('\n'))
            .contains(gallery);
    };
    for (int attempt = 0; attempt < 6 && !shown(); ++attempt) {
        clickIn(desktop, gallery, QPoint(70, 137));  // the sidebar's fourth row
        bench::waitUntil(shown, 10000);
    }
    return shown();
}

void BuilderMemory(benchmark::State& state)
{
    for (auto _ : state) windowMemory(state, showBuilder);
    state.SetLabel("the wallpaper builder opened from the gallery, its drawings made, and closed for 30 s");
}
BENCHMARK(BuilderMemory)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
// Sets one of the program's switches as another of its windows does: the settings file, where each
// value is stored with its type, replaced whole.
bool setSwitch(const Program& program, const QString& key, bool on)
{
    const QString path = program.home.path() + QStringLiteral("/config/rudodor/rudodor.json");
    QJsonObject settings;
    if (QFile file(path); file.open(QIODevice::ReadOnly)) settings = QJsonDocument::fromJson(file.readAll()).object();
    settings[key] = QJsonObject{{QStringLiteral("type"), QStringLiteral("bool")}, {QStringLiteral("value"), on}};
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(QJsonDocument(settings).toJson());
    return file.commit();
}

// Full screen opened as a user opens it, from the gallery's Full Screen shelf, and closed with
// Escape. The gallery is opened and closed once before the figure before is taken, so that what it
// keeps does not count as full screen's.
void FullScreenMemory(benchmark::State& state)
{
    for (auto _ : state) {
        PlayingSession session;
        if (!launchPlaying(state, session)) return;
        const Desktop& desktop = session.desktop;
        Program& program = *session.program;
        const qint64 pid = program.pid();

        QString gallery = openGallery(desktop, program);
        if (gallery.isEmpty()) {
            state.SkipWithError("the gallery did not open");
            return;
        }
        if (!showFullScreenShelf(desktop, pid, gallery) || !settles(pid, 300000) || !closeGallery(desktop, program, gallery)) {
            state.SkipWithError("the gallery did not show its Full Screen shelf, or did not close");
            return;
        }
        pause(30000);
        settles(pid, 120000);
        const Memory before = memoryOf(pid);

        gallery = openGallery(desktop, program);
        showFullScreenShelf(desktop, pid, gallery);
        clickIn(desktop, gallery, openFullScreenButton);
        QString fullScreen;
        bench::waitUntil([&] { return !(fullScreen = windowNamed(desktop, pid, fullScreenTitle)).isEmpty(); }, 60000);
        if (fullScreen.isEmpty()) {
            state.SkipWithError("Open Full Screen showed no full-screen turntable");
            return;
        }
        settles(pid, 120000);
        const Memory open = memoryOf(pid);

        xdotool(desktop, {QStringLiteral("windowactivate"), QStringLiteral("--sync"), fullScreen, QStringLiteral("key"), QStringLiteral("Escape")});
        if (!bench::waitUntil([&] { return windowNamed(desktop, pid, fullScreenTitle).isEmpty(); }, 30000)) {
            state.SkipWithError("Escape did not close full screen");
            return;
        }
        QElapsedTimer sinceClose;
        sinceClose.start();
        if (!closeGallery(desktop, program, gallery)) {
            state.SkipWithError("Ctrl+W did not close the gallery");
            return;
        }
        setFiguresAfterClosing(state, pid, before, open, sinceClose.elapsed());
    }
    state.SetLabel("music playing: full screen opened from the gallery and closed with Escape for 30 s");
}
BENCHMARK(FullScreenMemory)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The live wallpaper turned on and off through the program's "liveWallpaperOn" setting.
void WallpaperMemory(benchmark::State& state)
{
    for (auto _ : state) {
        PlayingSession session;
        if (!launchPlaying(state, session)) return;
        const Desktop& desktop = session.desktop;
        Program& program = *session.program;
        const qint64 pid = program.pid();
        const Memory before = memoryOf(pid);

        const QString wallpaper = QStringLiteral("^Rudodor Wallpaper$");
        if (!setSwitch(program, QStringLiteral("liveWallpaperOn"), true) ||
            !bench::waitUntil([&] { return !windowNamed(desktop, pid, wallpaper).isEmpty(); }, 60000)) {
            state.SkipWithError("turning the setting on showed no wallpaper");
            return;
        }
        settles(pid, 120000);
        const Memory open = memoryOf(pid);

        if (!setSwitch(program, QStringLiteral("liveWallpaperOn"), false) ||
            !bench::waitUntil([&] { return windowNamed(desktop, pid, wallpaper).isEmpty(); }, 30000)) {
            state.SkipWithError("turning the setting off left the wallpaper");
            return;
        }
        setFiguresAfterClosing(state, pid, before, open);
    }
    state.SetLabel("music playing: the live wallpaper turned on and, 30 s before the last figure, off");
}
BENCHMARK(WallpaperMemory)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return session::runBenchmarks(argc, argv);
}

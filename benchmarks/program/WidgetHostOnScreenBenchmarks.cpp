// What the desktop widgets cost where the user pays for it: the built widget host ("rudodor-widgets")
// as the user's session runs it, measured from outside. Each case has a virtual X server of its own
// (1920 × 1080) with openbox and a private session bus, a home of its own whose placement file
// ("$XDG_CONFIG_HOME/rudodor/widgets.json") holds the widgets as the host stores them, the built
// "rudodor" started there (it takes the song in from the bus and starts the host, as at login), and,
// for the spinning cases, a player playing on the bus. The host's whole process tree is read from
// /proc over 30 s: its share of one core, how often its threads are woken, RSS and PSS.
//
// Frames a second are not read: the host tells no one outside how many it drew, and the build has no
// client library for the X server's damage reports to count its windows' updates with. That the
// record turns is checked instead by grabbing each widget's window twice, half a second apart; a case
// whose host did not start, showed fewer widgets than placed, or whose record stood still stops with
// an error rather than give figures. The anchor's frames are its own count.
//
// Beside each spinning case, in the same run and on the same server before the program starts, the
// anchor: a minimal QPainter window of each widget's size and place turning a record image at the
// host's 30 frames a second (the spinner the deck's on-screen figures are read against), measured the
// same way; `ratio` is the host's share over the anchor's. The idle case has no anchor: nothing turns.
//
// Release build, no GPU, Xvfb 1920x1080 with openbox, a shared 8-core machine (the benchmark and all
// it starts held to four of its cores), load average 0.1 to 1.0, three runs (the idle case two);
// share of one core, the anchor's beside it, their ratio, the host's wake-ups a second and its
// RSS / PSS:
//   one small             1.2 to 2.0 %    anchor 1.7 to 2.4 %     0.63 to 0.81x   78 to 92/s    63 to 66 / 42 to 45 MB
//   one medium            1.3 to 1.5 %    anchor 1.7 to 2.0 %     0.76 to 0.83x   74 to 76/s    62 to 63 / 40 to 41 MB
//   one large             1.4 to 1.5 %    anchor 3.7 to 4.4 %     0.34 to 0.39x   74 to 78/s    72 to 73 / 50 to 51 MB
//   one extra large       1.7 to 1.9 %    anchor 4.9 to 5.1 %     0.34 to 0.37x   78 to 79/s    77 to 79 / 55 to 57 MB
//   eight (two of each)   7.5 to 9.2 %    anchor 19 to 26 %       0.31 to 0.47x   671 to 708/s  106 to 109 / 82 to 85 MB
//   four, nothing playing 0 %                                                     0/s           68 / 48 MB
// The anchor drew its 30 frames a second throughout.
//
//   build-release/benchmarks/program/widget_screen_benchmarks
#include "../EventLoopWait.h"
#include "../ProcessTree.h"
#include "../SpinnerAnchor.h"
#include "Session.h"

#include <WidgetPlacements.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace session;

constexpr int kMeasureSeconds = 30;
constexpr int kSettleMs = 10000;
constexpr int kHostFps = 30;  // the most a widget's window draws a second

struct Widget {
    const char* kind;
    const char* family;
    QSize size;
};

const Widget kSmall{"OrvoSmallWidget", "systemSmall", {170, 170}};
const Widget kMedium{"OrvoWidget", "systemMedium", {364, 170}};
const Widget kLarge{"OrvoLargeWidget", "systemLarge", {364, 382}};
const Widget kExtraLarge{"OrvoLargeWidget", "systemExtraLarge", {752, 382}};
const Widget kSmallTitle{"OrvoSmallTitleWidget", "systemSmall", {170, 170}};

// Where each widget stands: in rows from the top left, 20 pixels apart, clear of one another.
std::vector<QRect> arranged(const std::vector<Widget>& widgets)
{
    std::vector<QRect> out;
    int x = 20, y = 20, rowHeight = 0;
    for (const Widget& w : widgets) {
        if (x + w.size.width() > 1900) {
            x = 20;
            y += rowHeight + 20;
            rowHeight = 0;
        }
        out.emplace_back(QPoint(x, y), w.size);
        x += w.size.width() + 20;
        rowHeight = std::max(rowHeight, w.size.height());
    }
    return out;
}

// The placement file as the host writes it when the user adds widgets from its gallery.
bool place(const QString& home, const std::vector<Widget>& widgets)
{
    const std::vector<QRect> where = arranged(widgets);
    std::vector<PlacedWidget> placed;
    for (size_t i = 0; i < widgets.size(); ++i)
        placed.push_back(PlacedWidget{QStringLiteral("bench-widget-%1").arg(i), QString::fromLatin1(widgets[i].kind),
                                      QString::fromLatin1(widgets[i].family), QPointF(where[i].topLeft()), QString()});
    return WidgetPlacements::save(home + QStringLiteral("/config/rudodor/widgets.json"), placed).has_value();
}

// The widget host the program started for the session whose home is `home`: the built host's process
// with that home. Nothing until there is one.
std::optional<qint64> hostOf(const QString& home)
{
    const QString host = QFileInfo(QStringLiteral(RUDODOR_WIDGETS_PROGRAM)).canonicalFilePath();
    const QByteArray homeEntry = "HOME=" + home.toUtf8();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() != host) continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(homeEntry)) return pid;
    }
    return std::nullopt;
}

// The windows of `pid` on the screen (not those the toolkit keeps unmapped for itself). xdotool's
// own test of visibility does not hold with a search by process, so the server is asked of each.
QStringList mappedWindows(const Desktop& desktop, qint64 pid)
{
    QStringList out;
    for (const QString& window : xdotool(desktop, {QStringLiteral("search"), QStringLiteral("--pid"), QString::number(pid)}).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QProcess info;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), desktop.display);
        info.setProcessEnvironment(env);
        info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
        info.waitForFinished(30000);
        if (info.readAllStandardOutput().contains("Map State: IsViewable")) out << window;
    }
    return out;
}

// This program again, in one of its helper roles, on the session's display.
struct Helper {
    QProcess process;
    Helper(const Desktop& desktop, const QStringList& arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), desktop.display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), desktop.busAddress);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(), arguments);
    }
    ~Helper() { stop(process); }
};

// What a grab of a window shows: whether anything is drawn in it, and whether it changed between two
// grabs half a second apart.
struct Look {
    bool shown = false, moving = false;
};

Look look(const Desktop& desktop, const QString& window)
{
    Helper helper(desktop, {QStringLiteral("--look"), window});
    const QString line = firstLine(helper.process);
    return {line.contains(QLatin1StringView("shown")), line.contains(QLatin1StringView("moving"))};
}

// The anchor's frames so far: the last count it has written.
int anchorFrames(QProcess& anchor, int last)
{
    while (anchor.canReadLine()) last = QString::fromUtf8(anchor.readLine()).trimmed().toInt();
    return last;
}

// The anchor's spinners in the widgets' places, measured as the host is. False, with the reason
// given to the state, when it showed nothing.
bool measureAnchor(benchmark::State& state, const Desktop& desktop, const std::vector<Widget>& widgets)
{
    QStringList arguments{QStringLiteral("--anchor"), QString::number(kHostFps)};
    for (const QRect& r : arranged(widgets)) arguments << QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    Helper anchor(desktop, arguments);
    int frames = 0;
    if (!bench::waitUntil([&] { return (frames = anchorFrames(anchor.process, frames)) > 0; }, 30000)) {
        state.SkipWithError("the anchor drew nothing");
        return false;
    }
    pause(3000);
    const int f0 = frames = anchorFrames(anchor.process, frames);
    QElapsedTimer wall;
    wall.start();
    const Share share = shareOver(anchor.process.processId(), kMeasureSeconds);
    const double seconds = wall.nsecsElapsed() / 1e9;
    state.counters["anchor_cpu_percent"] = share.cpuPercent;
    state.counters["anchor_fps"] = (anchorFrames(anchor.process, frames) - f0) / seconds / double(widgets.size());
    return true;
}

// Kilobytes summed over the tree of one of /proc's per-process lines.
double treeMegabytes(qint64 root, const QString& file, const QByteArray& key)
{
    double kb = 0;
    for (qint64 pid : bench::processTree(root)) kb += kilobytes(QStringLiteral("/proc/%1/%2").arg(pid).arg(file), key);
    return kb / 1024;
}

void runHost(benchmark::State& state, const std::vector<Widget>& widgets, bool playing)
{
    for (auto _ : state) {
        Desktop desktop;
        if (!desktop.ready()) {
            state.SkipWithError("Xvfb, dbus-daemon or openbox did not start");
            return;
        }
        if (playing && !measureAnchor(state, desktop, widgets)) return;

        std::optional<PlayingPlayer> player;
        if (playing) player.emplace(desktop);
        bool placed = false;
        Program program(desktop, [&](const QString& home) { placed = place(home, widgets); });
        if (!placed) {
            state.SkipWithError("the placement file could not be written");
            return;
        }
        if (!program.launched()) {
            state.SkipWithError("the program did not finish launching");
            return;
        }
        std::optional<qint64> host;
        if (!bench::waitUntil([&] { return (host = hostOf(program.home.path())).has_value(); }, 60000)) {
            state.SkipWithError("the program started no widget host");
            return;
        }
        QStringList windows;
        const auto shown = [&] {
            windows = mappedWindows(desktop, *host);
            return windows.size() == qsizetype(widgets.size());
        };
        if (!bench::waitUntil(shown, 60000)) {
            const std::string reason = QStringLiteral("the host showed %1 of %2 widgets").arg(windows.size()).arg(widgets.size()).toStdString();
            state.SkipWithError(reason.c_str());
            return;
        }
        pause(kSettleMs);
        for (const QString& window : windows) {
            const Look seen = look(desktop, window);
            if (!seen.shown) {
                state.SkipWithError("a widget's window showed nothing");
                return;
            }
            if (playing && !seen.moving) {
                state.SkipWithError("a widget's record did not turn");
                return;
            }
        }

        const Share share = shareOver(*host, kMeasureSeconds);
        if (hostOf(program.home.path()) != host) {
            state.SkipWithError("the widget host ended while it was measured");
            return;
        }
        state.counters["host_cpu_percent"] = share.cpuPercent;
        state.counters["host_wakeups_per_s"] = share.wakeupsPerSecond;
        state.counters["host_rss_mb"] = treeMegabytes(*host, QStringLiteral("status"), "VmRSS:");
        state.counters["host_pss_mb"] = treeMegabytes(*host, QStringLiteral("smaps_rollup"), "Pss:");
        if (playing) {
            const double anchor = state.counters["anchor_cpu_percent"];
            state.counters["ratio"] = anchor > 0 ? share.cpuPercent / anchor : 0;
        }
    }
    state.SetLabel(QStringLiteral("%1 widget%2 at 1x, %3").arg(widgets.size()).arg(widgets.size() == 1 ? QString() : QStringLiteral("s"))
                       .arg(playing ? QStringLiteral("a song playing") : QStringLiteral("nothing playing"))
                       .toStdString());
}

void WidgetHostOneSmallSpinning(benchmark::State& state) { runHost(state, {kSmall}, true); }
BENCHMARK(WidgetHostOneSmallSpinning)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void WidgetHostOneMediumSpinning(benchmark::State& state) { runHost(state, {kMedium}, true); }
BENCHMARK(WidgetHostOneMediumSpinning)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void WidgetHostOneLargeSpinning(benchmark::State& state) { runHost(state, {kLarge}, true); }
BENCHMARK(WidgetHostOneLargeSpinning)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void WidgetHostOneExtraLargeSpinning(benchmark::State& state) { runHost(state, {kExtraLarge}, true); }
BENCHMARK(WidgetHostOneExtraLargeSpinning)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Two of each family.
void WidgetHostEightSpinning(benchmark::State& state)
{
    runHost(state, {kExtraLarge, kExtraLarge, kLarge, kLarge, kMedium, kMedium, kSmall, kSmall}, true);
}
BENCHMARK(WidgetHostEightSpinning)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Nothing playing: the host should neither draw nor wake.
void WidgetHostFourIdle(benchmark::State& state) { runHost(state, {kMedium, kSmall, kMedium, kSmallTitle}, false); }
BENCHMARK(WidgetHostFourIdle)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The anchor's role: spinners at the rate and in the places given ("x,y,w,h" each), writing how many
// frames they have drawn together twice a second.
int runAnchor(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int fps = arguments.value(2).toInt();
    std::vector<std::unique_ptr<bench::Spinner>> spinners;
    for (const QString& place : arguments.mid(3)) {
        const QStringList n = place.split(QLatin1Char(','));
        const QRect r(n.value(0).toInt(), n.value(1).toInt(), n.value(2).toInt(), n.value(3).toInt());
        auto& s = spinners.emplace_back(std::make_unique<bench::Spinner>(r, fps, std::min(r.width(), r.height()) - 20));
        s->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        s->setGeometry(r);
        s->show();
    }
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, [&] {
        int frames = 0;
        for (const auto& s : spinners) frames += s->frames;
        std::printf("%d\n", frames);
        std::fflush(stdout);
    });
    report.start(500);
    return app.exec();
}

// The look's role: grabs the window given twice, half a second apart, and writes "shown" when
// anything but one colour is drawn in it and "moving" when the two grabs differ.
int runLook(int argc, char** argv)
{
    QApplication app(argc, argv);
    const WId window = app.arguments().value(2).toULongLong();
    const QImage first = QGuiApplication::primaryScreen()->grabWindow(window).toImage();
    session::pause(500);
    const QImage second = QGuiApplication::primaryScreen()->grabWindow(window).toImage();
    bool varied = false;
    for (int y = 0; y < first.height() && !varied; ++y)
        for (int x = 0; x < first.width() && !varied; ++x) varied = first.pixel(x, y) != first.pixel(0, 0);
    std::printf("%s %s\n", varied ? "shown" : "blank", !first.isNull() && first != second ? "moving" : "still");
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && argv[1] == std::string_view("--anchor")) return runAnchor(argc, argv);
    if (argc > 1 && argv[1] == std::string_view("--look")) return runLook(argc, argv);
    return session::runBenchmarks(argc, argv);
}

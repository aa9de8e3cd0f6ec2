// Windows in the view layer. Drawn into an image, without a window: a window of 200 controls laid
// out and drawn, a change of one control drawn again, a lazy grid of 160 cached cells scrolled a
// frame at a time. Those are the floor of layout and drawing; none of them pays for a window.
//
// What a user's window pays, on a window of the X server (these refuse any other platform): the same
// 200 controls in a WindowHost shown as a top-level window, their first frame and one change timed
// until the X server holds the pixels, and the shown window's cost while it sits idle. The clock of a
// frame stops when (1) the host has drawn the frame (its `rendered` signal), (2) the paint event that
// copies it into the window's backing store has been handled — the toolkit flushes the backing store
// to the X server in the same pass, before it returns to the event loop — and (3) a read of the
// drawn area back from the window has returned: the X server handles requests in order, so the flush
// has reached the window by then. The read also checks it: a first frame whose top row is one flat
// colour, or a change whose area reads back as before, fails the benchmark. The first frame starts
// before the host is made and includes mapping the window with the window manager.
//
// Measured on the release build, no GPU, Xvfb with openbox, an 8-core machine (load average 1.6 to
// 2.6), three runs at each scale; the window of 720x1200 points:
//                                      image (the floor, 2x)   on the window, 1x     on the window, 2x
//   first frame                        9.0 to 14 ms            36 to 47 ms           108 to 131 ms
//   one change (a row, 574x29 points)  1.2 to 1.6 ms           2.1 to 2.9 ms         2.5 to 3.2 ms
//   idle, processor                                            0.17 to 0.21 %        0.16 to 0.18 %
//   idle, wake-ups in 5 s                                      10 timers, 27 to 30 paints, 6 to 9 context switches a second
// On the debug build (load average 5 to 10): first frame 39 to 93 ms at 1x, 134 to 176 ms at 2x
// (floor 15 to 20 ms); one change 7.5 to 12 ms at 1x, 9.0 to 16 ms at 2x (floor 5.6 to 6.5 ms).
//
// The idle window is not silent: the first text field takes focus as the window is activated, and
// its caret blinks (every timer and paint measured is the caret's).
//
// Run at the scale of a user's screen: at 1x on 1920x1080, at 2x (QT_SCALE_FACTOR=2) on 3840x2160,
// with openbox, e.g.
//   xvfb-run -a -s "-screen 0 1920x1080x24" sh -c 'openbox & QT_QPA_PLATFORM=xcb build/benchmarks/orvo_benchmarks
//       --benchmark_filter=OnScreen'

#include <Containers/Containers.h>
#include <Controls/Controls.h>
#include <Input/Interactive.h>
#include <State/LiveView.h>
#include <Views.h>
#include <WindowHost.h>

#include "HostMeasures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

using namespace views;

namespace {

struct Row {
    struct State {
        bool on = false;
        double level = 0.5;
        int pick = 1;
        QString text = "Linden";
        bool operator==(const State&) const = default;
    };
    int index = 0;
    std::shared_ptr<std::vector<std::optional<StateRef<State>>>> refs;
    View body(const StateRef<State>& state, const Environment&) const
    {
        (*refs)[std::size_t(index)] = state;
        const std::vector<std::pair<QString, int>> items{{"One", 0}, {"Two", 1}, {"Three", 2}};
        return HStack({Toggle(QString("Row %1").arg(index), state.binding(&State::on)).toggleStyle(ToggleStyleKind::switchStyle),
                       Slider(state.binding(&State::level), 0, 1).frame(120, std::nullopt), Picker("", state.binding(&State::pick), items).pickerStyle(PickerStyleKind::segmented),
                       Button("Apply", [] {}), TextField("Name", state.binding(&State::text)).frame(100, std::nullopt)});
    }
};

// 40 rows of five controls: 200 controls.
View window200(const std::shared_ptr<std::vector<std::optional<StateRef<Row::State>>>>& refs)
{
    std::vector<View> rows;
    for (int i = 0; i < 40; ++i) rows.push_back(View(Row{i, refs}));
    return VStack(HorizontalAlignment::leading(), 4, rows).padding(12);
}

// The floor of the windows below: laid out and drawn into an image at 2x, no window.
void BM_Window200ControlsFirstFrame2x(benchmark::State& state)
{
    auto refs = std::make_shared<std::vector<std::optional<StateRef<Row::State>>>>(40);
    const View view = window200(refs);
    for (auto _ : state) {
        LiveView live;
        live.setBackground(Qt::white);
        live.setSize({720, 1200}, 2);
        live.setView(view);
        benchmark::DoNotOptimize(live.update());
    }
}
BENCHMARK(BM_Window200ControlsFirstFrame2x)->Unit(benchmark::kMillisecond);

void BM_Window200ControlsOneChange2x(benchmark::State& state)
{
    auto refs = std::make_shared<std::vector<std::optional<StateRef<Row::State>>>>(40);
    LiveView live;
    live.setBackground(Qt::white);
    live.setSize({720, 1200}, 2);
    live.setView(window200(refs));
    live.update();
    bool on = false;
    double area = 0;
    for (auto _ : state) {
        on = !on;
        (*refs)[17]->set(&Row::State::on, on);
        benchmark::DoNotOptimize(live.update());
        area = live.lastDrawnArea();
    }
    state.counters["drawn_pt2"] = area;
}
BENCHMARK(BM_Window200ControlsOneChange2x)->Unit(benchmark::kMillisecond);

void BM_LazyGrid160ScrollFrame2x(benchmark::State& state)
{
    auto cache = std::make_shared<CellImageCache>();
    LazyGridOptions options;
    options.cache = cache;
    options.contentKey = [](int i) { return QString::number(i); };
    options.id = [](int i) { return QString::number(i); };
    const View grid = ScrollView(LazyVGrid({GridItem::adaptive(160)}, 160, [](int i) {
            return ZStack({RoundedRectangle(10, RoundedCornerStyle::continuous).fill(Color::hsb(i / 160.0, 0.5, 0.8)),
                           Circle().fill(Color::white(0.9)).padding(24).shadow(Color::black().opacity(0.3), 6, 0, 3), Text(QString("Cell %1").arg(i)).font(Font::system(12))})
                .frame(std::nullopt, 150)
                .id(QString::number(i));
        }, options));
    LiveView live;
    live.setBackground(Qt::white);
    live.setSize({900, 700}, 2);
    live.setView(grid);
    live.update();
    double step = 12;  // points a frame: a brisk scroll at 60 frames a second
    for (auto _ : state) {
        // One frame of a scroll: the view moves, the cells come from their pictures.
        const detail::InteractiveIndex index = detail::indexInteractive(live.layout()->root());
        for (const auto& [e, i] : index.inOrder) {
            if (!i->listensToKeys()) continue;
            if (!i->wheel({0, -step}, Qt::NoModifier)) {
                step = -step;
                i->wheel({0, -step}, Qt::NoModifier);
            }
            break;
        }
        benchmark::DoNotOptimize(live.update());
    }
    state.counters["cached_cells"] = cache->size();
}
BENCHMARK(BM_LazyGrid160ScrollFrame2x)->Unit(benchmark::kMillisecond);

// The X display the window benchmarks need; false, and the benchmark refused, on any other platform
// (offscreen draws into an image, which is what the image benchmarks already measure).
bool onXDisplay(benchmark::State& state)
{
    if (QGuiApplication::platformName() == QLatin1StringView("xcb")) return true;
    state.SkipWithError("needs an X display: QT_QPA_PLATFORM=xcb under xvfb-run");
    return false;
}

// Follows a shown WindowHost's frames to its window on the X server.
class FrameWatch final : public QObject {
public:
    explicit FrameWatch(WindowHost& host) : host_(host)
    {
        host.installEventFilter(this);
        connect(&host, &WindowHost::rendered, this, [this](const QRegion& area) {
            if (area.isEmpty()) return;
            drawn_ = true;
            area_ = area.boundingRect();
        });
    }

    // Runs the event loop until a frame the host drew has been painted into its window and flushed;
    // false when none was within `ms` (a bound for a hang only).
    bool waitFlushed(int ms)
    {
        QEventLoop loop;
        loop_ = &loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        connect(&deadline, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
        deadline.start(ms);
        const bool flushed = loop.exec() == 0;
        loop_ = nullptr;
        return flushed;
    }

    // The last frame's area, in the window's points.
    QRect area() const { return area_; }

    // The window's pixels in `rect` as the X server holds them; a null image when they cannot be read.
    QImage readBack(const QRect& rect) const
    {
        return QGuiApplication::primaryScreen()->grabWindow(host_.winId(), rect.x(), rect.y(), rect.width(), rect.height()).toImage();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The loop ends once this paint's whole pass, the flush included, has returned to it.
        if (watched == &host_ && event->type() == QEvent::Paint && drawn_ && loop_) {
            drawn_ = false;
            loop_->quit();
        }
        return false;
    }

private:
    WindowHost& host_;
    QEventLoop* loop_ = nullptr;
    bool drawn_ = false;
    QRect area_;
};

bool flat(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if (rgb.pixel(x, y) != rgb.pixel(0, 0)) return false;
    return true;
}

void labelScale(benchmark::State& state, const QWidget& window)
{
    state.SetLabel(QStringLiteral("%1x%2 points at %3x on %4x%5")
                       .arg(window.width())
                       .arg(window.height())
                       .arg(window.devicePixelRatioF())
                       .arg(window.screen()->size().width() * window.screen()->devicePixelRatio())
                       .arg(window.screen()->size().height() * window.screen()->devicePixelRatio())
                       .toStdString());
}

// A view shown as a top-level window of 720x1200 points, its frames followed to the X server.
struct ShownWindow {
    WindowHost host;
    FrameWatch watch{host};

    explicit ShownWindow(const View& view)
    {
        host.resize(720, 1200);
        host.setView(view);
        host.show();
    }

    // Waits for a frame to reach the window; false, and the benchmark failed with `what` (or with
    // the window never exposed), when none did.
    bool flushed(benchmark::State& state, const char* what)
    {
        if (watch.waitFlushed(30000)) return true;
        state.SkipWithError(host.windowHandle() && host.windowHandle()->isExposed() ? what : "the window was never exposed");
        return false;
    }
};

// The 200 controls shown as a window, their first frame on it: made, laid out, drawn, mapped,
// painted into the backing store and flushed to the X server.
void BM_Window200ControlsFirstFrameOnScreen(benchmark::State& state)
{
    if (!onXDisplay(state)) return;
    auto refs = std::make_shared<std::vector<std::optional<StateRef<Row::State>>>>(40);
    const View view = window200(refs);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        ShownWindow window(view);
        if (!window.flushed(state, "the first frame never reached the window")) return;
        // The top row: the first toggle and its neighbours, drawn over the window's background.
        const QImage top = window.watch.readBack(QRect(0, 0, window.host.width(), 44));
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        if (top.isNull() || flat(top)) {
            state.SkipWithError("the window shows no controls after its first frame");
            return;
        }
        labelScale(state, window.host);
    }
}
BENCHMARK(BM_Window200ControlsFirstFrameOnScreen)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// One control of the shown window changed (a toggle, flipped), until the change is on the window.
void BM_Window200ControlsOneChangeOnScreen(benchmark::State& state)
{
    if (!onXDisplay(state)) return;
    auto refs = std::make_shared<std::vector<std::optional<StateRef<Row::State>>>>(40);
    ShownWindow window(window200(refs));
    // The first frame, then the toggle flipped there and back: the first change's frame also draws
    // the focus the window was given as it showed; the second tells the area a change covers.
    bool on = false;
    const auto flip = [&] {
        on = !on;
        (*refs)[17]->set(&Row::State::on, on);
    };
    const char* const lost = "a frame never reached the window";
    if (!window.flushed(state, lost) || (flip(), !window.flushed(state, lost)) || (flip(), !window.flushed(state, lost))) return;
    const QRect area = window.watch.area();
    QImage shown = window.watch.readBack(area);
    for (auto _ : state) {
        flip();
        if (!window.flushed(state, "the change never reached the window")) return;
        QImage now = window.watch.readBack(area);
        if (now.isNull() || now == shown) {
            state.SkipWithError("the window does not show the change");
            return;
        }
        shown = std::move(now);
    }
    state.counters["drawn_pt2"] = double(area.width()) * area.height();
    labelScale(state, window.host);
}
BENCHMARK(BM_Window200ControlsOneChangeOnScreen)->Unit(benchmark::kMillisecond);

// The shown window with nothing moving: the processor time and the wake-ups it costs while it sits
// there (the target is none of either). Timers and paints are those the toolkit delivers; context
// switches count every time a thread of the process slept and was woken (the X connection's reader
// included).
void BM_IdleWindow200ControlsOnScreen(benchmark::State& state)
{
    if (!onXDisplay(state)) return;
    auto refs = std::make_shared<std::vector<std::optional<StateRef<Row::State>>>>(40);
    ShownWindow window(window200(refs));
    if (!window.flushed(state, "the first frame never reached the window")) return;
    // What showing leaves behind (the window manager's moves, focus) settles first.
    QEventLoop settle;
    QTimer::singleShot(1000, &settle, &QEventLoop::quit);
    settle.exec();
    hostbench::WakeCounter counter;
    double cpu = 0, switches = 0;
    for (auto _ : state) {
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        const double cpu0 = hostbench::cpuSeconds();
        QCoreApplication::instance()->installEventFilter(&counter);
        QEventLoop idle;
        QTimer::singleShot(int(state.range(0)), &idle, &QEventLoop::quit);
        idle.exec();
        QCoreApplication::instance()->removeEventFilter(&counter);
        cpu = hostbench::cpuSeconds() - cpu0;
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        switches = double(after.ru_nvcsw - before.ru_nvcsw + after.ru_nivcsw - before.ru_nivcsw);
    }
    const double seconds = double(state.range(0)) / 1000;
    state.counters["cpu_percent"] = 100 * cpu / seconds;
    // The one timer that ends the measured wait is ours, not the window's.
    state.counters["windowTimers"] = counter.timers - 1;
    state.counters["windowPaints"] = counter.paints;
    state.counters["switches_per_s"] = switches / seconds;
    labelScale(state, window.host);
}
BENCHMARK(BM_IdleWindow200ControlsOnScreen)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

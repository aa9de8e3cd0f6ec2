// Windows in the view layer: a window of 200 controls laid out and drawn, a change of one
// control drawn again, a lazy grid of 160 cached cells scrolled a frame at a time, and a shown
// window sitting idle.

#include <Containers/Containers.h>
#include <Controls/Controls.h>
#include <Input/Interactive.h>
#include <State/LiveView.h>
#include <Views.h>
#include <WindowHost.h>

#include "HostMeasures.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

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

// A shown window of 200 controls with nothing moving: the processor time and the wake-ups it
// costs while it sits there (the target is none of either).
void BM_IdleWindow200Controls(benchmark::State& state)
{
    auto refs = std::make_shared<std::vector<std::optional<StateRef<Row::State>>>>(40);
    WindowHost host;
    host.resize(720, 1200);
    host.setView(window200(refs));
    host.show();
    host.updateNow();
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();
    hostbench::WakeCounter counter;
    double cpu = 0;
    for (auto _ : state) {
        const double before = hostbench::cpuSeconds();
        QCoreApplication::instance()->installEventFilter(&counter);
        QEventLoop idle;
        QTimer::singleShot(int(state.range(0)), &idle, &QEventLoop::quit);
        idle.exec();
        QCoreApplication::instance()->removeEventFilter(&counter);
        cpu = hostbench::cpuSeconds() - before;
    }
    state.counters["cpu_percent"] = 100 * cpu / (double(state.range(0)) / 1000);
    // The one timer that ends the measured wait is ours, not the window's.
    state.counters["windowTimers"] = counter.timers - 1;
    state.counters["windowPaints"] = counter.paints;
}
BENCHMARK(BM_IdleWindow200Controls)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// State kept by identity, bindings, models, change and lifecycle handlers, keyed tasks, and
// redrawing only what changed.

#include "ViewTestSupport.h"

#include "State/LiveView.h"
#include "State/ViewGraph.h"

#include <gtest/gtest.h>

#include <memory>

using namespace views;
using namespace viewtest;

namespace {

// A counter that hands its state to the test each time its body is built.
struct Counter {
    // The comparison lets a write of an equal value be recognised; UnchangedWritesAskForNoRender
    // depends on it.
    struct State {
        int count = 0;
        bool operator==(const State&) const = default;
    };
    QString name;
    // Shared, because body is const and tests make a new Counter for each layout; all of them have
    // to write into the one map the test reads.
    std::shared_ptr<std::map<QString, std::optional<StateRef<State>>>> seen;
    int start = 0;
    State makeState() const { return {start}; }
    View body(const StateRef<State>& state, const Environment&) const
    {
        (*seen)[name] = state;
        return Rectangle().fill(Color::rgb(1, 0, 0)).frame(10, 10);
    }
};

using Seen = std::map<QString, std::optional<StateRef<Counter::State>>>;

}  // namespace

TEST(ViewState, IsKeptWhileTheIdentityHoldsAndStartsAfreshWhenItChanges)
{
    auto seen = std::make_shared<Seen>();
    ViewGraph graph;
    bool showsFirst = true;
    QString id = "x";
    // Each call makes new Counter values, "b" with its start of 5 each time. A count other than
    // the start can therefore only come from state that the graph kept.
    auto tree = [&] {
        std::vector<View> rows;
        if (showsFirst) rows.push_back(Text("first"));
        // "a" has no id and is known by its place in the stack, while the id on the next row stays
        // with "b" wherever it stands.
        rows.push_back(View(Counter{"a", seen}));
        rows.push_back(View(Counter{"b", seen, 5}).id(id));
        return VStack(rows);
    };
    // The layout runs the bodies, and they fill the map; before it there is no state to read or
    // write.
    graph.layout(tree(), {100, 100});
    EXPECT_EQ((*seen)["b"]->operator*().count, 5) << "makeState gives the initial state";
    (*seen)["a"]->set({3});
    (*seen)["b"]->update([](Counter::State& s) { s.count += 1; });
    EXPECT_TRUE(graph.needsUpdate());
    // The views are new but stand where they stood, so the writes survive: 3 for "a", and 5 + 1 =
    // 6 for "b".
    graph.layout(tree(), {100, 100});
    EXPECT_EQ((**(*seen)["a"]).count, 3);
    EXPECT_EQ((**(*seen)["b"]).count, 6);

    // The text above goes: "a" moves to another place and starts afresh; "b" keeps its id.
    showsFirst = false;
    graph.layout(tree(), {100, 100});
    // Without the text, "a" moves from the second place to the first, where no Counter stood
    // before, so it starts at 0 again.
    EXPECT_EQ((**(*seen)["a"]).count, 0);
    EXPECT_EQ((**(*seen)["b"]).count, 6);

    // A new id is a new view.
    id = "y";
    graph.layout(tree(), {100, 100});
    // Under the new id makeState runs again and gives 5; the 6 belonged to the old one.
    EXPECT_EQ((**(*seen)["b"]).count, 5);
}

TEST(ViewState, UnchangedWritesAskForNoRender)
{
    auto seen = std::make_shared<Seen>();
    ViewGraph graph;
    int invalidations = 0;
    // Counts the requests for a new render. Writes made before that render share one request, and
    // the layout below opens the way for the next.
    graph.setInvalidationHandler([&] { ++invalidations; });
    graph.layout(View(Counter{"a", seen}), {50, 50});
    (*seen)["a"]->set({0});
    // The count already was 0, so the write is dropped before it marks the graph.
    EXPECT_FALSE(graph.needsUpdate());
    (*seen)["a"]->set({1});
    (*seen)["a"]->set({2});
    EXPECT_TRUE(graph.needsUpdate());
    EXPECT_EQ(invalidations, 1) << "one request until the next layout";
    graph.layout(View(Counter{"a", seen}), {50, 50});
    (*seen)["a"]->set({3});
    EXPECT_EQ(invalidations, 2);
}

namespace {
struct Options {
    bool glow = false;
    int size = 10;
    // Bindings compare the old and new value before they write, so the type needs an equality.
    bool operator==(const Options&) const = default;
};
}  // namespace

TEST(Bindings, ProjectFieldsMapAndCompareThroughTheOwner)
{
    Options stored;
    int writes = 0;
    // The test plays the owner: both closures refer to its locals, and every write that gets
    // through replaces the whole Options and is counted.
    Binding<Options> whole([&] { return stored; }, [&](const Options& o) {
        stored = o;
        ++writes;
    });
    // A field's binding has no storage of its own. It writes through the owner's setter, which
    // takes a whole Options, so the other field has to be carried along.
    Binding<bool> glow = whole.project(&Options::glow);
    glow.set(true);
    EXPECT_TRUE(stored.glow);
    glow.set(true);
    EXPECT_EQ(writes, 1) << "writing the value it holds changes nothing";

    // One function turns the number into text for reading, the other turns text into a number for
    // writing. Text that is not a number would store 0, which is what toInt returns on failure.
    Binding<QString> text = whole.project(&Options::size).map<QString>([](const int& v) { return QString::number(v); },
                                                                        [](const QString& s) { return s.toInt(); });
    text.set("24");
    EXPECT_EQ(stored.size, 24);
    EXPECT_EQ(text.get(), "24");

    Binding<int> size = whole.project(&Options::size);
    // A binding made for one item of a selection: it is true while the size is 12, and setting it
    // true stores 12. Setting it false stores nothing, as there is no other size to fall back on.
    Binding<bool> isTwelve = size.equals(12);
    EXPECT_FALSE(isTwelve.get());
    isTwelve.set(false);
    EXPECT_EQ(stored.size, 24) << "clearing a selection item leaves the selection";
    isTwelve.set(true);
    EXPECT_EQ(stored.size, 12);

    Binding<int> fixed = Binding<int>::constant(7);
    // A constant has nowhere to store a value, so the write is ignored.
    fixed.set(9);
    EXPECT_EQ(fixed.get(), 7);
}

TEST(ViewState, BindingsOfStateWriteBackAndRender)
{
    // Unlike Counter, this view has no makeState and its State has no comparison. The state starts
    // from its default members, with glow off.
    struct Form {
        struct State {
            Options options;
        };
        // The body hands its binding out through this shared slot, so that the test can use it
        // after the layout has returned.
        std::shared_ptr<std::optional<Binding<bool>>> out;
        View body(const StateRef<State>& state, const Environment&) const
        {
            *out = state.binding(&State::options).project(&Options::glow);
            return Text(state->options.glow ? "on" : "off");
        }
    };
    auto out = std::make_shared<std::optional<Binding<bool>>>();
    ViewGraph graph;
    graph.layout(View(Form{out}), {50, 20});
    (*out)->set(true);
    // The write went through two levels, from the field to the options to the state, and still
    // marks the graph.
    EXPECT_TRUE(graph.needsUpdate());
    graph.layout(View(Form{out}), {50, 20});
    EXPECT_TRUE((*out)->get());
}

TEST(OnChange, RunsAfterChangesOnlyUnlessAskedAtTheStart)
{
    ViewGraph graph;
    std::vector<std::pair<int, int>> changes;
    std::vector<std::pair<int, int>> initial;
    auto tree = [&](int v) {
        // The second handler passes true and so also runs on the first layout; the first handler
        // waits for a real change.
        return Text("x")
            .onChange(v, [&](const int& o, const int& n) { changes.push_back({o, n}); })
            .onChange(v, [&](const int& o, const int& n) { initial.push_back({o, n}); }, true);
    };
    graph.layout(tree(1), {50, 20});
    EXPECT_TRUE(changes.empty());
    ASSERT_EQ(initial.size(), 1u);
    // On the first run there is no earlier value, so the handler gets the current one as both old
    // and new.
    EXPECT_EQ(initial[0], std::make_pair(1, 1));
    graph.layout(tree(1), {50, 20});
    EXPECT_TRUE(changes.empty());
    graph.layout(tree(4), {50, 20});
    graph.layout(tree(2), {50, 20});
    // Each pair starts from the value of the previous layout, so the second change goes from 4 to
    // 2 and not from 1.
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{1, 4}, {4, 2}}));
    // The three runs are the first layout and the two changes. The repeated layout with 1 added
    // none.
    EXPECT_EQ(initial.size(), 3u) << "two handlers on one view keep their own last values";
}

TEST(Lifecycle, AppearAndDisappearFollowTheViewInTreeOrder)
{
    ViewGraph graph;
    QStringList log;
    auto row = [&](const QString& n) {
        // The name is captured by value because the handlers run during later layouts, when the
        // parameter is gone.
        return Text(n).onAppear([&log, n] { log << "appear " + n; }).onDisappear([&log, n] { log << "disappear " + n; });
    };
    auto tree = [&](bool second) {
        std::vector<View> rows{row("a")};
        if (second) rows.push_back(row("b"));
        return VStack(rows).onAppear([&] { log << "appear stack"; });
    };
    graph.layout(tree(true), {50, 50});
    // The stack appears before its rows, and the rows follow in order.
    EXPECT_EQ(log, (QStringList{"appear stack", "appear a", "appear b"}));
    log.clear();
    graph.layout(tree(true), {50, 50});
    EXPECT_TRUE(log.isEmpty());
    graph.layout(tree(false), {50, 50});
    // Only the row that left is reported. "a" is still in its place and neither disappears nor
    // appears again.
    EXPECT_EQ(log, QStringList{"disappear b"});
    log.clear();
    // Taking the graph down ends the views still in it. The stack has no disappear handler, so "a"
    // alone is logged.
    graph.tearDown();
    EXPECT_EQ(log, QStringList{"disappear a"});
}

TEST(Tasks, KeyedTasksCancelAndRestartOnTheirClock)
{
    ViewGraph graph;
    auto clock = std::make_shared<ManualTaskClock>();
    graph.setTaskClock(clock);
    QStringList log;
    auto tree = [&](const QString& shelf, bool shown) {
        View task = Text("t").task(shelf, [&log, shelf](TaskContext t) -> AsyncTask {
            log << "start " + shelf;
            // sleep gives true when its time has passed and false when the task was cancelled. A
            // cancelled task therefore resumes and can still log its end.
            const bool finished = co_await t.sleep(1.0);
            log << (finished ? "done " : "cancelled ") + shelf;
        });
        return shown ? task : View(Text("none"));
    };
    graph.layout(tree("all", true), {50, 20});
    EXPECT_EQ(log, QStringList{"start all"});
    clock->advance(0.5);
    graph.layout(tree("all", true), {50, 20});
    EXPECT_EQ(log, QStringList{"start all"}) << "the same id leaves the task alone";
    graph.layout(tree("resting", true), {50, 20});
    // The old task has ended before the new one starts, so two tasks of one view do not overlap
    // here.
    EXPECT_EQ(log, (QStringList{"start all", "cancelled all", "start resting"}));
    // "resting" began at 0.5 on this clock and is due at 1.5. This step reaches 1.4, and the next
    // one, to 1.6, passes it.
    clock->advance(0.9);
    EXPECT_EQ(log.size(), 3);
    clock->advance(0.2);
    EXPECT_EQ(log.last(), "done resting");
    graph.layout(tree("wallpaper", true), {50, 20});
    graph.layout(tree("wallpaper", false), {50, 20});
    EXPECT_EQ(log.last(), "cancelled wallpaper") << "a view that goes cancels its task";
    // A cancelled sleep must leave nothing waiting on the clock, or it could wake a task that is
    // gone.
    EXPECT_EQ(clock->pending(), 0);
}

TEST(Tasks, AClosureOutlivesTheRenderThatGaveIt)
{
    auto clock = std::make_shared<ManualTaskClock>();
    std::vector<int> got;
    TaskHandle h;
    {
        auto payload = std::make_shared<std::vector<int>>(std::vector<int>{1, 2, 3});
        // A coroutine lambda reads its captures from the closure object, not from its own frame.
        // The closure passed here is a temporary, so the started task has to keep it, and the
        // payload with it, past the end of this block.
        h = TaskHandle::start(clock, [payload, &got](TaskContext t) -> AsyncTask {
            for (int v : *payload) {
                // Each value costs one second, and a cancelled sleep ends the loop without adding
                // anything.
                if (!co_await t.sleep(1)) co_return;
                got.push_back(v);
            }
        });
    }
    EXPECT_TRUE(h.isRunning());
    // One step covers two sleeps. The second begins only when the first has woken, so the clock
    // has to count it from second 1, not from the end of the step.
    clock->advance(2);
    EXPECT_EQ(got, (std::vector<int>{1, 2}));
    clock->advance(1);
    EXPECT_FALSE(h.isRunning());
    EXPECT_EQ(got.size(), 3u);
}

namespace {
// Each published member is given its owner, which links its changes to the model. A view that
// reads a member while its body is built is drawn again when that member changes.
class Library : public Observable {
public:
    Published<QString> title{this, "Untitled"};
    Published<int> count{this, 0};
};

struct TitleView {
    // A bare pointer: the model has to outlive the views that read it.
    Library* library;
    int* builds;
    struct State {};
    View body(const StateRef<State>&, const Environment&) const
    {
        ++*builds;
        return Text(library->title()).frame(80, 20);
    }
};
struct CountView {
    Library* library;
    struct State {};
    View body(const StateRef<State>&, const Environment&) const { return Text(QString::number(library->count())).frame(40, 20); }
};
}  // namespace

TEST(Models, AChangeRedrawsOnlyTheViewsThatReadIt)
{
    // Declared before the live view and so destroyed after it, which keeps the pointers in the
    // views valid.
    Library library;
    int builds = 0;
    LiveView live;
    live.setSize({200, 100}, 2);
    live.setView(VStack(0, {View(TitleView{&library, &builds}), View(CountView{&library}), Rectangle().fill(Color::rgb(0, 0, 1)).frame(200, 40)}));
    // The first update builds the bodies and so records which view reads which member. Before it,
    // a change could not be matched to a view.
    live.update();
    EXPECT_FALSE(live.needsUpdate());

    library.count.set(0);
    EXPECT_FALSE(live.needsUpdate()) << "an unchanged value changes nothing";
    library.count.set(42);
    ASSERT_TRUE(live.needsUpdate());
    const QRegion area = live.update();
    // A centred column 200 wide: title 80 wide at the top, count 40 wide below it, the bar under both.
    const QRectF countFrame(80, 30, 40, 20);
    // The rows are 80 high in a view of 100, so they start at 10: title to 30, count to 50, bar to
    // 90. Starting this area at 60 leaves ten points for a margin round the redrawn count.
    const QRect barMiddle(0, 60, 200, 30);
    EXPECT_TRUE(area.boundingRect().intersects(countFrame.toRect()));
    EXPECT_LT(area.boundingRect().width(), 100) << "only the count is drawn again";
    EXPECT_FALSE(area.intersects(barMiddle));
    EXPECT_GT(live.lastDrawnArea(), 0);

    library.title.set("Linden Street");
    live.update();
    // The limit is half of the 200 by 100 view; the title itself takes only 80 by 20.
    EXPECT_LT(live.lastDrawnArea(), 200.0 * 100 / 2);
    EXPECT_FALSE(live.lastDrawnArea() == 0);
}

TEST(LiveViews, DrawWhatMovedAndKeepTheRestOfThePicture)
{
    auto seen = std::make_shared<Seen>();
    struct Grower {
        struct State {
            double width = 20;
        };
        std::shared_ptr<std::optional<StateRef<State>>> out;
        View body(const StateRef<State>& state, const Environment&) const
        {
            *out = state;
            // Red and green stand side by side from the left edge, so widening red pushes green
            // along. The fixed width of 100 keeps the row from changing size and moving the blue
            // bar below.
            return HStack(0, {Rectangle().fill(Color::rgb(1, 0, 0)).frame(state->width, 20), Rectangle().fill(Color::rgb(0, 1, 0)).frame(20, 20)})
                .frame(100, 20, Alignment::leading());
        }
    };
    auto out = std::make_shared<std::optional<StateRef<Grower::State>>>();
    LiveView live;
    live.setBackground(Qt::white);
    live.setSize({100, 60}, 1);
    live.setView(VStack(0, {View(Grower{out}), Rectangle().fill(Color::rgb(0, 0, 1)).frame(100, 40)}));
    live.update();
    // Red covers 0 to 20 and green 20 to 40, so x = 25 is green. With red 40 wide it becomes red,
    // and green moves to 40 to 60.
    EXPECT_TRUE(near(pixelAt(live.image(), 25, 10), Qt::green));
    (*out)->set(&Grower::State::width, 40.0);
    live.update();
    EXPECT_TRUE(near(pixelAt(live.image(), 25, 10), Qt::red));
    EXPECT_TRUE(near(pixelAt(live.image(), 45, 10), Qt::green));
    EXPECT_TRUE(near(pixelAt(live.image(), 70, 10), Qt::white)) << "the green square's old place is cleared";
    EXPECT_TRUE(near(pixelAt(live.image(), 50, 40), Qt::blue));
    // The limit is the 100 by 20 row with one point of margin on each side, which leaves no room
    // for drawing the blue bar again.
    EXPECT_LE(live.lastDrawnArea(), 102.0 * 22.0);
}

TEST(Offscreen, RendersATreeWithStateAtAScale)
{
    auto seen = std::make_shared<Seen>();
    // The square of 10 with 5 of padding fills the 20 by 20 canvas, which is 40 pixels at scale 2.
    // The point (2, 2) lies in the padding and stays clear, as no background is drawn.
    const QImage image = renderOffscreen(View(Counter{"a", seen}).padding(5), {20, 20}, 2);
    EXPECT_EQ(image.size(), QSize(40, 40));
    EXPECT_TRUE(near(pixelAt(image, 10, 10), Qt::red));
    EXPECT_TRUE(isClear(pixelAt(image, 2, 2)));
}

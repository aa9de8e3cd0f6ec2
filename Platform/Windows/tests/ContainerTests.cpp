// Scroll views, lazy grids, lists, split views, tabs and ViewThatFits in a window host.

#include "HostTestSupport.h"

#include <Containers/Containers.h>
#include <Controls/Controls.h>
#include <Views.h>

#include <QStyle>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

using namespace views;
using namespace hosttest;

namespace {

// A stack of n bars, each 40 high with no gaps: row i starts at 40·i, and 50 rows make 2000
// points.
View rows(int n)
{
    std::vector<View> items;
    // The id is what scrollTo looks for, the tag what the tests look up in the layout. The id is a
    // qint64, the type the scrolling test passes.
    for (int i = 0; i < n; ++i) items.push_back(Rectangle().fill(Color::white(i % 2 ? 0.2 : 0.8)).frame(100, 40).id(qint64(i)).tag(QString("row%1").arg(i)));
    return VStack(0, items);
}


// Turns the wheel at `at`: 120 is one notch, and a negative dy scrolls down. The first update
// gives the event a current layout to land on, the second lets the caller read the new offset.
void wheel(WindowHost& host, QPointF at, int dy)
{
    host.updateNow();
    // The pixel delta is empty and there is no scroll phase, as with a plain mouse wheel, so only
    // the angle counts.
    QWheelEvent e(at, host.mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&host, &e);
    host.updateNow();
}

}  // namespace

TEST(ScrollViews, ScrollToIdPutsTheAnchorWhereAsked)
{
    // The reader's closure copies its proxy out here, so it is empty until the view has been
    // built.
    std::optional<ScrollViewProxy> proxy;
    auto view = ScrollViewReader([&](const ScrollViewProxy& p) {
        proxy = p;
        return ScrollView(rows(50)).frame(100, 200);
    });
    auto host = shown(view, {100, 200});
    struct Case {
        qint64 id;
        std::optional<UnitPoint> anchor;
        double expectedTop;  // where the row's top lands in the window
    };
    // Row 20 starts at 800; centred, its middle is at 100 and its top at 80. Row 49 starts at
    // 1960, but the offset ends at 2000 − 200 = 1800, which leaves its top at 160.
    const std::vector<Case> cases{
        {20, UnitPoint::top(), 0},
        {20, UnitPoint::center(), 100 - 20},
        {20, UnitPoint::bottom(), 200 - 40},
        {49, UnitPoint::top(), 200 - 40},  // held at the end of the content
        {0, UnitPoint::center(), 0},       // held at the start
        {30, std::nullopt, 200 - 40},      // the least movement: from the start it comes in at the bottom
    };
    // The cases share one host and run in order. The last needs the offset of 0 that the row 0
    // case leaves: row 30 ends at 1240, so the least movement is 1040 and its top lands at 160.
    for (const Case& c : cases) {
        proxy->scrollTo(c.id, c.anchor);
        host->updateNow();
        const auto f = host->layout().frame(QString("row%1").arg(c.id));
        ASSERT_TRUE(f.has_value());
        EXPECT_NEAR(f->top(), c.expectedTop, 0.5) << "row " << c.id;
    }
}

TEST(ScrollViews, WheelPagesAndIdentityResetTheOffset)
{
    QString shelf = "all";
    // Built anew at each call, so the scroll view takes its identity from `shelf` as it is then.
    auto view = [&] { return ScrollView(rows(50)).id(shelf).frame(100, 200); };
    auto host = shown(view(), {100, 200});
    wheel(*host, {50, 100}, -120);  // one notch down: 20 points
    EXPECT_NEAR(host->layout().frame("row0")->top(), -20, 0.5);
    // A hundred notches up from an offset of 20, far more than there is to scroll.
    wheel(*host, {50, 100}, 12000);
    EXPECT_NEAR(host->layout().frame("row0")->top(), 0, 0.5) << "held at the top";

    // The bound leaves room for a page step somewhat shorter than the 200 points in view.
    type(*host, Qt::Key_PageDown);
    EXPECT_LT(host->layout().frame("row0")->top(), -150);
    type(*host, Qt::Key_End);
    // The furthest offset is 1800, which puts the content's end at 2000 on the window's lower
    // edge.
    EXPECT_NEAR(host->layout().frame("row49")->bottom(), 200, 0.5);

    // The offset is 1800 at this point, so finding row 0 at the top afterwards means it was reset.
    shelf = "resting";
    host->setView(view());
    host->updateNow();
    EXPECT_NEAR(host->layout().frame("row0")->top(), 0, 0.5) << "a new identity starts at the top";
}

TEST(ScrollViews, TheScrollBarsThumbDragsAndItsArrowsStep)
{
    auto host = shown(ScrollView(rows(50)).frame(100, 200), {100, 200});
    // Where the style puts the parts of a bar for 2000 points of content in 200.
    const int t = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The position keeps its default of 0, so the thumb is found where it stands before any
    // scrolling.
    QStyleOptionSlider o;
    o.rect = QRect(100 - t, 0, t, 200);
    o.orientation = Qt::Vertical;
    // 2000 points of content less the 200 in view.
    o.maximum = 1800;
    o.pageStep = 200;
    const QRect thumb = QApplication::style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSlider, nullptr).translated(o.rect.topLeft());
    const QRect down = QApplication::style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarAddLine, nullptr).translated(o.rect.topLeft());
    // Some styles draw no arrows; their bar is tested by its thumb alone.
    if (!down.isEmpty()) {
        click(*host, QRectF(down).center());
        EXPECT_NEAR(host->layout().frame("row0")->top(), -20, 0.5);
    }
    // The arrow's step of 20 in 1800 has moved the thumb by up to 2 points, so the grip moves with
    // it.
    const QPointF grip = QRectF(thumb).center() + QPointF(0, down.isEmpty() ? 0 : 2);
    // The drag goes on to the foot of the bar, beyond the thumb's travel, so the content is held
    // at its end.
    drag(*host, grip, {grip.x(), 199}, 10);
    EXPECT_NEAR(host->layout().frame("row49")->bottom(), 200, 1);
}

TEST(LazyGrids, BuildOnlyTheVisibleCellsAndReuseTheirPictures)
{
    int built = 0;
    // Kept by the test as well as by the grid, so its pictures can be counted.
    auto cache = std::make_shared<CellImageCache>();
    LazyGridOptions options;
    options.cache = cache;
    // Names each cell's picture in the cache, so every index needs a key of its own.
    options.contentKey = [](int i) { return QString("cell%1").arg(i); };
    auto grid = [&] {
        // Five columns of at least 100 with 8 between would need 532 points, so 440 holds four:
        // (440 − 24) / 4 = 104.
        return ScrollView(LazyVGrid({GridItem::adaptive(100)}, 160, [&](int i) {
                              ++built;
                              return Rectangle().fill(Color::rgb(i / 160.0, 0.3, 0.6)).frame(FlexFrame().maxWidth(INFINITY)).frame(std::nullopt, 80).tag(QString("c%1").arg(i));
                          }, options))
            .frame(440, 300);
    };
    auto host = shown(grid(), {440, 300});
    // 440 wide: four columns of 104; rows of 80 with 8 between: rows 0…3 show in 300 points.
    EXPECT_TRUE(host->layout().frame("c0").has_value());
    // Rows start every 88 points: row 3 at 264 is partly in view, row 4 at 352 is not.
    EXPECT_TRUE(host->layout().frame("c15").has_value());
    EXPECT_FALSE(host->layout().frame("c16").has_value());
    // Allows two passes over the 16 visible cells and two more, far fewer than all 160.
    EXPECT_LE(built, 2 * 16 + 2) << "only visible cells are built";
    EXPECT_EQ(cache->size(), 16);

    // Counted afresh, so the bound below covers the scroll alone.
    built = 0;
    // Row 1 ends at 168 and is gone; row 2 reaches 256 and still shows. The view ends at 500,
    // between the start of row 5 at 440 and that of row 6 at 528.
    wheel(*host, {200, 150}, -120 * 10);  // 200 points down
    EXPECT_FALSE(host->layout().frame("c0").has_value());
    // 200 points down: rows 2 to 5 show, cells 8 to 23.
    EXPECT_TRUE(host->layout().frame("c8").has_value());
    EXPECT_TRUE(host->layout().frame("c23").has_value());
    EXPECT_FALSE(host->layout().frame("c24").has_value());
    EXPECT_LE(built, 2 * 16 + 2);
}

TEST(LazyGrids, CachedCellsKeepWhatTheyDrawBeyondTheirFrame)
{
    // Each cell has a red ring 4 points outside its frame; only an overflow margin keeps it cached.
    for (const double overflow : {0.0, 6.0}) {
        LazyGridOptions options;
        // A new cache for each margin: the keys are the same in both rounds, so a shared one could
        // hand the second round pictures made without a margin.
        options.cache = std::make_shared<CellImageCache>();
        options.contentKey = [](int i) { return QString("ring%1").arg(i); };
        options.cacheOverflow = overflow;
        const auto cell = [](int i) {
            // The overlay is 8 points larger each way than the 80 by 60 cell, so the ring stands 4
            // points out on every side.
            return Rectangle().fill(Color::white(0.5)).frame(80, 60).overlay(Rectangle().stroke(Color::red(), 2).frame(88, 68)).tag(QString("r%1").arg(i));
        };
        // The padding keeps the ring clear of the scroll view's edge, so that a missing ring is
        // the cached picture's doing.
        auto host = shown(ScrollView(LazyVGrid({GridItem::fixed(80)}, 3, cell, options).padding(20)).frame(200, 300), {200, 300});
        const QImage shot = host->grab().toImage();
        const QRectF f = *host->layout().frame("r0");
        const QColor above = shot.pixelColor(QPointF(f.center().x(), f.top() - 4).toPoint());
        // White and grey have equal red and blue, while the ring has far more red than blue; the
        // second check uses that difference to show the ring is absent.
        if (overflow > 0) EXPECT_GT(above.red(), 180) << "the ring above the cell is drawn";
        else EXPECT_LT(above.red() - above.blue(), 40) << "without a margin the picture stops at the frame";
    }
}

TEST(LazyGrids, ColumnWidthsFollowTheirKinds)
{
    struct Case {
        std::vector<GridItem> columns;
        double width;
        std::vector<double> expected;
    };
    // With 8 between columns: 90 is too narrow for the adaptive minimum, so one column takes it
    // all; 200 − 50 − 8 leaves 142; two flexible columns share 192 as 96 each, and the second
    // stops at its maximum of 40 without giving the rest to the first.
    const std::vector<Case> cases{
        {{GridItem::adaptive(100)}, 440, {104, 104, 104, 104}},
        {{GridItem::adaptive(100)}, 90, {90}},
        {{GridItem::fixed(50), GridItem::flexible()}, 200, {50, 142}},
        {{GridItem::flexible(), GridItem::flexible(10, 40)}, 200, {96, 40}},
    };
    for (const Case& c : cases) {
        const auto widths = gridColumnWidths(c.columns, c.width, 8);
        // Stops here on a wrong count, as the loop indexes both lists.
        ASSERT_EQ(widths.size(), c.expected.size());
        for (std::size_t i = 0; i < widths.size(); ++i) EXPECT_NEAR(widths[i], c.expected[i], 0.01);
    }
}

TEST(Lists, ClickAndArrowsChooseARow)
{
    QString shelf = "all";
    Binding<QString> selection([&] { return shelf; }, [&](const QString& s) { shelf = s; });
    auto view = [&] {
        return List(selection, {{"all", Label("Turntables", "opticaldisc")}, {"resting", Label("When Idle", "moon.zzz")}, {"fullscreen", Label("Full Screen", "display")}})
            .frame(200, 200)
            .tag("list");
    };
    auto host = shown(view(), {200, 200});
    const QRectF f = *host->layout().frame("list");
    // The middle of the third row: 8 points above the rows, two rows of 28, then half a row.
    click(*host, {f.center().x(), f.top() + 8 + 28 * 2 + 14});
    EXPECT_EQ(shelf, "fullscreen");
    // Gives the list the selection the click made, so that Up starts from the third row.
    host->setView(view());
    type(*host, Qt::Key_Up);
    EXPECT_EQ(shelf, "resting");
}

TEST(SplitViews, TheDividerDragsWithinLimitsAndVisibilityHidesTheSidebar)
{
    SplitVisibility visibility = SplitVisibility::all;
    Binding<SplitVisibility> vis([&] { return visibility; }, [&](const SplitVisibility& v) { visibility = v; });
    auto view = [&] {
        return NavigationSplitView(vis, {150, 200, 300}, Rectangle().fill(Color::rgb(1, 0, 0)).tag("side"), Rectangle().fill(Color::rgb(0, 0, 1)).tag("detail"));
    };
    auto host = shown(view(), {800, 400});
    EXPECT_NEAR(host->layout().frame("side")->width(), 200, 0.5);
    // The divider stands at the sidebar's edge, x 200; 60 points to the right widen the sidebar by
    // as much.
    drag(*host, {200, 200}, {260, 200});
    EXPECT_NEAR(host->layout().frame("side")->width(), 260, 1);
    // Taken up where the last drag left the divider, and pulled far past the limit of 300.
    drag(*host, {260, 200}, {700, 200});
    EXPECT_NEAR(host->layout().frame("side")->width(), 300, 1) << "held at the maximum";
    // Set from outside, not through the control, so the view has to be given again for the host to
    // see it.
    visibility = SplitVisibility::detailOnly;
    host->setView(view());
    host->updateNow();
    EXPECT_FALSE(host->layout().frame("side").has_value());
    // The detail takes the full width, with nothing kept for the divider.
    EXPECT_NEAR(host->layout().frame("detail")->width(), 800, 0.5);
}

TEST(Tabs, ClickingATabShowsItsContent)
{
    auto host = shown(TabView({{"General", "gearshape", Text("general").tag("g")}, {"Help", "questionmark.circle", Text("help").tag("h")}}), {460, 300});
    EXPECT_TRUE(host->layout().frame("g").has_value());
    // Content of a tab that isn't chosen is not laid out at all, so its tag has no frame.
    EXPECT_FALSE(host->layout().frame("h").has_value());
    // The tab bar is centred: the second tab sits right of the middle.
    click(*host, {260, 12});
    EXPECT_TRUE(host->layout().frame("h").has_value());
    EXPECT_FALSE(host->layout().frame("g").has_value());
}

TEST(ViewThatFitsTest, TakesTheFirstThatFits)
{
    auto view = ViewThatFits({Rectangle().frame(300, 20).tag("wide"), Rectangle().frame(100, 20).tag("narrow")});
    // Laid out directly, without a window. Both choices fit in 400 points, so taking the wide one
    // shows that the order decides; in 200 only the narrow one fits.
    const ViewLayout wide = ViewLayout::make(view, {400, 50});
    EXPECT_TRUE(wide.frame("wide").has_value());
    const ViewLayout narrow = ViewLayout::make(view, {200, 50});
    EXPECT_FALSE(narrow.frame("wide").has_value());
    EXPECT_TRUE(narrow.frame("narrow").has_value());
}

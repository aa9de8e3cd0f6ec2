// Layout: parent proposes, child chooses, parent places.

#include "ViewTestSupport.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace views;
using viewtest::draw;

namespace {

// Lays out the root in the given size and returns the frame of one tagged view. A missing tag
// records a failure naming it, then yields a null rectangle so that the caller's own comparison
// can still run.
QRectF frameOf(const View& root, QSizeF size, const QString& tag)
{
    const auto f = ViewLayout::make(root, size).frame(tag);
    EXPECT_TRUE(f.has_value()) << tag.toStdString();
    return f.value_or(QRectF());
}

TEST(Layout, RootIsCentredInTheRenderSize)
{
    const ViewLayout l = ViewLayout::make(Color::red().frame(20, 10), {100, 50});
    // The leftover space is halved on each axis: (100 - 20) / 2 = 40 and (50 - 10) / 2 = 20.
    EXPECT_EQ(l.rootFrame(), QRectF(40, 20, 20, 10));
}

TEST(Layout, ZStackTakesTheUnionOfItsChildren)
{
    // The union is 30 × 40, centred in 100 × 100 at (35, 30). Within it the wide child moves down
    // (40 - 10) / 2 = 15 to y = 45, and the tall one moves right (30 - 10) / 2 = 10 to x = 45.
    const View stack = ZStack({Color::red().frame(30, 10).tag("wide"), Color::blue().frame(10, 40).tag("tall")}).tag("stack");
    const ViewLayout l = ViewLayout::make(stack, {100, 100});
    EXPECT_EQ(l.frame("stack")->size(), QSizeF(30, 40));
    EXPECT_EQ(*l.frame("wide"), QRectF(35, 45, 30, 10));
    EXPECT_EQ(*l.frame("tall"), QRectF(45, 30, 10, 40));

    // Guides that disagree widen the union: the second child's leading edge sits 10 points left.
    const View shifted = ZStack(Alignment::topLeading(), {Color::red().frame(30, 10), Color::blue().frame(10, 10).alignmentGuide(HorizontalAlignment::leading(), [](const ViewDimensions&) { return 10.0; })}).tag("stack");
    // With its guide at 10, the blue child spans -10 to 0 while the red one spans 0 to 30, which
    // makes the union 40 wide.
    EXPECT_EQ(frameOf(shifted, {100, 100}, "stack").size(), QSizeF(40, 10));
}

TEST(Layout, HStackGivesTheLeastFlexibleChildItsSizeFirst)
{
    // 100 points between a view of at most 20 and a fully flexible one: the capped view is
    // measured first and keeps 20, the flexible one takes the remaining 80.
    const View row = HStack(0.0, {Color::red().tag("flexible"), Color::blue().frame(FlexFrame().maxWidth(20)).tag("capped")});
    EXPECT_EQ(frameOf(row, {100, 10}, "capped").width(), 20);
    EXPECT_EQ(frameOf(row, {100, 10}, "flexible").width(), 80);

    // Equal flexibility shares evenly, spacing counted first.
    const View even = HStack(10.0, {Color::red().tag("a"), Color::blue().tag("b")});
    // The spacing comes off first, (110 - 10) / 2 = 50 each, so the second child starts at 50 + 10
    // = 60.
    EXPECT_EQ(frameOf(even, {110, 10}, "a"), QRectF(0, 0, 50, 10));
    EXPECT_EQ(frameOf(even, {110, 10}, "b"), QRectF(60, 0, 50, 10));

    // A higher layout priority is served before less flexible children of lower priority.
    const View prioritized = HStack(0.0, {Color::red().frame(FlexFrame().maxWidth(30)).tag("capped"), Color::blue().layoutPriority(1).tag("first")});
    // The child with priority 1 is offered all 100 points and takes them, so nothing is left for
    // the capped one, although it could have used 30.
    EXPECT_EQ(frameOf(prioritized, {100, 10}, "first").width(), 100);
    EXPECT_EQ(frameOf(prioritized, {100, 10}, "capped").width(), 0);
}

// A stack holding a fully flexible child is itself fully flexible across, whatever its alignment:
// beside a 20-point view in 100 points, it is served last and takes the 80 points left over.
struct FlexibleStackCase {
    const char* name;
    Axis outer;  // the axis of the stack it sits in, which is its own cross axis
    View stack;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// failure messages instead of its raw bytes.
void PrintTo(const FlexibleStackCase& c, std::ostream* os) { *os << c.name; }

class FlexibleStackTest : public testing::TestWithParam<FlexibleStackCase> {};

TEST_P(FlexibleStackTest, TakesWhatIsLeftBesideAFixedView)
{
    const FlexibleStackCase& c = GetParam();
    // Chooses the axis along which positions and lengths are checked, so that one test body serves
    // both rows and columns.
    const bool across = c.outer == Axis::horizontal;
    // Only the length along the outer stack is fixed. The other dimension is left unset, so the
    // view stays flexible across.
    const View fixed = (across ? Color::blue().frame(20, std::nullopt) : Color::blue().frame(std::nullopt, 20)).tag("fixed");
    // The flexible stack comes first in order although it is served last. It must therefore be
    // placed at 0 with the fixed view after it at 80, which checks placement separately from the
    // order of measuring.
    const View outer = across ? HStack(0.0, {c.stack.tag("flexible"), fixed}) : VStack(0.0, {c.stack.tag("flexible"), fixed});
    const QSizeF size = across ? QSizeF(100, 40) : QSizeF(40, 100);
    const ViewLayout l = ViewLayout::make(outer, size);
    const QRectF flexible = *l.frame("flexible"), rigid = *l.frame("fixed");
    EXPECT_EQ(across ? flexible.x() : flexible.y(), 0);
    EXPECT_EQ(across ? flexible.width() : flexible.height(), 80);
    EXPECT_EQ(across ? rigid.x() : rigid.y(), 80);
    EXPECT_EQ(across ? rigid.width() : rigid.height(), 20);
}

// In the VStack and HStack cases the inner child has a fixed 10 points along its own stack and an
// infinite maximum across it. The flexibility under test can then come only from the cross axis.
// Each kind of stack appears both centred and with an edge alignment, since the alignment must not
// change the result.
INSTANTIATE_TEST_SUITE_P(Layout, FlexibleStackTest,
                         testing::Values(FlexibleStackCase{"ZStackCentre", Axis::horizontal, ZStack({Color::red()})},
                                         FlexibleStackCase{"ZStackTrailing", Axis::horizontal, ZStack(Alignment::trailing(), {Color::red()})},
                                         FlexibleStackCase{"ZStackCentreInAColumn", Axis::vertical, ZStack({Color::red()})},
                                         FlexibleStackCase{"ZStackBottomInAColumn", Axis::vertical, ZStack(Alignment::bottom(), {Color::red()})},
                                         FlexibleStackCase{"VStackCentre", Axis::horizontal, VStack({Color::red().frame(std::nullopt, 10).frame(FlexFrame().maxWidth(infinity))})},
                                         FlexibleStackCase{"VStackTrailing", Axis::horizontal, VStack(HorizontalAlignment::trailing(), {Color::red().frame(std::nullopt, 10).frame(FlexFrame().maxWidth(infinity))})},
                                         FlexibleStackCase{"HStackCentre", Axis::vertical, HStack({Color::red().frame(10, std::nullopt).frame(FlexFrame().maxHeight(infinity))})},
                                         FlexibleStackCase{"HStackBottom", Axis::vertical, HStack(VerticalAlignment::bottom(), {Color::red().frame(10, std::nullopt).frame(FlexFrame().maxHeight(infinity))})}),
                         [](const testing::TestParamInfo<FlexibleStackCase>& info) { return std::string(info.param.name); });

TEST(Layout, StacksSkipEmptyViewsAndAlignAcross)
{
    // The empty view adds neither height nor a second gap: 10 + 5 + 10 = 25, where counting it
    // would give 30. Trailing alignment puts the narrow child at x = 40 - 10 = 30, and it starts
    // at y = 10 + 5 = 15.
    const View column = VStack(HorizontalAlignment::trailing(), 5.0, {Color::red().frame(40, 10).tag("wide"), EmptyView(), Color::blue().frame(10, 10).tag("narrow")}).tag("column");
    const ViewLayout l = ViewLayout::make(column, {40, 25});
    EXPECT_EQ(*l.frame("column"), QRectF(0, 0, 40, 25));
    EXPECT_EQ(*l.frame("narrow"), QRectF(30, 15, 10, 10));
}

TEST(Layout, SpacerPushesAlongItsStack)
{
    const View row = HStack(0.0, {Color::red().frame(10, 10).tag("left"), Spacer(), Color::blue().frame(10, 10).tag("right")}).tag("row");
    const ViewLayout l = ViewLayout::make(row, {100, 30});
    // The spacer takes the 100 - 10 - 10 = 80 points left along the row but does not stretch it
    // across, so the height stays at the children's 10.
    EXPECT_EQ(l.frame("row")->size(), QSizeF(100, 10));
    EXPECT_EQ(l.frame("right")->x(), 90);
}

// One row of the table below: a flexible frame around a rigid child, the size offered to it, and
// the size the frame should report.
struct FrameCase {
    const char* name;
    FlexFrame frame;
    QSizeF child;  // a rigid child of this size
    QSizeF proposal;
    QSizeF expected;
};

class FlexFrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FlexFrameTest, ChoosesItsSize)
{
    const FrameCase& c = GetParam();
    // The inner fixed frame makes the child ignore what it is offered, so the result depends only
    // on the limits of the outer frame. The tag goes on last in order to name that outer frame.
    const View v = Color::red().frame(c.child.width(), c.child.height()).frame(c.frame).tag("f");
    EXPECT_EQ(frameOf(v, c.proposal, "f").size(), c.expected) << c.name;
}

// An axis without limits takes the child's size, which is why most heights stay 10 although 50 is
// offered. With a maximum the offer counts, cut to the limit: 80 becomes 30. With only a minimum
// the child's size counts, raised if needed: 10 becomes 40, but 60 stays 60. A rigid child of 50
// does not widen a frame capped at 30; it overflows it.
INSTANTIATE_TEST_SUITE_P(Layout, FlexFrameTest,
                         ::testing::Values(FrameCase{"max infinity takes the offer", FlexFrame().maxWidth(infinity), {10, 10}, {80, 50}, {80, 10}},
                                           FrameCase{"max caps the offer", FlexFrame().maxWidth(30), {10, 10}, {80, 50}, {30, 10}},
                                           FrameCase{"min grows a small child", FlexFrame().minWidth(40), {10, 10}, {80, 50}, {40, 10}},
                                           FrameCase{"min stays below a larger child", FlexFrame().minWidth(40), {60, 10}, {80, 50}, {60, 10}},
                                           FrameCase{"min overrides a small offer", FlexFrame().minWidth(40), {10, 10}, {20, 50}, {40, 10}},
                                           FrameCase{"min and max take the offer", FlexFrame().minWidth(0).maxWidth(infinity).minHeight(0).maxHeight(infinity), {10, 10}, {80, 50}, {80, 50}},
                                           FrameCase{"rigid child overflows a max", FlexFrame().maxWidth(30), {50, 10}, {80, 50}, {30, 10}}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in
                             // parameterized test names, so spaces are replaced in a copy. Names
                             // added to the table must avoid other punctuation and must be unique.
                             std::string n = info.param.name;
                             for (char& ch : n) if (ch == ' ') ch = '_';
                             return n;
                         });

TEST(Layout, FrameAlignsItsChild)
{
    const View v = Color::red().frame(10, 10).tag("child").frame(40, 30, Alignment::bottomTrailing());
    // Bottom trailing leaves all the spare room before the child: 40 - 10 = 30 across and 30 - 10
    // = 20 down.
    EXPECT_EQ(frameOf(v, {40, 30}, "child"), QRectF(30, 20, 10, 10));
    const View flex = Color::red().frame(10, 10).tag("child").frame(FlexFrame().maxWidth(infinity).alignment(Alignment::leading()));
    EXPECT_EQ(frameOf(flex, {60, 10}, "child").x(), 0);
}

TEST(Layout, PaddingAddsAndNegativePaddingOverhangs)
{
    // Four different insets reveal any mixed-up edges. They run top, leading, bottom, trailing:
    // the width is 2 + 10 + 4 = 16, the height is 1 + 10 + 3 = 14, and the child starts at (2, 1).
    const View padded = Color::red().frame(10, 10).tag("child").padding(EdgeInsets{1, 2, 3, 4}).tag("outer");
    const ViewLayout l = ViewLayout::make(padded, {16, 14});
    EXPECT_EQ(*l.frame("outer"), QRectF(0, 0, 16, 14));
    EXPECT_EQ(*l.frame("child"), QRectF(2, 1, 10, 10));

    // A circle padded by -2 inside a 20-point frame grows 2 points past it on every side.
    const View grown = Circle().tag("circle").padding(-2).frame(20, 20);
    // Padding of -2 raises the 20 points offered to 24 for the circle, while the padded view still
    // measures 20 and so stays centred in the frame.
    EXPECT_EQ(frameOf(grown, {20, 20}, "circle"), QRectF(-2, -2, 24, 24));
}

TEST(Layout, AspectRatioFitsOrFills)
{
    // At a ratio of 2 in a 100-point square, fitting is limited by the width and gives 100 × 50.
    // Filling has to cover the height as well and gives 200 × 100.
    const View fit = Color::red().aspectRatio(2.0, ContentMode::fit).tag("v");
    EXPECT_EQ(frameOf(fit, {100, 100}, "v").size(), QSizeF(100, 50));
    const View fill = Color::red().aspectRatio(2.0, ContentMode::fill).tag("v");
    EXPECT_EQ(frameOf(fill, {100, 100}, "v").size(), QSizeF(200, 100));
    QImage img(40, 10, QImage::Format_ARGB32);
    // Without an explicit ratio the image supplies its own, 40 / 10 = 4. Fitting gives 100 × 25,
    // and filling below gives 400 × 100, well beyond the offer.
    const View image = Image(img).resizable().aspectRatio(std::nullopt, ContentMode::fit).tag("v");
    EXPECT_EQ(frameOf(image, {100, 100}, "v").size(), QSizeF(100, 25));
    EXPECT_EQ(frameOf(Image(img).resizable().scaledToFill().tag("v"), {100, 100}, "v").size(), QSizeF(400, 100));
}

TEST(Layout, FixedSizeUsesTheIdealSize)
{
    // Fixing only the horizontal axis drops the offered width, so the ideal 30 wins over the
    // infinite maximum. The vertical axis still passes on the offered 20.
    const View v = Color::red().frame(FlexFrame().idealWidth(30).maxWidth(infinity)).fixedSize(true, false).tag("v");
    EXPECT_EQ(frameOf(v, {100, 20}, "v").size(), QSizeF(30, 20));
}

TEST(Layout, PositionPlacesTheCentreAndTakesTheOffer)
{
    // The positioned view takes the whole 356 × 170 offer, and the circle's centre goes to (84,
    // 85). With a radius of 62 its corner is at (84 - 62, 85 - 62) = (22, 23). The two tags sit on
    // either side of position() to tell the circle from the area it is placed in.
    const View v = ZStack(Alignment::topLeading(), {Color::clear().frame(356, 170), Circle().frame(124, 124).tag("record").position(84, 85).tag("pos")});
    const ViewLayout l = ViewLayout::make(v, {356, 170});
    EXPECT_EQ(*l.frame("pos"), QRectF(0, 0, 356, 170));
    EXPECT_EQ(*l.frame("record"), QRectF(22, 23, 124, 124));
}

TEST(Layout, OverlayAndBackgroundTakeThePrimarySize)
{
    // The overlay and the background are both laid out in the base's 40 × 20. The small overlay
    // goes to the top trailing corner at x = 40 - 10 = 30, and the flexible background fills the
    // base exactly.
    const View v = Color::red().frame(40, 20).tag("base").overlay(Color::blue().frame(10, 10).tag("over"), Alignment::topTrailing()).background(Color::green().tag("under"));
    const ViewLayout l = ViewLayout::make(v, {40, 20});
    EXPECT_EQ(*l.frame("over"), QRectF(30, 0, 10, 10));
    EXPECT_EQ(*l.frame("under"), QRectF(0, 0, 40, 20));
}

TEST(Layout, GeometryReaderBuildsForItsSize)
{
    QSizeF seen;
    // The closure runs during ViewLayout::make, so the captured size is set by the time that call
    // returns. The content is placed at the reader's top leading corner and not centred, which is
    // why its frame starts at (0, 0).
    const View v = GeometryReader([&seen](const GeometryProxy& g) {
                       seen = g.size;
                       return View(Color::red().frame(g.size.width() / 2, 5).tag("half"));
                   }).frame(80, 40);
    const ViewLayout l = ViewLayout::make(v, {80, 40});
    EXPECT_EQ(seen, QSizeF(80, 40));
    EXPECT_EQ(*l.frame("half"), QRectF(0, 0, 40, 5));
}

TEST(Layout, GeometryReaderGlobalFrameShowsWhereItIsDrawn)
{
    // A 40 × 20 reader, centred in 100 × 100 at (30, 40); what is around it moves where it shows
    // but not its layout frame, nor the size its content is built for.
    struct Case {
        const char* name;
        std::function<View(View)> around;
        QRectF global;
    };
    // The expected values start from (30, 40). Under ancestors the offsets sum to (3, -7), giving
    // (33, 33); the even padding keeps the centre where it was. Doubling about the centre (50, 50)
    // gives 80 × 40 at (10, 30), and a quarter turn swaps the sides to 20 × 40 at (40, 30).
    const std::vector<Case> cases = {
        {"nothing", [](View v) { return v; }, QRectF(30, 40, 40, 20)},
        {"an offset", [](View v) { return v.offset(10, 5); }, QRectF(40, 45, 40, 20)},
        {"offsets of ancestors add up", [](View v) { return VStack({v.offset(3, 0)}).padding(1).offset(0, -7); }, QRectF(33, 33, 40, 20)},
        {"an offset on a sibling does not move it", [](View v) { return ZStack({Color::red().frame(10, 10).offset(20, 20), v}); }, QRectF(30, 40, 40, 20)},
        {"a scale about the centre", [](View v) { return v.scaleEffect(2); }, QRectF(10, 30, 80, 40)},
        {"a quarter turn, as its bounding box", [](View v) { return v.rotationEffect(Angle::degrees(90)); }, QRectF(40, 30, 20, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An optional distinguishes a reader that was never built from one that reported an empty
        // rectangle.
        std::optional<GeometryProxy> seen;
        const View reader = GeometryReader([&seen](const GeometryProxy& g) {
                                seen = g;
                                return View(Color::red().tag("content"));
                            }).frame(40, 20).tag("reader");
        const ViewLayout l = ViewLayout::make(c.around(reader), {100, 100});
        ASSERT_TRUE(seen.has_value());
        EXPECT_EQ(seen->size, QSizeF(40, 20));
        const QRectF g = seen->globalFrame;
        // The rotation goes through floating-point trigonometry, so the global frame is compared
        // with a small tolerance.
        EXPECT_NEAR(g.x(), c.global.x(), 1e-9);
        EXPECT_NEAR(g.y(), c.global.y(), 1e-9);
        EXPECT_NEAR(g.width(), c.global.width(), 1e-9);
        EXPECT_NEAR(g.height(), c.global.height(), 1e-9);
        // The layout frame keeps its size under every effect in the table. Dereferencing it here
        // also establishes that the reader's tag was found before the next line compares two
        // optionals.
        EXPECT_EQ(l.frame("reader")->size(), QSizeF(40, 20));
        EXPECT_EQ(l.frame("content"), l.frame("reader"));
    }
}

TEST(Layout, ViewsLaidOutByAReadersContentStartFromNoOffset)
{
    std::optional<QRectF> inner;
    // The inner layout is made while the outer reader is still building its content, so the two
    // overlap in time. If the outer offset carried over, the inner reader would report (25, 25) as
    // its origin.
    const View outer = GeometryReader([&inner](const GeometryProxy&) {
                           const View nested = GeometryReader([&inner](const GeometryProxy& g) {
                               inner = g.globalFrame;
                               return View(EmptyView());
                           });
                           ViewLayout::make(nested, {30, 30});
                           return View(EmptyView());
                       }).offset(25, 25);
    ViewLayout::make(outer, {50, 50});
    EXPECT_EQ(inner, QRectF(0, 0, 30, 30));
}

TEST(Layout, TopGuideAtFirstBaselineHangsTextFromAPoint)
{
    // The label's baseline lands on the overlay's top edge, then the offset moves it: the
    // arrangement used to stand a label on a baseline at a given y.
    const Text label = Text("33");
    // The label's top guide returns the distance from its top edge down to its first baseline.
    // Aligning that guide with the overlay's top edge lifts the label by the same distance, so its
    // y is negative.
    const View v = Color::clear().frame(100, 100).overlay(label.font(Font::system(12)).tag("label").alignmentGuide(VerticalAlignment::top(), [](const ViewDimensions& d) {
        return d[VerticalAlignment::firstTextBaseline()];
    }), Alignment::topLeading());
    const ViewLayout l = ViewLayout::make(v, {100, 100});
    TextParams params;
    params.font = Font::system(12);
    // The expected baseline is measured with the same text and font and without any size limit, so
    // the test does not depend on the metrics of the installed font.
    const TextLayout engine = TextLayout::make("33", params, {infinity, infinity});
    EXPECT_NEAR(l.frame("label")->y(), -engine.firstBaseline(), 1e-9);
}

// A stack's first text baseline is the top-most of its children's, its last the bottom-most. A label
// lined up with the stack by that guide, in the font of the child that holds it, stands level with
// that child. Children are ordered so that "the first child's baseline" is the wrong answer.
struct StackBaselineCase {
    const char* name;
    VerticalAlignment guide;
    View stack;  // its children tagged "small" (10 points) and "big" (30 points)
    const char* holder;  // the child whose baseline is the stack's
};

void PrintTo(const StackBaselineCase& c, std::ostream* os) { *os << c.name; }

// The tag depends on the font size alone, so the cases can order their children freely and still
// find them by name.
View sized(const char* text, double size) { return Text(text).font(Font::system(size)).tag(size < 20 ? "small" : "big"); }

class StackBaselineTest : public testing::TestWithParam<StackBaselineCase> {};

TEST_P(StackBaselineTest, IsTheOuterMostOfItsChildren)
{
    const StackBaselineCase& c = GetParam();
    // The label uses the holder's font, so equal baselines mean equal top edges. Comparing the two
    // y values is then enough, without measuring any text.
    const double labelSize = QString(c.holder) == "small" ? 10 : 30;
    const View row = HStack(c.guide, 0.0, {c.stack, Text("Label").font(Font::system(labelSize)).tag("label")});
    const ViewLayout l = ViewLayout::make(row, {400, 200});
    EXPECT_NEAR(l.frame("label")->y(), l.frame(c.holder)->y(), 1e-6);
}

// The inner alignment decides which baseline is outermost. With bottoms level, the larger font's
// deeper descent puts its baseline higher. With tops level, its taller ascent puts its baseline
// lower, and so the small text has the higher one.
INSTANTIATE_TEST_SUITE_P(Layout, StackBaselineTest,
                         testing::Values(StackBaselineCase{"LastOfAColumnIsItsLastLine", VerticalAlignment::lastTextBaseline(), VStack(0.0, {sized("Big", 30), sized("small", 10)}), "small"},
                                         StackBaselineCase{"FirstOfARowIsTheHighest", VerticalAlignment::firstTextBaseline(), HStack(VerticalAlignment::bottom(), 0.0, {sized("small", 10), sized("Big", 30)}), "big"},
                                         StackBaselineCase{"LastOfARowIsTheLowest", VerticalAlignment::lastTextBaseline(), HStack(VerticalAlignment::top(), 0.0, {sized("small", 10), sized("Big", 30)}), "big"},
                                         StackBaselineCase{"FirstOfALayeringIsTheHighest", VerticalAlignment::firstTextBaseline(), ZStack(Alignment::topLeading(), {sized("Big", 30), sized("small", 10)}), "small"},
                                         StackBaselineCase{"LastOfALayeringIsTheLowest", VerticalAlignment::lastTextBaseline(), ZStack(Alignment::topLeading(), {sized("small", 10), sized("Big", 30)}), "big"}),
                         [](const testing::TestParamInfo<StackBaselineCase>& info) { return std::string(info.param.name); });

// A view type: a value with a body, built from the environment where it is placed.
struct Swatch {
    double side;
    View body(const Environment& env) const
    {
        const bool dark = env[colorScheme] == ColorScheme::dark;
        return (dark ? Color::white() : Color::black()).frame(side, side).tag(dark ? "dark" : "light");
    }
};

struct Pair {
    // The second swatch is wrapped in a View because the plain struct has no modifiers of its own.
    // The override applies to that swatch only; the first keeps the scheme it inherits.
    View body() const { return HStack(0.0, {Swatch{10}, View(Swatch{20}).environment(colorScheme, ColorScheme::dark)}); }
};

TEST(Layout, ViewTypesBuildTheirBodyFromTheEnvironment)
{
    const ViewLayout l = ViewLayout::make(Pair{}, {30, 20});
    // The row is 10 + 20 = 30 wide and 20 high, so the smaller swatch is centred down it at (20 -
    // 10) / 2 = 5.
    EXPECT_EQ(l.frame("light"), QRectF(0, 5, 10, 10));
    EXPECT_EQ(l.frame("dark"), QRectF(10, 0, 20, 20));
}

TEST(Layout, EnvironmentReachesTheSubtreeOnly)
{
    // Static storage lets the closures below use the key without capturing it. Its default of 7 is
    // what a view outside the override should read.
    static const EnvironmentKey<int> depth{7};
    std::vector<int> seen;
    // Each probe draws nothing and records the value it sees when it is built. The string argument
    // is ignored and only labels the call.
    auto probe = [&seen](const QString&) {
        return EnvironmentReader([&seen](const Environment& env) {
            seen.push_back(env[depth]);
            return EmptyView();
        });
    };
    render(VStack({probe("a").environment(depth, 3), probe("b")}), {10, 10});
    // The exact list requires each probe to be built once, in child order: 3 inside the override,
    // then the default 7 in the sibling.
    EXPECT_EQ(seen, (std::vector<int>{3, 7}));
}

}  // namespace

namespace {

// --- Layout direction ------------------------------------------------------------------------

Environment rightToLeft() { return Environment{}.setting(layoutDirection, LayoutDirection::rightToLeft); }

TEST(LayoutDirection, RightToLeftMirrorsStacksFramesAndPadding)
{
    // The children differ in width so that mirroring changes both positions. Right to left, the
    // 10-point first child starts at 30 - 10 = 20 and the 20-point second one starts at 0.
    const View row = HStack(0.0, {Color::red().frame(10, 10).tag("first"), Color::blue().frame(20, 10).tag("second")});
    const ViewLayout ltr = ViewLayout::make(row, {30, 10});
    const ViewLayout rtl = ViewLayout::make(row, {30, 10}, 1, rightToLeft());
    EXPECT_EQ(*ltr.frame("first"), QRectF(0, 0, 10, 10));
    EXPECT_EQ(*rtl.frame("first"), QRectF(20, 0, 10, 10));
    EXPECT_EQ(*rtl.frame("second"), QRectF(0, 0, 20, 10));

    // Leading is the right-hand side: in a frame, a column, a layering, an overlay and padding.
    const View framed = Color::red().frame(10, 10).tag("dot").frame(50, 10, Alignment::leading());
    EXPECT_EQ(*ViewLayout::make(framed, {50, 10}, 1, rightToLeft()).frame("dot"), QRectF(40, 0, 10, 10));
    const View column = VStack(HorizontalAlignment::leading(), 0.0, {Color::red().frame(10, 10).tag("dot"), Color::blue().frame(50, 10)});
    EXPECT_EQ(*ViewLayout::make(column, {50, 20}, 1, rightToLeft()).frame("dot"), QRectF(40, 0, 10, 10));
    const View layered = ZStack(Alignment::topTrailing(), {Color::blue().frame(50, 20), Color::red().frame(10, 10).tag("dot")});
    EXPECT_EQ(*ViewLayout::make(layered, {50, 20}, 1, rightToLeft()).frame("dot"), QRectF(0, 0, 10, 10));
    const View overlaid = Color::blue().frame(50, 20).overlay(Color::red().frame(10, 10).tag("dot"), Alignment::bottomLeading());
    EXPECT_EQ(*ViewLayout::make(overlaid, {50, 20}, 1, rightToLeft()).frame("dot"), QRectF(40, 10, 10, 10));
    // The 5 points of leading padding go on the right, so the dot stays at x = 0 in the 15-point
    // width.
    const View padded = Color::red().frame(10, 10).tag("dot").padding(Edges::leading, 5);
    EXPECT_EQ(*ViewLayout::make(padded, {15, 10}, 1, rightToLeft()).frame("dot"), QRectF(0, 0, 10, 10));
}

TEST(LayoutDirection, ARightToLeftRowIsDrawnReversedAndALeftToRightOverrideRestoresIt)
{
    const View row = HStack(0.0, {Color::red().frame(20, 20), Color::blue().frame(20, 20)});
    // The squares meet at x = 20, so sampling at 5 and 35 reads well inside each one, away from
    // the edge between them.
    const QImage mirrored = draw(row, {40, 20}, 2, rightToLeft());
    EXPECT_TRUE(viewtest::near(viewtest::pixelAt(mirrored, 5, 10), Color::blue().toQColor()));
    EXPECT_TRUE(viewtest::near(viewtest::pixelAt(mirrored, 35, 10), Color::red().toQColor()));

    // The direction set on the row itself is nearer to the children than the one passed for the
    // whole drawing, so it wins and red is on the left again.
    const QImage restored = draw(row.environment(layoutDirection, LayoutDirection::leftToRight), {40, 20}, 2, rightToLeft());
    EXPECT_TRUE(viewtest::near(viewtest::pixelAt(restored, 5, 10), Color::red().toQColor()));
    EXPECT_TRUE(viewtest::near(viewtest::pixelAt(restored, 35, 10), Color::blue().toQColor()));
}

TEST(LayoutDirection, FollowsTheApplicationUnlessTheHostSetsIt)
{
    const View row = HStack(0.0, {Color::red().frame(10, 10).tag("first"), Color::blue().frame(10, 10)});
    // The direction is global to the application, so it has to be put back or later layouts
    // without an explicit direction would be mirrored too. Both frames are copied out first, and
    // the checks run after the reset.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    const QRectF byApplication = *ViewLayout::make(row, {20, 10}).frame("first");
    const QRectF byHost = *ViewLayout::make(row, {20, 10}, 1, Environment{}.setting(layoutDirection, LayoutDirection::leftToRight)).frame("first");
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(byApplication.x(), 10);
    EXPECT_EQ(byHost.x(), 0);
    // Lays the row out again to show that the direction is read for each layout and not remembered
    // from the first.
    EXPECT_EQ(ViewLayout::make(row, {20, 10}).frame("first")->x(), 0);
}

TEST(LayoutDirection, AHorizontalGuideIsMeasuredFromTheLeadingEdge)
{
    // Leading guides 4 points in from the leading edge: right to left that is 4 points from the right.
    const View layered = ZStack(Alignment::leading(), {Color::blue().frame(50, 10).tag("back"),
                                                      Color::red().frame(10, 10).tag("dot").alignmentGuide(HorizontalAlignment::leading(), [](const ViewDimensions&) { return -4.0; })});
    const ViewLayout ltr = ViewLayout::make(layered, {100, 10});
    const ViewLayout rtl = ViewLayout::make(layered, {100, 10}, 1, rightToLeft());
    EXPECT_EQ(ltr.frame("dot")->left() - ltr.frame("back")->left(), 4);
    EXPECT_EQ(rtl.frame("back")->right() - rtl.frame("dot")->right(), 4);
}

// --- Guides stay with the container that lines the view up ------------------------------------

TEST(Layout, AGuideMovesAViewOnlyInTheStackThatAlignsIt)
{
    // The times hang 5 points below the track inside their own layering; the column holding them
    // still stands at the top leading corner of the canvas it is laid over.
    const View bar = ZStack(Alignment::topLeading(), {Color::gray().frame(100, 4).tag("track"),
                                                     Color::red().frame(40, 10).tag("times").alignmentGuide(VerticalAlignment::top(), [](const ViewDimensions&) { return -5.0; })});
    const View column = VStack(HorizontalAlignment::leading(), 8.0, {Color::blue().frame(60, 20), bar}).tag("column");
    const View canvas = Color::clear().frame(200, 100).overlay(column.padding(EdgeInsets{0, 0, 0, 0}), Alignment::topLeading());
    const ViewLayout l = ViewLayout::make(canvas, {200, 100});
    // If the inner guide leaked out through the column, the overlay would line up on -5 instead of
    // the column's top edge, and the column would not start at 0.
    EXPECT_EQ(l.frame("column")->topLeft(), QPointF(0, 0));
    EXPECT_EQ(l.frame("times")->top() - l.frame("track")->top(), 5);
    // The same column again, now lined up by a row that uses the very guide its inner view
    // overrides. Its top must still be level with the row's own top at 0.
    const View leadingGuide = HStack(VerticalAlignment::top(), 0.0, {Color::blue().frame(10, 30), column}).tag("row");
    const View framed = leadingGuide.frame(200, 100, Alignment::topLeading());
    const ViewLayout f = ViewLayout::make(framed, {200, 100});
    EXPECT_EQ(f.frame("row")->topLeft(), QPointF(0, 0));
    EXPECT_EQ(f.frame("column")->top(), 0);
}

}  // namespace

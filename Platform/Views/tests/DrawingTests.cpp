// What drawn views look like: shapes, strokes, gradients, transforms and effects, checked on
// the pixels of small renders.

#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace views;
using viewtest::draw;
using viewtest::isClear;
using viewtest::near;
using viewtest::pixelAt;

namespace {

const QColor red(255, 59, 48);
const QColor opaqueBlack(0, 0, 0);

// The smallest rectangle (in points) holding every pixel at least half covered.
QRectF inkBounds(const QImage& image)
{
    int x0 = image.width(), y0 = image.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) >= 128) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) return {};
    const double s = image.devicePixelRatio();
    return QRectF(x0 / s, y0 / s, (x1 - x0 + 1) / s, (y1 - y0 + 1) / s);
}

void expectRectNear(const QRectF& actual, const QRectF& expected, double tolerance)
{
    EXPECT_NEAR(actual.left(), expected.left(), tolerance);
    EXPECT_NEAR(actual.top(), expected.top(), tolerance);
    EXPECT_NEAR(actual.right(), expected.right(), tolerance);
    EXPECT_NEAR(actual.bottom(), expected.bottom(), tolerance);
}

TEST(Drawing, CircleIsInscribedAndCentred)
{
    for (double scale : {1.0, 2.0, 3.0}) {
        const QImage img = draw(Circle().fill(Color::red()), {40, 20}, scale);
        ASSERT_EQ(img.size(), QSize(int(40 * scale), int(20 * scale)));
        expectRectNear(inkBounds(img), QRectF(10, 0, 20, 20), 1.0 / scale);
        EXPECT_TRUE(near(pixelAt(img, 20, 10), red));
        EXPECT_TRUE(isClear(pixelAt(img, 11, 1)));  // the corner of its square stays empty
    }
}

// Stroke of a trimmed circle: which points on a circle of radius 40 about (50, 50) are inked.
bool inkedAtAngle(const QImage& img, double degrees)
{
    const double a = degrees * std::numbers::pi / 180;
    return qAlpha(pixelAt(img, 50 + 40 * std::cos(a), 50 + 40 * std::sin(a)).rgba()) > 128;
}

TEST(Drawing, TrimRunsFromTheRightmostPointClockwise)
{
    const QImage quarter = draw(Circle().trim(0, 0.25).stroke(Color::black(), 4).frame(80, 80), {100, 100});
    // 0.25 of the outline: the lower-right quarter on screen, from 3 o'clock down to 6 o'clock.
    for (double deg : {10.0, 45.0, 80.0}) EXPECT_TRUE(inkedAtAngle(quarter, deg)) << deg;
    for (double deg : {100.0, 180.0, 225.0, 270.0, 315.0, 350.0}) EXPECT_FALSE(inkedAtAngle(quarter, deg)) << deg;

    const QImage arc = draw(Circle().trim(0.55, 0.8).stroke(Color::black(), 4).frame(80, 80), {100, 100});
    EXPECT_TRUE(inkedAtAngle(arc, 0.675 * 360));
    EXPECT_FALSE(inkedAtAngle(arc, 0.5 * 360));
    EXPECT_FALSE(inkedAtAngle(arc, 0.85 * 360));
}

TEST(Drawing, StrokeBorderStaysInsideTheFrame)
{
    // A 4-point line on the edge of a 20-point square: stroke straddles the edge, strokeBorder
    // keeps to the inside.
    const QImage straddling = draw(Rectangle().stroke(Color::black(), 4).frame(20, 20), {40, 40});
    const QImage inside = draw(Rectangle().strokeBorder(Color::black(), 4).frame(20, 20), {40, 40});
    EXPECT_FALSE(isClear(pixelAt(straddling, 9, 20)));
    EXPECT_TRUE(isClear(pixelAt(inside, 9, 20)));
    EXPECT_FALSE(isClear(pixelAt(inside, 11, 20)));
    EXPECT_FALSE(isClear(pixelAt(inside, 13.5, 20)));
    EXPECT_TRUE(isClear(pixelAt(inside, 15, 20)));
    // Circles too, and rounded shapes whose stroke is filled as a ring look the same.
    const QImage ring = draw(Circle().strokeBorder(Color::black(), 2).frame(30, 30), {40, 40});
    EXPECT_FALSE(isClear(pixelAt(ring, 20, 5.5)));
    EXPECT_TRUE(isClear(pixelAt(ring, 20, 4.5)));
    EXPECT_TRUE(isClear(pixelAt(ring, 20, 20)));
}

TEST(Drawing, StrokeStylesDashAndGradient)
{
    StrokeStyle dashed;
    dashed.lineWidth = 2;
    dashed.dash = {4, 4};
    const QImage dashes = draw(PathShape(Path().move({0, 5}).line({40, 5})).stroke(Color::black(), dashed).frame(40, 10), {40, 10});
    EXPECT_FALSE(isClear(pixelAt(dashes, 2, 5)));
    EXPECT_TRUE(isClear(pixelAt(dashes, 6, 5)));
    EXPECT_FALSE(isClear(pixelAt(dashes, 10, 5)));

    const LinearGradient across{Gradient{Color::rgb(1, 0, 0), Color::rgb(0, 0, 1)}, UnitPoint::leading(), UnitPoint::trailing()};
    const QImage g = draw(Rectangle().strokeBorder(across, 4).frame(100, 20), {100, 20});
    EXPECT_GT(pixelAt(g, 1, 10).red(), 200);
    EXPECT_GT(pixelAt(g, 99, 10).blue(), 200);
}

TEST(Drawing, APathShapeDrawsInItsOwnFrame)
{
    // A 10 × 10 square path in a 20 × 20 frame, placed by a padded row after a 30-point spacer
    // and moved by an offset: it lands at the frame's corner, wherever layout put the frame.
    const View square = PathShape(Path().addRect({0, 0, 10, 10})).fill(Color::black()).frame(20, 20);
    const View row = HStack(0.0, {Color::clear().frame(30, 20), square}).padding(EdgeInsets{15, 5, 5, 5}).offset(3, 2);
    const QImage img = draw(row.frame(100, 60, Alignment::topLeading()), {100, 60}, 2);
    // The frame starts at (5 + 30 + 3, 15 + 2) = (38, 17).
    EXPECT_FALSE(isClear(pixelAt(img, 39, 18)));
    EXPECT_FALSE(isClear(pixelAt(img, 47.5, 26.5)));
    EXPECT_TRUE(isClear(pixelAt(img, 49, 28)));
    EXPECT_TRUE(isClear(pixelAt(img, 37, 16)));
    // Nothing at the picture's corner, where the path's own coordinates would put it.
    EXPECT_TRUE(isClear(pixelAt(img, 5, 5)));
}

TEST(Drawing, EvenOddAndNonZeroFills)
{
    const Path rings = Path().addEllipse({10, 10, 80, 80}).addEllipse({30, 30, 40, 40});
    FillStyle eo;
    eo.eoFill = true;
    const QImage holed = draw(PathShape(rings).fill(Color::black(), eo), {100, 100});
    const QImage solid = draw(PathShape(rings).fill(Color::black()), {100, 100});
    EXPECT_TRUE(isClear(pixelAt(holed, 50, 50)));
    EXPECT_FALSE(isClear(pixelAt(holed, 20, 50)));
    EXPECT_FALSE(isClear(pixelAt(solid, 50, 50)));
}

TEST(Drawing, ShapeModifiersInsetAndOffset)
{
    const QImage inset = draw(Circle().inset(10).fill(Color::black()).frame(40, 40), {40, 40});
    expectRectNear(inkBounds(inset), QRectF(10, 10, 20, 20), 1);
    const QImage moved = draw(Circle().offset(10, 0).fill(Color::black()).frame(20, 20), {40, 20});
    expectRectNear(inkBounds(moved), QRectF(20, 0, 20, 20), 1);
}

TEST(Drawing, RoundedRectanglesRoundOnlyTheirRoundedCorners)
{
    RectangleCornerRadii radii;
    radii.topLeading = 10;
    radii.topTrailing = 10;
    for (auto style : {RoundedCornerStyle::circular, RoundedCornerStyle::continuous}) {
        const QImage img = draw(UnevenRoundedRectangle(radii, style).fill(Color::black()), {40, 40});
        EXPECT_TRUE(isClear(pixelAt(img, 0.5, 0.5)));
        EXPECT_TRUE(isClear(pixelAt(img, 39.5, 0.5)));
        EXPECT_FALSE(isClear(pixelAt(img, 0.5, 39.5)));
        EXPECT_FALSE(isClear(pixelAt(img, 39.5, 39.5)));
    }
    // Paths take rounded rectangles too.
    const QImage path = draw(PathShape(Path().addRoundedRect({0, 0, 40, 40}, 10, RoundedCornerStyle::continuous)).fill(Color::black()), {40, 40});
    EXPECT_TRUE(isClear(pixelAt(path, 0.5, 0.5)));
    EXPECT_FALSE(isClear(pixelAt(path, 20, 0.5)));
    // A radius too large for the frame rounds it into a capsule, not a broken outline.
    const QImage pill = draw(RoundedRectangle(50, RoundedCornerStyle::continuous).fill(Color::black()), {60, 20});
    expectRectNear(inkBounds(pill), QRectF(0, 0, 60, 20), 1);
    EXPECT_TRUE(isClear(pixelAt(pill, 0.5, 0.5)));
}

TEST(Drawing, ContainerRelativeShapesFollowTheContainer)
{
    const View inner = ContainerRelativeShape().fill(Color::black()).padding(10);
    // Without a container shape it is a plain rectangle.
    EXPECT_FALSE(isClear(pixelAt(draw(inner, {100, 100}), 10.5, 10.5)));

    // In a container of radius 20, ten points in: corners of radius 10, concentric with it.
    const Environment widget = Environment().setting(containerShapeKey, std::optional(ContainerShape{QRectF(0, 0, 100, 100), 20, RoundedCornerStyle::circular}));
    const QImage img = draw(inner, {100, 100}, 2, widget);
    EXPECT_TRUE(isClear(pixelAt(img, 12, 12)));
    EXPECT_FALSE(isClear(pixelAt(img, 16, 16)));
    EXPECT_TRUE(isClear(pixelAt(img, 88, 88)));
    // Thirty points in the container's rounding is used up: square corners.
    const QImage deep = draw(ContainerRelativeShape().fill(Color::black()).padding(30), {100, 100}, 2, widget);
    EXPECT_FALSE(isClear(pixelAt(deep, 30.5, 30.5)));
    // Insetting the shape itself shrinks the radius the same way.
    const QImage inset = draw(ContainerRelativeShape().inset(10).fill(Color::black()), {100, 100}, 2, widget);
    EXPECT_TRUE(isClear(pixelAt(inset, 12, 12)));
    EXPECT_FALSE(isClear(pixelAt(inset, 16, 16)));
}

TEST(Drawing, ArcsTurnAsTheirDirectionSays)
{
    // Path arcs name directions the y-up way: clockwise = false runs clockwise on screen.
    auto quarter = [](bool clockwise) {
        return draw(PathShape(Path().arc({50, 50}, 40, Angle::degrees(0), Angle::degrees(90), clockwise)).stroke(Color::black(), 4), {100, 100});
    };
    const QImage onScreenClockwise = quarter(false);
    EXPECT_TRUE(inkedAtAngle(onScreenClockwise, 45));
    EXPECT_FALSE(inkedAtAngle(onScreenClockwise, 225));
    const QImage longWay = quarter(true);
    EXPECT_FALSE(inkedAtAngle(longWay, 45));
    EXPECT_TRUE(inkedAtAngle(longWay, 225));

    // A tangent arc rounds the corner between its two lines.
    const Path corner = Path().move({10, 90}).arc({10, 10}, {90, 10}, 30).line({90, 10});
    const QImage c = draw(PathShape(corner).stroke(Color::black(), 3), {100, 100});
    const double d = 40 - 30 / std::numbers::sqrt2;  // the arc's midpoint on the corner's diagonal
    EXPECT_FALSE(isClear(pixelAt(c, d, d)));
    EXPECT_TRUE(isClear(pixelAt(c, 12, 12)));
}

TEST(Drawing, ArcStrokesStayOnTheirRing)
{
    // Short arcs all round a circle, with wide mitered strokes: any hair-thin line left where an arc
    // begins would stroke as a spike reaching well off the ring.
    constexpr QPointF centre{50, 50};
    constexpr double radius = 36, width = 5;
    Path arcs;
    for (int k = 0; k < 97; ++k) {
        const double a = k * 2 * std::numbers::pi / 97;
        Path one;
        one.arc(centre, radius, Angle::fromRadians(a), Angle::fromRadians(a + 0.05), false);
        arcs.addPath(one);
    }
    StrokeStyle style;
    style.lineWidth = width;
    style.lineJoin = LineJoin::miter;
    style.miterLimit = 10;
    const QImage img = draw(PathShape(arcs).stroke(Color::black(), style), {100, 100}, 2);
    int strays = 0, inked = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const double d = std::hypot((x + 0.5) / 2 - centre.x(), (y + 0.5) / 2 - centre.y());
            const int alpha = qAlpha(img.pixel(x, y));
            if (std::abs(d - radius) > width / 2 + 1 && alpha > 8) ++strays;
            if (std::abs(d - radius) < width / 2 - 0.5 && alpha > 200) ++inked;
        }
    }
    EXPECT_EQ(strays, 0);
    // The ring itself is there: most of the arcs' core (0.05 of every 2π / 97 around, in 2× pixels).
    const double core = 97 * 0.05 * radius * (width - 1) * 4;
    EXPECT_GT(inked, 0.8 * core);

    // The outline has no segment besides the arc's own curves, even after a move that lands a rounding
    // error away from the arc's start.
    auto linesIn = [](const Path& p) {
        int lines = 0;
        for (int i = 0; i < p.qpath().elementCount(); ++i) lines += p.qpath().elementAt(i).type == QPainterPath::LineToElement;
        return lines;
    };
    const Path alone = Path().arc(centre, radius, Angle::fromRadians(0.3), Angle::fromRadians(0.9), false);
    ASSERT_GT(alone.qpath().elementCount(), 1);
    EXPECT_EQ(alone.qpath().elementAt(0).type, QPainterPath::MoveToElement);
    EXPECT_EQ(alone.qpath().elementAt(1).type, QPainterPath::CurveToElement);
    EXPECT_EQ(linesIn(alone), 0);
    const QPointF nearStart = centre + QPointF(std::cos(0.3), std::sin(0.3)) * radius;
    EXPECT_EQ(linesIn(Path().move(nearStart).arc(centre, radius, Angle::fromRadians(0.3), Angle::fromRadians(0.9), false)), 0);
    // A tangent arc: the one line to where the arc begins, none after it.
    EXPECT_EQ(linesIn(Path().move({10, 90}).arc({10, 10}, {90, 10}, 30)), 1);
}

struct GradientProbe {
    const char* name;
    View view;
    QPointF at;
    QColor expected;
};

class GradientTest : public ::testing::TestWithParam<GradientProbe> {};

TEST_P(GradientTest, PaintsTheExpectedColour)
{
    const GradientProbe& g = GetParam();
    const QImage img = draw(g.view.frame(100, 100), {100, 100}, 2);
    EXPECT_TRUE(near(pixelAt(img, g.at.x(), g.at.y()), g.expected, 12)) << g.name << " got " << pixelAt(img, g.at.x(), g.at.y()).name().toStdString();
}

const Gradient quadrants{Color::rgb(1, 0, 0), Color::rgb(1, 1, 0), Color::rgb(0, 0, 1), Color::rgb(0, 1, 0), Color::rgb(1, 0, 0)};
const Gradient hardEdge = Gradient::ofStops({{Color::rgb(1, 0, 0), 0}, {Color::rgb(1, 0, 0), 0.5}, {Color::rgb(0, 0, 1), 0.5}, {Color::rgb(0, 0, 1), 1}});
const Gradient redToBlue{Color::rgb(1, 0, 0), Color::rgb(0, 0, 1)};

INSTANTIATE_TEST_SUITE_P(
    Drawing, GradientTest,
    ::testing::Values(
        // Conic gradients turn clockwise on screen from their start angle (0 = 3 o'clock).
        GradientProbe{"conic_3_oclock", View(AngularGradient{quadrants}), {92, 50.5}, QColor(255, 0, 0)},
        GradientProbe{"conic_6_oclock", View(AngularGradient{quadrants}), {50.5, 92}, QColor(255, 255, 0)},
        GradientProbe{"conic_9_oclock", View(AngularGradient{quadrants}), {8, 50.5}, QColor(0, 0, 255)},
        GradientProbe{"conic_12_oclock", View(AngularGradient{quadrants}), {50.5, 8}, QColor(0, 255, 0)},
        GradientProbe{"conic_from_12_at_12", View(AngularGradient::fullTurn(quadrants, UnitPoint::center(), Angle::degrees(-90))), {51, 8}, QColor(255, 0, 0)},
        GradientProbe{"conic_from_12_at_3", View(AngularGradient::fullTurn(quadrants, UnitPoint::center(), Angle::degrees(-90))), {92, 50.5}, QColor(255, 255, 0)},
        GradientProbe{"conic_from_12_at_6", View(AngularGradient::fullTurn(quadrants, UnitPoint::center(), Angle::degrees(-90))), {50.5, 92}, QColor(0, 0, 255)},
        // Coincident stops make a hard edge.
        GradientProbe{"hard_edge_before", View(LinearGradient{hardEdge, UnitPoint::leading(), UnitPoint::trailing()}), {49, 50}, QColor(255, 0, 0)},
        GradientProbe{"hard_edge_after", View(LinearGradient{hardEdge, UnitPoint::leading(), UnitPoint::trailing()}), {51, 50}, QColor(0, 0, 255)},
        // Absolute ends are points of the drawing, not of the frame.
        GradientProbe{"absolute_ends", View(LinearGradient{redToBlue, QPointF(0, 0), QPointF(10, 0)}), {50, 50}, QColor(0, 0, 255)},
        // A radial gradient keeps its first colour inside the start radius.
        GradientProbe{"radial_inside_start", View(RadialGradient{redToBlue, UnitPoint::center(), 20, 40}), {55, 50}, QColor(255, 0, 0)},
        GradientProbe{"radial_middle", View(RadialGradient{redToBlue, UnitPoint::center(), 20, 40}), {80, 50}, QColor(128, 0, 128)},
        GradientProbe{"radial_outside_end", View(RadialGradient{redToBlue, UnitPoint::center(), 20, 40}), {95, 95}, QColor(0, 0, 255)},
        // An elliptical gradient stretches with its frame: halfway out on either axis is the middle.
        GradientProbe{"elliptical_x", View(EllipticalGradient{redToBlue}).frame(100, 50), {75, 50}, QColor(128, 0, 128)},
        GradientProbe{"elliptical_y", View(EllipticalGradient{redToBlue}).frame(100, 50), {50, 37.5}, QColor(128, 0, 128)}),
    [](const auto& info) { return std::string(info.param.name); });

struct TransformCase {
    const char* name;
    std::function<View(View)> apply;
    std::optional<QPointF> movedInk;  // inked only after the transform
    std::optional<QPointF> oldInk;    // inked only before it
};

class TransformTest : public ::testing::TestWithParam<TransformCase> {};

// A 20 × 10 bar centred in 100 × 100, transformed: layout frames stay, pixels and hits move.
TEST_P(TransformTest, MovesPixelsAndHitsButNotLayout)
{
    const TransformCase& c = GetParam();
    bool clicked = false;
    const View bar = Button([&clicked] { clicked = true; }, Color::black().frame(20, 10)).tag("bar");
    const View plain = bar;
    const View moved = c.apply(bar).tag("outer");

    const ViewLayout before = ViewLayout::make(plain, {100, 100});
    const ViewLayout after = ViewLayout::make(moved, {100, 100});
    EXPECT_EQ(after.frame("bar"), before.frame("bar"));
    EXPECT_EQ(after.frame("outer"), before.frame("bar"));

    const QImage img = after.render();
    const QImage old = before.render();
    if (c.movedInk) {
        const QPointF p = *c.movedInk;
        EXPECT_FALSE(isClear(pixelAt(img, p.x(), p.y()))) << c.name;
        EXPECT_TRUE(isClear(pixelAt(old, p.x(), p.y()))) << c.name;
        ASSERT_TRUE(after.hitTest(p).has_value()) << c.name;
        EXPECT_FALSE(before.hitTest(p).has_value()) << c.name;
        after.hitTest(p)->perform();
        EXPECT_TRUE(clicked);
    }
    if (c.oldInk) {
        const QPointF p = *c.oldInk;
        EXPECT_TRUE(isClear(pixelAt(img, p.x(), p.y()))) << c.name;
        EXPECT_FALSE(isClear(pixelAt(old, p.x(), p.y()))) << c.name;
        EXPECT_FALSE(after.hitTest(p).has_value()) << c.name;
        EXPECT_TRUE(before.hitTest(p).has_value()) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Drawing, TransformTest,
                         ::testing::Values(TransformCase{"offset", [](View v) { return v.offset(30, 0); }, QPointF(75, 50), QPointF(45, 50)},
                                           TransformCase{"scale_about_centre", [](View v) { return v.scaleEffect(2); }, QPointF(65, 50), std::nullopt},
                                           TransformCase{"shrink_about_centre", [](View v) { return v.scaleEffect(0.5); }, std::nullopt, QPointF(58, 50)},
                                           TransformCase{"scale_about_top_leading", [](View v) { return v.scaleEffect(2, UnitPoint::topLeading()); }, QPointF(75, 60), std::nullopt},
                                           TransformCase{"mirror_about_leading", [](View v) { return v.scaleEffect(-1, 1, UnitPoint::leading()); }, QPointF(30, 50), QPointF(50, 50)},
                                           TransformCase{"rotation", [](View v) { return v.rotationEffect(Angle::degrees(90)); }, QPointF(50, 58), QPointF(58, 50)},
                                           TransformCase{"rotation_about_leading", [](View v) { return v.rotationEffect(Angle::degrees(90), UnitPoint::leading()); }, QPointF(40, 65), QPointF(55, 50)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Drawing, TransformsComposeInModifierOrder)
{
    // Offset then rotate about the frame's centre: the offset turns with the rotation.
    const QImage offsetFirst = draw(Color::black().frame(10, 10).offset(30, 0).rotationEffect(Angle::degrees(90)), {100, 100});
    EXPECT_FALSE(isClear(pixelAt(offsetFirst, 50, 80)));
    // Rotate then offset: the offset stays horizontal.
    const QImage rotateFirst = draw(Color::black().frame(10, 10).rotationEffect(Angle::degrees(90)).offset(30, 0), {100, 100});
    EXPECT_FALSE(isClear(pixelAt(rotateFirst, 80, 50)));
}

TEST(Drawing, OpacityZeroKeepsLayoutButDrawsAndHitsNothing)
{
    const View row = HStack(0.0, {Button([] {}, Color::red().frame(10, 10)).opacity(0), Color::blue().frame(10, 10).tag("second")});
    const ViewLayout l = ViewLayout::make(row, {20, 10});
    EXPECT_EQ(l.frame("second")->x(), 10);
    EXPECT_TRUE(isClear(pixelAt(l.render(), 5, 5)));
    EXPECT_FALSE(l.hitTest({5, 5}).has_value());

    // Half opacity of a group applies to each piece: overlaps show darker.
    const QImage img = draw(ZStack({Color::black().frame(20, 10), Color::black().frame(10, 10)}).opacity(0.5), {20, 10});
    EXPECT_GT(pixelAt(img, 10, 5).alpha(), pixelAt(img, 2, 5).alpha() + 30);
    const QImage grouped = draw(ZStack({Color::black().frame(20, 10), Color::black().frame(10, 10)}).compositingGroup().opacity(0.5), {20, 10});
    EXPECT_NEAR(pixelAt(grouped, 10, 5).alpha(), pixelAt(grouped, 2, 5).alpha(), 2);
}

TEST(Drawing, DestinationOutCutsAHoleInAGroup)
{
    const View punched = ZStack({Color::red(), Circle().fill(Color::black()).frame(20, 20).blendMode(BlendMode::destinationOut)}).compositingGroup().frame(40, 40);
    const QImage img = draw(ZStack({Color::blue().frame(40, 40), punched}), {40, 40});
    // The hole shows what is under the group, not a cut through everything.
    EXPECT_TRUE(near(pixelAt(img, 20, 20), QColor(0, 122, 255)));
    EXPECT_TRUE(near(pixelAt(img, 2, 2), red));

    const QImage alone = draw(punched, {40, 40});
    EXPECT_TRUE(isClear(pixelAt(alone, 20, 20)));

    // As a mask: a rectangle with a circle taken out hides the content over the circle.
    const View hole = ZStack({Color::black(), Circle().frame(20, 20).blendMode(BlendMode::destinationOut)}).compositingGroup();
    const QImage masked = draw(Color::red().mask(hole).frame(40, 40), {40, 40});
    EXPECT_TRUE(isClear(pixelAt(masked, 20, 20)));
    EXPECT_TRUE(near(pixelAt(masked, 2, 2), red));
}

// A group filling a fresh render draws in place; one with room around it draws into an image of
// its own first. Blend modes inside (multiply, soft light, destination out) must come out alike.
TEST(Drawing, AGroupOverTheWholeRenderLooksAsOneDrawnApart)
{
    const View group = ZStack({LinearGradient(Gradient{Color::rgb(0.7, 0.5, 0.3), Color::rgb(0.4, 0.25, 0.15)}, UnitPoint::top(), UnitPoint::bottom()),
                               Circle().fill(Color::rgb(0.2, 0.4, 0.9, 0.6)).frame(30, 30).blendMode(BlendMode::multiply),
                               Rectangle().fill(Color::rgb(1, 0.9, 0.7, 0.4)).frame(40, 12).blendMode(BlendMode::softLight),
                               Circle().frame(10, 10).offset(12, 8).blendMode(BlendMode::destinationOut)})
                            .compositingGroup();
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const QImage inPlace = draw(group.frame(50, 40), {50, 40}, scale);
        // Two points of room on each side keep the group off the render's edges.
        const QImage apart = draw(group.frame(50, 40).padding(2), {54, 44}, scale);
        const int s = 2 * int(scale);
        const QImage cut = apart.copy(s, s, 50 * s, 40 * s);
        int differing = 0;
        for (int y = 0; y < inPlace.height(); ++y) {
            for (int x = 0; x < inPlace.width(); ++x) differing += inPlace.pixel(x, y) != cut.pixel(x, y);
        }
        EXPECT_EQ(differing, 0);
        EXPECT_TRUE(isClear(pixelAt(inPlace, 37, 28)));  // the hole
    }
}

struct BlurCase {
    double scale;
    bool viaShadow;
};

class BlurSpreadTest : public ::testing::TestWithParam<BlurCase> {};

// A blur of radius r is a Gaussian of sigma r / 2 around the drawing: one sigma past a straight
// edge leaves about 16 % of the ink, three sigma next to nothing.
TEST_P(BlurSpreadTest, SpreadsByItsRadius)
{
    const double r = 8;
    const View square = Color::black().frame(40, 40);
    // Past the square's edge there is only the blur's (or the shadow's) spread.
    const View probe = GetParam().viaShadow ? square.shadow(Color::black(), r) : square.blur(r);
    const QImage img = draw(probe.frame(100, 100), {100, 100}, GetParam().scale);
    const double sigma = r / 2;
    const double edge = 70;  // the square's right edge
    auto alphaAt = [&](double x) { return pixelAt(img, x, 50).alphaF(); };
    if (!GetParam().viaShadow) {
        EXPECT_NEAR(alphaAt(edge - 0.25), 0.5, 0.08);
        EXPECT_NEAR(alphaAt(50), 1.0, 0.03);
    }
    EXPECT_NEAR(alphaAt(edge + sigma), 0.159, 0.05);
    EXPECT_LT(alphaAt(edge + 3 * sigma + 0.5), 0.02);
}

INSTANTIATE_TEST_SUITE_P(Drawing, BlurSpreadTest, ::testing::Values(BlurCase{1, false}, BlurCase{2, false}, BlurCase{3, false}, BlurCase{2, true}),
                         [](const auto& info) { return std::string(info.param.viaShadow ? "shadow" : "blur") + "_x" + std::to_string(int(info.param.scale)); });

TEST(Drawing, OpaqueBlurKeepsItsEdges)
{
    const View halves = HStack(0.0, {Color::black(), Color::white()}).frame(40, 40);
    const QImage img = draw(halves.blur(10, true), {40, 40});
    EXPECT_EQ(pixelAt(img, 0.5, 20).alpha(), 255);
    EXPECT_EQ(pixelAt(img, 39.5, 0.5).alpha(), 255);
    EXPECT_LT(pixelAt(img, 0.5, 20).red(), 60);
    EXPECT_GT(pixelAt(img, 39.5, 20).red(), 195);
}

TEST(Drawing, ShadowsFallUnderTheirViewAndStack)
{
    const View dot = Color::red().frame(10, 10).shadow(Color::black().opacity(0.8), 1, 12, 0).shadow(Color::black().opacity(0.8), 1, 0, 12);
    const QImage img = draw(dot.frame(40, 40), {40, 40}, 2);
    EXPECT_TRUE(near(pixelAt(img, 20, 20), red));
    EXPECT_GT(pixelAt(img, 32, 20).alpha(), 150);   // the first shadow, to the right
    EXPECT_GT(pixelAt(img, 20, 32).alpha(), 150);   // the second, below
    EXPECT_GT(pixelAt(img, 32, 32).alpha(), 100);   // the second also shadows the first
    EXPECT_TRUE(isClear(pixelAt(img, 8, 20)));
    // A shadow of no opacity changes nothing.
    EXPECT_EQ(draw(Color::red().frame(10, 10).shadow(Color::black().opacity(0), 4, 3, 3), {20, 20}),
              draw(Color::red().frame(10, 10), {20, 20}));
}

TEST(Drawing, ClipShapeAndClipped)
{
    const QImage round = draw(Color::red().clipShape(Circle()).frame(40, 40), {40, 40});
    EXPECT_TRUE(isClear(pixelAt(round, 1, 1)));
    EXPECT_TRUE(near(pixelAt(round, 20, 20), red));
    const QImage overflow = draw(Color::red().frame(60, 60).frame(20, 20), {60, 60});
    const QImage cut = draw(Color::red().frame(60, 60).frame(20, 20).clipped(), {60, 60});
    EXPECT_FALSE(isClear(pixelAt(overflow, 5, 5)));
    EXPECT_TRUE(isClear(pixelAt(cut, 5, 5)));
    EXPECT_FALSE(isClear(pixelAt(cut, 30, 30)));
}

TEST(Drawing, MaskTakesItsAlignment)
{
    const QImage img = draw(Color::red().frame(40, 40).mask(Color::black().frame(10, 10), Alignment::topLeading()), {40, 40});
    EXPECT_TRUE(near(pixelAt(img, 5, 5), red));
    EXPECT_TRUE(isClear(pixelAt(img, 20, 20)));
}

struct BlendCase {
    const char* name;
    BlendMode mode;
    QColor backdrop;
    QColor source;
    std::function<bool(const QColor&)> check;
};

class BlendTest : public ::testing::TestWithParam<BlendCase> {};

TEST_P(BlendTest, BlendsOverTheBackdrop)
{
    const BlendCase& c = GetParam();
    const View v = ZStack({Color::fromQColor(c.backdrop), Color::fromQColor(c.source).blendMode(c.mode)}).frame(10, 10);
    const QColor got = pixelAt(draw(v, {10, 10}), 5, 5);
    EXPECT_TRUE(c.check(got)) << c.name << ": " << got.name(QColor::HexArgb).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Drawing, BlendTest,
    ::testing::Values(BlendCase{"multiply", BlendMode::multiply, QColor(255, 128, 0), QColor(128, 255, 255), [](const QColor& c) { return near(c, QColor(128, 128, 0), 3); }},
                      BlendCase{"screen", BlendMode::screen, QColor(0, 0, 0), QColor(100, 150, 200), [](const QColor& c) { return near(c, QColor(100, 150, 200), 3); }},
                      BlendCase{"plus_lighter", BlendMode::plusLighter, QColor(100, 100, 100), QColor(100, 50, 200), [](const QColor& c) { return near(c, QColor(200, 150, 255), 3); }},
                      // The hue and saturation of red on grey's luminosity: a dark red, not grey, not bright red.
                      BlendCase{"color", BlendMode::color, QColor(128, 128, 128), QColor(255, 0, 0),
                                [](const QColor& c) { return c.red() > 240 && c.green() > 55 && c.green() < 95 && std::abs(c.green() - c.blue()) < 4; }},
                      BlendCase{"luminosity", BlendMode::luminosity, QColor(255, 0, 0), QColor(128, 128, 128),
                                [](const QColor& c) { return c.red() > c.green() + 40 && std::abs(c.green() - c.blue()) < 4; }}),
    [](const auto& info) { return std::string(info.param.name); });

struct ColorEffectCase {
    const char* name;
    std::function<View(View)> apply;
    QColor expected;
};

class ColorEffectTest : public ::testing::TestWithParam<ColorEffectCase> {};

TEST_P(ColorEffectTest, ChangesColours)
{
    const ColorEffectCase& c = GetParam();
    const QColor got = pixelAt(draw(c.apply(Color::rgb(1, 0.5, 0)).frame(10, 10), {10, 10}), 5, 5);
    EXPECT_TRUE(near(got, c.expected, 4)) << c.name << ": " << got.name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Drawing, ColorEffectTest,
                         ::testing::Values(ColorEffectCase{"saturation_0", [](View v) { return v.saturation(0); }, QColor(146, 146, 146)},
                                           ColorEffectCase{"grayscale_1", [](View v) { return v.grayscale(1); }, QColor(146, 146, 146)},
                                           ColorEffectCase{"brightness", [](View v) { return v.brightness(-0.2); }, QColor(204, 77, 0)},
                                           ColorEffectCase{"color_multiply", [](View v) { return v.colorMultiply(Color::rgb(0.5, 1, 1)); }, QColor(128, 128, 0)},
                                           ColorEffectCase{"chained", [](View v) { return v.saturation(0).brightness(-0.2); }, QColor(95, 95, 95)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Drawing, HiddenKeepsItsPlace)
{
    const View row = HStack(0.0, {Color::red().frame(10, 10).hidden(), Color::blue().frame(10, 10).tag("b")});
    const ViewLayout l = ViewLayout::make(row, {20, 10});
    EXPECT_EQ(l.frame("b")->x(), 10);
    EXPECT_TRUE(isClear(pixelAt(l.render(), 5, 5)));
}

TEST(Drawing, ForegroundStyleReachesShapesAndSemanticColoursFollowTheScheme)
{
    const View dot = Circle().frame(10, 10);
    const QImage tinted = draw(dot.foregroundStyle(Color::red()), {10, 10});
    EXPECT_TRUE(near(pixelAt(tinted, 5, 5), red));
    const QImage light = draw(dot, {10, 10});
    const QImage dark = draw(dot, {10, 10}, 1, Environment().setting(colorScheme, ColorScheme::dark));
    EXPECT_LT(pixelAt(light, 5, 5).red(), 10);
    EXPECT_GT(pixelAt(dark, 5, 5).red(), 245);
}

TEST(Drawing, OddInputsDrawNothingRatherThanNonsense)
{
    // A gradient with no stops paints nothing (not Qt's default black to white).
    EXPECT_TRUE(isClear(pixelAt(draw(View(LinearGradient{Gradient{}}), {10, 10}), 5, 5)));
    // A negative frame is an empty one.
    const ViewLayout l = ViewLayout::make(Color::red().frame(-5, 10).tag("v"), {20, 20});
    EXPECT_EQ(l.frame("v")->size(), QSizeF(0, 10));
    // An unknown trim draws nothing.
    EXPECT_TRUE(isClear(pixelAt(draw(Circle().trim(std::nan(""), 1).stroke(Color::black(), 4), {20, 20}), 18, 10)));
    // A root that asks for endless room gets what it was offered.
    EXPECT_EQ(ViewLayout::make(Color::red().frame(FlexFrame().minWidth(infinity)), {30, 20}).rootFrame(), QRectF(0, 0, 30, 20));
}

TEST(Drawing, RenderingIsDeterministicAtAnyScale)
{
    const View scene = ZStack({View(LinearGradient{redToBlue}), Circle().fill(Color::white()).shadow(Color::black(), 3, 1, 2).frame(20, 20),
                               Text("33").font(Font::system(9)).offset(10, 10)});
    for (double scale : {1.0, 1.5, 2.0}) {
        const QImage a = draw(scene.frame(60, 40), {60, 40}, scale);
        const QImage b = draw(scene.frame(60, 40), {60, 40}, scale);
        EXPECT_EQ(a, b);
        EXPECT_EQ(a.size(), QSize(int(std::ceil(60 * scale)), int(std::ceil(40 * scale))));
        EXPECT_EQ(a.format(), QImage::Format_ARGB32_Premultiplied);
    }
}

}  // namespace

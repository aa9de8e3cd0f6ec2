// Views drawn into layers: moving parts become animated layers, still parts cached images, and
// only the layers whose part of the view changed get new contents.

#include "ViewTestSupport.h"

#include <LayerRenderer.h>
#include <MediaClock.h>

#include <QDir>
#include <QCoreApplication>
#include <QPainter>
#include <QWindow>

#include <PixelCompare.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace views;
using namespace viewtest;

namespace {

// Rounds 1.8e9 seconds down to a whole multiple of the period, so a hand that turns once per
// period in UTC points straight up at the returned date. For a period of 8 the division is exact
// (225000000 turns) and the date is 1.8e9 itself.
Date clockTop(double period) { return Date::fromTimeIntervalSince1970(std::floor(1.8e9 / period) * period); }

// The limit on green is what tells the marker from the panel: the panel's 0.8 red becomes 204 and
// passes the first test, but its green of 204 fails the second.
bool isRed(const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }

// Degrees run clockwise from 12 o'clock, with y growing downwards: around (80, 85) with radius 50,
// 0 gives (80, 35) and 90 gives (130, 85).
QPointF onCircle(QPointF centre, double radius, double degrees)
{
    const double a = degrees * std::numbers::pi / 180;
    return {centre.x() + radius * std::sin(a), centre.y() - radius * std::cos(a)};
}

// A small deck: a panel, a record turning with the clock (marker near its rim, a label that
// can change), an arm over it and a line of text.
View deck(const QString& label, double armDegrees, const std::optional<ClockHandRotation>& clock, const QString& title = "Title")
{
    // The marker sits 50 points above the middle of the 120-point box. The rotation is applied
    // after the frame, so the whole box turns about its centre and the marker runs on a circle of
    // radius 50.
    const View record = ZStack({
                            Circle().fill(Color::rgb(0.1, 0.1, 0.1)),
                            Circle().fill(Color::rgb(1, 0, 0)).frame(12, 12).offset(0, -50),
                            Text(label).font(Font::system(9)).foregroundColor(Color::white()),
                        })
                            .frame(120, 120)
                            .clockHandRotationEffect(clock);
    // The arm turns about the middle of its top edge, which the offset below puts at (173, 20).
    // The animation is tied to armDegrees, so a new label or title does not start a glide.
    const View arm = Rectangle()
                         .fill(Color::rgb(0, 0, 1))
                         .frame(6, 70)
                         .rotationEffect(Angle::degrees(armDegrees), UnitPoint::top())
                         .animation(Animation::timingCurve(UnitCurve::easeOut(), 0.4), armDegrees);
    // The order matters to the tests that count renders: the panel lies below the record, the arm
    // and the title above it.
    return ZStack(Alignment::topLeading(), {
                                               Rectangle().fill(Color::rgb(0.8, 0.8, 0.75)),
                                               record.offset(20, 25),
                                               arm.offset(170, 20),
                                               Text(title).font(Font::system(12)).offset(200, 130),
                                           })
        .frame(356, 170, Alignment::topLeading());
}

// The record's offset (20, 25) plus half of its 120-point box.
const QPointF recordCentre(80, 85);

}  // namespace

TEST(ViewLayers, ASpinningRecordIsALayerThatTurnsWithTheClock)
{
    // One turn takes 8 seconds, so each 2 seconds move the marker by a quarter turn.
    const ClockHandRotation clock{UnitPoint::center(), 8, QStringLiteral("UTC"), false};
    const Date top = clockTop(8);
    ViewLayers tree({356, 170}, 2);
    tree.frames().setView(deck("A", 0, clock), top);
    // Ties the date top to media time 100, so a frame rendered at 100 + n seconds must look like
    // the view at top + n.
    tree.update(top, 100.0);
    EXPECT_FALSE(tree.isVolatile());
    EXPECT_TRUE(tree.root()->isSubtreeAnimating(100.0));

    // One renderer serves all the frames, since the rasterization count after the loop depends on
    // it still having the images from the first frame.
    layers::LayerRenderer renderer;
    std::vector<QImage> frames;
    for (double quarter : {0.0, 1.0, 2.0}) {
        // The tree is not updated between frames, so the turning can come only from the layers'
        // own animation, read at the given media time.
        const QImage f = renderer.render(*tree.root(), {356, 170}, 2, 100.0 + quarter * 2);
        frames.push_back(f);
        for (double other : {0.0, 1.0, 2.0, 3.0}) {
            const QPointF p = onCircle(recordCentre, 50, other * 90);
            // The marker must be at the expected quarter and at none of the other three. Comparing
            // the doubles with == is exact here, as both are small whole numbers.
            EXPECT_EQ(isRed(pixelAt(f, p.x(), p.y())), other == quarter) << "quarter " << quarter << ", looking at " << other;
        }
        // The same frame as the view drawn whole at that date.
        const QImage whole = render(deck("A", 0, clock), {356, 170}, 2, {}, top + quarter * 2);
        // One point each on the bare panel, on the arm, on the dark disc 25 points below its
        // centre, and on the panel away from the title.
        for (QPointF p : {QPointF(10, 10), QPointF(173, 60), QPointF(80, 110), QPointF(300, 150)}) {
            EXPECT_TRUE(near(pixelAt(f, p.x(), p.y()), pixelAt(whole, p.x(), p.y()), 10)) << p.x() << "," << p.y();
        }
    }
    // Only the moving record is drawn into images again when frames go by: nothing at all.
    EXPECT_EQ(renderer.lastFrameRasterizations(), 0);

    // Each frame is 356 by 170 points at scale 2, which makes 712 by 340 pixels, and the frames
    // are stacked downwards.
    QImage sheet(QSize(712, 340 * int(frames.size())), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        QImage f = frames[i];
        // With its ratio left at 2 the painter would draw the frame at half size and leave gaps in
        // the sheet.
        f.setDevicePixelRatio(1);
        p.drawImage(0, int(i) * 340, f);
    }
    p.end();
    QDir dir(QStringLiteral(ORVO_TEST_BINARY_DIR));
    // Climbs to the directory that holds CMakeCache.txt. At the root cdUp returns false, which
    // ends the loop when no such directory is found.
    while (!dir.exists(QStringLiteral("CMakeCache.txt")) && dir.cdUp()) {
    }
    dir.mkpath(QStringLiteral("sheets"));
    EXPECT_TRUE(sheet.save(dir.filePath(QStringLiteral("sheets/views-layers-deck.png"))));
}

TEST(ViewLayers, AChangeRedrawsOnlyTheLayersItTouches)
{
    const ClockHandRotation clock{UnitPoint::center(), 8, QStringLiteral("UTC"), false};
    const Date t = clockTop(8);
    ViewLayers tree({356, 170}, 2);
    tree.frames().setView(deck("A", 0, clock), t);
    tree.update(t, 0);
    const int first = tree.contentRenders();
    EXPECT_GE(first, 3);  // below the record, the record, above it

    // The same view at a later date: nothing to draw again.
    tree.update(t + 1, 1);
    // The record has turned by 45 degrees since the first update, yet that is left to its
    // animation and costs no new contents.
    EXPECT_EQ(tree.lastContentRenders(), 0);

    // The label on the turning record changes: only the record's layer.
    tree.frames().setView(deck("B", 0, clock), t + 2);
    tree.update(t + 2, 2);
    EXPECT_EQ(tree.lastContentRenders(), 1);

    // The title beside it changes: only what lies above the record.
    tree.frames().setView(deck("B", 0, clock, "Other title"), t + 3);
    tree.update(t + 3, 3);
    EXPECT_EQ(tree.lastContentRenders(), 1);
}

TEST(ViewLayers, AnArmGlideIsAnEaseOutLayerAnimation)
{
    ViewLayers tree({356, 170}, 1);
    const Date t(500);
    tree.frames().setView(deck("A", 0, std::nullopt), t - 1);
    // The first view gives the arm its starting angle and the second changes it, which starts the
    // 0.4-second glide at t. With the second call alone there would be no old value to glide from.
    tree.frames().setView(deck("A", 40, std::nullopt), t);
    tree.update(t, 10.0);
    EXPECT_FALSE(tree.isVolatile());
    layers::LayerRenderer renderer;
    // The arm hangs from (173, 20): find its angle 50 points down.
    auto armAngle = [&](double media) {
        const QImage f = renderer.render(*tree.root(), {356, 170}, 1, media);
        double sum = 0, n = 0;
        // Scans half a turn around straight down in steps of a quarter degree. Adding a to 180
        // makes positive angles swing to the left, the same way a positive rotation moves the
        // hanging arm.
        for (double a = -90; a <= 90; a += 0.25) {
            const QPointF p = onCircle({173, 20}, 50, 180 + a);
            const QColor c = pixelAt(f, p.x(), p.y());
            if (c.blue() > 200 && c.red() < 60) {
                sum += a;
                ++n;
            }
        }
        // The arm is 6 points wide and covers about 7 degrees at this radius, so the mean of the
        // hits gives its middle. If no blue is found the result is NaN, which fails EXPECT_NEAR
        // instead of passing for an angle of 0.
        return n > 0 ? sum / n : qQNaN();
    };
    EXPECT_NEAR(armAngle(10.0), 0, 1.5);
    // Media time 10.2 is 0.2 seconds into 0.4, so half the time has gone; the curve, not a
    // straight 20 degrees, says how far the arm is.
    EXPECT_NEAR(armAngle(10.2), 40 * UnitCurve::easeOut().value(0.5), 1.5);
    EXPECT_NEAR(armAngle(10.4), 40, 1.5);
    EXPECT_NEAR(armAngle(12.0), 40, 1.5);
    // Just past the end at 10.4, so a finished glide must not keep the tree animating.
    EXPECT_FALSE(tree.root()->isSubtreeAnimating(10.41));
}

TEST(ViewLayers, ReduceMotionHoldsTheSpinStill)
{
    const ClockHandRotation clock{UnitPoint::center(), 8, QStringLiteral("UTC"), false};
    const Date top = clockTop(8);
    ViewLayers tree({356, 170}, 1, Environment().setting(accessibilityReduceMotion, true));
    // Two seconds past the top a turning record would show its marker at 3 o'clock. Starting here,
    // and not at the top, lets the check at 12 o'clock tell a held record from one that merely has
    // not moved yet.
    tree.frames().setView(deck("A", 0, clock), top + 2);
    tree.update(top + 2, 0);
    EXPECT_FALSE(tree.root()->isSubtreeAnimating(0));
    layers::LayerRenderer renderer;
    const QImage f = renderer.render(*tree.root(), {356, 170}, 1, 5);
    const QPointF up = onCircle(recordCentre, 50, 0);
    EXPECT_TRUE(isRed(pixelAt(f, up.x(), up.y())));
}

TEST(ViewLayers, MotionALayerCannotCarryIsDrawnEveryFrame)
{
    // A moving part inside a drawing group, and an animated frame.
    const ClockHandRotation clock{UnitPoint::center(), 8, QStringLiteral("UTC"), false};
    ViewLayers grouped({100, 100}, 1);
    grouped.frames().setView(Circle().fill(Color::red()).frame(40, 40).clockHandRotationEffect(clock).drawingGroup(), Date(0));
    grouped.update(Date(0), 0);
    EXPECT_TRUE(grouped.isVolatile());

    // The animated value is the width given to the frame, so the size itself changes from frame to
    // frame.
    const auto bar = [](double w) { return Rectangle().fill(Color::red()).frame(w, 10).animation(Animation::linear(1), w); };
    ViewLayers growing({100, 100}, 1);
    growing.frames().setView(bar(10), Date(0));
    growing.frames().setView(bar(90), Date(1));
    // The change at date 1 starts a linear run of one second: at 1.5 it is halfway and must be
    // drawn each time, at 3 it is over. The media time stays 0, so the date alone decides.
    growing.update(Date(1.5), 0);
    EXPECT_TRUE(growing.isVolatile());
    growing.update(Date(3), 0);
    EXPECT_FALSE(growing.isVolatile());
}

TEST(ViewHost, SleepsWhenStillAndTicksWhileTheRecordTurns)
{
    double media = 0;
    // The lambda reads media by reference, so assigning to it later moves the animation on without
    // any waiting.
    layers::ScopedMediaClock mediaClock([&] { return media; });
    const Date top = clockTop(8);
    ScopedClock wall(top);
    ViewHost host;
    host.resize(356, 170);
    host.setView(deck("A", 0, std::nullopt));
    host.show();
    // Showing a window takes effect through events, so they are processed until it is exposed, for
    // at most 100 rounds so that the test cannot hang.
    for (int i = 0; i < 100 && !(host.windowHandle() && host.windowHandle()->isExposed()); ++i) QCoreApplication::processEvents();
    host.repaint();
    EXPECT_GT(host.framesDrawn(), 0);
    EXPECT_FALSE(host.isTicking());

    host.setView(deck("A", 0, ClockHandRotation{UnitPoint::center(), 8, QStringLiteral("UTC"), false}));
    host.repaint();
    EXPECT_TRUE(host.isTicking());

    // What the window shows a quarter turn later: the marker at 3 o'clock, the panel around it.
    media = 2;
    const QImage shown = host.grab().toImage();
    // The grabbed image has the pixel ratio of the widget's screen, so positions in points are
    // multiplied by it before a pixel is read.
    const double s = shown.devicePixelRatio();
    const QPointF right = onCircle(recordCentre, 50, 90);
    EXPECT_TRUE(isRed(shown.pixelColor(int(right.x() * s), int(right.y() * s))));
    EXPECT_TRUE(near(shown.pixelColor(int(5 * s), int(5 * s)), QColor::fromRgbF(0.8, 0.8, 0.75), 3));
    QDir dir(QStringLiteral(ORVO_TEST_BINARY_DIR));
    while (!dir.exists(QStringLiteral("CMakeCache.txt")) && dir.cdUp()) {
    }
    dir.mkpath(QStringLiteral("sheets"));
    EXPECT_TRUE(shown.save(dir.filePath(QStringLiteral("sheets/views-host.png"))));

    // Only the environment changes here; the same view must stop ticking without being set again.
    host.setEnvironment(Environment().setting(accessibilityReduceMotion, true));
    host.repaint();
    EXPECT_FALSE(host.isTicking());
}

TEST(ViewLayers, ARecordUnderARectangularClipStaysALayerCutToTheClip)
{
    const ClockHandRotation clock{UnitPoint::center(), 8, QStringLiteral("UTC"), false};
    const Date top = clockTop(8);
    const View record = ZStack({Circle().fill(Color::rgb(0.1, 0.1, 0.1)), Circle().fill(Color::rgb(1, 0, 0)).frame(12, 12).offset(0, -50)})
                            .frame(120, 120)
                            .clockHandRotationEffect(clock);
    // The record reaches out of the clipped box on its left; a bar drawn after it reaches out on the right.
    const View box = ZStack(Alignment::topLeading(), {Rectangle().fill(Color::rgb(0.8, 0.8, 0.75)), record.offset(-40, 25),
                                                      Rectangle().fill(Color::rgb(0, 0, 1)).frame(300, 10).offset(0, 150)})
                         .frame(200, 170, Alignment::topLeading())
                         .clipped();
    // The box covers x from 60 to 260 of the scene. The record inside it starts at 60 - 40 = 20,
    // so its disc would span 20 to 140 and its centre is again at (80, 85).
    const View scene = ZStack(Alignment::topLeading(), {Rectangle().fill(Color::rgb(0, 0.6, 0)), box.offset(60, 0)}).frame(356, 170, Alignment::topLeading());
    ViewLayers tree({356, 170}, 2);
    tree.frames().setView(scene, top);
    tree.update(top, 100.0);
    EXPECT_FALSE(tree.isVolatile());
    EXPECT_TRUE(tree.root()->isSubtreeAnimating(100.0));

    const QPointF centre(80, 85);
    const auto isGreen = [](const QColor& c) { return c.green() > 120 && c.red() < 40 && c.blue() < 40; };
    // At 2 seconds the marker is at x = 130, inside the box; at 6 seconds it is at x = 30, left of
    // the box's edge at 60.
    for (const double seconds : {2.0, 6.0}) {
        layers::LayerRenderer renderer;
        const QImage frame = renderer.render(*tree.root(), {356, 170}, 2, 100.0 + seconds);
        // The view drawn whole is held to the same checks as the layers, so both ways of drawing
        // must cut alike.
        const QImage direct = views::render(scene, {356, 170}, 2, {}, top + seconds);
        const QPointF marker = onCircle(centre, 50, 360 * seconds / 8);
        for (const QImage& image : {frame, direct}) {
            // At 3 o'clock the marker is inside the box; at 9 o'clock it is cut off, and the green beside the box shows.
            if (marker.x() > 60) EXPECT_TRUE(isRed(pixelAt(image, marker.x(), marker.y()))) << seconds;
            else EXPECT_TRUE(isGreen(pixelAt(image, marker.x(), marker.y()))) << seconds;
            // This point is 40 points from the centre and so on the disc of radius 60, but outside
            // the box.
            EXPECT_TRUE(isGreen(pixelAt(image, 40, 85))) << "the record's left edge is cut";
            EXPECT_TRUE(near(pixelAt(image, 200, 155), QColor(0, 0, 255), 3)) << "the bar inside the box";
            // Uncut, the 300-point bar would reach x = 360; the box ends at 260.
            EXPECT_TRUE(isGreen(pixelAt(image, 300, 155))) << "the bar is cut after the record too";
        }
    }

    // A clip of another shape cuts a layer only where the record stays inside it.
    const auto volatileUnder = [&](const Shape& shape, double side) {
        // Puts the record in the middle of a square of the given side, clips that square to the
        // shape and tells whether the tree must then be drawn every frame.
        ViewLayers t({200, 200}, 1);
        t.frames().setView(ZStack({Rectangle().fill(Color::white()), record}).frame(side, side).clipShape(shape).frame(200, 200), top);
        t.update(top, 0);
        return t.isVolatile();
    };
    // A circle in a square of 100 has a radius of 50, less than the record's 60, so the clip cuts
    // into the record.
    EXPECT_TRUE(volatileUnder(Circle(), 100));
    // In a square of 190 the record's 120-point box keeps 35 points from each side, clear of the
    // corners rounded by 20.
    EXPECT_FALSE(volatileUnder(RoundedRectangle(20), 190));
}

TEST(ViewLayers, ALiveTextIsDrawnAgainAloneWhileItKeepsItsSize)
{
    const Date start = Date::fromTimeIntervalSince1970(1.7e9);
    const View scene = ZStack(Alignment::topLeading(), {
                                                           Rectangle().fill(Color::rgb(0.8, 0.8, 0.75)),
                                                           Text::timer(start, start + 3600, std::nullopt, false, false)
                                                               .font(Font::system(14).monospacedDigit())
                                                               .foregroundColor(Color::black())
                                                               .offset(20, 20),
                                                           Text("Still").font(Font::system(14)).offset(20, 100),
                                                       })
                           .frame(200, 150, Alignment::topLeading());
    ViewLayers tree({200, 150}, 2);
    // A start between two whole seconds shows that the next change is set to the full second, 62,
    // and not to one second later, 62.2.
    tree.frames().setView(scene, start + 61.2);
    tree.update(start + 61.2, 0);
    ASSERT_EQ(tree.nextTextChange(), start + 62);
    const int renders = tree.contentRenders();

    const std::optional<QRectF> changed = tree.updateTexts(start + 62);
    ASSERT_TRUE(changed);
    EXPECT_FALSE(changed->isEmpty());
    // The allowed area starts 5 points outside the timer's corner at (20, 20) and ends at y = 45,
    // well above the still text at 100.
    EXPECT_TRUE(QRectF(15, 15, 80, 30).contains(*changed)) << "only the timer's own area";
    EXPECT_EQ(tree.contentRenders(), renders + 1);
    EXPECT_EQ(tree.nextTextChange(), start + 63);
    // The same pixels as the view laid out and drawn whole a second later, and new digits.
    ViewLayers whole({200, 150}, 2);
    whole.frames().setView(scene, start + 62);
    whole.update(start + 62, 0);
    // The picture before the change serves as a counter-check: without it, an update that drew
    // nothing new could go unnoticed if the comparison were blind to the digits.
    ViewLayers earlier({200, 150}, 2);
    earlier.frames().setView(scene, start + 61.2);
    earlier.update(start + 61.2, 0);
    layers::LayerRenderer renderer;
    const QImage shown = renderer.render(*tree.root(), {200, 150}, 2, 0);
    EXPECT_EQ(testsupport::worstDifference(shown, layers::LayerRenderer().render(*whole.root(), {200, 150}, 2, 0)), 0);
    EXPECT_GT(testsupport::worstDifference(shown, layers::LayerRenderer().render(*earlier.root(), {200, 150}, 2, 0)), 100);

    // From "9:59" to "10:00" the text grows: the view is laid out again.
    tree.update(start + 599.5, 0);
    // An empty result means that the texts could not be redrawn in place, and a full update has to
    // follow.
    EXPECT_FALSE(tree.updateTexts(start + 600));
}

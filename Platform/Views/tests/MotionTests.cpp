// Motion: timing curves, animations between renders, the clock-driven rotation and live texts,
// all judged on frames rendered at chosen dates.

#include "ViewTestSupport.h"

#include <QDir>
#include <QJsonDocument>
#include <QPainter>

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace views;
using namespace viewtest;

namespace {

// A date on which a clock of `period` seconds in UTC stands at 12 o'clock.
Date clockTop(double period) { return Date::fromTimeIntervalSince1970(std::floor(1.8e9 / period) * period); }

// A grey disc of 100 points with a red marker near its top edge.
View markedDisc()
{
    // The marker is 16 points across and its centre stands 38 above the disc's, so at rest it is
    // centred at (50, 12). The fixed 100 by 100 frame keeps the disc's centre at (50, 50), which
    // markerAt relies on.
    return ZStack({
               Circle().fill(Color::gray()),
               Circle().fill(Color::red()).frame(16, 16).offset(0, -38),
           })
        .frame(100, 100);
}

// Green and blue are limited as well as red being required, because white also has full red.
bool isRed(const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }

// Where the marker of markedDisc stands after turning `degrees` clockwise on screen.
QPointF markerAt(double degrees)
{
    // The angle runs clockwise from 12 o'clock and y grows downwards, hence sine for x and a
    // subtracted cosine for y. For example, 0 gives (50, 12) and 90 gives (88, 50).
    const double a = degrees * std::numbers::pi / 180;
    return {50 + 38 * std::sin(a), 50 - 38 * std::cos(a)};
}

}  // namespace

// --- Curves and animation values ----------------------------------------------------------------

TEST(UnitCurve, FollowsItsBezierAndTheMirroredPairs)
{
    // The last curve has a control point at y 1.4, outside the unit square, so the check also
    // covers control values above 1.
    for (const UnitCurve& c : {UnitCurve::easeIn(), UnitCurve::easeOut(), UnitCurve::easeInOut(), UnitCurve::bezier({0.2, 0.9}, {0.3, 1.4})}) {
        for (double t = 0.05; t < 1; t += 0.1) {
            // The point of the curve at parameter t, computed from its control points.
            const QPointF p1 = c.startControlPoint(), p2 = c.endControlPoint();
            // One coordinate of a cubic Bezier from 0 to 1 with control values a and b; the term
            // of the start point is zero and drops out. For the last curve at t = 0.5, x is 0.075
            // + 0.1125 + 0.125 = 0.3125 and y is 0.3375 + 0.525 + 0.125 = 0.9875, so value(0.3125)
            // has to give 0.9875.
            auto coord = [t](double a, double b) { return 3 * (1 - t) * (1 - t) * t * a + 3 * (1 - t) * t * t * b + t * t * t; };
            EXPECT_NEAR(c.value(coord(p1.x(), p2.x())), coord(p1.y(), p2.y()), 1e-6);
        }
        // The ends must be exact, not just near, so that an animation starts and lands precisely
        // on its values.
        EXPECT_EQ(c.value(0), 0);
        EXPECT_EQ(c.value(1), 1);
    }
    // Steps of an eighth are exact in binary, so the loop does reach x = 1.
    for (double x = 0; x <= 1; x += 0.125) {
        EXPECT_NEAR(UnitCurve::linear().value(x), x, 1e-6);
        // Ease-in is ease-out turned half way round the point (0.5, 0.5); ease-in-out is its own
        // image under that turn.
        EXPECT_NEAR(UnitCurve::easeIn().value(x), 1 - UnitCurve::easeOut().value(1 - x), 1e-6);
        EXPECT_NEAR(UnitCurve::easeInOut().value(x), 1 - UnitCurve::easeInOut().value(1 - x), 1e-6);
    }
    // The symmetry checks above would also pass if these curves were straight lines. These bounds
    // make sure that ease-out is ahead at half time and ease-in is behind.
    EXPECT_GT(UnitCurve::easeOut().value(0.5), 0.6);
    EXPECT_LT(UnitCurve::easeIn().value(0.5), 0.4);
}

TEST(Animation, DelaysFinishesAndRepeatsWithoutAJump)
{
    // The delay comes before the two seconds of movement: 0.5 still lies in the delay, 2 is one
    // second into the movement and gives 0.5, and the end is at 1 + 2 = 3. Later times stay at 1.
    const Animation a = Animation::linear(2).delay(1);
    EXPECT_EQ(a.fraction(0.5), 0);
    EXPECT_NEAR(a.fraction(2), 0.5, 1e-9);
    EXPECT_FALSE(a.isFinished(2.9));
    EXPECT_TRUE(a.isFinished(3));
    EXPECT_EQ(a.fraction(10), 1);

    // A turn repeated without reversing: 360° and 0° are the same place, so the wrap is seamless.
    const Animation turn = Animation::linear(1).repeatForever(false);
    // One thousandth before the fifth pass ends the fraction is 0.999, or 359.64°; one thousandth
    // after it is 0.001, or 0.36°.
    EXPECT_NEAR(std::fmod(360 * turn.fraction(4.999), 360), 359.64, 1e-6);
    EXPECT_NEAR(360 * turn.fraction(5.001), 0.36, 1e-6);
    EXPECT_FALSE(turn.isFinished(1e6));

    // Reversing passes meet where they turn round.
    const Animation swing = Animation::easeInOut(1).repeatForever(true);
    // Samples lie a millionth of a second either side of each of the first four turning points. A
    // swing that started over instead of reversing would differ there by nearly 1.
    for (double pass = 1; pass < 5; ++pass) EXPECT_NEAR(swing.fraction(pass - 1e-6), swing.fraction(pass + 1e-6), 1e-4);
    // A quarter into the backward pass matches three quarters of the forward pass, since the way
    // back retraces the way out.
    EXPECT_NEAR(swing.fraction(1.25), swing.fraction(0.75), 1e-9);
}

TEST(Animation, WithAnimationSetsTheTransactionForItsBodyOnly)
{
    // The same check closes the test: the transaction has no animation before the body and must
    // have none again after it.
    EXPECT_FALSE(Transaction::current().animation);
    withAnimation(Animation::easeOut(0.4), [] {
        EXPECT_EQ(Transaction::current().animation, Animation::easeOut(0.4));
        // Passing no animation is itself an instruction: it turns animations off for the inner
        // body. The check after it shows that the outer transaction comes back once that body
        // returns.
        withAnimation(std::nullopt, [] { EXPECT_TRUE(Transaction::current().disablesAnimations); });
        EXPECT_FALSE(Transaction::current().disablesAnimations);
    });
    EXPECT_FALSE(Transaction::current().animation);
}

// --- The clock-driven rotation --------------------------------------------------------------------

TEST(ClockHandRotation, DescribesItselfInExactlyFourKeys)
{
    const ClockHandRotation r{UnitPoint::center(), 6, QStringLiteral("Europe/Paris"), false};
    const QJsonObject json = QJsonDocument::fromJson(r.encoded()).object();
    // QJsonObject::keys gives the keys in sorted order, so the expected list is alphabetical
    // whatever order they were written in. Comparing the whole list also catches an extra key.
    EXPECT_EQ(json.keys(), (QStringList{"anchor", "honorIdealizedDate", "period", "timeZone"}));
    EXPECT_EQ(json["anchor"].toArray(), (QJsonArray{0.5, 0.5}));
    EXPECT_EQ(json["period"].toDouble(), 6);
    EXPECT_EQ(json["timeZone"].toObject(), (QJsonObject{{"identifier", "Europe/Paris"}}));
    EXPECT_EQ(json["honorIdealizedDate"], QJsonValue(false));
    EXPECT_EQ(ClockHandRotation::decode(r.encoded()), r);
}

TEST(ClockHandRotation, RefusesDescriptionsItCannotUse)
{
    // Each entry has one thing wrong: no JSON, an array in place of the object, no anchor, an
    // anchor of one number, a period of zero, below zero or given as text, an unknown zone, a zone
    // that is bare text, and a missing last key.
    const char* bad[] = {
        "not json",
        R"([0.5, 0.5])",
        R"({"period": 6, "timeZone": {"identifier": "UTC"}, "honorIdealizedDate": false})",
        R"({"anchor": [0.5], "period": 6, "timeZone": {"identifier": "UTC"}, "honorIdealizedDate": false})",
        R"({"anchor": [0.5, 0.5], "period": 0, "timeZone": {"identifier": "UTC"}, "honorIdealizedDate": false})",
        R"({"anchor": [0.5, 0.5], "period": -6, "timeZone": {"identifier": "UTC"}, "honorIdealizedDate": false})",
        R"({"anchor": [0.5, 0.5], "period": "6", "timeZone": {"identifier": "UTC"}, "honorIdealizedDate": false})",
        R"({"anchor": [0.5, 0.5], "period": 6, "timeZone": {"identifier": "Nowhere/Atlantis"}, "honorIdealizedDate": false})",
        R"({"anchor": [0.5, 0.5], "period": 6, "timeZone": "UTC", "honorIdealizedDate": false})",
        R"({"anchor": [0.5, 0.5], "period": 6, "timeZone": {"identifier": "UTC"}})",
    };
    for (const char* json : bad) EXPECT_FALSE(ClockHandRotation::decode(json)) << json;

    // No effect: the view is drawn as it is, marker at the top, whatever the time.
    const View disc = markedDisc().clockHandRotationEffect(ClockHandRotation::decode("{}"));
    // Two seconds past the top, a hand with a period of 8 would have turned a quarter and carried
    // the marker away from (50, 12). Red there shows that nothing was turned.
    EXPECT_TRUE(isRed(pixelAt(render(disc, {100, 100}, 1, {}, clockTop(8) + 2), 50, 12)));
}

TEST(ClockHandRotation, ReadsTheLocalTimeOfItsZone)
{
    ClockHandRotation r{UnitPoint::center(), 8, QStringLiteral("UTC"), false};
    const Date top = clockTop(8);
    // With a period of 8 seconds each second is worth 45°, so 2 seconds give 90° and 6 give 270°.
    EXPECT_NEAR(r.angle(top), 0, 1e-6);
    EXPECT_NEAR(r.angle(top + 2), 90, 1e-6);
    EXPECT_NEAR(r.angle(top + 6), 270, 1e-6);
    // Kolkata is 5 h 30 min ahead: 19800 s, which is 4 s past a whole number of 7-second turns.
    r.period = 7;
    r.timeZoneIdentifier = QStringLiteral("Asia/Kolkata");
    // At this date the turn stands at 0° in UTC, so the whole angle, about 205.7°, comes from the
    // zone's offset.
    EXPECT_NEAR(r.angle(clockTop(7)), 4.0 / 7 * 360, 1e-6);
}

TEST(ClockHandRotation, FramesShowTheMarkerWhereTheAngleSays)
{
    const ClockHandRotation clock{UnitPoint::center(), 8, QStringLiteral("UTC"), false};
    const View disc = markedDisc().clockHandRotationEffect(clock);
    const Date top = clockTop(8);
    std::vector<QImage> frames;
    for (double quarter : {0.0, 1.0, 2.0, 3.0}) {
        // A quarter turn takes 2 of the 8 seconds.
        const QImage frame = render(disc, {100, 100}, 2, {}, top + quarter * 2);
        frames.push_back(frame);
        for (double other : {0.0, 1.0, 2.0, 3.0}) {
            const QPointF p = markerAt(other * 90);
            // All four places are examined in each frame and only the expected one may be red. A
            // hand turning the wrong way would show up at the first quarter, with the marker at 9
            // o'clock instead of 3.
            EXPECT_EQ(isRed(pixelAt(frame, p.x(), p.y())), other == quarter) << "turned " << quarter << " quarters, looking at " << other;
        }
    }
    // Reduce motion holds it at rest.
    const Environment still = Environment().setting(accessibilityReduceMotion, true);
    // Two seconds past the top the clock alone would put the marker at 90°, so a marker still at
    // 0° can only come from the setting.
    const QImage held = render(disc, {100, 100}, 2, still, top + 2);
    EXPECT_TRUE(isRed(pixelAt(held, markerAt(0).x(), markerAt(0).y())));
    EXPECT_FALSE(isRed(pixelAt(held, markerAt(90).x(), markerAt(90).y())));
    frames.push_back(held);

    // Each frame is 100 points at scale 2, so 200 pixels wide. The four quarters and the held
    // frame make a sheet of 1000 by 200.
    QImage sheet(QSize(200 * int(frames.size()), 200), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        QImage f = frames[i];
        // The sheet is laid out in pixels. An image with a ratio of 2 would be drawn only 100 wide
        // in its slot of 200.
        f.setDevicePixelRatio(1);
        p.drawImage(int(i) * 200, 0, f);
    }
    // Painting has to end before the sheet is read for saving.
    p.end();
    EXPECT_TRUE(sheet.save(testsupport::sheetPath("views-clock-rotation.png")));
}

// --- Animations between renders -------------------------------------------------------------------

namespace {

// A red arm 40 points long from a pivot at (50, 50), pointing up when `degrees` is 0.
View arm(double degrees, std::optional<Animation> animation = Animation::timingCurve(UnitCurve::easeOut(), 0.4))
{
    // Centred in the frame, the rectangle would span y 30 to 70. The offset of -20 lifts it to 10
    // to 50, so its bottom, the point it turns about, lies at (50, 50). The offset is outside the
    // rotation, so it moves the turned arm without being turned itself. The animation wraps the
    // rotation and is keyed to the same degrees.
    return Rectangle()
        .fill(Color::red())
        .frame(4, 40)
        .rotationEffect(Angle::degrees(degrees), UnitPoint::bottom())
        .animation(animation, degrees)
        .offset(0, -20)
        .frame(100, 100);
}

// The direction the arm of a frame points in: the middle of the red it crosses on a circle
// round the pivot.
double armAngle(const QImage& frame)
{
    // Takes the mean of the sampled angles, weighted by how much is drawn at each. At radius 30
    // the 4-point arm covers about 7.6°, some 30 samples, which places its middle well within the
    // 1° the tests allow. The mean would fail for an arm near 180°, where the samples split
    // between both ends of the range; the tests stay between -30 and 80.
    double sum = 0, weight = 0;
    for (double a = -180; a < 180; a += 0.25) {
        const double r = a * std::numbers::pi / 180;
        const QColor c = pixelAt(frame, 50 + 30 * std::sin(r), 50 - 30 * std::cos(r));
        // Half-covered edge pixels count by their alpha, which keeps the mean from jumping in
        // whole pixels. The weight looks at alpha alone, so the arm must be the only thing drawn
        // on the circle.
        const double w = c.alpha() / 255.0;
        sum += a * w;
        weight += w;
    }
    // With nothing drawn there is no direction. NaN makes an EXPECT_NEAR fail, where a 0 could
    // pass for an arm pointing up.
    return weight > 0 ? sum / weight : qQNaN();
}

}  // namespace

TEST(FrameRenderer, AnEaseOutArmGlidesAlongItsCurveAndStops)
{
    FrameRenderer frames({100, 100}, 2);
    const Date t0 = Date(1000);
    // The first view has nothing to move from, so it just stands at 0°. The change at t0 is what
    // starts the 0.4 seconds.
    frames.setView(arm(0), t0 - 5);
    frames.setView(arm(60), t0);
    // Ease-out is past 0.6 at half time, so the arm is beyond 36° here; a linear arm would be at
    // 30° and fail.
    const double mid = 60 * UnitCurve::easeOut().value(0.5);
    EXPECT_NEAR(armAngle(frames.render(t0)), 0, 1);
    EXPECT_NEAR(armAngle(frames.render(t0 + 0.2)), mid, 1);
    EXPECT_NEAR(armAngle(frames.render(t0 + 0.4)), 60, 1);
    EXPECT_NEAR(armAngle(frames.render(t0 + 3)), 60, 1);
    EXPECT_TRUE(frames.isAnimating(t0 + 0.39));
    EXPECT_FALSE(frames.isAnimating(t0 + 0.41));

    // A new target mid-way starts from where the arm stands, not from where it set out.
    frames.setView(arm(60), t0 + 0.2 - 5);  // the same view again changes nothing
    // Frames up to t0 + 3 have been rendered by now, yet this earlier date gives the same angle as
    // before. A frame follows from its date, not from the frames asked for before it.
    EXPECT_NEAR(armAngle(frames.render(t0 + 0.2)), mid, 1);
    // The new movement begins at t0 + 0.2 and takes its own 0.4 seconds, so it lands at t0 + 0.6.
    // Had it set out from the old start, the next check would find 0° instead of the middle angle.
    frames.setView(arm(-30), t0 + 0.2);
    EXPECT_NEAR(armAngle(frames.render(t0 + 0.2)), mid, 1);
    EXPECT_NEAR(armAngle(frames.render(t0 + 0.6)), -30, 1);
}

TEST(FrameRenderer, AnimatesOnlyWhereAChangeAsksForIt)
{
    struct Case {
        const char* name;
        // Two levels, because having no animation modifier differs from having one that says
        // "none". An empty outer value leaves the modifier off; an outer value holding an empty
        // inner one applies animation(nullopt).
        std::optional<std::optional<Animation>> own;  // the view's animation(…, value), if it has one
        std::optional<Animation> transaction;         // withAnimation around the change
        double expectedAtHalf;                        // the arm's angle half a second after 0° → 80°
    };
    // All changes go from 0° to 80° and are looked at after half a second: a linear second is half
    // way at 40°, two linear seconds are a quarter of the way at 20°, and a change without
    // animation is at 80° at once.
    const Case cases[] = {
        {"own linear animation", Animation::linear(1), std::nullopt, 40},
        {"no animation anywhere", std::nullopt, std::nullopt, 80},
        {"transaction alone", std::nullopt, Animation::linear(1), 40},
        {"own animation wins over the transaction", Animation::linear(2), Animation::linear(1), 20},
        {"own 'no animation' wins over the transaction", std::optional<Animation>(), Animation::linear(1), 80},
    };
    for (const Case& c : cases) {
        const auto view = [&](double degrees) {
            if (c.own) return arm(degrees, *c.own);
            // The arm is spelled out again because arm() puts an animation modifier on whatever it
            // is given, even for an empty animation, and that would override the transaction.
            return Rectangle().fill(Color::red()).frame(4, 40).rotationEffect(Angle::degrees(degrees), UnitPoint::bottom()).offset(0, -20).frame(100, 100);
        };
        FrameRenderer frames({100, 100}, 1);
        frames.setView(view(0), Date(0));
        // setView has to run inside the body of withAnimation, since the transaction holds only
        // for that long. Rendering happens later, outside it.
        auto change = [&] { frames.setView(view(80), Date(10)); };
        if (c.transaction) withAnimation(*c.transaction, change);
        else change();
        EXPECT_NEAR(armAngle(frames.render(Date(10.5))), c.expectedAtHalf, 1.5) << c.name;
    }
}

TEST(FrameRenderer, AnimatesOpacityFrameColourAndTrim)
{
    const auto bar = [](double width, const Color& color, double opacity, double trimmed) {
        // The one animation sits on the stack and is keyed to the width alone. Colour, opacity and
        // trim change in the same step as the width, and so move with it.
        return ZStack(Alignment::topLeading(), {
                                                   Rectangle().fill(color).frame(width, 20).opacity(opacity).tag("bar"),
                                                   Circle().trim(0, trimmed).stroke(Color::black(), 4).frame(40, 40).offset(0, 40),
                                               })
            .animation(Animation::linear(1), width)
            .frame(100, 100, Alignment::topLeading());
    };
    FrameRenderer frames({100, 100}, 2);
    frames.setView(bar(20, Color::rgb(1, 0, 0), 1, 0.25), Date(0));
    frames.setView(bar(60, Color::rgb(0, 0, 1), 0.5, 1), Date(1));
    const ViewLayout half = frames.layout(Date(1.5));
    // Half a second into a linear second, the width is half way from 20 to 60.
    EXPECT_NEAR(half.frame("bar")->width(), 40, 1e-6);
    const QImage image = half.render();
    const QColor c = pixelAt(image, 10, 10);  // red to blue, fading from 1 to 0.5: half way
    // The opacity is 0.75 here, and 0.75 × 255 is about 191. Red and blue are each at half, about
    // 128.
    EXPECT_NEAR(c.alpha(), 191, 3);
    EXPECT_NEAR(c.red(), 128, 4);
    EXPECT_NEAR(c.blue(), 128, 4);
    // The ring is drawn from 3 o'clock clockwise: a quarter at first, all of it at the end, and
    // five eighths half way, so 9 o'clock is drawn and 12 o'clock is not yet.
    EXPECT_GT(pixelAt(image, 0.5, 60).alpha(), 128);
    // The ring's centre is (20, 60) and its radius 20, so 12 o'clock is at (20, 40) and 9 o'clock
    // at (0, 60). Five eighths of the ring are 225° from 3 o'clock: past 9 o'clock at 180°, short
    // of 12 o'clock at 270°.
    EXPECT_LT(pixelAt(image, 20, 40.5).alpha(), 40);
    EXPECT_GT(pixelAt(frames.render(Date(5)), 20, 40.5).alpha(), 128);
    EXPECT_NEAR(frames.layout(Date(9)).frame("bar")->width(), 60, 1e-6);
}

TEST(FrameRenderer, RepeatsForeverWithoutStopping)
{
    const auto disc = [](double degrees) {
        return markedDisc().rotationEffect(Angle::degrees(degrees)).animation(Animation::linear(4).repeatForever(false), degrees);
    };
    FrameRenderer frames({100, 100}, 1);
    frames.setView(disc(0), Date(0));
    // 0° and 360° look alike but are different values, and the difference in value is what starts
    // the animation.
    frames.setView(disc(360), Date(0));
    // At four seconds a turn, each of these dates is one second past a whole number of turns, so
    // the marker is at 90° each time. The late ones show that neither the position nor the running
    // state wears off.
    for (double t : {1.0, 401.0, 4001.0}) {
        const QImage f = frames.render(Date(t));
        EXPECT_TRUE(isRed(pixelAt(f, markerAt(90).x(), markerAt(90).y()))) << t;
        EXPECT_TRUE(frames.isAnimating(Date(t)));
    }
}

// --- Live texts -----------------------------------------------------------------------------------

TEST(LiveText, TimerTextsRollOverAndStop)
{
    const Date start(5000);
    // The third argument is the date of a pause and the fourth chooses counting down; here there
    // is no pause and the text counts up.
    const Text up = Text::timer(start, start + 4000, std::nullopt, false);
    // Counting up drops the fraction, so 59.9 seconds still read 0:59.
    EXPECT_EQ(up.plainText(start + 59.9), "0:59");
    EXPECT_EQ(up.plainText(start + 60), "1:00");
    EXPECT_EQ(up.plainText(start + 3600), "1:00:00");
    EXPECT_EQ(up.plainText(start + 9999), "1:06:40");  // stops at the interval's end
    // Before the interval starts the text is held at zero rather than going negative.
    EXPECT_EQ(up.plainText(start - 10), "0:00");
    // With the last argument false no hours are split off: 3725 seconds are 62 minutes and 5
    // seconds, where the text above would roll over into hours.
    EXPECT_EQ(Text::timer(start, start + 4000, std::nullopt, false, false).plainText(start + 3725), "62:05");

    const Text down = Text::timer(start, start + 120);
    EXPECT_EQ(down.plainText(start), "2:00");
    // Counting down rounds up: 59.5 seconds are left and the text reads 1:00. It reaches 0:00 only
    // when the interval is really over.
    EXPECT_EQ(down.plainText(start + 60.5), "1:00");
    EXPECT_EQ(down.plainText(start + 61), "0:59");
    EXPECT_EQ(down.plainText(start + 500), "0:00");
    // The pause at 30 seconds leaves 90 of the 120, and the text still shows them a minute later.
    EXPECT_EQ(Text::timer(start, start + 120, start + 30).plainText(start + 90), "1:30");  // paused

    // Joined with other words, as in "−1:00".
    EXPECT_EQ((Text("\u2212") + down).plainText(start + 60), "\u22121:00");

    EXPECT_EQ(Text(start, DateStyle::timer).plainText(start + 75), "1:15");
    // The timer style shows the distance to the date without a sign, so 75 seconds before and
    // after read the same.
    EXPECT_EQ(Text(start, DateStyle::timer).plainText(start - 75), "1:15");
    EXPECT_EQ(Text(start, DateStyle::relative).plainText(start + 125), "2 min, 5 sec");
    EXPECT_EQ(Text(start, DateStyle::relative).plainText(start + 3600), "1 hr");
    // 90000 seconds are a day of 86400 and an hour of 3600. Units that are zero are left out, as
    // in the plain "1 hr" above.
    EXPECT_EQ(Text(start, DateStyle::relative).plainText(start + 90000), "1 day, 1 hr");
    EXPECT_EQ(Text(start, DateStyle::relative).plainText(start + 12), "12 sec");
}

TEST(LiveText, LayoutsSayWhenTheirTextsNextChange)
{
    // The quarter second shows that changes are counted from the timer's own start, not from whole
    // seconds of the clock: the minute is reached at 5060.25. A quarter is exact in binary, so the
    // dates can be compared for equality.
    const Date start(5000.25);
    const View face = VStack({Text("Now playing"), Text::timer(start, start + 600, std::nullopt, false)});
    // The layout takes its texts as of this date, so the timer reads 0:59 and is due to change
    // half a second later.
    const Environment at59 = Environment().setting(frameDate, std::optional<Date>(start + 59.5));
    const ViewLayout layout = ViewLayout::make(face, {200, 60}, 1, at59);
    EXPECT_EQ(layout.nextTimeChange(start + 59.5), start + 60);
    const auto labels = layout.accessibilityElements();
    ASSERT_FALSE(labels.empty());
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const AccessibilityNode& n) { return n.label.contains("0:59"); }));
    // A layout with no live text reports no date at all, so nothing would need to be drawn again
    // on its account.
    EXPECT_FALSE(ViewLayout::make(Text("still"), {100, 20}).nextTimeChange(start));
}

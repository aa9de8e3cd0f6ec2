/*
 * Checks when a record turns, at which angle it is drawn, and when its drawing is replaced by a
 * reused flat image. The spin tests go from the bare rules in holdsStill() and spinPlan() to
 * rendered records, whose angle is read back from a red mark. The moment to draw is passed to
 * render(), so no test waits for real time. The low power query and the spin switch are
 * process-wide, so the tests that change them leave low power off and spinning on when they
 * finish.
 */
#include "PowerSource.h"
#include "Record/DodazSpin.h"
#include "Record/FlatStill.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <Shape.h>

#include <cmath>
#include <numbers>

using namespace views;

namespace {

// Rows after the first two start from a playing record and change what they name, so a failure
// points at its rule. The last two show the precedence: spinning in low power cancels the low
// power rule but not reduced motion.
TEST(DodazSpinTests, HoldStillRulesInOrder)
{
    struct Case {
        const char* name;
        SpinConditions c;
        bool still;
    };
    // A default SpinConditions is not playing, which is why the "paused" row can use it as it is.
    const auto playing = [] {
        SpinConditions c;
        c.isPlaying = true;
        return c;
    };
    // Starts from a new playing value at each call, so no row inherits another's changes.
    auto with = [&](auto change) {
        SpinConditions c = playing();
        change(c);
        return c;
    };
    const Case cases[] = {
        {"playing", playing(), false},
        {"paused", SpinConditions{}, true},
        {"host asks", with([](SpinConditions& c) { c.holdsRecordStill = true; }), true},
        {"vibrant", with([](SpinConditions& c) { c.renderingMode = WidgetRenderingMode::vibrant; }), true},
        {"accented turns", with([](SpinConditions& c) { c.renderingMode = WidgetRenderingMode::accented; }), false},
        {"reduce motion", with([](SpinConditions& c) { c.reduceMotion = true; }), true},
        {"low power", with([](SpinConditions& c) { c.lowPowerMode = true; }), true},
        {"low power, spins anyway", with([](SpinConditions& c) {
             c.lowPowerMode = true;
             c.spinsInLowPower = true;
         }),
         false},
        {"spins in low power but reduce motion", with([](SpinConditions& c) {
             c.lowPowerMode = true;
             c.spinsInLowPower = true;
             c.reduceMotion = true;
         }),
         true},
    };
    for (const Case& k : cases) EXPECT_EQ(holdsStill(k.c), k.still) << k.name;
}

TEST(DodazSpinTests, TurnsPeriodAndAngle)
{
    // The three flags passed to spinPlan() are, in order: hold still, spinning enabled for the
    // process, and a clock-driven rotation being available.
    PlayerState state;
    state.isPlaying = true;
    state.spinStartAngle = 40;
    state.updatedAt = Date(1000);

    SpinPlan plan = spinPlan(state, 18, false, true, true);
    // Asking for the record's own 18-second period gives one turn, and asking for 6 gives 18 / 6 =
    // 3.
    EXPECT_EQ(plan.turns, 1);
    // Stops the test on an empty period, which the next line dereferences.
    ASSERT_TRUE(plan.clockPeriod);
    EXPECT_EQ(*plan.clockPeriod, 18);
    EXPECT_EQ(plan.angle, -40);

    plan = spinPlan(state, 6, false, true, true);
    EXPECT_EQ(plan.turns, 3);
    EXPECT_EQ(*plan.clockPeriod, 6);
    // The start angle is subtracted from the clock's rotation and multiplied by the turns: −40 × 3
    // = −120.
    EXPECT_EQ(plan.angle, -120);

    // Without a clock-driven rotation the record stands at its angle of the last update, times turns.
    plan = spinPlan(state, 6, false, true, false);
    EXPECT_FALSE(plan.clockPeriod);
    EXPECT_DOUBLE_EQ(plan.angle, state.angle(state.updatedAt) * 3);

    // Works on a copy, because the last case needs the state still playing.
    PlayerState paused = state;
    paused.isPlaying = false;
    paused.pausedAngle = 100;
    plan = spinPlan(paused, 6, true, true, true);
    EXPECT_FALSE(plan.clockPeriod);
    // The paused angle is multiplied by the turns too, 100 × 3 = 300, so the drawing keeps to the
    // same scale as while it turns.
    EXPECT_DOUBLE_EQ(plan.angle, 300);

    // Switched off for the process: angle 0 even while playing.
    plan = spinPlan(state, 6, false, false, true);
    EXPECT_FALSE(plan.clockPeriod);
    EXPECT_EQ(plan.angle, 0);
}

TEST(DodazSpinTests, ClockHandDescriptionHoldsExactlyFourKeys)
{
    const QJsonObject o = QJsonDocument::fromJson(clockHandJSON(6, QStringLiteral("Europe/Vienna"))).object();
    // The size check makes an extra key fail, and the comparisons below make a missing one fail.
    EXPECT_EQ(o.size(), 4);
    EXPECT_EQ(o.value("anchor").toArray(), (QJsonArray{0.5, 0.5}));
    EXPECT_EQ(o.value("period").toDouble(), 6);
    EXPECT_EQ(o.value("timeZone").toObject(), (QJsonObject{{"identifier", "Europe/Vienna"}}));
    // Compared as a JSON value, because toBool() would return false for a missing key as well.
    EXPECT_EQ(o.value("honorIdealizedDate"), QJsonValue(false));
}

TEST(DodazSpinTests, LowPowerQueryCanBeReplaced)
{
    // The second call must replace the first query, and it leaves low power off for the tests that
    // follow.
    setLowPowerQuery([] { return true; });
    EXPECT_TRUE(isLowPowerModeOn());
    setLowPowerQuery([] { return false; });
    EXPECT_FALSE(isLowPowerModeOn());
}

// A 100-point disc with a red mark at 12 o'clock; where the mark is tells the record's angle.
View markedRecord()
{
    // The mark's centre lies 40 points above the disc's centre, which is at (50, 50). The grey of
    // the disc has too little red to be taken for the mark.
    return ZStack({Circle().fill(Color::white(0.2)), Circle().fill(Color::red()).frame(10, 10).offset(0, -40)}).frame(100, 100);
}

// The angle of the mark, degrees clockwise from 12 o'clock.
double markAngle(const QImage& image)
{
    // Averages the centres of the mark's pixels, hence the added 0.5, which gives a finer angle
    // than a single pixel could.
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 80) {
                sx += x + 0.5;
                sy += y + 0.5;
                ++n;
            }
        }
    }
    // With no mark in the picture the result is NaN, which fails every EXPECT_NEAR instead of
    // passing for some angle.
    if (n == 0) return NAN;
    const double s = image.devicePixelRatio();
    const double dx = sx / n / s - 50, dy = sy / n / s - 50;
    // Y grows downward in the image, so dy is negated and dx goes first to count clockwise from
    // the top. A mark at the right, (40, 0), gives 90, and one at the left gives −90, returned as
    // 270.
    double a = std::atan2(dx, -dy) * 180 / std::numbers::pi;
    return a < 0 ? a + 360 : a;
}

// The shorter way round between two angles, 0 to 180, without its direction. For 350 and 10: 340 +
// 540 = 880, modulo 360 is 160, minus 180 is −20, so 20. The sum must not be negative, as fmod
// keeps the sign, so a − b has to be at least −540.
double turnDifference(double a, double b) { return std::abs(std::fmod(a - b + 540, 360) - 180); }

TEST(DodazSpinTests, APlayingRecordTurnsWithTheClockAndHoldsStillWhenAsked)
{
    PlayerState state;
    state.isPlaying = true;
    state.spinPeriod = 18;
    state.spinStartAngle = 30;
    state.updatedAt = Date(800000000);
    // The view is built once and drawn under changing conditions below, so those conditions must
    // take effect when it is drawn.
    const View record = dodazSpin(markedRecord(), state, 6);  // three turns per 18 s
    const Date t(800000100);
    // Set explicitly, so the result does not depend on the machine's own power state.
    setLowPowerQuery([] { return false; });

    const double a0 = markAngle(render(record, {100, 100}, 1, {}, t));
    const double a1 = markAngle(render(record, {100, 100}, 1, {}, Date(t.timeIntervalSinceReferenceDate() + 1.5)));
    EXPECT_NEAR(turnDifference(a1, a0), 90, 3);  // a quarter of the 6-second turn
    const auto effect = clockHandEffect(6);
    ASSERT_TRUE(effect);
    EXPECT_NEAR(turnDifference(a0, effect->angle(t) - 90), 0, 3);  // clock angle − 3 × 30°

    // Held still by the host: the angle of the last update, times three, whatever the time.
    Environment still;
    still.set(holdsRecordStill, true);
    const double h0 = markAngle(render(record, {100, 100}, 1, still, t));
    const double h1 = markAngle(render(record, {100, 100}, 1, still, Date(t.timeIntervalSinceReferenceDate() + 1.5)));
    // The same two moments that were 90 degrees apart must now show the same angle.
    EXPECT_NEAR(turnDifference(h0, h1), 0, 1);
    EXPECT_NEAR(turnDifference(h0, std::fmod(state.angle(state.updatedAt) * 3, 360)), 0, 3);

    // Low Power Mode stops it unless the user lets it spin.
    setLowPowerQuery([] { return true; });
    const double l0 = markAngle(render(record, {100, 100}, 1, {}, t));
    const double l1 = markAngle(render(record, {100, 100}, 1, {}, Date(t.timeIntervalSinceReferenceDate() + 1.5)));
    EXPECT_NEAR(turnDifference(l0, l1), 0, 1);
    Environment spins;
    spins.set(spinsInLowPower, true);
    const double s1 = markAngle(render(record, {100, 100}, 1, spins, Date(t.timeIntervalSinceReferenceDate() + 1.5)));
    // Compared with a1, the angle at the same moment in normal power: the record is back on the
    // clock, not merely moving.
    EXPECT_NEAR(turnDifference(s1, a1), 0, 3);
    setLowPowerQuery([] { return false; });

    // Switched off for the process: drawn at angle 0.
    setDodazSpinEnabled(false);
    EXPECT_NEAR(turnDifference(markAngle(render(record, {100, 100}, 1, {}, t)), 0), 0, 1);
    // The switch outlives the test, and left off it would draw later records at angle 0.
    setDodazSpinEnabled(true);
}

TEST(DodazSpinTests, ThePowerSaverProfileOfThePowerSourceStopsTheRecord)
{
    PlayerState state;
    state.isPlaying = true;
    state.spinPeriod = 18;
    state.updatedAt = Date(800000000);
    const View record = dodazSpin(markedRecord(), state, 6);
    const Date t(800000100), later(800000101.5);
    // Two drawings 1.5 seconds apart: about 90 degrees for a turning record with a 6-second
    // period, 0 for one held still.
    const auto turn = [&] {
        return turnDifference(markAngle(render(record, {100, 100}, 1, {}, t)), markAngle(render(record, {100, 100}, 1, {}, later)));
    };

    auto power = std::make_shared<TestPowerSource>();
    // Set before the query is built, so the first check covers the starting state, without a
    // change being reported.
    power->lowPower = true;
    setLowPowerQuery(lowPowerQuery(power));
    EXPECT_TRUE(isLowPowerModeOn()) << "the profile in force when the watch starts";
    EXPECT_NEAR(turn(), 0, 1);
    power->set(false, true);
    EXPECT_FALSE(isLowPowerModeOn());
    EXPECT_NEAR(turn(), 90, 3);
    power->set(true, false);
    EXPECT_TRUE(isLowPowerModeOn());
    EXPECT_NEAR(turn(), 0, 1);
    // The source was last set to low power, so the query must stop following it before other tests
    // draw.
    setLowPowerQuery([] { return false; });
}

View square(const Color& c) { return Rectangle().fill(c).frame(20, 20); }

Environment flattening(double scale = 1)
{
    Environment env;
    env.set(flattensRecord, true);
    env.set(displayScale, scale);
    return env;
}

TEST(FlatStillTests, FlatImagesAreReusedWhileThePixelsStayTheSame)
{
    // Equal cache keys mean the same image was handed out again. Redrawing equal pixels would give
    // a new key, so the keys tell reuse from repetition.
    const Environment env = flattening();
    const auto first = flatImage(square(Color::red()), 2, env);
    const auto again = flatImage(square(Color::red()), 2, env);
    ASSERT_TRUE(first && again);
    EXPECT_EQ(first->cacheKey(), again->cacheKey());
    // The content is 20 points wide and the scale is 2, hence 40 pixels.
    EXPECT_EQ(first->size(), QSize(40, 40));
    const auto other = flatImage(square(Color::blue()), 2, env);
    EXPECT_NE(other->cacheKey(), first->cacheKey());
    const auto back = flatImage(square(Color::red()), 2, env);
    EXPECT_NE(back->cacheKey(), first->cacheKey());  // the single entry was replaced meanwhile

    // Stills are kept by name: the same square under the same name is reused, and under another
    // name it is a separate image.
    const auto s1 = stillImage(square(Color::green()), QStringLiteral("slot"), 2, env);
    const auto s2 = stillImage(square(Color::green()), QStringLiteral("slot"), 2, env);
    const auto s3 = stillImage(square(Color::green()), QStringLiteral("other"), 2, env);
    EXPECT_EQ(s1->cacheKey(), s2->cacheKey());
    EXPECT_NE(s3->cacheKey(), s1->cacheKey());
}

TEST(FlatStillTests, FlattensOnlyInFullColourAndAtLeastAtScaleTwo)
{
    // Flattening has to be asked for, and even then an accented rendering mode turns it off.
    EXPECT_FALSE(flattens(Environment()));
    EXPECT_TRUE(flattens(flattening()));
    Environment accented = flattening();
    accented.set(widgetRenderingMode, WidgetRenderingMode::accented);
    EXPECT_FALSE(flattens(accented));
    // A display scale of 1 is raised to 2, while 3 is kept.
    EXPECT_EQ(flatScale(flattening(1)), 2);
    EXPECT_EQ(flatScale(flattening(3)), 3);
}

TEST(FlatStillTests, FlatViewsDrawWhereTheirContentWould)
{
    // A still with a shadow-like overhang: the bleed hangs outside the content's frame.
    const View overhang = Rectangle().fill(Color::red()).frame(20, 20).background(Rectangle().fill(Color::blue()).frame(30, 30));
    // The same checks run with and without flattening, so both ways of drawing must agree on
    // position.
    for (bool flat : {false, true}) {
        Environment env;
        env.set(flattensRecord, flat);
        const QImage still = recordtest::draw(View(FlatStill{overhang, QStringLiteral("sleeve"), 5}).frame(40, 40), {40, 40}, 1, env);
        EXPECT_GT(recordtest::pixelAt(still, 20, 20).red(), 200) << flat;
        // The red content covers 10 to 30 and the blue behind it 5 to 35, so y 7 lies in the
        // 5-point bleed. A flat image cut to the content's frame would be clear there.
        EXPECT_GT(recordtest::pixelAt(still, 20, 7).blue(), 200) << flat;  // in the bleed, above the content
        const QImage record = recordtest::draw(View(FlatRecord{square(Color::green())}).frame(40, 40), {40, 40}, 1, env);
        EXPECT_GT(recordtest::pixelAt(record, 20, 20).green(), 100) << flat;
        // The 20-point square starts at 10, so (5, 5) must stay empty: the flat image may neither
        // be stretched to the 40-point frame nor bring a background.
        EXPECT_TRUE(recordtest::isClear(recordtest::pixelAt(record, 5, 5))) << flat;
    }
}

}  // namespace

#include "Arm/ThemedTonearm.h"
#include "Arm/TonearmView.h"
#include "Frames.h"
#include "ImageView.h"
#include "Render.h"
#include "Shape.h"
#include "Record/DodazSpin.h"
#include "Record/DeckEnvironment.h"
#include "RecordTestSupport.h"
#include "Surfaces/SurfaceEnvironment.h"
#include "ThemeTestSupport.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

using namespace views;

namespace {

const Date armNow = Date(800000000);

QColor pixel(const QImage& image, double x, double y)
{
    const double s = image.devicePixelRatio();
    const QPoint at(int(std::floor(x * s)), int(std::floor(y * s)));
    return image.rect().contains(at) ? image.pixelColor(at) : QColor(Qt::transparent);
}

bool near(const QColor& a, const QColor& b, int tolerance = 8)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

QColor qcolor(const Color& c) { return c.toQColor(); }

PlayerState playing(std::optional<double> played)
{
    PlayerState s;
    s.trackID = QStringLiteral("t");
    s.isPlaying = true;
    if (played) s.progress = TrackProgress{200, 200 * *played, armNow};
    return s;
}

ThemedTonearm arm(Theme::ArmStyle style, PlayerState state = {})
{
    ThemedTonearm t;
    t.arm = themetest::arm();
    t.arm.style = style;
    t.state = std::move(state);
    return t;
}

QImage canvas(std::function<void(GraphicsContext&)> draw, double scale = 3)
{
    return render(Canvas([draw](GraphicsContext& ctx, QSizeF) { draw(ctx); }), {356, 170}, scale);
}

// The mean screen direction (degrees from +x towards +y) of the opaque pixels lighter than
// `lightness` on a circle about `pivot`, between two directions.
double screenDirection(const QImage& image, QPointF pivot, double radius, double from, double to, int lightness)
{
    double sum = 0, weight = 0;
    for (double a = from; a < to; a += 0.25) {
        const double r = a * std::numbers::pi / 180;
        const QColor c = pixel(image, pivot.x() + radius * std::cos(r), pivot.y() + radius * std::sin(r));
        if (c.alpha() > 200 && c.lightness() > lightness) {
            sum += a;
            weight += 1;
        }
    }
    return weight > 0 ? sum / weight : qQNaN();
}

// The song's moments every sheet shows an arm at: stopped, then playing at its start, halfway, end.
struct SheetPose {
    const char* name;
    bool isPlaying;
    std::optional<double> played;
};
const SheetPose sheetPoses[] = {{"rest", false, std::nullopt}, {"start", true, 0.0}, {"halfway", true, 0.5}, {"end", true, 1.0}};

// The number of pixels whose colour or opacity differs by more than 30 between two drawings.
int differingPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            n += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                           std::abs(qAlpha(p) - qAlpha(q))}) > 30;
        }
    }
    return n;
}

QString sheetDir()
{
    const QString dir = QStringLiteral(ORVO_TEST_BINARY_DIR "/../sheets");
    QDir().mkpath(dir);
    return dir;
}

}  // namespace

// --- Themed pivoting arm --------------------------------------------------------------------------

namespace {

// The themed arm's straight tube direction on screen; it points at 121.0 degrees in its drawn pose.
double tubeDirection(const QImage& image, QPointF pivot, double radius)
{
    return screenDirection(image, pivot, radius, 40, 220, 150);
}

constexpr double drawnTubeDirection = 121.0;  // atan2(95, −57)

QImage drawn(const ThemedTonearm& t, double scale = 3) { return render(t.drawing(armNow), {356, 170}, scale); }

}  // namespace

TEST(ThemedTonearm, EffectiveShapeChoosesTubeCounterweightTurnAndLockLine)
{
    struct Case {
        Theme::ArmStyle style;
        ArmShape shape;
        bool straight;
    };
    for (const Case c : {Case{Theme::ArmStyle::sCurve, ArmShape::deck, false},
                         Case{Theme::ArmStyle::sCurve, ArmShape::straight, true},
                         Case{Theme::ArmStyle::sCurve, ArmShape::curved, false},
                         Case{Theme::ArmStyle::straight, ArmShape::deck, true},
                         Case{Theme::ArmStyle::straight, ArmShape::straight, true},
                         Case{Theme::ArmStyle::straight, ArmShape::curved, false},
                         Case{Theme::ArmStyle::linear, ArmShape::deck, false},
                         Case{Theme::ArmStyle::linear, ArmShape::straight, false}}) {
        ThemedTonearm t = arm(c.style);
        t.options.armShape = c.shape;
        SCOPED_TRACE(testing::Message() << int(c.style) << " " << int(c.shape));
        EXPECT_EQ(t.drawsStraightTube(), c.straight);
        EXPECT_NEAR(t.counterweightTurn(), c.straight ? 30.96 : -5.04, 0.01);
        // The lock follows the same tube: its origin lies on the tube's own line.
        const QPointF lockOrigin = t.lockTransform(0).map(QPointF(0, 0));
        const QPointF onLine = ThemedTonearm::fullTubePath(c.straight).trimmed(0, 0.62).currentPoint();
        EXPECT_NEAR(lockOrigin.x(), onLine.x(), 1e-6);
        EXPECT_NEAR(lockOrigin.y(), onLine.y(), 1e-6);
        // Full size: the S-curve passes its middle point (144, 112); the small widget's is always straight.
        const Path full = t.tubePath();
        EXPECT_EQ(full.contains({144, 112}) || full.qpath().elementCount() > 2, !c.straight);
        EXPECT_EQ(full.currentPoint(), QPointF(113, 129));
        t.isSmall = true;
        EXPECT_EQ(t.tubePath().qpath().elementCount(), 2);
        EXPECT_EQ(t.tubePath().currentPoint(), QPointF(113, 129));
    }
}

TEST(ThemedTonearm, HeadshellTurnsAlongTheGroove)
{
    // The local +y axis (from the tube into the headshell) turned by the groove offset plus the
    // straight tube's direction.
    for (const auto& [angle, offset] : {std::pair{-20.0, 30.69}, std::pair{0.0, 25.65}, std::pair{14.1, 29.40}}) {
        const QTransform t = ThemedTonearm::headshellTransform(angle);
        EXPECT_EQ(t.map(QPointF(0, 0)), QPointF(113, 129));
        const QPointF down = t.map(QPointF(0, 1)) - QPointF(113, 129);
        // +y at θ = 0 is straight down; turned by θ clockwise it points at 90 + θ degrees.
        const double theta = std::atan2(down.y(), down.x()) * 180 / std::numbers::pi - 90;
        EXPECT_NEAR(theta, offset + 30.9638, 0.02) << angle;
    }
}

TEST(ThemedTonearm, StandsAtTheTimelinesAngleInAStillRender)
{
    // Paused: rest; playing halfway with the arm following the song: 5.2 degrees.
    ThemedTonearm t = arm(Theme::ArmStyle::straight, playing(0.5));
    Environment env;
    env.set(movesTonearm, true);
    env.set(timelineDate, std::optional<Date>(armNow));
    const QImage halfway = render(View(t), {356, 170}, 3, env, armNow + 3600);  // the timeline date wins
    EXPECT_NEAR(tubeDirection(halfway, {170, 34}, 50) - drawnTubeDirection, 5.2, 1);

    // Without a timeline date the frame's date counts: at the song's end the arm reaches 14.1.
    env.set(timelineDate, std::optional<Date>());
    const QImage end = render(View(t), {356, 170}, 3, env, armNow + 100);
    EXPECT_NEAR(tubeDirection(end, {170, 34}, 50) - drawnTubeDirection, 14.1, 1);

    t.state.isPlaying = false;
    EXPECT_NEAR(tubeDirection(render(View(t), {356, 170}, 3, env, armNow), {170, 34}, 50) - drawnTubeDirection, -20, 1);
}

TEST(ThemedTonearm, GlidesBetweenItsTwoAnglesUnlessMotionIsReduced)
{
    for (const bool reduce : {false, true}) {
        ThemedTonearm stopped = arm(Theme::ArmStyle::straight, playing(0.5));
        stopped.state.isPlaying = false;  // −20
        stopped.reduceMotion = reduce;
        ThemedTonearm started = stopped;
        started.state.isPlaying = true;  // parked at 0
        FrameRenderer frames({356, 170}, 3);
        frames.setView(stopped.drawing(armNow), armNow - 5);
        frames.setView(started.drawing(armNow), armNow);
        const auto angleAt = [&](Date at) { return tubeDirection(frames.render(at), {170, 34}, 50) - drawnTubeDirection; };
        SCOPED_TRACE(reduce);
        if (reduce) {
            EXPECT_NEAR(angleAt(armNow), 0, 1);
            continue;
        }
        EXPECT_NEAR(angleAt(armNow), -20, 1);
        const double mid = angleAt(armNow + 0.1);
        EXPECT_GT(mid, -18);
        EXPECT_LT(mid, -2);
        EXPECT_GT(angleAt(armNow + 0.3), mid);
        EXPECT_NEAR(angleAt(armNow + 0.45), 0, 1);
    }
}

TEST(ThemedTonearm, LayersShowTheirOwnPiecesAndTheLatchAlways)
{
    ThemedTonearm t = arm(Theme::ArmStyle::straight);  // at rest, −20°
    const QTransform lock = t.lockTransform(t.armAngle(armNow));
    const QPointF latchEnd = lock.map(QPointF(5.5, 0));  // on the bar, off the tube
    // The tube at 30 % of its length, turned to the rest angle.
    QTransform turn;
    turn.translate(170, 34);
    turn.rotate(-20);
    turn.translate(-170, -34);
    const QPointF onTube = turn.map(QPointF(170, 34) + 0.3 * (QPointF(113, 129) - QPointF(170, 34)));
    const QPointF base(157.5, 34);  // on the pivot's base disc, left of the bearing
    for (const bool locked : {false, true}) {
        for (const auto& [layer, baseShown, armShown] :
             {std::tuple{DeckLayer::all, true, true}, std::tuple{DeckLayer::top, true, false},
              std::tuple{DeckLayer::arm, false, true}, std::tuple{DeckLayer::disc, false, false}}) {
            ThemedTonearm l = t;
            l.isLocked = locked;
            l.layer = layer;
            const QImage image = drawn(l, 2);
            SCOPED_TRACE(testing::Message() << "locked " << locked << " layer " << int(layer));
            EXPECT_EQ(pixel(image, base.x(), base.y()).alpha() > 200, baseShown);
            EXPECT_EQ(pixel(image, onTube.x(), onTube.y()).alpha() > 200, armShown);
            EXPECT_EQ(pixel(image, latchEnd.x(), latchEnd.y()).alpha() > 200, locked);
        }
    }
}

TEST(ThemedTonearm, LinearThemeTakesTheCarriageAtFullSizeAndTheSmallArmOnTheWidget)
{
    ThemedTonearm t = arm(Theme::ArmStyle::linear);
    t.isLocked = true;
    const QImage full = drawn(t, 2);
    EXPECT_EQ(pixel(full, 100, 71.5).alpha(), 255);      // upper rail
    EXPECT_EQ(pixel(full, 157.5, 34).alpha(), 0);        // no pivot
    EXPECT_EQ(pixel(full, 141.5, 81.5).alpha(), 0);      // no tube or lock along its line
    // Stopped, the carriage stands 74 right of the centre.
    EXPECT_TRUE(near(pixel(full, 84 + 74 - 5, 78.5), qcolor(t.arm.headshell)));

    t.isSmall = true;
    const QImage small = drawn(t, 2);
    EXPECT_EQ(pixel(small, 100, 71.5).alpha(), 0);       // no rails
    EXPECT_EQ(pixel(small, 170 + 11.5, 34).alpha(), 255);  // the bearing ring's band
    // The straight small tube at its rest angle (−14°), and no lock on it.
    EXPECT_NEAR(tubeDirection(small, {170, 34}, 50) - drawnTubeDirection, -14, 1);
    const QPointF latch = t.lockTransform(-14).map(QPointF(5.5, 0));
    EXPECT_LT(pixel(small, latch.x(), latch.y()).alpha(), 200);
}

TEST(ThemedTonearm, SmallHeadshellAloneHasCartridgeOutlineAndGlint)
{
    ThemedTonearm t = arm(Theme::ArmStyle::straight);
    t.arm.cartridge = Color::rgb255(40, 160, 60);
    const QTransform place = ThemedTonearm::headshellTransform(0);
    const auto at = [&](const QImage& image, QPointF local) {
        const QPointF q = place.map(local);
        return pixel(image, q.x(), q.y());
    };
    const auto headshellOnly = [&](bool small) {
        ThemedTonearm h = t;
        h.isSmall = small;
        return render(h.headshell(0), {356, 170}, 6);
    };
    const QImage full = headshellOnly(false);
    const QImage small = headshellOnly(true);
    // The glint lightens the cartridge's upper band on the small widget only.
    EXPECT_TRUE(near(at(full, {0, 10.5}), QColor(40, 160, 60)));
    EXPECT_GT(at(small, {0, 10.5}).lightness(), at(full, {0, 10.5}).lightness() + 20);
    // The outline darkens the cartridge's edge on the small widget only.
    EXPECT_TRUE(near(at(full, {3.55, 13}), QColor(40, 160, 60), 30));
    EXPECT_LT(at(small, {3.55, 13}).lightness(), at(full, {3.55, 13}).lightness() - 15);
    // Plate and finger lift in the headshell colour on both.
    EXPECT_TRUE(near(at(full, {0, 3}), qcolor(t.arm.headshell)));
    EXPECT_TRUE(near(at(small, {9, -1.33}), qcolor(t.arm.headshell), 40));
}

TEST(ThemedTonearm, SmallArmShadowFallsTheSameWayAtEveryAngle)
{
    // The tube's shadow side: right of and below the tube on screen, whatever the arm's angle.
    for (const bool playingNow : {false, true}) {
        ThemedTonearm t = arm(Theme::ArmStyle::straight, playing(0.5));
        t.state.isPlaying = playingNow;  // −14 at rest, 3.4 parked
        t.isSmall = true;
        t.reduceMotion = true;
        const double angle = t.armAngle(armNow);
        const QImage image = drawn(t, 4);
        const double a = (drawnTubeDirection + angle) * std::numbers::pi / 180;
        const QPointF along(std::cos(a), std::sin(a));
        const QPointF mid = QPointF(170, 34) + 60 * along;
        const QPointF across(-along.y(), along.x());  // perpendicular, a quarter turn clockwise
        const QPointF shadowSide = 1.2 * across.x() + 1.8 * across.y() > 0 ? across : -across;
        const QColor lit = pixel(image, mid.x() + 3 * shadowSide.x(), mid.y() + 3 * shadowSide.y());
        const QColor bare = pixel(image, mid.x() - 3 * shadowSide.x(), mid.y() - 3 * shadowSide.y());
        SCOPED_TRACE(angle);
        EXPECT_GT(lit.alpha(), 40);
        EXPECT_LT(bare.alpha(), 15);
    }
}

TEST(ThemedTonearm, FlattenedStillsDrawTheSameArm)
{
    ThemedTonearm t = arm(Theme::ArmStyle::sCurve, playing(0.5));
    t.isLocked = false;
    const QImage live = render(View(t), {356, 170}, 2, {}, armNow);
    Environment flat;
    flat.set(flattensRecord, true);
    const QImage still = render(View(t), {356, 170}, 2, flat, armNow);
    int differing = 0;
    for (int y = 0; y < live.height(); y += 2)
        for (int x = 0; x < live.width(); x += 2)
            if (!near(live.pixelColor(x, y), still.pixelColor(x, y), 24)) ++differing;
    EXPECT_LT(differing, 40);
    EXPECT_EQ(pixel(still, 157.5, 34).alpha(), 255);  // the base is there at all
}

// --- Drawn pieces ---------------------------------------------------------------------------------

TEST(ArmPieces, CounterweightStopsWithTwoAndFourColours)
{
    const Color a = Color::rgb255(220, 40, 40), b = Color::rgb255(40, 40, 220), c = Color::rgb255(40, 200, 40),
                d = Color::rgb255(240, 240, 20);
    ThemedTonearm t = arm(Theme::ArmStyle::straight);
    // Block (164, 10, 12, 11): the stops at 0 and 0.45 of its width, the last colour holding after.
    t.arm.counterweight = {a, b};
    QImage image = render(t.counterweightPiece(), {356, 170}, 4);
    EXPECT_TRUE(near(pixel(image, 164.5, 15.5), qcolor(a), 30));
    EXPECT_TRUE(near(pixel(image, 164 + 6.5, 15.5), qcolor(b), 4));
    EXPECT_TRUE(near(pixel(image, 175.5, 15.5), qcolor(b), 4));
    // Four colours: the fourth is never drawn, the right edge takes the third.
    t.arm.counterweight = {a, b, c, d};
    image = render(t.counterweightPiece(), {356, 170}, 4);
    EXPECT_TRUE(near(pixel(image, 175.6, 15.5), qcolor(c), 24));
    // The stub (168.2, 21, 3.6, 10) in the tube colour, its highlight left of centre.
    EXPECT_TRUE(near(pixel(image, 171, 26), qcolor(t.arm.tube)));
    EXPECT_GT(pixel(image, 169.3, 26).lightness(), pixel(image, 171, 26).lightness());
}

TEST(ArmPieces, PivotBaseBearingCapAndGlint)
{
    ThemedTonearm t = arm(Theme::ArmStyle::straight);
    t.arm.armboard = Color::rgb255(120, 60, 30);
    t.arm.pivot = {Color::rgb255(250, 250, 250), Color::rgb255(10, 10, 200)};
    const QImage image = render(t.pivotPiece(), {356, 170}, 4);
    // Base disc over the square (156, 20, 28, 28).
    EXPECT_TRUE(near(pixel(image, 156.6, 34), QColor(120, 60, 30)));
    EXPECT_EQ(pixel(image, 155.6, 34).alpha(), 0);
    EXPECT_TRUE(near(pixel(image, 170, 47.4), QColor(120, 60, 30)));
    // Glint centred on (168.4, 32.2): white over the cap.
    EXPECT_GT(pixel(image, 168.4, 32.2).lightness(), 200);
    // With two colours the cap runs both: light at its upper left, blue towards its lower right.
    EXPECT_GT(pixel(image, 173.5, 37.5).blue(), pixel(image, 173.5, 37.5).red() + 60);
}

TEST(ArmPieces, LiftLeverBoxAndHandle)
{
    ThemedTonearm t = arm(Theme::ArmStyle::straight);
    for (const bool isPlaying : {true, false}) {
        t.state.isPlaying = isPlaying;
        const QImage image = canvas([&](GraphicsContext& ctx) { t.liftLeverCanvas(ctx); }, 6);
        // The handle spans x 177.7–184.3 and stands at y 111.2 playing, 102.8 otherwise; the slot
        // (180.2, 101.2, 1.6, 11.6) stays between.
        const double handleY = isPlaying ? 111.2 : 102.8, otherY = isPlaying ? 102.8 : 111.2;
        SCOPED_TRACE(isPlaying);
        EXPECT_EQ(pixel(image, 178.2, handleY).alpha(), 255);
        EXPECT_EQ(pixel(image, 183.8, handleY).alpha(), 255);
        EXPECT_LT(pixel(image, 177.3, handleY).alpha(), 10);
        EXPECT_LT(pixel(image, 178.2, otherY).alpha(), 10);
        EXPECT_GT(pixel(image, 181, 107).alpha(), 60);  // the slot's dark floor
        EXPECT_LT(pixel(image, 179.6, 107).alpha(), 10);
    }
}

TEST(ArmPieces, LiftLeverHandleShadesWithTheFirstThreeMetals)
{
    const Color a = Color::rgb255(200, 200, 200), b = Color::rgb255(200, 30, 30), c = Color::rgb255(30, 30, 200),
                d = Color::rgb255(30, 200, 30);
    for (const std::vector<Color>& metal : {std::vector<Color>{a, b}, std::vector<Color>{a, b, c, d}}) {
        const QImage image = canvas([&](GraphicsContext& ctx) { drawLiftLever(ctx, {100, 50, 7, 14}, metal, false); }, 8);
        // Raised handle (100.2, 51.45, 6.6, 2.7): below its 0.62 stop it runs from the second metal
        // to the last of the first three; the fourth is never used.
        const QColor c = pixel(image, 103.5, 53.8);
        if (metal.size() == 2) {
            EXPECT_TRUE(near(c, qcolor(b), 6));
        } else {
            EXPECT_GT(c.blue(), c.red() + 20);
            EXPECT_LT(c.green(), 60);
        }
    }
}

TEST(ArmPieces, SmallCounterweightAndPivotBlock)
{
    ThemedTonearm t = arm(Theme::ArmStyle::straight);
    const QImage weight = render(t.smallCounterweightPiece(), {356, 170}, 4);
    EXPECT_TRUE(near(pixel(weight, 170, 29), qcolor(t.arm.tube)));  // stub (168.4, 24, 3.2, 10)
    EXPECT_EQ(pixel(weight, 170, 20).alpha(), 255);                  // weight (165, 17, 10, 8)
    EXPECT_EQ(pixel(weight, 170, 16.4).alpha(), 0);
    const QImage block = render(t.smallPivotBlock(), {356, 170}, 4);
    // Dark block (164.5, 27, 11, 14) round the pivot, the cap in the metal's light colour left of centre.
    EXPECT_LT(pixel(block, 166.5, 39).lightness(), 90);
    EXPECT_EQ(pixel(block, 163.8, 39).alpha(), 0);
    EXPECT_GT(pixel(block, 169, 33).lightness(), 150);
    // The rim light brightens the left edge, not the right.
    EXPECT_GT(pixel(block, 165, 36).lightness(), pixel(block, 175, 36).lightness());
}

// --- Linear-tracking arm --------------------------------------------------------------------------

TEST(LinearArm, RailsEndBlockAndCarriageStandWhereTheyAreMeasured)
{
    const ThemedTonearm t = arm(Theme::ArmStyle::linear);
    const double x = 150;
    const QImage image = render(t.linearArm(108, x), {356, 170}, 3);

    // Upper rail opaque from x 88, lower rail at 85 %, nothing left of the rails' start.
    EXPECT_EQ(pixel(image, 100, 71.5).alpha(), 255);
    EXPECT_NEAR(pixel(image, 100, 77.5).alpha(), 0.85 * 255, 3);
    EXPECT_EQ(pixel(image, 86, 71.5).alpha(), 0);
    // Rails lighter at their leading end than at their trailing end.
    EXPECT_GT(pixel(image, 92, 71.5).lightness(), pixel(image, 184, 71.5).lightness());
    // The end block covers x 188–198, y 63–85, over the rails' last points.
    EXPECT_TRUE(near(pixel(image, 193, 71.5), qcolor(t.arm.armboard)));
    EXPECT_TRUE(near(pixel(image, 193, 66), qcolor(t.arm.armboard)));
    EXPECT_EQ(pixel(image, 199, 71.5).alpha(), 0);
    // Carriage: headshell from X − 9 to X − 1, cartridge below it to 2.5 under the centre line.
    EXPECT_TRUE(near(pixel(image, x - 5, 78.5), qcolor(t.arm.headshell)));
    EXPECT_TRUE(near(pixel(image, x - 5, 87), qcolor(t.arm.cartridge)));
    EXPECT_TRUE(near(pixel(image, x + 10, 81), qcolor(t.arm.tube)));
    // The body covers both rails.
    EXPECT_FALSE(near(pixel(image, x + 10, 71.5), pixel(image, 120, 71.5), 2));
}

TEST(LinearArm, CarriageGlidesToANewPlaceUnlessMotionIsReduced)
{
    for (const bool reduce : {false, true}) {
        ThemedTonearm t = arm(Theme::ArmStyle::linear);
        t.reduceMotion = reduce;
        FrameRenderer frames({356, 170}, 2);
        frames.setView(t.linearArm(108, 84 + 65), armNow - 5);
        frames.setView(t.linearArm(108, 84 + 32), armNow);
        // Find the headshell's left edge on the line through it.
        const auto headshellLeft = [&](Date at) {
            const QImage f = frames.render(at);
            for (double px = 60; px < 200; px += 0.5)
                if (near(pixel(f, px, 78.5), qcolor(t.arm.headshell))) return px;
            return -1.0;
        };
        if (reduce) {
            EXPECT_NEAR(headshellLeft(armNow), 84 + 32 - 9, 1);
        } else {
            EXPECT_NEAR(headshellLeft(armNow), 84 + 65 - 9, 1);
            const double mid = headshellLeft(armNow + 0.2);
            EXPECT_LT(mid, 84 + 65 - 9 - 2);
            EXPECT_GT(mid, 84 + 32 - 9 + 2);
            EXPECT_NEAR(headshellLeft(armNow + 0.5), 84 + 32 - 9, 1);
        }
    }
}

TEST(LinearArm, RailGradientIsBuiltOnce)
{
    EXPECT_EQ(&railGradient(), &railGradient());
    ASSERT_EQ(railGradient().gradient.stops.size(), 3u);
    EXPECT_DOUBLE_EQ(railGradient().gradient.stops[1].location, 0.5);
}

// --- Arm lock -------------------------------------------------------------------------------------

TEST(ArmLock, LockStandsAtSixtyTwoPercentOfTheTurnedTube)
{
    ThemedTonearm t = arm(Theme::ArmStyle::straight);
    const QTransform lock = t.lockTransform(-20);
    const QPointF along = QPointF(170, 34) + 0.62 * (QPointF(113, 129) - QPointF(170, 34));
    QTransform turn;
    turn.translate(170, 34);
    turn.rotate(-20);
    turn.translate(-170, -34);
    const QPointF expected = turn.map(along);
    const QPointF origin = lock.map(QPointF(0, 0));
    EXPECT_NEAR(origin.x(), expected.x(), 0.05);
    EXPECT_NEAR(origin.y(), expected.y(), 0.05);

    // +y runs along the turned tube towards the headshell, +x across it.
    const QPointF down = lock.map(QPointF(0, 1)) - origin;
    const QPointF tube = turn.map(QPointF(113, 129)) - turn.map(QPointF(170, 34));
    const double len = std::hypot(tube.x(), tube.y());
    EXPECT_NEAR(down.x(), tube.x() / len, 1e-3);
    EXPECT_NEAR(down.y(), tube.y() / len, 1e-3);
    const QPointF across = lock.map(QPointF(1, 0)) - origin;
    EXPECT_NEAR(across.x() * tube.x() + across.y() * tube.y(), 0, 1e-6);
    // A quarter turn anticlockwise on screen from +y (y grows downward).
    EXPECT_NEAR(across.x(), down.y(), 1e-6);
    EXPECT_NEAR(across.y(), -down.x(), 1e-6);
}

TEST(ArmLock, ClampAndLatchAreDrawnInTheMetalAtTheLock)
{
    ThemedTonearm t = arm(Theme::ArmStyle::straight);  // stopped: at rest, −20°
    const QTransform lock = t.lockTransform(t.armAngle(armNow));
    const QImage clamp = canvas([&](GraphicsContext& ctx) { t.lockClampCanvas(ctx, armNow); });
    const QImage latch = canvas([&](GraphicsContext& ctx) { t.lockLatchCanvas(ctx, armNow); });

    // The slot darkens the clamp's middle; the body outside the jaws is opaque metal.
    const QPointF middle = lock.map(QPointF(0, 0));
    const QPointF bodyEnd = lock.map(QPointF(-6.8, 0));
    EXPECT_EQ(pixel(clamp, bodyEnd.x(), bodyEnd.y()).alpha(), 255);
    EXPECT_LT(pixel(clamp, middle.x(), middle.y()).lightness(), pixel(clamp, bodyEnd.x(), bodyEnd.y()).lightness());
    // Nothing of the clamp along the tube beyond its 8-point width (the shadow aside).
    const QPointF past = lock.map(QPointF(0, -7));
    EXPECT_LT(pixel(clamp, past.x(), past.y()).alpha(), 10);

    // The latch bar lies across the tube at the same point; the knob sits at its −x end.
    const QPointF bar = lock.map(QPointF(3, 0));
    EXPECT_EQ(pixel(latch, bar.x(), bar.y()).alpha(), 255);
    const QPointF offBar = lock.map(QPointF(0, -3));
    EXPECT_LT(pixel(latch, offBar.x(), offBar.y()).alpha(), 40);
}

TEST(ArmLock, OneColourMetalFillsPlainly)
{
    ThemedTonearm t = arm(Theme::ArmStyle::straight);
    t.arm.pivot = {Color::rgb255(200, 40, 40)};
    const QTransform lock = t.lockTransform(t.armAngle(armNow));
    const QImage latch = canvas([&](GraphicsContext& ctx) { t.lockLatchCanvas(ctx, armNow); });
    const QPointF a = lock.map(QPointF(-2, 0.6));
    const QPointF b = lock.map(QPointF(5, 0.6));
    EXPECT_TRUE(near(pixel(latch, a.x(), a.y()), QColor(200, 40, 40)));
    EXPECT_TRUE(near(pixel(latch, b.x(), b.y()), QColor(200, 40, 40)));
}

TEST(ArmLock, SoftShadowBlursAndMovesOnlyItsOwnPath)
{
    const QImage image = canvas([](GraphicsContext& ctx) {
        drawSoftShadow(ctx, Path::rect({100, 60, 40, 40}), 1.5, 10, 20, 0.5);
        ctx.fill(Path::rect({200, 60, 20, 20}), Color::white());
    });
    EXPECT_NEAR(pixel(image, 130, 95).alpha(), 0.5 * 255, 4);
    EXPECT_EQ(pixel(image, 102, 70).alpha(), 0);
    EXPECT_EQ(pixel(image, 210, 70), QColor(Qt::white));  // not moved, not blurred
}

// --- Sheet ----------------------------------------------------------------------------------------

TEST(ArmSheet, LinearArmsAndLocks)
{
    const double scale = 3;
    std::vector<std::pair<QString, QImage>> tiles;
    const auto& poses = sheetPoses;
    for (const auto& pose : poses) {
        ThemedTonearm t = arm(Theme::ArmStyle::linear, playing(pose.played));
        t.state.isPlaying = pose.isPlaying;
        t.movesTonearm = true;
        const double travel = carriageTravel(t.state, t.options, t.shownFraction(armNow));
        const View deck = ZStack(Alignment::topLeading(),
                                 {Circle().fill(Color::rgb255(24, 24, 26)).frame(124, 124).offset(22, 23),
                                  t.linearArm(196 - t.center.x() - 4, t.center.x() + travel)})
                              .frame(356, 170, Alignment::topLeading());
        tiles.emplace_back(QStringLiteral("linear, %1").arg(pose.name), render(deck, {356, 170}, scale));
    }
    for (const bool straight : {true, false}) {
        ThemedTonearm t = arm(straight ? Theme::ArmStyle::straight : Theme::ArmStyle::sCurve);
        t.isLocked = true;
        const double angle = t.armAngle(armNow);
        const QImage image = canvas([&](GraphicsContext& ctx) {
            // The parked tube for orientation only: the lock is what this tile shows.
            GraphicsContext tube = ctx;
            tube.translateBy(170, 34);
            tube.rotate(Angle::degrees(angle));
            tube.translateBy(-170, -34);
            StrokeStyle s;
            s.lineWidth = 3.6;
            s.lineCap = LineCap::round;
            tube.stroke(ThemedTonearm::fullTubePath(straight), t.arm.tube, s);
            t.lockClampCanvas(ctx, armNow);
            t.lockLatchCanvas(ctx, armNow);
        }, scale);
        tiles.emplace_back(QStringLiteral("lock, %1 tube at rest").arg(straight ? "straight" : "S-curve"), image);
    }
    const QSize cell(int(356 * scale) + 40, int(170 * scale) + 50);
    QImage sheet(cell.width() * 2, cell.height() * int((tiles.size() + 1) / 2), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(226, 222, 214));
    QPainter painter(&sheet);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        QImage image = tiles[i].second;
        image.setDevicePixelRatio(1);
        const QPoint origin(int(i % 2) * cell.width() + 20, int(i / 2) * cell.height() + 10);
        painter.drawImage(origin, image);
        painter.drawText(QRect(origin + QPoint(0, image.height() + 6), QSize(cell.width(), 24)), tiles[i].first);
    }
    painter.end();
    EXPECT_TRUE(sheet.save(sheetDir() + QStringLiteral("/tonearms-linear-and-lock.png")));

    // The carriage travels along the rails from the start of the song to its end.
    EXPECT_GT(differingPixels(tiles[1].second, tiles[2].second), 300);
    EXPECT_GT(differingPixels(tiles[2].second, tiles[3].second), 300);
    EXPECT_GT(differingPixels(tiles[0].second, tiles[1].second), 300) << "from its rest onto the record";
    // Each lock is drawn.
    for (std::size_t i = 4; i < tiles.size(); ++i) EXPECT_GT(recordtest::inkedPixels(tiles[i].second), 500) << tiles[i].first.toStdString();
}

TEST(ArmSheet, ThemedArmsOfTheCatalogue)
{
    // One theme of each arm style, in table order, on its own deck backdrop with a plain record.
    std::vector<const Theme*> styles;
    for (const Theme::ArmStyle style : {Theme::ArmStyle::sCurve, Theme::ArmStyle::straight, Theme::ArmStyle::linear}) {
        for (const Theme& theme : Theme::library()) {
            if (theme.arm() && theme.arm()->style == style) {
                styles.push_back(&theme);
                break;
            }
        }
    }
    ASSERT_EQ(styles.size(), 3u);
    const auto& poses = sheetPoses;
    struct Row {
        const Theme* theme;
        bool small, locked;
    };
    std::vector<Row> rows;
    for (const Theme* theme : styles) {
        rows.push_back({theme, false, false});
        rows.push_back({theme, false, true});
    }
    for (const Theme* theme : styles) rows.push_back({theme, true, false});

    const double scale = 2;
    std::vector<std::vector<QImage>> drawn(rows.size());
    const QSize tile(int(356 * scale), int(170 * scale));
    QImage sheet((tile.width() + 10) * 4 + 10, (tile.height() + 30) * int(rows.size()) + 10, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(226, 222, 214));
    QPainter painter(&sheet);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t col = 0; col < std::size(poses); ++col) {
            ThemedTonearm t;
            t.arm = *rows[r].theme->arm();
            t.state = playing(poses[col].played);
            t.state.isPlaying = poses[col].isPlaying;
            t.isLocked = rows[r].locked;
            Environment env;
            env.set(movesTonearm, true);
            env.set(isSmallWidget, rows[r].small);
            env.set(timelineDate, std::optional<Date>(armNow));
            std::vector<View> deck;
            if (const auto backdrop = rows[r].theme->backdrop()) deck.push_back(Image(*backdrop).resizable().frame(356, 170));
            deck.push_back(ZStack({Circle().fill(Color::rgb255(20, 20, 22)),
                                   Circle().fill(Color::rgb255(200, 80, 60)).frame(42, 42)})
                               .frame(124, 124)
                               .offset(22, 23));
            deck.push_back(View(t));
            QImage image = render(ZStack(Alignment::topLeading(), deck).frame(356, 170, Alignment::topLeading()), {356, 170},
                                  scale, env, armNow);
            image.setDevicePixelRatio(1);
            drawn[r].push_back(image);
            const QPoint origin(int(col) * (tile.width() + 10) + 10, int(r) * (tile.height() + 30) + 10);
            painter.drawImage(origin, image);
            painter.drawText(QRect(origin + QPoint(0, tile.height() + 4), QSize(tile.width(), 20)),
                             QStringLiteral("%1 (%2)%3%4, %5")
                                 .arg(rows[r].theme->id, QStringList{"S-curve", "straight", "linear"}[int(t.arm.style)],
                                      rows[r].small ? QStringLiteral(", small widget") : QString(),
                                      rows[r].locked ? QStringLiteral(", locked") : QString(), poses[col].name));
        }
    }
    painter.end();
    EXPECT_TRUE(sheet.save(sheetDir() + QStringLiteral("/tonearms-themed.png")));

    // A free arm swings across the record as the song plays. A locked arm (only ever shown at rest: a
    // playing deck shows the plain scene) carries its clamp and latch on the tube, except a linear arm,
    // which has no lock: on its rest it differs from the free arm by the lock alone.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(testing::Message() << rows[r].theme->id.toStdString() << (rows[r].small ? " small" : "")
                                        << (rows[r].locked ? " locked" : ""));
        EXPECT_GT(differingPixels(drawn[r][1], drawn[r][3]), 300) << "start and end of the song";
        if (!rows[r].locked) continue;
        const auto free = std::find_if(rows.begin(), rows.end(),
                                       [&](const auto& row) { return row.theme == rows[r].theme && !row.locked && row.small == rows[r].small; });
        ASSERT_NE(free, rows.end());
        const int lock = differingPixels(drawn[std::size_t(free - rows.begin())][0], drawn[r][0]);
        if (rows[r].theme->arm()->style == ThemeArmStyle::linear) EXPECT_EQ(lock, 0) << "a linear arm has no lock";
        else EXPECT_GT(lock, 150) << "the lock on the resting arm";
    }
}

TEST(ArmSheet, EveryArmOfTheCatalogueHalfway)
{
    // Every turntable theme's own arm colours, at full size halfway through a song.
    std::vector<const Theme*> themes;
    for (const Theme& theme : Theme::library())
        if (theme.arm()) themes.push_back(&theme);
    ASSERT_FALSE(themes.empty());
    const int columns = 8;
    const QSize tile(240, 255);  // the arm's part of the deck at scale 1.5
    QImage sheet(columns * (tile.width() + 6) + 6, int((themes.size() + columns - 1) / columns) * (tile.height() + 22) + 6,
                 QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(226, 222, 214));
    QPainter painter(&sheet);
    Environment env;
    env.set(movesTonearm, true);
    env.set(timelineDate, std::optional<Date>(armNow));
    for (std::size_t i = 0; i < themes.size(); ++i) {
        ThemedTonearm t;
        t.arm = *themes[i]->arm();
        t.state = playing(0.5);
        std::vector<View> deck;
        if (const auto backdrop = themes[i]->backdrop()) deck.push_back(Image(*backdrop).resizable().frame(356, 170));
        deck.push_back(Circle().fill(Color::rgb255(20, 20, 22)).frame(124, 124).offset(22, 23));
        deck.push_back(View(t));
        QImage image = render(ZStack(Alignment::topLeading(), deck).frame(356, 170, Alignment::topLeading()), {356, 170},
                              1.5, env, armNow);
        image.setDevicePixelRatio(1);
        // The arm shows on its deck, and in its own tube colour. A light metal deck can share the tube's
        // colour, so the colour is counted on a dark ground, which has none of it.
        deck.pop_back();
        QImage bare = render(ZStack(Alignment::topLeading(), deck).frame(356, 170, Alignment::topLeading()), {356, 170}, 1.5, env, now);
        EXPECT_GT(differingPixels(image, bare), 300) << themes[i]->id.toStdString();
        const View ground = Color::rgb255(40, 40, 44).frame(356, 170);
        const QImage onGround = render(ZStack(Alignment::topLeading(), {ground, View(t)}).frame(356, 170, Alignment::topLeading()),
                                       {356, 170}, 1.5, env, armNow);
        const QColor tube = t.arm.tube.resolve().toQColor();
        int tubeColoured = 0;
        for (int y = 0; y < onGround.height(); ++y)
            for (int x = 0; x < onGround.width(); ++x) tubeColoured += near(onGround.pixelColor(x, y), tube, 10);
        EXPECT_GT(tubeColoured, 40) << themes[i]->id.toStdString();
        const QPoint origin(int(i % columns) * (tile.width() + 6) + 6, int(i / columns) * (tile.height() + 22) + 6);
        painter.drawImage(origin, image, QRect(int(80 * 1.5), 0, tile.width(), tile.height()));
        painter.drawText(QRect(origin + QPoint(0, tile.height() + 2), QSize(tile.width(), 18)), themes[i]->id);
    }
    painter.end();
    EXPECT_TRUE(sheet.save(sheetDir() + QStringLiteral("/tonearms-catalogue.png")));
}

// --- Classic vector arm ---------------------------------------------------------------------------

namespace {

struct ClassicCase {
    const char* name;
    bool playing;
    bool small;
    bool single;  // a single, with the options' seven-inch on
    LabelSize label;
    bool moves;
    std::optional<double> played;
    std::optional<double> armPosition;
    double angle;
};

TonearmView classic(const ClassicCase& c)
{
    TonearmView v;
    v.recordSize = 200;
    v.state = playing(c.played);
    v.state.isPlaying = c.playing;
    v.state.isSingle = c.single;
    v.options.sevenInch = c.single;
    v.options.labelSize = c.label;
    v.options.armPosition = c.armPosition;
    v.movesTonearm = c.moves;
    v.isSmall = c.small;
    return v;
}

class ClassicAngle : public testing::TestWithParam<ClassicCase> {};

// The direction the classic arm points in, in degrees from straight down (positive over the record).
double drawnAngle(const QImage& image, QPointF pivot, double radius)
{
    return screenDirection(image, pivot, radius, 30, 170, 120) - 90;
}

}  // namespace

TEST_P(ClassicAngle, FollowsItsRules)
{
    EXPECT_NEAR(classic(GetParam()).armAngle(armNow), GetParam().angle, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    TonearmView, ClassicAngle,
    testing::Values(
        ClassicCase{"pausedFull", false, false, false, LabelSize::standard, true, 0.5, 0.7, -4},
        ClassicCase{"pausedSmall", false, true, true, LabelSize::standard, true, 0.5, 0.7, -9},
        ClassicCase{"parkedLp", true, false, false, LabelSize::standard, false, 0.5, std::nullopt, 25},
        ClassicCase{"parkedSmallLp", true, true, false, LabelSize::standard, false, 0.5, std::nullopt, 7.9},
        ClassicCase{"parkedSingle", true, false, true, LabelSize::standard, false, 0.5, std::nullopt, 33},
        ClassicCase{"parkedSmallSingle", true, true, true, LabelSize::standard, false, 0.5, std::nullopt, 21},
        ClassicCase{"halfway", true, false, false, LabelSize::standard, true, 0.5, std::nullopt, 22.2},
        ClassicCase{"halfwaySmallLabel", true, false, false, LabelSize::small, true, 0.5, std::nullopt, 22.2},
        ClassicCase{"halfwayLargeLabel", true, false, false, LabelSize::large, true, 0.5, std::nullopt, 20.95},
        ClassicCase{"endLargeLabel", true, false, false, LabelSize::large, true, 1.0, std::nullopt, 27.5},
        ClassicCase{"end", true, false, false, LabelSize::standard, true, 1.0, std::nullopt, 30},
        ClassicCase{"halfwaySmall", true, true, false, LabelSize::standard, true, 0.5, std::nullopt, 11.35},
        ClassicCase{"singleHalfway", true, false, true, LabelSize::standard, true, 0.5, std::nullopt, 36.5},
        ClassicCase{"noProgressUsesPosition", true, false, false, LabelSize::standard, true, std::nullopt, 0.5, 22.2},
        ClassicCase{"positionPastEnd", true, false, false, LabelSize::standard, false, std::nullopt, 1.4, 30},
        ClassicCase{"positionBeforeStart", true, false, false, LabelSize::standard, false, std::nullopt, -0.3, 14.4},
        ClassicCase{"positionNaN", true, false, false, LabelSize::standard, false, std::nullopt, qQNaN(), 14.4}),
    [](const testing::TestParamInfo<ClassicCase>& info) { return std::string(info.param.name); });

TEST(TonearmView, SevenInchOptionAloneKeepsTheLpSweep)
{
    ClassicCase c{"", true, false, false, LabelSize::standard, false, std::nullopt, std::nullopt, 0};
    TonearmView v = classic(c);
    v.options.sevenInch = true;
    v.state.isSingle = std::nullopt;
    EXPECT_NEAR(v.armAngle(armNow), 25, 1e-9);
    v.state.isSingle = false;
    EXPECT_NEAR(v.armAngle(armNow), 25, 1e-9);
}

TEST(TonearmView, CurvedTubeOnlyAtFullSize)
{
    TonearmView v;
    v.recordSize = 200;
    v.options.armShape = ArmShape::curved;
    EXPECT_TRUE(v.drawsCurvedTube());
    v.isSmall = true;
    EXPECT_FALSE(v.drawsCurvedTube());
    v.isSmall = false;
    v.options.armShape = ArmShape::straight;
    EXPECT_FALSE(v.drawsCurvedTube());

    // The turned curve starts at the pivot and ends on the frame's centre line at the tube's length.
    v.options.armShape = ArmShape::curved;
    const Path path = v.curvedTubePath();
    EXPECT_NEAR(path.qpath().elementAt(0).x, 7, 1e-6);
    EXPECT_NEAR(path.qpath().elementAt(0).y, 0, 1e-6);
    EXPECT_NEAR(path.currentPoint().x(), 7, 1e-6);
    EXPECT_NEAR(path.currentPoint().y(), 172, 1e-6);
}

TEST(TonearmView, CurvedTubeRunsFromThePivotIntoTheHeadshell)
{
    for (const ClassicLook look : {ClassicLook::classic, ClassicLook::nightglow}) {
        ClassicCase c{"", true, false, false, LabelSize::standard, false, std::nullopt, std::nullopt, 0};
        TonearmView v = classic(c);  // parked over the record at 25°
        v.options.armShape = ArmShape::curved;
        v.look = look;
        v.layer = DeckLayer::arm;
        // The record's frame sits 15 points in from the picture's corner, as inside a face.
        const QImage image = render(ZStack(Alignment::topLeading(), {v.drawing(armNow)}).padding(15).frame(260, 260, Alignment::topLeading()),
                                    {260, 260}, 3);
        const double angle = v.armAngle(armNow);
        const QPointF p = v.pivotPoint() + QPointF(15, 15);
        QTransform toScreen;
        toScreen.translate(p.x(), p.y());
        toScreen.rotate(angle);
        toScreen.translate(-0.035 * v.recordSize, 0);
        const Path path = v.curvedTubePath();
        SCOPED_TRACE(int(look));
        for (const double share : {0.1, 0.3, 0.5, 0.7, 0.9, 0.97, 1.0}) {
            const QPointF q = toScreen.map(path.trimmed(0, share).currentPoint());
            EXPECT_GT(pixel(image, q.x(), q.y()).alpha(), 200) << share;
        }
        // The tube's end lies under the headshell's turning point.
        const QPointF end = toScreen.map(QPointF(0.035 * v.recordSize, v.tubeLength()));
        EXPECT_GT(pixel(image, end.x(), end.y()).alpha(), 200);
    }
}

TEST(TonearmView, BodyReadsTheEnvironmentItIsPlacedIn)
{
    TonearmView v;
    v.recordSize = 200;
    const auto at = [&](const Environment& env, QPointF p) {
        const View placed = ZStack(Alignment::topLeading(), {View(v)}).frame(240, 240, Alignment::topLeading());
        return pixel(render(placed, {240, 240}, 2, env, armNow), p.x(), p.y());
    };
    // The small widget's bearing ring: radius 17 about (190, 6.2), its band 4 wide.
    const QPointF band(190 - 15.5, 6.2);
    Environment small;
    small.set(isSmallWidget, true);
    EXPECT_EQ(at(small, band).alpha(), 255);
    EXPECT_LT(at(Environment(), band).alpha(), 120);
    // The polished look darkens the full-size pivot (196, 10) to its bearing.
    Environment frost;
    frost.set(classicLookKey, ClassicLook::frost);
    EXPECT_LT(at(frost, {193, 12}).lightness(), 80);
    EXPECT_GT(at(Environment(), {193, 12}).lightness(), 120);
    // The arm layer leaves the pivot out.
    Environment armOnly;
    armOnly.set(deckLayer, DeckLayer::arm);
    EXPECT_EQ(at(armOnly, {188, 16}).alpha(), 0);
}

TEST(TonearmView, PolishedOnlyForTheFourLooksOutsideGlass)
{
    TonearmView v;
    for (const ClassicLook look : {ClassicLook::classic, ClassicLook::colourField, ClassicLook::sleeve,
                                   ClassicLook::pictureDisc, ClassicLook::player}) {
        v.look = look;
        EXPECT_FALSE(v.isPolished());
    }
    for (const ClassicLook look : {ClassicLook::frost, ClassicLook::prism, ClassicLook::nightglow, ClassicLook::sorbet}) {
        v.look = look;
        v.isGlass = false;
        EXPECT_TRUE(v.isPolished());
        v.isGlass = true;
        EXPECT_FALSE(v.isPolished());
    }
}

TEST(TonearmView, LayersShowTheirOwnPieces)
{
    ClassicCase c{"", false, false, false, LabelSize::standard, false, std::nullopt, std::nullopt, 0};
    TonearmView v = classic(c);
    const QPointF p = v.pivotPoint();  // (196, 10)
    const auto drawn = [&](DeckLayer layer) {
        TonearmView l = v;
        l.layer = layer;
        return render(l.drawing(armNow).frame(240, 240, Alignment::topLeading()), {240, 240}, 2);
    };
    const QPointF tubeMid(p.x() - std::sin(-4 * std::numbers::pi / 180) * 100,
                          p.y() + std::cos(-4 * std::numbers::pi / 180) * 100);
    for (const auto& [layer, pivotShown, armShown] :
         {std::tuple{DeckLayer::all, true, true}, std::tuple{DeckLayer::top, true, false},
          std::tuple{DeckLayer::arm, false, true}, std::tuple{DeckLayer::disc, false, false}}) {
        const QImage image = drawn(layer);
        EXPECT_EQ(pixel(image, p.x() - 8, p.y() + 3).alpha() > 200, pivotShown) << int(layer);
        EXPECT_EQ(pixel(image, tubeMid.x(), tubeMid.y()).alpha() > 200, armShown) << int(layer);
    }
}

TEST(TonearmView, GlassArmIsTranslucentWithoutShadowOrRing)
{
    ClassicCase c{"", false, true, false, LabelSize::standard, false, std::nullopt, std::nullopt, 0};
    TonearmView v = classic(c);
    v.isGlass = true;
    v.look = ClassicLook::frost;
    const QImage image = render(v.drawing(armNow).frame(240, 240, Alignment::topLeading()), {240, 240}, 2);
    const QPointF p = v.pivotPoint();
    // Base white at 85 % beside the tube; nothing where the bearing ring would lie round it.
    EXPECT_NEAR(pixel(image, p.x() + 6, p.y() - 2).alpha(), 0.85 * 255, 4);
    EXPECT_EQ(pixel(image, p.x() - 0.075 * 200, p.y() + 4).alpha(), 0);
}

TEST(TonearmView, ArmShadowOfThePolishedArmFallsTheSameWayAtEveryAngle)
{
    for (const double angle : {-4.0, 25.0, 60.0}) {
        const View square = Rectangle().fill(Color::white()).frame(20, 20);
        const View shadowed =
            ArmShadow(square, false, true, 130, angle).rotationEffect(Angle::degrees(angle)).frame(100, 100);
        const QImage image = render(shadowed, {100, 100}, 2);
        // u = 1: the near shadow lies 1.2 right and 1.6 down of the square, whatever the angle;
        // find the dark mass's centre well outside the square.
        double sx = 0, sy = 0, n = 0;
        for (double y = 20; y < 80; y += 0.5) {
            for (double x = 20; x < 80; x += 0.5) {
                const QColor c = pixel(image, x, y);
                if (c.alpha() > 10 && c.lightness() < 60) {
                    sx += x - 50;
                    sy += y - 50;
                    n += 1;
                }
            }
        }
        ASSERT_GT(n, 0) << angle;
        EXPECT_GT(sx / n, 1) << angle;
        EXPECT_GT(sy / n, 1.5) << angle;
        EXPECT_NEAR(std::atan2(sy / n, sx / n) * 180 / std::numbers::pi, 56, 8) << angle;
    }
}

TEST(TonearmView, PlainShadowTurnsWithTheArm)
{
    const View square = Rectangle().fill(Color::white()).frame(20, 20);
    // Unturned: the shadow falls (1, 2) for R = 100; turned a quarter, it falls (−2, 1).
    const QImage image =
        render(ArmShadow(square, false, false, 100, 90).rotationEffect(Angle::degrees(90)).frame(100, 100), {100, 100}, 2);
    EXPECT_GT(pixel(image, 39.2, 55).alpha(), 20);   // left of the square
    EXPECT_LT(pixel(image, 60.8, 55).alpha(), 10);   // nothing right of it
}

TEST(PolishedPieces, SizesForARecordOfTwoHundred)
{
    const auto full = collarBands(200, false);
    EXPECT_NEAR(full[0].y, 10, 1e-9);
    EXPECT_NEAR(full[0].height, 11, 1e-9);
    EXPECT_NEAR(full[1].y, 153, 1e-9);
    EXPECT_NEAR(full[1].height, 10, 1e-9);
    const auto small = collarBands(200, true);
    EXPECT_NEAR(small[0].y, 0.026 * 200, 1e-9);
    EXPECT_NEAR(small[1].y, 0.641 * 200, 1e-9);

    // Pivot at full size: plinth 37.5 across (translucent), bearing 25 (dark), cap 7.5 (bright).
    const QPointF p(120, 120);
    const QImage pivot = render(polishedPivot(200, false, p).frame(240, 240, Alignment::topLeading()), {240, 240}, 4);
    EXPECT_GT(pixel(pivot, p.x() - 1, p.y() - 1).lightness(), 150);          // cap
    EXPECT_LT(pixel(pivot, p.x() - 9, p.y() + 3).lightness(), 60);            // bearing
    EXPECT_EQ(pixel(pivot, p.x() - 9, p.y() + 3).alpha(), 255);
    const int plinth = pixel(pivot, p.x() - 16, p.y()).alpha();               // plinth only
    EXPECT_GT(plinth, 30);
    EXPECT_LT(plinth, 160);
    EXPECT_LT(pixel(pivot, p.x() - 21, p.y()).alpha(), 25);                   // past the plinth
    // Small widget: no plinth; bearing 18 across.
    const QImage smallPivot = render(polishedPivot(200, true, p).frame(240, 240, Alignment::topLeading()), {240, 240}, 4);
    EXPECT_LT(pixel(smallPivot, p.x() - 10.5, p.y() - 4).alpha(), 25);
    EXPECT_EQ(pixel(smallPivot, p.x() - 7.5, p.y()).alpha(), 255);
}

TEST(PolishedPieces, StraightTubeIsChromeWithDarkCollars)
{
    ClassicCase c{"", false, false, false, LabelSize::standard, false, std::nullopt, std::nullopt, 0};
    TonearmView v = classic(c);
    v.look = ClassicLook::frost;
    const View arm = ZStack(Alignment::top(), {v.tube(), collars(200, false, 172, 6)}).frame(14, 172);
    const QImage image = render(arm, {14, 172}, 4);
    EXPECT_LT(pixel(image, 7, 15).lightness(), 60);   // first collar
    EXPECT_LT(pixel(image, 7, 158).lightness(), 60);  // second collar
    EXPECT_GT(pixel(image, 6.2, 80).lightness(), 180);  // chrome's bright band left of the middle
    EXPECT_EQ(pixel(image, 1.5, 80).alpha(), 0);        // the tube is 6 wide, centred in 14
}

TEST(BearingRingView, BandEdgeAndHighlightRadii)
{
    const std::vector<Color> metal{Color::rgb255(250, 250, 250), Color::rgb255(160, 160, 160),
                                   Color::rgb255(110, 110, 110)};
    const QImage ring = render(View(BearingRing{metal}).frame(26, 26), {26, 26}, 8);
    // The band between radius 9.88 and 13 is opaque metal; inside it only the faint well.
    EXPECT_EQ(pixel(ring, 13 + 11.5, 13).alpha(), 255);
    EXPECT_LT(pixel(ring, 13 + 8, 13).alpha(), 120);  // the well and the shadow under it
    // The inner edge line darkens radius 9.88 against the band just outside it.
    EXPECT_LT(pixel(ring, 13 + 9.88, 13).lightness(), pixel(ring, 13 + 11.2, 13).lightness());
    // The highlight arc at radius 12.7 runs over the top-left, not the bottom-right.
    const double d = 12.7 / std::sqrt(2.0);
    EXPECT_GT(pixel(ring, 13 - d, 13 - d).lightness(), pixel(ring, 13 - 11.3 / std::sqrt(2.0), 13 - 11.3 / std::sqrt(2.0)).lightness() - 5);
    EXPECT_GT(pixel(ring, 13 - d, 13 - d).lightness(), pixel(ring, 13 + d, 13 + d).lightness());
}

TEST(TonearmView, StartingASongGlidesTheArmOverFourTenthsOfASecond)
{
    ClassicCase c{"", false, false, false, LabelSize::standard, false, std::nullopt, std::nullopt, 0};
    TonearmView stopped = classic(c);
    TonearmView started = stopped;
    started.state.isPlaying = true;  // parked at 25°
    const QPointF p = stopped.pivotPoint();
    FrameRenderer frames({240, 240}, 2);
    frames.setView(stopped.drawing(armNow).frame(240, 240, Alignment::topLeading()), armNow - 5);
    frames.setView(started.drawing(armNow).frame(240, 240, Alignment::topLeading()), armNow);
    EXPECT_NEAR(drawnAngle(frames.render(armNow), p, 80), -4, 1.5);
    const double mid = drawnAngle(frames.render(armNow + 0.2), p, 80);
    EXPECT_GT(mid, 2);
    EXPECT_LT(mid, 23);
    EXPECT_NEAR(drawnAngle(frames.render(armNow + 0.5), p, 80), 25, 1.5);

    // Under reduce motion the arm stands at its new angle at once.
    stopped.reduceMotion = started.reduceMotion = true;
    FrameRenderer still({240, 240}, 2);
    still.setView(stopped.drawing(armNow).frame(240, 240, Alignment::topLeading()), armNow - 5);
    still.setView(started.drawing(armNow).frame(240, 240, Alignment::topLeading()), armNow);
    EXPECT_NEAR(drawnAngle(still.render(armNow), p, 80), 25, 1.5);
}

TEST(ArmSheet, ClassicArms)
{
    const double scale = 2, r = 200;
    const auto& poses = sheetPoses;
    const struct {
        const char* name;
        ClassicLook look;
        bool glass, small;
        ArmShape shape;
    } forms[] = {{"plain", ClassicLook::classic, false, false, ArmShape::deck},
                 {"plain curved", ClassicLook::classic, false, false, ArmShape::curved},
                 {"polished", ClassicLook::frost, false, false, ArmShape::deck},
                 {"polished curved", ClassicLook::nightglow, false, false, ArmShape::curved},
                 {"glass", ClassicLook::prism, true, false, ArmShape::deck},
                 {"small", ClassicLook::classic, false, true, ArmShape::deck},
                 {"small polished", ClassicLook::sorbet, false, true, ArmShape::deck}};
    const QSize tile(int(250 * scale), int(230 * scale));
    QImage sheet(tile.width() * 4 + 40, (tile.height() + 30) * int(std::size(forms)) + 20,
                 QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(226, 222, 214));
    QPainter painter(&sheet);
    for (std::size_t row = 0; row < std::size(forms); ++row) {
        std::vector<QImage> poseTiles;
        for (std::size_t col = 0; col < std::size(poses); ++col) {
            TonearmView v;
            v.recordSize = r;
            v.state = playing(poses[col].played);
            v.state.isPlaying = poses[col].isPlaying;
            v.movesTonearm = true;
            v.look = forms[row].look;
            v.isGlass = forms[row].glass;
            v.isSmall = forms[row].small;
            v.options.armShape = forms[row].shape;
            const View record = ZStack({Circle().fill(forms[row].glass ? Color::rgb255(70, 90, 140) : Color::rgb255(22, 22, 24)),
                                        Circle().fill(Color::rgb255(200, 80, 60)).frame(0.33 * r, 0.33 * r)})
                                    .frame(r, r);
            const View deck = ZStack(Alignment::topLeading(), {record, v.drawing(armNow)})
                                  .padding(15)
                                  .frame(250, 230, Alignment::topLeading())
                                  .background(forms[row].glass ? Color::rgb255(40, 60, 110) : Color::rgb255(150, 140, 128));
            QImage image = render(deck, {250, 230}, scale);
            image.setDevicePixelRatio(1);
            poseTiles.push_back(image);
            const QPoint origin(int(col) * (tile.width() + 8) + 10, int(row) * (tile.height() + 30) + 10);
            painter.drawImage(origin, image);
            painter.drawText(QRect(origin + QPoint(0, tile.height() + 4), QSize(tile.width(), 20)),
                             QStringLiteral("%1, %2").arg(forms[row].name, poses[col].name));
        }
        // Each arm swings over the record from the start of the song to its end.
        EXPECT_GT(differingPixels(poseTiles[1], poseTiles[3]), 300) << forms[row].name;
    }
    painter.end();
    EXPECT_TRUE(sheet.save(sheetDir() + QStringLiteral("/tonearms-classic.png")));
}

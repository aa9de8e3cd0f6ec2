/*
 * Checks the deck's view and its turning record: the base colour kept between decks, the payload's
 * clock and period, the list of held images, the visible part of a layer, relighting, and the
 * spin's start, coast and hand-over to a new scene. Scenes are built by hand and the deck is
 * driven through show, update and relight. Saved colours, kept records and surface keys are shared
 * by the whole process, so tests clear them first and put them back afterwards.
 */
#include "FullScreenDeck.h"
#include "ScriptedPageView.h"
#include "SurfaceCache.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QVariantList>

#include <numbers>

namespace {

FullScreenPayload payloadOf(bool playing, double spinPeriod = 18)
{
    // With no duration set, the payload gives no song clock, so the spin tests depend only on the
    // play state and the period.
    FullScreenPayload p;
    p.isPlaying = playing;
    p.spinPeriod = spinPeriod;
    return p;
}

// A shown scene with a record and a wobbling layer: one spinner each way.
FullScreenDeck::Stack turningScene()
{
    FullScreenDeck::Stack s;
    s.layer = layers::Layer::make();
    auto rotor = layers::Layer::make();
    auto inner = layers::Layer::make();
    s.rotor = rotor;
    // The number beside a layer is its direction: 1 turns with the record, -1 against it. The
    // tests rely on this order, with the rotor first.
    s.spinners = {{rotor, 1.0}, {inner, -1.0}};
    return s;
}

}  // namespace

// Only a list of exactly three real numbers counts. A list of two or four falls back to black, and
// so does one holding the text "0.3", although QVariant could convert it.
TEST(DeckView, SavedBaseColourIsThreeNumbersOrBlack)
{
    struct Case {
        QVariant saved;
        QColor expected;
    };
    const std::vector<Case> cases = {
        {QVariantList{0.2, 0.3, 0.4}, QColor::fromRgbF(0.2f, 0.3f, 0.4f)},
        {QVariantList{0.2, 0.3}, Qt::black},
        {QVariantList{1, 0, 0, 1}, Qt::black},
        {QVariantList{0.2, QStringLiteral("0.3"), 0.4}, Qt::black},
        {QVariant(QStringLiteral("red")), Qt::black},
        {QVariant(), Qt::black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved.toString().toStdString());
        // The colour is saved before the deck is made, because the deck reads it as it is
        // constructed.
        UserDefaults::standard().set(c.saved, "fullScreenBaseColor");
        FullScreenDeck deck;
        // rgba() compares 8 bits per channel, so rounding on the way from floating point cannot
        // fail the check.
        EXPECT_EQ(deck.viewLayer()->backgroundColor().rgba(), c.expected.rgba());
    }
    UserDefaults::standard().set(QVariant(), "fullScreenBaseColor");
}

// A clear deck neither saves the colour nor paints it. An ordinary deck does both, and the next
// deck made picks the colour up from the defaults.
TEST(DeckView, BaseColourIsStoredUnlessTheDeckIsClear)
{
    UserDefaults::standard().set(QVariant(), "fullScreenBaseColor");
    FullScreenDeck clear;
    clear.isClear = true;
    clear.storeBaseColor({1, 0, 0});
    EXPECT_FALSE(UserDefaults::standard().arrayForKey("fullScreenBaseColor"));
    EXPECT_EQ(clear.viewLayer()->backgroundColor(), QColor(Qt::black));

    FullScreenDeck deck;
    deck.storeBaseColor({0, 0.5, 1});
    EXPECT_EQ(deck.viewLayer()->backgroundColor().rgba(), QColor::fromRgbF(0, 0.5f, 1).rgba());
    FullScreenDeck next;
    EXPECT_EQ(next.viewLayer()->backgroundColor().rgba(), QColor::fromRgbF(0, 0.5f, 1).rgba()) << "a new deck starts in the scene's colour";
    UserDefaults::standard().set(QVariant(), "fullScreenBaseColor");
}

TEST(DeckView, PayloadSetsClockAndPeriod)
{
    FullScreenDeck deck;
    FullScreenPayload p = payloadOf(false, 0);
    p.duration = 240;
    const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000;
    deck.update(p);
    // A period of 0, like the negative one below, would give no usable turn, so the deck falls
    // back to 18 s.
    EXPECT_EQ(deck.period, 18);
    ASSERT_TRUE(deck.clock);
    // A payload with a duration but no position or time stamp starts its clock at 0, as of now.
    EXPECT_EQ(deck.clock->position, 0);
    EXPECT_NEAR(deck.clock->at, now, 1);
    EXPECT_EQ(deck.clock->duration, 240);

    p.spinPeriod = -5;
    p.duration.reset();
    p.position = 12;
    deck.update(p);
    EXPECT_EQ(deck.period, 18);
    EXPECT_FALSE(deck.clock) << "a position without a duration gives no clock";
}

TEST(DeckView, HeldScriptListsRecordsThenTheShownRecordThenSurfaces)
{
    // The keys are taken out and the list emptied in one step, so surfaces kept by earlier tests
    // cannot show up in the script.
    const QStringList saved = std::exchange(SurfaceCache::keptKeys(), {});
    FullScreenDeck::keptRotors().clear();
    FullScreenDeck deck;
    EXPECT_EQ(deck.heldScript(), "Rudodor.held([])");
    QImage img(1, 1, QImage::Format_RGB32);
    deck.keep(img, "rotor", QString("r1"));
    deck.keep(img, "surface", QString("s1"));
    // An image kept as neither a rotor nor a surface is not reported, so l1 is missing from the
    // list below.
    deck.keep(img, "lamp", QString("l1"));
    FullScreenDeck::Stack shown;
    shown.layer = layers::Layer::make();
    shown.record = FullScreenDeck::KeptImage{"r2", img};
    deck.shown = shown;
    SurfaceCache::keptKeys() = {"s0", "s1"};
    // s1 is named twice, once from this deck and once from the cache: the lists are joined as they
    // are, without dropping duplicates.
    EXPECT_EQ(deck.heldScript().toStdString(), R"(Rudodor.held(["r1","r2","s1","s0","s1"]))");
    SurfaceCache::keptKeys() = saved;
    FullScreenDeck::keptRotors().clear();
}

TEST(DeckView, VisibleFrameIsCutToTheDeck)
{
    FullScreenDeck deck;
    deck.widget()->resize(400, 300);
    auto rotor = layers::Layer::make();
    rotor->setBounds({0, 0, 200, 200});
    rotor->setPosition({350, 100});
    // The rotor is centred on x = 350 and 200 wide, so it spans 250 to 450; the deck ends at 400,
    // which leaves 150. Centred on 900, it starts at 800 and nothing is visible.
    EXPECT_EQ(deck.visibleFrame(*rotor), QRectF(250, 0, 150, 200)) << deck.viewLayer()->bounds().width();
    rotor->setPosition({900, 100});
    EXPECT_TRUE(deck.visibleFrame(*rotor).isNull());
}

// An answer can arrive late, for a scene no longer shown or while the next one is being captured.
// Both kinds are dropped, so the lamp keeps its old light.
TEST(DeckView, RelightOnlyForTheShownGenerationOutsideACapture)
{
    FullScreenDeck deck;
    deck.widget()->resize(40, 40);
    FullScreenDeck::Stack s;
    s.layer = layers::Layer::make();
    s.gen = 5;
    auto lamp = layers::Layer::make();
    QImage dark(4, 4, QImage::Format_ARGB32);
    dark.fill(Qt::black);
    lamp->setContents(dark);
    s.images["lamp"] = lamp;
    deck.show(s, std::nullopt);

    QImage bright(4, 4, QImage::Format_ARGB32);
    bright.fill(Qt::white);
    QByteArray png;
    {
        // The block closes the buffer before the bytes are read.
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        bright.save(&b, "PNG");
    }
    const QString url = "data:image/png;base64," + QString::fromLatin1(png.toBase64());
    deck.relight(6, {{"lamp", url}});
    deck.capturing = true;
    deck.relight(5, {{"lamp", url}});
    deck.capturing = false;
    // The condition never holds, so this spends the full 200 ms, time in which a wrongly accepted
    // image would reach the lamp.
    testsupport::waitUntil([] { return false; }, 200);
    EXPECT_EQ(lamp->contents().pixelColor(0, 0), QColor(Qt::black));

    // A name without a layer and a string that is no data URL are passed over and do not keep the
    // lamp's image from arriving.
    deck.relight(5, {{"other", url}, {"lamp", url}, {"broken", "no comma"}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return lamp->contents().pixelColor(0, 0) == QColor(Qt::white); }));
    // The old light fades into the new over 4 s: a moment in, the lamp is still nearly dark.
    const auto* fade = lamp->animation("relight");
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->duration, 4.0);
    // The layer's own contents are already white, so only the presentation shows the fade: 0.4 s
    // is a tenth of the 4 s.
    EXPECT_LT(lamp->presentationContents(fade->beginTime + 0.4).pixelColor(0, 0).lightness(), 80);
    EXPECT_EQ(lamp->presentationContents(fade->beginTime + 4.1).pixelColor(0, 0), QColor(Qt::white));
}

TEST(RecordSpin, PlayingSpinsUpThenTurnsOncePerPeriod)
{
    FullScreenDeck deck;
    deck.show(turningScene(), std::nullopt);
    deck.update(payloadOf(true, 18));
    ASSERT_TRUE(deck.spinning);
    const auto& [rotor, sign] = deck.shown->spinners[0];
    const double omega = 2 * std::numbers::pi / 18;
    const auto* up = rotor->animation("spinUp");
    const auto* turn = rotor->animation("spin");
    ASSERT_TRUE(up && turn);
    // Speeding up evenly from rest covers half of what full speed would in the same time: 0.5 ×
    // 0.9 s × ω = 0.45ω, about 0.157 rad at 18 s a turn.
    EXPECT_NEAR(up->toValue[0] - up->fromValue[0], 0.45 * omega, 1e-9);
    EXPECT_EQ(up->duration, 0.9);
    // Holding the end value keeps the record from dropping back to its old angle should a frame
    // fall between the spin-up and the spin.
    EXPECT_EQ(up->fillMode, layers::FillMode::forwards);
    EXPECT_NEAR(turn->beginTime - up->beginTime, 0.9, 1e-9);
    EXPECT_NEAR(turn->fromValue[0], up->toValue[0], 1e-9);
    // A whole turn ends at the angle it began from, so the repeat shows no seam.
    EXPECT_NEAR(turn->toValue[0] - turn->fromValue[0], 2 * std::numbers::pi, 1e-9) << "one whole turn clockwise";
    EXPECT_EQ(turn->duration, 18);
    EXPECT_TRUE(turn->repeatsForever);
    // The spin-up ends at full speed: its curve's slope at the end is 2, twice its average of 0.45ω/0.9 s.
    const double slope = (up->timing.value(1.0) - up->timing.value(0.999)) / 0.001;
    EXPECT_NEAR(slope, 2, 0.01);

    // The layer that turns the other way gets the same motion negated.
    const auto& inner = deck.shown->spinners[1].first;
    EXPECT_NEAR(inner->animation("spin")->fromValue[0], -turn->fromValue[0], 1e-9);
    EXPECT_NEAR(inner->animation("spinUp")->toValue[0], -up->toValue[0], 1e-9);
}

TEST(RecordSpin, PauseCoastsPeriodChangeRestartsWithoutSpinUp)
{
    FullScreenDeck deck;
    deck.show(turningScene(), std::nullopt);
    deck.update(payloadOf(true, 18));
    // The record is already at speed, so a new period only replaces the turn; another spin-up
    // would make it seem to stop first.
    deck.update(payloadOf(true, 30));
    const auto& rotor = deck.shown->spinners[0].first;
    EXPECT_FALSE(rotor->animation("spinUp"));
    ASSERT_TRUE(rotor->animation("spin"));
    EXPECT_EQ(rotor->animation("spin")->duration, 30);

    deck.update(payloadOf(false, 30));
    EXPECT_FALSE(deck.spinning);
    const auto* coast = rotor->animation("coast");
    ASSERT_TRUE(coast);
    const double omega = 2 * std::numbers::pi / 30;
    EXPECT_EQ(coast->duration, 1.6);
    // The mirror of the spin-up: slowing evenly to rest over 1.6 s covers 0.5 × 1.6 s × ω = 0.8ω,
    // about 0.168 rad at 30 s a turn.
    EXPECT_NEAR(coast->toValue[0] - coast->fromValue[0], 0.8 * omega, 1e-9);
    EXPECT_TRUE(coast->removedOnCompletion);
    const double startSlope = (coast->timing.value(0.001) - coast->timing.value(0)) / 0.001;
    EXPECT_NEAR(startSlope, 2, 0.01) << "the coast leaves at full speed";

    // Reduce motion stops the record where it stands, with no coast.
    deck.update(payloadOf(true, 30));
    FullScreenPayload still = payloadOf(true, 30);
    still.reduceMotion = true;
    deck.update(still);
    EXPECT_FALSE(deck.spinning);
    EXPECT_TRUE(rotor->animationKeys().empty());
}

// Both ends change sign, so the layer covers the same angle in the same time the other way round.
// A sign of 1 leaves the animation as it is.
TEST(RecordSpin, FlippedNegatesOnlyForTheOtherWay)
{
    layers::BasicAnimation a;
    a.fromValue = {1};
    a.toValue = {2};
    EXPECT_EQ(FullScreenDeck::flipped(a, 1).toValue, std::vector<double>{2});
    EXPECT_EQ(FullScreenDeck::flipped(a, -1).fromValue, std::vector<double>{-1});
    EXPECT_EQ(FullScreenDeck::flipped(a, -1).toValue, std::vector<double>{-2});
}

TEST(RecordSpin, NewSceneTakesTheTurningRecordOver)
{
    FullScreenDeck deck;
    deck.show(turningScene(), std::nullopt);
    deck.update(payloadOf(true, 18));
    const auto* before = deck.shown->spinners[0].first->animation("spin");
    // Copied before the next show, which replaces the scene and may destroy the animation `before`
    // points to.
    const double begin = before->beginTime;
    deck.show(turningScene(), std::nullopt);
    const auto& rotor = deck.shown->spinners[0].first;
    ASSERT_TRUE(rotor->animation("spin"));
    EXPECT_EQ(rotor->animation("spin")->beginTime, begin) << "the same motion, not a new spin-up";
    // The counter-turning layer has to be taken over from the same motion, negated, or it would
    // drift out of step with the record.
    EXPECT_NEAR(deck.shown->spinners[1].first->animation("spin")->fromValue[0], -rotor->animation("spin")->fromValue[0], 1e-9);
    EXPECT_TRUE(deck.spinning);
}

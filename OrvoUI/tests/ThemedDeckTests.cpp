/*
 * Checks the themed deck in two ways: by the values it derives from theme, player state and
 * environment, and by single pixels of the rendered deck. The helpers supply a theme with easily
 * told colours and a loaded track, and each test varies the environment or the state around them.
 * Pixels are looked up in design points whatever the render scale, so the same coordinates serve
 * at scales 1, 2 and 4. The record's centre is at (84, 85), and most sample points are given as
 * distances from it. The last test swaps Qt's process-wide message handler and has to put the old
 * one back.
 */
#include "Surfaces/SurfaceEnvironment.h"
#include "Deck/ThemedDeck.h"
#include "Record/DeckEnvironment.h"
#include "RecordTestSupport.h"
#include "Surfaces/SurfaceEnvironment.h"
#include "ThemeTestSupport.h"

#include <Views.h>

#include <gtest/gtest.h>

#include <QtGlobal>

using namespace views;
using recordtest::isClear;
using recordtest::pixelAt;

namespace {

// Leaves isSingle unset, which the deck treats as not being a single.
PlayerState deckPlaying(bool isPlaying = true)
{
    PlayerState s;
    s.trackID = QStringLiteral("t1");
    s.artworkTrackID = QStringLiteral("t1");
    s.isPlaying = isPlaying;
    return s;
}

// Accent is pure red and secondary text pure blue, so one pixel of the speed light tells which of
// the two palette colours was used: red while playing, blue while paused.
Theme lit()
{
    Theme t = themetest::turntable(QStringLiteral("test"), QStringLiteral("test"));
    t.showsSpeedLight = true;
    t.palette.accent = Color::rgb(1, 0, 0);
    t.palette.secondaryText = Color::rgb(0, 0, 1);
    return t;
}

// Always renders the whole design canvas, so sample points need no offset. A higher scale only
// gives small details more pixels.
QImage drawDeck(const ThemedDeck& deck, const Environment& env = {}, double scale = 2)
{
    return recordtest::draw(View(deck), DesignCanvas::size(), scale, env);
}

TEST(ThemedDeckTests, LabelRadiusAndClearance)
{
    // The first flag wins over the second and over the size: 18 even with a large label. With only
    // the second flag set the radius is 34.1 for each size. The chosen size counts only when both
    // are false.
    EXPECT_EQ(ThemedDeck::labelRadius(true, true, LabelSize::large), 18);
    for (LabelSize size : {LabelSize::small, LabelSize::standard, LabelSize::large}) {
        EXPECT_EQ(ThemedDeck::labelRadius(false, true, size), 34.1);
    }
    EXPECT_EQ(ThemedDeck::labelRadius(false, false, LabelSize::small), 16);
    EXPECT_EQ(ThemedDeck::labelRadius(false, false, LabelSize::standard), 21);
    EXPECT_EQ(ThemedDeck::labelRadius(false, false, LabelSize::large), 25);
    EXPECT_EQ(ThemedDeck::clearInside(false, false, 21), 0);
    // 29 is the label radius of 21 plus 8. The next figure equals (18 + 8) * 12 / 7, where 12 / 7
    // is also the ratio of the full 124-point record to the 72.33-point single.
    EXPECT_EQ(ThemedDeck::clearInside(true, false, 21), 29);
    EXPECT_NEAR(ThemedDeck::clearInside(true, true, 18), 44.57142857142857, 1e-9);
}

TEST(ThemedDeckTests, SinglesDropTheClampAndAdapterAndTurnFaster)
{
    Theme theme = lit();
    // One detail of each kind, so the count shows what was dropped: the screw belongs to the deck
    // and stays, while clamp and adapter go. The clamp is switched on in the options below, so its
    // absence can only come from the single.
    theme.details = {Theme::Detail::Clamp{20, {Color::white(0.8), Color::white(0.5), Color::white(0.3)}, 12},
                     Theme::Detail::Adapter{{84, 85}, 8, {Color::white(0.8), Color::white(0.5)}, true},
                     Theme::Detail::Screw{{300, 20}, 30}};
    DeckCustomization::Options options;
    options.showsClamp = true;
    options.sevenInch = true;
    PlayerState single = deckPlaying();
    single.isSingle = true;
    const Environment env = Environment().setting(deckOptions, options);
    const auto d = ThemedDeck{theme, single, std::nullopt, false}.derived(env);
    EXPECT_TRUE(d.isSevenInchSingle);
    // Stops the test here if the count is wrong, because the next line indexes the list.
    ASSERT_EQ(d.details.size(), 1u);
    EXPECT_TRUE(d.details[0].as<Theme::Detail::Screw>());
    // The factor is 33⅓ / 45, the ratio of the two record speeds, so a period of 18 becomes about
    // 13.33.
    EXPECT_NEAR(d.spinPeriod, 18 * 0.7407407407407408, 1e-9);
    EXPECT_NEAR(d.discDiameter, 72.33333333333334, 1e-9);

    // The environment still has the seven-inch option on. Only isSingle differs from the deck
    // above, which shows that the option alone changes nothing.
    const auto lp = ThemedDeck{theme, deckPlaying(), std::nullopt, false}.derived(env);
    EXPECT_FALSE(lp.isSevenInchSingle) << "isSingle unknown counts as false";
    EXPECT_EQ(lp.details.size(), 3u);
    EXPECT_EQ(lp.spinPeriod, 18);
}

TEST(ThemedDeckTests, PictureDiscOnlyWithCoverInFullColour)
{
    QImage art(60, 60, QImage::Format_ARGB32_Premultiplied);
    art.fill(QColor(20, 200, 60));
    DeckCustomization::Options options;
    // A picture disc needs this finish, a cover and full-colour rendering. The three checks below
    // keep the finish and then take away the cover and the full colour in turn.
    options.finish = RecordFinish::pictureDisc;
    const Environment env = Environment().setting(deckOptions, options);
    EXPECT_TRUE((ThemedDeck{lit(), deckPlaying(), art, false}.derived(env).isPicture));
    EXPECT_FALSE((ThemedDeck{lit(), deckPlaying(), std::nullopt, false}.derived(env).isPicture));
    EXPECT_FALSE((ThemedDeck{lit(), deckPlaying(), art, false}
                      .derived(env.setting(widgetRenderingMode, WidgetRenderingMode::accented))
                      .isPicture));
    // The cover spans 119 points: green well beyond the 21-point label.
    const QImage deck = drawDeck(ThemedDeck{lit(), deckPlaying(false), art, false}, env);
    // 50 points out is past the label but inside the cover's radius of 59.5, so green here must
    // come from the cover on the disc. The cover's green channel is 200, which leaves room for
    // sheen and grooves.
    EXPECT_GT(pixelAt(deck, 84 + 50, 85).green(), 150);
}

TEST(ThemedDeckTests, SlipmatEnlargesTheRecordStackInFullColourOnly)
{
    QImage photo(80, 80, QImage::Format_ARGB32_Premultiplied);
    photo.fill(QColor(250, 220, 0));
    // The slipmat travels in the environment, not in the deck's own arguments, so the same deck
    // can be drawn with and without it.
    const Environment env = Environment().setting(slipmat, std::optional<SlipmatImage>(SlipmatImage{photo}));
    DeckCustomization::Options clear;
    clear.finish = RecordFinish::clear;
    const auto full = ThemedDeck{lit(), deckPlaying(false), std::nullopt, false}.derived(env);
    EXPECT_TRUE(full.showsSlipmat);
    EXPECT_FALSE((ThemedDeck{lit(), deckPlaying(false), std::nullopt, false}
                      .derived(env.setting(widgetRenderingMode, WidgetRenderingMode::vibrant))
                      .showsSlipmat));
    // The record fills the 130-point stack: a black record hides the yellow mat to its rim, where the
    // mat would show around a 124-point record.
    DeckCustomization::Options black;
    black.finish = RecordFinish::classicBlack;
    const QImage deck = drawDeck(ThemedDeck{lit(), deckPlaying(false), std::nullopt, false}, env.setting(deckOptions, black));
    // 63.5 lies between the radii of the two record sizes, 62 and 65. Only the enlarged record can
    // cover these four points, one on each side, so an off-centre record would also be noticed.
    for (const QPointF at : {QPointF(84, 85 - 63.5), QPointF(84 + 63.5, 85), QPointF(84, 85 + 63.5), QPointF(84 - 63.5, 85)}) {
        const QColor rim = pixelAt(deck, at.x(), at.y());
        EXPECT_LT(rim.red(), 90) << at.x() << "," << at.y();
        EXPECT_LT(rim.green(), 90) << at.x() << "," << at.y();
    }
    // Without a slipmat the record is 124 points across: nothing of it lies 63.5 points out.
    const QImage bareRecordOnly = drawDeck(ThemedDeck{lit(), deckPlaying(false), std::nullopt, true}, Environment().setting(deckOptions, black));
    // A record-only deck leaves everything outside the record transparent, which makes the edge of
    // the smaller record directly testable: 63.5 is clear, 60 is still black.
    EXPECT_TRUE(isClear(pixelAt(bareRecordOnly, 84 + 63.5, 85)));
    EXPECT_LT(pixelAt(bareRecordOnly, 84 + 60, 85).red(), 90);

    // A clear record lets the mat through, darkened by the disc beneath it to 124 points only.
    const QImage clearDeck = drawDeck(ThemedDeck{lit(), deckPlaying(false), std::nullopt, true}, env.setting(deckOptions, clear));
    // The first point is over the darkening disc, whose radius is 62, and the second is just past
    // it but still on the mat. Both show the same yellow photo, so the difference in brightness is
    // the disc's doing.
    const QColor inside = pixelAt(clearDeck, 84 + 50, 85), outside = pixelAt(clearDeck, 84 + 63.5, 85);
    EXPECT_GT(outside.red(), inside.red() + 40) << "the darkened mat stops at the 124-point disc";
    EXPECT_GT(outside.green(), 120);
}

TEST(ThemedDeckTests, SpeedLight)
{
    const QPointF light = DesignCanvas::speedLight();
    // Scale 4 spreads the small light over enough pixels for its centre to show the pure colour.
    // The test theme paints nothing else at this point, so a clear pixel means that the light is
    // off.
    auto colourAt = [&](const ThemedDeck& deck, const Environment& env = {}) {
        return pixelAt(drawDeck(deck, env, 4), light.x(), light.y());
    };
    EXPECT_GT(colourAt(ThemedDeck{lit(), deckPlaying(true), std::nullopt, false}).red(), 240);
    EXPECT_GT(colourAt(ThemedDeck{lit(), deckPlaying(false), std::nullopt, false}).blue(), 240);

    DeckCustomization::Options dark;
    dark.showsLights = false;
    EXPECT_TRUE(isClear(colourAt(ThemedDeck{lit(), deckPlaying(), std::nullopt, false}, Environment().setting(deckOptions, dark))));
    // The light belongs to the top layer. If it were drawn in the disc layer as well, stacking the
    // layers would paint it twice.
    EXPECT_TRUE(isClear(colourAt(ThemedDeck{lit(), deckPlaying(), std::nullopt, false}, Environment().setting(deckLayer, DeckLayer::disc))));
    EXPECT_FALSE(isClear(colourAt(ThemedDeck{lit(), deckPlaying(), std::nullopt, false}, Environment().setting(deckLayer, DeckLayer::top))));
    Theme none = lit();
    none.showsSpeedLight = false;
    EXPECT_TRUE(isClear(colourAt(ThemedDeck{none, deckPlaying(), std::nullopt, false})));
    EXPECT_TRUE(isClear(colourAt(ThemedDeck{lit(), deckPlaying(), std::nullopt, true}))) << "record-only decks have no light";

    struct Case {
        RestingScene::Lighting lighting;
        bool locked;
        int alpha;
    };
    // Alpha is out of 255: 89 is about 0.35 and 102 is 0.4. Dimmed lighting gives 102, but a
    // locked arm lowers it to the moonlight value, and standby turns the light off.
    for (const Case c : {Case{RestingScene::Lighting::standby, false, 0}, Case{RestingScene::Lighting::moonlight, false, 89},
                         Case{RestingScene::Lighting::dimmed, true, 89}, Case{RestingScene::Lighting::dimmed, false, 102}}) {
        RestingScene scene;
        scene.lighting = c.lighting;
        scene.isArmLocked = c.locked;
        // An empty player state leaves the deck at rest, where the scene's lighting takes over
        // from the playing and paused colours.
        const QColor dot = colourAt(ThemedDeck{lit(), PlayerState(), std::nullopt, false}, Environment().setting(restingScene, scene));
        // The tolerance absorbs rounding but is well below the gap of 13 between the two dimmed
        // values.
        EXPECT_NEAR(dot.alpha(), c.alpha, 3) << int(c.lighting) << c.locked;
    }
}

TEST(ThemedDeckTests, SpeedLabelReadsFortyFiveOnASingle)
{
    DeckCustomization::Options options;
    options.sevenInch = true;
    PlayerState single = deckPlaying();
    single.isSingle = true;
    // Both decks share the seven-inch option and differ only in isSingle, so a difference in the
    // label area comes from the track.
    const QImage lp = drawDeck(ThemedDeck{lit(), deckPlaying(), std::nullopt, false}, Environment().setting(deckOptions, options), 4);
    const QImage seven = drawDeck(ThemedDeck{lit(), single, std::nullopt, false}, Environment().setting(deckOptions, options), 4);
    // Copying works in image pixels, unlike the point lookups, so the label's rectangle is
    // multiplied by the render scale.
    const QRect label(172 * 4, 140 * 4, 12 * 4, 8 * 4);
    // Makes sure there is text in the rectangle at all, so that the comparison below does not rest
    // on an empty area.
    EXPECT_GT(recordtest::inkedPixels(lp.copy(label)), 20);
    EXPECT_NE(lp.copy(label), seven.copy(label));
}

TEST(ThemedDeckTests, RecordAwayShowsTheMatButRecordOnlyKeepsTheRecord)
{
    RestingScene away;
    away.onRecord = RestingScene::OnRecord::away;
    // The away scene is shared by the first two decks; the third has no scene and serves as the
    // reference with the record in place.
    const Environment env = Environment().setting(restingScene, away);
    const QImage full = drawDeck(ThemedDeck{lit(), PlayerState(), std::nullopt, false}, env);
    const QImage recordOnly = drawDeck(ThemedDeck{lit(), PlayerState(), std::nullopt, true}, env);
    const QImage withRecord = drawDeck(ThemedDeck{lit(), PlayerState(), std::nullopt, false});
    // 40 points out lies on the record when it is there, so a different colour means that the mat
    // is showing.
    EXPECT_NE(pixelAt(full, 84 + 40, 85), pixelAt(withRecord, 84 + 40, 85));
    EXPECT_EQ(pixelAt(recordOnly, 84, 85), pixelAt(withRecord, 84, 85)) << "the empty label";
}

TEST(ThemedDeckTests, LayersKeepTheirPieces)
{
    // Paused, with no cover. The sample point, 15 points below the centre, lies within the
    // standard label radius of 21.
    const ThemedDeck deck{lit(), deckPlaying(false), std::nullopt, false};
    const QImage disc = drawDeck(deck, Environment().setting(deckLayer, DeckLayer::disc));
    const QImage top = drawDeck(deck, Environment().setting(deckLayer, DeckLayer::top));
    EXPECT_GT(pixelAt(disc, 84, 85 + 15).alpha(), 250) << "the label lies in the disc layer";
    EXPECT_LT(pixelAt(top, 84, 85 + 15).alpha(), 80) << "only the sheen and ring over it";
}

TEST(ThemedDeckTests, CassetteThemeDrawsWithoutAnArm)
{
    const Theme cassette = themetest::cassette(QStringLiteral("tape"), QStringLiteral("tape"));
    const QImage image = drawDeck(ThemedDeck{cassette, deckPlaying(), std::nullopt, false});
    // The point lies outside the art, which ends at x 59.13, and above the reels, which start at y
    // 100.18. Whatever is found here is therefore neither of them.
    EXPECT_FALSE(isClear(pixelAt(image, 84, 85)));
}

TEST(ThemedDeckTests, PartArtLiesWhereTheCanvasPutsItAtEveryScale)
{
    // The knob's art is a coloured base drawn over the whole canvas; the knob itself is drawn
    // smaller on top, so the base shows as an orange ring around it.
    const std::optional<Theme> pop = Theme::named(QStringLiteral("industrialPop"));
    // These two assertions guard the rest: the theme is dereferenced below, and the ring can only
    // be judged while the knob is the one part with art of its own.
    ASSERT_TRUE(pop) << "theme images missing";
    ASSERT_EQ(pop->partArt, std::vector<DeckPart>{DeckPart::knob});
    const Environment top = Environment().setting(deckLayer, DeckLayer::top);
    // High red with limited green and little blue excludes white, grey and black. The alpha limit
    // leaves out half-covered edge pixels.
    const auto isOrange = [](const QColor& c) { return c.alpha() > 200 && c.red() > 150 && c.green() < 150 && c.blue() < 90; };
    // The same design points are tested at both scales, so art placed by image pixels instead of
    // points would miss the ring at one of them.
    for (double scale : {2.0, 1.0}) {
        const QImage drawn = drawDeck(ThemedDeck{*pop, deckPlaying(false), std::nullopt, false}, top, scale);
        for (const QPointF& ring : {QPointF(182 + 9, 146), QPointF(182 - 9, 146), QPointF(182, 146 + 9), QPointF(182, 146 - 9)})
            EXPECT_TRUE(isOrange(pixelAt(drawn, ring.x(), ring.y()))) << scale << " at " << ring.x() << ", " << ring.y();
        // The knob's centre is (182, 146). The ring must be present 9 points out and gone by 14,
        // which catches art drawn too large as well as art that is shifted.
        for (const QPointF& beyond : {QPointF(182 + 14, 146), QPointF(182, 146 + 14)})
            EXPECT_FALSE(isOrange(pixelAt(drawn, beyond.x(), beyond.y()))) << scale << " at " << beyond.x() << ", " << beyond.y();
    }
}

// Every catalogue theme draws in every mode and layer, and Qt has nothing to complain about.
QStringList warnings;
// Qt's message handler is a plain function pointer and cannot capture, which is why the list lives
// outside the test. Debug and info messages are dropped; warnings and anything graver are kept.
void collect(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg) warnings << message;
}

TEST(ThemedDeckTests, EveryThemeRendersInEveryModeAndLayer)
{
    const std::vector<Theme>& themes = Theme::available();
    ASSERT_FALSE(themes.empty());
    QImage cover(60, 60, QImage::Format_ARGB32_Premultiplied);
    cover.fill(QColor(200, 120, 40));
    // The list outlives the test, so it is emptied first in case the test is repeated in the same
    // process.
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    int drawn = 0;
    // Each theme is drawn twelve times: three modes by four layers. The checks inside are
    // non-fatal on purpose of the handler: a fatal one would return early and leave it installed.
    for (const Theme& theme : themes) {
        for (WidgetRenderingMode mode : {WidgetRenderingMode::fullColor, WidgetRenderingMode::accented, WidgetRenderingMode::vibrant}) {
            for (DeckLayer layer : {DeckLayer::all, DeckLayer::disc, DeckLayer::top, DeckLayer::arm}) {
                const Environment env = Environment().setting(widgetRenderingMode, mode).setting(deckLayer, layer);
                const QImage image = drawDeck(ThemedDeck{theme, deckPlaying(), cover, false}, env);
                // A cassette theme has no arm, so its arm layer stays empty.
                if (theme.layout.isCassette() && layer == DeckLayer::arm) {
                    EXPECT_EQ(recordtest::inkedPixels(image), 0) << theme.id.toStdString() << " " << int(mode);
                } else {
                    EXPECT_GT(recordtest::inkedPixels(image), 0) << theme.id.toStdString() << " " << int(mode) << " " << int(layer);
                }
                ++drawn;
            }
        }
    }
    // Restored before the final checks, so that messages from later tests do not end up in the
    // list.
    qInstallMessageHandler(previous);
    EXPECT_GT(drawn, 0);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

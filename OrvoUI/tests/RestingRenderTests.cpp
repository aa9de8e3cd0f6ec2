// The resting scene drawn over a stand-in deck: what a person would see change, and what must stay.

#include "Player/PlayerState.h"
#include "Record/DeckEnvironment.h"
#include "RecordTestSupport.h"
#include "Resting/RestingOverlay.h"
#include "Resting/SceneLayers.h"
#include "ThemeTestSupport.h"

#include <Views.h>

#include <gtest/gtest.h>

#include <QTransform>

#include <algorithm>

using namespace views;
using recordtest::pixelAt;

namespace {

// Renders the resting scene into images and judges it by pixels, with a few tests asking the
// overlay directly which pieces it would draw. A test builds a scene, puts it over a plain deck or
// passes it through the environment, draws at this size and samples colours at points whose place
// in the layout is known. Because one pixel stands for one point, coordinates from the layout can
// be used on the image unchanged. Expectations are mostly differences and bounds, which leaves
// room for blending and soft edges, while tests that nothing changed compare whole images exactly.
constexpr QSizeF canvas{356, 170};

// On a flat neutral grey a tint shows up as a gap between the channels, and a shade as an equal
// drop in them.
View greyDeck() { return Color::rgb(0.5, 0.5, 0.5).frame(356, 170); }

QImage drawOver(const View& deck, const View& layer, const Environment& env = {})
{
    // Both views are aligned at the top left, so the layer's coordinates coincide with the deck's
    // even when the two differ in size.
    return recordtest::draw(ZStack(Alignment::topLeading(), {deck, layer}).frame(356, 170), canvas, 1, env);
}

// Starts from a default scene and lets the callback change only what the test is about, so the
// remaining options stay at their defaults.
RestingScene sceneWith(auto&& change)
{
    RestingScene s;
    change(s);
    return s;
}

// Runs from 0 for any grey to 1 for a pure colour, which makes it a measure of how much colour is
// left, whatever the brightness.
double saturation(const QColor& c) { return c.hsvSaturationF(); }

TEST(RestingRender, AfterglowTintsTheDeckButLeavesTheRecordClear)
{
    const AlbumGlow red{{0.9, 0.1, 0.1}, {0.8, 0.1, 0.1}, {0.6, 0.05, 0.05}};
    for (const bool light : {true, false}) {
        RestingScenery s{SceneOption::lighting(RestingScene::Lighting::afterglow), Theme::Palette::neutral(light), light,
                         RestingLayout::classic(), red, true, false};
        const QImage image = drawOver(greyDeck(), View(s));
        // The record's centre. Near-equal channels mean that no red got there, even if the
        // brightness changed.
        const QColor record = pixelAt(image, 84, 85);
        EXPECT_LT(std::abs(record.red() - record.green()), 4) << light;
        EXPECT_LT(std::abs(record.green() - record.blue()), 4) << light;
        // About 124 from the record's centre, twice its radius of 62, so this point is plain deck.
        const QColor deck = pixelAt(image, 200, 40);
        EXPECT_GT(deck.red(), deck.green() + 15) << light;
    }
}

TEST(RestingRender, AfterglowOnATapeDeckLeavesTheLabelWindowClear)
{
    // The tape layout's label is the cassette's art, and its middle is the point sampled for the
    // cut-out.
    const CassetteLayout tape = themetest::cassetteLayout();
    const RestingLayout layout = RestingLayout::cassette(tape);
    RestingScenery s{SceneOption::lighting(RestingScene::Lighting::afterglow), Theme::Palette::neutral(false), false, layout,
                     AlbumGlow{{0.1, 0.2, 0.9}, {0.1, 0.2, 0.9}, {0.1, 0.1, 0.6}}, true, false};
    const QImage image = drawOver(greyDeck(), View(s));
    const QColor label = pixelAt(image, tape.art.center().x(), tape.art.center().y());
    EXPECT_LT(saturation(label), 0.05);
    // The record's own place is glowing now: only the label window is cut out.
    const QColor beside = pixelAt(image, 84, 40);
    EXPECT_GT(beside.blue(), beside.red() + 10);
}

TEST(RestingRender, StillLifeGreysTheDeckButKeepsTheLabel)
{
    const Theme theme = themetest::turntable("t", "no-such-art");
    const RestingScene scene = sceneWith([](RestingScene& s) { s.grade = RestingScene::Grade::stillLife; });
    // A strong blue with a saturation of about 0.89, so the limits of 0.5 and 0.15 clearly
    // separate kept colour from greyed colour.
    const View deck = Color::rgb(0.1, 0.3, 0.9).frame(356, 170);
    const QImage image = recordtest::draw(sceneLayers(deck, scene, theme, std::nullopt, RestingLayout::classic()), canvas, 1);
    EXPECT_GT(saturation(pixelAt(image, 84, 85)), 0.5);
    EXPECT_LT(saturation(pixelAt(image, 250, 85)), 0.15);
    // This point is 35 above the centre: outside the label's radius of 21 but still on the record.
    // The record around the label therefore greys with the deck.
    EXPECT_LT(saturation(pixelAt(image, 84, 50)), 0.15);  // just outside the label

    // Without a theme (the classic faces) the deck keeps its colours.
    const QImage classic = recordtest::draw(sceneLayers(deck, scene, std::nullopt, std::nullopt, RestingLayout::classic()), canvas, 1);
    EXPECT_GT(saturation(pixelAt(classic, 250, 85)), 0.5);
}

TEST(RestingRender, PlainSceneLeavesTheDeckAsItWas)
{
    // The deck covers only 200 by 100 of the canvas, so a background slipped in behind it would
    // show around the edges.
    const View deck = ZStack({Color::rgb(0.2, 0.6, 0.4).frame(200, 100), Circle().fill(Color::white()).frame(40, 40)});
    Environment light;
    // The light scheme is the one in which a staged classic face gets an opaque background, so it
    // is the strictest setting for a scene that must add nothing.
    light.set(colorScheme, ColorScheme::light);
    const QImage bare = recordtest::draw(deck, canvas, 1, light);
    for (const auto& theme : {std::optional<Theme>(), std::optional<Theme>(themetest::turntable("t", "t"))}) {
        const QImage staged = recordtest::draw(sceneLayers(deck, RestingScene::plain(), theme, std::nullopt, RestingLayout::classic()),
                                               canvas, 1, light);
        // The images must be identical pixel for pixel. Even a faint layer over the deck would
        // fail, with or without a theme.
        EXPECT_EQ(staged, bare);
    }
}

TEST(RestingRender, ClassicFacesGetABackgroundOnlyInTheLightScheme)
{
    const RestingScene dimmed = sceneWith([](RestingScene& s) { s.lighting = RestingScene::Lighting::dimmed; });
    // The face is a small circle, so the sampled corner shows only what the scene puts behind or
    // over it.
    const View face = Circle().fill(Color::white()).frame(40, 40);
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        Environment env;
        env.set(colorScheme, scheme);
        const QImage image = recordtest::draw(sceneLayers(face, dimmed, std::nullopt, std::nullopt, RestingLayout::classic()), canvas, 1, env);
        const QColor corner = pixelAt(image, 1, 1);
        // In the light scheme the corner must be fully opaque. In the dark one only the
        // translucent shade lies there, so some transparency has to remain.
        if (scheme == ColorScheme::light) EXPECT_EQ(corner.alpha(), 255);
        else EXPECT_LT(corner.alpha(), 160);
    }
}

TEST(RestingRender, SmallWidgetAddsNothingToTheClassicFace)
{
    const View face = Color::rgb(0.3, 0.3, 0.7).frame(356, 170);
    Environment env;
    // The scene travels in the environment, where the classic face looks it up. The bare face is
    // drawn with the same environment, so the comparison isolates what the resting view adds.
    env.set(restingScene, sceneWith([](RestingScene& s) {
                s.lighting = RestingScene::Lighting::lightsLow;
                s.beside = RestingScene::Beside::coffee;
            }));
    const QImage bare = recordtest::draw(face, canvas, 1, env);
    const View resting = classicResting(face, PlayerState::notPlaying(), std::nullopt);
    env.set(isSmallWidget, true);
    EXPECT_EQ(recordtest::draw(resting, canvas, 1, env), bare);
    env.set(isSmallWidget, false);
    // The counterpart that gives the check above its meaning: the same view and scene do draw
    // something once the widget is not small.
    EXPECT_NE(recordtest::draw(resting, canvas, 1, env), bare);
    // While a song is loaded nothing is staged either.
    PlayerState playing = PlayerState::notPlaying();
    // The environment still says that the widget is not small, so the loaded track alone accounts
    // for the unchanged face.
    playing.trackID = QStringLiteral("spotify:track:1");
    EXPECT_EQ(recordtest::draw(classicResting(face, playing, std::nullopt), canvas, 1, env), bare);
}

TEST(RestingRender, PropTapAreaTakesClicksOverTheProp)
{
    Environment env;
    env.set(restingScene, sceneWith([](RestingScene& s) { s.beside = RestingScene::Beside::headphones; }));
    bool tapped = false;
    // The button's label is fully clear, so this also checks that an invisible area still takes
    // clicks.
    const View tap = Button([&tapped] { tapped = true; }, Color::clear());
    const View face = Color::rgb(0.3, 0.3, 0.7);
    // Twice the canvas: the tap area scales with the face.
    const ViewLayout layout = ViewLayout::make(classicResting(face, PlayerState::notPlaying(), std::nullopt, tap), {712, 340}, 1, env);
    // The points are written as face coordinates times two. (230, 35) lies on the headphones'
    // area, while 220 is to the left of it and 115 below it.
    auto hit = layout.hitTest({2 * 230, 2 * 35});
    ASSERT_TRUE(hit.has_value());
    hit->perform();
    EXPECT_TRUE(tapped);
    // Outside the prop a hit test must find nothing, so the tap area may not spread over the whole
    // face.
    EXPECT_FALSE(layout.hitTest({2 * 220, 2 * 35}).has_value());
    EXPECT_FALSE(layout.hitTest({2 * 230, 2 * 115}).has_value());
}

TEST(RestingRender, GradeInstanceDrawsOnlyTheGrade)
{
    const RestingScene busy = sceneWith([](RestingScene& s) {
        s.lighting = RestingScene::Lighting::moonlight;
        s.hasDustCover = true;
        s.beside = RestingScene::Beside::coffee;
    });
    // The last field turns the overlay into a grade-only instance. The scene sets a lighting, a
    // dust cover and a prop, and none of them may appear in it, neither in the list nor as ink.
    RestingOverlay grade{busy, std::nullopt, std::nullopt, RestingLayout::classic(), true};
    EXPECT_TRUE(grade.pieces({}).empty());
    EXPECT_EQ(recordtest::inkedPixels(recordtest::draw(View(grade), canvas, 1)), 0);
    grade.scene.grade = RestingScene::Grade::stillLife;
    // With a grade set, the list holds that one piece although the other options are still on.
    EXPECT_EQ(grade.pieces({}), std::vector{RestingOverlay::Piece::grade});
}

TEST(RestingRender, OverlaySlotsStackInOrderWithOneRecordStackAtMost)
{
    using P = RestingOverlay::Piece;
    // The same environment, with the options' stack switched on, serves all the cases, so a case
    // without that piece shows it being suppressed.
    Environment stacks;
    LastPlayedOptions options;
    options.showsStack = true;
    stacks.set(lastPlayedOptions, options);
    const RestingLayout tape = RestingLayout::cassette(themetest::cassetteLayout());
    struct Case {
        const char* name;
        RestingScene scene;
        RestingLayout layout;
        std::vector<P> expected;
    };
    // The options' stack gives way when the scene has its own stack or another prop beside the
    // record, and on a tape deck. The stack chosen as the prop does appear on tape. Lighting
    // closes each list, even where the scene sets none, because the order runs from what lies on
    // the record up to what falls over everything.
    const std::vector<Case> cases{
        {"stack beside", sceneWith([](RestingScene& s) { s.beside = RestingScene::Beside::stack; }), RestingLayout::classic(),
         {P::besideStack, P::lighting}},
        {"stack from the options", sceneWith([](RestingScene& s) { s.hasDustCover = true; }), RestingLayout::classic(),
         {P::dustCover, P::lastPlayedStack, P::lighting}},
        {"no options stack on tape", sceneWith([](RestingScene& s) { s.hasDustCover = true; }), tape, {P::dustCover, P::lighting}},
        {"stack beside on tape", sceneWith([](RestingScene& s) { s.beside = RestingScene::Beside::stack; }), tape,
         {P::besideStack, P::lighting}},
        {"everything", sceneWith([](RestingScene& s) {
             s.onRecord = RestingScene::OnRecord::brush;
             s.beside = RestingScene::Beside::jacket;
             s.hasDustCover = true;
             s.atmosphere = {RestingScene::Atmosphere::leaves};
             s.lighting = RestingScene::Lighting::neon;
         }),
         RestingLayout::classic(), {P::brush, P::jacket, P::dustCover, P::leaves, P::lighting}},
    };
    for (const Case& c : cases) {
        const RestingOverlay overlay{c.scene, std::nullopt, std::nullopt, c.layout, false};
        EXPECT_EQ(overlay.pieces(stacks), c.expected) << c.name;
    }
}

TEST(RestingRender, StackTakesTheFirstFourRecentCovers)
{
    Environment env;
    RecentCovers covers;
    // One cover more than the stack takes, each in its own hue.
    for (int i = 0; i < 5; ++i) {
        QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor::fromHsv(i * 60, 200, 200));
        covers.images.push_back(image);
    }
    env.set(recentCovers, covers);
    const auto four = RestingOverlay::stackCovers(env);
    ASSERT_EQ(four.size(), 4u);
    // Copies of a QImage share their cache key, so equality shows that the fourth entry is the
    // original image in its original position, not a redrawn one.
    EXPECT_EQ(four[3].cacheKey(), covers.images[3].cacheKey());
    EXPECT_TRUE(RestingOverlay::stackCovers({}).empty());
}

TEST(RestingRender, DustCoverTakesTheTextColourOnALightDeck)
{
    const RestingScene cover = sceneWith([](RestingScene& s) { s.hasDustCover = true; });
    Theme::Palette lightDeck = Theme::Palette::neutral(true);
    // A distinct blue in place of the neutral near-grey text, so that the cover's tint can be told
    // from plain darkening.
    lightDeck.text = Color::rgb255(10, 20, 110);  // dark text: a light deck
    const Theme::Palette darkDeck = Theme::Palette::neutral(false);
    const View white = Color::white().frame(356, 170);
    const QImage onLight = drawOver(white, View(RestingOverlay{cover, lightDeck, std::nullopt, RestingLayout::classic(), false}));
    const QImage onDark = drawOver(white, View(RestingOverlay{cover, darkDeck, std::nullopt, RestingLayout::classic(), false}));
    // (40, 150) is inside the lid, which ends at 166, and away from the record and the hinges.
    const QColor l = pixelAt(onLight, 40, 150), d = pixelAt(onDark, 40, 150);
    EXPECT_GT(l.blue(), l.red() + 15);  // the deck's own text colour, faintly
    EXPECT_GT(l.lightness(), 150);
    EXPECT_LT(d.lightness(), l.lightness() - 30);  // the near-black lid, stronger on a dark deck
    // The dark deck's lid must not lean towards blue, which would mean that it had picked up a
    // text colour.
    EXPECT_GE(d.red(), d.blue());
    // Outside the lid's corner nothing is tinted.
    EXPECT_EQ(pixelAt(onLight, 1, 168), QColor(Qt::white));
    // Hinges on a turntable, none on a tape deck's lid.
    const QImage bare = recordtest::draw(View(RestingOverlay{cover, darkDeck, std::nullopt, RestingLayout::classic(), false}), canvas, 1);
    // The middle of the left hinge. The tape deck's lid starts near y 69, so nothing at all may be
    // drawn at this point there.
    EXPECT_GT(pixelAt(bare, 80, 4.2).alpha(), 200);
    const QImage tape = recordtest::draw(
        View(RestingOverlay{cover, darkDeck, std::nullopt, RestingLayout::cassette(themetest::cassetteLayout()), false}), canvas, 1);
    EXPECT_EQ(pixelAt(tape, 80, 4.2).alpha(), 0);
}

TEST(RestingRender, StandbyLampGlowsWhereTheDeckHasALight)
{
    const RestingScene standby = sceneWith([](RestingScene& s) { s.lighting = RestingScene::Lighting::standby; });
    // The classic layout puts the light at (166, 144), the point sampled below. Clearing it later
    // keeps the same scene but takes away the lamp.
    RestingLayout layout = RestingLayout::classic();
    const QImage lit = drawOver(greyDeck(), View(RestingOverlay{standby, std::nullopt, std::nullopt, layout, false}));
    const QColor lamp = pixelAt(lit, 166, 144);
    EXPECT_GT(lamp.red(), 200);
    EXPECT_GT(lamp.red(), lamp.blue() + 60);
    layout.light.reset();
    const QImage dark = drawOver(greyDeck(), View(RestingOverlay{standby, std::nullopt, std::nullopt, layout, false}));
    // Without the lamp only the standby shade is left. At half strength it takes a mid grey to
    // about 82 in red, well below the lit lamp's 200.
    EXPECT_LT(pixelAt(dark, 166, 144).red(), 100);
}

TEST(RestingRender, BrushFollowsTheRecordAndBecomesAPencilOnTape)
{
    const auto drawn = [](const RestingLayout& layout) {
        RestingScenery s;
        s.layer = SceneOption::onRecord(RestingScene::OnRecord::brush);
        s.layout = layout;
        return recordtest::draw(View(s), canvas, 1);
    };
    RestingLayout moved = RestingLayout::classic();
    // Moves the record by 136 to the right and 25 up. The sample moves with it, from (80, 121) to
    // (216, 96).
    moved.centre = {220, 60};
    const QImage brush = drawn(RestingLayout::classic());
    const QImage shifted = drawn(moved);
    EXPECT_EQ(pixelAt(brush, 80, 121).alpha(), 255);
    EXPECT_EQ(pixelAt(shifted, 216, 96).alpha(), 255);
    // The old place must be nearly empty, otherwise the brush would be drawn at a fixed position
    // as well.
    EXPECT_LT(pixelAt(shifted, 80, 121).alpha(), 40);
    // The pencil's yellow body, not the brush's silver head.
    RestingLayout tape = RestingLayout::classic();
    // Only the tape flag changes, not the geometry, so the record's centre stays at (84, 85) and
    // the offset of (9, 28) picks out the pencil.
    tape.isTape = true;
    const QColor pencil = pixelAt(drawn(tape), 84 + 9, 85 + 28);
    EXPECT_GT(pencil.red(), pencil.blue() + 80);
}

TEST(RestingRender, HeadphoneCushionsTakeTheButtonColour)
{
    RestingScenery s;
    s.layer = SceneOption::beside(RestingScene::Beside::headphones);
    s.colors = Theme::Palette::neutral(false);
    // A red found nowhere else in the neutral palette, so a reddish cushion can only come from the
    // button colour. The limits leave room for shading.
    s.colors.button = Color::rgb(0.9, 0.05, 0.05);
    s.layout = RestingLayout::classic();
    const QColor cushion = pixelAt(recordtest::draw(View(s), canvas, 1), 242.8, 104.3);
    EXPECT_GT(cushion.red(), 150);
    EXPECT_LT(cushion.green(), 90);
}

TEST(RestingRender, OptionsDrawnElsewhereGiveAnEmptyCanvas)
{
    // Each of these options either draws nothing or is drawn by another piece, so the scenery must
    // accept it and stay blank.
    for (const SceneOption& option : {SceneOption::dustCover(), SceneOption::armLocked(), SceneOption::lighting(RestingScene::Lighting::none),
                                      SceneOption::lighting(RestingScene::Lighting::pinspot),
                                      SceneOption::atmosphere(RestingScene::Atmosphere::motes)}) {
        RestingScenery s;
        s.layer = option;
        // Offers more room than needed on purpose: the canvas has to keep its 356 by 170 even when
        // it has nothing to draw.
        const ViewLayout layout = ViewLayout::make(View(s), {500, 500}, 1);
        EXPECT_EQ(layout.rootFrame().size(), QSizeF(356, 170));
        EXPECT_EQ(recordtest::inkedPixels(layout.render()), 0);
    }
}

TEST(RestingRender, MotesFloatOverTheSceneWhenTheImageLoads)
{
    // Checked first and fatally, so a motes image that cannot be loaded is reported as such and
    // not as a wrong list of pieces.
    ASSERT_TRUE(RestingOverlay::motesImage().has_value());
    const RestingScene motes = sceneWith([](RestingScene& s) {
        s.lighting = RestingScene::Lighting::sundayHaze;
        s.atmosphere = {RestingScene::Atmosphere::motes};
    });
    const RestingOverlay overlay{motes, std::nullopt, std::nullopt, RestingLayout::classic(), false};
    // Last in the list means above the lighting, so the haze does not cover the motes.
    EXPECT_EQ(overlay.pieces({}).back(), RestingOverlay::Piece::motes);
}

TEST(RestingRender, IsLightFollowsTheTextColourOrTheScheme)
{
    RestingOverlay o{RestingScene::plain(), std::nullopt, std::nullopt, RestingLayout::classic(), false};
    Environment dark;
    dark.set(colorScheme, ColorScheme::dark);
    // Without a palette the colour scheme decides, and an environment that sets none counts as
    // light.
    EXPECT_TRUE(o.isLight({}));
    EXPECT_FALSE(o.isLight(dark));
    EXPECT_EQ(o.colors(dark), Theme::Palette::neutral(false));
    Theme::Palette half = Theme::Palette::neutral(true);
    // Exactly half brightness, the boundary case: it does not count as dark text, so the deck is
    // not light. The environment here would say light, which shows that a palette's text overrides
    // the scheme.
    half.text = Color::hsb(0, 0, 0.5);
    o.palette = half;
    EXPECT_FALSE(o.isLight({}));
    o.scene.onRecord = RestingScene::OnRecord::sleeve;
    // With the record in its sleeve the scenery is told that there is no record edge to follow.
    EXPECT_FALSE(o.scenery(SceneOption::lighting(RestingScene::Lighting::neon), {}).hasRecordEdge);
    // Without album colours the overlay falls back to the neutral glow.
    EXPECT_EQ(o.glow({}), AlbumGlow::neutral());
}

// Which card of the record stack a person sees at a canvas point: the first of the cards, top first,
// that holds the point well inside its edges, when no card above it comes near enough to cast its
// shadow there; -1 where no card is seen cleanly. Card 0 is the top sleeve, card k + 1 the cover at
// index k.
int stackCardSeenAt(QPointF p)
{
    struct Card {
        QPointF centre;
        double tilt;
    };
    // The order of this list is the order of the stack from the top. The sleeve is entered by hand
    // and the covers' slots follow it, which gives cover k the index k + 1.
    std::vector<Card> cards{{{286, 86}, 4}};
    for (const RestingOverlay::StackSlot& slot : RestingOverlay::stackSlots()) cards.push_back({slot.centre(), slot.tilt});
    // Maps the point into the card's own untilted frame, with its centre at the origin, and
    // subtracts the larger distance from half the side, 44. The centre gives 44, a point on the
    // edge 0, and one 50 out along the card's own x axis gives -6.
    const auto inset = [&](const Card& c) {  // how far inside the card's edges the point lies (negative outside)
        QTransform t;
        t.translate(c.centre.x(), c.centre.y());
        t.rotate(c.tilt);
        const QPointF q = t.inverted().map(p);
        return 44 - std::max(std::abs(q.x()), std::abs(q.y()));
    };
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const double in = inset(cards[i]);
        // Three points of margin keep blended edge pixels out. The cards are tried from the top
        // down, so the first one that holds the point hides those below.
        if (in >= 3) return int(i);
        // Up to 9 points outside a card its shadow can still alter the colour beneath. The search
        // stops here, since going on would name a lower card whose colour is not clean.
        if (in > -9) return -1;  // on an edge, or in the shadow this card casts on those below
    }
    return -1;
}

TEST(RestingRender, RecordStackLaysTheFirstCoverOnTopUnderTheCurrentSleeve)
{
    // Far enough apart in RGB that the nearest match stays clear after the stack has treated the
    // covers.
    const QColor coverColours[] = {QColor(230, 40, 40), QColor(40, 60, 230), QColor(250, 250, 250), QColor(240, 220, 40)};
    RecentCovers covers;
    for (const QColor& colour : coverColours) {
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(colour);
        covers.images.push_back(image);
    }
    Environment env;
    env.set(recentCovers, covers);
    const RestingScene stack = sceneWith([](RestingScene& s) { s.beside = RestingScene::Beside::stack; });
    const QImage drawn = recordtest::draw(View(RestingOverlay{stack, std::nullopt, std::nullopt, RestingLayout::classic(), false}), canvas, 1, env);

    // Each card's own colour as the stack treats it: the top sleeve is the accent without artwork.
    std::vector<QColor> looks{Theme::Palette::neutral(true).accent.toQColor()};
    // Each cover is drawn by itself through the same face the stack uses and sampled in the
    // middle, so the expected colour includes that treatment. Adding them in order keeps the
    // indices equal to those of the cards.
    for (const QImage& cover : covers.images)
        looks.push_back(pixelAt(recordtest::draw(RestingOverlay::coverFace(cover).frame(88, 88), {88, 88}, 1), 44, 44));
    // Returns the index of the look with the smallest sum of channel differences. Small changes
    // from scaling or blending do not matter as long as another card's colour is not closer.
    const auto nearest = [&](const QColor& c) {
        const auto distance = [&](const QColor& o) {
            return std::abs(c.red() - o.red()) + std::abs(c.green() - o.green()) + std::abs(c.blue() - o.blue());
        };
        return int(std::min_element(looks.begin(), looks.end(), [&](const QColor& a, const QColor& b) { return distance(a) < distance(b); }) -
                   looks.begin());
    };

    std::vector<int> seen(looks.size(), 0);
    // Walks the right part of the face point by point, where the tilted cards overlap, and skips
    // points at which no card is seen cleanly.
    for (double y = 10; y < 160; ++y) {
        for (double x = 200; x < 356; ++x) {
            const int card = stackCardSeenAt({x, y});
            if (card < 0) continue;
            const QColor c = pixelAt(drawn, x, y);
            // A fatal check, so a wrong order stops at the first bad point with its place and
            // colour, where it would otherwise report thousands.
            ASSERT_EQ(nearest(c), card) << "at " << x << "," << y << ": rgb " << c.red() << "," << c.green() << "," << c.blue();
            ++seen[std::size_t(card)];
        }
    }
    // Every card shows somewhere, so the order was tested for each.
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_GT(seen[i], 5) << "card " << i;
}

// The jacket prop beside a classic face that already shows the album beside the record goes away,
// but only when all four hold: the jacket is the prop, the song is shown, in full colour, by a look
// that shows a sleeve (or the player look).
TEST(RestingRender, JacketBesideAClassicFaceHidesOnlyWhereTheFaceShowsTheAlbum)
{
    using B = RestingScene::Beside;
    using M = WidgetRenderingMode;
    struct Case {
        const char* name;
        B beside;
        bool showsSong;
        M mode;
        ClassicLook look;
        bool hidden;
    };
    // The first three rows meet all four conditions. Each of the others differs from one of these
    // in a single condition, so a failing row names the condition that is not respected.
    const Case cases[] = {
        {"sleeve look", B::jacket, true, M::fullColor, ClassicLook::sleeve, true},
        {"colour field look", B::jacket, true, M::fullColor, ClassicLook::colourField, true},
        {"player look", B::jacket, true, M::fullColor, ClassicLook::player, true},
        {"a look without a sleeve", B::jacket, true, M::fullColor, ClassicLook::classic, false},
        {"the song not shown", B::jacket, false, M::fullColor, ClassicLook::sleeve, false},
        {"vibrant", B::jacket, true, M::vibrant, ClassicLook::sleeve, false},
        {"accented", B::jacket, true, M::accented, ClassicLook::player, false},
        {"headphones instead", B::headphones, true, M::fullColor, ClassicLook::sleeve, false},
    };
    const View face = Color::rgb(0.5, 0.5, 0.5).frame(356, 170);
    // The jacket's own area serves for each case, including the one with headphones, whose picture
    // overlaps enough of it to be counted.
    const QRectF prop = *sceneWith([](RestingScene& s) { s.beside = B::jacket; }).propArea();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Environment env;
        env.set(colorScheme, ColorScheme::light);
        env.set(showsSong, c.showsSong);
        env.set(widgetRenderingMode, c.mode);
        env.set(classicLookKey, c.look);
        // Redraws the same face with only the prop exchanged. The record is away in both images,
        // so any difference between them comes from the prop.
        const auto drawWith = [&](B beside) {
            env.set(restingScene, sceneWith([&](RestingScene& s) {
                        s.onRecord = RestingScene::OnRecord::away;
                        s.beside = beside;
                    }));
            return recordtest::draw(classicResting(face, PlayerState::notPlaying(), std::nullopt), canvas, 1, env);
        };
        const QImage withProp = drawWith(c.beside), without = drawWith(B::none);
        // Counts the pixels in the prop's area that differ at all. A hidden jacket must leave
        // none, and a drawn prop has to change more than a quarter of the area.
        int changed = 0;
        for (int y = int(prop.top()); y < int(prop.bottom()); ++y)
            for (int x = int(prop.left()); x < int(prop.right()); ++x) changed += withProp.pixel(x, y) != without.pixel(x, y);
        if (c.hidden) EXPECT_EQ(changed, 0);
        else EXPECT_GT(changed, prop.width() * prop.height() / 4);
    }
}

// The lighting's shades over a mid-grey deck, where the record vignette is still clear (the record's
// centre) or the pinspot's darkness is whole (a far corner): each preset darkens by its own amount,
// and a light deck (dark text) gets the lighter or warmer of each pair.
TEST(RestingRender, LightingShadesLightAndDarkDecksByTheirOwnAmounts)
{
    using L = RestingScene::Lighting;
    const QImage bare = recordtest::draw(greyDeck(), canvas, 1);
    // Read back from a rendered deck, so the expected values start from the grey that the renderer
    // really produces.
    const double grey = pixelAt(bare, 84, 85).red();
    const QPointF centre(84, 85), far(345, 165);
    // The overlay gets no palette, so the colour scheme set here decides whether the deck counts
    // as light.
    const auto lit = [&](L lighting, bool light) {
        Environment env;
        env.set(colorScheme, light ? ColorScheme::light : ColorScheme::dark);
        const RestingScene scene = sceneWith([&](RestingScene& s) { s.lighting = lighting; });
        return drawOver(greyDeck(), View(RestingOverlay{scene, std::nullopt, std::nullopt, RestingLayout::classic(), false}), env);
    };
    struct Case {
        const char* name;
        L lighting;
        bool light;
        QPointF at;
        QColor shade;  // the shade's colour
        double opacity;
    };
    // The two standby rows differ in colour at equal strength, a warm brown against black. The two
    // pinspot rows differ in strength, 0.5 against 0.62, and are read at the far corner, about 273
    // from the record's centre.
    const Case cases[] = {
        {"dimmed", L::dimmed, true, centre, Qt::black, 0.14},
        {"dimmed, dark deck", L::dimmed, false, centre, Qt::black, 0.14},
        {"lights low", L::lightsLow, true, centre, Qt::black, 0.28},
        {"standby, light deck", L::standby, true, centre, QColor(36, 23, 12), 0.5},
        {"standby, dark deck", L::standby, false, centre, Qt::black, 0.5},
        {"sunday haze", L::sundayHaze, true, centre, Qt::black, 0.12},
        {"pinspot, light deck", L::pinspot, true, far, Qt::black, 0.5},
        {"pinspot, dark deck", L::pinspot, false, far, Qt::black, 0.62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QColor seen = pixelAt(lit(c.lighting, c.light), c.at.x(), c.at.y());
        // Plain source-over blending. For standby on a light deck, a grey of 128 gives 128 * 0.5 +
        // 36 * 0.5 = 82 in red and 70 in blue. The tolerance of 2.5 covers rounding but not a
        // neighbouring preset.
        EXPECT_NEAR(seen.red(), grey * (1 - c.opacity) + c.shade.red() * c.opacity, 2.5);
        EXPECT_NEAR(seen.green(), grey * (1 - c.opacity) + c.shade.green() * c.opacity, 2.5);
        EXPECT_NEAR(seen.blue(), grey * (1 - c.opacity) + c.shade.blue() * c.opacity, 2.5);
    }
    // The haze beam screens two thirds as much light onto a light deck as onto a dark one (0.5 to 0.75),
    // measured in the middle of the band, against the haze's own shade (the vignette is clear there).
    const double dark = pixelAt(lit(L::sundayHaze, false), 151, 85).red(), light = pixelAt(lit(L::sundayHaze, true), 151, 85).red();
    // The haze's shade of 0.12 leaves 0.88 of the grey. What lies above this level is the light
    // the beam adds.
    const double base = grey * 0.88;
    // Guards the division below: with hardly any beam the ratio would be made of rounding errors.
    ASSERT_GT(dark - base, 6);
    // Screening adds light in proportion to its opacity over the same base, so the two gains stand
    // to each other as 0.5 to 0.75, about 0.67.
    EXPECT_NEAR((light - base) / (dark - base), 0.5 / 0.75, 0.08);
}

}  // namespace

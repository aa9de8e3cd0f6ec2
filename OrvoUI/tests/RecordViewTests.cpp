/*
 * RecordView is tested from its arithmetic outwards: sizes and decision tables through static
 * functions, then derived(), which combines state, art and environment without drawing, and
 * finally rendered pixels. Options, look, colours, layer and resting scene all arrive through the
 * Environment, so a test changes one setting and compares the result. Geometry follows from the
 * record size s: the frame is 1.12 s wide and s high, or square in a small widget. The drawing
 * tests sample points worked out from that, so a change of proportions moves their sample points
 * too.
 */
#include "Surfaces/SurfaceEnvironment.h"
#include "Record/DeckEnvironment.h"
#include "Record/RecordView.h"
#include "Record/RunOutEtching.h"
#include "RecordTestSupport.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <Views.h>

#include <gtest/gtest.h>

#include <QPainter>

using namespace views;
using recordtest::isClear;
using recordtest::pixelAt;
using Piece = RecordView::Piece;

namespace {

// A flat, strong red, so that a high red value in the middle of a drawn record means the cover is
// showing.
QImage cover()
{
    QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(230, 60, 40));
    return image;
}

// Both IDs are the same, so the cover counts as the track's own and not as one left from an
// earlier track. Tests that need a paused record copy this state and clear isPlaying.
PlayerState playing()
{
    PlayerState s;
    s.trackID = QStringLiteral("t1");
    s.artworkTrackID = QStringLiteral("t1");
    s.isPlaying = true;
    return s;
}

TEST(RecordViewTests, FrameTable)
{
    struct Case {
        QSizeF offered;
        bool isSmall;
        double s;
        QRectF frame;
    };
    // With 100 points of width and plenty of height, the width limits the record: 1.12 s = 100, so
    // s is about 89.29.
    const double tall = 100 / 1.12;
    // The rows cover a frame limited by height, a small widget and a frame limited by width. In
    // the first, s = 100 gives a width of 112, centred at (224 - 112) / 2 = 56. In the last, the
    // record is centred vertically, at about 105.36.
    const Case cases[] = {
        {{224, 100}, false, 100, QRectF(56, 0, 112, 100)},
        {{100, 100}, true, 100, QRectF(0, 0, 100, 100)},
        {{100, 300}, false, tall, QRectF(0, 150 - tall / 2, 100, tall)},
    };
    for (const Case& c : cases) {
        // recordSize() is given the fitted frame, not the offered size, because it turns a frame
        // that already has the right proportions back into s.
        EXPECT_NEAR(RecordView::recordSize(QSizeF(c.frame.width(), c.frame.height()), c.isSmall), c.s, 1e-9);
        const Environment env = Environment().setting(isSmallWidget, c.isSmall);
        const ViewLayout layout = ViewLayout::make(View(RecordView{playing(), std::nullopt}), c.offered, 1, env);
        // The frame is looked up by its identifier, so the view must keep this exact name or the
        // lookup returns nothing.
        const std::optional<QRectF> frame = layout.frame(QStringLiteral("recordView.frame"));
        ASSERT_TRUE(frame);
        EXPECT_NEAR(frame->x(), c.frame.x(), 1e-6);
        EXPECT_NEAR(frame->y(), c.frame.y(), 1e-6);
        EXPECT_NEAR(frame->width(), c.frame.width(), 1e-6);
        EXPECT_NEAR(frame->height(), c.frame.height(), 1e-6);
    }
    // An empty frame gives an empty record, not a division by zero.
    EXPECT_EQ(RecordView::recordSize({0, 0}, false), 0);
    // The radius is in fixed units that do not depend on s: 22.32 is 0.36 × 62, the same share
    // that gives a 36-point diameter at s = 100 in the LabelSizes test.
    EXPECT_NEAR(RecordView::labelRadius(false, false, LabelSize::standard), 22.32, 1e-12);
    EXPECT_NEAR(RecordView::labelRadius(true, false, LabelSize::large), 34.1, 1e-12);
    const QImage nothing = recordtest::draw(View(RecordView{playing(), std::nullopt}), {0, 0}, 1);
    // Only the hairline strokes of a vanished record may touch the one pixel an empty frame gets.
    EXPECT_LE(recordtest::inkedPixels(nothing), 1);
}

TEST(RecordViewTests, LabelSizes)
{
    // With only the first flag set the diameter is 55% of s whatever the label size: small gives
    // 55 here, and large gave 34.1 = 0.55 × 62 in the radius test. Setting the second flag as well
    // brings it down to about 27.43.
    EXPECT_DOUBLE_EQ(RecordView::labelDiameter(100, true, false, LabelSize::small), 55);
    EXPECT_NEAR(RecordView::labelDiameter(100, true, true, LabelSize::small), 27.428571428571427, 1e-9);
    EXPECT_NEAR(RecordView::labelDiameter(100, false, false, LabelSize::standard), 36, 1e-9);
    EXPECT_NEAR(RecordView::labelDiameter(100, false, false, LabelSize::large), 42.857142857142854, 1e-9);
}

TEST(RecordViewTests, UsesLiveRecordTable)
{
    struct Case {
        bool isPicture, isGlass;
        RecordFinish finish;
        bool hasColors, isTinted, expected;
    };
    // A picture is live even under glass, and glass rules out the clear record that would
    // otherwise be live. Pressing stays off despite having both colours and a tint. Album art
    // needs at least one of the two, as its last three rows show.
    const Case cases[] = {
        {true, true, RecordFinish::pictureDisc, false, false, true},
        {false, true, RecordFinish::clear, true, false, false},
        {false, false, RecordFinish::clear, false, false, true},
        {false, false, RecordFinish::pressing, true, true, false},
        {false, false, RecordFinish::classicBlack, true, false, false},
        {false, false, RecordFinish::albumArt, true, false, true},
        {false, false, RecordFinish::albumArt, false, false, false},
        {false, false, RecordFinish::albumArt, false, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RecordView::usesLiveRecord(c.isPicture, c.isGlass, c.finish, c.hasColors, c.isTinted), c.expected)
            << int(c.finish) << c.isPicture << c.isGlass << c.hasColors << c.isTinted;
    }
}

TEST(RecordViewTests, EtchingClearsTheRunOutRings)
{
    const double x = RecordView::labelRadius(false, false, LabelSize::standard);
    // The standard label radius of 22.32 plus 8 gives a start of 30.32, which removes 3 of the 14
    // rings that exist when nothing has to be kept free.
    EXPECT_EQ(RunOutEtching::grooveRings(x + 8).size(), 11u);
    EXPECT_EQ(RunOutEtching::grooveRings(0).size(), 14u);
}

TEST(RecordViewTests, LayerTable)
{
    // Comparing two bools with EXPECT_NE acts as an exclusive or. Drawing the disc and top layers
    // over each other must give each piece once; a piece in both would be painted twice, and one
    // in neither would vanish.
    for (Piece piece : {Piece::dropShadow, Piece::tintedShadow, Piece::disc, Piece::gloss, Piece::sleeve}) {
        EXPECT_TRUE(RecordView::shows(piece, DeckLayer::all));
        EXPECT_FALSE(RecordView::shows(piece, DeckLayer::arm));
        EXPECT_NE(RecordView::shows(piece, DeckLayer::disc), RecordView::shows(piece, DeckLayer::top))
            << "every piece is in exactly one of disc and top";
    }
    // The loop would also pass with the two layers swapped, so these lines fix the side of each
    // piece. The two shadows are split: the drop shadow goes with the disc, the tinted one with
    // the top.
    EXPECT_TRUE(RecordView::shows(Piece::disc, DeckLayer::disc));
    EXPECT_TRUE(RecordView::shows(Piece::dropShadow, DeckLayer::disc));
    EXPECT_TRUE(RecordView::shows(Piece::gloss, DeckLayer::top));
    EXPECT_TRUE(RecordView::shows(Piece::tintedShadow, DeckLayer::top));
    EXPECT_TRUE(RecordView::shows(Piece::sleeve, DeckLayer::top));
}

TEST(RecordViewTests, RenderingModeTable)
{
    DeckCustomization::Options picture;
    picture.finish = RecordFinish::pictureDisc;
    struct Case {
        WidgetRenderingMode mode;
        bool isGlass, tinted, isPicture;
    };
    // Glass replaces the tint outside full colour. A picture disc survives in vibrant mode but not
    // in accented mode, so the last two rows differ only in isPicture.
    const Case cases[] = {
        {WidgetRenderingMode::fullColor, false, true, true},
        {WidgetRenderingMode::accented, true, false, false},
        {WidgetRenderingMode::vibrant, true, false, true},
    };
    const std::vector<ArtworkColor> colors{{0.8, 0.2, 0.3}, {0.2, 0.3, 0.8}};
    for (const Case& c : cases) {
        Environment env = Environment()
                              .setting(widgetRenderingMode, c.mode)
                              .setting(classicLookKey, ClassicLook::frost)
                              .setting(artworkColors, colors);
        DeckCustomization::Options clear;
        clear.finish = RecordFinish::clear;
        // derived() gives the view's decisions for an environment directly, so no image has to be
        // rendered to check them.
        const auto tinted = RecordView{playing(), cover()}.derived(env.setting(deckOptions, clear));
        EXPECT_EQ(tinted.isGlass, c.isGlass) << int(c.mode);
        EXPECT_EQ(tinted.tint.has_value(), c.tinted) << int(c.mode);
        const auto pictured = RecordView{playing(), cover()}.derived(env.setting(deckOptions, picture));
        EXPECT_EQ(pictured.isPicture, c.isPicture) << int(c.mode);
        // Under glass only a picture is live, so in these three modes the live flag matches
        // isPicture, as the first row of the UsesLiveRecord table requires.
        EXPECT_EQ(pictured.usesLiveRecord, c.isPicture) << int(c.mode);
        // Choosing the picture finish is not enough without art. The extra parentheses keep the
        // comma inside the braces from splitting the macro's arguments.
        EXPECT_FALSE((RecordView{playing(), std::nullopt}.derived(env.setting(deckOptions, picture)).isPicture));
    }
    DeckCustomization::Options seven;
    seven.sevenInch = true;
    PlayerState unknown = playing();
    // The seven-inch option has no effect until the state says the record is a single; setting
    // isSingle below is the only change between the two checks.
    EXPECT_FALSE((RecordView{unknown, std::nullopt}.derived(Environment().setting(deckOptions, seven)).isSevenInch));
    unknown.isSingle = true;
    EXPECT_TRUE((RecordView{unknown, std::nullopt}.derived(Environment().setting(deckOptions, seven)).isSevenInch));
}

// A size of 224 by 200 fits the frame exactly, since 224 / 1.12 = 200. The record therefore starts
// at the origin with its centre at (100, 100), and tests can use point coordinates without an
// offset.
QImage drawRecord(const PlayerState& state, const std::optional<QImage>& art, const Environment& env)
{
    return recordtest::draw(View(RecordView{state, art}), {224, 200}, 2, env);
}

TEST(RecordViewTests, LayersDrawTheirPiecesInPlace)
{
    // 224 × 200 gives s = 200 at x 0…200 of a centred 224-wide frame.
    PlayerState idle = playing();
    // Only playback stops. The track IDs stay, so the label still shows the cover instead of a
    // resting scene.
    idle.isPlaying = false;
    const QPointF rim(10, 100);  // on the disc, beyond the label, away from the gloss and the arm
    const QImage all = drawRecord(idle, cover(), {});
    const QImage disc = drawRecord(idle, cover(), Environment().setting(deckLayer, DeckLayer::disc));
    const QImage top = drawRecord(idle, cover(), Environment().setting(deckLayer, DeckLayer::top));
    const QImage arm = drawRecord(idle, cover(), Environment().setting(deckLayer, DeckLayer::arm));
    EXPECT_GT(pixelAt(all, rim.x(), rim.y()).alpha(), 250);
    EXPECT_GT(pixelAt(disc, rim.x(), rim.y()).alpha(), 250);
    EXPECT_LT(pixelAt(top, rim.x(), rim.y()).alpha(), 60) << "only the faint gloss";
    EXPECT_TRUE(isClear(pixelAt(arm, rim.x(), rim.y())));
    EXPECT_TRUE(isClear(pixelAt(arm, 100, 100))) << "no label in the arm layer";
    EXPECT_GT(pixelAt(disc, 100, 100).red(), 200) << "the cover on the label";
    // The arm layer is checked by its amount of ink, not its position: 500 pixels at scale 2 are
    // 125 square points.
    EXPECT_GT(recordtest::inkedPixels(arm), 500) << "the tonearm";
}

TEST(RecordViewTests, AwayDrawsTheMatAndSleeveLiesOnTop)
{
    // A default state has no track, which is what lets the resting scene take effect; a loaded
    // track would be drawn as usual.
    PlayerState idle;
    RestingScene away;
    away.onRecord = RestingScene::OnRecord::away;
    const QImage mat = drawRecord(idle, std::nullopt, Environment().setting(restingScene, away));
    const QImage record = drawRecord(idle, std::nullopt, {});
    // A point 70 from the centre is on the disc but beyond the 36-point label radius, so the
    // difference comes from mat against record surface, not from the label.
    EXPECT_NE(pixelAt(mat, 100 + 70, 100), pixelAt(record, 100 + 70, 100));

    RestingScene sleeve;
    sleeve.onRecord = RestingScene::OnRecord::sleeve;
    const QImage covered = drawRecord(idle, std::nullopt, Environment().setting(restingScene, sleeve));
    // This point is about 23 from the centre, where the record without its sleeve is dark. That is
    // why the disc layer alone must stay below 60 here while the full drawing exceeds 180.
    const QColor paper = pixelAt(covered, 100 + 16, 100 + 16);
    EXPECT_GT(paper.red(), 180) << "cream paper over the dark record";
    const QImage sleeveInDisc =
        drawRecord(idle, std::nullopt, Environment().setting(restingScene, sleeve).setting(deckLayer, DeckLayer::disc));
    EXPECT_LT(pixelAt(sleeveInDisc, 100 + 16, 100 + 16).red(), 60) << "the sleeve belongs to the top layer";
}

TEST(RecordViewTests, ClearFinishHidesTheDropShadowAndFrostGlows)
{
    DeckCustomization::Options clear;
    clear.finish = RecordFinish::clear;
    PlayerState idle = playing();
    idle.isPlaying = false;
    // 224 × 240 centres the 200-point record 20 points down.
    const QImage black = recordtest::draw(View(RecordView{idle, std::nullopt}), {224, 240}, 2, {});
    // State and size match the drawing above, so the finish is the only difference. The extra
    // height matters: the disc ends at y = 220, which leaves background to sample at 221.5.
    const QImage clearDisc =
        recordtest::draw(View(RecordView{idle, std::nullopt}), {224, 240}, 2, Environment().setting(deckOptions, clear));
    // Just below the disc the shadow darkens the background.
    EXPECT_GT(pixelAt(black, 100, 221.5).alpha(), 0);
    EXPECT_TRUE(isClear(pixelAt(clearDisc, 100, 221.5)));

    // The colours have to be vivid, because nightglow gives no glow for a cover without colour.
    const std::vector<ArtworkColor> colors{{0.9, 0.3, 0.5}, {0.3, 0.4, 0.9}};
    DeckCustomization::Options album;
    album.finish = RecordFinish::albumArt;
    const Environment nightglow = Environment()
                                      .setting(deckOptions, album)
                                      .setting(classicLookKey, ClassicLook::nightglow)
                                      .setting(artworkColors, colors);
    const auto derived = RecordView{idle, cover()}.derived(nightglow);
    // Makes sure the glow was chosen at all, so that a failure in the pixel check below points to
    // the drawing.
    ASSERT_TRUE(derived.tint && derived.tint->glow);
    const QImage glowing = recordtest::draw(View(RecordView{idle, cover()}), {300, 300}, 1, nightglow);
    // s = 300/1.12; the glow reaches past the disc's edge (radius s/2) on every side.
    const double s = 300 / 1.12, left = (300 - 1.12 * s) / 2, top = 150 - s / 2;
    // Here s is about 267.86 and the disc's top edge lies at about 16.07, so the sample at 12.07
    // is outside the disc but inside the image. An alpha above 5 there has to come from something
    // drawn past the edge.
    EXPECT_GT(pixelAt(glowing, left + s / 2, top - 4).alpha(), 5) << "glow above the disc";
}

}  // namespace

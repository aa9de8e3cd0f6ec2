// The small face: which row it shows, the crops of the design canvas, the arm carried into the
// turntable crop, the small deck's scene and details, the glass cassette's reels, the badge, and
// the small background with its remembered backdrop averages.

#include "Deck/DeckEnvironment.h"
#include "Faces/FaceEnvironment.h"
#include "Faces/SmallBackground.h"
#include "Faces/SmallFace.h"
#include "RecordTestSupport.h"
#include "ThemeTestSupport.h"

#include <Render.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace views;

namespace {

using Mode = WidgetRenderingMode;

Theme smallTurntable() { return themetest::turntable(QStringLiteral("deck"), QStringLiteral("deck"), 204); }
// The id decides between a fixed crop and one computed from the layout, so the crop tests pass
// particular ids while the other tests use the default.
Theme smallCassette(const QString& id = QStringLiteral("tape")) { return themetest::cassette(id, id); }

// Builds a layout with both reel centres on the line y and a 20-point cover window that starts 30
// above it. Only the key's first rectangle is filled in.
CassetteLayout reelsAt(double left, double right, double y, double reelSize, std::vector<QRectF> keys = {})
{
    CassetteLayout l;
    l.art = {left, y - 30, 20, 20};
    l.reels = {{left, y}, {right, y}};
    l.reelSize = reelSize;
    for (const QRectF& k : keys) l.keys.push_back({k, QRectF(), Color::black()});
    return l;
}

// The crops come out of floating-point arithmetic, so the sides are compared with a tiny
// tolerance, and one by one so that a failure shows which of them is off.
void expectRect(const QRectF& actual, const QRectF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

}  // namespace

TEST(SmallFaceRows, FirstMatchWins)
{
    using Row = SmallFace::Row;
    // An empty theme lets the classic look decide the row; in the themed cases the look stays at
    // classic.
    struct Case {
        std::optional<Theme> theme;
        ClassicLook look;
        Mode mode;
        Row expected;
    };
    // A turntable theme is drawn only in full colour and otherwise gives way to the record. A
    // cassette theme keeps its deck in vibrant mode too and turns to glass only when accented.
    // Without a theme, the player look shows the cover only in full colour.
    const std::vector<Case> cases{
        {smallTurntable(), ClassicLook::classic, Mode::fullColor, Row::turntable},
        {smallTurntable(), ClassicLook::classic, Mode::accented, Row::record},
        {smallTurntable(), ClassicLook::classic, Mode::vibrant, Row::record},
        {smallCassette(), ClassicLook::classic, Mode::fullColor, Row::cassetteDeck},
        {smallCassette(), ClassicLook::classic, Mode::vibrant, Row::cassetteDeck},
        {smallCassette(), ClassicLook::classic, Mode::accented, Row::glassCassette},
        {std::nullopt, ClassicLook::player, Mode::fullColor, Row::playerCover},
        {std::nullopt, ClassicLook::player, Mode::vibrant, Row::record},
        {std::nullopt, ClassicLook::player, Mode::accented, Row::record},
        {std::nullopt, ClassicLook::sleeve, Mode::fullColor, Row::record},
    };
    for (const Case& c : cases) EXPECT_EQ(SmallFace::row(c.theme, c.look, c.mode), c.expected);
}

TEST(SmallFaceCrops, TurntablesShareOneSquareAndSomeCassettesHaveFixedCrops)
{
    // The square is 155 wide around x 85.55, and 7.5 + 77.5 = 85 puts its middle at half the
    // canvas height of 170.
    expectRect(smallCrop(smallTurntable()), QRectF(85.55 - 77.5, 7.5, 155, 155));
    expectRect(smallCrop(smallCassette(QStringLiteral("silverClassic"))), QRectF(34, 42, 128, 128));
    expectRect(smallCrop(smallCassette(QStringLiteral("crystalClear"))), QRectF(34, 42, 128, 128));
    expectRect(smallCrop(smallCassette(QStringLiteral("smokeCrystal"))), QRectF(40, 46, 124, 124));
    // A cassette whose id has no fixed crop gets the one computed from its layout.
    expectRect(smallCrop(smallCassette()), cassetteCrop(themetest::cassetteLayout()));
}

TEST(SmallFaceCrops, TheCassetteSquareGrowsUntilItMeetsAKeyAndStaysOnTheCanvas)
{
    // Reels wide apart: the span plus a reel and a margin, without looking at the keys.
    const QRectF wide = cassetteCrop(reelsAt(20, 200, 120, 20, {QRectF(0, 0, 356, 170)}));
    // The span of 180 plus a reel of 20 and a margin of 8 gives 208. Centred between the reels at
    // x 110, the square starts at 110 - 104 = 6. The key covering the whole canvas does not make
    // it smaller.
    EXPECT_DOUBLE_EQ(wide.width(), 208);
    EXPECT_DOUBLE_EQ(wide.x(), 6);

    // Near either canvas edge the square is pushed back inside it.
    const QRectF left = cassetteCrop(reelsAt(5, 15, 100, 10));
    // With no keys in the way the square grows to the full canvas height of 170. Centred on x 10
    // it would start at -75, so it is moved to 0.
    EXPECT_DOUBLE_EQ(left.width(), 170);
    EXPECT_DOUBLE_EQ(left.x(), 0);
    EXPECT_DOUBLE_EQ(left.y(), 0);
    // At the other end the centre of 350 would start the square at 265; the furthest it may start
    // is 356 - 170 = 186.
    EXPECT_DOUBLE_EQ(cassetteCrop(reelsAt(345, 355, 100, 10)).x(), 186);

    // A row of keys along the top: the square shrinks two points at a time until it clears them.
    const QRectF cleared = cassetteCrop(reelsAt(178, 178, 120, 20, {QRectF(0, 0, 356, 9.5)}));
    // At 162 the square can start no lower than 170 - 162 = 8 and still meets the keys, which end
    // at 9.5. At 160 it starts at 10 and clears them.
    EXPECT_DOUBLE_EQ(cleared.width(), 160);
    EXPECT_DOUBLE_EQ(cleared.y(), 10);

    // Keys everywhere: the smallest square, though it meets a key.
    const QRectF smallest = cassetteCrop(reelsAt(170, 186, 100, 12, {QRectF(0, 0, 356, 170)}));
    // The lower limit is the reel span plus one reel plus the margin of 8, here 36, so both reels
    // stay in view even when no size avoids the keys.
    EXPECT_DOUBLE_EQ(smallest.width(), 16 + 12 + 8);
    EXPECT_DOUBLE_EQ(smallest.center().x(), 178);
    EXPECT_DOUBLE_EQ(smallest.center().y(), 96);

    // No reels: the square around the cover window.
    CassetteLayout noReels;
    // The longer side of the window, 30, becomes the side of the square, and the centre stays at
    // 115, 60. The top therefore moves up from 50 to 45.
    noReels.art = {100, 50, 30, 20};
    expectRect(cassetteCrop(noReels), QRectF(100, 45, 30, 30));
}

TEST(SmallFaceCrops, AnEmptyCropShowsNothingInsteadOfAnEndlessEnlargement)
{
    // A cassette deck without reels whose cover window has no size crops to an empty square.
    CassetteLayout bare = themetest::cassetteLayout();
    // Both sources of a size are removed: no reels to span and a cover window of 0 × 0.
    bare.reels.clear();
    bare.art = QRectF(120, 80, 0, 0);
    const QRectF crop = cassetteCrop(bare);
    EXPECT_EQ(crop.width(), 0);
    const View red = Color::rgb(1, 0, 0).frame(356, 170);
    // One empty side is enough to make the enlargement endless, so the list holds a crop with no
    // width, one with no height and one with neither.
    for (const QRectF empty : {crop, QRectF(30, 40, 0, 60), QRectF(30, 40, 60, 0)}) {
        const QImage drawn = recordtest::draw(View(SmallCanvasScaler{empty, red}), {80, 80});
        EXPECT_EQ(recordtest::inkedPixels(drawn), 0) << empty.width() << "x" << empty.height();
    }
    // A crop with an area fills the frame with what it shows.
    const QImage filled = recordtest::draw(View(SmallCanvasScaler{QRectF(30, 40, 60, 60), red}), {80, 80});
    // The image is drawn at two pixels to the point, so 80 points make 160 pixels a side, and
    // every one of them must be covered.
    EXPECT_EQ(recordtest::inkedPixels(filled), 160 * 160);
}

TEST(SmallFaceArm, CarriesThePivotAndTheStylusIntoTheCrop)
{
    const QTransform& t = smallArmTransform();
    const QPointF b = t.map(QPointF(170, 34));
    const QPointF a = t.map(QPointF(113, 129));
    // The targets are fractions of the turntable crop, which starts at 8.05, 7.5 and is 155 wide.
    // The first point lands at 139.8, 26.875 and the second at 127.4, 116.
    EXPECT_NEAR(b.x(), 8.05 + 0.85 * 155, 1e-9);
    EXPECT_NEAR(b.y(), 7.5 + 0.125 * 155, 1e-9);
    EXPECT_NEAR(a.x(), 8.05 + 0.77 * 155, 1e-9);
    EXPECT_NEAR(a.y(), 7.5 + 0.7 * 155, 1e-9);
    // Both calls return the same object, so the transform is kept between calls and a reference to
    // it can be held.
    EXPECT_EQ(&t, &smallArmTransform());
}

TEST(SmallDeckScene, PropsBesideTheDeckMoveOntoIt)
{
    using B = RestingScene::Beside;
    using O = RestingScene::OnRecord;
    struct Case {
        B beside;
        O onRecord;
        B expectedBeside;
        O expectedOnRecord;
    };
    // Coffee becomes a brush on the record, and a stack becomes a jacket with the record away.
    // Headphones have no counterpart and vanish, leaving what was on the record. A jacket is kept
    // as it is.
    for (const Case& c : std::vector<Case>{{B::none, O::none, B::none, O::none},
                                           {B::jacket, O::sleeve, B::jacket, O::sleeve},
                                           {B::coffee, O::none, B::none, O::brush},
                                           {B::headphones, O::sleeve, B::none, O::sleeve},
                                           {B::stack, O::none, B::jacket, O::away}}) {
        RestingScene s;
        s.beside = c.beside;
        s.onRecord = c.onRecord;
        // The dust cover and the lighting are not props beside the deck, so the variant must carry
        // them over unchanged.
        s.hasDustCover = true;
        s.lighting = RestingScene::Lighting::neon;
        const RestingScene v = smallDeckVariant(s);
        EXPECT_EQ(v.beside, c.expectedBeside);
        EXPECT_EQ(v.onRecord, c.expectedOnRecord);
        EXPECT_TRUE(v.hasDustCover);
        EXPECT_EQ(v.lighting, RestingScene::Lighting::neon);
    }
}

TEST(SmallDeckScene, DetailsCutByTheCropEdgeAreDropped)
{
    using D = Theme::Detail;
    Theme theme = smallCassette();
    // The three lights lie inside the crop, across its left edge at x 10, and wholly outside it at
    // x 300.
    theme.details = {D::Led{{50, 50}, 2, Color::red()}, D::Led{{10, 50}, 2, Color::red()}, D::Led{{300, 50}, 2, Color::red()}};
    const QRectF crop(10, 0, 100, 100);  // the second light straddles its left edge
    // The trimmed theme is a separate value and the original keeps its three details, which is why
    // the results can be compared with it below.
    const Theme trimmed = trimmingDetails(theme, crop);
    ASSERT_EQ(trimmed.details.size(), 2u);
    EXPECT_EQ(trimmed.details[0], theme.details[0]);
    // The light far outside the crop is kept. Only a detail that the edge would cut in two is
    // dropped, and the rest stay in order.
    EXPECT_EQ(trimmed.details[1], theme.details[2]);
}

TEST(GlassCassetteReels, PeriodsFollowTheSpinAndNeverDropBelowASecond)
{
    // At a spin of 18 the reels keep their own periods. Scaled in proportion, a spin of 3 would
    // give 4.6 × 3 / 18 = 0.77 and 3.2 × 3 / 18 = 0.53, and both are raised to 1.
    EXPECT_DOUBLE_EQ(GlassCassette::reelPeriod(4.6, 18), 4.6);
    EXPECT_DOUBLE_EQ(GlassCassette::reelPeriod(3.2, 18), 3.2);
    EXPECT_DOUBLE_EQ(GlassCassette::reelPeriod(4.6, 3), 1);
    EXPECT_DOUBLE_EQ(GlassCassette::reelPeriod(3.2, 3), 1);
}

TEST(GlassCassetteAccents, TheReelsTakeTheAccentAndTheCoverKeepsItsColours)
{
    PlayerState state;
    state.trackID = QStringLiteral("t");
    state.artworkTrackID = QStringLiteral("t");
    QImage cover(16, 16, QImage::Format_ARGB32);
    // A colour far from both the white tint and the blue accent, so a tinted cover could not be
    // mistaken for an untouched one.
    cover.fill(QColor(200, 40, 30));
    const Environment env = Environment{}.setting(widgetRenderingMode, Mode::accented).setting(widgetContentMargins, EdgeInsets::all(16));
    // The first colour tints the ordinary content and the second the accented parts. The accent
    // has no red and full blue, so those two channels tell the groups apart.
    const View face = View(SmallFace{smallCassette(), state, cover}).widgetAccentedRendering(Color::white(), Color::rgb(0, 0.5, 1));
    const QImage image = recordtest::draw(face, {170, 170}, 2, env);
    // The glass cassette is centred: the left reel's rim right of its hub (between two spokes),
    // the cover at (-42, -22) from the centre, the window's lower edge along y 82 of the cassette.
    const QColor reel = recordtest::pixelAt(image, 85 - 28 + 7, 83);
    // Strong blue with almost no red can only be the accent; the white tint would raise red as
    // well.
    EXPECT_GT(reel.blue(), 120) << reel.name().toStdString();
    EXPECT_LT(reel.red(), 20) << reel.name().toStdString();
    const QColor art = recordtest::pixelAt(image, 85 - 42, 85 - 22);
    EXPECT_NEAR(art.red(), 200, 4);
    EXPECT_NEAR(art.green(), 40, 4);
    const QColor body = recordtest::pixelAt(image, 85, 85 + 30);
    EXPECT_NEAR(body.red(), body.blue(), 3) << "the glass body takes the light tint";
}

TEST(SmallTurntableDisc, ASevenInchSingleSitsOnASmallerDisc)
{
    DeckCustomization::Options o;
    PlayerState single;
    single.isSingle = true;
    // The state is a single, but the option is still off, so the disc keeps its full size.
    EXPECT_DOUBLE_EQ(SmallTurntable::discDiameter(o, single), 124);
    o.sevenInch = true;
    // The disc shrinks in the ratio of the record sizes: 124 × 7 / 12 = 72.33.
    EXPECT_DOUBLE_EQ(SmallTurntable::discDiameter(o, single), 72.33333333333334);
    // The option alone changes nothing when the record is not a single.
    single.isSingle = false;
    EXPECT_DOUBLE_EQ(SmallTurntable::discDiameter(o, single), 124);
}

TEST(SmallFaceBadge, ShownOverTheFaceWhileTheProgramIsNotRunning)
{
    const SmallFace face{std::nullopt, PlayerState{}, std::nullopt};
    // Collects the labels the face offers to accessibility. The running flag is the only thing
    // that differs between the two calls, so any difference in the lists comes from the badge.
    auto labels = [&](bool running) {
        QStringList out;
        const ViewLayout l = ViewLayout::make(View(face), {158, 158}, 1, Environment{}.setting(isHostRunning, running));
        for (const auto& node : l.accessibilityElements()) out << node.label;
        return out;
    };
    EXPECT_EQ(labels(false), QStringList{QStringLiteral("Rudodor isn't running, click to open")});
    // The empty list also shows that the face adds no labels of its own, so the exact comparison
    // above sees the badge alone.
    EXPECT_TRUE(labels(true).isEmpty());

    const QImage image = recordtest::draw(View(face), {158, 158}, 1, Environment{}.setting(isHostRunning, false));
    const QColor middle = recordtest::pixelAt(image, 79, 79);
    EXPECT_GT(middle.alpha(), 100);
}

TEST(SmallBackgroundRows, ByThemeModeAndCoverColours)
{
    using Row = SmallBackground::Row;
    const std::vector<ArtworkColor> colours{{0.8, 0.2, 0.1}};
    int measured = 0;
    // Counts its calls, which lets the test see whether a row was chosen without measuring the
    // backdrop. The other source returns nothing and is not counted.
    const auto some = [&measured]() -> std::optional<ArtworkColor> {
        ++measured;
        return ArtworkColor{0.5, 0.5, 0.5};
    };
    const auto none = []() -> std::optional<ArtworkColor> { return std::nullopt; };
    struct Case {
        std::optional<Theme> theme;
        bool withColours;
        Mode mode;
        bool hasBackdrop;
        bool averages;
        Row expected;
    };
    // A cassette depends on its backdrop and ignores the cover colours. For a turntable the cover
    // colours come before the backdrop's average, which is asked for only when there are none.
    // With neither a theme nor colours the background is plain even though an average is on offer.
    const std::vector<Case> cases{
        {smallCassette(), true, Mode::fullColor, true, true, Row::backdropCrop},
        {smallCassette(), false, Mode::accented, true, true, Row::backdropCrop},
        {smallCassette(), true, Mode::vibrant, true, true, Row::plain},
        {smallCassette(), true, Mode::fullColor, false, true, Row::plain},
        {smallTurntable(), true, Mode::fullColor, false, true, Row::coverTone},
        {std::nullopt, true, Mode::fullColor, false, true, Row::coverTone},
        {smallTurntable(), false, Mode::fullColor, false, true, Row::backdropTone},
        {smallTurntable(), false, Mode::fullColor, false, false, Row::plain},
        {std::nullopt, false, Mode::fullColor, false, true, Row::plain},
        {smallTurntable(), true, Mode::accented, false, true, Row::plain},
        {smallTurntable(), true, Mode::vibrant, false, true, Row::plain},
    };
    for (const Case& c : cases) {
        // The two lambdas have different types, so one is wrapped in std::function to give both
        // branches a common type.
        const auto average = c.averages ? std::function<std::optional<ArtworkColor>()>(some) : none;
        EXPECT_EQ(SmallBackground::row(c.theme, c.withColours ? colours : std::vector<ArtworkColor>{}, c.mode, c.hasBackdrop, average),
                  c.expected);
    }
    EXPECT_EQ(measured, 1);  // only the row that needs the average measures it
}

TEST(SmallBackgroundAverage, TransparentPixelsCountAsBlackAndOutOfRangeColumnsHaveNone)
{
    // Opaque white left of x 200, transparent right of it.
    QImage backdrop(356, 170, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so the right part must be cleared before the left part is
    // painted.
    backdrop.fill(Qt::transparent);
    for (int y = 0; y < 170; ++y)
        for (int x = 0; x < 200; ++x) backdrop.setPixel(x, y, qRgba(255, 255, 255, 255));
    // From column 220 only transparent pixels are measured. The result is a real average of black,
    // not an empty one, so transparent pixels are counted and not skipped.
    const auto right = backdropAverage(backdrop, 220);
    ASSERT_TRUE(right);
    EXPECT_NEAR(right->red, 0, 0.02);
    EXPECT_NEAR(right->green, 0, 0.02);
    const auto whole = backdropAverage(backdrop, 0);
    ASSERT_TRUE(whole);
    // Measuring from column 0 takes in the white part, which lifts the average above one half.
    EXPECT_GT(whole->red, 0.5);

    // Column 340 is still inside the image of 356 but too near its right edge to be measured. It
    // gives no value, as do columns outside the image and an image without pixels, so a failure
    // cannot be confused with black.
    EXPECT_FALSE(backdropAverage(backdrop, 340));
    EXPECT_FALSE(backdropAverage(backdrop, -30));
    EXPECT_FALSE(backdropAverage(backdrop, 1000));
    EXPECT_FALSE(backdropAverage(QImage(), 0));
}

TEST(SmallBackgroundAverage, EachThemeIsMeasuredOnceAndAFailureIsRemembered)
{
    themetest::Resources resources;
    // The only backdrop in these resources. The themes reach it through the asset name avg, and
    // any other asset name finds no image.
    resources.addImage(QStringLiteral("avg-backdrop"), {356, 170}, QColor(200, 100, 50));
    ThemeImageCache images(resources.bundle(), ThemeImageCache::programCostLimit());

    // Results are remembered by theme id, so this test uses ids of its own and a separate one for
    // the failing and the measurable column.
    const Theme late = themetest::turntable(QStringLiteral("averageAt340"), QStringLiteral("avg"), 340);
    // The caller holds the lock around the remembered averages for all the lookups below. The
    // locker releases it when the test ends, also when a failed ASSERT returns early.
    QMutexLocker locker(&backdropAverageLock());
    EXPECT_FALSE(cachedBackdropAverage(late, images));
    // The same id with a column that could be measured still reads the remembered failure.
    EXPECT_FALSE(cachedBackdropAverage(themetest::turntable(QStringLiteral("averageAt340"), QStringLiteral("avg"), 200), images));

    const Theme early = themetest::turntable(QStringLiteral("averageAt200"), QStringLiteral("avg"), 200);
    const auto first = cachedBackdropAverage(early, images);
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->red, 200 / 255.0, 0.02);
    Theme repainted = early;
    // The copy keeps its id but now names an asset with no image. An average can therefore only
    // come from the earlier measurement, and it must equal that one exactly.
    repainted.assetName = QStringLiteral("missing");
    const auto again = cachedBackdropAverage(repainted, images);
    ASSERT_TRUE(again);
    EXPECT_DOUBLE_EQ(again->red, first->red);
}

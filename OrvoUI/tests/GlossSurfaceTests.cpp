#include "Record/DodazGloss.h"
#include "RecordTestSupport.h"
#include "Record/OKLCH.h"
#include "Surfaces/AlbumSurface.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace views;
using recordtest::pixelAt;

namespace {

ArtworkColor coverColour(const OKLCH& c)
{
    const ResolvedColor r = c.color().resolve();
    return {r.red, r.green, r.blue};
}

// The prism surface alone (no glass over it), drawn square.
QImage prism(const std::vector<ArtworkColor>& colors)
{
    constexpr double side = 200;
    return recordtest::draw(AlbumSurface{ClassicLook::prism, colors, std::nullopt}.surface({side, side}), {side, side});
}

// The mean colour of a region given in points, as OKLCH.
OKLCH meanColour(const QImage& image, QRectF region)
{
    const recordtest::MeanColour m = recordtest::meanColour(image, [&](QPointF p) { return region.contains(p); });
    return OKLCH::fromRGB(m.red / 255, m.green / 255, m.blue / 255);
}

// Where the glow of a second colour is strongest: near the top leading corner, clear of nothing else.
const QRectF nearTopLeading(10, 10, 30, 30);

TEST(DodazGlossTests, LobesAndGrooveMask)
{
    std::vector<double> locations;
    for (const auto& s : glossLobe(0.125, 0.5, 0.11)) locations.push_back(s.location);
    for (const auto& s : glossLobe(0.625, 0.5, 0.11)) locations.push_back(s.location);
    const double expected[] = {0.015, 0.07, 0.125, 0.18, 0.235, 0.515, 0.57, 0.625, 0.68, 0.735};
    for (std::size_t i = 0; i < 10; ++i) EXPECT_NEAR(locations[i], expected[i], 1e-12);

    // On a 200-point record a band centred near 0.7 becomes a track-gap ring 0.691…0.709, clear by 0.712.
    const auto stops = grooveMask(200, 0.34);
    bool sawGap = false;
    for (std::size_t i = 0; i + 2 < stops.size(); ++i) {
        if (std::abs(stops[i + 1].location - 0.709) < 1e-9) {
            EXPECT_LE(stops[i].location, 0.691 + 1e-9);
            EXPECT_GE(stops[i].location, 0.7 - 0.014 - 0.013);
            EXPECT_NEAR(stops[i + 2].location, 0.712, 1e-9);
            EXPECT_EQ(stops[i + 2].color.resolve().opacity, 0);
            sawGap = true;
        }
    }
    EXPECT_TRUE(sawGap);
    // Locations never go back, and the bands end past 0.965.
    for (std::size_t i = 1; i < stops.size(); ++i) EXPECT_GE(stops[i].location, stops[i - 1].location - 1e-12);
    EXPECT_GE(stops.back().location, 0.965);
    // A label at 0.9 leaves only the label ring; a zero width no bands at all.
    EXPECT_EQ(grooveMask(200, 0.9).size(), 4u);
    EXPECT_EQ(grooveMask(0, 0.3).size(), 4u);
}

TEST(DodazGlossTests, ZeroPeakLeavesOnlyTheSoftHighlight)
{
    const QImage none = recordtest::draw(View(DodazGloss{0, 0.34}), {124, 124});
    const QImage full = recordtest::draw(View(DodazGloss{1, 0.34}), {124, 124});
    // The glints lie along the diagonal at 45° (an eighth of a turn) from 3 o'clock.
    const QPointF glint(62 + 40 * std::cos(M_PI / 4), 62 + 40 * std::sin(M_PI / 4));
    EXPECT_LT(pixelAt(none, glint.x(), glint.y()).alpha(), 3);
    EXPECT_GT(pixelAt(full, glint.x(), glint.y()).alpha(), 40);
    EXPECT_GT(pixelAt(none, 124 * 0.22, 124 * 0.18).alpha(), 5);
}

TEST(AlbumSurfaceTests, GrainAndInk)
{
    const QImage& grain = grainTexture();
    ASSERT_EQ(grain.size(), QSize(96, 96));
    EXPECT_EQ(grain.constScanLine(0)[0], 129);
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 96; ++x) {
            const int v = grain.constScanLine(y)[x];
            ASSERT_GE(v, 125);
            ASSERT_LE(v, 131);
        }
    }
    EXPECT_EQ(ink(ClassicLook::prism, {}), ColorScheme::dark);
    EXPECT_EQ(ink(ClassicLook::nightglow, {}), ColorScheme::dark);
    EXPECT_EQ(ink(ClassicLook::sorbet, {}), ColorScheme::light);
}

TEST(AlbumSurfaceTests, EveryLookDrawsWithAndWithoutColours)
{
    const std::vector<ArtworkColor> cover{{0.85, 0.25, 0.2}, {0.15, 0.35, 0.8}};
    for (ClassicLook look : json::allCases<ClassicLook>()) {
        for (const auto& colors : {std::vector<ArtworkColor>{}, cover}) {
            const QImage image = recordtest::draw(View(AlbumSurface{look, colors, std::nullopt}), {160, 80});
            SCOPED_TRACE(int(look));
            EXPECT_EQ(pixelAt(image, 80, 40).alpha(), 255);
            const int lum = qGray(pixelAt(image, 80, 40).rgb());
            if (look == ClassicLook::nightglow) {
                EXPECT_LT(lum, 70);
            } else if (look != ClassicLook::prism && look != ClassicLook::frost) {
                EXPECT_GT(lum, 180);
            }
        }
    }
    // Sorbet stands on the classic surface.
    const QImage sorbet = recordtest::draw(View(AlbumSurface{ClassicLook::sorbet, cover, std::nullopt}), {160, 80});
    const QImage classic = recordtest::draw(View(AlbumSurface{ClassicLook::classic, cover, std::nullopt}), {160, 80});
    EXPECT_EQ(sorbet, classic);
}

TEST(AlbumSurfaceTests, PrismWithOneMutedColourGlowsOnceInItsDeepenedHue)
{
    // A muted colour is deepened to chroma 0.14; the cover has no other colour, so the surface is the
    // one a cover of the deepened colour gets: no second glow of the cover's own hue.
    const QImage muted = prism({coverColour({0.6, 0.08, 30})});
    const QImage deep = prism({coverColour({0.6, 0.14, 30})});
    const OKLCH a = meanColour(muted, nearTopLeading), b = meanColour(deep, nearTopLeading);
    EXPECT_NEAR(a.l, b.l, 0.004);
    EXPECT_NEAR(a.c, b.c, 0.004);
    // The second glow's reach, over the middle of the surface, too.
    EXPECT_NEAR(meanColour(muted, {60, 60, 40, 40}).l, meanColour(deep, {60, 60, 40, 40}).l, 0.004);
}

TEST(AlbumSurfaceTests, PrismOfHuesEightyAndHundredGlowsInTheSecondColour)
{
    // Both hues lie in 60…115, so the first (80) is chosen; the top leading glow is the hue-100 colour.
    const ArtworkColor eighty = coverColour({0.6, 0.1, 80}), hundred = coverColour({0.6, 0.1, 100});
    const double both = meanColour(prism({eighty, hundred}), nearTopLeading).h;
    const double alone = meanColour(prism({eighty}), nearTopLeading).h;
    EXPECT_GT(both - alone, 3) << "the corner leans towards hue 100: " << alone << " → " << both;
    // Far from both glows the surface keeps the chosen colour's hue.
    EXPECT_NEAR(meanColour(prism({eighty, hundred}), {180, 90, 15, 15}).h, 80, 6);
}

}  // namespace

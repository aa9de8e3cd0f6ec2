/*
 * Tests the colour path from artwork to theme: conversion between RGB and OKLCH, mapping into the
 * RGB gamut, the choice of vivid colours and of an accent, and the measuring of a cover image.
 * Many inputs sit just either side of a threshold, so a changed limit or weight fails here. Exact
 * comparisons mark values that must pass through untouched, while tolerances cover floating-point
 * work.
 */
#include "Record/OKLCH.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

namespace {

ArtworkColor rgb(double r, double g, double b) { return {r, g, b}; }

TEST(OKLCHTests, ConvertsTheReferenceColours)
{
    struct Case {
        const char* name;
        double r, g, b;
        double l, c, h;
        double tolerance;
    };
    const Case cases[] = {
        {"red", 1, 0, 0, 0.628, 0.258, 29.2, 0.001},
        {"black", 0, 0, 0, 0, 0, 0, 1e-9},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const OKLCH c = OKLCH::fromRGB(k.r, k.g, k.b);
        EXPECT_NEAR(c.l, k.l, k.tolerance);
        EXPECT_NEAR(c.c, k.c, k.tolerance);
        // Hue is in degrees, hence the wider tolerance: 0.1° for red. For black it is 1e-7, which
        // pins the hue of a colour without chroma to 0.
        EXPECT_NEAR(c.h, k.h, k.tolerance * 100);
    }
    const OKLCH white = OKLCH::fromRGB(1, 1, 1);
    EXPECT_NEAR(white.l, 1, 1e-6);
    EXPECT_LT(white.c, 0.000001);

    // Red goes back in gamut without losing chroma, and round-trips.
    const OKLCH red = OKLCH::fromRGB(1, 0, 0);
    // Exact equality: a colour already in gamut must come back as it was, not as the nearest
    // result of a search.
    EXPECT_EQ(red.gamutMapped(), red);
    const LinearRGB back = red.linearRGB();
    EXPECT_NEAR(back.red, 1, 1e-6);
    EXPECT_NEAR(back.green, 0, 1e-6);
    EXPECT_NEAR(back.blue, 0, 1e-6);
}

TEST(OKLCHTests, GamutMappingBisectsTheChroma)
{
    const OKLCH wide{0.6, 0.4, 250};
    EXPECT_FALSE(wide.linearRGB().inGamut());
    const OKLCH mapped = wide.gamutMapped();
    EXPECT_EQ(mapped.l, 0.6);
    EXPECT_EQ(mapped.h, 250);
    // Sixteen halvings of 0…0.4 leave a step of 0.4 / 65536 ≈ 0.000006. The further 0.00005 covers
    // the rounding of 0.1703 to four decimals.
    EXPECT_NEAR(mapped.c, 0.1703, 0.4 / 65536 + 0.00005);
    EXPECT_TRUE(mapped.linearRGB().inGamut());
    // Two steps more chroma is already out of gamut, so the result lies at the boundary and not
    // merely somewhere inside it.
    EXPECT_FALSE((OKLCH{0.6, mapped.c + 0.4 / 65536 * 2, 250}.linearRGB().inGamut()));

    // Beyond white no chroma helps; the display colour clamps it.
    EXPECT_EQ((OKLCH{1.2, 0.1, 40}.gamutMapped().c), 0);
    const views::ResolvedColor bright = OKLCH{1.2, 0.1, 40}.color().resolve();
    EXPECT_DOUBLE_EQ(bright.red, 1);
    EXPECT_DOUBLE_EQ(bright.opacity, 1);
}

TEST(OKLCHTests, DistanceIsPlainOKLab)
{
    // Opposite hues at chroma 0.1 lie at +0.1 and -0.1 on one axis, 0.2 apart. Subtracting hue
    // angles would not give this.
    EXPECT_NEAR((OKLCH{0.5, 0.1, 0}.distance(OKLCH{0.5, 0.1, 180})), 0.2, 1e-12);
    // Without chroma the 90° between the hues counts for nothing, leaving the lightness difference
    // of 0.3.
    EXPECT_NEAR((OKLCH{0.2, 0, 0}.distance(OKLCH{0.5, 0, 90})), 0.3, 1e-12);
}

TEST(OKLCHTests, DodazRangeSeparatesYellows)
{
    // Hue 115 still belongs to the yellows, whose lightness is capped at 0.80. Just past it the
    // cap drops to 0.72, and the dark colour below is raised to 0.58.
    const OKLCH yellow = OKLCH{0.95, 0.05, 115}.dodazRange();
    EXPECT_DOUBLE_EQ(yellow.l, 0.80);
    EXPECT_LE(yellow.c, 0.12);
    EXPECT_EQ(yellow.h, 115);
    const OKLCH past = OKLCH{0.95, 0.05, 115.0001}.dodazRange();
    EXPECT_DOUBLE_EQ(past.l, 0.72);
    const OKLCH dark = OKLCH{0.2, 0.2, 300}.dodazRange();
    EXPECT_DOUBLE_EQ(dark.l, 0.58);
}

TEST(VividColorTests, RanksTheFirstThreeByWeightedChroma)
{
    const ArtworkColor blue = rgb(0.1, 0.2, 0.9);
    const ArtworkColor red = rgb(0.9, 0.1, 0.1);
    const ArtworkColor green = rgb(0.1, 0.8, 0.2);
    const ArtworkColor grey = rgb(0.5, 0.5, 0.5);

    EXPECT_EQ(vividColors({blue, red, green, rgb(1, 0, 1), rgb(1, 1, 0)}).size(), 3u);
    EXPECT_TRUE(vividColors({}).empty());
    EXPECT_TRUE(vividColors({grey, rgb(0, 0, 0), rgb(1, 1, 1)}).empty());

    // A grey first colour drops out and the blue leads.
    const std::vector<OKLCH> vivid = vividColors({grey, blue});
    ASSERT_EQ(vivid.size(), 1u);
    EXPECT_NEAR(vivid[0].h, OKLCH::fromRGB(0.1, 0.2, 0.9).h, 1e-9);

    // Equal chroma: position 1 leads; position 2 needs √(0.5/0.3) ≈ 1.29 times the chroma.
    const OKLCH a = OKLCH::fromRGB(0.8, 0.3, 0.3);
    ASSERT_GT(a.c, 0.04);
    // Goes from OKLCH back to sRGB, so a test can set the exact chroma and hue that vividColors
    // will measure. Lightness stays at 0.6 to keep it out of the ranking.
    auto atChroma = [&](double chroma, double hue) {
        OKLCH c{0.6, chroma, hue};
        const LinearRGB lin = c.linearRGB();
        return rgb(linearToSRGB(lin.red), linearToSRGB(lin.green), linearToSRGB(lin.blue));
    };
    const std::vector<OKLCH> tie = vividColors({atChroma(0.1, 30), atChroma(0.1, 250)});
    ASSERT_EQ(tie.size(), 2u);
    EXPECT_NEAR(tie[0].h, 30, 0.01);
    // 1.28 and 1.30 straddle the ratio of 1.29. Squared chroma times weight gives 0.0064 × 0.5 =
    // 0.00320 for the first colour, against 0.1024² × 0.3 ≈ 0.00315 here and 0.104² × 0.3 ≈
    // 0.00324 below.
    const std::vector<OKLCH> below = vividColors({atChroma(0.08, 30), atChroma(0.08 * 1.28, 250)});
    EXPECT_NEAR(below[0].h, 30, 0.01);
    const std::vector<OKLCH> above = vividColors({atChroma(0.08, 30), atChroma(0.08 * 1.30, 250)});
    EXPECT_NEAR(above[0].h, 250, 0.01);
}

TEST(VividColorTests, AccentTurnsAwayFromTheYellowGreens)
{
    struct Case {
        std::vector<OKLCH> vivid;
        std::optional<double> hue;
    };
    // A lone colour's hue turns by +35°, or by -35° if that lands in the band: 70 gives 35, and
    // -50 gives -15, which wraps to 345. A second colour more than 25° away supplies the accent
    // hue itself.
    const Case cases[] = {
        {{}, std::nullopt},
        {{{0.6, 0.1, 70}}, 35},                  // 105 would fall in 95…130
        {{{0.6, 0.1, 96}}, 131},                 // 131 is past the band
        {{{0.6, 0.1, 340}}, 15},                 // wraps
        {{{0.6, 0.1, 200}, {0.6, 0.1, 225}}, 235},  // 25° apart does not count
        {{{0.6, 0.1, 200}, {0.6, 0.1, 226}}, 226},
        {{{0.6, 0.1, 350}, {0.6, 0.1, 20}}, 20},  // 30° apart across 0
        {{{0.6, 0.1, -50}}, 345},                // hues typed in below 0 still wrap
    };
    for (const Case& k : cases) {
        const std::optional<OKLCH> accent = accentColor(k.vivid);
        // Stops on a mismatch, so the expected hue is known to exist when it is dereferenced
        // below.
        ASSERT_EQ(accent.has_value(), k.hue.has_value());
        if (accent) {
            EXPECT_NEAR(accent->h, *k.hue, 1e-9);
        }
    }
}

// The disc of radius 80 leaves at least 40 pixels of the ring colour along each side and covers
// about 35% of the image.
QImage coverWithRing(QColor ring, QColor centre)
{
    QImage image(240, 240, QImage::Format_ARGB32_Premultiplied);
    image.fill(ring);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(centre);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(120, 120), 80, 80);
    return image;
}

TEST(CoverSampleTests, MeasuresLuminanceAndTheEdgeRing)
{
    EXPECT_FALSE(CoverSample::make(std::nullopt));
    EXPECT_FALSE(CoverSample::make(QImage()));

    // A fully transparent image still yields a sample, unlike a missing or null one, and it
    // measures as black.
    QImage clear(50, 30, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    const auto transparent = CoverSample::make(clear);
    ASSERT_TRUE(transparent);
    EXPECT_EQ(transparent->luminance, 0);
    EXPECT_NEAR(transparent->edge.l, 0, 1e-9);
    EXPECT_NEAR(transparent->edge.c, 0, 1e-9);

    const auto ringed = CoverSample::make(coverWithRing(Qt::white, Qt::black));
    ASSERT_TRUE(ringed);
    // The edge must read as pure white although the black disc pulls the luminance of the whole
    // cover down to a middle value.
    EXPECT_NEAR(ringed->edge.l, 1, 0.01);
    EXPECT_LT(ringed->luminance, 0.8);
    EXPECT_GT(ringed->luminance, 0.2);
}

}  // namespace

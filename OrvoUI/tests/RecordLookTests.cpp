/*
 * The tint of a translucent record is followed from colour choice to pixels. dodazTint() turns a
 * look, finish, cover colours, optional edge image and rendering mode into a DodazTint or nothing,
 * and its results are checked as values. Splatter geometry is checked by counting subpaths. A tint
 * built by hand is then drawn through LookDodaz, so the drawing test does not depend on how
 * colours are chosen.
 */
#include "Record/DodazTint.h"
#include "Record/LookDodaz.h"
#include "Record/OKLCH.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

using namespace views;
using recordtest::pixelAt;

namespace {

// Three distinct, saturated colours, so that a missing tint in the table below cannot be blamed on
// an empty or grey cover.
const std::vector<ArtworkColor> kCover{{0.85, 0.25, 0.2}, {0.15, 0.35, 0.8}, {0.9, 0.8, 0.2}};

// Tries 9 looks by 5 finishes by 3 modes, 135 combinations, and expects a tint only when all three
// conditions hold. The lists are written by hand, so a new enum value is covered only once it is
// added here.
TEST(DodazTintTests, OnlyTheAlbumLooksOfClearAndAlbumArtRecordsInFullColourAreTinted)
{
    const ClassicLook looks[] = {ClassicLook::classic, ClassicLook::colourField, ClassicLook::sleeve, ClassicLook::pictureDisc,
                                 ClassicLook::player,  ClassicLook::frost,       ClassicLook::prism,  ClassicLook::nightglow,
                                 ClassicLook::sorbet};
    const RecordFinish finishes[] = {RecordFinish::pressing, RecordFinish::classicBlack, RecordFinish::clear,
                                     RecordFinish::albumArt, RecordFinish::pictureDisc};
    for (ClassicLook look : looks) {
        for (RecordFinish finish : finishes) {
            for (WidgetRenderingMode mode : {WidgetRenderingMode::fullColor, WidgetRenderingMode::accented, WidgetRenderingMode::vibrant}) {
                // Which looks count as album looks is taken from hasAlbumSurface() itself, so this
                // checks that dodazTint() agrees with it, not that its answer is right for a given
                // look.
                const bool expected = hasAlbumSurface(look) && mode == WidgetRenderingMode::fullColor &&
                                      (finish == RecordFinish::clear || finish == RecordFinish::albumArt);
                EXPECT_EQ(dodazTint(look, finish, kCover, std::nullopt, mode).has_value(), expected)
                    << int(look) << " " << int(finish) << " " << int(mode);
            }
        }
    }
}

TEST(DodazTintTests, LooksWithoutCoverColours)
{
    // Prism and frost get an empty colour list and must still return a tint, since their colours
    // do not need a cover.
    const auto prism = dodazTint(ClassicLook::prism, RecordFinish::clear, {}, std::nullopt, WidgetRenderingMode::fullColor);
    ASSERT_TRUE(prism);
    EXPECT_EQ(prism->opacity, 0.28);
    EXPECT_EQ(prism->gloss, 0.15);
    ASSERT_EQ(prism->splatter.size(), 3u);
    for (const Color& c : prism->splatter) EXPECT_EQ(c, Color::white());
    // A Color has to be resolved before its channels can be compared.
    const ResolvedColor body = prism->body.resolve();
    EXPECT_GT(body.red, 0.9);
    EXPECT_GT(body.blue, 0.95);

    const auto frost = dodazTint(ClassicLook::frost, RecordFinish::albumArt, {}, std::nullopt, WidgetRenderingMode::fullColor);
    ASSERT_TRUE(frost);
    EXPECT_EQ(frost->opacity, 0.55);
    EXPECT_TRUE(frost->splatter.empty());
    EXPECT_FALSE(frost->glow);

    // A grey has no usable hue, so both looks fall back to the same dark neutral body of lightness
    // 0.35. Nightglow also loses its glow and has opacity 0.6 instead of the 0.75 it gets from a
    // coloured cover.
    for (ClassicLook look : {ClassicLook::nightglow, ClassicLook::sorbet}) {
        const auto t = dodazTint(look, RecordFinish::clear, {{0.5, 0.5, 0.5}}, std::nullopt, WidgetRenderingMode::fullColor);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->opacity, 0.6);
        EXPECT_EQ(t->body, OKLCH({0.35, 0, 0}).color());
        EXPECT_FALSE(t->glow);
    }
}

TEST(DodazTintTests, NightglowAndSorbetColours)
{
    // A single vivid colour of hue 200 and chroma 0.05.
    const OKLCH teal{0.5, 0.05, 200};
    const LinearRGB lin = teal.linearRGB();
    // The cover colour is defined in OKLCH but handed over as sRGB channels, so it goes through
    // linear RGB first. This lets the test know the exact hue that should come back out.
    const std::vector<ArtworkColor> cover{{linearToSRGB(lin.red), linearToSRGB(lin.green), linearToSRGB(lin.blue)}};
    const auto night = dodazTint(ClassicLook::nightglow, RecordFinish::clear, cover, std::nullopt, WidgetRenderingMode::fullColor);
    ASSERT_TRUE(night);
    ASSERT_TRUE(night->glow);
    EXPECT_EQ(*night->glow, night->body);
    EXPECT_EQ(night->opacity, 0.75);
    EXPECT_EQ(night->gloss, 0.14);
    const ResolvedColor c = night->body.resolve();
    // Converting the body back shows what was changed: the input lightness of 0.5 has been raised
    // into 0.6 to 0.72, while the hue stays at 200. The 0.005 margin allows for conversion error.
    const OKLCH back = OKLCH::fromRGB(c.red, c.green, c.blue);
    EXPECT_GE(back.l, 0.6 - 0.005);
    EXPECT_LE(back.l, 0.72 + 0.005);
    EXPECT_NEAR(back.h, 200, 1);

    // A sorbet colour close to the cover's edge moves 0.12 in lightness, away from it.
    const auto plain = dodazTint(ClassicLook::sorbet, RecordFinish::clear, cover, std::nullopt, WidgetRenderingMode::fullColor);
    ASSERT_TRUE(plain);
    const ResolvedColor p = plain->body.resolve();
    const OKLCH sorbet = OKLCH::fromRGB(p.red, p.green, p.blue);
    // Filling the edge with the sorbet colour itself gives the smallest possible contrast, up to
    // rounding to 8 bits, so the shift must happen.
    QImage sameEdge(48, 48, QImage::Format_ARGB32_Premultiplied);
    sameEdge.fill(QColor::fromRgbF(float(p.red), float(p.green), float(p.blue)));
    const auto moved = dodazTint(ClassicLook::sorbet, RecordFinish::clear, cover, sameEdge, WidgetRenderingMode::fullColor);
    ASSERT_TRUE(moved);
    const ResolvedColor m = moved->body.resolve();
    const OKLCH shifted = OKLCH::fromRGB(m.red, m.green, m.blue);
    // The shift goes upwards here and stops at 0.92: a lightness of 0.70 would become 0.82, but
    // 0.85 would become 0.92 rather than 0.97.
    EXPECT_NEAR(shifted.l, std::min(0.92, sorbet.l + 0.12), 0.01);

    QImage whiteEdge(48, 48, QImage::Format_ARGB32_Premultiplied);
    // White is far enough from the sorbet colour, so the result must equal the one computed
    // without an edge image.
    whiteEdge.fill(Qt::white);
    const auto notMoved = dodazTint(ClassicLook::sorbet, RecordFinish::clear, cover, whiteEdge, WidgetRenderingMode::fullColor);
    EXPECT_EQ(notMoved->body, plain->body);
}

TEST(SplatterTests, StreaksAndDropletsGoToTheirColours)
{
    const std::vector<Path> one = splatterPaths(24, 60.4, 1);
    ASSERT_EQ(one.size(), 1u);
    const std::vector<Path> three = splatterPaths(24, 60.4, 3);
    ASSERT_EQ(three.size(), 3u);
    // 110 streaks of one closed subpath each and 80 droplets: with three colours streak i goes to
    // i mod 3 (37, 37, 36) and droplet b to (b + 1) mod 3 (26, 27, 27).
    auto subpaths = [](const Path& p) {
        int n = 0;
        const QPainterPath& q = p.qpath();
        // A subpath begins with a move element, so counting those counts the separate shapes.
        for (int i = 0; i < q.elementCount(); ++i) n += q.elementAt(i).isMoveTo();
        return n;
    };
    // One colour takes all 110 + 80 shapes. The three-colour totals are 63, 64 and 63, which again
    // add up to 190, so no shape is lost or given out twice.
    EXPECT_EQ(subpaths(one[0]), 190);
    EXPECT_EQ(subpaths(three[0]), 37 + 26);
    EXPECT_EQ(subpaths(three[1]), 37 + 27);
    EXPECT_EQ(subpaths(three[2]), 36 + 27);
    // Streaks start past the inner radius.
    for (const Path& p : three) EXPECT_FALSE(p.contains(QPointF(0, 0)));
}

TEST(LookDodazTests, DrawsATintedDiscWithAClearOutside)
{
    // Blue splatter on a red body keeps the two apart by channel, which the pixel count below
    // relies on.
    DodazTint tint;
    tint.body = Color::rgb(0.9, 0.2, 0.2);
    tint.opacity = 0.75;
    tint.shade = Color::black();
    tint.splatter = {Color::rgb(0, 0, 1)};
    // The default scale of 2 makes this a 248-pixel image, with the disc centred at (62, 62)
    // points.
    const QImage image = recordtest::draw(View(LookDodaz{tint, 0, 22}), {124, 124});
    // Corners are outside the disc.
    EXPECT_TRUE(recordtest::isClear(pixelAt(image, 2, 2)));
    EXPECT_TRUE(recordtest::isClear(pixelAt(image, 121, 121)));
    // Mid-radius is tinted red and translucent.
    const QColor mid = pixelAt(image, 62, 62 - 12);
    EXPECT_GT(mid.red(), mid.green());
    EXPECT_GT(mid.alpha(), 120);
    EXPECT_LT(mid.alpha(), 230);
    // Somewhere between the label and the edge the blue splatter shows.
    int blue = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Adds one for each pixel whose blue beats red by more than 40. The red body and empty
            // pixels fail that, and counting over the whole image avoids depending on where single
            // streaks fall.
            blue += c.blue() > c.red() + 40;
        }
    }
    EXPECT_GT(blue, 50);
    // Nothing, splatter included, is drawn outside the disc.
    int outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Turns the pixel's centre into points by dividing by the scale of 2, then measures
            // from the disc's centre. The limit of 62.6 leaves the 62-point radius just over one
            // pixel for its smoothed edge; beyond it even the faintest alpha counts.
            const double d = std::hypot((x + 0.5) / 2 - 62, (y + 0.5) / 2 - 62);
            if (d > 62.6) outside += qAlpha(image.pixel(x, y)) > 0;
        }
    }
    EXPECT_EQ(outside, 0);
}

}  // namespace

/*
 * Checks how well a theme suits the desktop picture: a picture is reduced to a few colours,
 * colours are compared by lightness and hue in OKLab, and themes are ranked by the resulting
 * score. The pictures are painted in memory with known colours and areas, so the expected palette
 * follows from the painting. Later tests skip the picture and pass colour lists straight to the
 * scoring, which keeps palette errors apart from ranking errors.
 */
#include "Display/WallpaperMatch.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QColorSpace>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <numbers>

using namespace WallpaperMatch;

namespace {

QImage flat(QColor colour, int width = 64, int height = 64)
{
    // This format stores the colour without multiplying it by alpha, so a half transparent fill
    // keeps its full colour numbers next to the alpha value.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The left half one colour, the right half another.
QImage halves(QColor left, QColor right)
{
    QImage image(96, 96, QImage::Format_ARGB32);
    image.fill(right);
    // The temporary painter is gone at the end of this statement, so drawing is finished before
    // the image is returned.
    QPainter(&image).fillRect(0, 0, 48, 96, left);
    return image;
}

// An OKLab colour of chroma 0.1 at a hue angle.
imaging::OKLab chromatic(double degrees, double l = 0.6)
{
    const double r = degrees * std::numbers::pi / 180;
    // Hue is the angle in the plane of the last two components. With a fixed chroma and lightness,
    // two such colours differ in hue alone, which makes the expected affinity depend on one
    // number.
    return {l, 0.1 * std::cos(r), 0.1 * std::sin(r)};
}

ArtworkColor srgb(const imaging::OKLab& c)
{
    ArtworkColor out;
    imaging::srgbFromOklab(c, out.red, out.green, out.blue);
    return out;
}

void expectNear(const ArtworkColor& c, double r, double g, double b)
{
    // The tolerance is one step of an 8-bit channel, enough for a round trip through another
    // colour space but not for a visibly different colour.
    EXPECT_NEAR(c.red, r, 1.0 / 255);
    EXPECT_NEAR(c.green, g, 1.0 / 255);
    EXPECT_NEAR(c.blue, b, 1.0 / 255);
}

}  // namespace

TEST(WallpaperMatch, PaletteOfTransparentPicturesIsEmpty)
{
    EXPECT_TRUE(palette(QImage(), 5).empty());
    EXPECT_TRUE(palette(flat(Qt::transparent), 5).empty());
    // Alpha 127 is just under half and the pixel is left out. The next test uses 128, which
    // counts, so the two fix the limit from both sides.
    EXPECT_TRUE(palette(flat(QColor(200, 30, 30, 127)), 5).empty());
}

TEST(WallpaperMatch, HalfOpaquePixelsCountUnpremultiplied)
{
    const auto colours = palette(flat(QColor(255, 0, 0, 128)), 5);
    ASSERT_EQ(colours.size(), 1u);
    // Were the colour still multiplied by its alpha, red would read as about 0.5 instead of 1.
    expectNear(colours[0], 1, 0, 0);
}

TEST(WallpaperMatch, SingleColourGivesOneColour)
{
    // Five colours are asked for, but a palette does not pad itself with repeats. 51, 102 and 153
    // out of 255 are exactly 0.2, 0.4 and 0.6.
    const auto colours = palette(flat(QColor(51, 102, 153), 300, 120), 5);
    ASSERT_EQ(colours.size(), 1u);
    expectNear(colours[0], 0.2, 0.4, 0.6);
}

TEST(WallpaperMatch, TwoHalvesGiveBothColoursEarlierPixelsFirst)
{
    // Rows run left to right, so the left half's pixels come first in memory.
    const auto colours = palette(halves(QColor(255, 255, 255), QColor(0, 0, 0)), 2);
    ASSERT_EQ(colours.size(), 2u);
    expectNear(colours[0], 1, 1, 1);
    expectNear(colours[1], 0, 0, 0);

    // The halves are equal in area, so swapping them shows that position breaks the tie, not
    // brightness.
    const auto swapped = palette(halves(QColor(0, 0, 0), QColor(255, 255, 255)), 2);
    ASSERT_EQ(swapped.size(), 2u);
    expectNear(swapped[0], 0, 0, 0);
}

TEST(WallpaperMatch, LargerAreaComesFirstAndNearColoursMerge)
{
    QImage image = flat(QColor(20, 60, 200));
    // The yellow strip covers 16 of 64 columns, a quarter of the picture, and is painted on the
    // left. It comes first in memory and still ranks second, so area counts before position.
    QPainter(&image).fillRect(0, 0, 16, 64, QColor(230, 200, 40));
    const auto colours = palette(image, 5);
    ASSERT_EQ(colours.size(), 2u);
    expectNear(colours[0], 20 / 255.0, 60 / 255.0, 200 / 255.0);
    expectNear(colours[1], 230 / 255.0, 200 / 255.0, 40 / 255.0);
}

TEST(WallpaperMatch, PicturesInOtherColourSpacesRankLikeTheirSRGBCopies)
{
    QImage original = halves(QColor(214, 60, 40), QColor(40, 150, 90));
    // Setting the colour space labels the pixels without changing them, whereas
    // convertedToColorSpace below rewrites the numbers so that the picture looks the same.
    original.setColorSpace(QColorSpace::SRgb);
    const auto expected = palette(original, 2);
    ASSERT_EQ(expected.size(), 2u);
    for (const auto space : {QColorSpace::DisplayP3, QColorSpace::AdobeRgb}) {
        const QImage copy = original.convertedToColorSpace(space);
        ASSERT_FALSE(copy.isNull());
        // The stored numbers differ from the sRGB ones: read as they stand they would give other colours.
        ASSERT_GT(std::abs(QColor(copy.pixel(0, 0)).red() - 214) + std::abs(QColor(copy.pixel(0, 0)).green() - 60), 10);
        const auto colours = palette(copy, 2);
        ASSERT_EQ(colours.size(), 2u) << int(space);
        for (size_t i = 0; i < 2; ++i) {
            // Two steps are allowed here, since the colours were rounded to 8 bits once in the
            // original and again in the converted copy.
            EXPECT_NEAR(colours[i].red, expected[i].red, 2.0 / 255) << int(space);
            EXPECT_NEAR(colours[i].green, expected[i].green, 2.0 / 255) << int(space);
            EXPECT_NEAR(colours[i].blue, expected[i].blue, 2.0 / 255) << int(space);
        }
    }
    // A picture without a profile is taken as sRGB.
    QImage untagged = halves(QColor(214, 60, 40), QColor(40, 150, 90));
    untagged.setColorSpace(QColorSpace());
    expectNear(palette(untagged, 2)[0], 214 / 255.0, 60 / 255.0, 40 / 255.0);
}

TEST(WallpaperMatch, HueAffinityBands)
{
    const imaging::OKLab grey{0.5, 0, 0};
    // Affinity falls as hues part, from 1.0 at the same hue through 0.5 at 30° to 0 at 100°, and
    // rises again near the opposite side: 0.4 at 170° and 0.6 at 180°. Grey has no usable hue, so
    // it matches grey fully and any of these colours at 0.3, in either order.
    const std::vector<std::tuple<imaging::OKLab, imaging::OKLab, double>> cases{
        {grey, grey, 1.0},
        {grey, chromatic(40), 0.3},
        {chromatic(40), grey, 0.3},
        {chromatic(10), chromatic(10), 1.0},
        {chromatic(10), chromatic(40), 0.5},
        {chromatic(0), chromatic(100), 0},
        {chromatic(0), chromatic(180), 0.6},
        {chromatic(0), chromatic(170), 0.4},
        {chromatic(350), chromatic(20), 0.5},  // across the 0° seam
    };
    for (const auto& [x, y, expected] : cases) EXPECT_NEAR(hueAffinity(x, y), expected, 1e-9);
}

TEST(WallpaperMatch, Scores)
{
    const std::vector<ArtworkColor> red{{0.8, 0.1, 0.1}};
    const std::vector<ArtworkColor> grey{{0.5, 0.5, 0.5}};
    EXPECT_NEAR(score(red, red), 1.0, 1e-12);
    // An empty palette on either side scores 0, so a picture that gave no colours favours no
    // theme.
    EXPECT_EQ(score({}, red), 0);
    EXPECT_EQ(score(red, {}), 0);
    EXPECT_NEAR(score(grey, grey), 1.0, 1e-12);
    EXPECT_TRUE(sharesHue(grey, grey));
    EXPECT_FALSE(sharesHue(grey, red));
    // One matching pair is enough: the grey in the first list finds no partner, but the red lies
    // close to the hue of 27°.
    EXPECT_TRUE(sharesHue({grey[0], red[0]}, {srgb(chromatic(27, 0.6))}));

    // Same lightness, hues 100° apart: only the lightness term is earned.
    const std::vector<ArtworkColor> a{srgb(chromatic(60))}, b{srgb(chromatic(160))};
    // Hues 100° apart have an affinity of 0, so the hue half of the score is lost and equal
    // lightness leaves 0.5.
    EXPECT_NEAR(score(a, b), 0.5, 0.01);
}

TEST(WallpaperMatch, RankingTagsOnlyTheFirstSixAndKeepsOrderOnTies)
{
    const std::vector<ArtworkColor> wall{{0.8, 0.1, 0.1}};
    std::vector<ThemePalette> themes;
    for (int i = 0; i < 8; ++i) themes.push_back({QString("t%1").arg(i), wall});
    // The poor match is put in front on purpose. It has to sink to the end, while the eight equal
    // themes keep the order in which they were given.
    themes.insert(themes.begin(), ThemePalette{"blue", {{0.1, 0.1, 0.8}}});
    const auto ranking = ranked(themes, wall);
    ASSERT_EQ(ranking.size(), 9u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(ranking[i].id, QString("t%1").arg(i));
        // All eight score the same, so the limit of six tags is what separates t5 from t6.
        EXPECT_EQ(ranking[i].matchesDesk, i < 6) << i;
    }
    EXPECT_EQ(ranking[8].id, "blue");
    EXPECT_FALSE(ranking[8].matchesDesk);

    // The arguments are the rank counted from 1, the score and whether a hue is shared. All three
    // must hold: rank 6 and a score of 0.6 still pass, rank 7 or 0.59 do not, and a high score
    // without a shared hue is refused.
    EXPECT_FALSE(matchesTag(7, 1.0, true));
    EXPECT_FALSE(matchesTag(1, 0.59, true));
    EXPECT_FALSE(matchesTag(1, 0.9, false));
    EXPECT_TRUE(matchesTag(6, 0.6, true));
}

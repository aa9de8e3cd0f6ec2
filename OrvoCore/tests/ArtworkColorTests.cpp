/*
 * Feeds small generated covers to the colour picker and checks which colours come out and in what
 * order, then checks that the store writes such colours to its file and reads them back. The
 * pictures are encoded first, because the picker takes the bytes of an image file and does its own
 * decoding and sampling. Band heights are chosen so that each cluster's share of the picture is
 * known.
 */
#include "Artwork/ArtworkColor.h"
#include "Store/SharedStore.h"

#include "CoverTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace coverimages;

namespace {

const QColor red = QColor::fromRgbF(0.9f, 0.1f, 0.1f);
const QColor blue = QColor::fromRgbF(0.1f, 0.2f, 0.9f);
const QColor green = QColor::fromRgbF(0.1f, 0.8f, 0.2f);

std::vector<ArtworkColor> colorsOf(const QImage& image) { return ArtworkColor::dominant(encoded(image)); }

// The tolerance of 0.03 leaves room for 8-bit rounding and for averaging within a cluster.
bool isNear(const ArtworkColor& c, QColor expected) { return near(c.red, c.green, c.blue, expected, 0.03); }

}  // namespace

TEST(ArtworkColor, OneSaturatedColourGivesExactlyThatColour)
{
    const auto colors = colorsOf(flat(64, 64, red));
    ASSERT_EQ(colors.size(), 1u);
    EXPECT_TRUE(isNear(colors[0], red));
}

TEST(ArtworkColor, TwoAreasGiveTwoColoursLargestFirst)
{
    struct Case {
        const char* name;
        QImage image;
        QColor first;
        QColor second;
    };
    // The heights add up to 64 rows, so 48 against 16 is three quarters against one.
    const Case cases[] = {
        {"blue covers three quarters", bands(64, {{red, 16}, {blue, 48}}), blue, red},
        {"red covers three quarters", bands(64, {{red, 48}, {blue, 16}}), red, blue},
        // Equal areas: the cluster seeded from the first pixel in memory order comes first.
        {"equal halves, red on top", bands(64, {{red, 32}, {blue, 32}}), red, blue},
        {"equal halves, blue on top", bands(64, {{blue, 32}, {red, 32}}), blue, red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto colors = colorsOf(c.image);
        ASSERT_EQ(colors.size(), 2u);
        EXPECT_TRUE(isNear(colors[0], c.first));
        EXPECT_TRUE(isNear(colors[1], c.second));
    }
}

TEST(ArtworkColor, NearbyAndSmallClustersAreDropped)
{
    // A second red within 0.2 of the first is skipped although it covers more than the blue.
    const QColor otherRed = QColor::fromRgbF(0.8f, 0.2f, 0.15f);
    // The two reds differ by 0.1, 0.1 and 0.05, a distance of 0.15 and so under the limit. The
    // blue has 8 of 64 rows, or 12.5 %, which is enough to be kept.
    auto colors = colorsOf(bands(64, {{red, 36}, {otherRed, 20}, {blue, 8}}));
    ASSERT_EQ(colors.size(), 2u);
    EXPECT_TRUE(isNear(colors[0], red));
    EXPECT_TRUE(isNear(colors[1], blue));

    // A vivid band of 3 % of the candidates stays below the 8 % minimum.
    colors = colorsOf(bands(64, {{green, 62}, {blue, 2}}));
    ASSERT_EQ(colors.size(), 1u);
    EXPECT_TRUE(isNear(colors[0], green));
}

TEST(ArtworkColor, PicturesWithoutDominantColoursGiveNone)
{
    // All three channels are equal in every pixel, so the brightness varies but there is no
    // saturation to find.
    QImage gradient(64, 64, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) gradient.setPixelColor(x, y, QColor(x * 4, x * 4, x * 4));
    QImage sparse = flat(64, 64, Qt::gray);
    {
        // 8 × 8 vivid pixels of the 32 × 32 sample: fewer than 102 candidates.
        QPainter p(&sparse);
        // The painter lives in its own block so that it has finished before the picture is
        // encoded. The square shrinks to 64 sample pixels, and the grey around it adds no
        // candidates.
        p.fillRect(QRect(16, 16, 16, 16), red);
    }
    QImage transparent(64, 64, QImage::Format_ARGB32_Premultiplied);
    transparent.fill(Qt::transparent);

    // The very dark red is strongly saturated, so its darkness is what rules it out. Empty or
    // undecodable bytes give an empty list in the same way as a picture without colours.
    const std::pair<const char*, QByteArray> cases[] = {
        {"greyscale", encoded(gradient)},
        {"very dark", encoded(flat(64, 64, QColor::fromRgbF(0.18f, 0.02f, 0.02f)))},
        {"too few vivid pixels", encoded(sparse)},
        {"fully transparent", encoded(transparent)},
        {"no image", QByteArray()},
        {"not an image", QByteArray("just some text, not a picture")},
    };
    for (const auto& [name, data] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ArtworkColor::dominant(data).empty());
    }
}

TEST(ArtworkColor, JpegCoversOfAnySizeAreSampled)
{
    // The size is no multiple of the sample and JPEG alters the colours slightly; both must stay
    // within the tolerance.
    const auto colors = ArtworkColor::dominant(encoded(bands(600, {{blue, 450}, {red, 150}}), "jpeg", 90));
    ASSERT_EQ(colors.size(), 2u);
    EXPECT_TRUE(isNear(colors[0], blue));
    EXPECT_TRUE(isNear(colors[1], red));
}

TEST(ArtworkColor, FileRoundTripAndDamagedFiles)
{
    QTemporaryDir dir;
    const SharedStore store(dir.path());
    EXPECT_TRUE(store.loadArtworkColors().empty());

    const std::vector<ArtworkColor> colors{{0.9, 0.1, 0.1}, {0.1, 0.2, 0.9}, {0.25, 0.5, 0.125}};
    ASSERT_TRUE(store.saveArtworkColors(colors));
    EXPECT_EQ(store.loadArtworkColors(), colors);
    QFile file(store.fileURL("artwork-colors.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains('\n'));
    file.close();

    // Saving an empty list has to replace the three colours stored before, not leave them in
    // place.
    ASSERT_TRUE(store.saveArtworkColors({}));
    EXPECT_TRUE(store.loadArtworkColors().empty());

    // One bad element discards the whole list: the second text begins with a complete colour and
    // still loads as empty. A number written as a string is not converted.
    const QByteArray damaged[] = {
        R"({"red":1,"green":0,"blue":0})",
        R"([{"red":1,"green":0,"blue":0},{"red":1,"green":0}])",
        R"([{"red":"1","green":0,"blue":0}])",
        "[",
    };
    for (const QByteArray& bytes : damaged) {
        SCOPED_TRACE(bytes.toStdString());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Closing writes out the buffered bytes, so the store reads the damaged text and not an
        // empty file.
        file.close();
        EXPECT_TRUE(store.loadArtworkColors().empty());
    }
}

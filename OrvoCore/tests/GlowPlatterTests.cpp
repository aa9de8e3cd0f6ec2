/*
 * Checks the three ring colours worked out from a cover picture, and the JSON files that keep
 * those colours and the chosen platter surface. The picture tests paint covers whose areas fall
 * into known rings, encode them and compare the result within a small tolerance. The store tests
 * save and load through the fixture's store, or write damaged files by hand. The two files fail
 * differently: an unreadable glow is simply absent, while an unreadable surface becomes machined
 * aluminium.
 */
#include "Store/SharedStore.h"
#include "Surfaces/AlbumGlow.h"
#include "Resting/PlatterFinish.h"
#include "Surfaces/PlatterSurface.h"

#include "CoverTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace coverimages;

namespace {

// Tolerances are fractions of the full range, so 1.0 / 255 allows one step of an 8-bit channel.
bool isNear(const AlbumGlow::RGB& c, QColor expected, double tolerance) { return near(c.red, c.green, c.blue, expected, tolerance); }

class GlowStore : public CoverStoreTest {};

}  // namespace

TEST(AlbumGlow, FlatCoverGivesItsColourEverywhere)
{
    const QColor colour(200, 90, 40);
    const auto glow = AlbumGlow::fromArtwork(encoded(flat(300, 300, colour)));
    ASSERT_TRUE(glow);
    for (const auto& ring : {glow->centre, glow->middle, glow->edge}) EXPECT_TRUE(isNear(ring, colour, 1.0 / 255));
}

TEST(AlbumGlow, VividMiddleColoursOnlyTheCentre)
{
    QImage cover = flat(240, 240, QColor(128, 128, 128));
    {
        // The inner braces end the painter before the cover is encoded; a QPainter should be
        // finished before its image is used elsewhere.
        QPainter p(&cover);
        // The square covers pixels 100 to 139 in both directions, around the middle of the
        // 240-pixel cover, and must not tint the two outer rings.
        p.fillRect(QRect(100, 100, 40, 40), QColor(230, 20, 20));
    }
    const auto glow = AlbumGlow::fromArtwork(encoded(cover));
    ASSERT_TRUE(glow);
    EXPECT_GT(glow->centre.red - glow->centre.green, 0.4);  // vivid pixels outweigh the grey ones
    EXPECT_TRUE(isNear(glow->middle, QColor(128, 128, 128), 2.0 / 255));
    EXPECT_TRUE(isNear(glow->edge, QColor(128, 128, 128), 2.0 / 255));
}

TEST(AlbumGlow, StretchedAndTransparentCovers)
{
    // The aspect ratio is not kept: a wide cover's top band still lies in the edge ring only.
    QImage wide = flat(480, 96, Qt::white);
    {
        QPainter p(&wide);
        p.fillRect(QRect(0, 0, 480, 8), Qt::blue);
    }
    auto glow = AlbumGlow::fromArtwork(encoded(wide));
    ASSERT_TRUE(glow);
    // The band is 8 of 96 rows and fills only a small part of the edge ring. Blue still wins
    // because strong colours weigh more than white.
    EXPECT_GT(glow->edge.blue - glow->edge.red, 0.5);
    EXPECT_TRUE(isNear(glow->centre, Qt::white, 1.0 / 255));

    QImage clear(50, 50, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    glow = AlbumGlow::fromArtwork(encoded(clear));
    ASSERT_TRUE(glow);
    // A fully transparent cover is still a valid picture, so it gives exact black and not an
    // absent glow.
    EXPECT_TRUE(isNear(glow->centre, Qt::black, 0));

    EXPECT_FALSE(AlbumGlow::fromArtwork(QByteArray("no picture")));
}

TEST_F(GlowStore, GlowFileRoundTripAndRemoval)
{
    EXPECT_FALSE(store.loadAlbumGlow());
    const AlbumGlow glow{{0.5, 0.25, 0.125}, {0.1, 0.2, 0.3}, {1, 0, 0.75}};
    ASSERT_TRUE(store.saveAlbumGlow(glow));
    // Compares exactly, so values such as 0.1 must survive being written as text and read back.
    EXPECT_EQ(store.loadAlbumGlow(), glow);

    ASSERT_TRUE(store.saveAlbumGlow(encoded(flat(40, 40, QColor(0, 128, 255)))));
    const auto saved = store.loadAlbumGlow();
    ASSERT_TRUE(saved);
    EXPECT_TRUE(isNear(saved->centre, QColor(0, 128, 255), 1.0 / 255));

    // Artwork that is no picture deletes the file, and deleting a missing file is no error.
    EXPECT_TRUE(store.saveAlbumGlow(QByteArray("no picture")));
    EXPECT_FALSE(exists("album-glow.json"));
    EXPECT_TRUE(store.saveAlbumGlow(QByteArray("no picture")));
    EXPECT_TRUE(store.saveAlbumGlow(std::nullopt));
}

TEST_F(GlowStore, DamagedGlowFilesReadAsNoGlow)
{
    // A missing ring, a channel given as text, the wrong outer type and a file cut short. One bad
    // part makes the whole glow unreadable; no ring is filled in.
    const QByteArray damaged[] = {
        R"({"centre":{"red":1,"green":0,"blue":0},"middle":{"red":1,"green":0,"blue":0}})",
        R"({"centre":{"red":"1","green":0,"blue":0},"middle":{"red":1,"green":0,"blue":0},"edge":{"red":1,"green":0,"blue":0}})",
        "[]",
        "{",
    };
    for (const QByteArray& bytes : damaged) {
        write("album-glow.json", bytes);
        EXPECT_FALSE(store.loadAlbumGlow()) << bytes.toStdString();
    }
}

TEST_F(GlowStore, PlatterSurfaceFile)
{
    EXPECT_EQ(store.loadPlatterSurface(), PlatterSurface::machinedAluminium);
    // An unknown name, a missing key, broken JSON and a value of the wrong type all give the
    // default.
    for (const QByteArray& bytes : {QByteArray(R"({"surface":"velvet"})"), QByteArray(R"({"other":"cork"})"),
                                    QByteArray("not json"), QByteArray(R"({"surface":3})")}) {
        write("platter.json", bytes);
        EXPECT_EQ(store.loadPlatterSurface(), PlatterSurface::machinedAluminium) << bytes.toStdString();
    }
    ASSERT_TRUE(store.savePlatterSurface(PlatterSurface::cork));
    QFile f(store.fileURL("platter.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Pins the exact bytes: compact JSON holding the raw case name and not the title shown to
    // people.
    EXPECT_EQ(f.readAll(), QByteArray(R"({"surface":"cork"})"));
    EXPECT_EQ(store.loadPlatterSurface(), PlatterSurface::cork);
}

TEST(PlatterSurface, CasesInOrderWithTitles)
{
    const std::vector<std::pair<QString, QString>> surfaces{
        {"matteFelt", "Matte Felt"},         {"ribbedRubber", "Ribbed Rubber"},
        {"cork", "Cork"},                    {"stitchedLeather", "Stitched Leather"},
        {"machinedAluminium", "Machined Aluminum"}, {"clearAcrylic", "Clear Acrylic"},
        {"printedSlipmat", "Printed Slipmat"}, {"twoTone", "Two-Tone Platter"},
    };
    const auto all = json::allCases<PlatterSurface>();
    // Stops here when the counts differ, since the loop below indexes both lists together.
    ASSERT_EQ(all.size(), surfaces.size());
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(json::rawValue(all[i]), surfaces[i].first);
        EXPECT_EQ(title(all[i]), surfaces[i].second);
        EXPECT_EQ(json::fromRawValue<PlatterSurface>(surfaces[i].first), all[i]);
    }
    // Raw names are case-sensitive.
    EXPECT_FALSE(json::fromRawValue<PlatterSurface>(QStringLiteral("MatteFelt")));
    EXPECT_EQ(json::allCases<PlatterFinish>(),
              (std::vector<PlatterFinish>{PlatterFinish::dark, PlatterFinish::graphite, PlatterFinish::silver, PlatterFinish::deckMatched}));
}

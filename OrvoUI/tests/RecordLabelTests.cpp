/*
 * RecordLabel is checked in two passes: its static content() is called directly as a decision
 * table, then whole labels are drawn off screen and their centre pixel compared. The later tests
 * turn to the helpers a drawn label relies on: the round crop with its one-image cache, and the
 * rim with its spindle. Player state comes from loaded(), resting scenes from two small builders,
 * and both reach content() as arguments or the drawn view through the Environment. Drawn colours
 * are compared by range or difference, since shading may shift them slightly.
 */
#include "Record/RecordLabel.h"
#include "RecordTestSupport.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <Views.h>

#include <gtest/gtest.h>

#include <QPainter>

using namespace views;
using recordtest::pixelAt;
using Content = RecordLabel::Content;

namespace {

// The label's state depends on whether the two IDs agree: loaded("t2", "t1") is a new track still
// showing the previous cover, while std::nullopt means no cover has arrived.
PlayerState loaded(const QString& id, std::optional<QString> artworkID)
{
    PlayerState s;
    s.trackID = id;
    s.artworkTrackID = std::move(artworkID);
    return s;
}

RestingScene moonlit()
{
    RestingScene scene;
    scene.lighting = RestingScene::Lighting::moonlight;
    return scene;
}

RestingScene afterglow()
{
    RestingScene scene;
    scene.lighting = RestingScene::Lighting::afterglow;
    return scene;
}

TEST(RecordLabelTests, WhatTheLabelShows)
{
    // The default options must leave showsCover on, or the rows at rest that expect a cover would
    // come out empty.
    LastPlayedOptions shows;
    LastPlayedOptions hides;
    hides.showsCover = false;
    const PlayerState idle;
    struct Case {
        const char* name;
        PlayerState state;
        bool hasArtwork;
        bool isPicture;
        RestingScene pick;
        LastPlayedOptions lastPlayed;
        Content expected;
    };
    // Several rows set two conditions at once to fix which one wins. The advertisement has
    // mismatched IDs, yet is empty rather than loading; a hidden cover beats moonlight; moonlight
    // beats the picture disc. The hidden-cover option counts only at rest, so a loaded track still
    // shows its cover.
    const Case cases[] = {
        {"own cover", loaded("t1", "t1"), true, false, moonlit(), shows, Content::plain},
        {"own cover, cover hidden at rest", loaded("t1", "t1"), true, false, RestingScene::plain(), hides, Content::plain},
        {"earlier cover", loaded("t2", "t1"), true, false, RestingScene::plain(), shows, Content::loading},
        {"advertisement", loaded("spotify:ad:9", "t1"), true, false, RestingScene::plain(), shows, Content::empty},
        {"no cover at all", loaded("t1", std::nullopt), false, false, RestingScene::plain(), shows, Content::empty},
        {"rest, showsCover off", idle, true, false, moonlit(), hides, Content::empty},
        {"rest, plain scene, black record", idle, true, false, RestingScene::plain(), shows, Content::empty},
        {"rest, plain scene, picture disc", idle, true, true, RestingScene::plain(), shows, Content::pictureAtRest},
        {"rest, scene in full", idle, true, false, afterglow(), shows, Content::plain},
        {"rest, faded scene", idle, true, true, moonlit(), shows, Content::faded},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RecordLabel::content(c.state, c.hasArtwork, c.isPicture, c.pick, c.lastPlayed), c.expected) << c.name;
    }
}

QImage solid(int w, int h, QColor c)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(c);
    return image;
}

TEST(RecordLabelTests, TreatmentsAsDrawn)
{
    const QImage red = solid(60, 60, QColor(220, 30, 30));
    // Draws 40 by 40 points at scale 2 and reads the middle, pixel (40, 40). pixelAt takes points,
    // so the coordinates stay the same if the scale changes.
    auto centre = [&](const RecordLabel& label, const Environment& env = {}) {
        return pixelAt(recordtest::draw(View(label).frame(40, 40), {40, 40}, 2, env), 20, 20);
    };
    const QColor plain = centre(RecordLabel{loaded("t1", "t1"), red, false, false});
    EXPECT_GT(plain.red(), 210);
    const QColor loading = centre(RecordLabel{loaded("t2", "t1"), red, false, false});
    EXPECT_LT(loading.red(), plain.red() - 10) << "dimmed while the new cover loads";
    const QColor faded = centre(RecordLabel{PlayerState(), red, false, false}, Environment().setting(restingScene, moonlit()));
    // Red minus green measures how strong the colour is: the source has 220 - 30 = 190, so a faded
    // label must keep less than half of about that.
    EXPECT_LT(faded.red() - faded.green(), (plain.red() - plain.green()) / 2);
    // The red image is passed in here too, so a near-black centre shows that the advertisement
    // suppresses art that is available.
    const QColor empty = centre(RecordLabel{loaded("spotify:ad:1", "t1"), red, false, false});
    EXPECT_NEAR(empty.red(), 22, 3) << "the matte label is near black";
    EXPECT_EQ(empty.red(), empty.blue());
    // With no track and no art the label is empty, and the style from the environment decides how
    // that looks. The alpha range asks for visible but mostly transparent glass.
    const QColor glass = centre(RecordLabel{PlayerState(), std::nullopt, false, false},
                                Environment().setting(emptyLabelStyle, EmptyLabelStyle::glass));
    EXPECT_GT(glass.alpha(), 20);
    EXPECT_LT(glass.alpha(), 90);
}

QImage striped(int w, int h)
{
    // Each column's red value is its index, so the crop's first column tells where it started.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // Red wraps at column 256, but the widest crop below covers columns 50 to 249, so each red
    // value there still names one column.
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) image.setPixelColor(x, y, QColor(x % 256, 0, 255));
    }
    return image;
}

TEST(RecordLabelTests, RoundArtKeepsTheCentredSquare)
{
    struct Case {
        int width;
        int firstColumn;
    };
    // The crop starts at half the surplus width, rounded down: (300 - 200) / 2 = 50, 101 / 2 gives
    // 50 as well, and a square image starts at 0.
    for (const Case c : {Case{300, 50}, Case{301, 50}, Case{200, 0}}) {
        const QImage art = roundLabelArt(striped(c.width, 200));
        // The size must hold before the fixed pixel positions below mean anything, so a mismatch
        // ends the test.
        ASSERT_EQ(art.size(), QSize(200, 200));
        EXPECT_EQ(art.pixelColor(100, 100).red(), 100 + c.firstColumn) << c.width;
        EXPECT_EQ(art.pixelColor(0, 100).red(), c.firstColumn) << "the left edge of the circle";
        // Pixel (2, 2) lies about 138 pixels from the centre, well outside the radius of 100.
        EXPECT_EQ(art.pixelColor(2, 2).alpha(), 0) << "cut to a circle";
    }
}

// QImage copies that share their data also share a cacheKey, so an equal key proves the stored
// result was returned. The order of calls matters because the cache holds one entry: cover, twin,
// then cover again, which has to be drawn anew.
TEST(RecordLabelTests, RoundArtCachesTheLastImageByItsKey)
{
    const QImage cover = striped(120, 100);
    const QImage first = roundLabelArt(cover);
    const QImage again = roundLabelArt(cover);
    EXPECT_EQ(first.cacheKey(), again.cacheKey()) << "the same image is not drawn again";

    const QImage twin = cover.copy();  // equal pixels, another image
    const QImage other = roundLabelArt(twin);
    EXPECT_NE(other.cacheKey(), first.cacheKey());
    EXPECT_EQ(other, first);
    EXPECT_NE(roundLabelArt(cover).cacheKey(), first.cacheKey()) << "the twin replaced the entry";

    const QImage empty;
    EXPECT_TRUE(roundLabelArt(empty).isNull()) << "an image without pixels comes back as it is";
}

TEST(RecordLabelTests, LabelRimSpindleFollowsTheRecord)
{
    EXPECT_DOUBLE_EQ(LabelRim::spindleSize(100), 3.5);
    // Scale 4 gives enough pixels to tell the spindle from its surroundings. Its radius is 1.75
    // points, so a sample 2.2 from the centre is clear of it. A 36-point label in a 40-point frame
    // starts at 2, which puts y = 2.5 just inside its edge.
    const QImage rim = recordtest::draw(View(LabelRim{36, 100}).frame(40, 40), {40, 40}, 4);
    EXPECT_GT(pixelAt(rim, 20, 20).alpha(), 200) << "the spindle";
    EXPECT_EQ(pixelAt(rim, 20, 20 + 2.2).alpha(), 0) << "just past the 3.5-point spindle";
    EXPECT_GT(pixelAt(rim, 20, 2.5).alpha(), 30) << "the dark ring inside the label's edge";
}

}  // namespace

/*
 * Draws the record, its grooves and the album sleeve offscreen and reads single pixels back to
 * check size, colour and transparency. Most tests build a LiveRecord from a finish, cover colours,
 * a clear radius and an optional tint, hand it to recordtest::draw and probe the result. Probe
 * positions are in points from the top left whatever the scale, so 62, 62 is the centre of a
 * 124-point disc even at scale 4. The palette and groove radii are also checked directly as
 * numbers, without drawing.
 */
#include "Record/LiveRecord.h"
#include "Record/RunOutEtching.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace views;
using recordtest::pixelAt;

namespace {

TEST(LiveRecordTests, TheDiscTakesTheSmallerSideAndLeavesTheOutsideClear)
{
    const QImage image = recordtest::draw(View(LiveRecord{RecordFinish::pressing, {}, 0, std::nullopt, 21}), {200, 120});
    // Centred 120-point disc: x from 40 to 160.
    EXPECT_TRUE(recordtest::isClear(pixelAt(image, 38, 60)));
    // The probes stand two points either side of the edge, clear of its softened pixels.
    EXPECT_FALSE(recordtest::isClear(pixelAt(image, 42, 60)));
    EXPECT_FALSE(recordtest::isClear(pixelAt(image, 158, 60)));
    EXPECT_TRUE(recordtest::isClear(pixelAt(image, 162, 60)));
    // Inside the disc's square but outside its circle: 55 points from the centre each way is about
    // 78, beyond the radius of 60.
    EXPECT_TRUE(recordtest::isClear(pixelAt(image, 45, 5)));
}

TEST(LiveRecordTests, ZeroSizeDrawsNothing)
{
    // The record gets no size while the canvas keeps 50 points, so stray ink would have somewhere
    // to land and be counted.
    const QImage image = recordtest::draw(View(LiveRecord{RecordFinish::albumArt, {{1, 0, 0}}, 0, std::nullopt, 21}).frame(0, 0), {50, 50});
    EXPECT_EQ(recordtest::inkedPixels(image), 0);
}

TEST(LiveRecordTests, FinishesDrawTheirOwnDisc)
{
    struct Case {
        const char* name;
        RecordFinish finish;
        std::vector<ArtworkColor> colors;
        // the colour half way out, with a tolerance
        QColor expected;
    };
    // Album art without colours falls back to the same near-black as the pressing. 0.075 of 255 is
    // about 19, and the grey makes comparing red alone enough. The clear radius of 60 keeps the
    // grooves out of the probe.
    const Case cases[] = {
        {"pressing", RecordFinish::pressing, {}, QColor::fromRgbF(0.075f, 0.075f, 0.075f)},
        {"black", RecordFinish::classicBlack, {}, QColor::fromRgbF(0.075f, 0.075f, 0.075f)},
        {"album art without colours", RecordFinish::albumArt, {}, QColor::fromRgbF(0.075f, 0.075f, 0.075f)},
    };
    for (const Case& k : cases) {
        const QImage image = recordtest::draw(View(LiveRecord{k.finish, k.colors, 60, std::nullopt, 21}), {124, 124});
        const QColor c = pixelAt(image, 62, 62 - 15);
        EXPECT_NEAR(c.red(), k.expected.red(), 3) << k.name;
        EXPECT_EQ(c.alpha(), 255) << k.name;
    }
    // Album art with one colour: the disc takes the cover's colour, darkened towards the edge.
    const QImage art = recordtest::draw(View(LiveRecord{RecordFinish::albumArt, {{0.9, 0.2, 0.1}}, 60, std::nullopt, 21}), {124, 124});
    const QColor warm = pixelAt(art, 62, 62 - 10);
    // Even at 0.6 of its strength the cover's colour keeps red at 0.54 and green at 0.12, about
    // 107 steps apart, so a lead of 60 survives the darkening.
    EXPECT_GT(warm.red(), warm.green() + 60);
    // The clear disc is translucent and pale.
    const QImage clear = recordtest::draw(View(LiveRecord{RecordFinish::clear, {}, 60, std::nullopt, 21}), {124, 124});
    const QColor pale = pixelAt(clear, 62, 62 - 45);
    // Red above 200 together with alpha below 120 is possible only because the colour read back is
    // not premultiplied.
    EXPECT_GT(pale.red(), 200);
    EXPECT_LT(pale.alpha(), 120);
    // A picture disc is a faint glaze over the picture below.
    const QImage glaze = recordtest::draw(View(LiveRecord{RecordFinish::pictureDisc, {}, 0, std::nullopt, 21}), {124, 124});
    EXPECT_LT(pixelAt(glaze, 62, 30).alpha(), 80);
}

TEST(LiveRecordTests, ATintReplacesTheClearDisc)
{
    DodazTint tint;
    tint.body = Color::rgb(0.1, 0.8, 0.2);
    tint.opacity = 0.75;
    const QImage image = recordtest::draw(View(LiveRecord{RecordFinish::clear, {}, 0, tint, 21}), {124, 124});
    const QColor c = pixelAt(image, 62, 62 - 40);
    // An untinted clear disc is pale, with no such lead of green over red, so this can only pass
    // when the tint's body colour is used.
    EXPECT_GT(c.green(), c.red() + 60);
}

TEST(LiveRecordTests, GroovesFollowTheClearRadius)
{
    // With rings and without: the rings add light strokes at their radii on the dark pressing.
    const QImage rings = recordtest::draw(View(LiveRecord{RecordFinish::pressing, {}, 0, std::nullopt, 21}), {124, 124}, 4);
    const QImage plain = recordtest::draw(View(LiveRecord{RecordFinish::pressing, {}, 60, std::nullopt, 21}), {124, 124}, 4);
    // Ring 0 lies 3% of the diameter inside the edge: 62 − 3.72 = 58.28. That is within the clear
    // radius of 60, so the plain disc lacks it. Scale 4 makes the thin stroke wide enough to
    // probe.
    const double r0 = 62 - 124 * 0.03;  // ring 0, strong
    EXPECT_GT(pixelAt(rings, 62, 62 - r0).red(), pixelAt(plain, 62, 62 - r0).red() + 4);
    EXPECT_EQ(pixelAt(rings, 62, 62 - 46), pixelAt(plain, 62, 62 - 46));  // between rings 4 and 5

    // A single colour gains a second at 0.6 of its strength: 0.5, 0.2, 0.1 become 0.3, 0.12, 0.06.
    EXPECT_EQ(LiveRecord::albumPalette({{0.5, 0.2, 0.1}}).size(), 2u);
    const auto palette = LiveRecord::albumPalette({{0.5, 0.2, 0.1}});
    EXPECT_NEAR(palette[1].red, 0.3, 1e-12);
    EXPECT_NEAR(palette[1].green, 0.12, 1e-12);
    EXPECT_NEAR(palette[1].blue, 0.06, 1e-12);
    // Three colours are the limit; the fourth, yellow, is dropped.
    const auto three = LiveRecord::albumPalette({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}});
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[2], (ArtworkColor{0, 0, 1}));
    // With two colours the third is the first one at 0.6.
    const auto two = LiveRecord::albumPalette({{1, 0, 0}, {0, 1, 0}});
    EXPECT_EQ(two[2], (ArtworkColor{0.6, 0, 0}));
}

TEST(LiveRecordTests, PictureDiscGrooveRadii)
{
    // Radii start at the inner edge and step by 1.65 up to 0.8 inside the outer one, here 33.7.
    // Nine steps reach 33.35 and a tenth would pass the limit, which makes ten radii.
    const auto radii = PictureDiscGrooves{18.5, 34.5}.radii();
    ASSERT_FALSE(radii.empty());
    EXPECT_EQ(radii.front(), 18.5);
    EXPECT_LE(radii.back(), 33.7 + 1e-9);
    EXPECT_GT(radii.back() + 1.65, 33.7);
    EXPECT_EQ(radii.size(), 10u);
    // 12.45 − 0.8 is 11.65, the same as 10 + 1.65, so the limit is inclusive and rounding must not
    // lose that ring.
    EXPECT_EQ((PictureDiscGrooves{10, 12.45}.radii().size()), 2u);  // the last step lands on 11.65 exactly
}

TEST(AlbumSleeveTests, ShowsTheCoverOnlyForItsTrackAndOnlyWhenPlain)
{
    QImage cover(60, 60, QImage::Format_ARGB32_Premultiplied);
    cover.fill(QColor(200, 30, 30));
    PaletteColors palette = PaletteColors::neutral(false);
    palette.button = Color::rgb(0, 0, 0.8);

    PlayerState state;
    state.trackID = QStringLiteral("t1");
    state.artworkTrackID = QStringLiteral("t1");
    const QImage shown = recordtest::draw(View(AlbumSleeve{state, cover, palette}), {200, 120});
    const QColor middle = pixelAt(shown, 100 - 13, 60);
    EXPECT_GT(middle.red(), 150);

    // The cover now belongs to another track, and the sleeve has to fall back to the palette
    // although a picture is still supplied.
    state.artworkTrackID = QStringLiteral("other");
    const QImage other = recordtest::draw(View(AlbumSleeve{state, cover, palette}), {200, 120});
    EXPECT_GT(pixelAt(other, 100 - 13, 60).blue(), 150);

    // Idle with a non-plain scene: laid out but invisible.
    Environment env;
    env.set(restingScene, RestingScene(RestingStyle::lightsLow));
    const QImage hidden = recordtest::draw(View(AlbumSleeve{PlayerState::notPlaying(), cover, palette}), {200, 120}, 2, env);
    EXPECT_EQ(recordtest::inkedPixels(hidden), 0);
}

}  // namespace

/*
 * Draws the cover on a cassette's label and checks single pixels for what shows there: the cover,
 * a dimmed or greyed cover, an accent-coloured placeholder, or nothing. Each test builds a layout
 * with a known label rectangle and a player state, and draws them on a 356 by 170 canvas through
 * one helper. The outcome turns on whether the artwork's track ID matches the playing one, and on
 * the resting scene passed in the environment.
 */
#include "Faces/CassetteArt.h"
#include "RecordTestSupport.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <Views.h>

#include <gtest/gtest.h>

using namespace views;
using recordtest::isClear;
using recordtest::pixelAt;

namespace {

// Small corner radius and full opacity, so a solid cover keeps its own colour inside the
// rectangle.
CassetteLayout labelAt(QRectF art, bool fillsLabel)
{
    CassetteLayout layout;
    layout.art = art;
    layout.artCornerRadius = 4;
    layout.artOpacity = 1;
    layout.artFillsLabel = fillsLabel;
    return layout;
}

QImage solid(QColor c)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(c);
    return image;
}

// Different IDs stand for a cover left over from an earlier track; no artwork ID means none has
// arrived.
PlayerState playing(const QString& id, std::optional<QString> artworkID)
{
    PlayerState s;
    s.trackID = id;
    s.artworkTrackID = std::move(artworkID);
    s.isPlaying = true;
    return s;
}

// Aligned to the top left, so the label's layout coordinates can be used directly as sampling
// points.
QImage drawArt(const CassetteArt& art, const Environment& env = {})
{
    return recordtest::draw(View(art).frame(356, 170, Alignment::topLeading()), {356, 170}, 2, env);
}

TEST(CassetteArtTests, TheCoverFillsTheLabelRectangleOnly)
{
    const CassetteArt art{labelAt({150, 70, 56, 30}, false), playing("t1", "t1"), solid(QColor(200, 30, 30)), Color::blue()};
    const QImage image = drawArt(art);
    const QColor inside = pixelAt(image, 178, 85);
    EXPECT_GT(inside.red(), 180);
    EXPECT_LT(inside.green(), 60);
    EXPECT_TRUE(isClear(pixelAt(image, 145, 85)));
    EXPECT_TRUE(isClear(pixelAt(image, 178, 66)));
    EXPECT_TRUE(isClear(pixelAt(image, 150.3, 70.3)));  // the rounded corner is cut away
}

TEST(CassetteArtTests, WhatTheLabelShowsWithoutItsCover)
{
    struct Case {
        const char* name;
        PlayerState state;
        bool hasCover;
        bool fillsLabel;
        bool expectsAccent;
        bool expectsNothing;
    };
    // The red cover and blue accent can't be confused, so a blue corner proves that the old cover
    // is hidden for an advertisement.
    const Case cases[] = {
        {"no cover, placeholder", playing("t1", std::nullopt), false, false, true, false},
        {"no cover, label printed full", playing("t1", std::nullopt), false, true, false, true},
        {"advertisement never shows the last cover", playing("spotify:ad:1", "t0"), true, false, true, false},
    };
    for (const Case& c : cases) {
        const CassetteArt art{labelAt({150, 70, 56, 30}, c.fillsLabel), c.state,
                              c.hasCover ? std::optional<QImage>(solid(QColor(200, 30, 30))) : std::nullopt,
                              Color::rgb(0, 0, 1)};
        const QImage image = drawArt(art);
        const QColor corner = pixelAt(image, 154, 74);  // away from the note
        if (c.expectsNothing) {
            EXPECT_TRUE(isClear(corner)) << c.name;
        }
        if (c.expectsAccent) {
            EXPECT_GT(corner.blue(), 240) << c.name;
        }
    }
}

TEST(CassetteArtTests, AnEarlierTracksCoverIsDimmedAndAFadingSceneGreysIt)
{
    const QImage red = solid(QColor(220, 20, 20));
    // Track t2 plays while the picture is still t1's: unlike the advertisement, it stays visible
    // but weaker.
    const CassetteArt loading{labelAt({150, 70, 56, 30}, false), playing("t2", "t1"), red, Color::blue()};
    const QColor dimmed = pixelAt(drawArt(loading), 178, 85);
    EXPECT_LT(dimmed.red(), 215);

    PlayerState idle;
    RestingScene scene;
    scene.lighting = RestingScene::Lighting::moonlight;
    // Guards the premise: a scene showing the cover in full would leave nothing to grey.
    ASSERT_FALSE(scene.showsCoverInFull());
    const Environment env = Environment().setting(restingScene, scene);
    const CassetteArt resting{labelAt({150, 70, 56, 30}, false), idle, red, Color::blue()};
    const QColor faded = pixelAt(drawArt(resting, env), 178, 85);
    // The cover starts with red 200 above green; greying must bring that gap under 120.
    EXPECT_LT(faded.red() - faded.green(), 120) << "desaturated";
}

}  // namespace

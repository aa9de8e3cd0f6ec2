// A widget's accented rendering: the accent group takes the accent tint, images kept in full
// colour stay as they are, the rest takes the primary tint.

#include "ViewTestSupport.h"

#include <gtest/gtest.h>

using namespace views;
using viewtest::draw;
using viewtest::pixelAt;

namespace {

const QColor coverRed(200, 40, 30);

QImage cover()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(coverRed);
    return image;
}

View accented(const View& v) { return v.widgetAccentedRendering(Color::white(), Color::rgb(0, 0.5, 1)); }

bool isGrey(const QColor& c, int tolerance = 3)
{
    return std::abs(c.red() - c.green()) <= tolerance && std::abs(c.green() - c.blue()) <= tolerance;
}

// Blue over red and green, as the accent (0, 0.5, 1) tints.
bool isAccent(const QColor& c) { return c.blue() > 100 && c.red() < 10 && std::abs(c.green() - c.blue() / 2) <= 3; }

TEST(AccentedRendering, TheAccentGroupTheRestAndFullColourImagesEachKeepTheirTint)
{
    const View row = HStack(0.0, {Color::green().frame(20, 20),
                                   Color::green().frame(20, 20).widgetAccentable(),
                                   Image(cover()).resizable().widgetAccentedRenderingMode(WidgetAccentedRenderingMode::fullColor).frame(20, 20),
                                   Image(cover()).resizable().frame(20, 20)});
    const QImage img = draw(accented(row), {80, 20}, 2);
    const QColor rest = pixelAt(img, 10, 10), group = pixelAt(img, 30, 10), kept = pixelAt(img, 50, 10), plain = pixelAt(img, 70, 10);
    EXPECT_TRUE(isGrey(rest)) << rest.name().toStdString();
    EXPECT_GT(rest.red(), 127);  // light: the flat half of the tint and some of green's luminance
    EXPECT_TRUE(isAccent(group)) << group.name().toStdString();
    EXPECT_TRUE(viewtest::near(kept, coverRed, 3)) << kept.name().toStdString();
    EXPECT_TRUE(isGrey(plain)) << plain.name().toStdString();
    for (const QColor& c : {rest, group, kept, plain}) EXPECT_EQ(c.alpha(), 255);

    // The same view outside accented rendering draws its own colours.
    const QImage colour = draw(row, {80, 20}, 2);
    EXPECT_TRUE(viewtest::near(pixelAt(colour, 30, 10), Color::green().toQColor(), 2));
    EXPECT_TRUE(viewtest::near(pixelAt(colour, 70, 10), coverRed, 2));
}

TEST(AccentedRendering, ShadingSurvivesAndDarkContentStillShows)
{
    const View row = HStack(0.0, {Color::white().frame(10, 10), Color::black().frame(10, 10), Color::white(1, 0.5).frame(10, 10)});
    const QImage img = draw(accented(row), {30, 10});
    const QColor light = pixelAt(img, 5, 5), dark = pixelAt(img, 15, 5), faint = pixelAt(img, 25, 5);
    EXPECT_GT(light.red(), 250);
    EXPECT_GT(dark.red(), 150);  // most of the tint by coverage alone
    EXPECT_LT(dark.red(), light.red() - 60);
    EXPECT_NEAR(faint.alpha(), 128, 2);
    EXPECT_GT(faint.red(), 250);
}

TEST(AccentedRendering, WhatIsDrawnOverAGroupCoversIt)
{
    // A primary bar across an accentable disc and a full-colour cover, all inside a shadowed,
    // clipped group: where the bar lies the pixels take the primary tint only.
    const View under = ZStack({Color::green().frame(40, 40).widgetAccentable(), Image(cover()).resizable().widgetAccentedRenderingMode(WidgetAccentedRenderingMode::fullColor).frame(20, 20)});
    const View scene = ZStack({under, Color::white().frame(40, 6)})
                           .clipShape(Rectangle())
                           .shadow(Color::black(), 2)
                           .compositingGroup();
    const QImage img = draw(accented(scene.frame(60, 60)), {60, 60}, 2);
    EXPECT_TRUE(isAccent(pixelAt(img, 14, 14)));
    EXPECT_TRUE(viewtest::near(pixelAt(img, 26, 24), coverRed, 3));
    const QColor bar = pixelAt(img, 30, 30), barOverAccent = pixelAt(img, 14, 30);
    EXPECT_TRUE(isGrey(bar)) << bar.name().toStdString();
    EXPECT_GT(bar.red(), 250);
    EXPECT_TRUE(isGrey(barOverAccent)) << barOverAccent.name().toStdString();
}

TEST(AccentedRendering, AColourEffectOverAGroupChangesItsColoursNotItsGroup)
{
    // A kept cover taken to grey stays a grey cover at its own luminance, not the light tint.
    const View faded = Image(cover()).resizable().widgetAccentedRenderingMode(WidgetAccentedRenderingMode::fullColor).saturation(0).frame(20, 20);
    const QColor grey = pixelAt(draw(accented(faded), {20, 20}), 10, 10);
    EXPECT_TRUE(isGrey(grey, 4)) << grey.name().toStdString();
    EXPECT_GT(grey.red(), 55);
    EXPECT_LT(grey.red(), 100);
    // An accentable view under a colour effect still takes the accent.
    const View softened = Color::green().frame(20, 20).widgetAccentable().saturation(0.5);
    const QColor accent = pixelAt(draw(accented(softened), {20, 20}), 10, 10);
    EXPECT_TRUE(isAccent(accent)) << accent.name().toStdString();
}

TEST(AccentedRendering, AGroupMarkedTwiceOrNotAtAllDrawsOnce)
{
    // Accentable inside accentable counts once; accentable(false) changes nothing.
    const View twice = Color::green().frame(20, 20).widgetAccentable().widgetAccentable();
    EXPECT_TRUE(isAccent(pixelAt(draw(accented(twice), {20, 20}), 10, 10)));
    const View notMarked = Color::green().frame(20, 20).widgetAccentable(false);
    EXPECT_TRUE(isGrey(pixelAt(draw(accented(notMarked), {20, 20}), 10, 10)));
}

}  // namespace

/*
 * Checks how a QColor from the shared colour dialog becomes a PadColor text, and which callback
 * receives it. The first test calls the conversion directly; the second drives the dialog through
 * a builder. The dialog is one shared object, so its visibility outlives a single step and the
 * second test hides it before relying on it.
 */
#include "BuilderFixture.h"

#include <QColorDialog>

using namespace buildertest;
using PadColor = LiveWallpaper::Custom::PadColor;

namespace {

QString pickedText(const QColor& color)
{
    // Stays "(none)" when the callback is not called, which is how an ignored colour shows up.
    QString text = "(none)";
    WallpaperBuilder::colorPanelPicked(color, [&](const PadColor& c) { text = c.rawValue(); });
    return text;
}

// What the user does in the dialog: every colour moved through is reported.
void userPicks(const QColor& color) { ColorPanelLink::sharedPanel().setCurrentColor(color); }

}  // namespace

TEST(ColorPanel, PickedColoursBecomeRoundedColourTexts)
{
    struct Case {
        QColor color;
        QString text;
    };
    // Channels are scaled to 255 and rounded: 0.5 gives 127.5 and so 80 in hex, while 0.499 gives
    // 127.2 and so 7f.
    const Case cases[] = {
        {QColor::fromRgbF(1, 0.5f, 0), "#ff8000"},
        {QColor::fromRgbF(0.499f, 0.499f, 0.499f), "#7f7f7f"},
        {QColor::fromRgbF(1.2f, -0.1f, 0.5f), "#ff0080"},  // outside the gamut: clamped
        {QColor::fromHsvF(0, 1, 1), "#ff0000"},            // other models are read as sRGB
        {QColor(), "(none)"},                              // no colour: ignored
    };
    for (const auto& c : cases) EXPECT_EQ(pickedText(c.color), c.text) << c.color.name().toStdString();

    const auto [r, g, b] = *PadColor::color("#3a5f8b").components();
    EXPECT_EQ(pickedText(QColor::fromRgbF(float(r), float(g), float(b))), "#3a5f8b") << "a colour survives the round trip";
}

TEST(ColorPanel, FeedsOnlyTheRowThatOpenedItLastAndOpensOnThatRowsColour)
{
    BuilderFixture f;
    const auto b = f.make();
    ColorPanelLink::sharedPanel().hide();
    std::vector<QString> mat, record;
    const auto openMat = [&] { b->openColorPanel(b->picked(), [&](const PadColor& c) { mat.push_back(c.rawValue()); }); };

    openMat();
    EXPECT_FALSE(ColorPanelLink::sharedPanel().isVisible()) << "nothing shows while the builder is not on screen";

    {
        // The host lives only in this block; its end takes the builder's view away for the last
        // check.
        ColorWellHost host(b->colorPanel());
        openMat();
        EXPECT_TRUE(ColorPanelLink::sharedPanel().isVisible());
        EXPECT_EQ(ColorPanelLink::sharedPanel().currentColor().name(), "#3a5f8b");
        EXPECT_TRUE(mat.empty()) << "opening is not picking";
        userPicks(QColor("#102030"));
        userPicks(QColor("#112233"));
        EXPECT_EQ(mat, (std::vector<QString>{"#102030", "#112233"})) << "every colour moved through";

        // A second open replaces the mat callback, so mat must stay at its two earlier entries.
        b->openColorPanel(PadColor::own(), [&](const PadColor& c) { record.push_back(c.rawValue()); });
        EXPECT_EQ(ColorPanelLink::sharedPanel().currentColor().name(), "#000000") << "a colour without components opens on black";
        userPicks(QColor("#445566"));
        EXPECT_EQ(record, std::vector<QString>{"#445566"});
        EXPECT_EQ(mat.size(), 2u) << "the mat row hears nothing any more";
    }
    // Hidden first, otherwise the panel left open above would still be visible.
    ColorPanelLink::sharedPanel().hide();
    openMat();
    EXPECT_FALSE(ColorPanelLink::sharedPanel().isVisible()) << "the host went with the builder's view";
}

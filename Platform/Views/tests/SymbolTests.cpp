/*
 * Checks symbol drawings by their geometry and by the pixels they leave when painted. drawSymbol
 * fetches metrics and an outline, places the outline so that its baseline falls on a chosen
 * height, and fills it in black; the textink helpers then give a bounding box, an ink area or
 * single pixels to compare. Paths are measured in ems with y growing downwards from the baseline,
 * while images hold four pixels to the point, so limits on images are often written as ems times
 * font size times 4.
 */
#include "Symbols/Symbols.h"
#include "Text/TextLayout.h"

#include "TextInk.h"

#include <gtest/gtest.h>

#include <limits>

using views::Font;
using views::FontWeight;
using views::symbolMetrics;
using views::symbolOutline;
using views::symbolPath;

namespace {

// Draws a symbol with its baseline at `baseline` (points) and returns the image at 4 pixels a point.
QImage drawSymbol(const QString& name, const Font& font, double baseline = 40, QSize size = QSize(60, 60))
{
    const auto metrics = symbolMetrics(name, font);
    // metrics.baseline is the distance from the symbol's top down to its baseline, so subtracting
    // it puts the baseline, not the top, at the requested height. Metrics and outline must come
    // from the same font for this to hold.
    const auto outline = symbolOutline(name, font, QPointF(5, baseline - metrics.baseline));
    // The size is in points and the image in pixels, so the default 60 by 60 becomes 240 by 240.
    // An unknown name leaves the image transparent, which measures as an ink area of zero.
    return textink::render(size * 4, 4, [&](QPainter& p) {
        if (outline) p.fillPath(*outline, Qt::black);
    });
}

TEST(Symbol, EveryNameTheDrawingUsesIsThere)
{
    const QStringList used{
        "play.fill", "pause.fill", "forward.fill", "backward.fill", "shuffle", "repeat", "repeat.1", "music.note",
        "checkmark", "xmark", "plus", "circle", "square", "checkmark.circle.fill", "checkmark.square.fill",
        "largecircle.fill.circle", "info.circle", "questionmark.circle", "exclamationmark.circle",
        "exclamationmark.triangle", "ellipsis", "circle.lefthalf.filled", "record.circle", "opticaldisc", "folder.fill",
        "doc.text.fill", "photo", "photo.fill", "photo.on.rectangle", "photo.on.rectangle.angled", "lock.fill", "shield.fill",
        "sun.min", "sun.max", "lightbulb", "lightbulb.max", "moon.stars", "moon.zzz", "gearshape", "sidebar.right",
        "slider.horizontal.3", "square.grid.2x2", "square.on.square", "square.3.layers.3d", "square.stack.3d.up",
        "square.and.arrow.down", "rectangle.split.3x1", "rectangle.inset.filled", "dial.medium", "desktopcomputer", "display",
        "hand.draw", "paintbrush.pointed", "paintpalette", "swatchpalette", "tree", "radio", "recordingtape", "flame",
        "sparkles", "plus.magnifyingglass", "minus.magnifyingglass", "arrow.up.left.and.arrow.down.right",
        "bubble.left.and.text.bubble.right"};
    for (const QString& name : used) {
        const auto path = symbolPath(name);
        // The path is dereferenced next, so a missing name has to end the test here.
        ASSERT_TRUE(path.has_value()) << name.toStdString();
        const QRectF box = path->boundingRect();
        // About an em at most, standing on the baseline.
        EXPECT_GT(box.height(), 0.1) << name.toStdString();
        EXPECT_LT(box.height(), 1.1) << name.toStdString();
        // Negative y lies above the baseline: the top must rise more than 0.4 em, and the bottom
        // may dip less than 0.12 em below it.
        EXPECT_LT(box.top(), -0.4) << name.toStdString();
        EXPECT_LT(box.bottom(), 0.12) << name.toStdString();
        EXPECT_LT(box.width(), 1.1) << name.toStdString();
        // At 30 points an em is 120 pixels, so 200 pixels of ink is about 1.4 percent of the em
        // square: enough to tell a thin line drawing from a blank one.
        EXPECT_GT(textink::inkArea(drawSymbol(name, Font::system(30))), 200) << name.toStdString();
    }
    EXPECT_TRUE(views::symbolNames().contains(QStringLiteral("music.note")));
}

TEST(Symbol, UnknownNameHasNoOutline)
{
    EXPECT_FALSE(symbolPath(QStringLiteral("no.such.symbol")).has_value());
    // Metrics are not optional, so an unknown name shows itself as an empty size.
    EXPECT_TRUE(symbolMetrics(QStringLiteral("no.such.symbol"), Font::body()).size.isEmpty());
    EXPECT_FALSE(symbolOutline(QStringLiteral("no.such.symbol"), Font::body(), QPointF()).has_value());
}

TEST(Symbol, ScalesWithTheFontSize)
{
    for (const char* name : {"play.fill", "music.note", "repeat", "checkmark"}) {
        const auto small = symbolMetrics(QString::fromLatin1(name), Font::system(10));
        const auto large = symbolMetrics(QString::fromLatin1(name), Font::system(30));
        // Metrics must scale without being rounded to pixels, hence the tiny tolerance.
        EXPECT_NEAR(large.size.width(), small.size.width() * 3, 1e-9) << name;
        EXPECT_NEAR(large.size.height(), small.size.height() * 3, 1e-9) << name;
        EXPECT_NEAR(large.baseline, small.baseline * 3, 1e-9) << name;
        const QRect a = textink::inkBox(drawSymbol(QString::fromLatin1(name), Font::system(10), 20));
        const QRect b = textink::inkBox(drawSymbol(QString::fromLatin1(name), Font::system(30), 40));
        // Ink boxes are whole pixels, and an error of one pixel in the small box is tripled here,
        // so 6 pixels are allowed.
        EXPECT_NEAR(b.height(), a.height() * 3, 6) << name;
    }
}

// A symbol beside text shares its baseline and its optical middle with the capitals.
TEST(Symbol, SitsOnTheBaselineLikeText)
{
    const Font font = Font::system(24);
    views::TextParams params;
    params.font = font;
    const views::TextLayout text = views::TextLayout::make(QStringLiteral("H"), params, QSizeF(1e9, 1e9));
    const QImage letter = textink::render(QSize(240, 240), 4, [&](QPainter& p) {
        // Puts the letter's baseline at 40 points, the default in drawSymbol, so rows of the two
        // images can be compared directly.
        text.draw(p, QPointF(5, 40 - text.firstBaseline()), Qt::black);
    });
    const QRect h = textink::inkBox(letter);
    for (const char* name : {"play.fill", "pause.fill", "forward.fill", "shuffle", "repeat", "checkmark", "circle.fill"}) {
        const QRect s = textink::inkBox(drawSymbol(QString::fromLatin1(name), font));
        // The middles may differ by a tenth of an em, 0.1 * 24 * 4 = 9.6 pixels.
        EXPECT_NEAR(s.center().y(), h.center().y(), 0.1 * 24 * 4) << name;
        // The baseline is pixel row 160, and 0.15 em of overhang moves the limit to 174.4.
        EXPECT_LT(s.bottom(), 40 * 4 + 0.15 * 24 * 4) << name;
    }
    // Transport glyphs stand right on it.
    EXPECT_NEAR(textink::inkBox(drawSymbol(QStringLiteral("pause.fill"), font)).bottom(), h.bottom(), 3);
}

TEST(Symbol, WeightThickensLineSymbolsOnly)
{
    auto area = [](const char* name, FontWeight w) {
        return textink::inkArea(drawSymbol(QString::fromLatin1(name), Font::system(24, w)));
    };
    for (const char* name : {"checkmark", "xmark", "repeat", "circle"}) {
        EXPECT_LT(area(name, FontWeight::ultraLight), area(name, FontWeight::regular) * 0.6) << name;
        EXPECT_GT(area(name, FontWeight::bold), area(name, FontWeight::regular) * 1.2) << name;
    }
    // A filled shape has no stroke to thicken, so even the two extreme weights must cover the same
    // area to within one pixel.
    EXPECT_NEAR(area("play.fill", FontWeight::black), area("play.fill", FontWeight::ultraLight), 1);
}

TEST(Symbol, ShapesReadAsTheirNames)
{
    const Font font = Font::system(40);
    const double baseline = 50;
    auto row = [&](const QImage& image, double y) {  // inked span of a row at y points
        int left = -1, right = -1;
        for (int x = 0; x < image.width(); ++x) {
            // Rows are given in points, so y is multiplied by 4 to reach the pixel row. A row
            // without ink returns -1 for both ends.
            if (!textink::inked(image, x, int(y * 4))) continue;
            if (left < 0) left = x;
            right = x;
        }
        return std::pair{left, right};
    };
    // Half of a 0.7 em capital height: 50 - 14 = 36 points, pixel row 144.
    const double middle = baseline - 0.35 * 40;

    // play points right: its middle row reaches further right than a row near the top.
    const QImage play = drawSymbol(QStringLiteral("play.fill"), font, baseline, QSize(70, 70));
    // The upper row is at 50 - 24.8 = 25.2 points, pixel row 100. The middle must reach more than
    // 40 pixels, or 10 points, beyond it.
    EXPECT_GT(row(play, middle).second, row(play, baseline - 0.62 * 40).second + 40);

    // pause is two bars: a gap in the middle of its middle row.
    const QImage pause = drawSymbol(QStringLiteral("pause.fill"), font, baseline, QSize(70, 70));
    const QRect bars = textink::inkBox(pause);
    EXPECT_FALSE(textink::inked(pause, bars.center().x(), int(middle * 4)));
    // Eight pixels is two points in from the left edge, which lands inside the left bar.
    EXPECT_TRUE(textink::inked(pause, bars.left() + 8, int(middle * 4)));

    // backward is forward mirrored.
    const QImage forward = drawSymbol(QStringLiteral("forward.fill"), font, baseline, QSize(70, 70));
    const QImage backward = drawSymbol(QStringLiteral("backward.fill"), font, baseline, QSize(70, 70));
    const QRect f = textink::inkBox(forward), b = textink::inkBox(backward);
    EXPECT_LE(std::abs(f.width() - b.width()), 1);
    EXPECT_LE(std::abs(f.height() - b.height()), 1);
    // Both images are cropped to their ink first, so the comparison does not depend on where each
    // symbol sits on its canvas.
    const QImage mirrored = forward.copy(f).mirrored(true, false);
    const QImage back = backward.copy(b);
    double difference = 0;
    // The crops may differ by a pixel in size, so only the area they share is walked. The sum
    // counts fully different pixels as 1 and partly covered ones as a fraction.
    for (int y = 0; y < std::min(mirrored.height(), back.height()); ++y) {
        for (int x = 0; x < std::min(mirrored.width(), back.width()); ++x) {
            difference += std::abs(qAlpha(mirrored.pixel(x, y)) - qAlpha(back.pixel(x, y))) / 255.0;
        }
    }
    EXPECT_LT(difference, textink::inkArea(back) * 0.05);

    // A check is cut out of the filled circle, which is solid where the check runs.
    const QImage solid = drawSymbol(QStringLiteral("circle.fill"), font, baseline, QSize(70, 70));
    const QImage checked = drawSymbol(QStringLiteral("checkmark.circle.fill"), font, baseline, QSize(70, 70));
    const QRect disc = textink::inkBox(solid);
    const int holes = [&] {
        int n = 0;
        for (int y = disc.top(); y <= disc.bottom(); ++y) {
            for (int x = disc.left(); x <= disc.right(); ++x) {
                // Strict thresholds on both sides, above 250 and at most 5, keep half-covered edge
                // pixels out of the count.
                if (textink::inked(solid, x, y, 250) && !textink::inked(checked, x, y, 5)) ++n;
            }
        }
        return n;
    }();
    // At 16 pixels to the square point, 400 pixels is a cut of 25 square points.
    EXPECT_GT(holes, 400);
}

}  // namespace

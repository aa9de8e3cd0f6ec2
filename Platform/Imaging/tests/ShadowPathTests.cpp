// The quicker ways shadows are computed (narrow blurs by direct convolution over the inked
// spans only, wide ones on the alpha alone at reduced size, colourless layers through their alpha
// alone) against the slower ways they replace.

#include "Blur.h"
#include "Resample.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <PixelCompare.h>

using namespace imaging;

using testsupport::worstDifference;

namespace {

QImage drawn(int w, int h, const std::function<void(QPainter&)>& draw)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return image;
}

// Parts a shadow is cast from: mostly empty layers, a faint one and one inked to its edges.
std::vector<std::pair<const char*, QImage>> parts()
{
    return {
        {"thin diagonal arm", drawn(90, 130, [](QPainter& p) {
             p.setPen(QPen(QColor(200, 200, 210), 3, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(70, 8), QPointF(14, 120));
         })},
        {"faint disc", drawn(101, 101, [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(255, 255, 255, 15));
             p.drawEllipse(QRectF(6.5, 6.5, 88, 88));
         })},
        {"panel with rounded corners (rows alike in its middle)", drawn(120, 90, [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(240, 240, 245, 200));
             p.drawRoundedRect(QRectF(4.5, 3.5, 111, 82), 9, 9);
         })},
        {"inked to the edges", drawn(37, 23, [](QPainter& p) { p.fillRect(QRect(0, 0, 37, 23), QColor(20, 90, 220, 180)); })},
        {"one pixel", drawn(17, 17, [](QPainter& p) { p.fillRect(QRect(9, 4, 1, 1), Qt::black); })},
        {"nothing", drawn(12, 9, [](QPainter&) {})},
    };
}

// The source's alpha in the tint, padded for the whole spread, as a shadow was once made.
QImage tintedMask(const QImage& source, QColor tint, int outset)
{
    QImage mask = padded(source, outset);
    const QRgb t = qPremultiply(tint.rgba());
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            const int a = qAlpha(mask.pixel(x, y));
            mask.setPixel(x, y, qRgba(qRed(t) * a / 255, qGreen(t) * a / 255, qBlue(t) * a / 255, qAlpha(t) * a / 255));
        }
    }
    return mask;
}

// Each f × f block averaged into one pixel, transparent past the edges.
QImage boxAveraged(const QImage& source, int f)
{
    const int w = (source.width() + f - 1) / f, h = (source.height() + f - 1) / f;
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int r = 0, g = 0, b = 0, a = 0;
            for (int sy = y * f; sy < std::min(source.height(), (y + 1) * f); ++sy) {
                for (int sx = x * f; sx < std::min(source.width(), (x + 1) * f); ++sx) {
                    const QRgb p = source.pixel(sx, sy);
                    r += qRed(p), g += qGreen(p), b += qBlue(p), a += qAlpha(p);
                }
            }
            const int n = f * f;
            out.setPixel(x, y, qRgba((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n, (a + n / 2) / n));
        }
    }
    return out;
}

TEST(ShadowPaths, NarrowShadowsMatchTheBoxPassesOfTheTintedMask)
{
    const QColor tint(20, 10, 60, 150);
    for (const auto& [name, part] : parts()) {
        // Radii whose boxes are the narrowest ones (convolved directly) and one past them.
        for (double radius : {1.0, 2.5, 2.63, 4.0, 7.0}) {
            const Shadow s = shadowImage(part, tint, radius);
            const int outset = blurOutset(radius);
            const QImage expected = gaussianBlur(tintedMask(part, tint, outset), radius, BlurEdge::transparent);
            EXPECT_EQ(s.offset, QPoint(-outset, -outset));
            EXPECT_LE(worstDifference(s.image, expected), 2) << name << ", radius " << radius;
        }
    }
}

TEST(ShadowPaths, NarrowShadowReachesAsFarAsItsOutsetAndNoFurther)
{
    // One inked pixel: its shadow is seen on every side up to the kernel's reach, and the
    // pixels past it (in the skipped, empty part of the rows) stay clear.
    const QImage dot = drawn(41, 41, [](QPainter& p) { p.fillRect(QRect(20, 20, 1, 1), Qt::black); });
    const Shadow s = shadowImage(dot, Qt::black, 2.5);
    const int o = -s.offset.x();
    const QPoint centre(20 + o, 20 + o);
    EXPECT_GT(qAlpha(s.image.pixel(centre)), 0);
    for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
        EXPECT_GT(qAlpha(s.image.pixel(centre + step)), qAlpha(s.image.pixel(centre + 2 * step)));
        EXPECT_EQ(s.image.pixel(centre + 8 * step), 0u);
    }
    EXPECT_EQ(s.image.pixel(0, 0), 0u);
}

TEST(ShadowPaths, ReducedShadowMatchesShrinkingBlurringAndEnlarging)
{
    const QColor tint(0, 0, 0, 115);
    for (const auto& [name, part] : parts()) {
        for (int f : {2, 4}) {
            for (double reducedRadius : {1.2, 2.96, 6.0}) {
                const Shadow fast = reducedShadowImage(part, tint, reducedRadius, f);
                const Shadow small = shadowImage(boxAveraged(part, f), tint, reducedRadius);
                const QImage expected = enlarged(small.image, f, small.image.size() * f);
                EXPECT_EQ(fast.offset, small.offset * f) << name;
                EXPECT_LE(worstDifference(fast.image, expected), 1) << name << ", f " << f << ", radius " << reducedRadius;
            }
        }
    }
    // No reduction is the plain shadow.
    const QImage disc = parts()[1].second;
    EXPECT_EQ(reducedShadowImage(disc, tint, 3, 1).image, shadowImage(disc, tint, 3).image);
}

TEST(ShadowPaths, BlurOfAColourlessLayerMatchesTheFourChannelBlur)
{
    // The same shapes in black, and with one faint blue pixel far from them, which sends the
    // layer through the blur of all four channels: their alphas must agree.
    for (const auto& [name, part] : parts()) {
        QImage black = part;
        for (int y = 0; y < black.height(); ++y) {
            for (int x = 0; x < black.width(); ++x) black.setPixel(x, y, qRgba(0, 0, 0, qAlpha(part.pixel(x, y))));
        }
        QImage tinted = black;
        tinted.setPixel(tinted.width() - 1, tinted.height() - 1, qRgba(0, 0, 1, std::max(1, qAlpha(tinted.pixel(tinted.width() - 1, tinted.height() - 1)))));
        for (double radius : {1.2, 2.14, 6.0}) {
            for (auto edge : {BlurEdge::transparent, BlurEdge::clamp}) {
                const QImage fast = gaussianBlur(black, radius, edge);
                const QImage full = gaussianBlur(tinted, radius, edge);
                ASSERT_EQ(fast.size(), black.size());
                int worst = 0;
                for (int y = 0; y < fast.height(); ++y) {
                    for (int x = 0; x < fast.width(); ++x) {
                        EXPECT_EQ(fast.pixel(x, y) & 0x00ffffffu, 0u);
                        // Away from the blue pixel, whose own alpha may differ by one.
                        if (std::abs(x - fast.width() + 1) + std::abs(y - fast.height() + 1) > 8)
                            worst = std::max(worst, std::abs(qAlpha(fast.pixel(x, y)) - qAlpha(full.pixel(x, y))));
                    }
                }
                EXPECT_LE(worst, 1) << name << ", radius " << radius;
            }
        }
    }
}

}  // namespace

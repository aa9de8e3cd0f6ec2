// Pooled pixel memory, the bilinear enlargement of reduced blurs, the alpha-only shadow and our own
// soft light: each must give what the slower way it replaces gives.

#include "Blur.h"
#include "ImageBuffers.h"
#include "Resample.h"
#include "SoftLight.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdlib>
#include <PixelCompare.h>

using namespace imaging;

using testsupport::worstDifference;

namespace {

// Varied premultiplied pixels: opaque, translucent and clear.
QImage noise(int w, int h, quint32 seed, bool opaque = false)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator rng(seed);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int a = opaque ? 255 : int(rng.bounded(4)) * 85;
            image.setPixel(x, y, qPremultiply(qRgba(int(rng.bounded(256)), int(rng.bounded(256)), int(rng.bounded(256)), a)));
        }
    }
    return image;
}

}  // namespace

TEST(ScratchImages, AreClearWhenAskedAndGiveTheirMemoryBack)
{
    clearScratchPool();
    {
        QImage first = scratchImage(QSize(300, 200));
        ASSERT_FALSE(first.isNull());
        first.fill(Qt::red);
    }
    EXPECT_GE(scratchPoolBytes(), std::size_t(300 * 200 * 4));
    // The same memory comes back, cleared; while in use it is not in the pool.
    const QImage clear = clearScratchImage(QSize(290, 200));
    EXPECT_EQ(scratchPoolBytes(), 0u);
    EXPECT_EQ(clear.format(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < clear.height(); y += 7)
        for (int x = 0; x < clear.width(); x += 7) ASSERT_EQ(clear.pixel(x, y), 0u);
    // A copy that is written to parts from the pooled pixels and leaves them untouched.
    QImage copy = clear;
    copy.fill(Qt::blue);
    EXPECT_EQ(clear.pixel(5, 5), 0u);
    EXPECT_TRUE(scratchImage(QSize()).isNull());
    EXPECT_TRUE(scratchImage(QSize(1 << 20, 1 << 20)).isNull());
    clearScratchPool();
    EXPECT_EQ(scratchPoolBytes(), 0u);
}

TEST(Resample, EnlargesAsASmoothScaledDrawDoes)
{
    const QImage small = noise(23, 17, 7);
    for (int f : {2, 4}) {
        QImage expected(small.size() * f, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        QPainter p(&expected);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QRectF(0, 0, small.width() * f, small.height() * f), small);
        p.end();
        const QImage big = enlarged(small, f, small.size() * f);
        // Qt rounds its 8-bit weights its own way: a level or three on the sharpest noise.
        EXPECT_LE(worstDifference(big, expected), 3) << "f = " << f;
        // Cut to a smaller size, the pixels stay where they were.
        const QImage cut = enlarged(small, f, QSize(small.width() * f - 3, small.height() * f - 1));
        EXPECT_EQ(cut.size(), QSize(small.width() * f - 3, small.height() * f - 1));
        EXPECT_EQ(cut.copy(0, 0, 20, 20), big.copy(0, 0, 20, 20));
    }
    // One colour stays that colour, and f = 1 is the image itself.
    QImage flat(9, 9, QImage::Format_ARGB32_Premultiplied);
    flat.fill(qPremultiply(qRgba(200, 100, 50, 128)));
    const QImage up = enlarged(flat, 4, QSize(36, 36));
    EXPECT_EQ(up.pixel(0, 0), flat.pixel(0, 0));
    EXPECT_EQ(up.pixel(35, 17), flat.pixel(0, 0));
    EXPECT_EQ(enlarged(flat, 1, QSize(9, 9)), flat);
}

TEST(Shadow, AlphaOnlyBlurMatchesBlurringTheTintedMask)
{
    QImage shape(60, 40, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    QPainter p(&shape);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(30, 200, 90));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(8, 6, 40, 25));
    p.end();
    const QColor tint(20, 10, 60, 150);
    for (double radius : {0.0, 1.5, 4.0, 9.0}) {
        const Shadow s = shadowImage(shape, tint, radius);
        // The tinted mask blurred channel by channel, as a shadow was made before.
        const int outset = blurOutset(radius);
        QImage mask = padded(shape, outset);
        const QRgb t = qPremultiply(tint.rgba());
        for (int y = 0; y < mask.height(); ++y) {
            for (int x = 0; x < mask.width(); ++x) {
                const int a = qAlpha(mask.pixel(x, y));
                mask.setPixel(x, y, qRgba(qRed(t) * a / 255, qGreen(t) * a / 255, qBlue(t) * a / 255, qAlpha(t) * a / 255));
            }
        }
        const QImage expected = gaussianBlur(mask, radius, BlurEdge::transparent);
        EXPECT_EQ(s.offset, QPoint(-outset, -outset));
        EXPECT_LE(worstDifference(s.image, expected), 2) << "radius " << radius;
    }
}

// A plain fill blurs and enlarges its alphas alone; it must look as blurring every channel does.
TEST(Blur, OneColourBlursAsAllItsChannelsDo)
{
    QImage fill(70, 50, QImage::Format_ARGB32_Premultiplied);
    fill.fill(Qt::transparent);
    QPainter p(&fill);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(27, 20, 12, 200));
    p.drawEllipse(QRectF(10, 8, 30, 22));
    p.drawRect(QRectF(44.5, 20.3, 15, 20));
    p.end();
    const auto tint = singleTint(fill);
    ASSERT_TRUE(tint.has_value());
    for (int f : {1, 2, 4}) {
        for (double radius : {0.0, 2.0, 5.0}) {
            const QSize size(fill.width() * f - f / 2, fill.height() * f);
            const QImage blurred = gaussianBlur(fill, radius);
            const QImage expected = f > 1 ? enlarged(blurred, f, size) : blurred;
            const QImage ours = blurredTint(fill, *tint, radius, f, size);
            ASSERT_EQ(ours.size(), expected.size());
            EXPECT_LE(worstDifference(ours, expected), 2) << "f " << f << " radius " << radius;
        }
    }
    // Two colours, or nothing at all, are not one colour.
    QImage two = fill;
    two.setPixel(50, 30, qRgba(200, 10, 10, 255));
    EXPECT_FALSE(singleTint(two).has_value());
    QImage none(8, 8, QImage::Format_ARGB32_Premultiplied);
    none.fill(Qt::transparent);
    EXPECT_FALSE(singleTint(none).has_value());
}

TEST(SoftLight, AgreesWithThePainter)
{
    // Opaque and translucent backdrops, under sources light and dark, at full and partial opacity.
    for (bool opaque : {true, false}) {
        const QImage backdrop = noise(64, 48, opaque ? 3 : 4, opaque);
        const QImage source = noise(40, 30, 5);
        for (double opacity : {1.0, 0.45}) {
            QImage ours = backdrop;
            composeSoftLight(ours, source, QPoint(10, 9), opacity);
            QImage painter = backdrop;
            QPainter p(&painter);
            p.setCompositionMode(QPainter::CompositionMode_SoftLight);
            p.setOpacity(opacity);
            p.drawImage(QPoint(10, 9), source);
            p.end();
            EXPECT_LE(worstDifference(ours, painter), 3) << "opaque " << opaque << " opacity " << opacity;
            // Outside the source nothing changes.
            EXPECT_EQ(ours.copy(0, 0, 10, 48), backdrop.copy(0, 0, 10, 48));
        }
    }
}

TEST(SoftLight, FlatFillsAndStepsOfAGradientAgreeWithThePainter)
{
    // Sources that repeat a pixel over runs, as fills and gradients do, over a backdrop whose
    // levels repeat too (and over pixels that are not opaque).
    QImage backdrop(90, 40, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&backdrop);
        QLinearGradient wood(0, 0, 0, 40);
        wood.setColorAt(0, QColor(176, 124, 78));
        wood.setColorAt(1, QColor(112, 72, 44));
        p.fillRect(backdrop.rect(), wood);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRect(60, 0, 30, 20), QColor(30, 90, 200, 120));
    }
    QImage flat(90, 40, QImage::Format_ARGB32_Premultiplied);
    flat.fill(QColor(255, 230, 184, 26));
    QImage steps(90, 40, QImage::Format_ARGB32_Premultiplied);
    {
        steps.fill(Qt::transparent);
        QPainter p(&steps);
        QLinearGradient warm(0, 0, 90, 40);
        warm.setColorAt(0, QColor(255, 241, 214, 56));
        warm.setColorAt(0.55, QColor(255, 241, 214, 0));
        p.fillRect(steps.rect(), warm);
    }
    for (const QImage* source : {&flat, &steps}) {
        for (double opacity : {1.0, 0.6}) {
            QImage ours = backdrop;
            composeSoftLight(ours, *source, QPoint(0, 0), opacity);
            QImage painter = backdrop;
            QPainter p(&painter);
            p.setCompositionMode(QPainter::CompositionMode_SoftLight);
            p.setOpacity(opacity);
            p.drawImage(QPoint(0, 0), *source);
            p.end();
            EXPECT_LE(worstDifference(ours, painter), 3) << (source == &flat ? "flat" : "gradient") << " opacity " << opacity;
            EXPECT_NE(ours, backdrop);
        }
    }
}

TEST(Resample, ShrinksToTheRoundedAverageOfEachBlock)
{
    // Sizes that divide and that leave a partial last block; padding with nothing or the edge.
    for (int f : {2, 3, 4}) {
        for (const QSize size : {QSize(37, 22), QSize(40, 24), QSize(9, 5)}) {
            const QImage image = noise(size.width(), size.height(), quint32(f * 100 + size.width()));
            for (bool repeatEdges : {false, true}) {
                SCOPED_TRACE(testing::Message() << "f " << f << " size " << size.width() << "x" << size.height() << " repeat " << repeatEdges);
                const QImage small = shrunk(image, f, repeatEdges);
                ASSERT_EQ(small.size(), QSize((size.width() + f - 1) / f, (size.height() + f - 1) / f));
                int wrong = 0;
                for (int y = 0; y < small.height(); ++y) {
                    for (int x = 0; x < small.width(); ++x) {
                        int sum[4] = {};
                        for (int dy = 0; dy < f; ++dy) {
                            for (int dx = 0; dx < f; ++dx) {
                                int sx = x * f + dx, sy = y * f + dy;
                                if (!repeatEdges && (sx >= size.width() || sy >= size.height())) continue;
                                const QRgb p = image.pixel(std::min(sx, size.width() - 1), std::min(sy, size.height() - 1));
                                sum[0] += qRed(p);
                                sum[1] += qGreen(p);
                                sum[2] += qBlue(p);
                                sum[3] += qAlpha(p);
                            }
                        }
                        const int area = f * f;
                        const QRgb expected = qRgba((sum[0] + area / 2) / area, (sum[1] + area / 2) / area, (sum[2] + area / 2) / area,
                                                    (sum[3] + area / 2) / area);
                        wrong += small.pixel(x, y) != expected;
                    }
                }
                EXPECT_EQ(wrong, 0);
            }
        }
    }
}

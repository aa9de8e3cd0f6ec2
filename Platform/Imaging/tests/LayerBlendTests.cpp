// Multiply and screen layers blended in place must come out as the painter draws them.

#include "LayerBlend.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdlib>
#include <PixelCompare.h>

using namespace imaging;

using testsupport::worstDifference;

namespace {

// Premultiplied pixels of every kind, with runs of empty ones as a blurred shadow has.
QImage sparse(int w, int h, quint32 seed, int emptyShare)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator rng(seed);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool empty = int(rng.bounded(100)) < emptyShare;
            const int a = empty ? 0 : int(rng.bounded(256));
            image.setPixel(x, y, qPremultiply(qRgba(int(rng.bounded(256)), int(rng.bounded(256)), int(rng.bounded(256)), a)));
        }
    }
    return image;
}

}  // namespace

TEST(LayerBlend, MultiplyAndScreenMatchThePainter)
{
    const struct {
        BlendMode mode;
        QPainter::CompositionMode painterMode;
    } modes[] = {{BlendMode::multiply, QPainter::CompositionMode_Multiply}, {BlendMode::screen, QPainter::CompositionMode_Screen}};
    // Opaque and translucent backdrops; the layer inside, hanging over an edge, and over a corner.
    for (const auto& m : modes) {
        for (int backdropEmpty : {0, 40}) {
            const QImage backdrop = sparse(70, 50, 7 + backdropEmpty, backdropEmpty);
            const QImage layer = sparse(40, 30, 11, 60);
            for (const QPoint at : {QPoint(12, 9), QPoint(-15, 30), QPoint(45, -8)}) {
                for (double opacity : {1.0, 0.42, 0.07}) {
                    SCOPED_TRACE(testing::Message() << "mode " << int(m.mode) << " at " << at.x() << "," << at.y() << " opacity " << opacity
                                                    << " backdrop empty " << backdropEmpty);
                    QImage ours = backdrop;
                    ASSERT_TRUE(composeInPlace(ours, layer, at, m.mode, opacity));
                    QImage painter = backdrop;
                    QPainter p(&painter);
                    p.setCompositionMode(m.painterMode);
                    p.setOpacity(opacity);
                    p.drawImage(at, layer);
                    p.end();
                    EXPECT_LE(worstDifference(ours, painter), 1);
                }
            }
        }
    }
}

TEST(LayerBlend, LeavesOtherModesAndFormatsToThePainter)
{
    QImage backdrop(8, 8, QImage::Format_ARGB32_Premultiplied);
    backdrop.fill(QColor(10, 20, 30));
    const QImage before = backdrop;
    const QImage layer = sparse(8, 8, 3, 0);
    EXPECT_FALSE(composeInPlace(backdrop, layer, {}, BlendMode::softLight, 1));
    EXPECT_FALSE(composeInPlace(backdrop, layer.convertToFormat(QImage::Format_ARGB32), {}, BlendMode::multiply, 1));
    EXPECT_EQ(backdrop, before);
    // Nothing of the layer on the backdrop, or nothing of it left at zero opacity: nothing changes.
    EXPECT_TRUE(composeInPlace(backdrop, layer, {20, 20}, BlendMode::screen, 1));
    EXPECT_TRUE(composeInPlace(backdrop, layer, {}, BlendMode::multiply, 0));
    EXPECT_EQ(backdrop, before);
}

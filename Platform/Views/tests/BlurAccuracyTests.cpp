// Wide blurs are computed on fewer pixels; what a person sees must not change.

#include "Element.h"
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

QImage testCard()
{
    QImage img(160, 120, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(40, 30, 50, 40), QColor(200, 40, 40));
    p.setBrush(QColor(20, 90, 220, 180));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(70, 50, 45, 45));
    p.setPen(QPen(Qt::black, 1.5));
    p.drawLine(QPointF(45, 100), QPointF(130, 20));
    return img;
}

int worstDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return worst;
}

TEST(Blur, ReducedBlursMatchFullOnes)
{
    const QImage card = testCard();
    for (double radius : {6.0, 9.0, 12.0, 20.0, 40.0}) {
        for (auto edge : {imaging::BlurEdge::transparent, imaging::BlurEdge::clamp}) {
            const QImage reduced = views::detail::softBlur(card, radius, edge);
            const QImage full = imaging::gaussianBlur(card, radius, edge);
            ASSERT_EQ(reduced.size(), full.size());
            EXPECT_LE(worstDifference(reduced, full), 6) << "radius " << radius;
        }
        const imaging::Shadow reduced = views::detail::softShadow(card, QColor(0, 0, 0, 160), radius);
        const imaging::Shadow full = imaging::shadowImage(card, QColor(0, 0, 0, 160), radius);
        // The reduced shadow may reach a few pixels further (whole reduced pixels); compare where
        // both lie, each at its own offset.
        const QPoint shift = full.offset - reduced.offset;
        ASSERT_GE(shift.x(), 0);
        const QImage aligned = reduced.image.copy(QRect(shift, full.image.size()));
        EXPECT_LE(worstDifference(aligned, full.image), 6) << "radius " << radius;
    }
}

}  // namespace

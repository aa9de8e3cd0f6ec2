// Wide blurs are computed on fewer pixels; what a person sees must not change.

#include "Element.h"
#include "ViewTestSupport.h"

#include <Blend.h>
#include <Views.h>

#include <gtest/gtest.h>

#include <QPainter>
#include <PixelCompare.h>

using testsupport::worstDifference;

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

// What a canvas draws under a wide blur is drawn smaller in the first place; it must look as the
// full drawing blurred does, alone and blended over what lies under it, thin lines included.
TEST(Blur, CanvasDrawingBlurredWideMatchesTheFullDrawingBlurred)
{
    using namespace views;
    // Each drawing call under a filter is a layer of its own, blurred and blended by itself.
    const std::vector<std::function<void(GraphicsContext&)>> shapes = {
        [](GraphicsContext& ctx) { ctx.fill(Path::ellipse({30, 20, 60, 40}), Color::rgb(0.1, 0.3, 0.8)); },
        [](GraphicsContext& ctx) { ctx.fill(Path::rect({100, 50, 40, 30}), Color::rgb(0.9, 0.2, 0.1).opacity(0.7)); },
        [](GraphicsContext& ctx) { ctx.stroke(Path().move({20, 90}).line({150, 15}), Color::black(), 0.8); },
        [](GraphicsContext& ctx) { ctx.fill(Path::ellipse({120, 20, 3, 3}), Color::rgb(1, 1, 0.2)); },
        [](GraphicsContext& ctx) { ctx.stroke(Path().move({40, 100}).curve({160, 95}, {80, 60}, {120, 70}), Color::rgb(0.2, 0.6, 0.3), 5); },
    };
    const Color under = Color::rgb(0.84, 0.7, 0.47);
    struct Case {
        double radius, scale;
        BlendMode mode;
        bool overBackdrop;
    };
    const Case cases[] = {{3, 2, BlendMode::multiply, true},  {8, 2, BlendMode::multiply, true}, {6, 2, BlendMode::screen, true},
                          {4, 1, BlendMode::normal, false},   {3, 3, BlendMode::normal, false}, {12, 1, BlendMode::normal, true}};
    const QSizeF size(180, 110);
    const auto canvas = [&](const std::function<void(GraphicsContext&)>& draw) {
        return Canvas([draw](GraphicsContext& ctx, QSizeF) { draw(ctx); }).frame(size.width(), size.height());
    };
    for (const Case& c : cases) {
        const View blurred = canvas([&](GraphicsContext& ctx) {
            GraphicsContext layer = ctx;
            layer.blendMode = c.mode;
            layer.addFilter(GraphicsContext::Filter::blur(c.radius));
            for (const auto& shape : shapes) shape(layer);
        });
        const QImage fast = viewtest::draw(c.overBackdrop ? View(ZStack({View(Color(under)), blurred})) : blurred, size, c.scale)
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The same drawings at full size, each blurred whole and blended by hand.
        QImage expected(fast.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(c.overBackdrop ? under.toQColor() : QColor(Qt::transparent));
        for (const auto& shape : shapes) {
            const QImage sharp = viewtest::draw(canvas(shape), size, c.scale).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            imaging::compose(expected, imaging::gaussianBlur(sharp, c.radius * c.scale), {0, 0}, c.mode, 1);
        }
        EXPECT_LE(worstDifference(fast, expected), 6) << "radius " << c.radius << " at " << c.scale << "x";
    }
}

// A shadow under plain drawing goes onto the target before the drawing does; it must look as the
// drawing laid over its shadow and then onto the target does.
TEST(Blur, CanvasShadowUnderPlainDrawingMatchesTheDrawingOverItsShadow)
{
    using namespace views;
    const QSizeF size(120, 80);
    const Color under = Color::rgb(0.84, 0.7, 0.47);
    const QColor shade(0, 0, 0, 89);
    const auto shape = [](GraphicsContext& ctx) {
        Path panel;
        panel.addRoundedRect({12, 10, 90, 55}, 8);
        ctx.fill(panel, Color::rgb(0.3, 0.5, 0.9).opacity(0.42));
    };
    for (const double scale : {1.0, 2.0}) {
        const View shadowed = Canvas([&](GraphicsContext& ctx, QSizeF) {
                                  GraphicsContext c = ctx;
                                  c.addFilter(GraphicsContext::Filter::shadow(Color::black().opacity(0.35), 1.6, 1, 2));
                                  shape(c);
                              }).frame(size.width(), size.height());
        const QImage fast = viewtest::draw(ZStack({View(Color(under)), shadowed}), size, scale).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // By hand: the drawing's shadow, offset, the drawing over it, the two over the backdrop.
        QImage sharp = viewtest::draw(Canvas([&](GraphicsContext& ctx, QSizeF) { shape(ctx); }).frame(size.width(), size.height()), size, scale)
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        sharp.setDevicePixelRatio(1);  // laid pixel for pixel below
        imaging::Shadow s = imaging::shadowImage(sharp, shade, 1.6 * scale);
        s.image.setDevicePixelRatio(1);
        QImage expected(fast.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(under.toQColor());
        QPainter p(&expected);
        p.drawImage(s.offset + QPoint(int(std::round(1 * scale)), int(std::round(2 * scale))), s.image);
        p.drawImage(0, 0, sharp);
        p.end();
        EXPECT_LE(worstDifference(fast, expected), 3) << scale << "x";
        // The shadow shows below the panel's bottom edge.
        EXPECT_LT(qRed(fast.pixel(int(60 * scale), int(66 * scale))), qRed(under.toQColor().rgb()) - 5);
    }
}

}  // namespace

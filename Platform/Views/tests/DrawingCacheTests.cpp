// What the view layer does faster or keeps between renders must look as it did: conic gradients
// of our own against Qt's, kept fills and blurs against fresh ones, and never a kept result for
// pixels that changed.

#include "DrawingCaches.h"
#include "Element.h"
#include "PathFill.h"
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <QConicalGradient>
#include <QPainter>

#include <cmath>

using namespace views;

namespace {

struct Difference {
    int worst = 0;
    double shareOver2 = 0;  // of pixels more than two levels apart
};

Difference compare(const QImage& a, const QImage& b)
{
    Difference d;
    long over = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int m = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                                    std::abs(qAlpha(p) - qAlpha(q))});
            d.worst = std::max(d.worst, m);
            over += m > 2;
        }
    }
    d.shareOver2 = double(over) / (a.width() * a.height());
    return d;
}

QImage blank(QSize size, QColor fill = Qt::transparent)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

// Draws `path` with `brush` both ways under `world`, over a backdrop.
std::pair<QImage, QImage> bothWays(const QPainterPath& path, const QBrush& brush, const QTransform& world, double opacity = 1)
{
    std::pair<QImage, QImage> out{blank({180, 150}, QColor(40, 60, 80)), blank({180, 150}, QColor(40, 60, 80))};
    for (int way = 0; way < 2; ++way) {
        QImage& image = way == 0 ? out.first : out.second;
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(world);
        p.setOpacity(opacity);
        if (way == 0) {
            p.fillPath(path, brush);
        } else {
            detail::fillPath(p, path, brush);
        }
    }
    return out;
}

QBrush conic(const QGradientStops& stops, double angle)
{
    QConicalGradient g(QPointF(0, 0), angle);
    g.setStops(stops);
    QBrush b(g);
    QTransform t;
    t.translate(62, 62);
    t.scale(1, -1);
    b.setTransform(t);
    return b;
}

QPainterPath disc()
{
    QPainterPath p;
    p.addEllipse(QRectF(2, 2, 120, 120));
    return p;
}

QPainterPath rings(int count)
{
    QPainterPath p;
    p.setFillRule(Qt::OddEvenFill);
    for (int i = 0; i < count; ++i) {
        const double r = 58 - 3.1 * i;
        p.addEllipse(QPointF(62, 62), r + 0.3, r + 0.3);
        p.addEllipse(QPointF(62, 62), r - 0.3, r - 0.3);
    }
    return p;
}

}  // namespace

TEST(DrawingCaches, ConicGradientsLookAsQtDrawsThem)
{
    clearDrawingCaches();
    const QGradientStops smooth{{0, QColor(220, 60, 50)}, {0.35, QColor(240, 180, 60)}, {0.7, QColor(40, 70, 160, 140)}, {1, QColor(220, 60, 50)}};
    // Two hard edges, as a partial turn leaves between its end colours.
    const QGradientStops hard{{0, QColor(255, 255, 255, 0)}, {0.5, QColor(255, 255, 255, 200)}, {0.500001, QColor(0, 0, 0, 90)}, {1, QColor(0, 0, 0, 0)}};
    QTransform turned;
    turned.translate(30.3, 12.6);
    turned.rotate(23);
    turned.scale(1.1, 1.1);
    const struct {
        QGradientStops stops;
        double angle;
        QTransform world;
        double opacity;
        bool isSmooth;
    } cases[] = {
        {smooth, 20, QTransform::fromScale(1.2, 1.2), 1, true},
        {smooth, 0, QTransform::fromTranslate(10.25, 7.5), 0.6, true},
        {hard, 90, turned, 1, false},
    };
    for (const auto& c : cases) {
        const auto [qt, ours] = bothWays(disc(), conic(c.stops, c.angle), c.world, c.opacity);
        const Difference d = compare(qt, ours);
        // Off by one table step at most, on a few pixels where an edge of the table falls.
        EXPECT_LT(d.shareOver2, 0.003) << "angle " << c.angle;
        if (c.isSmooth) {
            EXPECT_LE(d.worst, 4);
        }
    }
    EXPECT_GT(detail::gradientImageCount(), 0u);
}

TEST(DrawingCaches, KeptPathFillsLookAsFreshOnesAndFollowTheirInputs)
{
    clearDrawingCaches();
    const QPainterPath grooves = rings(14);
    for (const QTransform& world : {QTransform::fromScale(2, 2), QTransform(2, 0, 0, 2, 3.375, 1.5), QTransform(2, 0, 0, 2, 13.375, 9.5)}) {
        for (int pass = 0; pass < 2; ++pass) {  // fresh, then from the kept image
            const auto [qt, ours] = bothWays(grooves, QColor(255, 255, 255, 40), world, 0.8);
            EXPECT_LE(compare(qt, ours).worst, 2);
        }
    }
    // Moved by whole pixels the kept image is reused; by a fraction it is made again.
    EXPECT_EQ(detail::pathImageCount(), 2u);
    // Another colour or another path is another fill, not the kept one.
    const auto [whiteQt, white] = bothWays(grooves, QColor(255, 255, 255, 120), QTransform::fromScale(2, 2));
    const auto [redQt, red] = bothWays(grooves, QColor(255, 0, 0, 120), QTransform::fromScale(2, 2));
    EXPECT_NE(white, red);
    EXPECT_LE(compare(red, redQt).worst, 2);
    const auto [fewerQt, fewer] = bothWays(rings(9), QColor(255, 255, 255, 120), QTransform::fromScale(2, 2));
    EXPECT_LE(compare(fewer, fewerQt).worst, 2);
    EXPECT_NE(fewer, white);
}

// Rings as the view layer draws them (its own ellipses), about a centre that need not fall on a
// pixel, bands thinner than a pixel among them.
QPainterPath viewRings(QPointF centre, int count, double width)
{
    Path p;
    for (int i = 0; i < count; ++i) {
        const double r = 58 - 3.1 * i;
        p.addEllipse(QRectF(centre.x() - r - width / 2, centre.y() - r - width / 2, 2 * r + width, 2 * r + width));
        p.addEllipse(QRectF(centre.x() - r + width / 2, centre.y() - r + width / 2, 2 * r - width, 2 * r - width));
    }
    QPainterPath out = p.qpath();
    out.setFillRule(Qt::OddEvenFill);
    return out;
}

TEST(DrawingCaches, ConcentricRingsFilledPerPixelLookAsTheRasterizerFillsThem)
{
    clearDrawingCaches();
    QTransform turned;
    turned.translate(88.3, 70.6);
    turned.rotate(31);
    turned.scale(1.15, 1.15);
    turned.translate(-62, -62);
    QTransform mirrored = QTransform::fromScale(-1.1, 1.1) * QTransform::fromTranslate(160.25, 3.5);
    const struct {
        const char* name;
        QPainterPath path;
        QColor colour;
        QTransform world;
        double opacity;
    } cases[] = {
        {"faint grooves", viewRings({62, 62}, 14, 0.6), QColor(255, 255, 255, 18), QTransform::fromScale(2, 2), 1},
        {"dark bands off the pixel grid", viewRings({62.3, 61.8}, 9, 1.7), QColor(0, 0, 0, 24), QTransform::fromTranslate(13.375, 9.5), 1},
        {"turned, faded", viewRings({62, 62}, 12, 0.9), QColor(230, 40, 40, 22), turned, 0.55},
        {"mirrored", viewRings({62, 62}, 6, 2.5), QColor(255, 255, 255, 20), mirrored, 1},
        {"wide bands", viewRings({62, 62}, 3, 12), QColor(40, 200, 90, 22), QTransform::fromScale(1.3, 1.3), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(detail::isConcentricRings(c.path));
        const auto [qt, ours] = bothWays(c.path, c.colour, c.world, c.opacity);
        // The rasterizer's circles are polygons a little inside the true ones: a faint edge pixel
        // differs by a few levels at most, and few pixels by more than two.
        const Difference d = compare(qt, ours);
        EXPECT_LE(d.worst, 6);
        EXPECT_LT(d.shareOver2, 0.02);
        EXPECT_NE(ours, blank({180, 150}, QColor(40, 60, 80)));
    }
    // Few rings are left to the rasterizer (two rings: too few curves to keep).
    const auto [strongQt, strong] = bothWays(viewRings({62, 62}, 2, 1.7), QColor(20, 10, 0), QTransform::fromTranslate(13.375, 9.5));
    EXPECT_EQ(strongQt, strong);
    // Circles about different centres, a winding fill or another shape among them are not rings.
    QPainterPath apart = viewRings({62, 62}, 3, 1);
    apart.addPath(viewRings({70, 62}, 1, 1));
    EXPECT_FALSE(detail::isConcentricRings(apart));
    QPainterPath winding = viewRings({62, 62}, 3, 1);
    winding.setFillRule(Qt::WindingFill);
    EXPECT_FALSE(detail::isConcentricRings(winding));
    QPainterPath squared = viewRings({62, 62}, 3, 1);
    squared.addRect(10, 10, 20, 20);
    EXPECT_FALSE(detail::isConcentricRings(squared));
    // Under a stretch circles are ellipses: the rasterizer fills them, as it would.
    const auto [qt, ours] = bothWays(viewRings({62, 62}, 2, 1), QColor(255, 255, 255, 20), QTransform::fromScale(1.4, 1));
    EXPECT_EQ(qt, ours);
}

TEST(DrawingCaches, KeptBlursNeverOutliveTheirPixels)
{
    clearDrawingCaches();
    QImage card = blank({140, 90});
    {
        QPainter p(&card);
        p.fillRect(QRect(30, 20, 60, 40), QColor(200, 40, 40));
    }
    for (double radius : {3.0, 14.0}) {  // full size and reduced
        const QImage first = detail::softBlur(card, radius);
        EXPECT_EQ(detail::softBlur(card, radius), first);
        QImage changed = card;
        changed.setPixel(100, 70, qRgba(0, 0, 255, 255));
        const QImage second = detail::softBlur(changed, radius);
        EXPECT_NE(second, first);
        detail::clearKeptBlurs();
        EXPECT_EQ(detail::softBlur(changed, radius), second);
        // Another radius or colour is another result.
        const imaging::Shadow dark = detail::softShadow(card, QColor(0, 0, 0, 160), radius);
        const imaging::Shadow blue = detail::softShadow(card, QColor(0, 0, 200, 160), radius);
        EXPECT_NE(dark.image, blue.image);
        EXPECT_NE(detail::softBlur(card, radius + 1), first);
    }
}

TEST(DrawingCaches, SoftLightInACanvasLooksAsThePainterDrawsIt)
{
    clearDrawingCaches();
    const auto backdrop = [](GraphicsContext& ctx, QSizeF size) {
        ctx.fill(Path::rect(QRectF(QPointF(), size)),
                 LinearGradient{Gradient{Color::rgb(0.1, 0.3, 0.6), Color::rgb(0.9, 0.7, 0.2)}, GradientPoint(QPointF(0, 0)),
                                GradientPoint(QPointF(size.width(), 0))});
    };
    const Path disc = Path::ellipse(QRectF(10, 10, 100, 60));
    const View lit = Canvas([&](GraphicsContext& ctx, QSizeF size) {
                         backdrop(ctx, size);
                         GraphicsContext c = ctx;
                         c.blendMode = BlendMode::softLight;
                         c.opacity = 0.8;
                         c.fill(disc, Color::rgb(1, 0.9, 0.7, 0.6));
                     }).frame(120, 80);
    QImage ours = viewtest::draw(lit, {120, 80}, 2);
    ours.setDevicePixelRatio(1);
    // The same drawing through QPainter's own soft light.
    QImage expected = viewtest::draw(Canvas(backdrop).frame(120, 80), {120, 80}, 2);
    expected.setDevicePixelRatio(1);
    {
        QPainter p(&expected);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(2, 2);
        p.setCompositionMode(QPainter::CompositionMode_SoftLight);
        p.setOpacity(0.8);
        p.fillPath(disc.qpath(), QColor::fromRgbF(1, 0.9f, 0.7f, 0.6f));
    }
    EXPECT_LE(compare(ours, expected).worst, 3);
    // It did blend: the middle is neither the backdrop nor the plain colour.
    QImage plain = viewtest::draw(Canvas(backdrop).frame(120, 80), {120, 80}, 2);
    EXPECT_NE(ours.pixel(120, 80), plain.pixel(120, 80));
    // Drawn again over the same backdrop it comes from the kept result, unchanged.
    QImage again = viewtest::draw(lit, {120, 80}, 2);
    again.setDevicePixelRatio(1);
    EXPECT_EQ(again, ours);
}

// A busy scene has more shadows and conic gradients than a few dozen; drawn again, it must find
// every one of them kept (a bound below the scene's count had each render work all of them out
// afresh), and the kept results must look as the fresh ones did.
TEST(DrawingCaches, ABusySceneKeepsEveryShadowAndGradientAndLooksTheSameFromThem)
{
    clearDrawingCaches();
    constexpr int shadows = 90, gradients = 45;
    std::vector<View> layers{Color::white(0.9)};
    for (int i = 0; i < shadows; ++i) {
        layers.push_back(Circle()
                             .fill(Color::hsb(i / double(shadows), 0.6, 0.8))
                             .frame(6 + i % 5, 6 + i % 5)
                             .shadow(Color::black().opacity(0.4), 1 + i % 4, 0, 1)
                             .position(8 + (i % 15) * 20, 8 + (i / 15) * 20));
    }
    for (int i = 0; i < gradients; ++i) {
        layers.push_back(Circle()
                             .fill(AngularGradient::fullTurn(Gradient{Color::white(0.3), Color::white(0.9), Color::white(0.3)}, UnitPoint::center(),
                                                             Angle::degrees(i * 7.0)))
                             .frame(12, 12)
                             .position(10 + (i % 15) * 20, 135 + (i / 15) * 18));
    }
    const View scene = ZStack(Alignment::topLeading(), std::move(layers)).frame(300, 190, Alignment::topLeading());
    const QImage fresh = render(scene, {300, 190}, 2);
    EXPECT_GE(detail::keptBlurCount(), std::size_t(shadows));
    EXPECT_GE(detail::gradientImageCount(), std::size_t(gradients));
    const std::size_t kept = detail::keptBlurCount();
    const QImage again = render(scene, {300, 190}, 2);
    EXPECT_EQ(detail::keptBlurCount(), kept) << "a second render found what it needed kept";
    EXPECT_EQ(compare(fresh, again).worst, 0);
}

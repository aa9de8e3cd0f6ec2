// Immediate drawing through a GraphicsContext inside a Canvas.

#include "ViewTestSupport.h"

#include "ArcStrokes.h"
#include "CanvasRecording.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <numbers>

using namespace views;
using viewtest::draw;
using viewtest::isClear;
using viewtest::near;
using viewtest::pixelAt;

namespace {

const QColor pureRed(255, 0, 0);
const QColor pureBlue(0, 0, 255);

QImage canvas(std::function<void(GraphicsContext&, QSizeF)> fn, QSizeF size = {100, 100}, double scale = 1)
{
    return draw(Canvas(std::move(fn)).frame(size.width(), size.height()), size, scale);
}

TEST(Canvas, FillsAndStrokesInItsOwnCoordinates)
{
    QSizeF seen;
    const QImage img = draw(Canvas([&seen](GraphicsContext& ctx, QSizeF size) {
                                seen = size;
                                ctx.fill(Path::ellipse({0, 0, 20, 20}), Color::rgb(1, 0, 0));
                                ctx.stroke(Path().move({30, 10}).line({60, 10}), Color::rgb(0, 0, 1), 4);
                            }).frame(80, 30).padding(10),
                            {100, 50});
    EXPECT_EQ(seen, QSizeF(80, 30));
    EXPECT_TRUE(near(pixelAt(img, 20, 20), pureRed));   // the canvas starts at (10, 10)
    EXPECT_TRUE(near(pixelAt(img, 55, 20), pureBlue));
    EXPECT_TRUE(isClear(pixelAt(img, 55, 25)));
}

TEST(Canvas, ACopyTransformsAndClipsWithoutTouchingTheOriginal)
{
    const QImage img = canvas([](GraphicsContext& ctx, QSizeF) {
        GraphicsContext moved = ctx;
        moved.translateBy(40, 0);
        moved.opacity = 0.5;
        moved.fill(Path::rect({0, 0, 10, 10}), Color::rgb(1, 0, 0));

        GraphicsContext clipped = ctx;
        clipped.clip(Path::rect({0, 40, 5, 5}));
        clipped.fill(Path::rect({0, 40, 10, 10}), Color::rgb(1, 0, 0));

        // The original keeps its identity transform, full opacity and no clip.
        ctx.fill(Path::rect({0, 0, 10, 10}), Color::rgb(0, 0, 1));
        ctx.fill(Path::rect({20, 40, 10, 10}), Color::rgb(0, 0, 1));
    });
    EXPECT_TRUE(near(pixelAt(img, 5, 5), pureBlue));
    EXPECT_NEAR(pixelAt(img, 45, 5).alphaF(), 0.5, 0.02);
    EXPECT_FALSE(isClear(pixelAt(img, 2, 42)));
    EXPECT_TRUE(isClear(pixelAt(img, 7, 47)));
    EXPECT_TRUE(near(pixelAt(img, 25, 45), pureBlue));
}

TEST(Canvas, TransformsComposeLikeCoordinateSystems)
{
    // Translate then scale: the scale happens about the translated origin.
    const QImage img = canvas([](GraphicsContext& ctx, QSizeF) {
        ctx.translateBy(50, 50);
        ctx.scaleBy(2, 2);
        ctx.rotate(Angle::degrees(90));
        ctx.fill(Path::rect({0, 0, 10, 5}), Color::black());
    });
    // (0..10, 0..5) scaled by 2 and turned a quarter clockwise lands on (40..50, 50..70).
    EXPECT_FALSE(isClear(pixelAt(img, 45, 65)));
    EXPECT_TRUE(isClear(pixelAt(img, 55, 55)));
}

TEST(Canvas, LayersTakeFiltersAndComposite)
{
    const QImage img = canvas([](GraphicsContext& ctx, QSizeF) {
        ctx.drawLayer([](GraphicsContext& layer) {
            layer.addFilter(GraphicsContext::Filter::blur(8));
            layer.fill(Path::rect({30, 30, 40, 40}), Color::black());
        });
    });
    // Blurred by sigma 4: one sigma past the edge holds about 16 % of the ink.
    EXPECT_NEAR(pixelAt(img, 74, 50).alphaF(), 0.159, 0.05);
    EXPECT_NEAR(pixelAt(img, 50, 50).alphaF(), 1.0, 0.03);

    const QImage shadowed = canvas([](GraphicsContext& ctx, QSizeF) {
        ctx.addFilter(GraphicsContext::Filter::shadow(Color::black(), 1, 20, 0));
        ctx.fill(Path::rect({10, 10, 20, 20}), Color::rgb(1, 0, 0));
    });
    EXPECT_TRUE(near(pixelAt(shadowed, 20, 20), pureRed));
    EXPECT_GT(pixelAt(shadowed, 45, 20).alpha(), 200);
    EXPECT_TRUE(near(pixelAt(shadowed, 45, 20), QColor(0, 0, 0), 10));

    // A layer's opacity applies to the layer as a whole: overlapping fills do not add up.
    const QImage faded = canvas([](GraphicsContext& ctx, QSizeF) {
        ctx.opacity = 0.5;
        ctx.drawLayer([](GraphicsContext& layer) {
            layer.fill(Path::rect({0, 0, 20, 10}), Color::black());
            layer.fill(Path::rect({10, 0, 20, 10}), Color::black());
        });
    });
    EXPECT_NEAR(pixelAt(faded, 15, 5).alphaF(), 0.5, 0.02);
    EXPECT_NEAR(pixelAt(faded, 5, 5).alphaF(), 0.5, 0.02);
}

TEST(Canvas, BlendModesApplyToLaterDrawing)
{
    const QImage img = canvas([](GraphicsContext& ctx, QSizeF) {
        ctx.fill(Path::rect({0, 0, 100, 100}), Color::rgb(1, 0, 0));
        GraphicsContext eraser = ctx;
        eraser.blendMode = BlendMode::destinationOut;
        eraser.fill(Path::ellipse({40, 40, 20, 20}), Color::black());
        GraphicsContext tint = ctx;
        tint.blendMode = BlendMode::color;
        tint.fill(Path::rect({0, 0, 20, 20}), Color::rgb(0, 0, 1));
    });
    EXPECT_TRUE(isClear(pixelAt(img, 50, 50)));
    EXPECT_TRUE(near(pixelAt(img, 90, 90), pureRed));
    const QColor tinted = pixelAt(img, 10, 10);
    EXPECT_GT(tinted.blue(), tinted.red());  // blue's hue on red's luminosity
}

TEST(Canvas, DrawsTextAtAnAnchorAndResolvesColours)
{
    const QImage img = canvas([](GraphicsContext& ctx, QSizeF) { ctx.draw(Text("W").font(Font::system(20)).foregroundColor(Color::black()), QPointF(50, 50)); });
    int x0 = 100, x1 = -1;
    for (int x = 0; x < 100; ++x) {
        if (pixelAt(img, x, 50).alpha() > 128) {
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
        }
    }
    ASSERT_GE(x1, 0);
    EXPECT_NEAR((x0 + x1 + 1) / 2.0, 50, 3);  // centred on the point

    ResolvedColor resolved;
    double scale = 0;
    canvas(
        [&](GraphicsContext& ctx, QSizeF) {
            resolved = ctx.resolve(Color::secondary());
            scale = ctx.environment()[displayScale];
        },
        {10, 10}, 3);
    EXPECT_EQ(scale, 3);
    EXPECT_EQ(resolved.red, 0);
    EXPECT_NEAR(resolved.opacity, 0.5, 1e-9);
}

TEST(Canvas, DrawingMaySpillPastTheFrame)
{
    const QImage img = draw(Canvas([](GraphicsContext& ctx, QSizeF) { ctx.fill(Path::rect({-10, 0, 20, 10}), Color::black()); }).frame(10, 10), {30, 10});
    EXPECT_FALSE(isClear(pixelAt(img, 5, 5)));   // left of the canvas, which sits at x 10…20
    EXPECT_FALSE(isClear(pixelAt(img, 15, 5)));
    EXPECT_TRUE(isClear(pixelAt(img, 25, 5)));
}

}  // namespace

TEST(CanvasRecording, ListsEachCallWithItsTransformLayerAndStyle)
{
    auto recording = std::make_shared<CanvasRecording>();
    GraphicsContext ctx = GraphicsContext::recording(recording);
    GraphicsContext moved = ctx;
    moved.translateBy(10, 5);
    moved.clip(Path::rect({0, 0, 20, 20}), {.eoFill = true});
    moved.fill(Path::ellipse({0, 0, 4, 4}), Color::rgb(1, 0, 0));
    ctx.drawLayer([](GraphicsContext& layer) {
        layer.addFilter(GraphicsContext::Filter::blur(2));
        StrokeStyle style = StrokeStyle::withWidth(3);
        style.lineCap = LineCap::round;
        layer.stroke(Path().move({0, 0}).line({8, 0}), Color::rgb(0, 0, 1), style);
    });
    ctx.draw(Text("Side A").font(Font::system(10)).tracking(0.5), QPointF(50, 50), UnitPoint::center());

    using K = CanvasRecord::Kind;
    std::vector<K> kinds;
    for (const CanvasRecord& r : recording->records) kinds.push_back(r.kind);
    EXPECT_EQ(kinds, (std::vector<K>{K::clip, K::fill, K::beginLayer, K::filter, K::stroke, K::endLayer, K::text}));

    const CanvasRecord& clip = recording->records[0];
    EXPECT_TRUE(clip.eoFill);
    const CanvasRecord& fill = recording->records[1];
    EXPECT_EQ(fill.canvasBounds(), QRectF(10, 5, 4, 4));
    EXPECT_EQ(fill.color(), Color::rgb(1, 0, 0));
    EXPECT_EQ(fill.depth, 0);
    EXPECT_EQ(recording->records[3].depth, 1);
    EXPECT_DOUBLE_EQ(recording->records[3].filter.radius, 2);
    const CanvasRecord& stroke = recording->records[4];
    EXPECT_EQ(stroke.depth, 1);
    EXPECT_DOUBLE_EQ(stroke.strokeStyle.lineWidth, 3);
    EXPECT_EQ(stroke.strokeStyle.lineCap, LineCap::round);
    const CanvasRecord& text = recording->records[6];
    EXPECT_EQ(text.text, QStringLiteral("Side A"));
    EXPECT_DOUBLE_EQ(text.textParams.font.size(), 10);
    EXPECT_DOUBLE_EQ(text.textParams.tracking, 0.5);
    // Placed by its measured size: the anchor's point of its rectangle lies on the given point.
    EXPECT_GT(text.rect.width(), 20);
    EXPECT_NEAR(text.rect.center().x(), 50, 1e-9);
    EXPECT_NEAR(text.rect.center().y(), 50, 1e-9);
    EXPECT_EQ(recording->count(K::fill), 1u);
}

namespace {

// Short arcs and corners in random directions, each with its own opacity, as a worn ring draws them.
std::vector<std::pair<Path, double>> manyStrokes()
{
    std::vector<std::pair<Path, double>> paths;
    for (int k = 0; k < 60; ++k) {
        const double a = k * 0.11;
        Path p;
        if (k % 3 == 2) {
            // A sharp corner: its miter reaches well past the path's bounds.
            p.move({50 + 30 * std::cos(a), 50 + 30 * std::sin(a)}).line({50 + 36 * std::cos(a + 0.3), 50 + 36 * std::sin(a + 0.3)}).line({50 + 30 * std::cos(a + 0.35), 50 + 30 * std::sin(a + 0.35)});
        } else {
            p.arc({50, 50}, 20 + k % 7, Angle::fromRadians(a), Angle::fromRadians(a + 0.15), false);
        }
        paths.emplace_back(p, 0.2 + 0.8 * ((k * 37) % 11) / 10.0);
    }
    return paths;
}

}  // namespace

// A batch of strokes must draw what the same strokes one after another draw: each with its own
// opacity and every miter, over what lies below, in the context's blend mode; under a filter, what
// they draw as one layer.
TEST(Canvas, StrokeEachDrawsWhatEachStrokeDraws)
{
    StrokeStyle style = StrokeStyle::withWidth(2.2);
    style.lineCap = LineCap::round;
    const Color colour = Color::rgb(0.9, 0.8, 0.3);
    struct Case {
        const char* name;
        BlendMode blend;
        bool blurred;
    };
    const Case cases[] = {{"plain", BlendMode::normal, false}, {"screen", BlendMode::screen, false}, {"multiply, blurred", BlendMode::multiply, true}};
    for (const Case& c : cases) {
        auto picture = [&](bool batched) {
            return canvas(
                [&](GraphicsContext& ctx, QSizeF) {
                    ctx.fill(Path::rect({0, 0, 100, 100}), Color::rgb(0.2, 0.4, 0.7));
                    ctx.blendMode = c.blend;
                    if (c.blurred) ctx.addFilter(GraphicsContext::Filter::blur(1.5));
                    const auto paths = manyStrokes();
                    auto each = [&](GraphicsContext& into) {
                        for (const auto& [path, opacity] : paths) into.stroke(path, colour.opacity(opacity), style);
                    };
                    if (batched) ctx.strokeEach(paths, colour, style);
                    else if (c.blurred) ctx.drawLayer(each);  // a filter takes the whole batch at once
                    else each(ctx);
                },
                {100, 100}, 2);
        };
        const QImage each = picture(false), batch = picture(true);
        int worst = 0;
        for (int y = 0; y < each.height(); ++y) {
            for (int x = 0; x < each.width(); ++x) {
                const QRgb a = each.pixel(x, y), b = batch.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            }
        }
        EXPECT_EQ(worst, 0) << c.name;
    }
}

namespace {

// A worn ring's short arcs in three overlapping lanes and, if asked, a few long ones (past a half
// turn, a full turn, across the start) about other centres.
std::vector<GraphicsContext::Arc> ringArcs(bool withLong)
{
    std::vector<GraphicsContext::Arc> arcs;
    const double step = 2 * std::numbers::pi / 120;
    for (int k = 0; k < 120; ++k) {
        for (int lane = -1; lane <= 1; ++lane) {
            const double start = k * step + 0.01 * lane;
            arcs.push_back({{50, 50}, 38 + 1.1 * lane + 0.4 * std::sin(k * 0.3), start, start + 1.3 * step, 0.15 + 0.85 * ((k * 7 + lane * 3 + 5) % 10) / 9.0});
        }
    }
    if (!withLong) return arcs;
    arcs.push_back({{50, 50}, 20, 0.4, 2.4, 0.8});
    arcs.push_back({{46, 52}, 12, 3.0, 3.0 + 4.2, 0.6});
    arcs.push_back({{54, 50}, 6, 0, 2 * std::numbers::pi, 0.5});
    arcs.push_back({{50, 50}, 28, 5.5, 0.3, 1});
    return arcs;
}

struct Gap {
    int worst = 0;
    double overEight = 0;  // share of the pixels
};

Gap channelGap(const QImage& a, const QImage& b)
{
    Gap g;
    int over = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                                    std::abs(qAlpha(p) - qAlpha(q))});
            g.worst = std::max(g.worst, d);
            over += d > 8;
        }
    }
    g.overEight = double(over) / (a.width() * a.height());
    return g;
}

}  // namespace

// Arcs measured pixel by pixel must look like the same arcs traced by the stroker: in every mode they
// are drawn in, faded, at any scale, thin or wide, on a turned canvas. Qt cuts curved edges into
// chords and the measuring follows them, but not to the last pixel: a worn ring over its sleeve stays
// within a few levels; on nothing, or with long arcs, a few edge pixels differ by more.
TEST(Canvas, StrokeArcsDrawsWhatTracedArcsDraw)
{
    struct Case {
        const char* name;
        BlendMode blend;
        double opacity;
        double scale;
        double width;
        bool backdrop;
        double turn;  // degrees
        bool withLong;
        int worst;    // levels
    };
    const Case cases[] = {
        {"ring", BlendMode::normal, 1, 2, 2.2, true, 0, false, 10},
        {"ring, screen", BlendMode::screen, 0.9, 2, 1.5, true, 0, false, 10},
        {"ring, multiply", BlendMode::multiply, 0.7, 2, 1.5, true, 0, false, 10},
        {"ring, turned", BlendMode::normal, 1, 2, 2.2, true, -3, false, 10},
        {"ring, thin", BlendMode::normal, 0.6, 1, 0.6, true, 0, false, 10},
        {"all", BlendMode::normal, 1, 2, 2.2, true, 0, true, 40},
        {"all on nothing", BlendMode::normal, 1, 2, 2.2, false, 0, true, 40},
        {"all, multiply on nothing", BlendMode::multiply, 1, 3, 1.1, false, 0, true, 40},
        {"all, turned", BlendMode::screen, 1, 2, 2.2, true, 30, true, 40},
    };
    const Color colour = Color::rgb255(200, 120, 60);
    for (const Case& c : cases) {
        auto picture = [&](bool measured) {
            return canvas(
                [&](GraphicsContext& ctx, QSizeF) {
                    if (c.backdrop) ctx.fill(Path::rect({0, 0, 100, 100}), Color::rgb(0.3, 0.6, 0.8));
                    ctx.blendMode = c.blend;
                    ctx.opacity = c.opacity;
                    ctx.translateBy(50, 50);
                    ctx.rotate(Angle::degrees(c.turn));
                    ctx.translateBy(-50, -50);
                    const auto arcs = ringArcs(c.withLong);
                    if (measured) {
                        ctx.strokeArcs(arcs, colour, c.width);
                        return;
                    }
                    std::vector<std::pair<Path, double>> paths;
                    for (const auto& a : arcs) {
                        paths.emplace_back(Path().arc(a.center, a.radius, Angle::fromRadians(a.start), Angle::fromRadians(a.end), false), a.opacity);
                    }
                    StrokeStyle style = StrokeStyle::withWidth(c.width);
                    style.lineCap = LineCap::round;
                    ctx.strokeEach(paths, colour, style);
                },
                {100, 100}, c.scale);
        };
        const QImage traced = picture(false), measured = picture(true);
        const Gap gap = channelGap(traced, measured);
        EXPECT_LE(gap.worst, c.worst) << c.name;
        EXPECT_LE(gap.overEight, 0.01) << c.name;
        EXPECT_FALSE(isClear(pixelAt(measured, 50, 50 + 38))) << c.name;
    }
}

// The measuring path takes only what it can match and leaves the rest to the stroker.
TEST(Canvas, ArcStrokesRefuseWhatTheyCannotMatch)
{
    const std::vector<detail::ArcStrokeData> arcs{{{20, 20}, 10, 0, 1, 1}};
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(1, 1.5);
    EXPECT_FALSE(detail::drawArcStrokes(p, arcs, Qt::black, 2));  // circles would turn into ellipses
    p.resetTransform();
    p.shear(0.2, 0);
    EXPECT_FALSE(detail::drawArcStrokes(p, arcs, Qt::black, 2));
    p.resetTransform();
    p.scale(-1, 1);
    EXPECT_FALSE(detail::drawArcStrokes(p, arcs, Qt::black, 2));
    p.resetTransform();
    p.setCompositionMode(QPainter::CompositionMode_Xor);
    EXPECT_FALSE(detail::drawArcStrokes(p, arcs, Qt::black, 2));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setRenderHint(QPainter::Antialiasing, false);
    EXPECT_FALSE(detail::drawArcStrokes(p, arcs, Qt::black, 2));
    EXPECT_TRUE(isClear(image.pixelColor(28, 24)));
    p.setRenderHint(QPainter::Antialiasing);
    EXPECT_TRUE(detail::drawArcStrokes(p, arcs, Qt::black, 4));
    p.end();
    EXPECT_EQ(image.pixelColor(28, 24).alpha(), 255);  // halfway along the arc, well inside the stroke
}

// A filtered stroke is drawn into an image sized by how far the stroke reaches. The image must
// still hold every miter of a cornered path, and a smooth path's blur must match the same blur
// drawn into a much larger image.
TEST(Canvas, FilteredStrokesKeepAllTheirInk)
{
    auto picture = [](const Path& path, bool wide) {
        return canvas(
            [&](GraphicsContext& ctx, QSizeF) {
                ctx.drawLayer([&](GraphicsContext& layer) {
                    layer.addFilter(GraphicsContext::Filter::blur(1.4));
                    layer.stroke(path, Color::black(), StrokeStyle::withWidth(6));
                    // Something clear far away widens the layer's image.
                    if (wide) layer.fill(Path::rect({0, 0, 1, 1}), Color::clear());
                    if (wide) layer.fill(Path::rect({139, 139, 1, 1}), Color::clear());
                });
            },
            {140, 140}, 2);
    };
    Path smooth;
    smooth.move({40, 30}).curve({90, 60}, {70, 20}, {80, 40}).curve({60, 110}, {100, 80}, {70, 100});
    Path corner;
    corner.move({40, 60}).line({100, 70}).line({40, 80});  // a sharp turn whose miter reaches about 30 points
    for (const Path* p : {&smooth, &corner}) {
        const QImage tight = picture(*p, false), wide = picture(*p, true);
        int worst = 0;
        for (int y = 0; y < tight.height(); ++y)
            for (int x = 0; x < tight.width(); ++x) worst = std::max(worst, std::abs(qAlpha(tight.pixel(x, y)) - qAlpha(wide.pixel(x, y))));
        EXPECT_LE(worst, 1) << (p == &smooth ? "smooth" : "corner");
    }
    // The corner's miter tip lies far to the right of the path's last point.
    EXPECT_GT(qAlpha(picture(corner, false).pixel(2 * 112, 2 * 70)), 40);
}

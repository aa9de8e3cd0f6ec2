// Immediate drawing through a GraphicsContext inside a Canvas.

#include "ViewTestSupport.h"

#include "CanvasRecording.h"

#include <gtest/gtest.h>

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

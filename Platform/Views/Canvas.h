#pragma once
// Immediate drawing inside a view: a Canvas hands its renderer a GraphicsContext and its size.
// The context is a value: a copy draws into the same canvas, but transforming, clipping or
// fading a copy leaves the original untouched.
//
//     Canvas([](GraphicsContext& ctx, QSizeF size) {
//         GraphicsContext shadow = ctx;
//         shadow.drawLayer([&](GraphicsContext& layer) {
//             layer.addFilter(GraphicsContext::Filter::blur(0.6));
//             layer.fill(Path::ellipse({2, 2, 8, 8}), Color::black().opacity(0.3));
//         });
//         ctx.fill(Path::ellipse({0, 0, 8, 8}), Color::white());
//     })

#include "Path.h"
#include "ShapeStyle.h"
#include "View.h"

#include <functional>
#include <memory>
#include <vector>

namespace views {

class Text;
class Image;

namespace detail {
struct DisplayList;
struct ResolvedText;
}
struct CanvasRecording;
struct CanvasRecord;

class GraphicsContext {
public:
    // An effect applied to everything drawn after it is added (each drawing in its own layer).
    struct Filter {
        enum class Kind { blur, shadow, colorMatrix };
        Kind kind = Kind::blur;
        double radius = 0;
        Color color;
        QPointF offset;
        imaging::ColorMatrix matrix = imaging::ColorMatrix::identity();

        static Filter blur(double radius);
        // A shadow under what is drawn, in the context's coordinates.
        static Filter shadow(const Color& color, double radius, double x = 0, double y = 0);
        static Filter colorMatrix(const imaging::ColorMatrix& m);
        static Filter saturation(double amount) { return colorMatrix(imaging::ColorMatrix::saturation(amount)); }
        static Filter brightness(double amount) { return colorMatrix(imaging::ColorMatrix::brightness(amount)); }
        static Filter contrast(double amount) { return colorMatrix(imaging::ColorMatrix::contrast(amount)); }
        static Filter grayscale(double amount) { return colorMatrix(imaging::ColorMatrix::grayscale(amount)); }
        static Filter hueRotation(Angle a) { return colorMatrix(imaging::ColorMatrix::hueRotation(a.degrees())); }
        static Filter luminanceToAlpha() { return colorMatrix(imaging::ColorMatrix::luminanceToAlpha()); }
        static Filter colorMultiply(const Color& c) { return colorMatrix(imaging::ColorMatrix::colorMultiply(c.toQColor())); }
    };

    GraphicsContext(std::shared_ptr<detail::DisplayList> list, Environment env);
    // A context that draws into a canvas of its own and lists every call in `into` as well
    // (CanvasRecording.h).
    static GraphicsContext recording(std::shared_ptr<CanvasRecording> into, Environment env = {});

    // Multiplies what later drawing leaves on the canvas.
    double opacity = 1;
    BlendMode blendMode = BlendMode::normal;

    const Environment& environment() const { return env_; }
    ResolvedColor resolve(const Color& c) const { return c.resolve(env_); }

    // Transforms act on the coordinates of later drawing (like a view's own transforms).
    const QTransform& transform() const { return transform_; }
    void setTransform(const QTransform& t) { transform_ = t; }
    void translateBy(double x, double y) { transform_.translate(x, y); }
    void scaleBy(double x, double y) { transform_.scale(x, y); }
    void rotate(Angle angle) { transform_.rotateRadians(angle.radians); }
    void concatenate(const QTransform& t) { transform_ = t * transform_; }

    // Limits later drawing to the inside of `path`.
    void clip(const Path& path, FillStyle style = {});
    void addFilter(const Filter& filter);

    void fill(const Path& path, const ShapeStyle& shading, FillStyle style = {});
    void stroke(const Path& path, const ShapeStyle& shading, double lineWidth = 1);
    void stroke(const Path& path, const ShapeStyle& shading, const StrokeStyle& style);
    // Strokes each path with `colour` at the opacity paired with it, in order, as one drawing: the
    // same pixels as a stroke each, for far less work per shape when a drawing has hundreds of
    // them. A filter, or a blend drawn through a layer of its own, takes all of them at once.
    void strokeEach(const std::vector<std::pair<Path, double>>& paths, const Color& colour, const StrokeStyle& style);
    // A circular arc for strokeArcs, in the context's coordinates, running from `start` to `end`
    // (radians) clockwise on screen, as Path::arc(center, radius, start, end, false) does.
    struct Arc {
        QPointF center;
        double radius = 0;
        double start = 0;
        double end = 0;
        double opacity = 1;
    };
    // Strokes each arc with round caps, `lineWidth` wide, in `colour` at the arc's opacity: what
    // strokeEach of the arcs' paths draws, within a level or two, but measured pixel by pixel rather
    // than traced, for drawings of hundreds of short arcs.
    void strokeArcs(const std::vector<Arc>& arcs, const Color& colour, double lineWidth);
    // Text laid out without limits, placed so that `anchor` of its bounds lies at `at`.
    void draw(const Text& text, QPointF at, UnitPoint anchor = UnitPoint::center());
    // Text laid out for the rectangle's size, at its top left.
    void draw(const Text& text, const QRectF& in);
    void draw(const Image& image, const QRectF& in);
    void draw(const Image& image, QPointF at, UnitPoint anchor = UnitPoint::center());
    // Draws `content` into a layer of its own, then composites it with this context's opacity,
    // blend mode, filters and clip. The layer's context starts with this one's transform.
    void drawLayer(const std::function<void(GraphicsContext&)>& content);

    struct Clip {
        QPainterPath path;
        QTransform transform;
        bool antialiased = true;
    };

private:
    QRectF effectBounds(QRectF canvasBounds) const;
    void push(const QRectF& canvasBounds, std::function<void(QPainter&)> draw, std::shared_ptr<detail::DisplayList> layer);
    void record(const QRectF& localBounds, double reach, std::function<void(QPainter&)> draw);
    void note(CanvasRecord record) const;
    void noteText(const detail::ResolvedText& text, const QRectF& rect, QPointF at, UnitPoint anchor) const;

    std::shared_ptr<detail::DisplayList> list_;
    Environment env_;
    QTransform transform_;
    std::shared_ptr<const std::vector<Clip>> clips_;
    std::shared_ptr<const std::vector<Filter>> filters_;
    std::shared_ptr<CanvasRecording> recording_;
    int depth_ = 0;
};

// A view that fills the space offered and draws with `renderer`. Drawing may spill past the frame.
View Canvas(std::function<void(GraphicsContext&, QSizeF)> renderer);

}  // namespace views

#pragma once
// Shapes: outlines that fit whatever frame layout gives them. A shape is a view that fills its
// frame with the foreground style; fill, stroke and strokeBorder choose otherwise.
//
//     Circle().fill(Color::red()).frame(20, 20)
//     RoundedRectangle(4, RoundedCornerStyle::continuous).strokeBorder(Color::black(), 1)
//     Circle().trim(0.55, 0.8).stroke(Color::white().opacity(0.7), 1.2)

#include "Path.h"
#include "ShapeStyle.h"
#include "View.h"

#include <functional>
#include <memory>

namespace views {

enum class RoundedCornerStyle { circular, continuous };

// Corner radii of a rectangle, each corner on its own.
struct RectangleCornerRadii {
    double topLeading = 0;
    double bottomLeading = 0;
    double bottomTrailing = 0;
    double topTrailing = 0;
};

class Shape : public View {
public:
    using PathFunction = std::function<QPainterPath(const QRectF&)>;

    // A shape from an outline function. Insettable shapes shrink their frame when inset;
    // others keep their outline.
    Shape(PathFunction fn, bool insettable);
    // A path as a shape: it keeps its own coordinates whatever frame it is given.
    Shape(const Path& path);

    // The outline for a frame.
    QPainterPath qpath(const QRectF& rect) const;
    Path path(const QRectF& rect) const { return Path(qpath(rect)); }

    Shape inset(double amount) const;
    Shape trim(double from, double to) const;
    Shape offset(double dx, double dy) const;
    Shape rotation(Angle angle, UnitPoint anchor = UnitPoint::center()) const;
    Shape scale(double x, double y, UnitPoint anchor = UnitPoint::center()) const;

    View fill(const ShapeStyle& style = ShapeStyle(), FillStyle fillStyle = {}) const;
    View stroke(const ShapeStyle& style, double lineWidth = 1) const;
    View stroke(const ShapeStyle& style, const StrokeStyle& strokeStyle) const;
    // A stroke that lies wholly inside the frame's outline (the shape inset by half the width).
    View strokeBorder(const ShapeStyle& style, double lineWidth = 1) const;
    View strokeBorder(const ShapeStyle& style, const StrokeStyle& strokeStyle) const;

    bool isInsettable() const;
    // The area a plain stroke covers, as an even-odd ring, for shapes whose offset outlines are
    // exact; filling it is much cheaper than stroking. Nothing when the stroke must be traced.
    std::optional<QPainterPath> strokeOutline(const QRectF& rect, const StrokeStyle& style) const;

    // A shape that also knows its outline pushed out by a distance (in, when negative) exactly,
    // so strokes can be filled as rings; `sharpCorners` when some corner has no rounding.
    using GrowFunction = std::function<QPainterPath(const QRectF&, double)>;
    static Shape make(PathFunction base, bool insettable, GrowFunction grown, bool sharpCorners);

private:
    struct Impl;
    explicit Shape(std::shared_ptr<const Impl> impl);
    std::shared_ptr<const Impl> impl_;
};

Shape Rectangle();
// The largest circle that fits, centred; its outline starts at the rightmost point and runs
// clockwise on screen.
Shape Circle();
Shape Ellipse();
Shape Capsule(RoundedCornerStyle style = RoundedCornerStyle::circular);
Shape RoundedRectangle(double cornerRadius, RoundedCornerStyle style = RoundedCornerStyle::circular);
Shape RoundedRectangle(QSizeF cornerSize, RoundedCornerStyle style = RoundedCornerStyle::circular);
Shape UnevenRoundedRectangle(RectangleCornerRadii radii, RoundedCornerStyle style = RoundedCornerStyle::circular);
// A path as a shape: it keeps its own coordinates whatever frame it is given.
Shape PathShape(const Path& path);

// The outline of a rounded rectangle; continuous corners follow a smooth curvature that
// reaches about 1.53 radii along each side.
QPainterPath roundedRectPath(const QRectF& rect, RectangleCornerRadii radii, RoundedCornerStyle style);

}  // namespace views

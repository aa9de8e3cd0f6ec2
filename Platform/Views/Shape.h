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

class Shape : public View {
public:
    using PathFunction = std::function<QPainterPath(const QRectF&)>;

    // A shape from an outline function. Insettable shapes shrink their frame when inset;
    // others keep their outline.
    Shape(PathFunction fn, bool insettable);
    // A path as a shape: drawn in the coordinates of the frame it is given (its origin at the frame's
// top leading corner), at its own size whatever the frame's size.
    Shape(const Path& path);

    // The outline for a frame.
    QPainterPath qpath(const QRectF& rect) const;
    Path path(const QRectF& rect) const { return Path(qpath(rect)); }

    Shape inset(double amount) const;
    Shape trim(double from, double to) const;
    // The last trim's range, and the shape with that range replaced (how trims animate).
    std::optional<std::pair<double, double>> trimRange() const;
    Shape retrimmed(double from, double to) const;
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
    // The shape for an environment: shapes that follow it (ContainerRelativeShape) become a
    // fixed shape, with the insets, trims and offsets applied to them kept.
    Shape resolved(const Environment& env) const;
    // The area a plain stroke covers, as an even-odd ring, for shapes whose offset outlines are
    // exact; filling it is much cheaper than stroking. Nothing when the stroke must be traced.
    std::optional<QPainterPath> strokeOutline(const QRectF& rect, const StrokeStyle& style) const;

    // A shape that also knows its outline pushed out by a distance (in, when negative) exactly,
    // so strokes can be filled as rings; `sharpCorners` when some corner has no rounding.
    using GrowFunction = std::function<QPainterPath(const QRectF&, double)>;
    static Shape make(PathFunction base, bool insettable, GrowFunction grown, bool sharpCorners);
    // A shape decided by the environment it is drawn in.
    static Shape fromEnvironment(std::function<Shape(const Environment&)> decide);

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
// A path as a shape: drawn in the coordinates of the frame it is given (its origin at the frame's
// top leading corner), at its own size whatever the frame's size.
Shape PathShape(const Path& path);

// The outline of the container a view is drawn in (a widget's rounded rectangle), its frame in
// the coordinates of the laid-out tree. Hosts set it with containerShapeKey.
struct ContainerShape {
    QRectF frame;
    double cornerRadius = 0;
    RoundedCornerStyle style = RoundedCornerStyle::continuous;
    bool operator==(const ContainerShape&) const = default;
};
inline const EnvironmentKey<std::optional<ContainerShape>> containerShapeKey{std::nullopt, EnvironmentReach::place};

// The container's shape made concentric with it: each corner's radius is the container's less
// the distance of that corner from the container's; a rectangle when no container shape is set.
Shape ContainerRelativeShape();

}  // namespace views

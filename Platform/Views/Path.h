#pragma once
// A drawable outline built from moves, lines, curves and arcs, in points with y growing downward.
// Used on its own as a shape (its coordinates are kept, whatever frame it is placed in) and by
// Canvas drawing.

#include "Geometry.h"

#include <QPainterPath>
#include <QTransform>

#include <initializer_list>

namespace views {

enum class RoundedCornerStyle { circular, continuous };

// Corner radii of a rectangle, each corner on its own.
struct RectangleCornerRadii {
    double topLeading = 0;
    double bottomLeading = 0;
    double bottomTrailing = 0;
    double topTrailing = 0;
};

class Path {
public:
    Path() = default;
    explicit Path(const QPainterPath& p) : path_(p) {}
    static Path rect(const QRectF& r);
    static Path ellipse(const QRectF& r);

    Path& move(QPointF to);
    Path& line(QPointF to);
    Path& lines(std::initializer_list<QPointF> points);  // a move to the first, lines through the rest
    Path& quadCurve(QPointF to, QPointF control);
    Path& curve(QPointF to, QPointF control1, QPointF control2);
    // An arc about a centre. As in every y-down drawing API of this kind, `clockwise` names the
    // direction in y-up terms: clockwise = true runs counter-clockwise on screen.
    Path& arc(QPointF center, double radius, Angle startAngle, Angle endAngle, bool clockwise);
    // The arc of `radius` tangent to the line from the current point to `tangent1End` and to the
    // line from there to `tangent2End`, joined to the current point by a straight line.
    Path& arc(QPointF tangent1End, QPointF tangent2End, double radius);
    Path& addRect(const QRectF& r);
    Path& addEllipse(const QRectF& r);  // starts at the rightmost point and runs clockwise on screen
    Path& addRoundedRect(const QRectF& r, double cornerRadius, RoundedCornerStyle style = RoundedCornerStyle::circular);
    Path& addPath(const Path& p, const QTransform& t = QTransform());
    Path& closeSubpath();

    Path applying(const QTransform& t) const;
    Path offsetBy(double dx, double dy) const;
    // The part between two fractions of the outline's length (0…1), over all subpaths together.
    Path trimmed(double from, double to) const;

    QRectF boundingRect() const { return path_.boundingRect(); }
    bool isEmpty() const { return path_.elementCount() == 0; }
    bool contains(QPointF p, bool evenOdd = false) const;
    QPointF currentPoint() const { return path_.currentPosition(); }
    const QPainterPath& qpath() const { return path_; }

private:
    QPainterPath path_;
};

// The part of `path` between `from` and `to` (fractions of its length); exact on curves.
QPainterPath trimPath(const QPainterPath& path, double from, double to);
// The outline of a rounded rectangle; continuous corners follow a smooth curvature that
// reaches about 1.53 radii along each side.
QPainterPath roundedRectPath(const QRectF& rect, RectangleCornerRadii radii, RoundedCornerStyle style);

// A closed ellipse inscribed in `r`, starting at its rightmost point and running clockwise on screen.
QPainterPath ellipsePath(const QRectF& r);

}  // namespace views

#pragma once
// What fills or strokes a shape: a colour, a gradient, or the environment's foreground style;
// plus the fill and stroke styles.
//
// Gradient ends given as unit points are resolved against the frame of what is filled (a shape's
// layout frame); ends given as QPointF are absolute, in the drawing's coordinates.

#include "Color.h"
#include "Environment.h"
#include "Geometry.h"

#include <QBrush>
#include <QPen>

#include <variant>
#include <vector>

namespace views {

class Environment;

struct Gradient {
    struct Stop {
        Color color;
        double location = 0;
        bool operator==(const Stop&) const = default;
    };
    std::vector<Stop> stops;

    Gradient() = default;
    // Evenly spaced colours.
    Gradient(std::initializer_list<Color> colors);
    static Gradient ofColors(const std::vector<Color>& colors);
    Gradient(std::initializer_list<Stop> stops) : stops(stops) {}
    static Gradient ofStops(std::vector<Stop> stops);

    Gradient opacity(double amount) const;
    bool operator==(const Gradient&) const = default;
};

// A gradient end: a unit point of the filled frame, or an absolute point.
struct GradientPoint {
    QPointF point;
    bool isUnit = true;
    GradientPoint(UnitPoint u) : point(u.x, u.y), isUnit(true) {}
    GradientPoint(QPointF p) : point(p), isUnit(false) {}
    QPointF in(const QRectF& frame) const
    {
        return isUnit ? QPointF(frame.x() + point.x() * frame.width(), frame.y() + point.y() * frame.height()) : point;
    }
    bool operator==(const GradientPoint&) const = default;
};

struct LinearGradient {
    Gradient gradient;
    GradientPoint startPoint{UnitPoint::top()};
    GradientPoint endPoint{UnitPoint::bottom()};
    bool operator==(const LinearGradient&) const = default;
};

// Circles about one centre; points inside startRadius take the first colour.
struct RadialGradient {
    Gradient gradient;
    GradientPoint center{UnitPoint::center()};
    double startRadius = 0;
    double endRadius = 0;
    bool operator==(const RadialGradient&) const = default;
};

// Ellipses fitted to the filled frame; radii are fractions of its width and height.
struct EllipticalGradient {
    Gradient gradient;
    UnitPoint center = UnitPoint::center();
    double startRadiusFraction = 0;
    double endRadiusFraction = 0.5;
    bool operator==(const EllipticalGradient&) const = default;
};

// A conic gradient, running clockwise on screen from startAngle (0 = 3 o'clock) to endAngle.
// A span under a full turn fills the gap with the last colour up to its middle and the first
// colour after it.
struct AngularGradient {
    Gradient gradient;
    GradientPoint center{UnitPoint::center()};
    Angle startAngle = Angle::zero();
    Angle endAngle = Angle::degrees(360);
    bool operator==(const AngularGradient&) const = default;

    // A full turn starting at `angle`.
    static AngularGradient fullTurn(Gradient g, GradientPoint center, Angle angle)
    {
        return {std::move(g), center, angle, angle + Angle::degrees(360)};
    }
};

// The environment's foreground style (primary unless a view sets another).
struct ForegroundStyle {
    bool operator==(const ForegroundStyle&) const = default;
};

class ShapeStyle {
public:
    using Storage = std::variant<ForegroundStyle, Color, LinearGradient, RadialGradient, EllipticalGradient, AngularGradient>;

    ShapeStyle() = default;
    // Copies, moves and comparison visit every kind of style; defined once in the source file rather
    // than compiled again in every file that draws.
    ShapeStyle(const ShapeStyle&);
    ShapeStyle(ShapeStyle&&) noexcept;
    ShapeStyle& operator=(const ShapeStyle&);
    ShapeStyle& operator=(ShapeStyle&&) noexcept;
    ~ShapeStyle();
    ShapeStyle(const Color& c);
    ShapeStyle(const LinearGradient& g);
    ShapeStyle(const RadialGradient& g);
    ShapeStyle(const EllipticalGradient& g);
    ShapeStyle(const AngularGradient& g);
    ShapeStyle(ForegroundStyle f);

    static ShapeStyle foreground() { return ShapeStyle(); }

    ShapeStyle opacity(double amount) const;
    // The foreground style replaced by the environment's.
    ShapeStyle resolvedForeground(const Environment& env) const;

    // A brush for filling inside `frame` (unit points resolve against it).
    QBrush brush(const QRectF& frame, const Environment& env) const;
    const Storage& storage() const { return s_; }
    bool isClearColor() const;
    bool operator==(const ShapeStyle&) const;

private:
    Storage s_;
    double opacity_ = 1;
};

// The style shapes and text take when none is given; set with View::foregroundStyle.
inline const EnvironmentKey<ShapeStyle> foregroundStyleKey{ShapeStyle(Color::primary())};

struct FillStyle {
    bool eoFill = false;
    bool antialiased = true;
};

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

struct StrokeStyle {
    double lineWidth = 1;
    LineCap lineCap = LineCap::butt;
    LineJoin lineJoin = LineJoin::miter;
    double miterLimit = 10;
    std::vector<double> dash;  // lengths in points
    double dashPhase = 0;

    static StrokeStyle withWidth(double width)
    {
        StrokeStyle s;
        s.lineWidth = width;
        return s;
    }

    QPen pen(const QBrush& brush) const;
    // How far past the outline the stroke can reach, for bounding boxes.
    double reach() const;
};

}  // namespace views

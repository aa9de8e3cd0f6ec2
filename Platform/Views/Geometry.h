#pragma once
// Small geometry values the view layer speaks in: unit points, angles, edge insets, alignments
// and the size a parent proposes to a child.

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace views {

inline constexpr double infinity = std::numeric_limits<double>::infinity();

// A point given as fractions of a rectangle's width and height; (0, 0) is the top leading corner.
struct UnitPoint {
    double x = 0;
    double y = 0;

    static constexpr UnitPoint zero() { return {0, 0}; }
    static constexpr UnitPoint center() { return {0.5, 0.5}; }
    static constexpr UnitPoint leading() { return {0, 0.5}; }
    static constexpr UnitPoint trailing() { return {1, 0.5}; }
    static constexpr UnitPoint top() { return {0.5, 0}; }
    static constexpr UnitPoint bottom() { return {0.5, 1}; }
    static constexpr UnitPoint topLeading() { return {0, 0}; }
    static constexpr UnitPoint topTrailing() { return {1, 0}; }
    static constexpr UnitPoint bottomLeading() { return {0, 1}; }
    static constexpr UnitPoint bottomTrailing() { return {1, 1}; }

    QPointF in(const QRectF& rect) const { return {rect.x() + x * rect.width(), rect.y() + y * rect.height()}; }
    bool operator==(const UnitPoint&) const = default;
};

// An angle; positive angles turn clockwise on screen (y grows downward).
struct Angle {
    double radians = 0;

    static constexpr Angle zero() { return {0}; }
    static constexpr Angle degrees(double d) { return {d * std::numbers::pi / 180.0}; }
    static constexpr Angle fromRadians(double r) { return {r}; }
    constexpr double degrees() const { return radians * 180.0 / std::numbers::pi; }

    constexpr Angle operator+(Angle o) const { return {radians + o.radians}; }
    constexpr Angle operator-(Angle o) const { return {radians - o.radians}; }
    constexpr Angle operator-() const { return {-radians}; }
    constexpr Angle operator*(double k) const { return {radians * k}; }
    bool operator==(const Angle&) const = default;
};

struct EdgeInsets {
    double top = 0;
    double leading = 0;
    double bottom = 0;
    double trailing = 0;

    static constexpr EdgeInsets all(double v) { return {v, v, v, v}; }
    bool operator==(const EdgeInsets&) const = default;
};

// A set of edges, for padding.
enum class Edges : unsigned {
    top = 1,
    leading = 2,
    bottom = 4,
    trailing = 8,
    horizontal = 2 | 8,
    vertical = 1 | 4,
    all = 15,
};
constexpr Edges operator|(Edges a, Edges b) { return Edges(unsigned(a) | unsigned(b)); }
constexpr bool contains(Edges set, Edges e) { return (unsigned(set) & unsigned(e)) == unsigned(e); }

enum class Axis { horizontal, vertical };

// Where a view lines up along one axis. The text baselines only exist vertically.
enum class AlignmentKey { start, center, end, firstTextBaseline, lastTextBaseline };

struct HorizontalAlignment {
    AlignmentKey key = AlignmentKey::center;
    static constexpr HorizontalAlignment leading() { return {AlignmentKey::start}; }
    static constexpr HorizontalAlignment center() { return {AlignmentKey::center}; }
    static constexpr HorizontalAlignment trailing() { return {AlignmentKey::end}; }
    bool operator==(const HorizontalAlignment&) const = default;
};

struct VerticalAlignment {
    AlignmentKey key = AlignmentKey::center;
    static constexpr VerticalAlignment top() { return {AlignmentKey::start}; }
    static constexpr VerticalAlignment center() { return {AlignmentKey::center}; }
    static constexpr VerticalAlignment bottom() { return {AlignmentKey::end}; }
    static constexpr VerticalAlignment firstTextBaseline() { return {AlignmentKey::firstTextBaseline}; }
    static constexpr VerticalAlignment lastTextBaseline() { return {AlignmentKey::lastTextBaseline}; }
    bool operator==(const VerticalAlignment&) const = default;
};

struct Alignment {
    HorizontalAlignment horizontal;
    VerticalAlignment vertical;

    static constexpr Alignment center() { return {}; }
    static constexpr Alignment leading() { return {HorizontalAlignment::leading(), VerticalAlignment::center()}; }
    static constexpr Alignment trailing() { return {HorizontalAlignment::trailing(), VerticalAlignment::center()}; }
    static constexpr Alignment top() { return {HorizontalAlignment::center(), VerticalAlignment::top()}; }
    static constexpr Alignment bottom() { return {HorizontalAlignment::center(), VerticalAlignment::bottom()}; }
    static constexpr Alignment topLeading() { return {HorizontalAlignment::leading(), VerticalAlignment::top()}; }
    static constexpr Alignment topTrailing() { return {HorizontalAlignment::trailing(), VerticalAlignment::top()}; }
    static constexpr Alignment bottomLeading() { return {HorizontalAlignment::leading(), VerticalAlignment::bottom()}; }
    static constexpr Alignment bottomTrailing() { return {HorizontalAlignment::trailing(), VerticalAlignment::bottom()}; }
    bool operator==(const Alignment&) const = default;
};

// The size a parent offers a child. A missing component asks for the child's ideal size,
// infinity for its largest and zero for its smallest.
struct ProposedSize {
    std::optional<double> width;
    std::optional<double> height;

    static ProposedSize unspecified() { return {}; }
    static ProposedSize zero() { return {0.0, 0.0}; }
    static ProposedSize infinite() { return {infinity, infinity}; }
    static ProposedSize of(QSizeF s) { return {s.width(), s.height()}; }

    std::optional<double> along(Axis a) const { return a == Axis::horizontal ? width : height; }
    // Missing components become `fallback` (10 points, the size views without one of their own take).
    QSizeF replacingUnspecified(double fallback = 10) const
    {
        return {width.value_or(fallback), height.value_or(fallback)};
    }
    bool operator==(const ProposedSize&) const = default;
};

enum class ContentMode { fit, fill };

}  // namespace views

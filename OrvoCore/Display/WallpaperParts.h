#pragma once
// Where each visible part of a live-wallpaper scene lies, as the turntable page reports it: the layout
// with its all-or-nothing validation, point tests on it, the rectangles the wallpaper builder derives
// from it for labels and popovers, and a press on the builder's preview.

#include "Json.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

struct WallpaperParts {
    enum class Part { background, mat, turntable, record, arm, sleeve, lamp };

    // One part's shape in its own plane: a polygon (`points`) or a circle (`center`, `radius`), and
    // optionally a 4 × 4 column-major matrix (a CSS matrix3d) that maps the plane onto the page.
    struct Region {
        Part part = Part::background;
        bool editable = false;
        std::vector<QPointF> points;
        std::optional<QPointF> center;
        std::optional<double> radius;
        std::optional<std::vector<double>> matrix;

        // The rim and the edges count as inside; a degenerate matrix contains nothing.
        bool contains(const QPointF& point) const;
        bool operator==(const Region&) const = default;
    };

    double width = 0;   // the page's drawing size in its own units
    double height = 0;
    std::vector<Region> regions;  // in the page's order

    static constexpr int maxRegions = 16;
    static constexpr int maxPoints = 128;

    // The "layout" entry of the page's "parts" message as it arrived. Nothing when any rule is broken
    // anywhere: a layout is used whole or not at all.
    static std::optional<WallpaperParts> decode(const QVariant& layout);

    // The editable part under a page point (arm, record, turntable, mat, background in that order).
    std::optional<Part> hitTest(const QPointF& point) const;
    // The part to label under a page point, editable or not (the sleeve too, never the lamp).
    std::optional<Part> hoverHitTest(const QPointF& point) const;

    bool operator==(const WallpaperParts&) const = default;
};

QString displayName(WallpaperParts::Part part);
bool isEditable(WallpaperParts::Part part);

ORVO_JSON_ENUM(WallpaperParts::Part, {WallpaperParts::Part::background, "background"},
               {WallpaperParts::Part::mat, "mat"}, {WallpaperParts::Part::turntable, "turntable"},
               {WallpaperParts::Part::record, "record"}, {WallpaperParts::Part::arm, "arm"},
               {WallpaperParts::Part::sleeve, "sleeve"}, {WallpaperParts::Part::lamp, "lamp"});

// The side of a part a popover opens on (leading and trailing are left and right in the preview).
enum class PopoverEdge { leading, trailing, top, bottom };

ORVO_JSON_ENUM(PopoverEdge, {PopoverEdge::leading, "leading"}, {PopoverEdge::trailing, "trailing"},
               {PopoverEdge::top, "top"}, {PopoverEdge::bottom, "bottom"});

// Rectangles in preview coordinates (origin at the top left, y downwards).
namespace WallpaperPartGeometry {

// The plane point on the page; unchanged without a 16-entry matrix or when w is about 0.
QPointF project(const std::optional<std::vector<double>>& matrix, const QPointF& point);
// The region's extent on the page.
QRectF boundingRect(const WallpaperParts::Region& region);
// The first region of the part scaled into the preview; nothing without sizes above 0 or a region.
std::optional<QRectF> partRect(WallpaperParts::Part part, const WallpaperParts& in, const QSizeF& previewSize);
// A part's name label: above the part when there is room, else just inside its top, kept in bounds.
QRectF labelRect(const QRectF& part, const QSizeF& labelSize, const QRectF& bounds, double margin);
// The side with room for the popover, preferring left or right.
PopoverEdge popoverEdge(const QRectF& part, const QRectF& bounds, const QSizeF& popoverSize);
QRectF popoverRect(const QRectF& part, PopoverEdge edge, const QRectF& bounds, const QSizeF& popoverSize,
                   double spacing);

}  // namespace WallpaperPartGeometry

// A press on the builder's preview: the part it began on and how far the pointer has strayed.
struct WallpaperPress {
    std::optional<WallpaperParts::Part> part;
    double distance = 0;  // points; never shrinks

    explicit WallpaperPress(std::optional<WallpaperParts::Part> part) : part(part) {}

    // The pointer's translation since the press began.
    void move(const QSizeF& translation);
    bool isClick() const { return distance < 4; }
    bool movesGroup() const { return movesGroup(part); }
    bool dragsTurntable() const { return !isClick() && movesGroup(); }

    // The parts that move with the deck: mat, turntable, record, arm and sleeve.
    static bool movesGroup(std::optional<WallpaperParts::Part> part);

    bool operator==(const WallpaperPress&) const = default;
};

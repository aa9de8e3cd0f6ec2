#pragma once
// The shared drawing steps of deck hardware: light falls from the upper side along a fixed
// 60-degree axis, soft shadows are blurred layers of their own, and fine metal detail appears only
// on high-resolution displays. Detail kinds and the drawn tonearm pieces are built from these.

#include "Canvas.h"
#include "Color.h"
#include "Path.h"
#include "ShapeStyle.h"
#include "TextView.h"

#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

namespace deckshading {

using views::Color;
using views::GraphicsContext;
using views::Path;

// Colour `i` of a theme's list; past the end it is the last colour. Callers skip the piece when
// the list is empty, so a short list from a theme never reads out of range.
std::optional<Color> colorAt(const std::vector<Color>& colors, std::size_t i);

// The list stretched to at least `count` colours by repeating its last one, so a drawing that
// reads a fixed number of entries never reads past the end; an empty list stays empty.
std::vector<Color> padded(const std::vector<Color>& colors, std::size_t count);

// The display scale the context draws at is above 1.5: fine detail is drawn.
bool isHighResolution(const GraphicsContext& context);

// Start and end of the light axis of a rectangle: 60 degrees below the horizontal through its
// centre, light falling from the upper end.
struct LightAxis {
    QPointF start;
    QPointF end;
};
LightAxis lightAxis(const QRectF& rect);

// A linear gradient of the colours, evenly spaced, along the rectangle's light axis.
views::ShapeStyle slantShading(const std::vector<Color>& colors, const QRectF& rect);
// The same along the light axis with explicit stops.
views::ShapeStyle slantShading(const std::vector<views::Gradient::Stop>& stops, const QRectF& rect);

// Layer contents of the two soft shadows under a shape.
void drawDropShadow(GraphicsContext& layer, const Path& path, double size, double strength);
void drawContactShadow(GraphicsContext& layer, const Path& path, double strength);
// Both, each in its own layer, before the shape itself is drawn.
void drawShadowPair(GraphicsContext& context, const Path& path, double size, double strength);

// A lit upper rim and a shaded lower rim inside a shape (only the inner half of the stroke shows).
// A shape with holes (a ring, a holed puck) clips with the even-odd rule.
void drawBevel(GraphicsContext& context, const Path& shape, double a, double b, double e, double width,
               bool eoClip = false);

// The shape as a hole cut into the plinth: a light lip below it, a dark floor, an inner shadow.
void drawRecess(const Path& path, bool eoFill, GraphicsContext& context, double depth);
void drawInnerShadow(GraphicsContext& layer, const QRectF& frame, const Path& path, double depth);

void drawGlint(GraphicsContext& context, QPointF center, double radius, double opacity);
// Spun metal: at least two colours; with fewer nothing is drawn.
void drawMachinedCap(const std::vector<Color>& colors, GraphicsContext& context, QPointF center, double radius);
void drawRimLight(GraphicsContext& context, QPointF center, double radius, double opacity);
void drawDome(const std::vector<Color>& colors, GraphicsContext& context, QPointF center, double radius, double glint);
// Adds `count` four-sided teeth round `center`, the first centred on 0 degrees.
void addTeeth(Path& path, int count, QPointF center, double radius, double depth, double halfAngle);
// Layer content: the text blurred in `color`, placed like the text it glows behind.
void drawTextGlow(GraphicsContext& layer, const views::Text& text, const Color& color, QPointF at,
                  views::UnitPoint anchor);

// Brushed hairlines across `rect` inside `shape`, stepping down (horizontal lines) or right.
enum class HairlineDirection { horizontal, vertical };
void drawHairlines(GraphicsContext& context, const Path& shape, const QRectF& rect, HairlineDirection direction);
// Offsets of the hairlines from the starting edge for an extent.
std::vector<double> hairlineOffsets(double extent);

// chrome[0] 251/251/252, chrome[1] 198/200/205, chrome[2] 111/114/119.
const std::vector<Color>& chromeColors();

// A stroke with round caps, miter joins, miter limit 10 and no dash.
views::StrokeStyle roundLine(double width);
// The segment from `a` to `b` as a path.
Path segment(QPointF a, QPointF b);

// The point at `radius` from `center` in the direction `degrees` (from +x toward +y).
QPointF onCircle(QPointF center, double radius, double degrees);

// circle(c, r): the ellipse inscribed in the square about c.
inline Path circle(QPointF c, double r) { return Path::ellipse({c.x() - r, c.y() - r, 2 * r, 2 * r}); }
inline QRectF square(QPointF c, double r) { return {c.x() - r, c.y() - r, 2 * r, 2 * r}; }
// A rounded rectangle with continuous corners.
Path roundedRect(const QRectF& rect, double cornerRadius);
// circle(c, outer) and circle(c, inner) in one path: a ring when filled even-odd.
Path annulus(QPointF center, double outer, double inner);
// The least of `k`, half the rectangle's width and half its height.
double cornerAtMost(const QRectF& rect, double k);

}  // namespace deckshading

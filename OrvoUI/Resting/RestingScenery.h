#pragma once
// One scenery layer of a resting scene, drawn over the idle deck on the 356 × 170 design canvas:
// the afterglow, neon and string lights, the leaf shadows, the brush (or pencil) on the record,
// the headphones or the coffee mug beside the deck, and the still-life grade. Options the overlay
// draws itself give an empty canvas-sized view. Also the drawing routines the layers share.

#include "Resting/RestingLayout.h"
#include "Resting/RestingScene.h"
#include "Surfaces/AlbumGlow.h"
#include "Theme/Theme.h"

#include <Canvas.h>
#include <Path.h>
#include <ShapeStyle.h>
#include <View.h>

#include <cstdint>
#include <functional>
#include <vector>

struct RestingScenery {
    SceneOption layer = SceneOption::lighting(RestingScene::Lighting::none);
    Theme::Palette colors;
    bool isLight = false;
    RestingLayout layout;
    AlbumGlow glow;
    bool hasRecordEdge = true;
    bool isSmall = false;

    views::View body() const;

    // ---- Colour rules ----

    // A glow colour lifted for the afterglow: more saturated, never too dark.
    static views::Color afterglowColor(const AlbumGlow::RGB& rgb);
    // The neon tube's colour from the theme's accent: its hue, stronger, at lightness 0.62.
    static views::Color tubeColor(const views::Color& accent);

    // One bulb of the string lights.
    struct Bulb {
        QPointF centre;
        double radius = 0;
        views::Color color;
    };
    static const std::vector<Bulb>& bulbs();

    // One leaf of the leaf shadows: its base on the stem, the direction it points in (degrees,
    // clockwise on screen) and its length.
    struct Leaf {
        QPointF base;
        double angle = 0;
        double length = 0;
        double width = 0;  // the sprig's leaf fullness f
    };
    struct Sprig {
        QPointF start, control, end;
        int leafCount = 0;  // n; the sprig carries n + 1 leaves
        double leafSize = 0;
    };
    static const std::vector<Sprig>& sprigs();
    static std::vector<Leaf> leaves(const Sprig& sprig);
    // Both sprigs, stems and leaves, as one outline; built once.
    static const views::Path& leavesPath();

    // ---- The layers ----

    views::View afterglow() const;
    views::View neon() const;
    views::View stringLights() const;
    views::View leafShadows() const;
    // The record or tape area as a hole in the canvas.
    views::Path recordCutOut() const;
    // Points of the neon tube and of the rim arc it traces.
    static std::vector<QPointF> tubePoints();
    std::vector<QPointF> rimArcPoints() const;

    static void drawBrush(views::GraphicsContext& ctx);
    static void drawPencil(views::GraphicsContext& ctx);
    static void drawHeadphones(views::GraphicsContext& ctx, const views::Color& button);
    static void drawCoffeeMug(views::GraphicsContext& ctx);
    // The mug handle's outline about the mug's centre.
    static views::Path mugHandlePath();

    // ---- Shared routines ----

    // Stops from packed 0xRRGGBB colours paired with locations, as many as the shorter list.
    static views::Gradient gradientStops(const std::vector<std::uint32_t>& hex, const std::vector<double>& locations);
    // Separate segments from groups of four numbers (x1, y1, x2, y2); a short last group is dropped.
    static views::Path segmentsPath(const std::vector<double>& numbers);
    // An elliptical darkening 600 × 288 about the record centre, cut to the canvas.
    views::View vignette(double opacity) const;
    // A cool metal shading across a rectangle, from its left edge to its right.
    static views::LinearGradient brushedMetal(const QRectF& in);
    // Draws into a blurred, faded layer moved by (dx, dy), in the context's own frame.
    static void softLayer(views::GraphicsContext& ctx, double blur, double opacity, double dx, double dy,
                          const std::function<void(views::GraphicsContext&)>& draw);
    static void shadowStroke(views::GraphicsContext& ctx, const views::Path& path, double width);
};

// Helpers for layers that fill the design canvas; shared with the overlay's own pieces.
namespace restingcanvas {

constexpr QRectF canvasRect() { return {0, 0, 356, 170}; }

// A view of the canvas's size that draws with `draw`.
views::View layer(std::function<void(views::GraphicsContext&)> draw);
// The whole canvas filled with a colour in a blend mode.
void fill(views::GraphicsContext& ctx, const views::Color& color, views::BlendMode mode = views::BlendMode::normal);
// A radial gradient about `centre`, squashed vertically by `yScale`, filling `area` ∩ the canvas
// (the whole canvas by default); beyond its end radius it holds the last colour.
void radial(views::GraphicsContext& ctx, QPointF centre, double endRadius, double yScale, const views::Gradient& gradient,
            std::optional<QRectF> area = std::nullopt);
// A polyline through the points.
views::Path polyline(const std::vector<QPointF>& points);

}  // namespace restingcanvas

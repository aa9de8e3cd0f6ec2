#pragma once
// The resting scene staged over an idle deck on the 356 × 170 design canvas: its lighting,
// atmosphere, props, dust cover and colour grade, stacked in a fixed order. The scene layers
// scale it together with the deck. One instance draws only the grade (`drawsGrade`); the other
// draws everything else.

#include "Resting/RestingEnvironment.h"
#include "Resting/RestingLayout.h"
#include "Resting/RestingScenery.h"

#include <EnvironmentValues.h>
#include <View.h>

#include <QImage>

#include <array>
#include <optional>
#include <vector>

struct RestingOverlay {
    RestingScene scene;
    std::optional<Theme::Palette> palette;
    std::optional<QImage> artwork;
    RestingLayout layout;
    bool drawsGrade = false;

    views::View body(const views::Environment& env) const;

    // The pieces drawn, back to front; the grade instance draws only the grade.
    enum class Piece { grade, brush, jacket, besideStack, headphones, coffee, dustCover, lastPlayedStack, leaves, lighting, motes };
    std::vector<Piece> pieces(const views::Environment& env) const;
    // The first four recent covers, the most a stack shows.
    static std::vector<QImage> stackCovers(const views::Environment& env);

    // ---- What every piece shares ----

    // A dark text colour means a light deck; without a palette the colour scheme decides.
    bool isLight(const views::Environment& env) const;
    Theme::Palette colors(const views::Environment& env) const;
    AlbumGlow glow(const views::Environment& env) const;
    RestingScenery scenery(const SceneOption& option, const views::Environment& env) const;

    // ---- Lighting ----

    views::View lightingLayer(const views::Environment& env) const;
    views::View recordVignette(double opacity) const;
    views::View roomVignette(double opacity) const;
    views::View standbyGlow(QPointF at) const;
    views::View pinspot(bool isLight) const;
    views::View hazeBeam(bool isLight) const;
    views::View moonlight(bool isLight) const;
    // The beam's band; `dx` follows the record.
    views::Path hazeBeamPath() const;
    static views::Path moonBeamPath(double x);
    double dx() const { return layout.centre.x() - 84; }
    // The dust motes, loaded once per process; none when the resource is missing.
    static const std::optional<QImage>& motesImage();

    // ---- Dust cover ----

    views::View lidLayers(const views::Color& tint, bool isLight) const;
    static std::array<views::Path, 2> lidGlare(const QRectF& lid);
    static views::Path glareStreakPath(double x, const QRectF& in, double width, double slant);
    static views::Path lidHighlightPath(const QRectF& lid);
    static constexpr std::array<double, 2> hingeOffsets() { return {70, 264}; }
    static QRectF hingeRect(double offset);
    static const views::LinearGradient& hingeGradient();

    // ---- Jacket and record stack ----

    struct StackSlot {
        QPointF topLeft;
        double tilt = 0;
        QPointF centre() const { return topLeft + QPointF(44, 44); }
    };
    static constexpr std::array<StackSlot, 4> stackSlots()
    {
        return {StackSlot{{226, 38}, -7}, StackSlot{{248, 30}, 9}, StackSlot{{222, 50}, -15}, StackSlot{{240, 22}, -2}};
    }
    views::View sleeveFace(const views::Color& fallback) const;
    views::View jacketProp(const views::Environment& env) const;
    views::View recordStackProp(const std::vector<QImage>& covers, const views::Color& accent, bool isLight) const;
    static views::View coverFace(const QImage& cover);
};

// A cover treated as a sleeve lying in a dim room: filled, desaturated and warmed.
views::View restingSleeveImage(const QImage& image);

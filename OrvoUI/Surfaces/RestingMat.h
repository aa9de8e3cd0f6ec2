#pragma once
// What lies under the record on a turntable deck: the platter, the mat of the chosen material or the
// user's photo slipmat, and the spindle on top. It takes no arguments: hosts set the platter surface,
// the resting palette, the slipmat, the colour scheme, the rendering mode and the last-played options
// in the environment once, and every mat below follows. Drawn in a 124-point square; the platter and
// the slipmat overhang it a little. The mat never turns.

#include "Surfaces/AlbumGlow.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <Canvas.h>
#include <ShapeStyle.h>

#include <array>
#include <vector>

struct RestingMat {
    views::View body(const views::Environment& env) const;

    // The mat's decisions, from the environment.
    static bool isLight(const views::Environment& env);
    static PaletteColors palette(const views::Environment& env);
    static views::HSB deckHSB(const views::Environment& env);
    static std::array<views::Color, 3> platterColors(const views::Environment& env);

    static views::LinearGradient sheen();
    static std::array<views::Color, 3> darkColors();
    static std::array<views::Color, 3> silverColors();

    // The cork's blobs, the same on every drawing: centre, radius, light tone, opacity.
    struct CorkBlob {
        QPointF centre;
        double radius = 0;
        bool light = false;
        double opacity = 0;
    };
    static std::vector<CorkBlob> corkBlobs();
    // The rib radii of the rubber mat and the machining rings of the metal platter.
    static std::vector<double> ribRadii();
    static std::vector<double> machiningRadii();

    static void drawCorkGrain(views::GraphicsContext& context);
    static void drawStrobeDots(views::GraphicsContext& context, const views::Color& color);
};

// Colours paired with locations, as many stops as the shorter list.
views::Gradient gradientStops(const std::vector<views::Color>& colors, const std::vector<double>& locations);

// A colour's sRGB components.
AlbumGlow::RGB rgbComponents(const views::Color& color);

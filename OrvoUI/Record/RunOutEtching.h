#pragma once
// The run-out etching: a short text (pressing serial and date, a name or a message, composed in the
// player state) written around the centre label, scratched, stamped, faint, or printed in gold or
// silver. Each character is its font's glyph outline laid on a circle that hugs the label, centred at
// 12 o'clock and reading clockwise. Also the record geometry other views share: the run-out groove
// rings and a theme's record outline.

#include "Player/PlayerState.h"
#include "Options/DeckCustomization.h"
#include "Record/DeckEnvironment.h"

#include <Canvas.h>
#include <Text/Font.h>

#include <QPainterPath>
#include <QString>

#include <optional>
#include <vector>

struct RunOutEtching {
    PlayerState state;
    double labelRadius = 21;  // record units
    bool backed = false;      // a dark band under the text, for picture discs

    views::View body(const views::Environment& env) const;

    struct Look {
        struct Shade {
            enum class Kind { color, gold, silver };
            Kind kind = Kind::color;
            views::Color color;

            static Shade flat(const views::Color& c) { return {Kind::color, c}; }
            // What fills a glyph, in the glyph outline's own coordinates (y down, baseline at 0).
            views::ShapeStyle shading(double fontSize) const;
            bool operator==(const Shade&) const = default;
        };
        struct Layer {
            Shade shade;
            double offset = 0;  // radial, in font sizes, positive towards the record's centre
            bool operator==(const Layer&) const = default;
        };

        views::Font font;
        double scale = 1;
        double tracking = 0;  // in font sizes
        bool uppercased = false;
        bool jitters = false;
        std::vector<Layer> layers;

        std::vector<double> offsets() const;
    };

    struct Layout {
        struct Glyph {
            QPainterPath outline;  // at the layout's size, y down, baseline at 0
            double advance = 0;
            double angle = 0;  // radians clockwise from 12 o'clock, of the glyph's centre
            double lift = 0;   // outward, in font sizes
            double lean = 0;   // degrees, clockwise
        };
        std::vector<Glyph> glyphs;
        double fontSize = 0;
        double radius = 0;   // of the baseline
        double squeeze = 1;  // horizontal compression of glyphs and spacing

        struct Extent {
            double inner = 0;
            double outer = 0;
        };

        static Layout make(const QString& text, const Look& look, double fontSize, double radius);
        // The radial band the drawn glyphs cover over these layer offsets; nothing when no glyph has ink.
        std::optional<Extent> extent(const std::vector<double>& offsets) const;
        // Where a glyph's outline goes for a layer offset, about the record's centre.
        QTransform placement(const Glyph& glyph, double offset) const;
    };

    struct Jitter {
        double lift = 0;
        double lean = 0;
    };

    struct Groove {
        double radius = 0;
        double opacity = 0;
        bool operator==(const Groove&) const = default;
    };
    struct Outline {
        double edge = 62;
        double label = 21;
        std::vector<Groove> grooves;
    };

    // Whether there is anything to etch, from the preview when one is present, else from the state.
    static bool shows(const PlayerState& state, const EtchingPreviewValue& preview);
    static Look look(EtchStyle style, bool monochrome);
    // The layout drawn: the text fitted between the label and radius 30, starting 0.32 outside the label.
    static Layout fitted(const QString& text, const Look& look, double baseSize, double labelRadius);
    static std::vector<Jitter> jitters(const QString& text, int count);
    static int seed(const QString& text);
    // The canvas renderer: the 124-unit square stretched to `size`.
    static void draw(views::GraphicsContext& context, QSizeF size, const Layout& layout, const Look& look, bool backed,
                     double labelRadius);
    static void drawBacking(views::GraphicsContext& context, double fontSize, double labelRadius);
    // The run-out groove rings (0 at the edge … 13) that lie at or outside `clearInside`.
    static std::vector<int> grooveRings(double clearInside);
    static double grooveRadius(int ring) { return 62 - 124 * (0.03 + 0.022 * ring); }
    // The record's edge, label and groove rings for a theme, in record units.
    static Outline record(const QString& themeID, const DeckCustomization::Options& options, const PlayerState& state);
};

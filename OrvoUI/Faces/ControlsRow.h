#pragma once
// The row of the five transport controls every face shows, and the vector-drawn control of themed
// faces. The row draws each control and hands it to the host's `wrap`, which turns it into the
// host's button (an intent in a widget, an action in a window). Depending on the face it is a
// cassette deck's piano keys, a single play key, a themed row of vector keys or a classic row of
// symbols; while the deck rests it is shown, ghosted or hidden as the resting scene asks.

#include "Faces/FaceEnvironment.h"
#include "Faces/PlaybackControl.h"
#include "Player/PlayerState.h"
#include "Theme/Theme.h"

#include <Color.h>
#include <Path.h>
#include <Shape.h>
#include <View.h>

#include <array>
#include <functional>
#include <optional>

// The host's button for one drawn control: given the control and its drawn face, the view placed
// where the face would go.
using ControlWrap = std::function<views::View(PlaybackControl, const views::View&)>;

// The colour of an active shuffle or repeat symbol on the classic row.
views::Color activeGreen();

struct ControlsRow {
    std::optional<Theme::Palette> themePalette;  // none on classic faces
    PlayerState state;
    ControlWrap wrap;

    // How the row appears: drawn as it is, faded and inert, or hidden in its space.
    enum class Visibility { shown, ghosted, hidden };
    // The drawing the row takes, first match wins.
    enum class Form { cassette, playKey, themed, classic };

    std::optional<Theme::Palette> shownPalette(const views::Environment& env) const;
    Visibility visibility(const views::Environment& env) const;
    Form form(const views::Environment& env) const;
    // The x of each control's centre in a themed row of this width, in control order.
    static std::array<double, 5> themedCentres(double rowWidth);

    views::View body(const views::Environment& env) const;
};

// One control of a themed face, drawn in its palette in a 27-point square.
struct ThemedControl {
    PlaybackControl control = PlaybackControl::playPause;
    Theme::Palette palette;
    PlayerState state;

    views::View body(const views::Environment& env) const;
};

// The glyph outlines of the themed controls, built once per process.
namespace controlGlyphs {
const views::Path& shufflePath();   // 16-point box, scaled by 0.95
const views::Path& repeatPath();    // 16-point box
const views::Path& previousPath();  // 12.5 × 12 box
const views::Path& playPath();      // in the 27-point key
const views::Path& pausePath();     // in the 27-point key
}  // namespace controlGlyphs

// A path drawn in the coordinates of whatever frame it is given (its origin at the frame's top
// leading corner), scaled by `scale`.
views::Shape framedPath(const views::Path& path, double scale = 1);

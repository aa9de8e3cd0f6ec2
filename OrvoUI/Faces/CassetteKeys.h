#pragma once
// A cassette deck's five transport controls as piano keys: the play key stays down while a song
// plays, shuffle and repeat light a strip in the theme's accent while on. The controls draw each key
// and hand it to the host's `wrap`, so the host's actions and the cassette look stay apart. All on
// the 356 × 170 design canvas, which the cassette face scales as a whole.

#include "Faces/CassetteLayout.h"
#include "Faces/ControlsRow.h"
#include "Faces/PlaybackControl.h"
#include "Player/PlayerState.h"
#include "Theme/Theme.h"

#include <Path.h>
#include <View.h>

#include <optional>

struct CassetteControls {
    CassetteLayout layout;
    Theme::Palette palette;
    PlayerState state;
    ControlWrap wrap;

    views::View body(const views::Environment& env) const;
};

struct CassetteKey {
    PlaybackControl control = PlaybackControl::playPause;
    CassetteLayout layout;
    Theme::Palette palette;
    PlayerState state;

    // Shuffle or repeat while that mode is on.
    bool isLit() const;
    // The play key while a song plays.
    bool isPressed() const;
    // The glyph's box in the key's own coordinates, sunk by the press depth while pressed.
    QRectF glyphBox() const;
    // The lit strip in the key's own coordinates: as wide, relative to the key, as it is on the play
    // key, centred, at the height it has on the pressed play key lifted by the press depth.
    QRectF latchStrip() const;

    views::View body(const views::Environment& env) const;
};

// The key glyphs, designed in a 24-point box (y downwards).
namespace cassetteGlyphs {
const views::Path& shuffle();
const views::Path& previous();
const views::Path& play();
const views::Path& pause();
const views::Path& next();
const views::Path& repeatMode();
}  // namespace cassetteGlyphs

#pragma once
// The medium face of a cassette theme: a tape deck instead of a turntable. The theme's deck images,
// the cover on the cassette label, two reels turning while a song plays, two lines of song text on
// the label (printed or handwritten) and the five piano keys, stacked in the order the layout gives,
// on the 356 × 170 design canvas scaled to the widget as a whole. The face draws no keys itself: it
// hands the caller's controls content the layout, and the transport row then draws cassette keys.

#include "Faces/CassetteLayout.h"
#include "Player/PlayerState.h"
#include "Theme/Theme.h"

#include <Text/Font.h>
#include <View.h>

#include <QImage>
#include <QString>

#include <concepts>
#include <optional>

struct CassetteFace {
    Theme theme;
    CassetteLayout layout;  // all geometry comes from here
    PlayerState state;
    std::optional<QImage> artwork;  // the saved cover; it may belong to another track
    views::View controls;           // the caller's transport row

    CassetteFace(Theme theme, CassetteLayout layout, PlayerState state, std::optional<QImage> artwork, views::View controls);
    // The controls are built once, here.
    template <typename F>
        requires std::is_invocable_r_v<views::View, F>
    CassetteFace(Theme theme, CassetteLayout layout, PlayerState state, std::optional<QImage> artwork, F&& controls)
        : CassetteFace(std::move(theme), std::move(layout), std::move(state), std::move(artwork), views::View(controls()))
    {
    }

    // The label's two lines and what they say to assistive technology.
    struct Label {
        QString first;
        QString second;
        bool isOneLine = false;  // the title alone, midway between the lines and larger
        QString accessibilityLabel;
        double opacity = 1;
    };
    Label label(const views::Environment& env) const;

    views::View body(const views::Environment& env) const;

private:
    // The label lines, the resting meters of the one deck that has them, and the line bar.
    views::View textLayer(const views::Environment& env) const;
};

// One text line of the cassette label: starts at the line's box and sits on its baseline; shrinks
// to 70 % and is then cut; right-to-left text hugs the box's right edge and takes no tracking.
struct CassetteLine {
    QString text;
    CassetteLayout::Line line;
    double scale = 1;                 // 1, or 1.2 for a title shown alone
    std::optional<views::Font> font;  // the song-font option, over the line's own

    // The first letter decides: Hebrew, Arabic and the scripts between them read right to left.
    static bool isRightToLeft(const QString& text);

    views::View body(const views::Environment& env) const;
};

// The dark level meters of the "hifiDeck" theme while it rests: two rows of 25 unlit segments.
struct RestingMeters {
    views::View body() const;
};

#pragma once
// The medium face of a themed deck: the theme's turntable on the 356 × 170 design canvas with a text
// column right of the record (song text, transport row, song-position bar), or, for a cassette theme,
// the cassette face. The user's resting scene is staged around either deck, and a record-tap layer
// lies over the record (and over a prop beside the deck) so that the host can make them a button.

#include "Player/PlayerState.h"
#include "Resting/RestingScene.h"
#include "Theme/Theme.h"

#include <Environment.h>
#include <View.h>

#include <QImage>
#include <QRectF>

#include <optional>
#include <type_traits>

struct ThemedFace {
    Theme theme;
    PlayerState state;
    std::optional<QImage> artwork;
    views::View controls;   // the host's transport content
    views::View recordTap;  // the host's view over the record; empty when it has none

    ThemedFace(Theme theme, PlayerState state, std::optional<QImage> artwork, views::View controls,
               views::View recordTap = views::EmptyView());
    // The builders run once, here.
    template <typename C, typename R = views::View (*)()>
        requires std::is_invocable_r_v<views::View, C> && std::is_invocable_r_v<views::View, R>
    ThemedFace(Theme theme, PlayerState state, std::optional<QImage> artwork, C&& controls, R&& recordTap = &views::EmptyView)
        : ThemedFace(std::move(theme), std::move(state), std::move(artwork), views::View(controls()), views::View(recordTap()))
    {
    }

    // ---- Canvas geometry ----
    static constexpr QRectF recordRect{22, 23, 124, 124};
    static constexpr QPointF vibrantPivot{170, 34};
    // Where the text column starts: the turntable's text x; 0 for a cassette deck.
    static double textOrigin(const Theme& theme);
    // The column reaches 12 points short of the canvas edge beside a song card, 15 without.
    static double columnWidth(const Theme& theme);
    static double rowWidth(const Theme& theme);
    // The area over the deck that acts as the record: the record, or a cassette's art and reels.
    static QRectF tapRect(const Theme& theme);

    views::View body(const views::Environment& env) const;

private:
    views::View deckContent(const views::Environment& env) const;
    views::View textColumn(const views::Environment& env) const;
    views::View tapLayer(const RestingScene& shownScene) const;
};

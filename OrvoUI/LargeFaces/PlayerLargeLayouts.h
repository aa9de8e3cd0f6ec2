#pragma once
// The three layouts of the large player face, a music-player card without a turntable: the cover
// centred over the song (`PlayerLargeCentred`), the cover as a tile that runs to the face's edges
// (`PlayerLargeFullWidth`), and the cover blown up as the backdrop of the whole face
// (`PlayerLargeBackdrop`). Each stacks its parts when the face is at most 1.4 times as wide as it
// is high and sets the cover beside a text column when it is wider; each lays the host's record
// tap over its cover and places the host's transport controls under the song-position bar.

#include "Player/PlayerState.h"

#include <Environment.h>
#include <View.h>

#include <QImage>
#include <QSizeF>

#include <optional>
#include <type_traits>

// What a player layout is made from: the song, its cover and the host's views.
struct PlayerLargeContent {
    PlayerState state;
    std::optional<QImage> artwork;
    views::View controls;   // the host's transport content
    views::View recordTap;  // the host's tap target over the cover; empty when it has none

    PlayerLargeContent(PlayerState state, std::optional<QImage> artwork, views::View controls,
                       views::View recordTap = views::EmptyView());
    // The builders run once, here.
    template <typename C, typename R = views::View (*)()>
        requires std::is_invocable_r_v<views::View, C> && std::is_invocable_r_v<views::View, R>
    PlayerLargeContent(PlayerState state, std::optional<QImage> artwork, C&& controls, R&& recordTap = &views::EmptyView)
        : PlayerLargeContent(std::move(state), std::move(artwork), views::View(controls()), views::View(recordTap()))
    {
    }
};

// The lengths of one arrangement in a frame, never below 0.
struct PlayerLargeGeometry {
    bool isWide = false;
    double column = 0;                 // the text column's width
    std::optional<double> coverSide;   // the cover square's side beside the column; none when stacked
    bool operator==(const PlayerLargeGeometry&) const = default;
};

namespace playerLarge {

// The wide arrangement is taken only by a frame strictly wider than 1.4 times its height.
bool isWide(QSizeF frame);
// A frame with no area to draw in: a side that is zero, negative or not a number.
bool isEmpty(QSizeF frame);
// The cover a tile or backdrop shows: the artwork of the loaded track, or at rest the last song's
// cover when the last-played options keep it; none while a new track waits for its own.
std::optional<QImage> shownCover(const PlayerState& state, const std::optional<QImage>& artwork, bool showsLastCover);
// The cover is dimmed while nothing is loaded.
double coverOpacity(const PlayerState& state);
// The host's tap target, answering anywhere in its rectangle, transparent parts included.
views::View recordTapLayer(const views::View& recordTap);

}  // namespace playerLarge

struct PlayerLargeCentred : PlayerLargeContent {
    using PlayerLargeContent::PlayerLargeContent;

    // Tall: the column is the frame less 20 on each side. Wide: the cover is the frame's height less
    // 40 and the column what is left after the cover and margins of 20, 28 and 20.
    static PlayerLargeGeometry geometry(QSizeF frame);
    views::View body(const views::Environment& env) const;
};

struct PlayerLargeFullWidth : PlayerLargeContent {
    using PlayerLargeContent::PlayerLargeContent;

    // Tall: the column is the frame less 20 on each side, under a tile as wide as the face. Wide: a
    // full-height square tile, and the column what is left after margins of 28 on both sides.
    static PlayerLargeGeometry geometry(QSizeF frame);
    views::View body(const views::Environment& env) const;
};

struct PlayerLargeBackdrop : PlayerLargeContent {
    using PlayerLargeContent::PlayerLargeContent;

    // Tall: the cover fills the face and the column is the frame less 20 on each side. Wide: a
    // full-height square cover, and the column what is left after margins of 28 on both sides.
    static PlayerLargeGeometry geometry(QSizeF frame);
    views::View body(const views::Environment& env) const;
};

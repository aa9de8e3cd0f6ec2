#pragma once
// The medium face without a deck theme: a plain record, an album sleeve or a music player's square
// cover (as the classic look chooses) on the left, and the song text, transport row and
// song-position bar in a column on its right. `ClassicDeck` is what stands on the left;
// `PlayerCover` is the player look's cover, also placed by the small face.

#include "Options/DeckOptionEnums.h"
#include "Player/PlayerState.h"

#include <Environment.h>
#include <EnvironmentValues.h>
#include <View.h>

#include <QImage>

#include <optional>
#include <type_traits>

struct ClassicFace {
    PlayerState state;
    std::optional<QImage> artwork;
    views::View controls;   // the host's transport content
    views::View recordTap;  // the host's view over the deck; empty when it has none

    ClassicFace(PlayerState state, std::optional<QImage> artwork, views::View controls, views::View recordTap = views::EmptyView());
    // The builders run once, here.
    template <typename C, typename R = views::View (*)()>
        requires std::is_invocable_r_v<views::View, C> && std::is_invocable_r_v<views::View, R>
    ClassicFace(PlayerState state, std::optional<QImage> artwork, C&& controls, R&& recordTap = &views::EmptyView)
        : ClassicFace(std::move(state), std::move(artwork), views::View(controls()), views::View(recordTap()))
    {
    }

    // The look the deck is drawn in: while the song is hidden only the album-surface looks keep
    // theirs, the others draw a plain record.
    static ClassicLook deckLook(ClassicLook look, bool showsSong);

    views::View body(const views::Environment& env) const;
};

struct ClassicDeck {
    PlayerState state;
    std::optional<QImage> artwork;

    // What the deck draws for a look in a rendering mode.
    enum class Kind { record, sleeve, playerCover };
    static Kind kind(ClassicLook look, views::WidgetRenderingMode mode);

    views::View body(const views::Environment& env) const;
};

struct PlayerCover {
    PlayerState state;
    std::optional<QImage> artwork;

    // Whether the cover image is shown rather than the placeholder.
    static bool showsCover(const PlayerState& state, bool hasImage, bool showsLastCover);
    views::View body(const views::Environment& env) const;
};

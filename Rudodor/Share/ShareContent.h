#pragma once
// What every share draws: the deck's theme or classic look, the song, its cover, the deck options,
// the cover's colours and the photo slipmat, read once from the shared folder. A snapshot: it does
// not follow later changes of the player or the store.

#include "Artwork/ArtworkColor.h"
#include "Options/DeckCustomization.h"
#include "Options/DeckOptionEnums.h"
#include "Player/PlayerState.h"
#include "Store/SharedStore.h"
#include "Theme/Theme.h"

#include <QImage>

#include <optional>
#include <vector>

struct ShareContent {
    std::optional<Theme> theme;  // none for the classic looks
    ClassicLook classicLook = ClassicLook::classic;
    PlayerState state;  // always playing, angles 0
    std::optional<QImage> artwork;
    DeckCustomization::Options options;
    std::vector<ArtworkColor> artworkColors;  // only without a theme or for the album-art finish
    std::optional<QImage> slipmat;            // 720 pixels square in the theme's duotone

    ShareContent();
    ShareContent(const ShareContent&);
    ShareContent(ShareContent&&) noexcept;
    ShareContent& operator=(const ShareContent&);
    ShareContent& operator=(ShareContent&&) noexcept;
    ~ShareContent();

    // Nothing when there is nothing to share: no current song and no last played one. Reading
    // never fails otherwise; each missing record falls back to its default. Main thread.
    static std::optional<ShareContent> load(const SharedStore& from, Date now = Date::now());
};

// The one failure of the share exports.
enum class ShareError { renderFailed };

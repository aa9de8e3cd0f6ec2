#pragma once
// The cover the turntable page draws, shared by the full screen and the live wallpaper: at once the
// small cover the player observer saved for the current track ("artwork.jpg"), and, once the player
// has delivered it, a large one fetched once per track. The artwork id says which one it is (the track
// id followed by "@300" or "@1400"), so that a host sends the picture again only when it changes.

#include "Artwork/CoverArt.h"
#include "Player/MusicPlayer.h"
#include "Player/PlayerState.h"
#include "Store/SharedStore.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CoverFeed : public std::enable_shared_from_this<CoverFeed> {
public:
    // A player's cover of a track, at most `maxPixels`; `done` runs later on the main thread.
    using FetchArtwork = std::function<void(MusicPlayer player, const QString& trackID, int maxPixels, ArtworkCompletion done)>;

    struct Cover {
        QString id;   // the track id and "@300" or "@1400"
        QString url;  // "data:image/jpeg;base64,…"
        bool operator==(const Cover&) const = default;
    };

    static constexpr int largePixels = 1400;

    CoverFeed(SharedStore store, FetchArtwork fetch);

    // The cover for the state, or nothing. While the large one is being fetched, `whenLarger` is kept
    // and runs once when it arrives.
    std::optional<Cover> cover(const PlayerState& state, std::function<void()> whenLarger);
    // Starts the large fetch for the track unless it was the last one asked for.
    void askLarge(const QString& trackID, std::optional<MusicPlayer> player);

    static QString dataURL(const QByteArray& jpeg);

private:
    struct Entry {
        QString trackID;
        QString url;
    };

    SharedStore store_;
    FetchArtwork fetch_;
    std::optional<Entry> smallCover_;
    std::optional<Entry> largeCover_;
    std::optional<QString> largeAsked_;
    std::optional<QString> fetching_;
    std::vector<std::function<void()>> waiting_;
};

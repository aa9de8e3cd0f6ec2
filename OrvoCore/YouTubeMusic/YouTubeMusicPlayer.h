#pragma once
// YouTube Music as a player: one shared tab bridge, a one-second cache of the last read, the tab to
// try first, the song kept on screen while an advertisement plays, the position between reads, the
// cheap test whether the tab changed, and the bookkeeping of refusals, time-outs and the browser in
// use. Main thread only.

#include "Date.h"
#include "YouTubeMusic/BrowserTabBridge.h"

#include <expected>
#include <memory>
#include <optional>

namespace MusicPlayerScripting {

using YouTubeMusicOutcome = std::expected<BrowserTabBridge::Read, BrowserTabBridge::Failure>;

// The tab's reading, from the cache when it is younger than a second and `fresh` is false.
YouTubeMusicOutcome readYouTubeMusic(bool fresh);
// The reading's position, carried forward by the time since the last read while it plays.
double youTubeMusicPosition(const YouTubeMusicReading& of);
// Whether the tab must be read again: asks the tab's probe when a reading is cached.
bool youTubeMusicMayHaveChanged();
// Records the outcome of an exchange with the tab (nothing for success) in the refusal bookkeeping.
void noteYouTubeMusicOutcome(const std::optional<BrowserTabBridge::Failure>& failure);

// The next read goes to the tab whatever its age.
void clearYouTubeMusicReadCache();

// The bridge shared by every YouTube Music operation, made live on first use.
BrowserTabBridge& youTubeMusicBridge();

// What the layer remembers, for the settings and for tests.
struct YouTubeMusicMemory {
    std::optional<std::pair<Date, YouTubeMusicOutcome>> lastRead;
    std::optional<BrowserTabBridge::TabRef> lastTab;
    std::optional<BrowserTabBridge::Read> lastSong;
    std::optional<QString> lastProbe;
};
const YouTubeMusicMemory& youTubeMusicMemory();

// Replaces the shared bridge and forgets everything remembered (tests and a new platform).
void setYouTubeMusicBridge(std::shared_ptr<BrowserTabBridge> bridge);

}  // namespace MusicPlayerScripting

#pragma once
// The three sources the deck follows, how each is known on the system, and the conversion of a
// player's change notification into a reading.

#include "Json.h"
#include "Player/Browser.h"
#include "Player/PlaybackInfo.h"
#include "System/Workspace.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <set>

enum class MusicPlayer { spotify, appleMusic, youTubeMusic };

ORVO_JSON_ENUM(MusicPlayer, {MusicPlayer::spotify, "spotify"}, {MusicPlayer::appleMusic, "appleMusic"},
               {MusicPlayer::youTubeMusic, "youTubeMusic"});

// Apple Music is the desktop's own music player here, called by the name it gives itself.
QString displayName(MusicPlayer player);
// The application's bundle identifier; nothing for YouTube Music, which lives in a browser.
std::optional<QString> bundleID(MusicPlayer player);
// The name of the distributed notification the player posts on every change; nothing when it posts none.
std::optional<QString> playbackChanged(MusicPlayer player);
// Read by polling only (it posts no change notification).
bool isPolled(MusicPlayer player);
// An application that can be started by its bundle identifier.
bool canLaunch(MusicPlayer player);
bool supportsShuffleState(MusicPlayer player);

// The row that grants the player Automation access in the privacy settings. For YouTube Music it is
// the refusing browser's row; the first form takes the refusal recorded in this process.
QString automationRowName(MusicPlayer player);
QString automationRowName(MusicPlayer player, const std::optional<BrowserRefusal>& refusal);

// YouTube Music runs (is installed) when any supported browser does, asked in the browsers' order.
bool isRunning(MusicPlayer player, const Workspace& workspace = Workspace::shared());
bool isInstalled(MusicPlayer player, const Workspace& workspace = Workspace::shared());

// The reading carried by the player's change notification (an empty map when there was none). Never fails.
PlaybackInfo playbackInfo(MusicPlayer player, const QVariantMap& userInfo);

// A player's track identifier in its normal form: texts of at most 4096 characters (upper-cased for
// Apple Music), numbers as sixteen upper-case hexadecimal digits; nothing for anything else.
std::optional<QString> normalizedTrackID(MusicPlayer player, const QVariant& value);

namespace MusicPlayers {

// The name of the player that stands for Apple Music ("Rhythmbox"), as it last named itself on the
// bus; "Music Player" before any was seen.
QString desktopPlayerName();

// The player with exactly this bundle identifier; YouTube Music is never found this way.
std::optional<MusicPlayer> fromBundleID(const std::optional<QString>& bundleID);

// The player to read first: the only one of Spotify and Apple Music that runs; otherwise the last
// used one, else Spotify when it is installed, else Apple Music.
MusicPlayer preferred(std::optional<MusicPlayer> lastUsed = std::nullopt, const Workspace& workspace = Workspace::shared());

// Whether a change notification tells the player's state at all.
bool carriesPlayerState(const QVariantMap& userInfo);

// A radio stream's notification that merely repeats the station's name as the title.
bool isStreamUpdate(const PlaybackInfo& reading, const std::optional<QString>& station);
// A reading that may name a radio station not seen before.
bool mayBeNewStation(const PlaybackInfo& reading, const std::optional<QString>& station);

// Process-wide Automation bookkeeping, main thread only. A player is never in both sets: use
// noteRefused and noteAnswered, which keep them apart.
std::set<MusicPlayer>& deniedAutomation();
std::set<MusicPlayer>& answeredAutomation();
void noteRefused(MusicPlayer player);
void noteAnswered(MusicPlayer player);
// The last refusal met when reaching the YouTube Music tab, the browser the tab was last found in,
// and whether the last exchange with the tab ran out of time.
std::optional<BrowserRefusal>& youTubeMusicRefusal();
std::optional<Browser>& youTubeMusicBrowser();
bool& youTubeMusicTimedOut();

}  // namespace MusicPlayers

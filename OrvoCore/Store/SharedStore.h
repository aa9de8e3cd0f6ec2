#pragma once
// The handle on the app-group folder through which the three programs exchange their data.
// A plain value: every operation builds a file path from `directory` and touches the file system.

#include "Date.h"
#include "Options/DeckCustomization.h"
#include "Player/PlayerState.h"
#include "Surfaces/PlatterSurface.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <expected>
#include <optional>

class Bundle;

class SharedStore {
public:
    SharedStore() = default;
    explicit SharedStore(QString directory) : directory(std::move(directory)) {}

    QString directory;

    // The path of a file (or folder) directly in the container.
    QString fileURL(const QString& name) const { return directory + QLatin1Char('/') + name; }

    // ---- Player state, theme and cover (store core) ----

    // The information key whose value is the app-group identifier.
    static QString appGroupInfoKey() { return QStringLiteral("OrvoAppGroupID"); }
    // The store on the program's app-group folder. Nothing in a test host (tests never touch the user's
    // folder), when the bundle names no identifier, or when the folder cannot be had.
    static std::optional<SharedStore> appGroup(const Bundle& bundle);
    // The store for an identifier value as a bundle holds it: nothing unless it is a valid identifier
    // text. Like the system's container lookup, it makes the folder (mode 0700) when it is missing.
    static std::optional<SharedStore> appGroup(const QVariant& groupIdentifier);

    // "state.json": nothing when the file is missing, unreadable or does not decode.
    std::optional<PlayerState> load() const;
    std::expected<void, QString> save(const PlayerState& state) const;

    // "theme.json", else the older "theme.txt" trimmed; nothing when neither reads.
    std::optional<QString> loadThemeID() const;
    std::expected<void, QString> saveThemeID(const QString& themeID) const;

    QString artworkFileURL() const { return fileURL(QStringLiteral("artwork.jpg")); }
    QString largeArtworkFileURL() const { return fileURL(QStringLiteral("artwork-large.jpg")); }
    // Stores the cover of the track "state.json" names and records it there; false (nothing written)
    // when the state is unreadable or names another track. Without a larger cover the old one goes.
    std::expected<bool, QString> saveArtwork(const QByteArray& data, const std::optional<QByteArray>& large,
                                             const QString& forTrackID) const;
    // A cover belongs to its track alone: when "state.json" names this track and the saved cover is
    // another's, the cover goes with its colours and glow and the state names no cover. True when
    // something was removed.
    std::expected<bool, QString> clearStaleArtwork(const QString& forTrackID) const;
    // The cover file for a share image: the larger one for a picture disc when it exists.
    QString shareArtworkFileURL(RecordFinish finish) const;

    // ---- Deck customisation ----

    // "customize.json", member by member; the arm setting of older builds comes from "tonearm.json".
    // Never fails: without a usable file, the default options.
    DeckCustomization loadCustomization() const;
    std::expected<void, QString> saveCustomization(const DeckCustomization& customization) const;
    // The options in force for the saved theme ("walnutBare" when none is saved).
    DeckCustomization::Options loadDeckOptions() const;

    // ---- Listening log, play tracking, etching, album notes, singles ----
    // (The record types are declared in Log/ListeningLog.h, Notes/AlbumNotes.h and Notes/Singles.h.)

    // "listening-log.json": never fails to load (a damaged file gives an empty log whose counter lies
    // past every serial still legible); a save first sets a damaged file aside as a stamped copy and
    // afterwards deletes copies older than 30 days.
    struct ListeningLog loadListeningLog() const;
    std::expected<void, QString> saveListeningLog(const struct ListeningLog& log, Date now) const;
    // Forgets every album but keeps the serial counter; also drops every damaged copy and the
    // album-notes and singles caches.
    std::expected<void, QString> clearListeningHistory() const;

    // "album-notes.json", newest last, at most 200 entries.
    std::optional<struct AlbumNotes> cachedAlbumNotes(const QString& artist, const QString& album) const;
    // For a song known only by artist and title: the artist's newest notes that list the title,
    // else the artist's newest notes.
    std::optional<struct AlbumNotes> cachedAlbumNotesByTitle(const QString& artist, const QString& title) const;
    std::expected<void, QString> cacheAlbumNotes(const struct AlbumNotes& notes) const;

    // "singles.json", newest last, at most 500 answers, one per track.
    std::optional<bool> cachedSingle(const QString& trackID) const;
    std::expected<void, QString> cacheSingle(bool isSingle, const QString& trackID) const;

    // Recomputes the etching, wear and album plays of the saved "state.json" from the listening log
    // and these options; true when the file was rewritten, false when there was nothing to change.
    std::expected<bool, QString> refreshEtching(const DeckCustomization::Options& options) const;

    // ---- Resting choices, last-played options, setup counts, host markers ----
    // (The record types are declared in Resting/RestingScene.h and Resting/LastPlayedOptions.h.)

    // "resting.json" holds the scene and the last-played options side by side; each writer keeps the
    // half it does not change. Readers never fail: the plain scene and the default options stand in.
    // A file of an older build that names only a preset reads as that preset's scene.
    struct RestingScene loadRestingScene() const;
    std::expected<void, QString> saveRestingScene(const struct RestingScene& scene) const;
    struct LastPlayedOptions loadLastPlayedOptions() const;
    std::expected<void, QString> saveLastPlayedOptions(const struct LastPlayedOptions& options) const;

    // Empty marker files by which the programs tell each other what they cannot share otherwise.
    // "host-quit": the main program has quit.
    bool hostQuit() const;
    std::expected<void, QString> markHostQuit() const;
    void clearHostQuit() const;  // a missing marker included, failures are ignored
    // "host-away": the displays sleep or the login session is inactive.
    bool hostAway() const;
    void setHostAway(bool away) const;
    // "desktop-covered": every placed desktop widget is hidden behind windows.
    bool desktopCovered() const;
    void setDesktopCovered(bool covered) const;
    // "spins-in-low-power": the record keeps turning in Low Power Mode.
    bool spinsInLowPower() const;
    void setSpinsInLowPower(bool spins) const;
    // "changed-at": its modification date is the last time something other than the player observer
    // changed what the deck shows.
    std::optional<Date> changedAt() const;
    std::expected<void, QString> markChanged() const;
    // (The "welcome-seen" marker is declared with the automation refusals below.)

    // ---- Cover art, colours, recent covers, glow, platter, slipmat ----
    // (The record types are declared in Artwork/ArtworkColor.h, Artwork/LastPlayed.h, Surfaces/AlbumGlow.h,
    // Surfaces/PlatterSurface.h and Slipmat/Slipmat.h.)

    // "artwork-colors.json": the cover's dominant colours, most prominent first; the empty list when
    // the file is missing or does not decode.
    std::vector<struct ArtworkColor> loadArtworkColors() const;
    std::expected<void, QString> saveArtworkColors(const std::vector<struct ArtworkColor>& colors) const;

    // "last-played.json": the song shown while nothing plays; nothing when missing or undecodable.
    std::optional<struct LastPlayed> loadLastPlayed() const;
    // Keeps the file equal to the state's song; true when it wrote. A state without a track id, or
    // playing an advertisement, changes nothing.
    std::expected<bool, QString> recordLastPlayed(const PlayerState& state) const;

    // "recent-covers": small copies of the latest covers, one per album, at most recentCoverLimit.
    static constexpr int recentCoverLimit() { return 5; }
    // Stores a 176-pixel copy of the cover under the song's album, dated `now`, and drops the oldest
    // past the limit. Data that is no picture is skipped without an error.
    std::expected<void, QString> saveRecentCover(const QByteArray& artwork, const struct LastPlayed& of, Date now) const;
    // The stored covers' paths, newest first, without the cover of `before` when a song is given.
    // A cover listed here may be deleted a moment later by the main program.
    QStringList recentCovers(const std::optional<struct LastPlayed>& before) const;

    // "album-glow.json": present only while a glow is known. Saving no glow deletes the file.
    std::optional<struct AlbumGlow> loadAlbumGlow() const;
    std::expected<void, QString> saveAlbumGlow(const std::optional<struct AlbumGlow>& glow) const;
    // The glow of a cover; artwork that is no picture deletes the file.
    std::expected<void, QString> saveAlbumGlow(const QByteArray& fromArtwork) const;

    // "platter.json": the platter material; machined aluminium when nothing usable is saved.
    PlatterSurface loadPlatterSurface() const;
    std::expected<void, QString> savePlatterSurface(PlatterSurface surface) const;

    // The photo slipmat: "slipmat.json" (framing and tone; a slipmat exists exactly when it reads),
    // "slipmat-share.jpg" (the kept photo) and "slipmat.jpg" (the rendered mat).
    QString slipmatFileURL() const { return fileURL(QStringLiteral("slipmat.jpg")); }
    QString slipmatShareURL() const { return fileURL(QStringLiteral("slipmat-share.jpg")); }
    std::optional<struct SlipmatSettings> loadSlipmat() const;
    // The kept photo; a null image when it is missing or does not decode.
    class QImage loadSlipmatPhoto() const;
    // The mat rendered afresh from the kept photo at `side`; a null image without a slipmat.
    class QImage renderSlipmat(int side, const struct SlipmatDuotone& duotone) const;
    // Keeps `photo` (a null image keeps the photo already kept), writes the settings and renders
    // "slipmat.jpg". Not transactional: a failed render leaves the new settings beside the old mat.
    std::expected<void, QString> saveSlipmat(const struct SlipmatSettings& settings, const class QImage& photo,
                                             const struct SlipmatDuotone& duotone) const;
    // Renders a duotone mat again in new colours; false (nothing changed) for other tones, without a
    // slipmat, or when the render or write fails.
    bool retoneSlipmat(const struct SlipmatDuotone& duotone) const;
    // Deletes the three files; missing ones and failures are ignored.
    void removeSlipmat() const;

    // ---- Full screen and the screen saver ----
    // (The payload is declared in Display/FullScreenPayload.h.)

    // "fullscreen-scene.txt": the full-screen scene the main program shows, for the screen saver. The
    // text trimmed at both ends (possibly empty); nothing when the file is missing or is not UTF-8.
    std::optional<QString> loadFullScreenScene() const;
    std::expected<void, QString> saveFullScreenScene(const QString& scene) const;
    // The page payload rebuilt from the container alone: a quit or absent main program shows as nothing
    // playing, a cover goes along only when it is the playing song's, and every missing or damaged file
    // falls back to its default. Rereads every file on each call.
    struct FullScreenPayload screenSaverPayload(bool hostRunning, bool reduceMotion, Date now) const;

    // ---- Command token, automation refusals, helper copies ----

    // "now-playing-helper": the folder holding the checked copies of the now-playing helper's files,
    // from which the helper is run. Only the helper's preparation writes in it.
    QString nowPlayingHelperFolder() const;

    // The main program's per-launch command token in "command-token": a new one from the secure random
    // source (the write error otherwise), the one a launch listens with, and the one a widget sends with.
    std::expected<QString, QString> newCommandToken() const;
    std::optional<QString> launchCommandToken() const;
    std::optional<QString> loadCommandToken() const;

    // "automation-denied.json": the players that refused Automation. Reading never fails (names of no
    // player are skipped); only the main program writes it.
    std::set<MusicPlayer> loadAutomationDenied() const;
    std::expected<void, QString> saveAutomationDenied(const std::set<MusicPlayer>& players) const;
    // Whether a widget shows a press before the host has acted on it: only when the host runs and the
    // player (or, without one, every player) can be expected to obey.
    bool showsPressesEarly(std::optional<MusicPlayer> player, bool hostRunning) const;

    // The "welcome-seen" marker: set once the welcome sheet was seen. Failures are ignored.
    bool hasSeenWelcome() const;
    void setHasSeenWelcome(bool seen) const;
};

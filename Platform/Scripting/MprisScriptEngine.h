#pragma once
// The script engine of a Linux desktop. There is no inter-application scripting here, so it carries
// out exactly the program's own fixed script texts over the players' media interface (MPRIS) on the
// session bus. Which texts those are, and what each asks, the program says through its vocabulary;
// every other text fails like a script that does not compile.
//
// A browser's media session stands in for its YouTube Music tab: its title, artist, album, cover,
// playing state, position and duration are read from it; shuffle, repeat, advertisements and the
// page's playback mode cannot be read, and the shuffle and repeat buttons cannot be pressed. A
// session that names neither its page nor a web cover (Chromium's) cannot be told from another
// site's and is read as the tab; one that names no video is known by its song.

#include "DesktopPlayerTracker.h"
#include "MprisBus.h"
#include "MprisMirror.h"
#include "ScriptEngine.h"
#include "ScriptRequest.h"

#include <QDBusConnection>
#include <QStringList>

#include <functional>
#include <optional>

// How an application shows itself on the session bus.
struct ScriptTarget {
    QStringList busNames;  // media-player names only it owns ("name" or "name.instanceN")
    // For a browser, its bundle identifier: its sessions are those the shared rule of BrowserSessions
    // gives it, the very ones the now-playing helper reports as that browser's.
    std::optional<QString> browser;
    // The desktop's own music player: whichever player the tracker follows (DesktopPlayers).
    bool desktopPlayer = false;
};

class MprisScriptEngine final : public ScriptEngine {
public:
    using Vocabulary = std::function<std::optional<ScriptRequest>(const QString& source)>;
    using Targets = std::function<std::optional<ScriptTarget>(const QString& bundleID)>;

    MprisScriptEngine(Vocabulary vocabulary, Targets targets, QDBusConnection connection = QDBusConnection::sessionBus(),
                      std::shared_ptr<DesktopPlayerTracker> desktopPlayers = DesktopPlayerTracker::session());
    // Reads the players from the mirror's copy instead of asking the bus, so nothing it does waits;
    // while `mirror` gives none, the session bus is asked.
    using Mirror = std::function<std::shared_ptr<const MprisMirror>()>;
    MprisScriptEngine(Vocabulary vocabulary, Targets targets, Mirror mirror,
                      std::shared_ptr<DesktopPlayerTracker> desktopPlayers = DesktopPlayerTracker::session());

    std::expected<std::shared_ptr<const CompiledScript>, ScriptError> compile(const QString& source) const override;
    // Not running (-600) when no media-player name of the application has an owner, else granted:
    // the bus asks nobody's consent, so asking the user does nothing.
    int permissionToAutomate(const QString& bundleID, bool askUserIfNeeded) const override;
    // Nobody is asked: any program of the session may read and control a player on its bus.
    bool asksUserForConsent() const override { return false; }

    // Carries out one request synchronously.
    std::expected<ScriptValue, ScriptError> perform(const ScriptRequest& request) const;

    // The window identifier a media session is known by in browser scripts: the part of its bus name
    // after the media-player prefix, with everything but ASCII letters, digits and "-" made "-".
    static QString windowID(const QString& busName);
    // Spotify's own name of the track a player's metadata describes ("spotify:track:ID").
    static QString spotifyTrackURI(const QVariantMap& metadata);
    // The identifier of the track a desktop player's metadata describes: its "mpris:trackid", with a
    // digest of the file's address when it names one (players that number tracks by their place in a
    // queue give every file they open the same one); a digest of the song when it names no track.
    // The same for as long as the track plays; empty when the metadata names nothing.
    static QString desktopTrackID(const QVariantMap& metadata);
    // The picture a desktop player names as its cover: the bytes of a local file (at most
    // `byteLimit`), or the address of one on the web ("https" or "http") as text; missing otherwise.
    static ScriptValue desktopArtwork(const QVariantMap& metadata, qint64 byteLimit);

    const std::shared_ptr<DesktopPlayerTracker>& desktopPlayers() const { return desktopPlayers_; }

private:
    std::expected<QStringList, ScriptError> sessions(const MprisBus& bus, const ScriptTarget& target) const;

    Vocabulary vocabulary_;
    Targets targets_;
    QDBusConnection connection_;
    MprisBus bus(int timeoutMs) const;

    Mirror mirror_;
    std::shared_ptr<DesktopPlayerTracker> desktopPlayers_;
};

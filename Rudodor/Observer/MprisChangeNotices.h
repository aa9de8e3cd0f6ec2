#pragma once
// The players' change notices on Linux: nothing posts Spotify's "PlaybackStateChanged" or the music
// player's "playerInfo" here, so this bridge follows the players' copies in the mirror of the session
// bus and delivers the notice with the user info a reading expects ("Player State", the track
// identifier, "Name", "Artist", "Album", "Track Number").
// The mirror hears the players' signals on its own thread, keeps only their owners', reads each
// player at most once a pacing interval and hands over one change a player at a time, so a player
// that floods the bus costs this thread at most one notice a pacing interval.
// The desktop's music player is whichever player the shared tracker follows: a change of any player
// that may stand for it asks the tracker again (from the mirror, without a bus call), and the notice
// comes from the one it follows, also when the choice moves to another player or the last one leaves
// (then as a stop).

#include "DesktopPlayerTracker.h"
#include "PlayerObserver.h"

#include "MprisMirror.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class MprisChangeNotices final : public QObject, public PlayerChangeNotices {
    Q_OBJECT
public:
    struct Source {
        QString busName;           // "org.mpris.MediaPlayer2.spotify"; empty for the desktop's music player
        QString notificationName;  // "com.spotify.client.PlaybackStateChanged"
        QString trackIDKey;        // "Track ID"
        bool desktopPlayer = false;
    };

    MprisChangeNotices(std::shared_ptr<const MprisMirror> mirror, std::vector<Source> sources, Handler handler,
                       std::shared_ptr<DesktopPlayerTracker> desktopPlayers = DesktopPlayerTracker::session());

    // Spotify and the desktop's music player (in Apple Music's place).
    static std::vector<Source> supported();

    // The notice's user info from the player's properties; "Stopped" without a status.
    static QVariantMap userInfo(const QVariantMap& playerProperties, const Source& source);

private:
    void changed(const MprisMirror::Change& change);
    // Asks the tracker which player stands for the music player and delivers its notice when the
    // choice moved or the player that spoke is the one followed.
    void followDesktopPlayer(const std::optional<QString>& spoke);
    const Source* sourceOf(const QString& busName) const;
    const Source* desktopSource() const;

    std::shared_ptr<const MprisMirror> mirror_;
    std::vector<Source> sources_;
    Handler handler_;
    std::shared_ptr<DesktopPlayerTracker> desktopPlayers_;
    // The player the last desktop notice came from; empty after a stop was delivered.
    std::optional<QString> followed_;
    // Last: it stops the deliveries before anything they use goes.
    MprisMirror::Subscription subscription_;
};

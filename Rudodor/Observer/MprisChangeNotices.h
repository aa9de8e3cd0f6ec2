#pragma once
// The players' change notices on Linux: nothing posts Spotify's "PlaybackStateChanged" or the music
// player's "playerInfo" here, so this bridge watches the players' media-player interface on the
// session bus (PropertiesChanged and Seeked, from the current owner of a player's name only) and
// delivers the notice with the user info a reading expects ("Player State", the track identifier,
// "Name", "Artist", "Album", "Track Number").
// Any program may send these signals, often many a second: the owners of the players' names are
// kept from the bus's own NameOwnerChanged, so a signal is judged without a call to the bus and only
// the owners' are read, and a player's signals are gathered and read once a pacing interval, its
// own player's read never waited for, so a player that floods the bus cannot hold up the program.
// The desktop's music player is whichever player the shared tracker follows: a signal of any player
// that may stand for it asks the tracker again, and the notice comes from the one it follows, also
// when the choice moves to another player or the last one leaves (then as a stop).

#include "DesktopPlayerTracker.h"
#include "PlayerObserver.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>

class MprisChangeNotices final : public QObject, public PlayerChangeNotices {
    Q_OBJECT
public:
    struct Source {
        QString busName;           // "org.mpris.MediaPlayer2.spotify"; empty for the desktop's music player
        QString notificationName;  // "com.spotify.client.PlaybackStateChanged"
        QString trackIDKey;        // "Track ID"
        bool desktopPlayer = false;
    };

    MprisChangeNotices(QDBusConnection connection, std::vector<Source> sources, Handler handler,
                       std::shared_ptr<DesktopPlayerTracker> desktopPlayers = DesktopPlayerTracker::session());

    // Spotify and the desktop's music player (in Apple Music's place).
    static std::vector<Source> supported();

    // The notice's user info from the player's properties; "Stopped" without a status.
    static QVariantMap userInfo(const QVariantMap& playerProperties, const Source& source);

private slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated,
                           const QDBusMessage& message);
    void seeked(qlonglong position, const QDBusMessage& message);
    void nameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    // Gathers a signal of a player's owner for the next paced reading.
    void note(const QString& sender, const QVariantMap& changed);
    void schedule();
    void flush();
    void deliverFrom(const QString& sender, const QVariantMap& changed);
    // Asks the tracker which player stands for the music player and delivers its notice when the
    // choice moved or the player that spoke is the one followed.
    void followDesktopPlayer(const std::optional<QString>& spoke);
    const Source* sourceOf(const QString& busName) const;
    const Source* desktopSource() const;

    QDBusConnection connection_;
    std::vector<Source> sources_;
    Handler handler_;
    std::shared_ptr<DesktopPlayerTracker> desktopPlayers_;
    // The players' bus names that have an owner, with that owner's unique name.
    std::map<QString, QString> owners_;
    // The player the last desktop notice came from; empty after a stop was delivered.
    std::optional<QString> followed_;
    // What the owners said since the last reading, by sender; at most one entry a player.
    std::map<QString, QVariantMap> pending_;
    // Senders whose reading has not answered yet: never two at once for one player.
    std::set<QString> reading_;
    QTimer pacer_;
    std::chrono::steady_clock::time_point lastFlush_{};
};

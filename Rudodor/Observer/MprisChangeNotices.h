#pragma once
// The players' change notices on Linux: nothing posts Spotify's "PlaybackStateChanged" here, so this
// bridge watches the player's media-player interface on the session bus (PropertiesChanged and
// Seeked, from the current owner of its bus name only) and delivers the notice with the user info a
// reading expects ("Player State", "Track ID", "Name", "Artist", "Album", "Track Number").
// Any program may send these signals, often many a second: the owners of the players' names are
// kept from the bus's own NameOwnerChanged, so a signal is judged without a call to the bus and only
// the owner's are read.

#include "PlayerObserver.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <map>

class MprisChangeNotices final : public QObject, public PlayerChangeNotices {
    Q_OBJECT
public:
    struct Source {
        QString busName;           // "org.mpris.MediaPlayer2.spotify"
        QString notificationName;  // "com.spotify.client.PlaybackStateChanged"
        QString trackIDKey;        // "Track ID"
    };

    MprisChangeNotices(QDBusConnection connection, std::vector<Source> sources, Handler handler);

    // Spotify, the one player with a change notice that runs on Linux.
    static std::vector<Source> supported();

    // The notice's user info from the player's properties; "Stopped" without a status.
    static QVariantMap userInfo(const QVariantMap& playerProperties, const Source& source);

private slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated,
                           const QDBusMessage& message);
    void seeked(qlonglong position, const QDBusMessage& message);
    void nameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    void deliverFrom(const QString& sender);
    const Source* sourceOf(const QString& busName) const;
    const Source* sourceOwnedBy(const QString& sender) const;

    QDBusConnection connection_;
    std::vector<Source> sources_;
    Handler handler_;
    // The players' bus names that have an owner, with that owner's unique name.
    std::map<QString, QString> owners_;
};

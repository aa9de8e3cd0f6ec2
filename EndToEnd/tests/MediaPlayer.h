#pragma once
// The media player of the tests' own: a desktop music player on the session bus, answering from
// tables (FakeMprisPlayer), and the tables of a song.

#include "../../Platform/Scripting/tests/FakeMprisPlayer.h"

#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

namespace mediaplayer {

inline QString busName() { return QStringLiteral("org.mpris.MediaPlayer2.strawberry"); }

inline QVariantMap root() { return {{"Identity", "Strawberry"}, {"DesktopEntry", "org.strawberrymusicplayer.strawberry"}}; }

inline QVariantMap metadata(const QString& track, const QString& title)
{
    return {{"mpris:trackid", QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/example/Track/") + track))},
            {"xesam:title", title},
            {"xesam:artist", QStringList{"Ada Lind"}},
            {"xesam:album", "Quiet Rooms"},
            {"mpris:length", qlonglong(180'000'000)}};
}

// The player interface's table with `status` ("Playing", "Paused") and the song.
inline QVariantMap player(const QString& status, const QString& track, const QString& title)
{
    return {{"PlaybackStatus", status},
            {"Position", qlonglong(20'000'000)},
            {"Shuffle", false},
            {"LoopStatus", "None"},
            {"Metadata", metadata(track, title)}};
}

}  // namespace mediaplayer

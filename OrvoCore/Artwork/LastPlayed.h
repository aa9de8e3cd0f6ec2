#pragma once
// The song that played last, shown on the resting deck while nothing plays, and the name under
// which its album's cover is kept in "recent-covers".

#include "Json.h"
#include "Player/MusicPlayer.h"

#include <QString>

#include <optional>

class PlayerState;

struct LastPlayed {
    QString trackID;
    QString title;
    QString artist;
    std::optional<MusicPlayer> player;
    std::optional<QString> album;
    std::optional<qint64> wearLevel;  // ring wear 0…3

    // "Last played · Title — Artist"
    QString quietLine() const;

    // The file name of the album's cover in "recent-covers": 16 lower-case hexadecimal digits of a
    // digest of the album key (the track id standing in for a missing album), and ".jpg". Songs of
    // one album share one name.
    QString coverName() const;

    bool operator==(const LastPlayed&) const = default;

    // A "player" that names no player reads as none; "trackID", "title" and "artist" are required.
    static json::Result<LastPlayed> fromJson(const QJsonValue& value, const QString& path);
    json::Result<QJsonObject> toJson() const;
};

// The state's song; nothing without a track id or for a Spotify advertisement.
std::optional<LastPlayed> lastPlayed(const PlayerState& state);

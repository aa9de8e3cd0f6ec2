#pragma once
// What every host of the turntable page (full screen, the live wallpaper per display, the screen saver)
// sends to the page: the song, its album position and cover, the scene and the wallpaper settings.
// Hosts build it with the one constructor below, compare it with the payload sent last and send only
// a changed one.

#include "Artwork/ArtworkColor.h"
#include "Display/LiveWallpaperCustom.h"
#include "Display/LiveWallpaperInsets.h"
#include "Json.h"
#include "Notes/AlbumNotes.h"
#include "Player/PlayerState.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QVariant>

#include <expected>
#include <optional>
#include <utility>
#include <vector>

struct FullScreenPayload {
    QString title;
    QString artist;
    std::optional<QString> album;
    std::optional<qint64> trackNumber;  // 1-based
    std::optional<QString> side;        // "A" or "B"
    std::optional<QString> year;
    std::vector<QString> tracks;
    std::vector<double> trackLengths;  // empty, or one per track
    bool isPlaying = false;
    std::optional<double> position;    // seconds at `positionAt`
    std::optional<double> duration;    // present only when above 0
    std::optional<double> positionAt;  // seconds since 1970
    std::optional<QString> artwork;    // a web or "data:" address
    std::optional<QString> artworkID;  // equal identities mean the same picture
    std::vector<QString> colors;       // "#rrggbb"
    bool nothingPlaying = true;
    QString scene = defaultScene();
    bool reduceMotion = false;
    double spinPeriod = 18;
    std::optional<LiveWallpaper::Insets> insets;
    std::optional<LiveWallpaper::Custom> custom;

    // Memberwise; decoding uses it. Hosts build payloads only with the constructor below.
    FullScreenPayload() = default;
    // The payload for a state: nothing loaded drops every song field and the cover; the album position
    // comes from the notes; the scene resolves to an offered look, a known scene or "colorfield"; the
    // custom settings go along only for the looks that take them and only when they are not the default.
    FullScreenPayload(const PlayerState& state, const std::optional<AlbumNotes>& notes,
                      const std::vector<ArtworkColor>& colors, std::optional<QString> artwork,
                      std::optional<QString> artworkID, const QString& scene, bool reduceMotion, double spinPeriod,
                      std::optional<LiveWallpaper::Insets> insets, std::optional<LiveWallpaper::Custom> custom);

    bool operator==(const FullScreenPayload&) const = default;

    static QString defaultScene() { return QStringLiteral("colorfield"); }
    // The full-screen scenes (id, name), in the order the pickers list them.
    static const std::vector<std::pair<QString, QString>>& sceneNames();
    static const QSet<QString>& scenes();

    // A kind that may be logged publicly for the "kind" of an error the page reports: one of the
    // script engine's own error names, else "Error". No free text from the page passes.
    static QString errorKind(const QVariant& kind);
    // The light of the "window" scene at a local hour of the day (hour + minutes / 60).
    static QString windowLight(double hour);

    // Optional members are written as null except "custom", which is left out when absent. A number
    // that is not finite fails the whole payload.
    json::Result<QJsonObject> toJson() const;
    static json::Result<FullScreenPayload> fromJson(const QJsonValue& value, const QString& path);

    // The compact JSON text, or the reason it cannot be sent.
    std::expected<QByteArray, QString> encoded() const;
    // The script that hands the payload to the page: "Rudodor.update(" JSON ")". Built only from the
    // JSON writer's output, so nothing in the payload can change what the script does.
    std::expected<QString, QString> updateScript() const;
};

#pragma once
// The liner notes of an album (artist, title, year, label, track list and lengths), looked up once
// per album and cached in "album-notes.json" so that every program can show them offline.

#include "Json.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

struct AlbumNotes {
    QString artist;  // as the player reported it when the notes were looked up
    QString album;
    std::optional<QString> year;
    std::optional<QString> label;
    std::vector<QString> tracks;  // disc, then track order
    std::optional<std::vector<double>> lengths;  // seconds, one per track; only when every track has one

    AlbumNotes() = default;
    AlbumNotes(QString artist, QString album, std::optional<QString> year, std::optional<QString> label,
               std::vector<QString> tracks)
        : artist(std::move(artist)), album(std::move(album)), year(std::move(year)), label(std::move(label)),
          tracks(std::move(tracks))
    {
    }

    bool operator==(const AlbumNotes&) const = default;

    // Year and label, those present, joined by " · ".
    std::optional<QString> yearAndLabel() const;

    // "A" or "B": the second half of the tracks (the larger half goes to side A) is side B.
    static QString side(std::int64_t ofTrack, std::int64_t of);

    // Zero-based row of the playing song, by title first and track number second.
    std::optional<int> row(const QString& ofTitle, std::optional<std::int64_t> trackNumber) const;

    // Same artist (ignoring case) and the same album once store decorations are taken off.
    bool matches(const QString& artist, const QString& album) const;

    // The title without case, a " - Single" or " - EP" ending, a bracketed tail, or outer spaces.
    static QString matchKey(const QString& text);

    static json::Result<AlbumNotes> fromJson(const QJsonValue& value, const QString& path);
    json::Result<QJsonObject> toJson() const;
};

// Trims spaces, tabs and other space separators at both ends; line breaks stay.
QString trimmingSpaces(const QString& text);

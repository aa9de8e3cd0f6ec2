#pragma once
// Whether the song is a single (drawn as a seven-inch record at 45 rpm): asked once per track of
// the iTunes Search API and cached in "singles.json".

#include "Json.h"
#include "Net/HttpFetch.h"
#include "Options/DeckCustomization.h"
#include "Player/PlayerState.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>

class SharedStore;

namespace Singles {

// 33⅓ rpm against 45 rpm, and a 7-inch record against a 12-inch one.
inline constexpr double speedRatio = (100.0 / 3.0) / 45.0;
inline constexpr double sizeRatio = 7.0 / 12.0;
inline constexpr int trackLimit = 3;
inline constexpr int cacheSize = 500;

struct CachedAnswer {
    QString trackID;
    bool isSingle = false;

    bool operator==(const CachedAnswer&) const = default;
    static json::Result<CachedAnswer> fromJson(const QJsonValue& value, const QString& path);
    json::Result<QJsonObject> toJson() const;
};

// False for advertisements, podcast episodes and local files.
bool canLookUp(const QString& trackID);

std::optional<QUrl> searchURL(const QString& artist, const QString& title);

bool isSingle(const QString& collectionName, std::optional<std::int64_t> trackCount);

// True or false, or nothing when the answer cannot be read.
std::optional<bool> isSingle(const QByteArray& searchResponse, const QString& artist, const QString& title);

// The program's fetch for the search (HTTPS, status 200 only).
void fetch(const QUrl& url, HttpFetchCompletion done);

// The cached answer at once; otherwise asks the service. Failures answer false and cache nothing.
void lookUp(const QString& trackID, const QString& artist, const QString& title, const SharedStore& store,
            HttpFetch fetch, std::function<void(bool)> completion);
inline void lookUp(const QString& trackID, const QString& artist, const QString& title, const SharedStore& store,
                   std::function<void(bool)> completion)
{
    lookUp(trackID, artist, title, store, &Singles::fetch, std::move(completion));
}

}  // namespace Singles

// Whether the record is drawn as a single: singles go on 7-inch records and this song is one.
bool drawsSingle(const DeckCustomization::Options& options, const PlayerState& state);

// Seconds per turn for this state: a single turns at 45 rpm against the chosen LP speed.
double spinPeriod(const DeckCustomization::Options& options, const PlayerState& state);

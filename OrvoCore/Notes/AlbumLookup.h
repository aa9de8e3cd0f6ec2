#pragma once
// Looks an album's liner notes up in the iTunes Search API (a search, then the album's track list)
// and keeps them in the shared store's cache.

#include "Net/HttpFetch.h"
#include "Notes/ITunesSearch.h"
#include "Notes/AlbumNotes.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class SharedStore;

namespace AlbumLookup {

// An answer of the service. A key that is missing or null reads as absent; one of another type
// makes the whole answer unreadable.
struct Response {
    struct Result {
        std::optional<QString> wrapperType;
        std::optional<std::int64_t> collectionId;
        std::optional<QString> collectionName;
        std::optional<QString> artistName;
        std::optional<QString> copyright;
        std::optional<QString> releaseDate;
        std::optional<QString> trackName;
        std::optional<std::int64_t> trackNumber;
        std::optional<std::int64_t> discNumber;
        std::optional<std::int64_t> trackTimeMillis;

        static json::Result<Result> fromJson(const QJsonValue& value, const QString& path);
    };
    std::vector<Result> results;

    static json::Result<Response> fromJson(const QJsonValue& value, const QString& path);
    static std::optional<Response> decoding(const QByteArray& body);
};

std::optional<QUrl> searchURL(const QString& artist, const QString& album);
std::optional<QUrl> lookupURL(std::int64_t collectionID);

// The label from a copyright line: "℗ 2019 Some Records" gives "Some Records".
std::optional<QString> label(const std::optional<QString>& copyright);

// The first result by this artist (ignoring case) whose collection is the album.
std::optional<Response::Result> chosenAlbum(const Response& search, const QString& artist, const QString& album);

// Notes from the chosen search result, without tracks.
AlbumNotes notes(const Response::Result& album, const QString& artist, const QString& albumTitle);

// Fills the track list (and lengths, when every song has one) from a track-list answer.
void addTracks(AlbumNotes& notes, const Response& trackList);

using Completion = std::function<void(std::optional<AlbumNotes>)>;

// Cached notes at once; otherwise asks the service through `fetch` and caches what it learnt.
// Nothing when the search itself could not be fetched. Runs on the calling thread's event loop.
void lookUp(const QString& artist, const QString& album, const SharedStore& store, HttpFetch fetch,
            Completion completion);
// The same with the program's own fetch.
inline void lookUp(const QString& artist, const QString& album, const SharedStore& store, Completion completion)
{
    lookUp(artist, album, store, &ITunesSearch::fetch, std::move(completion));
}

}  // namespace AlbumLookup

/*
 * Finds an album's notes with up to two requests: a search that picks the album, then a lookup of
 * its songs. lookUp drives the rest: it asks the cache first, then chosenAlbum and notes turn the
 * search answer into notes without tracks, and addTracks fills those from the second answer. Both
 * requests go through the fetch it is given, and each path ends in the completion. The other
 * functions work only on their arguments.
 */
#include "Notes/AlbumLookup.h"

#include "Notes/ITunesSearch.h"
#include "Store/SharedStore.h"

#include <QRegularExpression>

#include <algorithm>

namespace AlbumLookup {

json::Result<Response::Result> Response::Result::fromJson(const QJsonValue& value, const QString& path)
{
    auto in = json::ObjectReader::of(value, path);
    Result r;
    r.wrapperType = in.optional<QString>("wrapperType");
    r.collectionId = in.optional<std::int64_t>("collectionId");
    r.collectionName = in.optional<QString>("collectionName");
    r.artistName = in.optional<QString>("artistName");
    r.copyright = in.optional<QString>("copyright");
    r.releaseDate = in.optional<QString>("releaseDate");
    r.trackName = in.optional<QString>("trackName");
    r.trackNumber = in.optional<std::int64_t>("trackNumber");
    r.discNumber = in.optional<std::int64_t>("discNumber");
    r.trackTimeMillis = in.optional<std::int64_t>("trackTimeMillis");
    return in.finish(std::move(r));
}

json::Result<Response> Response::fromJson(const QJsonValue& value, const QString& path)
{
    auto in = json::ObjectReader::of(value, path);
    Response response;
    response.results = in.required<std::vector<Result>>("results");
    return in.finish(std::move(response));
}

std::optional<Response> Response::decoding(const QByteArray& body)
{
    auto r = json::decodeDocument<Response>(body);
    if (!r) return std::nullopt;
    return std::move(*r);
}

std::optional<QUrl> searchURL(const QString& artist, const QString& album)
{
    return ITunesSearch::address(QStringLiteral("/search"), {{QStringLiteral("term"), artist + QLatin1Char(' ') + album},
                                                             {QStringLiteral("media"), QStringLiteral("music")},
                                                             {QStringLiteral("entity"), QStringLiteral("album")},
                                                             {QStringLiteral("limit"), QStringLiteral("10")}});
}

std::optional<QUrl> lookupURL(std::int64_t collectionID)
{
    return ITunesSearch::address(QStringLiteral("/lookup"), {{QStringLiteral("id"), QString::number(collectionID)},
                                                             {QStringLiteral("entity"), QStringLiteral("song")}});
}

// The pattern can match nothing at all, so text without a leading sign or year just has its ends
// trimmed. "© 1999" leaves an empty rest and gives no label; "4AD" keeps its digit, since only
// four digits in a row count as a year.
std::optional<QString> label(const std::optional<QString>& copyright)
{
    if (!copyright) return std::nullopt;
    static const QRegularExpression leading(QStringLiteral("^[\u2117\u00A9\\s]*(\\d{4})?\\s*"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    QString rest = *copyright;
    const auto m = leading.match(rest);
    if (m.hasMatch()) rest.remove(0, m.capturedEnd());
    rest = trimmingSpaces(rest);
    if (rest.isEmpty()) return std::nullopt;
    return rest;
}

// Both names go through matchKey, so a result called "Blue (Deluxe)" is taken for the album
// "Blue". A result without a collection id is passed over because lookUp reads that id unchecked
// for the second request.
std::optional<Response::Result> chosenAlbum(const Response& search, const QString& artist, const QString& album)
{
    const QString wanted = AlbumNotes::matchKey(album);
    for (const auto& result : search.results) {
        if (!result.collectionId || !result.artistName) continue;
        if (result.artistName->compare(artist, Qt::CaseInsensitive) != 0) continue;
        if (AlbumNotes::matchKey(result.collectionName.value_or(QString())) != wanted) continue;
        return result;
    }
    return std::nullopt;
}

AlbumNotes notes(const Response::Result& album, const QString& artist, const QString& albumTitle)
{
    std::optional<QString> year;
    // The date is taken as text that opens with the year: "1975-09-12T07:00:00Z" gives "1975".
    if (album.releaseDate) year = album.releaseDate->left(4);
    // Artist and title stay as the caller gave them, so AlbumNotes::matches later compares the
    // names the lookup was asked for.
    return AlbumNotes(artist, albumTitle, year, label(album.copyright), {});
}

void addTracks(AlbumNotes& notes, const Response& trackList)
{
    // These point into the answer, which must outlive them; entries that are not named tracks,
    // such as the album's own, are left out.
    std::vector<const Response::Result*> songs;
    for (const auto& r : trackList.results)
        if (r.wrapperType == QStringLiteral("track") && r.trackName) songs.push_back(&r);
    // A song without a disc number counts as disc 1, and one without a track number as 0, ahead of
    // the numbered ones. Songs at (2,1), (1,2) and (1,1) come out as (1,1), (1,2), (2,1); equal
    // pairs keep the order of the answer.
    std::stable_sort(songs.begin(), songs.end(), [](const auto* a, const auto* b) {
        const auto ka = std::pair{a->discNumber.value_or(1), a->trackNumber.value_or(0)};
        const auto kb = std::pair{b->discNumber.value_or(1), b->trackNumber.value_or(0)};
        return ka < kb;
    });
    notes.tracks.clear();
    std::vector<double> lengths;
    for (const auto* song : songs) {
        notes.tracks.push_back(*song->trackName);
        if (song->trackTimeMillis && *song->trackTimeMillis > 0) lengths.push_back(double(*song->trackTimeMillis) / 1000.0);
    }
    // One song without a positive length drops the whole list, since a gap would shift each later
    // length onto the wrong track. 215000 ms is kept as 215.0 seconds.
    if (!songs.empty() && lengths.size() == songs.size()) notes.lengths = std::move(lengths);
    else notes.lengths.reset();
}

void lookUp(const QString& artist, const QString& album, const SharedStore& store, HttpFetch fetch,
            Completion completion)
{
    if (auto cached = store.cachedAlbumNotes(artist, album)) {
        completion(std::move(cached));
        return;
    }
    const auto search = searchURL(artist, album);
    if (!search) {
        completion(std::nullopt);
        return;
    }
    // A failure to cache costs only a repeated lookup later; the notes are shown anyway.
    auto keep = [store, completion](const AlbumNotes& notes) {
        (void)store.cacheAlbumNotes(notes);
        completion(notes);
    };
    // The callbacks hold copies of what they need, the fetch included, because they may run after
    // this function has returned.
    fetch(*search, [artist, album, fetch, keep, completion](HttpFetchResult answer) {
        if (!answer) {
            completion(std::nullopt);
            return;
        }
        const auto response = Response::decoding(*answer);
        const auto chosen = response ? chosenAlbum(*response, artist, album) : std::nullopt;
        if (!chosen) {
            // An answer without a matching album is kept as notes holding just the artist and
            // title, so a later lookup can be met from the cache.
            keep(AlbumNotes(artist, album, std::nullopt, std::nullopt, {}));
            return;
        }
        AlbumNotes found = notes(*chosen, artist, album);
        const auto trackList = lookupURL(*chosen->collectionId);
        if (!trackList) {
            keep(found);
            return;
        }
        fetch(*trackList, [found, keep](HttpFetchResult tracks) mutable {
            if (tracks) addTracks(found, Response::decoding(*tracks).value_or(Response{}));
            keep(found);
        });
    });
}

}  // namespace AlbumLookup

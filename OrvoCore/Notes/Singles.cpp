/*
 * Decides whether a song is a single and how fast its record turns. lookUp takes a cached answer
 * if there is one; otherwise it fetches a search, lets isSingle judge the body and stores the
 * verdict. Only a verdict reached from a readable answer is stored, so a failed request can be
 * tried again. drawsSingle and spinPeriod work from the player state and do not start a lookup.
 */
#include "Notes/Singles.h"

#include "Notes/ITunesSearch.h"
#include "Store/SharedStore.h"

namespace {

struct SearchResult {
    std::optional<QString> trackName;
    std::optional<QString> artistName;
    std::optional<QString> collectionName;
    std::optional<std::int64_t> trackCount;

    static json::Result<SearchResult> fromJson(const QJsonValue& value, const QString& path)
    {
        auto in = json::ObjectReader::of(value, path);
        SearchResult r;
        r.trackName = in.optional<QString>("trackName");
        r.artistName = in.optional<QString>("artistName");
        r.collectionName = in.optional<QString>("collectionName");
        r.trackCount = in.optional<std::int64_t>("trackCount");
        return in.finish(std::move(r));
    }
};

struct SearchResponse {
    std::vector<SearchResult> results;

    static json::Result<SearchResponse> fromJson(const QJsonValue& value, const QString& path)
    {
        auto in = json::ObjectReader::of(value, path);
        SearchResponse r;
        r.results = in.required<std::vector<SearchResult>>("results");
        return in.finish(std::move(r));
    }
};

// An absent text equals nothing, not even an empty one.
bool sameText(const std::optional<QString>& a, const QString& b)
{
    return a && a->compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

namespace Singles {

json::Result<CachedAnswer> CachedAnswer::fromJson(const QJsonValue& value, const QString& path)
{
    auto in = json::ObjectReader::of(value, path);
    CachedAnswer a;
    a.trackID = in.required<QString>("trackID");
    a.isSingle = in.required<bool>("isSingle");
    return in.finish(std::move(a));
}

json::Result<QJsonObject> CachedAnswer::toJson() const
{
    json::ObjectWriter out;
    out.set("trackID", trackID).set("isSingle", isSingle);
    return out.result();
}

// Only these three prefixes are refused; an empty or unknown identifier passes. lookUp does not
// call this itself, so the test is up to its callers.
bool canLookUp(const QString& trackID)
{
    for (const char* prefix : {"spotify:ad:", "spotify:episode:", "spotify:local:"})
        if (trackID.startsWith(QLatin1StringView(prefix))) return false;
    return true;
}

std::optional<QUrl> searchURL(const QString& artist, const QString& title)
{
    return ITunesSearch::address(QStringLiteral("/search"), {{QStringLiteral("term"), artist + QLatin1Char(' ') + title},
                                                             {QStringLiteral("media"), QStringLiteral("music")},
                                                             {QStringLiteral("entity"), QStringLiteral("song")},
                                                             {QStringLiteral("limit"), QStringLiteral("10")}});
}

// Either sign is enough: 3 tracks or fewer, or the ending. A count of 5 with "Song - Single" still
// gives true, while a missing count leaves the decision to the name, whose case must match.
bool isSingle(const QString& collectionName, std::optional<std::int64_t> trackCount)
{
    if (trackCount && *trackCount <= trackLimit) return true;
    return collectionName.endsWith(QStringLiteral(" - Single"), Qt::CaseSensitive);
}

// No value means the answer was unreadable, and false means it was read but shows no single;
// lookUp stores the second and not the first.
std::optional<bool> isSingle(const QByteArray& searchResponse, const QString& artist, const QString& title)
{
    auto response = json::decodeDocument<SearchResponse>(searchResponse);
    if (!response) return std::nullopt;
    std::vector<const SearchResult*> byArtist;
    for (const auto& r : response->results)
        if (sameText(r.artistName, artist)) byArtist.push_back(&r);
    if (byArtist.empty()) return false;
    // When no title matches, the artist's first result decides; among matching titles the earliest
    // is taken.
    const SearchResult* chosen = byArtist.front();
    for (const auto* r : byArtist)
        if (sameText(r->trackName, title)) {
            chosen = r;
            break;
        }
    if (!chosen->collectionName) return false;
    return isSingle(*chosen->collectionName, chosen->trackCount);
}

void fetch(const QUrl& url, HttpFetchCompletion done) { ITunesSearch::fetch(url, std::move(done)); }

void lookUp(const QString& trackID, const QString& artist, const QString& title, const SharedStore& store,
            HttpFetch fetch, std::function<void(bool)> completion)
{
    if (auto cached = store.cachedSingle(trackID)) {
        completion(*cached);
        return;
    }
    const auto url = searchURL(artist, title);
    if (!url) {
        completion(false);
        return;
    }
    // Artist and title are copied along because the answer is judged against them, possibly after
    // this function has returned.
    fetch(*url, [trackID, artist, title, store, completion](HttpFetchResult answer) {
        if (!answer) {
            completion(false);
            return;
        }
        const auto single = isSingle(*answer, artist, title);
        if (!single) {
            completion(false);
            return;
        }
        (void)store.cacheSingle(*single, trackID);
        completion(*single);
    });
}

}  // namespace Singles

bool drawsSingle(const DeckCustomization::Options& options, const PlayerState& state)
{
    // A state that does not say whether the song is a single counts as no.
    return options.singlesAs7Inch() && state.isSingle.value_or(false);
}

double spinPeriod(const DeckCustomization::Options& options, const PlayerState& state)
{
    // The ratio is 33⅓ / 45, about 0.741: a period of 1.8 seconds becomes 1.333.
    return drawsSingle(options, state) ? options.spinPeriod * Singles::speedRatio : options.spinPeriod;
}

/*
 * Checks how a song is judged to be a single or not. Singles::lookUp() first looks in the store's
 * cache, then fetches a search answer, has isSingle() judge it and caches the verdict. The
 * lower-level rules are tested on their own: which track IDs may be looked up, what the search
 * address looks like, and how a result is picked and judged. An answer that cannot be used reports
 * false to the caller but is not cached, so the question is asked again next time.
 */
#include "FakeFetch.h"
#include "Notes/Singles.h"
#include "Store/SharedStore.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

const QString songArtist = QStringLiteral("June Harbor");
const QString songTitle = QStringLiteral("Paper Moon");

class SinglesLookup : public ::testing::Test {
protected:
    QTemporaryDir dir;
    SharedStore store{dir.path()};
    FakeFetch fetch;
    // The search address is optional; with this fixed artist and title it has a value, and the
    // answers are registered under it.
    QUrl search = *Singles::searchURL(songArtist, songTitle);

    // The completion writes to a local variable, so it has to run before lookUp returns. An empty
    // result would mean that it never ran, which is different from an answer of false.
    std::optional<bool> lookUp(const QString& trackID)
    {
        std::optional<bool> result;
        Singles::lookUp(trackID, songArtist, songTitle, store, fetch.operation(), [&](bool single) {
            EXPECT_FALSE(result) << "completion called twice";
            result = single;
        });
        return result;
    }
};

// Wraps raw elements in a search answer. The count stays 1 however many elements are passed in.
QByteArray answerWith(const QByteArray& results) { return R"({"resultCount":1,"results":[)" + results + "]}"; }

}  // namespace

TEST(Singles, AdvertisementsEpisodesAndLocalFilesAreNotLookedUp)
{
    // The kind is read from the "spotify:" prefix; IDs without such a prefix are accepted.
    EXPECT_FALSE(Singles::canLookUp(QStringLiteral("spotify:ad:123")));
    EXPECT_FALSE(Singles::canLookUp(QStringLiteral("spotify:episode:4rOoJ6Egrf8K2IrywzwOMk")));
    EXPECT_FALSE(Singles::canLookUp(QStringLiteral("spotify:local:Artist:Album:Song:180")));
    EXPECT_TRUE(Singles::canLookUp(QStringLiteral("spotify:track:6rqhFgbbKwnb9MLmUQDhG6")));
    EXPECT_TRUE(Singles::canLookUp(QStringLiteral("A1B2C3D4E5F60718")));
    EXPECT_TRUE(Singles::canLookUp(QStringLiteral("dQw4w9WgXcQ")));
}

TEST(Singles, RatiosAndTheSearchAddress)
{
    EXPECT_DOUBLE_EQ(Singles::speedRatio, 0.7407407407407408);
    EXPECT_DOUBLE_EQ(Singles::sizeRatio, 0.5833333333333334);
    // A single turns faster: a period of 18 shrinks to 40/3, about 13.3.
    EXPECT_DOUBLE_EQ(18 * Singles::speedRatio, 40.0 / 3.0);
    const QUrl url = *Singles::searchURL(QStringLiteral("AC/DC"), QStringLiteral("T.N.T."));
    EXPECT_EQ(url.path(), QStringLiteral("/search"));
    // The slash and the space must be escaped so that they stay part of the search term.
    EXPECT_EQ(url.query(QUrl::FullyEncoded), QStringLiteral("term=AC%2FDC%20T.N.T.&media=music&entity=song&limit=10"));
}

TEST(Singles, TheSingleRule)
{
    struct Case {
        const char* collection;
        std::optional<std::int64_t> trackCount;
        bool single;
    };
    // Either sign is enough: at most 3 tracks, or a name that ends in exactly " - Single". The
    // ending is matched by case, and text after it spoils the match. With no track count the name
    // alone decides.
    const Case cases[] = {
        {"Tides", 2, true},           {"Tides", 3, true},       {"Tides - Single", 12, true},
        {"Tides", 12, false},         {"Tides - single", 12, false}, {"Tides - Single", std::nullopt, true},
        {"Tides", std::nullopt, false}, {"Tides - Single (Remix)", 4, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Singles::isSingle(QString::fromUtf8(c.collection), c.trackCount), c.single) << c.collection;
}

TEST(Singles, JudgingAnAnswer)
{
    struct Case {
        const char* what;
        QByteArray body;
        // True and false are verdicts on a readable answer; no value means the answer could not be
        // used.
        std::optional<bool> expected;
    };
    const Case cases[] = {
        // The artist matches twice; the second also matches the title (ignoring case) and is judged.
        {"title match wins", FakeFetch::fixture("itunes/song-search.json"), true},
        {"first of the artist when no title matches",
         answerWith(R"({"artistName":"june harbor","trackName":"Other","collectionName":"Tides","trackCount":11},
                       {"artistName":"June Harbor","trackName":"Else","collectionName":"X - Single","trackCount":1})"),
         false},
        {"no artist match", answerWith(R"({"artistName":"Someone","trackName":"Paper Moon","trackCount":1})"), false},
        {"no collection name", answerWith(R"({"artistName":"June Harbor","trackName":"Paper Moon","trackCount":1})"), false},
        {"empty results", R"({"resultCount":0,"results":[]})", false},
        {"not json", "<html>oops</html>", std::nullopt},
        {"no results", R"({"errorMessage":"bad"})", std::nullopt},
        {"wrong type", answerWith(R"({"artistName":"June Harbor","trackCount":"1"})"), std::nullopt},
        {"element not an object", answerWith(R"("June Harbor")"), std::nullopt},
    };
    // When no title matches, the artist's first result is judged, here 11 tracks on "Tides",
    // although the second would pass. A result without a collection name is false even with one
    // track. One element of the wrong type makes the whole answer unusable.
    for (const auto& c : cases) EXPECT_EQ(Singles::isSingle(c.body, songArtist, songTitle), c.expected) << c.what;
}

TEST_F(SinglesLookup, AnswersAreCachedAndAskedOnlyOnce)
{
    fetch.answer(search, FakeFetch::fixture("itunes/song-search.json"));
    EXPECT_EQ(lookUp(QStringLiteral("t1")), true);
    EXPECT_EQ(store.cachedSingle(QStringLiteral("t1")), true);
    // The second question is answered from the cache, so the request count stays at 1.
    EXPECT_EQ(lookUp(QStringLiteral("t1")), true);
    EXPECT_EQ(fetch.requests().size(), 1u);

    // A definite "no" (nothing by the artist) is cached too.
    fetch.answer(search, R"({"resultCount":0,"results":[]})");
    EXPECT_EQ(lookUp(QStringLiteral("t2")), false);
    EXPECT_EQ(store.cachedSingle(QStringLiteral("t2")), false);
}

TEST_F(SinglesLookup, FailuresAnswerFalseAndCacheNothing)
{
    // A failed request and an unreadable answer both come out as false, but neither creates the
    // cache file. That is why the second lookup makes a request of its own, two in all.
    fetch.fail(search, 404);
    EXPECT_EQ(lookUp(QStringLiteral("t1")), false);
    fetch.answer(search, "not json");
    EXPECT_EQ(lookUp(QStringLiteral("t1")), false);
    EXPECT_FALSE(QFile::exists(dir.filePath("singles.json")));
    EXPECT_EQ(fetch.requests().size(), 2u);
}

TEST_F(SinglesLookup, CacheKeepsTheLast500OnePerTrack)
{
    QJsonArray full;
    // Fills the cache to its limit of 500, oldest first. Even numbers are singles, so t1 starts as
    // false.
    for (int i = 0; i < 500; ++i) full.append(QJsonObject{{"trackID", QStringLiteral("t%1").arg(i)}, {"isSingle", i % 2 == 0}});
    QFile prefilled(dir.filePath("singles.json"));
    ASSERT_TRUE(prefilled.open(QIODevice::WriteOnly));
    prefilled.write(QJsonDocument(full).toJson());
    // Closed here so that the buffered bytes are on disk before the store reads them.
    prefilled.close();
    // Entry 501 pushes out the oldest, t0.
    ASSERT_TRUE(store.cacheSingle(true, QStringLiteral("t500")));
    EXPECT_EQ(store.cachedSingle(QStringLiteral("t0")), std::nullopt);
    EXPECT_EQ(store.cachedSingle(QStringLiteral("t1")), false);
    EXPECT_EQ(store.cachedSingle(QStringLiteral("t500")), true);

    // Caching t1 again replaces its entry and moves it to the end, which makes t2 the oldest. The
    // next new track therefore drops t2.
    ASSERT_TRUE(store.cacheSingle(true, QStringLiteral("t1")));
    ASSERT_TRUE(store.cacheSingle(false, QStringLiteral("fresh")));
    EXPECT_EQ(store.cachedSingle(QStringLiteral("t1")), true);  // moved to the end, survives the next push
    EXPECT_EQ(store.cachedSingle(QStringLiteral("t2")), std::nullopt);

    QFile f(dir.filePath("singles.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonArray list = QJsonDocument::fromJson(f.readAll()).array();
    EXPECT_EQ(list.size(), 500);
    // After both pushes the list runs t3 to t500, which is 498 entries, then t1 at index 498 and
    // "fresh" at 499.
    EXPECT_EQ(list.at(498).toObject(), (QJsonObject{{"trackID", "t1"}, {"isSingle", true}}));
}

TEST_F(SinglesLookup, DamagedCacheLosesOnlyItsBadElements)
{
    QFile f(dir.filePath("singles.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Of the five elements only the two for "a" are usable: the others lack the answer, hold text
    // instead of a boolean, or are no object.
    f.write(R"([{"trackID":"a","isSingle":true},{"trackID":"b"},{"trackID":"c","isSingle":"yes"},7,
               {"trackID":"a","isSingle":false}])");
    f.close();
    EXPECT_EQ(store.cachedSingle(QStringLiteral("a")), false);  // the newest answer
    EXPECT_EQ(store.cachedSingle(QStringLiteral("b")), std::nullopt);
    // Writing rewrites the list without the bad elements: two for "a" plus the new "d" make 3.
    ASSERT_TRUE(store.cacheSingle(true, QStringLiteral("d")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(f.readAll()).array().size(), 3);  // both "a" answers stay until "a" is cached again
}

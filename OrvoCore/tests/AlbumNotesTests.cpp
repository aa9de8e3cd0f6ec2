/*
 * Checks album notes from three sides: the rules that compare titles and artists, the lookup that
 * turns a search and a track list request into notes, and the store's cache file. The lookup tests
 * run against canned answers from a fake fetch and a store in a temporary folder, so they can
 * count requests and edit the cache file directly. Because the lookup consults the cache first, a
 * test that wants a second request for the same album has to remove the file in between, unless
 * the first attempt cached nothing.
 */
#include "FakeFetch.h"
#include "Net/Endpoints.h"
#include "Notes/AlbumLookup.h"
#include "Notes/AlbumNotes.h"
#include "Store/SharedStore.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>

namespace {

const QString artist = QStringLiteral("The Velvet Hours");
const QString album = QStringLiteral("Night Drive");

// Year and label start out absent, so a test sets just the facts it is about.
AlbumNotes notesOf(const QString& a, const QString& b, std::vector<QString> tracks = {})
{
    return AlbumNotes(a, b, std::nullopt, std::nullopt, std::move(tracks));
}

// Returns void because the fatal assertion needs it. A failed open leaves only this helper, and
// the calling test goes on.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Each test gets its own folder and fake. The order of the members matters: the store is built
// from the folder's path, so the folder has to be declared before it. The track list address is
// the one for id 222, the album the search fixture is expected to lead to.
class AlbumLookupTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    SharedStore store{dir.path()};
    FakeFetch fetch;
    QUrl search = *AlbumLookup::searchURL(artist, album);
    QUrl tracks = *AlbumLookup::lookupURL(222);

    // Runs a lookup and hands back what its completion received. The completion writes to local
    // variables by reference, so it has to run before the lookup returns; the check after the call
    // fails if it has not.
    std::optional<AlbumNotes> lookUp(const QString& a = artist, const QString& b = album)
    {
        bool called = false;
        std::optional<AlbumNotes> result;
        AlbumLookup::lookUp(a, b, store, fetch.operation(), [&](std::optional<AlbumNotes> notes) {
            EXPECT_FALSE(called) << "completion called twice";
            called = true;
            result = std::move(notes);
        });
        EXPECT_TRUE(called);
        return result;
    }
};

}  // namespace

TEST(AlbumNotes, MatchKeyTakesOffStoreDecorations)
{
    // The two chained suffixes fix the order of removal: "- Single" is taken off first and "- EP"
    // second, once each, so "- Single - EP" loses only its last part. Brackets go from the end but
    // stay at the start, where they belong to the title. A tab or wide space at the ends is
    // trimmed, while a no-break space inside and a newline at the end remain.
    const std::pair<const char*, const char*> cases[] = {
        {"Night Drive (Deluxe Edition)", "night drive"},
        {"Night Drive - EP", "night drive"},
        {"night drive ", "night drive"},
        {"Night Drive - Single", "night drive"},
        {"Night Drive - EP - Single", "night drive"},
        {"Night Drive - Single - EP", "night drive - single"},
        {"Night Drive [Remastered] (2011)", "night drive"},
        {"[Live] Night", "[live] night"},
        {"(What's the Story) Morning Glory?", "(what's the story) morning glory?"},
        {"\tNight\u00A0Drive\u2003", "night\u00A0drive"},
        {"Night Drive\n", "night drive\n"},
    };
    for (const auto& [text, key] : cases)
        EXPECT_EQ(AlbumNotes::matchKey(QString::fromUtf8(text)), QString::fromUtf8(key)) << text;
}

TEST(AlbumNotes, MatchesArtistIgnoringCaseAndAlbumByKey)
{
    // The stored "Blue (Deluxe)" and the asked "Blue - Single" both reduce to "blue", so they
    // match, but "Blues" does not. The artist gets no such reduction: apart from case the whole
    // text must agree, and even a doubled space makes it a different artist.
    const AlbumNotes notes = notesOf(artist, QStringLiteral("Blue (Deluxe)"));
    EXPECT_TRUE(notes.matches(QStringLiteral("the velvet HOURS"), QStringLiteral("Blue")));
    EXPECT_TRUE(notes.matches(artist, QStringLiteral("Blue - Single")));
    EXPECT_FALSE(notes.matches(QStringLiteral("The Velvet Hours Trio"), QStringLiteral("Blue")));
    EXPECT_FALSE(notes.matches(QStringLiteral("The Velvet  Hours"), QStringLiteral("Blue")));
    EXPECT_FALSE(notes.matches(artist, QStringLiteral("Blues")));
}

TEST(AlbumNotes, YearAndLabelJoinThePresentParts)
{
    AlbumNotes n = notesOf(artist, album);
    EXPECT_EQ(n.yearAndLabel(), std::nullopt);
    n.year = QStringLiteral("2019");
    EXPECT_EQ(n.yearAndLabel(), QStringLiteral("2019"));
    n.label = QStringLiteral("Some Records");
    EXPECT_EQ(n.yearAndLabel(), QStringLiteral("2019 \u00B7 Some Records"));
    n.year.reset();
    EXPECT_EQ(n.yearAndLabel(), QStringLiteral("Some Records"));
    // A null string is still a present value, so the separator is written after it. Only an absent
    // optional leaves the part out.
    n.year = QString();
    EXPECT_EQ(n.yearAndLabel(), QStringLiteral(" \u00B7 Some Records"));
}

TEST(AlbumNotes, SidesSplitWithTheLargerHalfOnA)
{
    // With 9 tracks the larger half is 5, so track 5 is on A and track 6 on B. A number beyond the
    // count, such as 2 of 1, still gets an answer and falls on B.
    const std::tuple<int, int, const char*> cases[] = {
        {1, 10, "A"}, {5, 10, "A"}, {6, 10, "B"}, {10, 10, "B"}, {5, 9, "A"}, {6, 9, "B"}, {1, 1, "A"}, {2, 1, "B"},
    };
    for (const auto& [track, count, side] : cases)
        EXPECT_EQ(AlbumNotes::side(track, count), QString::fromLatin1(side)) << track << " of " << count;
}

TEST(AlbumNotes, RowFindsTheSongByTitleThenByNumber)
{
    AlbumNotes n = notesOf(artist, album, {QStringLiteral("Intro"), QStringLiteral("Song [Live]"), QStringLiteral("Song"),
                                           QStringLiteral("Other - Radio Edit"), QStringLiteral("Five"),
                                           QStringLiteral("Six"), QStringLiteral("Seven"), QStringLiteral("Eight"),
                                           QStringLiteral("Nine"), QStringLiteral("Ten")});
    EXPECT_EQ(n.row(QStringLiteral("Song - 2011 Remaster"), std::nullopt), 1);  // "Song [Live]" has the same key
    // The title wins over the number: 9 alone would give row 8, but "song" is found at row 1
    // first.
    EXPECT_EQ(n.row(QStringLiteral("song (Live)"), 9), 1);
    // Titles lose more dash endings than album names do here, "Radio Edit" and "2011 Remaster"
    // among them.
    EXPECT_EQ(n.row(QStringLiteral("Other"), std::nullopt), 3);
    // Track numbers count from 1 and rows from 0, so number 5 gives row 4. With ten tracks, 10 is
    // the last number accepted; 0 and 11 give no row.
    EXPECT_EQ(n.row(QStringLiteral("Unknown"), 5), 4);
    EXPECT_EQ(n.row(QString(), 3), 2);
    EXPECT_EQ(n.row(QString(), 10), 9);
    EXPECT_EQ(n.row(QString(), 11), std::nullopt);
    EXPECT_EQ(n.row(QString(), 0), std::nullopt);
    EXPECT_EQ(n.row(QString(), std::nullopt), std::nullopt);
}

TEST(AlbumLookup, LabelComesFromTheCopyrightLine)
{
    // The signs and the year are taken off only at the start, so "Label 2019" keeps its year. When
    // nothing remains after that, the label is absent and not an empty string.
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        {QStringLiteral("\u2117 2019 Some Records"), QStringLiteral("Some Records")},
        {QStringLiteral("2019 Label"), QStringLiteral("Label")},
        {QStringLiteral("\u00A9 2001"), std::nullopt},
        {QStringLiteral("\u2117\u00A9 1999  Big Label Ltd. "), QStringLiteral("Big Label Ltd.")},
        {QStringLiteral("Label 2019"), QStringLiteral("Label 2019")},
        {QStringLiteral("   "), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [copyright, label] : cases) EXPECT_EQ(AlbumLookup::label(copyright), label) << copyright.value_or("-").toStdString();
}

TEST(AlbumLookup, RequestsAreEncodedQueryItemsOnTheEndpoint)
{
    // These characters would break a query if left raw: "&" would start a new item, "#" would
    // start the fragment, and "+" is often read as a space. Decoding the items again shows that
    // the term survives as one of exactly four.
    const QUrl url = *AlbumLookup::searchURL(QStringLiteral("Simon & Garfunkel"), QStringLiteral("Bridge + Water #1 ü"));
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    EXPECT_EQ(url.host(), Endpoints::iTunesSearch().host());
    EXPECT_EQ(url.path(), QStringLiteral("/search"));
    EXPECT_EQ(url.query(QUrl::FullyEncoded),
              QStringLiteral("term=Simon%20%26%20Garfunkel%20Bridge%20%2B%20Water%20%231%20%C3%BC&media=music&entity=album&limit=10"));
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0].second, QStringLiteral("Simon & Garfunkel Bridge + Water #1 ü"));

    const QUrl lookup = *AlbumLookup::lookupURL(1440857781);
    EXPECT_EQ(lookup.path(), QStringLiteral("/lookup"));
    EXPECT_EQ(lookup.query(QUrl::FullyEncoded), QStringLiteral("id=1440857781&entity=song"));
}

TEST(AlbumLookup, EndpointSettingAcceptsOnlyHttps)
{
    // The endpoint is one setting for the whole process, so it is put back at the end; otherwise
    // later tests would build their addresses on the example host.
    const QUrl before = Endpoints::iTunesSearch();
    EXPECT_FALSE(Endpoints::setITunesSearch(QUrl(QStringLiteral("http://search.example"))));
    // Has the right scheme but no host, and is refused as well.
    EXPECT_FALSE(Endpoints::setITunesSearch(QUrl(QStringLiteral("https://"))));
    EXPECT_EQ(Endpoints::iTunesSearch(), before);
    ASSERT_TRUE(Endpoints::setITunesSearch(QUrl(QStringLiteral("https://search.example:8443"))));
    EXPECT_EQ(AlbumLookup::searchURL(artist, album)->toString(QUrl::RemoveQuery),
              QStringLiteral("https://search.example:8443/search"));
    Endpoints::setITunesSearch(before);
}

TEST_F(AlbumLookupTest, FindsTheAlbumAndItsTracksAndCachesThem)
{
    fetch.answer(search, FakeFetch::fixture("itunes/album-search.json"));
    fetch.answer(tracks, FakeFetch::fixture("itunes/album-tracks.json"));

    const auto notes = lookUp();
    ASSERT_TRUE(notes);
    // The artist differing only in case is taken; the one with an extra word and the one without an id are not.
    EXPECT_EQ(notes->artist, artist);
    EXPECT_EQ(notes->album, album);
    EXPECT_EQ(notes->year, QStringLiteral("2019"));
    EXPECT_EQ(notes->label, QStringLiteral("Some Records"));
    // Not-a-track entries and songs without a title are left out; a missing disc counts as disc 1.
    EXPECT_EQ(notes->tracks, (std::vector<QString>{QStringLiteral("Interlude"), QStringLiteral("Night Drive"),
                                                   QStringLiteral("Headlights"), QStringLiteral("Closing Time"),
                                                   QStringLiteral("Encore")}));
    // One length for each track, in the same order as the titles above.
    EXPECT_EQ(notes->lengths, (std::vector<double>{60, 243.25, 187, 315.5, 201}));
    // The first request is the search and the second the track list of the album it found. The
    // count must still be 2 after the repeated lookup below.
    ASSERT_EQ(fetch.requests().size(), 2u);
    EXPECT_EQ(fetch.requests()[1], tracks);

    // Both the store and the lookup find the entry by its reduced key, so other spellings of the
    // album and another case of the artist hit it too.
    EXPECT_EQ(store.cachedAlbumNotes(artist, QStringLiteral("night drive - EP")), notes);
    EXPECT_EQ(lookUp(QStringLiteral("the velvet hours"), QStringLiteral("Night Drive (Deluxe)")), notes);
    EXPECT_EQ(fetch.requests().size(), 2u);  // answered from the cache
}

TEST_F(AlbumLookupTest, CachedNotesWithoutTracksAreAnsweredWithoutARequest)
{
    // An empty track list is a valid cached answer, so an album without known tracks is not
    // requested again on every lookup.
    ASSERT_TRUE(store.cacheAlbumNotes(notesOf(artist, album)));
    EXPECT_EQ(lookUp(), notesOf(artist, album));
    EXPECT_TRUE(fetch.requests().empty());
}

TEST_F(AlbumLookupTest, AFailedSearchCachesNothing)
{
    // A failed request differs from an unusable answer: it gives no notes and leaves no file, so
    // the album can still be found later. A body that arrives but cannot be used gives bare notes,
    // which are cached.
    fetch.fail(search, 503);
    EXPECT_EQ(lookUp(), std::nullopt);
    EXPECT_FALSE(QFile::exists(dir.filePath("album-notes.json")));

    // The next lookup asks again.
    fetch.answer(search, FakeFetch::fixture("itunes/album-search.json"));
    fetch.answer(tracks, FakeFetch::fixture("itunes/album-tracks.json"));
    EXPECT_TRUE(lookUp());
    // One failed search, then one search and one track list.
    EXPECT_EQ(fetch.requests().size(), 3u);
}

TEST_F(AlbumLookupTest, AnUnreadableOrUnmatchedSearchGivesBareNotes)
{
    const std::pair<QString, QByteArray> cases[] = {
        {QStringLiteral("wrong type"), FakeFetch::fixture("itunes/album-search-wrong-type.json")},
        {QStringLiteral("not json"), QByteArray("<html>Service Unavailable</html>")},
        {QStringLiteral("no results"), QByteArray(R"({"resultCount":0,"results":[]})")},
        {QStringLiteral("no results key"), QByteArray(R"({"errorMessage":"Invalid value for key"})")},
    };
    for (const auto& [what, body] : cases) {
        // The bare notes of the previous case are cached and would answer this one without a
        // request, so the file has to go first. The total of four requests at the end confirms
        // that each case asked once.
        QFile::remove(dir.filePath("album-notes.json"));
        fetch.answer(search, body);
        EXPECT_EQ(lookUp(), notesOf(artist, album)) << what.toStdString();
        EXPECT_EQ(store.cachedAlbumNotes(artist, album), notesOf(artist, album)) << what.toStdString();
    }
    EXPECT_EQ(fetch.requests().size(), 4u);  // never asks for a track list
}

TEST_F(AlbumLookupTest, TrackListProblemsKeepTheAlbumFacts)
{
    // What the search alone provides; a track list that fails or cannot be parsed must leave
    // exactly this.
    AlbumNotes facts = notesOf(artist, album);
    facts.year = QStringLiteral("2019");
    facts.label = QStringLiteral("Some Records");
    fetch.answer(search, FakeFetch::fixture("itunes/album-search.json"));

    fetch.fail(tracks, 404);
    EXPECT_EQ(lookUp(), facts);
    // The facts are cached although the track list failed, which is why the file is removed before
    // each further attempt.
    EXPECT_EQ(store.cachedAlbumNotes(artist, album), facts);

    QFile::remove(dir.filePath("album-notes.json"));
    fetch.answer(tracks, "{\"results\": [");
    EXPECT_EQ(lookUp(), facts);

    QFile::remove(dir.filePath("album-notes.json"));
    fetch.answer(tracks, FakeFetch::fixture("itunes/album-tracks-missing-length.json"));
    const auto notes = lookUp();
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->tracks, (std::vector<QString>{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}));
    // A single missing length drops the whole list, since lengths are matched to tracks by
    // position and a gap would shift the rest.
    EXPECT_EQ(notes->lengths, std::nullopt);
}

TEST_F(AlbumLookupTest, AFailingCacheStillAnswers)
{
    // The folder does not exist, so the notes cannot be kept there, yet the completion still has
    // to receive them.
    SharedStore unwritable(dir.filePath("missing/folder"));
    fetch.answer(search, FakeFetch::fixture("itunes/album-search.json"));
    std::optional<AlbumNotes> result;
    AlbumLookup::lookUp(artist, album, unwritable, fetch.operation(), [&](auto notes) { result = notes; });
    ASSERT_TRUE(result);
    EXPECT_EQ(result->label, QStringLiteral("Some Records"));
}

TEST_F(AlbumLookupTest, CacheKeepsTheNewest200AndMovesARecachedAlbumToTheEnd)
{
    // Fills the cache to its limit by hand, oldest first, so that a single further album must push
    // out "Album 0".
    QJsonArray full;
    for (int i = 0; i < 200; ++i)
        full.append(QJsonObject{{"artist", artist}, {"album", QStringLiteral("Album %1").arg(i)}, {"tracks", QJsonArray()}});
    writeAll(dir.filePath("album-notes.json"), QJsonDocument(full).toJson());
    ASSERT_TRUE(store.cacheAlbumNotes(notesOf(artist, QStringLiteral("Album 200"))));
    EXPECT_FALSE(store.cachedAlbumNotes(artist, QStringLiteral("Album 0")));
    EXPECT_TRUE(store.cachedAlbumNotes(artist, QStringLiteral("Album 1")));

    // Has the same key as "Album 1", so it replaces that entry instead of adding one. The list
    // stays at 200, and the new spelling is stored at its end.
    AlbumNotes again = notesOf(QStringLiteral("THE VELVET HOURS"), QStringLiteral("Album 1 (Remastered)"), {QStringLiteral("x")});
    ASSERT_TRUE(store.cacheAlbumNotes(again));
    EXPECT_EQ(store.cachedAlbumNotes(artist, QStringLiteral("Album 1")), again);

    QFile f(dir.filePath("album-notes.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonArray list = QJsonDocument::fromJson(f.readAll()).array();
    EXPECT_EQ(list.size(), 200);
    EXPECT_EQ(list.last().toObject().value("album").toString(), again.album);
    EXPECT_FALSE(list.first().toObject().contains("year"));  // absent values are left out
}

TEST_F(AlbumLookupTest, DamagedCacheEntriesAreSkippedAndAnObjectFileReadsEmpty)
{
    // Damage is judged entry by entry. "Two" has no tracks and "Three" has a number among them, so
    // both are skipped along with the bare string, while their neighbours still load. An unknown
    // key is ignored, and a null label counts as absent.
    writeAll(dir.filePath("album-notes.json"),
             R"([{"artist":"A","album":"One","tracks":["x"],"lengths":[200.5],"year":"1999","extra":1},
                 {"artist":"A","album":"Two"},
                 {"artist":"A","album":"Three","tracks":[1]},
                 "nonsense",
                 {"artist":"A","album":"Four","tracks":[],"label":null}])");
    AlbumNotes one = notesOf(QStringLiteral("A"), QStringLiteral("One"), {QStringLiteral("x")});
    one.year = QStringLiteral("1999");
    one.lengths = std::vector<double>{200.5};
    EXPECT_EQ(store.cachedAlbumNotes(QStringLiteral("a"), QStringLiteral("one")), one);
    EXPECT_FALSE(store.cachedAlbumNotes(QStringLiteral("A"), QStringLiteral("Two")));
    EXPECT_FALSE(store.cachedAlbumNotes(QStringLiteral("A"), QStringLiteral("Three")));
    EXPECT_EQ(store.cachedAlbumNotes(QStringLiteral("A"), QStringLiteral("Four")), notesOf(QStringLiteral("A"), QStringLiteral("Four")));

    // An object at the top level is not searched for notes, even though it looks like a complete
    // entry. Caching over such a file works and starts a new list.
    writeAll(dir.filePath("album-notes.json"), R"({"artist":"A","album":"One","tracks":[]})");
    EXPECT_FALSE(store.cachedAlbumNotes(QStringLiteral("A"), QStringLiteral("One")));
    ASSERT_TRUE(store.cacheAlbumNotes(notesOf(QStringLiteral("B"), QStringLiteral("Two"))));
    EXPECT_TRUE(store.cachedAlbumNotes(QStringLiteral("B"), QStringLiteral("Two")));
}

TEST_F(AlbumLookupTest, NotesByTitlePreferTheAlbumThatListsTheSong)
{
    EXPECT_FALSE(store.cachedAlbumNotesByTitle(artist, QStringLiteral("Headlights")));
    // The order of caching decides the age. The newer album is the fallback when no album of the
    // artist lists the song, and the other artist's entry, cached last, must not be chosen
    // although it lists the title.
    const AlbumNotes older = notesOf(artist, QStringLiteral("First"), {QStringLiteral("Headlights"), QStringLiteral("Dusk")});
    const AlbumNotes newer = notesOf(QStringLiteral("the velvet hours"), QStringLiteral("Second"), {QStringLiteral("Dawn")});
    const AlbumNotes otherArtist = notesOf(QStringLiteral("Someone"), QStringLiteral("Third"), {QStringLiteral("Headlights")});
    for (const auto& n : {older, newer, otherArtist}) ASSERT_TRUE(store.cacheAlbumNotes(n));

    // Case is ignored in the title and the older album wins because it lists the song.
    EXPECT_EQ(store.cachedAlbumNotesByTitle(artist, QStringLiteral("HEADLIGHTS")), older);
    EXPECT_EQ(store.cachedAlbumNotesByTitle(artist, QStringLiteral("Headlights (Live)")), newer);  // whole titles only
    EXPECT_EQ(store.cachedAlbumNotesByTitle(artist, QStringLiteral("Unknown")), newer);
    EXPECT_FALSE(store.cachedAlbumNotesByTitle(QStringLiteral("Nobody"), QStringLiteral("Headlights")));
}

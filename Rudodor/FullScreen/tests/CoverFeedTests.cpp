// The cover feed: the small cover at once, one large fetch per track, the waiting hosts called once,
// and the album notes of the full screen.

#include "FullScreenTestSupport.h"

#include <gtest/gtest.h>

using namespace fullscreentest;

namespace {

// Records each request instead of answering it, so a test decides when, in which order and with
// what result each done runs.
struct FetchLog {
    struct Fetch {
        MusicPlayer player;
        QString trackID;
        int pixels;
        ArtworkCompletion done;
    };
    std::vector<Fetch> fetches;
    CoverFeed::FetchArtwork function()
    {
        // The function keeps a pointer to this log, so the log has to stay in place for as long as
        // a feed may ask for artwork.
        return [this](MusicPlayer player, const QString& id, int pixels, ArtworkCompletion done) {
            fetches.push_back({player, id, pixels, std::move(done)});
        };
    }
};

// The order of the members matters: the store needs the directory, and the feed needs the store
// and the log. The rig lets go of them in the reverse order, its feed first.
struct FeedRig {
    QTemporaryDir dir;
    SharedStore store{dir.path()};
    FetchLog log;
    std::shared_ptr<CoverFeed> feed = std::make_shared<CoverFeed>(store, log.function());

    void writeCover(const QByteArray& bytes) const
    {
        // Opening for writing empties the file, so a second call replaces the cover. The file is
        // closed on return, and the feed then reads all the bytes.
        QFile file(store.artworkFileURL());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static PlayerState track(const QString& id, std::optional<MusicPlayer> player = MusicPlayer::spotify)
    {
        PlayerState s;
        s.player = player;
        s.trackID = id;
        // Equal ids say that the saved cover belongs to this track. A test of a leftover cover
        // changes this field afterwards.
        s.artworkTrackID = id;
        return s;
    }
};

}  // namespace

TEST(CoverFeed, TheSmallCoverAtOnceTheLargeOneOnceFetchedWithEveryWaitingHostCalledOnce)
{
    FeedRig rig;
    rig.writeCover("small");
    int first = 0, second = 0;
    const auto cover = rig.feed->cover(FeedRig::track("t1"), [&] { ++first; });
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->id, "t1@300");
    EXPECT_EQ(cover->url, "data:image/jpeg;base64," + QByteArray("small").toBase64());
    // The second host asks while the fetch is still running: it gets the small cover too, and its
    // callback joins the first one's instead of starting another fetch.
    EXPECT_EQ(rig.feed->cover(FeedRig::track("t1"), [&] { ++second; })->id, "t1@300");
    ASSERT_EQ(rig.log.fetches.size(), 1u) << "one fetch per track";
    EXPECT_EQ(rig.log.fetches[0].pixels, 1400);

    rig.writeCover("rewritten");  // the same track's small cover is read once
    // Had the file been read again, the URL would hold "rewritten".
    EXPECT_EQ(rig.feed->cover(FeedRig::track("t1"), {})->url, cover->url);

    rig.log.fetches[0].done(std::optional<QByteArray>(QByteArray("large")));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    // With the large cover at hand there is nothing to wait for, so this callback is not kept and
    // first stays at 1.
    const auto large = rig.feed->cover(FeedRig::track("t1"), [&] { ++first; });
    EXPECT_EQ(large->id, "t1@1400");
    EXPECT_EQ(large->url, "data:image/jpeg;base64," + QByteArray("large").toBase64());
    EXPECT_EQ(rig.log.fetches.size(), 1u);
    EXPECT_EQ(first, 1);
}

TEST(CoverFeed, NoCoverOfItsOwnNoPlayerAFailedFetchAndAStaleOne)
{
    {
        FeedRig rig;
        rig.writeCover("small");
        PlayerState state = FeedRig::track("t2");
        // The track is t2 but the saved picture is t1's; showing it would put the wrong cover on
        // the new track.
        state.artworkTrackID = QStringLiteral("t1");
        EXPECT_FALSE(rig.feed->cover(state, {})) << "the saved cover is the previous track's";
        EXPECT_TRUE(rig.log.fetches.empty());
    }
    {
        FeedRig rig;
        rig.writeCover("small");
        int called = 0;
        EXPECT_EQ(rig.feed->cover(FeedRig::track("t1", std::nullopt), [&] { ++called; })->id, "t1@300");
        EXPECT_TRUE(rig.log.fetches.empty()) << "no player: no large fetch, no waiting";
    }
    {
        FeedRig rig;
        int called = 0;
        EXPECT_FALSE(rig.feed->cover(FeedRig::track("t1"), [&] { ++called; })) << "no file yet";
        rig.log.fetches[0].done(std::unexpected(ArtworkError(ArtworkUnavailable{})));
        // A failure brings no new picture, so the waiting host is not called.
        EXPECT_EQ(called, 0);
        rig.writeCover("small");
        EXPECT_EQ(rig.feed->cover(FeedRig::track("t1"), [&] { ++called; })->id, "t1@300") << "read again after a failure";
        EXPECT_EQ(rig.log.fetches.size(), 1u) << "not asked again for the same track";
    }
    {
        // t1's fetch ends after t2's began: t2's hosts wait for t2's cover, which still reaches them.
        FeedRig rig;
        rig.writeCover("small");
        int t2Called = 0;
        (void)rig.feed->cover(FeedRig::track("t1"), {});
        (void)rig.feed->cover(FeedRig::track("t2"), [&] { ++t2Called; });
        ASSERT_EQ(rig.log.fetches.size(), 2u);
        // The answers come in the order of the requests: 0 is t1's, 1 is t2's. An answer for the
        // track that was left must neither call t2's hosts nor take the place of its cover.
        rig.log.fetches[0].done(std::optional<QByteArray>(QByteArray("t1 large")));
        EXPECT_EQ(t2Called, 0);
        EXPECT_EQ(rig.feed->cover(FeedRig::track("t2"), [&] { ++t2Called; })->id, "t2@300");
        rig.log.fetches[1].done(std::optional<QByteArray>(QByteArray("t2 large")));
        // One callback from before t1's late answer and one from after it: both were still
        // waiting.
        EXPECT_EQ(t2Called, 2);
        EXPECT_EQ(rig.feed->cover(FeedRig::track("t2"), {})->id, "t2@1400");

        // Back to t1: the feed holds one large cover, so t1's is fetched again.
        (void)rig.feed->cover(FeedRig::track("t1"), {});
        EXPECT_EQ(rig.log.fetches.size(), 3u);
    }
}

TEST(FullScreenAlbumNotes, CachedNotesOnceAndALookupOnlyForCatalogueTracks)
{
    Rig rig;
    AlbumNotes cached(QStringLiteral("Artist"), QStringLiteral("Album"), QStringLiteral("1999"), std::nullopt, {QStringLiteral("One")});
    ASSERT_TRUE(rig.store.cacheAlbumNotes(cached));
    FullScreenController& controller = rig.make();
    const PlayerState state = Rig::playing();
    EXPECT_EQ(controller.albumNotes(state)->year, QString("1999"));
    // With the file gone, the next answer can only come from memory.
    QFile::remove(rig.store.fileURL(QStringLiteral("album-notes.json")));
    EXPECT_EQ(controller.albumNotes(state)->year, QString("1999")) << "the same album is not read again";
    EXPECT_TRUE(rig.lookups.empty());

    PlayerState other = state;
    other.album = QStringLiteral("Other");
    // The cached notes are for another album, so only this flag keeps the lookup from starting.
    rig.inStore = false;
    EXPECT_FALSE(controller.albumNotes(other));
    EXPECT_TRUE(rig.lookups.empty()) << "not a catalogue track";

    PlayerState episode = state;
    episode.album = QStringLiteral("Show");
    episode.trackID = QStringLiteral("spotify:episode:9");
    // The flag is on again, so the episode's id alone has to stop the lookup.
    rig.inStore = true;
    EXPECT_FALSE(controller.albumNotes(episode));
    EXPECT_TRUE(rig.lookups.empty()) << "episodes are never looked up";

    PlayerState third = state;
    third.album = QStringLiteral("Third");
    EXPECT_FALSE(controller.albumNotes(third));
    ASSERT_EQ(rig.lookups.size(), 1u);
    EXPECT_EQ(rig.lookups[0], std::make_pair(QString("Artist"), QString("Third")));
    // The first lookup has not been answered yet; asking again must not start a second.
    EXPECT_FALSE(controller.albumNotes(third));
    EXPECT_EQ(rig.lookups.size(), 1u) << "one lookup per album";
    AlbumNotes found(QStringLiteral("Artist"), QStringLiteral("Third"), QStringLiteral("2001"), std::nullopt, {});
    rig.lookupAnswers[0](found);
    EXPECT_EQ(controller.albumNotes(third)->year, QString("2001"));

    // An answer for an album that is no longer current is dropped.
    PlayerState fourth = state;
    fourth.album = QStringLiteral("Fourth");
    EXPECT_FALSE(controller.albumNotes(fourth));
    EXPECT_FALSE(controller.albumNotes(third));
    // Third, Fourth, then Third again: going to another album forgets the notes found before, so
    // the return costs a lookup of its own. Answer 1 is therefore the fourth album's, and answer
    // 2, never given here, the third's.
    ASSERT_EQ(rig.lookups.size(), 3u);
    rig.lookupAnswers[1](AlbumNotes(QStringLiteral("Artist"), QStringLiteral("Fourth"), QStringLiteral("2004"), std::nullopt, {}));
    EXPECT_FALSE(controller.albumNotes(third)) << "the fourth album's notes are not the third's";
}

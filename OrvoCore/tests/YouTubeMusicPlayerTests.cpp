// YouTube Music as a player: the read cache, advertisements, the position between reads, the change
// probe and the refusal bookkeeping.

#include "PlayerScriptTestSupport.h"

#include "Scripting/PlayerReaders.h"

using namespace MusicPlayerScripting;

namespace {

using Failure = BrowserTabBridge::Failure;

// Each test scripts the tab answers in browsers, moves now by hand so that ages come out exact,
// and calls the real readers. It then checks the result as well as searchRuns and tabRuns, since
// the counters are what tells a cached answer from a fresh one.
class YouTubeMusicPlayer : public ScriptingTest {
protected:
    ScriptedBrowsers browsers;

    // The base set-up runs first and the bridge goes in after it, so the reads below end at the
    // scripted browsers.
    void SetUp() override
    {
        ScriptingTest::SetUp();
        setYouTubeMusicBridge(browsers.bridge());
    }
    // Replaces Chrome's whole answer list with a single tab. Repeated reads keep getting that
    // answer until a test sets another one.
    void tab(const QString& tabKey, QJsonObject fields)
    {
        browsers.searches[Browser::chrome] = {tabLine("1", tabKey, pageAnswer(fields))};
    }
    // The video ID is derived from the title, so "A" gives "vA" and a test can compare songs by
    // either. Position 10 of 100 is fixed, which makes later positions plain sums.
    static QJsonObject song(const QString& title, bool playing = true, bool ad = false)
    {
        return {{"title", title}, {"artist", "Band"}, {"playing", playing}, {"ad", ad}, {"videoID", "v" + title}, {"position", 10}, {"duration", 100}};
    }
};

TEST_F(YouTubeMusicPlayer, ReadsWithinASecondComeFromTheCache)
{
    tab("1", song("A"));
    ASSERT_TRUE(readYouTubeMusic(false));
    now = now + 0.5;
    ASSERT_TRUE(readYouTubeMusic(false));
    EXPECT_EQ(browsers.searchRuns, 1);
    // Passing true skips an entry that is just half a second old.
    ASSERT_TRUE(readYouTubeMusic(true));
    EXPECT_EQ(browsers.searchRuns, 2);
    // The forced read was at 0.5 and this one comes at 1.5, an age of exactly 1.0. A comparison
    // with <= would still serve the cache and leave the count at 2.
    now = now + 1.0;
    ASSERT_TRUE(readYouTubeMusic(false));
    EXPECT_EQ(browsers.searchRuns, 3);  // the cache holds for strictly less than a second
}

TEST_F(YouTubeMusicPlayer, AClockSetBackDoesNotKeepTheCacheAlive)
{
    tab("1", song("A"));
    ASSERT_TRUE(readYouTubeMusic(false));
    // The entry's age is now -3600, which is less than a second. A check of the upper bound alone
    // would keep serving it for an hour.
    now = now - 3600;
    ASSERT_TRUE(readYouTubeMusic(false));
    EXPECT_EQ(browsers.searchRuns, 2);
    now = now + 0.5;
    ASSERT_TRUE(readYouTubeMusic(false));
    EXPECT_EQ(browsers.searchRuns, 2);  // the new read is cached as usual
}

TEST_F(YouTubeMusicPlayer, AnAdvertisementKeepsTheSongItInterrupted)
{
    // Before any song: passed as read.
    tab("1", song("Ad", true, true));
    auto r = readYouTubeMusic(true);
    EXPECT_EQ(r->reading.info.title, "Ad");

    tab("1", song("Song"));
    readYouTubeMusic(true);
    // The advertisement is paused, so the expected result mixes two sources: title and artist from
    // the remembered song, status and the ad flag from the new read.
    tab("1", song("Ad", false, true));
    r = readYouTubeMusic(true);
    EXPECT_EQ(r->reading.info.title, "Song");
    EXPECT_EQ(r->reading.info.artist, "Band");
    EXPECT_EQ(r->reading.info.status, PlaybackInfo::Status::paused);
    EXPECT_TRUE(r->reading.isAd);
    // The advertisement must not overwrite lastSong, or a second one in a row would show the first
    // one's title.
    EXPECT_EQ(youTubeMusicMemory().lastSong->reading.info.title, "Song");

    // In another tab the advertisement is what it is.
    tab("2", song("Ad", true, true));
    // The song was remembered for tab "1", so it must not stand in for an advertisement in tab
    // "2".
    EXPECT_EQ(readYouTubeMusic(true)->reading.info.title, "Ad");
}

TEST_F(YouTubeMusicPlayer, NoTabForgetsTheTabAndTheRefusal)
{
    tab("1", song("A"));
    readYouTubeMusic(true);
    EXPECT_TRUE(youTubeMusicMemory().lastTab);
    EXPECT_EQ(MusicPlayers::youTubeMusicBrowser(), Browser::chrome);

    // The refusal is planted by hand to give the read below something to clear.
    MusicPlayers::youTubeMusicRefusal() = BrowserRefusal::automation(Browser::chrome);
    MusicPlayers::noteRefused(MusicPlayer::youTubeMusic);
    browsers.searches[Browser::chrome] = {QString()};
    EXPECT_EQ(readYouTubeMusic(true).error(), Failure::noTab());
    EXPECT_FALSE(youTubeMusicMemory().lastTab);
    EXPECT_FALSE(MusicPlayers::youTubeMusicRefusal());
    EXPECT_FALSE(MusicPlayers::youTubeMusicBrowser());
    // A search that finds no tab has still run without an error, so the browser accepts automation
    // and the player leaves the denied set.
    EXPECT_TRUE(MusicPlayers::answeredAutomation().contains(MusicPlayer::youTubeMusic));
    EXPECT_FALSE(MusicPlayers::deniedAutomation().contains(MusicPlayer::youTubeMusic));
    // A missing tab counts as a stopped player, whereas a refusal gives no info at all, as the
    // next test checks.
    EXPECT_EQ(currentInfo(MusicPlayer::youTubeMusic, false), PlaybackInfo::stopped());
}

TEST_F(YouTubeMusicPlayer, ARefusalIsRecordedWithItsBrowser)
{
    browsers.running = {Browser::safari};
    browsers.searches[Browser::safari] = {std::unexpected(BrowserTabBridge::ScriptFailure{8, "orvo-js: not allowed"})};
    // The script failure with the orvo-js text must become the JavaScript refusal, not the
    // automation one used in the test above.
    EXPECT_EQ(readYouTubeMusic(true).error(), Failure::refused(BrowserRefusal::javaScript(Browser::safari)));
    EXPECT_EQ(MusicPlayers::youTubeMusicRefusal(), BrowserRefusal::javaScript(Browser::safari));
    EXPECT_EQ(MusicPlayers::youTubeMusicBrowser(), Browser::safari);
    EXPECT_TRUE(MusicPlayers::deniedAutomation().contains(MusicPlayer::youTubeMusic));
    EXPECT_FALSE(MusicPlayers::answeredAutomation().contains(MusicPlayer::youTubeMusic));
    EXPECT_FALSE(currentInfo(MusicPlayer::youTubeMusic, true));

    // Time-outs and other errors leave the bookkeeping alone, but note the time-out.
    browsers.searches[Browser::safari] = {std::unexpected(BrowserTabBridge::ScriptFailure{-1712, std::nullopt})};
    EXPECT_EQ(readYouTubeMusic(true).error(), Failure::timedOut());
    EXPECT_TRUE(MusicPlayers::youTubeMusicTimedOut());
    // A time-out says nothing about permission, so the earlier refusal and its browser stay on
    // record.
    EXPECT_EQ(MusicPlayers::youTubeMusicRefusal(), BrowserRefusal::javaScript(Browser::safari));
    EXPECT_EQ(MusicPlayers::youTubeMusicBrowser(), Browser::safari);
}

TEST_F(YouTubeMusicPlayer, ThePositionRunsOnBetweenReadsWhilePlaying)
{
    tab("1", song("A", true));
    const auto playing = readYouTubeMusic(true)->reading;
    now = now + 0.5;
    EXPECT_EQ(progress(MusicPlayer::youTubeMusic), (PlaybackProgress{"vA", 100, 10.5}));  // from the cache
    now = now + 2.5;
    // Three seconds have passed since the read, so 10 becomes 13. The function works from the
    // reading it is given, so the age of the cache plays no part.
    EXPECT_EQ(youTubeMusicPosition(playing), 13);

    tab("1", song("A", false));
    const auto paused = readYouTubeMusic(true)->reading;
    now = now + 3;
    // A paused reading stays at 10 however much time passes.
    EXPECT_EQ(youTubeMusicPosition(paused), 10);
}

TEST_F(YouTubeMusicPlayer, ReadersAnswerFromTheTab)
{
    QJsonObject fields = song("A");
    fields.insert("shuffle", true);
    fields.insert("mode", "PODCAST_EPISODE");
    tab("1", fields);
    EXPECT_EQ(playbackModes(MusicPlayer::youTubeMusic), (PlaybackModes{true, false}));
    EXPECT_EQ(position(MusicPlayer::youTubeMusic), (PlaybackPosition{"vA", 10}));
    EXPECT_FALSE(isInStore(MusicPlayer::youTubeMusic, "vA"));  // a podcast episode
    tab("1", song("A"));
    // The clock stands still in this test, so without the clearing the cached podcast episode
    // would go on answering.
    clearYouTubeMusicReadCache();
    EXPECT_TRUE(isInStore(MusicPlayer::youTubeMusic, "vA"));
    EXPECT_FALSE(isInStore(MusicPlayer::youTubeMusic, "vB"));
    // One search served the three calls before the clearing and a second one the two calls after
    // it.
    EXPECT_EQ(browsers.searchRuns, 2);
}

TEST_F(YouTubeMusicPlayer, TheProbeDecidesWhetherToReadAgain)
{
    // Nothing cached: read again, no probe.
    EXPECT_TRUE(youTubeMusicMayHaveChanged());
    EXPECT_EQ(browsers.tabRuns, 0);

    tab("1", song("A"));
    browsers.tabAnswers = {QString("same")};
    readYouTubeMusic(true);
    // The first probe has nothing to compare with, so it counts as a change and drops the cached
    // read.
    EXPECT_TRUE(youTubeMusicMayHaveChanged());  // no earlier answer
    EXPECT_FALSE(youTubeMusicMemory().lastRead);
    readYouTubeMusic(true);
    // The second probe again answers "same", which matches the remembered answer, so the cached
    // read stays.
    EXPECT_FALSE(youTubeMusicMayHaveChanged());
    EXPECT_TRUE(youTubeMusicMemory().lastRead);

    browsers.tabAnswers = {std::unexpected(BrowserTabBridge::ScriptFailure{-1712, std::nullopt})};
    // A probe that timed out brings no answer to compare, so the read is kept and just the
    // time-out is noted.
    EXPECT_FALSE(youTubeMusicMayHaveChanged());
    EXPECT_TRUE(MusicPlayers::youTubeMusicTimedOut());
    EXPECT_TRUE(youTubeMusicMemory().lastRead);

    browsers.tabAnswers = {QString()};
    // An empty answer counts as a change. Because the probe did come back, it also clears the
    // time-out flag.
    EXPECT_TRUE(youTubeMusicMayHaveChanged());
    EXPECT_FALSE(MusicPlayers::youTubeMusicTimedOut());
    EXPECT_FALSE(youTubeMusicMemory().lastRead);

    // A failed read is never trusted.
    browsers.searches[Browser::chrome] = {std::unexpected(BrowserTabBridge::ScriptFailure{-2700, std::nullopt})};
    readYouTubeMusic(true);
    const int probes = browsers.tabRuns;
    EXPECT_TRUE(youTubeMusicMayHaveChanged());
    // After a failed read the answer is yes without a probe, so the count must not move.
    EXPECT_EQ(browsers.tabRuns, probes);
}

}  // namespace

// Reading Spotify and Apple Music by script, against scripted answers.

#include "PlayerScriptTestSupport.h"

#include "Scripting/PlayerReaders.h"
#include "Scripting/PlayerScripts.h"
#include "Scripting/ScriptRunner.h"

using namespace MusicPlayerScripting;
using V = ScriptValue;

namespace {

// Checks how script answers become readings, with a table that plays the players' part. A test
// registers answers for a player and a script body; successive runs take them in order and the
// last one repeats. The reader wraps the body in its envelope, runs it and checks the number and
// kind of the items before it fills a reading, so a malformed answer gives nothing. On the way,
// successes and refusals update the shared Automation sets.
class PlayerScriptReading : public ScriptingTest {
protected:
    void SetUp() override
    {
        ScriptingTest::SetUp();
        // Both players have to count as running, because a reading of a closed player ends before
        // any script is made.
        workspace.run(kSpotifyID).run(kMusicID);
    }
};

TEST_F(PlayerScriptReading, SendsTheBodyInItsEnvelope)
{
    table->answer(kSpotifyID, "{shuffling, repeating}", ScriptTable::list({V::boolean(true), V::boolean(false)}));
    ASSERT_EQ(playbackModes(MusicPlayer::spotify), (PlaybackModes{true, false}));
    // Answers are registered by the bare body, but what is executed is the whole text, with the
    // time-out and the application around it.
    EXPECT_EQ(table->executed().value(0),
              "with timeout of 2 seconds\ntell application id \"com.spotify.client\"\n{shuffling, repeating}\nend tell\nend timeout");
}

TEST_F(PlayerScriptReading, CompilesEachTextOnce)
{
    table->answer(kSpotifyID, "{shuffling, repeating}", ScriptTable::list({V::boolean(true), V::boolean(true)}));
    playbackModes(MusicPlayer::spotify);
    playbackModes(MusicPlayer::spotify);
    EXPECT_EQ(table->compiled().size(), 1);
    EXPECT_EQ(table->executed().size(), 2);
    // Another time-out is another text.
    table->answer(kSpotifyID, "player state", ScriptTable::text("playing"));
    (void)runScript(MusicPlayer::spotify, "player state", 5);
    (void)runScript(MusicPlayer::spotify, "player state", 2);
    // Three texts are kept: the modes script and the player state script once for 5 and once for 2
    // seconds.
    EXPECT_EQ(compiledScriptCount(), 3u);

    // A text that does not compile is tried again next time, and fails without number.
    const auto failed = runScript(MusicPlayer::spotify, "quit", 2);
    // The table has no answer for this body, which makes it fail to compile. Without an error
    // number the failure cannot be taken for a refusal by the user.
    ASSERT_FALSE(failed);
    EXPECT_FALSE(failed.error().number);
    EXPECT_EQ(compiledScriptCount(), 3u);
}

TEST_F(PlayerScriptReading, RefusalsAndAnswersKeepTheAutomationSetsApart)
{
    // Four answers for four readings: refused, answered, consent needed, timed out. Each of the
    // first three has to move the player to the other set.
    table->answer(kSpotifyID, "{shuffling, repeating}",
                  {ScriptTable::error(-1743), ScriptTable::list({V::boolean(true), V::boolean(true)}), ScriptTable::error(-1744),
                   ScriptTable::error(-1712)});
    EXPECT_FALSE(playbackModes(MusicPlayer::spotify));
    EXPECT_TRUE(MusicPlayers::deniedAutomation().contains(MusicPlayer::spotify));
    EXPECT_FALSE(MusicPlayers::answeredAutomation().contains(MusicPlayer::spotify));

    EXPECT_TRUE(playbackModes(MusicPlayer::spotify));
    EXPECT_FALSE(MusicPlayers::deniedAutomation().contains(MusicPlayer::spotify));
    EXPECT_TRUE(MusicPlayers::answeredAutomation().contains(MusicPlayer::spotify));

    EXPECT_FALSE(playbackModes(MusicPlayer::spotify));  // -1744: needs consent
    EXPECT_TRUE(MusicPlayers::deniedAutomation().contains(MusicPlayer::spotify));

    // A time-out is no answer either way: the sets stay as they were.
    EXPECT_FALSE(playbackModes(MusicPlayer::spotify));
    // Still denied from the -1744 before, not because of the time-out.
    EXPECT_TRUE(MusicPlayers::deniedAutomation().contains(MusicPlayer::spotify));
    EXPECT_FALSE(MusicPlayers::answeredAutomation().contains(MusicPlayer::spotify));
}

TEST_F(PlayerScriptReading, APlayerThatDoesNotRunIsNeverScripted)
{
    workspace.running.clear();
    // A usable answer is in place, so an empty reading can only come from the player not running.
    table->answer(kSpotifyID, PlayerScripts::positionBody(MusicPlayer::spotify), ScriptTable::list({V::text("x"), V::real(1)}));
    EXPECT_FALSE(position(MusicPlayer::spotify));
    EXPECT_FALSE(currentInfo(MusicPlayer::spotify, true));
    EXPECT_FALSE(isInStore(MusicPlayer::appleMusic, "ABC"));
    EXPECT_TRUE(table->compiled().isEmpty());
}

TEST_F(PlayerScriptReading, CurrentTrackOfSpotify)
{
    const QString body = "{player state as string, name of current track, artist of current track, id of current track, "
                         "album of current track, track number of current track}";
    EXPECT_EQ(PlayerScripts::currentTrackBody(MusicPlayer::spotify), body);
    // The first answer has a capital in "Playing" and an empty album: the state is compared
    // without regard to case, and empty text leaves the album unset, as in the expected value.
    table->answer(kSpotifyID, body,
                  {ScriptTable::list({V::text("Playing"), V::text("Song"), V::text("Artist"), V::text("spotify:track:1"), V::text(""),
                                      V::integer(4)}),
                   ScriptTable::list({V::text("playing"), V::text("Song"), V::text("Artist"), V::text("spotify:track:1"), V::text("A"),
                                      V::integer(4), V::text("extra")})});
    PlaybackInfo expected;
    expected.status = PlaybackInfo::Status::playing;
    expected.title = "Song";
    expected.artist = "Artist";
    expected.trackID = "spotify:track:1";
    expected.trackNumber = 4;
    EXPECT_EQ(currentInfo(MusicPlayer::spotify, false), expected);
    // Seven items are not Spotify's answer.
    EXPECT_FALSE(currentInfo(MusicPlayer::spotify, false));
}

TEST_F(PlayerScriptReading, AppleMusicStreamsNameTheSongFromTheStreamTitle)
{
    const QString body = PlayerScripts::currentTrackBody(MusicPlayer::appleMusic);
    EXPECT_TRUE(body.endsWith(", current stream title}"));
    // Registers a new answer for the same body and reads it at once. The result is dereferenced
    // unchecked, so the seven items must form a valid reading even with the track number missing.
    const auto stream = [&](QString streamTitle, QString album = {}) {
        table->answer(kMusicID, body,
                      ScriptTable::list({V::text("playing"), V::text("Radio One"), V::text(""), V::text("abc123"), V::text(album),
                                         V::missing(), V::text(streamTitle)}));
        return *currentInfo(MusicPlayer::appleMusic, false);
    };
    // The title is split only at a dash or hyphen with spaces around it and with text before it.
    // "The Band – The Song" gives artist and song, and the track's name moves to the station. "The
    // Band-The Song" has no spaces and "  - The Song" no artist, so the name stays the title and
    // no station is set.
    const struct {
        QString streamTitle;
        QString title, artist;
        std::optional<QString> station;
    } cases[] = {
        {"The Band \u2013 The Song", "The Song", "The Band", "Radio One"},
        {"\tThe Band  - The Song \t", "The Song", "The Band", "Radio One"},
        {"The Band-The Song", "Radio One", "", std::nullopt},
        {"  - The Song", "Radio One", "", std::nullopt},
        {"", "Radio One", "", std::nullopt},
    };
    for (const auto& c : cases) {
        const PlaybackInfo r = stream(c.streamTitle);
        EXPECT_EQ(r.title, c.title) << c.streamTitle.toStdString();
        EXPECT_EQ(r.artist, c.artist) << c.streamTitle.toStdString();
        EXPECT_EQ(r.station, c.station) << c.streamTitle.toStdString();
        EXPECT_EQ(r.trackID, "ABC123");
    }
    // A track with an album is no stream.
    EXPECT_EQ(stream("The Band - The Song", "Album").title, "Radio One");
}

TEST_F(PlayerScriptReading, ProgressInSecondsForBothPlayers)
{
    // Spotify gives the length in milliseconds: 200,000 becomes 200 seconds, while the position is
    // in seconds already. A length of zero or a missing one makes the whole reading empty.
    table->answer(kSpotifyID, "{id of current track, duration of current track, player position}",
                  {ScriptTable::list({V::text("spotify:track:1"), V::integer(200'000), V::real(12.5)}),
                   ScriptTable::list({V::text("spotify:track:1"), V::integer(0), V::real(12.5)}),
                   ScriptTable::list({V::text("spotify:track:1"), V::missing(), V::real(12.5)})});
    EXPECT_EQ(progress(MusicPlayer::spotify), (PlaybackProgress{"spotify:track:1", 200, 12.5}));
    EXPECT_FALSE(progress(MusicPlayer::spotify));
    EXPECT_FALSE(progress(MusicPlayer::spotify));

    table->answer(kMusicID, "{persistent ID of current track, duration of current track, player position}",
                  ScriptTable::list({V::text("ab"), V::real(180.5), V::missing()}));
    // Apple Music's length is in seconds and stays 180.5. Its missing position counts as 0, and
    // the ID is put in capitals.
    EXPECT_EQ(progress(MusicPlayer::appleMusic), (PlaybackProgress{"AB", 180.5, 0}));

    table->answer(kSpotifyID, "{id of current track, player position}",
                  {ScriptTable::list({V::text("spotify:track:1"), V::real(3)}), ScriptTable::list({V::text("spotify:track:1"), V::missing()})});
    EXPECT_EQ(position(MusicPlayer::spotify), (PlaybackPosition{"spotify:track:1", 3}));
    // When the position is all that is asked for, a missing one leaves nothing to report.
    EXPECT_FALSE(position(MusicPlayer::spotify));
}

TEST_F(PlayerScriptReading, ModesAndProgressFallBackToTwoScripts)
{
    // The combined script works once and then fails. The separate scripts answer with another
    // track and other modes, so the values show which way a reading came.
    table->answer(kSpotifyID, "{shuffling, repeating, id of current track, duration of current track, player position}",
                  {ScriptTable::list({V::boolean(false), V::boolean(true), V::text("spotify:track:1"), V::integer(100'000), V::real(5)}),
                   ScriptTable::error(-1708)});
    table->answer(kSpotifyID, "{shuffling, repeating}", ScriptTable::list({V::boolean(true), V::boolean(true)}));
    table->answer(kSpotifyID, "{id of current track, duration of current track, player position}",
                  ScriptTable::list({V::text("spotify:track:2"), V::integer(50'000), V::real(1)}));

    const auto both = modesAndProgress(MusicPlayer::spotify);
    EXPECT_EQ(both.first, (PlaybackModes{false, true}));
    EXPECT_EQ(both.second, (PlaybackProgress{"spotify:track:1", 100, 5}));

    const auto fallback = modesAndProgress(MusicPlayer::spotify);
    EXPECT_EQ(fallback.first, (PlaybackModes{true, true}));
    // The second reading comes from the two single scripts: track 2, with 50,000 ms as 50 seconds.
    EXPECT_EQ(fallback.second, (PlaybackProgress{"spotify:track:2", 50, 1}));
}

TEST_F(PlayerScriptReading, CatalogueCheck)
{
    for (const char* id : {"spotify:ad:1", "spotify:episode:1", "spotify:local:a:b:c:1"}) {
        // Advertisements, episodes and local files are ruled out by the ID's prefix, whichever
        // player is asked.
        EXPECT_FALSE(isInStore(MusicPlayer::spotify, id)) << id;
        EXPECT_FALSE(isInStore(MusicPlayer::appleMusic, id)) << id;
    }
    // No answer is registered for Spotify in this test, so the yes rests on the ID alone.
    EXPECT_TRUE(isInStore(MusicPlayer::spotify, "spotify:track:1"));

    const QString body = "{persistent ID of current track, cloud status of current track as string}";
    // The ID passed in is the track being asked about; the first item is the track the player has
    // now.
    const auto music = [&](ScriptValue::List items, const QString& id = "00AB") {
        table->answer(kMusicID, body, ScriptTable::list(std::move(items)));
        return isInStore(MusicPlayer::appleMusic, id);
    };
    // The IDs are compared without regard to case: "00ab" is the track "00AB".
    EXPECT_TRUE(music({V::text("00ab"), V::text("subscription")}));
    EXPECT_TRUE(music({V::text("00AB"), V::text("matched")}));
    EXPECT_FALSE(music({V::text("00AB"), V::text("uploaded")}));
    EXPECT_FALSE(music({V::text("00AB"), V::missing()}));
    // "purchased" belongs to FFFF, to which the player has moved on, and says nothing about 00AB.
    EXPECT_FALSE(music({V::text("FFFF"), V::text("purchased")}));
    // With the status left out, the list has one item instead of two and is not accepted.
    EXPECT_FALSE(music({V::text("00AB")}));
}

}  // namespace

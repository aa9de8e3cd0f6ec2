// Transport commands to Spotify, Apple Music and the YouTube Music tab.

#include "PlayerScriptTestSupport.h"

#include "Scripting/PlayerScripts.h"
#include "Scripting/PlayerTransport.h"

using namespace MusicPlayerScripting;
using V = ScriptValue;

namespace {

class PlayerScriptTransport : public ScriptingTest {
protected:
    // Returns what the callback reported, or nothing if it never ran, so comparing with true fails
    // in both cases. The callback writes to a local by reference and must therefore run before the
    // call returns. The namespace is spelled out because this member hides the function of the
    // same name.
    std::optional<bool> perform(MusicPlayer player, const PlaybackCommand& command)
    {
        std::optional<bool> result;
        MusicPlayerScripting::perform(player, command, [&](bool ok) { result = ok; });
        return result;
    }
};

// A seek fraction is rounded to three decimals, and surplus zeros are dropped down to one decimal:
// 0.3333 gives 0.333, 0.0005 gives 0.001, 1 gives 1.0, and -0.0001 gives 0.0 without a minus sign.
// Spotify's duration is divided by 1000 because it comes in milliseconds while the position is in
// seconds.
TEST(PlayerScripts, CommandBodies)
{
    using P = PlaybackCommand;
    const struct {
        MusicPlayer player;
        P command;
        QString body;
    } cases[] = {
        {MusicPlayer::spotify, P::playPause(), "playpause"},
        {MusicPlayer::appleMusic, P::next(), "next track"},
        {MusicPlayer::spotify, P::previous(), "previous track"},
        {MusicPlayer::spotify, P::toggleShuffle(), "set shuffling to not shuffling"},
        {MusicPlayer::appleMusic, P::toggleShuffle(), "set shuffle enabled to not shuffle enabled"},
        {MusicPlayer::spotify, P::toggleRepeat(), "set repeating to not repeating"},
        {MusicPlayer::appleMusic, P::toggleRepeat(), "if song repeat is off then\nset song repeat to all\nelse\nset song repeat to off\nend if"},
        {MusicPlayer::appleMusic, P::seek(0.3333), "set player position to (duration of current track) * 0.333"},
        {MusicPlayer::spotify, P::seek(0.3333), "set player position to (duration of current track) / 1000 * 0.333"},
        {MusicPlayer::spotify, P::seek(1), "set player position to (duration of current track) / 1000 * 1.0"},
        {MusicPlayer::spotify, P::seek(0.0005), "set player position to (duration of current track) / 1000 * 0.001"},
        {MusicPlayer::spotify, P::seek(-0.0001), "set player position to (duration of current track) / 1000 * 0.0"},
        {MusicPlayer::spotify, P::seek(0.25), "set player position to (duration of current track) / 1000 * 0.25"},
    };
    for (const auto& c : cases) EXPECT_EQ(PlayerScripts::commandBody(c.player, c.command), c.body) << c.body.toStdString();
    EXPECT_FALSE(PlayerScripts::commandBody(MusicPlayer::spotify, P::seek(std::nan(""))));
    // A step has no body of its own: it needs the current position first and is then sent as a
    // seek.
    EXPECT_FALSE(PlayerScripts::commandBody(MusicPlayer::spotify, P::seekForward()));
}

// A step is 5 percent of the duration, and the resulting fraction is held between 0 and 1. The
// duration is 100,000 ms, or 100 s, so forward from 97 s would be 1.02 and becomes 1.0; back from
// 2 s would be -0.03 and becomes 0.0.
TEST_F(PlayerScriptTransport, StepsBecomeSeeksWithinTheSong)
{
    workspace.run(kSpotifyID);
    const QString progressBody = "{id of current track, duration of current track, player position}";
    table->answer(kSpotifyID, progressBody, ScriptTable::list({V::text("spotify:track:1"), V::integer(100'000), V::real(97)}));
    table->answer(kSpotifyID, "set player position to (duration of current track) / 1000 * 1.0", V::missing());
    EXPECT_EQ(perform(MusicPlayer::spotify, PlaybackCommand::seekForward()), true);

    table->answer(kSpotifyID, progressBody, ScriptTable::list({V::text("spotify:track:1"), V::integer(100'000), V::real(2)}));
    table->answer(kSpotifyID, "set player position to (duration of current track) / 1000 * 0.0", V::missing());
    EXPECT_EQ(perform(MusicPlayer::spotify, PlaybackCommand::seekBack()), true);

    // A position past the end is brought back to the duration before the step: 200 s counts as 100
    // s, giving 0.95. Stepping first would give 1.95 and end at 1.0.
    table->answer(kSpotifyID, progressBody, ScriptTable::list({V::text("spotify:track:1"), V::integer(100'000), V::real(200)}));
    table->answer(kSpotifyID, "set player position to (duration of current track) / 1000 * 0.95", V::missing());
    EXPECT_EQ(perform(MusicPlayer::spotify, PlaybackCommand::seekBack()), true);

    // A position that is not a number steps from the start of the song.
    table->answer(kSpotifyID, progressBody,
                  ScriptTable::list({V::text("spotify:track:1"), V::integer(100'000), V::real(std::numeric_limits<double>::quiet_NaN())}));
    table->answer(kSpotifyID, "set player position to (duration of current track) / 1000 * 0.05", V::missing());
    EXPECT_EQ(perform(MusicPlayer::spotify, PlaybackCommand::seekForward()), true);

    // Without progress there is nothing to step from.
    table->answer(kSpotifyID, progressBody, ScriptTable::error(-1728));
    EXPECT_EQ(perform(MusicPlayer::spotify, PlaybackCommand::seekForward()), false);
}

TEST_F(PlayerScriptTransport, RetriesWhileThePlayerIsUnreachable)
{
    workspace.run(kSpotifyID);
    // Errors -600 and -609 are tried again. Ten attempts have nine waits, because nothing is
    // waited for after the last.
    table->answer(kSpotifyID, "next track", ScriptTable::error(-600));
    EXPECT_EQ(perform(MusicPlayer::spotify, PlaybackCommand::next()), false);
    EXPECT_EQ(table->runs(kSpotifyID, "next track"), 10);
    EXPECT_EQ(waits, std::vector<TimeInterval>(9, 0.3));

    waits.clear();
    table->answer(kSpotifyID, "previous track", {ScriptTable::error(-609), ScriptTable::error(-600), V::missing()});
    EXPECT_EQ(perform(MusicPlayer::spotify, PlaybackCommand::previous()), true);
    EXPECT_EQ(waits.size(), 2u);

    // Other errors are final at once.
    waits.clear();
    table->answer(kSpotifyID, "playpause", ScriptTable::error(-1712));
    EXPECT_EQ(perform(MusicPlayer::spotify, PlaybackCommand::playPause()), false);
    EXPECT_TRUE(waits.empty());
}

TEST_F(PlayerScriptTransport, OnlyPlayPauseStartsAClosedPlayer)
{
    // Installed but not running, so the command must fail before a script is sent or an
    // application opened.
    workspace.install(kSpotifyID, "/apps/spotify.desktop");
    EXPECT_EQ(perform(MusicPlayer::spotify, PlaybackCommand::next()), false);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(table->executed().isEmpty());

    // Not installed: nothing to open.
    EXPECT_EQ(perform(MusicPlayer::appleMusic, PlaybackCommand::playPause()), false);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(PlayerScriptTransport, PlayPauseOnAClosedPlayerOpensItAndWaitsUntilItPlays)
{
    workspace.install(kMusicID, "/apps/music.desktop");
    // Play is repeated until the player reports that it is playing. The first run fails, the
    // second is accepted but the state is still paused, the third finds it playing: three runs,
    // two waits. The state is asked only after an accepted play; otherwise "paused" would be used
    // up on the first run and two runs would do.
    table->answer(kMusicID, "play", {ScriptTable::error(-600), V::missing()});
    table->answer(kMusicID, "player state as string", {ScriptTable::text("paused"), ScriptTable::text("playing")});
    EXPECT_EQ(perform(MusicPlayer::appleMusic, PlaybackCommand::playPause()), true);
    EXPECT_EQ(opened, QStringList{"/apps/music.desktop"});
    EXPECT_EQ(table->runs(kMusicID, "play"), 3);
    EXPECT_EQ(waits, std::vector<TimeInterval>(2, 0.5));

    waits.clear();
    // A player that never accepts play is given up after twenty waits, 10 s in all.
    table->answer(kMusicID, "play", ScriptTable::error(-600));
    EXPECT_EQ(perform(MusicPlayer::appleMusic, PlaybackCommand::playPause()), false);
    EXPECT_EQ(waits, std::vector<TimeInterval>(20, 0.5));

    opensSucceed = false;
    // Earlier runs are cleared so that the check below sees this press alone.
    table->clearRecords();
    EXPECT_EQ(perform(MusicPlayer::appleMusic, PlaybackCommand::playPause()), false);
    EXPECT_TRUE(table->executed().isEmpty());
}

class PlayerScriptTabTransport : public PlayerScriptTransport {
protected:
    ScriptedBrowsers browsers;

    void SetUp() override
    {
        // The base SetUp removes any bridge, so this one goes in after it. The base TearDown takes
        // it out again before browsers is destroyed.
        PlayerScriptTransport::SetUp();
        MusicPlayerScripting::setYouTubeMusicBridge(browsers.bridge());
    }
    // Describes a song at 50 s of 200 s in window 1, tab 2. The queue is replaced by this one
    // answer, which then repeats for later searches; extra overrides fields with the same key.
    void playing(bool ad, QJsonObject extra = {})
    {
        QJsonObject fields{{"title", "Song"}, {"playing", true}, {"position", 50}, {"duration", 200}, {"videoID", "v1"}, {"ad", ad}};
        for (auto it = extra.begin(); it != extra.end(); ++it) fields.insert(it.key(), it.value());
        browsers.searches[Browser::chrome] = {tabLine("1", "2", pageAnswer(fields))};
    }
};

TEST_F(PlayerScriptTabTransport, CommandsBecomeTabActions)
{
    // Has to match the window and tab that playing() writes, since the whole script is compared,
    // address included.
    const BrowserTabBridge::TabRef tab{Browser::chrome, "1", "2", std::nullopt};
    using A = BrowserTabBridge::Action;
    // The tab takes seconds, not a fraction: 0.25 of 200 s is 50. Steps are again 5 percent of the
    // duration, here 10 s, so 50 s becomes 60 or 40.
    const struct {
        PlaybackCommand command;
        A action;
    } cases[] = {
        {PlaybackCommand::playPause(), A::playPause()},     {PlaybackCommand::next(), A::next()},
        {PlaybackCommand::previous(), A::previous()},       {PlaybackCommand::toggleShuffle(), A::shuffle()},
        {PlaybackCommand::toggleRepeat(), A::toggleRepeat()}, {PlaybackCommand::seek(0.25), A::seek(50)},
        {PlaybackCommand::seekForward(), A::seek(60)},      {PlaybackCommand::seekBack(), A::seek(40)},
    };
    for (const auto& c : cases) {
        playing(false);
        browsers.tabAnswers = {QStringLiteral("true")};
        browsers.tabSources.clear();
        EXPECT_EQ(perform(MusicPlayer::youTubeMusic, c.command), true);
        EXPECT_EQ(browsers.tabSources, QStringList{BrowserTabBridge::tabScript(BrowserTabBridge::actionSnippet(c.action), tab)});
    }
}

TEST_F(PlayerScriptTabTransport, NoSeekingDuringAnAdvertisementOrWithoutDuration)
{
    playing(true);
    for (const auto& command : {PlaybackCommand::seek(0.5), PlaybackCommand::seekForward(), PlaybackCommand::seekBack()})
        EXPECT_EQ(perform(MusicPlayer::youTubeMusic, command), false);
    playing(false, {{"duration", QJsonValue::Null}});
    EXPECT_EQ(perform(MusicPlayer::youTubeMusic, PlaybackCommand::seek(0.5)), false);
    // The refusal comes from the page's answer alone, before a tab script runs. This check must
    // stay ahead of the button press below, which does run one.
    EXPECT_EQ(browsers.tabRuns, 0);
    // Buttons still work during an advertisement.
    playing(true);
    browsers.tabAnswers = {QStringLiteral("true")};
    EXPECT_EQ(perform(MusicPlayer::youTubeMusic, PlaybackCommand::playPause()), true);
}

// The clock stands still here, so age cannot empty the cache; the extra search after the command
// shows that the command itself dropped it.
TEST_F(PlayerScriptTabTransport, TheNextReadAfterACommandGoesToTheTab)
{
    playing(false);
    browsers.tabAnswers = {QStringLiteral("true")};
    ASSERT_TRUE(readYouTubeMusic(false));
    const int before = browsers.searchRuns;
    EXPECT_EQ(perform(MusicPlayer::youTubeMusic, PlaybackCommand::next()), true);
    EXPECT_EQ(browsers.searchRuns, before + 1);  // the command reads afresh
    ASSERT_TRUE(readYouTubeMusic(false));
    EXPECT_EQ(browsers.searchRuns, before + 2);  // and the cache is gone after it
}

// The steps build on one another: a timeout sets the flag, a refusal clears it and stores which
// browser refused, and a success clears the refusal. Reordering them would change what each check
// proves.
TEST_F(PlayerScriptTabTransport, FailuresAreRecorded)
{
    playing(false);
    browsers.tabAnswers = {std::unexpected(BrowserTabBridge::ScriptFailure{-1712, std::nullopt})};
    EXPECT_EQ(perform(MusicPlayer::youTubeMusic, PlaybackCommand::next()), false);
    EXPECT_TRUE(MusicPlayers::youTubeMusicTimedOut());

    browsers.tabAnswers = {std::unexpected(BrowserTabBridge::ScriptFailure{std::nullopt, "orvo-js: not allowed"})};
    EXPECT_EQ(perform(MusicPlayer::youTubeMusic, PlaybackCommand::next()), false);
    EXPECT_FALSE(MusicPlayers::youTubeMusicTimedOut());
    EXPECT_EQ(MusicPlayers::youTubeMusicRefusal(), BrowserRefusal::javaScript(Browser::chrome));
    EXPECT_TRUE(MusicPlayers::deniedAutomation().contains(MusicPlayer::youTubeMusic));

    browsers.tabAnswers = {QStringLiteral("true")};
    EXPECT_EQ(perform(MusicPlayer::youTubeMusic, PlaybackCommand::next()), true);
    EXPECT_FALSE(MusicPlayers::youTubeMusicRefusal());
    EXPECT_TRUE(MusicPlayers::answeredAutomation().contains(MusicPlayer::youTubeMusic));

    // An empty search output names no tab, so there is nothing to send the command to.
    browsers.searches[Browser::chrome] = {QString()};
    EXPECT_EQ(perform(MusicPlayer::youTubeMusic, PlaybackCommand::next()), false);
}

}  // namespace

/*
 * Tests how a player's raw notification becomes a PlaybackInfo, and how players and browsers are
 * identified, named and chosen. A notification is a map of loosely typed values: its state text
 * decides the status, and the other fields are then read by the keys of that player, with wrong
 * types dropped. The later tests cover lookups by identifier and the choice of a preferred player.
 * Some of them change process-wide sets and the stored browser refusal, and clear these again at
 * the end.
 */
#include "Player/Browser.h"
#include "Player/MusicPlayer.h"
#include "DesktopPlayerTracker.h"

#include <gtest/gtest.h>

namespace {

QVariantMap info(const QString& state, QVariantMap more = {})
{
    // The map was taken by value, so the caller's copy is untouched. A state already in it would
    // be replaced.
    more.insert("Player State", state);
    return more;
}

}  // namespace

// The state is matched without regard to case. Winding in either direction counts as playing, and
// a text that is not recognised, a number or a missing entry reads as stopped.
TEST(PlaybackConversion, PlayerStateDecidesTheStatus)
{
    const struct {
        QVariantMap userInfo;
        PlaybackInfo::Status status;
    } cases[] = {
        {info("Playing"), PlaybackInfo::Status::playing},
        {info("FAST FORWARDING"), PlaybackInfo::Status::playing},
        {info("Rewinding"), PlaybackInfo::Status::playing},
        {info("paused"), PlaybackInfo::Status::paused},
        {info("Stopped"), PlaybackInfo::Status::stopped},
        {info("buffering"), PlaybackInfo::Status::stopped},
        {QVariantMap{{"Player State", 1}}, PlaybackInfo::Status::stopped},
        {QVariantMap{}, PlaybackInfo::Status::stopped},
    };
    for (const auto& c : cases) EXPECT_EQ(playbackInfo(MusicPlayer::spotify, c.userInfo).status, c.status) << c.userInfo.value("Player State").toString().toStdString();

    // A stopped player is exactly the empty reading, whatever else the notification carries.
    EXPECT_EQ(playbackInfo(MusicPlayer::appleMusic, info("STOPPED", {{"Name", "Song"}, {"Artist", "Band"}})), PlaybackInfo::stopped());
    EXPECT_FALSE(MusicPlayers::carriesPlayerState({}));
    // A number is not enough, although QVariant could turn it into text. Any text will do, even
    // one that would read as stopped.
    EXPECT_FALSE(MusicPlayers::carriesPlayerState({{"Player State", 3}}));
    EXPECT_TRUE(MusicPlayers::carriesPlayerState(info("whatever")));
}

TEST(PlaybackConversion, FieldsAreReadByEachPlayersKeys)
{
    // The key that belongs to another player is ignored. An empty album and track number 0 count
    // as absent, which is why the expected value below leaves both untouched.
    const PlaybackInfo spotify = playbackInfo(MusicPlayer::spotify, info("playing", {{"Track ID", "spotify:track:4uLU6hMCjMI75M1A2tKUQC"},
                                                                                    {"Name", "Song"},
                                                                                    {"Artist", "Band"},
                                                                                    {"Album", ""},
                                                                                    {"Track Number", 0},
                                                                                    {"Persistent ID", "ignored"}}));
    PlaybackInfo expected;
    expected.status = PlaybackInfo::Status::playing;
    expected.trackID = "spotify:track:4uLU6hMCjMI75M1A2tKUQC";
    expected.title = "Song";
    expected.artist = "Band";
    EXPECT_EQ(spotify, expected);

    // The identifier is put in upper case, 7.9 is cut to 7 instead of rounded to 8, and a name
    // that is a number leaves the title empty.
    const PlaybackInfo apple = playbackInfo(MusicPlayer::appleMusic, info("paused", {{"Persistent ID", "1a2b3c4d5e6f7a8b"},
                                                                                    {"Album", "Record"},
                                                                                    {"Track Number", 7.9},
                                                                                    {"Name", 12}}));
    EXPECT_EQ(apple.trackID, "1A2B3C4D5E6F7A8B");
    EXPECT_EQ(apple.album, "Record");
    EXPECT_EQ(apple.trackNumber, 7);
    EXPECT_EQ(apple.title, "");
    EXPECT_FALSE(apple.station);

    EXPECT_EQ(playbackInfo(MusicPlayer::youTubeMusic, info("playing", {{"Video ID", "dQw4w9WgXcQ"}})).trackID, "dQw4w9WgXcQ");
    // Text is not converted, so "3" gives no track number.
    EXPECT_FALSE(playbackInfo(MusicPlayer::appleMusic, info("playing", {{"Track Number", "3"}})).trackNumber);
}

// Texts are kept, in upper case for Apple Music, up to 4096 characters; one more and there is no
// identifier. Integers become 16 hexadecimal digits of their 64-bit pattern, whichever the player:
// 255 is padded to 00000000000000FF and -1 gives sixteen F. A boolean is refused, although
// QVariant could convert it to a number.
TEST(PlaybackConversion, TrackIdentifierRule)
{
    const struct {
        MusicPlayer player;
        QVariant value;
        std::optional<QString> id;
    } cases[] = {
        {MusicPlayer::spotify, QString("spotify:track:abc"), "spotify:track:abc"},
        {MusicPlayer::appleMusic, QString("00ff00aa"), "00FF00AA"},
        {MusicPlayer::appleMusic, qlonglong(255), "00000000000000FF"},
        {MusicPlayer::spotify, qlonglong(-1), "FFFFFFFFFFFFFFFF"},
        {MusicPlayer::youTubeMusic, 255, "00000000000000FF"},
        {MusicPlayer::appleMusic, qulonglong(0x8000000000000000ULL), "8000000000000000"},
        {MusicPlayer::spotify, QString(4096, 'x'), QString(4096, 'x')},
        {MusicPlayer::spotify, QString(4097, 'x'), std::nullopt},
        {MusicPlayer::spotify, QVariant(true), std::nullopt},
        {MusicPlayer::spotify, QVariant(), std::nullopt},
    };
    // Cut to 20 characters so that a failure does not print a text of 4096.
    for (const auto& c : cases) EXPECT_EQ(normalizedTrackID(c.player, c.value), c.id) << c.value.toString().left(20).toStdString();
}

TEST(PlaybackConversion, TextsAreClippedToTheirFirst512Scalars)
{
    const QString plain(600, 'a');
    EXPECT_EQ(playbackInfo(MusicPlayer::spotify, info("playing", {{"Name", plain}})).title, QString(512, 'a'));

    // Characters outside the basic plane count once and are never cut in half.
    QString wide;
    // This character takes two UTF-16 units, so 600 of them make 1200. Keeping 512 characters
    // leaves 1024 units; a limit counted in units would have kept 256 characters.
    for (int i = 0; i < 600; ++i) wide += QString::fromUcs4(U"\U0001F3B5");
    const QString artist = playbackInfo(MusicPlayer::spotify, info("playing", {{"Artist", wide}})).artist;
    EXPECT_EQ(artist.size(), 1024);
    EXPECT_EQ(artist, wide.left(1024));
}

TEST(Players, IdentityAndNames)
{
    EXPECT_EQ(json::allCases<MusicPlayer>(), (std::vector<MusicPlayer>{MusicPlayer::spotify, MusicPlayer::appleMusic, MusicPlayer::youTubeMusic}));
    EXPECT_EQ(MusicPlayers::fromBundleID(QString("com.spotify.client")), MusicPlayer::spotify);
    EXPECT_EQ(MusicPlayers::fromBundleID(QString("com.apple.Music")), MusicPlayer::appleMusic);
    // Bundle identifiers are compared with case, so a capital S finds no player.
    EXPECT_FALSE(MusicPlayers::fromBundleID(QString("com.Spotify.client")));
    EXPECT_FALSE(MusicPlayers::fromBundleID(std::nullopt));
    EXPECT_FALSE(json::fromRawValue<MusicPlayer>(u"Spotify"));
    EXPECT_EQ(playbackChanged(MusicPlayer::appleMusic), "com.apple.Music.playerInfo");
    // YouTube Music has no notification to listen for, hence the polling checked next.
    EXPECT_FALSE(playbackChanged(MusicPlayer::youTubeMusic));
    EXPECT_TRUE(isPolled(MusicPlayer::youTubeMusic));
    EXPECT_FALSE(canLaunch(MusicPlayer::youTubeMusic));

    // The desktop's music player is named by what it calls itself; before one is seen, generically.
    DesktopPlayerTracker::session()->forget();
    EXPECT_EQ(automationRowName(MusicPlayer::appleMusic, std::nullopt), "Music Player");
    EXPECT_EQ(displayName(MusicPlayer::appleMusic), "Music Player");
    EXPECT_EQ(automationRowName(MusicPlayer::youTubeMusic, std::nullopt), "your browser");
    EXPECT_EQ(automationRowName(MusicPlayer::youTubeMusic, BrowserRefusal::javaScript(Browser::brave)), "Brave Browser");
    // Without a second argument the name is taken from this shared refusal, so it is set first and
    // reset before the last check.
    MusicPlayers::youTubeMusicRefusal() = BrowserRefusal::automation(Browser::edge);
    EXPECT_EQ(automationRowName(MusicPlayer::youTubeMusic), "Microsoft Edge");
    MusicPlayers::youTubeMusicRefusal().reset();
    EXPECT_EQ(automationRowName(MusicPlayer::youTubeMusic), "your browser");
}

// Noting a player in one set takes it out of the other. Spotify is refused and then answers, so it
// ends up as answered only; Apple Music goes the opposite way. The exact comparisons need both
// sets to be empty at the start.
TEST(Players, AutomationSetsNeverHoldAPlayerTwice)
{
    MusicPlayers::noteRefused(MusicPlayer::spotify);
    MusicPlayers::noteAnswered(MusicPlayer::appleMusic);
    MusicPlayers::noteAnswered(MusicPlayer::spotify);
    EXPECT_EQ(MusicPlayers::answeredAutomation(), (std::set<MusicPlayer>{MusicPlayer::spotify, MusicPlayer::appleMusic}));
    EXPECT_TRUE(MusicPlayers::deniedAutomation().empty());
    MusicPlayers::noteRefused(MusicPlayer::appleMusic);
    EXPECT_EQ(MusicPlayers::deniedAutomation(), std::set<MusicPlayer>{MusicPlayer::appleMusic});
    EXPECT_EQ(MusicPlayers::answeredAutomation(), std::set<MusicPlayer>{MusicPlayer::spotify});
    // The accessors return references to the shared sets, so this empties them for the tests that
    // follow.
    MusicPlayers::deniedAutomation().clear();
    MusicPlayers::answeredAutomation().clear();
}

// If just one of Spotify and Apple Music runs, it wins over the last used player. If both run and
// none was used, Spotify is taken when installed, otherwise Apple Music. If none runs, the last
// used player is taken, and Apple Music when there is none.
TEST(Players, PreferredPlayer)
{
    const QString spotify = "com.spotify.client", music = "com.apple.Music";
    const struct {
        const char* what;
        // Running and installed are recorded separately, so the fourth row can have Spotify
        // running but not installed.
        TableWorkspace workspace;
        std::optional<MusicPlayer> lastUsed;
        MusicPlayer preferred;
    } cases[] = {
        {"only Apple Music runs", TableWorkspace().run(music).install(spotify), MusicPlayer::spotify, MusicPlayer::appleMusic},
        {"only Spotify runs", TableWorkspace().run(spotify), MusicPlayer::youTubeMusic, MusicPlayer::spotify},
        {"both run, none used, Spotify installed", TableWorkspace().run(spotify).run(music).install(spotify), std::nullopt, MusicPlayer::spotify},
        {"both run, none used, Spotify missing", TableWorkspace().run(spotify).run(music), std::nullopt, MusicPlayer::appleMusic},
        {"none runs, last used", TableWorkspace().install(spotify), MusicPlayer::youTubeMusic, MusicPlayer::youTubeMusic},
        {"nothing at all", TableWorkspace(), std::nullopt, MusicPlayer::appleMusic},
    };
    for (const auto& c : cases) EXPECT_EQ(MusicPlayers::preferred(c.lastUsed, c.workspace), c.preferred) << c.what;
}

// YouTube Music has no application of its own here: a supported browser stands for it, and Firefox
// is not one of them.
TEST(Players, YouTubeMusicRunsInAnySupportedBrowser)
{
    EXPECT_FALSE(isRunning(MusicPlayer::youTubeMusic, TableWorkspace().run("org.mozilla.firefox")));
    EXPECT_TRUE(isRunning(MusicPlayer::youTubeMusic, TableWorkspace().run("com.apple.Safari")));
    EXPECT_TRUE(isInstalled(MusicPlayer::youTubeMusic, TableWorkspace().install("com.brave.Browser")));
    EXPECT_FALSE(isInstalled(MusicPlayer::youTubeMusic, TableWorkspace().install("com.spotify.client")));
    EXPECT_TRUE(isRunning(MusicPlayer::spotify, TableWorkspace().run("com.spotify.client")));
}

// A stream is a playing item with a title but no album. It is an update when a station is already
// known, and may be a new station when its title differs from the known one or none is known.
TEST(Players, RadioStreamTests)
{
    PlaybackInfo stream;
    stream.status = PlaybackInfo::Status::playing;
    stream.title = "Radio One";
    EXPECT_TRUE(MusicPlayers::isStreamUpdate(stream, QString("Radio One")));
    EXPECT_FALSE(MusicPlayers::isStreamUpdate(stream, std::nullopt));
    EXPECT_FALSE(MusicPlayers::mayBeNewStation(stream, QString("Radio One")));
    EXPECT_TRUE(MusicPlayers::mayBeNewStation(stream, QString("Radio Two")));
    EXPECT_TRUE(MusicPlayers::mayBeNewStation(stream, std::nullopt));

    // Copies the stream and changes one field, so the album alone accounts for the different
    // answers.
    PlaybackInfo withAlbum = stream;
    withAlbum.album = "LP";
    EXPECT_FALSE(MusicPlayers::isStreamUpdate(withAlbum, QString("Radio One")));
    EXPECT_FALSE(MusicPlayers::mayBeNewStation(withAlbum, std::nullopt));
    PlaybackInfo untitled = stream;
    untitled.title.clear();
    EXPECT_FALSE(MusicPlayers::mayBeNewStation(untitled, std::nullopt));
    // A stopped reading is no update, even when a station is passed.
    EXPECT_FALSE(MusicPlayers::isStreamUpdate(PlaybackInfo::stopped(), QString("")));
}

TEST(Browsers, IdentityAndMessages)
{
    EXPECT_EQ(Browsers::fromBundleID(QString("com.microsoft.edgemac")), Browser::edge);
    EXPECT_FALSE(Browsers::fromBundleID(QString("com.google.chrome")));
    EXPECT_FALSE(Browsers::fromBundleID(std::nullopt));
    EXPECT_FALSE(json::fromRawValue<Browser>(u"Chrome"));
    EXPECT_EQ(json::fromRawValue<Browser>(u"arc"), Browser::arc);

    EXPECT_EQ(BrowserRefusal::automation(Browser::edge).message(),
              QString::fromUtf8("Rudodor's requests to Microsoft Edge were refused on the session bus. There is nothing to allow on this "
                                "desktop: Rudodor connects as soon as Microsoft Edge answers again, so try restarting it."));
    EXPECT_EQ(BrowserRefusal::javaScript(Browser::arc).message(),
              QString::fromUtf8("Turn on Allow JavaScript from Apple Events in Arc: View › Developer › Allow JavaScript from Apple Events."));
    EXPECT_TRUE(javaScriptSettingPath(Browser::safari).startsWith(QString::fromUtf8("Safari › Settings")));
    EXPECT_EQ(BrowserRefusal::javaScript(Browser::arc).browser(), Browser::arc);
    // The kind of refusal is part of equality, not just the browser, since the two kinds need
    // different instructions.
    EXPECT_NE(BrowserRefusal::javaScript(Browser::arc), BrowserRefusal::automation(Browser::arc));
}

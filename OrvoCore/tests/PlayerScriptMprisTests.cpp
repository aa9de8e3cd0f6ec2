// The program's own script texts carried out by the Linux engine, against media players on the
// test's private session bus.

#include "../../Platform/Scripting/tests/FakeMprisPlayer.h"
#include "CoverTestSupport.h"
#include "PlayerScriptTestSupport.h"
#include "TestSupport.h"

#include "Artwork/CoverArt.h"
#include "DesktopPlayerTracker.h"
#include "System/LinuxWorkspace.h"

#include "Scripting/LinuxScripting.h"
#include "Scripting/PlayerReaders.h"
#include "Scripting/PlayerScripts.h"
#include "Scripting/PlayerTransport.h"

#include <QDBusObjectPath>

using namespace MusicPlayerScripting;

namespace {

using Bridge = BrowserTabBridge;

// The tests put the program's own script texts through the Linux engine and check what comes out
// at the other end. The first one only asks whether a text is recognised and which request it
// becomes. The fixture tests go the whole way: a reading or command becomes script text, the
// engine turns it into calls on a fake player on the bus, and the answer comes back as a reading.
// For that, the fake needs its properties and the workspace must show the application as running
// before anything is read. The last test leaves scripts aside and checks how the workspace decides
// whether a music player runs or is installed.
TEST(PlayerScriptVocabulary, KnowsEveryTextTheProgramSends)
{
    QStringList sources;
    for (MusicPlayer p : {MusicPlayer::spotify, MusicPlayer::appleMusic}) {
        for (const QString& body : {PlayerScripts::currentTrackBody(p), PlayerScripts::modesBody(p), PlayerScripts::progressBody(p),
                                    PlayerScripts::modesAndProgressBody(p), PlayerScripts::positionBody(p), PlayerScripts::artworkBody(p),
                                    PlayerScripts::playBody(), PlayerScripts::playerStateTextBody()})
            sources << *PlayerScripts::source(p, body, PlayerScripts::readTimeout);
        // The time-out is part of the text that is recognised, so the state check is listed with
        // the longer wait it is sent with, apart from the readings above.
        sources << *PlayerScripts::source(p, PlayerScripts::playerStateBody(), PlayerScripts::permissionTimeout);
        // The body is dereferenced unchecked: both players must have a script for each command in
        // allCases().
        for (const PlaybackCommand& c : PlaybackCommand::allCases()) sources << *PlayerScripts::source(p, *PlayerScripts::commandBody(p, c), 2);
    }
    sources << *PlayerScripts::source(MusicPlayer::appleMusic, PlayerScripts::storeCheckBody(), 2);
    for (Browser b : {Browser::chrome, Browser::brave, Browser::edge}) {
        sources << Bridge::searchScript(b);
        for (const auto& action : {Bridge::Action::playPause(), Bridge::Action::next(), Bridge::Action::previous(), Bridge::Action::shuffle(),
                                   Bridge::Action::toggleRepeat(), Bridge::Action::seek(83.25)}) {
            // The window is tried in two shapes, a name made from a bus name, as the YouTube Music
            // test below gets it, and a plain number on the next line.
            sources << Bridge::tabScript(Bridge::actionSnippet(action), {b, "chromium-instance7", "1", std::nullopt});
            sources << Bridge::tabScript(Bridge::actionSnippet(action), {b, "12", "34", std::nullopt});
        }
        // The quotation mark in the window's name has to be escaped in the script and still be
        // recognised when the text is taken apart.
        sources << Bridge::tabScript(Bridge::probeSnippet(), {b, "w\"1", "1", std::nullopt});
    }
    for (const QString& s : sources) {
        EXPECT_TRUE(LinuxScripting::request(s)) << s.toStdString();
        // One character more anywhere makes it a text the program never sends.
        EXPECT_FALSE(LinuxScripting::request(s + " ")) << s.toStdString();
        // QString::insert changes the string in place, so it works on a copy; s is still needed
        // for the message.
        EXPECT_FALSE(LinuxScripting::request(QString(s).insert(s.size() / 2, 'x'))) << s.toStdString();
    }

    const auto seek = LinuxScripting::request(*PlayerScripts::source(MusicPlayer::spotify, *PlayerScripts::commandBody(MusicPlayer::spotify, PlaybackCommand::seek(0.25)), 2));
    ASSERT_TRUE(seek);
    // The fraction is read back out of the text: seek(0.25) has to arrive as SetPosition with
    // 0.25, not yet multiplied by the track's length.
    EXPECT_EQ(seek->command, (decltype(ScriptRequest::command)(ScriptRequest::SetPosition{0.25})));
    // 0.250 is the same number but not the same spelling, and it is refused. Changing how the
    // program writes numbers therefore means changing the recogniser with it.
    EXPECT_FALSE(LinuxScripting::request(*PlayerScripts::source(MusicPlayer::spotify, "set player position to (duration of current track) / 1000 * 0.250", 2)));
    const auto tab = LinuxScripting::request(Bridge::tabScript(Bridge::actionSnippet(Bridge::Action::seek(12.34)), {Browser::chrome, "a-1", "7", std::nullopt}));
    ASSERT_TRUE(tab);
    const auto& t = std::get<ScriptRequest::TabScript>(tab->command);
    EXPECT_EQ(t.window, "a-1");
    EXPECT_EQ(t.tab, "7");
    // The page snippet carries one decimal only, so a seek to 12.34 comes out as 12.3.
    EXPECT_EQ(t.page, (ScriptRequest::Page{ScriptRequest::Page::Kind::seek, 12.3}));
    // Safari does not exist here: its tab scripts are never sent.
    EXPECT_FALSE(LinuxScripting::request(Bridge::tabScript(Bridge::probeSnippet(), {Browser::safari, "1", "1", std::nullopt})));
}

// Replaces the scripted answers of the base fixture with the real Linux engine, while the
// workspace stays the fake one, so a test decides which applications count as running.
class PlayerScriptMpris : public ScriptingTest {
protected:
    void SetUp() override
    {
        ScriptingTest::SetUp();
        ScriptingEnvironment e;
        e.engine = LinuxScripting::makeEngine();
        e.workspace = &workspace;
        // Waits continue at once and sleeps return at once, so retries inside the code under test
        // cost no time and a command's callback can run before perform returns.
        e.wait = [](TimeInterval, std::function<void()> then) { then(); };
        e.sleep = [](TimeInterval) {};
        live = std::make_unique<ScopedScriptingEnvironment>(std::move(e));
        // With no bridge set, YouTube Music is read through the engine installed above, which the
        // browser test depends on.
        setYouTubeMusicBridge(nullptr);
        // The tracker is shared by the whole process. Without this, a player seen in an earlier
        // test would still lend its name, and the check for the plain "Music Player" would depend
        // on test order.
        DesktopPlayerTracker::session()->forget();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the environment points at the fixture's
        // workspace and was laid over what the base class set up, so it goes first.
        live.reset();
        DesktopPlayerTracker::session()->forget();
        ScriptingTest::TearDown();
    }
    // Held by pointer so that it can begin in SetUp and end in TearDown, before the base class
    // cleans up, and not with the fixture's own lifetime.
    std::unique_ptr<ScopedScriptingEnvironment> live;
};

// A track paused at 30 of 90 seconds. MPRIS counts time in microseconds as 64-bit integers, hence
// the qlonglong casts, and wants the track ID as an object path rather than a plain string.
QVariantMap spotifyPlaying()
{
    return {{"PlaybackStatus", "Paused"},
            {"Position", qlonglong(30'000'000)},
            {"Shuffle", false},
            {"LoopStatus", "Track"},
            {"Metadata", QVariantMap{{"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/com/spotify/track/6rqhFgbbKwnb9MLmUQDhG6"))},
                                     {"xesam:title", "Speak to Me"},
                                     {"xesam:artist", QStringList{"Pink Floyd"}},
                                     {"xesam:album", "The Dark Side of the Moon"},
                                     {"xesam:trackNumber", 1},
                                     {"mpris:length", qlonglong(90'000'000)}}}};
}

TEST_F(PlayerScriptMpris, ReadsAndDrivesSpotify)
{
    FakeMprisPlayer spotify("org.mpris.MediaPlayer2.spotify");
    spotify.setPlayer(spotifyPlaying());
    workspace.run(kSpotifyID);

    PlaybackInfo expected;
    expected.status = PlaybackInfo::Status::paused;
    // The last part of the object path becomes the ID in a Spotify URI, the form the rest of the
    // program compares tracks by.
    expected.trackID = "spotify:track:6rqhFgbbKwnb9MLmUQDhG6";
    expected.title = "Speak to Me";
    expected.artist = "Pink Floyd";
    expected.album = "The Dark Side of the Moon";
    expected.trackNumber = 1;
    EXPECT_EQ(currentInfo(MusicPlayer::spotify, true), expected);
    const auto both = modesAndProgress(MusicPlayer::spotify);
    // Shuffle false gives the first value; LoopStatus "Track" counts as repeating and gives the
    // second.
    EXPECT_EQ(both.first, (PlaybackModes{false, true}));
    // Microseconds become seconds: 90,000,000 is a length of 90 and 30,000,000 a position of 30.
    EXPECT_EQ(both.second, (PlaybackProgress{"spotify:track:6rqhFgbbKwnb9MLmUQDhG6", 90, 30}));
    EXPECT_TRUE(MusicPlayers::answeredAutomation().contains(MusicPlayer::spotify));

    std::optional<bool> done;
    // The seek is a fraction of the length: 0.5 of 90 s is 45 s, sent as 45000000. The result is
    // checked without waiting, so the callback must have run by the time perform returns.
    perform(MusicPlayer::spotify, PlaybackCommand::seek(0.5), [&](bool ok) { done = ok; });
    EXPECT_EQ(done, true);
    perform(MusicPlayer::spotify, PlaybackCommand::next(), [&](bool ok) { done = ok; });
    EXPECT_EQ(done, true);
    // SetPosition has to carry the player's own object path, not the URI made from it, because
    // MPRIS ignores a position meant for a track other than the current one.
    EXPECT_EQ(spotify.calls(), QStringList({"SetPosition /com/spotify/track/6rqhFgbbKwnb9MLmUQDhG6 45000000", "Next"}));
}

// A browser's media session stands in for the YouTube Music tab: the same reading that a page
// script would give is filled from MPRIS metadata.
TEST_F(PlayerScriptMpris, ReadsYouTubeMusicFromTheBrowsersMediaSession)
{
    FakeMprisPlayer browser("org.mpris.MediaPlayer2.chromium.instance7");
    // The bus name says only "chromium"; the desktop entry is Chrome's, and the tab below is
    // expected to belong to Chrome.
    browser.setRoot({{"DesktopEntry", "google-chrome"}});
    browser.setPlayer({{"PlaybackStatus", "Playing"},
                       {"Position", qlonglong(61'000'000)},
                       {"Metadata", QVariantMap{{"xesam:title", "Song"},
                                                {"xesam:artist", QStringList{"Band"}},
                                                {"xesam:album", "Album"},
                                                {"xesam:url", "https://music.youtube.com/watch?v=dQw4w9WgXcQ"},
                                                {"mpris:artUrl", "https://lh3.googleusercontent.com/cover=w120-h120"},
                                                {"mpris:length", qlonglong(212'000'000)}}}});
    workspace.run(bundleID(Browser::chrome));

    const auto outcome = readYouTubeMusic(true);
    ASSERT_TRUE(outcome);
    // The window is the end of the bus name with its dot turned into a dash, and the tab is a
    // fixed "1", since a media session has no tabs to tell apart.
    EXPECT_EQ(outcome->tab, (Bridge::TabRef{Browser::chrome, "chromium-instance7", "1", std::nullopt}));
    const YouTubeMusicReading& r = outcome->reading;
    EXPECT_EQ(r.info.status, PlaybackInfo::Status::playing);
    EXPECT_EQ(r.info.title, "Song");
    EXPECT_EQ(r.info.artist, "Band");
    EXPECT_EQ(r.info.album, "Album");
    // The track ID is the v parameter of the page address; the metadata above holds no
    // mpris:trackid at all.
    EXPECT_EQ(r.info.trackID, "dQw4w9WgXcQ");
    EXPECT_EQ(r.position, 61);
    EXPECT_EQ(r.duration, 212);
    EXPECT_EQ(r.artworkURL, QUrl("https://lh3.googleusercontent.com/cover=w120-h120"));
    // The session reports no Shuffle property, and a missing one reads as off.
    EXPECT_FALSE(r.shuffling);
    EXPECT_FALSE(r.isAd);
    EXPECT_TRUE(r.isMusic);
    EXPECT_EQ(MusicPlayers::youTubeMusicBrowser(), Browser::chrome);

    EXPECT_TRUE(youTubeMusicMayHaveChanged());
    std::optional<bool> done;
    perform(MusicPlayer::youTubeMusic, PlaybackCommand::playPause(), [&](bool ok) { done = ok; });
    EXPECT_EQ(done, true);
    perform(MusicPlayer::youTubeMusic, PlaybackCommand::toggleShuffle(), [&](bool ok) { done = ok; });
    EXPECT_EQ(done, false);  // a media session has no shuffle button
    // The refused shuffle must leave no trace on the bus, so the play/pause call stands alone.
    EXPECT_EQ(browser.calls(), QStringList{"PlayPause"});
}

// The position is chosen for the step commands: 171 of 180 seconds is 95 % of the track. Without a
// cover the mpris:artUrl key is left out altogether rather than set to an empty string.
QVariantMap musicPlayerTrack(const QString& status, const QString& title, const QString& cover = QString())
{
    QVariantMap metadata{{"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/org/gnome/Rhythmbox3/Track/31"))},
                         {"xesam:title", title},
                         {"xesam:artist", QStringList{"Ada"}},
                         {"xesam:album", "Quiet Rooms"},
                         {"xesam:trackNumber", 2},
                         {"mpris:length", qlonglong(180'000'000)}};
    if (!cover.isEmpty()) metadata.insert("mpris:artUrl", cover);
    return {{"PlaybackStatus", status},
            {"Position", qlonglong(171'000'000)},
            {"Shuffle", true},
            {"LoopStatus", "Playlist"},
            {"Metadata", metadata}};
}

TEST_F(PlayerScriptMpris, TheDesktopsMusicPlayerIsReadAndDrivenInApplesMusicsPlace)
{
    EXPECT_EQ(displayName(MusicPlayer::appleMusic), "Music Player") << "before any player was seen";
    FakeMprisPlayer rhythmbox("org.mpris.MediaPlayer2.rhythmbox");
    rhythmbox.setRoot({{"Identity", "Rhythmbox"}, {"DesktopEntry", "org.gnome.Rhythmbox3"}});
    rhythmbox.setPlayer(musicPlayerTrack("Playing", "Low Tide"));
    workspace.run(kMusicID);

    const auto reading = currentInfo(MusicPlayer::appleMusic, false);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->status, PlaybackInfo::Status::playing);
    // IDs in Apple Music's place are put in capitals, object paths included. This form serves for
    // comparing only; the calls at the end still use the path as the player wrote it.
    EXPECT_EQ(reading->trackID, "/ORG/GNOME/RHYTHMBOX3/TRACK/31");
    EXPECT_EQ(reading->title, "Low Tide");
    EXPECT_EQ(reading->artist, "Ada");
    EXPECT_EQ(reading->album, "Quiet Rooms");
    EXPECT_EQ(reading->trackNumber, 2);
    EXPECT_EQ(reading->station, std::nullopt);
    const auto both = modesAndProgress(MusicPlayer::appleMusic);
    // LoopStatus "Playlist" counts as repeating, just as "Track" does for Spotify.
    EXPECT_EQ(both.first, (PlaybackModes{true, true}));
    EXPECT_EQ(both.second, (PlaybackProgress{"/ORG/GNOME/RHYTHMBOX3/TRACK/31", 180, 171}));
    EXPECT_EQ(position(MusicPlayer::appleMusic), (PlaybackPosition{"/ORG/GNOME/RHYTHMBOX3/TRACK/31", 171}));
    EXPECT_FALSE(isInStore(MusicPlayer::appleMusic, *reading->trackID)) << "it has no store";
    // Its own name in every text about it.
    EXPECT_EQ(displayName(MusicPlayer::appleMusic), "Rhythmbox");
    EXPECT_EQ(automationRowName(MusicPlayer::appleMusic), "Rhythmbox");

    // Every command reaches it; a step forwards from 95 % goes to the end.
    for (const PlaybackCommand& c : {PlaybackCommand::playPause(), PlaybackCommand::next(), PlaybackCommand::previous(),
                                     PlaybackCommand::toggleShuffle(), PlaybackCommand::toggleRepeat(), PlaybackCommand::seek(0.5),
                                     PlaybackCommand::seekForward(), PlaybackCommand::seekBack()}) {
        // A fresh value for each command, so a callback that does not come shows up as a failure
        // instead of being hidden by the one before.
        std::optional<bool> done;
        perform(MusicPlayer::appleMusic, c, [&](bool ok) { done = ok; });
        EXPECT_EQ(done, true) << c.commandName().toStdString();
    }
    // Shuffle was on and repeat was "Playlist", so both toggles switch off. Seeking to 0.5 of 180
    // s gives 90 s. The fake keeps reporting 171 s, so both steps start there: forwards ends at
    // 180 s, backwards at 162 s, which is 9 s or 5 % of the track less.
    EXPECT_EQ(rhythmbox.calls(),
              QStringList({"PlayPause", "Next", "Previous", "Set Shuffle false", "Set LoopStatus None",
                           "SetPosition /org/gnome/Rhythmbox3/Track/31 90000000", "SetPosition /org/gnome/Rhythmbox3/Track/31 180000000",
                           "SetPosition /org/gnome/Rhythmbox3/Track/31 162000000"}));
}

TEST_F(PlayerScriptMpris, TheMusicPlayersCoverIsTheLocalFileItNames)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("cover.png");
    ASSERT_TRUE(coverimages::flat(600, 400, Qt::green).save(file));
    FakeMprisPlayer player("org.mpris.MediaPlayer2.elisa");
    player.setRoot({{"Identity", "Elisa"}});
    player.setPlayer(musicPlayerTrack("Playing", "Low Tide", QUrl::fromLocalFile(file).toString()));
    workspace.run(kMusicID);

    std::optional<ArtworkResult> result;
    artwork(MusicPlayer::appleMusic, "/ORG/GNOME/RHYTHMBOX3/TRACK/31", 300, ArtworkSources::live(),
            [&](ArtworkResult r) { result = std::move(r); });
    ASSERT_TRUE(testsupport::waitUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(*result && (*result)->has_value());
    // Reducing 600 by 400 until the longer side is 300 gives 300 by 200, and the square cover
    // takes the shorter side: 200 by 200, not 300.
    EXPECT_EQ(coverimages::decoded(***result).size(), QSize(200, 200));

    // Cleared first, or the wait below would be satisfied by the earlier result.
    result.reset();
    artwork(MusicPlayer::appleMusic, "/ANOTHER/TRACK", 300, ArtworkSources::live(), [&](ArtworkResult r) { result = std::move(r); });
    ASSERT_TRUE(testsupport::waitUntil([&] { return result.has_value(); }));
    // The outer value is false, so this is a failure and not a successful answer saying that there
    // is no cover.
    EXPECT_FALSE(*result) << "the player plays another track";
}

// Being seen on the bus, running on it and having something to start are three separate facts
// here, and the steps switch them on one at a time.
TEST(DesktopMusicPlayerWorkspace, RunsWhileOnTheBusAndIsInstalledByAnEntryOrOnceSeen)
{
    QTemporaryDir data;
    LinuxWorkspace::DesktopPlayer bus;
    LinuxWorkspace::Probe probe;
    probe.dataDirectories = [&] { return QStringList{data.path()}; };
    // Both probes capture by reference, so later changes to bus and to the directory reach the
    // workspace although it is built once and const.
    probe.desktopPlayer = [&] { return bus; };
    const LinuxWorkspace workspace(probe);
    EXPECT_FALSE(workspace.isRunning(kMusicID));
    EXPECT_FALSE(workspace.isInstalled(kMusicID));

    bus.seen = true;
    EXPECT_TRUE(workspace.isInstalled(kMusicID)) << "a player has been on the bus";
    EXPECT_EQ(workspace.urlForApplication(kMusicID), std::nullopt) << "but there is nothing to start";
    bus.running = true;
    EXPECT_TRUE(workspace.isRunning(kMusicID));

    ASSERT_TRUE(QDir(data.path()).mkpath("applications"));
    // Writes a minimal desktop entry and returns its path. The file is closed when the lambda
    // ends, so its text is on disk before the workspace looks.
    const auto entry = [&](const QString& name) {
        QFile f(data.filePath("applications/" + name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Desktop Entry]\nExec=true\n");
        return f.fileName();
    };
    const QString vlc = entry("vlc.desktop");
    // Forgets the player that was seen; from here on only the entry on disk can make it count as
    // installed.
    bus = {};
    EXPECT_TRUE(workspace.isInstalled(kMusicID)) << "a known music player's entry";
    EXPECT_EQ(workspace.urlForApplication(kMusicID), vlc);
    // The player last followed is the one started.
    const QString own = entry("org.example.Tunes.desktop");
    bus.desktopEntry = "org.example.Tunes";
    EXPECT_EQ(workspace.urlForApplication(kMusicID), own);
    // A name with path parts yields no entry of its own, and the choice falls back to the known
    // player's.
    bus.desktopEntry = "../../etc/x";
    EXPECT_EQ(workspace.urlForApplication(kMusicID), vlc);
}

}  // namespace

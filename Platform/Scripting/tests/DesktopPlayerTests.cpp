// The desktop's own music player: which player on the bus stands for it, and reading and driving it
// through the engine, against players of our own on the test's private session bus.

#include "FakeMprisPlayer.h"

#include "DesktopPlayers.h"
#include "MprisScriptEngine.h"

#include <gtest/gtest.h>

#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

using Property = ScriptRequest::Property;
using Control = ScriptRequest::Control;

// The fixture's target table ties this identifier to the followed desktop player, and the next one
// to a fixed bus name.
const QString kMusic = QStringLiteral("com.apple.Music");
const QString kSpotifyID = QStringLiteral("com.spotify.client");

// A player's properties as MPRIS carries them. Times are in microseconds, so the position is 30
// seconds and the length 200. Unless a test passes its own path, every track has the same
// identifier and only the title tells the songs apart.
QVariantMap desktopTrack(const QString& status, const QString& title, const QString& path = QStringLiteral("/org/example/Track/1"))
{
    return {{"PlaybackStatus", status},
            {"Position", qlonglong(30'000'000)},
            {"Shuffle", false},
            {"LoopStatus", "None"},
            {"Metadata", QVariantMap{{"mpris:trackid", QVariant::fromValue(QDBusObjectPath(path))},
                                     {"xesam:title", title},
                                     {"xesam:artist", QStringList{"Ada", "Ben"}},
                                     {"xesam:album", "Quiet Rooms"},
                                     {"xesam:trackNumber", 4},
                                     {"mpris:length", qlonglong(200'000'000)}}}};
}

// Sends requests through the engine's public path, compile and then execute, with a small
// vocabulary and target table of its own. Each test gets a fresh tracker, so the player followed
// in one test cannot influence the next.
class DesktopPlayerEngine : public ::testing::Test {
protected:
    std::shared_ptr<DesktopPlayerTracker> tracker = std::make_shared<DesktopPlayerTracker>();
    std::map<QString, ScriptRequest> texts;
    std::unique_ptr<MprisScriptEngine> engine;

    void SetUp() override
    {
        engine = std::make_unique<MprisScriptEngine>(
            [this](const QString& s) -> std::optional<ScriptRequest> {
                // The map is searched at compile time, not when the engine is built, which lets
                // run() add its request afterwards.
                const auto it = texts.find(s);
                if (it == texts.end()) return std::nullopt;
                return it->second;
            },
            [](const QString& id) -> std::optional<ScriptTarget> {
                // No bus names are given here: the flag alone sends the engine to the tracker.
                if (id == kMusic) return ScriptTarget{{}, std::nullopt, true};
                if (id == kSpotifyID) return ScriptTarget{{QStringLiteral("org.mpris.MediaPlayer2.spotify")}, std::nullopt, false};
                return std::nullopt;
            },
            QDBusConnection::sessionBus(), tracker);
    }

    std::expected<ScriptValue, ScriptError> run(decltype(ScriptRequest::command) command)
    {
        // One key serves every run, its request overwritten each time, so a script has to be
        // compiled after this line to carry the new command.
        texts.insert_or_assign("script", ScriptRequest{kMusic, 2, std::move(command)});
        auto script = engine->compile("script");
        // A failed compile and a failed run come back in the same form, so a test sees one error
        // whichever step gave it.
        if (!script) return std::unexpected(script.error());
        return (*script)->execute();
    }
    // The title of the track the engine reads as the music player's; empty when none is followed.
    QString followed()
    {
        // The query asks for a bare value; a list would have no text and would read as empty.
        const auto v = run(ScriptRequest::Query{{Property::trackName}, false});
        return v ? v->stringValue().value_or(QString()) : QString();
    }
};

}  // namespace

// Pins down that the bus name alone does not decide. The name chromium.instance9 appears three
// times: with the process "electron" it counts as a music player, with the process "chrome" or the
// desktop entry "google-chrome" it does not. The brave row has neither entry nor process and is
// still turned down.
TEST(DesktopPlayers, AnyPlayerButSpotifyABrowserOrAMirrorStandsForTheMusicPlayer)
{
    const struct {
        const char* busName;
        const char* desktopEntry;
        QStringList processes;
        bool desktop;
    } cases[] = {
        {"org.mpris.MediaPlayer2.rhythmbox", "org.gnome.Rhythmbox3", {}, true},
        {"org.mpris.MediaPlayer2.vlc.instance4711", "vlc", {}, true},
        {"org.mpris.MediaPlayer2.mpv", "", {"mpv"}, true},
        {"org.mpris.MediaPlayer2.chromium.instance9", "", {"electron"}, true},  // a program built on Chromium
        {"org.mpris.MediaPlayer2.spotify", "", {}, false},
        {"org.mpris.MediaPlayer2.spotifyd", "com.spotify.Client", {}, false},
        {"org.mpris.MediaPlayer2.chromium.instance9", "", {"chrome"}, false},
        {"org.mpris.MediaPlayer2.chromium.instance9", "google-chrome", {}, false},
        {"org.mpris.MediaPlayer2.brave.instance3", "", {}, false},
        {"org.mpris.MediaPlayer2.playerctld", "", {}, false},
        {"org.example.NotAPlayer", "", {}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopPlayers::isDesktopPlayer({c.busName, c.desktopEntry, [&] { return c.processes; }}), c.desktop)
            << c.busName << " " << c.desktopEntry;
}

// A candidate is a name, whether it plays, and two order numbers in which larger means later: when
// it started playing and when it last changed. In the row where the paused current stays, "b" is
// ahead on both numbers, 6 to 3 and 9 to 7, and still loses. In the last row the current player is
// not among the candidates, so the later change, 9 against 4, decides.
TEST(DesktopPlayers, ThePlayingOneWinsAndKeepsTheRecordWhileItPlays)
{
    using C = DesktopPlayers::Candidate;
    const struct {
        const char* what;
        std::vector<C> candidates;
        std::optional<QString> current;
        std::optional<QString> chosen;
    } cases[] = {
        {"nobody", {}, std::nullopt, std::nullopt},
        {"the playing one", {{"a", false, 0, 5}, {"b", true, 2, 2}}, std::nullopt, "b"},
        {"the last to start playing", {{"a", true, 3, 3}, {"b", true, 6, 6}}, std::nullopt, "b"},
        {"the current one while it plays", {{"a", true, 3, 3}, {"b", true, 6, 6}}, "a", "a"},
        {"a playing one over the paused current", {{"a", false, 3, 7}, {"b", true, 6, 6}}, "a", "b"},
        {"the paused current stays", {{"a", false, 3, 7}, {"b", false, 6, 9}}, "a", "a"},
        {"else the last to change", {{"a", false, 0, 4}, {"b", false, 0, 9}}, "gone", "b"},
    };
    for (const auto& c : cases) EXPECT_EQ(DesktopPlayers::choose(c.candidates, c.current), c.chosen) << c.what;
}

TEST_F(DesktopPlayerEngine, FollowsThePlayingPlayerAndNeverSpotifyABrowserOrAMirror)
{
    // The three players to be passed over are all playing before any music player exists. Were one
    // of them followed, its title would come back instead of the error.
    FakeMprisPlayer spotify("org.mpris.MediaPlayer2.spotify");
    spotify.setPlayer(desktopTrack("Playing", "Spotify song"));
    FakeMprisPlayer chrome("org.mpris.MediaPlayer2.chromium.instance77");
    chrome.setRoot({{"DesktopEntry", "google-chrome"}});
    chrome.setPlayer(desktopTrack("Playing", "Browser song"));
    FakeMprisPlayer mirror("org.mpris.MediaPlayer2.playerctld");
    mirror.setPlayer(desktopTrack("Playing", "Mirrored song"));
    const auto none = run(ScriptRequest::Query{{Property::trackName}, false});
    // Must stop the test here, because error() may not be read from a result that holds a value.
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().number, -600) << "no music player runs";

    // Held by pointer so that the test can take this player off the bus partway through; the
    // others stay until the end.
    auto rhythmbox = std::make_unique<FakeMprisPlayer>("org.mpris.MediaPlayer2.rhythmbox");
    rhythmbox->setRoot({{"Identity", "Rhythmbox"}, {"DesktopEntry", "org.gnome.Rhythmbox3"}});
    rhythmbox->setPlayer(desktopTrack("Paused", "Rhythmbox song"));
    EXPECT_EQ(followed(), "Rhythmbox song");
    EXPECT_EQ(tracker->identity(), "Rhythmbox");

    FakeMprisPlayer elisa("org.mpris.MediaPlayer2.elisa");
    elisa.setRoot({{"Identity", "Elisa"}});
    elisa.setPlayer(desktopTrack("Paused", "Elisa song"));
    EXPECT_EQ(followed(), "Rhythmbox song") << "a second paused player does not take the record";
    elisa.setPlayerProperty("PlaybackStatus", "Playing");
    EXPECT_EQ(followed(), "Elisa song") << "the playing one wins";
    EXPECT_EQ(tracker->identity(), "Elisa");
    // Both play now and Rhythmbox started last, so a rule that simply took the latest start would
    // switch here.
    rhythmbox->setPlayerProperty("PlaybackStatus", "Playing");
    EXPECT_EQ(followed(), "Elisa song") << "kept while it plays, though another started since";
    // The followed player is paused while the other still plays, which is what finally moves the
    // record.
    elisa.setPlayerProperty("PlaybackStatus", "Paused");
    EXPECT_EQ(followed(), "Rhythmbox song");
    rhythmbox->setPlayerProperty("PlaybackStatus", "Stopped");
    EXPECT_EQ(followed(), "Rhythmbox song") << "nothing plays: the one followed stays";
    rhythmbox.reset();
    EXPECT_EQ(followed(), "Elisa song") << "it left";
    // Elisa is paused at this point: permission depends on a player being there, not on its
    // playing.
    EXPECT_EQ(engine->permissionToAutomate(kMusic, false), 0);
}

TEST_F(DesktopPlayerEngine, ReadsTheTrackInTheMusicPlayersTermsAndCarriesOutEveryCommand)
{
    FakeMprisPlayer player("org.mpris.MediaPlayer2.strawberry");
    // The path is chosen to be recognisable, as it must come back both as the track's identifier
    // and in the SetPosition call at the end.
    QVariantMap track = desktopTrack("Playing", "Low Tide", "/org/strawberrymusicplayer/strawberry/Track/12");
    player.setPlayer(track);

    const auto reading = run(ScriptRequest::Query{{Property::playerState, Property::trackName, Property::trackArtist, Property::trackID,
                                                   Property::trackAlbum, Property::trackNumber, Property::streamTitle},
                                                  true});
    ASSERT_TRUE(reading);
    // Guards the dereferences below, since item() gives an empty optional past the end of the
    // list.
    ASSERT_EQ(reading->numberOfItems(), 7);
    EXPECT_EQ(reading->item(1)->stringValue(), "playing");
    EXPECT_EQ(reading->item(2)->stringValue(), "Low Tide");
    EXPECT_EQ(reading->item(3)->stringValue(), "Ada, Ben");
    EXPECT_EQ(reading->item(4)->stringValue(), "/org/strawberrymusicplayer/strawberry/Track/12");
    EXPECT_EQ(reading->item(5)->stringValue(), "Quiet Rooms");
    EXPECT_EQ(reading->item(6)->int32Value(), 4);
    // A property the player does not have is answered with empty text and keeps its place, so the
    // positions of the other items do not shift.
    EXPECT_EQ(reading->item(7)->stringValue(), "") << "no stream title: the reading keeps its own";

    // Its scripts count in seconds; it has no catalogue.
    const auto progress = run(ScriptRequest::Query{{Property::trackDuration, Property::playerPosition, Property::cloudStatus}, true});
    ASSERT_TRUE(progress);
    // The 200,000,000 microseconds of the metadata become 200 seconds, and the position of
    // 30,000,000 becomes 30.
    EXPECT_DOUBLE_EQ(*progress->item(1)->doubleValue(), 200);
    EXPECT_DOUBLE_EQ(*progress->item(2)->doubleValue(), 30);
    EXPECT_EQ(progress->item(3)->stringValue(), "");

    // The order matters, because the player's log is compared as a whole below. The toggles depend
    // on the track's starting state: Shuffle false is set to true, and LoopStatus None to
    // Playlist.
    for (Control c : {Control::playPause, Control::play, Control::next, Control::previous, Control::toggleShuffle, Control::toggleRepeat})
        EXPECT_TRUE(run(ScriptRequest::Press{c})) << int(c);
    // A quarter of 200,000,000 microseconds is the 50,000,000 expected in the log; MPRIS takes the
    // position together with the track it is meant for.
    EXPECT_TRUE(run(ScriptRequest::SetPosition{0.25}));
    EXPECT_EQ(player.calls(), QStringList({"PlayPause", "Play", "Next", "Previous", "Set Shuffle true", "Set LoopStatus Playlist",
                                           "SetPosition /org/strawberrymusicplayer/strawberry/Track/12 50000000"}));
}

TEST(DesktopPlayerTrackIDs, StayWithATrackAndChangeWithIt)
{
    // An empty argument leaves its key out of the metadata altogether, except for the title, which
    // is put in even when empty. The artist is the same in every case.
    const auto id = [](const char* trackid, const char* url, const char* title) {
        QVariantMap m{{"xesam:title", title}, {"xesam:artist", QStringList{"Ada"}}};
        if (*trackid) m.insert("mpris:trackid", QVariant::fromValue(QDBusObjectPath(trackid)));
        if (*url) m.insert("xesam:url", url);
        return MprisScriptEngine::desktopTrackID(m);
    };
    // With no file address there is nothing to add, and the player's own path comes back
    // unchanged.
    EXPECT_EQ(id("/org/gnome/Rhythmbox3/Track/8", "", "A"), "/org/gnome/Rhythmbox3/Track/8");
    // A player that numbers its queue gives every file it opens the same identifier; the file tells them apart.
    EXPECT_NE(id("/io/mpv/playlist/0", "file:///music/a.flac", "A"), id("/io/mpv/playlist/0", "file:///music/b.flac", "B"));
    // The same metadata must give the same identifier each time, or every reading would look like
    // a change of track.
    EXPECT_EQ(id("/io/mpv/playlist/0", "file:///music/a.flac", "A"), id("/io/mpv/playlist/0", "file:///music/a.flac", "A"));
    // A stream keeps its address while its songs change.
    EXPECT_NE(id("", "https://radio.example/stream", "One"), id("", "https://radio.example/stream", "Two"));
    // Without a track the song is the identifier; without anything there is none.
    EXPECT_EQ(id("/org/mpris/MediaPlayer2/TrackList/NoTrack", "", "A"), id("", "", "A"));
    // The prefix keeps a digest of the song apart from a player's object paths, which begin with
    // "/".
    EXPECT_TRUE(id("", "", "A").startsWith("song#"));
    // The artist "Ada" is still in this metadata, so an artist without a title is not enough to
    // name a song.
    EXPECT_EQ(id("/org/mpris/MediaPlayer2/TrackList/NoTrack", "", ""), "");
}

TEST(DesktopPlayerArtwork, OnlyTheOrdinaryFileThePlayerNamesOrItsWebAddress)
{
    QTemporaryDir dir;
    const QString cover = dir.filePath("cover.png");
    {
        // The inner block ends the file's life, which flushes and closes it before the engine
        // reads it.
        QFile f(cover);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1000, 'x'));
    }
    const QString fifo = dir.filePath("pipe");
    // Nothing ever writes to this pipe, so a plain blocking open for reading would wait on it
    // forever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    const auto art = [](const QString& address, qint64 limit = 5'000'000) {
        return MprisScriptEngine::desktopArtwork({{"mpris:artUrl", address}}, limit);
    };
    EXPECT_EQ(art(QUrl::fromLocalFile(cover).toString()), ScriptValue::data(QByteArray(1000, 'x')));
    // A file address may name this machine as its host; the same path under "fileserver" is
    // refused below.
    EXPECT_EQ(art("file://localhost" + cover), ScriptValue::data(QByteArray(1000, 'x')));
    EXPECT_EQ(art("https://covers.example/a.jpg"), ScriptValue::text("https://covers.example/a.jpg"));
    EXPECT_EQ(art("http://covers.example/a.jpg"), ScriptValue::text("http://covers.example/a.jpg"));
    QElapsedTimer timer;
    timer.start();
    // Each address fails for a reason of its own: a pipe, a directory, another host, a relative
    // path, two schemes that are neither file nor web, and no address at all.
    for (const QString& refused : {QUrl::fromLocalFile(fifo).toString(), QUrl::fromLocalFile(dir.path()).toString(),
                                   "file://fileserver" + cover, QStringLiteral("file:cover.png"), QStringLiteral("ftp://x/a.jpg"),
                                   QStringLiteral("data:image/png;base64,AAAA"), QString()})
        EXPECT_TRUE(art(refused).isMissing()) << refused.toStdString();
    EXPECT_LT(timer.elapsed(), 1000) << "a pipe named as the cover is never opened";
    // The file holds exactly 1000 bytes, so 999 and 1000 test both sides of the limit.
    EXPECT_TRUE(art(QUrl::fromLocalFile(cover).toString(), 999).isMissing()) << "over the limit";
    EXPECT_FALSE(art(QUrl::fromLocalFile(cover).toString(), 1000).isMissing()) << "at the limit";
}

TEST_F(DesktopPlayerEngine, TheCoverScriptLeavesThePictureOutWhenThereIsNone)
{
    QTemporaryDir dir;
    const QString cover = dir.filePath("cover.jpg");
    {
        QFile f(cover);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("jpeg bytes");
    }
    FakeMprisPlayer player("org.mpris.MediaPlayer2.audacious");
    QVariantMap track = desktopTrack("Playing", "With cover");
    // toMap() gives a copy, so the changed metadata has to be put back into the track before the
    // player is given it.
    QVariantMap metadata = track.value("Metadata").toMap();
    metadata.insert("mpris:artUrl", QUrl::fromLocalFile(cover).toString());
    track.insert("Metadata", metadata);
    player.setPlayer(track);
    const ScriptRequest::Query coverScript{{Property::trackID, Property::artworkData}, true};
    auto reading = run(coverScript);
    ASSERT_TRUE(reading);
    ASSERT_EQ(reading->numberOfItems(), 2);
    EXPECT_EQ(reading->item(2)->dataValue(), QByteArray("jpeg bytes"));

    // Replaces the properties with a set that has no cover address, while the same player stays on
    // the bus.
    player.setPlayer(desktopTrack("Playing", "Without cover"));
    reading = run(coverScript);
    ASSERT_TRUE(reading);
    // Unlike a missing stream title, a missing picture shortens the list, so a reader has to check
    // the count before taking item 2.
    EXPECT_EQ(reading->numberOfItems(), 1);
}

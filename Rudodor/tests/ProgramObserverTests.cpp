// The player observer as the program composes it (its own wiring and live services), against media
// players of our own on the test's private session bus: players that arrive mid-song, a launch over
// a state left by a player that has gone since, and a new song whose cover cannot be had.

#include "../../Platform/Scripting/tests/FakeMprisPlayer.h"
#include "ObserverTestSupport.h"
#include "TestSupport.h"

#include "DesktopPlayerTracker.h"
#include "Artwork/ArtworkColor.h"
#include "ObserverWiring.h"
#include "Surfaces/AlbumGlow.h"
#include "YouTubeMusic/YouTubeMusicPlayer.h"

#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/prctl.h>
#include <unistd.h>

namespace {

const QString arrivingSpotify = QStringLiteral("org.mpris.MediaPlayer2.spotify");
const QString arrivingMusicPlayer = QStringLiteral("org.mpris.MediaPlayer2.rhythmbox");

QVariantMap spotifyPlayer(const QString& status, const QString& id, const QString& title, const QString& artUrl = {})
{
    QVariantMap metadata{{"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/com/spotify/track/" + id))},
                         {"xesam:title", title},
                         {"xesam:artist", QStringList{"Nina Vale"}},
                         {"xesam:album", "Harbour Lights"},
                         {"mpris:length", qlonglong(240'000'000)}};
    if (!artUrl.isEmpty()) metadata["mpris:artUrl"] = artUrl;
    return {{"PlaybackStatus", status}, {"Position", qlonglong(42'000'000)}, {"Shuffle", false}, {"LoopStatus", "None"},
            {"Metadata", metadata}};
}

QVariantMap musicPlayer(const QString& status, const QString& track, const QString& title, const QString& artUrl = {})
{
    QVariantMap metadata{{"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/org/gnome/Rhythmbox3/Track/" + track))},
                         {"xesam:title", title},
                         {"xesam:artist", QStringList{"Ada"}},
                         {"xesam:album", "Quiet Rooms"},
                         {"mpris:length", qlonglong(180'000'000)}};
    if (!artUrl.isEmpty()) metadata["mpris:artUrl"] = artUrl;
    return {{"PlaybackStatus", status}, {"Position", qlonglong(20'000'000)}, {"Shuffle", false}, {"LoopStatus", "None"},
            {"Metadata", metadata}};
}

QVariantMap browserSession(const QString& status, const QString& title)
{
    return {{"PlaybackStatus", status},
            {"Position", qlonglong(83'000'000)},
            {"Rate", 1.0},
            {"CanSeek", true},
            {"Metadata",
             QVariantMap{{"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/org/chromium/MediaPlayer2/TrackList/Track5e1b"))},
                         {"xesam:title", title},
                         {"xesam:artist", QStringList{"Nina Vale"}},
                         {"xesam:album", "Harbour Lights"},
                         {"mpris:length", qlonglong(240'000'000)}}}};
}

// The observer the program's wiring makes, over a shared folder of the test's own.
class ProgramObserver {
public:
    QTemporaryDir folder;
    SharedStore store{folder.path()};

    ProgramObserver()
    {
        MusicPlayers::answeredAutomation().clear();
        MusicPlayers::deniedAutomation().clear();
        MusicPlayers::youTubeMusicRefusal().reset();
        MusicPlayers::youTubeMusicTimedOut() = false;
        MusicPlayerScripting::setYouTubeMusicBridge(BrowserTabBridge::live());
        DesktopPlayerTracker::session()->forget();
    }
    ~ProgramObserver() { quit(); }

    void launch()
    {
        observer_ = ObserverWiring::playerObserver(store);
        observer_->start();
    }
    void quit()
    {
        if (observer_) observer_->finish();
        observer_.reset();
    }

    PlayerState state() const { return store.load().value_or(PlayerState::notPlaying()); }

    // Waits for "state.json" to be written until the state satisfies `shown`; the deadline only
    // bounds a hang. Every state written on the way goes to `seen`.
    bool waitForState(const std::function<bool(const PlayerState&)>& shown, int deadlineMs = 10000,
                      std::vector<PlayerState>* seen = nullptr)
    {
        // Every file of the folder is replaced by a rename, which changes the folder's list.
        QFileSystemWatcher watcher{QStringList{folder.path()}};
        QEventLoop loop;
        const auto check = [&] {
            const PlayerState now = state();
            if (seen && (seen->empty() || !(seen->back() == now))) seen->push_back(now);
            if (shown(now)) loop.quit();
        };
        QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, check);
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(deadlineMs);
        check();
        if (!shown(state())) loop.exec();
        check();
        return shown(state());
    }

private:
    std::shared_ptr<PlayerObserver> observer_;
};

const auto playingTitled = [](const QString& title) {
    return [title](const PlayerState& s) { return s.isPlaying && s.title == title; };
};

}  // namespace

// A player that comes onto the bus in the middle of a song says nothing until its next change; its
// arrival alone must show it, paused as well as playing, and its leaving must stop it.
TEST(ProgramObserver, APlayerIsShownWhenItArrivesAndStopsWhenItLeaves)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    struct Case {
        const char* name;
        QString busName;
        QVariantMap player;
        MusicPlayer shownAs;
    };
    const std::vector<Case> cases{
        {"Spotify playing", arrivingSpotify, spotifyPlayer("Playing", "arrived", "Lantern"), MusicPlayer::spotify},
        {"Spotify paused", arrivingSpotify, spotifyPlayer("Paused", "arrived", "Lantern"), MusicPlayer::spotify},
        {"music player playing", arrivingMusicPlayer, musicPlayer("Playing", "9", "Lantern"), MusicPlayer::appleMusic},
        {"music player paused", arrivingMusicPlayer, musicPlayer("Paused", "9", "Lantern"), MusicPlayer::appleMusic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramObserver program;
        program.launch();
        ASSERT_FALSE(program.state().trackID) << "nothing plays at the launch";

        const bool playing = c.player.value("PlaybackStatus") == "Playing";
        auto player = std::make_unique<FakeMprisPlayer>(c.busName, c.player);
        EXPECT_TRUE(program.waitForState([](const PlayerState& s) { return s.title == QStringLiteral("Lantern"); }))
            << "shown from its arrival, without a change of its own";
        const PlayerState shown = program.state();
        EXPECT_EQ(shown.player, c.shownAs);
        EXPECT_EQ(shown.isPlaying, playing);
        EXPECT_EQ(shown.artist, c.shownAs == MusicPlayer::spotify ? QStringLiteral("Nina Vale") : QStringLiteral("Ada"));
        ASSERT_TRUE(shown.progress) << "read whole";
        EXPECT_NEAR(shown.progress->position, c.shownAs == MusicPlayer::spotify ? 42 : 20, 1.5);

        player.reset();
        EXPECT_TRUE(program.waitForState([](const PlayerState& s) { return !s.isPlaying && !s.trackID; }))
            << "a player that left shows nothing playing";
    }
}

// A state left playing by a player that has quit since the program last ran: the launch must not
// keep it playing, and a player that starts later takes the record by the usual rules.
TEST(ProgramObserver, ALaunchDoesNotKeepAGonePlayerPlaying)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    const ProcessNamed chromium("chromium");
    ProgramObserver program;
    PlayerState left = PlayerState::notPlaying().applying(
        reading(PlaybackInfo::Status::playing, QStringLiteral("spotify:track:gone"), QStringLiteral("Gone Song"),
                QStringLiteral("Nina Vale")),
        MusicPlayer::spotify, Date::now() - 600);
    ASSERT_TRUE(left.isPlaying);
    ASSERT_TRUE(program.store.save(left));
    // A music player idles on the bus with nothing loaded: it is running but gives no song.
    FakeMprisPlayer idle(arrivingMusicPlayer, QVariantMap{{"PlaybackStatus", "Stopped"}, {"Metadata", QVariantMap{}}});
    idle.setBehaviour(FakeMprisPlayer::Behaviour::stall);

    std::vector<PlayerState> seen;
    program.launch();
    seen.push_back(program.state());
    EXPECT_FALSE(program.state().player == MusicPlayer::spotify && program.state().isPlaying)
        << "Spotify is not on the bus, so it plays nothing";

    // YouTube Music starts in the browser.
    FakeMprisPlayer tab(QStringLiteral("org.mpris.MediaPlayer2.chromium.instance%1").arg(::getpid()),
                        browserSession("Playing", "Midnight Tide"), {{"Identity", "Chromium"}});
    EXPECT_TRUE(program.waitForState(playingTitled(QStringLiteral("Midnight Tide")), 15000, &seen));
    EXPECT_EQ(program.state().player, MusicPlayer::youTubeMusic);
    for (const PlayerState& s : seen)
        EXPECT_FALSE(s.player == MusicPlayer::spotify && s.isPlaying) << "written: " << s.title.toStdString();
}

// A cover belongs to its track alone: the next song, from another player, whose cover cannot be had
// leaves no cover of the song before it in the shared folder for the widgets to draw.
TEST(ProgramObserver, ANewSongWithoutACoverShowsNoneOfTheSongBefore)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    QTemporaryDir pictures;
    const QString coverPath = pictures.filePath(QStringLiteral("cover.png"));
    QImage red(200, 200, QImage::Format_RGB32);
    red.fill(QColor(220, 30, 30));
    ASSERT_TRUE(red.save(coverPath));

    ProgramObserver program;
    program.launch();
    auto music = std::make_unique<FakeMprisPlayer>(arrivingMusicPlayer,
                                                   musicPlayer("Playing", "1", "Low Tide", QUrl::fromLocalFile(coverPath).toString()));
    ASSERT_TRUE(program.waitForState([](const PlayerState& s) { return s.title == QStringLiteral("Low Tide") && s.hasArtwork(); }))
        << "the music player's song with its cover";
    ASSERT_TRUE(QFileInfo::exists(program.store.artworkFileURL()));
    const auto firstCover = program.state().artworkTrackID;

    music.reset();
    // A cover address that is none of Spotify's image servers cannot be had.
    FakeMprisPlayer spotify(arrivingSpotify, spotifyPlayer("Playing", "nocover", "Lantern", "https://covers.example.org/lantern.jpg"));
    EXPECT_TRUE(program.waitForState(
        [&](const PlayerState& s) { return s.title == QStringLiteral("Lantern") && s.artworkTrackID != firstCover; }))
        << "the cover of the song before is not kept for this one";
    const PlayerState shown = program.state();
    EXPECT_EQ(shown.trackID, QStringLiteral("spotify:track:nocover"));
    EXPECT_FALSE(shown.hasArtwork());
    EXPECT_FALSE(QFileInfo::exists(program.store.artworkFileURL())) << "no reader can take it for the new song's";
    EXPECT_TRUE(program.store.loadArtworkColors().empty());
    EXPECT_FALSE(program.store.loadAlbumGlow());
}

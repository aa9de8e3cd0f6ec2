// The observer against a media player of our own on the test's private session bus.

#include "../../Platform/Scripting/tests/FakeMprisPlayer.h"
#include "../../Platform/Scripting/tests/MirrorTestSupport.h"
#include "ObserverTestSupport.h"
#include "TestSupport.h"

#include "Automation.h"
#include "DesktopPlayerTracker.h"
#include "MprisChangeNotices.h"
#include "WorkspaceEvents.h"
#include "YouTubeMusic/YouTubeMusicPlayer.h"

#include <algorithm>
#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Runs the player observer and the bus change notices against fake MPRIS players on the session
// bus, and checks what reaches the shared store or a notice handler. The property builders make
// the maps a fake publishes, with times in microseconds that the observer stores as seconds.
// LiveObserver joins the live players, a mirror of the bus and test doubles for the desktop's
// other services into one observer. A case that tests the first reading publishes its players
// before start(); later changes are set on the fake first and then mostly signalled, so whoever
// reads on the signal finds the new values. Waiting is done by polling the stored state.
QVariantMap spotifyProperties(const QString& status, const QString& id, const QString& title, qlonglong positionMicros)
{
    return {{"PlaybackStatus", status},
            {"Position", positionMicros},
            {"Shuffle", true},
            {"LoopStatus", "None"},
            {"Metadata", QVariantMap{{"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/com/spotify/track/" + id))},
                                     {"xesam:title", title},
                                     {"xesam:artist", QStringList{"Nina Vale"}},
                                     {"xesam:album", "Harbour Lights"},
                                     {"xesam:trackNumber", 3},
                                     {"mpris:length", qlonglong(240'000'000)}}}};
}


const QString spotifyName = QStringLiteral("org.mpris.MediaPlayer2.spotify");

// The position is fixed at 20 s and the length at 180 s. The track's path comes back in capitals
// as the stored identifier: track "7" gives /org/example/Track/7 here and /ORG/EXAMPLE/TRACK/7 in
// the state.
QVariantMap musicPlayerProperties(const QString& status, const QString& track, const QString& title)
{
    return {{"PlaybackStatus", status},
            {"Position", qlonglong(20'000'000)},
            {"Shuffle", false},
            {"LoopStatus", "None"},
            {"Metadata", QVariantMap{{"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/org/example/Track/" + track))},
                                     {"xesam:title", title},
                                     {"xesam:artist", QStringList{"Ada"}},
                                     {"xesam:album", "Quiet Rooms"},
                                     {"mpris:length", qlonglong(180'000'000)}}}};
}

// The live players over the test's bus, except that covers are asked for and answered here.
class LivePlayersWithCovers final : public PlayerServices {
public:
    // Does the real reading and commanding; each override but artwork() hands its arguments on
    // unchanged.
    std::unique_ptr<PlayerServices> live = PlayerServices::live();
    // Track identifiers in the order their covers were asked for, repeats included, so a case can
    // check both which cover was wanted and how often.
    QStringList coversAsked;

    std::optional<PlaybackInfo> currentInfo(MusicPlayer p, bool fresh) override { return live->currentInfo(p, fresh); }
    std::pair<std::optional<Modes>, std::optional<Progress>> modesAndProgress(MusicPlayer p) override
    {
        return live->modesAndProgress(p);
    }
    std::optional<Modes> playbackModes(MusicPlayer p) override { return live->playbackModes(p); }
    std::optional<Progress> progress(MusicPlayer p) override { return live->progress(p); }
    std::optional<Position> position(MusicPlayer p) override { return live->position(p); }
    bool isInStore(MusicPlayer p, const QString& id) override { return live->isInStore(p, id); }
    bool isRunning(MusicPlayer p) override { return live->isRunning(p); }
    MusicPlayer preferred(std::optional<MusicPlayer> last) override { return live->preferred(last); }
    void perform(MusicPlayer p, const PlaybackCommand& c, std::function<void(bool)> done) override
    {
        live->perform(p, c, std::move(done));
    }
    // Answers any track with the same JPEG, whatever the player or size. The completion runs
    // before this call returns, so a caller must be ready for its answer at once.
    void artwork(MusicPlayer, const QString& trackID, int, ArtworkCompletion done) override
    {
        coversAsked << trackID;
        done(std::optional<QByteArray>(coverJPEG()));
    }
    void checkAutomation(MusicPlayer p, bool ask, std::function<void(bool)> done) override
    {
        live->checkAutomation(p, ask, std::move(done));
    }
    bool youTubeMusicMayHaveChanged() override { return live->youTubeMusicMayHaveChanged(); }
    bool readingAsksConsent() override { return live->readingAsksConsent(); }
};

// The observer as the program makes it, over the test's private bus, on a first launch: the welcome
// has not been seen and nothing answered yet.
struct LiveObserver {
    // Declared first because the store and the defaults are built from its path. Members go in
    // reverse order, so the folder is removed only after both of them are gone.
    QTemporaryDir folder;
    SharedStore store{folder.path()};
    UserDefaults defaults{folder.filePath(QStringLiteral("settings.json"))};
    TestDistributedNotificationCenter distributed;
    NotificationCenter local;
    // Held by its own type rather than as PlayerServices, so that cases can read coversAsked while
    // the observer uses the same object.
    std::shared_ptr<LivePlayersWithCovers> players = std::make_shared<LivePlayersWithCovers>();
    // A case may put another source here, but only before start(), which copies the pointer into
    // the observer's effects.
    std::shared_ptr<WorkspaceEvents> workspace = std::make_shared<TestWorkspaceEvents>();
    std::shared_ptr<TestWidgetCenter> widgets = std::make_shared<TestWidgetCenter>();
    // Empty until start(). It is handed bare pointers to the notification centres and the
    // defaults, which is why those are declared above it and outlive this reference.
    std::shared_ptr<PlayerObserver> observer;
    // The program's own mirror of the bus, which its script engine reads too.
    std::shared_ptr<MprisMirror> mirror = MprisMirror::startSession();

    LiveObserver()
    {
        widgets->configurations = std::vector<WidgetInfo>{{QStringLiteral("OrvoWidget"), QStringLiteral("systemMedium")}};
        // These answers are reached through static calls and so are not part of this object;
        // without clearing them, a case could begin with what an earlier one left.
        MusicPlayers::answeredAutomation().clear();
        MusicPlayers::deniedAutomation().clear();
        MusicPlayerScripting::setYouTubeMusicBridge(BrowserTabBridge::live());
        // The tracker belongs to the session, not to this object. Forgetting keeps a player
        // followed in an earlier case from being preferred in this one.
        DesktopPlayerTracker::session()->forget();
    }
    // A case that stops before start() has no observer to finish. One that has called finish()
    // itself gets a second call here, so finish() has to bear being repeated.
    ~LiveObserver()
    {
        if (observer) observer->finish();
    }

    // Builds the observer from the members as they stand now and starts it. Players meant for the
    // first reading must already be on the bus, and a replaced workspace must already be set.
    void start()
    {
        PlayerObserver::Effects e;
        e.scheduler = Scheduler::mainLoop();
        e.players = players;
        e.widgets = widgets;
        e.power = std::make_shared<TestPowerSource>();
        e.workspace = workspace;
        e.windows = std::make_shared<TestWindowList>();
        e.distributed = &distributed;
        e.local = &local;
        e.defaults = &defaults;
        // The mirror is captured by value, so the factory shares in owning it and stays usable
        // however long the observer keeps it. The notices read the same mirror as the rest of the
        // program.
        e.makeChangeNotices = [mirror = mirror](PlayerChangeNotices::Handler handler) -> std::unique_ptr<PlayerChangeNotices> {
            return std::make_unique<MprisChangeNotices>(mirror, MprisChangeNotices::supported(), std::move(handler));
        };
        // Both steps run in turn on the calling thread, so work handed over here is complete, with
        // its follow-up, when the call returns. Cases then need not wait for a background thread.
        e.offMain = [](std::function<void()> work, std::function<void()> then) {
            work();
            then();
        };
        e.playersReady = [m = mirror] { return m->isSynced(); };
        // The application object is the context for the callback, as it lives longer than the
        // observer under test.
        e.whenPlayersReady = [m = mirror](std::function<void()> then) { m->whenSynced(QCoreApplication::instance(), std::move(then)); };
        // The players each case starts are read at once: what is tested is the observer's first reading.
        EXPECT_TRUE(hasReadEveryPlayer(*mirror));
        // The effects are moved into the observer, so nothing may be read from them after this
        // line.
        observer = std::make_shared<PlayerObserver>(store, std::move(e));
        observer->start();
    }
    // Loads from the store at each call, so a case sees what was really written and not the
    // observer's memory. It is empty as long as no state can be loaded, which is why the waits
    // test it before looking at a field.
    std::optional<PlayerState> state() const { return store.load(); }
};

// The track path is the same whatever the title, so two songs made here differ in title and
// position but not in mpris:trackid. An identifier that should change with the song cannot rest on
// that path alone.
QVariantMap chromiumSession(const QString& status, const QString& title, qlonglong positionMicros)
{
    // What Chromium publishes: no page address, and the cover as a file of its own.
    return {{"PlaybackStatus", status},
            {"Position", positionMicros},
            {"Rate", 1.0},
            {"CanSeek", true},
            {"Metadata",
             QVariantMap{{"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/org/chromium/MediaPlayer2/TrackList/Track7f3a"))},
                         {"xesam:title", title},
                         {"xesam:artist", QStringList{"Nina Vale"}},
                         {"xesam:album", "Harbour Lights"},
                         {"mpris:artUrl", "file:///tmp/.org.chromium.Chromium.Qz81Xa"},
                         {"mpris:length", qlonglong(240'000'000)}}}};
}

}  // namespace

// Takes one Spotify property map through userInfo() and then through playbackInfo(), so the keys
// written by the one are checked against those read by the other.
TEST(MprisChangeNotices, UserInfoCarriesWhatASpotifyReadingExpects)
{
    // Relies on Spotify being the first entry of supported(); the track identifier expected below
    // depends on that source.
    const auto source = MprisChangeNotices::supported().front();
    const QVariantMap info =
        MprisChangeNotices::userInfo(spotifyProperties("Playing", "abc", "Tide", 1'000'000), source);
    EXPECT_EQ(info.value("Player State"), "Playing");
    EXPECT_EQ(info.value("Track ID"), "spotify:track:abc");
    // The object path /com/spotify/track/abc has to come out in Spotify's own form,
    // spotify:track:abc.
    EXPECT_EQ(info.value("Name"), "Tide");
    EXPECT_EQ(info.value("Artist"), "Nina Vale");
    EXPECT_EQ(info.value("Album"), "Harbour Lights");
    EXPECT_EQ(info.value("Track Number").toLongLong(), 3);
    const PlaybackInfo reading = playbackInfo(MusicPlayer::spotify, info);
    EXPECT_EQ(reading.status, PlaybackInfo::Status::playing);
    EXPECT_EQ(reading.trackID, QStringLiteral("spotify:track:abc"));
    // A player with no properties at all counts as stopped, rather than giving a notice without a
    // state.
    EXPECT_EQ(MprisChangeNotices::userInfo({}, source).value("Player State"), "Stopped");
}

// Two senders emit the same signal, and only the one owning a supported player's name may cause a
// notice.
TEST(MprisChangeNotices, OnlyTheOwnerOfThePlayersNameIsHeard)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    FakeMprisPlayer spotify(spotifyName);
    spotify.setPlayer(spotifyProperties("Playing", "abc", "Tide", 0));
    // A program that owns no player's name, sending the players' signals.
    FakeMprisPlayer impostor(QStringLiteral("org.example.Impostor"));
    impostor.setPlayer(spotifyProperties("Playing", "evil", "Forged", 0));

    std::vector<QVariantMap> heard;
    // The handler keeps a reference to the list, so the list is declared first and outlives the
    // notices.
    MprisChangeNotices notices(syncedMirror(), MprisChangeNotices::supported(),
                               [&](const QString&, const QVariantMap& info) { heard.push_back(info); });
    // The forged signal goes out before the real one, which gives it every chance to be heard by
    // the time the real notice arrives.
    impostor.emitPropertiesChanged({{"PlaybackStatus", "Playing"}});
    spotify.emitPropertiesChanged({{"PlaybackStatus", "Playing"}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return !heard.empty(); }));
    // Handles what is still queued, for at most 100 ms, so that a second notice would show in the
    // count below.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    ASSERT_EQ(heard.size(), 1u);
    // The signal carried only the playback status, so the title must have come from the player's
    // other properties.
    EXPECT_EQ(heard[0].value("Name"), "Tide");
}

// Follows one player through a first reading, a signalled change and the observer's end, comparing
// the stored state at each stage.
TEST(ObserverEndToEnd, WritesTheStateOfAPlayerOnTheSessionBus)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    LiveObserver run;
    run.store.setHasSeenWelcome(true);
    FakeMprisPlayer spotify(spotifyName);
    spotify.setPlayer(spotifyProperties("Paused", "first", "Harbour Song", 12'000'000));
    run.start();
    // Checked without waiting: the first reading has to be in the store by the time start()
    // returns.
    ASSERT_TRUE(run.state());
    EXPECT_EQ(run.state()->title, QStringLiteral("Harbour Song")) << "the first reading at start";

    spotify.setPlayer(spotifyProperties("Playing", "second", "Lantern", 42'000'000));
    // Names only the status as changed. The new title, identifier and position have to be read
    // from the player, where they were set the line before.
    spotify.emitPropertiesChanged({{"PlaybackStatus", "Playing"}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return run.state() && run.state()->title == QStringLiteral("Lantern"); }));

    const PlayerState state = *run.state();
    EXPECT_EQ(state.player, MusicPlayer::spotify);
    EXPECT_EQ(state.trackID, QStringLiteral("spotify:track:second"));
    EXPECT_EQ(state.artist, QStringLiteral("Nina Vale"));
    EXPECT_EQ(state.album, QStringLiteral("Harbour Lights"));
    EXPECT_TRUE(state.isPlaying);
    EXPECT_TRUE(state.isShuffling);
    ASSERT_TRUE(state.progress);
    EXPECT_DOUBLE_EQ(state.progress->duration, 240);
    // The player is playing, so its position may move on from 42 s before it is stored; the
    // tolerance allows for that.
    EXPECT_NEAR(state.progress->position, 42, 0.5);
    run.observer->finish();
    // Finishing has to leave a mark in the store that the program has quit, which other readers of
    // the store can see.
    EXPECT_TRUE(run.store.hostQuit());
}

TEST(ObserverEndToEnd, APlayerPlayingAtTheFirstLaunchIsShownAtOnce)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    LiveObserver run;
    // Guards the premise: the store is new, and unlike other cases this one does not mark the
    // welcome as seen before starting.
    ASSERT_FALSE(run.store.hasSeenWelcome());
    FakeMprisPlayer spotify(spotifyName);
    spotify.setPlayer(spotifyProperties("Playing", "first", "Harbour Song", 12'000'000));
    run.start();
    EXPECT_TRUE(testsupport::waitUntil([&] { return run.state() && run.state()->title == QStringLiteral("Harbour Song"); },
                                       2000))
        << "reading a player over the bus asks nobody, so nothing waits for the welcome";
    ASSERT_TRUE(run.state());
    EXPECT_TRUE(run.state()->isPlaying);
    EXPECT_EQ(run.state()->player, MusicPlayer::spotify);
}

// Starts with no player on the bus, so the whole state, cover included, has to follow from a
// player appearing later.
TEST(ObserverEndToEnd, APlayerStartedLaterIsReadWholeWithItsFirstReading)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    LiveObserver run;
    run.start();

    FakeMprisPlayer spotify(spotifyName);
    QVariantMap playing = spotifyProperties("Playing", "later", "Lantern", 42'000'000);
    // Replaces the builder's "None", so that repeating is seen to be read and not merely left at
    // its default.
    playing["LoopStatus"] = "Track";
    spotify.setPlayer(playing);
    spotify.emitPropertiesChanged({{"PlaybackStatus", "Playing"}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return run.state() && run.state()->title == QStringLiteral("Lantern"); }));

    // All of it with the first reading, no command needed.
    const PlayerState state = *run.state();
    EXPECT_TRUE(state.isShuffling);
    EXPECT_TRUE(state.isRepeating);
    ASSERT_TRUE(state.progress) << "position and duration";
    EXPECT_DOUBLE_EQ(state.progress->duration, 240);
    EXPECT_NEAR(state.progress->position, 42, 0.5);
    // Compares the whole list, so asking twice for the same cover fails as surely as asking for a
    // wrong one.
    EXPECT_EQ(run.players->coversAsked, QStringList{"spotify:track:later"});
    EXPECT_TRUE(testsupport::waitUntil([&] { return run.state() && run.state()->hasArtwork(); })) << "the cover is shown";
}

TEST(ObserverEndToEnd, AYouTubeMusicTabInChromiumIsShownDrivenAndStopsWithTheBrowser)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    const ProcessNamed chromium("chromium");
    LiveObserver run;
    // Takes the place of the test double so that the system's real events are used. It has to come
    // before start(), which copies the pointer.
    run.workspace = WorkspaceEvents::system();
    // Held by pointer so that the session can leave the bus in the middle of the case. The process
    // number in the name follows Chromium's own pattern of one instance name for each process.
    auto tab = std::make_unique<FakeMprisPlayer>(QStringLiteral("org.mpris.MediaPlayer2.chromium.instance%1").arg(::getpid()));
    tab->setRoot({{"Identity", "Chromium"}, {"CanQuit", false}, {"CanRaise", false}});
    tab->setPlayer(chromiumSession("Playing", "Midnight Tide", 83'000'000));
    run.start();

    ASSERT_TRUE(testsupport::waitUntil([&] { return run.state() && run.state()->title == QStringLiteral("Midnight Tide"); }, 2000))
        << "a tab that plays when the program starts";
    PlayerState state = *run.state();
    EXPECT_EQ(state.player, MusicPlayer::youTubeMusic);
    EXPECT_EQ(state.artist, QStringLiteral("Nina Vale"));
    EXPECT_TRUE(state.isPlaying);
    ASSERT_TRUE(state.trackID);
    ASSERT_TRUE(state.progress);
    EXPECT_DOUBLE_EQ(state.progress->duration, 240);
    EXPECT_NEAR(state.progress->position, 83, 1);

    // A widget's press reaches the tab.
    const auto token = run.store.loadCommandToken();
    ASSERT_TRUE(token);
    // A press arrives as a notification whose name is made from the command and the token in the
    // store, so the token has to be loaded after the observer has started.
    run.distributed.deliver(PlaybackCommand::playPause().notificationName(*token));
    EXPECT_TRUE(testsupport::waitUntil([&] { return tab->calls().contains(QStringLiteral("PlayPause")); }));

    // The next song, as the poll finds it.
    tab->setPlayer(chromiumSession("Playing", "Lantern", 5'000'000));
    // No signal is sent for this song, unlike in the Spotify cases, so the wait has to be long
    // enough for the observer to look again by itself.
    EXPECT_TRUE(testsupport::waitUntil([&] { return run.state() && run.state()->title == QStringLiteral("Lantern"); }, 5000));
    // Both songs were published under the same track path, so this holds only if the identifier is
    // made from more than that path.
    EXPECT_NE(run.state()->trackID, state.trackID);

    // The browser ends: its session leaves the bus, and the record stops.
    tab.reset();
    EXPECT_TRUE(testsupport::waitUntil([&] { return run.state() && !run.state()->isPlaying; }, 3000));
    // The stopped record still belongs to the same player; the tab's going does not hand it to
    // another.
    EXPECT_EQ(run.state()->player, MusicPlayer::youTubeMusic);
}

TEST(MprisChangeNotices, TheMusicPlayersNoticeComesFromThePlayerFollowed)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    // No LiveObserver is made here to do this, so the player followed by an earlier case has to be
    // forgotten by hand.
    DesktopPlayerTracker::session()->forget();
    // Both music players are held by pointer because each must leave the bus during the case, the
    // second before the first.
    auto first = std::make_unique<FakeMprisPlayer>(QStringLiteral("org.mpris.MediaPlayer2.rhythmbox"));
    first->setPlayer(musicPlayerProperties("Playing", "1", "First"));
    auto second = std::make_unique<FakeMprisPlayer>(QStringLiteral("org.mpris.MediaPlayer2.elisa"));
    second->setPlayer(musicPlayerProperties("Paused", "2", "Second"));
    FakeMprisPlayer browser(QStringLiteral("org.mpris.MediaPlayer2.chromium.instance31"));
    browser.setRoot({{"DesktopEntry", "google-chrome"}});
    browser.setPlayer(musicPlayerProperties("Playing", "3", "Browser"));

    std::vector<std::pair<QString, QString>> heard;  // notice, title and state
    MprisChangeNotices notices(syncedMirror(), MprisChangeNotices::supported(), [&](const QString& name, const QVariantMap& info) {
        // Joins title and state into one text. With nothing left to play the title is empty, which
        // gives " Stopped" with its leading space.
        heard.emplace_back(name, info.value("Name").toString() + " " + info.value("Player State").toString());
    });
    // The condition is never met, so this always waits out its 300 ms, time in which an unwanted
    // notice can arrive.
    const auto settle = [] { testsupport::waitUntil([] { return false; }, 300); };
    // On a busy machine the second player's own start can be read only in the same moment as the
    // first one's pause, once the second is the one followed: the same notice then comes twice, and
    // a listener reads the same song again. Notices are counted without such repeats.
    const auto told = [&] {
        auto once = heard;
        // Works on a copy and drops only neighbouring repeats: A, A, B becomes A, B, while A, B, A
        // stays as it is. A player that is truly returned to is therefore still counted.
        once.erase(std::unique(once.begin(), once.end()), once.end());
        return once;
    };
    // Waits for a total, not for that many more: next(3) is met once three notices in all, without
    // neighbouring repeats, have been heard.
    const auto next = [&](std::size_t n) { return testsupport::waitUntil([&] { return told().size() >= n; }); };

    first->emitPropertiesChanged({{"PlaybackStatus", "Playing"}});
    ASSERT_TRUE(next(1));
    // Another player starting while the first plays, or a browser's session, is not heard.
    second->setPlayerProperty("PlaybackStatus", "Playing");
    second->emitPropertiesChanged({{"PlaybackStatus", "Playing"}});
    browser.emitPropertiesChanged({{"PlaybackStatus", "Playing"}});
    // Leaves time for a notice from the browser to arrive, which would then stand in the list
    // compared at the end.
    settle();
    // The first pauses: the record moves to the one that plays.
    first->setPlayerProperty("PlaybackStatus", "Paused");
    first->emitPropertiesChanged({{"PlaybackStatus", "Paused"}});
    ASSERT_TRUE(next(2));
    second->setPlayerProperty("PlaybackStatus", "Paused");
    second->emitPropertiesChanged({{"PlaybackStatus", "Paused"}});
    ASSERT_TRUE(next(3));
    // The one followed quits: the other one is told of; the last one quits: a stop.
    second.reset();
    ASSERT_TRUE(next(4));
    first.reset();
    ASSERT_TRUE(next(5));
    // A sixth notice after the stop would make the list too long, so time is left for one before
    // comparing.
    settle();
    // The one name under which every notice here comes, whichever desktop player is followed,
    // since all of them stand in Apple Music's place.
    const QString notice = QStringLiteral("com.apple.Music.playerInfo");
    // In order: the first plays, it pauses and the second takes over, the second pauses, the
    // second quits and the first is told of though paused, and the first quits.
    const std::vector<std::pair<QString, QString>> expected{
        {notice, "First Playing"}, {notice, "Second Playing"}, {notice, "Second Paused"}, {notice, "First Paused"}, {notice, " Stopped"}};
    EXPECT_EQ(told(), expected);
}

// Takes one desktop player through being shown, named, commanded, changing track and quitting, all
// under the stored value appleMusic.
TEST(ObserverEndToEnd, TheDesktopsMusicPlayerIsShownAndDrivenInAppleMusicsPlace)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    LiveObserver run;
    run.store.setHasSeenWelcome(true);
    auto player = std::make_unique<FakeMprisPlayer>(QStringLiteral("org.mpris.MediaPlayer2.strawberry"));
    player->setRoot({{"Identity", "Strawberry"}, {"DesktopEntry", "org.strawberrymusicplayer.strawberry"}});
    player->setPlayer(musicPlayerProperties("Playing", "7", "Low Tide"));
    run.start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return run.state() && run.state()->title == QStringLiteral("Low Tide"); }, 2000));
    PlayerState state = *run.state();
    EXPECT_EQ(state.player, MusicPlayer::appleMusic) << "the stored value stays";
    // The published path /org/example/Track/7 in capitals; the same form is used when its cover is
    // asked for.
    EXPECT_EQ(state.trackID, QStringLiteral("/ORG/EXAMPLE/TRACK/7"));
    EXPECT_EQ(state.album, QStringLiteral("Quiet Rooms"));
    EXPECT_TRUE(state.isPlaying);
    ASSERT_TRUE(state.progress);
    EXPECT_DOUBLE_EQ(state.progress->duration, 180);
    // The name shown comes from the player followed at this moment, so it is checked while that
    // player is still on the bus.
    EXPECT_EQ(displayName(MusicPlayer::appleMusic), QStringLiteral("Strawberry"));
    EXPECT_EQ(Automation::Alert::forPlayers({MusicPlayer::appleMusic}, std::nullopt).message,
              QStringLiteral("Allow Rudodor to control Strawberry"))
        << "its own name in the texts";

    // A widget's press reaches it; its own change notice brings the next track.
    const auto token = run.store.loadCommandToken();
    ASSERT_TRUE(token);
    run.distributed.deliver(PlaybackCommand::next().notificationName(*token));
    EXPECT_TRUE(testsupport::waitUntil([&] { return player->calls().contains(QStringLiteral("Next")); }));
    player->setPlayer(musicPlayerProperties("Playing", "8", "Lantern"));
    // The metadata in the signal is empty on purpose to the reading: title and identifier have to
    // come from the properties set the line before.
    player->emitPropertiesChanged({{"Metadata", QVariantMap{}}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return run.state() && run.state()->title == QStringLiteral("Lantern"); }));
    EXPECT_EQ(run.state()->trackID, QStringLiteral("/ORG/EXAMPLE/TRACK/8"));
    // value(0) gives an empty string when no cover was asked for, so the check then fails plainly
    // instead of reading past the list's end.
    EXPECT_EQ(run.players->coversAsked.value(0), QStringLiteral("/ORG/EXAMPLE/TRACK/7")) << "its cover was asked for by its identifier";

    // It quits: the record stops.
    player.reset();
    EXPECT_TRUE(testsupport::waitUntil([&] { return run.state() && !run.state()->isPlaying; }, 3000));
    EXPECT_EQ(run.state()->player, MusicPlayer::appleMusic);
}

// Has both kinds of player on the bus at once and checks which of them owns the record after each
// change of state.
TEST(ObserverEndToEnd, SpotifyAndTheMusicPlayerTakeTurnsByTheUsualRules)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    LiveObserver run;
    run.store.setHasSeenWelcome(true);
    FakeMprisPlayer spotify(spotifyName);
    spotify.setPlayer(spotifyProperties("Paused", "s1", "Harbour Song", 0));
    FakeMprisPlayer music(QStringLiteral("org.mpris.MediaPlayer2.lollypop"));
    music.setPlayer(musicPlayerProperties("Playing", "m1", "Low Tide"));
    run.start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return run.state() && run.state()->title == QStringLiteral("Low Tide"); }, 2000))
        << "the one that plays";
    EXPECT_EQ(run.state()->player, MusicPlayer::appleMusic);

    // Spotify starts: it takes the record; the music player's pause then is not Spotify's record to take.
    spotify.setPlayer(spotifyProperties("Playing", "s2", "Lantern", 0));
    spotify.emitPropertiesChanged({{"PlaybackStatus", "Playing"}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return run.state() && run.state()->title == QStringLiteral("Lantern"); }));
    EXPECT_EQ(run.state()->player, MusicPlayer::spotify);
    music.setPlayerProperty("PlaybackStatus", "Paused");
    music.emitPropertiesChanged({{"PlaybackStatus", "Paused"}});
    // Nothing should change, so there is no condition to wait for; the full 400 ms pass before the
    // record is checked.
    testsupport::waitUntil([] { return false; }, 400);
    EXPECT_EQ(run.state()->player, MusicPlayer::spotify);
    EXPECT_TRUE(run.state()->isPlaying);

    // Spotify stops while the music player is paused: the paused player is shown instead.
    spotify.setPlayerProperty("PlaybackStatus", "Stopped");
    spotify.emitPropertiesChanged({{"PlaybackStatus", "Stopped"}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return run.state() && run.state()->player == MusicPlayer::appleMusic; }));
    // The record returns to the music player with that player's own song, not with Spotify's last
    // title.
    EXPECT_EQ(run.state()->title, QStringLiteral("Low Tide"));
    EXPECT_FALSE(run.state()->isPlaying);
}

// Uses a real player instead of a fake, and is skipped where mpv or its MPRIS plugin cannot be
// found.
TEST(ObserverEndToEnd, MpvPlayingAFileIsFollowedAsTheMusicPlayer)
{
    const QString mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    if (mpv.isEmpty()) GTEST_SKIP() << "mpv is not installed: the test against a real player is skipped";
    QString plugin;
    // The search does not stop at the first match, so the last path that exists is used: with both
    // the first and the third present, the one under /etc is taken.
    for (const char* p : {"/usr/lib/mpv-mpris/mpris.so", "/usr/lib/x86_64-linux-gnu/mpv-mpris/mpris.so", "/etc/mpv/scripts/mpris.so"})
        if (QFileInfo::exists(QString::fromLatin1(p))) plugin = QString::fromLatin1(p);
    if (plugin.isEmpty()) GTEST_SKIP() << "mpv's MPRIS plugin (mpv-mpris) is not installed: the test against a real player is skipped";

    // Ten seconds of a quiet tone, written as a WAV file.
    QTemporaryDir dir;
    const QString song = dir.filePath("tone.wav");
    {
        const int rate = 8000, seconds = 10;
        QByteArray samples;
        // Eight-bit WAV samples are unsigned, with silence at 128. The value changes between 120
        // and 136 every 20 samples, so a full wave takes 40 samples, which at 8000 a second is 200
        // Hz.
        for (int i = 0; i < rate * seconds; ++i) samples.append(char(128 + ((i / 20) % 2 ? 8 : -8)));
        QByteArray wav("RIFF");
        // WAV numbers are stored lowest byte first: 8000, or 0x1F40, is written as 40 1F 00 00.
        const auto u32 = [&](quint32 v) { for (int b = 0; b < 4; ++b) wav.append(char((v >> (8 * b)) & 0xff)); };
        const auto u16 = [&](quint16 v) { for (int b = 0; b < 2; ++b) wav.append(char((v >> (8 * b)) & 0xff)); };
        // The size counts all that follows this field: 4 bytes for WAVE, 24 for the format chunk,
        // 8 for the data chunk's head, then the samples. With 80000 samples it is 80036.
        u32(36 + samples.size());
        wav.append("WAVEfmt ");
        // In order: a format chunk of 16 bytes, PCM, one channel, 8000 samples a second, 8000
        // bytes a second, one byte for each frame and 8 bits for each sample.
        u32(16), u16(1), u16(1), u32(rate), u32(rate), u16(1), u16(8);
        wav.append("data");
        u32(samples.size());
        wav.append(samples);
        // The file lives only in this block, so it is closed and its contents written out before
        // mpv is started on it.
        QFile f(song);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(wav);
    }
    QProcess player;
    // The user's own settings are left out and the plugin is loaded by its path. The null outputs
    // need neither a sound device nor a display, and looping keeps the ten-second tone from ending
    // during the case.
    player.start(mpv, {QStringLiteral("--no-config"), QStringLiteral("--script=") + plugin, QStringLiteral("--ao=null"),
                       QStringLiteral("--vo=null"), QStringLiteral("--loop-file=inf"), QStringLiteral("--title=Quiet Tone"), song});
    ASSERT_TRUE(player.waitForStarted(5000));

    LiveObserver run;
    run.store.setHasSeenWelcome(true);
    run.start();
    const bool shown = testsupport::waitUntil(
        [&] {
            // Having started as a process does not mean mpv is on the bus yet, so a new reading is
            // asked for on each pass until it is shown as playing.
            if (!run.state() || run.state()->player != MusicPlayer::appleMusic || !run.state()->isPlaying) run.observer->readNow();
            return run.state() && run.state()->player == MusicPlayer::appleMusic && run.state()->isPlaying;
        },
        10000);
    EXPECT_TRUE(shown) << "mpv playing is the music player";
    const auto token = run.store.loadCommandToken();
    ASSERT_TRUE(token);
    run.distributed.deliver(PlaybackCommand::playPause().notificationName(*token));
    EXPECT_TRUE(testsupport::waitUntil([&] { return run.state() && !run.state()->isPlaying; }, 5000)) << "paused by a press";
    // The file loops without end, so mpv would not quit by itself. Waiting afterwards lets the
    // process end before its QProcess is destroyed.
    player.kill();
    player.waitForFinished(3000);
}

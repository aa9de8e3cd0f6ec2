// The observer against a media player of our own on the test's private session bus.

#include "../../Platform/Scripting/tests/FakeMprisPlayer.h"
#include "ObserverTestSupport.h"
#include "TestSupport.h"

#include "MprisChangeNotices.h"

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QEventLoop>

namespace {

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

}  // namespace

TEST(MprisChangeNotices, UserInfoCarriesWhatASpotifyReadingExpects)
{
    const auto source = MprisChangeNotices::supported().front();
    const QVariantMap info =
        MprisChangeNotices::userInfo(spotifyProperties("Playing", "abc", "Tide", 1'000'000), source);
    EXPECT_EQ(info.value("Player State"), "Playing");
    EXPECT_EQ(info.value("Track ID"), "spotify:track:abc");
    EXPECT_EQ(info.value("Name"), "Tide");
    EXPECT_EQ(info.value("Artist"), "Nina Vale");
    EXPECT_EQ(info.value("Album"), "Harbour Lights");
    EXPECT_EQ(info.value("Track Number").toLongLong(), 3);
    const PlaybackInfo reading = playbackInfo(MusicPlayer::spotify, info);
    EXPECT_EQ(reading.status, PlaybackInfo::Status::playing);
    EXPECT_EQ(reading.trackID, QStringLiteral("spotify:track:abc"));
    EXPECT_EQ(MprisChangeNotices::userInfo({}, source).value("Player State"), "Stopped");
}

TEST(MprisChangeNotices, OnlyTheOwnerOfThePlayersNameIsHeard)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    FakeMprisPlayer spotify(spotifyName);
    spotify.setPlayer(spotifyProperties("Playing", "abc", "Tide", 0));
    FakeMprisPlayer impostor(QStringLiteral("org.mpris.MediaPlayer2.impostor"));
    impostor.setPlayer(spotifyProperties("Playing", "evil", "Forged", 0));

    std::vector<QVariantMap> heard;
    MprisChangeNotices notices(QDBusConnection::sessionBus(), MprisChangeNotices::supported(),
                               [&](const QString&, const QVariantMap& info) { heard.push_back(info); });
    impostor.emitPropertiesChanged({{"PlaybackStatus", "Playing"}});
    spotify.emitPropertiesChanged({{"PlaybackStatus", "Playing"}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return !heard.empty(); }));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].value("Name"), "Tide");
}

TEST(ObserverEndToEnd, WritesTheStateOfAPlayerOnTheSessionBus)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    QTemporaryDir folder;
    const SharedStore store(folder.path());
    store.setHasSeenWelcome(true);
    UserDefaults defaults(folder.filePath(QStringLiteral("settings.json")));
    FakeMprisPlayer spotify(spotifyName);
    spotify.setPlayer(spotifyProperties("Paused", "first", "Harbour Song", 12'000'000));

    TestDistributedNotificationCenter distributed;
    NotificationCenter local;
    PlayerObserver::Effects e;
    e.scheduler = Scheduler::mainLoop();
    e.players = PlayerServices::live();
    e.widgets = std::make_shared<TestWidgetCenter>();
    e.power = std::make_shared<TestPowerSource>();
    e.workspace = std::make_shared<TestWorkspaceEvents>();
    e.windows = std::make_shared<TestWindowList>();
    e.distributed = &distributed;
    e.local = &local;
    e.defaults = &defaults;
    e.makeChangeNotices = [](PlayerChangeNotices::Handler handler) -> std::unique_ptr<PlayerChangeNotices> {
        return std::make_unique<MprisChangeNotices>(QDBusConnection::sessionBus(), MprisChangeNotices::supported(),
                                                    std::move(handler));
    };
    e.offMain = [](std::function<void()> work, std::function<void()> then) {
        work();
        then();
    };
    const auto observer = std::make_shared<PlayerObserver>(store, std::move(e));
    observer->start();
    ASSERT_TRUE(store.load());
    EXPECT_EQ(store.load()->title, QStringLiteral("Harbour Song")) << "the first reading at start";

    spotify.setPlayer(spotifyProperties("Playing", "second", "Lantern", 42'000'000));
    spotify.emitPropertiesChanged({{"PlaybackStatus", "Playing"}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return store.load() && store.load()->title == QStringLiteral("Lantern"); }));

    const PlayerState state = *store.load();
    EXPECT_EQ(state.player, MusicPlayer::spotify);
    EXPECT_EQ(state.trackID, QStringLiteral("spotify:track:second"));
    EXPECT_EQ(state.artist, QStringLiteral("Nina Vale"));
    EXPECT_EQ(state.album, QStringLiteral("Harbour Lights"));
    EXPECT_TRUE(state.isPlaying);
    EXPECT_TRUE(state.isShuffling);
    ASSERT_TRUE(state.progress);
    EXPECT_DOUBLE_EQ(state.progress->duration, 240);
    EXPECT_NEAR(state.progress->position, 42, 0.5);
    observer->finish();
    EXPECT_TRUE(store.hostQuit());
}

// The song a media player on the session bus plays reaches the shared folder, where the widgets and
// the screen saver read it, while the built program runs as a user starts it.

#include "MediaPlayer.h"
#include "Session.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QElapsedTimer>

namespace {

// How long a player's change may take to reach the shared folder. A change read at once takes a
// fraction of a second, and up to about two and a half on a machine loaded with builds; a player the
// program missed is seen only by its next fallback reading, five seconds or more after the last one.
constexpr qint64 songDeadlineMs = 4000;
// Only bounds a hang: a change that arrives later still fails on the deadline above.
constexpr int hangMs = 30'000;

// Each case starts the program itself, so a skipped case costs no launch.
class PlayerToSharedState : public ::testing::Test {
protected:
    // As a returning user, whose launch opens no window; a first launch is a case of its own.
    void launch()
    {
        ASSERT_TRUE(desktop().isUp());
        ASSERT_TRUE(session.markWelcomeSeen());
        ASSERT_NO_FATAL_FAILURE(session.launch());
    }

    // How long until the shared state shows what `shows` asks, from now; nothing when it never does.
    std::optional<qint64> timeUntil(const std::function<bool(const QJsonObject&)>& shows)
    {
        QElapsedTimer clock;
        clock.start();
        const bool seen = eventually(
            [&] {
                const auto state = session.state();
                return state && shows(*state);
            },
            hangMs);
        if (!seen) return std::nullopt;
        return clock.elapsed();
    }

    void expectSoon(const char* what, const std::function<bool(const QJsonObject&)>& shows)
    {
        const auto elapsed = timeUntil(shows);
        ASSERT_TRUE(elapsed) << what << " never reached state.json; it holds "
                             << QJsonDocument(session.state().value_or(QJsonObject())).toJson().toStdString();
        EXPECT_LE(*elapsed, songDeadlineMs) << what << " took " << *elapsed << " ms to reach state.json; the program's log:\n"
                                            << session.log().toStdString();
    }

    static std::function<bool(const QJsonObject&)> song(const QString& title, bool playing)
    {
        return [=](const QJsonObject& state) { return state.value("title").toString() == title && state.value("isPlaying").toBool() == playing; };
    }

    Session session;
};

TEST_F(PlayerToSharedState, APlayerThatAppearsPausedIsShown)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    FakeMprisPlayer player(mediaplayer::busName(), mediaplayer::player("Paused", "1", "Morning Tide"), mediaplayer::root());
    expectSoon("a paused player's song", song("Morning Tide", false));
}

// A new user's first launch, with music already playing: the welcome and the gallery open, and the
// song must not wait for them.
TEST_F(PlayerToSharedState, AFirstLaunchShowsTheSongAlreadyPlaying)
{
    ASSERT_TRUE(desktop().isUp());
    FakeMprisPlayer player(mediaplayer::busName(), mediaplayer::player("Playing", "7", "Lantern Song"), mediaplayer::root());
    ASSERT_NO_FATAL_FAILURE(session.launch());
    ASSERT_FALSE(session.hasSeenWelcome());
    expectSoon("the song playing when the program first started", song("Lantern Song", true));
}

// Any program on the session bus may publish titles of many megabytes and send the players'
// signals by the thousand: the program keeps answering, and the song sent last is shown.
TEST_F(PlayerToSharedState, HugeTitlesAndAFloodOfSignalsLeaveTheProgramAnswering)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    const QString huge(10 * 1024 * 1024, QLatin1Char('x'));
    const auto hugeSpotify = [&](const QString& id) {
        return QVariantMap{{"PlaybackStatus", "Playing"},
                           {"Metadata", QVariantMap{{"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/com/spotify/track/" + id))},
                                                    {"xesam:title", huge}}}};
    };
    FakeMprisPlayer spotify(QStringLiteral("org.mpris.MediaPlayer2.spotify"), hugeSpotify("a1"),
                            {{"Identity", "Spotify"}, {"DesktopEntry", "spotify"}});
    FakeMprisPlayer desktopPlayer(mediaplayer::busName(), mediaplayer::player("Playing", "1", huge), mediaplayer::root());
    // The record shows the title cut short.
    ASSERT_TRUE(eventually(
        [&] {
            const QString title = session.state().value_or(QJsonObject()).value("title").toString();
            return !title.isEmpty() && title.size() <= 65536 && huge.startsWith(title);
        },
        hangMs))
        << "the huge title never showed, cut; the title is " << session.state().value_or(QJsonObject()).value("title").toString().size()
        << " characters long; the program's log:\n"
        << session.log().toStdString();
    // Music playing, the program loads the full-screen page in advance, and the browser engine's start
    // holds its main thread a while: what is timed here is the players, once the page's process runs.
    ASSERT_TRUE(eventually(
        [&] {
            for (const auto& [pid, e] : processesBelow(session.main()->processId()))
                if (isEngine(e) && e.commandLine.contains("--type=renderer")) return true;
            return false;
        },
        hangMs));
    for (int round = 2; round <= 4; ++round) {
        spotify.setPlayer(hugeSpotify(QStringLiteral("a%1").arg(round)));
        spotify.emitPropertiesChanged({{"Metadata", hugeSpotify(QStringLiteral("a%1").arg(round)).value("Metadata")}});
        desktopPlayer.setPlayer(mediaplayer::player("Playing", QString::number(round), huge));
        desktopPlayer.emitPropertiesChanged({{"Metadata", mediaplayer::metadata(QString::number(round), huge)}});
        EXPECT_TRUE(session.answers(5000)) << "no answer on the bus while titles of ten megabytes came in";
    }
    EXPECT_TRUE(eventually([&] { return session.log().contains(QStringLiteral("published more than is kept")); }))
        << "the cut is logged";

    // Ten thousand signals from each, as fast as the bus takes them.
    spotify.setPlayer({{"PlaybackStatus", "Paused"}, {"Metadata", hugeSpotify("a4").value("Metadata")}});
    for (int i = 0; i < 10'000; ++i) {
        desktopPlayer.emitPropertiesChanged({{"PlaybackStatus", "Playing"}});
        spotify.emitPropertiesChanged({{"PlaybackStatus", "Paused"}});
        if (i % 2000 == 0) QCoreApplication::processEvents();
    }
    EXPECT_TRUE(session.answers(5000)) << "no answer on the bus during a flood of the players' signals";

    // The song is timed from the moment the bus has the player's signal.
    desktopPlayer.setPlayer(mediaplayer::player("Playing", "9", "Last Light"));
    desktopPlayer.emitPropertiesChanged({{"Metadata", mediaplayer::metadata("9", "Last Light")}});
    desktopPlayer.flush();
    expectSoon("the song sent last", song("Last Light", true));
    EXPECT_TRUE(session.answers(5000));
    EXPECT_LT(session.log().size(), 1024 * 1024) << "the titles' content never reaches the log";
}

TEST_F(PlayerToSharedState, APlayerThatAppearsAlreadyPlayingIsShown)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    FakeMprisPlayer player(mediaplayer::busName(), mediaplayer::player("Playing", "7", "Lantern Song"), mediaplayer::root());
    expectSoon("an already playing player's song", song("Lantern Song", true));
}

TEST_F(PlayerToSharedState, APlayersPlayNextTrackAndQuitAreShown)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    auto player = std::make_unique<FakeMprisPlayer>(mediaplayer::busName(), mediaplayer::player("Paused", "1", "Morning Tide"), mediaplayer::root());
    ASSERT_TRUE(eventually([&] { return song("Morning Tide", false)(session.state().value_or(QJsonObject())); }, hangMs))
        << "the player's song never reached state.json; the program's log:\n"
        << session.log().toStdString();

    player->setPlayer(mediaplayer::player("Playing", "1", "Morning Tide"));
    player->emitPropertiesChanged({{"PlaybackStatus", "Playing"}});
    expectSoon("the player starting to play", song("Morning Tide", true));
    // Music playing, the program loads the full-screen page in advance, and that starts the browser
    // engine on its main thread: the next change is timed once the page's own process runs.
    ASSERT_TRUE(eventually(
        [&] {
            for (const auto& [pid, e] : processesBelow(session.main()->processId()))
                if (isEngine(e) && e.commandLine.contains("--type=renderer")) return true;
            return false;
        },
        hangMs))
        << "no page was loaded in advance while music played; the program's log:\n"
        << session.log().toStdString();

    player->setPlayer(mediaplayer::player("Playing", "2", "Salt Roads"));
    player->emitPropertiesChanged({{"Metadata", mediaplayer::metadata("2", "Salt Roads")}});
    expectSoon("the next track", song("Salt Roads", true));

    player.reset();
    expectSoon("the player quitting", [](const QJsonObject& state) { return !state.value("isPlaying").toBool(); });
}

}  // namespace

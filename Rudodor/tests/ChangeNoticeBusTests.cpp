// The players' change notices judged against the bus's own record of name owners: the calls the
// players' mirror makes are watched with the bus monitor of the test's private session bus.

#include "../../Platform/Scripting/tests/FakeMprisPlayer.h"
#include "../../Platform/Scripting/tests/MirrorTestSupport.h"
#include "MprisChangeNotices.h"
#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using ::testing::Each;
using ::testing::ElementsAre;

namespace {

const QString spotifyBusName = QStringLiteral("org.mpris.MediaPlayer2.spotify");

QVariantMap playing(const QString& title)
{
    return {{"PlaybackStatus", "Playing"},
            {"Metadata", QVariantMap{{"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/com/spotify/track/t1"))},
                                     {"xesam:title", title}}}};
}

// The method calls one connection sends between two marks, as "member destination".
class OwnCalls {
public:
    bool start(const QString& own)
    {
        const QString monitor = QStandardPaths::findExecutable(QStringLiteral("dbus-monitor"));
        if (monitor.isEmpty()) return false;
        monitor_.start(monitor, {QStringLiteral("--session"),
                                 QStringLiteral("type='method_call',sender='%1'").arg(own),
                                 QStringLiteral("type='method_call',sender='%1'").arg(QDBusConnection::sessionBus().baseService())});
        if (!monitor_.waitForStarted(5000)) return false;
        // The monitor is listening once a mark sent now shows up.
        return testsupport::waitUntil(
            [&] {
                mark(QStringLiteral("rudodor.test.begin"));
                return output().contains("rudodor.test.begin");
            },
            10000);
    }

    QStringList stop()
    {
        mark(QStringLiteral("rudodor.test.end"));
        testsupport::waitUntil([&] { return output().contains("rudodor.test.end"); }, 10000);
        monitor_.kill();
        monitor_.waitForFinished(3000);
        const QByteArray text = output();
        const QByteArray between = text.mid(text.lastIndexOf("rudodor.test.begin"));
        QStringList calls;
        for (const QByteArray& line : between.split('\n')) {
            if (!line.startsWith("method call")) continue;
            const QString header = QString::fromUtf8(line);
            const auto field = [&](const QString& key) {
                const qsizetype at = header.indexOf(key + u'=');
                return at < 0 ? QString() : header.mid(at + key.size() + 1).section(QRegularExpression(QStringLiteral("[ ;]")), 0, 0);
            };
            calls << field(QStringLiteral("member")) + u' ' + field(QStringLiteral("destination"));
        }
        // The marks are the test's own.
        calls.removeIf([](const QString& call) { return call.startsWith(QStringLiteral("NameHasOwner org.freedesktop.DBus")); });
        return calls;
    }

private:
    static void mark(const QString& name) { (void)QDBusConnection::sessionBus().interface()->isServiceRegistered(name); }
    QByteArray output()
    {
        buffer_ += monitor_.readAllStandardOutput();
        return buffer_;
    }

    QProcess monitor_;
    QByteArray buffer_;
};

}  // namespace

TEST(MprisChangeNotices, SignalsOfOtherProgramsCostNoBusCall)
{
    FakeMprisPlayer spotify(spotifyBusName);
    spotify.setPlayer(playing(QStringLiteral("Tide")));
    // A program that owns no player's name, sending the players' signals.
    FakeMprisPlayer impostor(QStringLiteral("org.example.Impostor"));
    impostor.setPlayer(playing(QStringLiteral("Forged")));
    std::vector<QString> heard;
    const auto mirror = syncedMirror();
    MprisChangeNotices notices(mirror, MprisChangeNotices::supported(),
                               [&](const QString&, const QVariantMap& info) { heard.push_back(info.value("Name").toString()); });

    OwnCalls calls;
    if (!calls.start(mirror->baseService())) GTEST_SKIP() << "no bus monitor";
    for (int i = 0; i < 25; ++i) impostor.emitPropertiesChanged({{"PlaybackStatus", "Playing"}});
    spotify.emitPropertiesChanged({{"PlaybackStatus", "Playing"}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return !heard.empty(); }));
    testsupport::waitUntil([] { return false; }, 150);  // any late signal of the impostor's
    const QStringList made = calls.stop();

    EXPECT_THAT(heard, ElementsAre("Tide"));
    // The one call is the reading of the player's own state, sent to the owner's unique name.
    ASSERT_EQ(made.size(), 1) << made.join(u'\n').toStdString();
    EXPECT_TRUE(made[0].startsWith(QStringLiteral("GetAll :"))) << made[0].toStdString();
}

TEST(MprisChangeNotices, TheOwnerFollowsTheNameAsItChangesHands)
{
    std::vector<QString> heard;
    auto first = std::make_unique<FakeMprisPlayer>(spotifyBusName);
    first->setPlayer(playing(QStringLiteral("First")));
    const auto mirror = syncedMirror();
    MprisChangeNotices notices(mirror, MprisChangeNotices::supported(),
                               [&](const QString&, const QVariantMap& info) { heard.push_back(info.value("Name").toString()); });
    first->emitPropertiesChanged({});
    ASSERT_TRUE(testsupport::waitUntil([&] { return heard.size() == 1; }));

    // The first owner gives the name up but keeps talking; a second player takes the name.
    first->setBehaviour(FakeMprisPlayer::Behaviour::leave);  // at its next call
    QDBusMessage poke = QDBusMessage::createMethodCall(spotifyBusName, QStringLiteral("/org/mpris/MediaPlayer2"),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    poke << QStringLiteral("org.mpris.MediaPlayer2.Player");
    QDBusConnection::sessionBus().send(poke);
    ASSERT_TRUE(testsupport::waitUntil([] { return !QDBusConnection::sessionBus().interface()->isServiceRegistered(spotifyBusName).value(); }));
    FakeMprisPlayer second(spotifyBusName);
    second.setPlayer(playing(QStringLiteral("Second")));
    ASSERT_TRUE(testsupport::waitUntil([] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(spotifyBusName).value(); }));

    first->setBehaviour(FakeMprisPlayer::Behaviour::answer);
    first->emitPropertiesChanged({});
    second.emitPropertiesChanged({});
    // The second owner's arrival, already playing, is news of its own; its signal may come with it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return heard.size() >= 2; }));
    testsupport::waitUntil([] { return false; }, 150);
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard.front(), QStringLiteral("First"));
    EXPECT_THAT(std::vector<QString>(heard.begin() + 1, heard.end()), Each(QStringLiteral("Second")))
        << "the former owner is no longer heard";
}

TEST(MprisChangeNotices, AFloodOfAPlayersSignalsIsReadOnceAPacingInterval)
{
    FakeMprisPlayer spotify(spotifyBusName);
    spotify.setPlayer(playing(QStringLiteral("Tide")));
    std::vector<QString> heard;
    const auto mirror = syncedMirror();
    MprisChangeNotices notices(mirror, MprisChangeNotices::supported(),
                               [&](const QString&, const QVariantMap& info) { heard.push_back(info.value("Name").toString()); });

    OwnCalls calls;
    if (!calls.start(mirror->baseService())) GTEST_SKIP() << "no bus monitor";
    const auto began = std::chrono::steady_clock::now();
    for (int i = 0; i < 2000; ++i) spotify.emitPropertiesChanged({{"PlaybackStatus", "Playing"}});
    spotify.setPlayer(playing(QStringLiteral("Last")));
    spotify.emitPropertiesChanged({{"Metadata", QVariantMap{}}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return !heard.empty() && heard.back() == QStringLiteral("Last"); }, 30000));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
    const QStringList made = calls.stop();

    // However many signals, the player is read once on the first and once a quarter second after.
    EXPECT_LE(made.size(), 2 + took / 250) << made.size() << " readings in " << took << " ms";
    EXPECT_LT(made.size(), 100);
    EXPECT_EQ(heard.size(), std::size_t(made.size()));
}

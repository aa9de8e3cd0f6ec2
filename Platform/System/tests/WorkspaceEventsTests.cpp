// The desktop session's events from services of our own on the test's private bus, and which
// windows count as desktop widgets and which cover them.

#include "FakeBusService.h"
#include "FakeGsettings.h"
#include "TestSupport.h"
#include "WindowCoverage.h"
#include "UserDefaults.h"
#include "WorkspaceEvents.h"

#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QStandardPaths>

#include <atomic>

#include <gtest/gtest.h>

namespace {

// logind on the private bus in place of the system bus: it knows our session by our process and says
// whether its screen is locked. The watch asks about the lock once it listens to the session's
// signals; the test answers that question itself, so that the signals it sends after come after it.
struct LoginManager {
    KeptCalls lockQuestions;
    bool locked = false;
    std::unique_ptr<FakeBusService> service;

    explicit LoginManager(const QString& sessionPath, bool locked = false, KeptCalls* keepSessions = nullptr) : locked(locked)
    {
        service = std::make_unique<FakeBusService>(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            [this, sessionPath, keepSessions](const QDBusMessage& call) -> std::optional<QDBusMessage> {
                if (call.member() == QLatin1StringView("GetSessionByPID")) {
                    if (!keepSessions) return call.createReply(QVariant::fromValue(QDBusObjectPath(sessionPath)));
                    keepSessions->keep(call);
                    return std::nullopt;
                }
                if (call.member() == QLatin1StringView("Get") && call.path() == sessionPath &&
                    call.arguments().value(1).toString() == QLatin1StringView("LockedHint")) {
                    lockQuestions.keep(call);
                    return std::nullopt;
                }
                return call.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("no"));
            },
            true);
    }
    FakeBusService* operator->() const { return service.get(); }
    // Waits until the watch follows the session, and tells it where the lock stands.
    bool followed()
    {
        if (!testsupport::waitUntil([this] { return lockQuestions.count() > 0; })) return false;
        for (const QDBusMessage& question : lockQuestions.take()) service->send(question.createReply(QVariant::fromValue(QDBusVariant(locked))));
        return true;
    }
};

}  // namespace

TEST(BusNameMatches, NameOrInstancesOfIt)
{
    const QStringList spotify{QStringLiteral("org.mpris.MediaPlayer2.spotify")};
    EXPECT_TRUE(busNameMatches(QStringLiteral("org.mpris.MediaPlayer2.spotify"), spotify));
    EXPECT_TRUE(busNameMatches(QStringLiteral("org.mpris.MediaPlayer2.spotify.instance42"), spotify));
    EXPECT_FALSE(busNameMatches(QStringLiteral("org.mpris.MediaPlayer2.spotifyd"), spotify));
    EXPECT_FALSE(busNameMatches(QStringLiteral("org.mpris.MediaPlayer2"), spotify));
}

TEST(WindowCoverage, WidgetsAreTheHostsWindowsBelowTheOthersAndOnlyOpaqueOrdinaryWindowsCover)
{
    using L = WindowInfo::Level;
    const std::vector<WindowInfo> windows{
        {QRectF(10, 10, 100, 100), 7, true, false, L::below},          // a widget
        {QRectF(200, 10, 100, 100), 7, false, false, L::below},        // a hidden widget window
        {QRectF(300, 300, 400, 300), 7, true, false, L::normal},       // the widget host's gallery
        {QRectF(0, 0, 500, 500), 9, true, false, L::normal},           // an editor
        {QRectF(0, 0, 500, 30), 9, true, false, L::above},             // a panel
        {QRectF(0, 0, 800, 600), 11, false, false, L::normal},         // a minimised window
        {QRectF(0, 0, 800, 600), 12, true, true, L::above},            // a full-screen video
        {QRectF(5, 5, 300, 300), 13, true, false, L::normal, 0.9},     // a terminal at 90 %
        {QRectF(6, 6, 300, 300), 14, true, false, L::normal, 0.91},    // a window just above the limit
        {QRectF(0, 0, 900, 900), 15, true, true, L::normal, 0.5},      // a see-through full-screen overlay
    };
    const auto frames = WindowCoverage::frames(windows, 7);
    EXPECT_EQ(frames.widgets, std::vector<QRectF>{QRectF(10, 10, 100, 100)});
    EXPECT_EQ(frames.covering, (std::vector<QRectF>{QRectF(300, 300, 400, 300), QRectF(0, 0, 500, 500), QRectF(0, 0, 800, 600),
                                                    QRectF(6, 6, 300, 300)}));
    EXPECT_TRUE(WindowCoverage::frames(windows, 0).widgets.empty()) << "no host, no widgets";
}

TEST(WorkspaceEvents, PlayersQuittingScreensSleepingAndTheSessionSwitching)
{
    const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/_31");
    LoginManager login(sessionPath);
    FakeBusService saver(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"));

    QStringList events, players;
    SessionWorkspaceEvents workspace(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
    WorkspaceHandlers handlers;
    handlers.applicationTerminated = [&](const QString& id) { events << QStringLiteral("quit ") + id; };
    handlers.mediaPlayerChanged = [&](const QString& name) { players << name; };
    handlers.screensDidSleep = [&] { events << QStringLiteral("sleep"); };
    handlers.screensDidWake = [&] { events << QStringLiteral("wake"); };
    handlers.sessionDidResignActive = [&] { events << QStringLiteral("resign"); };
    handlers.sessionDidBecomeActive = [&] { events << QStringLiteral("active"); };
    handlers.didWake = [&] { events << QStringLiteral("system wake"); };
    workspace.setHandlers(handlers);
    workspace.watch({{QStringLiteral("com.spotify.client"), {QStringLiteral("org.mpris.MediaPlayer2.spotify")}}});
    ASSERT_TRUE(login.followed());

    {
        FakeBusService spotify(QStringLiteral("org.mpris.MediaPlayer2.spotify"), QStringLiteral("/org/mpris/MediaPlayer2"));
        FakeBusService other(QStringLiteral("org.mpris.MediaPlayer2.vlc"), QStringLiteral("/org/mpris/MediaPlayer2"));
        FakeBusService notAPlayer(QStringLiteral("org.example.Editor"), QStringLiteral("/org/example/Editor"));
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return events.contains(QStringLiteral("quit com.spotify.client")); }));
    // Every player's coming and going, watched or not; other programs' names are no player's.
    ASSERT_TRUE(testsupport::waitUntil([&] { return players.size() >= 4; }));
    players.sort();
    EXPECT_EQ(players, (QStringList{QStringLiteral("org.mpris.MediaPlayer2.spotify"), QStringLiteral("org.mpris.MediaPlayer2.spotify"),
                                    QStringLiteral("org.mpris.MediaPlayer2.vlc"), QStringLiteral("org.mpris.MediaPlayer2.vlc")}));

    saver.emitSignal(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"), {true});
    saver.emitSignal(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"), {false});
    const auto sessionActive = [&](bool active) {
        login->emitSignal(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
                         {QStringLiteral("org.freedesktop.login1.Session"), QVariantMap{{QStringLiteral("Active"), active}},
                          QStringList{}},
                         sessionPath);
    };
    sessionActive(false);
    sessionActive(false);
    sessionActive(true);
    login->emitSignal(QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), {true});
    login->emitSignal(QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), {false});
    ASSERT_TRUE(testsupport::waitUntil([&] { return events.contains(QStringLiteral("system wake")); }));
    EXPECT_EQ(events, (QStringList{QStringLiteral("quit com.spotify.client"), QStringLiteral("sleep"),
                                   QStringLiteral("wake"), QStringLiteral("resign"), QStringLiteral("active"),
                                   QStringLiteral("system wake")}));
}

TEST(WorkspaceEvents, LockingIsReportedOnceWhicheverWayTheLoginManagerTellsIt)
{
    const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/_32");
    LoginManager login(sessionPath);
    FakeBusService saver(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"));

    // Two services on connections of their own: each one's signals keep their order, not both together.
    QStringList events, saverEvents;
    SessionWorkspaceEvents workspace(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
    WorkspaceHandlers handlers;
    handlers.screenLocked = [&] { events << QStringLiteral("locked"); };
    handlers.screenUnlocked = [&] { events << QStringLiteral("unlocked"); };
    handlers.screenSaverDidStart = [&] { saverEvents << QStringLiteral("saver on"); };
    handlers.screenSaverDidStop = [&] { saverEvents << QStringLiteral("saver off"); };
    workspace.setHandlers(handlers);
    ASSERT_TRUE(login.followed());

    const QString session = QStringLiteral("org.freedesktop.login1.Session");
    const auto hint = [&](bool locked) {
        login->emitSignal(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
                         {session, QVariantMap{{QStringLiteral("LockedHint"), locked}}, QStringList{}}, sessionPath);
    };
    login->emitSignal(session, QStringLiteral("Lock"), {}, sessionPath);
    hint(true);  // the locker confirms: no second report
    saver.emitSignal(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"), {true});
    saver.emitSignal(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"), {false});
    hint(false);
    login->emitSignal(session, QStringLiteral("Unlock"), {}, sessionPath);
    login->emitSignal(session, QStringLiteral("Lock"), {}, QStringLiteral("/org/freedesktop/login1/session/other"));
    hint(true);
    ASSERT_TRUE(testsupport::waitUntil([&] { return events.size() >= 3 && saverEvents.size() >= 2; }));
    testsupport::waitUntil([] { return false; }, 100);
    EXPECT_EQ(events, (QStringList{QStringLiteral("locked"), QStringLiteral("unlocked"), QStringLiteral("locked")}))
        << "another session's lock is not ours";
    EXPECT_EQ(saverEvents, (QStringList{QStringLiteral("saver on"), QStringLiteral("saver off")}));
}

// The login manager is asked while the program starts; one slow to answer keeps nobody waiting. Once
// it names the session, the lock it reports is where the session stands (no event), and the session's
// changes from then on are reported as before.
TEST(WorkspaceEvents, FindingTheLoginSessionNeverWaitsForTheLoginManager)
{
    const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/_33");
    KeptCalls sessions;
    LoginManager login(sessionPath, true, &sessions);

    QElapsedTimer clock;
    clock.start();
    SessionWorkspaceEvents workspace(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
    EXPECT_LT(clock.elapsed(), 500) << "the login manager's answer is not waited for (it was given a second)";
    QStringList events;
    WorkspaceHandlers handlers;
    handlers.screenLocked = [&] { events << QStringLiteral("locked"); };
    handlers.screenUnlocked = [&] { events << QStringLiteral("unlocked"); };
    handlers.sessionDidResignActive = [&] { events << QStringLiteral("resign"); };
    workspace.setHandlers(handlers);

    ASSERT_TRUE(testsupport::waitUntil([&] { return sessions.count() == 1; }));
    const QDBusMessage ask = sessions.take().front();
    login->send(ask.createReply(QVariant::fromValue(QDBusObjectPath(sessionPath))));
    ASSERT_TRUE(login.followed());

    const QString session = QStringLiteral("org.freedesktop.login1.Session");
    login->emitSignal(session, QStringLiteral("Lock"), {}, sessionPath);  // locked already: nothing new
    login->emitSignal(session, QStringLiteral("Unlock"), {}, sessionPath);
    login->emitSignal(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
                      {session, QVariantMap{{QStringLiteral("Active"), false}}, QStringList{}}, sessionPath);
    ASSERT_TRUE(testsupport::waitUntil([&] { return events.size() >= 2; }));
    EXPECT_EQ(events, (QStringList{QStringLiteral("unlocked"), QStringLiteral("resign")}));
}

// The program keeps its own reduce-motion choice; storing it tells every live source of this
// process once, and storing the same value again tells nobody.
TEST(ReduceMotionSetting, StoringTheChoiceTellsEveryLiveSource)
{
    (void)UserDefaults::standard().removeObject(ReduceMotion::key());
    int first = 0, second = 0;
    std::vector<bool> read;
    SessionWorkspaceEvents a(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
    WorkspaceHandlers ha;
    ha.accessibilityDisplayOptionsDidChange = [&] {
        ++first;
        read.push_back(ReduceMotion::isEnabled());
    };
    a.setHandlers(ha);
    {
        SessionWorkspaceEvents b(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
        WorkspaceHandlers hb;
        hb.accessibilityDisplayOptionsDidChange = [&] { ++second; };
        b.setHandlers(hb);
        ReduceMotion::setEnabled(true);
        ReduceMotion::setEnabled(true);
    }
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    ReduceMotion::setEnabled(false);  // the second source is gone: only the first hears
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(read, (std::vector<bool>{true, false})) << "each handler reads the value just stored";
}

// The desktop's own setting, from the places each desktop keeps it (a gsettings of the test's own,
// Plasma's settings file in the test's home, a settings portal of the test's own on its bus): read
// when the program starts following it, read again when the file or the portal says it changed, and
// told to every live source. The program's switch turns it on as well, whatever the desktop says.
TEST(ReduceMotionSetting, FollowsTheDesktopsOwnSetting)
{
    UserDefaults& defaults = UserDefaults::standard();
    (void)defaults.removeObject(ReduceMotion::key());
    FakeGsettings gsettings;
    const QString interface = QStringLiteral("org.gnome.desktop.interface");
    int told = 0;
    SessionWorkspaceEvents source(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
    WorkspaceHandlers handlers;
    handlers.accessibilityDisplayOptionsDidChange = [&] { ++told; };
    source.setHandlers(handlers);
    const auto says = [](std::optional<bool> expected) {
        return testsupport::waitUntil([&] { return ReduceMotion::desktopSetting() == expected; }, 20000);
    };

    // GNOME: animations off is less motion.
    gsettings.set(interface, QStringLiteral("enable-animations"), QStringLiteral("false"));
    ReduceMotion::followDesktop();
    ASSERT_TRUE(says(true));
    EXPECT_TRUE(ReduceMotion::isEnabled());
    EXPECT_FALSE(ReduceMotion::switchIsOn(defaults)) << "the switch shows the user's own choice";
    EXPECT_EQ(told, 1);
    gsettings.set(interface, QStringLiteral("enable-animations"), QStringLiteral("true"));
    ReduceMotion::followDesktop();
    ASSERT_TRUE(says(false));
    EXPECT_FALSE(ReduceMotion::isEnabled());
    ReduceMotion::setEnabled(true);
    EXPECT_TRUE(ReduceMotion::isEnabled()) << "the program's switch stands in";
    ReduceMotion::setEnabled(false);

    // Plasma: a duration factor of 0, followed as the settings file is written anew.
    const QString kdeglobals = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath("kdeglobals");
    const auto writeGlobals = [&](const QByteArray& factor) {
        QSaveFile file(kdeglobals);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\nColorScheme=BreezeDark\n\n[KDE]\nAnimationDurationFactor=" + factor + "\n");
        ASSERT_TRUE(file.commit());
    };
    writeGlobals("0");
    ASSERT_TRUE(says(true)) << "the file's change is followed";
    EXPECT_TRUE(ReduceMotion::isEnabled());
    writeGlobals("0.5");
    ASSERT_TRUE(says(false));
    QFile::remove(kdeglobals);

    // The settings portal's key, read and followed through its change signal.
    std::atomic<uint> portalValue = 1;
    FakeBusService portal(QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
                          [&](const QDBusMessage& call) -> std::optional<QDBusMessage> {
                              if (call.member() != QLatin1StringView("ReadOne") ||
                                  call.arguments() != QVariantList{QStringLiteral("org.freedesktop.appearance"), QStringLiteral("reduced-motion")})
                                  return call.createErrorReply(QDBusError::UnknownMethod, call.member());
                              return call.createReply(QVariant::fromValue(QDBusVariant(uint(portalValue))));
                          });
    ReduceMotion::followDesktop();
    ASSERT_TRUE(says(true));
    portalValue = 0;
    portal.emitSignal(QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"),
                      {QStringLiteral("org.freedesktop.appearance"), QStringLiteral("reduced-motion"),
                       QVariant::fromValue(QDBusVariant(uint(0)))});
    ASSERT_TRUE(says(false));
    EXPECT_GE(told, 6) << "each change reaches the live sources";
}

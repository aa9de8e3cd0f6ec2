// The display adapter's pure rules, and the display-sleep layer against services of our own on the
// test's private bus.

#include "DisplaySleep.h"
#include "FakeBusService.h"
#include "Screens.h"
#include "TestSupport.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// One row of the login manager's ListInhibitors answer.
struct InhibitorRow {
    QString what, who, why, mode;
    uint uid = 0, pid = 0;
};

QDBusArgument& operator<<(QDBusArgument& argument, const InhibitorRow& row)
{
    argument.beginStructure();
    argument << row.what << row.who << row.why << row.mode << row.uid << row.pid;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, InhibitorRow& row)
{
    argument.beginStructure();
    argument >> row.what >> row.who >> row.why >> row.mode >> row.uid >> row.pid;
    argument.endStructure();
    return argument;
}

// One row of Plasma's ListInhibitions answer: the program and its reason.
struct InhibitionRow {
    QString program, reason;
};

QDBusArgument& operator<<(QDBusArgument& argument, const InhibitionRow& row)
{
    argument.beginStructure();
    argument << row.program << row.reason;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, InhibitionRow& row)
{
    argument.beginStructure();
    argument >> row.program >> row.reason;
    argument.endStructure();
    return argument;
}

}  // namespace

Q_DECLARE_METATYPE(InhibitorRow)
Q_DECLARE_METATYPE(InhibitionRow)

TEST(Screens, DisplayIdsOfNamesAreTheirFnv1aHash)
{
    EXPECT_EQ(Screens::nameHash(QString()), 2166136261u);
    EXPECT_EQ(Screens::nameHash(QStringLiteral("a")), 0xe40c292cu);
    EXPECT_EQ(Screens::nameHash(QStringLiteral("foobar")), 0xbf9cf968u);
    EXPECT_NE(Screens::nameHash(QStringLiteral("HDMI-1")), Screens::nameHash(QStringLiteral("HDMI-2")));
}

TEST(Screens, AMonitorKeepsItsUuidOnAnyPortAndTwinsWithoutSerialsAreToldApartByPort)
{
    const QString a = Screens::displayUUID("DEL", "U2720Q", "7XQ9", "DP-1");
    EXPECT_EQ(a, Screens::displayUUID("DEL", "U2720Q", "7XQ9", "HDMI-2")) << "moved to another port";
    EXPECT_NE(a, Screens::displayUUID("DEL", "U2720Q", "8ZZ1", "DP-1"));
    EXPECT_NE(Screens::displayUUID("DEL", "U2720Q", "", "DP-1"), Screens::displayUUID("DEL", "U2720Q", "", "DP-2"));
    EXPECT_EQ(Screens::displayUUID("", "", "", "Virtual-1"), Screens::displayUUID("", "", "", "Virtual-1"));
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$").match(a).hasMatch()) << a.toStdString();
}

TEST(Screens, FramesTurnUpsideDownAboutThePrimaryDisplay)
{
    const QRect primary(0, 0, 1920, 1080);
    // The primary display itself, a display to its right that is taller and starts higher, one below.
    EXPECT_EQ(Screens::flipped(QRectF(0, 0, 1920, 1080), primary), QRectF(0, 0, 1920, 1080));
    EXPECT_EQ(Screens::flipped(QRectF(0, 32, 1920, 1048), primary), QRectF(0, 0, 1920, 1048)) << "a top panel leaves the bottom";
    EXPECT_EQ(Screens::flipped(QRectF(1920, -200, 1280, 1440), primary), QRectF(1920, -160, 1280, 1440));
    EXPECT_EQ(Screens::flipped(QRectF(0, 1080, 800, 600), primary), QRectF(0, -600, 800, 600));
    EXPECT_EQ(Screens::flipped(QPointF(10, 0), primary), QPointF(10, 1080));
    EXPECT_EQ(Screens::flipped(Screens::flipped(QPointF(33, 44), primary), primary), QPointF(33, 44));
}

TEST(Screens, ThePointersDisplayIsTheFirstWhoseFrameHoldsIt)
{
    DisplayScreen left, right;
    left.name = QStringLiteral("left");
    left.frame = QRectF(0, 0, 100, 100);
    right.name = QStringLiteral("right");
    right.frame = QRectF(100, 0, 100, 100);
    const std::vector<DisplayScreen> screens{left, right};
    EXPECT_EQ(Screens::containing(screens, QPointF(50, 50))->name, "left");
    EXPECT_EQ(Screens::containing(screens, QPointF(100, 0))->name, "right") << "the border belongs to one display";
    EXPECT_FALSE(Screens::containing(screens, QPointF(250, 50)));
}

TEST(DisplaySleep, HoldersAreTheOtherProcessesThatBlockIdlingNamedByTheTable)
{
    const std::map<quint32, QString> names{{10, "spotify"}, {11, "chrome"}, {12, "vlc"}, {13, "chromium"},
                                           {14, "brave"},   {15, "msedge"}, {16, "rhythmbox"}};
    const auto nameOf = [&](quint32 pid) -> std::optional<QString> {
        const auto it = names.find(pid);
        return it == names.end() ? std::nullopt : std::optional<QString>(it->second);
    };
    const std::vector<Inhibitor> inhibitors{
        {"sleep", "block", 10},         // not the display
        {"idle", "delay", 10},          // delays do not hold
        {"sleep:idle", "block", 10},    // Spotify
        {"idle", "block", 10},          // the same process once
        {"idle", "block", 99},          // ourselves
        {"idle", "block", 11},          {"idle", "block", 12}, {"idle", "block", 13}, {"idle", "block", 14},
        {"idle", "block", 15},          {"idle", "block", 16},
        {"idle", "block", 17},          // a process gone by now
    };
    const std::vector<std::optional<QString>> expected{
        QString("com.spotify.client"), QString("com.google.Chrome"), std::nullopt, QString("com.google.Chrome"),
        QString("com.brave.Browser"), QString("com.microsoft.edgemac"), QString("com.apple.Music"), std::nullopt};
    EXPECT_EQ(displayHolders(inhibitors, 99, nameOf), expected);
}

TEST(DisplaySleep, MinutesFromThePowerManagementTimeouts)
{
    EXPECT_EQ(dpmsMinutes(true, 600, 600, 600), 10);
    EXPECT_EQ(dpmsMinutes(true, 0, 0, 900), 15) << "the first timeout that is set";
    EXPECT_EQ(dpmsMinutes(false, 600, 600, 600), std::nullopt) << "power management off";
    EXPECT_EQ(dpmsMinutes(true, 0, 0, 0), std::nullopt);
}

TEST(DisplaySleep, KeepingAwakeIsTheSessionInhibitAndItsCookie)
{
    QStringList calls;
    std::mutex mutex;
    FakeBusService saver(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                         [&](const QDBusMessage& call) -> std::optional<QDBusMessage> {
                             const std::lock_guard lock(mutex);
                             QStringList args;
                             for (const QVariant& a : call.arguments()) args << a.toString();
                             calls << call.member() + QLatin1Char(' ') + args.join(QLatin1Char('|'));
                             if (call.member() == QLatin1StringView("Inhibit")) return call.createReply(QVariant::fromValue(uint(4242)));
                             return call.createReply();
                         });
    SessionDisplaySleep sleep(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
    EXPECT_EQ(sleep.keepAwake(QStringLiteral("Rudodor's full-screen turntable is playing")), 4242u);
    sleep.release(4242);
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const std::lock_guard lock(mutex);
        return calls.size() == 2;
    }));
    EXPECT_EQ(calls, (QStringList{"Inhibit Rudodor|Rudodor's full-screen turntable is playing", "UnInhibit 4242"}));
}

TEST(DisplaySleep, WithoutAScreenSaverServiceNothingIsHeldAndNothingHolds)
{
    SessionDisplaySleep sleep(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
    EXPECT_EQ(sleep.keepAwake(QStringLiteral("x")), std::nullopt);
    EXPECT_TRUE(sleep.holders().empty()) << "no login manager on the private bus";
    EXPECT_FALSE(sleep.isLocked());
}

TEST(DisplaySleep, HoldersAreReadFromTheLoginManagersInhibitorsAndNamedByTheirProcess)
{
    qDBusRegisterMetaType<InhibitorRow>();
    qDBusRegisterMetaType<QList<InhibitorRow>>();
    // A program whose process is called "spotify": a copy of sleep under that name.
    QTemporaryDir bin;
    const QString spotify = bin.filePath(QStringLiteral("spotify"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), spotify));
    QProcess player;
    player.start(spotify, {QStringLiteral("30")});
    ASSERT_TRUE(player.waitForStarted());

    const QList<InhibitorRow> rows{
        {"idle", "Rudodor", "ours", "block", 0, uint(::getpid())},
        {"sleep", "Updates", "installing", "delay", 0, 1},
        {"idle:sleep", "Spotify", "playing", "block", 0, uint(player.processId())},
    };
    FakeBusService login(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                         [rows](const QDBusMessage& call) -> std::optional<QDBusMessage> {
                             if (call.member() == QLatin1StringView("ListInhibitors"))
                                 return call.createReply(QVariant::fromValue(rows));
                             return call.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("no"));
                         });
    SessionDisplaySleep sleep(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
    EXPECT_EQ(sleep.holders(), (std::vector<std::optional<QString>>{QString("com.spotify.client")}));
    player.kill();
    player.waitForFinished();
}

TEST(DisplaySleep, SessionHoldersAreTheOtherProgramsThatBlockIdlingNamedByTheTable)
{
    const std::vector<SessionInhibitor> inhibitors{
        {"Google Chrome", true},          {"google-chrome", true},  // the same program once
        {"org.chromium.Chromium", true},  {"firefox", true},        // a program the table does not know
        {"Rudodor", true},                // ourselves
        {"spotify.desktop", false},       // logging out, not idling
        {"com.spotify.Client", true},     {"", true},
    };
    const std::vector<std::optional<QString>> expected{QString("com.google.Chrome"), QString("com.google.Chrome"), std::nullopt,
                                                       QString("com.spotify.client"), std::nullopt};
    // Chrome, Chromium, Firefox, Spotify, and one that gave no name: still some program holding.
    EXPECT_EQ(sessionHolders(inhibitors), expected);
}

// A browser in a video call asks the session's screen saver to stay off; GNOME lists that with its
// session manager, Plasma with its power management, and the login manager not at all.
TEST(DisplaySleep, HoldersAreReadFromTheSessionsOwnInhibitors)
{
    qDBusRegisterMetaType<InhibitionRow>();
    qDBusRegisterMetaType<QList<InhibitionRow>>();
    const QString manager = QStringLiteral("org.gnome.SessionManager");
    // Inhibitor1: Chrome keeping the session from idling; 2: an updater blocking logout; 3: our own.
    const std::map<QString, std::pair<QString, uint>> gnome{
        {"/org/gnome/SessionManager/Inhibitor1", {"google-chrome", 8 | 4}},
        {"/org/gnome/SessionManager/Inhibitor2", {"org.gnome.Software", 1}},
        {"/org/gnome/SessionManager/Inhibitor3", {"Rudodor", 8}},
    };
    struct Case {
        const char* desktop;
        std::function<std::unique_ptr<FakeBusService>()> service;
        std::vector<std::optional<QString>> holders;
    };
    const std::vector<Case> cases{
        {"GNOME",
         [&] {
             return std::make_unique<FakeBusService>(
                 manager, QStringLiteral("/org/gnome/SessionManager"),
                 [&](const QDBusMessage& call) -> std::optional<QDBusMessage> {
                     if (call.member() == QLatin1StringView("GetInhibitors")) {
                         QList<QDBusObjectPath> paths;
                         for (const auto& [path, inhibitor] : gnome) paths << QDBusObjectPath(path);
                         return call.createReply(QVariant::fromValue(paths));
                     }
                     const auto it = gnome.find(call.path());
                     if (it == gnome.end()) return call.createErrorReply(QDBusError::UnknownObject, call.path());
                     if (call.member() == QLatin1StringView("GetAppId")) return call.createReply(it->second.first);
                     if (call.member() == QLatin1StringView("GetFlags")) return call.createReply(QVariant::fromValue(it->second.second));
                     return call.createErrorReply(QDBusError::UnknownMethod, call.member());
                 },
                 true);
         },
         {QString("com.google.Chrome")}},
        {"Plasma",
         [] {
             return std::make_unique<FakeBusService>(
                 QStringLiteral("org.freedesktop.PowerManagement"), QStringLiteral("/org/freedesktop/PowerManagement/Inhibit"),
                 [](const QDBusMessage& call) -> std::optional<QDBusMessage> {
                     if (call.member() != QLatin1StringView("ListInhibitions"))
                         return call.createErrorReply(QDBusError::UnknownMethod, call.member());
                     const QList<InhibitionRow> rows{{"Rudodor", "Rudodor's full-screen turntable is playing"},
                                                     {"chromium", "WebRTC has active PeerConnections"}, {"zoom", "meeting"}};
                     return call.createReply(QVariant::fromValue(rows));
                 });
         },
         {QString("com.google.Chrome"), std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        const std::unique_ptr<FakeBusService> service = c.service();
        SessionDisplaySleep sleep(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
        EXPECT_EQ(sleep.holders(), c.holders);
    }
}

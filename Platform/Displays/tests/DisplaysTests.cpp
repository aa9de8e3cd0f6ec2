// The display adapter's pure rules, and the display-sleep layer against services of our own on the
// test's private bus.

#include "DisplaySleep.h"
#include "FakeBusService.h"
#include "IdleTime.h"
#include "Screens.h"
#include "TestSupport.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include <unistd.h>

namespace {

// One row of the login manager's ListInhibitors answer.
struct InhibitorRow {
    QString what, who, why, mode;
    uint uid = 0, pid = 0;
};

// The order written here is the row's D-Bus signature, (ssssuu): four strings, then uid and pid.
// The reading operator below has to keep the same order, and registering the type with Qt needs
// both operators.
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

// Gives the signature (ss). As with the row above, the two operators have to agree on the order.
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

// A call as "Member arg|arg".
QString callText(const QDBusMessage& call)
{
    // Numbers are turned into text as well, so releasing cookie 4242 reads "UnInhibit 4242". A
    // call without arguments keeps the space after its name.
    QStringList args;
    for (const QVariant& a : call.arguments()) args << a.toString();
    return call.member() + QLatin1Char(' ') + args.join(QLatin1Char('|'));
}

// Waits until the display sleep's answers are current: read after the services of the test were there.
bool currentAnswers(DisplaySleep& sleep)
{
    // Asking for the holders inside the loop is what sets off the readings; isCurrent() then tells
    // whether one has come in. Tests that expect an empty list need this wait, since the list is
    // also empty before anything was read.
    return testsupport::waitUntil([&] {
        (void)sleep.holders();
        return sleep.isCurrent();
    });
}

}  // namespace

// The macro has to stand in the global namespace, which is why the unnamed namespace is closed
// before it and opened again after it.
Q_DECLARE_METATYPE(InhibitorRow)
Q_DECLARE_METATYPE(InhibitionRow)

namespace {

// The login manager's answers: the inhibitors, our session, and its lock (locked).
std::optional<QDBusMessage> loginAnswer(const QDBusMessage& call, const QList<InhibitorRow>& rows, const QString& sessionPath)
{
    // Each path through this function returns a message, so callers may dereference the result. An
    // unexpected call gets an error at once instead of leaving the caller to run into its time
    // limit.
    if (call.member() == QLatin1StringView("ListInhibitors")) return call.createReply(QVariant::fromValue(rows));
    if (call.member() == QLatin1StringView("GetSessionByPID")) return call.createReply(QVariant::fromValue(QDBusObjectPath(sessionPath)));
    // Whatever property is asked for on the session's path is answered with true, wrapped in a
    // variant as the D-Bus properties interface has it. On another path the same call is an error.
    if (call.member() == QLatin1StringView("Get") && call.path() == sessionPath) return call.createReply(QVariant::fromValue(QDBusVariant(true)));
    return call.createErrorReply(QDBusError::UnknownMethod, call.member());
}

}  // namespace

TEST(Screens, DisplayIdsOfNamesAreTheirFnv1aHash)
{
    // No byte is mixed in for an empty name, so the starting value comes back unchanged.
    EXPECT_EQ(Screens::nameHash(QString()), 2166136261u);
    EXPECT_EQ(Screens::nameHash(QStringLiteral("a")), 0xe40c292cu);
    EXPECT_EQ(Screens::nameHash(QStringLiteral("foobar")), 0xbf9cf968u);
    EXPECT_NE(Screens::nameHash(QStringLiteral("HDMI-1")), Screens::nameHash(QStringLiteral("HDMI-2")));
}

TEST(Screens, AMonitorKeepsItsUuidOnAnyPortAndTwinsWithoutSerialsAreToldApartByPort)
{
    const QString a = Screens::displayUUID("DEL", "U2720Q", "7XQ9", "DP-1");
    // With a serial number the output's name is left out of the seed, so the port makes no
    // difference.
    EXPECT_EQ(a, Screens::displayUUID("DEL", "U2720Q", "7XQ9", "HDMI-2")) << "moved to another port";
    EXPECT_NE(a, Screens::displayUUID("DEL", "U2720Q", "8ZZ1", "DP-1"));
    // Without a serial number the output's name takes its place in the seed: same make, same
    // model, two ports, two ids.
    EXPECT_NE(Screens::displayUUID("DEL", "U2720Q", "", "DP-1"), Screens::displayUUID("DEL", "U2720Q", "", "DP-2"));
    EXPECT_EQ(Screens::displayUUID("", "", "", "Virtual-1"), Screens::displayUUID("", "", "", "Virtual-1"));
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$").match(a).hasMatch()) << a.toStdString();
}

TEST(Screens, FramesTurnUpsideDownAboutThePrimaryDisplay)
{
    const QRect primary(0, 0, 1920, 1080);
    // The primary display itself, a display to its right that is taller and starts higher, one below.
    EXPECT_EQ(Screens::flipped(QRectF(0, 0, 1920, 1080), primary), QRectF(0, 0, 1920, 1080));
    // A panel of 32 at the top: 1080 - (32 + 1048) = 0, so the visible frame keeps its bottom edge
    // at 0 and loses height at its top.
    EXPECT_EQ(Screens::flipped(QRectF(0, 32, 1920, 1048), primary), QRectF(0, 0, 1920, 1048)) << "a top panel leaves the bottom";
    // The lower edge is at -200 + 1440 = 1240 in Qt's coordinates, 160 below the primary's, so the
    // y-up origin is 1080 - 1240 = -160.
    EXPECT_EQ(Screens::flipped(QRectF(1920, -200, 1280, 1440), primary), QRectF(1920, -160, 1280, 1440));
    EXPECT_EQ(Screens::flipped(QRectF(0, 1080, 800, 600), primary), QRectF(0, -600, 800, 600));
    EXPECT_EQ(Screens::flipped(QPointF(10, 0), primary), QPointF(10, 1080));
    // Flipping is its own inverse: 44 becomes 1036, and 1036 becomes 44 again.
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
    // 100 is the left frame's right edge, which is excluded, and the right frame's left edge,
    // which is included.
    EXPECT_EQ(Screens::containing(screens, QPointF(100, 0))->name, "right") << "the border belongs to one display";
    EXPECT_FALSE(Screens::containing(screens, QPointF(250, 50)));
}

TEST(DisplaySleep, HoldersAreTheOtherProcessesThatBlockIdlingNamedByTheTable)
{
    const std::map<quint32, QString> names{{10, "spotify"}, {11, "chrome"}, {12, "vlc"}, {13, "chromium"},
                                           {14, "brave"},   {15, "msedge"}, {16, "rhythmbox"}};
    // Pid 17 is missing from the map, standing for a process that ended between the listing and
    // the lookup. It has no name but still counts as a holder.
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
    // In the order of the list: 10, 11, 12, 13, 14, 15, 16, 17. Pid 10 comes in through its third
    // row, the first that both blocks and names idling, and its fourth row adds nothing. Repeats
    // are judged by process, not by application, so Chrome (11) and Chromium (13) stay two entries
    // with one id.
    const std::vector<std::optional<QString>> expected{
        QString("com.spotify.client"), QString("com.google.Chrome"), std::nullopt, QString("com.google.Chrome"),
        QString("com.brave.Browser"), QString("com.microsoft.edgemac"), QString("com.apple.Music"), std::nullopt};
    EXPECT_EQ(displayHolders(inhibitors, 99, nameOf), expected);
}

TEST(DisplaySleep, MinutesFromThePowerManagementTimeouts)
{
    EXPECT_EQ(dpmsMinutes(true, 600, 600, 600), 10);
    // Zero means unset, so standby and suspend are passed over and off decides: 900 / 60 = 15.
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
                             calls << callText(call);
                             // The cookie has to go out as a uint, the type it has on the bus; the
                             // test then looks for this number in the UnInhibit call.
                             if (call.member() == QLatin1StringView("Inhibit")) return call.createReply(QVariant::fromValue(uint(4242)));
                             return call.createReply();
                         });
    // The session bus stands in for both buses, here and in the tests below, so that a fake login
    // manager can be put on the test's private bus as well.
    SessionDisplaySleep sleep(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
    const std::optional<quint32> hold = sleep.keepAwake(QStringLiteral("Rudodor's full-screen turntable is playing"));
    ASSERT_TRUE(hold);
    sleep.release(*hold);
    // The release may run before the cookie has come back. The UnInhibit then follows the answer,
    // so the test waits for the second call and not for a moment in time.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const std::lock_guard lock(mutex);
        return calls.size() == 2;
    }));
    EXPECT_EQ(calls, (QStringList{"Inhibit Rudodor|Rudodor's full-screen turntable is playing", "UnInhibit 4242"}));
}

// The session's screen saver answers a hold later: asking never waits for it, a hold released (or
// whose display sleep went) before the answer is given back once granted, and a refused hold holds
// nothing and gives nothing back.
TEST(DisplaySleep, KeepingAwakeNeverWaitsForTheScreenSaverAndLeavesNoHoldBehind)
{
    QStringList calls;
    std::mutex mutex;
    KeptCalls inhibits;
    FakeBusService saver(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                         [&](const QDBusMessage& call) -> std::optional<QDBusMessage> {
                             {
                                 const std::lock_guard lock(mutex);
                                 calls << callText(call);
                             }
                             if (call.member() != QLatin1StringView("Inhibit")) return call.createReply();
                             inhibits.keep(call);
                             // Returning nothing leaves the caller without an answer until the
                             // test sends one for the kept call. That is how the test decides what
                             // happens before the hold is granted.
                             return std::nullopt;
                         });
    // Answers the kept Inhibit calls in the order they were asked: a number grants the hold with
    // that cookie, nothing refuses it. It first waits until as many calls have arrived as there
    // are cookies, so that none is matched with the wrong hold. A failed ASSERT in here leaves
    // only the lambda, not the test.
    const auto answer = [&](std::vector<std::optional<uint>> cookies) {
        ASSERT_TRUE(testsupport::waitUntil([&] { return inhibits.count() == int(cookies.size()); }));
        const std::vector<QDBusMessage> asked = inhibits.take();
        for (std::size_t i = 0; i < asked.size(); ++i)
            saver.send(cookies[i] ? asked[i].createReply(QVariant::fromValue(*cookies[i]))
                                  : asked[i].createErrorReply(QDBusError::AccessDenied, QStringLiteral("no")));
    };
    // Looks at the latest call only, so it suits a point where no further call is expected after
    // the one waited for.
    const auto lastCall = [&](const QString& text) {
        return testsupport::waitUntil([&] {
            const std::lock_guard lock(mutex);
            return !calls.isEmpty() && calls.back() == text;
        });
    };

    auto sleep = std::make_unique<SessionDisplaySleep>(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
    QElapsedTimer clock;
    clock.start();
    const std::optional<quint32> early = sleep->keepAwake(QStringLiteral("a"));
    const std::optional<quint32> kept = sleep->keepAwake(QStringLiteral("b"));
    const std::optional<quint32> refused = sleep->keepAwake(QStringLiteral("c"));
    EXPECT_LT(clock.elapsed(), 500) << "the screen saver's answer is not waited for (it was given a second)";
    ASSERT_TRUE(early && kept && refused);
    // The ids are given out before any cookie is known, so they must differ by themselves for
    // release() to tell the holds apart.
    EXPECT_NE(*early, *kept);
    sleep->release(*early);
    // Cookie 7 goes to the hold already released, 8 to the one still kept, and the third is
    // refused.
    answer({7u, 8u, std::nullopt});
    ASSERT_TRUE(lastCall(QStringLiteral("UnInhibit 7"))) << "released before it was granted";
    // Releasing the refused hold should cause no call, which cannot be waited for. The release of
    // the kept hold after it serves as the marker: once "UnInhibit 8" is in, the full list at the
    // end shows whether anything came in between.
    sleep->release(*refused);
    sleep->release(*kept);
    ASSERT_TRUE(lastCall(QStringLiteral("UnInhibit 8")));

    (void)sleep->keepAwake(QStringLiteral("d"));
    // Destroyed while "d" is still unanswered. The cookie arrives afterwards, so whatever gives it
    // back must outlive the object.
    sleep.reset();
    answer({9u});
    ASSERT_TRUE(lastCall(QStringLiteral("UnInhibit 9"))) << "granted after the display sleep went";
    const std::lock_guard lock(mutex);
    EXPECT_EQ(calls, (QStringList{"Inhibit Rudodor|a", "Inhibit Rudodor|b", "Inhibit Rudodor|c", "UnInhibit 7", "UnInhibit 8",
                                  "Inhibit Rudodor|d", "UnInhibit 9"}))
        << "the refused hold gave nothing back";
}

TEST(DisplaySleep, WithoutAScreenSaverServiceNothingIsHeldAndNothingHolds)
{
    SessionDisplaySleep sleep(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
    const std::optional<quint32> hold = sleep.keepAwake(QStringLiteral("x"));
    // An id only says that the question was sent. That no service is there shows later, and
    // releasing such a hold is allowed.
    ASSERT_TRUE(hold) << "asked; the bus refuses it later";
    sleep.release(*hold);
    // Without this wait the two checks below would also pass on the starting values, before any
    // reading.
    ASSERT_TRUE(currentAnswers(sleep));
    EXPECT_TRUE(sleep.holders().empty()) << "no login manager on the private bus";
    EXPECT_FALSE(sleep.isLocked());
}

// The login manager, the session's inhibitors and the lock are asked in the background: a question
// returns at once with what was known, however slow the desktop is, and the fresh answers come with
// a later question.
TEST(DisplaySleep, QuestionsNeverWaitForTheDesktop)
{
    // Qt can only put these rows into a message once both the row and the list of rows are
    // registered, so this comes before the first answer is built.
    qDBusRegisterMetaType<InhibitorRow>();
    qDBusRegisterMetaType<QList<InhibitorRow>>();
    const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/_7");
    // Process 1 is a program the table does not know, but still some program holding.
    const QList<InhibitorRow> rows{{"idle", "Player", "playing", "block", 0, 1}};
    KeptCalls kept;
    // Set by the test and read in the service's handler. While it is false, calls are kept
    // unanswered, which plays the slow desktop.
    std::atomic<bool> answers = false;
    FakeBusService login(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        [&](const QDBusMessage& call) -> std::optional<QDBusMessage> {
            if (!answers) {
                kept.keep(call);
                return std::nullopt;
            }
            return loginAnswer(call, rows, sessionPath);
        },
        true);

    SessionDisplaySleep sleep(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
    QElapsedTimer clock;
    clock.start();
    // The first questions meet the starting values: nobody holds, unlocked, awake, not current.
    // They also set off the reading whose calls are waited for below.
    EXPECT_TRUE(sleep.holders().empty());
    EXPECT_FALSE(sleep.isLocked());
    EXPECT_FALSE(sleep.displayAsleep());
    EXPECT_FALSE(sleep.isCurrent());
    EXPECT_LT(clock.elapsed(), 500) << "the login manager's answers are not waited for (each was given a second)";

    // The inhibitors and our session, then the session's lock.
    ASSERT_TRUE(testsupport::waitUntil([&] { return kept.count() == 2; }));
    // Set before the kept calls are answered: the session's path in one of those answers leads to
    // the question for its lock, and that one has to be answered straight away instead of being
    // kept too.
    answers = true;
    for (const QDBusMessage& call : kept.take()) login.send(*loginAnswer(call, rows, sessionPath));
    // All three are awaited together, because the inhibitors and the lock come from separate
    // answers. Asking again each time round also keeps the reading from growing too old.
    ASSERT_TRUE(testsupport::waitUntil([&] { return sleep.isCurrent() && sleep.holders().size() == 1 && sleep.isLocked(); }));
    // One holder without an id is not the same as an empty list: something keeps the display lit,
    // only its name is unknown.
    EXPECT_EQ(sleep.holders(), (std::vector<std::optional<QString>>{std::nullopt}));
}

TEST(DisplaySleep, HoldersAreReadFromTheLoginManagersInhibitorsAndNamedByTheirProcess)
{
    qDBusRegisterMetaType<InhibitorRow>();
    qDBusRegisterMetaType<QList<InhibitorRow>>();
    // A program whose process is called "spotify": a copy of sleep under that name.
    QTemporaryDir bin;
    // The holder is named by its process, not by the "Spotify" in the inhibitor's row, so a real
    // process of that name has to run.
    const QString spotify = bin.filePath(QStringLiteral("spotify"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), spotify));
    QProcess player;
    player.start(spotify, {QStringLiteral("30")});
    // The pid goes into the rows below, so the program has to be running before they are built.
    ASSERT_TRUE(player.waitForStarted());

    // Only the last row should count: the first is this very process, the second delays sleep and
    // does not touch idling.
    const QList<InhibitorRow> rows{
        {"idle", "Rudodor", "ours", "block", 0, uint(::getpid())},
        {"sleep", "Updates", "installing", "delay", 0, 1},
        {"idle:sleep", "Spotify", "playing", "block", 0, uint(player.processId())},
    };
    FakeBusService login(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                         [rows](const QDBusMessage& call) -> std::optional<QDBusMessage> {
                             if (call.member() == QLatin1StringView("ListInhibitors"))
                                 return call.createReply(QVariant::fromValue(rows));
                             // The question for our session fails here, and the answers still
                             // become current: a refused part does not hold up the reading.
                             return call.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("no"));
                         });
    SessionDisplaySleep sleep(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
    ASSERT_TRUE(currentAnswers(sleep));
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
    // Sameness is judged neither by the raw name nor by the application id. "Google Chrome" and
    // "google-chrome" are one program, while Chromium stays an entry of its own although the table
    // gives it the same id. The Spotify row that does not block idling leaves room for the later
    // one that does.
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
    // The service is held as a function and not as an object, so that each desktop's service is on
    // the bus only during its own case. Were both there at once, each case could find the other's
    // holders.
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
                         // The map is sorted by path, so the inhibitors are listed as 1, 2, 3.
                         for (const auto& [path, inhibitor] : gnome) paths << QDBusObjectPath(path);
                         return call.createReply(QVariant::fromValue(paths));
                     }
                     // The questions about one inhibitor go to that inhibitor's own object, so the
                     // path tells which entry is meant.
                     const auto it = gnome.find(call.path());
                     if (it == gnome.end()) return call.createErrorReply(QDBusError::UnknownObject, call.path());
                     if (call.member() == QLatin1StringView("GetAppId")) return call.createReply(it->second.first);
                     // The flags are a bit set. Chrome's 8 | 4 = 12 has the idle bit 8 among
                     // others and counts; the updater's 1 lacks it and does not.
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
                     // Plasma's rows carry no flags. Our own row is left out, "chromium" is found
                     // in the table, and "zoom" is not but still holds.
                     const QList<InhibitionRow> rows{{"Rudodor", "Rudodor's full-screen turntable is playing"},
                                                     {"chromium", "WebRTC has active PeerConnections"}, {"zoom", "meeting"}};
                     return call.createReply(QVariant::fromValue(rows));
                 });
         },
         {QString("com.google.Chrome"), std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        // Declared before the display sleep, so it is destroyed after it and stays on the bus as
        // long as it may be asked.
        const std::unique_ptr<FakeBusService> service = c.service();
        SessionDisplaySleep sleep(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
        ASSERT_TRUE(currentAnswers(sleep));
        EXPECT_EQ(sleep.holders(), c.holders);
    }
}

// Where the X server does not tell the idle time, GNOME's idle monitor does: asked in the background,
// its answer counted on from when it was asked while it is fresh, and one not there left alone a while.
TEST(IdleTime, GnomesIdleMonitorIsAskedWithoutWaiting)
{
    // Has to come before the first IdleTime::seconds(), whose X connection is set up once and
    // kept. Without a display it never gives a time, and each question goes on to GNOME's monitor.
    qunsetenv("DISPLAY");
    KeptCalls kept;
    auto monitor = std::make_unique<FakeBusService>(QStringLiteral("org.gnome.Mutter.IdleMonitor"),
                                                    QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
                                                    [&](const QDBusMessage& call) -> std::optional<QDBusMessage> {
                                                        kept.keep(call);
                                                        return std::nullopt;
                                                    });
    const auto answer = [&](qulonglong milliseconds) {
        ASSERT_TRUE(testsupport::waitUntil([&] { return kept.count() > 0; }));
        for (const QDBusMessage& call : kept.take()) monitor->send(call.createReply(QVariant::fromValue(milliseconds)));
    };

    QElapsedTimer clock;
    clock.start();
    // This call sends the question and returns nothing, since there is no earlier answer to count
    // on from.
    EXPECT_EQ(IdleTime::seconds(), std::nullopt);
    EXPECT_LT(clock.elapsed(), 250) << "the monitor's answer is not waited for (it was given half a second)";
    EXPECT_TRUE(IdleTime::pending());
    answer(42000);
    // 42000 ms is 42 s. The time since the question is added, so the value is at least 42 and
    // seldom exactly that.
    ASSERT_TRUE(testsupport::waitUntil([] { return IdleTime::seconds().value_or(0) >= 42; }));

    // The rules on a clock of the test's own.
    GnomeIdleMonitor idle(QDBusConnection::sessionBus());
    // From here on the times are plain numbers passed in, so this question counts as asked at 100
    // however long the test really takes.
    EXPECT_EQ(idle.seconds(100), std::nullopt);
    answer(7000);
    // Polls pending() and not seconds(), because pending() takes in the answer without sending a
    // new question.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !idle.pending(); }));
    // 7 s at 100, read at 101: 7 + (101 - 100) = 8, exact in floating point.
    EXPECT_EQ(idle.seconds(101), 8.0) << "counted on from when it was asked";
    EXPECT_TRUE(idle.pending()) << "each question asks again";
    // The last answer is still the one from 100, and 102.5 - 100 = 2.5 is over the limit of 2.
    EXPECT_EQ(idle.seconds(100 + GnomeIdleMonitor::currentFor + 0.5), std::nullopt) << "too old to say nothing happened since";
    (void)kept.take();

    // Takes the service off the bus, so the next question fails with an error other than a
    // timeout. Only such an error starts the one-minute pause.
    monitor.reset();
    GnomeIdleMonitor missing(QDBusConnection::sessionBus());
    EXPECT_EQ(missing.seconds(200), std::nullopt);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !missing.pending(); }));
    // The pause counts from the question at 200: 210 is 10 s in, so nothing is sent, while 261 is
    // 61 s in and past the 60.
    EXPECT_EQ(missing.seconds(210), std::nullopt);
    EXPECT_FALSE(missing.pending()) << "not asked again so soon";
    EXPECT_EQ(missing.seconds(261), std::nullopt);
    EXPECT_TRUE(missing.pending()) << "asked again after a minute";
}

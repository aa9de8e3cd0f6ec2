// The placement file, the host's login entry and starting the host from the main program (on the
// test's private bus).

#include "FakeBusService.h"
#include "HostAutostart.h"
#include "TestSupport.h"
#include "WidgetCenter.h"
#include "WidgetHostLauncher.h"
#include "WidgetPlacements.h"

#include "DesktopEntry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// QFile creates no missing folders, hence mkpath first. A failed ASSERT leaves only this helper:
// the calling test is marked as failed but goes on. The bytes are flushed when f is closed at the
// end of the scope.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

// The two entries differ where a field could get lost: one has a fractional x and an empty screen,
// the other a named screen and the control family. Whole structs are compared, so a field added to
// PlacedWidget is covered as soon as an entry here sets it.
TEST(WidgetPlacements, RoundTripKeepsEveryFieldAndTheFileIsPrivate)
{
    QTemporaryDir dir;
    // The "rudodor" folder does not exist yet, so the first save has to create it.
    const QString path = dir.filePath(QStringLiteral("rudodor/widgets.json"));
    EXPECT_TRUE(WidgetPlacements::load(path).widgets.empty()) << "no file: no widgets";
    EXPECT_FALSE(WidgetPlacements::anyPlaced(path));

    const std::vector<PlacedWidget> widgets{
        {QStringLiteral("1"), QStringLiteral("OrvoWidget"), QStringLiteral("systemMedium"), {1200.5, 40}, {}},
        {QStringLiteral("2"), QStringLiteral("OrvoPlayPause"), WidgetPlacements::controlFamily(), {30, 700}, QStringLiteral("HDMI-1")},
    };
    ASSERT_TRUE(WidgetPlacements::save(path, widgets));
    const auto loaded = WidgetPlacements::load(path);
    EXPECT_EQ(loaded.widgets, widgets);
    EXPECT_FALSE(loaded.keptAside);
    EXPECT_TRUE(WidgetPlacements::anyPlaced(path));
    // No read or write bit for group or others may be left, which is what mode 0600 means for
    // them.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    EXPECT_EQ(QFileInfo(QFileInfo(path).absolutePath()).permissions() & (QFile::ReadOther | QFile::ExeOther), 0);

    // An empty list is a valid thing to save: it replaces the two earlier entries instead of
    // leaving them in the file.
    ASSERT_TRUE(WidgetPlacements::save(path, {}));
    EXPECT_TRUE(WidgetPlacements::load(path).widgets.empty());
    EXPECT_FALSE(WidgetPlacements::anyPlaced(path));
}

// Three depths of damage: text that does not parse, JSON whose root is no object, and an object
// whose "widgets" has the wrong type. Each case has a folder of its own, so no renamed file from
// one can be mistaken for another's.
TEST(WidgetPlacements, ADamagedFileReadsAsNoWidgetsAndIsKeptAside)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    for (const Case& c : {Case{"not JSON", "{\"widgets\": [ {\"id\": \"1\", "}, Case{"not an object", "[1, 2]"},
                          Case{"widgets not a list", "{\"widgets\": 3}"}}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("widgets.json"));
        writeFile(path, c.bytes);
        // Has to be asked before load, which renames the damaged file away; afterwards the path
        // would merely be missing and the check would prove nothing.
        EXPECT_FALSE(WidgetPlacements::anyPlaced(path)) << c.name;
        EXPECT_TRUE(QFile::exists(path)) << c.name << ": asking moves nothing";

        const auto loaded = WidgetPlacements::load(path);
        EXPECT_TRUE(loaded.widgets.empty()) << c.name;
        // Fatal on purpose, since the lines below dereference the optional.
        ASSERT_TRUE(loaded.keptAside) << c.name;
        EXPECT_FALSE(QFile::exists(path)) << c.name;
        QFile aside(*loaded.keptAside);
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_EQ(aside.readAll(), c.bytes) << c.name << ": the user's file survives whole";

        // The next save starts a good file and leaves the damaged one alone.
        ASSERT_TRUE(WidgetPlacements::save(path, {{QStringLiteral("n"), QStringLiteral("K"), QStringLiteral("systemSmall"), {}, {}}}));
        // One widget, so the path is usable again after the damaged file has been moved out of the
        // way.
        EXPECT_EQ(WidgetPlacements::load(path).widgets.size(), 1u);
        EXPECT_TRUE(QFile::exists(*loaded.keptAside));
    }
}

// Only the first entry is whole. The others have an empty id, no kind, an x given as a string, a
// screen given as a number, and a value that is no object at all. The first also has no "screen",
// which is allowed: leaving the key out is fine, while the wrong type for it drops the entry.
TEST(WidgetPlacements, EntriesThatCannotBeReadAreSkippedAndTheRestKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("widgets.json"));
    writeFile(path, R"({"widgets": [
        {"id": "ok", "kind": "OrvoWidget", "family": "systemSmall", "x": 10, "y": 20},
        {"id": "", "kind": "OrvoWidget", "family": "systemSmall", "x": 10, "y": 20},
        {"id": "nokind", "family": "systemSmall", "x": 10, "y": 20},
        {"id": "badx", "kind": "OrvoWidget", "family": "systemSmall", "x": "10", "y": 20},
        {"id": "badscreen", "kind": "OrvoWidget", "family": "systemSmall", "x": 1, "y": 2, "screen": 4},
        7
    ]})");
    const auto loaded = WidgetPlacements::load(path);
    ASSERT_EQ(loaded.widgets.size(), 1u);
    EXPECT_EQ(loaded.widgets[0].id, QStringLiteral("ok"));
    EXPECT_EQ(loaded.widgets[0].position, QPointF(10, 20));
    // Bad single entries do not make the file a damaged one, so it stays where it is.
    EXPECT_FALSE(loaded.keptAside);
}

TEST(HostAutostart, TheLoginEntryIsThereExactlyWhileWidgetsArePlaced)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("autostart"));
    // The space matters: written bare into Exec it would end the program name at "/opt/my".
    // Reading the entry back through execProgram shows that the path survives whole.
    const QString program = QStringLiteral("/opt/my apps/rudodor-widgets");
    ASSERT_TRUE(HostAutostart::update(true, program, folder));
    const auto keys = DesktopEntry::readMainGroup(HostAutostart::filePath(folder));
    ASSERT_TRUE(keys.contains(QStringLiteral("Exec")));
    EXPECT_EQ(DesktopEntry::execProgram(keys.at(QStringLiteral("Exec"))), program);
    EXPECT_EQ(keys.at(QStringLiteral("Type")), QStringLiteral("Application"));

    ASSERT_TRUE(HostAutostart::update(false, program, folder));
    EXPECT_FALSE(QFile::exists(HostAutostart::filePath(folder)));
    EXPECT_TRUE(HostAutostart::update(false, program, folder)) << "already gone is no error";
}

namespace {

// An answer the fakes give at once.
std::function<void(WidgetHostLauncher::Operations::Answer)> answers(const bool& value)
{
    // Keeps a reference, so the bool has to outlive the returned function; the callers pass a
    // field of the case they are looping over. The answer is given before the call returns, which
    // lets the tests check their results without waiting.
    return [&value](WidgetHostLauncher::Operations::Answer answer) { answer(value); };
}

}  // namespace

// All four combinations of placed and running are tried, and only placed without a running host
// may launch.
TEST(WidgetHostLauncher, StartsTheHostOnlyWhenWidgetsArePlacedAndNoHostRuns)
{
    struct Case {
        bool placed, running, launches;
    };
    for (const Case& c : {Case{false, false, false}, Case{false, true, false}, Case{true, true, false}, Case{true, false, true}}) {
        int launches = 0;
        std::optional<bool> started;
        // The operations are given by position: whether widgets are placed, whether a host runs,
        // and how to launch one.
        WidgetHostLauncher::startIfNeeded({[&] { return c.placed; }, answers(c.running),
                                           [&] {
                                               ++launches;
                                               return true;
                                           }},
                                          [&](bool s) { started = s; });
        // An empty optional equals neither true nor false, so this also fails when the callback
        // was never called.
        EXPECT_EQ(started, c.launches) << c.placed << c.running;
        EXPECT_EQ(launches, c.launches ? 1 : 0);
    }
}

// The steps are compared as an ordered list, so both a needless step and a wrong order show up. In
// the third case the host counts as running but refuses the request: "ask" comes first, then
// "launch --gallery", and the gallery still counts as opened.
TEST(WidgetHostLauncher, TheGalleryOpensInTheRunningHostOrInOneStartedForIt)
{
    struct Case {
        const char* what;
        bool running, hostTakesRequest, opened;
        QStringList steps;
    };
    const Case cases[] = {
        {"a running host shows it", true, true, true, {"ask"}},
        {"no host: one starts with its gallery, placed widgets or not", false, true, true, {"launch --gallery"}},
        {"a host that ended meanwhile is started afresh", true, false, true, {"ask", "launch --gallery"}},
    };
    for (const Case& c : cases) {
        QStringList steps;
        WidgetHostLauncher::Operations o;
        // False in every case: opening the gallery must not depend on widgets being placed, unlike
        // startIfNeeded.
        o.widgetsPlaced = [] { return false; };
        o.hostRunning = answers(c.running);
        // Recorded under a name of its own, which no case expects, so a plain launch in place of
        // one with the gallery would fail the comparison.
        o.launch = [&] {
            steps << "launch";
            return true;
        };
        o.launchWithGallery = [&] {
            steps << "launch --gallery";
            return true;
        };
        o.askForGallery = [&](WidgetHostLauncher::Operations::Answer took) {
            steps << "ask";
            took(c.hostTakesRequest);
        };
        std::optional<bool> opened;
        WidgetHostLauncher::showGallery(o, [&](bool value) { opened = value; });
        EXPECT_EQ(opened, c.opened) << c.what;
        EXPECT_EQ(steps, c.steps) << c.what;
    }
    // Only launchWithGallery is set; the other operations keep their defaults, and showGallery has
    // to reach an answer with those.
    WidgetHostLauncher::Operations nothing;
    nothing.launchWithGallery = [] { return false; };
    std::optional<bool> opened;
    WidgetHostLauncher::showGallery(nothing, [&](bool value) { opened = value; });
    EXPECT_EQ(opened, false) << "a host that cannot start opens nothing";
}

// On the bus: the running host is asked without waiting for it, and one that turns the request down
// (or has ended meanwhile) gets a host started with the gallery.
TEST(WidgetHostLauncher, AskingTheRunningHostNeverWaitsForIt)
{
    // The fake keeps each call and returns nothing, so no reply goes out until the test sends one.
    // That is what gives the time limit below its meaning.
    KeptCalls asked;
    FakeBusService host(WidgetCenter::hostBusName(), WidgetCenter::objectPath(), [&](const QDBusMessage& call) -> std::optional<QDBusMessage> {
        asked.keep(call);
        return std::nullopt;
    });
    for (const bool takes : {true, false}) {
        QStringList launched;
        // The real operations on the bus, with only the launch replaced, so that no process is
        // started.
        WidgetHostLauncher::Operations o = WidgetHostLauncher::live(QStringLiteral("/nonexistent"));
        o.launchWithGallery = [&] {
            launched << "launch --gallery";
            return true;
        };
        std::optional<bool> opened;
        QElapsedTimer clock;
        clock.start();
        WidgetHostLauncher::showGallery(o, [&](bool value) { opened = value; });
        EXPECT_LT(clock.elapsed(), 500) << "the host's answer is not waited for (it was given two seconds)";
        ASSERT_TRUE(testsupport::waitUntil([&] { return asked.count() == 1; }));
        // Taking the call also empties the list, so the second round can wait for a count of 1
        // again.
        const QDBusMessage call = asked.take().front();
        EXPECT_EQ(call.member(), QStringLiteral("ShowGallery"));
        EXPECT_FALSE(opened) << "nothing is told before the host answers";
        host.send(takes ? call.createReply() : call.createErrorReply(QDBusError::Failed, QStringLiteral("no")));
        ASSERT_TRUE(testsupport::waitUntil([&] { return opened.has_value(); }));
        // True in both rounds: either the host took the request, or the launch that followed its
        // error reply succeeded.
        EXPECT_TRUE(*opened);
        EXPECT_EQ(launched, takes ? QStringList{} : QStringList{"launch --gallery"}) << takes;
    }
}

TEST(WidgetHostLauncher, FindsTheHostBesideTheProgram)
{
    QTemporaryDir dir;
    // A host may be found somewhere else on the machine, so an empty folder need not give an empty
    // result. The check only rules out a path inside that folder.
    EXPECT_FALSE(WidgetHostLauncher::locate(dir.path()).has_value() &&
                 WidgetHostLauncher::locate(dir.path())->startsWith(dir.path()));
    const QString beside = dir.filePath(WidgetHostLauncher::executableName());
    writeFile(beside, "#!/bin/sh\n");
    // Makes the script executable for its owner, as a program to be started has to be.
    QFile::setPermissions(beside, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The temporary folder may be reached through a symbolic link, so the expected path is
    // resolved before comparing.
    EXPECT_EQ(WidgetHostLauncher::locate(dir.path()), QFileInfo(beside).canonicalFilePath());
}

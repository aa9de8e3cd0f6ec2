// The built helper, run from checked copies behind the watchdog, against a media player of our own on
// the test's private session bus.
#include "NowPlaying/AdapterProcess.h"
#include "NowPlaying/AppNews.h"
#include "NowPlaying/NowPlayingTrigger.h"

#include "NowPlayingTestProcesses.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <csignal>
#include <mutex>
#include <unistd.h>

using nowplayingtests::childrenOf;
using nowplayingtests::isGone;
using testsupport::waitUntil;

namespace {

// Names FakePlayer and the test process meet under: join() registers the bus name and the path,
// handleMessage answers calls on the properties interface, and seek() emits its signal on the
// player interface.
const QString busName = QStringLiteral("org.mpris.MediaPlayer2.fakeplayer");
const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// Picture bytes used for the cover file and the data URL. The get test compares the returned
// artwork with them byte for byte, so the helper has to hand the picture over unaltered.
const QByteArray png = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");

// A media player that answers property reads and announces changes like a real one.
class FakePlayer : public QDBusVirtualObject {
public:
    // Properties served for the player interface; a read naming another interface is answered from
    // root. Writing to this map directly changes what later reads return but announces nothing,
    // while change() and seek() also send a signal.
    QVariantMap player;
    QVariantMap root{{"Identity", "Fake Player"}, {"DesktopEntry", "fakeplayer"}};
    // Set this and connectionName before join(): leave() releases whatever name stands here at
    // that time, on the connection chosen by connectionName.
    QString name = busName;
    QString connectionName;  // a connection of its own, for a second player; empty: the session bus

    FakePlayer(const QString& title, const QString& artUrl)
    {
        // Position and length are in microseconds, so 42'000'000 is second 42. The qlonglong casts
        // make them travel as 64-bit integers rather than plain ints.
        player = {{"PlaybackStatus", "Playing"},
                  {"Rate", 1.0},
                  {"Position", qlonglong(42'000'000)},
                  {"Metadata", metadata(title, artUrl)}};
    }
    // Takes the player off the bus even when a failed ASSERT leaves the test early, so the
    // connection does not keep a destroyed object and the name is free for the next test.
    ~FakePlayer() override { leave(); }

    // The types matter as much as the values: the artist is a string list, which "get" is expected
    // to join as "Artist, Guest", and the track id is an object path, not a string.
    static QVariantMap metadata(const QString& title, const QString& artUrl)
    {
        return {{"xesam:title", title},
                {"xesam:artist", QStringList{"Artist", "Guest"}},
                {"xesam:album", "Album"},
                {"mpris:artUrl", artUrl},
                {"mpris:length", qlonglong(200'000'000)},
                {"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/org/fake/track/1"))}};
    }

    // Gives a handle to an existing connection. With a connectionName set, the connection has to
    // have been opened by join() first.
    QDBusConnection bus() const
    {
        return connectionName.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(connectionName);
    }
    bool join()
    {
        // A second player uses the same object path, and one connection holds one object per path,
        // so it needs a connection of its own.
        if (!connectionName.isEmpty()) QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
        QDBusConnection connection = bus();
        // The object is registered before the name, so a client that sees the name appear can read
        // properties at once. If the object fails, the name is not requested.
        joined = connection.registerVirtualObject(objectPath, this) && connection.registerService(name);
        return joined;
    }
    void leave()
    {
        // Makes a second call harmless: a test may leave early and the destructor calls this
        // again.
        if (!joined) return;
        QDBusConnection connection = bus();
        // Giving up the name is what tells listeners that the player has gone; the stream test
        // expects an empty payload after it.
        connection.unregisterService(name);
        connection.unregisterObject(objectPath);
        if (!connectionName.isEmpty()) QDBusConnection::disconnectFromBus(connectionName);
        joined = false;
    }

    void change(const QVariantMap& changed)
    {
        // The stored properties are updated before the signal goes out, so a client that reads
        // back on hearing it gets the new values.
        for (auto it = changed.begin(); it != changed.end(); ++it) player.insert(it.key(), it.value());
        QDBusMessage signal = QDBusMessage::createSignal(objectPath, propertiesInterface, "PropertiesChanged");
        signal << playerInterface << changed << QStringList();
        bus().send(signal);
    }
    void seek(qlonglong to)
    {
        // A seek is announced by its own signal with the new position as argument, without
        // PropertiesChanged. The stored Position changes too, so a later read agrees.
        player.insert("Position", to);
        QDBusMessage signal = QDBusMessage::createSignal(objectPath, playerInterface, "Seeked");
        signal << to;
        bus().send(signal);
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Returning false means the message was not handled, and QtDBus then answers the caller
        // with an error.
        if (message.interface() != propertiesInterface) return false;
        const QVariantMap& properties = message.arguments().value(0).toString() == playerInterface ? player : root;
        // The map goes out as one argument, its values already wrapped as D-Bus variants.
        if (message.member() == "GetAll") return connection.send(message.createReply(QVariant(properties)));
        if (message.member() == "Get") {
            const QString name = message.arguments().value(1).toString();
            if (!properties.contains(name))
                return connection.send(message.createErrorReply(QDBusError::UnknownProperty, name));
            // The reply to Get has to be of the D-Bus variant type, so the bare value is wrapped
            // in QDBusVariant; GetAll needs no such step.
            return connection.send(message.createReply(QVariant::fromValue(QDBusVariant(properties.value(name)))));
        }
        return false;
    }

private:
    bool joined = false;
};

// The helper's files copied and checked as the trigger does it.
struct Helper {
    // The copies are deleted with this object, so it has to outlive the runs started from them.
    // The tests declare it first, which destroys it last.
    QTemporaryDir dir;
    // Stays empty when the bundle yields no parts, so tests assert it before use.
    std::optional<NowPlayingParts> parts;
    Helper()
    {
        if (const auto bundled = NowPlayingTrigger::bundledParts(Bundle::main()))
            parts = NowPlayingTrigger::copyParts(*bundled, dir.filePath("now-playing-helper"));
    }
};

// One run of the helper with its output and its end collected. Both handlers are set in the
// constructor, before launch(), so early output or a quick exit is not lost.
struct Launch {
    AdapterProcess process;
    // The handlers hold shared pointers to the mutex and the results instead of this, so a call
    // that comes after the Launch is destroyed still finds valid memory. The mutex allows the
    // handlers to run on another thread than the test.
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
    std::shared_ptr<QByteArray> output = std::make_shared<QByteArray>();
    std::shared_ptr<std::optional<HelperRun::Termination>> ended =
        std::make_shared<std::optional<HelperRun::Termination>>();

    explicit Launch(const QStringList& arguments) : process(arguments)
    {
        process.readOutput([mutex = mutex, output = output](const QByteArray& chunk) {
            std::lock_guard lock(*mutex);
            *output += chunk;
        });
        process.setTerminationHandler([mutex = mutex, ended = ended](HelperRun::Termination t) {
            std::lock_guard lock(*mutex);
            *ended = t;
        });
    }
    // Splits the whole collected output anew at each call. "a\nb\n" splits into three pieces; the
    // empty one after the last newline is dropped, leaving two objects.
    QList<QJsonObject> lines()
    {
        std::lock_guard lock(*mutex);
        QList<QJsonObject> out;
        for (const QByteArray& line : output->split('\n'))
            if (!line.isEmpty()) out << QJsonDocument::fromJson(line).object();
        return out;
    }
    std::optional<HelperRun::Termination> termination()
    {
        std::lock_guard lock(*mutex);
        return *ended;
    }
    // Pumps the event loop meanwhile: the fake player answers the helper from this thread.
    std::optional<HelperRun::Termination> awaitEnd(int ms = 5000)
    {
        // Gives up after ms and then returns an empty value, so callers check the result before
        // reading a status from it.
        waitUntil([&] { return termination().has_value(); }, ms);
        return termination();
    }
};

}  // namespace

TEST(NowPlayingHelper, TestPassesWhenTheBusAnswers)
{
    Helper helper;
    ASSERT_TRUE(helper.parts);
    Launch run(helper.parts->arguments({"test"}));
    ASSERT_TRUE(run.process.launch());
    const auto ended = run.awaitEnd();
    ASSERT_TRUE(ended);
    EXPECT_TRUE(ended->succeeded());
}

TEST(NowPlayingHelper, TestFailsWithoutABus)
{
    // Without the variable, a D-Bus client may still find the user's bus at this socket; the run
    // would then succeed and prove nothing.
    if (QFileInfo::exists(QStringLiteral("/run/user/%1/bus").arg(::getuid())))
        GTEST_SKIP() << "this user has a bus socket of its own";
    Helper helper;
    ASSERT_TRUE(helper.parts);
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // The child inherits the environment as it is at launch, so the address is missing just around
    // that call. It is put back before the assertion, since a failure there would otherwise leave
    // later tests without a bus.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    Launch run(helper.parts->arguments({"test"}));
    const auto launched = run.process.launch();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    ASSERT_TRUE(launched);
    const auto ended = run.awaitEnd();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->status, 1);
}

// The steps build on each other by line number: first song, second song, pause, seek, departure.
// Each wait lets a line arrive before the next change, so two changes are not merged into one
// line.
TEST(NowPlayingHelper, StreamWritesALinePerChangeOfThePlayer)
{
    Helper helper;
    ASSERT_TRUE(helper.parts);
    FakePlayer player("First Song", "https://127.0.0.1:9/cover.png");
    ASSERT_TRUE(player.join());

    Launch run(helper.parts->arguments({"stream", "--no-diff", "--no-artwork", "--debounce=200"}));
    ASSERT_TRUE(run.process.launch());
    ASSERT_TRUE(waitUntil([&] { return run.lines().size() >= 1; }, 5000));
    QJsonObject first = run.lines()[0].value("payload").toObject();
    EXPECT_EQ(first.value("bundleIdentifier").toString(), "com.apple.Music") << "the desktop's music player";
    EXPECT_EQ(first.value("title").toString(), "First Song");
    EXPECT_TRUE(first.value("playing").toBool());
    // 42'000'000 microseconds are 42.0 seconds. The reported time may lie up to 1.1 seconds below
    // that, but not above.
    EXPECT_GT(first.value("elapsedTime").toDouble(), 40.9);
    EXPECT_LE(first.value("elapsedTime").toDouble(), 42.0);
    const auto stamp = NowPlayingDates::parse(first.value("timestamp").toString());
    ASSERT_TRUE(stamp);
    EXPECT_NEAR(stamp->timeIntervalSinceNow(), 0, 10);

    player.change({{"Metadata", FakePlayer::metadata("Second Song", "")}});
    ASSERT_TRUE(waitUntil([&] { return run.lines().size() >= 2; }, 5000));
    EXPECT_EQ(run.lines()[1].value("payload").toObject().value("title").toString(), "Second Song");

    player.change({{"PlaybackStatus", "Paused"}, {"Position", qlonglong(50'000'000)}});
    ASSERT_TRUE(waitUntil([&] { return run.lines().size() >= 3; }, 5000));
    const QJsonObject paused = run.lines()[2].value("payload").toObject();
    EXPECT_FALSE(paused.value("playing").toBool());
    // While paused the time does not run on, so it can be compared exactly: 50'000'000
    // microseconds give 50.0.
    EXPECT_DOUBLE_EQ(paused.value("elapsedTime").toDouble(), 50.0);

    player.change({{"Volume", 0.5}});  // nothing the line shows: no line
    player.seek(90'000'000);           // a seek is always told
    ASSERT_TRUE(waitUntil([&] { return run.lines().size() >= 4; }, 5000));
    // Also shows that the volume change wrote no line: such a line would sit at index 3 and still
    // carry 50 seconds instead of 90.
    EXPECT_DOUBLE_EQ(run.lines()[3].value("payload").toObject().value("elapsedTime").toDouble(), 90.0);

    player.leave();
    ASSERT_TRUE(waitUntil([&] { return run.lines().size() >= 5; }, 5000));
    // With no player left, the line carries an empty payload.
    EXPECT_EQ(run.lines()[4], (QJsonObject{{"payload", QJsonObject()}}));
    EXPECT_EQ(run.lines().size(), 5);

    ASSERT_TRUE(run.process.end());
    EXPECT_TRUE(run.awaitEnd());
}

TEST(NowPlayingHelper, GetReadsTheItemWithALocalPictureOnly)
{
    Helper helper;
    ASSERT_TRUE(helper.parts);
    QTemporaryDir art;
    const QString cover = art.filePath("cover.png");
    {
        // The inner block closes the file, which flushes the bytes to disk before the helper opens
        // it.
        QFile f(cover);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(png);
    }
    FakePlayer player("Song", QUrl::fromLocalFile(cover).toString());
    ASSERT_TRUE(player.join());

    // A file URL and a data URL carry a picture that needs no network; for the http address the
    // item must come without artworkData.
    const struct {
        QString artUrl;
        bool picture;
    } cases[] = {
        {QUrl::fromLocalFile(cover).toString(), true},
        {"http://127.0.0.1:9/cover.png", false},
        {"data:image/png;base64," + QString::fromLatin1(png.toBase64()), true},
    };
    for (const auto& c : cases) {
        // Changed without a signal, which is enough here: every pass starts a new "get" process
        // that reads the properties afresh.
        player.player.insert("Metadata", FakePlayer::metadata("Song", c.artUrl));
        Launch run(helper.parts->arguments({"get"}));
        ASSERT_TRUE(run.process.launch());
        ASSERT_TRUE(run.awaitEnd());
        const auto lines = run.lines();
        ASSERT_EQ(lines.size(), 1) << c.artUrl.toStdString();
        // "get" prints the item itself, whereas the stream wraps it in "payload".
        const QJsonObject item = lines[0];
        EXPECT_EQ(item.value("bundleIdentifier").toString(), "com.apple.Music");
        EXPECT_EQ(item.value("title").toString(), "Song");
        EXPECT_EQ(item.value("artist").toString(), "Artist, Guest");
        EXPECT_EQ(item.value("album").toString(), "Album");
        EXPECT_EQ(item.contains("artworkData"), c.picture) << c.artUrl.toStdString();
        if (c.picture) {
            EXPECT_EQ(QByteArray::fromBase64(item.value("artworkData").toString().toLatin1()), png);
        }
    }
}

TEST(NowPlayingHelper, GetReadsThePlayerTheStreamReports)
{
    Helper helper;
    ASSERT_TRUE(helper.parts);
    FakePlayer first("First Song", "");
    ASSERT_TRUE(first.join());
    FakePlayer second("Second Song", "");
    second.name = busName + ".instance2";
    second.connectionName = "second player";
    ASSERT_TRUE(second.join());

    Launch stream(helper.parts->arguments({"stream", "--no-diff", "--no-artwork", "--debounce=200"}));
    ASSERT_TRUE(stream.process.launch());
    ASSERT_TRUE(waitUntil([&] { return stream.lines().size() >= 1; }, 5000));

    const auto title = [](const FakePlayer& p) { return p.player.value("Metadata").toMap().value("xesam:title").toString(); };
    // Reads the last line, so at least one has to be there; the wait above sees to that.
    const auto reported = [&] { return stream.lines().back().value("payload").toObject().value("title").toString(); };
    // Both play. The stream keeps to the music player it follows while that one plays, as the program
    // does, and moves to the other when it pauses; "get" reads the one the stream reports.
    for (int step = 0; step < 3; ++step) {
        // Both play from the start, so the test takes whichever the stream chose instead of
        // assuming one. The roles then alternate: if the first is followed in step 0, the second
        // is in step 1 and the first again in step 2.
        FakePlayer* followed = reported() == title(first) ? &first : &second;
        FakePlayer* other = followed == &first ? &second : &first;
        other->change({{"PlaybackStatus", "Paused"}});
        other->change({{"PlaybackStatus", "Playing"}});
        // The condition never holds, so this simply pumps events for 400 ms, twice the debounce
        // value, giving a wrong line time to appear.
        waitUntil([] { return false; }, 400);
        EXPECT_EQ(reported(), title(*followed)) << "another player starting does not take the record";
        followed->change({{"PlaybackStatus", "Paused"}});
        ASSERT_TRUE(waitUntil([&] { return reported() == title(*other); }, 5000));
        Launch get(helper.parts->arguments({"get"}));
        ASSERT_TRUE(get.process.launch());
        ASSERT_TRUE(get.awaitEnd());
        ASSERT_EQ(get.lines().size(), 1);
        EXPECT_EQ(get.lines()[0].value("title").toString(), title(*other));
        EXPECT_EQ(get.lines()[0].value("bundleIdentifier").toString(), "com.apple.Music");
        // Restores the state in which both play, now with the other one followed, as the next step
        // needs.
        followed->change({{"PlaybackStatus", "Playing"}});
    }

    ASSERT_TRUE(stream.process.end());
    EXPECT_TRUE(stream.awaitEnd());
}

TEST(NowPlayingHelper, ThePerlProgramsCompileWithoutWarnings)
{
    Helper helper;
    ASSERT_TRUE(helper.parts);
    const struct {
        const char* what;
        QStringList arguments;
    } programs[] = {
        {"helper script", {"-c", "-w", helper.parts->script}},
        {"watchdog", {"-c", "-w", "-e", AdapterProcess::watchdogProgram()}},
    };
    for (const auto& p : programs) {
        QProcess perl;
        perl.start(AdapterProcess::interpreter, p.arguments);
        ASSERT_TRUE(perl.waitForFinished(10000)) << p.what;
        EXPECT_EQ(perl.exitCode(), 0) << p.what;
        const QString said = QString::fromUtf8(perl.readAllStandardError()).trimmed();
        // Perl reports "syntax OK" on standard error. A warning would add a line, so after
        // trimming there must be no newline left.
        EXPECT_TRUE(said.endsWith("syntax OK") && said.count('\n') == 0) << p.what << ": " << said.toStdString();
    }
}

TEST(NowPlayingHelper, TheReaderDiesWithTheScriptThatRunsIt)
{
    Helper helper;
    ASSERT_TRUE(helper.parts);
    Launch run(helper.parts->arguments({"stream", "--no-diff", "--no-artwork", "--debounce=200"}));
    ASSERT_TRUE(run.process.launch());
    // The launched process is the watchdog; the script is its child and the reader the script's
    // child.
    const qint64 watchdog = *run.process.processIdentifier();
    QList<qint32> scripts;
    QList<qint32> readers;
    ASSERT_TRUE(waitUntil(
        [&] {
            scripts = childrenOf(watchdog);
            // The script can be running before it has started its reader, so both lists are read
            // again until a reader shows up.
            readers = scripts.isEmpty() ? QList<qint32>() : childrenOf(scripts[0]);
            return !readers.isEmpty();
        },
        5000));
    nowplayingtests::Subreaper adopter;  // the reader, orphaned, comes to us and is reaped
    adopter.reap(readers[0]);
    ::kill(scripts[0], SIGKILL);
    EXPECT_TRUE(waitUntil([&] { return isGone(readers[0]); }, 3000));
    EXPECT_TRUE(run.awaitEnd());  // the watchdog saw its child go and ended too
    // A child killed by a signal is reported as 128 plus the signal number, here 128 + 9 = 137.
    EXPECT_EQ(run.termination()->status, 128 + SIGKILL);
}

TEST(NowPlayingHelper, TheTriggerFollowsABrowserAndReadsItsCoverThroughTheHelper)
{
    QTemporaryDir art;
    const QString cover = art.filePath("cover.png");
    {
        QFile f(cover);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(png);
    }
    FakePlayer player("Song", QUrl::fromLocalFile(cover).toString());
    // Makes the player count as the browser asked for below as com.google.Chrome. It is set before
    // join(), so the first read already sees it.
    player.root.insert("DesktopEntry", "google-chrome");
    ASSERT_TRUE(player.join());

    QTemporaryDir group;
    // The callbacks capture these counters by reference, so they are declared before the trigger
    // and outlive it.
    int browserChanged = 0;
    int statusChanged = 0;
    auto trigger = NowPlayingTrigger::create(
        Bundle::main(), group.filePath("now-playing-helper"), [&] { ++browserChanged; }, [&] { ++statusChanged; });
    ASSERT_TRUE(trigger);
    trigger->start();
    ASSERT_TRUE(waitUntil([&] { return trigger->coversBrowsers(); }, 10000));
    EXPECT_GE(browserChanged, 1);
    EXPECT_FALSE(trigger->app());

    struct Result {
        bool done = false;
        std::optional<QByteArray> jpeg;
    };
    auto ask = [&] {
        // Shared with the callback, because the wait below may give up after five seconds while
        // the answer still comes later.
        auto result = std::make_shared<Result>();
        trigger->cover("com.google.Chrome", "Song", "Artist", QStringLiteral("Album"), [result](auto jpeg) {
            result->done = true;
            result->jpeg = std::move(jpeg);
        });
        waitUntil([&] { return result->done; }, 5000);
        return result;
    };
    const auto first = ask();
    EXPECT_TRUE(first->done);
    EXPECT_FALSE(first->jpeg);  // only remembered
    // A reading has one second: on a loaded machine the helper can miss it, which yields nothing and
    // forgets the remembered picture, so the next reading only remembers again. The cover must come
    // through within a few readings.
    std::shared_ptr<Result> later;
    // Stops at the first picture. The loop runs at least once, so later is set afterwards, even if
    // its jpeg is empty.
    for (int reading = 0; reading < 6 && !(later && later->jpeg); ++reading) later = ask();
    ASSERT_TRUE(later->jpeg) << "six readings through the helper brought no cover";
    // These three bytes open a JPEG file; the cover was a PNG, so it has been converted on the
    // way.
    EXPECT_TRUE(later->jpeg->startsWith("\xFF\xD8\xFF"));
    EXPECT_EQ(trigger->runningGets(), 0u);

    trigger->stop();
    // The work may go on for a moment after stop() returns, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return !trigger->isWorking(); }, 3000));
    const auto copies = NowPlayingParts::named(group.filePath("now-playing-helper"));
    EXPECT_TRUE(waitUntil(
        [&] {
            for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                bool numeric = false;
                const qint32 pid = entry.toInt(&numeric);
                // /proc also holds entries that are not processes, such as "self"; their names
                // fail the number conversion.
                if (!numeric || isGone(pid)) continue;
                const auto s = AdapterProcess::Snapshot::read(pid);
                // The script path lies in this test's own temporary directory, so helpers started
                // from elsewhere do not match.
                if (s && s->arguments.contains(copies.script)) return false;
            }
            return true;
        },
        3000))
        << "no helper run is left";
}

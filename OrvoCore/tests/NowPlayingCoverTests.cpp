/*
 * Checks that a cover picture is handed out only when it belongs to the track asked for and isn't
 * left over from the album before. NowPlayingCover remembers the album and picture hash of the
 * last accepted reading and judges the next one against them. NowPlayingTrigger fetches readings
 * through "get" runs, repeats refused ones after a pause, and scales an accepted picture down to a
 * JPEG. The trigger tests replace processes, timers and scaling: outputs are queued in CoverWorld,
 * timers are collected and fired by hand, and CoverFixture gets the stream going, which has to
 * happen before a request can read anything.
 */
#include "NowPlaying/NowPlayingCover.h"
#include "NowPlaying/NowPlayingTrigger.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <deque>

using testsupport::waitUntil;

namespace {

QByteArray output(const QString& album, const QByteArray& picture, const QString& title = QStringLiteral("Song"),
                  const QString& artist = QStringLiteral("Artist"),
                  const QString& bundle = QStringLiteral("com.spotify.client"))
{
    QJsonObject o{{"bundleIdentifier", bundle}, {"title", title}, {"artist", artist},
                  {"artworkData", QString::fromLatin1(picture.toBase64())}};
    // A null album leaves the key out altogether; an empty but non-null one would still be
    // written.
    if (!album.isNull()) o.insert("album", album);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The defaults agree with those of output(), so a test names only what is meant to differ.
struct Ask {
    QString title = QStringLiteral("Song");
    QString artist = QStringLiteral("Artist");
    std::optional<QString> album = QStringLiteral("A");
};

std::optional<QByteArray> ask(NowPlayingCover& covers, const QByteArray& out, const Ask& a = {},
                              const QString& bundle = QStringLiteral("com.spotify.client"))
{
    return covers.cover(out, bundle, a.title, a.artist, a.album);
}

}  // namespace

TEST(NowPlayingCover, AFirstPictureIsOnlyRemembered)
{
    NowPlayingCover covers;
    // Without an earlier picture there is no telling whether this one is left over, so it is
    // stored and not given out.
    EXPECT_FALSE(ask(covers, output("A", "pic-a")));
    ASSERT_TRUE(covers.last());
    EXPECT_EQ(covers.last()->album, QStringLiteral("A"));
    // The hash covers the base64 text, not the decoded bytes, so a picture can be remembered
    // before it is decoded.
    EXPECT_EQ(covers.last()->cover, NowPlayingCover::hash(QString::fromLatin1(QByteArray("pic-a").toBase64())));
    EXPECT_EQ(ask(covers, output("A", "pic-a")), QByteArray("pic-a"));  // same album, same picture
}

TEST(NowPlayingCover, APictureLeftOverFromAnotherAlbumIsRefused)
{
    NowPlayingCover covers;
    ask(covers, output("A", "pic-a"));
    const Ask b{QStringLiteral("Song"), QStringLiteral("Artist"), QStringLiteral("B")};
    // The album has changed but the hash hasn't, so the picture still belongs to A. The reference
    // must stay at A, or a second reading of the old picture would pass as B's.
    EXPECT_FALSE(ask(covers, output("B", "pic-a"), b));
    EXPECT_EQ(covers.last()->album, QStringLiteral("A"));  // unchanged
    // A changed picture is given out at once; unlike the first one, it has a reference to differ
    // from.
    EXPECT_EQ(ask(covers, output("B", "pic-b"), b), QByteArray("pic-b"));
    EXPECT_EQ(covers.last()->album, QStringLiteral("B"));

    // An absent album differs from a present one; two absent albums are the same.
    NowPlayingCover none;
    ask(none, output(QString(), "pic"));
    EXPECT_FALSE(ask(none, output("C", "pic")));
    // The reference still has no album, which shows that the reading for C was refused. The empty
    // result alone would not, as the request asks for album A.
    EXPECT_EQ(none.last()->album, std::nullopt);
    EXPECT_FALSE(ask(none, output(QString(), "pic")));  // accepted as a reference, but no album was asked
}

TEST(NowPlayingCover, OnlyTheTrackAskedForGivesItsPicture)
{
    // Giving out and remembering are separate decisions. A picture from the right application
    // moves the reference even if title, artist or album don't fit the request. The artist may go
    // on after the name asked for, so "Artist, Guest" fits and "Guest, Artist" doesn't. Bad base64
    // moves the reference too, as the hash needs only the text.
    const struct {
        const char* name;
        QByteArray out;
        Ask ask;
        QString bundle;
        bool yields;
        bool referenceMoves;
    } cases[] = {
        {"exact", output("A", "new"), {}, "com.spotify.client", true, true},
        {"artist goes on", output("A", "new", "Song", "Artist, Guest"), {}, "com.spotify.client", true, true},
        {"artist later", output("A", "new", "Song", "Guest, Artist"), {}, "com.spotify.client", false, true},
        {"title differs", output("A", "new", "Song (Live)"), {}, "com.spotify.client", false, true},
        {"album differs", output("AA", "new"), {}, "com.spotify.client", false, true},
        {"no album asked", output("A", "new"), {"Song", "Artist", std::nullopt}, "com.spotify.client", false, true},
        {"empty title asked", output("A", "new", ""), {"", "Artist", QStringLiteral("A")}, "com.spotify.client", false, true},
        {"other application", output("A", "new"), {}, "org.mpris.MediaPlayer2.vlc", false, false},
        {"not json", "{\"bundleIdentifier\":", {}, "com.spotify.client", false, false},
        {"array", "[]", {}, "com.spotify.client", false, false},
        {"no picture", R"({"bundleIdentifier":"com.spotify.client","title":"Song","album":"A"})", {}, "com.spotify.client",
         false, false},
        {"bad base64", R"({"bundleIdentifier":"com.spotify.client","title":"Song","artist":"Artist","album":"A","artworkData":"a b"})",
         {}, "com.spotify.client", false, true},
        {"base64 with a line break",
         R"({"bundleIdentifier":"com.spotify.client","title":"Song","artist":"Artist","album":"A","artworkData":"bmV3\nbmV3"})",
         {}, "com.spotify.client", false, true},
    };
    for (const auto& c : cases) {
        NowPlayingCover covers;
        // Gives each row a reference; without it the row's own reading would be the first and none
        // could give a picture.
        ask(covers, output("A", "old"));
        const auto before = covers.last();
        const auto picture = covers.cover(c.out, c.bundle, c.ask.title, c.ask.artist, c.ask.album);
        EXPECT_EQ(picture.has_value(), c.yields) << c.name;
        if (picture) {
            EXPECT_EQ(*picture, QByteArray("new")) << c.name;
        }
        EXPECT_EQ(covers.last() != before, c.referenceMoves) << c.name;
    }
}

// ---- Through the trigger ----

namespace {

// Stands in for a helper process. finish() plays its whole life in order: output in pieces, end of
// output, then termination. It can be reached from the event queue and through end(), so it must
// cope with being called twice.
class GetRun : public HelperRun {
public:
    explicit GetRun(QStringList arguments) : arguments(std::move(arguments)) {}
    QStringList arguments;
    std::optional<QByteArray> prints;  // printed at launch, then end of file
    int ends = 0;

    void readOutput(OutputHandler c, EndOfOutput e) override
    {
        chunk = std::move(c);
        atEnd = std::move(e);
    }
    void stopReadingOutput() override { reading = false; }
    void setTerminationHandler(TerminationHandler h) override { termination = std::move(h); }
    std::expected<void, QString> launch() override { return {}; }
    std::expected<void, QString> end() override
    {
        // Counted even after the run is over, so a test can see how often the trigger asked.
        ++ends;
        finish();
        return {};
    }
    void finish()
    {
        if (reading && prints) {
            // The receiver may stop reading from within chunk(), as it can when the output grows
            // too long, so the flag is looked at again before each piece.
            for (qsizetype at = 0; reading && at < prints->size(); at += 1'000'000) chunk(prints->mid(at, 1'000'000));
        }
        if (reading && atEnd) atEnd();
        reading = false;
        // The handler is taken out before the call, so a second finish() reports nothing. The
        // covers below are given out although such runs end with 1.
        if (auto h = std::exchange(termination, nullptr)) h({false, 1});
    }

private:
    OutputHandler chunk;
    EndOfOutput atEnd;
    TerminationHandler termination;
    bool reading = true;
};

// The effects capture a pointer to this object, so it has to outlive the trigger that uses them.
struct CoverWorld {
    QTemporaryDir dir;
    std::deque<std::optional<QByteArray>> outputs;  // one per "get"; nothing: hangs until ended
    std::vector<std::shared_ptr<GetRun>> gets;
    std::vector<std::pair<double, std::function<void()>>> timers;

    // Lays out the three parts a bundle must have. Empty files will do, since the replaced prepare
    // effect compares no digests.
    CoverWorld()
    {
        QFile(dir.filePath("nowplaying-helper.pl")).open(QIODevice::WriteOnly);
        QDir(dir.path()).mkpath("Frameworks/NowPlayingReader.framework");
        QDir(dir.path()).mkpath("Helpers");
        QFile(dir.filePath("Helpers/nowplaying-test")).open(QIODevice::WriteOnly);
    }

    NowPlayingTrigger::Effects effects()
    {
        NowPlayingTrigger::Effects e;
        e.makeRun = [this](const QStringList& arguments) -> std::shared_ptr<HelperRun> {
            // Three arguments come before the command, which is why the command is looked up at
            // index 3.
            if (arguments.value(3) == QLatin1StringView("get")) {
                auto run = std::make_shared<GetRun>(arguments);
                // An empty queue has the same effect as a queued nullopt: the run prints nothing
                // and hangs until it is ended.
                if (!outputs.empty()) {
                    run->prints = outputs.front();
                    outputs.pop_front();
                }
                // Hanging runs are recorded as well, so a test can count them. The output below is
                // queued on the event loop, because the trigger sets its handlers only after it
                // has been given the run.
                gets.push_back(run);
                // Prints at once unless it is to hang.
                if (run->prints) QMetaObject::invokeMethod(QCoreApplication::instance(), [run] { run->finish(); }, Qt::QueuedConnection);
                return run;
            }
            return std::make_shared<GetRun>(arguments);  // the stream: runs until ended
        };
        e.prepare = [](const NowPlayingParts& parts, const QString& copies) -> std::optional<NowPlayingParts> {
            return parts.in(copies);
        };
        // Nothing runs by itself: a test picks the task out and calls it, so no pause or time
        // limit is really waited for.
        e.after = [this](double s, std::function<void()> task) { timers.emplace_back(s, std::move(task)); };
        // The size asked for becomes part of the result, so "jpeg300:pic-a" shows both the limit
        // of 300 pixels and the picture used.
        e.labelSized = [](const QByteArray& picture, int maxPixels) -> std::optional<QByteArray> {
            if (picture == "undecodable") return std::nullopt;
            return "jpeg" + QByteArray::number(maxPixels) + ":" + picture;
        };
        return e;
    }
};

// A trigger whose test passes, so that its stream runs.
struct CoverFixture {
    // Declared before the trigger and so destroyed after it, which keeps the pointer in the
    // effects valid while the fixture's trigger is torn down.
    CoverWorld world;
    std::shared_ptr<NowPlayingTrigger> trigger;

    CoverFixture()
    {
        auto effects = world.effects();
        // Copied before makeRun is replaced. Calling effects.makeRun from the new function would
        // lead back into itself.
        auto make = effects.makeRun;
        effects.makeRun = [make](const QStringList& arguments) -> std::shared_ptr<HelperRun> {
            if (arguments.value(3) != QLatin1StringView("test")) return make(arguments);
            struct Passing : GetRun {
                using GetRun::GetRun;
                // Reports success as soon as a handler is set, without waiting for the launch. The
                // handler isn't passed to the base class, so finish() can't report a second
                // ending.
                void setTerminationHandler(TerminationHandler h) override
                {
                    QMetaObject::invokeMethod(QCoreApplication::instance(), [h] { h({false, 0}); }, Qt::QueuedConnection);
                }
            };
            return std::make_shared<Passing>(arguments);
        };
        trigger = NowPlayingTrigger::create(Bundle(world.dir.path(), {}), world.dir.filePath("copies"), {}, {}, effects);
    }

    // The test run answers through the event loop, so the stream isn't working yet when start()
    // returns. Gives false if it doesn't work within two seconds.
    bool startStreaming()
    {
        trigger->start();
        return waitUntil([&] { return trigger->isWorking(); }, 2000);
    }

    struct Result {
        bool done = false;
        std::optional<QByteArray> jpeg;
    };
    // The callback shares ownership of the result, so a late answer doesn't write to an object the
    // test has already let go.
    std::shared_ptr<Result> request(const Ask& a = {})
    {
        auto result = std::make_shared<Result>();
        trigger->cover(QStringLiteral("com.spotify.client"), a.title, a.artist, a.album,
                       [result](std::optional<QByteArray> jpeg) {
                           result->done = true;
                           result->jpeg = std::move(jpeg);
                       });
        return result;
    }
    // Fires the retry pauses until the request is done.
    void finish(const std::shared_ptr<Result>& result)
    {
        // Picks out the retry pauses by their length and leaves other timers, such as a reading's
        // time limit, unfired. The search is repeated after each wait, since new timers may have
        // moved the entries.
        auto retry = [&] {
            return std::find_if(world.timers.begin(), world.timers.end(),
                                [](const auto& t) { return t.first == NowPlayingTrigger::coverRetryPause; });
        };
        // The bound of ten rounds keeps a request that never finishes from hanging the test.
        for (int i = 0; i < 10 && !result->done; ++i) {
            waitUntil([&] { return result->done || retry() != world.timers.end(); }, 2000);
            const auto it = retry();
            if (it == world.timers.end()) continue;
            // The task leaves the list before it runs, because it may add timers itself and so
            // make the iterator invalid.
            auto task = std::move(it->second);
            world.timers.erase(it);
            task();
        }
        waitUntil([&] { return result->done; }, 2000);
    }
};

}  // namespace

TEST(NowPlayingTriggerCover, NothingWhileTheStreamDoesNotWork)
{
    CoverFixture f;
    ASSERT_TRUE(f.trigger);
    const auto result = f.request();
    // True without any waiting: a refused request is answered before cover() returns.
    EXPECT_TRUE(result->done);
    EXPECT_FALSE(result->jpeg);
    EXPECT_TRUE(f.world.gets.empty());
    EXPECT_FALSE(f.trigger->covers().hasReference());
}

TEST(NowPlayingTriggerCover, AFirstRequestReadsOnceAndOnlyRemembers)
{
    CoverFixture f;
    ASSERT_TRUE(f.startStreaming());
    f.world.outputs = {output("A", "pic-a")};
    const auto result = f.request();
    f.finish(result);
    EXPECT_TRUE(result->done);
    EXPECT_FALSE(result->jpeg);
    // A first picture is remembered and not read again; the pause and retry are for pictures that
    // look left over.
    EXPECT_EQ(f.world.gets.size(), 1u);
    EXPECT_TRUE(f.trigger->covers().hasReference());
    EXPECT_EQ(f.world.gets[0]->arguments.mid(3), QStringList{"get"});

    // The same album's picture again: yielded as a label-sized JPEG, and its run is gone from the list.
    f.world.outputs = {output("A", "pic-a")};
    const auto second = f.request();
    f.finish(second);
    EXPECT_EQ(second->jpeg, QByteArray("jpeg300:pic-a"));
    EXPECT_EQ(f.trigger->runningGets(), 0u);
}

TEST(NowPlayingTriggerCover, ALeftOverPictureIsReadThreeTimesAtMost)
{
    CoverFixture f;
    ASSERT_TRUE(f.startStreaming());
    const Ask b{QStringLiteral("Song"), QStringLiteral("Artist"), QStringLiteral("B")};

    f.world.outputs = {output("A", "pic-a")};
    f.finish(f.request());
    // The fourth output would be accepted, so reading it would show both in the result and in the
    // count.
    f.world.outputs = {output("B", "pic-a"), output("B", "pic-a"), output("B", "pic-a"), output("B", "pic-b")};
    const auto stale = f.request(b);
    f.finish(stale);
    EXPECT_FALSE(stale->jpeg);
    EXPECT_EQ(f.world.gets.size(), 4u);  // one, then three
    EXPECT_TRUE(f.trigger->covers().hasReference());  // kept when the tries run out

    // The picture changes before the third reading.
    CoverFixture g;
    ASSERT_TRUE(g.startStreaming());
    g.world.outputs = {output("A", "pic-a")};
    g.finish(g.request());
    // The first two readings are refused as A's picture. The third has a new hash and is accepted
    // at the last try.
    g.world.outputs = {output("B", "pic-a"), output("B", "pic-a"), output("B", "pic-b")};
    const auto fresh = g.request(b);
    g.finish(fresh);
    EXPECT_EQ(fresh->jpeg, QByteArray("jpeg300:pic-b"));
    EXPECT_EQ(g.world.gets.size(), 4u);
}

TEST(NowPlayingTriggerCover, OversizedOrHangingReadingsGiveNothing)
{
    CoverFixture f;
    ASSERT_TRUE(f.startStreaming());
    // Sets a reference first, so that its loss after the failed reading can be seen.
    f.world.outputs = {output("A", "pic-a")};
    f.finish(f.request());
    ASSERT_TRUE(f.trigger->covers().hasReference());

    // One byte over the limit is enough to reject the whole reading.
    f.world.outputs = {QByteArray(NowPlayingTrigger::getOutputLimit + 1, ' ')};
    const auto oversized = f.request();
    f.finish(oversized);
    EXPECT_FALSE(oversized->jpeg);
    EXPECT_FALSE(f.trigger->covers().hasReference());  // a failed reading clears it
    EXPECT_EQ(f.trigger->runningGets(), 0u);

    // Exactly at the limit the output is read (and here judged as not JSON).
    f.world.outputs = {QByteArray(NowPlayingTrigger::getOutputLimit, ' ')};
    const auto atLimit = f.request();
    f.finish(atLimit);
    EXPECT_FALSE(atLimit->jpeg);

    // A reading that prints nothing is ended by its one-second limit.
    f.world.outputs = {std::nullopt};
    const auto hanging = f.request();
    // The run is started but prints nothing, so this waits for it to be registered and not for an
    // answer.
    waitUntil([&] { return f.trigger->runningGets() == 1; }, 2000);
    ASSERT_EQ(f.trigger->runningGets(), 1u);
    EXPECT_FALSE(hanging->done);
    ASSERT_FALSE(f.world.timers.empty());
    EXPECT_EQ(f.world.timers.back().first, NowPlayingTrigger::getTimeLimit);
    // The limit is the timer added last. Firing it ends the run, which then reports its
    // termination and lets the request finish.
    f.world.timers.back().second();
    waitUntil([&] { return hanging->done; }, 2000);
    EXPECT_FALSE(hanging->jpeg);
    EXPECT_EQ(f.world.gets.back()->ends, 2);  // by the limit, then once more when done (ignored)
    EXPECT_EQ(f.trigger->runningGets(), 0u);
}

TEST(NowPlayingTriggerCover, AnUndecodablePictureGivesNothingButKeepsTheReference)
{
    CoverFixture f;
    ASSERT_TRUE(f.startStreaming());
    f.world.outputs = {output("A", "undecodable")};
    // This first reading is only remembered and gives nothing in any case. The second one gets as
    // far as the scaling, which is what fails here.
    f.finish(f.request());
    f.world.outputs = {output("A", "undecodable")};
    const auto result = f.request();
    f.finish(result);
    EXPECT_TRUE(result->done);
    EXPECT_FALSE(result->jpeg);
    // Unlike a failed reading, a failed scaling leaves the reference alone, as the reading itself
    // was sound.
    EXPECT_TRUE(f.trigger->covers().hasReference());
}

// The seven intents against a container of the test's own and a fake main program on the test's
// private session bus: what they write, which command arrives under which token, and which address
// is opened when the program cannot take the command.

#include "ExtensionTestSupport.h"
#include "PlaybackIntents.h"

#include "Commands/CommandReceiver.h"
#include "DistributedNotificationCenter.h"
#include "Host/HostApp.h"
#include "TestSupport.h"
#include "URLOpener.h"

#include <QDBusConnection>
#include <QUuid>

#include <gtest/gtest.h>

using namespace exttest;

namespace {

// The main program's command channel: owns its bus name and hears the commands of its token only.
class FakeMainProgram {
public:
    explicit FakeMainProgram(const QString& token)
        : name_(QStringLiteral("main-") + QUuid::createUuid().toString(QUuid::Id128)),
          center_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name_))
    {
        EXPECT_TRUE(center_.registerService(PlaybackCommand::receiverBusName()));
        receiver_.emplace(center_, token, [this](const PlaybackCommand& c) { received.push_back(c); });
    }
    ~FakeMainProgram()
    {
        receiver_.reset();
        QDBusConnection(name_).unregisterService(PlaybackCommand::receiverBusName());
        QDBusConnection::disconnectFromBus(name_);
    }

    std::vector<PlaybackCommand> received;

private:
    QString name_;
    DistributedNotificationCenter center_;
    std::optional<CommandReceiver> receiver_;
};

class IntentTest : public ContainerTest {
protected:
    void SetUp() override
    {
        ContainerTest::SetUp();
        // The real question: does a connection own the main program's name?
        ExtensionServices services = ExtensionServices::shared();
        services.isHostRunning = [] { return HostApp::isRunning(); };
        ExtensionServices::setShared(services);
        URLOpener::setShared(opener);
        auto made = store.newCommandToken();
        ASSERT_TRUE(made);
        token = *made;
    }
    void TearDown() override
    {
        URLOpener::setShared(nullptr);
        ContainerTest::TearDown();
    }

    // Waits for the commands to arrive, and a little longer for any that should not.
    static std::vector<PlaybackCommand> arrived(FakeMainProgram& main, std::size_t count)
    {
        testsupport::waitUntil([&] { return main.received.size() >= count; });
        testsupport::waitUntil([] { return false; }, 300);
        return main.received;
    }

    bool changedMarked() const { return QFile::exists(path(QStringLiteral("changed-at"))); }

    std::shared_ptr<TestURLOpener> opener = std::make_shared<TestURLOpener>();
    QString token;
};

const QUrl mainURL(QStringLiteral("rudodor://"));

}  // namespace

TEST_F(IntentTest, PlayPauseWritesThePredictedStateFirstThenSendsTheCommandUnderTheToken)
{
    FakeMainProgram main(token);
    const PlayerState before = playing();
    save(before);
    clock.advance(2);
    const Date pressed = clock.now();
    ASSERT_TRUE(PlayPauseIntent().perform());

    EXPECT_EQ(store.changedAt(), pressed);
    const auto written = store.load();
    ASSERT_TRUE(written);
    EXPECT_FALSE(written->isPlaying);
    EXPECT_EQ(written->updatedAt, pressed);
    EXPECT_EQ(*written, before.togglingPlayback(pressed)) << "exactly the toggled state";
    EXPECT_EQ(arrived(main, 1), std::vector<PlaybackCommand>{PlaybackCommand::playPause()});
    EXPECT_TRUE(opener->opened().empty());

    // A state without a track: rewritten unchanged, and the command still goes.
    save(PlayerState::notPlaying());
    QFile::remove(path(QStringLiteral("changed-at")));
    ASSERT_TRUE(PlayPauseIntent().perform());
    EXPECT_TRUE(changedMarked());
    EXPECT_EQ(store.load(), PlayerState::notPlaying());
    EXPECT_EQ(arrived(main, 2).size(), 2u);
}

TEST_F(IntentTest, EachButtonSendsItsCommandAndPredictsOnlyWhatItChanges)
{
    FakeMainProgram main(token);
    struct Case {
        const char* name;
        std::function<std::expected<void, QString>()> perform;
        PlaybackCommand sent;
        bool writes;
        std::function<void(const PlayerState&)> check;
    };
    const std::vector<Case> cases{
        {"shuffle", [] { return ShuffleIntent().perform(); }, PlaybackCommand::toggleShuffle(), true,
         [](const PlayerState& s) { EXPECT_TRUE(s.isShuffling); }},
        {"repeat", [] { return RepeatIntent().perform(); }, PlaybackCommand::toggleRepeat(), true,
         [](const PlayerState& s) { EXPECT_TRUE(s.isRepeating); }},
        // The predicted position is exact; the command carries the zone.
        {"seek", [] { return SeekIntent(0.57).perform(); }, PlaybackCommand::seek(0.55), true,
         [](const PlayerState& s) { EXPECT_DOUBLE_EQ(s.progress->position, 0.57 * 240); }},
        {"step back", [] { return SeekStepIntent(false).perform(); }, PlaybackCommand::seekBack(), false, {}},
        {"step forward", [] { return SeekStepIntent(true).perform(); }, PlaybackCommand::seekForward(), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        save(playing());
        QFile::remove(path(QStringLiteral("changed-at")));
        main.received.clear();
        ASSERT_TRUE(c.perform());
        EXPECT_EQ(changedMarked(), c.writes);
        if (c.check) c.check(*store.load());
        else EXPECT_EQ(store.load(), playing()) << "nothing written";
        EXPECT_EQ(arrived(main, 1), std::vector<PlaybackCommand>{c.sent});
    }

    // A seek without a usable progress predicts the state unchanged, and still seeks.
    PlayerState noProgress = playing();
    noProgress.progress.reset();
    save(noProgress);
    main.received.clear();
    ASSERT_TRUE(SeekIntent(0.2).perform());
    EXPECT_EQ(store.load(), noProgress);
    EXPECT_EQ(arrived(main, 1), std::vector<PlaybackCommand>{PlaybackCommand::seek(0.25)});
    EXPECT_FALSE(SeekIntent().perform()) << "a seek with no fraction";
}

TEST_F(IntentTest, APlayerThatRefusedAutomationGetsTheCommandButNoEarlyState)
{
    FakeMainProgram main(token);
    save(playing());
    ASSERT_TRUE(store.saveAutomationDenied({MusicPlayer::spotify}));
    ASSERT_TRUE(PlayPauseIntent().perform());
    EXPECT_FALSE(changedMarked());
    EXPECT_TRUE(store.load()->isPlaying);
    EXPECT_EQ(arrived(main, 1), std::vector<PlaybackCommand>{PlaybackCommand::playPause()});
}

TEST_F(IntentTest, WithoutTheMainProgramOrItsTokenTheAddressOpensAndNothingIsWritten)
{
    save(playing());
    // Not running: nothing written, the program is opened instead, for every button.
    ASSERT_TRUE(PlayPauseIntent().perform());
    ASSERT_TRUE(ShuffleIntent().perform());
    ASSERT_TRUE(NextTrackIntent().perform());
    ASSERT_TRUE(SeekStepIntent(true).perform());
    EXPECT_FALSE(changedMarked());
    EXPECT_EQ(store.load(), playing());
    EXPECT_EQ(opener->opened(), (std::vector<QUrl>(4, mainURL)));
    EXPECT_EQ(sleeps, 0) << "a skip is not waited for";

    // Running, but the token is damaged: the press shows early, yet the command cannot go.
    FakeMainProgram main(token);
    QFile file(path(QStringLiteral("command-token")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a token");
    file.close();
    ASSERT_TRUE(ShuffleIntent().perform());
    EXPECT_TRUE(store.load()->isShuffling);
    EXPECT_EQ(opener->opened().size(), 5u);
    EXPECT_TRUE(arrived(main, 0).empty());

    // A program listening under another launch's token hears nothing of ours.
    ASSERT_TRUE(store.newCommandToken());
    ASSERT_TRUE(RepeatIntent().perform());
    EXPECT_TRUE(arrived(main, 0).empty());
}

TEST_F(IntentTest, NextWaitsUntilTheNewTrackShowsButNeverLongerThanASecondAndAHalf)
{
    FakeMainProgram main(token);
    save(playing());
    const Date start = clock.now();
    // The main program writes the next song, with its cover, after the third look.
    onSleep = [&] {
        if (sleeps == 3) save(playing(QStringLiteral("spotify:track:2")));
    };
    ASSERT_TRUE(NextTrackIntent().perform());
    EXPECT_EQ(sleeps, 3);
    EXPECT_NEAR(clock.now() - start, 0.12, 1e-6);
    EXPECT_TRUE(store.load()->isPlaying) << "a skip writes nothing of its own";

    // A new song without its cover shows 0.35 s after its update.
    sleeps = 0;
    PlayerState noCover = playing(QStringLiteral("spotify:track:3"));
    noCover.artworkTrackID = QStringLiteral("spotify:track:2");
    onSleep = [&] {
        if (sleeps == 1) {
            noCover.updatedAt = clock.now();
            save(noCover);
        }
    };
    ASSERT_TRUE(PreviousTrackIntent().perform());
    EXPECT_EQ(sleeps, 1 + 9) << "0.35 s after the update, at 40 ms a look";

    // The skip never shows: the wait ends at 1.5 s, after some 38 looks.
    sleeps = 0;
    onSleep = {};
    const Date waitStart = clock.now();
    ASSERT_TRUE(NextTrackIntent().perform());
    EXPECT_GE(clock.now() - waitStart, 1.5);
    EXPECT_NEAR(sleeps, 38, 1);
    EXPECT_EQ(arrived(main, 3), (std::vector<PlaybackCommand>{PlaybackCommand::next(), PlaybackCommand::previous(), PlaybackCommand::next()}));

    // The wall clock set an hour back during the wait stretches it no further, and an hour forward
    // cuts it no shorter: the 1.5 s run on the steady clock, some 38 looks either way.
    for (const TimeInterval jump : {-3600.0, 3600.0}) {
        SCOPED_TRACE(jump);
        sleeps = 0;
        onSleep = [&] {
            if (sleeps == 1) clock.advance(jump);
            // A runaway wait ends here instead of hanging the test.
            if (sleeps == 500) save(playing(QStringLiteral("spotify:track:9")));
        };
        const TimeInterval steadyStart = steadyTime.load();
        ASSERT_TRUE(NextTrackIntent().perform());
        EXPECT_NEAR(sleeps, 38, 1);
        EXPECT_NEAR(steadyTime.load() - steadyStart, 1.52, 0.05);
    }
    onSleep = {};
    EXPECT_EQ(arrived(main, 5).size(), 5u);

    // No state to compare with: the command goes and the intent ends at once.
    QFile::remove(path(QStringLiteral("state.json")));
    sleeps = 0;
    main.received.clear();
    ASSERT_TRUE(NextTrackIntent().perform());
    EXPECT_EQ(sleeps, 0);
    EXPECT_EQ(arrived(main, 1), std::vector<PlaybackCommand>{PlaybackCommand::next()});
}

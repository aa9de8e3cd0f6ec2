// The mirror of the players on the test's private session bus: what it keeps, how much, and that
// neither a silent player nor a flooding one holds up a reader.

#include "FakeMprisPlayer.h"
#include "MirrorTestSupport.h"
#include "MprisBus.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusObjectPath>

namespace {

const QString spotify = QStringLiteral("org.mpris.MediaPlayer2.spotify");

// Times are in microseconds, as MPRIS has them: the position is 10 s into a track of 200 s.
// Position and length are qlonglong so that they travel as 64-bit integers, and the track
// identifier is an object path.
QVariantMap track(const QString& status, const QString& title)
{
    return {{"PlaybackStatus", status},
            {"Position", qlonglong(10'000'000)},
            {"Rate", 1.0},
            {"Metadata", QVariantMap{{"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/com/spotify/track/t1"))},
                                     {"xesam:title", title},
                                     {"mpris:length", qlonglong(200'000'000)}}}};
}

// A missing Metadata map or title gives an empty string, so a comparison with an expected title
// fails cleanly in that case.
QString titleOf(const QVariantMap& properties) { return properties.value("Metadata").toMap().value("xesam:title").toString(); }

}  // namespace

TEST(MprisMirrorBounds, CutsWhatAPlayerPublishesToSaneSizes)
{
    // Small limits keep the cases readable: 10 characters for a text, 3 entries for a list and 40
    // characters for everything together.
    const MprisMirror::Limits limits{10, 3, 40};
    struct Case {
        const char* what;
        QVariantMap in;
        QVariantMap kept;
        bool cut;
    };
    // Each entry costs 11 characters with its key. Three entries make 33 and fit into 40; the
    // fourth would bring the sum to 44.
    const QVariantMap many{{"a", "0123456789"}, {"b", "0123456789"}, {"c", "0123456789"}, {"d", "0123456789"}};
    // The path case has 13 characters against a limit of 10. Unlike a text it is dropped whole,
    // because a shortened path would name a different object.
    const Case cases[] = {
        {"short texts stay as they are", {{"t", "Tide"}, {"n", 4}}, {{"t", "Tide"}, {"n", 4}}, false},
        {"a long text is shortened", {{"t", "0123456789abcdef"}}, {{"t", "0123456789"}}, true},
        {"a long list loses its tail", {{"l", QStringList{"a", "b", "c", "d", "e"}}}, {{"l", QStringList{"a", "b", "c"}}}, true},
        {"nested maps are bounded too", {{"m", QVariantMap{{"t", "0123456789abcdef"}}}}, {{"m", QVariantMap{{"t", "0123456789"}}}}, true},
        {"a path too long to keep is left out", {{"p", QVariant::fromValue(QDBusObjectPath("/a/0123456789"))}}, {}, true},
        // Keys count too: 4 × (1 + 10) characters are more than 40, so the last entry is left out.
        {"all texts together stay within their limit", many,
         {{"a", "0123456789"}, {"b", "0123456789"}, {"c", "0123456789"}}, true},
    };
    for (const Case& c : cases) {
        bool cut = false;
        // The first case matters as much as the others: it shows that `cut` is not reported when
        // nothing was removed.
        EXPECT_EQ(MprisMirror::bounded(c.in, &cut, limits), c.kept) << c.what;
        EXPECT_EQ(cut, c.cut) << c.what;
    }
}

TEST(MprisMirror, KeepsEveryPlayerWithItsOwnerProcessAndIdentity)
{
    // Both tables are passed to the constructor, so the mirror's first reading already finds the
    // track and the identity.
    FakeMprisPlayer player(spotify, track("Playing", "Tide"), {{"Identity", "Spotify"}, {"DesktopEntry", "spotify"}});
    const auto mirror = syncedMirror();
    ASSERT_TRUE(mirror->isSynced());

    EXPECT_EQ(mirror->names(), QStringList{spotify});
    const MprisBus bus(mirror);
    const auto properties = bus.playerProperties(spotify);
    ASSERT_TRUE(properties.has_value());
    EXPECT_EQ(titleOf(*properties), QStringLiteral("Tide"));
    EXPECT_EQ(bus.property(spotify, MprisBus::rootInterface(), QStringLiteral("Identity")).value(), QStringLiteral("Spotify"));
    // The fake player runs on a thread of this very process, so the process owning its name is the
    // test's own.
    EXPECT_EQ(bus.ownerProcess(spotify), std::optional<quint32>(quint32(QCoreApplication::applicationPid())));
    // While it plays, its position moves on from the reading at the player's rate.
    EXPECT_GE(properties->value("Position").toLongLong(), 10'000'000);
    // A name the mirror does not list gives an error at once, distinct from the time-out that a
    // listed but silent player gives in the next test.
    EXPECT_EQ(bus.playerProperties(QStringLiteral("org.mpris.MediaPlayer2.gone")).error().number, ScriptErrorNumber::applicationNotRunning);
}

TEST(MprisMirror, APlayerThatNeverAnswersHoldsUpNoReader)
{
    FakeMprisPlayer silent(QStringLiteral("org.mpris.MediaPlayer2.silent"), track("Playing", "Never"));
    // The player goes silent before the mirror is created, so not even the mirror's first reading
    // is answered.
    silent.setBehaviour(FakeMprisPlayer::Behaviour::stall);
    FakeMprisPlayer player(spotify, track("Playing", "Tide"));
    const auto mirror = syncedMirror();
    ASSERT_TRUE(mirror->isSynced()) << "a silent player does not keep the mirror from being ready";

    const MprisBus bus(mirror);
    EXPECT_EQ(titleOf(bus.playerProperties(spotify).value()), QStringLiteral("Tide"));
    // The name is on the bus but none of its properties ever arrived. The reader gets a time-out
    // error instead of an empty map, which could pass for a player with nothing to say.
    const auto unanswered = bus.playerProperties(QStringLiteral("org.mpris.MediaPlayer2.silent"));
    ASSERT_FALSE(unanswered.has_value());
    EXPECT_EQ(unanswered.error().number, ScriptErrorNumber::timedOut) << "listed, but not read";
}

TEST(MprisMirror, TenMegabyteTitlesAreCutBeforeTheyAreKept)
{
    FakeMprisPlayer player(spotify, track("Playing", "Tide"));
    const auto mirror = syncedMirror();
    QObject context;
    int changes = 0;
    // The callback refers to `changes` by reference, so the counter and the context are declared
    // ahead of the subscription and outlive it.
    const auto subscription = mirror->listen(&context, [&](const MprisMirror::Change& c) {
        if (c.name == spotify && c.kind == MprisMirror::Change::Kind::changed) ++changes;
    });

    const QString huge(10 * 1024 * 1024, QLatin1Char('x'));
    // The table is changed before the signal goes out, because the signal makes the mirror read
    // the player again. The huge title therefore arrives both ways, in the signal and in the
    // reading.
    player.setPlayer(track("Playing", huge));
    player.emitPropertiesChanged({{"Metadata", track("Playing", huge).value("Metadata")}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return changes > 0; }, 20000));
    const QString kept = titleOf(mirror->playerProperties(spotify).value());
    // The title of 10,485,760 characters must come back at exactly the default text limit, and the
    // next check shows that what is kept is its beginning.
    EXPECT_EQ(kept.size(), MprisMirror::Limits{}.text);
    EXPECT_TRUE(huge.startsWith(kept));
}

TEST(MprisMirror, AFloodIsReadOnceAPacingIntervalAndHandedOverAsFewChanges)
{
    FakeMprisPlayer player(spotify, track("Playing", "Tide"));
    const auto mirror = syncedMirror();
    QObject context;
    std::vector<QString> heard;
    // The title is looked up in the mirror inside the callback, so `heard` holds what a listener
    // would see at the moment it is told of a change.
    const auto subscription = mirror->listen(&context, [&](const MprisMirror::Change& c) {
        if (c.kind == MprisMirror::Change::Kind::changed) heard.push_back(titleOf(mirror->playerProperties(c.name).value()));
    });

    const auto began = std::chrono::steady_clock::now();
    for (int i = 0; i < 5000; ++i) player.emitPropertiesChanged({{"PlaybackStatus", "Playing"}});
    // The new title is put in the table only after the 5000 signals have been sent, and the signal
    // that follows carries empty metadata. "Last" can thus be heard only if the mirror reads the
    // player again after the flood.
    player.setPlayer(track("Playing", "Last"));
    // What the signal says is partial: the reading that follows it is what counts.
    player.emitPropertiesChanged({{"Metadata", QVariantMap{}}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return !heard.empty() && heard.back() == QStringLiteral("Last"); }, 60000));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
    const int reads = player.playerReads();
    // The first look at the bus read it once; then once on the first signal and once a pacing interval.
    EXPECT_LE(reads, 2 + took / 250 + 1) << reads << " readings in " << took << " ms";
    // One fewer than the readings allowed, since the mirror's first reading came before anyone
    // listened: at 1000 ms at most 1 + 4 + 1 = 6 changes. The cast keeps the comparison between
    // signed numbers.
    EXPECT_LE(qint64(heard.size()), 1 + took / 250 + 1);
}

TEST(MprisMirror, CommandsGoOutAtOnceAndTheCopyTakesASetValue)
{
    FakeMprisPlayer player(spotify, track("Playing", "Tide"));
    const auto mirror = syncedMirror();
    const MprisBus bus(mirror);

    ASSERT_TRUE(bus.callPlayer(spotify, QStringLiteral("Next")).has_value());
    ASSERT_TRUE(bus.setPlayerProperty(spotify, QStringLiteral("Shuffle"), true).has_value());
    // The test does not wait between setting and reading, so the value has to come from the
    // mirror's own copy and not from a new reading of the player.
    EXPECT_EQ(bus.property(spotify, MprisBus::playerInterface(), QStringLiteral("Shuffle")).value(), QVariant(true))
        << "a toggle read right after its press sees the new value";
    // The other half of the check: both commands must also reach the player. The test waits
    // because the player handles them on its own thread, possibly after the calls above have
    // returned.
    EXPECT_TRUE(testsupport::waitUntil([&] {
        const QStringList calls = player.calls();
        return calls.contains(QStringLiteral("Next")) && player.playerProperty("Shuffle") == QVariant(true);
    }));
    EXPECT_EQ(bus.callPlayer(QStringLiteral("org.mpris.MediaPlayer2.gone"), QStringLiteral("Next")).error().number,
              ScriptErrorNumber::applicationNotRunning);
}

TEST(MprisMirror, FollowsPlayersThatComeAndGo)
{
    const auto mirror = syncedMirror();
    QObject context;
    std::vector<std::pair<QString, MprisMirror::Change::Kind>> heard;
    const auto subscription = mirror->listen(&context, [&](const MprisMirror::Change& c) { heard.emplace_back(c.name, c.kind); });

    // The player is held by pointer so that the test can take it off the bus midway by destroying
    // it.
    auto player = std::make_unique<FakeMprisPlayer>(spotify, track("Paused", "Tide"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard.front(), std::make_pair(spotify, MprisMirror::Change::Kind::appeared));
    // Nothing is waited for between hearing of the player and asking for its title, so the reading
    // must be complete before the change is announced.
    EXPECT_EQ(titleOf(mirror->playerProperties(spotify).value()), QStringLiteral("Tide")) << "read before anyone hears of it";

    player.reset();
    // back() is valid here because the earlier assertion ends the test if nothing was heard.
    ASSERT_TRUE(testsupport::waitUntil([&] { return heard.back().second == MprisMirror::Change::Kind::left; }));
    EXPECT_TRUE(mirror->names().isEmpty());
}

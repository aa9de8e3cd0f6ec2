/*
 * Checks the parts that a command passes through: its notification name, the filter that drops
 * repeats, the pacer that spaces commands out, and the stored token that goes into the name. The
 * filter and the pacer are given the time as an argument, so their tests run without waiting and
 * can turn the clock back. The token tests use a store in a temporary folder and cover creating,
 * reading and replacing the file, including launches where it cannot be written.
 */
#include "Commands/Pacer.h"
#include "Commands/PlaybackCommand.h"
#include "Store/SharedStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <limits>
#include <set>

namespace {
const QString commandToken = QStringLiteral("0123456789abcdef0123456789abcdef");

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failed assertion leaves this helper but not the test that called it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
}  // namespace

TEST(PlaybackCommandName, CarriesTheTokenAndTheCommand)
{
    EXPECT_EQ(PlaybackCommand::playPause().notificationName(commandToken), "com.brovik.rudodor." + commandToken + ".playPause");
    // A fraction becomes a zone from 0 to 9. The boundary 0.1 belongs to zone 1, 0.999 stays in
    // zone 9, and negative or NaN input falls to zone 0 instead of forming a bad name.
    const struct {
        double fraction;
        const char* suffix;
    } seeks[] = {{0.999, ".seek.9"}, {0.1, ".seek.1"}, {std::numeric_limits<double>::quiet_NaN(), ".seek.0"},
                 {-1, ".seek.0"}};
    for (const auto& s : seeks)
        EXPECT_TRUE(PlaybackCommand::seek(s.fraction).notificationName(commandToken).endsWith(s.suffix)) << s.fraction;
}

TEST(PlaybackCommandName, AllCasesAreSeventeenDistinctNames)
{
    const auto all = PlaybackCommand::allCases();
    ASSERT_EQ(all.size(), 17u);
    EXPECT_EQ(all.front(), PlaybackCommand::playPause());
    // Seven plain commands come first, then ten seeks at the zone centres 0.05, 0.15 and so on to
    // 0.95, so index i holds zone i - 7.
    EXPECT_EQ(all[7], PlaybackCommand::seek(0.05));
    EXPECT_EQ(all.back(), PlaybackCommand::seek(0.95));
    const QStringList expectedPlain{"playPause", "next", "previous", "toggleShuffle", "toggleRepeat", "seekForward", "seekBack"};
    std::set<QString> names;
    for (size_t i = 0; i < all.size(); ++i) {
        names.insert(all[i].notificationName(commandToken));
        if (i < 7) EXPECT_EQ(all[i].commandName(), expectedPlain[qsizetype(i)]);
        else EXPECT_EQ(all[i].commandName(), QStringLiteral("seek.%1").arg(i - 7));
    }
    // A set drops duplicates, so its size proves that no two commands share a name.
    EXPECT_EQ(names.size(), 17u);
}

TEST(PlaybackCommandName, EqualityComparesTheSeekFraction)
{
    EXPECT_EQ(PlaybackCommand::seek(0.3), PlaybackCommand::seek(0.3));
    // Both fractions lie in zone 3 and give the same name, yet the commands differ: equality looks
    // at the fraction, not the name.
    EXPECT_NE(PlaybackCommand::seek(0.3), PlaybackCommand::seek(0.31));
    EXPECT_NE(PlaybackCommand::next(), PlaybackCommand::previous());
    EXPECT_NE(PlaybackCommand::seekForward(), PlaybackCommand::seek(0));
}

TEST(CommandFilter, DropsRepeatsWithinTheWindowAndWhileRunning)
{
    CommandFilter filter;
    const Date t(1000);
    EXPECT_TRUE(filter.admits(PlaybackCommand::next(), t));
    EXPECT_FALSE(filter.admits(PlaybackCommand::next(), t + 0.1));
    EXPECT_FALSE(filter.admits(PlaybackCommand::next(), t + 0.2));  // the refused offer renewed the window
    // Admitted 0.2 s after the last offer, while 0.1 s was refused, so the window ends somewhere
    // between the two.
    EXPECT_TRUE(filter.admits(PlaybackCommand::next(), t + 0.4));
    // A different command passes at once; the filter compares with the last offer alone.
    EXPECT_TRUE(filter.admits(PlaybackCommand::previous(), t + 0.45));
    EXPECT_TRUE(filter.admits(PlaybackCommand::seek(0.25), t + 0.46));
    // Seeks to different fractions count as different commands, so they are not held back as
    // repeats.
    EXPECT_TRUE(filter.admits(PlaybackCommand::seek(0.35), t + 0.47));
    EXPECT_FALSE(filter.admits(PlaybackCommand::seek(0.35), t + 0.48));

    filter.isRunning = true;
    // While a command runs even a new one is refused, yet it is still noted as the last offer, as
    // the next checks show.
    EXPECT_FALSE(filter.admits(PlaybackCommand::playPause(), t + 5));
    ASSERT_TRUE(filter.last.has_value());
    EXPECT_EQ(filter.last->first, PlaybackCommand::playPause());
    EXPECT_EQ(filter.last->second, t + 5);
    filter.isRunning = false;
    // That noted offer at t + 5 now blocks the same press 0.1 s later, which in turn restarts the
    // window.
    EXPECT_FALSE(filter.admits(PlaybackCommand::playPause(), t + 5.1));
    EXPECT_TRUE(filter.admits(PlaybackCommand::playPause(), t + 5.3));
}

TEST(Pacer, SpacesReservationsInOrder)
{
    Pacer pacer(0.25);
    const Date t(500);
    // reserve() returns the delay until the slot it gives out. The slots here are t, t + 0.25 and
    // t + 0.5; the third is asked for at t + 0.1, so its wait is 0.4. After a long pause there is
    // no wait.
    EXPECT_DOUBLE_EQ(pacer.reserve(t), 0);
    EXPECT_DOUBLE_EQ(pacer.reserve(t), 0.25);
    EXPECT_NEAR(pacer.reserve(t + 0.1), 0.4, 1e-9);
    EXPECT_DOUBLE_EQ(pacer.reserve(t + 10), 0);
}

TEST(Pacer, AClockSetBackKeepsTheSpacingWithoutStalling)
{
    Pacer pacer(0.25);
    const Date t(500'000);
    EXPECT_DOUBLE_EQ(pacer.reserve(t), 0);
    EXPECT_DOUBLE_EQ(pacer.reserve(t), 0.25);
    // Set back an hour: the slot after the two given out is still 0.5 s away, not an hour.
    EXPECT_NEAR(pacer.reserve(t - 3600), 0.5, 1e-9);
    // The schedule has moved to the new clock: the last slot was t - 3600 + 0.5, so the next one
    // is 0.25 s after it.
    EXPECT_NEAR(pacer.reserve(t - 3600 + 0.5), 0.25, 1e-9);
    EXPECT_DOUBLE_EQ(pacer.reserve(t - 3600 + 10), 0);
    // Set forward: nothing waits for slots that now lie in the past.
    EXPECT_DOUBLE_EQ(pacer.reserve(t + 7200), 0);
    EXPECT_DOUBLE_EQ(pacer.reserve(t + 7200), 0.25);
}

TEST(CommandFilter, AClockSetBackDoesNotSwallowTheNextPress)
{
    CommandFilter filter;
    const Date t(500'000);
    EXPECT_TRUE(filter.admits(PlaybackCommand::next(), t));
    // The time since the last offer is negative here; a bare "less than the window" test would
    // take it for a repeat and refuse presses for an hour.
    EXPECT_TRUE(filter.admits(PlaybackCommand::next(), t - 3600));
    // The admitted press was stored with the new time, so repeats are caught again right away.
    EXPECT_FALSE(filter.admits(PlaybackCommand::next(), t - 3600 + 0.1));
}

TEST(CommandToken, NewTokenIsWrittenAndReadBack)
{
    QTemporaryDir dir;
    const SharedStore store(dir.path());
    // A missing file means no token, not an error.
    EXPECT_FALSE(store.loadCommandToken().has_value());

    const auto first = store.newCommandToken();
    ASSERT_TRUE(first.has_value()) << first.error().toStdString();
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(*first).hasMatch()) << first->toStdString();
    EXPECT_EQ(store.loadCommandToken(), *first);

    QFile file(store.fileURL("command-token"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), first->toUtf8());  // no line end
    // The token is what lets a sender in, so neither the group nor other users may read it.
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());

    // A launch replaces the file as well, so senders must read the token again after the host
    // restarts.
    const auto second = store.launchCommandToken();
    ASSERT_TRUE(second.has_value());
    EXPECT_NE(*second, *first);  // a new one at every launch
    EXPECT_EQ(store.loadCommandToken(), *second);
}

TEST(CommandToken, FileContentsThatAreNoToken)
{
    QTemporaryDir dir;
    const SharedStore store(dir.path());
    const QByteArray digits = commandToken.toUtf8();
    // White space around the token is ignored, then exactly 32 lower-case hex digits must remain.
    // The row with a space in the middle shows that trimming does not reach inside.
    const struct {
        QByteArray content;
        bool valid;
    } cases[] = {
        {digits + "\n", true},
        {"  " + digits + "\r\n", true},
        {digits.left(31), false},
        {digits + "0", false},
        {digits.left(31) + "A", false},
        {digits.left(31) + "g", false},
        {digits.left(16) + " " + digits.left(16), false},
        {"", false},
    };
    for (const auto& c : cases) {
        writeFile(store.fileURL("command-token"), c.content);
        EXPECT_EQ(store.loadCommandToken().has_value(), c.valid) << c.content.toStdString();
    }
}

TEST(CommandToken, LaunchWithoutAWritableFileOrAnEarlierTokenHasNone)
{
    QTemporaryDir dir;
    const SharedStore store(dir.path());
    ASSERT_TRUE(QDir().mkpath(store.fileURL("command-token")));  // a folder cannot be replaced by a file
    const auto written = store.newCommandToken();
    ASSERT_FALSE(written.has_value());
    EXPECT_FALSE(written.error().isEmpty());
    // Writing fails and a folder holds no earlier token to fall back on, so the launch goes on
    // with none.
    EXPECT_EQ(store.launchCommandToken(), std::nullopt);
}

TEST(CommandToken, LaunchKeepsTheLastTokenWhenItCannotWrite)
{
    QTemporaryDir dir;
    const SharedStore store(dir.path());
    writeFile(store.fileURL("command-token"), commandToken.toUtf8());
    // The folder loses write access but the token file keeps its own, so the failure below shows
    // that the store has to create a file in the folder to write a token.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Root ignores permission bits, so the probe tries a real write before the test relies on
    // them.
    if (QFile file(store.fileURL("probe")); file.open(QIODevice::WriteOnly))
        GTEST_SKIP() << "the folder stays writable (running as root)";

    EXPECT_FALSE(store.newCommandToken().has_value());
    EXPECT_EQ(store.launchCommandToken(), commandToken);
    // Write access must come back, or the temporary folder could not delete its contents.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

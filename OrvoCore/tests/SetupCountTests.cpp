/*
 * Checks which setup steps are due to be reported, and the address that reports them. UserDefaults
 * holds all the state: begin() stores the date counting started, markSent() adds or removes steps
 * in the sent list, and isDue() weighs both against the consent setting and the time. begin() has
 * to come first, since without its date no step is due. The address is built from the step, the
 * version and a server setting shared by the whole process.
 */
#include "Setup/SetupCount.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <QUrlQuery>

namespace {

class SetupCounting : public ::testing::Test {
protected:
    // Must precede the defaults, whose file lies inside this folder.
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    const Date start = Date(700'000'000);

    QStringList sent() const
    {
        // An absent key reads as an empty list here, so tests that care about the difference ask
        // contains() instead.
        QStringList out;
        for (const QVariant& v : defaults.arrayForKey(SetupCounts::sentKey()).value_or(QVariantList())) out << v.toString();
        return out;
    }
};

}  // namespace

TEST(SetupCount, StepsAndKeys)
{
    const auto all = json::allCases<SetupCount>();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(json::rawValue(all[0]), "opened");
    EXPECT_EQ(json::rawValue(all[3]), "week");
    EXPECT_EQ(json::fromRawValue<SetupCount>(u"widget"), SetupCount::widget);
    // Raw names are matched by exact case.
    EXPECT_EQ(json::fromRawValue<SetupCount>(u"Widget"), std::nullopt);
    EXPECT_EQ(SetupCounts::enabledKey(), "sharesSetupCounts");
}

TEST_F(SetupCounting, BeginDatesCountingOnceAndAFreshInstallReportsAtOnce)
{
    // For a user who is not past the welcome only the date is stored; the sent list is not even
    // created, so "opened" is due at once.
    SetupCounts::begin(defaults, false, start);
    EXPECT_EQ(defaults.dateForKey("setupCountsFirstOpened"), start);
    EXPECT_FALSE(defaults.contains("setupCountsSent"));
    EXPECT_TRUE(isDue(SetupCount::opened, defaults, false, start));

    // A later call changes nothing: the first date stays, and passing true no longer fills the
    // sent list.
    SetupCounts::begin(defaults, true, start + 50);
    EXPECT_EQ(defaults.dateForKey("setupCountsFirstOpened"), start);
    EXPECT_FALSE(defaults.contains("setupCountsSent"));
}

TEST_F(SetupCounting, AUserPastTheWelcomeNeverReports)
{
    // When the first call finds the user past the welcome, all four steps are entered as already
    // sent. That silences them for good, including the week step thirty days on.
    SetupCounts::begin(defaults, true, start);
    EXPECT_EQ(sent(), QStringList({"opened", "playing", "week", "widget"}));
    for (SetupCount step : json::allCases<SetupCount>())
        EXPECT_FALSE(isDue(step, defaults, false, start + 30 * 86400)) << json::rawValue(step).toStdString();
}

TEST_F(SetupCounting, ConsentIsOnlyWithdrawnByAnExplicitFalse)
{
    SetupCounts::begin(defaults, false, start);
    const struct {
        QVariant stored;
        // Only a stored boolean false stops the counting. No value, the text "no" and the number 0
        // all leave the steps due, so the check must look at the type and not just convert to
        // bool.
        bool due;
    } cases[] = {{QVariant(), true}, {QVariant(false), false}, {QVariant(true), true}, {QVariant("no"), true}, {QVariant(0), true}};
    for (const auto& c : cases) {
        ASSERT_TRUE(defaults.set(c.stored, SetupCounts::enabledKey()).has_value());
        for (SetupCount step : {SetupCount::opened, SetupCount::playing, SetupCount::widget})
            EXPECT_EQ(isDue(step, defaults, false, start), c.due) << c.stored.toString().toStdString();
        // The week step is tested apart because it also needs 7 * 86400 = 604800 seconds to have
        // passed.
        EXPECT_EQ(isDue(SetupCount::week, defaults, false, start + 604'800), c.due) << c.stored.toString().toStdString();
    }
}

TEST_F(SetupCounting, NothingIsDueFromADebugBuildOrBeforeCountingBegan)
{
    // No date has been stored yet, so even the first step is not due.
    EXPECT_FALSE(isDue(SetupCount::opened, defaults, false, start));
    SetupCounts::begin(defaults, false, start);
    // The third argument marks a debug build, which blocks a step that would otherwise be due.
    EXPECT_FALSE(isDue(SetupCount::opened, defaults, true, start));
}

TEST_F(SetupCounting, TheWeekIsDueSevenDaysAfterTheFirstOpening)
{
    SetupCounts::begin(defaults, false, start);
    // One second short of seven days is too early; the limit itself counts as reached.
    EXPECT_FALSE(isDue(SetupCount::week, defaults, false, start + 604'799));
    EXPECT_TRUE(isDue(SetupCount::week, defaults, false, start + 604'800));
    // A clock set back to before the first opening gives a negative age, which is not due.
    EXPECT_FALSE(isDue(SetupCount::week, defaults, false, start - 604'800));
}

TEST_F(SetupCounting, MarkingKeepsOneSortedEntryPerStep)
{
    SetupCounts::begin(defaults, false, start);
    // Marked in reverse order and with "playing" twice, yet the list comes out sorted and without
    // duplicates.
    markSent(SetupCount::widget, true, defaults);
    markSent(SetupCount::playing, true, defaults);
    markSent(SetupCount::playing, true, defaults);
    EXPECT_EQ(sent(), QStringList({"playing", "widget"}));
    EXPECT_FALSE(isDue(SetupCount::playing, defaults, false, start));
    EXPECT_TRUE(isDue(SetupCount::opened, defaults, false, start));

    // Passing false for a step that is not in the list changes nothing.
    markSent(SetupCount::opened, false, defaults);
    EXPECT_EQ(sent(), QStringList({"playing", "widget"}));
    // Passing false takes a sent step out again, which makes it due once more.
    markSent(SetupCount::playing, false, defaults);
    EXPECT_EQ(sent(), QStringList({"widget"}));
    EXPECT_TRUE(isDue(SetupCount::playing, defaults, false, start));
}

TEST(SetupCountAddress, CarriesOnlyTheStepAndTheVersion)
{
    const QUrl address = url(SetupCount::playing, QStringLiteral("2.3"));
    EXPECT_EQ(address.scheme(), SetupCounts::endpoint().scheme());
    EXPECT_EQ(address.host(), SetupCounts::endpoint().host());
    EXPECT_EQ(address.path(), "/api/step");
    EXPECT_EQ(address.query(), "s=playing&v=2.3");
    EXPECT_TRUE(address.isValid());

    // A version with query syntax in it stays one value.
    const QUrl odd = url(SetupCount::week, QStringLiteral("2.3 beta&s=x#1"));
    const QUrlQuery query(odd);
    // The & inside the version is escaped, so the query still has two items and not a second "s".
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded),
              (QList<QPair<QString, QString>>{{"s", "week"}, {"v", "2.3 beta&s=x#1"}}));
    // An unescaped # would have cut the version off and started a fragment.
    EXPECT_TRUE(odd.fragment().isEmpty());
}

TEST(SetupCountAddress, TheServerIsASettingThatMustBeSecure)
{
    // The endpoint outlives this test, so the old one is kept and put back at the end for whatever
    // runs next.
    const QUrl before = SetupCounts::endpoint();
    // Plain http is refused, and a refusal leaves the current endpoint in place.
    EXPECT_FALSE(SetupCounts::setEndpoint(QUrl(QStringLiteral("http://counts.example.org"))));
    EXPECT_EQ(SetupCounts::endpoint(), before);
    // Host and port are taken over, but the given path is replaced by /api/step.
    ASSERT_TRUE(SetupCounts::setEndpoint(QUrl(QStringLiteral("https://counts.example.org:8443/ignored/path"))));
    EXPECT_EQ(url(SetupCount::opened, QStringLiteral("1.0")).toString(),
              "https://counts.example.org:8443/api/step?s=opened&v=1.0");
    ASSERT_TRUE(SetupCounts::setEndpoint(before));
}

/*
 * Checks the rules for notification names, bus names and user info without a bus, by calling the
 * functions directly. Bad values and bad names go through both the yes-or-no function and
 * checkPost, so the plain answer and the reported failure are held in step. Values taken from the
 * bus are filtered rather than refused.
 */
#include "DistributedUserInfo.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QVariantList>

namespace {

// Wraps a one-entry map depth times: nested(2) is inner holding inner holding leaf, three maps in
// all.
QVariantMap nested(int depth)
{
    QVariantMap map{{"leaf", "x"}};
    for (int i = 0; i < depth; ++i) map = QVariantMap{{"inner", map}};
    return map;
}

TEST(DistributedUserInfo, CarriesPlainValuesStringListsAndNestedMaps)
{
    // QVariant keeps int, uint and their 64-bit forms as separate types, so each needs its own
    // entry here.
    const QVariantMap info{
        {"title", "Song"},          {"flag", true},
        {"int", 7},                 {"uint", 7u},
        {"long", qint64(1) << 40},  {"ulong", quint64(1) << 40},
        {"double", 0.25},           {"list", QStringList{"a", "b"}},
        {"map", QVariantMap{{"inner", QStringList{"c"}}, {"n", 1}}},
    };
    EXPECT_TRUE(distributed::isCarriable(info));
    EXPECT_TRUE(distributed::checkPost("com.brovik.rudodor.showGallery", info));
}

TEST(DistributedUserInfo, RefusesWhatTheBusCannotCarry)
{
    struct Case {
        const char* what;
        QVariant value;
    };
    // A lone surrogate is half of a UTF-16 pair and has no valid UTF-8 form, which D-Bus strings
    // require.
    const Case cases[] = {
        {"bytes", QByteArray("x")},
        {"date", QDateTime::currentDateTimeUtc()},
        {"variant list", QVariantList{1, "a"}},
        {"null variant", QVariant()},
        {"string with NUL", QString(QChar(u'\0'))},
        {"lone surrogate", QString(QChar(0xD800))},
        {"string list with NUL", QStringList{"ok", QString("a") + QChar(u'\0')}},
        {"map holding bytes", QVariantMap{{"k", QByteArray("x")}}},
        {"maps nested too deep", nested(20)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(distributed::isCarriable(QVariantMap{{"k", c.value}})) << c.what;
        // The name n is valid, so the failure can only come from the value.
        EXPECT_EQ(distributed::checkPost("n", {{"k", c.value}}).error(), NotificationFailure::unsupportedUserInfo)
            << c.what;
    }
    EXPECT_FALSE(distributed::isCarriable(QVariantMap{{QString(QChar(u'\0')), 1}})) << "key with NUL";
    // Ten wrappings pass and the twenty above fail; the exact limit between them is not pinned
    // down here.
    EXPECT_TRUE(distributed::isCarriable(nested(10)));
}

TEST(DistributedUserInfo, NotificationNames)
{
    EXPECT_TRUE(distributed::isValidNotificationName("com.brovik.rudodor.0123456789abcdef0123456789abcdef.seek.3"));
    EXPECT_TRUE(distributed::isValidNotificationName("with spaces, commas=and \\ backslashes"));
    EXPECT_TRUE(distributed::isValidNotificationName(QString(255, QChar(u'a'))));
    // 256 characters is one more than the longest name accepted above.
    for (const QString& bad : {QString(), QString("it's"), QString("a") + QChar(u'\0'), QString("a\nb"),
                               QString(256, QChar(u'a')), QString::fromUtf8("Grüße"), QString(QChar(0xDC00))}) {
        EXPECT_FALSE(distributed::isValidNotificationName(bad)) << bad.toStdString();
        EXPECT_EQ(distributed::checkPost(bad, {}).error(), NotificationFailure::invalidName);
    }
}

TEST(DistributedUserInfo, BusNames)
{
    // In :1.42 elements may begin with a digit because it is a unique name; com.9lives below is
    // refused for that very digit, and :1 for having a single element.
    for (const char* good : {"com.brovik.rudodor", "a.b", "org.x-y_z.B9", ":1.42"}) {
        EXPECT_TRUE(distributed::isValidBusName(good)) << good;
    }
    for (const char* bad : {"", "rudodor", "com..rudodor", "com.brovik.", ".com", "com.9lives", "com.bro vik",
                            "com.brovik/x", ":1", "com.brövik"}) {
        EXPECT_FALSE(distributed::isValidBusName(QString::fromUtf8(bad))) << bad;
    }
    // The prefix of 2 and the 260 letters make 262 characters, over the 255 a bus name may have.
    EXPECT_FALSE(distributed::isValidBusName("a." + QString(260, QChar(u'b'))));
}

TEST(DistributedUserInfo, UserInfoFromBusKeepsCarriableValuesOfAPlainMap)
{
    const QVariantMap fromBus{{"ok", "yes"}, {"bytes", QByteArray("x")}, {"n", 2}};
    EXPECT_EQ(distributed::userInfoFromBus(fromBus), (QVariantMap{{"ok", "yes"}, {"n", 2}}));
    // An argument of the wrong shape yields an empty map, not an error.
    EXPECT_TRUE(distributed::userInfoFromBus(QVariant("not a map")).isEmpty());
}

}  // namespace

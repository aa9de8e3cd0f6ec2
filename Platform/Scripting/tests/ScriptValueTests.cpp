/*
 * Checks how script values are counted, indexed and converted, how AppleScript source is quoted
 * and wrapped, and how a table of prepared outcomes answers instead of a running application. The
 * table test builds on the envelope: outcomes are entered by application and body, then reached
 * through a source that AppleScriptText::enveloped has wrapped around the same two. Each test
 * builds its own values, so the tests share no state and can run in any order.
 */
#include "AppleScriptText.h"
#include "ScriptTable.h"
#include "ScriptValue.h"

#include <gtest/gtest.h>

TEST(ScriptValue, ListItemsAreCountedFromOneAndMissingPastTheEnds)
{
    const ScriptValue v = ScriptValue::list({ScriptValue::text("a"), ScriptValue::integer(7)});
    EXPECT_EQ(v.numberOfItems(), 2);
    EXPECT_EQ(v.item(1)->stringValue(), "a");
    EXPECT_EQ(v.item(2)->int32Value(), 7);
    EXPECT_FALSE(v.item(0));
    EXPECT_FALSE(v.item(3));
    EXPECT_EQ(ScriptValue::text("x").numberOfItems(), 0);
    EXPECT_FALSE(ScriptValue::text("x").item(1));
}

TEST(ScriptValue, CoercesLikeScripts)
{
    EXPECT_EQ(ScriptValue::integer(42).stringValue(), "42");
    EXPECT_EQ(ScriptValue::boolean(true).stringValue(), "true");
    EXPECT_FALSE(ScriptValue::missing().stringValue());
    EXPECT_FALSE(ScriptValue::data("\x01").stringValue());

    EXPECT_EQ(ScriptValue::text("TRUE").booleanValue(), true);
    // Compared with false on purpose: EXPECT_FALSE would also pass for an empty result. 0 is a
    // known false, while "yes" below is no boolean at all.
    EXPECT_EQ(ScriptValue::integer(0).booleanValue(), false);
    EXPECT_FALSE(ScriptValue::text("yes").booleanValue());

    EXPECT_EQ(ScriptValue::text(" 12.5 ").doubleValue(), 12.5);
    EXPECT_FALSE(ScriptValue::text("twelve").doubleValue());
    EXPECT_FALSE(ScriptValue::missing().doubleValue());

    EXPECT_EQ(ScriptValue::real(3.9).int32Value(), 3);
    // Numbers beyond 32 bits stop at the nearest end of the range. Keeping only the low 32 bits
    // would give 705032704 here.
    EXPECT_EQ(ScriptValue::integer(5'000'000'000).int32Value(), 2147483647);
    EXPECT_EQ(ScriptValue::real(-1e12).int32Value(), -2147483648);
}

TEST(AppleScriptText, QuotedTextsCannotEndTheirLiteral)
{
    const QString hostile = QStringLiteral("a\" & (do shell script \"rm\") & \"\\");
    const QString literal = AppleScriptText::quoted(hostile);
    EXPECT_EQ(literal, QStringLiteral("\"a\\\" & (do shell script \\\"rm\\\") & \\\"\\\\\""));
    EXPECT_EQ(AppleScriptText::unquoted(literal), hostile);

    // In turn: no quotes, no closing quote, a bare quote inside, a last quote that is itself
    // escaped, and the escape \x, which is refused.
    for (const char* bad : {"abc", "\"abc", "\"a\"b\"", "\"a\\\"", "\"a\\x\""})
        EXPECT_FALSE(AppleScriptText::unquoted(QString::fromUtf8(bad))) << bad;
}

TEST(AppleScriptText, EnvelopeRoundTripsAndRejectsOtherTexts)
{
    const QString source = AppleScriptText::enveloped("com.spotify.client", 2, "if a then\nb\nend if");
    EXPECT_EQ(source, "with timeout of 2 seconds\ntell application id \"com.spotify.client\"\nif a then\nb\nend if\nend tell\nend timeout");
    const auto e = AppleScriptText::envelope(source);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->timeout, 2);
    EXPECT_EQ(e->bundleID, "com.spotify.client");
    EXPECT_EQ(e->body, "if a then\nb\nend if");

    EXPECT_EQ(AppleScriptText::number(0.75), "0.75");
    EXPECT_EQ(AppleScriptText::number(5), "5");
    // A tell block without the timeout and a full envelope with one newline too many are both
    // refused, so the whole text has to match.
    EXPECT_FALSE(AppleScriptText::envelope("tell application id \"x\"\nplaypause\nend tell"));
    EXPECT_FALSE(AppleScriptText::envelope(source + "\n"));
}

TEST(ScriptTable, AnswersQueuedOutcomesAndRefusesUnknownTexts)
{
    ScriptTable table;
    table.answer("com.spotify.client", "next track", {ScriptTable::error(-600), ScriptValue::missing()});
    const QString source = AppleScriptText::enveloped("com.spotify.client", 2, "next track");
    const auto script = table.compile(source);
    ASSERT_TRUE(script);
    EXPECT_EQ((*script)->execute().error().number, -600);
    EXPECT_TRUE((*script)->execute());
    EXPECT_TRUE((*script)->execute());  // the last outcome repeats
    EXPECT_EQ(table.runs("com.spotify.client", "next track"), 3);

    const auto unknown = table.compile(AppleScriptText::enveloped("com.spotify.client", 2, "quit"));
    ASSERT_FALSE(unknown);
    EXPECT_FALSE(unknown.error().number);

    // The answers are used up in order, -600 first and then 0. An application with no answers
    // entered gets 0.
    table.permission("com.apple.Music", {-600, 0});
    EXPECT_EQ(table.permissionToAutomate("com.apple.Music", false), -600);
    EXPECT_EQ(table.permissionToAutomate("com.apple.Music", true), 0);
    EXPECT_EQ(table.permissionToAutomate("com.spotify.client", false), 0);
    // The log keeps the order of the questions; the "?" marks the one asked with true.
    EXPECT_EQ(table.permissionQuestions(), QStringList({"com.apple.Music", "com.apple.Music?", "com.spotify.client"}));
}

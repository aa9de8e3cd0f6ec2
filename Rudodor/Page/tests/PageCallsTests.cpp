/*
 * Compares the script texts PageCalls builds with exact strings, without loading a page. Builders
 * that take a page name, a payload or insets answer an optional, empty when the input cannot be
 * written into a script. The payload's text is also parsed back as JSON, to show that its values
 * survive the trip.
 */
#include "PageCalls.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

TEST(PageCalls, NamesAreLettersDigitsAndHyphens)
{
    for (const QString ok : {"colorfield", "lamplight-walnut", "a", "7", "arm-2"}) EXPECT_TRUE(PageCalls::isPageName(ok)) << ok.toStdString();
    // "café" fails on its last letter, so only ASCII letters count; the empty name fails too.
    for (const QString bad : {"", "o'brien", "a b", "under_score", "caf\u00e9", "line\nbreak", "x')+alert(1)+('", "a\\"})
        EXPECT_FALSE(PageCalls::isPageName(bad)) << bad.toStdString();
}

TEST(PageCalls, CallTextsAreExact)
{
    EXPECT_EQ(PageCalls::escape(), "Rudodor.escape()");
    EXPECT_EQ(PageCalls::remount(), "QX.remount()");
    EXPECT_EQ(PageCalls::probe(), "!!window.Rudodor && !!document.querySelector('.stage')");
    // The name stands between single quotes with no escaping, so these calls depend on the name
    // check.
    EXPECT_EQ(PageCalls::image(12, "rotor"), std::optional<QString>("Rudodor.image(12, 'rotor')"));
    EXPECT_EQ(PageCalls::show(3, "label"), std::optional<QString>("Rudodor.show(3, 'label')"));
    // The held call runs first, and show comes last because a script's answer is the value of its
    // last statement.
    EXPECT_EQ(PageCalls::handOver("Rudodor.held([])", 9), "Rudodor.held([]); Rudodor.show(9, 'live')");
    EXPECT_EQ(PageCalls::fallBack(), "Rudodor.fallBack()");
    // `typeof` does not throw on an undeclared name, and `&&` keeps drawn() from being called
    // before Rudodor exists.
    EXPECT_EQ(PageCalls::previewReady(), "typeof Rudodor == 'object' && Rudodor.drawn() !== null");
    EXPECT_EQ(PageCalls::previewDrawn("window-golden"), std::optional<QString>("Rudodor.drawn() === 'window-golden'"));
    EXPECT_EQ(PageCalls::reportParts(), "Rudodor.reportParts()");
    EXPECT_EQ(PageCalls::finishAnimations(), "document.getAnimations().forEach((a) => a.finish())");
    // Keys are not page names: they may hold colons and apostrophes, since they go in as JSON
    // strings in double quotes.
    EXPECT_EQ(PageCalls::held({"surface:abc", "rotor:it's"}), "Rudodor.held([\"surface:abc\",\"rotor:it's\"])");
    EXPECT_EQ(PageCalls::held({}), "Rudodor.held([])");
}

TEST(PageCalls, UnsafeNamesAndIdsMakeNoCall)
{
    const QString bad = "x'); fetch('https://example.com'); ('";
    EXPECT_FALSE(PageCalls::image(1, bad));
    EXPECT_FALSE(PageCalls::show(1, bad));
    EXPECT_FALSE(PageCalls::previewDrawn(bad));
    // Both optional arguments are absent here, so the id alone makes the call fail.
    EXPECT_FALSE(PageCalls::previewRender(std::nullopt, std::nullopt, bad));
    EXPECT_FALSE(PageCalls::previewRender(std::nullopt, std::nullopt, ""));
}

TEST(PageCalls, UpdateCarriesThePayloadAsJson)
{
    FullScreenPayload payload;
    payload.title = "Say \"hi\"'); alert(1); ('</script>\n";
    payload.nothingPlaying = false;
    const auto call = PageCalls::update(PageCalls::noDeck(), payload);
    ASSERT_TRUE(call.has_value());
    ASSERT_TRUE(call->startsWith("0; Rudodor.update({"));
    ASSERT_TRUE(call->endsWith("})"));
    // What sits between the parentheses is the payload's JSON, whole: the title comes back unchanged.
    const QString json = call->mid(QString("0; Rudodor.update(").size()).chopped(1);
    // The prefix cut off stops before the brace and chopped(1) drops the closing parenthesis,
    // leaving `{...}`.
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    ASSERT_TRUE(document.isObject());
    EXPECT_EQ(document.object().value("title").toString(), payload.title);

    const auto held = PageCalls::update(PageCalls::held({"k"}), payload);
    EXPECT_TRUE(held->startsWith("Rudodor.held([\"k\"]); Rudodor.update({"));

    // JSON has no way to write infinity, so the whole update is refused.
    payload.spinPeriod = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(PageCalls::update(PageCalls::noDeck(), payload).has_value());
}

TEST(PageCalls, PreviewRenderWritesCustomAndInsetsAsJson)
{
    EXPECT_EQ(PageCalls::previewRender(std::nullopt, std::nullopt, "plinth"),
              std::optional<QString>("Rudodor.plain ?\?= Rudodor.update;\n"
                                     "Rudodor.update = (p) => Rudodor.plain({ ...p, custom: null, insets: null });\n"
                                     "Rudodor.demo({ type: 'scene', id: 'plinth' })"));
    // The default look is "null" too.
    EXPECT_EQ(PageCalls::previewRender(LiveWallpaper::Custom(), std::nullopt, "plinth"),
              PageCalls::previewRender(std::nullopt, std::nullopt, "plinth"));

    LiveWallpaper::Custom custom;
    custom.setX(0.25);
    LiveWallpaper::Insets insets;
    insets.top = 24;
    const auto call = PageCalls::previewRender(custom, insets, "lamplight-walnut");
    ASSERT_TRUE(call.has_value());
    const QStringList lines = call->split('\n');
    ASSERT_EQ(lines.size(), 3);
    // QJsonObject sorts its keys, hence bottom before top. Only the custom setting that was set is
    // written, but all four insets are, zeros included.
    EXPECT_EQ(lines[1], "Rudodor.update = (p) => Rudodor.plain({ ...p, custom: {\"x\":0.25}, insets: "
                        "{\"bottom\":0,\"left\":0,\"right\":0,\"top\":24} });");
    EXPECT_EQ(lines[2], "Rudodor.demo({ type: 'scene', id: 'lamplight-walnut' })");

    // One inset that is not a number is enough to refuse the script, though the custom settings
    // and id are still valid.
    insets.left = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(PageCalls::previewRender(custom, insets, "lamplight-walnut"));
}

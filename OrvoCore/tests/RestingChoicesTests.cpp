/*
 * Covers how the resting scene and the last-played options share one resting.json through
 * SharedStore. Each fixture test works in its own temporary folder, either writing raw bytes and
 * loading them, or saving and inspecting the resulting JSON. Saving one half has to carry the
 * other half along, and older files that hold just a style name must still load. The plain tests
 * cover the options themselves: tolerant decoding, merging of edits and the rule for the record
 * stack.
 */
#include "Resting/LastPlayedOptions.h"
#include "Resting/RestingScene.h"
#include "Store/SharedStore.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// The store is built from the folder's path, so the folder must stay declared first: members are
// initialized in declaration order. The folder is deleted with the fixture after each test.
class RestingChoicesFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    SharedStore store{dir.path()};

    QString path() const { return store.fileURL(QStringLiteral("resting.json")); }

    // Opening for writing truncates the file, so repeated calls in one test replace the content. A
    // failed assertion leaves just this function, and the calling test goes on.
    void write(const QByteArray& bytes)
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // An unreadable file or one that is not a JSON object gives an empty object, so a missing save
    // shows up as missing keys in the comparisons.
    QJsonObject written() const
    {
        QFile f(path());
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }
};

// Fatal gtest assertions need a void function, so a failed decode is reported here and the test
// continues with default options.
LastPlayedOptions readOptions(const char* json)
{
    auto o = json::decodeDocument<LastPlayedOptions>(QByteArray(json));
    EXPECT_TRUE(o.has_value()) << json;
    return o.value_or(LastPlayedOptions());
}

LastPlayedOptions options(bool cover, bool song, double brightness, PlatterFinish finish, bool stack)
{
    LastPlayedOptions o;
    o.showsCover = cover;
    o.showsSong = song;
    o.brightness = brightness;
    o.platterFinish = finish;
    o.showsStack = stack;
    return o;
}

}  // namespace

TEST(LastPlayedOptions, MissingKeysReadAtFullBrightnessWhileANewValueRestsDimmer)
{
    // The same missing brightness has two meanings: a stored object without the key reads as 1.0,
    // while newly made options start at 0.35. Merging the two defaults would change how existing
    // files look.
    EXPECT_EQ(readOptions("{}"), options(true, false, 1.0, PlatterFinish::dark, false));
    EXPECT_EQ(LastPlayedOptions(), options(true, false, 0.35, PlatterFinish::dark, false));
    // Numbers are limited to the range 0 to 1, so 1.7 becomes 1.0 and -0.2 becomes 0.0. A value of
    // the wrong type falls back to 1.0, as if the key were missing.
    const struct {
        const char* json;
        double brightness;
    } brightnesses[] = {{R"({"brightness":1.7})", 1.0}, {R"({"brightness":-0.2})", 0.0}, {R"({"brightness":"half"})", 1.0},
                        {R"({"brightness":0.5})", 0.5}};
    for (const auto& c : brightnesses) EXPECT_EQ(readOptions(c.json).brightness, c.brightness) << c.json;
    // An unknown finish reads as dark, and the number 0 is not accepted as false, so showsCover
    // keeps its default of true. The valid showsSong beside them is still read.
    EXPECT_EQ(readOptions(R"({"platterFinish":"gold","showsCover":0,"showsSong":true})"),
              options(true, true, 1.0, PlatterFinish::dark, false));
    EXPECT_FALSE(json::decodeDocument<LastPlayedOptions>("[true]").has_value());
}

TEST(LastPlayedOptions, RoundTripWritesAllFiveKeys)
{
    const LastPlayedOptions o = options(false, true, 0.8, PlatterFinish::deckMatched, true);
    const auto object = o.toJson();
    ASSERT_TRUE(object.has_value());
    // QJsonObject returns its keys sorted, so this list is alphabetical and does not show the
    // order of writing.
    EXPECT_EQ(object->keys(), QStringList({"brightness", "platterFinish", "showsCover", "showsSong", "showsStack"}));
    EXPECT_EQ(object->value("platterFinish").toString(), "deckMatched");
    EXPECT_EQ(json::decode<LastPlayedOptions>(*object), o);
    // This works because the brightness is written even at its default. Leaving it out would bring
    // 0.35 back as 1.0.
    EXPECT_EQ(json::decode<LastPlayedOptions>(*LastPlayedOptions().toJson()), LastPlayedOptions());
}

TEST(LastPlayedOptions, StackOnlyStandsInAScenedDeckWithoutAProp)
{
    LastPlayedOptions o;
    o.showsStack = true;
    EXPECT_FALSE(o.stacksRecords(RestingScene::plain()));
    // Headphones are a prop beside the deck and take the place of the stack, whereas a locked arm
    // leaves it free.
    EXPECT_FALSE(o.stacksRecords(RestingScene(RestingStyle::headphones)));
    EXPECT_TRUE(o.stacksRecords(RestingScene(RestingStyle::armLocked)));
    o.showsStack = false;
    EXPECT_FALSE(o.stacksRecords(RestingScene(RestingStyle::armLocked)));
}

TEST(LastPlayedOptions, SavingKeepsWhatAnotherEditorStoredForUntouchedSettings)
{
    const LastPlayedOptions opened;
    LastPlayedOptions stored = opened;
    stored.brightness = 0.9;
    stored.platterFinish = PlatterFinish::silver;

    LastPlayedOptions edited = opened;
    edited.showsSong = true;
    // This is a three-way merge: a setting that still equals its opened value takes the stored
    // one, and a changed setting takes the edit. Here just showsSong was edited, so brightness 0.9
    // and the silver finish survive from the other editor.
    const LastPlayedOptions merged = edited.saving(stored, opened);
    EXPECT_EQ(merged, options(true, true, 0.9, PlatterFinish::silver, false));

    // The slider moved and came back to where it started: the stored value wins.
    edited.brightness = opened.brightness;
    edited.showsStack = true;
    edited.showsCover = false;
    EXPECT_EQ(edited.saving(stored, opened), options(false, true, 0.9, PlatterFinish::silver, true));
}

TEST_F(RestingChoicesFile, NoFileReadsAsThePlainSceneAndDefaultOptions)
{
    EXPECT_EQ(store.loadRestingScene(), RestingScene::plain());
    // With no file at all the options are those of a new value, brightness 0.35, and not the 1.0
    // used for a missing key.
    EXPECT_EQ(store.loadLastPlayedOptions(), LastPlayedOptions());
}

TEST_F(RestingChoicesFile, OlderFilesNamingOnlyAStyleReadAsThatPreset)
{
    // Two retired names map to present presets, and names are case sensitive. A valid scene object
    // wins over the style beside it. A scene or lastPlayed of the wrong type makes the whole file
    // read as plain, even when the style is valid.
    const struct {
        const char* json;
        RestingScene expected;
    } cases[] = {
        {R"({"style":"changer"})", RestingScene(RestingStyle::innerSleeve)},
        {R"({"style":"fadedPrint"})", RestingScene(RestingStyle::stillLife)},
        {R"({"style":"moonlight"})", RestingScene(RestingStyle::moonlight)},
        {R"({"style":"Moonlight"})", RestingScene::plain()},
        {R"({"style":"jukebox","extra":[1,2]})", RestingScene::plain()},
        {R"({"scene":{"lighting":"neon"},"style":"moonlight"})", RestingScene(RestingStyle::neon)},
        {R"({"style":4})", RestingScene::plain()},
        {R"({"style":"moonlight","lastPlayed":"bright"})", RestingScene::plain()},
        {R"({"style":"moonlight","scene":[]})", RestingScene::plain()},
        {"not json", RestingScene::plain()},
    };
    for (const auto& c : cases) {
        write(c.json);
        EXPECT_EQ(store.loadRestingScene(), c.expected) << c.json;
    }
}

TEST_F(RestingChoicesFile, SavingASceneWritesItsPresetNameAndKeepsTheOptions)
{
    LastPlayedOptions kept;
    kept.showsSong = true;
    kept.brightness = 0.6;
    ASSERT_TRUE(store.saveLastPlayedOptions(kept).has_value());

    ASSERT_TRUE(store.saveRestingScene(RestingScene(RestingStyle::neon)).has_value());
    EXPECT_EQ(written().value("style").toString(), "neon");
    EXPECT_EQ(store.loadRestingScene(), RestingScene(RestingStyle::neon));
    EXPECT_EQ(store.loadLastPlayedOptions(), kept);

    RestingScene edited(RestingStyle::neon);
    // The locked arm makes the scene differ from the neon preset, so the style is written as
    // plain. The full scene stored beside it is what restores the edit on loading.
    edited.isArmLocked = true;
    ASSERT_TRUE(store.saveRestingScene(edited).has_value());
    EXPECT_EQ(written().value("style").toString(), "plain");
    EXPECT_EQ(store.loadRestingScene(), edited);
    EXPECT_EQ(written().keys(), QStringList({"lastPlayed", "scene", "style"}));
}

TEST_F(RestingChoicesFile, SavingOptionsMigratesAnOlderFile)
{
    // This file has neither a scene nor options. Saving the options has to write out the scene
    // that the old name stood for, or the user's choice would be lost.
    write(R"({"style":"fadedPrint"})");
    LastPlayedOptions o;
    o.platterFinish = PlatterFinish::graphite;
    ASSERT_TRUE(store.saveLastPlayedOptions(o).has_value());
    const QJsonObject file = written();
    EXPECT_EQ(file.value("style").toString(), "stillLife");
    EXPECT_EQ(json::decode<RestingScene>(file.value("scene")), RestingScene(RestingStyle::stillLife));
    EXPECT_EQ(store.loadLastPlayedOptions(), o);
}

TEST_F(RestingChoicesFile, ABrokenHalfIsReplacedByItsDefault)
{
    write(R"({"scene":{"lighting":"neon"},"lastPlayed":"dim"})");
    EXPECT_EQ(store.loadLastPlayedOptions(), LastPlayedOptions());
    // The unreadable options cannot be carried over, so saving the scene writes default ones in
    // their place and the file is whole again.
    ASSERT_TRUE(store.saveRestingScene(RestingScene(RestingStyle::pinspot)).has_value());
    EXPECT_EQ(store.loadLastPlayedOptions(), LastPlayedOptions());
    EXPECT_EQ(json::decode<LastPlayedOptions>(written().value("lastPlayed")), LastPlayedOptions());
}

TEST_F(RestingChoicesFile, AFailedWriteIsReportedAndLeavesNothingBehind)
{
    // The folder is never created, and saving does not create it either, so both saves must return
    // an error. Loading from it still gives the plain scene.
    const SharedStore missing(dir.filePath(QStringLiteral("no-such-folder")));
    EXPECT_FALSE(missing.saveRestingScene(RestingScene(RestingStyle::neon)).has_value());
    EXPECT_FALSE(missing.saveLastPlayedOptions(LastPlayedOptions()).has_value());
    EXPECT_EQ(missing.loadRestingScene(), RestingScene::plain());
}

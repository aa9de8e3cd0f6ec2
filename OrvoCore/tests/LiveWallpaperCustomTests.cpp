/*
 * Tests the settings a user can change for each look and how they are stored. Setters, the
 * constructor and the JSON reader all bring values into the same ranges, a choice equal to the
 * default is held as absent, and JSON contains only what differs from the default. The store tests
 * run custom and save on a single setting that maps look names to such objects, in a temporary
 * settings.json. A save merges into what is there: unknown keys stay, empty entries go, and a
 * stored value that is no object is moved to another key first.
 */
#include "Display/LiveWallpaperCustom.h"

#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QTemporaryDir>

#include <cmath>

using namespace LiveWallpaper;
using Pad = Custom::Pad;

namespace {

// Text that is not valid JSON turns into an empty object and so into the default, which means a
// typing error in a test's JSON would not be reported here.
Custom decoded(const char* json)
{
    return Custom::fromJson(QJsonDocument::fromJson(json).object(), {}).value();
}

QJsonObject encoded(const Custom& c) { return c.toJson().value(); }

class CustomStore : public ::testing::Test {
protected:
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("settings.json")};

    // Shows the setting as it is stored, unknown keys included. A value that is no object looks
    // the same as a missing one.
    QJsonObject stored() const
    {
        const auto data = defaults.dataForKey(customKey());
        return data ? QJsonDocument::fromJson(*data).object() : QJsonObject();
    }
    // Stores the bytes unchecked, so that tests can plant damaged values.
    void store(const char* json) { ASSERT_TRUE(defaults.set(QByteArray(json), customKey())); }
};

}  // namespace

TEST(LiveWallpaperCustom, DefaultIsAnEmptyObjectBothWays)
{
    EXPECT_TRUE(Custom().isDefault());
    EXPECT_TRUE(encoded(Custom()).isEmpty());
    EXPECT_TRUE(decoded("{}").isDefault());
    // Only a value that is not an object at all is refused. Problems inside an object are handled
    // key by key.
    EXPECT_FALSE(Custom::fromJson(QJsonValue(3), {}));
}

TEST(LiveWallpaperCustom, NumbersAreClampedOnEveryWrite)
{
    Custom c;
    // NaN fails every comparison and so has no nearest bound. It becomes the default, which for x
    // is 1.
    const std::vector<std::tuple<double, double>> xs{{1.7, 1}, {std::nan(""), 1}, {-0.5, 0}, {0.25, 0.25}};
    for (const auto& [in, out] : xs) {
        c.setX(in);
        EXPECT_EQ(c.x(), out) << in;
    }
    c.setSize(0.2);
    EXPECT_EQ(c.size(), 0.6);
    c.setLabelSize(1.0);
    // A label size of 1 is the default and is held as no value. NaN ends the same way, while 1.31
    // is cut to the upper bound 1.3.
    EXPECT_FALSE(c.labelSize());
    c.setLabelSize(1.31);
    EXPECT_EQ(c.labelSize(), 1.3);
    c.setLabelSize(std::nan(""));
    EXPECT_FALSE(c.labelSize());

    // The constructor must apply the same limits as the setters: x 5 becomes 1, y -1 becomes 0,
    // size 9 becomes 1.4 and label size 0.1 becomes 0.7. In the lamp, level 0 rises to 0.6 and a
    // spread of NaN becomes 1.
    const Custom made(5, -1, 9, {}, {}, {}, Custom::Lamp(3, 0, std::nan(""), Custom::Lamp::Direction::top, 9, false),
                      {}, {}, 0.1, {}, {}, {}, {});
    EXPECT_EQ(made.x(), 1);
    EXPECT_EQ(made.y(), 0);
    EXPECT_EQ(made.size(), 1.4);
    EXPECT_EQ(made.labelSize(), 0.7);
    EXPECT_EQ(made.lamp().warmth(), 1);
    EXPECT_EQ(made.lamp().level(), 0.6);
    EXPECT_EQ(made.lamp().spread(), 1);
    EXPECT_EQ(made.lamp().shadow(), 1.8);

    // Reading JSON is the third way in and clamps as well, so an edited settings file cannot bring
    // in values out of range.
    const Custom read = decoded(R"({"x": 4, "size": 0.1, "labelSize": 1, "lamp": {"warmth": -7}})");
    EXPECT_EQ(read.x(), 1);
    EXPECT_EQ(read.size(), 0.6);
    EXPECT_FALSE(read.labelSize());
    EXPECT_EQ(read.lamp().warmth(), -1);
}

TEST(LiveWallpaperCustom, DefaultChoicesAreStoredAsAbsent)
{
    Custom c;
    c.setPattern(Custom::Pattern::suminagashi);
    c.setRecordStyle(Custom::RecordStyle::classic);
    c.setDodaz(Custom::Dodaz::black());
    // Choosing the default explicitly must leave no trace, otherwise isDefault would be false and
    // the choice would be written to the settings.
    EXPECT_FALSE(c.pattern());
    EXPECT_FALSE(c.recordStyle());
    EXPECT_FALSE(c.dodaz());
    EXPECT_TRUE(c.isDefault());
}

TEST(LiveWallpaperCustom, ColourTextsAreValidatedAndLowerCased)
{
    Custom c;
    // Accepts the word album or a hash sign with six hex digits, which are lower-cased. The word
    // own is valid for a mat colour but not here, and anything invalid leaves the value absent.
    const std::vector<std::pair<QString, std::optional<QString>>> dodaz{
        {"#AABBCC", "#aabbcc"}, {"#abcde", std::nullopt}, {"red", std::nullopt}, {"album", "album"},
        {"own", std::nullopt},  {"#gg0000", std::nullopt},
    };
    for (const auto& [in, out] : dodaz) {
        c.setDodaz(Custom::Dodaz::color(in));
        EXPECT_EQ(c.dodaz() ? std::optional(c.dodaz()->rawValue()) : std::nullopt, out) << in.toStdString();
    }
    c.setArmColor("own");
    EXPECT_FALSE(c.armColor());
    c.setArmColor("#FF00aa");
    EXPECT_EQ(c.armColor(), "#ff00aa");
}

TEST(LiveWallpaperCustom, PadColours)
{
    const auto colour = Custom::PadColor::color(1, 0.5, -2);
    // Each part is clamped to 0 to 1 and scaled to 255: 0.5 gives 127.5, rounded up to 128, or 80
    // in hex, and -2 gives 00.
    EXPECT_EQ(colour.rawValue(), "#ff8000");
    const auto parts = colour.components();
    ASSERT_TRUE(parts);
    // The parts come back from the stored bytes, so 0.5 returns as 128 / 255 and not exactly as it
    // was given.
    EXPECT_EQ(*parts, std::tuple(1.0, 128 / 255.0, 0.0));
    // NaN becomes 0, and 0.002 times 255 is 0.51, which rounds to 1.
    EXPECT_EQ(Custom::PadColor::color(std::nan(""), 0.002, 0.5).rawValue(), "#000180");
    EXPECT_FALSE(Custom::PadColor::own().components());
    EXPECT_FALSE(Custom::PadColor::color("#").components());
    // Hex digits may be in either case, but the word own must be in lower case.
    EXPECT_EQ(Custom::PadColor::fromRawValue("OWN"), std::nullopt);
    EXPECT_EQ(Custom::PadColor::fromRawValue("#ABCDEF")->rawValue(), "#abcdef");
    EXPECT_EQ(Custom::PadColor::own().name(), "Its Own");
}

TEST(LiveWallpaperCustom, MatsAndTheirColours)
{
    // Returns the reason why a mat cannot be coloured, or nothing when it can, as with felt.
    EXPECT_EQ(noColor(Pad::bare), "Pick a mat to color it.");
    EXPECT_EQ(noColor(Pad::slate), "Slate stays its natural color.");
    EXPECT_EQ(noColor(Pad::cork), "Cork stays its natural color.");
    EXPECT_FALSE(noColor(Pad::felt));
    // The stored spelling differs from the name in code. The reader accepts both none and bare.
    EXPECT_EQ(rawValue(Pad::bare), "none");
    EXPECT_EQ(name(Pad::boucle), QStringLiteral("Bouclé"));

    // Case, hyphens, underscores and the accent do not matter, and marble is accepted for white
    // marble. An unknown mat gives no value instead of a default.
    const std::vector<std::pair<QString, std::optional<Pad>>> spellings{
        {"none", Pad::bare},          {"BARE", Pad::bare},      {"Black_Leather", Pad::blackleather},
        {"marble", Pad::whitemarble}, {"White-Marble", Pad::whitemarble}, {QStringLiteral("Bouclé"), Pad::boucle},
        {"wool-tweed", Pad::tweed},   {"velvet", Pad::velvet}, {"carpet", std::nullopt},
    };
    for (const auto& [raw, pad] : spellings) EXPECT_EQ(padFromRawValue(raw), pad) << raw.toStdString();
}

TEST(LiveWallpaperCustom, JsonWritesOnlyWhatDiffers)
{
    Custom c;
    Custom::Lamp lamp;
    lamp.setDimWhenPaused(true);
    c.setLamp(lamp);
    // The lamp is written the same way as the whole: only the field that differs appears.
    EXPECT_EQ(encoded(c), QJsonDocument::fromJson(R"({"lamp": {"dimWhenPaused": true}})").object());

    c = Custom(0.5, 1, 1, Custom::Desk::inkpaper, Pad::bare, Custom::PadColor::album(), Custom::Lamp(),
               Custom::Arm::curved, {}, 1.2, Custom::Dodaz::color("#102030"), Custom::RecordStyle::picture, "#abcdef",
               Custom::Pattern::enso);
    const QJsonObject o = encoded(c);
    // y, size and the lamp are at their defaults and therefore missing from the JSON, yet reading
    // it back gives an equal value.
    EXPECT_EQ(o, QJsonDocument::fromJson(R"({"x": 0.5, "desk": "inkpaper", "pad": "none", "padColor": "album",
        "arm": "curved", "labelSize": 1.2, "dodaz": "#102030", "recordStyle": "picture", "armColor": "#abcdef",
        "pattern": "enso"})").object());
    EXPECT_EQ(Custom::fromJson(o, {}).value(), c);
}

TEST(LiveWallpaperCustom, DecodingIsTolerantKeyByKey)
{
    // Each bad key falls back on its own: text for x gives 1, an unknown desk gives none, an
    // unknown direction gives top left, and the number 1 does not count as true. The good values
    // beside them, y and level, are still read.
    const Custom c = decoded(R"({"pad": "White-Marble", "x": "left", "desk": "granite", "y": 0.3,
        "lamp": {"direction": "bottom", "dimWhenPaused": 1, "level": 1.2}, "future": true})");
    EXPECT_EQ(c.pad(), Pad::whitemarble);
    EXPECT_EQ(c.x(), 1);
    EXPECT_EQ(c.y(), 0.3);
    EXPECT_FALSE(c.desk());
    EXPECT_EQ(c.lamp().direction(), Custom::Lamp::Direction::topLeft);
    EXPECT_FALSE(c.lamp().dimWhenPaused());
    EXPECT_EQ(c.lamp().level(), 1.2);
}

TEST_F(CustomStore, ReadsPerLookAndFallsBackToTheDefault)
{
    EXPECT_TRUE(custom("lamplight-walnut", defaults).isDefault());
    store(R"({"lamplight-oak": {"desk": "teak"}})");
    EXPECT_EQ(custom("lamplight-oak", defaults).desk(), Custom::Desk::teak);
    EXPECT_TRUE(custom("lamplight-walnut", defaults).isDefault());

    // An entry that is not an object (another version's, or damage) spoils only its own look.
    store(R"({"lamplight-oak": {"desk": "teak"}, "lamplight-ash": 4, "picture-mat": [1]})");
    EXPECT_EQ(custom("lamplight-oak", defaults).desk(), Custom::Desk::teak);
    EXPECT_TRUE(custom("lamplight-ash", defaults).isDefault());
    EXPECT_TRUE(custom("picture-mat", defaults).isDefault());
    // If the whole setting is unreadable, every look falls back to the default and the read does
    // not fail.
    store("not json");
    EXPECT_TRUE(custom("lamplight-oak", defaults).isDefault());
}

TEST_F(CustomStore, SavingKeepsUnknownKeysAndDropsEmptyEntries)
{
    // glow, hue and the hologram-1 entry are unknown here and must come through the saves below
    // unharmed.
    store(R"({"lamplight-oak": {"desk": "teak", "glow": 3, "lamp": {"hue": 2, "level": 1.2}},
              "picture-mat": {"pad": "felt"}, "hologram-1": {"beam": 1}})");
    Custom c;
    c.setDesk(Custom::Desk::slate);
    Custom::Lamp lamp;
    lamp.setWarmth(0.5);
    c.setLamp(lamp);
    ASSERT_TRUE(save(c, "lamplight-oak", defaults));
    // Known keys are replaced as a set: level disappears because the new lamp has the default
    // level, and warmth is added. The unknown hue stays inside the lamp.
    EXPECT_EQ(stored().value("lamplight-oak").toObject(),
              QJsonDocument::fromJson(R"({"desk": "slate", "glow": 3, "lamp": {"hue": 2, "warmth": 0.5}})").object());
    EXPECT_EQ(stored().value("hologram-1").toObject(), (QJsonObject{{"beam", 1}}));
    EXPECT_EQ(custom("lamplight-oak", defaults), c);

    // Saving the default removes the known keys only, so this entry lives on with glow and hue.
    ASSERT_TRUE(save(Custom(), "lamplight-oak", defaults));
    EXPECT_EQ(stored().value("lamplight-oak").toObject(),
              QJsonDocument::fromJson(R"({"glow": 3, "lamp": {"hue": 2}})").object());

    ASSERT_TRUE(save(Custom(), "picture-mat", defaults));
    // This entry held nothing but a known key, so once that is gone the entry goes too.
    EXPECT_FALSE(stored().contains("picture-mat"));
}

TEST_F(CustomStore, RemovingTheLastEntryRemovesTheSetting)
{
    Custom c;
    c.setSize(0.8);
    ASSERT_TRUE(save(c, "lamplight-felt", defaults));
    EXPECT_TRUE(defaults.contains(customKey()));
    ASSERT_TRUE(save(Custom(), "lamplight-felt", defaults));
    // With the last entry gone the key is removed, and no empty object is left in the settings.
    EXPECT_FALSE(defaults.contains(customKey()));

    // An array is not a map of looks, so the save starts again from an empty object.
    store("[1, 2]");
    ASSERT_TRUE(save(c, "lamplight-felt", defaults));
    EXPECT_EQ(stored(), QJsonDocument::fromJson(R"({"lamplight-felt": {"size": 0.8}})").object());
}

TEST_F(CustomStore, SavingOneLookKeepsTheOthersWhateverElseIsStored)
{
    Custom c;
    c.setSize(0.8);
    // A look whose entry does not read leaves the other looks' entries as they were.
    store(R"({"lamplight-oak": {"desk": "teak"}, "lamplight-ash": 4})");
    ASSERT_TRUE(save(c, "lamplight-felt", defaults));
    EXPECT_EQ(stored(), QJsonDocument::fromJson(
                            R"({"lamplight-oak": {"desk": "teak"}, "lamplight-ash": 4, "lamplight-felt": {"size": 0.8}})")
                            .object());

    // A value that is no object at all is set aside, never written over, and a second one beside it.
    const struct {
        // Covers bytes that do not parse and a value that is not bytes at all. The second finds
        // the first side key taken and gets the suffix -2, so the earlier one is not overwritten.
        QVariant value;
        const char* aside;
    } damaged[] = {{QByteArray("not json"), "liveWallpaperCustom.unreadable"},
                   {QVariant(42), "liveWallpaperCustom.unreadable-2"}};
    for (const auto& d : damaged) {
        ASSERT_TRUE(defaults.set(d.value, customKey()));
        ASSERT_TRUE(save(c, "lamplight-felt", defaults));
        EXPECT_EQ(stored(), QJsonDocument::fromJson(R"({"lamplight-felt": {"size": 0.8}})").object());
        // Compared as a variant, so the number must come back as a number.
        EXPECT_EQ(defaults.objectForKey(d.aside), d.value) << d.aside;
    }
    // What was set aside survives a reload of the file.
    UserDefaults reread{defaults.filePath()};
    // Read through a second UserDefaults on the same path, which shows that the value reached the
    // disk and not just the memory of the first one.
    EXPECT_EQ(reread.dataForKey("liveWallpaperCustom.unreadable"), QByteArray("not json"));
}

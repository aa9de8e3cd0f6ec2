/*
 * Checks how stored deck settings become the options a deck is drawn with. DeckCustomization keeps
 * one general Options plus entries keyed by theme id, and options(id) picks between them, fills in
 * the look's own finish and clamps out-of-range numbers. Later tests cover values computed from a
 * resolved Options, the speed slider's mapping and the small look helpers. The DeckOptionsFile
 * tests go through JSON with readOptions, where damaged members fall back one by one and a written
 * object must read back equal.
 */
#include "Options/DeckCustomization.h"
#include "Player/PlayerState.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <cmath>

namespace {

using Options = DeckCustomization::Options;

// The check here is non-fatal, so a failed read marks the test as failed and still hands back
// default options for the comparisons that follow.
Options readOptions(const QJsonObject& object)
{
    const auto o = Options::fromJson(object, {});
    EXPECT_TRUE(o);
    return o.value_or(Options{});
}

}  // namespace

// With no theme entry and untouched general options, the finish comes from the look: frost and
// prism give clear, nightglow and sorbet give album art. pictureDisc also turns the etching off.
// Ids are matched with their case, so "Frost" gets the plain pressing finish.
TEST(DeckOptions, DefaultsResolvePerLook)
{
    const DeckCustomization defaults;
    const struct {
        const char* themeID;
        RecordFinish finish;
        LabelSize label;
        EtchStyle etch;
    } cases[] = {
        {"walnutBare", RecordFinish::pressing, LabelSize::standard, EtchStyle::scratched},
        {"classic", RecordFinish::pressing, LabelSize::standard, EtchStyle::scratched},
        {"pictureDisc", RecordFinish::pictureDisc, LabelSize::standard, EtchStyle::off},
        {"frost", RecordFinish::clear, LabelSize::standard, EtchStyle::scratched},
        {"prism", RecordFinish::clear, LabelSize::standard, EtchStyle::scratched},
        {"nightglow", RecordFinish::albumArt, LabelSize::standard, EtchStyle::scratched},
        {"sorbet", RecordFinish::albumArt, LabelSize::standard, EtchStyle::scratched},
        {"Frost", RecordFinish::pressing, LabelSize::standard, EtchStyle::scratched},
    };
    for (const auto& c : cases) {
        Options expected;
        expected.finish = c.finish;
        expected.labelSize = c.label;
        expected.etchStyle = c.etch;
        EXPECT_EQ(defaults.options(c.themeID), expected) << c.themeID;
    }
}

// An entry for a theme is used whole instead of `all`, not merged with it. The pressing finish
// acts as "let the look decide", while another finish chosen in the entry stands.
TEST(DeckOptions, ThemeEntriesReplaceAllAndOnlyPressingIsReplacedByALook)
{
    DeckCustomization c;
    c.all.spinPeriod = 10;
    c.all.controls = ControlsStyle::off;
    Options disc;
    disc.finish = RecordFinish::classicBlack;
    disc.labelSize = LabelSize::large;
    disc.etchStyle = EtchStyle::gold;
    c.themes["pictureDisc"] = disc;

    const Options own = c.options("pictureDisc");
    EXPECT_EQ(own.finish, RecordFinish::classicBlack);
    EXPECT_EQ(own.labelSize, LabelSize::large);
    EXPECT_EQ(own.etchStyle, EtchStyle::gold);
    EXPECT_EQ(own.spinPeriod, 18);  // nothing of `all` leaks into an entry

    // With pressing in the entry, the look supplies its picture disc finish and also brings the
    // label back from large to standard. The gold etching stays, although the same look turns the
    // default etching off.
    c.themes["pictureDisc"].finish = RecordFinish::pressing;
    const Options pressed = c.options("pictureDisc");
    EXPECT_EQ(pressed.finish, RecordFinish::pictureDisc);
    EXPECT_EQ(pressed.labelSize, LabelSize::standard);
    EXPECT_EQ(pressed.etchStyle, EtchStyle::gold);

    // walnut68 has no entry, so it takes the period of 10 and the hidden controls from `all`.
    EXPECT_EQ(c.options("walnut68").spinPeriod, 10);
    EXPECT_EQ(c.options("walnut68").controls, ControlsStyle::off);
    // A finish set in `all` also wins over the look: frost would otherwise resolve to clear.
    c.all.finish = RecordFinish::albumArt;
    EXPECT_EQ(c.options("frost").finish, RecordFinish::albumArt);
}

// The period is held between 4/3 and 30 seconds and the arm position between 0 and 1, so 45
// becomes 30 and 1.7 becomes 1. NaN ends at the lower bound of both, and an unset arm position
// stays unset.
TEST(DeckOptions, ResolutionClampsIntoRange)
{
    const struct {
        double spinPeriod;
        std::optional<double> armPosition;
        double resolvedPeriod;
        std::optional<double> resolvedArm;
    } cases[] = {
        {0.5, 1.7, 4.0 / 3.0, 1.0},
        {45, -0.2, 30, 0.0},
        {100, std::nullopt, 30, std::nullopt},
        {std::nan(""), std::nan(""), 4.0 / 3.0, 0.0},
        {12, 0.4, 12, 0.4},
    };
    for (const auto& c : cases) {
        DeckCustomization custom;
        custom.themes["t"].spinPeriod = c.spinPeriod;
        custom.themes["t"].armPosition = c.armPosition;
        const Options o = custom.options("t");
        EXPECT_EQ(o.spinPeriod, c.resolvedPeriod) << c.spinPeriod;
        EXPECT_EQ(o.armPosition, c.resolvedArm) << c.spinPeriod;
        // The stored value is left alone.
        EXPECT_TRUE(custom.themes["t"].spinPeriod == c.spinPeriod || std::isnan(c.spinPeriod));
    }
}

// The clamp is governed by showsClamp and not by hiddenParts: it starts hidden, and once
// showsClamp is true it shows even though the set names it. The lamp follows the set.
TEST(DeckOptions, DerivedValues)
{
    Options o;
    EXPECT_TRUE(o.hides(DeckPart::clamp));
    EXPECT_FALSE(o.hides(DeckPart::lamp));
    o.showsClamp = true;
    o.hiddenParts = {DeckPart::clamp, DeckPart::lamp};
    EXPECT_FALSE(o.hides(DeckPart::clamp));
    EXPECT_TRUE(o.hides(DeckPart::lamp));

    // Position is tracked when the deck follows the song or has controls. An unset `follows`
    // counts as true, so it takes an explicit false, with controls off, to stop tracking;
    // playPause alone starts it again. An unset sevenInch counts as false.
    o.trackText = TrackTextStyle::none;
    o.controls = ControlsStyle::off;
    EXPECT_FALSE(o.showsProgressBar());
    EXPECT_TRUE(o.tracksPosition());
    o.follows.reset();
    EXPECT_TRUE(o.tracksPosition());
    o.setFollowsSong(false);
    EXPECT_FALSE(o.tracksPosition());
    o.controls = ControlsStyle::playPause;
    EXPECT_TRUE(o.tracksPosition());
    o.sevenInch.reset();
    EXPECT_FALSE(o.singlesAs7Inch());

    EXPECT_EQ(Options{}.reelPeriod(2), 2);
    Options fast;
    // One turn in 4/3 seconds is 60 / (4/3) = 45 turns a minute. At this speed a reel period of 2
    // shortens to 1, while the default speed leaves it at 2.
    fast.spinPeriod = 4.0 / 3.0;
    EXPECT_EQ(fast.reelPeriod(2), 1);
    EXPECT_DOUBLE_EQ(fast.rpm(), 45);
}

// The slider runs from slow to fast, and equal steps change the period by equal ratios. For 18
// seconds that gives ln(30/18) / ln(30/(4/3)) = 0.511 / 3.114, about 0.164. The two functions must
// stay inverses of each other, as the round trip through 7 checks.
TEST(DeckOptions, SpinSpeedSlider)
{
    EXPECT_DOUBLE_EQ(DeckCustomization::spinPeriod(0), 30);
    EXPECT_DOUBLE_EQ(DeckCustomization::spinPeriod(1), 4.0 / 3.0);
    EXPECT_NEAR(DeckCustomization::slider(18), 0.164, 0.001);
    EXPECT_NEAR(DeckCustomization::spinPeriod(DeckCustomization::slider(7)), 7, 1e-12);
}

// A picture disc falls back to classic black when the flag is false, while clear is drawn as
// asked. Unknown, missing or wrongly cased look ids all give the classic look.
TEST(DeckOptions, LooksAndFinishes)
{
    EXPECT_EQ(drawn(RecordFinish::pictureDisc, false), RecordFinish::classicBlack);
    EXPECT_EQ(drawn(RecordFinish::pictureDisc, true), RecordFinish::pictureDisc);
    EXPECT_EQ(drawn(RecordFinish::clear, false), RecordFinish::clear);
    EXPECT_DOUBLE_EQ(pictureDiscRadius(62), 62 * 0.9596774193548387);

    EXPECT_EQ(classicLook(QString("walnut68")), ClassicLook::classic);
    EXPECT_EQ(classicLook(std::nullopt), ClassicLook::classic);
    EXPECT_EQ(classicLook(QString("Frost")), ClassicLook::classic);
    EXPECT_EQ(classicLook(QString("nightglow")), ClassicLook::nightglow);
    int surfaces = 0;
    // Counts over all looks, so adding a look with an album surface changes the expected 4.
    for (ClassicLook look : json::allCases<ClassicLook>()) surfaces += hasAlbumSurface(look) ? 1 : 0;
    EXPECT_EQ(surfaces, 4);
    EXPECT_EQ(name(ClassicLook::colourField), "Color Field");
    EXPECT_EQ(title(PlayerLayout::centred), "Centered");
    // The raw value is separate from the title shown to people: changing the spelling of one must
    // not change the other.
    EXPECT_EQ(json::rawValue(PlayerLayout::centred), "centred");
    EXPECT_EQ(json::allCases<DeckPart>().size(), 19u);
    EXPECT_DOUBLE_EQ(armReach(LabelSize::large), 0.8595505617977528);
}

TEST(DeckOptionsFile, ABadMemberCostsOnlyItsField)
{
    const Options o = readOptions(QJsonObject{{"labelSize", "huge"},
                                              {"spinPeriod", "fast"},
                                              {"showsClamp", "yes"},
                                              {"finish", "clear"},
                                              {"controls", QJsonValue::Null},
                                              {"etchName", 42},
                                              {"etchMessage", "hi"},
                                              {"armPosition", 0.25},
                                              {"wearTexture", "Subtle"},
                                              {"showsLights", false}});
    Options expected;
    // Neither key is in the object, and reading leaves them unset instead of giving them the
    // values a fresh Options holds. The other fields that are missing or of the wrong kind keep
    // their defaults.
    expected.follows.reset();
    expected.sevenInch.reset();
    expected.finish = RecordFinish::clear;
    expected.etchMessage = "hi";
    expected.armPosition = 0.25;
    expected.showsLights = false;
    EXPECT_EQ(o, expected);

    Options empty;
    empty.follows.reset();
    empty.sevenInch.reset();
    EXPECT_EQ(readOptions({}), empty);
    EXPECT_FALSE(Options::fromJson(QJsonArray{}, {}));
}

// An unknown text is dropped by itself and a repeat merges in the set, but one number among the
// texts discards the whole list, including the valid lamp.
TEST(DeckOptionsFile, HiddenPartsSkipUnknownTextsButNotOtherKinds)
{
    const struct {
        const char* what;
        QJsonValue value;
        std::set<DeckPart> parts;
    } cases[] = {
        {"texts with a repeat and a stranger", QJsonArray{"clamp", "lamp", "lamp", "spoiler"}, {DeckPart::clamp, DeckPart::lamp}},
        {"a number among them", QJsonArray{"lamp", 3}, {}},
        {"not an array", "lamp", {}},
        {"empty", QJsonArray{}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(readOptions(QJsonObject{{"hiddenParts", c.value}}).hiddenParts, c.parts) << c.what;
}

TEST(DeckOptionsFile, WritesEveryFieldAndLeavesAbsentOnesOut)
{
    Options o;
    o.hiddenParts = {DeckPart::belt};
    const auto object = o.toJson();
    ASSERT_TRUE(object);
    EXPECT_EQ(object->size(), 21);  // 24 fields less armPosition, etchName and etchMessage
    EXPECT_FALSE(object->contains("armPosition"));
    EXPECT_EQ(object->value("hiddenParts").toArray(), QJsonArray{"belt"});
    // The fallback passed to toBool is false, so a missing key fails here instead of passing as
    // true.
    EXPECT_EQ(object->value("follows").toBool(false), true);
    EXPECT_EQ(readOptions(*object), o);
}

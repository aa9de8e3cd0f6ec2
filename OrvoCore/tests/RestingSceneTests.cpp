/*
 * Checks the rules for composing the scene shown while nothing plays: a light, atmosphere,
 * something on the record, something beside the deck, a cover, a locked arm and a grade. Presets
 * are fixed combinations of these, and matchingPreset finds the way back from a scene to its
 * preset. The problems method lists broken rules for a deck, picking applies a user's choice and
 * tidies up, and resolved turns a scene into one the deck can show. The rest covers the values
 * used for drawing and tolerant JSON reading and writing.
 */
#include "Player/PlayerState.h"
#include "Resting/RestingScene.h"
#include "Resting/RestingStyle.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <set>
#include <unordered_set>

using L = RestingScene::Lighting;
using A = RestingScene::Atmosphere;
using O = RestingScene::OnRecord;
using B = RestingScene::Beside;
using G = RestingScene::Grade;

namespace {

// Fields are assigned directly, without tidying, so tests can build scenes that break the rules.
// Leaving out an argument leaves that layer empty.
RestingScene scene(L lighting, std::set<A> atmosphere = {}, O onRecord = O::none, B beside = B::none, bool cover = false,
                   bool armLocked = false, G grade = G::none)
{
    RestingScene s;
    s.lighting = lighting;
    s.atmosphere = std::move(atmosphere);
    s.onRecord = onRecord;
    s.beside = beside;
    s.hasDustCover = cover;
    s.isArmLocked = armLocked;
    s.grade = grade;
    return s;
}

// A failed decode is recorded and replaced by the plain scene, so the comparison in the calling
// test still runs.
RestingScene decoded(const char* json)
{
    auto s = json::decodeDocument<RestingScene>(QByteArray(json));
    EXPECT_TRUE(s.has_value()) << json;
    return s.value_or(RestingScene());
}

// Problems are compared as complete strings, so a change of wording has to be made here too.
const QString tapeRule1 = QStringLiteral("Turntables only: a tape has no record to sleeve or put away.");
const QString tapeRule2 = QStringLiteral("Turntables only: a tape deck has its display and keys there.");
const QString motesRule = QStringLiteral("Dust only shows in a sunbeam: pick Sunday Haze.");
const QString jacketRule = QStringLiteral("The jacket holds the record: put the record away first.");

}  // namespace

TEST(RestingStyle, PresetsAreDistinctScenesThatMatchThemselves)
{
    const auto all = json::allCases<RestingStyle>();
    ASSERT_EQ(all.size(), 19u);
    EXPECT_EQ(all.front(), RestingStyle::plain);
    EXPECT_EQ(all.back(), RestingStyle::coffeeBreak);
    EXPECT_EQ(json::allCases<RestingDeck>().size(), 3u);
    // Using scenes as set members relies on hashing and equality agreeing. If two presets
    // described the same scene, the set would end up smaller than the list of styles.
    std::unordered_set<RestingScene> scenes;
    for (RestingStyle style : all) {
        const RestingScene s(style);
        EXPECT_EQ(s.matchingPreset(), style) << json::rawValue(style).toStdString();
        scenes.insert(s);
    }
    EXPECT_EQ(scenes.size(), all.size());
    EXPECT_TRUE(RestingScene(RestingStyle::plain).isPlain());
    EXPECT_EQ(title(RestingStyle::plain), "Not Playing");
    EXPECT_EQ(title(RestingStyle::stack), "The Stack");
    // Raw names are matched with their case, so a capital letter gives no style instead of a near
    // match.
    EXPECT_EQ(json::fromRawValue<RestingStyle>(u"Moonlight"), std::nullopt);
}

TEST(RestingStyle, MatchingPresetNeedsEveryField)
{
    RestingScene s = scene(L::dimmed, {}, O::none, B::stack);
    EXPECT_EQ(s.matchingPreset(), RestingStyle::stack);
    // The stack preset is a dimmed light plus the stack. One extra layer is enough to lose the
    // match, as no nearest preset is chosen.
    s.atmosphere.insert(A::leaves);
    EXPECT_EQ(s.matchingPreset(), std::nullopt);
}

TEST(RestingStyle, OnlyPresetsATapeDeckCannotShowAreMarkedTurntablesOnly)
{
    // These presets sleeve or remove the record or put something beside the deck, which a cassette
    // deck has no room for. The loop runs over all styles, so a new one that needs a turntable
    // must be added here.
    const std::set<RestingStyle> turntableOnly{RestingStyle::innerSleeve, RestingStyle::recordAway, RestingStyle::stack,
                                               RestingStyle::headphones, RestingStyle::coffeeBreak};
    for (RestingStyle style : json::allCases<RestingStyle>()) {
        const bool only = turntableOnly.contains(style);
        EXPECT_EQ(availabilityNote(style), only ? std::optional<QString>("Turntables only") : std::nullopt)
            << json::rawValue(style).toStdString();
        EXPECT_EQ(isAvailable(style, RestingDeck::cassette), !only);
        EXPECT_TRUE(isAvailable(style, RestingDeck::turntable));
        EXPECT_TRUE(isAvailable(style, RestingDeck::classic));
    }
}

TEST(RestingSceneProblems, TapeDeckRulesApplyOnlyToCassettes)
{
    const RestingScene away(RestingStyle::recordAway);
    EXPECT_TRUE(away.problems(RestingDeck::turntable).isEmpty());
    EXPECT_TRUE(away.problems(RestingDeck::classic).isEmpty());
    // Putting the record away breaks the first tape rule and its jacket beside the deck breaks the
    // second, so both messages are expected, in that order.
    EXPECT_EQ(away.problems(RestingDeck::cassette), QStringList({tapeRule1, tapeRule2}));
}

TEST(RestingSceneProblems, MessagesComeInRuleOrderAndNameTheLight)
{
    // One light can break several rules at once. The messages insert its name, and their order is
    // part of what is compared.
    EXPECT_EQ(scene(L::moonlight, {A::leaves}, O::none, B::none, false, false, G::stillLife).problems(RestingDeck::turntable),
              QStringList({"Leaf shadows need daylight, and Moonlight is night.",
                           "Still Life would drain the color Moonlight is for."}));
    // Five layers are counted: the light, leaves, motes, the brush and the locked arm. Leaves are
    // accepted under a dimmed light, so just the motes rule and the limit of four are reported.
    EXPECT_EQ(scene(L::dimmed, {A::leaves, A::motes}, O::brush, B::none, false, true).problems(RestingDeck::turntable),
              QStringList({motesRule, "4 layers is the most a scene holds. Remove one first."}));
    // Daylight lightings take leaves; the uncoloured ones take the grade.
    EXPECT_TRUE(scene(L::sundayHaze, {A::leaves}).problems(RestingDeck::turntable).isEmpty());
    // The grade is accepted under a pinspot, in contrast to moonlight above, whose color it would
    // drain.
    EXPECT_TRUE(scene(L::pinspot, {}, O::none, B::none, false, false, G::stillLife).problems(RestingDeck::turntable).isEmpty());
}

TEST(RestingSceneProblems, ClosedLidRulesWordTheDeck)
{
    // The same brush value is worded as a pencil on a cassette deck, and the lid becomes a door,
    // so the deck changes the text but not the rule.
    const RestingScene brushUnderLid = scene(L::none, {}, O::brush, B::none, true);
    EXPECT_EQ(brushUnderLid.problems(RestingDeck::turntable), QStringList({QStringLiteral("The lid won’t close on the brush.")}));
    EXPECT_EQ(brushUnderLid.problems(RestingDeck::cassette), QStringList({QStringLiteral("The door won’t close over the pencil.")}));
    EXPECT_EQ(scene(L::none, {}, O::none, B::coffee, true).problems(RestingDeck::classic),
              QStringList({"The lid closes over the whole plinth, so nothing can sit beside the deck."}));
}

TEST(RestingScenePicking, TogglesAndTidies)
{
    const RestingScene dimmed = scene(L::dimmed);
    // Motes need a sunbeam, so tidying removes them again at once and the pick has no effect. The
    // next check shows the reason offered for it.
    EXPECT_EQ(dimmed.picking(SceneOption::atmosphere(A::motes)), dimmed);
    EXPECT_EQ(dimmed.unavailableReason(SceneOption::atmosphere(A::motes), RestingDeck::turntable), motesRule);

    const RestingScene haze(RestingStyle::sundayHaze);
    // The preset already contains motes, so picking them again takes them out.
    EXPECT_EQ(haze.picking(SceneOption::atmosphere(A::motes)), scene(L::sundayHaze));
    // Picking another light replaces the old one, and the motes go too because they depend on
    // Sunday Haze.
    EXPECT_EQ(haze.picking(SceneOption::lighting(L::neon)), scene(L::neon));

    const RestingScene onPlatter;
    // The jacket cannot be picked while the record is on the platter. Once the record is away, the
    // same pick is accepted.
    EXPECT_EQ(onPlatter.picking(SceneOption::beside(B::jacket)), onPlatter);
    EXPECT_EQ(onPlatter.unavailableReason(SceneOption::beside(B::jacket), RestingDeck::turntable), jacketRule);
    const RestingScene away = scene(L::none, {}, O::away);
    EXPECT_EQ(away.picking(SceneOption::beside(B::jacket)).beside, B::jacket);
    EXPECT_EQ(away.unavailableReason(SceneOption::beside(B::jacket), RestingDeck::turntable), std::nullopt);
    // Taking the record back out of its jacket clears the jacket.
    EXPECT_EQ(RestingScene(RestingStyle::recordAway).picking(SceneOption::onRecord(O::none)), RestingScene());

    EXPECT_TRUE(onPlatter.picking(SceneOption::dustCover()).hasDustCover);
    // Picking the locked arm twice returns to the start, so this option is a toggle.
    EXPECT_FALSE(onPlatter.picking(SceneOption::armLocked()).picking(SceneOption::armLocked()).isArmLocked);
}

TEST(RestingScenePicking, UnavailableReasonOnlyReportsNewProblems)
{
    // Already present: nil, even in a scene that breaks rules.
    const RestingScene invalid = scene(L::dimmed, {A::motes});
    EXPECT_FALSE(invalid.problems(RestingDeck::turntable).isEmpty());
    EXPECT_EQ(invalid.unavailableReason(SceneOption::atmosphere(A::motes), RestingDeck::turntable), std::nullopt);
    // A problem the scene already has is not blamed on the new option.
    EXPECT_EQ(invalid.unavailableReason(SceneOption::armLocked(), RestingDeck::turntable), std::nullopt);
    EXPECT_EQ(RestingScene().unavailableReason(SceneOption::beside(B::headphones), RestingDeck::cassette), tapeRule2);
    // Leaves without a special light are fine, so the conflict arises from the new light and is
    // reported against it.
    EXPECT_EQ(scene(L::none, {A::leaves}).unavailableReason(SceneOption::lighting(L::neon), RestingDeck::turntable),
              "Leaf shadows need daylight, and Neon is night.");
    // The light, leaves, brush and locked arm already make four layers, so the grade would be the
    // fifth.
    const RestingScene four = scene(L::dimmed, {A::leaves}, O::brush, B::none, false, true);
    EXPECT_EQ(four.unavailableReason(SceneOption::grade(G::stillLife), RestingDeck::turntable),
              "4 layers is the most a scene holds. Remove one first.");
}

TEST(RestingSceneResolved, MakesTheSceneShowableWithoutCollapsingIt)
{
    // The record cannot be put away on a cassette deck, so a closed cover stands in for it. In the
    // same way the headphones become the brush on the next line. Simply dropping these layers
    // would leave a plain scene.
    EXPECT_EQ(RestingScene(RestingStyle::recordAway).resolved(RestingDeck::cassette), scene(L::none, {}, O::none, B::none, true));
    EXPECT_EQ(RestingScene(RestingStyle::headphones).resolved(RestingDeck::cassette), scene(L::none, {}, O::brush));
    // The conflicting grade is dropped and the light stays, so the scene keeps its main character.
    EXPECT_EQ(scene(L::neon, {}, O::none, B::none, false, false, G::stillLife).resolved(RestingDeck::turntable), scene(L::neon));
    // The jacket is removed because the record is still on the platter. That would leave nothing,
    // so a low light takes its place. A scene that was plain from the start stays plain, as the
    // next check shows.
    EXPECT_EQ(scene(L::none, {}, O::none, B::jacket).resolved(RestingDeck::turntable), scene(L::lightsLow));
    EXPECT_EQ(RestingScene().resolved(RestingDeck::cassette), RestingScene());
    // A valid scene is left alone; five layers lose the dust motes first.
    EXPECT_EQ(RestingScene(RestingStyle::stack).resolved(RestingDeck::turntable), RestingScene(RestingStyle::stack));
    EXPECT_EQ(scene(L::sundayHaze, {A::leaves, A::motes}, O::brush, B::none, false, true).resolved(RestingDeck::turntable),
              scene(L::sundayHaze, {A::leaves}, O::brush, B::none, false, true));
    // This runs over each pairing of preset and deck, so a new preset is covered without a new
    // case, and its resolved form must have no problems left.
    for (RestingStyle style : json::allCases<RestingStyle>())
        for (RestingDeck deck : json::allCases<RestingDeck>())
            EXPECT_TRUE(RestingScene(style).resolved(deck).problems(deck).isEmpty()) << json::rawValue(style).toStdString();
}

TEST(RestingSceneDrawing, ShadeCountsTheLightTowardsTheBrightness)
{
    // Without a light of its own a scene is shaded by 0.4 times the missing brightness: at 0.35
    // that is 0.4 * 0.65 = 0.26. A dimmed light already darkens, so even at brightness 0 it adds
    // just 0.26, and moonlight adds nothing. Brightness below 0 or not a number acts as 0, above 1
    // as 1, and the plain scene is not shaded.
    const struct {
        RestingScene scene;
        double brightness;
        double shade;
    } cases[] = {
        {scene(L::none, {}, O::none, B::headphones), 0, 0.4},
        {scene(L::dimmed), 0, 0.26},
        {scene(L::moonlight), 0, 0},
        {scene(L::none, {}, O::none, B::coffee), 0.35, 0.26},
        {scene(L::none, {}, O::none, B::coffee), -1, 0.4},
        {scene(L::none, {}, O::none, B::coffee), std::nan(""), 0.4},
        {scene(L::none, {}, O::none, B::coffee), 3, 0},
        {RestingScene(), 0, 0},
    };
    // The product is computed in floating point, so the result is compared with a tiny tolerance
    // instead of exactly.
    for (const auto& c : cases) EXPECT_NEAR(c.scene.shade(c.brightness), c.shade, 1e-12) << c.brightness;
    // The brush keeps the scene from being plain even where there is no light. Otherwise that case
    // would give 0 for being plain and prove nothing about full brightness.
    for (L lighting : json::allCases<L>())
        EXPECT_EQ(scene(lighting, {}, O::brush).shade(1), 0) << json::rawValue(lighting).toStdString();
}

TEST(RestingSceneDrawing, KeysSpeedLightPropAndCover)
{
    EXPECT_EQ(RestingScene().keys(), RestingScene::Keys::shown);
    EXPECT_EQ(scene(L::lightsLow).keys(), RestingScene::Keys::ghosted);
    // Locking the arm turns the ghosted keys of this light into hidden ones, so the light alone
    // does not decide.
    EXPECT_EQ(scene(L::lightsLow, {}, O::none, B::none, false, true).keys(), RestingScene::Keys::hidden);
    EXPECT_EQ(scene(L::dimmed).keys(), RestingScene::Keys::hidden);

    EXPECT_EQ(RestingScene().speedLight(), RestingScene::SpeedLight::full());
    EXPECT_EQ(scene(L::standby).speedLight(), RestingScene::SpeedLight::off());
    EXPECT_EQ(scene(L::moonlight).speedLight(), RestingScene::SpeedLight::dot(0.35));
    // The locked arm preset has the same faint dot as moonlight, while neon uses a slightly
    // stronger one.
    EXPECT_EQ(RestingScene(RestingStyle::armLocked).speedLight(), RestingScene::SpeedLight::dot(0.35));
    EXPECT_EQ(scene(L::neon).speedLight(), RestingScene::SpeedLight::dot(0.4));

    // An area exists just when something stands beside the deck. It depends on the prop: the
    // coffee takes a 66 by 66 square, the jacket a larger 118 by 100 rectangle.
    EXPECT_EQ(RestingScene().propArea(), std::nullopt);
    EXPECT_EQ(RestingScene(RestingStyle::coffeeBreak).propArea(), QRectF(248, 54, 66, 66));
    EXPECT_EQ(RestingScene(RestingStyle::recordAway).propArea(), QRectF(230, 38, 118, 100));

    EXPECT_TRUE(scene(L::afterglow).showsCoverInFull());
    // A grade does not take the full cover away under neon, matching resolved, which drops the
    // grade there.
    EXPECT_TRUE(scene(L::neon, {}, O::none, B::none, false, false, G::stillLife).showsCoverInFull());
    EXPECT_FALSE(scene(L::dimmed).showsCoverInFull());
}

TEST(RestingSceneShown, IsPlainWhileATrackIsLoaded)
{
    const RestingScene neon(RestingStyle::neon);
    PlayerState state;
    EXPECT_EQ(neon.shown(state), neon);
    // Only the track is set and isPlaying is left alone, so a loaded track is enough to bring back
    // the plain scene, even when it is not reported as playing.
    state.trackID = QStringLiteral("spotify:track:1");
    EXPECT_EQ(neon.shown(state), RestingScene());
    EXPECT_EQ(neon.shown(PlayerState::notPlaying()), neon);
}

TEST(RestingSceneJson, ReadsKeyByKeyAndFailsOnlyOnANonObject)
{
    // An unknown atmosphere name is skipped and the known one beside it is kept, while a number
    // for beside falls back to none. Motes under neon break a rule but are read as stored, so
    // decoding does not tidy the scene.
    EXPECT_EQ(decoded(R"({"lighting":"neon","atmosphere":["motes","fog"],"beside":7})"), scene(L::neon, {A::motes}));
    EXPECT_EQ(decoded("{}"), RestingScene());
    // A number inside the atmosphere list discards the whole list, including the valid leaves,
    // unlike an unknown name. The text for the cover and the null grade fall back to their
    // defaults, and the remaining keys are still read.
    EXPECT_EQ(decoded(R"({"atmosphere":["leaves",3],"hasDustCover":"yes","isArmLocked":true,"grade":null,"onRecord":"away"})"),
              scene(L::none, {}, O::away, B::none, false, true));
    EXPECT_FALSE(json::decode<RestingScene>(QJsonValue(QStringLiteral("neon"))).has_value());
    EXPECT_FALSE(json::decodeDocument<RestingScene>("[]").has_value());
}

TEST(RestingSceneJson, WritesAllSevenKeysAndReadsBackEqual)
{
    // This scene breaks rules, with too many layers for one, and still has to survive saving
    // unchanged. Repairs belong to resolved and not to storage.
    const RestingScene s = scene(L::sundayHaze, {A::motes, A::leaves}, O::brush, B::none, false, true, G::stillLife);
    const auto object = s.toJson();
    ASSERT_TRUE(object.has_value());
    EXPECT_EQ(object->keys(), QStringList({"atmosphere", "beside", "grade", "hasDustCover", "isArmLocked", "lighting", "onRecord"}));
    EXPECT_EQ(object->value("lighting").toString(), "sundayHaze");
    EXPECT_EQ(object->value("isArmLocked"), QJsonValue(true));
    EXPECT_EQ(json::decode<RestingScene>(*object), s);
    // An empty atmosphere is written as an empty array instead of being left out, so the key is
    // present even in a plain scene.
    EXPECT_EQ(RestingScene().toJson()->value("atmosphere"), QJsonValue(QJsonArray()));
}

/*
 * Checks how the page's layer manifest, a JSON list, is turned into Layer values and when it is
 * refused. readManifest takes the text and gives either the layers or a reason, while
 * checkManifest takes layers already in memory and gives a reason only if a rule is broken, so
 * has_value() means success for the first and failure for the second. Reasons count entries from 1
 * but the lists inside an entry from 0. The tests cover the verdicts, the wording of the reasons,
 * numbers set in memory and the decoded fields.
 */
#include "FullScreenDeck.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

namespace {

using Layer = FullScreenDeck::Layer;

constexpr double infinite = std::numeric_limits<double>::infinity();
// NaN compares false with every number, so a rule that only asked whether a value is below zero
// would let it through.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// A file that cannot be opened is only noted here, since gtest's ASSERT macros need a function
// returning void. The array then comes back empty, and the caller's check on its size ends the
// test.
QJsonArray sharedManifestCases()
{
    QFile file(QStringLiteral(RUDODOR_PAGE_TEST_DATA_DIR "/layer-manifests.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).array();
}

// Holds just a name and a rect, enough to pass checkManifest, so a test that changes one field
// knows which one caused a refusal.
Layer plainLayer(const QString& name = QStringLiteral("a"))
{
    Layer layer;
    layer.name = name;
    layer.rect = {0, 0, 10, 10};
    return layer;
}

}  // namespace

// The page checks its manifests against the same table, so both sides refuse exactly the same texts.
TEST(LayerManifest, AcceptsAndRefusesAsThePagesTableSays)
{
    const QJsonArray cases = sharedManifestCases();
    // Without this, an empty table would run the loop zero times and check no manifest at all.
    ASSERT_GT(cases.size(), 10);
    int accepted = 0;
    for (const QJsonValue& row : cases) {
        const QJsonObject c = row.toObject();
        // Qt turns a value of the wrong type into an empty string or false, so a row with a
        // misnamed field could otherwise agree with the result by accident.
        ASSERT_TRUE(c.value("manifest").isString());
        ASSERT_TRUE(c.value("valid").isBool());
        const auto layers = FullScreenDeck::readManifest(c.value("manifest").toString().toUtf8());
        EXPECT_EQ(layers.has_value(), c.value("valid").toBool())
            << c.value("case").toString().toStdString() << ": " << (layers ? "accepted" : layers.error().toStdString());
        accepted += layers.has_value() ? 1 : 0;
    }
    // The table must hold both verdicts; otherwise a reader that accepts everything, or refuses
    // everything, could agree with each row.
    EXPECT_GT(accepted, 0);
    EXPECT_LT(accepted, cases.size());
}

// The reason goes to the log: it names the first entry and the first thing wrong with it.
TEST(LayerManifest, ARefusalNamesTheFirstEntryAndRuleBroken)
{
    // The whole text of a reason is compared. In the plane case the specks are [1, 2] and [3,
    // "x"], so the bad value is the second number of the second speck: specks[1][1]. Where clip
    // and blur are both wrong, clip is reported, so the order of the rules is fixed here too.
    const struct {
        const char* manifest;
        const char* reason;
    } cases[] = {
        {R"({"name": "a"})", "the manifest is not a list"},
        {R"([{"name": "a", "rect": [0, 0, 1, 1]}, 3])", "entry 2: is not an object"},
        {R"([{"rect": [0, 0, 1, 1]}])", "entry 1: name is missing"},
        {R"([{"name": "a", "rect": [0, 0, 1, 1], "image": 1}])", "entry 1: image is not true or false"},
        {R"([{"name": "a", "rect": [0, 0, 1, 1], "plane": {"at": [0, 0], "scale": [1, 1], "spindle": [0, 0],
             "bands": [{"rect": [0, 0, 1, 1], "specks": [[1, 2], [3, "x"]]}]}}])",
         "entry 1: plane.bands[0].specks[1][1] is not a number"},
        {R"([{"name": "a", "rect": [0, 0, 1, 1], "drift": {"loop": 4, "specks": [{"size": 1, "path": []}]}}])",
         "entry 1: drift.specks[0].alpha is missing"},
        // A name and a rect both wrong: the name is checked first.
        {R"([{"name": "a", "rect": [0, 0, 1, 1]}, {"name": "b c", "rect": [0, 0, 1]}])",
         "entry 2: the name holds more than ASCII letters, digits and \"-\""},
        {R"([{"name": "a", "rect": [0, 0, 1, 1], "clip": [1], "blur": -1}])", "entry 1: clip is not 4 numbers"},
        {R"([{"name": "a", "rect": [0, 0, 1, 1], "down": [1, 2, 3], "up": [1, 2, 3], "blur": -1}])",
         "entry 1: blur is negative or not finite"},
    };
    for (const auto& c : cases) {
        const auto layers = FullScreenDeck::readManifest(QByteArray(c.manifest));
        // Only a refusal holds a reason, so the test stops here before error() is read from an
        // accepted manifest.
        ASSERT_FALSE(layers.has_value()) << c.manifest;
        EXPECT_EQ(layers.error().toStdString(), c.reason);
    }
}

// Numbers that JSON text cannot carry can still come from elsewhere; the rules hold for them too.
TEST(LayerManifest, RefusesNumbersThatAreNotFinite)
{
    // Each case spoils one number and keeps the lengths right. The matrix gets all 16 numbers with
    // NaN at index 15, so the check has to reach the very last one.
    const struct {
        const char* label;
        // A plain function pointer takes only lambdas without captures, which is why the special
        // numbers are constants outside the test.
        void (*spoil)(Layer&);
    } cases[] = {
        {"an infinite rect", [](Layer& l) { l.rect[2] = infinite; }},
        {"a rect that is not a number", [](Layer& l) { l.rect[0] = notANumber; }},
        {"an infinite blur", [](Layer& l) { l.blur = infinite; }},
        {"a blur that is not a number", [](Layer& l) { l.blur = notANumber; }},
        {"a matrix holding NaN", [](Layer& l) { l.matrix = std::vector<double>(16, 0.0); (*l.matrix)[15] = notANumber; }},
    };
    // The unspoilt pair passes, so each refusal below comes from the one number changed.
    ASSERT_FALSE(FullScreenDeck::checkManifest({plainLayer("a"), plainLayer("b")}).has_value());
    for (const auto& c : cases) {
        // A fresh pair for each case keeps one case's bad number out of the next. The second layer
        // is the spoilt one, so index 1 must be reported as "entry 2".
        std::vector<Layer> layers{plainLayer("a"), plainLayer("b")};
        c.spoil(layers[1]);
        const auto broken = FullScreenDeck::checkManifest(layers);
        ASSERT_TRUE(broken.has_value()) << c.label;
        EXPECT_TRUE(broken->startsWith("entry 2: ")) << c.label << ": " << broken->toStdString();
    }
}

TEST(LayerManifest, DecodesEveryKeyInPaintOrder)
{
    // The first entry mixes in nulls and an unknown key, "colour", neither of which may cause a
    // refusal. The second carries keys, drift and plane together: decoding holds all three, and
    // choosing between them is left to drawing.
    const auto layers = FullScreenDeck::readManifest(R"([
        {"name": "base", "rect": [0, 0, 800, 600], "key": "k1", "image": null, "when": null, "colour": "red"},
        {"name": "arm", "rect": [1.5, 2, 3, 4], "when": "playing", "pivot": [10, 20], "angle": -12.5, "angles": [18, 31],
         "rest": 0, "down": [1, 2, 3], "up": [4, 5, 6], "opacity": 0.3, "scale": 1.04, "image": true, "blend": "multiply",
         "alpha": 0.5, "pause": [1, 0, 0.5, 1.5, 9], "lift": [0, 4, 0.3], "clip": [0, 0, 5, 6],
         "keys": {"loop": 2, "angles": []}, "shadow": {"at": [1, 2], "blur": 3, "color": [0, 0, 0, 0.5]}, "wobble": 2,
         "drift": {"loop": 4, "specks": [{"size": 2, "path": [0, 0, 1, 1, 7], "alpha": [0.5, 1]}]},
         "plane": {"at": [5, 6], "scale": [1, 0.5], "spindle": [7, 8],
                   "bands": [{"rect": [0, 0, 1, 1], "specks": [[1, 2, 3, 4, 5, 6, 7, 8, 9], [1]]}],
                   "slide": {"from": 0.1, "until": 0.9, "by": [1, 0]}},
         "slide": {"from": 0, "until": 1, "k": [1, 2, 3, 4, 5, 6, 7, 8, 9]},
         "focus": {"mask": "data:image/png;base64,AA", "box": [0, 0, 1, 1], "radius": 3}, "blur": 0,
         "matrix": [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]}
    ])");
    ASSERT_TRUE(layers.has_value()) << layers.error().toStdString();
    ASSERT_EQ(layers->size(), 2u);

    const Layer& base = layers->at(0);
    EXPECT_EQ(base.name, "base");
    EXPECT_EQ(base.rect, (std::vector<double>{0, 0, 800, 600}));
    EXPECT_EQ(base.key, std::optional<QString>("k1"));
    // A null reads as a field left out, not as false or an empty string.
    EXPECT_FALSE(base.image.has_value());
    EXPECT_FALSE(base.when.has_value());
    EXPECT_FALSE(base.pivot || base.angle || base.keys || base.plane || base.slide || base.matrix);

    const Layer& arm = layers->at(1);
    EXPECT_EQ(arm.rect, (std::vector<double>{1.5, 2, 3, 4}));
    EXPECT_EQ(arm.when, std::optional<QString>("playing"));
    EXPECT_EQ(arm.pivot, (std::vector<double>{10, 20}));
    EXPECT_EQ(arm.angle, -12.5);
    EXPECT_EQ(arm.angles, (std::vector<double>{18, 31}));
    EXPECT_EQ(arm.rest, 0.0);
    EXPECT_EQ(arm.down, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(arm.up, (std::vector<double>{4, 5, 6}));
    // Exact comparison works even for 0.3 and 1.04, because the JSON text and the C++ literal
    // round to the same double.
    EXPECT_EQ(arm.opacity, 0.3);
    EXPECT_EQ(arm.scale, 1.04);
    EXPECT_EQ(arm.image, true);
    EXPECT_EQ(arm.blend, std::optional<QString>("multiply"));
    EXPECT_EQ(arm.alpha, 0.5);
    EXPECT_EQ(arm.pause, (std::vector<double>{1, 0, 0.5, 1.5, 9}));
    EXPECT_EQ(arm.lift, (std::vector<double>{0, 4, 0.3}));
    EXPECT_EQ(arm.clip, (std::vector<double>{0, 0, 5, 6}));
    ASSERT_TRUE(arm.keys);
    EXPECT_EQ(arm.keys->loop, 2);
    // An empty list of angles is allowed and does not make keys itself count as missing.
    EXPECT_TRUE(arm.keys->angles.empty());
    ASSERT_TRUE(arm.shadow);
    EXPECT_EQ(arm.shadow->at, (std::vector<double>{1, 2}));
    EXPECT_EQ(arm.shadow->blur, 3);
    EXPECT_EQ(arm.shadow->color, (std::vector<double>{0, 0, 0, 0.5}));
    EXPECT_EQ(arm.wobble, 2.0);
    ASSERT_TRUE(arm.drift);
    EXPECT_EQ(arm.drift->loop, 4);
    ASSERT_EQ(arm.drift->specks.size(), 1u);
    EXPECT_EQ(arm.drift->specks[0].size, 2);
    // The fifth number has no partner to make a point, yet decoding keeps it. Drawing goes by
    // pairs: a path of [10, 20, 30] loops on the point (10, 20) alone.
    EXPECT_EQ(arm.drift->specks[0].path, (std::vector<double>{0, 0, 1, 1, 7}));
    EXPECT_EQ(arm.drift->specks[0].alpha, (std::vector<double>{0.5, 1}));
    ASSERT_TRUE(arm.plane);
    EXPECT_EQ(arm.plane->at, (std::vector<double>{5, 6}));
    EXPECT_EQ(arm.plane->scale, (std::vector<double>{1, 0.5}));
    EXPECT_EQ(arm.plane->spindle, (std::vector<double>{7, 8}));
    ASSERT_EQ(arm.plane->bands.size(), 1u);
    EXPECT_EQ(arm.plane->bands[0].rect, (std::vector<double>{0, 0, 1, 1}));
    // A speck of the wrong length decodes; drawing skips it.
    EXPECT_EQ(arm.plane->bands[0].specks,
              (std::vector<std::vector<double>>{{1, 2, 3, 4, 5, 6, 7, 8, 9}, {1}}));
    ASSERT_TRUE(arm.plane->slide);
    EXPECT_EQ(arm.plane->slide->from, 0.1);
    EXPECT_EQ(arm.plane->slide->until, 0.9);
    EXPECT_EQ(arm.plane->slide->by, (std::vector<double>{1, 0}));
    // A slide moves either by an offset or by a nine-number map; the one not given stays unset,
    // here and in the layer's own slide below.
    EXPECT_FALSE(arm.plane->slide->k.has_value());
    ASSERT_TRUE(arm.slide);
    EXPECT_EQ(arm.slide->k, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_FALSE(arm.slide->by.has_value());
    ASSERT_TRUE(arm.focus);
    // The mask stays as text: its two characters of base64 make no image, and reading the manifest
    // does not try to decode them.
    EXPECT_EQ(arm.focus->mask, "data:image/png;base64,AA");
    EXPECT_EQ(arm.focus->box, (std::vector<double>{0, 0, 1, 1}));
    EXPECT_EQ(arm.focus->radius, 3);
    // Zero is allowed, since the rule refuses only a blur that is negative or not finite.
    EXPECT_EQ(arm.blur, 0.0);
    ASSERT_TRUE(arm.matrix);
    EXPECT_EQ(arm.matrix->size(), 16u);
    EXPECT_EQ(arm.matrix->at(15), 1);
}

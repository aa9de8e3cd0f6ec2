// The scene builder's rules: the draw-order caption and swap note of the shown scene, the note
// that says what a change cleared, which option rows a deck refuses and why, hover previews, the
// presets and the layer meter, and "Use Scene" with its last-played merge against a folder of the
// test's own.

#include "SceneBuilderSheet.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Messages in failures as people read them.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

using Lighting = RestingScene::Lighting;
using Atmosphere = RestingScene::Atmosphere;
using OnRecord = RestingScene::OnRecord;
using Beside = RestingScene::Beside;

namespace {

// Starts from a default scene, which holds no layers, and lets the caller set fields in place, so
// a table row can spell a whole scene in one expression. The fields are written directly, not
// through `pick`, so combinations a row would refuse, such as Record Away on a tape deck, can be
// built too.
RestingScene sceneWith(const std::function<void(RestingScene&)>& change)
{
    RestingScene s;
    change(s);
    return s;
}

// Records what a model reports through `onUse` and its reload callback. Both lambdas in `make`
// capture `this`, so a probe must stay at its address and outlive the models it made; the tests
// declare it before them for that reason.
struct BuilderProbe {
    int reloads = 0;
    int uses = 0;
    // Empty both before any use and after a use that handed back no scene, so a test that expects
    // none has to look at `uses` as well.
    std::optional<RestingScene> usedScene;
    std::optional<PlatterSurface> usedPlatter;

    // Cork is the default platter, so the finish section stays hidden until a test switches to
    // aluminium.
    std::unique_ptr<SceneBuilderSheet::Model> make(std::optional<SharedStore> store, RestingDeck deck, RestingScene scene = {},
                                                   PlatterSurface platter = PlatterSurface::cork)
    {
        // The theme name is the same for every model, and the swap note expected in the caption
        // test repeats it word for word.
        return std::make_unique<SceneBuilderSheet::Model>(
            std::move(store), deck, QStringLiteral("Silver Classic"), std::move(scene), platter,
            [this](std::optional<RestingScene> s, PlatterSurface p) {
                ++uses;
                usedScene = std::move(s);
                usedPlatter = p;
            },
            [this] { ++reloads; });
    }
};

// The title is only carried along for display, so it can be empty here. No reason means the row
// can be picked.
std::optional<QString> reasonFor(const SceneBuilderSheet::Model& m, const SceneOption& option)
{
    return m.optionRow(option, QString()).reason;
}

}  // namespace

TEST(SceneBuilderCaption, ListsTheResolvedLayersBottomToTop)
{
    // `stack` goes into the last-played options rather than the scene, and `swapNote` says only
    // whether the note is present, as its text is the same for each case.
    struct Case {
        const char* name;
        RestingDeck deck;
        RestingScene scene;
        bool stack;
        QString caption;
        bool swapNote;
    };
    // The plain row has the stack switched on and still expects the plain caption: the stack
    // option alone does not make a scene.
    const std::vector<Case> cases{
        {"plain", RestingDeck::turntable, RestingScene::plain(), true, QStringLiteral("Plain: the deck with \u201cNot playing\u201d, no layers."), false},
        {"haze, motes and coffee", RestingDeck::turntable, sceneWith([](RestingScene& s) {
             // The numbers follow the drawing order, not the order of these assignments: the light
             // is set first here yet comes third, after the coffee and before the motes that show
             // in it.
             s.lighting = Lighting::sundayHaze;
             s.atmosphere = {Atmosphere::motes};
             s.beside = Beside::coffee;
         }),
         false, QStringLiteral("Draw order: 1. Deck  2. Coffee Break  3. Sunday Haze  4. Dust Motes"), false},
        {"away on a tape deck", RestingDeck::cassette, sceneWith([](RestingScene& s) {
             // A tape deck has no counterpart for a record put away, so the caption goes straight
             // from the deck to the cover and the swap note appears. The brush in the next case is
             // drawn as a pencil and raises no note.
             s.onRecord = OnRecord::away;
             s.hasDustCover = true;
         }),
         false, QStringLiteral("Draw order: 1. Deck  2. Dust Cover"), true},
        {"brush on a tape deck", RestingDeck::cassette, sceneWith([](RestingScene& s) { s.onRecord = OnRecord::brush; }), false,
         QStringLiteral("Draw order: 1. Deck  2. Pencil"), false},
        {"every part", RestingDeck::turntable, sceneWith([](RestingScene& s) {
             // Record Away and the arm lock change the deck itself, so they join its entry after a
             // dot instead of taking numbers. The stack takes number 2 although it is not a layer,
             // which moves Dimmed to 3 and Still Life to 4.
             s.onRecord = OnRecord::away;
             s.isArmLocked = true;
             s.lighting = Lighting::dimmed;
             s.grade = RestingScene::Grade::stillLife;
         }),
         true, QStringLiteral("Draw order: 1. Deck \u00b7 bare platter \u00b7 arm locked  2. Record Stack  3. Dimmed  4. Still Life"), false},
        {"sleeve", RestingDeck::turntable, sceneWith([](RestingScene& s) { s.onRecord = OnRecord::sleeve; }), false,
         QStringLiteral("Draw order: 1. Deck \u00b7 sleeve"), false},
        {"the stack on a tape deck", RestingDeck::cassette, sceneWith([](RestingScene& s) { s.lighting = Lighting::neon; }), true,
         QStringLiteral("Draw order: 1. Deck  2. Neon"), false},
    };
    // Each case gets its own probe and model, so no note, hover or option carries over from the
    // case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuilderProbe probe;
        auto m = probe.make(std::nullopt, c.deck, c.scene);
        // `setLastPlayed` replaces the options as a whole, so the current ones are read first and
        // a single field is changed.
        LastPlayedOptions o = m->lastPlayed();
        o.showsStack = c.stack;
        m->setLastPlayed(o);
        EXPECT_EQ(m->drawOrderCaption(), c.caption);
        EXPECT_EQ(m->swapNote(), c.swapNote ? std::optional<QString>(QStringLiteral("On Silver Classic, turntable-only layers swap to their nearest sibling."))
                                            : std::nullopt);
    }
}

TEST(SceneBuilderNote, SpeaksOfTheLastChangeOnly)
{
    BuilderProbe probe;
    const RestingScene haze = sceneWith([](RestingScene& s) {
        s.lighting = Lighting::sundayHaze;
        s.atmosphere = {Atmosphere::motes};
    });
    auto m = probe.make(std::nullopt, RestingDeck::turntable, haze);
    // Moonlight takes the place of Sunday Haze, and the motes cannot stay without it, so one pick
    // changes two parts of the scene.
    m->pick(SceneOption::lighting(Lighting::moonlight));
    EXPECT_EQ(m->note(), SceneBuilderSheet::motesClearedNote());
    EXPECT_FALSE(m->scene().atmosphere.contains(Atmosphere::motes));
    // This change clears nothing, so the earlier note has to go rather than linger.
    m->pick(SceneOption::grade(RestingScene::Grade::stillLife));
    EXPECT_FALSE(m->note());

    // Taking the motes off by hand clears them without a note only under Sunday Haze.
    m->apply(haze);
    // The working scene was put back to haze with motes just above, so this pick only unchecks the
    // motes and the light they need stays.
    m->pick(SceneOption::atmosphere(Atmosphere::motes));
    EXPECT_FALSE(m->note());

    // The jacket is allowed here because the record is away; the next pick takes that condition
    // from under it.
    m->apply(sceneWith([](RestingScene& s) {
        s.onRecord = OnRecord::away;
        s.beside = Beside::jacket;
    }));
    m->pick(SceneOption::onRecord(OnRecord::none));
    EXPECT_EQ(m->note(), SceneBuilderSheet::jacketClearedNote());
    EXPECT_EQ(m->scene().beside, Beside::none);

    // Reset from a hazy scene with motes: plain, the motes note and the plain caption.
    m->apply(haze);
    m->resetToNotPlaying();
    EXPECT_TRUE(m->scene().isPlain());
    EXPECT_EQ(m->note(), SceneBuilderSheet::motesClearedNote());
    EXPECT_EQ(m->drawOrderCaption(), QStringLiteral("Plain: the deck with \u201cNot playing\u201d, no layers."));
}

TEST(SceneBuilderRows, EachDeckKindRefusesWithItsReason)
{
    struct Case {
        const char* name;
        RestingDeck deck;
        RestingScene scene;
        SceneOption option;
        std::optional<QString> reason;
    };
    // One flag serves both deck kinds: the cases below meet it as a lid on the turntable and as a
    // door on the tape deck.
    const RestingScene covered = sceneWith([](RestingScene& s) { s.hasDustCover = true; });
    // Exactly at the limit: one light, two atmosphere layers and one prop make 1 + 2 + 1 = 4.
    // Atmosphere is a set, and each member counts.
    const RestingScene four = sceneWith([](RestingScene& s) {
        s.lighting = Lighting::sundayHaze;
        s.atmosphere = {Atmosphere::leaves, Atmosphere::motes};
        s.beside = Beside::coffee;
    });
    const QString tapeRecord = QStringLiteral("Turntables only: a tape has no record to sleeve or put away.");
    const QString tapeProp = QStringLiteral("Turntables only: a tape deck has its display and keys there.");
    const QString full = QStringLiteral("4 layers is the most a scene holds. Remove one first.");
    // A full scene refuses only what would add a layer. With `four`, a grade would be the fifth
    // and is refused, while another light or prop replaces the one held, and picking the held
    // leaves removes them. Moonlight is refused as well, but because of the leaves, so its reason
    // is not the full one.
    const std::vector<Case> cases{
        {"sleeve on tape", RestingDeck::cassette, {}, SceneOption::onRecord(OnRecord::sleeve), tapeRecord},
        {"away on tape", RestingDeck::cassette, {}, SceneOption::onRecord(OnRecord::away), tapeRecord},
        {"headphones on tape", RestingDeck::cassette, {}, SceneOption::beside(Beside::headphones), tapeProp},
        {"coffee on tape", RestingDeck::cassette, {}, SceneOption::beside(Beside::coffee), tapeProp},
        {"nothing on tape", RestingDeck::cassette, {}, SceneOption::beside(Beside::none), std::nullopt},
        {"headphones under the lid", RestingDeck::turntable, covered, SceneOption::beside(Beside::headphones),
         QStringLiteral("The lid closes over the whole plinth, so nothing can sit beside the deck.")},
        {"brush under the lid", RestingDeck::turntable, covered, SceneOption::onRecord(OnRecord::brush), QStringLiteral("The lid won\u2019t close on the brush.")},
        {"pencil behind the door", RestingDeck::cassette, covered, SceneOption::onRecord(OnRecord::brush),
         QStringLiteral("The door won\u2019t close over the pencil.")},
        {"motes without haze", RestingDeck::turntable, {}, SceneOption::atmosphere(Atmosphere::motes),
         QStringLiteral("Dust only shows in a sunbeam: pick Sunday Haze.")},
        {"jacket with the record out", RestingDeck::turntable, {}, SceneOption::beside(Beside::jacket),
         QStringLiteral("The jacket holds the record: put the record away first.")},
        {"a fifth layer", RestingDeck::turntable, four, SceneOption::grade(RestingScene::Grade::stillLife), full},
        {"another light with four", RestingDeck::turntable, four, SceneOption::lighting(Lighting::dimmed), std::nullopt},
        {"a night light over leaves", RestingDeck::turntable, four, SceneOption::lighting(Lighting::moonlight),
         QStringLiteral("Leaf shadows need daylight, and Moonlight is night.")},
        {"another prop with four", RestingDeck::turntable, four, SceneOption::beside(Beside::headphones), std::nullopt},
        {"a held layer goes", RestingDeck::turntable, four, SceneOption::atmosphere(Atmosphere::leaves), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuilderProbe probe;
        auto m = probe.make(std::nullopt, c.deck, c.scene);
        EXPECT_EQ(reasonFor(*m, c.option), c.reason);
    }
}

TEST(SceneBuilderRows, ControlsSelectionAndDetails)
{
    BuilderProbe probe;
    auto m = probe.make(std::nullopt, RestingDeck::turntable, sceneWith([](RestingScene& s) {
                             s.atmosphere = {Atmosphere::leaves};
                             s.hasDustCover = true;
                         }));
    // The three kinds of control are covered in turn: atmosphere layers are checks because several
    // can be held at once, the dust cover is a switch, and the one-of-many sections are radio
    // rows.
    const auto leaves = m->optionRow(SceneOption::atmosphere(Atmosphere::leaves), QStringLiteral("Leaf Shadows"));
    EXPECT_EQ(leaves.control, SceneBuilderSheet::Control::check);
    EXPECT_TRUE(leaves.selected);
    EXPECT_EQ(leaves.detail, QStringLiteral("A houseplant by the window."));
    EXPECT_EQ(m->optionRow(SceneOption::dustCover(), QString()).control, SceneBuilderSheet::Control::toggle);
    EXPECT_EQ(m->optionRow(SceneOption::lighting(Lighting::neon), QString()).detail, std::nullopt);
    EXPECT_EQ(m->optionRow(SceneOption::beside(Beside::none), QString()).control, SceneBuilderSheet::Control::radio);

    // Pressing a chosen radio row changes nothing; a checked row or a switch comes off.
    m->pick(SceneOption::lighting(Lighting::none));
    EXPECT_EQ(m->scene().lighting, Lighting::none);
    m->pick(SceneOption::atmosphere(Atmosphere::leaves));
    m->pick(SceneOption::dustCover());
    // Plain only if both picks took their layer off; a leftover cover or leaf shadow would fail
    // here.
    EXPECT_TRUE(m->scene().isPlain());

    // The section lists carry the titles people read.
    QStringList lights;
    // Joining the titles checks their wording and their order in one comparison.
    for (const auto& [option, title] : SceneBuilderSheet::lightingOptions()) lights << title;
    EXPECT_EQ(lights.join(u','), QStringLiteral("Room Light,Dimmed,Lights Low,Standby,Pinspot,Sunday Haze,Moonlight,Afterglow,Neon,String Lights"));
    EXPECT_EQ(SceneBuilderSheet::onRecordOptions().back().second, QStringLiteral("Record Away"));
}

TEST(SceneBuilderHover, PreviewsOnlyWhatCouldBePicked)
{
    BuilderProbe probe;
    const RestingScene leafy = sceneWith([](RestingScene& s) { s.atmosphere = {Atmosphere::leaves}; });
    auto m = probe.make(std::nullopt, RestingDeck::turntable, leafy);
    const SceneOption leaves = SceneOption::atmosphere(Atmosphere::leaves);
    const SceneOption motes = SceneOption::atmosphere(Atmosphere::motes);
    // A light that goes together with leaf shadows. Moonlight would be refused over them and could
    // not be previewed.
    const SceneOption afterglow = SceneOption::lighting(Lighting::afterglow);

    m->hover(leaves, true);
    EXPECT_TRUE(m->shownScene().isPlain());  // a checked row previews the scene without it
    EXPECT_EQ(m->scene(), leafy);

    m->hover(motes, true);  // unavailable: the preview stays on the working scene
    // The hover is remembered even for a refused row; it is `shownScene` that leaves it out.
    EXPECT_EQ(m->hovered(), motes);
    EXPECT_EQ(m->shownScene(), leafy);
    EXPECT_EQ(m->drawOrderCaption(), QStringLiteral("Draw order: 1. Deck  2. Leaf Shadows"));

    m->hover(afterglow, true);
    // The next row can report the pointer's arrival before the old one reports its departure. A
    // departure therefore clears the hover only when it names the hovered option; otherwise this
    // late one would end the afterglow preview.
    m->hover(motes, false);  // the row left last is not the one under the pointer now
    EXPECT_EQ(m->hovered(), afterglow);
    EXPECT_EQ(m->shownScene().lighting, Lighting::afterglow);
    EXPECT_EQ(m->drawOrderCaption(), QStringLiteral("Draw order: 1. Deck  2. Leaf Shadows  3. Afterglow"));
    // The meter and presets keep to the working scene.
    EXPECT_EQ(m->layerCount(), 1);
    m->hover(afterglow, false);
    EXPECT_FALSE(m->hovered());
}

TEST(SceneBuilderPresets, ChipsMeterAndTheSectionsThatFollowTheScene)
{
    BuilderProbe probe;
    auto m = probe.make(std::nullopt, RestingDeck::turntable);
    auto chips = m->presetChips();
    // Nineteen presets and no Custom chip, because the default scene matches the first of them. A
    // scene that matches none adds Custom at the end, making the twenty expected further down.
    ASSERT_EQ(chips.size(), 19u);
    EXPECT_EQ(chips.front().title, QStringLiteral("Not Playing"));
    EXPECT_EQ(chips.back().title, QStringLiteral("Coffee Break"));
    EXPECT_TRUE(chips.front().selected);
    EXPECT_EQ(m->layerCountText(), QStringLiteral("0 of 4 layers"));
    EXPECT_FALSE(m->brightnessEnabled());
    // Nothing stands beside this turntable, yet the stack is refused: it also needs a scene that
    // is not plain, as Moonlight shows below.
    EXPECT_FALSE(m->recordStackAvailable());

    m->apply(RestingScene(RestingStyle::moonlight));
    chips = m->presetChips();
    EXPECT_EQ(std::count_if(chips.begin(), chips.end(), [](const auto& c) { return c.selected; }), 1);
    EXPECT_TRUE(chips[2].selected);
    EXPECT_TRUE(m->recordStackAvailable());
    EXPECT_TRUE(m->brightnessEnabled());

    // Four layers that match no preset, so this one scene brings out the Custom chip, the full
    // meter and the prop that blocks the stack.
    m->apply(sceneWith([](RestingScene& s) {
        s.lighting = Lighting::sundayHaze;
        s.atmosphere = {Atmosphere::leaves, Atmosphere::motes};
        s.beside = Beside::coffee;
    }));
    chips = m->presetChips();
    ASSERT_EQ(chips.size(), 20u);
    EXPECT_EQ(chips.back().title, QStringLiteral("Custom"));
    EXPECT_TRUE(chips.back().selected);
    EXPECT_FALSE(chips.back().style);
    EXPECT_TRUE(m->isFull());
    EXPECT_EQ(m->layerCountText(), QStringLiteral("4 of 4 layers"));
    EXPECT_EQ(m->fullText(), QStringLiteral("Full: remove a layer to add another"));
    EXPECT_FALSE(m->recordStackAvailable());  // a prop stands beside the deck

    // Record Away opens the platter rows on a turntable, and the finish under aluminium only.
    m->apply(RestingScene(RestingStyle::recordAway));
    EXPECT_TRUE(m->showsPlatterRows());
    EXPECT_FALSE(m->showsFinish());
    m->setPlatter(PlatterSurface::machinedAluminium);
    EXPECT_TRUE(m->showsFinish());
    // Setting the platter leaves the note alone, so it still speaks of the preset applied before
    // it.
    EXPECT_EQ(m->note(), SceneBuilderSheet::motesClearedNote());  // the preset left Sunday Haze behind

    // Aluminium is passed on purpose: with the surface right for a finish, only the deck kind can
    // be what hides it.
    auto tape = probe.make(std::nullopt, RestingDeck::cassette, RestingScene(RestingStyle::recordAway), PlatterSurface::machinedAluminium);
    EXPECT_FALSE(tape->showsPlatterRows());
    EXPECT_FALSE(tape->showsFinish());
    EXPECT_FALSE(tape->recordStackAvailable());
}

// Gives each test an empty folder of its own. `folder` is declared first and so destroyed last,
// after the store and probe that the tests use with it.
class SceneBuilderUse : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in `SetUp` keeps the test body from running, so no test works on a
        // folder that could not be made.
        ASSERT_TRUE(folder.isValid());
        store = SharedStore(folder.path());
    }
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files); }

    QTemporaryDir folder;
    // A store is built from a path, and the folder is checked only in `SetUp`, which then replaces
    // this placeholder.
    SharedStore store{QString()};
    BuilderProbe probe;
    int dismissed = 0;
    std::function<void()> dismiss = [this] { ++dismissed; };
};

TEST_F(SceneBuilderUse, UsingAtOnceHandsBackNoSceneAndWritesNothing)
{
    auto m = probe.make(store, RestingDeck::turntable, RestingScene(RestingStyle::neon), PlatterSurface::cork);
    m->useScene(dismiss);
    // The second call must do nothing, like a double press on the button: the counts of uses and
    // dismissals below stay at 1.
    m->useScene(dismiss);
    EXPECT_EQ(probe.uses, 1);
    EXPECT_EQ(probe.usedScene, std::nullopt);
    EXPECT_EQ(probe.usedPlatter, PlatterSurface::cork);
    EXPECT_EQ(dismissed, 1);
    // Unchanged last-played options are neither saved nor announced, so the widgets are not
    // reloaded and the folder stays empty.
    EXPECT_EQ(probe.reloads, 0);
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(SceneBuilderUse, ChangingTheSceneAndBackHandsBackNoScene)
{
    auto m = probe.make(store, RestingDeck::turntable, RestingScene(RestingStyle::neon));
    m->apply(RestingScene(RestingStyle::moonlight));
    // What counts is whether the scene equals the opened one at the moment of use, not whether it
    // was edited in between.
    m->apply(RestingScene(RestingStyle::neon));
    // The platter has no such "unchanged" form: it is handed back even when the scene is not.
    m->setPlatter(PlatterSurface::stitchedLeather);
    m->useScene(dismiss);
    EXPECT_EQ(probe.usedScene, std::nullopt);
    EXPECT_EQ(probe.usedPlatter, PlatterSurface::stitchedLeather);

    // A second probe, so that the scene recorded by the first use cannot be mistaken for this
    // one's.
    BuilderProbe other;
    auto changed = other.make(store, RestingDeck::turntable, RestingScene(RestingStyle::neon));
    changed->apply(RestingScene(RestingStyle::moonlight));
    changed->useScene(dismiss);
    EXPECT_EQ(other.usedScene, RestingScene(RestingStyle::moonlight));
}

TEST_F(SceneBuilderUse, SavingKeepsWhatAnotherEditorStoredMeanwhile)
{
    LastPlayedOptions first;
    first.brightness = 0.5;
    first.platterFinish = PlatterFinish::silver;
    // Has to be stored before the model is made, since the model takes its opened and working
    // options from the store at that point.
    ASSERT_TRUE(store.saveLastPlayedOptions(first));
    auto m = probe.make(store, RestingDeck::turntable, RestingScene(RestingStyle::moonlight));
    EXPECT_EQ(m->lastPlayed(), first);

    // Another writer turns the lights down while the sheet is open; the user changes only the cover.
    LastPlayedOptions meanwhile = first;
    meanwhile.brightness = 0.2;
    meanwhile.showsStack = true;
    ASSERT_TRUE(store.saveLastPlayedOptions(meanwhile));
    // Taken from the model's copy, not from the store, so it still has brightness 0.5 and no
    // knowledge of the other writer's values.
    LastPlayedOptions edited = m->lastPlayed();
    edited.showsCover = false;
    edited.platterFinish = PlatterFinish::graphite;
    m->setLastPlayed(edited);
    m->useScene(dismiss);

    // The save merges field by field against the opened options. Brightness is 0.5 both opened and
    // edited, so the user left it alone and the stored 0.2 stays; the stack stays on likewise.
    // Cover and finish differ from what was opened, so the user's values win, graphite over the
    // stored silver.
    const LastPlayedOptions saved = store.loadLastPlayedOptions();
    EXPECT_FALSE(saved.showsCover);
    EXPECT_EQ(saved.brightness, 0.2);
    EXPECT_TRUE(saved.showsStack);
    EXPECT_EQ(saved.platterFinish, PlatterFinish::graphite);
    EXPECT_EQ(probe.reloads, 1);
    EXPECT_EQ(probe.uses, 1);
}

TEST_F(SceneBuilderUse, WithoutAStoreOrWithAFailedWriteTheSceneStillGoesBack)
{
    auto none = probe.make(std::nullopt, RestingDeck::cassette, RestingScene(RestingStyle::neon));
    EXPECT_EQ(none->lastPlayed(), LastPlayedOptions());
    LastPlayedOptions o = none->lastPlayed();
    o.brightness = 0.9;
    // With no store the edit lives only in the model: nothing can be saved, so no reload follows,
    // but the scene goes back and the sheet closes.
    none->setLastPlayed(o);
    none->apply(RestingScene(RestingStyle::standby));
    none->useScene(dismiss);
    EXPECT_EQ(probe.uses, 1);
    EXPECT_EQ(probe.usedScene, RestingScene(RestingStyle::standby));
    EXPECT_EQ(probe.reloads, 0);
    EXPECT_EQ(dismissed, 1);

    // A folder that is a file: the write fails, yet the widgets are still asked to reload.
    const QString blocked = QDir(folder.path()).filePath(QStringLiteral("blocked"));
    QFile f(blocked);
    // Opening for writing creates the empty file, which then occupies the path the store would use
    // as its folder.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    BuilderProbe failing;
    auto m = failing.make(SharedStore(blocked), RestingDeck::turntable);
    // `o` still holds the brightness of 0.9 from above, which differs from the defaults, so a
    // write is attempted; with unchanged options this case would never reach the failing save.
    m->setLastPlayed(o);
    m->useScene(dismiss);
    EXPECT_EQ(failing.reloads, 1);
    EXPECT_EQ(failing.uses, 1);
}

/*
 * Checks how an edit in the builder travels: from a control's binding or recordEdit() into the
 * pick, on into a draft history and the window's undo manager, and out as a short note. A new
 * builder reads the stored look, its settings and the display, so tests save what they need before
 * calling make(). A held control gathers its changes between beginInteraction() and
 * endInteraction() into one step, judged by the drafts at both ends. useLook() writes the pick to
 * the defaults, and disappear() ends a held edit, then drops the history and the builder's undo
 * actions.
 */
#include "BuilderFixture.h"

#include "Display/LiveWallpaperLooks.h"

using namespace buildertest;
using LiveWallpaper::Custom;
using LiveWallpaper::Draft;
using Change = WallpaperBuilder::Change;

namespace {

// Returns a reference into the preset list, so there is nothing to hand back for an unknown id; it
// throws, and a renamed preset fails the test that names it.
const LiveWallpaper::Preset& presetNamed(const QString& id)
{
    for (const auto& p : LiveWallpaper::presets())
        if (p.id == id) return p;
    throw std::logic_error("no such preset");
}

// Takes its argument by value, so the preset the settings came from stays as it is.
Custom withDesk(Custom c, std::optional<Custom::Desk> desk)
{
    c.setDesk(desk);
    return c;
}

// ASSERT_TRUE needs a function that returns void, and a failure leaves this helper but not the
// test that called it. Call it before make(): the builder reads the look and its settings as it is
// built.
void saveLook(UserDefaults& defaults, const QString& look, const Custom& custom)
{
    ASSERT_TRUE(defaults.set(look, LiveWallpaper::lookKey()));
    ASSERT_TRUE(LiveWallpaper::save(custom, look, defaults));
}

}  // namespace

TEST(BuilderState, OpensOnTheSavedLookWithItsSettingsAndTheirPreset)
{
    struct Case {
        const char* name;
        std::optional<QString> stored;
        Custom custom;
        QString look;
        std::optional<QString> origin;
    };
    // The preset's settings with just x moved: no longer equal to what ships, yet the builder must
    // still find the preset they came from.
    Custom oxbloodMoved = presetNamed("preset-oxblood-small").custom;
    oxbloodMoved.setX(0.5);
    const Case cases[] = {
        {"nothing stored", std::nullopt, Custom(), "lamplight-walnut", std::nullopt},
        {"an unknown look", QString("no-such-look"), Custom(), "lamplight-walnut", std::nullopt},
        {"a preset as it ships", QString("lamplight-felt"), Custom(), "lamplight-felt", QString("lamplight-felt")},
        {"an edited preset still names it", QString("lamplight-walnut"), oxbloodMoved, "lamplight-walnut",
         QString("preset-oxblood-small")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BuilderFixture f;
        if (c.stored) saveLook(f.defaults, *c.stored, c.custom);
        const auto b = f.make();
        EXPECT_EQ(b->pick().look, c.look);
        EXPECT_EQ(b->pick(), b->saved());
        EXPECT_EQ(b->startLook(), c.look);
        EXPECT_EQ(b->origin() ? std::optional(b->origin()->id) : std::nullopt, c.origin);
        // Settings are compared just where the stored look was accepted. With nothing stored, or
        // with no-such-look replaced by lamplight-walnut, the two differ and the check is skipped.
        if (c.stored == c.look) {
            EXPECT_EQ(b->pick().custom, c.custom);
        }
    }
}

TEST(BuilderState, RevertGoesToThePlainestOriginElseTheOpeningLookAsItShips)
{
    BuilderFixture f;
    // A cork mat and a moved turntable on lamplight-ash lead to no preset, so there is no origin
    // and reverting gives that look with default settings.
    Custom moved;
    moved.setX(0.2);
    moved.setPad(Custom::Pad::cork);
    saveLook(f.defaults, "lamplight-ash", moved);
    auto b = f.make();
    ASSERT_FALSE(b->origin());
    EXPECT_EQ(b->revertTarget(), (LiveWallpaper::LookAndCustom{"lamplight-ash", Custom()}));

    const auto& oxblood = presetNamed("preset-oxblood-small");
    b->apply(oxblood.look, withDesk(oxblood.custom, Custom::Desk::oxblood), oxblood);
    // The expected target is worked out from the preset's own settings, without the desk added
    // above: reverting has to shed that addition.
    EXPECT_EQ(b->revertTarget(), LiveWallpaper::plainest(oxblood.look, oxblood.custom));
}

TEST(BuilderState, ColourRowsTakeOnlyTheSavedColoursThatAreColours)
{
    struct Case {
        const char* name;
        std::function<void(Custom&)> set;
        QString picked, dodaz, arm;
    };
    // A row changes just when a real colour was saved; album and the mat's own are choices without
    // a colour and leave the row at its default. The last case also shows hex digits coming back
    // in lower case: #A0B0C0 is read as #a0b0c0.
    const Case cases[] = {
        {"nothing set keeps the defaults", [](Custom&) {}, "#3a5f8b", "#8c2f39", "#2f6db5"},
        {"black and album records keep the record row",
         [](Custom& c) { c.setDodaz(Custom::Dodaz::album()); }, "#3a5f8b", "#8c2f39", "#2f6db5"},
        {"the mat's own colour keeps the mat row",
         [](Custom& c) { c.setPad(Custom::Pad::felt), c.setPadColor(Custom::PadColor::own()); }, "#3a5f8b", "#8c2f39",
         "#2f6db5"},
        {"saved colours replace them",
         [](Custom& c) {
             c.setPad(Custom::Pad::felt);
             c.setPadColor(Custom::PadColor::color("#010203"));
             c.setDodaz(Custom::Dodaz::color("#A0B0C0"));
             c.setArmColor("#abcdef");
         },
         "#010203", "#a0b0c0", "#abcdef"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BuilderFixture f;
        Custom custom;
        c.set(custom);
        saveLook(f.defaults, "lamplight-walnut", custom);
        const auto b = f.make();
        EXPECT_EQ(b->picked().rawValue(), c.picked);
        EXPECT_EQ(b->pickedDodaz().rawValue(), c.dodaz);
        EXPECT_EQ(b->pickedArm().rawValue(), c.arm);
    }
}

TEST(BuilderState, TheDisplayComesFromTheMainScreenOrStandsInWithoutOne)
{
    BuilderFixture f;
    // auto copies the display here, which matters because the builder made in this expression is
    // gone at the end of the statement.
    const auto none = f.make(std::nullopt)->display();
    EXPECT_FALSE(none.id);
    EXPECT_EQ(none.size, QSizeF(1440, 900));
    EXPECT_EQ(none.scale, 1);
    EXPECT_EQ(none.insets, LiveWallpaper::Insets{});

    const auto retina = f.make()->display();
    EXPECT_EQ(retina.id, 7u);
    EXPECT_EQ(retina.size, QSizeF(1512, 982));
    EXPECT_EQ(retina.scale, 2);
    // The menu bar is 25 points but the camera housing asks for 32; the dock takes 70 below.
    EXPECT_EQ(retina.insets, (LiveWallpaper::Insets{32, 0, 70, 0}));
}

TEST(BuilderState, OpeningOnAPresetShowsItsStoredCardAtOnce)
{
    BuilderFixture f;
    saveLook(f.defaults, "lamplight-felt", Custom());
    QImage card(3, 2, QImage::Format_ARGB32_Premultiplied);
    card.fill(Qt::green);
    // Built from the same screen that make() uses by default, so the key below equals the one the
    // builder looks up as it opens.
    const auto display = WallpaperBuilder::Display(retinaScreen());
    f.renderer->cards[WallpaperBuilder::drawingKey(presetNamed("lamplight-felt"), display)] = card;
    const auto b = f.make();
    ASSERT_TRUE(b->drawing());
    EXPECT_EQ(b->drawing()->image, card);
    EXPECT_FALSE(b->drawn()) << "a stored card is not a drawing: the real one follows at once";
    EXPECT_EQ(b->standIn().pick.look, "lamplight-felt");
    // No KeyedTask runs in this test, and opening a builder does not ask the renderer for a
    // drawing by itself.
    EXPECT_TRUE(f.renderer->drawings.empty());
}

TEST(BuilderState, ReopeningKeepsThePanelWidthAndTheDesktopChoiceButNotTheHistory)
{
    BuilderFixture f;
    {
        // This builder is destroyed at the end of the inner scope, so whatever the second one
        // knows has come to it through the fixture.
        const auto b = f.make();
        EXPECT_EQ(b->panelWidth(), 300);
        EXPECT_FALSE(b->showsDesktop());
        b->setPanelWidth(420);
        b->setShowsDesktop(true);
        auto p = b->pick();
        // Recorded but not put to use, so neither the step nor the moved turntable may turn up in
        // the next builder.
        b->recordEdit([&] { p.custom.setX(0.1), b->pick.set(p); }, Change::turntable);
        b->disappear();
    }
    const auto again = f.make();
    EXPECT_EQ(again->panelWidth(), 420);
    EXPECT_TRUE(again->showsDesktop());
    EXPECT_EQ(again->history(), LiveWallpaper::DraftHistory());
    EXPECT_EQ(again->pick().custom, Custom()) << "an edit that was never used is not kept";
}

TEST(ChangeNote, NamesWhatChangedInEachKind)
{
    // a and b fill in the settings before and after the edit, lookA and lookB are the looks they
    // sit on, and change says which kind of setting the note should speak of.
    struct Case {
        const char* name;
        Change change;
        QString lookA;
        std::function<void(Custom&)> a;
        QString lookB;
        std::function<void(Custom&)> b;
        QString note;
    };
    const auto none = [](Custom&) {};
    // A setting left unset is named by what the look itself brings: Walnut for lamplight-walnut
    // but White Oak for lamplight-oak, no mat on walnut but Felt Mat on lamplight-felt. A
    // background note names a newly set pattern, but names the desk once the pattern is taken
    // away. Sizes are shown as rounded percentages: a label of 1.125 is 112.5 and reads 113%, and
    // a turntable of 0.75 reads 75%.
    const Case cases[] = {
        {"a pattern on the same desk", Change::background, "lamplight-walnut",
         [](Custom& c) { c.setDesk(Custom::Desk::inkpaper); }, "lamplight-walnut",
         [](Custom& c) { c.setDesk(Custom::Desk::inkpaper), c.setPattern(Custom::Pattern::enso); },
         "Pattern changed to Enso"},
        {"the same desk again after a pattern", Change::background, "lamplight-walnut",
         [](Custom& c) { c.setDesk(Custom::Desk::inkpaper), c.setPattern(Custom::Pattern::enso); }, "lamplight-walnut",
         [](Custom& c) { c.setDesk(Custom::Desk::inkpaper); }, "Background changed to Ink & Paper"},
        {"a desk chosen", Change::background, "lamplight-walnut", none, "lamplight-walnut",
         [](Custom& c) { c.setDesk(Custom::Desk::teak); }, "Background changed to Teak"},
        {"the walnut look's own desk", Change::background, "lamplight-walnut",
         [](Custom& c) { c.setDesk(Custom::Desk::teak); }, "lamplight-walnut", none, "Background changed to Walnut"},
        {"another look's own desk, not walnut", Change::background, "lamplight-oak",
         [](Custom& c) { c.setDesk(Custom::Desk::teak); }, "lamplight-oak", none, "Background changed to White Oak"},
        {"the desktop picture", Change::background, "lamplight-walnut", none, "picture-mat", none,
         "Background changed to Your Wallpaper"},
        {"another mat", Change::mat, "lamplight-walnut", none, "lamplight-walnut",
         [](Custom& c) { c.setPad(Custom::Pad::cork); }, "Mat changed to Cork"},
        {"no mat", Change::mat, "lamplight-walnut", [](Custom& c) { c.setPad(Custom::Pad::cork); }, "lamplight-walnut",
         [](Custom& c) { c.setPad(Custom::Pad::bare); }, "Mat changed to None"},
        {"the felt look's own mat, not leather", Change::mat, "lamplight-felt",
         [](Custom& c) { c.setPad(Custom::Pad::cork); }, "lamplight-felt", none, "Mat changed to Felt Mat"},
        {"the walnut look's own mat is none", Change::mat, "lamplight-walnut",
         [](Custom& c) { c.setPad(Custom::Pad::cork); }, "lamplight-walnut", none, "Mat changed to None"},
        {"a custom mat colour", Change::mat, "lamplight-felt", none, "lamplight-felt",
         [](Custom& c) { c.setPadColor(Custom::PadColor::color("#112233")); }, "Mat changed to Custom"},
        {"the album's mat colour", Change::mat, "lamplight-felt", none, "lamplight-felt",
         [](Custom& c) { c.setPadColor(Custom::PadColor::album()); }, "Mat changed to Album"},
        {"the mat's own colour again", Change::mat, "lamplight-felt",
         [](Custom& c) { c.setPadColor(Custom::PadColor::album()); }, "lamplight-felt", none,
         "Mat changed to Its Own"},
        {"a record colour", Change::record, "lamplight-walnut", none, "lamplight-walnut",
         [](Custom& c) { c.setDodaz(Custom::Dodaz::color("#102030")); }, "Record changed to Custom"},
        {"black again", Change::record, "lamplight-walnut", [](Custom& c) { c.setDodaz(Custom::Dodaz::album()); },
         "lamplight-walnut", none, "Record changed to Black"},
        {"a label size", Change::record, "lamplight-walnut", none, "lamplight-walnut",
         [](Custom& c) { c.setLabelSize(1.125); }, "Record changed to 113%"},
        {"the label size back to plain", Change::record, "lamplight-walnut", [](Custom& c) { c.setLabelSize(0.8); },
         "lamplight-walnut", none, "Record changed to 100%"},
        {"a pressing", Change::record, "lamplight-walnut", none, "lamplight-walnut",
         [](Custom& c) { c.setRecordStyle(Custom::RecordStyle::picture); }, "Record changed to Picture Disc"},
        {"a move", Change::turntable, "lamplight-walnut", none, "lamplight-walnut", [](Custom& c) { c.setX(0.3); },
         "Turntable moved"},
        {"a size", Change::turntable, "lamplight-walnut", none, "lamplight-walnut", [](Custom& c) { c.setSize(0.75); },
         "Turntable changed to 75%"},
        {"an arm colour", Change::arm, "lamplight-walnut", none, "lamplight-walnut",
         [](Custom& c) { c.setArmColor("#aabbcc"); }, "Arm changed to Custom"},
        {"a finish", Change::arm, "lamplight-walnut", none, "lamplight-walnut",
         [](Custom& c) { c.setArmFinish(Custom::ArmFinish::brass); }, "Arm changed to Brass"},
        {"silver again", Change::arm, "lamplight-walnut", [](Custom& c) { c.setArmFinish(Custom::ArmFinish::black); },
         "lamplight-walnut", none, "Arm changed to Silver"},
        {"a shape", Change::arm, "lamplight-walnut", none, "lamplight-walnut",
         [](Custom& c) { c.setArm(Custom::Arm::curved); }, "Arm changed to Curved"},
        {"warmth", Change::lamp, "lamplight-walnut", none, "lamplight-walnut",
         [](Custom& c) { c.setLamp(Custom::Lamp(0.5, 1, 1, Custom::Lamp::Direction::topLeft, 1, false)); },
         "Lamp adjusted"},
        {"dimming", Change::lamp, "lamplight-walnut", none, "lamplight-walnut",
         [](Custom& c) { c.setLamp(Custom::Lamp(0, 1, 1, Custom::Lamp::Direction::topLeft, 1, true)); },
         "Lamp changed to Dim When Paused"},
        {"steady", Change::lamp, "lamplight-walnut",
         [](Custom& c) { c.setLamp(Custom::Lamp(0, 1, 1, Custom::Lamp::Direction::topLeft, 1, true)); },
         "lamplight-walnut", none, "Lamp changed to Steady"},
        {"a direction", Change::lamp, "lamplight-walnut", none, "lamplight-walnut",
         [](Custom& c) { c.setLamp(Custom::Lamp(0, 1, 1, Custom::Lamp::Direction::topRight, 1, true)); },
         "Lamp changed to Top Right"},
        {"a look without an origin", Change::look, "lamplight-walnut", none, "lamplight-nero", none,
         "Look changed to Lamplight, Nero Marble"},
        {"an unknown look", Change::look, "lamplight-walnut", none, "unknown", none, "Look changed to Look"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Custom a, b;
        c.a(a);
        c.b(b);
        // The drafts carry no origin, so a look is named by its own title, or plainly as Look when
        // it is unknown.
        EXPECT_EQ(WallpaperBuilder::changeNote(Draft{c.lookA, a, {}}, Draft{c.lookB, b, {}}, c.change), c.note);
    }
    // With an origin, the note takes the preset's name.
    const auto& felt = presetNamed("lamplight-felt");
    EXPECT_EQ(WallpaperBuilder::changeNote(Draft{"lamplight-walnut", {}, {}}, Draft{felt.look, felt.custom, felt}, Change::look),
              "Look changed to " + felt.name);
}

namespace {

// A builder in a window with an undo manager, and what a section's control writes through.
struct Editing : BuilderFixture {
    // Declared before the builder, which is given its address: the builder is destroyed first and
    // so does not outlive the manager.
    views::UndoManager undo;
    std::unique_ptr<WallpaperBuilder> b = make();
    Editing() { b->setUndoManager(&undo); }

    // Writes the way a slider does. The inner binding reads and replaces the size within the whole
    // pick; customBinding() wraps it so that a changing set() is recorded as a turntable edit, or
    // gathered into the interaction if one is open.
    views::Binding<double> size()
    {
        auto pick = b->pickBinding();
        return b->customBinding(views::Binding<double>([pick] { return pick.get().custom.size(); },
                                                       [pick](const double& v) {
                                                           // The pick is read afresh and written back whole, so
                                                           // the other settings keep the values they have at
                                                           // that moment.
                                                           auto p = pick.get();
                                                           p.custom.setSize(v);
                                                           pick.set(p);
                                                       }),
                                Change::turntable);
    }
    // Makes one recorded step when no interaction is open. The pick is read inside the callback,
    // so each edit builds on the one before.
    void edit(Change change, const std::function<void(Custom&)>& f)
    {
        b->recordEdit(
            [&] {
                auto p = b->pick();
                f(p.custom);
                b->pick.set(p);
            },
            change);
    }
};

}  // namespace

TEST(EditPipeline, EachKindOfEditIsOneNamedStepThatUndoesAndRedoesWithoutANote)
{
    struct Case {
        Change change;
        std::function<void(Custom&)> edit;
        QString name;
    };
    const Case cases[] = {
        {Change::background, [](Custom& c) { c.setDesk(Custom::Desk::slate); }, "Background"},
        {Change::mat, [](Custom& c) { c.setPad(Custom::Pad::felt); }, "Mat"},
        {Change::record, [](Custom& c) { c.setRecordStyle(Custom::RecordStyle::marble); }, "Record"},
        {Change::turntable, [](Custom& c) { c.setY(0.25); }, "Turntable"},
        {Change::arm, [](Custom& c) { c.setArm(Custom::Arm::curved); }, "Arm"},
        {Change::lamp, [](Custom& c) { c.setLamp(Custom::Lamp(0, 1.2, 1, Custom::Lamp::Direction::top, 1, false)); }, "Lamp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        Editing e;
        const auto before = e.b->pick();
        e.edit(c.change, c.edit);
        const auto after = e.b->pick();
        // Guards the case table: an edit that left the pick as it was would record nothing, and
        // the checks below would fail for the wrong reason.
        ASSERT_NE(before, after);
        EXPECT_EQ(e.undo.undoActionName(), c.name);
        EXPECT_EQ(e.b->undoNoteChangeCount(), 1);
        EXPECT_FALSE(e.b->undoNoteMessage().isEmpty());

        e.undo.undo();
        EXPECT_EQ(e.b->pick(), before);
        EXPECT_EQ(e.undo.redoActionName(), c.name);
        e.undo.redo();
        EXPECT_EQ(e.b->pick(), after);
        EXPECT_EQ(e.undo.undoActionName(), c.name);
        EXPECT_EQ(e.b->undoNoteChangeCount(), 1) << "undo and redo show no note";
    }
}

TEST(EditPipeline, AnEditThatChangesNothingRecordsNothing)
{
    Editing e;
    // The default size is already 1, so the write goes through the whole binding yet leaves the
    // draft equal.
    e.size().set(1);
    EXPECT_FALSE(e.undo.canUndo());
    EXPECT_EQ(e.b->undoNoteChangeCount(), 0);
    EXPECT_TRUE(e.b->undoNoteMessage().isEmpty());
}

TEST(EditPipeline, AHeldSliderIsOneStepFromWhereItWasTakenToWhereItWasLetGo)
{
    Editing e;
    e.b->beginInteraction(Change::turntable);
    // Ten writes from 1.03 to 1.3; the step and its note know just the two ends, 100% and 130%.
    for (int i = 1; i <= 10; ++i) e.size().set(1 + i * 0.03);
    EXPECT_FALSE(e.undo.canUndo()) << "nothing is recorded while the slider is held";
    EXPECT_EQ(e.b->undoNoteChangeCount(), 0);
    EXPECT_TRUE(e.b->interactionStartDraft());
    e.b->endInteraction();
    EXPECT_FALSE(e.b->interactionStartDraft());
    EXPECT_EQ(e.undo.undoActionName(), "Turntable");
    EXPECT_EQ(e.b->undoNoteMessage(), "Turntable changed to 130%");
    EXPECT_EQ(e.b->undoNoteChangeCount(), 1);
    e.undo.undo();
    EXPECT_EQ(e.b->pick().custom.size(), 1);
    EXPECT_FALSE(e.undo.canUndo());
}

TEST(EditPipeline, ADragThatEndsWhereItBeganRecordsNothing)
{
    Editing e;
    e.b->beginInteraction(Change::turntable);
    e.size().set(1.2);
    // Back at the starting size, so the drafts at both ends are equal although the pick changed
    // twice in between.
    e.size().set(1);
    e.b->endInteraction();
    EXPECT_FALSE(e.undo.canUndo());
    EXPECT_EQ(e.b->undoNoteChangeCount(), 0);
    e.b->endInteraction();  // ending without a beginning records nothing either
    EXPECT_FALSE(e.undo.canUndo());
}

TEST(EditPipeline, UndoWhileASliderIsHeldUndoesTheHeldChangeAndKeepsTheOneBefore)
{
    Editing e;
    e.edit(Change::mat, [](Custom& c) { c.setPad(Custom::Pad::cork); });
    e.b->beginInteraction(Change::turntable);
    e.size().set(1.3);
    // The held change has not been recorded yet, so undo must first close the interaction, making
    // it a step of its own, and then take that step back. Otherwise this call would reach the mat
    // step instead.
    e.undo.undo();
    EXPECT_FALSE(e.b->interactionStartDraft());
    EXPECT_EQ(e.b->pick().custom.size(), 1) << "the held change ends and is undone";
    EXPECT_EQ(e.b->pick().custom.pad(), Custom::Pad::cork);
    EXPECT_EQ(e.b->undoNoteMessage(), "Turntable changed to 130%");
    EXPECT_EQ(e.undo.undoActionName(), "Mat");
    e.undo.undo();
    EXPECT_EQ(e.b->pick().custom.pad(), std::nullopt) << "the step before it is still there";
    // The steps come back in the order they were made: the first call restores the cork mat, the
    // second the size of 1.3.
    e.undo.redo();
    e.undo.redo();
    EXPECT_EQ(e.b->pick().custom.size(), 1.3);
    EXPECT_EQ(e.b->pick().custom.pad(), Custom::Pad::cork);
}

TEST(EditPipeline, ALookClickUndoesToThePreviousLookSettingsAndOrigin)
{
    Editing e;
    // A draft holds look, settings and origin together, so comparing drafts also catches an origin
    // that undo failed to restore while the pick matches.
    const auto first = e.b->currentDraft();
    const auto& ink = presetNamed("preset-inkpaper");
    e.b->recordEdit([&] { e.b->apply(ink.look, ink.custom, ink); }, Change::look);
    EXPECT_EQ(e.b->undoNoteMessage(), "Look changed to Ink & Paper");
    const auto clicked = e.b->currentDraft();
    EXPECT_EQ(clicked.origin, ink);

    e.undo.undo();
    EXPECT_EQ(e.b->currentDraft(), first);
    e.undo.redo();
    EXPECT_EQ(e.b->currentDraft(), clicked);

    // The look already picked with another origin changes only the origin, and that is a step too.
    const auto& oxblood = presetNamed("preset-oxblood-small");
    e.b->recordEdit([&] { e.b->apply(ink.look, ink.custom, oxblood); }, Change::look);
    EXPECT_EQ(e.b->pick(), (WallpaperBuilder::Pick{ink.look, ink.custom}));
    EXPECT_EQ(e.b->origin(), oxblood);
    EXPECT_EQ(e.undo.undoActionName(), "Look");
}

TEST(EditPipeline, TwoArrowMovesAreTwoStepsAndANewEditDropsWhatCouldBeRedone)
{
    Editing e;
    e.edit(Change::turntable, [](Custom& c) { c.setX(0.9); });
    EXPECT_EQ(e.b->undoNoteMessage(), "Turntable moved");
    // With no interaction around them, two edits of the same kind are not merged, even when they
    // change the same value.
    e.edit(Change::turntable, [](Custom& c) { c.setX(0.8); });
    EXPECT_EQ(e.b->undoNoteChangeCount(), 2);
    e.undo.undo();
    EXPECT_EQ(e.b->pick().custom.x(), 0.9);
    EXPECT_TRUE(e.undo.canRedo());
    e.edit(Change::lamp, [](Custom& c) { c.setLamp(Custom::Lamp(0.4, 1, 1, Custom::Lamp::Direction::topLeft, 1, false)); });
    EXPECT_FALSE(e.undo.canRedo());
    // A copy, so that trying redo() on it leaves the builder's own history as it was.
    auto h = e.b->history();
    EXPECT_FALSE(h.redo()) << "the history's redo list is emptied too";
}

TEST(EditPipeline, WithoutAnUndoManagerStepsAreStillRecordedAndAnnounced)
{
    BuilderFixture f;
    auto b = f.make();
    auto p = b->pick();
    // The pick has to change inside the callback: recordEdit() compares what was there before it
    // ran with what is there afterwards.
    b->recordEdit([&] { p.custom.setDesk(Custom::Desk::cork), b->pick.set(p); }, Change::background);
    EXPECT_EQ(b->history().undoName(), Change::background);
    EXPECT_EQ(b->undoNoteMessage(), "Background changed to Cork");
}

TEST(EditPipeline, ApplyingAPresetWithAStoredCardShowsItAtOnceAndCountsNothingAsDrawn)
{
    Editing e;
    const auto& felt = presetNamed("lamplight-felt");
    QImage card(2, 2, QImage::Format_ARGB32_Premultiplied);
    card.fill(Qt::yellow);
    e.renderer->cards[WallpaperBuilder::drawingKey(felt, e.b->display())] = card;
    // Pretends that a drawing of the old pick is on show, so the check below can tell that apply()
    // really clears drawn.
    e.b->drawn.set(WallpaperBuilder::Drawn{e.b->pick(), e.b->display().insets, e.b->display().size});
    e.b->apply(felt.look, felt.custom, felt);
    ASSERT_TRUE(e.b->drawing());
    EXPECT_EQ(e.b->drawing()->image, card);
    EXPECT_FALSE(e.b->drawn());
    EXPECT_FALSE(e.b->drawingParts());
    EXPECT_EQ(e.b->standIn().pick, (WallpaperBuilder::Pick{felt.look, felt.custom}));
}

TEST(EditPipeline, UseLookMakesThePickTheWallpaperAndSwitchesItOn)
{
    Editing e;
    // With teak set, the saved settings differ from the defaults, so the checks below cannot pass
    // on an empty store.
    e.edit(Change::background, [](Custom& c) { c.setDesk(Custom::Desk::teak); });
    e.b->useLook();
    EXPECT_EQ(e.b->saved(), e.b->pick());
    EXPECT_EQ(e.defaults.stringForKey("liveWallpaperLook"), "lamplight-walnut");
    EXPECT_TRUE(e.defaults.boolForKey("liveWallpaperOn"));
    EXPECT_EQ(LiveWallpaper::custom("lamplight-walnut", e.defaults).desk(), Custom::Desk::teak);
    EXPECT_TRUE(e.b->wallpaperOn());
}

TEST(BuilderLifecycle, DisappearingDropsOnlyTheBuildersUndoActionsAndItsHistory)
{
    Editing e;
    int other = 0;
    // Registered with the address of other as its target. Undo actions are removed by target, so
    // the builder can drop its own without touching this one, which lies beneath them on the
    // stack.
    e.undo.registerUndo(&other, [&] { other = 1; });
    e.edit(Change::mat, [](Custom& c) { c.setPad(Custom::Pad::cork); });
    e.b->beginInteraction(Change::turntable);
    // Still held when the builder disappears: the interaction has to end before the history is
    // cleared, or its step would land in the emptied one.
    e.size().set(0.8);
    e.b->colorPanel().onPick = [&](const QColor&) { other = 99; };

    e.b->disappear();
    EXPECT_FALSE(e.b->interactionStartDraft()) << "the held edit ends first";
    EXPECT_EQ(e.b->history(), LiveWallpaper::DraftHistory());
    EXPECT_EQ(e.renderer->forgets, 1);
    EXPECT_EQ(e.toursEnded, 1);
    EXPECT_FALSE(e.b->desktopItems().isOpen());
    // The handler can still be called after disappear(), but it is no longer the one set above,
    // which would have made other 99.
    e.b->colorPanel().onPick(Qt::red);
    EXPECT_EQ(other, 0) << "the colour panel is let go";
    ASSERT_TRUE(e.undo.canUndo());
    e.undo.undo();
    EXPECT_EQ(other, 1) << "the other target's action stays, the builder's are gone";
    EXPECT_FALSE(e.undo.canUndo());
}

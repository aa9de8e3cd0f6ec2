// The rules behind the builder's window that need no window: what each section button says, the
// inspector column's width, the undo note's timer, naming and deleting designs, the tour's start and
// the order in which a closing builder lets go.

#include "BuilderFixture.h"
#include "Window/BuilderCapsules.h"
#include "Window/BuilderSections.h"
#include "Window/UndoNoteTimer.h"

#include "Display/LiveWallpaperLooks.h"

using namespace buildertest;
using LiveWallpaper::Custom;
using Item = LiveWallpaper::BuilderItem;
using Change = WallpaperBuilder::Change;

namespace {

// Builds a pick from a look's id and an optional edit of a default `Custom`. An empty
// `std::function` tests false, so `pickOf("lamplight-walnut")` leaves the defaults as they are.
WallpaperBuilder::Pick pickOf(const QString& look, const std::function<void(Custom&)>& edit = {})
{
    Custom c;
    if (edit) edit(c);
    return {look, c};
}

// A builder without a view. `undo` is declared before `b`: members go in reverse order, so the
// builder is destroyed while the undo manager it points to still exists.
struct Windowing : BuilderFixture {
    views::UndoManager undo;
    std::unique_ptr<WallpaperBuilder> b = make();
    Windowing() { b->setUndoManager(&undo); }
    // Writes the pick's state directly, past `recordEdit`. With no view watching the state, a test
    // that needs the builder's reaction calls `pickChanged()` itself.
    void setPick(const WallpaperBuilder::Pick& p) { b->pick.set(p); }
};

}  // namespace

// Each case goes through `BuilderSections::summary` with no origin. The cases sit on the edges
// where the wording changes or where one setting hides another, so a changed threshold or
// precedence shows up here as a wrong text.
TEST(SectionSummary, SaysWhatEachSectionHolds)
{
    using Desk = Custom::Desk;
    struct Case {
        Item item;
        WallpaperBuilder::Pick pick;
        QString said;
    };
    // The percentage is rounded: 0.625 is 62.5% and reads "63%". A custom arm colour wins over the
    // finish. The lamp is Neutral at 0.2 but Cool at -0.21 and Warm at 0.21, and Medium at 0.85
    // but Dim at 0.84 and Bright at 1.16. A picture disc leaves its label out. The picture-mat
    // look hides the desk set under it, and a pattern is told with Ink & Paper but not with
    // Walnut.
    const Case cases[] = {
        {Item::turntable, pickOf("lamplight-walnut", [](Custom& c) { c.setSize(1.2); }), "120%, Straight, Silver"},
        {Item::turntable, pickOf("lamplight-walnut", [](Custom& c) { c.setSize(0.625); c.setArm(Custom::Arm::curved); c.setArmFinish(Custom::ArmFinish::brass); }),
         "63%, Curved, Brass"},
        {Item::turntable, pickOf("lamplight-walnut", [](Custom& c) { c.setArmFinish(Custom::ArmFinish::black); c.setArmColor(QString("#112233")); }),
         "100%, Straight, Custom"},
        {Item::lamp, pickOf("lamplight-walnut", [](Custom& c) { c.setLamp(Custom::Lamp(0.2, 0.85, 1, Custom::Lamp::Direction::top, 1, false)); }),
         "Neutral, Medium, Top"},
        {Item::lamp, pickOf("lamplight-walnut", [](Custom& c) { c.setLamp(Custom::Lamp(-0.21, 0.84, 1, Custom::Lamp::Direction::topRight, 1, false)); }),
         "Cool, Dim, Top Right"},
        {Item::lamp, pickOf("lamplight-walnut", [](Custom& c) { c.setLamp(Custom::Lamp(0.21, 1.16, 1, Custom::Lamp::Direction::topLeft, 1, false)); }),
         "Warm, Bright, Top Left"},
        {Item::lamp, pickOf("lamplight-walnut", [](Custom& c) { c.setDesk(Desk::inkpaper); }), "Ink & Paper has no lamp."},
        {Item::lamp, pickOf("picture-mat"), "Your Wallpaper has no lamp."},
        {Item::record, pickOf("lamplight-walnut"), "Classic, Black"},
        {Item::record, pickOf("lamplight-walnut", [](Custom& c) { c.setRecordStyle(Custom::RecordStyle::marble); c.setDodaz(Custom::Dodaz::album()); }),
         "Marble, Album"},
        {Item::record, pickOf("lamplight-walnut", [](Custom& c) { c.setDodaz(Custom::Dodaz::color("#aa0000")); }), "Classic, Custom"},
        {Item::record, pickOf("lamplight-walnut", [](Custom& c) { c.setRecordStyle(Custom::RecordStyle::picture); c.setDodaz(Custom::Dodaz::album()); }),
         "Picture Disc"},
        {Item::background, pickOf("picture-mat", [](Custom& c) { c.setDesk(Desk::slate); }), "Your Wallpaper"},
        {Item::background, pickOf("lamplight-walnut", [](Custom& c) { c.setDesk(Desk::inkpaper); c.setPattern(Custom::Pattern::enso); }),
         "Ink & Paper, Enso"},
        {Item::background, pickOf("lamplight-walnut", [](Custom& c) { c.setPattern(Custom::Pattern::enso); }), "Walnut"},
        {Item::mat, pickOf("lamplight-walnut", [](Custom& c) { c.setPad(Custom::Pad::felt); c.setPadColor(Custom::PadColor::color("#123456")); }),
         "Felt Mat, Custom"},
        {Item::mat, pickOf("lamplight-walnut", [](Custom& c) { c.setPad(Custom::Pad::felt); c.setPadColor(Custom::PadColor::album()); }),
         "Felt Mat, Album"},
        {Item::mat, pickOf("lamplight-walnut", [](Custom& c) { c.setPad(Custom::Pad::cork); c.setPadColor(Custom::PadColor::own()); }),
         LiveWallpaper::name(Custom::Pad::cork)},
        {Item::mat, pickOf("lamplight-walnut", [](Custom& c) { c.setDesk(Desk::inkpaper); }), "The paper is the mat in Ink & Paper."},
        {Item::looks, pickOf("lamplight-walnut"), LiveWallpaper::allLooks().front().id == "lamplight-walnut" ? LiveWallpaper::allLooks().front().name() : QString()},
        {Item::looks, pickOf("no-such-look"), "Look"},
    };
    for (const Case& c : cases) {
        // The trace names the section and the expected text, since the cases share one expectation
        // and a bare failure wouldn't say which of them broke.
        SCOPED_TRACE((json::rawValue(c.item) + " → " + c.said).toStdString());
        EXPECT_EQ(BuilderSections::summary(c.item, c.pick, std::nullopt), c.said);
    }
    // The origin was made from walnut while the pick is on oak, so the answer "Sunday Desk" can't
    // have come from the pick's own look.
    LiveWallpaper::Preset origin{"design-A", "Sunday Desk", "lamplight-walnut", Custom()};
    EXPECT_EQ(BuilderSections::summary(Item::looks, pickOf("lamplight-oak"), origin), "Sunday Desk") << "the origin's name comes first";
}

// The order matters beyond looks: the Ctrl+digit keys count along it, so moving a section here
// gives it another key. Names and symbols are gathered in one pass and stay paired by position.
TEST(SectionTable, SixSectionsInShortcutOrderWithTheirSymbols)
{
    QStringList names, symbols;
    for (Item i : BuilderSections::all()) {
        names << BuilderSections::name(i);
        symbols << BuilderSections::symbol(i);
    }
    EXPECT_EQ(names, (QStringList{"Looks", "Background", "Lamp", "Mat", "Record", "Turntable"}));
    EXPECT_EQ(symbols, (QStringList{"square.on.square", "rectangle.split.3x1", "lightbulb.max", "rectangle.inset.filled", "record.circle", "dial.medium"}));
}

// The three ways to change the width share the same limits: a plain clamp, a drag measured from
// the width at its start, and a step of 20 points for assistive technology.
TEST(PanelWidth, StaysWithin220And560HoweverItIsChanged)
{
    EXPECT_EQ(BuilderSections::clampedPanelWidth(100), 220);
    EXPECT_EQ(BuilderSections::clampedPanelWidth(900), 560);
    // NaN compares false with both limits, so an ordinary clamp would let it through. It gets the
    // default of 300 instead.
    EXPECT_EQ(BuilderSections::clampedPanelWidth(std::numeric_limits<double>::quiet_NaN()), 300) << "a damaged setting";
    // The column is on the right, so the pointer's movement is subtracted: 300 - (-50) = 350. The
    // next two lines give 700 and 100 before the limits apply.
    EXPECT_EQ(BuilderSections::draggedPanelWidth(300, -50), 350) << "dragging left widens";
    EXPECT_EQ(BuilderSections::draggedPanelWidth(300, -400), 560);
    EXPECT_EQ(BuilderSections::draggedPanelWidth(300, 200), 220);
    // 550 + 20 would be 570, and 230 - 20 on the next line would be 210. Both stop at the limit
    // instead of being refused.
    EXPECT_EQ(BuilderSections::adjustedPanelWidth(550, true), 560) << "not 570";
    EXPECT_EQ(BuilderSections::adjustedPanelWidth(230, false), 220);
    EXPECT_EQ(BuilderSections::adjustedPanelWidth(300, true), 320);
    // The fraction is cut off, not rounded: rounding 300.9 would say 301.
    EXPECT_EQ(BuilderSections::panelWidthValue(300.9), "300 points");
    EXPECT_FALSE(BuilderSections::isWide(759));
    EXPECT_TRUE(BuilderSections::isWide(760));
}

// Runs on a hand-moved clock, so the four seconds pass without waiting. `visible` holds the last
// value written and `writes` holds them all, which also catches a needless write of `false` for an
// empty message.
TEST(UndoNoteTimer, ANewNoteRestartsTheFullDurationAndAnEmptyOneNeverShows)
{
    auto clock = std::make_shared<views::ManualTaskClock>();
    bool visible = false;
    std::vector<bool> writes;
    UndoNoteTimer timer(clock, 4, [&](bool v) {
        visible = v;
        writes.push_back(v);
    });

    timer.appeared(QString(), false);
    timer.messageChanged(QString());
    EXPECT_TRUE(writes.empty()) << "an empty message shows nothing, on appearance or on change";

    timer.appeared("Mat changed to Felt Mat", false);
    EXPECT_TRUE(visible);
    // The first note would end at 4 s. The change at 3 s moves the end to 7 s, so the note is
    // still there at 6.9 s and gone at 7 s.
    clock->advance(3);
    timer.messageChanged("Mat changed to Cork Mat");
    clock->advance(3.9);
    EXPECT_TRUE(visible) << "the first note's timer no longer hides the second";
    clock->advance(0.1);
    EXPECT_FALSE(visible) << "4 seconds after the second change";
    // Nothing may be left waiting: a restart that left the first wait behind would still be
    // counted here.
    EXPECT_EQ(clock->pending(), 0);
}

TEST(UndoNoteTimer, LeavingStopsTheTimerWithoutHidingAndUndoHidesAtOnce)
{
    auto clock = std::make_shared<views::ManualTaskClock>();
    bool visible = false;
    UndoNoteTimer timer(clock, 4, [&](bool v) { visible = v; });

    // The second argument says that the host decides whether the note is visible, so appearing
    // writes nothing. A later message shows the note all the same, even with the same text.
    timer.appeared("Lamp adjusted", true);
    EXPECT_FALSE(visible) << "a note whose visibility the host owns waits for the host";
    timer.messageChanged("Lamp adjusted");
    EXPECT_TRUE(visible);
    timer.disappeared();
    // Ten seconds is well past the four of the wait, so a timer that survived `disappeared()`
    // would have hidden the note by now.
    clock->advance(10);
    EXPECT_TRUE(visible) << "a cancelled wait never hides the note";

    int callbacks = 0, windowUndos = 0;
    timer.show();
    // The first function is the note's own callback, the second the window's undo. One of them
    // runs at most: the callback if there is one, else the window's undo, else neither. The note
    // is hidden in each of the three cases.
    timer.undo([&] { ++callbacks; }, [&] { ++windowUndos; });
    EXPECT_FALSE(visible);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(windowUndos, 0) << "the callback takes the window's undo's place";
    timer.show();
    timer.undo({}, [&] { ++windowUndos; });
    EXPECT_EQ(windowUndos, 1);
    timer.show();
    timer.undo({}, {});
    EXPECT_FALSE(visible) << "without either, Undo only hides the note";
    // Each `show()` above started a wait and each `undo` had to cancel it. One left over could
    // hide a later note too early.
    EXPECT_EQ(clock->pending(), 0);
}

// Goes through naming twice. The first save gives the builder a design and an origin, and the
// second start has to suggest a name that doesn't collide with it.
TEST(DesignNaming, SaveNamesANewDesignAndMakesItTheOrigin)
{
    Windowing w;
    w.setPick(pickOf("lamplight-walnut", [](Custom& c) { c.setPad(Custom::Pad::felt); }));
    w.b->startNamingDesign();
    ASSERT_TRUE(w.b->naming());
    EXPECT_FALSE(w.b->naming()->design) << "a new design";
    const QString first = w.b->name();
    EXPECT_FALSE(first.isEmpty());
    // The `Naming` tells which design is meant, none for a new one. The name itself is read from
    // `name`, which `startNamingDesign` filled with the suggestion.
    w.b->saveNamedDesign(*w.b->naming());
    ASSERT_EQ(w.b->designs().size(), 1u);
    ASSERT_TRUE(w.b->origin());
    EXPECT_EQ(w.b->origin()->id, w.b->designs()[0].id);
    EXPECT_EQ(w.b->origin()->name, first);

    w.b->startNamingDesign();
    EXPECT_NE(w.b->name(), first) << "the suggestion differs from every saved name";
    EXPECT_FALSE(w.undo.canUndo()) << "saving is not an undoable step";
}

TEST(DesignNaming, RenamingTheOriginRenamesItAndDeletingItFallsBackToThePickPreset)
{
    Windowing w;
    w.setPick(pickOf("lamplight-walnut"));
    // `name` is set by hand and the empty `Naming` asks for a new design, so this skips the alert.
    // The design saved last becomes the origin, here "Other".
    w.b->name.set("Mine");
    w.b->saveNamedDesign({});
    w.b->name.set("Other");
    w.b->saveNamedDesign({});
    ASSERT_EQ(w.b->designs().size(), 2u);
    ASSERT_EQ(w.b->origin()->name, "Other");
    // Both are copies, so they outlive the renaming and the deletions below, which change the list
    // they were found in.
    const auto other = *std::find_if(w.b->designs().begin(), w.b->designs().end(), [](const auto& d) { return d.name == "Other"; });
    const auto mine = *std::find_if(w.b->designs().begin(), w.b->designs().end(), [](const auto& d) { return d.name == "Mine"; });

    // The spaces around the name are there to be trimmed: the design is stored as "Evening".
    w.b->name.set("  Evening  ");
    w.b->saveNamedDesign(WallpaperBuilder::Naming{other});
    EXPECT_EQ(w.b->origin()->name, "Evening") << "the origin carries its new name";

    w.b->deleteDesign(mine);
    EXPECT_EQ(w.b->origin()->name, "Evening") << "deleting another design leaves the origin";
    EXPECT_EQ(w.b->designs().size(), 1u);

    // This copy still says "Other" though the design is now "Evening". The deletion works all the
    // same, so a design can't be matched by its name.
    w.b->deleteDesign(other);
    EXPECT_TRUE(w.b->designs().empty());
    EXPECT_FALSE(w.b->origin()) << "the plain walnut look matches no built-in preset";

    // A second round with a pick that equals a built-in preset. After the deletion the origin is
    // looked up again from the pick, and this time there is something to find.
    w.setPick(pickOf("lamplight-felt"));
    w.b->name.set("Felt");
    w.b->saveNamedDesign({});
    w.b->deleteDesign(w.b->designs().front());
    ASSERT_TRUE(w.b->origin());
    EXPECT_EQ(w.b->origin()->name, "Felt on White Oak") << "the built-in preset the pick matches";
    EXPECT_EQ(w.b->pick(), pickOf("lamplight-felt")) << "the pick stays";
}

// The second argument of `selectSection` says whether the window is wide. Wide, the column already
// shows the section. Narrow, the floating inspector must open even if the section was chosen
// before, so choosing the same one again can't return early.
TEST(Sections, ChoosingOpensTheFloatingInspectorOnlyWhenNarrowAndUnavailableSectionsGiveWay)
{
    Windowing w;
    w.b->selectSection(Item::mat, true);
    EXPECT_EQ(w.b->item(), Item::mat);
    EXPECT_FALSE(w.b->showsInspector());
    w.b->selectSection(Item::mat, false);
    EXPECT_TRUE(w.b->showsInspector()) << "Ctrl+4 in a narrow window opens the inspector on Mat";
    EXPECT_EQ(w.b->previewParts.selectedPart(), WallpaperParts::Part::mat) << "choosing it again outlines its part again";

    w.b->item.set(Item::lamp);
    w.setPick(pickOf("lamplight-walnut", [](Custom& c) { c.setDesk(Custom::Desk::inkpaper); }));
    // Called by hand, as no view is there to notice the new pick. Ink & Paper has no lamp, so the
    // shown section moves to Background. Record exists on that desk, so the second call leaves it
    // alone.
    w.b->pickChanged();
    EXPECT_EQ(w.b->item(), Item::background);
    w.b->item.set(Item::record);
    w.b->pickChanged();
    EXPECT_EQ(w.b->item(), Item::record);
}

// The fixture's builder starts on `retinaScreen()`, so the same screen must leave the display
// equal to what it was. A changed id and scale must both arrive.
TEST(Sections, AnUnchangedScreenStoresNothing)
{
    Windowing w;
    const auto before = w.b->display();
    w.b->screenChanged(retinaScreen());
    EXPECT_EQ(w.b->display(), before);
    DisplayScreen other = retinaScreen();
    other.displayID = 9;
    other.backingScale = 1;
    w.b->screenChanged(other);
    EXPECT_EQ(w.b->display().id, 9u);
    EXPECT_EQ(w.b->display().scale, 1);
}

// The second argument says that the tour shows some other step. With it set, the call must leave
// the pick alone, or a tour resumed halfway would throw away the user's look.
TEST(Tour, StartingItSwitchesToThePictureMatPresetAsOneUndoableLookChange)
{
    Windowing w;
    w.b->tourBecameActive(true, true);
    EXPECT_EQ(w.b->pick().look, "lamplight-walnut") << "a tour showing another step changes nothing";
    w.b->tourBecameActive(true, false);
    EXPECT_EQ(w.b->pick().look, "picture-mat");
    EXPECT_TRUE(w.b->showsInspector());
    EXPECT_EQ(w.b->item(), Item::background);
    // The switch goes through the same edit path as a look chosen by hand, so it has an undo
    // action and a note, and one undo brings the earlier look back.
    EXPECT_EQ(w.undo.undoActionName(), "Look");
    EXPECT_EQ(w.b->undoNoteMessage(), "Look changed to Your Wallpaper");
    w.undo.undo();
    EXPECT_EQ(w.b->pick().look, "lamplight-walnut");
}

// The order can't be seen once `disappear()` has returned, so the `endTour` service takes a record
// of the builder's state at the moment it's called. What isn't let go by then shows in the record.
TEST(BuilderLifecycle, DisappearingLetsGoInOrderAndEndsTheTourLast)
{
    BuilderFixture f;
    views::UndoManager undo;
    // Set after the builder is made, because the service that reads it has to exist first. The
    // lambda captures the pointer by reference and so sees the later value.
    WallpaperBuilder* b = nullptr;
    struct AtTourEnd {
        bool historyEmpty, undoable, snapshotOpen;
        int forgets;
        QString note;
    };
    std::optional<AtTourEnd> seen;
    WallpaperBuilder::Services s = f.services();
    s.endTour = [&] { seen = AtTourEnd{b->history() == LiveWallpaper::DraftHistory(), undo.canUndo(), b->desktopItems().isOpen(), f.renderer->forgets, b->undoNoteMessage()}; };
    WallpaperBuilder builder(nullptr, s);
    b = &builder;
    b->setUndoManager(&undo);
    // Opens the snapshot so that finding it closed at the end proves something.
    b->desktopItems().open(true, 7, 2);
    // Begins a drag and doesn't end it. `disappear()` has to finish it first: the change to 0.8
    // then gets its note, "80%", and its undo step, and that step is removed with the others.
    b->beginInteraction(Change::turntable);
    auto p = b->pick();
    p.custom.setSize(0.8);
    b->pick.set(p);

    b->disappear();
    ASSERT_TRUE(seen) << "the tour ends";
    EXPECT_EQ(seen->note, "Turntable changed to 80%") << "the held drag ended first and was announced";
    EXPECT_FALSE(seen->undoable) << "its undo action went with the builder's others";
    EXPECT_TRUE(seen->historyEmpty);
    EXPECT_FALSE(seen->snapshotOpen);
    EXPECT_EQ(seen->forgets, 1) << "the drawings were forgotten before the tour ended";
}

// With Reduce Motion on, nothing may move or grow: a fade and an ease of 0.22 s. Otherwise the
// capsule springs in, and the fade at removal is compared with the reduced one, so both leave
// alike.
TEST(CapsuleMotion, ReduceMotionFadesOnlyWithAShortEaseOtherwiseASpringWithSlideAndScale)
{
    using views::AnyTransition;
    EXPECT_EQ(BuilderCapsule::transition(true), AnyTransition::opacity());
    EXPECT_EQ(BuilderCapsule::animation(true), views::Animation::easeInOut(0.22));

    const AnyTransition full = BuilderCapsule::transition(false);
    // y grows downwards, so a positive offset starts the capsule below its place.
    EXPECT_EQ(full.insertion().offset, QPointF(0, 6)) << "comes from 6 points below";
    EXPECT_DOUBLE_EQ(full.insertion().scale, 0.94);
    EXPECT_DOUBLE_EQ(full.insertion().opacity, 0);
    EXPECT_EQ(full.removal(), AnyTransition::opacity().removal()) << "goes with a plain fade";
    EXPECT_EQ(BuilderCapsule::animation(false), views::Animation::spring(0.35, 0.82));
}

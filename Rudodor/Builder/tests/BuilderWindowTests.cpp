// The builder as it shows in a window: the column or the floating card at the 760-point line, the
// resize handle, the section bar and its Ctrl+1 … Ctrl+6 keys, the naming and delete alerts, and
// sheets of the whole window at 1× and 2× in build/sheets/.

#include "BuilderFixture.h"
#include "Window/BuilderSections.h"
#include "Window/WallpaperBuilderView.h"

#include "../../../Platform/Windows/tests/HostTestSupport.h"

#include "Display/LiveWallpaperPlacement.h"

#include <Containers/Containers.h>
#include <Presentation/Presentation.h>
#include <Render.h>
#include <TestSupport.h>
#include <TextView.h>
#include <WindowHost.h>

#include <QApplication>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <mutex>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

using namespace buildertest;
using Item = LiveWallpaper::BuilderItem;
using LiveWallpaper::Custom;

namespace {

// A builder shown in a window host of a given size, its model reachable for the test.
struct ShownBuilder : BuilderFixture {
    // Held by pointer so that the destructor can take the window down before the rest of the
    // fixture.
    std::unique_ptr<views::WindowHost> host = std::make_unique<views::WindowHost>();
    // Null until the view has been laid out once and has called the save button's hook. The view
    // makes the model, and the host's view keeps it, not the test.
    WallpaperBuilder* b = nullptr;
    WallpaperBuilderHooks hooks;

    // `before` changes the defaults, hooks or capture of the fixture while no view exists yet. It
    // runs after the first visit is marked seen, so a test can reset that mark, and before the
    // view takes its hooks, since a hook set later wouldn't reach it.
    explicit ShownBuilder(QSize size, std::function<void(ShownBuilder&)> before = {})
    {
        // The hint has been seen: most tests here look at other things.
        BuilderFirstVisitLogic::markSeen(defaults);
        hooks.inspector = [](WallpaperBuilder&, bool) { return views::Color::rgb(0.2, 0.4, 0.8).tag("test-inspector"); };
        // The save button is always placed: it hands the test the model the view made.
        hooks.saveLookButton = [this](WallpaperBuilder& made) {
            b = &made;
            return views::View(views::Text("Save Look")).tag("test-save-look");
        };
        if (before) before(*this);
        // Drawings are answered as soon as they're asked for, so the builder already has one when
        // the constructor returns. A test that needs to hold drawings back turns this off
        // afterwards.
        renderer->answersAtOnce = true;
        host->resize(size);
        WallpaperBuilderView view{std::nullopt, [this] { return services(); }, hooks};
        host->setView(views::View(view));
        host->show();
        settle();
    }
    ~ShownBuilder()
    {
        // The look thumbnails are drawn one at a time across the program: every request is answered,
        // or the builders of later tests would wait for ever.
        host.reset();
        // The window goes first, so no view is left to ask for more. Answering one request can
        // bring up the next, hence the loop, and the limit of 100 keeps a teardown from running
        // for ever.
        for (int i = 0; i < 100 && !renderer->thumbnails.empty(); ++i) renderer->answerThumbnail(false);
    }
    // One pass can change state that the next has to lay out, as when a new pick moves the shown
    // section. Six passes let such chains run out. Animations need real time and aren't finished
    // by this.
    void settle()
    {
        for (int i = 0; i < 6; ++i) host->updateNow();
    }
    // The frame is in the window's coordinates, and there is none when no view with the tag is
    // laid out. The tests use that to tell shown from hidden.
    std::optional<QRectF> frame(const QString& tag) { return host->layout().frame(tag); }
    bool toolbarHas(const QString& title)
    {
        for (const auto& item : host->toolbarItems())
            if (item.title == title) return true;
        return false;
    }
    // Sends only the press, straight to the window, so it needs no keyboard focus from the system.
    // Ctrl is the default: keys without it, such as Tab, pass `Qt::NoModifier`.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(host.get(), &press);
        settle();
    }
    // `buttons` are those still held after the event: the left one for a press or a drag, none for
    // a release. It updates once, so each move of a drag is handled on its own. Tests call
    // `settle()` at the end.
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, at, host->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(host.get(), &e);
        host->updateNow();
    }
    // Toolbar items and titles travel as presentations too and are left out, as is one whose
    // binding says it isn't showing. The elements belong to the current layout, so the tests ask
    // again after each `settle()`.
    std::vector<const views::detail::PresentationElement*> alerts()
    {
        std::vector<const views::detail::PresentationElement*> out;
        for (const auto* p : views::detail::presentations(host->layout().root()))
            if (p->request().kind != views::detail::PresentationRequest::Kind::toolbar &&
                p->request().kind != views::detail::PresentationRequest::Kind::title && p->request().isPresented && p->request().isPresented->get())
                out.push_back(p);
        return out;
    }
};

// One mat change through the edit pipeline: a step, an undo action and a note.
void changeMat(WallpaperBuilder& b, Custom::Pad pad)
{
    auto p = b.pick();
    // The new pick must be set inside the function given to `recordEdit`, which is what turns the
    // difference into a step. Setting `pick` alone would change the mat without a step or a note.
    b.recordEdit([&] {
        p.custom.setPad(pad);
        b.pick.set(p);
    }, WallpaperBuilder::Change::mat);
}

// Parts of a drawing of the display, in display points: the deck holds the turntable with a record
// (of `radius` deck widths) and lies on the background.
WallpaperParts deckParts(const WallpaperBuilder& b, QPointF recordAt, double radius = 0.2)
{
    const auto& d = b.display();
    // The deck's place is worked out from the pick as it is now. Parts made before a move
    // therefore keep describing the old place, which the hover test relies on.
    const QRectF deck = LiveWallpaper::placement(b.pick().look, b.pick().custom, d.size, d.insets).bounds;
    WallpaperParts parts;
    parts.width = d.size.width();
    parts.height = d.size.height();
    // Listed from back to front. A point on the record lies in all three regions, and the tests
    // expect the record for it. With a deck 400 points wide the default radius is 80.
    parts.regions = {box(WallpaperParts::Part::background, QRectF(QPointF(), d.size)), box(WallpaperParts::Part::turntable, deck),
                     circle(WallpaperParts::Part::record, recordAt, deck.width() * radius)};
    return parts;
}

// The first element assistive technology is told of under this label.
std::optional<views::AccessibilityNode> spoken(views::WindowHost& host, const QString& label)
{
    std::optional<views::AccessibilityNode> found;
    // A `std::function` so that it can call itself. It looks at a node before its children, and
    // `!found` keeps the first match while the walk goes on.
    std::function<void(const std::vector<views::AccessibilityNode>&)> find = [&](const auto& nodes) {
        for (const auto& n : nodes) {
            if (n.label == label && !found) found = n;
            find(n.children);
        }
    };
    find(host.layout().accessibilityElements());
    return found;
}

}  // namespace

TEST(BuilderWindow, TheColumnShowsFrom760PointsAndTheFloatingCardBelow)
{
    {
        // At 760 points the column takes the right 300, from 460 to 760, and is there without
        // being asked for.
        ShownBuilder w({760, 600});
        ASSERT_TRUE(w.b);
        const auto column = w.frame("inspector-column");
        ASSERT_TRUE(column) << "wide at exactly 760 points";
        EXPECT_DOUBLE_EQ(column->width(), 300);
        EXPECT_DOUBLE_EQ(column->right(), 760);
        EXPECT_TRUE(w.frame("panel-handle"));
        EXPECT_FALSE(w.toolbarHas("Inspector")) << "the wide toolbar holds nothing";
    }
    {
        ShownBuilder w({759, 600});
        EXPECT_FALSE(w.frame("inspector-column"));
        EXPECT_FALSE(w.frame("panel-handle"));
        EXPECT_FALSE(w.frame("floating-inspector")) << "hidden until asked for";
        ASSERT_TRUE(w.toolbarHas("Inspector"));
        // Kept in a local variable: the iterator below points into this list, so `begin` and `end`
        // have to come from the same copy.
        auto items = w.host->toolbarItems();
        const auto toggle = std::find_if(items.begin(), items.end(), [](const auto& i) { return i.title == "Inspector"; });
        EXPECT_EQ(toggle->help, "Show the wallpaper's choices.");
        toggle->action();
        w.settle();
        const auto card = w.frame("floating-inspector");
        ASSERT_TRUE(card);
        // The frame includes the padding: 344 points, from 415 to the window's right edge at 759.
        EXPECT_DOUBLE_EQ(card->width(), 320 + 24) << "320 points and 12 of padding each side";
        EXPECT_DOUBLE_EQ(card->right(), 759);
        // The list has to be fetched again, since the first copy still holds the help text from
        // before the click.
        items = w.host->toolbarItems();
        EXPECT_EQ(std::find_if(items.begin(), items.end(), [](const auto& i) { return i.title == "Inspector"; })->help, "Hide the wallpaper's choices.");
    }
}

TEST(BuilderWindow, AStoredWidthIsShownClampedAndTheHandleDragsDoubleClicksAndAdjusts)
{
    // Stores a width below the minimum before the view reads it. The clamp applies when the width
    // is shown, so the stored 100 stays until the handle writes a new one.
    ShownBuilder w({1100, 700}, [](ShownBuilder& s) { ASSERT_TRUE(s.defaults.set(100.0, "wallpaperBuilderPanelWidth")); });
    EXPECT_DOUBLE_EQ(w.frame("inspector-column")->width(), 220);
    EXPECT_EQ(w.defaults.doubleForKey("wallpaperBuilderPanelWidth"), 100) << "not rewritten until the handle is used";

    const auto handle = w.frame("panel-handle");
    ASSERT_TRUE(handle);
    // The column begins at 1100 - 220 = 880, and its divider is a point wide, so the middle of the
    // handle is at 879.5. The handle is wider than the divider to be easier to catch.
    EXPECT_NEAR(handle->center().x(), 1100 - 220 - 0.5, 1) << "over the divider";
    EXPECT_DOUBLE_EQ(handle->width(), 9);
    QPointF at = handle->center();
    w.mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    // Each offset is measured from the press, not from the move before: 220 + 130 = 350. A handle
    // that added the moves up would get 220 + 170 = 390.
    for (int dx : {-10, -30, -130}) w.mouse(QEvent::MouseMove, at + QPointF(dx, 0), Qt::LeftButton);
    w.mouse(QEvent::MouseButtonRelease, at + QPointF(-130, 0), Qt::NoButton);
    w.settle();
    EXPECT_DOUBLE_EQ(w.b->panelWidth(), 350) << "130 points left of a 220-point column";
    EXPECT_FALSE(w.b->panelDragStart());
    EXPECT_DOUBLE_EQ(w.frame("inspector-column")->width(), 350);

    // The handle moved with the column, so its place has to be asked for again. From 350 points,
    // 400 to the left would be 750, which stops at 560.
    at = w.frame("panel-handle")->center();
    w.mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    w.mouse(QEvent::MouseMove, at + QPointF(-400, 0), Qt::LeftButton);
    w.mouse(QEvent::MouseButtonRelease, at + QPointF(-400, 0), Qt::NoButton);
    EXPECT_DOUBLE_EQ(w.b->panelWidth(), 560);

    at = w.frame("panel-handle")->center();
    // Qt sends a double click in place of the second press, and a release follows it. The width is
    // at 560 from the drag before, so 300 can only come from the double click.
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, w.host->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.host.get(), &twice);
    w.mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    w.settle();
    EXPECT_DOUBLE_EQ(w.b->panelWidth(), 300) << "a double click restores 300";

    // Assistive technology: one adjustable element.
    w.b->setPanelWidth(550);
    w.settle();
    const auto node = spoken(*w.host, "Panel width");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->value, "550 points");
    ASSERT_TRUE(node->adjust);
    node->adjust(true);
    EXPECT_DOUBLE_EQ(w.b->panelWidth(), 560) << "not 570";
}

// Runs at 759 points, where a section key has to open the inspector as well as choose the section.
// The second half uses Ink & Paper, which has neither lamp nor mat.
TEST(BuilderWindow, CtrlDigitsChooseSectionsAndSkipTheOnesThePickCantUse)
{
    ShownBuilder w({759, 600});
    ASSERT_TRUE(w.b);
    const Item order[] = {Item::looks, Item::background, Item::lamp, Item::mat, Item::record, Item::turntable};
    // Goes from Ctrl+6 down to Ctrl+1. The digit keys' codes follow one another, so `Key_1 + i` is
    // the key for `order[i]`.
    for (int i = 5; i >= 0; --i) {
        w.key(Qt::Key_1 + i);
        EXPECT_EQ(w.b->item(), order[i]) << "Ctrl+" << i + 1;
    }
    EXPECT_TRUE(w.b->showsInspector()) << "in a narrow window a section key opens the floating inspector";

    auto p = w.b->pick();
    p.custom.setDesk(Custom::Desk::inkpaper);
    w.b->pick.set(p);
    // Record is available on Ink & Paper, so the builder has no reason to leave it, and a change
    // below could only come from the key or the click. `settle()` lets the key handler see the new
    // pick first.
    w.b->item.set(Item::record);
    w.settle();
    w.key(Qt::Key_3);
    EXPECT_EQ(w.b->item(), Item::record) << "Ink & Paper has no lamp: Ctrl+3 does nothing";
    w.key(Qt::Key_4);
    EXPECT_EQ(w.b->item(), Item::record) << "nor Ctrl+4 for the mat";

    // The bar's Lamp button says why, and is drawn faint.
    const auto lamp = spoken(*w.host, "Lamp");
    ASSERT_TRUE(lamp);
    EXPECT_EQ(lamp->value, "Ink & Paper has no lamp.");
    EXPECT_FALSE(lamp->enabled);
    // The button carries one of two tags, depending on whether the bar shows it with its name or
    // as an icon. An empty rectangle stands for neither, and the check below stops the test before
    // it clicks at the corner of the window.
    const auto button = w.frame("section-Lamp").value_or(w.frame("section-Lamp-icon").value_or(QRectF()));
    ASSERT_FALSE(button.isEmpty());
    w.mouse(QEvent::MouseButtonPress, button.center(), Qt::LeftButton);
    w.mouse(QEvent::MouseButtonRelease, button.center(), Qt::NoButton);
    w.settle();
    EXPECT_EQ(w.b->item(), Item::record) << "a click on it does nothing either";
    const auto records = w.frame("section-Record").value_or(w.frame("section-Record-icon").value_or(QRectF()));
    w.mouse(QEvent::MouseButtonPress, records.center(), Qt::LeftButton);
    w.mouse(QEvent::MouseButtonRelease, records.center(), Qt::NoButton);
    w.settle();
    // The section was Record already, so the item doesn't change. The outline has to come from the
    // click itself and not from watching the item.
    EXPECT_EQ(w.b->previewParts.selectedPart(), WallpaperParts::Part::record) << "choosing the shown section again outlines its part";
}

// Unlike the rule's own test, this one doesn't call `pickChanged()`. The view has to notice the
// new pick and make the call.
TEST(BuilderWindow, ThePickMovingAwayFromTheShownSectionFallsBackToBackground)
{
    ShownBuilder w({1100, 700});
    w.key(Qt::Key_3);
    ASSERT_EQ(w.b->item(), Item::lamp);
    auto p = w.b->pick();
    p.custom.setDesk(Custom::Desk::inkpaper);
    w.b->pick.set(p);
    w.settle();
    EXPECT_EQ(w.b->item(), Item::background);
}

TEST(BuilderWindow, TheNamingAlertSavesAndRenamesAndDeletingAsksFirst)
{
    ShownBuilder w({1100, 700});
    // Checked first because `alerts()` would otherwise also count something shown from the start,
    // and the counts of one below would mean less.
    EXPECT_TRUE(w.alerts().empty());
    w.b->startNamingDesign();
    w.settle();
    auto shown = w.alerts();
    ASSERT_EQ(shown.size(), 1u);
    const auto& save = shown[0]->request();
    EXPECT_EQ(save.title, "Save Design");
    EXPECT_EQ(save.message, "It's listed under Your Designs, to start from again.");
    ASSERT_EQ(save.buttons.size(), 2u);
    EXPECT_EQ(save.buttons[0].title, "Save");
    EXPECT_EQ(save.buttons[1].role, views::ButtonRole::cancel);
    ASSERT_TRUE(save.textField);
    EXPECT_EQ(save.textField->placeholder, "Name");
    EXPECT_EQ(save.textField->text.get(), w.b->name());
    // Plays the part of the window's alert: types through the binding, runs the button's action,
    // then dismisses. The action comes first, while the builder still knows what is being named.
    save.textField->text.set("Blue Hour");
    save.buttons[0].action();
    save.isPresented->set(false);
    w.settle();
    ASSERT_EQ(w.b->designs().size(), 1u);
    EXPECT_EQ(w.b->designs()[0].name, "Blue Hour");
    EXPECT_EQ(w.b->origin()->name, "Blue Hour");
    EXPECT_TRUE(w.alerts().empty());

    // Renaming starts with the design in `naming` and its present name in the field. The same
    // alert then changes its title and button and drops the message.
    w.b->name.set("Blue Hour");
    w.b->naming.set(WallpaperBuilder::Naming{w.b->designs()[0]});
    w.settle();
    shown = w.alerts();
    ASSERT_EQ(shown.size(), 1u);
    const auto& rename = shown[0]->request();
    EXPECT_EQ(rename.title, "Rename Design");
    EXPECT_EQ(rename.buttons[0].title, "Rename");
    EXPECT_TRUE(rename.message.isEmpty());
    rename.textField->text.set("Dusk");
    rename.buttons[0].action();
    rename.isPresented->set(false);
    w.settle();
    EXPECT_EQ(w.b->designs()[0].name, "Dusk");
    EXPECT_EQ(w.b->origin()->name, "Dusk") << "the origin carries its new name";

    // Setting `deleting` only asks. The design is removed by the destructive button's action, and
    // dismissing the alert has to clear `deleting`, or the question would come back with the next
    // layout.
    w.b->deleting.set(w.b->designs()[0]);
    w.settle();
    shown = w.alerts();
    ASSERT_EQ(shown.size(), 1u);
    const auto& confirm = shown[0]->request();
    EXPECT_EQ(confirm.title, QString::fromUtf8("Delete \u201cDusk\u201d?"));
    EXPECT_EQ(confirm.message, "The wallpaper you're using doesn't change.");
    ASSERT_EQ(confirm.buttons.size(), 1u);
    EXPECT_EQ(confirm.buttons[0].role, views::ButtonRole::destructive);
    confirm.buttons[0].action();
    confirm.isPresented->set(false);
    w.settle();
    EXPECT_TRUE(w.b->designs().empty());
    EXPECT_FALSE(w.b->deleting());
}

TEST(BuilderWindow, TheUndoNoteShowsEachChangeAndCtrlZUndoesIt)
{
    ShownBuilder w({1100, 700});
    changeMat(*w.b, Custom::Pad::cork);
    w.settle();
    const auto note = w.frame("undo-note");
    ASSERT_TRUE(note);
    const auto preview = w.frame("preview");
    ASSERT_TRUE(preview);
    // The window's centre would be wrong by half the column, 150 points, so this tells centring on
    // the preview from centring on the window.
    EXPECT_NEAR(note->center().x(), preview->center().x(), 1) << "centred on the preview";
    EXPECT_LT(note->bottom(), preview->bottom());
    w.key(Qt::Key_Z);
    EXPECT_NE(w.b->pick().custom.pad(), Custom::Pad::cork) << "Ctrl+Z undid the change";
    // The note fades out, then is gone.
    QElapsedTimer waited;
    waited.start();
    // The fade runs in real time, so updating alone wouldn't end it. For 700 ms the loop lets the
    // timers fire and draws each frame as it falls due. Only then can the note's view leave the
    // layout.
    while (waited.elapsed() < 700) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        w.host->drawDueFrame();
    }
    w.settle();
    EXPECT_FALSE(w.frame("undo-note")) << "and the note went with it";
}

TEST(BuilderWindow, TheTourStartsOnThePictureMatLookAndLeadsTheInspector)
{
    // Stands in for the program's tour. The hooks read and count through references, so the test
    // can change the step while the builder shows. It's declared before `w` and so outlives the
    // window that calls it.
    struct Tour {
        bool active = true;
        std::optional<QString> step = QStringLiteral("background");
        int advances = 0, ends = 0;
    } tour;
    ShownBuilder w({759, 600}, [&](ShownBuilder& s) {
        // In order: whether the tour runs, the step it shows, moving on, and ending it.
        s.hooks.tour = {[&] { return tour.active; }, [&] { return tour.step; }, [&] { ++tour.advances; }, [&] { ++tour.ends; }};
    });
    EXPECT_EQ(w.b->pick().look, "picture-mat") << "a tour already running when the builder shows";
    EXPECT_TRUE(w.b->showsInspector());
    EXPECT_EQ(w.b->item(), Item::background);
    EXPECT_EQ(w.host->undoManager().undoActionName(), "Look");

    w.key(Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(tour.advances, 1) << "Return moves the tour on while it shows a step";

    // A plain member that no view watches, so changing it redraws nothing. The change of item on
    // the next line does that. It also gives the builder a section that the save step has to
    // replace.
    tour.step = QStringLiteral("save");
    w.b->item.set(Item::record);  // any change draws the builder again
    w.settle();
    EXPECT_EQ(w.b->item(), Item::looks) << "the save step shows the looks";

    // The tour stays active but shows no step. Return must then be left to others, so the count of
    // advances stays at 1.
    tour.step.reset();
    w.b->item.set(Item::record);
    w.settle();
    w.key(Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(tour.advances, 1) << "with no step on show Return goes elsewhere";

    auto items = w.host->toolbarItems();
    // The inspector has been open since the tour began, so this click on the toggle hides it.
    std::find_if(items.begin(), items.end(), [](const auto& i) { return i.title == "Inspector"; })->action();
    w.settle();
    EXPECT_EQ(tour.ends, 1) << "hiding the inspector ends the tour";

    // The tour's switch is the last step in the window's undo manager: moving between sections and
    // tour steps adds none. One undo therefore reaches it.
    w.host->undoManager().undo();
    w.settle();
    EXPECT_EQ(w.b->pick().look, "lamplight-walnut") << "Ctrl+Z undoes the tour's switch as a look change";
}

// Replacing the window's view makes the builder disappear while the window and its undo manager
// live on. Steps left behind would let Ctrl+Z act on a builder that no longer shows.
TEST(BuilderWindow, LeavingTheShelfLetsGoOfItsUndoStepsAndTheDisplayItFollowed)
{
    ShownBuilder w({1100, 700});
    changeMat(*w.b, Custom::Pad::cork);
    EXPECT_TRUE(w.host->undoManager().canUndo());
    // Checked while the builder shows: the snapshot opens together with the view.
    EXPECT_TRUE(w.b->desktopItems().isOpen());
    w.host->setView(views::Text("Another shelf"));
    w.settle();
    EXPECT_FALSE(w.host->undoManager().canUndo()) << "Ctrl+Z in the window no longer undoes builder changes";
    EXPECT_EQ(w.renderer->forgets, 1);
}

// Lays the view out in a graph of its own, without a window, so the size and scale are exactly
// those asked for. Each of the four sheets is saved for a person to look at, and a few pixels of
// it are checked.
TEST(BuilderSheets, TheBuilderWideAndNarrowAt1xAnd2x)
{
    // A drawing as the page would give it: a warm desk with a dark turntable in its lower right.
    QImage drawn(1512, 982, QImage::Format_ARGB32_Premultiplied);
    {
        // The painter has its own scope, so it has finished with the image before the image is
        // handed on.
        QPainter p(&drawn);
        QLinearGradient g(0, 0, 0, 982);
        g.setColorAt(0, QColor(150, 100, 60));
        g.setColorAt(1, QColor(90, 55, 30));
        p.fillRect(drawn.rect(), g);
        p.setBrush(QColor(30, 30, 32));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(800, 420, 520, 400), 24, 24);
        p.setBrush(QColor(15, 15, 15));
        p.drawEllipse(QRectF(860, 450, 340, 340));
    }
    struct Shape {
        const char* name;
        QSizeF size;
        bool inspector;
    };
    // 1100 points gives the column. 740 is below the line of 760, where the inspector floats and
    // has to be opened by hand.
    for (const Shape& shape : {Shape{"wide", {1100, 720}, false}, Shape{"narrow", {740, 560}, true}}) {
        for (const double scale : {1.0, 2.0}) {
            // A fresh fixture for each sheet, so that no defaults, drawings or designs carry over
            // from the one before.
            BuilderFixture f;
            BuilderFirstVisitLogic::markSeen(f.defaults);
            WallpaperBuilder* made = nullptr;
            WallpaperBuilderHooks hooks;
            hooks.inspector = [](WallpaperBuilder&, bool) {
                return views::VStack({views::Text("Inspector").font(views::Font::system(15, views::FontWeight::semibold)), views::Spacer()})
                    .padding(16)
                    .frame(views::FlexFrame().maxWidth(INFINITY).maxHeight(INFINITY))
                    .background(views::Color::rgb(0.93, 0.93, 0.95));
            };
            hooks.saveLookButton = [&made](WallpaperBuilder& b) {
                made = &b;
                return views::Button(QStringLiteral("Save Look"), [] {});
            };
            WallpaperBuilderView view{std::nullopt, [&f] { return f.services(); }, hooks};
            views::ViewGraph graph;
            const views::View v(view);
            // There is no window to repeat the layout when state changes, so the test repeats it.
            // The first layout also calls the hook that sets `made`.
            for (int i = 0; i < 4; ++i) graph.layout(v, shape.size, scale);
            ASSERT_TRUE(made);
            made->showsInspector.set(shape.inspector);
            while (!f.renderer->drawings.empty()) {
                // The request is taken off the queue before it's answered. `done` can lead to a
                // new request, which changes the queue under a reference to its front.
                auto r = std::move(f.renderer->drawings.front());
                f.renderer->drawings.pop_front();
                WallpaperParts parts;
                parts.width = 1512;
                parts.height = 982;
                r.done(BuilderDrawing{drawn, parts});
            }
            // Made after the drawing has arrived, so the note lies over a picture and not over an
            // empty preview.
            changeMat(*made, Custom::Pad::cork);
            for (int i = 0; i < 4; ++i) graph.layout(v, shape.size, scale);
            const views::ViewLayout layout = graph.layout(v, shape.size, scale);
            // The layout counts in points, the image in pixels: 1100 x 720 at 2x is 2200 x 1440.
            // The painter's scale below makes up the difference.
            QImage image((shape.size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(236, 236, 236));
            {
                // Ends with its scope, so the drawing is complete before the image is saved and
                // its pixels are read.
                QPainter painter(&image);
                painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
                painter.scale(scale, scale);
                layout.draw(painter);
            }
            image.save(testsupport::sheetPath(QStringLiteral("builder-%1-%2x.png").arg(shape.name).arg(int(scale))));
            while (!f.renderer->thumbnails.empty()) f.renderer->answerThumbnail(false);

            // What a person sees: the preview 16 : 10 with its menu bar darker than the desk below it,
            // the note at its bottom, and the inspector where the layout puts it.
            const auto preview = layout.frame("preview");
            ASSERT_TRUE(preview);
            EXPECT_NEAR(preview->width() / preview->height(), 1.6, 0.01);
            const auto at = [&](QPointF pt) { return image.pixelColor((pt * scale).toPoint()); };
            const QColor bar = at(QPointF(preview->center().x(), preview->top() + 4));
            // A quarter across and 40% down is about (378, 393) in the drawing, left of the
            // turntable that starts at 800, so this reads the bare desk. The desk is brown, hence
            // the test that red exceeds blue.
            const QColor desk = at(QPointF(preview->left() + preview->width() * 0.25, preview->top() + preview->height() * 0.4));
            EXPECT_GT(desk.red(), desk.blue() + 30) << "the drawing shows on the mock display";
            EXPECT_LT(bar.lightness(), desk.lightness()) << "the menu bar darkens its strip";
            const auto note = layout.frame("undo-note");
            ASSERT_TRUE(note) << "the change shows its note";
            // Eight points in from the left end at half height lands on the capsule itself. The
            // desk behind is lighter than the 60 allowed.
            EXPECT_LT(at(QPointF(note->left() + 8, note->center().y())).lightness(), 60) << "the note's dark capsule";
            EXPECT_TRUE(preview->contains(*note));
            const auto inspector = layout.frame(shape.inspector ? "floating-inspector" : "inspector-column");
            ASSERT_TRUE(inspector);
            EXPECT_GT(inspector->left(), preview->center().x());
            EXPECT_GT(at(inspector->center()).lightness(), 200) << "the inspector's own content";
        }
    }
}

TEST(BuilderWindow, ANewDisplayReloadsItsPictureAndTellsTheDesktopSnapshotAndTheSameOneDoesNeither)
{
    QTemporaryDir dir;
    // Each display's picture is one plain colour and is named after the display's id, so one pixel
    // tells which of them was loaded.
    QImage seven(160, 100, QImage::Format_RGB32), nine(160, 100, QImage::Format_RGB32);
    seven.fill(Qt::red);
    nine.fill(Qt::green);
    ASSERT_TRUE(seven.save(dir.filePath("7.png")));
    ASSERT_TRUE(nine.save(dir.filePath("9.png")));
    DisplayScreen other = retinaScreen();
    other.displayID = 9;
    other.backingScale = 1;
    other.frame = QRectF(0, 0, 1920, 1080);
    other.visibleFrame = other.frame;
    // Guards `asked`: the picture's path may be looked up on another thread than the test's.
    std::mutex lock;
    std::vector<quint32> asked;
    ShownBuilder w({1100, 700}, [&](ShownBuilder& s) {
        s.hooks.screens = [other] { return std::vector<DisplayScreen>{retinaScreen(), other}; };
        s.hooks.desktopPicturePath = [&](const DisplayScreen& d, int) -> std::optional<QString> {
            std::lock_guard guard(lock);
            asked.push_back(*d.displayID);
            return dir.filePath(QString::number(*d.displayID) + ".png");
        };
    });
    const auto waitForPicture = [&](QColor colour) {
        // Loading takes real time, so this lets events run for up to 3 s and stops as soon as the
        // first pixel has the colour. The last line checks once more, so running out of time gives
        // false.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 3000 && !(w.b->picture() && w.b->picture()->image.pixelColor(0, 0) == colour)) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return w.b->picture() && w.b->picture()->image.pixelColor(0, 0) == colour;
    };
    ASSERT_TRUE(waitForPicture(Qt::red)) << "the desktop picture of the display the builder opened on";

    w.b->screenChanged(other);
    w.settle();
    EXPECT_EQ(w.b->desktopItems().displayID(), 9u) << "the snapshot follows the new display";
    EXPECT_EQ(w.b->desktopItems().scale(), 1);
    ASSERT_TRUE(waitForPicture(Qt::green)) << "and its picture is loaded";

    w.b->screenChanged(other);
    w.settle();
    // Gives a load that was wrongly started the chance to run before the list is compared.
    QCoreApplication::processEvents();
    // Held until the test ends. The path hook takes the same lock, so code added below must not
    // make the builder look up a picture on this thread, which would then wait for itself.
    std::lock_guard guard(lock);
    EXPECT_EQ(asked, (std::vector<quint32>{7, 9})) << "the same display again loads nothing";

    w.b->setShowsDesktop(true);
    w.settle();
    EXPECT_TRUE(w.b->desktopItems().enabled()) << "the setting reaches the snapshot while the builder shows";
}

TEST(BuilderWindow, TheFirstVisitOutlinesThePartsOnceAndLeavingEndsIt)
{
    // The fixture marks the visit as seen before it calls this, so the mark has to be taken away
    // again for the outlines to start.
    ShownBuilder w({1100, 700}, [](ShownBuilder& s) { BuilderFirstVisitLogic::resetSeen(s.defaults); });
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300 && !w.b->firstVisitHighlightedPart()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(w.b->firstVisitHighlightedPart(), WallpaperParts::Part::background) << "the outlines start with the background";
    EXPECT_TRUE(BuilderFirstVisitLogic::hasSeenHint(w.defaults)) << "seen from the moment it starts";
    EXPECT_FALSE(w.frame("first-visit-hint")) << "the capsule waits for the outlines";

    // Keeps the model that was running the outlines, to ask it after the view has been replaced in
    // mid-sequence.
    WallpaperBuilder* first = w.b;
    w.host->setView(views::Text("Another shelf"));
    w.settle();
    EXPECT_FALSE(first->firstVisitHighlightedPart()) << "leaving clears the outline";
    EXPECT_FALSE(first->firstVisitCoordinator().isRunning());
}

TEST(BuilderWindow, ComingBackToTheProgramTakesAFreshSnapshotAndAFirstAskExplainsFirst)
{
    {
        // With access given and the setting stored as on, showing the builder is enough to ask for
        // a capture. The fixture queues the request until `answer()`.
        ShownBuilder w({1100, 700}, [](ShownBuilder& s) {
            s.capture->access = true;
            ASSERT_TRUE(s.defaults.set(true, DesktopItemsPreview::enabledKey()));
        });
        ASSERT_EQ(w.capture->captures.size(), 1u) << "shown with the setting on: a capture of its display";
        EXPECT_EQ(w.capture->captures.front().displayID, 7u);
        w.capture->answer();
        w.settle();
        ASSERT_EQ(w.b->desktopItems().phase().kind, DesktopItemsSnapshot::Phase::Kind::ready);
        // The queue has to be empty here, or the capture counted below could be the first one.
        ASSERT_TRUE(w.capture->captures.empty());
        // The signal is sent by hand: the program's real state depends on the system and may not
        // change during a test.
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        EXPECT_EQ(w.capture->captures.size(), 1u) << "with an image on show, the program becoming active takes a fresh one";
    }
    {
        ShownBuilder w({1100, 700}, [&](ShownBuilder& s) {
            // The setting is on but access is missing. Capturing now would bring up the system's
            // question before the builder's explanation, so a sheet is expected and no capture.
            s.capture->access = false;
            ASSERT_TRUE(s.defaults.set(true, DesktopItemsPreview::enabledKey()));
            s.hooks.desktopConsent = [](WallpaperBuilder&) { return views::View(views::Text("Why the builder asks")); };
        });
        EXPECT_TRUE(w.b->explainsDesktop()) << "never asked before: the explanation comes first";
        bool sheet = false;
        // Looks for a sheet by kind, which `alerts()` doesn't tell apart from an alert.
        for (const auto* p : views::detail::presentations(w.host->layout().root()))
            if (p->request().kind == views::detail::PresentationRequest::Kind::sheet && p->request().isPresented->get()) sheet = true;
        EXPECT_TRUE(sheet);
        EXPECT_TRUE(w.capture->captures.empty());
    }
}

TEST(BuilderWindow, OnThePreviewAClickOpensAPartsCardAndADragMovesTheDeckAsOneStep)
{
    // Narrow, so the inspector is hidden and a picked part opens its card over the preview.
    ShownBuilder s(QSize(700, 640));
    ASSERT_TRUE(s.b);
    WallpaperBuilder& b = *s.b;
    const auto& d = b.display();
    const QRectF deck = LiveWallpaper::placement(b.pick().look, b.pick().custom, d.size, d.insets).bounds;
    // The drawing the fixture answers with has no regions, so the test sets its own: a record in
    // the middle of the deck with a radius of a quarter of its width.
    b.drawingParts.set(deckParts(b, deck.center(), 0.25));
    s.settle();
    const std::optional<QRectF> preview = s.frame(QStringLiteral("preview"));
    ASSERT_TRUE(preview);
    const double k = preview->width() / d.size.width();
    // From display points to the window: scaled by the preview's share of the display's width,
    // then moved by the preview's corner. The record's middle leaves room on all sides.
    const QPointF onRecord = preview->topLeft() + deck.center() * k;

    // Pointing at the record names it for the overlay.
    QMouseEvent move(QEvent::MouseMove, onRecord, s.host->mapToGlobal(onRecord), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(s.host.get(), &move);
    s.settle();
    EXPECT_EQ(b.previewParts.hoveredPart(), WallpaperParts::Part::record);

    // A click picks it: its card opens beside it.
    s.mouse(QEvent::MouseButtonPress, onRecord, Qt::LeftButton);
    s.mouse(QEvent::MouseButtonRelease, onRecord, Qt::NoButton);
    s.settle();
    EXPECT_EQ(b.previewParts.selectedPart(), WallpaperParts::Part::record);
    EXPECT_TRUE(s.frame(QStringLiteral("part-popover-card")));
    // The card is closed before the drag, so that it can't lie under the pointer and take the
    // press.
    b.dismissPartPopover();
    s.settle();
    EXPECT_FALSE(s.frame(QStringLiteral("part-popover-card")));

    // A drag from the record moves the whole deck, one undo step for the whole drag.
    const double x0 = b.pick().custom.x();
    s.mouse(QEvent::MouseButtonPress, onRecord, Qt::LeftButton);
    // Offsets from the press, growing to the left. The three moves change the pick more than once,
    // yet the history may hold only one step for them.
    for (double dx : {3.0, 12.0, 30.0}) s.mouse(QEvent::MouseMove, onRecord + QPointF(-dx, 0), Qt::LeftButton);
    s.mouse(QEvent::MouseButtonRelease, onRecord + QPointF(-30, 0), Qt::NoButton);
    s.settle();
    EXPECT_LT(b.pick().custom.x(), x0);
    EXPECT_EQ(undoSteps(b.history()), 1);
    // A drag start or press left behind would make the builder think the drag is still going on,
    // and the next move of the pointer would carry the deck along.
    EXPECT_FALSE(b.dragStart());
    EXPECT_FALSE(b.press());
}

TEST(BuilderWindow, AMovedDeckShowsCutOutOfTheOldDrawingWithItsOutlineAndHint)
{
    ShownBuilder s(QSize(1100, 720));
    ASSERT_TRUE(s.b);
    WallpaperBuilder& b = *s.b;
    // There has to be a drawing first, since the moved deck is cut out of it. With the deck at
    // rest there is neither cut-out nor outline.
    ASSERT_TRUE(b.drawing());
    EXPECT_FALSE(s.frame(QStringLiteral("preview-moved-deck")));
    EXPECT_FALSE(s.frame(QStringLiteral("preview-deck-outline")));
    // The deck moves while the drawing stays as it was (no new drawing while dragging).
    b.dragStart.set(QPointF(b.pick().custom.x(), b.pick().custom.y()));
    auto pick = b.pick();
    // Goes to the far side, whichever half the deck is in: from 0.5 it goes to 0.9, from 0.6 to
    // 0.1. That makes it a clear move for any starting place.
    pick.custom.setX(pick.custom.x() > 0.5 ? 0.1 : 0.9);
    b.pick.set(pick);
    s.settle();
    const auto preview = s.frame(QStringLiteral("preview"));
    const auto moved = s.frame(QStringLiteral("preview-moved-deck"));
    const auto outline = s.frame(QStringLiteral("preview-deck-outline"));
    const auto hint = s.frame(QStringLiteral("preview-deck-hint"));
    ASSERT_TRUE(preview && moved && outline && hint);
    // The drawing fills the preview, which keeps its own proportions whatever the display's: the deck
    // is where the drawing's pixels put it, each axis scaled on its own.
    const auto& d = b.display();
    // A condition of the test, not a result: if the proportions were alike, one scale for both
    // axes would pass as well and the check below would prove nothing.
    ASSERT_GT(std::abs(preview->width() / preview->height() - d.size.width() / d.size.height()), 0.02) << "a display of other proportions";
    const double kx = preview->width() / d.size.width(), ky = preview->height() / d.size.height();
    const QRectF deck = LiveWallpaper::placement(pick.look, pick.custom, d.size, d.insets).bounds;
    const QRectF expected(preview->left() + deck.left() * kx, preview->top() + deck.top() * ky, deck.width() * kx, deck.height() * ky);
    // The cut-out and the outline are placed by different views and have to agree within a point,
    // or the outline would sit beside the deck it surrounds.
    for (const QRectF& r : {*moved, *outline}) {
        EXPECT_NEAR(r.left(), expected.left(), 1);
        EXPECT_NEAR(r.top(), expected.top(), 1);
        EXPECT_NEAR(r.width(), expected.width(), 1);
        EXPECT_NEAR(r.bottom(), expected.bottom(), 1);
    }
    // With a mouse and no touchpad to pinch on, the hint names the wheel's way to resize.
    EXPECT_TRUE(hosttest::labels(s.host->layout()).contains(QStringLiteral("Drag to move \u00b7 Ctrl+scroll to resize")));
    // Ends the pretended drag, so the builder isn't torn down in the middle of one.
    b.dragStart.set(std::nullopt);
}

TEST(BuilderWindow, TheTourDragTipPointsAtTheDeckFromJustAboveIt)
{
    // Notes each call of the tour's placing hook. The hook hands the view back unchanged, so the
    // preview looks as it would without a tour.
    std::vector<std::pair<QString, QRectF>> places;
    ShownBuilder s(QSize(1100, 720), [&](ShownBuilder& shown) {
        shown.hooks.tour.place = [&](const views::View& view, const QString& step, QRectF anchor) {
            places.emplace_back(step, anchor);
            return view;
        };
    });
    ASSERT_TRUE(s.b);
    ASSERT_FALSE(places.empty());
    // The last call belongs to the latest layout. Earlier ones may have been made before the
    // preview had its final size.
    const auto& [step, anchor] = places.back();
    EXPECT_EQ(step, QStringLiteral("drag"));
    const auto preview = s.frame(QStringLiteral("preview"));
    ASSERT_TRUE(preview);
    // The deck where the drawing, stretched over the preview, shows it.
    const auto& d = s.b->display();
    const double kx = preview->width() / d.size.width(), ky = preview->height() / d.size.height();
    const QRectF deck = LiveWallpaper::placement(s.b->pick().look, s.b->pick().custom, d.size, d.insets).bounds;
    // The tip's anchor begins 26 points above the deck so that the tip stays clear of it, but not
    // above the preview: a deck at 200 gives 174, one at 10 gives 0. The bottom stays the deck's,
    // so the height grows by what is added on top.
    const double top = std::max(deck.y() * ky - 26, 0.0);
    // Measured from the preview's own corner, which is why its left and top aren't added here.
    const QRectF expected(deck.x() * kx, top, deck.width() * kx, deck.bottom() * ky - top);
    EXPECT_NEAR(anchor.left(), expected.left(), 0.5);
    EXPECT_NEAR(anchor.top(), expected.top(), 0.5);
    EXPECT_NEAR(anchor.width(), expected.width(), 0.5);
    EXPECT_NEAR(anchor.bottom(), expected.bottom(), 0.5);
}


// The pointer moves once and then stays still. What lies under it changes three times, and each
// time the hover has to be worked out again without a mouse event.
TEST(BuilderWindow, TheHoverFollowsANewDrawingPickAndSizeUnderAStillPointer)
{
    using Part = WallpaperParts::Part;
    ShownBuilder s(QSize(1100, 720));
    ASSERT_TRUE(s.b);
    WallpaperBuilder& b = *s.b;
    // Only the drawings the test hands over arrive.
    s.renderer->answersAtOnce = false;
    const auto& d = b.display();
    const QRectF deck = LiveWallpaper::placement(b.pick().look, b.pick().custom, d.size, d.insets).bounds;
    // The record near the deck's trailing edge, under the pointer.
    const QPointF recordAt(deck.right() - deck.width() * 0.1, deck.center().y());
    b.drawingParts.set(deckParts(b, recordAt));
    s.settle();
    const std::optional<QRectF> preview = s.frame(QStringLiteral("preview"));
    ASSERT_TRUE(preview);
    const double k = preview->width() / d.size.width();
    const QPointF onRecord = preview->topLeft() + recordAt * k;
    s.mouse(QEvent::MouseMove, onRecord, Qt::NoButton);
    s.settle();
    ASSERT_EQ(b.previewParts.hoveredPart(), Part::record);
    ASSERT_TRUE(s.frame(QStringLiteral("preview-deck-outline"))) << "the pointer is on the deck";

    // A new drawing with the record elsewhere: the pointer is on the turntable now.
    b.drawingParts.set(deckParts(b, deck.topLeft() + QPointF(deck.width() * 0.2, deck.height() * 0.2)));
    s.settle();
    EXPECT_EQ(b.previewParts.hoveredPart(), Part::turntable) << "a new drawing";

    // The deck nudged far away: the old drawing is stale, and the pointer is beside the deck's new place.
    b.previewParts.selectedPart.set(Part::turntable);
    s.settle();
    // Twelve large steps, enough to carry the deck clear of the pointer, which the first check
    // below makes sure of. The regions still describe the old place, so the answer can't come from
    // them.
    for (int i = 0; i < 12; ++i) s.key(Qt::Key_Left, Qt::ShiftModifier);
    const QRectF moved = LiveWallpaper::placement(b.pick().look, b.pick().custom, d.size, d.insets).bounds;
    ASSERT_FALSE(moved.contains(recordAt)) << "the keys moved the deck away from the pointer";
    EXPECT_EQ(b.previewParts.hoveredPart(), Part::background) << "a nudge";
    EXPECT_FALSE(b.isOverGroup());

    // Back, then the window made smaller under the still pointer: the point lies elsewhere on the smaller preview.
    for (int i = 0; i < 12 && undoSteps(b.history()) > 0; ++i) s.key(Qt::Key_Z);
    ASSERT_EQ(LiveWallpaper::placement(b.pick().look, b.pick().custom, d.size, d.insets).bounds, deck);
    ASSERT_EQ(b.previewParts.hoveredPart(), Part::turntable);
    s.host->resize(700, 420);
    s.settle();
    const std::optional<QRectF> smaller = s.frame(QStringLiteral("preview"));
    ASSERT_TRUE(smaller && smaller->width() < preview->width());
    ASSERT_TRUE(b.pointer());
    // The expected part comes from the builder's own hit test with the new size, as the still
    // pointer lands on another point of the smaller preview. The check after it makes sure the
    // answer really differs from the old one, or a stale hover would pass.
    const auto expected = b.part(*b.pointer(), smaller->size(), WallpaperBuilder::PartTest::hover);
    ASSERT_NE(expected, Part::turntable);
    EXPECT_EQ(b.previewParts.hoveredPart(), expected) << "a new size";
}

TEST(BuilderWindow, TheDeckOutlineAndHintShowDuringTheToursDragStep)
{
    struct Case {
        std::optional<QString> step;
        bool shows;
    } cases[] = {{QStringLiteral("drag"), true}, {QStringLiteral("mat"), false}, {std::nullopt, false}};
    // A new window for each case, because the step is read from a plain variable whose change
    // wouldn't redraw anything.
    for (const Case& c : cases) {
        ShownBuilder s(QSize(1100, 720), [&](ShownBuilder& shown) {
            shown.hooks.tour.step = [&] { return c.step; };
        });
        ASSERT_TRUE(s.b);
        const QString step = c.step.value_or(QStringLiteral("none"));
        // The outline and the hint belong together, so both are compared with the same flag. The
        // step's name is added to tell a failed case from the others.
        EXPECT_EQ(s.frame(QStringLiteral("preview-deck-outline")).has_value(), c.shows) << step.toStdString();
        EXPECT_EQ(hosttest::labels(s.host->layout()).contains(QStringLiteral("Drag to move \u00b7 Ctrl+scroll to resize")), c.shows)
            << step.toStdString();
    }
}

TEST(BuilderWindow, WithoutDrawnRegionsOnlyTheTurntableAndArmOpenTheirCardAtTheDeck)
{
    using Part = WallpaperParts::Part;
    // Narrow: the inspector is hidden, so a picked part opens its card on the preview.
    ShownBuilder s(QSize(700, 640));
    ASSERT_TRUE(s.b);
    WallpaperBuilder& b = *s.b;
    ASSERT_TRUE(b.drawingParts());
    // Makes sure the drawing really has no regions, so the parts' places are unknown and only the
    // deck's can be worked out from the pick.
    ASSERT_TRUE(b.drawingParts()->regions.empty()) << "the drawing came without regions";
    const std::optional<QRectF> preview = s.frame(QStringLiteral("preview"));
    ASSERT_TRUE(preview);
    // Tab into the preview: its first Tab selects the background.
    for (int i = 0; i < 60 && !b.previewParts.selectedPart(); ++i) s.key(Qt::Key_Tab, Qt::NoModifier);
    ASSERT_EQ(b.previewParts.selectedPart(), Part::background) << "Tab reaches the preview";
    const auto& d = b.display();
    const QRectF deck = LiveWallpaper::placement(b.pick().look, b.pick().custom, d.size, d.insets).bounds;
    const double k = preview->width() / d.size.width();
    const QRectF deckOnScreen(preview->topLeft() + deck.topLeft() * k, deck.size() * k);

    // Tab walks background, mat, record, turntable, arm; Return opens the one reached.
    const std::pair<int, bool> cases[] = {{1, false}, {2, false}, {3, false}, {4, true}, {5, true}};
    for (const auto& [tabs, opens] : cases) {
        // Takes the selection back to none, so each case counts its Tabs from the background and
        // not from where the case before it stopped.
        s.key(Qt::Key_Escape, Qt::NoModifier);
        for (int i = 0; i < tabs; ++i) s.key(Qt::Key_Tab, Qt::NoModifier);
        const std::optional<Part> part = b.previewParts.selectedPart();
        ASSERT_TRUE(part) << tabs;
        s.key(Qt::Key_Return, Qt::NoModifier);
        const auto card = s.frame(QStringLiteral("part-popover-card"));
        EXPECT_EQ(card.has_value(), opens) << displayName(*part).toStdString();
        // The card stands next to the deck and needn't overlap it, so the deck is widened by 40
        // points on each side for the comparison.
        if (card) EXPECT_TRUE(card->intersects(deckOnScreen.adjusted(-40, -40, 40, 40))) << "beside the deck";
    }
}

// A pinch that loses its window gets no ending event. If the builder kept waiting for one, the
// preview would hold back its drawings for good.
TEST(BuilderWindow, APinchTakenAwayEndsItsStepAndDrawingsComeAgain)
{
    ShownBuilder s(QSize(1100, 720));
    ASSERT_TRUE(s.b);
    WallpaperBuilder& b = *s.b;
    const std::optional<QRectF> preview = s.frame(QStringLiteral("preview"));
    ASSERT_TRUE(preview);
    const double size = b.pick().custom.size();
    const QPointF at = preview->center();
    // An angle of 120 is one notch of an ordinary wheel. The event has no scroll phase, so nothing
    // in it says when the pinch is over.
    QWheelEvent wheel(at, s.host->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(s.host.get(), &wheel);
    s.settle();
    ASSERT_TRUE(b.pinchStart()) << "Control with the wheel pinches";
    ASSERT_NE(b.pick().custom.size(), size);
    ASSERT_FALSE(b.wantedDrawn()) << "no drawing while pinching";

    // The window mustn't be active, or the event sent below would be read as gaining the focus
    // instead of losing it. Sending it by hand keeps the test independent of the system's focus.
    ASSERT_FALSE(s.host->isActiveWindow());
    QEvent change(QEvent::ActivationChange);
    QApplication::sendEvent(s.host.get(), &change);
    s.settle();
    EXPECT_FALSE(b.pinchStart());
    EXPECT_FALSE(b.pinching());
    EXPECT_TRUE(b.wantedDrawn()) << "the preview is drawn again";
    // The change of size isn't thrown away with the pinch: it's kept as a single step, named like
    // the other changes of the turntable.
    EXPECT_EQ(undoSteps(b.history()), 1) << "the pinch is one step";
    EXPECT_EQ(s.host->undoManager().undoActionName(), "Turntable");
}

// A change made in a part's card shows its undo note over the card: where the two meet, the note's
// words show and a click on its Undo undoes the change.
TEST(BuilderWindow, TheUndoNoteOfAChangeLiesOverThePartsCard)
{
    using Part = WallpaperParts::Part;
    // Narrow: the inspector is hidden, so the turntable's card opens over the preview.
    ShownBuilder s(QSize(700, 640));
    ASSERT_TRUE(s.b);
    WallpaperBuilder& b = *s.b;
    // Tabs until the preview has a selection, then Escape clears it so that the count starts
    // afresh: four Tabs are background, mat, record and turntable.
    for (int i = 0; i < 60 && !b.previewParts.selectedPart(); ++i) s.key(Qt::Key_Tab, Qt::NoModifier);
    s.key(Qt::Key_Escape, Qt::NoModifier);
    for (int i = 0; i < 4; ++i) s.key(Qt::Key_Tab, Qt::NoModifier);
    ASSERT_EQ(b.previewParts.selectedPart(), Part::turntable);
    s.key(Qt::Key_Return, Qt::NoModifier);
    ASSERT_TRUE(s.frame(QStringLiteral("part-popover-card")));

    // Changes the mat as a control in the card would. The card must stay open, or there would be
    // nothing for the note to lie over.
    changeMat(b, Custom::Pad::cork);
    s.settle();
    ASSERT_TRUE(s.frame(QStringLiteral("part-popover-card"))) << "the card stays for the next change";
    // The card and the note at rest: the card opened beside the deck, the note above the deck.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        s.host->drawDueFrame();
        return !s.host->live().isAnimating();
    }));
    s.settle();
    const auto note = s.frame(QStringLiteral("undo-note"));
    const auto button = s.frame(QStringLiteral("undo-note-button"));
    ASSERT_TRUE(note && button);
    // The note's message starts over the card's corner: its white words show on the dark card.
    const QImage& image = s.host->live().image();
    const double scale = image.devicePixelRatio();
    int white = 0;
    // Counts the light, nearly colourless pixels in the left third of the note, where its message
    // begins. If the card were drawn on top, the words would be covered there.
    for (int y = int(note->top() * scale); y < int(note->bottom() * scale); ++y)
        for (int x = int(note->left() * scale); x < int((note->left() + note->width() / 3) * scale); ++x)
            if (image.pixelColor(x, y).lightness() > 200 && image.pixelColor(x, y).saturation() < 40) ++white;
    EXPECT_GT(white, 30) << "the note's words, over the card";
    image.save(testsupport::sheetPath(QStringLiteral("builder-card-and-note.png")));

    // Drawing order and hit testing can differ, so the click is tested as well. If it went to the
    // card instead, the cork mat would stay.
    s.mouse(QEvent::MouseButtonPress, button->center(), Qt::LeftButton);
    s.mouse(QEvent::MouseButtonRelease, button->center(), Qt::NoButton);
    s.settle();
    EXPECT_NE(b.pick().custom.pad(), Custom::Pad::cork) << "the click reached the note's Undo";
}

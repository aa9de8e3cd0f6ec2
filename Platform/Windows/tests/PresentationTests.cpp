// Sheets, alerts, popovers, window scenes and the accessibility tree of a test window.

#include "HostTestSupport.h"

#include <AccessibilityNodes.h>

#include <Controls/ControlElement.h>
#include <Controls/Controls.h>
#include <Presentation/Presentation.h>
#include <Views.h>

#include "WindowScene.h"

#include <QAccessible>
#include <QPointer>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace views;
using namespace hosttest;

namespace {
// A value with a binding to it, standing in for an application's state. The binding captures this,
// so a Flag must stay in place and outlive every view built from it. It has no constructor, which
// lets tests write Flag<bool>{true}; without a value it starts as false or empty.
template <typename T>
struct Flag {
    T value{};
    Binding<T> binding()
    {
        return Binding<T>([this] { return value; }, [this](const T& v) { value = v; });
    }
};
}  // namespace

// Presentation follows the binding: setting the value does nothing until the tree is built again
// and updated, and then the window appears. In the other direction, closing the window writes
// false to the binding and runs the dismiss closure once.
TEST(Sheets, AreWindowModalFollowTheirBindingAndNest)
{
    Flag<bool> shows, inner;
    int dismissed = 0;
    auto sheetContent = [&] {
        return VStack({Text("Customize"), Button("Done", [] {}).tag("done")})
            .frame(300, 200)
            .sheet(inner.binding(), [] { return Text("Nested").frame(200, 100); });
    };
    auto view = [&] { return Text("Gallery").sheet(shows.binding(), sheetContent, [&] { ++dismissed; }); };
    auto host = shown(view(), {400, 300});
    EXPECT_TRUE(host->presenter().windows().empty());

    shows.value = true;
    host->setView(view());
    host->updateNow();
    ASSERT_EQ(host->presenter().windows().size(), 1u);
    auto* sheet = qobject_cast<SheetWindow*>(host->presenter().windows()[0]);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->parentWidget(), host->window());
    EXPECT_EQ(sheet->size(), QSize(300, 200));

    inner.value = true;
    // A sheet has a host and presenter of its own. The nested sheet is therefore brought up by
    // updating the sheet's host, and is listed there and not with the gallery's windows.
    sheet->host()->setView(sheetContent());
    sheet->host()->updateNow();
    EXPECT_EQ(sheet->host()->presenter().windows().size(), 1u) << "a sheet over the sheet";

    // Escape closes it and clears the binding.
    sheet->reject();
    // The binding may be cleared after reject has returned, so the test waits for it. The nested
    // sheet is still up at this point and must not add a second dismissal.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !shows.value; }));
    EXPECT_EQ(dismissed, 1);
}

namespace {
// The default of 0 differs from the 3 set on the presenter, so reading 3 in the sheet shows that
// the value was carried over.
const EnvironmentKey<int> shade{0};
}  // namespace

// A sheet's content reads what the view presenting it reads, but not what belongs to that view's
// place: its help, its form row, its host and its window's undo.
TEST(Sheets, ReadThePresentersEnvironment)
{
    Flag<bool> shows;
    QPointer<QWidget> contentHost;
    UndoManager* contentUndo = nullptr;
    // The content reports what it finds in two ways: the plain values as a text that can be read
    // from the accessibility tree, and the host and undo manager as pointers kept for the checks
    // below.
    auto content = [&] {
        return EnvironmentReader([&](const Environment& env) {
            contentHost = env[hostWidget];
            contentUndo = env[undoManager];
            return Text(QStringLiteral("shade %1, help '%2', row %3").arg(env[shade]).arg(env[detail::helpKey]).arg(env[detail::formRowKey]))
                .frame(300, 100);
        });
    };
    auto view = [&] {
        // These modifiers come after sheet and so lie around it: the presenting view sees all
        // three. Just shade may get through; help must be empty and the form row false, which arg
        // prints as 0.
        return Text("Gallery").sheet(shows.binding(), content).help("Opens the sheet").environment(detail::formRowKey, true).environment(shade, 3);
    };
    auto host = shown(view(), {400, 300});
    shows.value = true;
    host->setView(view());
    host->updateNow();
    ASSERT_EQ(host->presenter().windows().size(), 1u);
    auto* sheet = qobject_cast<SheetWindow*>(host->presenter().windows()[0]);
    ASSERT_TRUE(sheet);
    sheet->host()->updateNow();
    QStringList texts;
    for (const auto& n : testsupport::flatten(sheet->host()->layout().accessibilityElements())) texts << n.label;
    EXPECT_TRUE(texts.contains(QStringLiteral("shade 3, help '', row 0"))) << texts.join(" | ").toStdString();
    // The content must find the sheet's own host and undo manager, not the gallery's. Otherwise an
    // undo inside the sheet would act on the window behind it.
    EXPECT_EQ(contentHost, sheet->host());
    EXPECT_EQ(contentUndo, &sheet->host()->undoManager());
}

TEST(Sheets, SeveralOnOneViewEachKeepTheirOwnWindowAcrossUpdates)
{
    // A window offers several sheets from its root; whichever one is up stays the same window
    // however often the tree is drawn again, and the ones not asked for leave it alone.
    for (int up = 0; up < 3; ++up) {
        Flag<bool> shows[3];
        shows[up].value = true;
        int dismissed[3] = {};
        auto view = [&] {
            View v = Text("Gallery");
            for (int i = 0; i < 3; ++i) {
                // Each pass wraps the view so far in another sheet modifier. The index is captured
                // by value, as the closures run after the loop has moved on.
                v = v.sheet(shows[i].binding(), [i] { return Text(QString::number(i)).frame(200, 100); }, [&dismissed, i] { ++dismissed[i]; });
            }
            return v;
        };
        auto host = shown(view(), {400, 300});
        ASSERT_EQ(host->presenter().windows().size(), 1u) << up;
        // A QPointer becomes null when its widget is destroyed. A plain pointer could compare
        // equal to a new window made at the same address and hide that the sheet was replaced.
        const QPointer<QWidget> first = host->presenter().windows()[0];
        for (int round = 0; round < 3; ++round) {
            host->setView(view());
            host->updateNow();
        }
        ASSERT_EQ(host->presenter().windows().size(), 1u) << up;
        EXPECT_EQ(host->presenter().windows()[0], first.data()) << "sheet " << up << " was made again";
        EXPECT_TRUE(first && first->isVisible()) << up;
        for (int i = 0; i < 3; ++i) {
            // The sheets not asked for must neither close the one that is up nor write to its
            // binding: with up = 1 the values have to remain false, true, false, and no dismissal
            // is counted.
            EXPECT_EQ(shows[i].value, i == up) << up << " " << i;
            EXPECT_EQ(dismissed[i], 0) << up << " " << i;
        }
    }
}

// Disabling interactive dismissal blocks what the user does to the window, such as Escape, but not
// the dismiss action the content gets from its environment; otherwise an editor with its own Done
// button couldn't close.
TEST(Sheets, InteractiveDismissDisabledKeepsThemOpen)
{
    Flag<bool> shows{true};
    DismissAction close;
    auto view = [&] {
        return Text("x").sheet(shows.binding(), [&] {
            return EnvironmentReader([&](const Environment& env) {
                // The action is copied out while the content is being built, so it can be called
                // from the test once the sheet is up.
                close = env[dismiss];
                return View(Text("Editing").frame(200, 100));
            }).interactiveDismissDisabled();
        });
    };
    auto host = shown(view(), {300, 200});
    auto* sheet = qobject_cast<SheetWindow*>(host->presenter().windows().at(0));
    ASSERT_NE(sheet, nullptr);
    // The same call that closes an ordinary sheet must be ignored here and leave the binding true.
    sheet->reject();
    EXPECT_TRUE(shows.value) << "Escape does nothing";
    close();
    EXPECT_TRUE(testsupport::waitUntil([&] { return !shows.value; })) << "its own dismiss still closes it";
}

TEST(Alerts, ButtonsWithRolesRunTheirActionsAndClearTheBinding)
{
    Flag<bool> asks{true};
    QStringList ran;
    auto view = [&] {
        return Text("x").confirmationDialog("Clear your listening history?", asks.binding(),
                                            {{"Clear", ButtonRole::destructive, [&] { ran << "clear"; }}}, "This can't be undone.");
    };
    auto host = shown(view(), {300, 200});
    auto* box = qobject_cast<QMessageBox*>(host->presenter().windows().at(0));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Clear your listening history?");
    // One button was given, so the second is the cancel button added by the dialog.
    EXPECT_EQ(box->buttons().size(), 2) << "a cancel button is always offered";
    QPushButton* clear = nullptr;
    // The button is looked up by its text, because a message box arranges buttons by role in the
    // order of the platform and not in the order they were added.
    for (QAbstractButton* b : box->buttons()) {
        if (b->text() == "Clear") clear = qobject_cast<QPushButton*>(b);
    }
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(box->buttonRole(clear), QMessageBox::DestructiveRole);
    // The action and the clearing of the binding are both checked right after the click, so they
    // have to happen within it.
    clear->click();
    EXPECT_EQ(ran, QStringList{"clear"});
    EXPECT_FALSE(asks.value);
}

// Qt closes a window of type Popup by itself on a click outside it, so the window type is what
// carries the option. A popover that should stay open must have another type.
TEST(Popovers, CloseOnAnOutsideClickOnlyWhenAskedTo)
{
    for (bool outside : {true, false}) {
        Flag<bool> shows{true};
        auto view = [&] {
            return Rectangle().frame(40, 20).tag("anchor").popover(shows.binding(), PopoverEdge::top, [] { return Text("Help").padding(10); }, outside);
        };
        auto host = shown(view(), {300, 200});
        auto* pop = qobject_cast<PopoverWindow*>(host->presenter().windows().at(0));
        ASSERT_NE(pop, nullptr);
        EXPECT_EQ(pop->windowType() == Qt::Popup, outside);
        // It opens below its anchor, the arrow pointing up at it.
        const QRect anchor(host->mapToGlobal(host->layout().frame("anchor")->topLeft().toPoint()), QSize(40, 20));
        // The bottom of a QRect is its last row, top + height - 1, so a popover touching its
        // anchor passes too: an anchor from 100, 20 high, has its bottom at 119.
        EXPECT_GE(pop->geometry().top(), anchor.bottom());
        shows.value = false;
        host->setView(view());
        host->updateNow();
        EXPECT_TRUE(host->presenter().windows().empty());
    }
}

// The sizes come from the scene, but the title and toolbar from its content: navigationTitle
// replaces the scene's "Theme Gallery". They are read after an update of the host, which is when
// the content has been built.
TEST(Scenes, OpenAtTheirSizesWithTitleAndToolbar)
{
    bool wallpaper = false;
    WindowScene scene{"gallery", "Theme Gallery", {1040, 700}, {700, 500}, true, false, [&] {
                          std::vector<ToolbarItem> items;
                          if (!wallpaper) items.push_back(ToolbarItem::button("Use as Wallpaper", "photo", [] {}));
                          items.push_back(ToolbarItem::spacer());
                          items.push_back({.kind = ToolbarItem::Kind::menu, .title = "More", .menu = {{.title = "Help"}}});
                          return Text("shelf").navigationTitle("Turntables").toolbar(items);
                      }};
    // The window is handed over without an owner, so the test keeps it in a unique_ptr.
    std::unique_ptr<QWidget> window(scene.makeWindow());
    auto* w = qobject_cast<SceneWindow*>(window.get());
    ASSERT_NE(w, nullptr);
    w->show();
    w->host()->updateNow();
    EXPECT_EQ(w->size(), QSize(1040, 700));
    EXPECT_EQ(w->minimumSize(), QSize(700, 500));
    EXPECT_EQ(w->windowTitle(), "Turntables");
    // The spacer counts as an action as well: button, spacer and menu make 3.
    EXPECT_EQ(w->toolbar()->actions().size(), 3);
    EXPECT_EQ(w->toolbar()->actions()[0]->text(), "Use as Wallpaper");
}

// A window asks for more than its screen has: scenes (resizable or not) and sheets open as large as
// the screen's available area allows, never larger, their least size with them.
TEST(Scenes, AndSheetsOpenNoLargerThanTheirScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // On an area of 1920 by 1040 this asks for 2220 by 1240, and the scene's least size is 2020 by
    // 1140. Both are too large, so limiting the size alone wouldn't do: Qt keeps a window at least
    // as large as its minimum.
    const QSize tooLarge = area.size() + QSize(300, 200);
    for (bool resizable : {true, false}) {
        WindowScene scene{"gallery", "Theme Gallery", tooLarge, area.size() + QSize(100, 100), resizable, false,
                          [] { return View(Text("shelf")); }};
        std::unique_ptr<QWidget> window(scene.makeWindow());
        window->show();
        // The frame geometry includes the title bar and borders, so the content has to leave room
        // for them.
        EXPECT_LE(window->frameGeometry().width(), area.width()) << (resizable ? "resizable" : "fixed");
        EXPECT_LE(window->frameGeometry().height(), area.height()) << (resizable ? "resizable" : "fixed");
        // A lower bound, so that a window shrunk far below the screen's height doesn't pass as one
        // that fits.
        EXPECT_GT(window->height(), area.height() / 2) << "as large as it can";
        EXPECT_LE(window->minimumHeight(), window->height());
    }

    Flag<bool> shows;
    shows.value = true;
    auto host = shown(Text("Gallery").sheet(shows.binding(), [&] { return Text("Customize").frame(tooLarge.width(), tooLarge.height()); }),
                      {400, 300});
    ASSERT_EQ(host->presenter().windows().size(), 1u);
    QWidget* sheet = host->presenter().windows()[0];
    ASSERT_TRUE(testsupport::waitUntil([&] { return sheet->isVisible(); }));
    EXPECT_LE(sheet->frameGeometry().width(), area.width());
    EXPECT_LE(sheet->frameGeometry().height(), area.height());
}

// The tree is read and operated through Qt's accessibility interface, as a screen reader would do
// it. Six views give five elements: the hidden text is dropped, and the combined row becomes one
// static text whose name joins its parts as "Side, A".
TEST(Accessibility, TheTreeOfATestWindowReadsThroughQt)
{
    bool glow = true;
    double level = 0.5;
    int pressed = 0;
    auto host = shown(VStack({
                          Text("Deck").accessibilityAddTraits(AccessibilityTraits::isHeader),
                          Button("Apply", [&] { ++pressed; }),
                          Toggle("Glow", Binding<bool>([&] { return glow; }, [&](const bool& v) { glow = v; })),
                          Slider(Binding<double>([&] { return level; }, [&](const double& v) { level = v; }), 0, 1, {.step = 0.1, .label = "Level"}).frame(150, std::nullopt),
                          Text("secret").accessibilityHidden(true),
                          HStack({Text("Side"), Text("A")}).accessibilityElement(AccessibilityChildBehavior::combine),
                      }),
                      {300, 300});
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(host.get());
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->childCount(), 5) << "the hidden text is left out";
    struct Expect {
        QAccessible::Role role;
        QString name;
        QString value;
    };
    // The toggle's value is blank because its condition is told by the checked state, tested after
    // the loop; the slider is the one element with a value.
    const std::vector<Expect> expected{
        {QAccessible::Heading, "Deck", ""},
        {QAccessible::Button, "Apply", ""},
        {QAccessible::CheckBox, "Glow", ""},
        {QAccessible::Slider, "Level", "0.5"},
        {QAccessible::StaticText, "Side, A", ""},
    };
    for (int i = 0; i < 5; ++i) {
        QAccessibleInterface* c = root->child(i);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->role(), expected[std::size_t(i)].role) << i;
        EXPECT_EQ(c->text(QAccessible::Name), expected[std::size_t(i)].name) << i;
        EXPECT_EQ(c->text(QAccessible::Value), expected[std::size_t(i)].value) << i;
        EXPECT_EQ(c->parent(), root);
    }
    EXPECT_TRUE(root->child(2)->state().checked);

    auto actions = [](QAccessibleInterface* c) { return c->actionInterface()->actionNames(); };
    EXPECT_TRUE(actions(root->child(1)).contains(QAccessibleActionInterface::pressAction()));
    // Actions done through the interface must have the same effect as the pointer: they run the
    // button's closure and write to the bindings.
    root->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(pressed, 1);
    root->child(2)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(glow);
    root->child(3)->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    // One increase moves the slider by its step, from 0.5 to 0.6. The comparison allows a tiny
    // difference, as 0.1 has no exact binary form.
    EXPECT_NEAR(level, 0.6, 1e-9);
    EXPECT_EQ(root->child(3)->valueInterface()->maximumValue().toDouble(), 1.0);
}

// Return presses a dialog's default button, so a destructive button must not be the default one.
// Two checks are needed: the action didn't run, and the dialog closed all the same, which shows
// that Return went to Cancel and wasn't just ignored.
TEST(Alerts, ReturnNeverConfirmsADestructiveChoice)
{
    Flag<bool> asks{true};
    int deleted = 0;
    auto view = [&] {
        return Text("x").confirmationDialog("Delete \u201cEvening\u201d?", asks.binding(),
                                            {{"Delete", ButtonRole::destructive, [&] { ++deleted; }}}, "The wallpaper you're using doesn't change.");
    };
    auto host = shown(view(), {300, 200});
    auto* box = qobject_cast<QMessageBox*>(host->presenter().windows().at(0));
    ASSERT_NE(box, nullptr);
    // The key is sent after the box has become visible, so that the dialog is up and its default
    // button settled.
    ASSERT_TRUE(testsupport::waitUntil([&] { return box->isVisible(); }));
    key(box, Qt::Key_Return);
    EXPECT_EQ(deleted, 0) << "Return deleted";
    EXPECT_TRUE(testsupport::waitUntil([&] { return !asks.value; })) << "Return is Cancel";
}

TEST(Alerts, WithATextFieldAreWideEnoughForTheirTitle)
{
    Flag<bool> asks{true};
    Flag<QString> name;
    auto view = [&] {
        return Text("x").alert("Rename Design", asks.binding(), {{"Rename", ButtonRole::none, [] {}}, {"Cancel", ButtonRole::cancel, {}}}, QString(),
                               AlertTextField{"Name", name.binding()});
    };
    auto host = shown(view(), {300, 200});
    QWidget* dialog = host->presenter().windows().at(0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return dialog->isVisible(); }));
    // A title bar holds the title beside the window manager's icon and three buttons.
    EXPECT_GE(dialog->width(), dialog->fontMetrics().horizontalAdvance("Rename Design") + 4 * 32) << dialog->width();
}

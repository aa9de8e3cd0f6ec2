// The gallery used with the keyboard alone, in the window the program makes of its scene: Tab
// walks the sidebar, the chips, the cells and the toolbar and comes round again, Space and Return
// press what has focus, and every button is named, pressable and focusable for a screen reader.

#include "GalleryTestSupport.h"
#include "ThemeGallery.h"

#include <AccessibleTree.h>
#include <WindowHost.h>
#include <WindowScene.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QToolButton>

#include <map>

#include <gtest/gtest.h>

using namespace gallerytest;
using namespace views;

namespace {

// A gallery window made through its scene and driven by key events sent to whatever has focus.
// Tests press keys with key(), which settles the window afterwards, then ask focusedName() where
// focus went. The scene's lambda points back at this object, so the destructor deletes the window
// while `g` is still there.
struct KeyboardGallery {
    Gallery g{true, [](GalleryServices& s) { s.themes = nullptr; }};
    QPointer<QWidget> window;
    WindowHost* host = nullptr;

    KeyboardGallery()
    {
        WindowScene scene = ThemeGalleryScene::scene([this] { return g.services; }, {});
        window = scene.makeWindow();
        window->resize(1040, 760);
        window->show();
        // Focus belongs to the active window, so the window is activated before any key is sent.
        QApplication::setActiveWindow(window);
        host = window->findChild<WindowHost*>();
        settle();
    }
    ~KeyboardGallery() { delete window; }
    void settle()
    {
        // Several passes, since one update can call for another; the events they post are then
        // delivered before a test looks at the result.
        for (int i = 0; i < 6; ++i) host->updateNow();
        QApplication::processEvents();
    }
    QWidget* focus() const { return window->focusWidget(); }
    // A key as the window's focus gets it; Qt turns Tab into a move of focus on the way.
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
    {
        // Until something has focus, keys go to the host. The target is fixed before the press, so
        // the release reaches the same widget even when the press moved focus elsewhere.
        QWidget* target = focus() ? focus() : host;
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, k, mods, text);
        QApplication::sendEvent(target, &release);
        settle();
    }
    QAccessibleInterface* root() const { return QAccessible::queryAccessibleInterface(host); }
    // What a screen reader says has focus: the focused element's name, or the focused toolbar button's text.
    QString focusedName() const
    {
        // Outside the host, a toolbar button gets a "toolbar:" prefix, so its text cannot be
        // mistaken for a cell or chip. Another widget reads "elsewhere".
        if (focus() != host) {
            auto* b = qobject_cast<QToolButton*>(focus());
            return b ? QStringLiteral("toolbar:") + b->text() : QStringLiteral("elsewhere");
        }
        // The root is passed over because it stands for the host widget itself. An empty name
        // means the host has focus but no element inside it does.
        for (QAccessibleInterface* i : testsupport::accessibleTree(root())) {
            if (i != root() && i->state().focused) return i->text(QAccessible::Name);
        }
        return {};
    }
};

}  // namespace

TEST(GalleryKeyboard, TabWalksSidebarChipsCellsAndToolbarAndComesRound)
{
    KeyboardGallery k;
    // A second model over the same services gives the expected order and titles without touching
    // the window's own model.
    GalleryModel probe(k.g.services);
    const QStringList decks = probe.deckIDs();
    ASSERT_GE(decks.size(), 2);
    const QString firstDeck = probe.title(decks.front());

    k.key(Qt::Key_Tab);
    ASSERT_EQ(k.focusedName(), ThemeGalleryScene::title()) << "the sidebar's list, named after the window";

    QStringList walk{k.focusedName()};
    // The walk begins with one entry, whose front and back are the same, so the size check forces
    // at least one Tab. The cap of 80 ends a walk that never comes round, and the assertion below
    // then prints it.
    for (int i = 0; i < 80 && (walk.size() < 2 || walk.back() != walk.front()); ++i) {
        k.key(Qt::Key_Tab);
        walk << k.focusedName();
    }
    ASSERT_EQ(walk.back(), walk.front()) << "Tab comes round to the sidebar: " << walk.join(" → ").toStdString();
    // A name missing from the walk gives -1. A missing deck fails the chip comparison and a
    // missing More button fails the toolbar one, so neither slips through.
    const auto at = [&](const QString& name) { return walk.indexOf(name); };
    const auto firstChip = std::find_if(walk.begin(), walk.end(), [](const QString& n) { return n.startsWith(QStringLiteral("All, ")); });
    ASSERT_NE(firstChip, walk.end()) << walk.join(" → ").toStdString();
    EXPECT_LT(int(firstChip - walk.begin()), at(firstDeck)) << "the chips come before the grid";
    EXPECT_GT(at(QStringLiteral("toolbar:More")), at(firstDeck)) << "the toolbar after the grid, then round";

    // Shift+Tab from the sidebar goes back to the toolbar's last button.
    k.key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(k.focusedName(), QStringLiteral("toolbar:More"));
}

TEST(GalleryKeyboard, SpaceAndReturnPressTheFocusedCellAndChip)
{
    KeyboardGallery k;
    GalleryModel probe(k.g.services);
    const QString deck = probe.deckIDs().at(1);
    const QString title = probe.title(deck);
    k.key(Qt::Key_Tab);
    // Tabs until the wanted cell has focus. The cap lets a cell that cannot be reached fail the
    // next assertion instead of looping for ever.
    for (int i = 0; i < 60 && k.focusedName() != title; ++i) k.key(Qt::Key_Tab);
    ASSERT_EQ(k.focusedName(), title);
    k.key(Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_EQ(k.g.store().loadThemeID(), deck);
    EXPECT_EQ(k.focusedName(), title) << "focus stays on the cell it pressed";

    // Back to a chip other than All, and Return filters the grid by it.
    for (int i = 0; i < 60 && !(k.focusedName().contains(QStringLiteral(", ")) && !k.focusedName().startsWith(QStringLiteral("All, "))); ++i)
        k.key(Qt::Key_Backtab, Qt::ShiftModifier);
    // Chips are told from cells by the ", " in their names. Walking backwards from the cell, the
    // search stops at the first such name that is not the All chip.
    const QString chip = k.focusedName();
    ASSERT_TRUE(chip.contains(QStringLiteral(", "))) << chip.toStdString();
    k.key(Qt::Key_Return, Qt::NoModifier, "\r");
    // The chip is looked up afresh after the press, under the name it had before, so its name must
    // not change when it is chosen.
    QAccessibleInterface* pressed = testsupport::findAccessible(k.root(), chip);
    ASSERT_NE(pressed, nullptr);
    EXPECT_TRUE(pressed->state().selected) << chip.toStdString() << " is the chosen filter now";
}

TEST(GalleryKeyboard, EveryButtonIsNamedPressableAndFocusable)
{
    KeyboardGallery k;
    QAccessibleInterface* list = testsupport::findAccessible(k.root(), ThemeGalleryScene::title(), QAccessible::List);
    ASSERT_NE(list, nullptr) << "the sidebar is named after the window";
    const QStringList unusable = testsupport::unusableButtons(k.root());
    EXPECT_TRUE(unusable.isEmpty()) << unusable.join("; ").toStdString();
    // An empty tree would have no unusable buttons either, so the count shows that the check above
    // had something to examine.
    int buttons = 0;
    for (QAccessibleInterface* i : testsupport::accessibleTree(k.root())) buttons += i->role() == QAccessible::Button;
    EXPECT_GT(buttons, 5);
}

TEST(GalleryKeyboard, ArrowsMoveAlongTheChipsAndAcrossAndDownTheGrid)
{
    KeyboardGallery k;
    GalleryModel probe(k.g.services);
    const QStringList decks = probe.deckIDs();
    ASSERT_GE(decks.size(), 6) << "at least two rows";
    const auto title = [&](int i) { return probe.title(decks.at(i)); };

    k.key(Qt::Key_Tab);
    for (int i = 0; i < 40 && !k.focusedName().startsWith(QStringLiteral("All, ")); ++i) k.key(Qt::Key_Tab);
    ASSERT_TRUE(k.focusedName().startsWith(QStringLiteral("All, ")));
    const QString firstChip = k.focusedName();
    k.key(Qt::Key_Right);
    const QString secondChip = k.focusedName();
    EXPECT_TRUE(secondChip.contains(QStringLiteral(", ")) && secondChip != firstChip) << secondChip.toStdString();
    k.key(Qt::Key_Left);
    EXPECT_EQ(k.focusedName(), firstChip);
    // With nothing before the first chip, Left must neither wrap to the last chip nor leave the
    // row.
    k.key(Qt::Key_Left);
    EXPECT_EQ(k.focusedName(), firstChip) << "the first chip is the row's edge";
    k.key(Qt::Key_Down);
    EXPECT_EQ(k.focusedName(), firstChip) << "arrows stay within the chip row";

    for (int i = 0; i < 60 && k.focusedName() != title(0); ++i) k.key(Qt::Key_Tab);
    ASSERT_EQ(k.focusedName(), title(0));
    // Where each cell stands before anything moves (the grid scrolls to keep the focused cell in sight).
    std::map<QString, QRect> placed;
    for (QAccessibleInterface* i : testsupport::accessibleTree(k.root()))
        if (i->role() == QAccessible::Button) placed.emplace(i->text(QAccessible::Name), i->rect());
    // Looks up the focused name in the positions recorded above, so scrolling does not disturb the
    // comparisons. A name that was not recorded gives an empty rectangle.
    const auto where = [&] { return placed.count(k.focusedName()) ? placed.at(k.focusedName()) : QRect(); };
    const QRect first = where();
    // The keys trace a square. With four cells in a row, for example, focus would go from cell 0
    // to 1, down to 5, left to 4 and up to 0 again.
    k.key(Qt::Key_Right);
    const QRect right = where();
    EXPECT_EQ(k.focusedName(), title(1)) << "the next cell of the row";
    EXPECT_EQ(right.top(), first.top());
    k.key(Qt::Key_Down);
    const QRect below = where();
    EXPECT_EQ(below.left(), right.left()) << "straight down the column: " << k.focusedName().toStdString();
    EXPECT_GT(below.top(), right.bottom());
    k.key(Qt::Key_Left);
    EXPECT_EQ(where().left(), first.left());
    EXPECT_EQ(where().top(), below.top());
    k.key(Qt::Key_Up);
    EXPECT_EQ(k.focusedName(), title(0));
    k.key(Qt::Key_Up);
    EXPECT_EQ(k.focusedName(), title(0)) << "the top row is the grid's edge";
    // Focus is still on the first cell after the blocked Up, so one step right reaches deck 1, the
    // one expected in the store.
    k.key(Qt::Key_Right);
    k.key(Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_EQ(k.g.store().loadThemeID(), decks.at(1)) << "Space presses the cell the arrows reached";
}

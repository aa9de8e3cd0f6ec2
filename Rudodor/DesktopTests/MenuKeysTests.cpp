// The keys the program's window menus show work while those menus are closed, as a menu bar's do:
// pressed on the keyboard over the window, with no menu open, they do what the menu item does.

#include "DesktopTestSupport.h"

#include "Bundle.h"
#include "Store/SharedStore.h"

#include <QMenu>

using namespace desktoptest;

namespace {

// A key a window's menu shows beside one of its items.
struct ShownKey {
    QString window;
    QString item;
    QKeySequence key;
};

void collect(const QString& window, const std::vector<views::MenuItem>& items, std::vector<ShownKey>& out)
{
    for (const views::MenuItem& item : items) {
        collect(window, item.submenu, out);
        if (!item.shortcut.isEmpty()) out.push_back({window, item.title, item.shortcut});
    }
}

// Every key shown in the menus of a window: its toolbar's menus, filled only as they open, read from
// the window's view; any other menu of it as it stands.
std::vector<ShownKey> keysShownIn(const QString& id, QWidget* window)
{
    std::vector<ShownKey> out;
    if (auto* scene = qobject_cast<views::SceneWindow*>(window)) {
        for (const views::ToolbarItem& item : scene->host()->toolbarItems())
            if (item.kind == views::ToolbarItem::Kind::menu) collect(id, item.menu, out);
    }
    for (const QMenu* menu : window->findChildren<QMenu*>()) {
        for (const QAction* action : menu->actions())
            if (!action->shortcut().isEmpty()) out.push_back({id, action->text(), action->shortcut()});
    }
    return out;
}

// The key as xdotool names it ("ctrl+U2c" for Control and the comma).
QString xKey(const QKeySequence& sequence)
{
    const QKeyCombination k = sequence[0];
    QStringList parts;
    if (k.keyboardModifiers() & Qt::ControlModifier) parts << QStringLiteral("ctrl");
    if (k.keyboardModifiers() & Qt::AltModifier) parts << QStringLiteral("alt");
    if (k.keyboardModifiers() & Qt::ShiftModifier) parts << QStringLiteral("shift");
    if (k.keyboardModifiers() & Qt::MetaModifier) parts << QStringLiteral("super");
    const int key = k.key();
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) parts << QString(QChar(key)).toLower();
    // A printable character's key symbol is its code.
    else if (key > 0x20 && key < 0x7f) parts << QStringLiteral("U%1").arg(key, 0, 16);
    else parts << QKeySequence(key).toString(QKeySequence::PortableText);
    return parts.join(u'+');
}

}  // namespace

TEST(MenuKeys, EveryKeyAWindowMenuShowsWorksWithTheMenuClosed)
{
    struct Case {
        QString window;
        QKeySequence key;
        QString opens;  // the window the key brings up
    };
    const std::vector<Case> cases{{ShellNames::galleryID(), QKeySequence(Qt::CTRL | Qt::Key_Comma), ShellNames::settingsID()}};

    Program program;
    if (const auto store = SharedStore::appGroup(Bundle::main())) store->setHasSeenWelcome(true);
    // Every window of the program, and every key its menus show: each one has its case below.
    std::vector<ShownKey> shown;
    for (const QString& id : {ShellNames::galleryID(), ShellNames::shareID(), ShellNames::settingsID(), ShellNames::whatsNewID()}) {
        const QPointer<QWidget> window = program.open(id);
        ASSERT_TRUE(activeOnScreen(window)) << id.toStdString();
        settle();
        for (ShownKey& key : keysShownIn(id, window)) shown.push_back(std::move(key));
        window->close();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !window || !window->isVisible(); }, deadline)) << id.toStdString();
    }
    for (const ShownKey& key : shown) {
        const bool covered = std::any_of(cases.begin(), cases.end(), [&](const Case& c) { return c.window == key.window && c.key == key.key; });
        EXPECT_TRUE(covered) << key.window.toStdString() << "'s menu shows " << key.key.toString().toStdString() << " for "
                             << key.item.toStdString() << ", which no case presses";
    }

    for (const Case& c : cases) {
        const auto isShown = [&](const ShownKey& key) { return key.window == c.window && key.key == c.key; };
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), isShown)) << c.window.toStdString() << "'s menus show no " << c.key.toString().toStdString();
        QWidget* window = program.open(c.window);
        ASSERT_TRUE(activeOnScreen(window)) << c.window.toStdString();
        settle();
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu is open";
        ASSERT_EQ(program.live.windows.find(c.opens, QString()), nullptr) << c.opens.toStdString() << " is up already";

        pressKey(xKey(c.key));
        EXPECT_TRUE(testsupport::waitUntil([&] { return program.live.windows.find(c.opens, QString()) != nullptr; }, deadline))
            << c.key.toString().toStdString() << " in " << c.window.toStdString() << " did not open " << c.opens.toStdString();
    }
}

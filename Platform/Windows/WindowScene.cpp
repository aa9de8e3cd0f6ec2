#include "WindowScene.h"

#include "OpeningSize.h"

#include <DrawingCaches.h>
#include <FreedMemory.h>
#include <Logger.h>
#include <Symbols/Symbols.h>
#include <UserDefaults.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSizePolicy>
#include <QToolButton>

namespace views {

namespace {

std::function<void(const QString&)>& opener()
{
    static std::function<void(const QString&)> f;
    return f;
}

// The menu's items that carry a shortcut, submenus' included.
void eachShortcut(const std::vector<MenuItem>& items, const std::function<void(const MenuItem&)>& f)
{
    for (const MenuItem& item : items) {
        if (!item.submenu.empty()) eachShortcut(item.submenu, f);
        else if (!item.shortcut.isEmpty()) f(item);
    }
}

const MenuItem* itemWithShortcut(const std::vector<MenuItem>& items, const QKeySequence& shortcut)
{
    const MenuItem* found = nullptr;
    eachShortcut(items, [&](const MenuItem& item) {
        if (!found && item.shortcut == shortcut) found = &item;
    });
    return found;
}

// Toolbar items are compared by what they show: the toolbar is built again only when it changes.
QString signature(const std::vector<ToolbarItem>& items)
{
    QStringList parts;
    for (const ToolbarItem& i : items) {
        QString keys;
        eachShortcut(i.menu, [&keys](const MenuItem& item) { keys += item.shortcut.toString() + u';'; });
        parts << QString::number(int(i.kind)) + i.title + i.systemImage + (i.enabled ? "1" : "0") + (i.isOn ? (i.isOn->get() ? "+" : "-") : "") +
                     QString::number(i.menu.size()) + keys;
    }
    return parts.join('|');
}

}  // namespace

QWidget* WindowScene::makeWindow() const { return new SceneWindow(*this); }

void SceneWindow::setSceneOpener(std::function<void(const QString&)> f) { opener() = std::move(f); }

SceneWindow::SceneWindow(WindowScene scene, QWidget* parent) : QMainWindow(parent), scene_(std::move(scene))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(scene_.title);
    setObjectName(scene_.id);
    toolbar_ = addToolBar(scene_.title);
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    // Titles beside their symbols: a button without a symbol shows its title alone.
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbar_->hide();
    host_ = new WindowHost(this);
    setCentralWidget(host_);
    Environment env;
    env.set(openWindow, OpenWindowAction([](const QString& id) {
        if (opener()) opener()(id);
    }));
    QPointer<SceneWindow> self = this;
    env.set(dismiss, DismissAction([self] {
        if (self) self->close();
    }));
    host_->setEnvironment(env);
    if (scene_.content) host_->setView(scene_.content());
    if (scene_.minimumSize.isValid()) setMinimumSize(scene_.minimumSize);
    resize(scene_.defaultSize);
    if (!scene_.resizable) setFixedSize(scene_.defaultSize);
    if (scene_.restoresFrame) {
        if (auto data = UserDefaults::standard().dataForKey(frameKey(scene_.id))) restoreGeometry(*data);
    }
    connect(host_, &WindowHost::rendered, this, [this] { syncChrome(); });
}

SceneWindow::~SceneWindow()
{
    // The view layer's kept blurs, fills and layer pixels are bounded but process-wide: filled by a
    // large window (the wallpaper builder's shadows alone reach their bound), they would stay with
    // the program long after it closed. Open windows draw theirs again on their next render.
    releaseDrawingMemory();
    FreedMemory::giveBackSoon();
}

void SceneWindow::syncChrome()
{
    if (auto title = host_->navigationTitle()) setWindowTitle(*title);
    const std::vector<ToolbarItem> items = host_->toolbarItems();
    const QString sig = signature(items);
    if (sig == shownItems_) return;
    shownItems_ = sig;
    toolbar_->clear();
    qDeleteAll(menuKeys_);
    menuKeys_.clear();
    toolbar_->setVisible(!items.empty());
    for (const ToolbarItem& item : items) {
        switch (item.kind) {
        case ToolbarItem::Kind::spacer: {
            auto* gap = new QWidget(toolbar_);
            gap->setFixedWidth(12);
            toolbar_->addWidget(gap);
            break;
        }
        case ToolbarItem::Kind::flexibleSpacer: {
            auto* gap = new QWidget(toolbar_);
            gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            toolbar_->addWidget(gap);
            break;
        }
        case ToolbarItem::Kind::menu: {
            auto* button = new QToolButton(toolbar_);
            button->setText(item.title);
            button->setAccessibleName(item.title);
            button->setToolTip(item.help.isEmpty() ? item.title : item.help);
            // A menu with a symbol shows the symbol alone, as the desktop's own "more" buttons do.
            if (const QIcon icon = symbolIcon(item.systemImage, button->palette().color(QPalette::ButtonText)); !icon.isNull()) {
                button->setIcon(icon);
                button->setToolButtonStyle(Qt::ToolButtonIconOnly);
            }
            auto* menu = new QMenu(button);
            menu->setToolTipsVisible(true);
            // Filled as it opens, from the view as it stands then: check marks and the actions'
            // values change without changing the toolbar.
            const std::size_t index = std::size_t(&item - items.data());
            connect(menu, &QMenu::aboutToShow, this, [this, menu, index] {
                const std::vector<ToolbarItem> now = host_->toolbarItems();
                if (index >= now.size() || now[index].kind != ToolbarItem::Kind::menu) return;
                menu->clear();
                detail::fillMenu(menu, now[index].menu);
            });
            // Popped up by hand rather than given to the button, which would draw an arrow beside
            // the symbol and hold the event loop while the menu is up.
            connect(button, &QToolButton::clicked, menu, [button, menu] { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); });
            // The keys the menu shows work while it is closed, as a menu bar's do: the window holds
            // them, and a key runs the item as the view has it then.
            eachShortcut(item.menu, [&](const MenuItem& shown) {
                auto* key = new QAction(shown.title, this);
                key->setShortcut(shown.shortcut);
                key->setShortcutContext(Qt::WindowShortcut);
                connect(key, &QAction::triggered, this, [this, index, shortcut = shown.shortcut] {
                    const std::vector<ToolbarItem> now = host_->toolbarItems();
                    if (index >= now.size() || now[index].kind != ToolbarItem::Kind::menu || !now[index].enabled) return;
                    const MenuItem* target = itemWithShortcut(now[index].menu, shortcut);
                    if (target && target->enabled && target->action) target->action();
                });
                addAction(key);
                menuKeys_.push_back(key);
            });
            button->setEnabled(item.enabled);
            button->setFocusPolicy(Qt::TabFocus);
            toolbar_->addWidget(button);
            break;
        }
        case ToolbarItem::Kind::view: {
            auto* h = new WindowHost(toolbar_);
            h->setView(*item.view);
            h->setFixedSize(idealSize(*item.view, host_->environment()));
            toolbar_->addWidget(h);
            break;
        }
        case ToolbarItem::Kind::toggle:
        case ToolbarItem::Kind::button: {
            QAction* a = toolbar_->addAction(symbolIcon(item.systemImage, toolbar_->palette().color(QPalette::ButtonText)), item.title);
            // Tab reaches the toolbar's buttons too (a toolbar leaves them out of the focus chain).
            if (QWidget* b = toolbar_->widgetForAction(a)) b->setFocusPolicy(Qt::TabFocus);
            a->setToolTip(item.help.isEmpty() ? item.title : item.help);
            a->setEnabled(item.enabled);
            if (item.isOn) {
                a->setCheckable(true);
                a->setChecked(item.isOn->get());
                connect(a, &QAction::toggled, this, [binding = *item.isOn](bool on) { binding.set(on); });
            } else {
                connect(a, &QAction::triggered, this, [f = item.action] {
                    if (f) f();
                });
            }
            break;
        }
        }
    }
    // The items arrive while the host draws, when the window's layout no longer looks at its
    // toolbar: asked again now, it gives the bar its height instead of folding the items away.
    if (toolbar_->layout()) toolbar_->layout()->invalidate();
    if (layout()) {
        layout()->invalidate();
        layout()->activate();
    }
}

void SceneWindow::showEvent(QShowEvent* event)
{
    // A window with no place of its own opens centred over the window it was opened from, else on
    // the screen, rather than wherever the window manager finds room (a corner). Either way no larger
    // than that screen.
    if (!event->spontaneous()) {
        const bool hasPlace = testAttribute(Qt::WA_Moved);
        const QWidget* over = QApplication::activeWindow();
        if (over == this) over = nullptr;
        const QScreen* screen = hasPlace ? this->screen() : over && over->screen() ? over->screen() : QGuiApplication::primaryScreen();
        if (screen) fitToScreen(*this, *screen);
        if (screen && !hasPlace) {
            const QRect area = screen->availableGeometry();
            const QRect around = over ? over->frameGeometry() : area;
            const QSize frame = frameGeometry().size().expandedTo(size());
            QRect placed(QPoint(), frame);
            placed.moveCenter(around.center());
            // Kept on the screen, its title bar first.
            placed.moveLeft(std::clamp(placed.left(), area.left(), std::max(area.left(), area.right() + 1 - placed.width())));
            placed.moveTop(std::clamp(placed.top(), area.top(), std::max(area.top(), area.bottom() + 1 - placed.height())));
            move(placed.topLeft());
        }
    }
    QMainWindow::showEvent(event);
}

void SceneWindow::keyPressEvent(QKeyEvent* event)
{
    // Keys that nothing in the window took.
    if (event->matches(QKeySequence::Close) || (scene_.closesOnEscape && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)) {
        close();
        return event->accept();
    }
    QMainWindow::keyPressEvent(event);
}

void SceneWindow::closeEvent(QCloseEvent* event)
{
    if (scene_.restoresFrame) {
        if (auto r = UserDefaults::standard().set(saveGeometry(), frameKey(scene_.id)); !r) {
            static const Logger log("windows");
            log.error("Couldn't keep the window frame: %{public}s", r.error());
        }
    }
    QMainWindow::closeEvent(event);
}

}  // namespace views

/*
 * Makes, finds and fronts the program's windows. open() reuses a shown window of the scene and
 * otherwise calls the scene's maker and tracks the result in a guarded pointer. That pointer turns
 * null once the window is deleted, so windows() skips empty entries and open() clears them out
 * before adding another.
 */
#include "WindowRegistry.h"

#include "ShellNames.h"

#include <QApplication>

void WindowRegistry::addScene(const QString& id, Scene scene) { scenes_[id] = std::move(scene); }

std::vector<QWidget*> WindowRegistry::windows() const
{
    std::vector<QWidget*> out;
    for (const auto& w : windows_)
        if (w) out.push_back(w);
    return out;
}

QWidget* WindowRegistry::find(const QString& idPrefix, const QString& title) const
{
    const auto shown = [](const QWidget* w) { return w->isVisible() || w->isMinimized(); };
    // All windows are tried by id before any is tried by title, so a later window with a matching
    // id wins over an earlier one with a matching title.
    for (QWidget* w : windows())
        if (w->objectName().startsWith(idPrefix) && shown(w)) return w;
    for (QWidget* w : windows())
        if (w->windowTitle() == title && shown(w)) return w;
    return nullptr;
}

QWidget* WindowRegistry::galleryWindow() const { return find(ShellNames::galleryID(), ShellNames::galleryTitle()); }

WindowRegistry::~WindowRegistry()
{
    // A window deleted earlier has left a null pointer here, and deleting null does nothing.
    for (const QPointer<QWidget>& window : windows_) delete window.data();
}

QWidget* WindowRegistry::open(const QString& id)
{
    const auto scene = scenes_.find(id);
    if (scene == scenes_.end()) return nullptr;
    if (QWidget* existing = find(id, scene->second.title)) {
        front(existing);
        return existing;
    }
    QWidget* window = scene->second.make ? scene->second.make() : nullptr;
    if (!window) return nullptr;
    window->setObjectName(id);
    if (window->windowTitle().isEmpty()) window->setWindowTitle(scene->second.title);
    // Closing deletes the window, so the next open() calls the maker again.
    window->setAttribute(Qt::WA_DeleteOnClose);
    windows_.erase(std::remove_if(windows_.begin(), windows_.end(), [](const auto& w) { return w.isNull(); }),
                   windows_.end());
    windows_.emplace_back(window);
    front(window);
    return window;
}

bool WindowRegistry::anyWindowUp() const
{
    // Popups do not count, so an open tray menu alone gives false.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->isMinimized() && w->isWindow() && w->windowType() != Qt::Popup &&
            w->windowType() != Qt::ToolTip && !w->testAttribute(Qt::WA_ShowWithoutActivating))
            return true;
    return false;
}

void WindowRegistry::front(QWidget* window)
{
    if (!window) return;
    if (window->isMinimized()) window->showNormal();
    else window->show();
    window->raise();
    window->activateWindow();
}

void WindowRegistry::activateApplication()
{
    if (QWidget* active = QApplication::activeWindow()) active->raise();
}

#pragma once
// A window scene: an id, a title, sizes, whether it resizes and restores its frame, and the view
// it shows. The shell registers each scene's window maker with its window registry; the window
// is a top-level with a toolbar built from the tree's toolbar items and its view in a host.

#ifndef Q_MOC_RUN  // moc reads no further than the Qt types it needs
#include "WindowHost.h"

#endif
#include <QMainWindow>
#include <QToolBar>

namespace views {

struct WindowScene {
    QString id;
    QString title;
    QSize defaultSize{640, 480};
    QSize minimumSize;
    bool resizable = true;
    // Off: the window opens at its default size each time instead of where it was left.
    bool restoresFrame = true;
    std::function<View()> content;
    // Escape closes it, as it does a panel (Control+W closes every scene's window).
    bool closesOnEscape = false;

    // A new window of this scene (what a window registry's maker returns).
    QWidget* makeWindow() const;
};

class SceneWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit SceneWindow(WindowScene scene, QWidget* parent = nullptr);
    ~SceneWindow() override;
    WindowHost* host() const { return host_; }
    QToolBar* toolbar() const { return toolbar_; }
    const WindowScene& scene() const { return scene_; }

    // How the windows of one program open each other's scenes (openWindow in the environment).
    static void setSceneOpener(std::function<void(const QString& id)> opener);
    // The key the window's frame is kept under in the program's settings.
    static QString frameKey(const QString& id) { return QStringLiteral("windowFrame.") + id; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void syncChrome();
    WindowScene scene_;
    WindowHost* host_;
    QToolBar* toolbar_;
    QString shownItems_;
    // The keys of the toolbar's menus, held by the window while the menus are closed.
    std::vector<QAction*> menuKeys_;
};

}  // namespace views

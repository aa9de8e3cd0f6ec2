#pragma once
// The main program's windows by scene id ("gallery", "share", "whats-new", "settings"): each scene
// registers how its window is made, and the shell opens it or brings the open one back, miniaturised
// or not. A scene that is not registered has no window yet, and its menu row is left out.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class WindowRegistry {
public:
    struct Scene {
        QString title;
        std::function<QWidget*()> make;  // a new top-level window; the registry owns it until it is deleted
    };

    WindowRegistry() = default;
    // The windows go with the registry: what they were made with (the registry itself among it) may
    // not outlive it.
    ~WindowRegistry();
    WindowRegistry(const WindowRegistry&) = delete;
    WindowRegistry& operator=(const WindowRegistry&) = delete;

    void addScene(const QString& id, Scene scene);
    bool hasScene(const QString& id) const { return scenes_.contains(id); }

    // Brings the open window of the scene to the front (a miniaturised one comes back), else makes one.
    // Nothing when the scene is not registered.
    QWidget* open(const QString& id);

    // The first window, in the order opened, whose id begins with the prefix or, failing that, whose
    // title is exactly `title`, and that is visible or miniaturised.
    QWidget* find(const QString& idPrefix, const QString& title) const;
    QWidget* galleryWindow() const;

    // Some window is on screen and can take the keyboard.
    bool anyWindowUp() const;

    static void front(QWidget* window);
    static void activateApplication();

    std::vector<QWidget*> windows() const;

private:
    std::map<QString, Scene> scenes_;
    std::vector<QPointer<QWidget>> windows_;
};

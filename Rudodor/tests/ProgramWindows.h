#pragma once
// The program's windows as its own wiring makes them (the services `ObserverWiring` gives each one),
// driven with mouse and key events and read the way assistive technology reads them.

#include "ObserverWiring.h"
#include "WindowRegistry.h"

#include <AccessibilityNodes.h>
#include <Presenter.h>
#include <TestSupport.h>
#include <WindowHost.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>

#include <optional>

namespace programwindows {

// The scenes the program registers, and the windows opened from them.
struct ProgramScenes {
    ShellProgram::Parts parts = ObserverWiring::parts();
    WindowRegistry windows;

    ProgramScenes() { parts.addScenes(windows); }
    // The window host of the scene's window, once open.
    views::WindowHost* open(const QString& scene)
    {
        QWidget* window = windows.open(scene);
        if (!window) return nullptr;
        if (auto* host = qobject_cast<views::WindowHost*>(window)) return host;
        return window->findChild<views::WindowHost*>();
    }
};

inline void mouse(views::WindowHost& host, QEvent::Type type, QPointF at, Qt::MouseButtons buttons = Qt::LeftButton)
{
    QMouseEvent e(type, at, host.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&host, &e);
}

inline void clickAt(views::WindowHost& host, QPointF at)
{
    host.updateNow();
    mouse(host, QEvent::MouseMove, at, Qt::NoButton);
    mouse(host, QEvent::MouseButtonPress, at, Qt::LeftButton);
    host.updateNow();
    mouse(host, QEvent::MouseButtonRelease, at, Qt::NoButton);
    host.updateNow();
}

inline void key(views::WindowHost& host, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    host.updateNow();
    QKeyEvent press(QEvent::KeyPress, k, mods);
    QApplication::sendEvent(&host, &press);
    QKeyEvent release(QEvent::KeyRelease, k, mods);
    QApplication::sendEvent(&host, &release);
    host.updateNow();
}

inline std::vector<views::AccessibilityNode> elements(views::WindowHost& host)
{
    host.updateNow();
    return testsupport::flatten(host.layout().accessibilityElements());
}

// The first enabled element spoken under `label`.
inline std::optional<views::AccessibilityNode> spoken(views::WindowHost& host, const QString& label)
{
    for (const auto& n : elements(host))
        if (n.label == label && n.enabled) return n;
    return std::nullopt;
}

// The element spoken under `label`, wheeled with the mouse over `over` towards the middle of the
// window, clear of the bars along its edges (or as far as the scrolling goes).
inline std::optional<views::AccessibilityNode> scrolledTo(views::WindowHost& host, const QString& label, QPointF over)
{
    const double top = host.height() * 0.2, bottom = host.height() * 0.6;
    std::optional<QRectF> last;
    for (int turn = 0; turn < 60; ++turn) {
        const auto node = spoken(host, label);
        if (!node) return node;
        const double y = node->frame.center().y();
        if ((y >= top && y <= bottom) || (last && *last == node->frame)) return node;
        last = node->frame;
        QWheelEvent wheel(over, host.mapToGlobal(over), QPoint(), QPoint(0, y > bottom ? -120 : 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&host, &wheel);
    }
    return std::nullopt;
}

// The frame of the view tagged `tag`, once it shows.
inline std::optional<QRectF> frame(views::WindowHost& host, const QString& tag)
{
    host.updateNow();
    return host.layout().frame(tag);
}

// The host of the newest sheet shown over `window` other than `under`.
inline views::WindowHost* shownSheet(QWidget* window, views::WindowHost* under = nullptr)
{
    for (auto* sheet : window->findChildren<views::SheetWindow*>())
        if (sheet->isVisible() && sheet->host() && sheet->host() != under && !sheet->findChild<views::SheetWindow*>()) return sheet->host();
    return nullptr;
}

}  // namespace programwindows

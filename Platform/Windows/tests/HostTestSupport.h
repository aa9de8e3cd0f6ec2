#pragma once
// Driving a window host as a person would: clicks, drags, keys and hover, delivered as Qt events.

#include "WindowHost.h"

#include <Accessibility.h>
#include <TestSupport.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringList>

#include <functional>

namespace hosttest {

inline void mouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

inline void click(views::WindowHost& host, QPointF at, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    host.updateNow();
    mouse(&host, QEvent::MouseButtonPress, at, Qt::LeftButton, mods);
    host.updateNow();
    mouse(&host, QEvent::MouseButtonRelease, at, Qt::LeftButton, mods);
    host.updateNow();
}

inline void drag(views::WindowHost& host, QPointF from, QPointF to, int steps = 4)
{
    host.updateNow();
    mouse(&host, QEvent::MouseButtonPress, from);
    for (int i = 1; i <= steps; ++i) {
        host.updateNow();
        const QPointF at = from + (to - from) * (double(i) / steps);
        QMouseEvent e(QEvent::MouseMove, at, host.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&host, &e);
    }
    host.updateNow();
    mouse(&host, QEvent::MouseButtonRelease, to);
    host.updateNow();
}

inline void hover(views::WindowHost& host, QPointF at)
{
    host.updateNow();
    mouse(&host, QEvent::MouseMove, at, Qt::NoButton);
    host.updateNow();
}

inline void key(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
}

// Keys go where the window's focus is: the host, or the line edit it gave focus to.
inline void type(views::WindowHost& host, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
{
    host.updateNow();
    QWidget* focus = host.window()->focusWidget();
    QWidget* target = focus && host.isAncestorOf(focus) ? focus : &host;
    if (k == Qt::Key_Tab || k == Qt::Key_Backtab) {
        // Qt turns Tab into a focus move in the widget's own event handling, after the host has let
        // its focused view have it.
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(target, &press);
        host.updateNow();
        return;
    }
    key(target, k, mods, text);
    host.updateNow();
}

// A host shown at a size, its first frame drawn.
inline std::unique_ptr<views::WindowHost> shown(const views::View& view, QSize size)
{
    auto host = std::make_unique<views::WindowHost>();
    host->resize(size);
    host->setView(view);
    host->show();
    host->updateNow();
    return host;
}

inline QPointF centerOf(views::WindowHost& host, const QString& tag)
{
    const auto f = host.layout().frame(tag);
    return f ? f->center() : QPointF(-1, -1);
}

// What a screen reader hears of the layout: every element's label, depth first.
inline QStringList labels(const views::ViewLayout& layout)
{
    QStringList out;
    std::function<void(const std::vector<views::AccessibilityNode>&)> walk = [&](const std::vector<views::AccessibilityNode>& nodes) {
        for (const auto& n : nodes) {
            if (!n.label.isEmpty()) out << n.label;
            walk(n.children);
        }
    };
    walk(layout.accessibilityElements());
    return out;
}

}  // namespace hosttest

#include "OpeningSize.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace views {

namespace {

// What the window manager's frame adds to a window (nothing to a frameless one): the window's own
// once it has been on screen, else that of another framed window on screen, else an ample guess (a
// title bar and thin sides), as it is known only once the window is mapped.
QSize frameAround(const QWidget& window)
{
    if (window.windowFlags().testFlag(Qt::FramelessWindowHint)) return {0, 0};
    const auto added = [](const QWidget& w) { return w.frameGeometry().size() - w.size(); };
    const auto framed = [](QSize s) { return s.width() > 0 || s.height() > 0; };
    if (const QSize own = added(window); framed(own)) return own;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w == &window || !w->isVisible() || w->windowFlags().testFlag(Qt::FramelessWindowHint)) continue;
        if (w->windowType() != Qt::Window && w->windowType() != Qt::Dialog) continue;
        if (const QSize other = added(*w); framed(other)) return other;
    }
    return {20, 50};
}

}  // namespace

QSize openingSize(QSize size, QSize frame, const QRect& available)
{
    return size.boundedTo((available.size() - frame).expandedTo(QSize(1, 1)));
}

void fitToScreen(QWidget& window, const QScreen& screen)
{
    const QSize frame = frameAround(window);
    const QSize fitted = openingSize(window.size(), frame, screen.availableGeometry());
    if (fitted == window.size()) return;
    if (window.minimumSize() == window.maximumSize()) {
        window.setFixedSize(fitted);
        return;
    }
    window.setMinimumSize(openingSize(window.minimumSize(), frame, screen.availableGeometry()));
    window.resize(fitted);
}

}  // namespace views

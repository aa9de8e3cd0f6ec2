#pragma once
// The size a window opens at: its own wherever it fits, less what would reach past the screen's
// available area once the window manager's frame is around it, so its title bar and its bottom
// both stay in sight.

#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

namespace views {

// `size` made to fit `available` with `frame` (what the window manager's frame adds) around it.
QSize openingSize(QSize size, QSize frame, const QRect& available);

// Fits a window about to be shown on `screen`: its size, and its least size where that would not fit.
void fitToScreen(QWidget& window, const QScreen& screen);

}  // namespace views

#pragma once
// What the X server shows in a window's newly exposed parts before the program has drawn them.
// Without a compositing manager a window left to itself shows whatever lay on the screen beneath it
// there: when it is first mapped, and wherever a window over it goes away. Nothing happens off X11.

#include <QColor>
#include <QtGlobal>

namespace WindowBackground {

// Has the X server fill what is exposed of the window with `colour` at once, before the window's own
// drawing arrives. Call it on the toolkit's own connection's window before it is mapped.
void fillExposedWith(quint32 window, const QColor& colour);

}  // namespace WindowBackground

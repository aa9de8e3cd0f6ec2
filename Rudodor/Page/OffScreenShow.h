#pragma once
// A turntable window shown before it is seen: shown but not mapped, the page and the deck inside it
// take the display's size and lay their scene out for it; mapped once the scene is ready. (A child of
// a hidden window keeps the toolkit's default size, and the page would draw for that.)

#include <QWidget>

namespace OffScreenShow {

inline bool isOnScreen(const QWidget& window) { return window.isVisible() && !window.testAttribute(Qt::WA_DontShowOnScreen); }

inline void prepare(QWidget& window)
{
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
}

inline void putOnScreen(QWidget& window)
{
    if (isOnScreen(window)) return;
    window.hide();
    window.setAttribute(Qt::WA_DontShowOnScreen, false);
    window.show();
}

}  // namespace OffScreenShow

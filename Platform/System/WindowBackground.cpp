/*
 * Sets the background pixel of an X11 window, with which the server itself paints newly exposed
 * parts. The window's attributes name its visual, the screens, depths and visuals of the
 * connection's setup are searched for it, and the colour is then packed into that visual's masks.
 * If the visual is not found as a true-colour one, the window stays as it was.
 */
#include "WindowBackground.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <bit>
#include <cstdlib>
#include <memory>

namespace {

template <class Reply>
using Owned = std::unique_ptr<Reply, void (*)(void*)>;

// A component of 0–255 placed in the bits the visual keeps for it.
quint32 place(int component, quint32 mask)
{
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    // The largest value the mask can hold. For the mask 0xf800 the shift is 11 and the top 31, so
    // a component of 128 becomes (128 * 31 + 127) / 255 = 16, placed as 0x8000.
    const quint64 top = (quint64(1) << std::popcount(mask)) - 1;
    return quint32((quint64(component) * top + 127) / 255 << shift) & mask;
}

}  // namespace

namespace WindowBackground {

void fillExposedWith(quint32 window, const QColor& colour)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || window == 0) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The connection is Qt's own, borrowed here, and must not be closed.
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return;
    const Owned<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr), &std::free);
    if (!attributes) return;
    // The pixel as the window's visual reads it; bits outside its colours (a window with an alpha
    // channel) are opaque.
    for (xcb_screen_iterator_t s = xcb_setup_roots_iterator(xcb_get_setup(c)); s.rem; xcb_screen_next(&s)) {
        for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d)) {
            for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
                if (v.data->visual_id != attributes->visual || v.data->_class != XCB_VISUAL_CLASS_TRUE_COLOR) continue;
                const quint32 colours = v.data->red_mask | v.data->green_mask | v.data->blue_mask;
                // Shifting a 32-bit one by 32 is undefined, hence the separate case. With colour
                // masks that fill the low 24 bits, depth 32 leaves 0xff000000 to be set, and depth
                // 24 leaves nothing.
                const quint32 depthBits = d.data->depth >= 32 ? ~quint32(0) : (quint32(1) << d.data->depth) - 1;
                const QColor rgb = colour.toRgb();
                const quint32 pixel = place(rgb.red(), v.data->red_mask) | place(rgb.green(), v.data->green_mask) |
                                      place(rgb.blue(), v.data->blue_mask) | (depthBits & ~colours);
                xcb_change_window_attributes(c, window, XCB_CW_BACK_PIXEL, &pixel);
                // The request would otherwise wait in xcb's buffer until something else sends it.
                xcb_flush(c);
                return;
            }
        }
    }
}

}  // namespace WindowBackground

/*
 * Asks the X server, over a short-lived connection of its own, whether a compositing manager owns
 * its selection, and turns a window's outline into a region when there is none.
 */
#include "Compositing.h"

#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace Compositing {

bool isRunning()
{
    // Only a program shown through X11 can be without one.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return true;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    // A connection that failed must be disconnected too, so the closer is set up before the error
    // check.
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> closer(connection, &xcb_disconnect);
    if (xcb_connection_has_error(connection)) return true;
    // xcb_connect has filled in the display's default screen: for ":0.1" the name ends in S1.
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screenNumber);
    const std::unique_ptr<xcb_intern_atom_reply_t, void (*)(void*)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr), &std::free);
    if (!atom) return true;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, void (*)(void*)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr), &std::free);
    // As with the failures above, no reply counts as yes; only a clear "no owner" makes windows
    // take a shape.
    return !owner || owner->owner != XCB_WINDOW_NONE;
}

std::optional<QRegion> windowShape(const QPainterPath& outline, bool compositing)
{
    if (compositing) return std::nullopt;
    return QRegion(outline.toFillPolygon().toPolygon());
}

}  // namespace Compositing

#include "WorkspacePresence.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using X11Connection = std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)>;

X11Connection openX11()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return X11Connection(nullptr, &xcb_disconnect);
    X11Connection connection(xcb_connect(nullptr, nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get())) connection.reset();
    return connection;
}

xcb_atom_t desktopAtom(xcb_connection_t* connection)
{
    static const char name[] = "_NET_WM_DESKTOP";
    const std::unique_ptr<xcb_intern_atom_reply_t, void (*)(void*)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr), &std::free);
    return atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
}

}  // namespace

namespace WorkspacePresence {

void showOnEveryWorkspace(quint32 window)
{
    const X11Connection connection = openX11();
    if (!connection || window == 0) return;
    const xcb_atom_t atom = desktopAtom(connection.get());
    if (atom == XCB_ATOM_NONE) return;
    const quint32 everyDesktop = 0xFFFFFFFFu;
    // An unmapped window says so itself; a mapped one asks the window manager, which owns the property then.
    xcb_change_property(connection.get(), XCB_PROP_MODE_REPLACE, window, atom, XCB_ATOM_CARDINAL, 32, 1, &everyDesktop);
    if (const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom;
        message.data.data32[0] = everyDesktop;
        message.data.data32[1] = 1;  // from an ordinary application
        xcb_send_event(connection.get(), 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    }
    // A round trip, so that the server has both before the window is mapped on Qt's connection.
    std::free(xcb_get_input_focus_reply(connection.get(), xcb_get_input_focus(connection.get()), nullptr));
}

std::optional<quint32> desktop(quint32 window)
{
    const X11Connection connection = openX11();
    if (!connection || window == 0) return std::nullopt;
    const xcb_atom_t atom = desktopAtom(connection.get());
    if (atom == XCB_ATOM_NONE) return std::nullopt;
    const std::unique_ptr<xcb_get_property_reply_t, void (*)(void*)> reply(
        xcb_get_property_reply(connection.get(), xcb_get_property(connection.get(), 0, window, atom, XCB_ATOM_CARDINAL, 0, 1), nullptr),
        &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return std::nullopt;
    return *static_cast<const quint32*>(xcb_get_property_value(reply.get()));
}

}  // namespace WorkspacePresence

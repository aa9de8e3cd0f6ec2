/*
 * Reads and sets window manager hints on X11 windows by their numeric id, over xcb connections
 * separate from Qt's. Each public function opens a connection and closes it on return; off X11, or
 * when the display cannot be reached, the setters do nothing and the readers return an empty
 * result. The setters both write the property and message the window manager, so they serve
 * unmapped and mapped windows alike, then wait for the server before closing.
 */
#include "WorkspacePresence.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

using X11Connection = std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)>;

X11Connection openX11()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return X11Connection(nullptr, &xcb_disconnect);
    // xcb_connect returns an object even when it fails, so the error has to be asked for; reset()
    // then frees the failed connection and leaves the null that callers test.
    X11Connection connection(xcb_connect(nullptr, nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get())) connection.reset();
    return connection;
}

// The 0 lets the server create a name it does not know yet, so XCB_ATOM_NONE here means that the
// request failed, not that the name is new.
xcb_atom_t namedAtom(xcb_connection_t* connection, const char* name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, void (*)(void*)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr), &std::free);
    return atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_atom_t desktopAtom(xcb_connection_t* connection) { return namedAtom(connection, "_NET_WM_DESKTOP"); }

// EWMH asks the window manager through a client message to the root window once a window is mapped.
void askWindowManager(xcb_connection_t* connection, quint32 window, xcb_atom_t type, std::initializer_list<quint32> data)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    int i = 0;
    // The message has room for five 32-bit values, so callers must pass no more; those not given
    // stay zero.
    for (quint32 d : data) message.data.data32[i++] = d;
    // Sent to the root window with these masks, the event reaches the client that manages its
    // children, which is the window manager.
    xcb_send_event(connection, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
}

// A round trip, so that the server has every request before the window is mapped on Qt's connection.
void roundTrip(xcb_connection_t* connection)
{
    // xcb buffers requests; waiting for this reply flushes them and, as the server handles one
    // connection's requests in order, shows that the earlier ones were processed. The answer
    // itself is not used.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

}  // namespace

namespace WorkspacePresence {

void showOnEveryWorkspace(quint32 window)
{
    const X11Connection connection = openX11();
    if (!connection || window == 0) return;
    const xcb_atom_t atom = desktopAtom(connection.get());
    if (atom == XCB_ATOM_NONE) return;
    // The EWMH value for a window on all desktops, which desktop() then returns like any other
    // number.
    const quint32 everyDesktop = 0xFFFFFFFFu;
    // An unmapped window says so itself; a mapped one asks the window manager, which owns the property then.
    xcb_change_property(connection.get(), XCB_PROP_MODE_REPLACE, window, atom, XCB_ATOM_CARDINAL, 32, 1, &everyDesktop);
    askWindowManager(connection.get(), window, atom, {everyDesktop, 1 /* from an ordinary application */});
    roundTrip(connection.get());
}

void leaveOutOfWindowCycling(quint32 window)
{
    const X11Connection connection = openX11();
    if (!connection || window == 0) return;
    const xcb_atom_t state = namedAtom(connection.get(), "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = namedAtom(connection.get(), "_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t skipPager = namedAtom(connection.get(), "_NET_WM_STATE_SKIP_PAGER");
    if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE || skipPager == XCB_ATOM_NONE) return;
    // Window switchers list what the taskbar lists; a window the taskbar skips is not cycled to.
    const std::vector<xcb_atom_t> held = states(window);
    // Only the missing atoms are appended, so other states survive and none is listed twice: a
    // window already holding skipTaskbar gets skipPager alone.
    std::vector<xcb_atom_t> added;
    for (xcb_atom_t a : {skipTaskbar, skipPager})
        if (std::find(held.begin(), held.end(), a) == held.end()) added.push_back(a);
    if (!added.empty())
        xcb_change_property(connection.get(), XCB_PROP_MODE_APPEND, window, state, XCB_ATOM_ATOM, 32, quint32(added.size()),
                            added.data());
    // Both states go into the message whatever was held before, as adding a state that is already
    // set changes nothing. The last 1 marks an ordinary application as the sender.
    askWindowManager(connection.get(), window, state, {1 /* add */, skipTaskbar, skipPager, 1});
    roundTrip(connection.get());
}

std::vector<quint32> states(quint32 window)
{
    const X11Connection connection = openX11();
    if (!connection || window == 0) return {};
    const xcb_atom_t state = namedAtom(connection.get(), "_NET_WM_STATE");
    if (state == XCB_ATOM_NONE) return {};
    // Asks for up to 64 four-byte units, hence at most 64 states.
    const std::unique_ptr<xcb_get_property_reply_t, void (*)(void*)> reply(
        xcb_get_property_reply(connection.get(), xcb_get_property(connection.get(), 0, window, state, XCB_ATOM_ATOM, 0, 64), nullptr),
        &std::free);
    // A window without the property answers with format 0, which gives an empty list.
    if (!reply || reply->format != 32) return {};
    const auto* atoms = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 12 bytes make three atoms. They are copied out before the reply is
    // freed.
    return std::vector<quint32>(atoms, atoms + xcb_get_property_value_length(reply.get()) / 4);
}

quint32 atom(const char* name)
{
    const X11Connection connection = openX11();
    return connection ? namedAtom(connection.get(), name) : quint32(XCB_ATOM_NONE);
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
    // A missing property has format 0 and an empty one has no bytes; both give nothing, which
    // keeps them apart from desktop 0.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return std::nullopt;
    return *static_cast<const quint32*>(xcb_get_property_value(reply.get()));
}

}  // namespace WorkspacePresence

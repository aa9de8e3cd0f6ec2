/*
 * Turns property changes on the X11 root window into callbacks. Both public functions hand a
 * property name to one helper, which resolves it to an atom, selects property events on the root
 * window and installs a native event filter that queues the callback on the application object.
 * The application object has to exist before the call: without it, or without an X11 connection,
 * the helper returns early and the callback never runs.
 */
#include "WorkspaceSwitches.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace WorkspaceSwitches {

namespace {

class PropertyWatch final : public QAbstractNativeEventFilter {
public:
    PropertyWatch(xcb_window_t root, xcb_atom_t property, std::function<void()> changed)
        : root_(root), property_(property), changed_(std::move(changed))
    {
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit only marks an event sent by another client through SendEvent. Masked off,
        // 0x1c and 0x9c both count as XCB_PROPERTY_NOTIFY (28).
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        // Handled after the event, so that the reaction may talk to the X server itself.
        if (property->window == root_ && property->atom == property_)
            QMetaObject::invokeMethod(QCoreApplication::instance(), changed_, Qt::QueuedConnection);
        // The event is only observed: returning true would keep it from Qt's own handling.
        return false;
    }

private:
    xcb_window_t root_;
    xcb_atom_t property_;
    std::function<void()> changed_;
};

// Runs `changed` after each change of the root window's property `name`.
void watchRootProperty(const char* name, std::function<void()> changed)
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return;
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t property = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (property == XCB_ATOM_NONE || !screen) return;

    // The root window's property changes, added to what the application already hears of it.
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, screen->root), nullptr);
    // Setting the event mask replaces this client's whole selection on the window, so the bits
    // already selected are read first and kept. With the property bit alone, Qt would lose its
    // other root window events.
    const quint32 mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    std::free(attributes);
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    // Lives as long as the application.
    qApp->installNativeEventFilter(new PropertyWatch(screen->root, property, std::move(changed)));
}

}  // namespace

void watch(std::function<void()> switched) { watchRootProperty("_NET_CURRENT_DESKTOP", std::move(switched)); }

void watchActivations(std::function<void()> activated) { watchRootProperty("_NET_ACTIVE_WINDOW", std::move(activated)); }

}  // namespace WorkspaceSwitches

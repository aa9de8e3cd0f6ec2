/*
 * Lists the windows of an X11 display and decides which of them cover what lies beneath.
 * X11WindowList opens its own connection, looks up the atoms it needs once, and on each windows()
 * call turns the window manager's list into WindowInfo records. coveringFrame and frames work on
 * such records alone, without asking the server. On other platforms the list answers nothing,
 * which is different from an empty list: the windows are unknown, not absent.
 */
#include "WindowCoverage.h"

#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace WindowCoverage {

// The window's bounds if it hides what is beneath, otherwise nothing. The alpha has to be above
// opaqueAlpha; a window exactly at it does not cover. Being full screen makes up for a level other
// than normal, but not for being a desktop or a dock.
std::optional<QRectF> coveringFrame(const WindowInfo& w)
{
    if (!w.isViewable || w.bounds.isEmpty() || w.alpha <= opaqueAlpha) return std::nullopt;
    if (w.type == WindowInfo::Type::desktop || w.type == WindowInfo::Type::dock) return std::nullopt;
    if (w.level != WindowInfo::Level::normal && !w.isFullScreen) return std::nullopt;
    return w.bounds;
}

// Sorts the windows into the widget host's and the covering ones, keeping their order within each
// list. A window lands in one list at most, and the widget test comes first: a window of the host
// kept below is a widget even when it is full screen.
Frames frames(std::span<const WindowInfo> windows, qint64 widgetHostPID)
{
    Frames result;
    for (const WindowInfo& w : windows) {
        if (!w.isViewable || w.bounds.isEmpty()) continue;
        // A host process ID of 0 or less means there is no host, so that windows are not matched
        // by a meaningless ID.
        if (widgetHostPID > 0 && w.pid == widgetHostPID && w.level == WindowInfo::Level::below)
            result.widgets.push_back(w.bounds);
        else if ((w.level == WindowInfo::Level::normal || w.isFullScreen) && w.alpha > opaqueAlpha)
            result.covering.push_back(w.bounds);
    }
    return result;
}

}  // namespace WindowCoverage

namespace {

// Wayland and other platforms keep the window list to themselves.
class NoWindowList final : public WindowList {
public:
    std::optional<std::vector<WindowInfo>> windows() const override { return std::nullopt; }
};

// xcb allocates its replies with malloc and leaves them to the caller, so they go back through
// free, not delete.
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// Takes over a reply, which may be null after an error; the pointer then tests false and frees
// nothing.
template <class Reply>
ReplyPtr<Reply> own(Reply* reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

// The window manager's stacking list over the X protocol; every window's requests are sent before
// any answer is awaited, so a check costs a few round trips whatever the number of windows.
class X11WindowList final : public WindowList {
public:
    // An early return leaves ready_ false, and windows() then answers nothing. xcb_connect returns
    // an object even on failure, so connection_ is set first and the destructor releases it in
    // either case.
    explicit X11WindowList(const QByteArray& display)
    {
        int screenNumber = 0;
        connection_ = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber);
        if (xcb_connection_has_error(connection_)) return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        // The screens can only be stepped through, so the one xcb_connect chose is reached by its
        // number.
        for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
        if (!it.rem) return;
        root_ = it.data->root;
        stacking_ = atom("_NET_CLIENT_LIST_STACKING");
        pid_ = atom("_NET_WM_PID");
        state_ = atom("_NET_WM_STATE");
        fullScreen_ = atom("_NET_WM_STATE_FULLSCREEN");
        below_ = atom("_NET_WM_STATE_BELOW");
        above_ = atom("_NET_WM_STATE_ABOVE");
        hidden_ = atom("_NET_WM_STATE_HIDDEN");
        opacity_ = atom("_NET_WM_WINDOW_OPACITY");
        type_ = atom("_NET_WM_WINDOW_TYPE");
        desktopType_ = atom("_NET_WM_WINDOW_TYPE_DESKTOP");
        dockType_ = atom("_NET_WM_WINDOW_TYPE_DOCK");
        normalType_ = atom("_NET_WM_WINDOW_TYPE_NORMAL");
        dialogType_ = atom("_NET_WM_WINDOW_TYPE_DIALOG");
        extents_ = atom("_NET_FRAME_EXTENTS");
        // Only the stacking list is indispensable. If another property's atom is missing, the
        // request for it brings no usable reply and the window keeps its default for that value.
        ready_ = stacking_ != XCB_ATOM_NONE;
    }
    ~X11WindowList() override
    {
        if (connection_) xcb_disconnect(connection_);
    }

    std::optional<std::vector<WindowInfo>> windows() const override
    {
        // Also catches a connection that broke after the constructor; it is not opened again.
        if (!ready_ || xcb_connection_has_error(connection_)) return std::nullopt;
        // The length is counted in units of 32 bits, so this reads up to 4096 window IDs.
        auto list = own(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, root_, stacking_, XCB_ATOM_WINDOW, 0, 4096), nullptr));
        if (!list || list->type != XCB_ATOM_WINDOW || list->format != 32) return std::nullopt;
        const int count = xcb_get_property_value_length(list.get()) / 4;
        // Points into the reply, so `list` must live until the last request below has been made.
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));

        // The cookies of one window's eight requests, kept so that the answers can be collected in
        // a second pass.
        struct Pending {
            xcb_get_window_attributes_cookie_t attributes;
            xcb_get_geometry_cookie_t geometry;
            xcb_translate_coordinates_cookie_t origin;
            xcb_get_property_cookie_t pid;
            xcb_get_property_cookie_t state;
            xcb_get_property_cookie_t opacity;
            xcb_get_property_cookie_t type;
            xcb_get_property_cookie_t extents;
        };
        std::vector<Pending> pending(count);
        for (int i = 0; i < count; ++i) {
            pending[i].attributes = xcb_get_window_attributes(connection_, ids[i]);
            pending[i].geometry = xcb_get_geometry(connection_, ids[i]);
            // Geometry gives a position relative to the parent, which is often the window
            // manager's frame. Translating the window's own corner (0, 0) to the root gives its
            // place on the screen.
            pending[i].origin = xcb_translate_coordinates(connection_, ids[i], root_, 0, 0);
            pending[i].pid = xcb_get_property(connection_, 0, ids[i], pid_, XCB_ATOM_CARDINAL, 0, 1);
            pending[i].state = xcb_get_property(connection_, 0, ids[i], state_, XCB_ATOM_ATOM, 0, 32);
            pending[i].opacity = xcb_get_property(connection_, 0, ids[i], opacity_, XCB_ATOM_CARDINAL, 0, 1);
            pending[i].type = xcb_get_property(connection_, 0, ids[i], type_, XCB_ATOM_ATOM, 0, 8);
            pending[i].extents = xcb_get_property(connection_, 0, ids[i], extents_, XCB_ATOM_CARDINAL, 0, 4);
        }
        std::vector<WindowInfo> result;
        result.reserve(count);
        for (int i = 0; i < count; ++i) {
            // All eight replies are taken before a window can be skipped: one left uncollected
            // would stay in xcb's memory while the connection lives.
            auto attributes = own(xcb_get_window_attributes_reply(connection_, pending[i].attributes, nullptr));
            auto geometry = own(xcb_get_geometry_reply(connection_, pending[i].geometry, nullptr));
            auto origin = own(xcb_translate_coordinates_reply(connection_, pending[i].origin, nullptr));
            auto pid = own(xcb_get_property_reply(connection_, pending[i].pid, nullptr));
            auto state = own(xcb_get_property_reply(connection_, pending[i].state, nullptr));
            auto opacity = own(xcb_get_property_reply(connection_, pending[i].opacity, nullptr));
            auto type = own(xcb_get_property_reply(connection_, pending[i].type, nullptr));
            auto extents = own(xcb_get_property_reply(connection_, pending[i].extents, nullptr));
            if (!attributes || !geometry || !origin) continue;  // the window went away meanwhile
            WindowInfo info;
            info.bounds = QRectF(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
            info.isViewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            // The decoration the window manager draws around the client: left, right, top, bottom.
            if (extents && extents->format == 32 && xcb_get_property_value_length(extents.get()) >= 16) {
                const auto* e = static_cast<const quint32*>(xcb_get_property_value(extents.get()));
                // Converted to double before the sign changes, as negating an unsigned number
                // would wrap around. A client of 800 x 600 at (100, 130) with the extents 2, 2,
                // 30, 2 becomes 804 x 632 at (98, 100).
                info.bounds.adjust(-double(e[0]), -double(e[2]), double(e[1]), double(e[3]));
            }
            // The first type the window names that we know decides; the later ones are its fallbacks.
            if (type && type->format == 32) {
                const int n = xcb_get_property_value_length(type.get()) / 4;
                const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(type.get()));
                for (int k = 0; k < n; ++k) {
                    if (atoms[k] == desktopType_) info.type = WindowInfo::Type::desktop;
                    else if (atoms[k] == dockType_) info.type = WindowInfo::Type::dock;
                    else if (atoms[k] == normalType_ || atoms[k] == dialogType_) info.type = WindowInfo::Type::normal;
                    else continue;
                    // Reached only after a known type; an unknown one has gone on to the next
                    // atom. An unknown type followed by dock therefore ends as dock.
                    break;
                }
            }
            if (pid && pid->format == 32 && xcb_get_property_value_length(pid.get()) >= 4)
                info.pid = *static_cast<const quint32*>(xcb_get_property_value(pid.get()));
            // The compositor's opacity: 0xffffffff is opaque; a window without it is opaque too.
            if (opacity && opacity->format == 32 && xcb_get_property_value_length(opacity.get()) >= 4)
                info.alpha = double(*static_cast<const quint32*>(xcb_get_property_value(opacity.get()))) / 4294967295.0;
            // No break here, unlike for the types: states add up, and a window can be full screen
            // and above at once. If both below and above are named, the later one decides the
            // level. Hidden overrides the map state, so frames passes over a minimised window even
            // if the server still has it mapped.
            if (state && state->format == 32) {
                const int n = xcb_get_property_value_length(state.get()) / 4;
                const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(state.get()));
                for (int k = 0; k < n; ++k) {
                    if (atoms[k] == fullScreen_) info.isFullScreen = true;
                    if (atoms[k] == below_) info.level = WindowInfo::Level::below;
                    if (atoms[k] == above_) info.level = WindowInfo::Level::above;
                    if (atoms[k] == hidden_) info.isViewable = false;
                }
            }
            result.push_back(info);
        }
        return result;
    }

private:
    // The 1 asks only for an atom that already exists: a name nobody has used yet gives
    // XCB_ATOM_NONE and is not created. Each call waits for its answer, which is why the
    // constructor does this once for all names.
    xcb_atom_t atom(const char* name) const
    {
        auto reply = own(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 1, uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    // Atom numbers belong to the server that gave them out, so they are kept beside the connection
    // they came from.
    xcb_atom_t stacking_ = XCB_ATOM_NONE, pid_ = XCB_ATOM_NONE, state_ = XCB_ATOM_NONE;
    xcb_atom_t fullScreen_ = XCB_ATOM_NONE, below_ = XCB_ATOM_NONE, above_ = XCB_ATOM_NONE, hidden_ = XCB_ATOM_NONE;
    xcb_atom_t opacity_ = XCB_ATOM_NONE;
    xcb_atom_t type_ = XCB_ATOM_NONE, desktopType_ = XCB_ATOM_NONE, dockType_ = XCB_ATOM_NONE;
    xcb_atom_t normalType_ = XCB_ATOM_NONE, dialogType_ = XCB_ATOM_NONE, extents_ = XCB_ATOM_NONE;
    // Set at the very end of the constructor, once the root window and the atoms are in place.
    bool ready_ = false;
};

}  // namespace

// The platform name is settled when the QGuiApplication starts, so call this after it has been
// created.
std::unique_ptr<WindowList> WindowList::system()
{
    if (QGuiApplication::platformName() == QLatin1StringView("xcb")) return x11();
    return std::make_unique<NoWindowList>();
}

// Makes no check of the platform, so it can read an X display whatever Qt itself draws on. With an
// empty name the DISPLAY variable decides. The result is never null; if connecting failed, its
// windows() answers nothing.
std::unique_ptr<WindowList> WindowList::x11(const QByteArray& display) { return std::make_unique<X11WindowList>(display); }

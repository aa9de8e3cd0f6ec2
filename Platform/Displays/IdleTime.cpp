#include "IdleTime.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QGuiApplication>

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <mutex>

#include <time.h>

namespace {

// One connection for the life of the process: the idle time is asked every second while the idle full
// screen shows.
struct IdleConnection {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    bool hasExtension = false;

    IdleConnection()
    {
        if (qgetenv("DISPLAY").isEmpty()) return;
        connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection)) return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        if (!screen) return;
        root = screen->root;
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_screensaver_id);
        hasExtension = extension && extension->present;
    }
    ~IdleConnection()
    {
        if (connection) xcb_disconnect(connection);
    }

    std::optional<double> seconds()
    {
        if (!hasExtension || xcb_connection_has_error(connection)) return std::nullopt;
        const std::unique_ptr<xcb_screensaver_query_info_reply_t, void (*)(void*)> info(
            xcb_screensaver_query_info_reply(connection, xcb_screensaver_query_info(connection, root), nullptr), &std::free);
        if (!info) return std::nullopt;
        return info->ms_since_user_input / 1000.0;
    }
};

std::optional<double> gnomeIdleSeconds()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Mutter.IdleMonitor"),
                                                       QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
                                                       QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("GetIdletime"));
    call.setAutoStartService(false);
    const QDBusReply<qulonglong> reply = bus.call(call, QDBus::Block, 500);
    if (!reply.isValid()) return std::nullopt;
    return reply.value() / 1000.0;
}

}  // namespace

namespace IdleTime {

std::optional<double> seconds()
{
    static std::mutex mutex;
    static IdleConnection x11;
    {
        const std::lock_guard lock(mutex);
        if (const auto s = x11.seconds()) return s;
    }
    return gnomeIdleSeconds();
}

}  // namespace IdleTime

namespace Uptime {

double seconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

}  // namespace Uptime

#include "IdleTime.h"

#include <QDBusMessage>
#include <QDBusPendingReply>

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

}  // namespace

std::optional<double> GnomeIdleMonitor::seconds(double now)
{
    takeAnswer();
    if (!asking_ && bus_.isConnected() && now - missingSince_ >= 60) {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Mutter.IdleMonitor"),
                                                           QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
                                                           QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("GetIdletime"));
        call.setAutoStartService(false);
        asking_ = bus_.asyncCall(call, 500);
        askedAt_ = now;
    }
    // An older answer says nothing of the input since: the user may have come back meanwhile.
    if (!answer_ || now - answer_->askedAt > currentFor) return std::nullopt;
    return answer_->seconds + (now - answer_->askedAt);
}

bool GnomeIdleMonitor::pending()
{
    takeAnswer();
    return asking_.has_value();
}

// The answer is taken when it is there; nothing here waits for it.
void GnomeIdleMonitor::takeAnswer()
{
    if (!asking_ || !asking_->isFinished()) return;
    const QDBusPendingReply<qulonglong> reply = *asking_;
    asking_.reset();
    if (reply.isValid()) answer_ = Answer{reply.value() / 1000.0, askedAt_};
    // A monitor that did not answer in time is asked again; one that is not there, after a while.
    else if (reply.error().type() != QDBusError::NoReply && reply.error().type() != QDBusError::Timeout) missingSince_ = askedAt_;
}

namespace {

std::mutex idleMutex;

GnomeIdleMonitor& gnomeMonitor()
{
    static GnomeIdleMonitor monitor(QDBusConnection::sessionBus());
    return monitor;
}

}  // namespace

namespace IdleTime {

std::optional<double> seconds()
{
    static IdleConnection x11;
    const std::lock_guard lock(idleMutex);
    if (const auto s = x11.seconds()) return s;
    return gnomeMonitor().seconds(Uptime::seconds());
}

bool pending()
{
    const std::lock_guard lock(idleMutex);
    return gnomeMonitor().pending();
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

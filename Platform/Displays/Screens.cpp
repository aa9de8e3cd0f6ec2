/*
 * Lists the connected displays by joining Qt's screens with the X server's RandR output ids on the
 * output's name, and turns Qt's y-down coordinates y-up about the primary display. current() reads
 * the primary geometry and the id table once and passes both to describe() for each screen, so one
 * list is measured against one origin. pointer() flips about the same geometry, which lets its
 * result go into containing() together with that list. Nothing is kept between calls, so a list
 * goes stale when the displays change.
 */
#include "Screens.h"

#include <QUuid>

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace {

template <class T>
using XcbReply = std::unique_ptr<T, void (*)(void*)>;

// The RandR output ids by output name; Qt names its X11 screens after their outputs.
std::map<QString, quint32> outputIDs()
{
    // Stays empty off X11 or when the server cannot be asked; current() then finds no id and
    // describe() hashes the name instead.
    std::map<QString, quint32> ids;
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return ids;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // Set up before the error check because xcb_connect returns an object even when it fails, and
    // that object has to be disconnected too.
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> closer(connection, &xcb_disconnect);
    if (xcb_connection_has_error(connection)) return ids;
    const xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!root) return ids;
    const XcbReply<xcb_randr_get_screen_resources_current_reply_t> resources(
        xcb_randr_get_screen_resources_current_reply(connection, xcb_randr_get_screen_resources_current(connection, root->root),
                                                     nullptr),
        &std::free);
    if (!resources) return ids;
    const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
    const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
    for (int i = 0; i < count; ++i) {
        const XcbReply<xcb_randr_get_output_info_reply_t> info(
            xcb_randr_get_output_info_reply(connection,
                                            xcb_randr_get_output_info(connection, outputs[i], resources->config_timestamp),
                                            nullptr),
            &std::free);
        if (!info) continue;
        // The name comes without a terminating zero, so it can only be read together with its
        // length.
        const auto* name = reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get()));
        const int length = xcb_randr_get_output_info_name_length(info.get());
        ids.emplace(QString::fromUtf8(name, length), outputs[i]);
    }
    return ids;
}

QRect primaryGeometry()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry() : QRect();
}

}  // namespace

namespace Screens {

quint32 nameHash(const QString& name)
{
    quint32 hash = 2166136261u;
    for (const char byte : name.toUtf8()) {
        // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which
        // would change the upper 24 bits too.
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    return hash;
}

QRectF flipped(const QRectF& rect, const QRect& primary)
{
    // Not QRect::bottom(), which is one less than y plus height. With a primary 1080 high at 0, a
    // rect at y 32 and 1048 high lands at 1080 - 1080 + 0 = 0.
    const double bottom = primary.y() + double(primary.height());
    return QRectF(rect.x(), bottom - (rect.y() + rect.height()) + primary.y(), rect.width(), rect.height());
}

QPointF flipped(const QPointF& point, const QRect& primary)
{
    const double bottom = primary.y() + double(primary.height());
    return QPointF(point.x(), bottom - point.y() + primary.y());
}

DisplayScreen describe(const QScreen& screen, const QRect& primary, std::optional<quint32> outputID)
{
    DisplayScreen d;
    d.name = screen.name();
    d.displayID = outputID ? outputID : std::optional<quint32>(nameHash(screen.name()));
    d.geometry = screen.geometry();
    d.frame = flipped(QRectF(screen.geometry()), primary);
    d.visibleFrame = flipped(QRectF(screen.availableGeometry()), primary);
    d.backingScale = screen.devicePixelRatio();
    d.safeTop = 0;
    d.uuid = displayUUID(screen.manufacturer(), screen.model(), screen.serialNumber(), screen.name());
    return d;
}

QString displayUUID(const QString& manufacturer, const QString& model, const QString& serial, const QString& name)
{
    // The uuid is a hash of this value and the seed's exact text: changing either gives every
    // monitor a new uuid.
    static const QUuid space(QStringLiteral("{6f1c4a1e-2b1d-4c59-9a53-0d7e2f3b8c41}"));
    // Two monitors of one model without serial numbers are told apart by the port they are on.
    const QString seed = !serial.isEmpty() ? QStringLiteral("monitor\n%1\n%2\n%3").arg(manufacturer, model, serial)
                                           : QStringLiteral("output\n%1\n%2\n%3").arg(manufacturer, model, name);
    return QUuid::createUuidV5(space, seed).toString(QUuid::WithoutBraces).toUpper();
}

std::vector<DisplayScreen> current()
{
    std::vector<DisplayScreen> screens;
    // Without a GUI application there are no screens to ask for, and the list is empty.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return screens;
    const QRect primary = primaryGeometry();
    const std::map<QString, quint32> ids = outputIDs();
    const QScreen* first = QGuiApplication::primaryScreen();
    const auto add = [&](const QScreen* screen) {
        const auto id = ids.find(screen->name());
        screens.push_back(describe(*screen, primary, id == ids.end() ? std::nullopt : std::optional<quint32>(id->second)));
    };
    if (first) add(first);
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != first) add(screen);
    return screens;
}

QPointF pointer()
{
    return flipped(QPointF(QCursor::pos()), primaryGeometry());
}

std::optional<DisplayScreen> containing(const std::vector<DisplayScreen>& screens, const QPointF& point)
{
    // Half-open on the far edges, so that a point on the border between two displays has one display.
    for (const DisplayScreen& screen : screens) {
        const QRectF& f = screen.frame;
        if (point.x() >= f.left() && point.x() < f.right() && point.y() >= f.top() && point.y() < f.bottom()) return screen;
    }
    return std::nullopt;
}

}  // namespace Screens

#include "DisplaySleep.h"

#include "Gsettings.h"
#include "IdleTime.h"
#include "WorkspaceEvents.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>

#include <xcb/dpms.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <set>

#include <unistd.h>

namespace {

const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

std::optional<QString> processNameOf(quint32 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly)) return std::nullopt;
    const QString name = QString::fromUtf8(comm.readAll()).trimmed();
    if (name.isEmpty()) return std::nullopt;
    return name;
}

struct DpmsState {
    bool capable = false;
    bool enabled = false;
    bool on = true;
    quint16 standby = 0, suspend = 0, off = 0;
};

std::optional<DpmsState> readDpms()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || qgetenv("DISPLAY").isEmpty()) return std::nullopt;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> closer(connection, &xcb_disconnect);
    if (xcb_connection_has_error(connection)) return std::nullopt;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_dpms_id);
    if (!extension || !extension->present) return std::nullopt;
    DpmsState state;
    const std::unique_ptr<xcb_dpms_capable_reply_t, void (*)(void*)> capable(
        xcb_dpms_capable_reply(connection, xcb_dpms_capable(connection), nullptr), &std::free);
    state.capable = capable && capable->capable;
    if (!state.capable) return state;
    const std::unique_ptr<xcb_dpms_info_reply_t, void (*)(void*)> info(
        xcb_dpms_info_reply(connection, xcb_dpms_info(connection), nullptr), &std::free);
    if (info) {
        state.enabled = info->state;
        state.on = info->power_level == XCB_DPMS_DPMS_MODE_ON;
    }
    const std::unique_ptr<xcb_dpms_get_timeouts_reply_t, void (*)(void*)> timeouts(
        xcb_dpms_get_timeouts_reply(connection, xcb_dpms_get_timeouts(connection), nullptr), &std::free);
    if (timeouts) {
        state.standby = timeouts->standby_timeout;
        state.suspend = timeouts->suspend_timeout;
        state.off = timeouts->off_timeout;
    }
    return state;
}

// The desktop's own blanking delay (GNOME and its kin keep it in their settings), in seconds.
std::optional<int> desktopIdleDelay()
{
    const std::optional<QString> printed = gsettingsValue(QStringLiteral("org.gnome.desktop.session"), QStringLiteral("idle-delay"), 1000);
    if (!printed) return std::nullopt;
    // "uint32 300"
    static const QRegularExpression number(QStringLiteral("^(?:uint32\\s+)?(\\d+)\\s*$"));
    const auto match = number.match(*printed);
    if (!match.hasMatch()) return std::nullopt;
    bool ok = false;
    const int seconds = match.captured(1).toInt(&ok);
    return ok ? std::optional<int>(seconds) : std::nullopt;
}

}  // namespace

std::optional<QString> applicationID(const QString& processName)
{
    struct Entry {
        const char* name;
        const char* id;
    };
    // The desktop's own music players stand where the other system's music application stands.
    static const Entry table[] = {
        {"spotify", "com.spotify.client"},   {"chrome", "com.google.Chrome"},       {"chromium", "com.google.Chrome"},
        {"google-chrome", "com.google.Chrome"}, {"chromium-browse", "com.google.Chrome"}, {"brave", "com.brave.Browser"},
        {"brave-browser", "com.brave.Browser"}, {"msedge", "com.microsoft.edgemac"}, {"microsoft-edge", "com.microsoft.edgemac"},
        {"rhythmbox", "com.apple.Music"},    {"gnome-music", "com.apple.Music"},   {"elisa", "com.apple.Music"},
        {"lollypop", "com.apple.Music"},     {"amberol", "com.apple.Music"},
    };
    const QString name = processName.trimmed().toLower();
    for (const Entry& entry : table)
        if (name == QLatin1String(entry.name)) return QString::fromLatin1(entry.id);
    return std::nullopt;
}

std::vector<std::optional<QString>> displayHolders(const std::vector<Inhibitor>& inhibitors, quint32 ownPID,
                                                   const std::function<std::optional<QString>(quint32 pid)>& processName)
{
    std::vector<std::optional<QString>> holders;
    std::set<quint32> seen;
    for (const Inhibitor& inhibitor : inhibitors) {
        if (inhibitor.pid == ownPID || inhibitor.mode != QLatin1String("block")) continue;
        if (!inhibitor.what.split(QLatin1Char(':')).contains(QStringLiteral("idle"))) continue;
        if (!seen.insert(inhibitor.pid).second) continue;
        const std::optional<QString> name = processName ? processName(inhibitor.pid) : std::nullopt;
        holders.push_back(name ? applicationID(*name) : std::nullopt);
    }
    return holders;
}

namespace {

// "Google Chrome", "google-chrome" and "google-chrome.desktop" are one program.
QString programKey(const QString& program)
{
    QString name = program.trimmed().toLower();
    if (name.endsWith(QStringLiteral(".desktop"))) name.chop(8);
    name.replace(QLatin1Char(' '), QLatin1Char('-'));
    return name;
}

}  // namespace

std::optional<QString> programApplicationID(const QString& program)
{
    const QString name = programKey(program);
    if (name.isEmpty()) return std::nullopt;
    if (auto id = applicationID(name)) return id;
    // "org.chromium.Chromium", "com.spotify.Client": the program is the last part but for Spotify's
    // own id, which names the company first.
    const QStringList parts = name.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    for (const QString& part : {parts.value(parts.size() - 1), parts.value(parts.size() - 2)})
        if (auto id = applicationID(part)) return id;
    return std::nullopt;
}

std::vector<std::optional<QString>> sessionHolders(const std::vector<SessionInhibitor>& inhibitors)
{
    std::vector<std::optional<QString>> holders;
    std::set<QString> seen;
    for (const SessionInhibitor& inhibitor : inhibitors) {
        if (!inhibitor.blocksIdle) continue;
        const QString program = programKey(inhibitor.program);
        // Our own hold is asked for under the program's name.
        if (program == QStringLiteral("rudodor")) continue;
        if (!seen.insert(program).second) continue;
        holders.push_back(programApplicationID(inhibitor.program));
    }
    return holders;
}

std::optional<int> dpmsMinutes(bool enabled, quint16 standby, quint16 suspend, quint16 off)
{
    if (!enabled) return std::nullopt;
    for (const quint16 seconds : {standby, suspend, off})
        if (seconds > 0) return int(seconds) / 60;
    return std::nullopt;
}

std::unique_ptr<DisplaySleep> DisplaySleep::system()
{
    return std::make_unique<SessionDisplaySleep>(QDBusConnection::sessionBus(), QDBusConnection::systemBus());
}

SessionDisplaySleep::SessionDisplaySleep(QDBusConnection session, QDBusConnection system)
    : session_(std::move(session)), system_(std::move(system))
{
}

std::optional<quint32> SessionDisplaySleep::keepAwake(const QString& reason)
{
    if (!session_.isConnected()) return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(screenSaverService, screenSaverPath, screenSaverService,
                                                       QStringLiteral("Inhibit"));
    call << QStringLiteral("Rudodor") << reason;
    call.setAutoStartService(false);
    const QDBusReply<uint> reply = session_.call(call, QDBus::Block, 1000);
    if (!reply.isValid()) return std::nullopt;
    return quint32(reply.value());
}

void SessionDisplaySleep::release(quint32 id)
{
    if (!session_.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(screenSaverService, screenSaverPath, screenSaverService,
                                                       QStringLiteral("UnInhibit"));
    call << uint(id);
    call.setAutoStartService(false);
    session_.send(call);
}

std::vector<std::optional<QString>> SessionDisplaySleep::loginHolders()
{
    if (!system_.isConnected()) return {};
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                                       QStringLiteral("ListInhibitors"));
    call.setAutoStartService(false);
    const QDBusMessage reply = system_.call(call, QDBus::Block, 1000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) return {};
    const QVariant list = reply.arguments().constFirst();
    if (!list.canConvert<QDBusArgument>()) return {};
    const QDBusArgument argument = list.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a(ssssuu)")) return {};
    std::vector<Inhibitor> inhibitors;
    argument.beginArray();
    while (!argument.atEnd()) {
        QString what, who, why, mode;
        uint uid = 0, pid = 0;
        argument.beginStructure();
        argument >> what >> who >> why >> mode >> uid >> pid;
        argument.endStructure();
        inhibitors.push_back({what, mode, quint32(pid)});
    }
    argument.endArray();
    return displayHolders(inhibitors, quint32(::getpid()), &processNameOf);
}

namespace {

QDBusMessage sessionCall(const QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
                         const QString& method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setAutoStartService(false);
    return bus.call(call, QDBus::Block, 1000);
}

const QString gnomeSession = QStringLiteral("org.gnome.SessionManager");
// GNOME's inhibit flag for "the session is not idle", the one a screen-saver inhibit sets.
constexpr uint gnomeIdleFlag = 8;

}  // namespace

std::vector<SessionInhibitor> SessionDisplaySleep::gnomeInhibitors()
{
    const QDBusMessage list = sessionCall(session_, gnomeSession, QStringLiteral("/org/gnome/SessionManager"), gnomeSession,
                                          QStringLiteral("GetInhibitors"));
    if (list.type() != QDBusMessage::ReplyMessage || list.signature() != QLatin1String("ao")) return {};
    const QList<QDBusObjectPath> paths = qdbus_cast<QList<QDBusObjectPath>>(list.arguments().constFirst());
    std::vector<SessionInhibitor> inhibitors;
    const QString interface = gnomeSession + QStringLiteral(".Inhibitor");
    for (const QDBusObjectPath& path : paths) {
        const QDBusMessage flags = sessionCall(session_, gnomeSession, path.path(), interface, QStringLiteral("GetFlags"));
        const QDBusMessage app = sessionCall(session_, gnomeSession, path.path(), interface, QStringLiteral("GetAppId"));
        // One that went meanwhile is no longer there.
        if (flags.type() != QDBusMessage::ReplyMessage || flags.signature() != QLatin1String("u")) continue;
        const QString program = app.type() == QDBusMessage::ReplyMessage ? app.arguments().value(0).toString() : QString();
        inhibitors.push_back({program, (flags.arguments().constFirst().toUInt() & gnomeIdleFlag) != 0});
    }
    return inhibitors;
}

std::vector<SessionInhibitor> SessionDisplaySleep::plasmaInhibitors()
{
    const QString service = QStringLiteral("org.freedesktop.PowerManagement");
    const QDBusMessage list = sessionCall(session_, service, QStringLiteral("/org/freedesktop/PowerManagement/Inhibit"),
                                          service + QStringLiteral(".Inhibit"), QStringLiteral("ListInhibitions"));
    if (list.type() != QDBusMessage::ReplyMessage || list.signature() != QLatin1String("a(ss)")) return {};
    const QDBusArgument argument = list.arguments().constFirst().value<QDBusArgument>();
    std::vector<SessionInhibitor> inhibitors;
    argument.beginArray();
    while (!argument.atEnd()) {
        QString program, reason;
        argument.beginStructure();
        argument >> program >> reason;
        argument.endStructure();
        inhibitors.push_back({program, true});
    }
    argument.endArray();
    return inhibitors;
}

std::vector<std::optional<QString>> SessionDisplaySleep::holders()
{
    // A browser in a call asks the session's screen saver, which the login manager never hears of.
    std::vector<std::optional<QString>> holders = loginHolders();
    if (session_.isConnected()) {
        std::vector<SessionInhibitor> session = gnomeInhibitors();
        std::ranges::move(plasmaInhibitors(), std::back_inserter(session));
        std::ranges::move(sessionHolders(session), std::back_inserter(holders));
    }
    return holders;
}

std::optional<int> SessionDisplaySleep::sleepMinutes()
{
    const double now = Uptime::seconds();
    if (now - minutesReadAt_ < 60) return minutes_;
    minutesReadAt_ = now;
    minutes_ = std::nullopt;
    if (const auto dpms = readDpms(); dpms && dpms->capable && dpms->enabled)
        minutes_ = dpmsMinutes(true, dpms->standby, dpms->suspend, dpms->off);
    if (!minutes_)
        if (const auto delay = desktopIdleDelay()) minutes_ = *delay / 60;
    return minutes_;
}

bool SessionDisplaySleep::isLocked()
{
    if (!sessionPathKnown_) {
        sessionPath_ = LoginSession::objectPath(system_);
        sessionPathKnown_ = true;
    }
    return LoginSession::isLocked(system_, sessionPath_);
}

bool SessionDisplaySleep::displayAsleep()
{
    const auto dpms = readDpms();
    return dpms && dpms->capable && dpms->enabled && !dpms->on;
}

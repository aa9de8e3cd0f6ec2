/*
 * Tells who keeps the display awake, after how many minutes it sleeps and whether it is asleep or
 * locked, and lets the program hold it awake itself. Questions return the last finished reading at
 * once and ask a worker thread for a newer one, so a slow bus does not hold up the caller. That
 * thread gathers inhibitors from the login manager and the session, the X server's power state and
 * the desktop's setting, then publishes them together under a mutex. Holds go another way:
 * asynchronous calls whose answers are matched to ids in a shared record.
 */
#include "DisplaySleep.h"

#include "Gsettings.h"
#include "IdleTime.h"
#include "WorkspaceEvents.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QThread>

#include <xcb/dpms.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include <unistd.h>

namespace {

const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

// Gives nothing for a process that has ended or whose name cannot be read. The name is at most 15
// characters long, as the kernel cuts it.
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
    // On by default, so a missing info reply does not pass for a sleeping display.
    bool on = true;
    quint16 standby = 0, suspend = 0, off = 0;
};

std::optional<DpmsState> readDpms(bool x11)
{
    if (!x11) return std::nullopt;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even when it fails, and that too must be given to
    // xcb_disconnect. Declared before the replies, this is destroyed after them.
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> closer(connection, &xcb_disconnect);
    if (xcb_connection_has_error(connection)) return std::nullopt;
    // This reply belongs to the connection's cache and must not be freed, unlike the ones below.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_dpms_id);
    if (!extension || !extension->present) return std::nullopt;
    DpmsState state;
    // The null error argument makes a failed request come back as a null reply, which is read as
    // not capable.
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
    // The type prefix is optional, so "uint32 300" and "300" both give 300. A negative or
    // otherwise shaped value does not match.
    const auto match = number.match(*printed);
    if (!match.hasMatch()) return std::nullopt;
    // A run of digits too long for an int matches the pattern but fails here, and counts as no
    // setting.
    bool ok = false;
    const int seconds = match.captured(1).toInt(&ok);
    return ok ? std::optional<int>(seconds) : std::nullopt;
}

}  // namespace

// Turns a process name into the identifier the program uses, by exact match after trimming and
// lowering. Several names may share one identifier. "chromium-browse" is what is left of
// "chromium-browser" once the kernel has cut it to 15 characters.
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

// Keeps one entry for each other process that blocks idling. A process whose program is unknown
// still gets an entry, an empty one, so the length of the result tells how many processes hold the
// display.
std::vector<std::optional<QString>> displayHolders(const std::vector<Inhibitor>& inhibitors, quint32 ownPID,
                                                   const std::function<std::optional<QString>(quint32 pid)>& processName)
{
    std::vector<std::optional<QString>> holders;
    std::set<quint32> seen;
    for (const Inhibitor& inhibitor : inhibitors) {
        // A "delay" inhibitor merely puts an action off for a while, so it does not count as a
        // holder.
        if (inhibitor.pid == ownPID || inhibitor.mode != QLatin1String("block")) continue;
        // The field is a colon-separated list: "sleep:idle" holds the display, "sleep:shutdown"
        // does not. Splitting it avoids a match inside a longer word.
        if (!inhibitor.what.split(QLatin1Char(':')).contains(QStringLiteral("idle"))) continue;
        // Marked as seen after the filters, so a process's "sleep" inhibitor does not hide its
        // later "idle" one.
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
    // For "com.spotify.client" the last part, "client", is unknown and the one before it,
    // "spotify", is found. With a single part the second index is -1, for which value() gives an
    // empty string that matches no entry.
    for (const QString& part : {parts.value(parts.size() - 1), parts.value(parts.size() - 2)})
        if (auto id = applicationID(part)) return id;
    return std::nullopt;
}

// The session's counterpart of displayHolders, which tells holders apart by program name because
// these inhibitors carry no process id. Inhibitors without a name share one key and so count as
// one unknown holder.
std::vector<std::optional<QString>> sessionHolders(const std::vector<SessionInhibitor>& inhibitors)
{
    std::vector<std::optional<QString>> holders;
    std::set<QString> seen;
    for (const SessionInhibitor& inhibitor : inhibitors) {
        if (!inhibitor.blocksIdle) continue;
        const QString program = programKey(inhibitor.program);
        // Our own hold is asked for under the program's name.
        if (program == QStringLiteral("rudodor")) continue;
        // The key joins spellings, not identifiers: "chromium" and "google-chrome" both stay, and
        // the result then holds the same identifier twice.
        if (!seen.insert(program).second) continue;
        holders.push_back(programApplicationID(inhibitor.program));
    }
    return holders;
}

// Takes the first stage that is set, in the order standby, suspend, off; a zero turns a stage off.
// Minutes are rounded down: 0, 600, 900 gives 10, and 90 seconds gives 1. With all three at zero
// there is no answer.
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

namespace {

constexpr int callTimeoutMs = 1000;

// Builds a call that does not start its service. A desktop without that service then answers with
// an error instead of having one launched by a mere question.
QDBusMessage methodCall(const QString& service, const QString& path, const QString& interface, const QString& method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setAutoStartService(false);
    return call;
}

const QString gnomeSession = QStringLiteral("org.gnome.SessionManager");
// GNOME's inhibit flag for "the session is not idle", the one a screen-saver inhibit sets.
constexpr uint gnomeIdleFlag = 8;

}  // namespace

// The holds asked for, by our id: the desktop's cookie once it granted one. Shared with the answers
// still on their way, which may come after the display sleep itself is gone.
struct SessionDisplaySleep::Holds {
    struct Hold {
        std::optional<uint> cookie;
        bool released = false;
    };
    quint32 nextID = 1;
    std::map<quint32, Hold> held;
};

// Reads who holds the display and the display's state on a thread of its own, one reading at a time;
// the session's own inhibitors alone take a call per inhibitor. A question meanwhile asks for one
// more reading after it.
class SessionDisplaySleep::Reader {
public:
    struct Known {
        std::vector<std::optional<QString>> holders;
        std::optional<int> minutes;
        bool asleep = false;
        // The beginning is kept rather than the end, so the age of a reading is never taken for
        // less than it is.
        std::optional<double> readAt;  // when the last reading began, on the uptime clock
    };

    Reader(QDBusConnection session, QDBusConnection system)
        : session_(std::move(session)), system_(std::move(system)),
          x11_(QGuiApplication::platformName() == QLatin1String("xcb") && !qgetenv("DISPLAY").isEmpty())
    {
    }
    ~Reader()
    {
        {
            // Set under the mutex although it is atomic: otherwise the worker could test the
            // condition, miss the change and sleep through the notification, and the wait below
            // would not end.
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        if (thread_) thread_->wait();
    }

    void ask()
    {
        {
            const std::lock_guard lock(mutex_);
            // The questions of one step come together: a reading that has just begun answers them all.
            if (underWay_ && Uptime::seconds() - *underWay_ < 0.5) return;
            wanted_ = true;
            if (!thread_) {
                // The thread is made at the first question. It is started with the mutex held, so
                // it waits in run() until this block ends and then finds the flag set.
                thread_.reset(QThread::create([this] { run(); }));
                thread_->start();
            }
        }
        wake_.notify_one();
    }

    Known known() const
    {
        const std::lock_guard lock(mutex_);
        return known_;
    }

private:
    void run()
    {
        std::unique_lock lock(mutex_);
        // Far enough in the past for the first reading to include the minutes.
        double minutesReadAt = -1e9;
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || wanted_; });
            if (stopping_) return;
            wanted_ = false;
            // Starting from the last result carries the minutes over when they are not read this
            // time.
            Known fresh = known_;
            fresh.readAt = Uptime::seconds();
            underWay_ = fresh.readAt;
            // The setting is asked for every second while the idle full screen shows; it is read again
            // at most once a minute.
            const bool readMinutes = *fresh.readAt - minutesReadAt >= 60;
            // The bus and X calls below can take seconds. With the mutex free, ask() and known()
            // go on answering from the old result meanwhile.
            lock.unlock();
            fresh.holders = loginHolders();
            // A browser in a call asks the session's screen saver, which the login manager never hears of.
            if (session_.isConnected()) {
                std::vector<SessionInhibitor> session = gnomeInhibitors();
                std::ranges::move(plasmaInhibitors(), std::back_inserter(session));
                std::ranges::move(sessionHolders(session), std::back_inserter(fresh.holders));
            }
            const auto dpms = readDpms(x11_);
            // All three conditions are needed: with power management disabled, the reported level
            // is not taken as sleep.
            fresh.asleep = dpms && dpms->capable && dpms->enabled && !dpms->on;
            if (readMinutes) {
                fresh.minutes = std::nullopt;
                // The X server's timeouts come first; the desktop's delay is asked just when they
                // give nothing, as on a session without X or with all stages at zero.
                if (dpms && dpms->capable && dpms->enabled) fresh.minutes = dpmsMinutes(true, dpms->standby, dpms->suspend, dpms->off);
                if (!fresh.minutes && !stopping_)
                    if (const auto delay = desktopIdleDelay()) fresh.minutes = *delay / 60;
            }
            lock.lock();
            // Set even if no minutes were found, so a failed lookup is not repeated each second
            // either. After a reading at 100, one at 130 skips it and one at 160 repeats it.
            if (readMinutes) minutesReadAt = *fresh.readAt;
            known_ = std::move(fresh);
            underWay_.reset();
        }
    }

    // A call on this thread; none once the display sleep is going away, so that it goes soon.
    QDBusMessage call(const QDBusConnection& bus, const QDBusMessage& message)
    {
        // The default message is of the invalid type, which the callers below treat like an error
        // reply: no inhibitors from that source.
        if (stopping_ || !bus.isConnected()) return {};
        return bus.call(message, QDBus::Block, callTimeoutMs);
    }

    std::vector<std::optional<QString>> loginHolders()
    {
        const QDBusMessage reply = call(system_, methodCall(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                                                            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("ListInhibitors")));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) return {};
        const QVariant list = reply.arguments().constFirst();
        if (!list.canConvert<QDBusArgument>()) return {};
        // Const matters here: on a non-const QDBusArgument, beginStructure and endStructure are
        // the overloads for writing.
        const QDBusArgument argument = list.value<QDBusArgument>();
        // The extraction below trusts the shape of the data, so any other signature is refused
        // first.
        if (argument.currentSignature() != QLatin1String("a(ssssuu)")) return {};
        std::vector<Inhibitor> inhibitors;
        argument.beginArray();
        while (!argument.atEnd()) {
            QString what, who, why, mode;
            uint uid = 0, pid = 0;
            argument.beginStructure();
            // All six fields have to be taken in wire order, though just three are used.
            argument >> what >> who >> why >> mode >> uid >> pid;
            argument.endStructure();
            inhibitors.push_back({what, mode, quint32(pid)});
        }
        argument.endArray();
        return displayHolders(inhibitors, quint32(::getpid()), &processNameOf);
    }

    std::vector<SessionInhibitor> gnomeInhibitors()
    {
        const QDBusMessage list =
            call(session_, methodCall(gnomeSession, QStringLiteral("/org/gnome/SessionManager"), gnomeSession, QStringLiteral("GetInhibitors")));
        if (list.type() != QDBusMessage::ReplyMessage || list.signature() != QLatin1String("ao")) return {};
        const QList<QDBusObjectPath> paths = qdbus_cast<QList<QDBusObjectPath>>(list.arguments().constFirst());
        std::vector<SessionInhibitor> inhibitors;
        const QString interface = gnomeSession + QStringLiteral(".Inhibitor");
        for (const QDBusObjectPath& path : paths) {
            // Two blocking calls for each inhibitor, each with its own timeout, make this the
            // longest part of a reading when the session manager is slow.
            const QDBusMessage flags = call(session_, methodCall(gnomeSession, path.path(), interface, QStringLiteral("GetFlags")));
            const QDBusMessage app = call(session_, methodCall(gnomeSession, path.path(), interface, QStringLiteral("GetAppId")));
            // One that went meanwhile is no longer there.
            if (flags.type() != QDBusMessage::ReplyMessage || flags.signature() != QLatin1String("u")) continue;
            // A missing name does not drop the inhibitor; it still counts, as an unknown holder.
            const QString program = app.type() == QDBusMessage::ReplyMessage ? app.arguments().value(0).toString() : QString();
            // Flags are bits that add up: 12 contains 8 and blocks idling, 4 does not.
            inhibitors.push_back({program, (flags.arguments().constFirst().toUInt() & gnomeIdleFlag) != 0});
        }
        return inhibitors;
    }

    std::vector<SessionInhibitor> plasmaInhibitors()
    {
        const QString service = QStringLiteral("org.freedesktop.PowerManagement");
        const QDBusMessage list = call(session_, methodCall(service, QStringLiteral("/org/freedesktop/PowerManagement/Inhibit"),
                                                            service + QStringLiteral(".Inhibit"), QStringLiteral("ListInhibitions")));
        if (list.type() != QDBusMessage::ReplyMessage || list.signature() != QLatin1String("a(ss)")) return {};
        const QDBusArgument argument = list.arguments().constFirst().value<QDBusArgument>();
        std::vector<SessionInhibitor> inhibitors;
        argument.beginArray();
        while (!argument.atEnd()) {
            QString program, reason;
            argument.beginStructure();
            argument >> program >> reason;
            argument.endStructure();
            // This list carries no flags, so each entry is taken as blocking idling.
            inhibitors.push_back({program, true});
        }
        argument.endArray();
        return inhibitors;
    }

    const QDBusConnection session_;
    const QDBusConnection system_;
    const bool x11_;
    // Guards wanted_, underWay_, known_ and the creation of the thread. stopping_ is atomic
    // because the worker also reads it between calls, without the mutex.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool wanted_ = false;
    std::optional<double> underWay_;  // when the reading under way began
    std::atomic<bool> stopping_ = false;
    Known known_;
    std::unique_ptr<QThread> thread_;
};

SessionDisplaySleep::SessionDisplaySleep(QDBusConnection session, QDBusConnection system)
    : session_(session), holds_(std::make_shared<Holds>()), reader_(std::make_unique<Reader>(session, system)),
      lock_(std::make_unique<LoginSessionWatch>(std::move(system)))
{
}

SessionDisplaySleep::~SessionDisplaySleep()
{
    // The ids are copied first because release() erases from the map that would be walked. Holds
    // still waiting are just marked, and their answers give them back later through the shared
    // record.
    std::vector<quint32> ids;
    for (const auto& [id, hold] : holds_->held) ids.push_back(id);
    for (const quint32 id : ids) release(id);
}

namespace {

void unInhibit(const QDBusConnection& bus, uint cookie)
{
    QDBusMessage call = methodCall(screenSaverService, screenSaverPath, screenSaverService, QStringLiteral("UnInhibit"));
    call << cookie;
    // Sent without waiting for a reply, so giving a hold back does not block, not even in the
    // destructor.
    bus.send(call);
}

}  // namespace

// Returns an id at once, before the desktop has agreed. If the desktop refuses, the hold is
// dropped quietly and a later release of that id does nothing. Without a session bus there is no
// id.
std::optional<quint32> SessionDisplaySleep::keepAwake(const QString& reason)
{
    if (!session_.isConnected()) return std::nullopt;
    const quint32 id = holds_->nextID++;
    // Recorded before the call goes out, so a release that comes before the answer finds the hold.
    holds_->held[id] = {};
    QDBusMessage call = methodCall(screenSaverService, screenSaverPath, screenSaverService, QStringLiteral("Inhibit"));
    call << QStringLiteral("Rudodor") << reason;
    // Not this object's child: a hold released, or this object gone, before the answer is still given
    // back once it is granted.
    auto* watcher = new QDBusPendingCallWatcher(session_.asyncCall(call));
    // The record and the connection are captured by value, which keeps both alive for the answer;
    // capturing this object would leave a dangling pointer once it is gone.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, holds = holds_, bus = session_, id] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        const auto hold = holds->held.find(id);
        if (hold == holds->held.end()) return;
        // The cookie of a hold released in the meantime is known just now, so it is given back
        // here. Without this the desktop would stay awake with nobody left to release it.
        if (reply.isValid() && hold->second.released) unInhibit(bus, reply.value());
        if (!reply.isValid() || hold->second.released) holds->held.erase(hold);
        else hold->second.cookie = reply.value();
    });
    return id;
}

void SessionDisplaySleep::release(quint32 id)
{
    const auto hold = holds_->held.find(id);
    if (hold == holds_->held.end()) return;
    // Without a cookie there is nothing to give back yet. The entry stays, marked, for the answer
    // to finish; an unknown or already finished id has returned above.
    if (!hold->second.cookie) {
        hold->second.released = true;
        return;
    }
    unInhibit(session_, *hold->second.cookie);
    holds_->held.erase(hold);
}

// Gives what the last finished reading found and asks for a newer one, which a later call will
// see. Before the first reading ends the list is empty, so isCurrent has to tell that apart from a
// display nobody holds.
std::vector<std::optional<QString>> SessionDisplaySleep::holders()
{
    reader_->ask();
    return reader_->known().holders;
}

std::optional<int> SessionDisplaySleep::sleepMinutes()
{
    reader_->ask();
    return reader_->known().minutes;
}

bool SessionDisplaySleep::isLocked()
{
    // The answer comes from the login session watch. Asking the reader as well keeps its reading
    // fresh for isCurrent, which looks at both.
    reader_->ask();
    return lock_->isLocked();
}

bool SessionDisplaySleep::displayAsleep()
{
    reader_->ask();
    return reader_->known().asleep;
}

bool SessionDisplaySleep::isCurrent()
{
    // Does not ask for a reading itself, so it turns false if the other questions stop coming.
    // Both times are on the uptime clock, which makes the difference an age.
    const std::optional<double> readAt = reader_->known().readAt;
    return lock_->isKnown() && readAt && Uptime::seconds() - *readAt <= currentFor;
}

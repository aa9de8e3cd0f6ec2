/*
 * Turns D-Bus signals from the session and system buses, and Qt's screen signals, into calls on
 * one set of optional handlers. A source subscribes in its constructor and looks its handlers up
 * when an event arrives, so they may be set afterwards; an event that comes earlier is dropped.
 * The login session is followed by a child object that first finds its object path, then
 * subscribes, then reads the lock state. Sources also enter a process-wide list, through which a
 * change of the reduce-motion switch reaches them.
 */
#include "WorkspaceEvents.h"

#include "BusCall.h"
#include "UserDefaults.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QScreen>

#include <unistd.h>

namespace {

const QString login1Service = QStringLiteral("org.freedesktop.login1");
const QString login1Path = QStringLiteral("/org/freedesktop/login1");
const QString login1Manager = QStringLiteral("org.freedesktop.login1.Manager");
const QString login1Session = QStringLiteral("org.freedesktop.login1.Session");
// Both the Get call and the PropertiesChanged signal belong to this interface; the session
// interface travels inside them as an argument.
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// The desktops' screen savers announce the same signal under their own names.
struct ScreenSaver {
    QString path, interface;
};
// The same interface is listed under two paths because the path is part of the signal match: a
// subscription to one does not hear the other.
const ScreenSaver screenSavers[] = {
    {QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("org.freedesktop.ScreenSaver")},
    {QStringLiteral("/ScreenSaver"), QStringLiteral("org.freedesktop.ScreenSaver")},
    {QStringLiteral("/org/gnome/ScreenSaver"), QStringLiteral("org.gnome.ScreenSaver")},
    {QStringLiteral("/org/mate/ScreenSaver"), QStringLiteral("org.mate.ScreenSaver")},
    {QStringLiteral("/org/cinnamon/ScreenSaver"), QStringLiteral("org.cinnamon.ScreenSaver")},
};

}  // namespace

namespace {

// Applies to each call separately. Finding the session can take two calls and reading its lock
// state a third, so with slow answers isKnown() may stay false for about three of these periods.
constexpr int loginCallTimeoutMs = 1000;

// The argument's C++ type decides its D-Bus type: a uint is sent as "u" and a QString as "s", and
// the method is only matched when that fits its signature.
QDBusMessage loginManagerCall(const QString& method, const QVariant& argument)
{
    QDBusMessage call = QDBusMessage::createMethodCall(login1Service, login1Path, login1Manager, method);
    call << argument;
    // Without a running login manager the call should fail, not start one.
    call.setAutoStartService(false);
    return call;
}

// An error reply, or any answer but a single object path, gives an empty string. The signature
// check also guarantees that there is a first argument to take.
QString sessionPathIn(const QDBusMessage& answer)
{
    if (answer.type() != QDBusMessage::ReplyMessage || answer.signature() != QLatin1String("o")) return {};
    return answer.arguments().constFirst().value<QDBusObjectPath>().path();
}

}  // namespace

LoginSessionWatch::LoginSessionWatch(QDBusConnection system) : system_(std::move(system))
{
    // Without a system bus the state is settled at once: known, and not locked.
    if (!system_.isConnected()) {
        known_ = true;
        return;
    }
    // Our login session's object: by our process, else by the session id the login manager gave us.
    callLater(
        system_, loginManagerCall(QStringLiteral("GetSessionByPID"), uint(::getpid())), this,
        [this](const QDBusMessage& answer) {
            // A process outside any login session gets an error here, which arrives as an empty
            // path and leads on to the session id.
            if (const QString path = sessionPathIn(answer); !path.isEmpty()) return found(path);
            const QByteArray id = qgetenv("XDG_SESSION_ID");
            if (id.isEmpty()) return found({});
            callLater(
                system_, loginManagerCall(QStringLiteral("GetSession"), QString::fromLocal8Bit(id)), this,
                [this](const QDBusMessage& answer) { found(sessionPathIn(answer)); }, loginCallTimeoutMs);
        },
        loginCallTimeoutMs);
}

// Ends the search. An empty path means there is nothing to follow, so the unlocked default stands
// as the known state.
void LoginSessionWatch::found(const QString& path)
{
    if (path.isEmpty()) {
        known_ = true;
        return;
    }
    // The subscriptions go out before the Get call: the other way round, a lock that fell between
    // the answer and the subscription would be missed.
    system_.connect(login1Service, path, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                    SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    system_.connect(login1Service, path, login1Session, QStringLiteral("Lock"), this, SLOT(sessionLocked()));
    system_.connect(login1Service, path, login1Session, QStringLiteral("Unlock"), this, SLOT(sessionUnlocked()));
    // The answer comes after the signals that went before it and before those that follow, so it is
    // taken as it stands, and told to nobody: it is where the session stood, not a change.
    QDBusMessage get = QDBusMessage::createMethodCall(login1Service, path, propertiesInterface, QStringLiteral("Get"));
    get << login1Session << QStringLiteral("LockedHint");
    get.setAutoStartService(false);
    callLater(
        system_, get, this,
        [this](const QDBusMessage& answer) {
            // Get wraps its value in a D-Bus variant, which is unwrapped here. A failed call
            // leaves an invalid QVariant, so the type test below keeps locked_ as it was while
            // known_ still becomes true.
            const QVariant hint = answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty()
                                      ? answer.arguments().constFirst().value<QDBusVariant>().variant()
                                      : QVariant();
            if (hint.typeId() == QMetaType::Bool) locked_ = hint.toBool();
            known_ = true;
        },
        loginCallTimeoutMs);
}

void LoginSessionWatch::sessionLocked() { setLocked(true); }
void LoginSessionWatch::sessionUnlocked() { setLocked(false); }

// The login manager both asks the locker to lock ("Lock") and records what the locker did
// ("LockedHint"); either may come alone, and each state is reported once.
void LoginSessionWatch::setLocked(bool locked)
{
    // When "Lock" arrives first and LockedHint turns true after it, the first sets locked_ and
    // reports, and the second finds the state equal and stops here.
    if (locked == locked_) return;
    locked_ = locked;
    if (lockChanged) lockChanged(locked);
}

void LoginSessionWatch::propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&)
{
    // The signal covers every interface of the session object, so changes of the others are passed
    // over.
    if (interface != login1Session) return;
    // A property absent from the map yields an invalid QVariant, not false, so a change of
    // something else is not taken for an unlock.
    const QVariant lockedHint = changed.value(QStringLiteral("LockedHint"));
    if (lockedHint.typeId() == QMetaType::Bool) setLocked(lockedHint.toBool());
    // Needed because toBool() on a missing value is false, which would read as the session going
    // inactive. active_ starts out true, so the first thing reported can only be a loss of
    // activity.
    if (!changed.contains(QStringLiteral("Active"))) return;
    const bool active = changed.value(QStringLiteral("Active")).toBool();
    if (active == active_) return;
    active_ = active;
    if (activeChanged) activeChanged(active);
}

namespace ReduceMotion {
QString key() { return QStringLiteral("reduceMotion"); }
bool switchIsOn(const UserDefaults& defaults) { return defaults.boolForKey(key()); }
// A desktop setting that is absent or not read yet counts as no request, leaving the decision to
// the switch.
bool isEnabled(const UserDefaults& defaults) { return switchIsOn(defaults) || desktopSetting().value_or(false); }
bool isEnabled() { return isEnabled(UserDefaults::standard()); }
void setEnabled(bool enabled)
{
    // Compares with the switch alone: when the desktop already asks for less motion, turning the
    // switch on is still stored and announced.
    if (switchIsOn(UserDefaults::standard()) == enabled) return;
    (void)UserDefaults::standard().set(enabled, key());
    // Comes after the store, since the handlers read the setting again.
    SessionWorkspaceEvents::announceDisplayOptionsChanged();
}
}  // namespace ReduceMotion

namespace {
// The live sources, main thread only.
std::vector<SessionWorkspaceEvents*>& liveSources()
{
    static std::vector<SessionWorkspaceEvents*> sources;
    return sources;
}
}  // namespace

bool busNameMatches(const QString& name, const QStringList& prefixes)
{
    // With the prefix "org.mpris.MediaPlayer2.spotify", the name itself and one ending in
    // "spotify.instance123" match, but "spotifyd" does not. The character after the prefix exists,
    // because an equal name was accepted before it is looked at.
    for (const QString& prefix : prefixes)
        if (name == prefix || (name.startsWith(prefix) && name.at(prefix.size()) == QLatin1Char('.'))) return true;
    return false;
}

std::unique_ptr<WorkspaceEvents> WorkspaceEvents::system()
{
    return std::make_unique<SessionWorkspaceEvents>(QDBusConnection::sessionBus(), QDBusConnection::systemBus());
}

SessionWorkspaceEvents::SessionWorkspaceEvents(QDBusConnection session, QDBusConnection system)
    : session_(std::move(session)), system_(std::move(system))
{
    liveSources().push_back(this);
    if (session_.isConnected()) {
        session_.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                         QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), this,
                         SLOT(nameOwnerChanged(QString, QString, QString)));
        // The empty service name accepts the signal from whichever process sends it on that path
        // and interface.
        for (const ScreenSaver& saver : screenSavers)
            session_.connect(QString(), saver.path, saver.interface, QStringLiteral("ActiveChanged"), this,
                             SLOT(screenSaverActiveChanged(bool)));
    }
    if (system_.isConnected())
        system_.connect(login1Service, login1Path, login1Manager, QStringLiteral("PrepareForSleep"), this,
                        SLOT(prepareForSleep(bool)));
    loginSession_ = new LoginSessionWatch(system_);
    // As a child, the watch is deleted with this object, whose pointer its two callbacks hold.
    loginSession_->setParent(this);
    loginSession_->lockChanged = [this](bool locked) {
        const auto& handler = locked ? handlers_.screenLocked : handlers_.screenUnlocked;
        if (handler) handler();
    };
    loginSession_->activeChanged = [this](bool active) {
        const auto& handler = active ? handlers_.sessionDidBecomeActive : handlers_.sessionDidResignActive;
        if (handler) handler();
    };
    connectScreens();
}

SessionWorkspaceEvents::~SessionWorkspaceEvents() { std::erase(liveSources(), this); }

void SessionWorkspaceEvents::announceDisplayOptionsChanged()
{
    // A handler may make or drop a source; walk a copy and skip the ones gone meanwhile.
    const std::vector<SessionWorkspaceEvents*> sources = liveSources();
    for (SessionWorkspaceEvents* source : sources) {
        // The live list is searched anew on every turn, because a handler run earlier in the loop
        // may have destroyed this source. Sources made meanwhile are not in the copy and are not
        // told.
        if (std::find(liveSources().begin(), liveSources().end(), source) == liveSources().end()) continue;
        if (source->handlers_.accessibilityDisplayOptionsDidChange) source->handlers_.accessibilityDisplayOptionsDidChange();
    }
}

int SessionWorkspaceEvents::screenCount() const
{
    // A program without a GUI application has no screens to ask for and reports 0.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? int(QGuiApplication::screens().size()) : 0;
}

void SessionWorkspaceEvents::connectScreens()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return;
    const auto changed = [this] {
        if (handlers_.screenParametersDidChange) handlers_.screenParametersDidChange();
    };
    // Taken by value into the screenAdded handler, which outlives this function. The connections
    // of a removed screen end with its QScreen.
    const auto follow = [this, changed](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, changed);
        connect(screen, &QScreen::logicalDotsPerInchChanged, this, changed);
    };
    // Screens present at the start are followed without a report; one added later is followed and
    // reported.
    for (QScreen* screen : QGuiApplication::screens()) follow(screen);
    connect(app, &QGuiApplication::screenAdded, this, [follow, changed](QScreen* screen) {
        follow(screen);
        changed();
    });
    connect(app, &QGuiApplication::screenRemoved, this, changed);
}

void SessionWorkspaceEvents::nameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner)
{
    // Only a name that loses its owner for good tells of a quit; a hand-over to a new owner does not.
    if (!oldOwner.isEmpty() && newOwner.isEmpty() && handlers_.applicationTerminated) {
        for (const WatchedApplication& app : watched_)
            if (busNameMatches(name, app.busNamePrefixes)) {
                handlers_.applicationTerminated(app.bundleID);
                break;
            }
    }
    // A player may come already playing and say nothing until its next change: its arrival is news too.
    if (oldOwner != newOwner && name.startsWith(QLatin1StringView("org.mpris.MediaPlayer2.")) && handlers_.mediaPlayerChanged)
        handlers_.mediaPlayerChanged(name);
}

void SessionWorkspaceEvents::screenSaverActiveChanged(bool active)
{
    // The screen saver handler runs before the one for the displays, and either may be unset.
    const auto& saver = active ? handlers_.screenSaverDidStart : handlers_.screenSaverDidStop;
    if (saver) saver();
    const auto& handler = active ? handlers_.screensDidSleep : handlers_.screensDidWake;
    if (handler) handler();
}

void SessionWorkspaceEvents::prepareForSleep(bool sleeping)
{
    // The signal comes with true before the computer sleeps and with false after it resumes; only
    // the second is passed on.
    if (!sleeping && handlers_.didWake) handlers_.didWake();
}

#include "WorkspaceEvents.h"

#include "UserDefaults.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QScreen>

#include <unistd.h>

namespace {

const QString login1Service = QStringLiteral("org.freedesktop.login1");
const QString login1Path = QStringLiteral("/org/freedesktop/login1");
const QString login1Manager = QStringLiteral("org.freedesktop.login1.Manager");
const QString login1Session = QStringLiteral("org.freedesktop.login1.Session");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// The desktops' screen savers announce the same signal under their own names.
struct ScreenSaver {
    QString path, interface;
};
const ScreenSaver screenSavers[] = {
    {QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("org.freedesktop.ScreenSaver")},
    {QStringLiteral("/ScreenSaver"), QStringLiteral("org.freedesktop.ScreenSaver")},
    {QStringLiteral("/org/gnome/ScreenSaver"), QStringLiteral("org.gnome.ScreenSaver")},
    {QStringLiteral("/org/mate/ScreenSaver"), QStringLiteral("org.mate.ScreenSaver")},
    {QStringLiteral("/org/cinnamon/ScreenSaver"), QStringLiteral("org.cinnamon.ScreenSaver")},
};

}  // namespace

namespace LoginSession {

// Our login session's object: by our process, else by the session id the login manager gave us.
QString objectPath(const QDBusConnection& system)
{
    if (!system.isConnected()) return {};
    QDBusMessage byPID = QDBusMessage::createMethodCall(login1Service, login1Path, login1Manager,
                                                        QStringLiteral("GetSessionByPID"));
    byPID << uint(::getpid());
    byPID.setAutoStartService(false);
    QDBusReply<QDBusObjectPath> reply = system.call(byPID, QDBus::Block, 1000);
    if (reply.isValid()) return reply.value().path();
    const QByteArray id = qgetenv("XDG_SESSION_ID");
    if (id.isEmpty()) return {};
    QDBusMessage byID = QDBusMessage::createMethodCall(login1Service, login1Path, login1Manager, QStringLiteral("GetSession"));
    byID << QString::fromLocal8Bit(id);
    byID.setAutoStartService(false);
    reply = system.call(byID, QDBus::Block, 1000);
    return reply.isValid() ? reply.value().path() : QString();
}

bool isLocked(const QDBusConnection& system, const QString& sessionPath)
{
    if (!system.isConnected() || sessionPath.isEmpty()) return false;
    QDBusMessage get = QDBusMessage::createMethodCall(login1Service, sessionPath, propertiesInterface, QStringLiteral("Get"));
    get << login1Session << QStringLiteral("LockedHint");
    get.setAutoStartService(false);
    const QDBusReply<QDBusVariant> reply = system.call(get, QDBus::Block, 1000);
    return reply.isValid() && reply.value().variant().typeId() == QMetaType::Bool && reply.value().variant().toBool();
}

}  // namespace LoginSession

namespace ReduceMotion {
QString key() { return QStringLiteral("reduceMotion"); }
bool switchIsOn(const UserDefaults& defaults) { return defaults.boolForKey(key()); }
bool isEnabled(const UserDefaults& defaults) { return switchIsOn(defaults) || desktopSetting().value_or(false); }
bool isEnabled() { return isEnabled(UserDefaults::standard()); }
void setEnabled(bool enabled)
{
    if (switchIsOn(UserDefaults::standard()) == enabled) return;
    (void)UserDefaults::standard().set(enabled, key());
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
        for (const ScreenSaver& saver : screenSavers)
            session_.connect(QString(), saver.path, saver.interface, QStringLiteral("ActiveChanged"), this,
                             SLOT(screenSaverActiveChanged(bool)));
    }
    if (system_.isConnected()) {
        system_.connect(login1Service, login1Path, login1Manager, QStringLiteral("PrepareForSleep"), this,
                        SLOT(prepareForSleep(bool)));
        sessionPath_ = LoginSession::objectPath(system_);
        if (!sessionPath_.isEmpty()) {
            system_.connect(login1Service, sessionPath_, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                            SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
            system_.connect(login1Service, sessionPath_, login1Session, QStringLiteral("Lock"), this, SLOT(sessionLocked()));
            system_.connect(login1Service, sessionPath_, login1Session, QStringLiteral("Unlock"), this, SLOT(sessionUnlocked()));
            locked_ = LoginSession::isLocked(system_, sessionPath_);
        }
    }
    connectScreens();
}

SessionWorkspaceEvents::~SessionWorkspaceEvents() { std::erase(liveSources(), this); }

void SessionWorkspaceEvents::announceDisplayOptionsChanged()
{
    // A handler may make or drop a source; walk a copy and skip the ones gone meanwhile.
    const std::vector<SessionWorkspaceEvents*> sources = liveSources();
    for (SessionWorkspaceEvents* source : sources) {
        if (std::find(liveSources().begin(), liveSources().end(), source) == liveSources().end()) continue;
        if (source->handlers_.accessibilityDisplayOptionsDidChange) source->handlers_.accessibilityDisplayOptionsDidChange();
    }
}

int SessionWorkspaceEvents::screenCount() const
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? int(QGuiApplication::screens().size()) : 0;
}

void SessionWorkspaceEvents::connectScreens()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return;
    const auto changed = [this] {
        if (handlers_.screenParametersDidChange) handlers_.screenParametersDidChange();
    };
    const auto follow = [this, changed](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, changed);
        connect(screen, &QScreen::logicalDotsPerInchChanged, this, changed);
    };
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
    const auto& saver = active ? handlers_.screenSaverDidStart : handlers_.screenSaverDidStop;
    if (saver) saver();
    const auto& handler = active ? handlers_.screensDidSleep : handlers_.screensDidWake;
    if (handler) handler();
}

void SessionWorkspaceEvents::sessionLocked() { setLocked(true); }
void SessionWorkspaceEvents::sessionUnlocked() { setLocked(false); }

// The login manager both asks the locker to lock ("Lock") and records what the locker did
// ("LockedHint"); either may come alone, and each state is reported once.
void SessionWorkspaceEvents::setLocked(bool locked)
{
    if (locked == locked_) return;
    locked_ = locked;
    const auto& handler = locked ? handlers_.screenLocked : handlers_.screenUnlocked;
    if (handler) handler();
}

void SessionWorkspaceEvents::sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                                      const QStringList&)
{
    if (interface != login1Session) return;
    const QVariant lockedHint = changed.value(QStringLiteral("LockedHint"));
    if (lockedHint.typeId() == QMetaType::Bool) setLocked(lockedHint.toBool());
    if (!changed.contains(QStringLiteral("Active"))) return;
    const bool active = changed.value(QStringLiteral("Active")).toBool();
    if (active == sessionActive_) return;
    sessionActive_ = active;
    const auto& handler = active ? handlers_.sessionDidBecomeActive : handlers_.sessionDidResignActive;
    if (handler) handler();
}

void SessionWorkspaceEvents::prepareForSleep(bool sleeping)
{
    if (!sleeping && handlers_.didWake) handlers_.didWake();
}

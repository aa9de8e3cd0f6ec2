// The desktop's own reduce-motion setting, read off the main thread and followed where the desktop
// says it changed.

#include "WorkspaceEvents.h"

#include "Gsettings.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QThreadPool>

#include <atomic>

namespace ReduceMotion {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString reducedMotion = QStringLiteral("reduced-motion");

// 0: not read or says nothing, 1: motion as usual, 2: less motion.
std::atomic<int> desktop{0};

QString kdeglobalsPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(QStringLiteral("kdeglobals"));
}

std::optional<bool> readPortal()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::nullopt;
    // Newer portals answer ReadOne with the value; older ones only Read, with the value wrapped once more.
    for (const QString method : {QStringLiteral("ReadOne"), QStringLiteral("Read")}) {
        QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
        call << appearance << reducedMotion;
        const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) continue;
        QVariant value = reply.arguments().constFirst();
        while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
            value = value.value<QDBusVariant>().variant();
        return fromPortal(value);
    }
    return std::nullopt;
}

std::optional<bool> readGnome()
{
    return gsettingsValue(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"), 2000)
        .and_then(fromGnomeAnimations);
}

// Less motion when any of the desktop's places asks for it.
std::optional<bool> readDesktop()
{
    std::optional<bool> said;
    for (const std::optional<bool> reading : {readPortal(), readGnome(), fromPlasmaGlobals(kdeglobalsPath())}) {
        if (!reading) continue;
        said = said.value_or(false) || *reading;
    }
    return said;
}

}  // namespace

namespace detail {

class Follower : public QObject {
    Q_OBJECT
public:
    QFileSystemWatcher files;
    bool reading = false;
    bool again = false;

    Follower()
    {
        // Any sender: the portal may start after us, and a change it did not send only costs a reading.
        QDBusConnection::sessionBus().connect(QString(), portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                                              SLOT(settingChanged(QString, QString, QDBusVariant)));
        watch();
        connect(&files, &QFileSystemWatcher::fileChanged, this, [this] { read(); });
        connect(&files, &QFileSystemWatcher::directoryChanged, this, [this] { read(); });
    }

    // Plasma writes its settings file anew by renaming, which ends a watch on the file itself; the
    // folder's watch sees it come back.
    void watch()
    {
        const QString path = kdeglobalsPath();
        if (QFileInfo::exists(path) && !files.files().contains(path)) files.addPath(path);
        const QString folder = QFileInfo(path).absolutePath();
        if (QFileInfo::exists(folder) && !files.directories().contains(folder)) files.addPath(folder);
    }

    // One reading at a time, in order; a change meanwhile reads once more after it.
    void read()
    {
        watch();
        if (reading) {
            again = true;
            return;
        }
        reading = true;
        QPointer<detail::Follower> self = this;
        QThreadPool::globalInstance()->start([self] {
            const std::optional<bool> said = readDesktop();
            QMetaObject::invokeMethod(QCoreApplication::instance(), [self, said] {
                if (!self) return;
                self->reading = false;
                const int value = said ? (*said ? 2 : 1) : 0;
                if (desktop.exchange(value) != value) SessionWorkspaceEvents::announceDisplayOptionsChanged();
                if (self->again) {
                    self->again = false;
                    self->read();
                }
            });
        });
    }

public slots:
    void settingChanged(const QString& space, const QString& key, const QDBusVariant&)
    {
        if (space == appearance && key == reducedMotion) read();
    }
};

}  // namespace detail

std::optional<bool> desktopSetting()
{
    switch (desktop.load()) {
    case 1: return false;
    case 2: return true;
    default: return std::nullopt;
    }
}

void followDesktop()
{
    static detail::Follower* follower = [] {
        auto* f = new detail::Follower;
        f->setParent(QCoreApplication::instance());
        return f;
    }();
    follower->read();
}

std::optional<bool> fromPortal(const QVariant& value)
{
    bool ok = false;
    const uint number = value.toUInt(&ok);
    if (!ok || number > 1) return std::nullopt;
    return number == 1;
}

std::optional<bool> fromGnomeAnimations(const QString& printed)
{
    const QString word = printed.trimmed();
    if (word == QStringLiteral("true")) return false;
    if (word == QStringLiteral("false")) return true;
    return std::nullopt;
}

std::optional<bool> fromPlasmaGlobals(const QString& kdeglobalsPath)
{
    if (!QFileInfo::exists(kdeglobalsPath)) return std::nullopt;
    const QSettings globals(kdeglobalsPath, QSettings::IniFormat);
    const QVariant factor = globals.value(QStringLiteral("KDE/AnimationDurationFactor"));
    if (!factor.isValid()) return std::nullopt;
    bool ok = false;
    const double value = factor.toString().toDouble(&ok);
    if (!ok) return std::nullopt;
    return value == 0;
}

}  // namespace ReduceMotion

#include "DesktopMotion.moc"

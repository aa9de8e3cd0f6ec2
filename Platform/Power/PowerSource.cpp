#include "PowerSource.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace {

const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString upowerPath = QStringLiteral("/org/freedesktop/UPower");
const QString upowerInterface = QStringLiteral("org.freedesktop.UPower");

// The power-profiles daemon moved under UPower's name; both names are asked.
struct ProfilesDaemon {
    QString service, path, interface;
};
const ProfilesDaemon profileDaemons[] = {
    {QStringLiteral("org.freedesktop.UPower.PowerProfiles"), QStringLiteral("/org/freedesktop/UPower/PowerProfiles"),
     QStringLiteral("org.freedesktop.UPower.PowerProfiles")},
    {QStringLiteral("net.hadess.PowerProfiles"), QStringLiteral("/net/hadess/PowerProfiles"),
     QStringLiteral("net.hadess.PowerProfiles")},
};

constexpr int callTimeoutMs = 1000;

std::optional<QVariant> readProperty(const QDBusConnection& bus, const QString& service, const QString& path,
                                 const QString& interface, const QString& name)
{
    if (!bus.isConnected() || !bus.interface()) return std::nullopt;
    const QDBusReply<bool> present = bus.interface()->isServiceRegistered(service);
    if (!present.isValid() || !present.value()) return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, propertiesInterface, QStringLiteral("Get"));
    call << interface << name;
    call.setAutoStartService(false);
    const QDBusMessage reply = bus.call(call, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

}  // namespace

QString DaemonPowerSource::upowerService() { return QStringLiteral("org.freedesktop.UPower"); }
QString DaemonPowerSource::powerProfilesService() { return profileDaemons[1].service; }
QString DaemonPowerSource::powerSaverProfile() { return QStringLiteral("power-saver"); }

std::unique_ptr<PowerSource> PowerSource::system()
{
    return std::make_unique<DaemonPowerSource>(QDBusConnection::systemBus());
}

DaemonPowerSource::DaemonPowerSource(QDBusConnection connection) : connection_(std::move(connection))
{
    if (!connection_.isConnected()) return;
    connection_.connect(upowerService(), upowerPath, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                        SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    QStringList services{upowerService()};
    for (const ProfilesDaemon& d : profileDaemons) {
        connection_.connect(d.service, d.path, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                            SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
        services << d.service;
    }
    // A daemon that starts or stops later changes the answers too.
    auto* watcher = new QDBusServiceWatcher(this);
    watcher->setConnection(connection_);
    watcher->setWatchedServices(services);
    watcher->setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &DaemonPowerSource::ownerChanged);
    readAll();
}

bool DaemonPowerSource::degradedByHeat(const QString& reasons)
{
    for (const QString& reason : reasons.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (reason.trimmed() == QStringLiteral("high-operating-temperature")) return true;
    return false;
}

void DaemonPowerSource::readAll()
{
    bool lowPower = false;
    bool overheating = false;
    for (const ProfilesDaemon& d : profileDaemons)
        if (const auto profile = readProperty(connection_, d.service, d.path, d.interface, QStringLiteral("ActiveProfile"))) {
            lowPower = profile->toString() == powerSaverProfile();
            const auto degraded = readProperty(connection_, d.service, d.path, d.interface, QStringLiteral("PerformanceDegraded"));
            overheating = degraded && degradedByHeat(degraded->toString());
            break;
        }
    const auto battery = readProperty(connection_, upowerService(), upowerPath, upowerInterface, QStringLiteral("OnBattery"));
    update(lowPower, battery && battery->toBool(), overheating);
}

void DaemonPowerSource::update(bool lowPower, bool onBattery, bool overheating)
{
    if (lowPower == lowPower_ && onBattery == onBattery_ && overheating == overheating_) return;
    lowPower_ = lowPower;
    onBattery_ = onBattery;
    overheating_ = overheating;
    if (handler_) handler_();
}

void DaemonPowerSource::propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&)
{
    bool lowPower = lowPower_;
    bool onBattery = onBattery_;
    bool overheating = overheating_;
    if (interface == upowerInterface && changed.contains(QStringLiteral("OnBattery")))
        onBattery = changed.value(QStringLiteral("OnBattery")).toBool();
    for (const ProfilesDaemon& d : profileDaemons) {
        if (interface != d.interface) continue;
        if (changed.contains(QStringLiteral("ActiveProfile")))
            lowPower = changed.value(QStringLiteral("ActiveProfile")).toString() == powerSaverProfile();
        if (changed.contains(QStringLiteral("PerformanceDegraded")))
            overheating = degradedByHeat(changed.value(QStringLiteral("PerformanceDegraded")).toString());
    }
    update(lowPower, onBattery, overheating);
}

void DaemonPowerSource::ownerChanged(const QString&, const QString&, const QString&) { readAll(); }

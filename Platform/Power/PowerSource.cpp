/*
 * Keeps the low-power, battery and heat values current from UPower and the power-profiles daemon
 * over D-Bus. The constructor subscribes to change signals and then sends each daemon one
 * asynchronous question. Replies collect in answers_ and are weighed by answered(), while signals
 * go through propertiesChanged(); both end in update(), which alone writes the three values and
 * runs the handler. When a daemon comes or goes, a new reading starts, and its number in reading_
 * shuts out late replies to earlier ones.
 */
#include "PowerSource.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

namespace {

const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString upowerPath = QStringLiteral("/org/freedesktop/UPower");
const QString upowerInterface = QStringLiteral("org.freedesktop.UPower");

// The power-profiles daemon moved under UPower's name; both names are asked.
struct ProfilesDaemon {
    QString service, path, interface;
};
// The order is the order of preference in answered(), and entry i fills slot i + 1 of answers_.
// powerProfilesService() also relies on it, as it takes entry 1.
const ProfilesDaemon profileDaemons[] = {
    {QStringLiteral("org.freedesktop.UPower.PowerProfiles"), QStringLiteral("/org/freedesktop/UPower/PowerProfiles"),
     QStringLiteral("org.freedesktop.UPower.PowerProfiles")},
    {QStringLiteral("net.hadess.PowerProfiles"), QStringLiteral("/net/hadess/PowerProfiles"),
     QStringLiteral("net.hadess.PowerProfiles")},
};

// A call that runs out of time finishes with an error and counts as failed, so a daemon that hangs
// holds back the names after it for a second at most.
constexpr int callTimeoutMs = 1000;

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
    // Subscribing comes before readAll(), so that a change made just after a daemon has answered
    // is not missed.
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
    // Reports a name gaining, losing or changing its owner, so one signal covers start, stop and
    // handover.
    watcher->setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &DaemonPowerSource::ownerChanged);
    readAll();
}

bool DaemonPowerSource::degradedByHeat(const QString& reasons)
{
    // Entries are compared whole, after trimming: "lap-detected, high-operating-temperature" gives
    // true, while an empty string has no entries and gives false.
    for (const QString& reason : reasons.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (reason.trimmed() == QStringLiteral("high-operating-temperature")) return true;
    return false;
}

// Each daemon is asked for all its values in one call, so that its answer and its change signals
// keep their order: an answer older than a change arrives before it.
void DaemonPowerSource::readAll()
{
    // The new number must be set before the calls go out, since ask() captures it. The slots are
    // emptied here, but the three public values stay as they are until answers replace them.
    ++reading_;
    answers_.assign(1 + std::size(profileDaemons), {});
    ask(0, upowerService(), upowerPath, upowerInterface);
    for (std::size_t i = 0; i < std::size(profileDaemons); ++i)
        ask(1 + i, profileDaemons[i].service, profileDaemons[i].path, profileDaemons[i].interface);
}

void DaemonPowerSource::ask(std::size_t answer, const QString& service, const QString& path, const QString& interface)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, propertiesInterface, QStringLiteral("GetAll"));
    call << interface;
    // Asking must not launch a daemon that is not running; its absence comes back as an error and
    // marks the slot failed.
    call.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(call, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, answer, reading = reading_] {
        // Comes before the early return, so that watchers of outdated readings are freed too.
        watcher->deleteLater();
        // The answers to a reading asked for again meanwhile are older than the new one's.
        if (reading != reading_) return;
        const QDBusPendingReply<QVariantMap> reply = *watcher;
        // A reply whose type is not a property map is invalid as well, and counts as failed.
        answers_[answer].state = reply.isValid() ? Answer::State::answered : Answer::State::failed;
        if (reply.isValid()) answers_[answer].properties = reply.value();
        answered();
    });
}

// The first of the profile daemons' names that answers counts, once those before it have failed.
void DaemonPowerSource::answered()
{
    const Answer& battery = answers_.front();
    // While UPower has not answered, the last known value stands. After a failure the map is
    // empty, so the lookup gives false.
    const bool onBattery = battery.state == Answer::State::waiting ? onBattery_ : battery.properties.value(QStringLiteral("OnBattery")).toBool();
    for (auto profile = answers_.begin() + 1; profile != answers_.end(); ++profile) {
        // A preferred name may still answer, so the profile values stay as they are, but the
        // battery value goes through already. With slots {answered, waiting, answered}, the last
        // answer is held until the middle one is settled.
        if (profile->state == Answer::State::waiting) return update(lowPower_, onBattery, overheating_);
        if (profile->state == Answer::State::failed) continue;
        return update(profile->properties.value(QStringLiteral("ActiveProfile")).toString() == powerSaverProfile(), onBattery,
                      degradedByHeat(profile->properties.value(QStringLiteral("PerformanceDegraded")).toString()));
    }
    // No profile daemon answered, so values left from one that has stopped are cleared.
    update(false, onBattery, false);
}

void DaemonPowerSource::update(bool lowPower, bool onBattery, bool overheating)
{
    // Without a real change the handler stays quiet; several values changing together run it once,
    // after all three are stored.
    if (lowPower == lowPower_ && onBattery == onBattery_ && overheating == overheating_) return;
    lowPower_ = lowPower;
    onBattery_ = onBattery;
    overheating_ = overheating;
    if (handler_) handler_();
}

void DaemonPowerSource::propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&)
{
    // A change signal names just the properties that changed, so the others start from their
    // current values.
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
    // An answer that came in before the change and still waits for the daemons named before its own
    // is out of date by now.
    for (std::size_t i = 0; i < answers_.size(); ++i) {
        const QString& answerInterface = i == 0 ? upowerInterface : profileDaemons[i - 1].interface;
        // A waiting slot needs no patch, because its reply arrives after this signal and already
        // holds the change. If a stored answer says "power-saver" and the signal says "balanced",
        // the stored one becomes "balanced", and answered() finds that when the names before it
        // fail.
        if (interface == answerInterface && answers_[i].state == Answer::State::answered) answers_[i].properties.insert(changed);
    }
    update(lowPower, onBattery, overheating);
}

// Reads all daemons again, not just the one named, because a profile daemon that comes or goes can
// change which of the names counts.
void DaemonPowerSource::ownerChanged(const QString&, const QString&, const QString&) { readAll(); }

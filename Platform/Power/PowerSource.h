#pragma once
// Low Power Mode, heat and the battery: the power-profiles daemon's "power-saver" profile stands for
// Low Power Mode and its performance held back for "high-operating-temperature" for a machine under
// thermal pressure, UPower's OnBattery for running on battery. All read false when the daemon is absent.
// The values are kept current from the daemons' change signals, so reading them costs nothing; until
// the daemons' first answers are in (they are asked without waiting), they read false too.

#include <QDBusConnection>
#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class PowerSource {
public:
    using ChangeHandler = std::function<void()>;

    virtual ~PowerSource() = default;

    virtual bool isLowPowerModeEnabled() const = 0;
    virtual bool onBatteryPower() const = 0;
    // The machine is running hot enough that the daemon holds its performance back.
    virtual bool isOverheating() const = 0;
    // Runs on the main thread after any of the values changed.
    virtual void setChangeHandler(ChangeHandler handler) = 0;

    // The daemons on the system bus.
    static std::unique_ptr<PowerSource> system();
};

// Follows the power-profiles daemon and UPower on a bus connection.
class DaemonPowerSource final : public QObject, public PowerSource {
    Q_OBJECT
public:
    explicit DaemonPowerSource(QDBusConnection connection);

    bool isLowPowerModeEnabled() const override { return lowPower_; }
    bool onBatteryPower() const override { return onBattery_; }
    bool isOverheating() const override { return overheating_; }
    void setChangeHandler(ChangeHandler handler) override { handler_ = std::move(handler); }

    // Whether the daemon's "PerformanceDegraded" reasons (comma-separated) include the heat.
    static bool degradedByHeat(const QString& reasons);

    static QString upowerService();        // "org.freedesktop.UPower"
    static QString powerProfilesService(); // "net.hadess.PowerProfiles"
    static QString powerSaverProfile();    // "power-saver"

private slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
    void ownerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    // One daemon's answer to the reading asked for last: its properties, once it answered.
    struct Answer {
        enum class State { waiting, failed, answered } state = State::waiting;
        QVariantMap properties;
    };

    // Asks every daemon for all its values at once, without waiting: the answers come in one by one.
    void readAll();
    void ask(std::size_t answer, const QString& service, const QString& path, const QString& interface);
    void answered();
    void update(bool lowPower, bool onBattery, bool overheating);

    QDBusConnection connection_;
    bool lowPower_ = false;
    bool onBattery_ = false;
    bool overheating_ = false;
    ChangeHandler handler_;
    quint64 reading_ = 0;
    std::vector<Answer> answers_;  // UPower's, then the profile daemons' in the order of their names
};

// A power source whose values the test sets; changing one through set() runs the handler.
class TestPowerSource final : public PowerSource {
public:
    bool lowPower = false;
    bool battery = false;
    bool hot = false;

    bool isLowPowerModeEnabled() const override { return lowPower; }
    bool onBatteryPower() const override { return battery; }
    bool isOverheating() const override { return hot; }
    void setChangeHandler(ChangeHandler handler) override { handler_ = std::move(handler); }

    void set(bool lowPowerMode, bool onBattery)
    {
        lowPower = lowPowerMode;
        battery = onBattery;
        if (handler_) handler_();
    }
    void setOverheating(bool overheating)
    {
        hot = overheating;
        if (handler_) handler_();
    }

private:
    ChangeHandler handler_;
};

#pragma once
// The display's sleep as the full-screen turntable deals with it: keeping the display lit while the
// turntable plays (the session's screen-saver inhibit; its cookie is the hold's id), which other
// programs keep it lit (the login manager's idle inhibitors and the session's own: GNOME's session
// manager, Plasma's power management; each holder named by an application id),
// after how many minutes the display would sleep, and whether the screen is locked or asleep now.
// None of it waits for the desktop: its answers are what was read last, read again in the background.

#include <QDBusConnection>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DisplaySleep {
public:
    virtual ~DisplaySleep() = default;

    // Asks the desktop to keep the display awake; the hold's id, or nothing when there is nobody to
    // ask. The desktop answers later: a hold it refuses holds nothing, and one released before its
    // answer is given back as soon as it is granted.
    virtual std::optional<quint32> keepAwake(const QString& reason) = 0;
    virtual void release(quint32 id) = 0;
    // The application ids of the other processes that keep the display awake, one per process (absent
    // for a process no id is known for); empty when the list cannot be read.
    virtual std::vector<std::optional<QString>> holders() = 0;
    // Minutes until the display sleeps without input (0: never); nothing when unknown.
    virtual std::optional<int> sleepMinutes() = 0;
    virtual bool isLocked() = 0;
    virtual bool displayAsleep() = 0;
    // Whether the answers above are current. Each question asks for a fresh reading in the
    // background and is answered from the last one: before the first reading is in, or when the last
    // is more than a few seconds old, they are what was known (at first: nobody holds the display,
    // unlocked, awake, minutes unknown) and this is false.
    virtual bool isCurrent() { return true; }

    // The session's screen saver and the login manager on their buses, the X server's power management.
    static std::unique_ptr<DisplaySleep> system();
};

// The application id that a running program's process name stands for, from a small table of the
// players and browsers the idle rules know; nothing for any other program.
std::optional<QString> applicationID(const QString& processName);

// One of the login manager's inhibitors.
struct Inhibitor {
    QString what;  // ":"-separated: "idle", "sleep", "shutdown", ...
    QString mode;  // "block" or "delay"
    quint32 pid = 0;
};

// The holders among the inhibitors: those that block idling, not this process, each process once, in
// the list's order, each named through `processName` and the table above.
std::vector<std::optional<QString>> displayHolders(const std::vector<Inhibitor>& inhibitors, quint32 ownPID,
                                                   const std::function<std::optional<QString>(quint32 pid)>& processName);

// One of the session's own inhibitors (GNOME's session manager, Plasma's power management), which is
// where a program that asks the session's screen saver to stay off is listed.
struct SessionInhibitor {
    QString program;  // the application id or name the program gave
    bool blocksIdle = true;
};

// The program a session inhibitor names, as an application id: its name, a desktop file's name or a
// reverse-domain id ("Google Chrome", "chromium.desktop", "org.chromium.Chromium") through the table
// above; nothing for a program the table does not know.
std::optional<QString> programApplicationID(const QString& program);

// The holders among the session's inhibitors: those that block idling, not this program ("Rudodor"),
// each program once, in the list's order.
std::vector<std::optional<QString>> sessionHolders(const std::vector<SessionInhibitor>& inhibitors);

// The display-sleep minutes from the X server's power-management timeouts (the first of standby,
// suspend and off that is set, in seconds); nothing when power management is off or all are unset.
std::optional<int> dpmsMinutes(bool enabled, quint16 standby, quint16 suspend, quint16 off);

class LoginSessionWatch;

class SessionDisplaySleep final : public DisplaySleep {
public:
    SessionDisplaySleep(QDBusConnection session, QDBusConnection system);
    // Gives back the holds still kept. Waits for a reading under way to stop, at most one call's time
    // limit: only when the program ends.
    ~SessionDisplaySleep() override;

    std::optional<quint32> keepAwake(const QString& reason) override;
    void release(quint32 id) override;
    std::vector<std::optional<QString>> holders() override;
    std::optional<int> sleepMinutes() override;
    bool isLocked() override;
    bool displayAsleep() override;
    bool isCurrent() override;

    // How old a reading may be and still count as current, in seconds.
    static constexpr double currentFor = 3;

private:
    struct Holds;
    class Reader;

    QDBusConnection session_;
    std::shared_ptr<Holds> holds_;
    std::unique_ptr<Reader> reader_;
    std::unique_ptr<LoginSessionWatch> lock_;
};

// Answers what the test sets and records the holds.
class TestDisplaySleep final : public DisplaySleep {
public:
    bool refuse = false;
    quint32 nextID = 1;
    std::vector<quint32> held;  // ids kept now
    int created = 0;
    std::vector<std::optional<QString>> others;
    std::optional<int> minutes;
    bool locked = false;
    bool asleep = false;
    bool current = true;

    std::optional<quint32> keepAwake(const QString&) override
    {
        if (refuse) return std::nullopt;
        ++created;
        held.push_back(nextID);
        return nextID++;
    }
    void release(quint32 id) override { std::erase(held, id); }
    std::vector<std::optional<QString>> holders() override { return others; }
    std::optional<int> sleepMinutes() override { return minutes; }
    bool isLocked() override { return locked; }
    bool displayAsleep() override { return asleep; }
    bool isCurrent() override { return current; }
};

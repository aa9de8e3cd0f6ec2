#pragma once
// Events of the desktop session the main program follows: an application quitting, the displays
// going to sleep and waking, the login session becoming inactive and active again, the computer
// waking from sleep, the screens changing and the reduce-motion setting changing. Each source that
// a desktop lacks simply never fires.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <memory>
#include <vector>

class UserDefaults;

struct WorkspaceHandlers {
    std::function<void(const QString& bundleID)> applicationTerminated;
    // A media player came onto the session bus, left it or was handed to another process (its
    // "org.mpris.MediaPlayer2.*" name changed owner). Runs after applicationTerminated.
    std::function<void(const QString& busName)> mediaPlayerChanged;
    std::function<void()> screensDidSleep;
    std::function<void()> screensDidWake;
    std::function<void()> sessionDidResignActive;
    std::function<void()> sessionDidBecomeActive;
    std::function<void()> didWake;
    std::function<void()> accessibilityDisplayOptionsDidChange;
    std::function<void()> screenParametersDidChange;
    // The login session's screen was locked or unlocked.
    std::function<void()> screenLocked;
    std::function<void()> screenUnlocked;
    // The desktop's own screen saver started or stopped (it also reports the screens asleep and awake).
    std::function<void()> screenSaverDidStart;
    std::function<void()> screenSaverDidStop;
};

// An application known by the bus names it owns while it runs.
struct WatchedApplication {
    QString bundleID;
    QStringList busNamePrefixes;  // "org.mpris.MediaPlayer2.spotify" also matches ".instance123"
};

class WorkspaceEvents {
public:
    virtual ~WorkspaceEvents() = default;

    // Handlers run on the main thread; set once, before the events matter.
    virtual void setHandlers(WorkspaceHandlers handlers) = 0;
    // The applications whose quitting is reported (every media player's coming and going is).
    virtual void watch(std::vector<WatchedApplication> applications) = 0;
    virtual int screenCount() const = 0;

    // The session bus for quitting applications and the screen saver, the system bus for logind,
    // the application's screens.
    static std::unique_ptr<WorkspaceEvents> system();
};

// Keeping motion down: the desktop's own setting where it has one (the settings portal's
// "reduced-motion", GNOME's "enable-animations" off, Plasma's "AnimationDurationFactor" 0), and the
// program's own switch, which stands in where the desktop says nothing; either one turns it on.
namespace ReduceMotion {
QString key();  // "reduceMotion"
bool isEnabled(const UserDefaults& defaults);
bool isEnabled();  // the standard defaults
// The program's own switch alone.
bool switchIsOn(const UserDefaults& defaults);
// Stores the choice in the standard defaults and tells every session-event source of this process,
// whose handlers then read it again: the desktop announces no change of a setting that is ours.
void setEnabled(bool enabled);

// What the desktop says, as last read: true when it asks for less motion, false when it asks for
// none, nothing when it says nothing or has not been read yet.
std::optional<bool> desktopSetting();
// Reads the desktop's setting now, and again whenever the settings portal or Plasma's settings file
// say it changed; the tools and the bus are asked on a thread of their own, and every session-event
// source hears of a change. Main thread; once per process.
void followDesktop();

// The readings behind it, each nothing when the desktop says nothing: the portal's value (1: less
// motion), gsettings' printed "enable-animations", and Plasma's settings file.
std::optional<bool> fromPortal(const QVariant& value);
std::optional<bool> fromGnomeAnimations(const QString& printed);
std::optional<bool> fromPlasmaGlobals(const QString& kdeglobalsPath);
}  // namespace ReduceMotion

// This process's login session on the login manager, followed without waiting: its object path is
// asked for (by our process, else by the session id the login manager gave us), then whether its
// screen is locked is read, and its lock and activity are followed through its signals.
class LoginSessionWatch final : public QObject {
    Q_OBJECT
public:
    explicit LoginSessionWatch(QDBusConnection system);

    // Whether the session says its screen is locked; false until known, and when it cannot be read.
    bool isLocked() const { return locked_; }
    // Whether the first reading is in, or there turned out to be nothing to read.
    bool isKnown() const { return known_; }

    // Run on the changes after the first reading, each state once: the screen locked or unlocked, the
    // session became active or inactive.
    std::function<void(bool locked)> lockChanged;
    std::function<void(bool active)> activeChanged;

private slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
    void sessionLocked();
    void sessionUnlocked();

private:
    void found(const QString& path);
    void setLocked(bool locked);

    QDBusConnection system_;
    bool locked_ = false;
    bool known_ = false;
    bool active_ = true;
};

// Whether a bus name belongs to an application by one of its prefixes (the name itself, or the name
// followed by a dot and more).
bool busNameMatches(const QString& name, const QStringList& prefixes);

// The desktop session's events over D-Bus and Qt's screens.
class SessionWorkspaceEvents final : public QObject, public WorkspaceEvents {
    Q_OBJECT
public:
    SessionWorkspaceEvents(QDBusConnection session, QDBusConnection system);
    ~SessionWorkspaceEvents() override;
    // Runs accessibilityDisplayOptionsDidChange of every source alive in this process.
    static void announceDisplayOptionsChanged();

    void setHandlers(WorkspaceHandlers handlers) override { handlers_ = std::move(handlers); }
    void watch(std::vector<WatchedApplication> applications) override { watched_ = std::move(applications); }
    int screenCount() const override;

private slots:
    void nameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
    void screenSaverActiveChanged(bool active);
    void prepareForSleep(bool sleeping);

private:
    void connectScreens();

    QDBusConnection session_;
    QDBusConnection system_;
    LoginSessionWatch* loginSession_ = nullptr;
    WorkspaceHandlers handlers_;
    std::vector<WatchedApplication> watched_;
};

// Fires only what the test tells it to.
class TestWorkspaceEvents final : public WorkspaceEvents {
public:
    WorkspaceHandlers handlers;
    std::vector<WatchedApplication> watched;
    int screens = 1;

    void setHandlers(WorkspaceHandlers h) override { handlers = std::move(h); }
    void watch(std::vector<WatchedApplication> applications) override { watched = std::move(applications); }
    int screenCount() const override { return screens; }
};

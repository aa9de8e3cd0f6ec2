#pragma once
// The main program's application object: it owns the long-lived parts of the process, runs the launch
// sequence (single instance, then the launch tasks in their fixed order), answers addresses and
// hand-overs from other launches, repairs the widget registration, and lets the player observer
// write its final state at quit. Main thread only.

#include "Alerts.h"
#include "ApplicationMover.h"
#include "InstanceBus.h"
#include "LoginItem.h"
#include "MenuModel.h"
#include "ObserverToken.h"
#include "ShellLinks.h"
#include "Timing/DoubleClickDetector.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DistributedNotifying;
class NotificationCenter;
class UpdateReminder;
class UserDefaults;
class UserNotifying;
class WindowRegistry;

class AppDelegate : public QObject {
    Q_OBJECT
public:
    // The other running copies and what this launch can do to them.
    struct Instances {
        std::function<std::vector<RunningCopy>()> others;
        std::function<bool(const RunningCopy&, const QStringList& urls)> forwardURLs;
        std::function<void(const std::vector<RunningCopy>&)> quitCopies;
        // Returns once everything this process posted on the bus has left it (it is about to exit).
        std::function<void()> settle;
    };

    // Everything the delegate acts through; `real` fills it for this process.
    struct Services {
        UserDefaults* defaults = nullptr;
        DistributedNotifying* distributed = nullptr;
        NotificationCenter* center = nullptr;
        WindowRegistry* windows = nullptr;
        Alerts* alerts = nullptr;
        UserNotifying* userNotifications = nullptr;
        ApplicationMover* mover = nullptr;
        WidgetCenterLink* widgets = nullptr;  // none until the widget centre is wired
        LoginItem* loginItem = nullptr;
        std::function<Date()> now;
        // Runs the work on the main thread after a delay in seconds.
        std::function<void(double seconds, std::function<void()> work)> after;
        QString executablePath;
        // Where the single-instance rule takes an executable to live (this copy's and the running
        // copies' alike); the path itself when empty.
        std::function<QString(const QString& executable)> launchPath;
        QString buildVersion;
        std::function<std::optional<SharedStore>()> openStore;
        // Ends the process with the message (it does not return in the real program).
        std::function<void(const char* message)> fatal;
        ObserverFactory makeObserver;
        Instances instances;
        // Makes the desktop know this copy (its entry and address scheme), as a fresh install would.
        std::function<void()> registerApplication;
        std::function<std::vector<QString>()> installedCopies;
        std::function<void(const QString& copy)> unregisterCopy;
        std::function<bool(const QString& copy)> moveToTrash;
        std::function<void()> quitApplication;
        AutomationLink automation;
        RefusalsLink refusals;
        FullScreenLink fullScreen;
        WallpaperLink wallpaper;
        ShellHooks hooks;
    };

    enum class LaunchOutcome { running, handedOver, moving, stopped };

    explicit AppDelegate(Services services, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The running delegate; null before it exists and after it is gone.
    static AppDelegate* current();

    // The launch sequence; `urls` are the addresses this process was started with. Anything but
    // `running` means the process must end now.
    LaunchOutcome applicationDidFinishLaunching(const QStringList& urls = {});
    // True when the launch goes on; false after a hand-over or a forward.
    bool decideSingleInstance(const QStringList& urls);
    void runLaunchTasks();
    // The quit hook; runs once, however the program ends.
    void applicationWillTerminate();

    // Where addresses come from: a widget's tap over the bus, or the command line of a launch (this
    // one's, or a later launch's handed here). Only taps follow the double-tap rule of the gallery.
    enum class AddressSource { widgetTap, commandLine };
    void handleURLs(const QStringList& urls, AddressSource source);
    void observeHandOvers();
    void showGalleryForHandOff();

    void refreshWidgetRegistration();
    void repairWidget();
    void finishRepair(const std::vector<QString>& notTrashed);
    void howToAddWidget();

    void setOpenAtLogin(bool on);

    void startAutomaticUpdatesAsk(bool welcomeDoneAtLaunch);
    void automaticUpdatesTick();
    const QTimer* automaticUpdatesAsk() const { return automaticUpdatesAsk_.get(); }
    const QTimer* dailyTimer() const { return daily_.get(); }

    // This build cannot update itself: no updater is made or started, no update row shows.
    static constexpr bool updatesEnabled = false;

    ObserverLink* observer() const { return observer_.get(); }
    const std::optional<SharedStore>& store() const { return store_; }
    UpdateReminder& updateReminder() const { return *updateReminder_; }
    const Services& services() const { return s_; }

    // The tray menu as it should look now.
    MenuState menuState() const;
    MenuActions menuActions();

private:
    void post(const QString& name);
    // This copy runs where it would be offered the move into place.
    bool awaitsMove() const;

    Services s_;
    std::unique_ptr<ObserverLink> observer_;
    std::optional<SharedStore> store_;
    DoubleClickDetector widgetClicks_{0.5};
    Date lastHandOff_ = Date::distantPast();
    std::unique_ptr<QTimer> automaticUpdatesAsk_;
    std::unique_ptr<QTimer> daily_;
    bool welcomeDoneAtLaunch_ = false;
    bool terminated_ = false;
    ObserverToken handOver_;
    std::unique_ptr<UpdateReminder> updateReminder_;
};

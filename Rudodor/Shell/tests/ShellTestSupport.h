/*
 * Lets a test run an AppDelegate without touching the desktop and then read back what it did, in
 * order. services() fills AppDelegate::Services with pointers to the fixture's members and lambdas
 * that capture the fixture, so the fixture must stay in place and outlive any delegate built from
 * it. A test sets the fields that script the answers, calls the delegate, compares steps, and
 * calls runDelayed() when postponed work should happen. Alerts are not among the steps; they are
 * kept in ScriptedAlerts.
 */
#pragma once
// A delegate on test doubles: every service records what it was asked into one list of steps, the
// clock is a variable, and delayed work waits in a list until the test runs it.

#include "AppDelegate.h"
#include "NotificationCenter.h"
#include "TestDistributedNotificationCenter.h"
#include "TestSupport.h"
#include "UserDefaults.h"
#include "UserNotificationCenter.h"
#include "WindowRegistry.h"

#include <QTemporaryDir>

#include <deque>

// Holds a pointer to the fixture's list and does not own it, so the list must outlive the
// observer.
struct RecordingObserver : ObserverLink {
    std::vector<QString>* steps;
    explicit RecordingObserver(std::vector<QString>* steps) : steps(steps) {}
    void start() override { steps->push_back(QStringLiteral("observer start")); }
    void finish() override { steps->push_back(QStringLiteral("observer finish")); }
};

struct RecordingWidgets : WidgetCenterLink {
    std::vector<QString>* steps;
    explicit RecordingWidgets(std::vector<QString>* steps) : steps(steps) {}
    void reloadAllTimelines() override { steps->push_back(QStringLiteral("reload timelines")); }
    void reloadAllControls() override { steps->push_back(QStringLiteral("reload controls")); }
    void reloadHost() override { steps->push_back(QStringLiteral("reload host")); }
};

struct ScriptedAlerts : Alerts {
    std::vector<Alert> shown;
    // Used up from the front, one per alert. Once empty, an alert is answered with its own escape
    // button: with one answer queued, the second alert counts as dismissed.
    std::deque<int> answers;
    int run(const Alert& alert) override
    {
        shown.push_back(alert);
        if (answers.empty()) return alert.escapeButton;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
};

struct ShellFixture {
    // Must stay the first member: defaults and loginItem build their paths from it, and members
    // are initialised in the order of declaration. It is also destroyed last, after the objects
    // that use the folder.
    QTemporaryDir folder;
    std::vector<QString> steps;
    Date now = Date::fromTimeIntervalSinceReferenceDate(800'000'000);
    std::vector<std::pair<double, std::function<void()>>> delayed;
    UserDefaults defaults{folder.path() + QStringLiteral("/defaults.json")};
    TestDistributedNotificationCenter distributed;
    NotificationCenter center;
    WindowRegistry windows;
    ScriptedAlerts alerts;
    TestUserNotificationCenter userNotifications;
    RecordingWidgets widgets{&steps};
    LoginItem loginItem{QStringLiteral("/opt/rudodor/bin/rudodor"), {}, folder.path() + QStringLiteral("/autostart")};
    // Declared after center, so the tokens are destroyed before the centre they came from.
    std::vector<ObserverToken> tokens;
    bool storeAvailable = true;
    std::vector<RunningCopy> others;
    std::vector<QString> installed;
    // Paths for which moveToTrash reports failure; the attempt is still recorded as a step.
    std::set<QString> refusesTrash;

    ShellFixture()
    {
        QDir().mkpath(folder.path() + QStringLiteral("/group"));
        // Only these three names leave a "post" step; a notification with another name goes
        // unrecorded.
        for (const QString& name : {QStringLiteral("OrvoShowGallery"), QStringLiteral("OrvoShowWelcome"), QStringLiteral("OrvoShowWhatsNew")})
            tokens.push_back(center.addObserver(name, [this](const Notification& n) { steps.push_back(QStringLiteral("post ") + n.name); }));
        QObject::connect(&loginItem, &LoginItem::statusChanged, [this] { steps.push_back(QStringLiteral("login item changed")); });
    }

    SharedStore store() const { return SharedStore(folder.path() + QStringLiteral("/group")); }

    // A test may replace single fields of the result before handing it to the delegate, for
    // example to use the real distributed centre.
    AppDelegate::Services services(const QString& executable = QStringLiteral("/home/me/build/Rudodor/rudodor"))
    {
        AppDelegate::Services s;
        s.defaults = &defaults;
        s.distributed = &distributed;
        s.center = &center;
        s.windows = &windows;
        s.alerts = &alerts;
        s.userNotifications = &userNotifications;
        s.widgets = &widgets;
        s.loginItem = &loginItem;
        // Read at each call, so assigning to now moves the clock for a delegate that already
        // exists.
        s.now = [this] { return now; };
        s.after = [this](double seconds, std::function<void()> work) { delayed.emplace_back(seconds, std::move(work)); };
        s.executablePath = executable;
        s.buildVersion = QStringLiteral("7");
        s.openStore = [this]() -> std::optional<SharedStore> {
            steps.push_back(QStringLiteral("open store"));
            if (!storeAvailable) return std::nullopt;
            return store();
        };
        // Unlike a real abort this returns, so the caller carries on after the recorded message.
        s.fatal = [this](const char* message) { steps.push_back(QStringLiteral("fatal: ") + QString::fromUtf8(message)); };
        s.makeObserver = [this](const SharedStore&) {
            steps.push_back(QStringLiteral("observer made"));
            return std::make_unique<RecordingObserver>(&steps);
        };
        // Copies the list at the time of the call, so copies may be added after the delegate is
        // made.
        s.instances.others = [this] { return others; };
        s.instances.forwardURLs = [this](const RunningCopy& copy, const QStringList& urls) {
            steps.push_back(QStringLiteral("forward to %1: %2").arg(copy.pid).arg(urls.join(u' ')));
            return true;
        };
        s.instances.quitCopies = [this](const std::vector<RunningCopy>& copies) {
            for (const RunningCopy& c : copies) steps.push_back(QStringLiteral("quit copy %1").arg(c.pid));
        };
        s.registerApplication = [this] { steps.push_back(QStringLiteral("register application")); };
        s.installedCopies = [this] { return installed; };
        s.unregisterCopy = [this](const QString& copy) { steps.push_back(QStringLiteral("unregister ") + copy); };
        s.moveToTrash = [this](const QString& copy) {
            steps.push_back(QStringLiteral("trash ") + copy);
            return !refusesTrash.contains(copy);
        };
        s.quitApplication = [this] { steps.push_back(QStringLiteral("quit")); };
        s.hooks.sendSetupCount = [this](SetupCount step) { steps.push_back(QStringLiteral("setup count ") + json::rawValue(step)); };
        s.hooks.startSceneMirror = [this](const SharedStore&) { steps.push_back(QStringLiteral("scene mirror")); };
        s.hooks.askForFeedbackIfDue = [this](Date) { steps.push_back(QStringLiteral("feedback if due")); };
        s.hooks.showWidgetGallery = [this] { steps.push_back(QStringLiteral("widget gallery")); };
        return s;
    }

    void runDelayed()
    {
        // The list is moved out first because work may ask for more delayed work, which would grow
        // the vector during the loop. Anything added that way waits for the next runDelayed().
        auto work = std::move(delayed);
        delayed.clear();
        // Runs in the order of asking and ignores the seconds: work due after 5 runs before work
        // due after 1 if it was asked for first.
        for (auto& [seconds, run] : work) run();
    }
};

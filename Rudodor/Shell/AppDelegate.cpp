#include "AppDelegate.h"

#include "ShareMenus.h"

#include "AppAddress.h"
#include "DistributedNotifying.h"
#include "Faces/Handwriting.h"
#include "Host/AutoUpdateAsk.h"
#include "Host/HostApp.h"
#include "Logger.h"
#include "NotificationCenter.h"
#include "Onboarding/NewFeaturesTour.h"
#include "Record/DodazSpin.h"
#include "ShareMenus.h"
#include "ShellNames.h"
#include "UpdateReminder.h"
#include "UserDefaults.h"
#include "UserNotificationCenter.h"
#include "WindowRegistry.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>

namespace {

const Logger& appDelegateLog()
{
    static const Logger logger("shell");
    return logger;
}

AppDelegate* g_current = nullptr;

constexpr TimeInterval handOverQuietTime = 5.0;
constexpr TimeInterval widgetReloadDelay = 2.0;
constexpr int dailyMilliseconds = 86'400'000;
constexpr int autoUpdateAskMilliseconds = 60'000;

QString joinedLines(const std::vector<QString>& paths)
{
    QStringList lines;
    for (const QString& p : paths) lines << p;
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

AppDelegate::AppDelegate(Services services, QObject* parent) : QObject(parent), s_(std::move(services))
{
    if (s_.userNotifications) {
        updateReminder_ = std::make_unique<UpdateReminder>(*s_.userNotifications);
        updateReminder_->finishFeedbackAsk = s_.hooks.finishFeedbackAsk;
    } else {
        static TestUserNotificationCenter none;
        updateReminder_ = std::make_unique<UpdateReminder>(none);
    }
    g_current = this;
    // The gallery and the full-screen turntable write song titles in the cassette themes' hand. Only a
    // process with a GUI has a font database to add it to.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) Handwriting::registerFont();
}

AppDelegate::~AppDelegate()
{
    if (g_current == this) g_current = nullptr;
}

AppDelegate* AppDelegate::current() { return g_current; }

void AppDelegate::post(const QString& name)
{
    if (s_.center) s_.center->post(name);
}

// ---- Launch ----

AppDelegate::LaunchOutcome AppDelegate::applicationDidFinishLaunching(const QStringList& urls)
{
    // Records drawn by this program hold still; only the desktop widgets turn theirs.
    setDodazSpinEnabled(false);
    if (awaitsMove() && s_.mover->moveToApplications()) return LaunchOutcome::moving;
    if (!decideSingleInstance(urls)) return LaunchOutcome::handedOver;
    runLaunchTasks();
    if (!store_) return LaunchOutcome::stopped;
    // Addresses a launch brought along are served once everything runs.
    if (!urls.isEmpty()) handleURLs(urls, AddressSource::commandLine);
    return LaunchOutcome::running;
}

bool AppDelegate::awaitsMove() const
{
    return s_.mover && s_.mover->offersMove() && HostApp::needsMove(s_.executablePath);
}

bool AppDelegate::decideSingleInstance(const QStringList& urls)
{
    const std::vector<RunningCopy> others = s_.instances.others ? s_.instances.others() : std::vector<RunningCopy>{};
    const auto judged = [this](const QString& path) { return s_.launchPath ? s_.launchPath(path) : path; };
    std::vector<std::optional<QString>> paths;
    for (const RunningCopy& copy : others) paths.push_back(copy.executablePath.transform(judged));
    switch (HostApp::launchAction(judged(s_.executablePath), paths)) {
    case HostApp::LaunchAction::proceed:
        return true;
    case HostApp::LaunchAction::handOver:
        if (!urls.isEmpty()) {
            // An address from a widget is the running copy's to judge: a single tap must not pull the
            // gallery forward, so it does not travel as a hand-over.
            if (!s_.instances.forwardURLs || !s_.instances.forwardURLs(others.front(), urls))
                appDelegateLog().notice("The running copy did not take the addresses");
        } else if (s_.distributed) {
            if (auto posted = s_.distributed->post(ShellNames::handOver()); !posted)
                appDelegateLog().notice("Hand-over not sent: %{public}s", describe(posted.error()));
        }
        appDelegateLog().notice("Another copy of Rudodor runs; handing over to it");
        if (s_.instances.settle) s_.instances.settle();
        return false;
    case HostApp::LaunchAction::replace:
        appDelegateLog().notice("Quitting the other copies of Rudodor");
        if (s_.instances.quitCopies) s_.instances.quitCopies(others);
        return true;
    }
    return true;
}

void AppDelegate::runLaunchTasks()
{
    // 1. Hand-overs from later launches.
    observeHandOvers();

    const bool needsMove = awaitsMove();
    // 2. The login item, tried once per user whatever the outcome.
    if (!needsMove && s_.defaults && !s_.defaults->boolForKey(ShellNames::hasRegisteredLoginItemKey())) {
        (void)s_.defaults->set(true, ShellNames::hasRegisteredLoginItemKey());
        if (s_.loginItem) {
            if (auto registered = s_.loginItem->registerItem(); !registered)
                appDelegateLog().notice("Couldn't register the login item: %{private}s", registered.error());
        }
    }
    // 3. No updater to start. 4. No shared HTTP cache is kept between requests, so none to empty.

    // 5. A new build refreshes the widget registration.
    if (!needsMove && s_.defaults &&
        HostApp::needsRepair(s_.defaults->stringForKey(ShellNames::lastLaunchedBuildKey()), s_.buildVersion)) {
        (void)s_.defaults->set(s_.buildVersion, ShellNames::lastLaunchedBuildKey());
        refreshWidgetRegistration();
    }

    // 6. The app-group store, without which nothing else may run.
    store_ = s_.openStore ? s_.openStore() : std::nullopt;
    if (!store_) {
        if (s_.fatal) s_.fatal("App Group container unavailable. Check APP_GROUP_ID in Config/Orvo.xcconfig.");
        return;
    }

    // 7. Setup counts.
    if (s_.defaults) SetupCounts::begin(*s_.defaults, store_->hasSeenWelcome(), s_.now());
    if (s_.hooks.sendSetupCount) {
        s_.hooks.sendSetupCount(SetupCount::opened);
        s_.hooks.sendSetupCount(SetupCount::week);
    }

    // 8. The player observer.
    if (s_.makeObserver) {
        observer_ = s_.makeObserver(*store_);
        if (observer_) observer_->start();
    }
    // 9, 10. The cover feed and the display controllers come with the turntable hosts.
    // 11. The screen-saver scene mirror.
    if (s_.hooks.startSceneMirror) s_.hooks.startSceneMirror(*store_);
    // 12. The scene cards' background pass.
    if (s_.hooks.startSceneCards) s_.hooks.startSceneCards();

    // 13. Daily: the feedback request and the weekly setup count.
    daily_ = std::make_unique<QTimer>();
    daily_->setInterval(dailyMilliseconds);
    daily_->setTimerType(Qt::VeryCoarseTimer);
    connect(daily_.get(), &QTimer::timeout, this, [this] {
        if (s_.hooks.askForFeedbackIfDue) s_.hooks.askForFeedbackIfDue(s_.now());
        if (s_.hooks.sendSetupCount) s_.hooks.sendSetupCount(SetupCount::week);
    });
    daily_->start();
    // 14.
    if (s_.hooks.askForFeedbackIfDue) s_.hooks.askForFeedbackIfDue(s_.now());

    // 15. The gallery while the welcome is unfinished, once the song already playing is written: its
    // first build takes seconds on a busy machine, and the song must not wait behind it.
    if (!store_->hasSeenWelcome()) {
        QPointer<AppDelegate> self(this);
        const auto show = [self] {
            if (self) self->post(ShellNames::showGallery());
        };
        if (observer_) observer_->whenFirstRead(show);
        else show();
    }
    // 16. The what's-new card when due.
    if (s_.defaults && NewFeaturesTour::offer(store_->hasSeenWelcome(), *s_.defaults)) {
        ShellFlags::whatsNewPending() = true;
        post(ShellNames::showWhatsNew());
    }
    // 17.
    startAutomaticUpdatesAsk(store_->hasSeenWelcome());
    appDelegateLog().notice("Launch tasks done");
}

void AppDelegate::applicationWillTerminate()
{
    if (terminated_) return;
    terminated_ = true;
    if (observer_) observer_->finish();
    const WallpaperLink& wallpaper = s_.wallpaper;
    if (wallpaper.hasWindows && wallpaper.hasWindows() && wallpaper.putBackDesktopPictures) wallpaper.putBackDesktopPictures();
}

// ---- Addresses and hand-overs ----

void AppDelegate::handleURLs(const QStringList& urls, AddressSource source)
{
    for (const QString& url : urls) {
        if (!AppAddress::parse(url).is(QStringLiteral("welcome"))) continue;
        ShellFlags::welcomeRequested() = true;
        post(ShellNames::showWelcome());
        post(ShellNames::showGallery());
        return;
    }
    const bool gallery = std::any_of(urls.begin(), urls.end(),
                                     [](const QString& url) { return AppAddress::parse(url).is(QStringLiteral("gallery")); });
    if (!gallery) return;
    // Asked for by name: the gallery comes (or comes forward).
    if (source == AddressSource::commandLine) return post(ShellNames::showGallery());
    // One tap only leaves its time behind; the second within half a second brings the gallery.
    if (!widgetClicks_.registerClick(s_.now())) return;
    if (s_.windows && s_.windows->galleryWindow()) return;
    post(ShellNames::showGallery());
}

void AppDelegate::observeHandOvers()
{
    if (!s_.distributed) return;
    QPointer<AppDelegate> self(this);
    handOver_ = s_.distributed->addObserver(ShellNames::handOver(), [self](const Notification&) {
        if (self) self->showGalleryForHandOff();
    });
}

void AppDelegate::showGalleryForHandOff()
{
    const Date now = s_.now();
    if (now.timeIntervalSince(lastHandOff_) <= handOverQuietTime) return;
    lastHandOff_ = now;
    post(ShellNames::showGallery());
}

// ---- Widget repair ----

void AppDelegate::refreshWidgetRegistration()
{
    if (s_.registerApplication) s_.registerApplication();
    if (s_.widgets) s_.widgets->reloadHost();
    if (!s_.after) return;
    QPointer<AppDelegate> self(this);
    s_.after(widgetReloadDelay, [self] {
        if (!self || !self->s_.widgets) return;
        self->s_.widgets->reloadAllTimelines();
        self->s_.widgets->reloadAllControls();
    });
}

void AppDelegate::repairWidget()
{
    std::vector<QString> others;
    if (!s_.executablePath.contains(QLatin1StringView("/AppTranslocation/")) && s_.installedCopies)
        others = HostApp::otherCopies(s_.installedCopies(), s_.executablePath);
    if (others.empty()) {
        finishRepair({});
        return;
    }
    const QString message = others.size() == 1 ? QStringLiteral("Move 1 other copy to the Trash?")
                                                : QStringLiteral("Move %1 other copies to the Trash?").arg(others.size());
    const int answer = s_.alerts->run({message,
                                       QStringLiteral("Other copies of Rudodor can take over the widget and leave it blank.\n\n") +
                                           joinedLines(others),
                                       {QStringLiteral("Move to Trash and Repair"), QStringLiteral("Repair Only"), QStringLiteral("Cancel")},
                                       2});
    if (answer == 1) {
        finishRepair({});
        return;
    }
    if (answer != 0) return;
    for (const QString& copy : others)
        if (s_.unregisterCopy) s_.unregisterCopy(copy);
    // A copy on a read-only mount simply fails to go, and is listed with the others that stay.
    std::vector<QString> notTrashed;
    for (const QString& copy : others)
        if (!s_.moveToTrash || !s_.moveToTrash(copy)) notTrashed.push_back(copy);
    finishRepair(notTrashed);
}

void AppDelegate::finishRepair(const std::vector<QString>& notTrashed)
{
    refreshWidgetRegistration();
    QString text = QStringLiteral("If the widget is still blank, remove it and add it again.");
    if (!notTrashed.empty()) text += QStringLiteral("\n\nCouldn't move to the Trash:\n") + joinedLines(notTrashed);
    const int answer = s_.alerts->run({QStringLiteral("Repaired"), text, {QStringLiteral("OK"), QStringLiteral("How to Add\u2026")}, 0});
    if (answer == 1) howToAddWidget();
}

void AppDelegate::howToAddWidget()
{
    // Here the desktop's widget gallery is ours: it adds the widgets and says how to move and remove
    // them, which is what the question asks.
    if (s_.hooks.showWidgetGallery) {
        s_.hooks.showWidgetGallery();
        return;
    }
    ShellFlags::welcomeRequested() = true;
    post(ShellNames::showWelcome());
    post(ShellNames::showGallery());
}

// ---- Login item ----

void AppDelegate::setOpenAtLogin(bool on)
{
    if (!s_.loginItem) return;
    const auto result = on ? s_.loginItem->registerItem() : s_.loginItem->unregisterItem();
    if (!result && s_.alerts)
        s_.alerts->run({on ? QStringLiteral("Couldn't turn on Open at Login") : QStringLiteral("Couldn't turn off Open at Login"),
                        result.error(),
                        {QStringLiteral("OK")},
                        0});
    // What the toggle shows next is what the file system says, not what was asked.
    s_.loginItem->refresh();
}

// ---- Automatic updates ----

void AppDelegate::startAutomaticUpdatesAsk(bool welcomeDoneAtLaunch)
{
    welcomeDoneAtLaunch_ = welcomeDoneAtLaunch;
    automaticUpdatesAsk_ = std::make_unique<QTimer>();
    automaticUpdatesAsk_->setInterval(autoUpdateAskMilliseconds);
    connect(automaticUpdatesAsk_.get(), &QTimer::timeout, this, &AppDelegate::automaticUpdatesTick);
    automaticUpdatesAsk_->start();
}

void AppDelegate::automaticUpdatesTick()
{
    const bool asked = s_.defaults && s_.defaults->boolForKey(AutoUpdateAsk::askedKey());
    const bool windowUp = s_.windows && s_.windows->anyWindowUp();
    // Without an updater there is no automatic-download setting: it reads as off.
    switch (AutoUpdateAsk::decide(asked, welcomeDoneAtLaunch_, updatesEnabled, false, windowUp)) {
    case AutoUpdateAsk::skip:
        if (automaticUpdatesAsk_) automaticUpdatesAsk_->stop();
        return;
    case AutoUpdateAsk::wait:
        return;
    case AutoUpdateAsk::ask:
        if (automaticUpdatesAsk_) automaticUpdatesAsk_->stop();
        if (s_.defaults) (void)s_.defaults->set(true, AutoUpdateAsk::askedKey());
        if (s_.alerts)
            s_.alerts->run({QStringLiteral("Install Rudodor updates automatically?"),
                            QStringLiteral("Updates download in the background and install the next time Rudodor quits or your "
                                           "computer restarts. You can change this in Settings."),
                            {QStringLiteral("Install Automatically"), QStringLiteral("Ask Me First")},
                            1});
        return;
    }
}

// ---- Menu ----

MenuState AppDelegate::menuState() const
{
    MenuState state;
    if (s_.refusals.players) state.refusedPlayers = s_.refusals.players();
    state.updatePending = updateReminder_->isPending();
    state.updatesEnabled = updatesEnabled;
    state.hasGallery = s_.windows && s_.windows->hasScene(ShellNames::galleryID());
    if (s_.fullScreen.isUp) state.fullScreenUp = s_.fullScreen.isUp();
    if (s_.wallpaper.exists && s_.wallpaper.exists())
        state.wallpaperOn = s_.defaults && s_.defaults->boolForKey(ShellNames::liveWallpaperOnKey());
    state.loginStatus = s_.loginItem ? s_.loginItem->status() : LoginItem::Status::notFound;
    WindowRegistry* windows = s_.windows;
    const auto openWindow = [windows](const QString& id) {
        if (windows) windows->open(id);
    };
    if (windows && windows->hasScene(ShellNames::shareID())) {
        NotificationCenter* center = s_.center;
        state.shareItem = MenuRow::button(ShareMenuItem::title(), [openWindow, center] {
            if (center) ShareMenuItem::perform(openWindow, *center, &WindowRegistry::activateApplication);
        });
    }
    // The Settings window takes this row once it registers its scene.
    if (windows && windows->hasScene(SettingsMenuItem::windowID())) {
        state.settingsItem = MenuRow::button(SettingsMenuItem::title(), [openWindow] { SettingsMenuItem::perform(openWindow, &WindowRegistry::activateApplication); },
                                             SettingsMenuItem::shortcut());
    }
    if (s_.hooks.supportItems) state.supportItems = s_.hooks.supportItems();
    return state;
}

MenuActions AppDelegate::menuActions()
{
    QPointer<AppDelegate> self(this);
    MenuActions actions;
    actions.explainAutomation = [self](MusicPlayer player) {
        if (self && self->s_.automation.explain) self->s_.automation.explain({player});
    };
    actions.showGallery = [self] {
        if (self) self->post(ShellNames::showGallery());
    };
    actions.toggleFullScreen = [self] {
        if (!self || !self->s_.fullScreen.isUp) return;
        const FullScreenLink& fullScreen = self->s_.fullScreen;
        if (fullScreen.isUp()) {
            if (fullScreen.close) fullScreen.close();
        } else if (fullScreen.open) {
            fullScreen.open(false);
        }
    };
    actions.setWallpaper = [self](bool on) {
        if (!self || !self->s_.defaults) return;
        if (const auto saved = self->s_.defaults->set(on, ShellNames::liveWallpaperOnKey()); !saved)
            appDelegateLog().error("Couldn't switch the wallpaper: %{public}s", saved.error());
    };
    actions.repairWidget = [self] {
        if (self) self->repairWidget();
    };
    actions.howToAddWidget = [self] {
        if (self) self->howToAddWidget();
    };
    actions.setOpenAtLogin = [self](bool on) {
        if (self) self->setOpenAtLogin(on);
    };
    actions.quit = [self] {
        if (self && self->s_.quitApplication) self->s_.quitApplication();
    };
    return actions;
}

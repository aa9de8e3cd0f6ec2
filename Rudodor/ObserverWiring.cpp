/*
 * Joins the player observer, the windows, the widgets and the Automation operations into the one
 * ShellProgram::Parts value that parts() returns. The functions in it share a Holder, which starts
 * nearly empty and gets its players, store, full screen and wallpaper when makeObserver runs.
 * Functions that need those look them up at the time of the call and do nothing, or give a plain
 * answer, while they are missing. The menu actions arrive separately through takeMenuActions, and
 * the finished Automation link is copied into the Holder at the end of parts(), for windows made
 * later.
 */
#include "ObserverWiring.h"

#include "AutomationBanner.h"
#include "Bundle.h"
#include "CoverFeed.h"
#include "CustomizeHook.h"
#include "DesktopPictures.h"
#include "FeedbackAsk.h"
#include "InspectorViews.h"
#include "PreviewRenderer.h"
#include "TourTip.h"
#include "FullScreenController.h"
#include "GallerySceneBuilder.h"
#include "SlipmatSheet.h"
#include "LiveWallpaperController.h"
#include "NotificationCenter.h"
#include "Observer/Automation.h"
#include "Observer/PlayerObserver.h"
#include "Observer/PlayerServices.h"
#include "Observer/SceneMirror.h"
#include "Observer/SetupCountSender.h"
#include "ScenePreviews.h"
#include "ShareMenus.h"
#include "Support/SupportConfig.h"
#include "SupportActions.h"
#include "SupportItems.h"
#include "ShareWindow.h"
#include "SettingsView.h"
#include "ShellNames.h"
#include "ThemeGallery.h"
#include "Window/WallpaperBuilderView.h"
#include "WindowRegistry.h"
#include "UserDefaults.h"
#include "UserNotificationCenter.h"
#include "WhatsNewCard.h"
#include "WidgetCenter.h"
#include "WidgetHostLauncher.h"
#include "WelcomeSheet.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QtConcurrent/QtConcurrentRun>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace ObserverWiring {

namespace {

// What lives as long as the process once made.
struct Holder {
    // Null until makeObserver has run, so readers check it first.
    std::shared_ptr<PlayerServices> players;
    std::unique_ptr<SharedStore> store;  // a stable address for the records below
    std::unique_ptr<SceneMirror> mirror;
    std::unique_ptr<AutomationRefusals> refusals;
    // Kept apart from the records, so a handler can be set before they exist.
    std::function<void()> refusalsChanged;
    // One cover feed for every host of the turntable page.
    std::shared_ptr<CoverFeed> covers;
    // Whether this pointer and the next are set also answers, for the gallery and Settings,
    // whether full screen and the live wallpaper are available.
    std::unique_ptr<FullScreenController> fullScreen;
    std::unique_ptr<LiveWallpaperController> wallpaper;
    // The tray's actions, which the gallery's More menu offers too; set once the delegate exists.
    MenuActions menu;
    // The Automation operations, for the windows made after the launch.
    AutomationLink automation;
    // The feedback request's own notifications, whose answers come back to it.
    std::unique_ptr<UserNotificationCenter> feedbackNotifications;
    // Made on first use by supportServices() and shared from then on.
    std::shared_ptr<const SupportServices> support;
};

// The gallery's More menu: the tray's actions, sharing, settings once its window exists, and help.
views::ToolbarItem moreMenu(const std::shared_ptr<Holder>& holder, WindowRegistry* windows, GalleryModel& model)
{
    GalleryMoreMenu::Actions actions;
    const auto open = [windows](const QString& id) { windows->open(id); };
    // The action stays empty when no share window is registered; the settings action below follows
    // the same rule.
    if (windows->hasScene(ShareNames::windowID())) {
        actions.share = [open] { ShareMenuItem::perform(open, NotificationCenter::defaultCenter(), &WindowRegistry::activateApplication); };
    }
    if (windows->hasScene(SettingsMenuItem::windowID())) {
        actions.openSettings = [open] { SettingsMenuItem::perform(open, &WindowRegistry::activateApplication); };
    }
    // Copied as they are now, so a menu built before takeMenuActions has run gets empty actions
    // here.
    actions.howToAddWidget = holder->menu.howToAddWidget;
    actions.repairWidget = holder->menu.repairWidget;
    actions.checkForUpdates = holder->menu.checkForUpdates;
    // Needs both the delegate's switch and an action to call; either one alone leaves updates off.
    actions.updatesEnabled = AppDelegate::updatesEnabled && holder->menu.checkForUpdates;
    actions.openHelp = [] { QDesktopServices::openUrl(SupportConfig::helpURL()); };
    actions.quit = holder->menu.quit;
    // The toggle keeps a reference to the model, so the toolbar item must not outlive it.
    return GalleryMoreMenu::toolbarItem(model.showsSong(), [&model](bool on) { model.setShowsSong(on); }, actions);
}

// The support buttons' services, the same for the tray and Settings.
std::shared_ptr<const SupportServices> supportServices(const std::shared_ptr<Holder>& holder)
{
    // The first call fixes which Automation link the services use, so it has to come after parts()
    // has stored the link in the holder.
    if (!holder->support) holder->support = std::make_shared<const SupportServices>(SupportServices::live(holder->automation));
    return holder->support;
}

// The Settings window's players' access: the same Automation operations the tray and the banner
// call, and the players' running state once the launch has made the observer's services.
SettingsServices settingsServices(const std::shared_ptr<Holder>& holder)
{
    const AutomationLink link = holder->automation;
    MusicAccessServices a;
    // The operations installed by parts() ignore the store argument and use the holder's store, so
    // nullopt loses nothing here or in allowedPlayers.
    a.fixAccess = [link](std::function<void(std::set<MusicPlayer>)> done) { link.fixAccess(std::nullopt, std::move(done)); };
    a.allowedPlayers = [link] { return link.allowedPlayers(std::nullopt); };
    // Decided at each call: a Settings window made before the observer uses the free isRunning()
    // and moves to the observer's services once they exist.
    a.isRunning = [holder](MusicPlayer p) { return holder->players ? holder->players->isRunning(p) : isRunning(p); };
    a.youTubeMusicSetup = link.youTubeMusicSetup;
    a.youTubeMusicBrowser = [] { return MusicPlayers::youTubeMusicBrowser(); };
    a.youTubeMusicRefusal = [] { return MusicPlayers::youTubeMusicRefusal(); };
    a.openFix = link.openFix;
    a.askYouTubeMusicAccess = link.askYouTubeMusicAccess;
    SettingsServices s = SettingsServices::live(std::move(a));
    // Asked again at each call, because the controller may be made after these services.
    s.hasLiveWallpaper = [holder] { return holder->wallpaper != nullptr; };
    s.supportItems = views::View(SupportItems{supportServices(holder)});
    return s;
}

// Passes the launch's calls on to the observer and holds a share in it, so the observer lives at
// least as long as this link.
class ObserverAdapter final : public ObserverLink {
public:
    explicit ObserverAdapter(std::shared_ptr<PlayerObserver> observer) : observer_(std::move(observer)) {}
    void start() override { observer_->start(); }
    void finish() override { observer_->finish(); }
    void whenFirstRead(std::function<void()> then) override { observer_->whenFirstRead(std::move(then)); }

private:
    std::shared_ptr<PlayerObserver> observer_;
};

// The first two calls go to the widget center inside this process, while reloadHost() sends a
// message to the separate host process over the session bus.
class WidgetCenterAdapter final : public WidgetCenterLink {
public:
    void reloadAllTimelines() override { WidgetCenter::shared().reloadAllTimelines(); }
    void reloadAllControls() override { WidgetCenter::shared().reloadAllControls(); }
    void reloadHost() override
    {
        // The host drops what it holds of the widgets and loads them afresh; without a host the bus
        // answers with an error nobody waits for.
        QDBusConnection bus = QDBusConnection::sessionBus();
        QDBusMessage message = QDBusMessage::createMethodCall(WidgetCenter::hostBusName(), WidgetCenter::objectPath(),
                                                              WidgetCenter::interfaceName(), QStringLiteral("ReloadRegistration"));
        // By default a method call asks the bus to start an absent service; a reload alone must
        // not bring the host up.
        message.setAutoStartService(false);
        // send() queues the message and returns without waiting for a reply, so a slow host does
        // not hold up the caller.
        bus.send(message);
    }
};

// The wallpaper builder on the gallery's Wallpaper shelf.
views::View wallpaperBuilder(const std::optional<SharedStore>& store)
{
    using Step = NewFeaturesTourGuide::Step;
    // Passed on as a function, so the screen list is read when the services are asked for. With no
    // screen connected, mainScreen keeps its initial value.
    const auto services = [] {
        WallpaperBuilder::Services s;
        s.defaults = &UserDefaults::standard();
        s.renderer = PreviewRenderer::shared();
        const auto screens = Screens::current();
        if (!screens.empty()) s.mainScreen = screens.front();
        s.endTour = [] { NewFeaturesTourGuide::shared().end(); };
        return s;
    };
    WallpaperBuilderHooks hooks;
    // The hooks are made anew for the builder at hand and keep a reference to it through
    // startNamingDesign, so they must not outlive that builder.
    const auto inspectorHooks = [](WallpaperBuilder& b) {
        Inspector::Hooks h;
        h.tourTip = [](const views::View& view, Inspector::TourStep step, Inspector::TipEdge edge) {
            // The inspector's step values run one behind the tour's: value 0 becomes Step(1).
            // Inserting or reordering steps in either enum breaks this cast without a compile
            // error.
            return tourTip(view, Step(int(step) + 1), std::nullopt, edge == Inspector::TipEdge::top ? views::PopoverEdge::top : views::PopoverEdge::leading);
        };
        h.tourActive = [] { return NewFeaturesTourGuide::shared().isActive(); };
        h.storedCard = [](const QString& key) { return PreviewRenderer::shared()->storedCard(key); };
        h.startNamingDesign = [&b] { b.startNamingDesign(); };
        return h;
    };
    // The flag is ignored: the inspector is built the same way for both values.
    hooks.inspector = [inspectorHooks](WallpaperBuilder& b, bool) { return Inspector::inspector(b, inspectorHooks(b)); };
    hooks.saveLookButton = [inspectorHooks](WallpaperBuilder& b) { return Inspector::saveLookButton(b, inspectorHooks(b)); };
    hooks.partSection = [inspectorHooks](WallpaperBuilder& b, LiveWallpaper::BuilderItem item) { return Inspector::inspectorSection(b, item, inspectorHooks(b)); };
    hooks.tour.isActive = [] { return NewFeaturesTourGuide::shared().isActive(); };
    // The builder knows the steps by name only. These strings are a contract with it, and nullopt
    // means that no tour step is current.
    hooks.tour.step = []() -> std::optional<QString> {
        const auto step = NewFeaturesTourGuide::shared().step();
        if (!step) return std::nullopt;
        switch (*step) {
        case Step::background: return QStringLiteral("background");
        case Step::mat: return QStringLiteral("mat");
        case Step::drag: return QStringLiteral("drag");
        case Step::save: return QStringLiteral("save");
        case Step::use: return QStringLiteral("use");
        }
        // Reached for a step that has no name above, which the builder then sees as no step.
        return std::nullopt;
    };
    hooks.tour.advance = [] { NewFeaturesTourGuide::shared().advance(); };
    hooks.tour.end = [] { NewFeaturesTourGuide::shared().end(); };
    hooks.tour.place = [](const views::View& view, const QString& step, QRectF anchor) {
        // Only "drag" is turned back into a step here. Any other name, such as "mat", passes
        // nullopt to tourTip().
        const std::optional<Step> which = step == QLatin1String("drag") ? std::optional(Step::drag) : std::nullopt;
        return tourTip(view, which, std::nullopt, views::PopoverEdge::top, TourTipAnchor::rectangle(anchor));
    };
    // The user's own picture on that display, never the live wallpaper's still covering it.
    hooks.desktopPicturePath = [](const DisplayScreen& screen, int place) -> std::optional<QString> {
        // An empty path counts as no picture, so callers that get a value can rely on it not being
        // empty.
        const auto picture = DesktopPictures::userPicture(screen, place);
        if (!picture || picture->path.isEmpty()) return std::nullopt;
        return picture->path;
    };
    return views::View(WallpaperBuilderView{store, services, hooks});
}

// The setup steps go out once per process, whoever reaches them.
void sendSetupCount(SetupCount step)
{
    // Built on the first call and kept for the process, so the version and the build kind are read
    // once. The observer's effects and the shell's hook both come through here and share this
    // sender.
    static SetupCountSender sender(UserDefaults::standard(), SetupCountSender::liveFetch(), SetupCountSender::bundleVersion(),
                                   SetupCountSender::isDebugBuild());
    sender.send(step);
}

// Used by both the observer's effects and the Automation link, so the two go by the same defaults
// and the time of the call.
void explain(const std::set<MusicPlayer>& players)
{
    Automation::explain(players, UserDefaults::standard(), Automation::Presenter::live(), Date::now());
}

}  // namespace

// Starts from the live effects and replaces two of them with the functions above; the other
// effects stay as live() gives them.
std::shared_ptr<PlayerObserver> playerObserver(const SharedStore& store)
{
    PlayerObserver::Effects effects = PlayerObserver::Effects::live();
    effects.sendSetupCount = &sendSetupCount;
    effects.explainAutomation = &explain;
    return std::make_shared<PlayerObserver>(store, std::move(effects));
}

ShellProgram::Parts parts()
{
    // The lambdas below capture this pointer by value, so the holder outlives this call for as
    // long as one of them is kept.
    auto holder = std::make_shared<Holder>();

    ShellProgram::Parts parts;
    // Made only by a launch that goes on: a launch that hands over touches no player.
    parts.makeObserver = [holder](const SharedStore& store) -> std::unique_ptr<ObserverLink> {
        // The order of the steps below matters: the records need the store and the players, and
        // both controllers need the cover feed.
        auto observer = playerObserver(store);
        holder->players = observer->players();
        // A copy of its own, because the reference passed in may end with the call while the
        // records keep a pointer to the store.
        holder->store = std::make_unique<SharedStore>(store);
        holder->refusals = std::make_unique<AutomationRefusals>(holder->store.get(), *holder->players);
        // Looks the handler up at each change instead of copying it, so setChangeHandler works
        // before or after this point and a later handler replaces the earlier one.
        holder->refusals->setChangeHandler([holder] {
            if (holder->refusalsChanged) holder->refusalsChanged();
        });
        // Weak, so the cover feed does not keep the players' services alive; a request holds them
        // only while it is being handed over.
        std::weak_ptr<PlayerServices> players = holder->players;
        holder->covers = std::make_shared<CoverFeed>(
            store, [players](MusicPlayer player, const QString& trackID, int maxPixels, ArtworkCompletion done) {
                if (const auto p = players.lock()) p->artwork(player, trackID, maxPixels, std::move(done));
            });
        // Takes the same cover feed as the wallpaper below, so the two share one source of covers.
        holder->fullScreen = std::make_unique<FullScreenController>(store, FullScreenPlayer::of(observer, holder->players),
                                                                    holder->covers, FullScreenServices::live());
        holder->wallpaper = std::make_unique<LiveWallpaperController>(store, WallpaperPlayer::of(observer), holder->covers,
                                                                      WallpaperServices::live());
        // Moved only here, after the full screen and the wallpaper were given their access to the
        // observer.
        return std::make_unique<ObserverAdapter>(std::move(observer));
    };
    // Before makeObserver has run, this answers false, and open and close below do nothing.
    parts.fullScreen.isUp = [holder] { return holder->fullScreen && holder->fullScreen->isOpen(); };
    parts.fullScreen.open = [holder](bool idle) {
        if (holder->fullScreen) holder->fullScreen->open(idle);
    };
    parts.fullScreen.close = [holder] {
        if (holder->fullScreen) holder->fullScreen->close();
    };
    parts.wallpaper.exists = [holder] { return holder->wallpaper != nullptr; };
    parts.wallpaper.hasWindows = [holder] { return holder->wallpaper && holder->wallpaper->hasWindows(); };
    parts.wallpaper.putBackDesktopPictures = [holder] {
        // Without a controller there is nothing to put back, so the ending program is not made to
        // wait either.
        if (!holder->wallpaper) return;
        holder->wallpaper->putBackDesktopPictures();
        // The user's pictures are back before the program ends, unless a desktop tool hangs.
        DesktopPictures::finishInOrder(10000);
    };
    parts.addScenes = [holder](WindowRegistry& windows) {
        // A function rather than a finished value: the services it makes ask the holder again for
        // full screen and wallpaper whenever they are called.
        const auto services = [holder] {
            GalleryServices s = GalleryServices::live(SharedStore::appGroup(Bundle::main()));
            s.hasFullScreen = [holder] { return holder->fullScreen != nullptr; };
            s.hasLiveWallpaper = [holder] { return holder->wallpaper != nullptr; };
            // The alert's request is the one the launch notified about: answering it takes the
            // notification away. A build without a feedback page asks nothing.
            if (const auto& form = FeedbackAsk::feedbackFormURL()) {
                // Copied out, because the lambdas below outlive this block and each needs its own
                // page address.
                const QUrl page = *form;
                // Used without a null check, because parts() makes the notification center before
                // it returns and so before this can run.
                s.openFeedbackForm = [holder, page] { FeedbackAsk::Services::live(*holder->feedbackNotifications).openURL(page); };
                s.removeFeedbackNotifications = [holder] { holder->feedbackNotifications->removeDelivered(FeedbackAsk::identifier()); };
                s.feedbackHost = [page] { return page.host(); };
            }
            s.tourActive = [] { return NewFeaturesTourGuide::shared().isActive(); };
            s.openFullScreen = [holder] {
                // False marks an opening by hand rather than one caused by idleness.
                if (holder->fullScreen) holder->fullScreen->open(false);
            };
            s.sceneCard = [](const QString& scene, int width, std::function<void(std::optional<QImage>)> done) {
                ScenePreviews::shared().card(scene, width, std::move(done));
            };
            s.storedSceneCard = [](const QString& scene) { return ScenePreviews::shared().storedCard(scene); };
            s.holdSceneCards = [] { return ScenePreviews::shared().holdCards(); };
            return s;
        };
        // Reading the theme catalogue checks every theme's images, seconds on a cold disk: done off
        // the main thread now, it is ready when the gallery first opens.
        (void)QtConcurrent::run([] { (void)Theme::available(); });
        GalleryHooks hooks;
        // The registry is held by plain pointer, so it must outlive the gallery and its menu.
        hooks.moreMenu = [holder, windows = &windows](GalleryModel& model) { return moreMenu(holder, windows, model); };
        hooks.sceneBuilderSheet = [](GalleryModel& model, auto use, auto close) {
            return GallerySceneBuilder::sheet(model, std::move(use), std::move(close), [] { WidgetCenter::shared().reloadAllTimelines(); });
        };
        hooks.customizeSheet = CustomizeDeck::galleryHook(
            [](const std::optional<SharedStore>& store, std::function<void()> onDone) { return SlipmatSheet::make(store, std::move(onDone)); },
            [] { WidgetCenter::shared().reloadAllTimelines(); });
        hooks.wallpaperShelf = [](const std::optional<SharedStore>& store) { return wallpaperBuilder(store); };
        hooks.automationBanner = [holder](const std::optional<SharedStore>& store) { return views::View(AutomationBanner{holder->automation, store}); };
        // Held back while a tour runs. Both are read while the gallery is built, so it draws again
        // when the tour ends and when the request is answered (and then leaves the card out).
        hooks.feedbackCard = [holder] {
            FeedbackAsk::answers().access();
            // An empty view takes the card's place during a tour. The answers are read above this
            // return, so that dependency is recorded in this case too.
            if (NewFeaturesTourGuide::shared().isActive()) return views::View();
            return views::View(FeedbackCard{FeedbackAsk::Services::live(*holder->feedbackNotifications)});
        };
        hooks.welcomeSheet = [holder](GalleryModel& model, std::function<void()> customize, std::function<void()> close) {
            WelcomeSheet sheet;
            // The model is captured as a pointer because the sheet asks for its services after
            // this hook has returned; it must outlive the sheet.
            sheet.services = [holder, m = &model] {
                WelcomeServices s = WelcomeServices::live(m->store(), holder->automation);
                s.setGalleryShelf = [m](const QString& shelf) { m->setShelf(shelf); };
                return s;
            };
            sheet.onCustomize = std::move(customize);
            sheet.onClose = std::move(close);
            return views::View(sheet);
        };
        // The scene is described once, and the maker below keeps its own copy, since this local
        // ends with addScenes.
        const views::WindowScene gallery = ThemeGalleryScene::scene(services, hooks);
        windows.addScene(ShellNames::galleryID(), {ShellNames::galleryTitle(), [gallery] { return gallery.makeWindow(); }});
        windows.addScene(ShareNames::windowID(), {ShareNames::windowTitle(), [] {
                             return makeShareWindow(SharedStore::appGroup(Bundle::main()), NotificationCenter::defaultCenter());
                         }});
        // The services are put together when the window is made, so they use the Automation link
        // and support services held at that time.
        windows.addScene(ShellNames::settingsID(), {SettingsNames::windowTitle(), [holder] { return makeSettingsWindow(settingsServices(holder)); }});
        windows.addScene(ShellNames::whatsNewID(), {WhatsNewNames::windowTitle(), [] { return makeWhatsNewWindow(UserDefaults::standard()); }});
    };
    parts.takeMenuActions = [holder](const MenuActions& actions) { holder->menu = actions; };
    parts.widgets = new WidgetCenterAdapter;  // lives as long as the process
    // The program's folder is read at the call, since applicationDirPath() needs the application
    // object to exist.
    parts.startWidgetHost = [] { WidgetHostLauncher::startIfNeeded(WidgetHostLauncher::live(QCoreApplication::applicationDirPath())); };
    parts.hooks.sendSetupCount = &sendSetupCount;
    // Made right away, without waiting for the observer, so a feedback answer can be handled even
    // if no observer is ever made.
    holder->feedbackNotifications = std::make_unique<UserNotificationCenter>();
    holder->feedbackNotifications->onResponse = [holder](const UserNotificationResponse& response) {
        // Answers to other notifications are ignored. For the feedback request, the default action
        // opens the form and any other answer ends the request without it.
        if (response.identifier == FeedbackAsk::identifier())
            finishFeedbackAsk(response.isDefaultAction, FeedbackAsk::Services::live(*holder->feedbackNotifications));
    };
    parts.hooks.askForFeedbackIfDue = [holder](Date now) { askForFeedbackIfDue(now, FeedbackAsk::Services::live(*holder->feedbackNotifications)); };
    parts.hooks.finishFeedbackAsk = [holder](bool openingForm) {
        finishFeedbackAsk(openingForm, FeedbackAsk::Services::live(*holder->feedbackNotifications));
    };
    parts.hooks.supportItems = [holder] { return SupportActions::menuRows(supportServices(holder)); };
    parts.hooks.showWidgetGallery = [] { WidgetHostLauncher::showGallery(WidgetHostLauncher::live(QCoreApplication::applicationDirPath())); };
    parts.hooks.startSceneCards = [] { ScenePreviews::shared().startRefreshing(); };
    parts.hooks.startSceneMirror = [holder](const SharedStore& store) {
        // Kept in the holder because the mirror's folder watcher calls back into it long after
        // this function has returned.
        holder->mirror = std::make_unique<SceneMirror>(store, UserDefaults::standard());
        holder->mirror->start();
    };

    // An empty list before the records exist, which reads the same as no refusals.
    parts.refusals.players = [holder] { return holder->refusals ? holder->refusals->players() : std::vector<MusicPlayer>{}; };
    parts.refusals.refresh = [holder] {
        if (holder->refusals) holder->refusals->refresh();
    };
    parts.refusals.setChangeHandler = [holder](std::function<void()> handler) { holder->refusalsChanged = std::move(handler); };

    // Gives null until makeObserver has run. The operations below call it each time, so they pick
    // up the store as soon as it is there.
    const auto store = [holder] { return holder->store.get(); };
    // The caller's store is ignored in favour of the holder's, so the tray, the banner and
    // Settings all read the same records.
    parts.automation.refusedPlayers = [store](const std::optional<SharedStore>&) { return Automation::refusedPlayers(store()); };
    parts.automation.allowedPlayers = [store](const std::optional<SharedStore>&) {
        return Automation::allowedPlayers(store(), UserDefaults::standard());
    };
    parts.automation.fixAccess = [holder, store](const std::optional<SharedStore>&, std::function<void(std::set<MusicPlayer>)> done) {
        // Without players there is nobody to ask, so done is called at once with the refusals on
        // record. The caller must expect done both during this call and later.
        if (holder->players) Automation::fixAccess(store(), *holder->players, std::move(done));
        else if (done) done(Automation::refusedPlayers(store()));
    };
    parts.automation.explain = &explain;
    parts.automation.openFix = [](const std::vector<MusicPlayer>& players) {
        Automation::openFix(players, UserDefaults::standard(), Automation::Presenter::live());
    };
    parts.automation.fixInstructions = [](const std::vector<MusicPlayer>& players) {
        return MusicPlayers::fixInstructions(players, MusicPlayers::youTubeMusicRefusal());
    };
    parts.automation.youTubeMusicSetup = [](const std::set<MusicPlayer>& denied, const std::set<MusicPlayer>& connected) {
        return currentYouTubeMusicSetup(denied, connected);
    };
    parts.automation.askYouTubeMusicAccess = [](const YouTubeMusicSetup& setup, std::function<void()> done) {
        Automation::askYouTubeMusicAccess(setup, Automation::Presenter::live(), std::move(done));
    };
    // A copy, so it has to follow the last assignment to parts.automation; an operation set after
    // it would be missing from Settings, the banner and the welcome sheet.
    holder->automation = parts.automation;
    return parts;
}

}  // namespace ObserverWiring

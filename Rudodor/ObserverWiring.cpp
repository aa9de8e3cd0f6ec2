#include "ObserverWiring.h"

#include "Bundle.h"
#include "CoverFeed.h"
#include "DesktopPictures.h"
#include "FullScreenController.h"
#include "NotificationCenter.h"
#include "Observer/Automation.h"
#include "Observer/PlayerObserver.h"
#include "Observer/PlayerServices.h"
#include "Observer/SceneMirror.h"
#include "Observer/SetupCountSender.h"
#include "ShareMenus.h"
#include "Support/SupportConfig.h"
#include "ShareWindow.h"
#include "ShellNames.h"
#include "ThemeGallery.h"
#include "Window/WallpaperBuilderView.h"
#include "WindowRegistry.h"
#include "UserDefaults.h"
#include "WidgetCenter.h"
#include "WidgetHostLauncher.h"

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
    std::shared_ptr<PlayerServices> players;
    std::unique_ptr<SetupCountSender> setupCounts;
    std::unique_ptr<SharedStore> store;  // a stable address for the records below
    std::unique_ptr<SceneMirror> mirror;
    std::unique_ptr<AutomationRefusals> refusals;
    std::function<void()> refusalsChanged;
    // One cover feed for every host of the turntable page.
    std::shared_ptr<CoverFeed> covers;
    std::unique_ptr<FullScreenController> fullScreen;
    // The tray's actions, which the gallery's More menu offers too; set once the delegate exists.
    MenuActions menu;
};

// The gallery's More menu: the tray's actions, sharing, settings once its window exists, and help.
std::vector<views::MenuItem> moreMenu(const std::shared_ptr<Holder>& holder, WindowRegistry* windows, GalleryModel& model)
{
    GalleryMoreMenu::Actions actions;
    const auto open = [windows](const QString& id) { windows->open(id); };
    if (windows->hasScene(ShareNames::windowID())) {
        actions.share = [open] { ShareMenuItem::perform(open, NotificationCenter::defaultCenter(), &WindowRegistry::activateApplication); };
    }
    if (windows->hasScene(SettingsMenuItem::windowID())) {
        actions.openSettings = [open] { SettingsMenuItem::perform(open, &WindowRegistry::activateApplication); };
    }
    actions.howToAddWidget = holder->menu.howToAddWidget;
    actions.repairWidget = holder->menu.repairWidget;
    actions.checkForUpdates = holder->menu.checkForUpdates;
    actions.updatesEnabled = AppDelegate::updatesEnabled && holder->menu.checkForUpdates;
    actions.openHelp = [] { QDesktopServices::openUrl(SupportConfig::helpURL()); };
    actions.quit = holder->menu.quit;
    return GalleryMoreMenu::items(model.showsSong(), [&model](bool on) { model.setShowsSong(on); }, actions);
}

class ObserverAdapter final : public ObserverLink {
public:
    explicit ObserverAdapter(std::shared_ptr<PlayerObserver> observer) : observer_(std::move(observer)) {}
    void start() override { observer_->start(); }
    void finish() override { observer_->finish(); }

private:
    std::shared_ptr<PlayerObserver> observer_;
};

class WidgetCenterAdapter final : public WidgetCenterLink {
public:
    void reloadAllTimelines() override { WidgetCenter::shared().reloadAllTimelines(); }
    void reloadAllControls() override { WidgetCenter::shared().reloadAllControls(); }
    void reloadHost() override
    {
        // The host drops what it holds of the widgets and loads them afresh; without a host, nothing to do.
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.interface() || !bus.interface()->isServiceRegistered(WidgetCenter::hostBusName()).value()) return;
        QDBusMessage message = QDBusMessage::createMethodCall(WidgetCenter::hostBusName(), WidgetCenter::objectPath(),
                                                              WidgetCenter::interfaceName(), QStringLiteral("ReloadRegistration"));
        message.setAutoStartService(false);
        bus.send(message);
    }
};

// Until the scene previews draw the builder's looks, no drawing comes: the preview shows its mock
// display with the desktop picture and a spinner, and every look thumbnail reports none.
class NoBuilderDrawings final : public BuilderRenderer {
public:
    void builderDrawing(const QString&, const LiveWallpaper::Custom&, const LiveWallpaper::Insets&, const QSizeF&, double, double,
                        std::function<void(std::optional<BuilderDrawing>)>) override
    {
    }
    std::optional<QImage> storedCard(const QString&) override { return std::nullopt; }
    std::optional<QImage> image(const QString&) override { return std::nullopt; }
    void thumbnail(const QString&, const QString&, const LiveWallpaper::Custom&, const LiveWallpaper::Insets&, const QSizeF&, double,
                   std::function<void(std::optional<QImage>)> done) override
    {
        done(std::nullopt);
    }
    void forgetDrawings() override {}
};

// The wallpaper builder on the gallery's Wallpaper shelf.
views::View wallpaperBuilder(const std::optional<SharedStore>& store)
{
    const auto services = [] {
        WallpaperBuilder::Services s;
        s.defaults = &UserDefaults::standard();
        static const auto renderer = std::make_shared<NoBuilderDrawings>();
        s.renderer = renderer;
        const auto screens = Screens::current();
        if (!screens.empty()) s.mainScreen = screens.front();
        return s;
    };
    WallpaperBuilderHooks hooks;
    // Linux desktops keep one picture for every display.
    hooks.desktopPicturePath = [](const DisplayScreen&) -> std::optional<QString> {
        const auto picture = DesktopPictures::mainScreen();
        return picture ? std::optional(picture->path) : std::nullopt;
    };
    return views::View(WallpaperBuilderView{store, services, hooks});
}

}  // namespace

ShellProgram::Parts parts()
{
    auto holder = std::make_shared<Holder>();
    holder->setupCounts = std::make_unique<SetupCountSender>(UserDefaults::standard(), SetupCountSender::liveFetch(),
                                                             SetupCountSender::bundleVersion(), SetupCountSender::isDebugBuild());
    const auto sendSetupCount = [holder](SetupCount step) { holder->setupCounts->send(step); };
    const auto explain = [](const std::set<MusicPlayer>& players) {
        Automation::explain(players, UserDefaults::standard(), Automation::Presenter::live(), Date::now());
    };

    ShellProgram::Parts parts;
    // Made only by a launch that goes on: a launch that hands over touches no player.
    parts.makeObserver = [holder, sendSetupCount, explain](const SharedStore& store) -> std::unique_ptr<ObserverLink> {
        PlayerObserver::Effects effects = PlayerObserver::Effects::live();
        effects.sendSetupCount = sendSetupCount;
        effects.explainAutomation = explain;
        holder->players = effects.players;
        holder->store = std::make_unique<SharedStore>(store);
        holder->refusals = std::make_unique<AutomationRefusals>(holder->store.get(), *holder->players);
        holder->refusals->setChangeHandler([holder] {
            if (holder->refusalsChanged) holder->refusalsChanged();
        });
        auto observer = std::make_shared<PlayerObserver>(store, std::move(effects));
        std::weak_ptr<PlayerServices> players = holder->players;
        holder->covers = std::make_shared<CoverFeed>(
            store, [players](MusicPlayer player, const QString& trackID, int maxPixels, ArtworkCompletion done) {
                if (const auto p = players.lock()) p->artwork(player, trackID, maxPixels, std::move(done));
            });
        holder->fullScreen = std::make_unique<FullScreenController>(store, FullScreenPlayer::of(observer, holder->players),
                                                                    holder->covers, FullScreenServices::live());
        return std::make_unique<ObserverAdapter>(std::move(observer));
    };
    parts.fullScreen.isUp = [holder] { return holder->fullScreen && holder->fullScreen->isOpen(); };
    parts.fullScreen.open = [holder](bool idle) {
        if (holder->fullScreen) holder->fullScreen->open(idle);
    };
    parts.fullScreen.close = [holder] {
        if (holder->fullScreen) holder->fullScreen->close();
    };
    parts.addScenes = [holder](WindowRegistry& windows) {
        const auto services = [holder] {
            GalleryServices s = GalleryServices::live(SharedStore::appGroup(Bundle::main()));
            s.hasFullScreen = [holder] { return holder->fullScreen != nullptr; };
            s.openFullScreen = [holder] {
                if (holder->fullScreen) holder->fullScreen->open(false);
            };
            return s;
        };
        // Reading the theme catalogue checks every theme's images, seconds on a cold disk: done off
        // the main thread now, it is ready when the gallery first opens.
        (void)QtConcurrent::run([] { (void)Theme::available(); });
        GalleryHooks hooks;
        hooks.moreMenu = [holder, windows = &windows](GalleryModel& model) { return moreMenu(holder, windows, model); };
        hooks.wallpaperShelf = [](const std::optional<SharedStore>& store) { return wallpaperBuilder(store); };
        const views::WindowScene gallery = ThemeGalleryScene::scene(services, hooks);
        windows.addScene(ShellNames::galleryID(), {ShellNames::galleryTitle(), [gallery] { return gallery.makeWindow(); }});
        windows.addScene(ShareNames::windowID(), {ShareNames::windowTitle(), [] {
                             return makeShareWindow(SharedStore::appGroup(Bundle::main()), NotificationCenter::defaultCenter());
                         }});
    };
    parts.takeMenuActions = [holder](const MenuActions& actions) { holder->menu = actions; };
    parts.widgets = new WidgetCenterAdapter;  // lives as long as the process
    parts.startWidgetHost = [] { WidgetHostLauncher::startIfNeeded(WidgetHostLauncher::live(QCoreApplication::applicationDirPath())); };
    parts.hooks.sendSetupCount = sendSetupCount;
    parts.hooks.showWidgetGallery = [] { WidgetHostLauncher::showGallery(WidgetHostLauncher::live(QCoreApplication::applicationDirPath())); };
    parts.hooks.startSceneMirror = [holder](const SharedStore& store) {
        holder->mirror = std::make_unique<SceneMirror>(store, UserDefaults::standard());
        holder->mirror->start();
    };

    parts.refusals.players = [holder] { return holder->refusals ? holder->refusals->players() : std::vector<MusicPlayer>{}; };
    parts.refusals.refresh = [holder] {
        if (holder->refusals) holder->refusals->refresh();
    };
    parts.refusals.setChangeHandler = [holder](std::function<void()> handler) { holder->refusalsChanged = std::move(handler); };

    const auto store = [holder] { return holder->store.get(); };
    parts.automation.refusedPlayers = [store](const std::optional<SharedStore>&) { return Automation::refusedPlayers(store()); };
    parts.automation.allowedPlayers = [store](const std::optional<SharedStore>&) {
        return Automation::allowedPlayers(store(), UserDefaults::standard());
    };
    parts.automation.fixAccess = [holder, store](const std::optional<SharedStore>&, std::function<void(std::set<MusicPlayer>)> done) {
        if (holder->players) Automation::fixAccess(store(), *holder->players, std::move(done));
        else if (done) done(Automation::refusedPlayers(store()));
    };
    parts.automation.explain = explain;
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
    return parts;
}

}  // namespace ObserverWiring

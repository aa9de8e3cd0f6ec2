/*
 * Keeps the state behind a settings window and carries each change out to the stored defaults, the
 * shared store and the rest of the program. Getters report their read with access() and setters
 * end in or pass through changed(), so a view that showed a value can learn that it must read it
 * again. The outside world is reached through a set of callbacks which may be empty, so they are
 * tested before use and a fallback stands in. Music access is the asynchronous part: a refresh
 * asks for the refused players, fills several fields together when the answer comes, and
 * accessGroup() combines them for display.
 */
#include "GeneralSettings.h"

#include "Display/IdleSaver.h"
#include "Display/LiveWallpaperLooks.h"
#include "Logger.h"
#include "PlayerObserver.h"
#include "ShellNames.h"
#include "Setup/SetupCount.h"
#include "AppDelegate.h"
#include "Bundle.h"
#include "NotificationCenter.h"
#include "Support/SupportConfig.h"
#include "UserDefaults.h"
#include "WidgetCenter.h"
#include "WorkspaceEvents.h"

#include <QDesktopServices>

// Binds the services to the running program. Most callbacks look up their shared object when they
// are called, so a store or application that appears later is found; the defaults pointer and the
// support address are taken right away.
SettingsServices SettingsServices::live(MusicAccessServices access)
{
    SettingsServices s;
    s.defaults = &UserDefaults::standard();
    s.store = [] { return SharedStore::appGroup(Bundle::main()); };
    s.reloadAllTimelines = [] { WidgetCenter::shared().reloadAllTimelines(); };
    s.post = [](const QString& name) { NotificationCenter::defaultCenter().post(name); };
    s.hasApplication = [] { return AppDelegate::current() != nullptr; };
    // The program that made the controller says so; without it the switch shows what is stored.
    s.hasLiveWallpaper = [] { return false; };
    // The switch as the user left it; the desktop's own setting is not the switch's to show.
    s.reduceMotion = [] { return ReduceMotion::switchIsOn(UserDefaults::standard()); };
    s.setReduceMotion = [](bool on) { ReduceMotion::setEnabled(on); };
    s.loginStatus = [] { return LoginItem::shared().status(); };
    // Without an application there is nobody to carry this out, and the call does nothing.
    s.setOpenAtLogin = [](bool on) {
        if (AppDelegate* app = AppDelegate::current()) app->setOpenAtLogin(on);
    };
    s.supportEmail = SupportConfig::email();
    s.access = std::move(access);
    return s;
}

// The connection uses guard_, a member, as its context, so Qt drops it when this object goes and
// no late signal reaches a destroyed one.
GeneralSettings::GeneralSettings(SettingsServices services) : s_(std::move(services))
{
    // Read once: a marker changed elsewhere shows the next time the window is made.
    const std::optional<SharedStore> store = s_.store ? s_.store() : std::nullopt;
    spinsInLowPower_ = store && store->spinsInLowPower();
    // The switches show what is stored, also when the tray, the gallery or another program stores it.
    if (s_.defaults) QObject::connect(s_.defaults->changes(), &UserDefaultsChanges::changed, &guard_, [this] { changed(); });
}

GeneralSettings::~GeneralSettings() { *alive_ = false; }

// The read is reported before the early return, so a view that showed the fallback also hears when
// the key is first stored. contains() tells a key never stored from a stored false:
// sharesSetupCounts() passes true and so stays on until someone stores false.
bool GeneralSettings::storedBool(const QString& key, bool absent) const
{
    access();
    if (!s_.defaults || !s_.defaults->contains(key)) return absent;
    return s_.defaults->boolForKey(key);
}

// changed() also follows a failed write. The getters read the defaults again, so a switch that was
// flipped goes back to the value that is really stored.
void GeneralSettings::store(const QVariant& value, const QString& key)
{
    if (!s_.defaults) return;
    if (const auto written = s_.defaults->set(value, key); !written)
        Logger("settings").error("Couldn't store a setting: %{public}s", written.error());
    changed();
}

void GeneralSettings::post(const QString& name) const
{
    if (s_.post) s_.post(name);
}

bool GeneralSettings::saverEnabled() const { return storedBool(IdleSaver::enabledKey(), false); }
void GeneralSettings::setSaverEnabled(bool on) { store(on, IdleSaver::enabledKey()); }

// Like storedBool(), but for a number: the default stands in just while the key is absent, and a
// stored value is returned without a range check.
int GeneralSettings::saverMinutes() const
{
    access();
    if (!s_.defaults || !s_.defaults->contains(IdleSaver::minutesKey())) return IdleSaver::defaultMinutes;
    return int(s_.defaults->integerForKey(IdleSaver::minutesKey()));
}
void GeneralSettings::setSaverMinutes(int minutes) { store(qint64(minutes), IdleSaver::minutesKey()); }

bool GeneralSettings::saverOnPointerDisplay() const { return storedBool(IdleSaver::pointerDisplayKey(), false); }
void GeneralSettings::setSaverOnPointerDisplay(bool on) { store(on, IdleSaver::pointerDisplayKey()); }

bool GeneralSettings::wallpaperOn() const { return storedBool(LiveWallpaper::enabledKey(), false); }
// Both callbacks must be set and answer true before the key is written. live() sets
// hasLiveWallpaper to give false, so the program that owns a controller has to replace it; until
// then changed() just makes the switch read its old value again.
void GeneralSettings::setWallpaperOn(bool on)
{
    // Without a controller to follow the key, the switch keeps showing what is stored.
    if (!(s_.hasApplication && s_.hasApplication()) || !(s_.hasLiveWallpaper && s_.hasLiveWallpaper())) {
        changed();
        return;
    }
    store(on, LiveWallpaper::enabledKey());
}

bool GeneralSettings::sharesSetupCounts() const { return storedBool(SetupCounts::enabledKey(), true); }
void GeneralSettings::setSharesSetupCounts(bool on) { store(on, SetupCounts::enabledKey()); }

bool GeneralSettings::reduceMotion() const
{
    access();
    return s_.reduceMotion && s_.reduceMotion();
}
// This goes through a service and not through store(), so the change has to be announced here.
void GeneralSettings::setReduceMotion(bool on)
{
    if (s_.setReduceMotion) s_.setReduceMotion(on);
    changed();
}

LoginItem::Status GeneralSettings::loginStatus() const
{
    access();
    return s_.loginStatus ? s_.loginStatus() : LoginItem::Status::notFound;
}
void GeneralSettings::setOpenAtLogin(bool on)
{
    if (s_.setOpenAtLogin) s_.setOpenAtLogin(on);
    changed();
}

bool GeneralSettings::spinsInLowPower() const
{
    access();
    return spinsInLowPower_;
}

// The field is set and announced first, so the switch moves even if there is no store. The marker
// must be written before the reload and the notification, because those who hear them read it
// again.
void GeneralSettings::setSpinsInLowPower(bool on)
{
    spinsInLowPower_ = on;
    changed();
    if (const std::optional<SharedStore> store = s_.store ? s_.store() : std::nullopt) store->setSpinsInLowPower(on);
    // The widgets and the live wallpaper read the marker again, with or without a folder.
    if (s_.reloadAllTimelines) s_.reloadAllTimelines();
    post(PlayerObserver::deckOptionsChangedNotification());
}

// The shelf is stored before the gallery is asked to show, so the gallery can find the choice when
// it opens. Without an application the choice is still stored.
void GeneralSettings::chooseScene()
{
    store(QStringLiteral("wallpaper"), SettingsNames::galleryShelfKey());
    if (s_.hasApplication && s_.hasApplication()) post(ShellNames::showGallery());
}

bool GeneralSettings::confirmsClear() const
{
    access();
    return confirmsClear_;
}

// Setting the value it already has announces nothing, which keeps a view that writes back what it
// was given from causing another round of updates.
void GeneralSettings::setConfirmsClear(bool shown)
{
    if (shown == confirmsClear_) return;
    confirmsClear_ = shown;
    changed();
}

bool GeneralSettings::clearFailed() const
{
    access();
    return clearFailed_;
}

// With no store there is nothing to clear: the failure is flagged and no notification goes out. A
// clear that fails partway is flagged too, but still goes on to the notifications below. A later
// success takes the flag away.
void GeneralSettings::clearListeningHistory()
{
    const std::optional<SharedStore> store = s_.store ? s_.store() : std::nullopt;
    if (!store) {
        clearFailed_ = true;
        changed();
        return;
    }
    if (const auto cleared = store->clearListeningHistory(); !cleared) {
        clearFailed_ = true;
        Logger::latency().error("Couldn't clear listening history: %s", cleared.error());
    } else {
        clearFailed_ = false;
    }
    changed();
    // A half-done clear still changed what the etching and wear are made from: everyone reads again.
    post(PlayerObserver::listeningHistoryClearedNotification());
    (void)store->refreshEtching(store->loadDeckOptions());
    // The etching has been refreshed by now, so widgets and decks that read again find the new
    // one; announcing earlier would let them pick up the old.
    if (s_.reloadAllTimelines) s_.reloadAllTimelines();
    post(PlayerObserver::deckOptionsChangedNotification());
}

const std::vector<PlayerAccess>& GeneralSettings::statuses() const
{
    access();
    return statuses_;
}

bool GeneralSettings::anyRunning() const
{
    access();
    return anyRunning_;
}

const std::optional<YouTubeMusicSetup>& GeneralSettings::setup() const
{
    access();
    return setup_;
}

bool GeneralSettings::openedSite() const
{
    access();
    return openedSite_;
}

// Reads through the getters, not the fields, so that a view showing the group is told when one of
// its parts changes.
MusicAccessGroup GeneralSettings::accessGroup() const
{
    const MusicAccessServices& a = s_.access;
    return musicAccessGroup(statuses(), anyRunning(), setup(), openedSite(), a.youTubeMusicBrowser ? a.youTubeMusicBrowser() : std::nullopt,
                            a.youTubeMusicRefusal ? a.youTubeMusicRefusal() : std::nullopt);
}

void GeneralSettings::refreshAccess(std::function<void()> done)
{
    // Held weakly, since the answer may come after the window is gone: the lock then fails, and
    // the callback returns before it touches this object or calls done.
    const std::weak_ptr<bool> alive = alive_;
    auto finish = [this, alive, done = std::move(done)](std::set<MusicPlayer> refused) {
        if (!alive.lock()) return;
        const MusicAccessServices& a = s_.access;
        const std::set<MusicPlayer> allowed = a.allowedPlayers ? a.allowedPlayers() : std::set<MusicPlayer>{};
        // Earlier refreshes are not cancelled: the last one to come back sets the fields.
        statuses_ = accessStatuses(refused, allowed);
        anyRunning_ = false;
        // The flag was reset just above, so it describes this moment: one running player is enough
        // to set it, and none leaves it false.
        for (MusicPlayer p : json::allCases<MusicPlayer>())
            if (a.isRunning && a.isRunning(p)) anyRunning_ = true;
        setup_ = a.youTubeMusicSetup ? a.youTubeMusicSetup(refused, allowed) : std::nullopt;
        changed();
        if (done) done();
    };
    // With no such service the rest runs at once with no refused players, so done can be called
    // before refreshAccess() returns.
    if (s_.access.fixAccess) s_.access.fixAccess(std::move(finish));
    else finish({});
}

void GeneralSettings::fixAccess()
{
    const std::vector<MusicPlayer> refused = accessGroup().refused;
    if (!refused.empty() && s_.access.openFix) s_.access.openFix(refused);
}

// Works on a copy of the step, because a refresh may replace setup_ while the user is still being
// asked. Afterwards openedSite_ is true just for the step that opens the site and false for
// another kind; it is set before the refresh, which then brings the statuses up to date.
void GeneralSettings::setUpYouTubeMusic()
{
    if (!setup_) return;
    const YouTubeMusicSetup step = *setup_;
    const std::weak_ptr<bool> alive = alive_;
    auto after = [this, alive, step] {
        if (!alive.lock()) return;
        openedSite_ = step.kind() == YouTubeMusicSetup::Kind::openSite;
        changed();
        refreshAccess();
    };
    if (s_.access.askYouTubeMusicAccess) s_.access.askYouTubeMusicAccess(step, std::move(after));
    else after();
}

int GeneralSettings::selectedTab() const
{
    access();
    return selectedTab_;
}

// The tab is kept in this object alone and is not written to the defaults, so it lasts no longer
// than the object does.
void GeneralSettings::setSelectedTab(int tab)
{
    if (tab == selectedTab_) return;
    selectedTab_ = tab;
    changed();
}

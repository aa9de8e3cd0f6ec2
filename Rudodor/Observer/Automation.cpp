/*
 * Combines the saved refusals and grants with the answers of the current run, and leads the user
 * to the place where a refusal is lifted. refusedPlayers is the common source: the allowed set
 * subtracts it, the silent re-check compares it before and after, and the menu's list sorts it.
 * The explanation runs from an Alert through the Presenter to a single target, a browser or a web
 * page. Presenter callbacks may be empty, so each is tested before it is called.
 */
#include "Automation.h"

#include "Bundle.h"
#include "Onboarding/Onboarding.h"
#include "PlayerServices.h"
#include "Store/SharedStore.h"
#include "System/LinuxWorkspace.h"
#include "UserDefaults.h"
#include "Scripting/AutomationPermission.h"
#include "Scripting/ScriptingEnvironment.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace Automation {

QString allowedKey() { return QStringLiteral("automationAllowed"); }
QString explainedAtKey() { return QStringLiteral("automationExplainedAt"); }
QString settingsAddressKey() { return QStringLiteral("automationSettingsAddress"); }

std::optional<QUrl> settingsAddress(const UserDefaults& defaults)
{
    // An unset key, an address that isn't https and one without a host all give the same empty
    // result, so callers need a single test.
    const auto text = defaults.stringForKey(settingsAddressKey());
    if (!text) return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    // Only a web page: the address is opened by the desktop, so a local program or file must not slip in.
    if (!url.isValid() || url.scheme() != QLatin1StringView("https") || url.host().isEmpty()) return std::nullopt;
    return url;
}

// Without a store the result holds just the refusals of this run.
std::set<MusicPlayer> refusedPlayers(const SharedStore* store)
{
    std::set<MusicPlayer> refused = store ? store->loadAutomationDenied() : std::set<MusicPlayer>{};
    // Grants are taken out before refusals are put in, so a player found in both lists counts as
    // refused. With A and B saved, A granted and C refused in this run, the result is B and C.
    for (MusicPlayer p : MusicPlayers::answeredAutomation()) refused.erase(p);
    for (MusicPlayer p : MusicPlayers::deniedAutomation()) refused.insert(p);
    return refused;
}

std::set<MusicPlayer> allowedPlayers(const SharedStore* store, UserDefaults& defaults)
{
    std::set<MusicPlayer> stored;
    // Names that match no player are skipped here, and they vanish from the setting at the next
    // rewrite.
    if (const auto names = defaults.arrayForKey(allowedKey()))
        for (const QVariant& name : *names)
            if (const auto player = json::fromRawValue<MusicPlayer>(name.toString())) stored.insert(*player);
    std::set<MusicPlayer> result = stored;
    // Refusals are subtracted last and so win over both the stored names and this run's answers.
    for (MusicPlayer p : MusicPlayers::answeredAutomation()) result.insert(p);
    for (MusicPlayer p : refusedPlayers(store)) result.erase(p);
    // Written only on a difference, so that repeated reads leave the defaults alone.
    if (result != stored) {
        QStringList names;
        for (MusicPlayer p : result) names << json::rawValue(p);
        // Sorted as text, so that the saved list doesn't depend on how the set orders its players.
        names.sort();
        (void)defaults.set(names, allowedKey());
    }
    return result;
}

// Refused players that aren't running are not asked. With none running, `done` runs before this
// returns; otherwise it runs from the last check's callback.
void fixAccess(const SharedStore* store, PlayerServices& players, std::function<void(std::set<MusicPlayer>)> done)
{
    const std::set<MusicPlayer> before = refusedPlayers(store);
    std::vector<MusicPlayer> running;
    for (MusicPlayer p : before)
        if (players.isRunning(p)) running.push_back(p);
    // The checks answer one after the other; the result is taken once all have answered.
    auto remaining = std::make_shared<std::size_t>(running.size());
    // The checks may answer after this call has returned, so the callbacks hold their own copy of
    // the store instead of the caller's pointer.
    const std::optional<SharedStore> kept = store ? std::optional<SharedStore>(*store) : std::nullopt;
    auto finish = [before, kept, done] {
        const SharedStore* s = kept ? &*kept : nullptr;
        const std::set<MusicPlayer> after = refusedPlayers(s);
        std::set<MusicPlayer> cleared;
        // Both sets are ordered, as set_difference requires. With A and B refused before and only
        // B after, A is cleared.
        std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                            std::inserter(cleared, cleared.end()));
        if (!cleared.empty() && kept) {
            // The saved set is loaded afresh and loses only the cleared players, so a refusal
            // saved while the checks ran is kept.
            std::set<MusicPlayer> saved = kept->loadAutomationDenied();
            for (MusicPlayer p : cleared) saved.erase(p);
            (void)kept->saveAutomationDenied(saved);
        }
        done(after);
    };
    // With no check to count down, nothing else would ever call `finish`.
    if (running.empty()) return finish();
    for (MusicPlayer p : running)
        players.checkAutomation(p, false, [remaining, finish](bool) {
            // The counter is shared because each callback would otherwise count on its own copy.
            // The answer itself is ignored: `finish` reads the outcome from refusedPlayers, so a
            // check has to record its answer before it calls back.
            if (--*remaining == 0) finish();
        });
}

std::vector<MusicPlayer> sortedByName(const std::set<MusicPlayer>& players)
{
    std::vector<MusicPlayer> sorted(players.begin(), players.end());
    // Plain string comparison: upper and lower case differ, and no language's sorting rules apply.
    std::sort(sorted.begin(), sorted.end(),
              [](MusicPlayer a, MusicPlayer b) { return displayName(a) < displayName(b); });
    return sorted;
}

namespace {

bool everyFixedInBrowser(const std::vector<MusicPlayer>& players, const std::optional<BrowserRefusal>& refusal)
{
    // all_of is true for an empty list, so without the first test "no players" would count as
    // fixed in the browser.
    return !players.empty() && std::all_of(players.begin(), players.end(),
                                           [&](MusicPlayer p) { return isFixedInBrowser(p, refusal); });
}

}  // namespace

Alert Alert::forPlayers(const std::set<MusicPlayer>& players, const std::optional<BrowserRefusal>& refusal)
{
    Alert alert;
    alert.players = sortedByName(players);
    QStringList names;
    for (MusicPlayer p : alert.players) names << displayName(p);
    // Two players read "A and B", three read "A and B and C".
    alert.message = QStringLiteral("Allow Rudodor to control ") + names.join(QStringLiteral(" and "));
    // The whole list is compared, so YouTube Music next to another player gets the general text.
    const bool onlyYouTubeMusic = alert.players == std::vector<MusicPlayer>{MusicPlayer::youTubeMusic};
    alert.informativeText =
        (onlyYouTubeMusic ? QStringLiteral("The widget can't see what YouTube Music is playing until it's allowed. ")
                          : QStringLiteral("The widget can show what's playing, but its buttons, cover and tonearm need "
                                           "permission. ")) +
        MusicPlayers::fixInstructions(alert.players, refusal);
    alert.fixedInBrowser = everyFixedInBrowser(alert.players, refusal);
    // `refusal` is tested as well because the button's text reads the browser from it.
    alert.firstButton = alert.fixedInBrowser && refusal ? QStringLiteral("Open ") + displayName(refusal->browser())
                                                        : QStringLiteral("Open Settings");
    alert.secondButton = QStringLiteral("Not Now");
    return alert;
}

FixTarget fixTarget(const std::vector<MusicPlayer>& players, const std::optional<BrowserRefusal>& refusal,
                    bool browserInstalled, const std::optional<QUrl>& settingsAddress)
{
    // One player that can't be fixed in the browser, or a browser that isn't installed, sends the
    // user to the settings page instead.
    if (everyFixedInBrowser(players, refusal) && refusal && browserInstalled) return FixTarget{refusal->browser(), {}};
    return FixTarget{std::nullopt, settingsAddress};
}

void openFix(const std::vector<MusicPlayer>& players, const UserDefaults& defaults, const Presenter& presenter)
{
    const auto& refusal = MusicPlayers::youTubeMusicRefusal();
    // Without an isInstalled callback the browser counts as missing, and the settings page is the
    // target.
    const bool installed = refusal && presenter.isInstalled && presenter.isInstalled(refusal->browser());
    const FixTarget target = fixTarget(players, refusal, installed, settingsAddress(defaults));
    // A browser target without an openBrowser callback does nothing; it doesn't fall back to the
    // address.
    if (target.browser) {
        if (presenter.openBrowser) presenter.openBrowser(*target.browser);
    } else if (target.address && presenter.openAddress) {
        presenter.openAddress(*target.address);
    }
}

// The time is stored before the alert blocks, so "Not Now" counts as explained too.
// PlayerObserver::explainRefusal reads that time to decide whether to explain again.
void explain(const std::set<MusicPlayer>& players, UserDefaults& defaults, const Presenter& presenter, Date now)
{
    if (players.empty()) return;
    (void)defaults.set(now, explainedAtKey());
    const Alert alert = Alert::forPlayers(players, MusicPlayers::youTubeMusicRefusal());
    if (presenter.runAlert && presenter.runAlert(alert)) openFix(alert.players, defaults, presenter);
}

std::optional<QUrl> youTubeMusicAddress()
{
    // Empty text makes a URL that isn't valid, so an empty setting gives no address.
    const QUrl url(Bundle::main().objectForInfoDictionaryKey(QStringLiteral("YOUTUBE_MUSIC_ADDRESS")).toString(), QUrl::StrictMode);
    // Handed to the desktop to open: a web page only, never a local program or file.
    if (!url.isValid() || url.scheme() != QLatin1StringView("https") || url.host().isEmpty()) return std::nullopt;
    return url;
}

void askYouTubeMusicAccess(const YouTubeMusicSetup& setup, const Presenter& presenter, std::function<void()> done)
{
    // Both branches end here, whatever the outcome, so the caller can look again even when nothing
    // could be opened or asked.
    const auto finish = [done = std::move(done)](bool) {
        if (done) done();
    };
    switch (setup.kind()) {
    case YouTubeMusicSetup::Kind::openSite:
        if (const auto site = youTubeMusicAddress(); site && presenter.openAddress) presenter.openAddress(*site);
        return finish(true);
    case YouTubeMusicSetup::Kind::ask:
        if (!setup.browser() || !presenter.askBrowser) return finish(false);
        // Only here does `done` wait for the browser's callback; the other paths run it before
        // returning.
        return presenter.askBrowser(*setup.browser(), finish);
    }
}

Presenter Presenter::live()
{
    Presenter p;
    p.runAlert = [](const Alert& alert) {
        QMessageBox box;
        box.setIcon(QMessageBox::Warning);
        box.setText(alert.message);
        box.setInformativeText(alert.informativeText);
        QPushButton* open = box.addButton(alert.firstButton, QMessageBox::AcceptRole);
        box.addButton(alert.secondButton, QMessageBox::RejectRole);
        box.setDefaultButton(open);
        if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) app->setActiveWindow(&box);
        box.exec();
        // Leaving the box in any way other than the first button gives false, so no fix is opened.
        return box.clickedButton() == open;
    };
    p.isInstalled = [](Browser browser) { return ::isInstalled(browser); };
    p.openBrowser = [](Browser browser) {
        // A browser without a desktop entry is passed over silently.
        if (const auto entry = Workspace::shared().urlForApplication(bundleID(browser))) launchDesktopEntry(*entry);
    };
    p.openAddress = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    p.askBrowser = [](Browser browser, std::function<void(bool)> done) {
        MusicPlayerScripting::askForAutomation(MusicPlayer::youTubeMusic, browser, std::move(done));
    };
    return p;
}

}  // namespace Automation

// ---- The menu's list ----

AutomationRefusals::AutomationRefusals(const SharedStore* store, PlayerServices& players)
    : store_(store), services_(players)
{
    // No handler can be set yet, so this first list is taken without a notice and without a
    // re-check.
    assign(Automation::sortedByName(Automation::refusedPlayers(store_)));
}

// Shows the known refusals at once, then replaces them when the re-check is done.
void AutomationRefusals::refresh()
{
    assign(Automation::sortedByName(Automation::refusedPlayers(store_)));
    // The re-check may end after this object is gone. alive_ dies with the object, so the callback
    // tests it before it touches `this`.
    std::weak_ptr<bool> alive = alive_;
    Automation::fixAccess(store_, services_, [this, alive](std::set<MusicPlayer> refused) {
        if (alive.lock()) assign(Automation::sortedByName(refused));
    });
}

void AutomationRefusals::assign(std::vector<MusicPlayer> players)
{
    // An equal list is no change, so a re-check that finds nothing new doesn't redraw the menu.
    if (players == players_) return;
    players_ = std::move(players);
    if (handler_) handler_();
}

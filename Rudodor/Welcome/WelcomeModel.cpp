/*
 * Keeps the state behind the welcome pages: the page number, the picked player and browser, how
 * far set-up has come and whether a player is being asked. While watched, it refreshes at once and
 * then after each watchInterval until set-up is complete; ask() and choose() refresh too. A
 * refresh goes through callbacks that may answer late, so these hold a weak pointer to alive_ and
 * do nothing once the model is gone. The watch's own callbacks also carry a generation number,
 * which goes stale when watching stops or restarts.
 */
#include "WelcomeSheet.h"

#include "Support/SupportConfig.h"
#include "NotificationCenter.h"
#include "PlayerObserver.h"
#include "Scripting/AutomationPermission.h"
#include "WidgetCenter.h"
#include "WidgetHostLauncher.h"
#include "WindowAccessibility.h"
#include "WindowHost.h"

#include <QApplication>
#include <QCoreApplication>

WelcomeModel::WelcomeModel(WelcomeServices services, std::function<void()> onCustomize, std::function<void()> dismiss)
    : s_(std::move(services)), onCustomize_(std::move(onCustomize)), dismiss_(std::move(dismiss))
{
}

WelcomeModel::~WelcomeModel() { stopWatching(); }

void WelcomeModel::startWatching()
{
    // The generation moves twice per start: from 4, stopWatching() makes it 5 and the increment
    // below 6. A callback made under 4 then finds no match, so a second start never leaves two
    // chains of refreshes running.
    stopWatching();
    if (!s_.clock) s_.clock = views::TaskClock::system();
    watching_ = true;
    const int generation = ++watchGeneration_;
    std::weak_ptr<bool> alive = alive_;
    // A named function object so that each wait can schedule the next refresh.
    auto round = std::make_shared<std::function<void()>>();
    *round = [this, alive, generation, weakRound = std::weak_ptr<std::function<void()>>(round)] {
        refresh([this, alive, generation, weakRound] {
            // alive is tested first because comparing generations reads the model.
            if (alive.expired() || generation != watchGeneration_) return;
            if (progress_.isComplete()) {
                watching_ = false;
                return;
            }
            // The function refers to itself only weakly, as a strong reference would be a cycle
            // that is never freed. While the timer waits, its closure keeps the function alive.
            const auto next = weakRound.lock();
            if (!next) return;
            watchTimer_ = s_.clock->schedule(watchInterval, [this, alive, generation, next] {
                if (alive.expired() || generation != watchGeneration_) return;
                // Zero stands for no timer, so stopWatching() won't cancel one that has fired.
                watchTimer_ = 0;
                (*next)();
            });
        });
    };
    // Without this the function would die with the local pointer, and a refresh that answers after
    // this method returns would find nothing to schedule.
    watchRound_ = round;
    (*round)();
}

void WelcomeModel::stopWatching()
{
    // A refresh already under way still updates the progress; only its follow-up is dropped.
    ++watchGeneration_;
    watching_ = false;
    if (watchTimer_ && s_.clock) s_.clock->cancel(watchTimer_);
    watchTimer_ = 0;
    watchRound_.reset();
}

MusicAccessStep WelcomeModel::step() const { return MusicAccessStep::make(s_.players, get(chosen_), get(pickedBrowser_)); }

// Asks for the widgets first, then the refused players, and works out progress and access once
// both are in. If the model goes meanwhile, done is never called.
void WelcomeModel::refresh(std::function<void()> done)
{
    std::weak_ptr<bool> alive = alive_;
    const auto withRefused = [this, alive, done](QStringList kinds, std::set<MusicPlayer> refused) {
        if (alive.expired()) return;
        const std::set<MusicPlayer> allowed = s_.automation.allowedPlayers ? s_.automation.allowedPlayers(s_.store) : std::set<MusicPlayer>{};
        const OnboardingProgress old = progress_;
        progress_ = OnboardingProgress::from(kinds, refused, allowed);
        access_ = AutomationAccess::of(step().player, refused, allowed);
        // The first refresh of a presentation only settles what is already done.
        if (hasRefreshed_ && s_.announce) {
            // Only a change from not done to done is spoken, which is why the old progress was
            // copied before it was replaced.
            if (!old.widgetPlaced && progress_.widgetPlaced) s_.announce(QStringLiteral("Widget added"));
            if (!old.playerConnected && progress_.playerConnected) s_.announce(displayName(step().player) + QStringLiteral(" connected"));
        }
        // Set after the announcements; any earlier and the first refresh would speak what was
        // already done.
        hasRefreshed_ = true;
        changed();
        if (done) done();
    };
    const auto withKinds = [this, alive, withRefused](WidgetConfigurations configurations) {
        if (alive.expired()) return;
        QStringList kinds;
        // Without a result kinds stays empty, and progress is worked out as if there were no
        // widgets.
        if (configurations) {
            for (const WidgetInfo& w : *configurations) kinds << w.kind;
        }
        if (s_.automation.fixAccess) {
            s_.automation.fixAccess(s_.store, [withRefused, kinds](std::set<MusicPlayer> refused) { withRefused(kinds, std::move(refused)); });
        } else {
            withRefused(kinds, s_.automation.refusedPlayers ? s_.automation.refusedPlayers(s_.store) : std::set<MusicPlayer>{});
        }
    };
    if (s_.widgets) s_.widgets->currentConfigurations(withKinds);
    else withKinds(std::vector<WidgetInfo>{});
}

// One ask at a time: isAsking_ stays set until answered runs, so askForAutomation has to call it
// even when it fails. Player and browser come from a single step, and the player is kept for the
// answer because choose() may change it meanwhile.
void WelcomeModel::ask()
{
    if (isAsking_) return;
    isAsking_ = true;
    changed();
    const MusicAccessStep now = step();
    const MusicPlayer player = now.player;
    std::weak_ptr<bool> alive = alive_;
    const auto answered = [this, alive, player](bool reached) {
        if (alive.expired()) return;
        couldNotReach_ = !reached;
        if (couldNotReach_ && s_.announce) s_.announce(step().couldNotReachAnnouncement());
        if (s_.store && s_.automation.refusedPlayers) (void)s_.store->saveAutomationDenied(s_.automation.refusedPlayers(s_.store));
        if (s_.hasAnswered && s_.hasAnswered(player) && s_.postAutomationAnswered) s_.postAutomationAnswered();
        isAsking_ = false;
        changed();
        refresh();
    };
    if (s_.askForAutomation) s_.askForAutomation(player, now.askedBrowser, answered);
    else answered(false);
}

// The failure text is dropped at once, as it was about an earlier attempt, while access_ still
// belongs to the former player until the refresh comes back.
void WelcomeModel::choose(MusicPlayer player)
{
    chosen_ = player;
    couldNotReach_ = false;
    changed();
    refresh();
}

void WelcomeModel::pickBrowser(Browser browser)
{
    if (pickedBrowser_ == browser) return;
    pickedBrowser_ = browser;
    // No refresh is needed, as progress and access depend on the player and not on the browser.
    changed();
}

void WelcomeModel::openFix()
{
    if (s_.automation.openFix) s_.automation.openFix({step().player});
}

void WelcomeModel::next()
{
    if (page_ >= pageCount - 1) return;
    ++page_;
    changed();
}

void WelcomeModel::back()
{
    if (page_ <= 0) return;
    --page_;
    changed();
}

void WelcomeModel::markSeen() const
{
    if (s_.store) s_.store->setHasSeenWelcome(true);
}

void WelcomeModel::finish()
{
    // Recorded first, as dismissing may take the sheet and this model with it.
    markSeen();
    if (dismiss_) dismiss_();
}

void WelcomeModel::openWidgetGallery()
{
    if (s_.showWidgetGallery) s_.showWidgetGallery();
}

void WelcomeModel::customize()
{
    if (onCustomize_) onCustomize_();
    finish();
}

void WelcomeModel::chooseRestingLook()
{
    if (s_.setGalleryShelf) s_.setGalleryShelf(QStringLiteral("resting"));
    finish();
}

QUrl WelcomeModel::termsURL() const
{
    QUrl url = s_.site;
    url.setPath(QStringLiteral("/terms.html"));
    return url;
}

QUrl WelcomeModel::privacyURL() const
{
    QUrl url = s_.site;
    url.setPath(QStringLiteral("/privacy.html"));
    return url;
}

WelcomeServices WelcomeServices::live(std::optional<SharedStore> store, AutomationLink automation)
{
    WelcomeServices s;
    s.store = store;
    s.widgets = &WidgetCenter::shared();
    s.automation = std::move(automation);
    s.players = MusicAccessSystem::live([store]() -> std::optional<MusicPlayer> {
        if (!store) return std::nullopt;
        // Read at each call, so a player stored later is picked up; a state without a player gives
        // nothing too.
        const auto state = store->load();
        return state ? state->player : std::nullopt;
    });
    s.askForAutomation = [](MusicPlayer player, std::optional<Browser> browser, std::function<void(bool)> done) {
        MusicPlayerScripting::askForAutomation(player, browser, std::move(done));
    };
    s.hasAnswered = [](MusicPlayer player) { return MusicPlayers::answeredAutomation().contains(player); };
    s.postAutomationAnswered = [] { NotificationCenter::defaultCenter().post(PlayerObserver::automationAnsweredNotification()); };
    s.announce = [](const QString& text) {
        // Told through the window the user is in: the sheet itself.
        if (QWidget* window = QApplication::activeWindow()) {
            // findChild() looks only below the window, so the window itself is tried first.
            auto* host = qobject_cast<views::WindowHost*>(window);
            if (!host) host = window->findChild<views::WindowHost*>();
            if (host) views::announce(host, text);
        }
    };
    s.showWidgetGallery = [] { WidgetHostLauncher::showGallery(WidgetHostLauncher::live(QCoreApplication::applicationDirPath())); };
    // Drops all that follows the host, so that termsURL() and privacyURL() can set their own path.
    s.site = SupportConfig::helpURL().adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    return s;
}

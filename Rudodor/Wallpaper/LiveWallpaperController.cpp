/*
 * Keeps a window with a native deck and a web page on each display while the wallpaper is enabled,
 * and feeds both the player's state. sync matches windows to displays and ends in update, which
 * sends a payload to each ready page that should show. A window starts off screen until the deck's
 * first frame or fall-back reaches reveal; from then on exposure, covering windows, sleep and lock
 * decide whether it draws. Stills go from the deck through a writer to the desktop picture, and
 * are taken back for see-through looks or when the wallpaper is off.
 */
#include "LiveWallpaperController.h"

#include "CoverFeed.h"
#include "Display/LiveWallpaperCustom.h"
#include "Display/LiveWallpaperLooks.h"
#include "FreedMemory.h"
#include "Logger.h"
#include "NotificationCenter.h"
#include "PageCalls.h"
#include "PlayerObserver.h"
#include "PowerSource.h"
#include "Scheduler.h"
#include "UserDefaults.h"
#include "WallpaperCovers.h"
#include "WorkspaceEvents.h"

#include <QVariantAnimation>

LiveWallpaperController::Screen::~Screen()
{
    // The controller is the fade's parent and a finished fade deletes itself, so the guarded
    // pointer may be null by now. A fade that still runs is stopped by deleting it before its
    // window goes.
    if (fade) delete fade.data();
    if (window) {
        window->hide();
        // The page and the deck own their views; the window only shows them.
        if (webView && webView->view() && webView->view()->widget()) webView->view()->widget()->setParent(nullptr);
        if (deck && deck->widget()) deck->widget()->setParent(nullptr);
    }
    // A Qt parent deletes the children it still has. With the widgets taken out above, the deck
    // and the page can free their own, and the window goes last with nothing of theirs inside.
    deck.reset();
    webView.reset();
    window.reset();
}

LiveWallpaperController::LiveWallpaperController(SharedStore store, WallpaperPlayer observer, std::shared_ptr<CoverFeed> covers,
                                                 WallpaperServices services)
    : store_(std::move(store)), observer_(std::move(observer)), covers_(std::move(covers)), services_(std::move(services))
{
    // The services keep these callbacks and may call them late. The guarded pointer turns null
    // when the controller is destroyed, and the callbacks then do nothing.
    QPointer<LiveWallpaperController> self(this);
    const auto update = [self] {
        if (self) self->update();
    };
    if (observer_.addChangeCallback) observer_.addChangeCallback(update);
    if (services_.local)
        tokens_.push_back(
            services_.local->addObserver(PlayerObserver::deckOptionsChangedNotification(), [update](const Notification&) { update(); }));
    if (services_.power) services_.power->setChangeHandler(update);
    // Settings can turn the wallpaper on or off, so they go through sync, which adds and removes
    // windows. Player, power and deck options only change what is drawn and go straight to update.
    if (services_.watchSettings)
        services_.watchSettings([self] {
            if (self) self->sync();
        });
    if (services_.workspace) {
        WorkspaceHandlers handlers;
        // Makes a handler that adds or removes one reason for hiding. Sleep and lock are separate
        // reasons: waking a screen that is still locked takes out "sleep" and leaves "lock", so
        // the wallpaper does not count as showing yet.
        const auto hide = [self](bool hides, const char* reason) {
            return [self, hides, reason] {
                if (self) self->setHidden(hides, QString::fromLatin1(reason));
            };
        };
        handlers.screensDidSleep = hide(true, "sleep");
        handlers.screensDidWake = hide(false, "sleep");
        handlers.screenLocked = hide(true, "lock");
        handlers.screenUnlocked = hide(false, "lock");
        handlers.screenParametersDidChange = [self] {
            if (self) self->sync();
        };
        handlers.accessibilityDisplayOptionsDidChange = update;
        services_.workspace->setHandlers(std::move(handlers));
    }
    if (services_.watchWorkspaces)
        services_.watchWorkspaces([self] {
            if (self) self->spaceChanged();
        });
    if (services_.watchActivations)
        services_.watchActivations([self] {
            if (self) self->checkCovers();
        });
    // Runs after the handlers are in place, and brings up windows for the displays that are
    // connected already.
    sync();
}

LiveWallpaperController::~LiveWallpaperController()
{
    if (coverCheck_) coverCheck_->invalidate();
}

QString LiveWallpaperController::lookID() const
{
    return LiveWallpaper::look(services_.defaults ? services_.defaults->stringForKey(LiveWallpaper::lookKey()) : std::nullopt);
}

PlayerState LiveWallpaperController::loadState() const { return store_.load().value_or(PlayerState::notPlaying()); }

std::optional<DisplayScreen> LiveWallpaperController::display(quint32 id, int* index) const
{
    // The displays are asked for afresh, so an id whose display has been unplugged gives nothing
    // and leaves `index` untouched.
    const std::vector<DisplayScreen> all = services_.screens ? services_.screens() : std::vector<DisplayScreen>{};
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].displayID == id) {
            if (index) *index = int(i);
            return all[i];
        }
    return std::nullopt;
}

std::vector<DesktopStills::Screen> LiveWallpaperController::stillScreens() const
{
    std::vector<DesktopStills::Screen> out;
    const std::vector<DisplayScreen> all = services_.screens ? services_.screens() : std::vector<DisplayScreen>{};
    // The index is the place in the full list, not among the displays kept here: if the first of
    // three has no uuid, the other two still get 1 and 2.
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].displayID && !all[i].uuid.isEmpty()) out.push_back({all[i].uuid, {all[i].name, int(i)}});
    return out;
}

// ---- Displays ----

void LiveWallpaperController::sync()
{
    const bool on = services_.defaults && services_.defaults->boolForKey(LiveWallpaper::enabledKey());
    const std::vector<DisplayScreen> all = services_.screens ? services_.screens() : std::vector<DisplayScreen>{};
    // While the wallpaper is off `ids` stays empty, so no display is wanted and the existing
    // windows go. `connected` is filled either way, because the put-back below needs it.
    std::vector<quint32> ids;
    QSet<quint32> connected;
    for (const DisplayScreen& s : all) {
        if (!s.displayID) continue;
        connected.insert(*s.displayID);
        if (on) ids.push_back(*s.displayID);
    }
    QSet<quint32> have;
    for (const auto& [id, screen] : screens_) have.insert(id);
    const auto changes = LiveWallpaper::changes(have, ids);
    for (quint32 id : changes.remove) removeScreen(id);
    if (!changes.remove.empty()) letGo();

    // A display is new when the connected set is not contained in the last one: going from {1, 2}
    // to {2} brings none, going from {2} to {2, 3} does.
    const bool newDisplay = !displaysSeen_.contains(connected);
    displaysSeen_ = connected;
    // With the wallpaper on, only a see-through look needs this, for a display that may still show
    // a still. With it off, it runs on the first pass, when a still may be left from an earlier
    // run, on the change from on to off, and for a new display.
    if ((on && newDisplay && LiveWallpaper::isSeeThrough(lookID())) || (!on && (!wasUp_ || *wasUp_ || newDisplay)))
        putBackDesktopPictures();
    wasUp_ = on;

    for (quint32 id : changes.add) {
        if (const auto d = display(id)) addScreen(*d);
    }
    // Windows made a moment ago have the current geometry and scale already, so the loop below
    // leaves them out.
    const QSet<quint32> added(changes.add.begin(), changes.add.end());
    for (const auto& [id, screen] : screens_) {
        if (added.contains(id)) continue;
        const auto d = display(id);
        if (!d) continue;
        if (screen->window->geometry() == d->geometry) {
            // A change of scale alone does not resize the window, so the page is told to remount.
            // A changed geometry goes through the resize in the other branch.
            if (!qFuzzyCompare(d->backingScale, screen->scale)) {
                screen->webView->view()->evaluate(PageCalls::remount());
                screen->webView->checkAlive(QStringLiteral("display changed"));
            }
        } else {
            screen->window->setGeometry(d->geometry);
            screen->webView->checkAlive(QStringLiteral("display changed"));
        }
        screen->scale = d->backingScale;
    }

    // One repeating check serves all windows and lasts only while there is at least one.
    if (screens_.empty()) {
        if (coverCheck_) coverCheck_->invalidate();
        coverCheck_.reset();
    } else if (!coverCheck_ && services_.scheduler) {
        QPointer<LiveWallpaperController> self(this);
        coverCheck_ = services_.scheduler->schedule(coverCheckInterval, coverCheckInterval, 0.5, [self] {
            if (self) self->checkCovers();
        });
    }
    refreshWallpaperShows();
    update();
}

void LiveWallpaperController::addScreen(const DisplayScreen& d)
{
    const quint32 id = *d.displayID;
    auto screen = std::make_shared<Screen>();
    // The callbacks are stored in objects that the Screen owns. A strong pointer in them would
    // form a cycle and keep the Screen alive after its removal.
    std::weak_ptr<Screen> weak = screen;
    QPointer<LiveWallpaperController> self(this);

    screen->window = std::make_unique<WallpaperWindow>(d.geometry);
    screen->deck = services_.makeDeck ? services_.makeDeck() : WallpaperDeck::native();
    screen->deck->setSpinRate(LiveWallpaper::spinRate);
    screen->webView = std::make_unique<FullScreenWebView>(
        [](PageConfiguration& configuration) {
            // Added at document creation, so the flag is there before the page's own scripts run.
            configuration.scripts.push_back(UserScript{PageCalls::wallpaperFlag(), UserScript::At::documentCreation, true});
        },
        [self, weak](const FullScreenWebView::Message& message) {
            const auto s = weak.lock();
            if (self && s) self->handle(message, s);
        },
        services_.pageFile, services_.makePage);
    screen->window->setContent(screen->deck->widget(), screen->webView->view() ? screen->webView->view()->widget() : nullptr);
    screen->scale = d.backingScale;

    screen->deck->onStill = [self, weak, id](const FullScreenDeck::Still& still) {
        const auto s = weak.lock();
        if (self && s) self->onStill(still, s, id);
    };
    screens_[id] = screen;
    screen->deck->onFirstFrame = [self, weak] {
        const auto s = weak.lock();
        if (self && s) self->reveal(s);
    };
    screen->deck->onFallBack = [self, weak] {
        const auto s = weak.lock();
        if (self && s) self->deckFellBack(s);
    };
    screen->window->onExposureChanged = [self, weak] {
        const auto s = weak.lock();
        if (self && s) self->apply(std::nullopt, *s);
    };
    // The page loads in the background, laid out for the display; the window shows at `reveal`.
    screen->window->prepareOffScreen();
}

void LiveWallpaperController::removeScreen(quint32 id)
{
    const auto found = screens_.find(id);
    if (found == screens_.end()) return;
    // Holds the Screen past its removal from the map; the lines below would otherwise work on a
    // destroyed window.
    std::shared_ptr<Screen> screen = found->second;
    screens_.erase(found);
    // Both handlers lead back to showing or updating this Screen, so they are cleared before it
    // leaves.
    screen->deck->onFirstFrame = nullptr;
    screen->window->onExposureChanged = nullptr;
    if (!screen->window->isOnScreen()) return;
    // Window opacity needs a compositor. Without one a fade would only delay the hiding, so the
    // window goes at once.
    if (!services_.compositing || !services_.compositing()) {
        screen->window->hide();
        return;
    }
    // Kept until its fade has ended, then ordered out with everything it holds.
    leaving_.push_back(screen);
    auto* fade = new QVariantAnimation(this);
    fade->setStartValue(screen->window->windowOpacity());
    fade->setEndValue(0.0);
    fade->setDuration(fadeMilliseconds);
    QPointer<WallpaperWindow> window(screen->window.get());
    connect(fade, &QVariantAnimation::valueChanged, this, [window](const QVariant& v) {
        if (window) window->setWindowOpacity(v.toDouble());
    });
    std::weak_ptr<Screen> weak = screen;
    connect(fade, &QVariantAnimation::finished, this, [this, weak] {
        const auto s = weak.lock();
        if (!s) return;
        s->window->hide();
        std::erase(leaving_, s);
    });
    screen->fade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void LiveWallpaperController::letGo()
{
    // Full screen may open next: its deck captures the record again as it would anyway after a while.
    if (screens_.empty() && services_.dropKeptImages) services_.dropKeptImages();
    // While music plays full screen keeps a page loaded, so the web profile never finds itself
    // without pages and gives nothing back by itself.
    if (services_.giveBackMemory && services_.scheduler)
        givingBack_.schedule(*services_.scheduler, FreedMemory::afterClosing, services_.giveBackMemory);
}

void LiveWallpaperController::reveal(const std::shared_ptr<Screen>& screen)
{
    // The first frame and a fall-back can both arrive for the same window. The second finds it on
    // screen and returns, so the fade is not started again.
    if (screen->window->isOnScreen()) return;
    const bool fades = services_.compositing && services_.compositing();
    // Set before the window is put on screen, or a window about to fade in would flash at full
    // strength.
    screen->window->setWindowOpacity(fades ? 0.0 : 1.0);
    screen->window->putOnScreen();
    std::weak_ptr<Screen> weak = screen;
    QPointer<LiveWallpaperController> self(this);
    const auto finished = [self, weak] {
        const auto s = weak.lock();
        if (!s) return;
        // Set only when the fade is over, or at once without one. From then on the window can
        // count in shows, and apply works out its visibility anew.
        s->revealed = true;
        if (self) self->apply(std::nullopt, *s);
    };
    if (!fades) {
        finished();
        return;
    }
    auto* fade = new QVariantAnimation(this);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(fadeMilliseconds);
    QPointer<WallpaperWindow> window(screen->window.get());
    connect(fade, &QVariantAnimation::valueChanged, this, [window](const QVariant& v) {
        if (window) window->setWindowOpacity(v.toDouble());
    });
    connect(fade, &QVariantAnimation::finished, this, finished);
    screen->fade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void LiveWallpaperController::deckFellBack(const std::shared_ptr<Screen>& screen)
{
    // Set before update, because reduceMotion passes it on when the payload is built. The window
    // is revealed here as well, so that a page without a native scene does not wait for a first
    // frame of the deck. A later Ready message clears the flag.
    screen->fellBack = true;
    reveal(screen);
    update();
}

void LiveWallpaperController::handle(const FullScreenWebView::Message& message, const std::shared_ptr<Screen>& screen)
{
    using M = FullScreenWebView::Message;
    if (const auto* layers = std::get_if<M::Layers>(&message.value)) {
        screen->deck->capture(layers->gen, layers->manifest, layers->id, *screen->webView);
    } else if (const auto* relight = std::get_if<M::Relight>(&message.value)) {
        screen->deck->relight(relight->gen, relight->images);
    } else if (std::holds_alternative<M::Ready>(message.value)) {
        // A page that reports ready may have been loaded again and then holds nothing. Dropping
        // `sent` makes the next payload go out in full, cover included, and the deck and the
        // fall-back flag are reset before update builds it.
        screen->isReady = true;
        screen->sent.reset();
        screen->deck->reset(*screen->webView);
        screen->fellBack = false;
        update();
    }
    // The wallpaper's page has no controls: commands, scenes, parts and exits change nothing.
}

// ---- The payload ----

// The power-profiles daemon holding performance back for heat is the nearest this system has to
// serious thermal pressure.
ThermalState LiveWallpaperController::thermalState() const
{
    return services_.power && services_.power->isOverheating() ? ThermalState::serious : ThermalState::nominal;
}

bool LiveWallpaperController::reduceMotion(const Screen& screen) const
{
    const bool setting = services_.defaults && ReduceMotion::isEnabled(*services_.defaults);
    // Low power counts only when the store does not let the record spin in it. shows makes the
    // same test, so the two have to change together.
    const bool lowPower = services_.power && services_.power->isLowPowerModeEnabled() && !store_.spinsInLowPower();
    return LiveWallpaper::holdsStill(setting, lowPower, thermalState(), screen.fellBack);
}

void LiveWallpaperController::update()
{
    const PlayerState state = loadState();
    const QString look = lookID();
    refreshWallpaperShows();

    const bool seeThrough = LiveWallpaper::isSeeThrough(look);
    // Acts on the change to a see-through look, not on every update. Clearing the still keeps
    // spaceChanged from applying it again, and clearing the key makes a write that is under way
    // drop its result. Without windows the old value stays, so the change is still noticed when
    // one comes up.
    if (seeThrough && wasSeeThrough_ != true && !screens_.empty()) {
        for (auto& [id, screen] : screens_) {
            screen->still.reset();
            screen->stillKey.reset();
        }
        putBackDesktopPictures();
    }
    if (!screens_.empty()) wasSeeThrough_ = seeThrough;
    for (auto& [id, screen] : screens_)
        if (screen->deck->isClear() != seeThrough) {
            screen->window->setClear(seeThrough);
            screen->deck->setClear(seeThrough);
        }

    const std::optional<LiveWallpaper::Custom> custom =
        services_.defaults ? std::optional(LiveWallpaper::custom(look, *services_.defaults)) : std::nullopt;
    const std::vector<DisplayScreen> all = services_.screens ? services_.screens() : std::vector<DisplayScreen>{};
    // Copied: a cover that arrives at once may run this again and change the dictionary.
    const auto entries = screens_;
    for (const auto& [id, screen] : entries) {
        // A page that is not ready or not to be shown is skipped and loses nothing: the Ready
        // message and apply both end in update, which then sends the current state.
        if (!screen->isReady || !shouldShow(*screen)) continue;
        const auto d = std::find_if(all.begin(), all.end(), [id = id](const DisplayScreen& s) { return s.displayID == id; });
        if (d == all.end()) continue;

        QPointer<LiveWallpaperController> self(this);
        // When the cover is not at hand the payload goes without it, and the callback runs update
        // again once it has arrived.
        const std::optional<CoverFeed::Cover> cover = covers_ ? covers_->cover(state, [self] {
            if (self) self->update();
        })
                                                              : std::nullopt;
        const std::vector<ArtworkColor> colors = state.hasArtwork() ? store_.loadArtworkColors() : std::vector<ArtworkColor>{};
        // Brings the usable area into the same space as the display's geometry, with the first
        // display as reference, so that the insets compare like with like.
        const QRectF available = Screens::flipped(d->visibleFrame, all.front().geometry);
        const LiveWallpaper::Insets insets = LiveWallpaper::insets(QRectF(d->geometry), available, d->safeTop);
        const FullScreenPayload payload(state, std::nullopt, colors, cover ? std::optional<QString>(cover->url) : std::nullopt,
                                        cover ? std::optional<QString>(cover->id) : std::nullopt, look, reduceMotion(*screen),
                                        store_.loadDeckOptions().spinPeriod, insets, custom);
        // An unchanged payload stops here, so any handler may call update without making the page
        // or the deck repeat work.
        if (screen->sent && *screen->sent == payload) continue;
        screen->deck->update(payload);

        // The cover can be a large data address: it goes again only when it is another picture.
        FullScreenPayload outgoing = payload;
        // With "a" sent before and "a" again, the picture is left out; with "b" it stays in. A
        // page that has been sent nothing has no id to match, so its first cover goes in full.
        if (payload.artworkID == (screen->sent ? screen->sent->artworkID : std::nullopt)) outgoing.artwork.reset();
        const auto script = PageCalls::update(screen->deck->heldScript(), outgoing);
        if (!script) continue;
        // The full payload is kept, not the one without its picture, since the next comparison is
        // made against a full one. It is kept only once a script exists, so after a failure the
        // next update tries again.
        screen->sent = payload;
        screen->webView->view()->evaluate(*script);
    }
}

// ---- Sleep, lock and workspaces ----

void LiveWallpaperController::setHidden(bool hides, const QString& reason)
{
    // The set changes before apply runs, because shouldShow and shows both read it.
    if (hides) hiddenBy_.insert(reason);
    else hiddenBy_.remove(reason);
    const auto entries = screens_;
    for (const auto& [id, screen] : entries) {
        apply(std::nullopt, *screen);
        if (!hides)
            screen->webView->checkAlive(reason == QLatin1StringView("sleep") ? QStringLiteral("screens woke")
                                                                             : QStringLiteral("screen unlocked"));
    }
}

void LiveWallpaperController::spaceChanged()
{
    // A workspace may come with a desktop picture of its own, so the put-back or the still is
    // applied again on each change. applyStill does nothing for a Screen without a still, so both
    // lines can run.
    if (screens_.empty() || LiveWallpaper::isSeeThrough(lookID())) putBackDesktopPictures();
    for (const auto& [id, screen] : screens_) applyStill(*screen, id);
}

// ---- Visibility ----

bool LiveWallpaperController::isExposed(const Screen& screen) const
{
    return services_.isExposed ? services_.isExposed(*screen.window) : true;
}

bool LiveWallpaperController::shouldShow(const Screen& screen) const
{
    const Date now = services_.now ? services_.now() : Date::now();
    const bool seen = isExposed(screen) && !LiveWallpaper::isCovered(screen.coveredSince, now);
    return LiveWallpaper::isSeen(screen.revealed, seen, hiddenBy_);
}

void LiveWallpaperController::apply(std::optional<bool> visible, Screen& screen)
{
    // checkCovers passes in the value it has decided on; the other callers pass none and get the
    // current answer of shouldShow.
    const bool shows = visible.value_or(shouldShow(screen));
    if (screen.webView->view()) screen.webView->view()->setHidden(!shows);
    screen.deck->setVisible(shows);
    refreshWallpaperShows();
    // Comes last, because a page that was hidden has missed the updates in between and gets the
    // current state now.
    update();
}

bool LiveWallpaperController::shows() const
{
    // True only while music plays, power and heat allow the spin, nothing hides the wallpaper and
    // at least one window is revealed, exposed and not covered. One such display out of three is
    // enough.
    const std::optional<PlayerState> state = store_.load();
    if (!state || !state->isPlaying) return false;
    if (services_.power && services_.power->isLowPowerModeEnabled() && !store_.spinsInLowPower()) return false;
    if (Spin::savesPower(false, thermalState())) return false;
    if (!hiddenBy_.isEmpty()) return false;
    const Date now = services_.now ? services_.now() : Date::now();
    for (const auto& [id, screen] : screens_)
        if (screen->revealed && isExposed(*screen) && !LiveWallpaper::isCovered(screen->coveredSince, now)) return true;
    return false;
}

void LiveWallpaperController::refreshWallpaperShows()
{
    const bool now = shows();
    // Without a way to read the old value it is taken as equal to the new one, and the timers are
    // left alone. The new value is stored before they are rescheduled, so that they can go by it.
    const bool was = observer_.shows ? observer_.shows() : now;
    if (observer_.setShows) observer_.setShows(now);
    if (now != was && observer_.rescheduleTimers) observer_.rescheduleTimers(loadState());
}

void LiveWallpaperController::checkCovers()
{
    const auto list = services_.windows ? services_.windows() : std::nullopt;
    // Having no list is not the same as having no windows: each coveredSince then stays as it was,
    // instead of being reset to uncovered.
    if (!list) return;
    const std::vector<DisplayScreen> all = services_.screens ? services_.screens() : std::vector<DisplayScreen>{};
    if (all.empty()) return;
    const std::vector<QRectF> covering = WallpaperCovers::coveringFrames(*list);
    const Date now = services_.now ? services_.now() : Date::now();
    const auto entries = screens_;
    for (const auto& [id, screen] : entries) {
        const auto d = std::find_if(all.begin(), all.end(), [id = id](const DisplayScreen& s) { return s.displayID == id; });
        if (d == all.end()) continue;
        // Only the record matters while a native scene shows; otherwise the display's usable area.
        const std::optional<QRectF> record = screen->deck->recordFrame();
        // The record's frame is in the deck's own space, so the window's corner is added: a record
        // at (100, 50) in a window at (1920, 0) lies at (2020, 50).
        const QRectF area = record ? record->translated(screen->window->geometry().topLeft())
                                   : Screens::flipped(d->visibleFrame, all.front().geometry);
        if (area.isEmpty()) continue;
        screen->coveredSince = WallpaperCovers::coveredSince(area, covering, screen->coveredSince, now);
        // The deck's present visibility goes in and a value comes back only when something has to
        // change, so most of apply's work is spared on a check that finds nothing new.
        const auto change = LiveWallpaper::visibilityChange(screen->coveredSince, now, screen->revealed, isExposed(*screen), hiddenBy_,
                                                            screen->deck->isVisible());
        if (change) apply(*change, *screen);
    }
}

// ---- Stills ----

void LiveWallpaperController::onStill(const FullScreenDeck::Still& still, const std::shared_ptr<Screen>& screen, quint32 id)
{
    if (LiveWallpaper::isSeeThrough(lookID())) return;
    if (screen->stillKey == still.key) return;
    const auto d = display(id);
    if (!d || d->uuid.isEmpty()) return;
    // Noted before the write starts, so the same still reported again in the meantime is not
    // written twice.
    screen->stillKey = still.key;
    if (!services_.stills) return;

    const QString target = services_.stills->paintedPath(d->uuid, still.key);
    QSet<QString> connected;
    for (const DesktopStills::Screen& s : stillScreens()) connected.insert(s.uuid);
    const Date now = services_.now ? services_.now() : Date::now();
    QPointer<LiveWallpaperController> self(this);
    std::weak_ptr<Screen> weak = screen;
    const QString key = still.key;
    // May run on another thread, so it holds copies and touches neither the controller nor the
    // Screen. What concerns them waits for `done`.
    auto work = [still, target, connected, now] { return DesktopStills::writeStill(still, target, connected, now); };
    auto done = [self, weak, id, key, target](bool written) {
        const auto s = weak.lock();
        if (!written || !self || !s) return;
        // A newer still, a removed display or a see-through look overtook this one.
        const auto entry = self->screens_.find(id);
        // An id can be removed and added again while the file is written, so the entry has to be
        // this very Screen, not just one with the same id.
        if (s->stillKey != key || entry == self->screens_.end() || entry->second != s || LiveWallpaper::isSeeThrough(self->lookID()))
            return;
        s->still = target;
        self->applyStill(*s, id);
    };
    if (services_.background) services_.background(std::move(work), std::move(done));
    else done(work());
}

void LiveWallpaperController::applyStill(Screen& screen, quint32 id)
{
    if (!screen.still || !services_.stills) return;
    int index = 0;
    const auto d = display(id, &index);
    if (!d || d->uuid.isEmpty()) return;
    // The work may run after this call has returned, so it takes copies of the path and the
    // display and shares ownership of the stills. It does not need the controller or the Screen to
    // be alive.
    desktopTools([stills = services_.stills, painted = *screen.still, target = DesktopStills::Screen{d->uuid, {d->name, index}}] {
        stills->applyStill(painted, target);
    });
}

void LiveWallpaperController::putBackDesktopPictures()
{
    if (!services_.stills) return;
    // The displays are gathered now, so the work deals with those connected at the time of the
    // call.
    desktopTools([stills = services_.stills, screens = stillScreens()] { stills->putBack(screens); });
}

void LiveWallpaperController::desktopTools(std::function<void()> work) const
{
    // With a service the work may be put off; without one it has finished when this returns.
    // Callers must not count on either.
    if (services_.desktopTools) services_.desktopTools(std::move(work));
    else work();
}

std::optional<QUrl> LiveWallpaperController::userDesktopPicture(quint32 id) const
{
    // Reads the picture directly and not through desktopTools, because the caller needs the answer
    // as the return value.
    int index = 0;
    const auto d = display(id, &index);
    if (!d || d->uuid.isEmpty() || !services_.stills) return std::nullopt;
    return services_.stills->userDesktopPicture({d->uuid, {d->name, index}});
}

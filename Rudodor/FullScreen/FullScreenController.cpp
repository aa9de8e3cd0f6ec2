#include "FullScreenController.h"

#include "Player/Spin.h"

#include "CoverFeed.h"
#include "DisplaySleep.h"
#include "FreedMemory.h"
#include "FullScreenWindow.h"
#include "Logger.h"
#include "NotificationCenter.h"
#include "PlayerObserver.h"
#include "Scheduler.h"
#include "PageCalls.h"
#include "PowerSource.h"
#include "UserDefaults.h"
#include "WorkspaceEvents.h"
#include "Notes/Singles.h"

#include <QCursor>
#include <QGuiApplication>
#include <QVariantAnimation>

namespace {

constexpr double revealDeadline = 1.5;
constexpr int fadeMilliseconds = 350;
constexpr double escapeDeadline = 0.25;
// The page's leaving takes a third of a second; a page that promised to leave and did not is closed.
constexpr double exitDeadline = 1.0;
constexpr double pointerRestSeconds = 2.5;
// As long as the page's controls stay up after the last move.
constexpr double inputRestSeconds = 2.5;
constexpr double displayReleaseDelay = 600;
// After music starts: the readings, the covers and the widgets' reloads of a new song are done by then.
constexpr double warmDelaySeconds = 2.0;
// How soon the idle policy looks again for readings still on their way.
constexpr double readingsRetry = 0.5;

}  // namespace

FullScreenController::FullScreenController(SharedStore store, FullScreenPlayer observer, std::shared_ptr<CoverFeed> covers,
                                           FullScreenServices services)
    : store_(std::move(store)), observer_(std::move(observer)), covers_(std::move(covers)), services_(std::move(services))
{
    QPointer<FullScreenController> self(this);
    if (observer_.addChangeCallback)
        observer_.addChangeCallback([self] {
            if (!self) return;
            self->sendPayload();
            self->prewarmLater();
            self->idleTick();
        });

    const auto resend = [self] {
        if (self) self->sendPayload();
    };
    if (services_.local)
        tokens_.push_back(services_.local->addObserver(PlayerObserver::deckOptionsChangedNotification(),
                                                       [resend](const Notification&) { resend(); }));
    if (services_.power) services_.power->setChangeHandler(resend);
    // The scene and reduce motion are among the settings, as are the idle full screen's own.
    if (services_.watchSettings)
        services_.watchSettings([self] {
            if (!self) return;
            self->sendPayload();
            self->idleTick();
        });

    if (services_.workspace) {
        WorkspaceHandlers handlers;
        const auto hide = [self](bool hidden, const char* reason) {
            return [self, hidden, reason] {
                if (self && self->observing_) self->setHidden(hidden, QString::fromLatin1(reason));
            };
        };
        handlers.screensDidSleep = hide(true, "sleep");
        handlers.screensDidWake = hide(false, "sleep");
        handlers.screenLocked = hide(true, "lock");
        handlers.screenUnlocked = hide(false, "lock");
        handlers.screenSaverDidStart = [self] {
            if (self) self->systemSaverRunning_ = true;
        };
        handlers.screenSaverDidStop = [self] {
            if (self) self->systemSaverRunning_ = false;
        };
        handlers.screenParametersDidChange = [self] {
            if (self && self->observing_) self->displaysChanged();
        };
        handlers.accessibilityDisplayOptionsDidChange = resend;
        services_.workspace->setHandlers(std::move(handlers));
    }

    idleTick();
    prewarmLater();
}

FullScreenController::~FullScreenController()
{
    if (pointerHidden_) showPointer();
    if (displayAwake_ && services_.display) services_.display->release(*displayAwake_);
    for (auto* timer : {&revealTimeout_, &pointerRest_, &inputRest_, &displayRelease_, &pendingEscape_, &nextLook_, &warmLater_})
        if (*timer) (*timer)->invalidate();
}

PlayerState FullScreenController::loadState() const
{
    return store_.load().value_or(PlayerState::notPlaying());
}

// ---- Opening and closing ----

void FullScreenController::open(bool idle)
{
    if (window_) return;
    const std::vector<DisplayScreen> screens = services_.screens ? services_.screens() : std::vector<DisplayScreen>{};
    if (screens.empty()) return;
    std::optional<DisplayScreen> screen;
    const bool onPointer = !idle || !services_.defaults || services_.defaults->boolForKey(IdleSaver::pointerDisplayKey());
    if (onPointer && services_.pointer) screen = Screens::containing(screens, services_.pointer());
    if (!screen) screen = screens.front();

    auto window = std::make_unique<FullScreenWindow>(idle ? FullScreenWindow::Mode::idle : FullScreenWindow::Mode::ordinary,
                                                     screen->geometry);
    QPointer<FullScreenController> self(this);
    window->onClose = [self] {
        // After the key event has been handled in full.
        if (self) self->services_.scheduler->soon([self] {
            if (self) self->close();
        });
    };
    window->onEscape = [self] {
        if (self) self->escape();
    };
    window->onMouseMoved = [self, idle] {
        if (self) self->pointerMoved(idle);
    };
    window->onInput = [self] {
        if (self) self->inputArrived();
    };
    if (idle)
        window->onKey = [self] {
            if (self) self->idleTick();
        };
    window->onExposureChanged = [self] {
        if (!self) return;
        // The window system exposes a window again for every repaint it wants: only a change counts.
        if (self->revealed_) {
            if (self->isOnScreen() != self->appliedShows_) self->applyVisibility();
        } else if (self->revealing_ && !self->fade_ && self->window_ && self->window_->isOnScreen() && self->isSeen()) self->finishReveal();
    };

    webView_ = takeWebView();
    deck_ = services_.makeDeck ? services_.makeDeck() : nullptr;
    window->setContent(deck_ ? deck_->widget() : nullptr, webView_->view()->widget());
    window_ = std::move(window);
    idle_ = idle;
    window_->prepareOffScreen();

    const double start = services_.uptime();
    if (deck_)
        deck_->onFirstFrame = [self, idle, start] {
            if (self) self->reveal(idle, start, false);
        };
    revealTimeout_ = services_.scheduler->schedule(revealDeadline, 0, 0, [self, idle, start] {
        if (self) self->reveal(idle, start, true);
    });

    observeSystem(*screen);
    sendPayload();
    restartPointerRest();
    restartInputRest();
}

void FullScreenController::reveal(bool idle, double startedAt, bool timedOut)
{
    if (!window_ || revealing_ || revealed_) return;
    revealing_ = true;
    if (revealTimeout_) revealTimeout_->invalidate();
    revealTimeout_.reset();
    if (deck_) deck_->onFirstFrame = nullptr;

    Logger::latency().notice("full screen revealed in %.*f s%{public}s", 2, services_.uptime() - startedAt,
                             timedOut ? ", before its first frame" : "");

    const bool fades = services_.compositing && services_.compositing();
    FullScreenWindow* window = window_.get();
    window->setWindowOpacity(fades ? 0.0 : 1.0);
    window->putOnScreen();
    window->raise();
    window->activateWindow();
    if (!idle) {
        // The user's panel leaves when the user turns to another application.
        QPointer<FullScreenController> self(this);
        wasActive_ = QGuiApplication::applicationState() == Qt::ApplicationActive;
        resignActive_ = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [self](Qt::ApplicationState state) {
            if (!self) return;
            if (state == Qt::ApplicationActive) self->wasActive_ = true;
            else if (state == Qt::ApplicationInactive && self->wasActive_) self->close();
        });
    }

    if (!fades) {
        // A window is seen only once the window system has exposed it: until then the page would
        // count as hidden and stand still. The exposure finishes the reveal.
        if (isSeen()) finishReveal();
        return;
    }
    auto* fade = new QVariantAnimation(this);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(fadeMilliseconds);
    QPointer<FullScreenWindow> faded(window);
    connect(fade, &QVariantAnimation::valueChanged, this, [faded](const QVariant& value) {
        if (faded) faded->setWindowOpacity(value.toDouble());
    });
    connect(fade, &QVariantAnimation::finished, this, [this, faded] {
        if (faded && faded == window_.get()) finishReveal();
    });
    fade_ = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void FullScreenController::finishReveal()
{
    revealing_ = false;
    revealed_ = true;
    applyVisibility();
}

void FullScreenController::close()
{
    if (pendingEscape_) pendingEscape_->invalidate();
    pendingEscape_.reset();
    if (pointerRest_) pointerRest_->invalidate();
    pointerRest_.reset();
    if (inputRest_) inputRest_->invalidate();
    inputRest_.reset();
    inputResting_ = false;
    pageStepsAside_ = false;

    disconnect(resignActive_);
    observing_ = false;
    hiddenBy_.clear();
    displayID_.reset();

    if (observer_.setShows) observer_.setShows(false);
    releaseDisplay();
    if (pointerHidden_) showPointer();

    if (fade_) delete fade_.data();
    if (window_) {
        window_->hide();
        // The page and the deck belong to the controller, not to the window that shows them.
        if (webView_ && webView_->view()->widget()) webView_->view()->widget()->setParent(nullptr);
        if (deck_ && deck_->widget()) deck_->widget()->setParent(nullptr);
    }
    window_.reset();
    revealed_ = false;
    revealing_ = false;
    appliedShows_.reset();
    if (revealTimeout_) revealTimeout_->invalidate();
    revealTimeout_.reset();

    deck_.reset();
    webView_.reset();
    isReady_ = false;
    sent_.reset();
    notesAlbum_.reset();
    notes_.reset();

    saver_.dismissed();

    // The next panel captures its record again rather than the program holding it meanwhile.
    if (services_.dropKeptImages) services_.dropKeptImages();
    giveBackMemory();

    // The idle policy and the page loaded in advance start over once this close has returned.
    QPointer<FullScreenController> self(this);
    services_.scheduler->soon([self] {
        if (!self) return;
        self->idleTick();
        self->prewarmLater();
    });
}

void FullScreenController::giveBackMemory()
{
    // The page kept warm while music plays means the web profile never finds itself without pages,
    // so what the panel's page, deck and window freed is given back here.
    if (services_.giveBackMemory) givingBack_.schedule(*services_.scheduler, FreedMemory::afterClosing, services_.giveBackMemory);
}

// ---- The page loaded in advance ----

std::unique_ptr<FullScreenWebView> FullScreenController::makeWebView()
{
    QPointer<FullScreenController> self(this);
    return std::make_unique<FullScreenWebView>(
        FullScreenWebView::Configure{},
        [self](const FullScreenWebView::Message& message) {
            if (self) self->handle(message);
        },
        services_.pageFile, services_.makePage);
}

void FullScreenController::prewarm()
{
    if (window_) return;
    const std::optional<PlayerState> state = store_.load();
    if (state && state->isPlaying) {
        if (!warm_) warm_ = Warm{makeWebView(), false};
        return;
    }
    warm_.reset();
    if (services_.dropKeptImages) services_.dropKeptImages();
}

void FullScreenController::prewarmLater()
{
    const std::optional<PlayerState> state = store_.load();
    if (window_ || warm_ || !(state && state->isPlaying) || !services_.scheduler) {
        // Nothing to load, or a page to let go of: that costs nothing, so it is done now.
        if (warmLater_) warmLater_->invalidate();
        warmLater_.reset();
        prewarm();
        return;
    }
    if (warmLater_ && warmLater_->isValid()) return;  // changes keep coming while music plays
    QPointer<FullScreenController> self(this);
    warmLater_ = services_.scheduler->schedule(warmDelaySeconds, 0, 0, [self] {
        if (!self) return;
        self->warmLater_.reset();
        self->prewarm();
    });
}

std::unique_ptr<FullScreenWebView> FullScreenController::takeWebView()
{
    std::unique_ptr<FullScreenWebView> page;
    // A page that was not in a window has had no pointer over it: its controls are down.
    controlsShown_ = false;
    if (warm_) {
        isReady_ = warm_->ready;
        page = std::move(warm_->page);
    } else {
        isReady_ = false;
        page = makeWebView();
    }
    warm_.reset();
    return page;
}

// ---- The payload ----

bool FullScreenController::reduceMotion() const
{
    const bool setting = services_.defaults && ReduceMotion::isEnabled(*services_.defaults);
    const bool lowPower = services_.power && services_.power->isLowPowerModeEnabled();
    // The power-profiles daemon holding performance back for heat stands for serious thermal pressure.
    const bool hot = services_.power && services_.power->isOverheating();
    return setting || Spin::savesPower(lowPower, hot ? ThermalState::serious : ThermalState::nominal);
}

void FullScreenController::sendPayload()
{
    if (!webView_) return;
    if (!isOnScreen()) {
        releaseDisplay();
        return;
    }
    const PlayerState state = loadState();
    keepDisplayAwake(state.isPlaying);
    if (!isReady_) return;

    QPointer<FullScreenController> self(this);
    const std::optional<CoverFeed::Cover> cover = covers_ ? covers_->cover(state, [self] {
        if (self) self->sendPayload();
    })
                                                          : std::nullopt;
    const std::optional<AlbumNotes> notes = albumNotes(state);
    const std::vector<ArtworkColor> colors = state.hasArtwork() ? store_.loadArtworkColors() : std::vector<ArtworkColor>{};
    const QString scene =
        (services_.defaults ? services_.defaults->stringForKey(sceneKey()) : std::nullopt).value_or(FullScreenPayload::defaultScene());
    const FullScreenPayload payload(state, notes, colors, cover ? std::optional<QString>(cover->url) : std::nullopt,
                                    cover ? std::optional<QString>(cover->id) : std::nullopt, scene, reduceMotion(),
                                    store_.loadDeckOptions().spinPeriod, std::nullopt, std::nullopt);
    if (sent_ && *sent_ == payload) return;
    if (deck_) deck_->update(payload);

    // The cover can be a large data address: it goes again only when it is another picture.
    FullScreenPayload copy = payload;
    if (sent_ && sent_->artworkID == payload.artworkID) copy.artwork.reset();
    const auto encoded = copy.encoded();
    if (!encoded) return;
    const auto script = PageCalls::update(deck_ ? deck_->heldScript() : PageCalls::noDeck(), copy);
    if (!script) return;
    sent_ = payload;
    webView_->view()->evaluate(*script);
    Logger::latency().notice("full screen sent %{private,mask.hash}s, %ld bytes",
                             payload.artworkID.value_or(QStringLiteral("no cover")), qint64(encoded->size()));
}

// ---- The idle full screen ----

void FullScreenController::idleTick()
{
    if (nextLook_) nextLook_->invalidate();
    nextLook_.reset();
    if (window_ && !saver_.isShowing) return;
    const bool enabled = services_.defaults && services_.defaults->boolForKey(IdleSaver::enabledKey());
    if (!enabled && !saver_.isShowing) return;

    const PlayerState state = loadState();
    const double now = services_.uptime();
    const std::optional<double> idleReading = services_.idleSeconds ? services_.idleSeconds() : std::nullopt;
    // The idle time and the display's answers may still be on their way: until they are in, the
    // policy is stepped with their safe side (no input missed, the screen busy), and looks again soon.
    const bool idleComing = !idleReading && services_.idlePending && services_.idlePending();
    const double idle = idleReading.value_or(0);
    const int minutes = IdleSaver::minutes(services_.defaults ? services_.defaults->integerForKey(IdleSaver::minutesKey()) : 0);
    bool busy = false;
    bool displayComing = false;
    if (enabled && (state.isPlaying || saver_.isShowing)) {
        busy = screenBusy(state.player);
        // Only opening waits for current answers; the open panel is kept on the last ones, read again
        // at every step.
        displayComing = !saver_.isShowing && idle >= minutes * 60.0 && services_.display && !services_.display->isCurrent();
        busy = busy || displayComing;
    }
    double cap = IdleSaver::defaultCap;
    if (saver_.isShowing && services_.display) cap = IdleSaver::cap(services_.display->sleepMinutes());

    IdleSaver::Step step = saver_.step(now, idle, state.isPlaying, enabled, minutes, busy, cap);
    const bool waits = (idleComing || displayComing) && step.next && *step.next > readingsRetry;
    if (waits) step.next = readingsRetry;
    switch (step.action) {
    case IdleSaver::Action::show:
        open(true);
        if (!window_) saver_.dismissed();
        break;
    case IdleSaver::Action::hide:
        close();
        break;
    case IdleSaver::Action::none:
        break;
    }

    if (step.next) {
        const double tolerance = saver_.isShowing || waits ? 0.1 : std::max(1.0, *step.next / 10);
        QPointer<FullScreenController> self(this);
        nextLook_ = services_.scheduler->schedule(*step.next, 0, tolerance, [self] {
            if (self) self->idleTick();
        });
    }
}

// ---- Keys and the pointer ----

void FullScreenController::escape()
{
    if (!webView_) {
        close();
        return;
    }
    if (pendingEscape_) pendingEscape_->invalidate();
    QPointer<FullScreenController> self(this);
    const quint64 number = ++escapes_;
    pendingEscape_ = services_.scheduler->schedule(escapeDeadline, 0, 0, [self, number] {
        if (!self || self->escapes_ != number || !self->pendingEscape_) return;
        self->pendingEscape_.reset();
        self->close();
    });
    webView_->view()->evaluate(PageCalls::escape(), [self, number](const ScriptAnswer& answer) {
        // Only the escape still waiting counts; an answer after its deadline finds none.
        if (!self || self->escapes_ != number || !self->pendingEscape_) return;
        self->pendingEscape_->invalidate();
        self->pendingEscape_.reset();
        if (!answer.isTrue()) {
            self->close();
            return;
        }
        // True: the page plays its exit and posts "exit", which closes; a page that cannot (stopped,
        // busy or gone) does not keep the display.
        self->pendingEscape_ = self->services_.scheduler->schedule(exitDeadline, 0, 0, [self, number] {
            if (!self || self->escapes_ != number || !self->pendingEscape_) return;
            self->pendingEscape_.reset();
            self->close();
        });
    });
}

void FullScreenController::pointerMoved(bool idle)
{
    if (idle) idleTick();
    else restartPointerRest();
}

void FullScreenController::restartPointerRest()
{
    if (pointerRest_) pointerRest_->invalidate();
    if (pointerHidden_) showPointer();
    QPointer<FullScreenController> self(this);
    pointerRest_ = services_.scheduler->schedule(pointerRestSeconds, 0, 0.2, [self] {
        if (!self || !self->window_ || self->pointerHidden_) return;
        self->pointerHidden_ = true;
        QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    });
}

void FullScreenController::showPointer()
{
    pointerHidden_ = false;
    QGuiApplication::restoreOverrideCursor();
}

void FullScreenController::inputArrived()
{
    if (!window_) return;
    restartInputRest();
}

void FullScreenController::restartInputRest()
{
    if (inputRest_) inputRest_->invalidate();
    inputResting_ = false;
    placePage();
    QPointer<FullScreenController> self(this);
    inputRest_ = services_.scheduler->schedule(inputRestSeconds, 0, 0.2, [self] {
        if (!self || !self->window_) return;
        self->inputRest_.reset();
        self->inputResting_ = true;
        self->placePage();
    });
}

void FullScreenController::placePage()
{
    // With a GPU every frame of a window with the page in it is composed with the page's picture on
    // the graphics stack; without one the page is painted again over whatever the deck redraws. Either
    // costs more than the deck alone, and a page whose controls are down shows nothing. A screen
    // reader reads the controls from the page, so the page stays while one listens.
    const bool aside = window_ && inputResting_ && !controlsShown_ && !(services_.screenReader && services_.screenReader());
    if (aside == pageStepsAside_) return;
    pageStepsAside_ = aside;
    if (deck_) deck_->setPageStepsAside(aside);
}

// ---- Events ----

void FullScreenController::observeSystem(const DisplayScreen& screen)
{
    observing_ = true;
    hiddenBy_.clear();
    displayID_ = screen.displayID;
}

bool FullScreenController::isSeen() const
{
    return window_ && (!services_.isSeen || services_.isSeen(*window_));
}

bool FullScreenController::isOnScreen() const
{
    if (!window_) return false;
    if (revealed_ && !isSeen()) return false;
    return hiddenBy_.isEmpty();
}

void FullScreenController::applyVisibility()
{
    const bool shows = isOnScreen();
    appliedShows_ = shows;
    if (webView_) webView_->view()->setHidden(!shows);
    if (deck_) deck_->setVisible(shows);
    if (observer_.setShows) observer_.setShows(shows);
    sendPayload();
}

void FullScreenController::setHidden(bool hidden, const QString& reason)
{
    if (hidden) {
        hiddenBy_.insert(reason);
        applyVisibility();
        return;
    }
    hiddenBy_.remove(reason);
    applyVisibility();
    if (webView_) webView_->checkAlive(reason == QLatin1String("sleep") ? QStringLiteral("screens woke") : QStringLiteral("screen unlocked"));
}

void FullScreenController::displaysChanged()
{
    if (!window_ || !displayID_) return;
    const std::vector<DisplayScreen> screens = services_.screens ? services_.screens() : std::vector<DisplayScreen>{};
    const auto found = std::find_if(screens.begin(), screens.end(), [&](const DisplayScreen& s) { return s.displayID == *displayID_; });
    if (found == screens.end()) {
        close();
        return;
    }
    if (window_->geometry() == found->geometry) {
        if (webView_) webView_->view()->evaluate(PageCalls::remount());
    } else {
        window_->setGeometry(found->geometry);
    }
    if (webView_) webView_->checkAlive(QStringLiteral("display changed"));
}

void FullScreenController::handle(const FullScreenWebView::Message& message)
{
    using M = FullScreenWebView::Message;
    std::visit(
        [this](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            (void)m;
            if constexpr (std::is_same_v<T, M::Command>) {
                if (saver_.isShowing) saver_.excuse(services_.uptime());
                if (observer_.perform) observer_.perform(m.command);
            } else if constexpr (std::is_same_v<T, M::Scene>) {
                if (!FullScreenPayload::scenes().contains(m.id) || !services_.defaults) return;
                if (const auto saved = services_.defaults->set(m.id, sceneKey()); !saved)
                    Logger::latency().error("Full-screen scene not saved: %{public}s", saved.error());
                sendPayload();
            } else if constexpr (std::is_same_v<T, M::Layers>) {
                if (webView_ && deck_) deck_->capture(m.gen, m.manifest, m.id, *webView_);
                // Without a native deck the page draws the scene itself: its first composed scene
                // is the panel's first frame.
                if (webView_ && !deck_ && window_ && !revealed_) reveal(idle_, services_.uptime(), false);
            } else if constexpr (std::is_same_v<T, M::Relight>) {
                if (deck_) deck_->relight(m.gen, m.images);
            } else if constexpr (std::is_same_v<T, M::Parts>) {
            } else if constexpr (std::is_same_v<T, M::Ready>) {
                if (!webView_) {
                    if (warm_) warm_->ready = true;
                    return;
                }
                isReady_ = true;
                sent_.reset();
                // A page loaded afresh has its controls down.
                controlsShown_ = false;
                placePage();
                if (deck_) deck_->reset(*webView_);
                sendPayload();
            } else if constexpr (std::is_same_v<T, M::Exit>) {
                close();
            } else if constexpr (std::is_same_v<T, M::Controls>) {
                if (!webView_) return;
                controlsShown_ = m.shown;
                placePage();
            }
        },
        message.value);
}

// ---- Display sleep ----

void FullScreenController::keepDisplayAwake(bool playing)
{
    if (playing) {
        if (displayRelease_) displayRelease_->invalidate();
        displayRelease_.reset();
        if (!displayAwake_ && services_.display) displayAwake_ = services_.display->keepAwake(displayAwakeReason());
        return;
    }
    // The delay counts from the first time the music was found stopped.
    if (!displayAwake_ || displayRelease_) return;
    QPointer<FullScreenController> self(this);
    displayRelease_ = services_.scheduler->schedule(displayReleaseDelay, 0, 60, [self] {
        if (self) self->releaseDisplay();
    });
}

void FullScreenController::releaseDisplay()
{
    if (displayRelease_) displayRelease_->invalidate();
    displayRelease_.reset();
    if (displayAwake_ && services_.display) services_.display->release(*displayAwake_);
    displayAwake_.reset();
}

bool FullScreenController::screenBusy(std::optional<MusicPlayer> player)
{
    if (!services_.display) return systemSaverRunning_;
    if (services_.display->isLocked() || systemSaverRunning_ || services_.display->displayAsleep()) return true;
    return IdleSaver::screenInUse(services_.display->holders(), player);
}

// ---- Album notes ----

std::optional<AlbumNotes> FullScreenController::albumNotes(const PlayerState& state)
{
    if (!state.trackID || !state.album || state.artist.isEmpty()) return std::nullopt;
    const QString key = state.artist + QLatin1Char('\n') + *state.album;
    if (key == notesAlbum_) return notes_;
    notesAlbum_ = key;
    notes_ = store_.cachedAlbumNotes(state.artist, *state.album);
    if (notes_) return notes_;

    const bool asks = Singles::canLookUp(*state.trackID) && state.player && observer_.mayAsk && observer_.mayAsk(*state.player) &&
                      observer_.isInStore && observer_.isInStore(*state.player, *state.trackID) && observer_.lookUpNotes;
    if (asks) {
        QPointer<FullScreenController> self(this);
        observer_.lookUpNotes(state.artist, *state.album, [self, key](std::optional<AlbumNotes> notes) {
            if (!self || self->notesAlbum_ != key) return;
            self->notes_ = std::move(notes);
            self->sendPayload();
        });
    }
    return std::nullopt;
}

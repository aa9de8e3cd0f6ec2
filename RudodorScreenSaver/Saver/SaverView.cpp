#include "SaverView.h"

#include "FullScreenDeck.h"
#include "Host/HostApp.h"
#include "Logger.h"
#include "PageCalls.h"
#include "PowerSource.h"
#include "UserDefaults.h"
#include "WorkspaceEvents.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QWindow>

SaverServices SaverServices::live(const std::optional<QString>& container)
{
    SaverServices s;
    if (container) s.store = SharedStore(*container);
    s.hostRunning = [] { return HostApp::isRunning(); };
    std::shared_ptr<PowerSource> power = PowerSource::system();
    s.reducesMotion = [power] {
        // The switch is the main program's, in its settings file; read afresh, as it changes while the saver runs.
        const UserDefaults main(QFileInfo(UserDefaults::standardFilePath()).absolutePath() + QStringLiteral("/rudodor.json"));
        return ReduceMotion::isEnabled(main) || (power && power->isLowPowerModeEnabled());
    };
    s.now = &Date::now;
    s.pageFile = FullScreenWebView::pageFile();
    s.makeDeck = &WallpaperDeck::native;
    return s;
}

SaverView::SaverView(SaverServices services, QWidget* parent) : QWidget(parent), services_(std::move(services))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

SaverView::~SaverView() { tearDown(); }

void SaverView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

void SaverView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

void SaverView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    refresh();
}

void SaverView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (QWidget* w : {deck_ ? deck_->widget() : nullptr, webView_ && webView_->view() ? webView_->view()->widget() : nullptr})
        if (w) w->setGeometry(rect());
    // The screen saver's preview window changes size under a page that is already laid out: the page
    // lays its scene out again for the new size and describes it to the deck afresh.
    const bool relayout = deck_ && !size().isEmpty() && event->oldSize().isValid() && !event->oldSize().isEmpty();
    refresh();
    if (relayout && webView_ && webView_->view()) webView_->view()->evaluate(PageCalls::remount());
}

void SaverView::startAnimation()
{
    running_ = true;
    refresh();
}

void SaverView::stopAnimation()
{
    running_ = false;
    refresh();
}

void SaverView::refresh()
{
    if (!isVisible() || size().isEmpty()) {
        tearDown();
        return;
    }
    if (!deck_) build();
    if (webView_->view()) webView_->view()->setHidden(!running_);
    deck_->setVisible(running_);
    update();
}

void SaverView::build()
{
    // The occlusion state as its raw flags: 2 ("visible") while the window system shows any of the
    // window, 0 while nothing of it can be seen.
    const QWindow* handle = window()->windowHandle();
    const quint64 occlusion = handle && handle->isExposed() ? 2 : 0;
    Logger::latency().notice("screen saver shows %ld×%ld pt, window visible %{bool}d, occlusion %lu", qint64(width()), qint64(height()),
                             isVisible(), occlusion);
    deck_ = services_.makeDeck ? services_.makeDeck() : WallpaperDeck::native();
    QPointer<SaverView> self(this);
    deck_->onFallBack = [self] {
        if (!self) return;
        self->still_ = true;
        self->update();
    };
    webView_ = std::make_unique<FullScreenWebView>(
        [](PageConfiguration& configuration) {
            configuration.scripts.push_back(UserScript{hideControlsScript(), UserScript::At::documentReady, true});
        },
        [self](const FullScreenWebView::Message& message) {
            if (self) self->handle(message);
        },
        services_.pageFile, services_.makePage);
    for (QWidget* w : {deck_->widget(), webView_->view() ? webView_->view()->widget() : nullptr}) {
        if (!w) continue;
        w->setParent(this);
        w->setGeometry(rect());
        w->show();
    }
    if (webView_->view() && webView_->view()->widget()) webView_->view()->widget()->raise();
    watchFolder();
}

void SaverView::tearDown()
{
    if (!deck_) return;
    Logger::latency().notice("screen saver gone");
    delete watch_;
    watch_ = nullptr;
    // The page and the deck own their views.
    if (webView_ && webView_->view() && webView_->view()->widget()) webView_->view()->widget()->setParent(nullptr);
    if (deck_->widget()) deck_->widget()->setParent(nullptr);
    webView_.reset();
    deck_.reset();
    isReady_ = false;
    sent_.reset();
    still_ = false;
    FullScreenDeck::keptRotors().clear();
}

void SaverView::watchFolder()
{
    if (!services_.store) return;
    // Every file in the folder is replaced whole by a rename, which changes the folder's own list.
    watch_ = new QFileSystemWatcher(this);
    if (!watch_->addPath(services_.store->directory)) return;
    QPointer<SaverView> self(this);
    connect(watch_, &QFileSystemWatcher::directoryChanged, this, [self] {
        if (self) self->update();
    });
}

FullScreenPayload SaverView::payload() const
{
    const bool reduceMotion = still_ || (services_.reducesMotion && services_.reducesMotion());
    const Date now = services_.now ? services_.now() : Date::now();
    if (!services_.store)
        return FullScreenPayload(PlayerState::notPlaying(), std::nullopt, {}, std::nullopt, std::nullopt, FullScreenPayload::defaultScene(),
                                 reduceMotion, 18, std::nullopt, std::nullopt);
    return services_.store->screenSaverPayload(services_.hostRunning && services_.hostRunning(), reduceMotion, now);
}

void SaverView::update()
{
    if (!webView_ || !isReady_ || !running_) return;
    const FullScreenPayload current = payload();
    if (sent_ && *sent_ == current) return;
    if (deck_) deck_->update(current);
    // The cover can be a large data address: it goes again only when it is another picture.
    FullScreenPayload copy = current;
    if (current.artworkID == (sent_ ? sent_->artworkID : std::nullopt)) copy.artwork.reset();
    const auto script = copy.updateScript();
    if (!script) return;
    sent_ = current;
    if (webView_->view()) webView_->view()->evaluate(*script);
}

void SaverView::handle(const FullScreenWebView::Message& message)
{
    using M = FullScreenWebView::Message;
    if (const auto* layers = std::get_if<M::Layers>(&message.value)) {
        if (webView_ && deck_) deck_->capture(layers->gen, layers->manifest, layers->id, *webView_);
    } else if (const auto* relight = std::get_if<M::Relight>(&message.value)) {
        if (deck_) deck_->relight(relight->gen, relight->images);
    } else if (std::holds_alternative<M::Ready>(message.value)) {
        isReady_ = true;
        sent_.reset();
        update();
    }
    // The saver has no controls: commands, scenes, parts and exits are ignored.
}

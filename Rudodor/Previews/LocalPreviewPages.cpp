// The page work both clients run on their own hidden page: the page and its address, the waits on the
// page, the snapshot with its blank test, and for drawings the parts the page reports.

#include "LocalPreviewPages.h"

#include "CardFiles.h"
#include "Logger.h"
#include "PageCalls.h"
#include "ScenePreviews.h"
#include "WebPageView.h"

#include <QUrl>

#include <cmath>

namespace {

constexpr int waitRuns = 800;
constexpr double waitStep = 0.025;
// The grab shows what the engine last composed, which may lag the page's drawing by a good part of a
// second for a large page rendered in software. A settled grab is one that stays the same over two
// looks and differs from the last render's; one that never changes (the page may well draw the same
// thing again, or nothing) is taken once this long has passed, and anything at the limit.
constexpr double unchangedAfter = 2.5;
constexpr int settleLooks = 320;
// A kept page asked for another scene or look cannot rightly show the last render's picture: on a
// loaded machine the engine can hand that over for many seconds after the page drew the new one, and
// taking it would file one scene's card under another's name. Such a frame is waited out this long,
// and then the render answers nothing (the card is asked for again later).
constexpr double staleLimit = 30;
constexpr double frameWait = 8;
constexpr int partLooks = 80;
constexpr double partStep = 0.025;

}  // namespace

struct LocalPreviewPages::Client {
    double releaseDelay;
    bool messages;        // the page's parts messages are heard
    bool dropOnlyIfSame;  // a failed page is let go only when it is still the slot's
    bool jsonFirst;       // the look's texts are made before the page is looked up
    const char* failure;  // logged when the snapshot gives nothing
};

LocalPreviewPages::Services LocalPreviewPages::Services::live()
{
    Services s;
    s.makeView = [](const QSize& size) -> std::unique_ptr<PageView> {
        auto view = std::make_unique<WebPageView>(PageConfiguration{});
        view->renderOffScreen(size);
        return view;
    };
    s.pageFile = FullScreenWebView::pageFile();
    s.clock = views::TaskClock::system();
    return s;
}

LocalPreviewPages::LocalPreviewPages(Services services) : s_(std::move(services)) {}

LocalPreviewPages::~LocalPreviewPages()
{
    s_.clock->cancel(cardSlot_.release);
    s_.clock->cancel(drawingSlot_.release);
    // Deleted on the next turn of the event loop: a page may be inside one of its own callbacks.
    if (cardSlot_.page) cardSlot_.page.release()->deleteLater();
    if (drawingSlot_.page) drawingSlot_.page.release()->deleteLater();
}

void LocalPreviewPages::discard(Slot& slot)
{
    if (!slot.page) return;
    // Deleted on the next turn of the event loop: the page may be inside one of its own callbacks.
    slot.page.release()->deleteLater();
    if (s_.pageLetGo) s_.pageLetGo();
}

void LocalPreviewPages::ask(PageView* page, const QString& script, std::function<void(std::optional<ScriptAnswer>)> answer)
{
    // A page let go before it answers never answers: then the asker hears nothing once, at once.
    auto once = std::make_shared<std::function<void(std::optional<ScriptAnswer>)>>(std::move(answer));
    auto gone = std::make_shared<QMetaObject::Connection>();
    *gone = QObject::connect(page, &QObject::destroyed, [once] {
        if (*once) std::exchange(*once, {})(std::nullopt);
    });
    page->evaluate(script, [once, gone](const ScriptAnswer& a) {
        QObject::disconnect(*gone);
        if (*once) std::exchange(*once, {})(a);
    });
}

void LocalPreviewPages::waitFor(const QString& script, PageView* page, std::function<void(bool)> done)
{
    poll(std::make_shared<Wait>(Wait{script, page, std::move(done), 0}));
}

void LocalPreviewPages::poll(std::shared_ptr<Wait> wait)
{
    if (!wait->page) return wait->done(false);
    ++wait->runs;
    std::weak_ptr<int> life = life_;
    ask(wait->page, wait->script, [this, life, wait](std::optional<ScriptAnswer> answer) {
        if (life.expired()) return;
        if (!answer) return wait->done(false);
        if (answer->isTrue()) return wait->done(true);
        if (wait->runs >= waitRuns) return wait->done(false);
        s_.clock->schedule(waitStep, [this, life, wait] {
            if (!life.expired()) poll(wait);
        });
    });
}

void LocalPreviewPages::settle(QPointer<PageView> page, QImage before, bool mustDiffer, double started, int looks,
                               QImage previous, std::function<void(QImage)> done)
{
    if (!page) return done({});
    QImage shot = page->snapshot();
    // A page that has just been made may hand over an empty frame before its first drawn one.
    const bool steady = !shot.isNull() && shot == previous;
    const bool blank = ScenePreviews::isBlank(shot);
    const bool stale = !before.isNull() && shot == before;
    const bool fresh = !stale && !blank;
    const double waited = s_.clock->now() - started;
    if (mustDiffer) {
        if (steady && fresh) return done(shot);
        if (waited >= staleLimit) return done(stale ? QImage() : shot);
    } else {
        // An unchanged frame is taken after a while, as a render of the same thing draws what was there
        // before; an unchanged blank one is not: on a busy machine the page may not have put out its
        // first frame yet.
        const bool waitedEnough = waited >= unchangedAfter && !blank;
        if ((steady && (fresh || waitedEnough)) || looks >= settleLooks) return done(shot);
    }
    std::weak_ptr<int> life = life_;
    s_.clock->schedule(waitStep, [this, life, page, before, mustDiffer, started, looks, shot, done] {
        if (!life.expired()) settle(page, before, mustDiffer, started, looks + 1, shot, done);
    });
}

void LocalPreviewPages::shoot(PageView* page, double width, const QImage& before, bool mustDiffer,
                              std::function<void(std::optional<QImage>, QImage)> done)
{
    QPointer<PageView> p(page);
    std::weak_ptr<int> life = life_;
    ask(page, PageCalls::finishAnimations(), [this, life, p, width, before, mustDiffer, done](std::optional<ScriptAnswer>) {
        if (life.expired()) return;
        // The settling starts from a frame the page drew after the render: on a busy machine a kept
        // page can still show the last render's frame long after it answered, and two grabs of that
        // old frame would agree.
        auto once = std::make_shared<bool>(false);
        auto settleFrom = [this, life, p, width, before, mustDiffer, done, once](QImage first) {
            if (life.expired() || std::exchange(*once, true)) return;
            settle(p, before, mustDiffer, s_.clock->now(), 0, first, [width, done](QImage shot) {
                if (shot.isNull() || shot.width() <= 0 || !(width > 0)) return done(std::nullopt, shot);
                const double ratio = shot.devicePixelRatio();
                const int pixels = std::max(1, int(std::lround(width * ratio)));
                const int height = std::max(1, int(std::lround(double(shot.height()) * pixels / shot.width())));
                QImage scaled = shot.scaled(pixels, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                scaled.setDevicePixelRatio(ratio);
                if (ScenePreviews::isBlank(scaled)) return done(std::nullopt, shot);
                done(scaled, shot);
            });
        };
        if (!p) return settleFrom({});
        // The frame wait gives up by itself; a view that goes first never answers, so the settling
        // then starts anyway and finds the page gone.
        s_.clock->schedule(frameWait, [settleFrom] { settleFrom({}); });
        p->snapshotNextFrame(QRectF(), settleFrom);
    });
}

void LocalPreviewPages::snapshot(PageView* page, double width, ImageDone done)
{
    shoot(page, width, {}, false, [done](std::optional<QImage> image, const QImage&) { done(std::move(image)); });
}

// ---- The render both clients run ----

PageView* LocalPreviewPages::pageFor(Slot& slot, const Client& client, const Request& request, const QString& extras)
{
    if (slot.page && slot.size == request.size && (!client.messages || slot.scale == request.scale)) return slot.page.get();
    discard(slot);
    slot.lastShot = {};
    slot.lastShown.clear();
    auto view = s_.makeView(request.size.toSize());
    if (client.messages) {
        std::weak_ptr<int> life = life_;
        auto handler = std::make_shared<FullScreenWebView::Handler>(s_.pageFile, [this, life](const FullScreenWebView::Message& m) {
            if (!life.expired()) keepParts(m);
        });
        PageView* v = view.get();
        QObject::connect(v, &PageView::messageReceived, v, [handler, v](const QJsonValue& body) { handler->receive(body, v->url(), v); });
    }
    if (s_.pageFile) {
        QUrl url = QUrl::fromLocalFile(*s_.pageFile);
        url.setFragment(ScenePreviews::fragment(request.scene, extras, request.size, request.scale), QUrl::DecodedMode);
        if (url.isValid()) view->load(url);
    }
    slot.page = std::move(view);
    slot.size = request.size;
    slot.scale = request.scale;
    return slot.page.get();
}

void LocalPreviewPages::drop(Slot& slot, PageView* page, bool onlyIfSame)
{
    if (onlyIfSame && slot.page.get() != page) return;
    discard(slot);
}

void LocalPreviewPages::startRelease(Slot& slot, const Client& client)
{
    // Between renders the page is frozen: its timers and scripts stop until the next render.
    if (slot.page) slot.page->setHidden(true);
    s_.clock->cancel(slot.release);
    std::weak_ptr<int> life = life_;
    slot.release = s_.clock->schedule(client.releaseDelay, [this, life, &slot] {
        if (life.expired()) return;
        slot.release = 0;
        discard(slot);
    });
}

void LocalPreviewPages::render(Slot& slot, const Client& client, const Request& request, ImageDone finish)
{
    s_.clock->cancel(slot.release);
    slot.release = 0;
    // The id goes into the page's address and its calls: anything but a plain name is never drawn.
    if (!PageCalls::isPageName(request.scene)) {
        startRelease(slot, client);
        return finish(std::nullopt);
    }
    std::optional<QString> show;
    if (client.jsonFirst) {
        show = PageCalls::previewRender(request.custom, request.insets, request.scene);
        if (!show) {
            startRelease(slot, client);
            return finish(std::nullopt);
        }
    }
    PageView* page = pageFor(slot, client, request, ScenePreviews::pageExtras(request.custom, request.insets));
    page->setHidden(false);
    QPointer<PageView> p(page);
    std::weak_ptr<int> life = life_;
    const Client* c = &client;
    waitFor(PageCalls::previewReady(), page, [this, life, &slot, c, p, request, show, finish](bool ready) mutable {
        if (life.expired()) return;
        if (!ready || !p) {
            drop(slot, p, c->dropOnlyIfSame);
            startRelease(slot, *c);
            return finish(std::nullopt);
        }
        if (!show) show = PageCalls::previewRender(request.custom, request.insets, request.scene);
        if (!show) {
            startRelease(slot, *c);
            return finish(std::nullopt);
        }
        p->evaluate(*show, [](const ScriptAnswer&) {});
        waitFor(*PageCalls::previewDrawn(request.scene), p, [this, life, &slot, c, p, request, shown = *show, finish](bool drawn) {
            if (life.expired()) return;
            if (!drawn || !p) {
                drop(slot, p, c->dropOnlyIfSame);
                startRelease(slot, *c);
                return finish(std::nullopt);
            }
            const bool kept = slot.page.get() == p;
            const bool mustDiffer = kept && !slot.lastShot.isNull() && slot.lastShown != shown;
            shoot(p, request.width, kept ? slot.lastShot : QImage(), mustDiffer,
                  [this, life, &slot, c, p, request, shown, finish](std::optional<QImage> image, const QImage& shot) {
                      if (life.expired()) return;
                      if (p && slot.page.get() == p && !shot.isNull()) {
                          slot.lastShot = shot;
                          slot.lastShown = shown;
                      }
                      if (!image) {
                          Logger::latency().error(c->failure, request.scene);
                          startRelease(slot, *c);
                          return finish(std::nullopt);
                      }
                      finish(std::move(image));
                  });
        });
    });
}

const LocalPreviewPages::Client* LocalPreviewPages::cardClient()
{
    static const Client client{2, false, false, false, "Couldn't draw the %{public}s scene's preview"};
    return &client;
}

const LocalPreviewPages::Client* LocalPreviewPages::drawingClient()
{
    static const Client client{30, true, true, true, "Couldn't draw the %{public}s wallpaper's preview"};
    return &client;
}

// ---- Cards ----

void LocalPreviewPages::card(const Request& request, CardDone done)
{
    std::weak_ptr<int> life = life_;
    render(cardSlot_, *cardClient(), request, [this, life, done](std::optional<QImage> image) {
        if (life.expired()) return;
        if (!image) return done(std::nullopt);
        startRelease(cardSlot_, *cardClient());
        QByteArray file = CardFiles::encode(*image).value_or(QByteArray());
        done(Card{std::move(*image), std::move(file)});
    });
}

// ---- Builder drawings: one render of the look, then the regions of its parts as the page reports them ----

void LocalPreviewPages::drawing(const Request& request, DrawingDone done)
{
    std::weak_ptr<int> life = life_;
    render(drawingSlot_, *drawingClient(), request, [this, life, done](std::optional<QImage> image) {
        if (life.expired()) return;
        if (!image || !drawingSlot_.page) {
            if (image) startRelease(drawingSlot_, *drawingClient());
            return done(std::nullopt);
        }
        // Parts that came before this request belong to an earlier drawing.
        receivedParts_.reset();
        QPointer<PageView> page = drawingSlot_.page.get();
        page->evaluate(PageCalls::reportParts(), [](const ScriptAnswer&) {});
        lookForParts(page, *image, 0, done);
    });
}

void LocalPreviewPages::lookForParts(QPointer<PageView> page, QImage image, int looks, DrawingDone done)
{
    if (receivedParts_) {
        startRelease(drawingSlot_, *drawingClient());
        return done(BuilderDrawing{std::move(image), *receivedParts_});
    }
    std::weak_ptr<int> life = life_;
    s_.clock->schedule(partStep, [this, life, page, image, looks, done] {
        if (life.expired()) return;
        if (looks + 1 < partLooks) return lookForParts(page, image, looks + 1, done);
        startRelease(drawingSlot_, *drawingClient());
        done(std::nullopt);
    });
}

void LocalPreviewPages::keepParts(const FullScreenWebView::Message& message)
{
    if (const auto* parts = std::get_if<FullScreenWebView::Message::Parts>(&message.value)) receivedParts_ = parts->parts;
}

void LocalPreviewPages::forgetDrawing()
{
    discard(drawingSlot_);
    receivedParts_.reset();
}

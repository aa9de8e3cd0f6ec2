// The shared machinery of the off-screen previews: the hidden page and its address, the waits on the
// page, the snapshot with its blank test, and the render both clients run on their own page.

#include "ScenePreviews.h"

#include "Bundle.h"
#include "Display/LiveWallpaperLooks.h"
#include "Logger.h"
#include "PageCalls.h"
#include "PowerSource.h"
#include "SurfaceCache.h"
#include "WebPageView.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>

#include <cmath>
#include <limits>

namespace {

constexpr int waitRuns = 800;
constexpr double waitStep = 0.025;
// The grab shows what the engine last composed, which may lag the page's drawing by a good part of a
// second for a large page rendered in software. A settled grab is one that stays the same over two
// looks and differs from the last render's; one that never changes (the page may well draw the same
// thing again, or nothing) is taken once this long has passed, and anything at the limit.
constexpr double unchangedAfter = 2.5;
constexpr int settleLooks = 320;
constexpr double frameWait = 8;

QString compactJson(const QJsonObject& object) { return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)); }

// Whole points toward zero; the page is told its size in whole points.
QString whole(double value)
{
    if (!std::isfinite(value)) return QStringLiteral("0");
    return QString::number(qint64(std::clamp(value, -9.0e15, 9.0e15)));
}

// Deleted on the next turn of the event loop: the page may be inside one of its own callbacks.
void discard(std::unique_ptr<PageView>& page)
{
    if (page) page.release()->deleteLater();
}

}  // namespace

struct ScenePreviews::Client {
    double releaseDelay;
    bool messages;        // the page's parts messages are heard
    bool dropOnlyIfSame;  // a failed page is let go only when it is still the slot's
    bool jsonFirst;       // the look's texts are made before the page is looked up
    const char* failure;  // logged when the snapshot gives nothing
};


ScenePreviews::Services ScenePreviews::Services::live()
{
    Services s;
    s.makeView = [](const QSize& size) -> std::unique_ptr<PageView> {
        auto view = std::make_unique<WebPageView>(PageConfiguration{});
        view->renderOffScreen(size);
        return view;
    };
    s.pageFile = FullScreenWebView::pageFile();
    s.clock = views::TaskClock::system();
    s.now = [] { return QDateTime::currentDateTime(); };
    s.lowPower = [] {
        static const std::unique_ptr<PowerSource> power = PowerSource::system();
        return power && power->isLowPowerModeEnabled();
    };
    const QScreen* screen = QGuiApplication::primaryScreen();
    s.cardSize = screen ? QSizeF(screen->size()) : QSizeF(1440, 900);
    s.pixelRatio = screen ? screen->devicePixelRatio() : 1;
    s.cardsFolder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QLatin1Char('/') +
                    Bundle::main().bundleIdentifier().value_or(QStringLiteral("Rudodor")) + QStringLiteral("/Scene Cards");
    s.version = SurfaceCache::version();
    return s;
}

ScenePreviews::ScenePreviews(Services services) : s_(std::move(services)) {}

ScenePreviews::~ScenePreviews()
{
    s_.clock->cancel(cardSlot_.release);
    s_.clock->cancel(drawingSlot_.release);
    s_.clock->cancel(refresher_);
    discard(cardSlot_.page);
    discard(drawingSlot_.page);
}

ScenePreviews& ScenePreviews::shared()
{
    // Lives as long as the process: its pages go with the web profile when the application quits.
    static ScenePreviews* previews = new ScenePreviews(Services::live());
    return *previews;
}

// ---- The page ----

QString ScenePreviews::decimal(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += QStringLiteral(".0");
    return text;
}

std::optional<QString> ScenePreviews::json(const LiveWallpaper::Custom& custom)
{
    const auto object = custom.toJson();
    if (!object) return std::nullopt;
    return compactJson(*object);
}

std::optional<QString> ScenePreviews::json(const LiveWallpaper::Insets& insets)
{
    const auto object = insets.toJson();
    if (!object) return std::nullopt;
    return compactJson(*object);
}

QString ScenePreviews::pageExtras(const LiveWallpaper::Custom& custom, const std::optional<LiveWallpaper::Insets>& insets)
{
    QString extras;
    if (insets)
        extras += QStringLiteral("&insets=") + decimal(insets->top) + QLatin1Char(',') + decimal(insets->right) + QLatin1Char(',') +
                  decimal(insets->bottom) + QLatin1Char(',') + decimal(insets->left);
    if (!custom.isDefault())
        if (const auto text = json(custom)) extras += QStringLiteral("&custom=") + *text;
    return extras;
}

QString ScenePreviews::fragment(const QString& scene, const QString& extras, const QSizeF& size, double scale)
{
    QString text = QStringLiteral("demo&w=") + whole(size.width()) + QStringLiteral("&h=") + whole(size.height()) +
                   QStringLiteral("&scale=") + decimal(scale) + QStringLiteral("&scene=") + scene;
    if (LiveWallpaper::ids().contains(scene)) text += QStringLiteral("&wallpaper");
    return text + extras;
}

bool ScenePreviews::isBlank(const QImage& image)
{
    if (image.isNull()) return true;
    // Over black, as an opaque reduction sees what the page leaves transparent.
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::black);
    {
        QPainter painter(&small);
        QImage reduced = image.convertToFormat(QImage::Format_ARGB32_Premultiplied).scaled(8, 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        reduced.setDevicePixelRatio(1);
        painter.drawImage(QPoint(0, 0), reduced);
    }
    const QRgb first = small.pixel(0, 0);
    for (int i = 1; i < 64; ++i) {
        const QRgb p = small.pixel(i % 8, i / 8);
        if (std::abs(qRed(p) - qRed(first)) > 6 || std::abs(qGreen(p) - qGreen(first)) > 6 || std::abs(qBlue(p) - qBlue(first)) > 6)
            return false;
    }
    return true;
}

void ScenePreviews::ask(PageView* page, const QString& script, std::function<void(std::optional<ScriptAnswer>)> answer)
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

void ScenePreviews::waitFor(const QString& script, PageView* page, std::function<void(bool)> done)
{
    poll(std::make_shared<Wait>(Wait{script, page, std::move(done), 0}));
}

void ScenePreviews::poll(std::shared_ptr<Wait> wait)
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

void ScenePreviews::settle(QPointer<PageView> page, QImage before, double started, int looks, QImage previous,
                           std::function<void(QImage)> done)
{
    if (!page) return done({});
    QImage shot = page->snapshot();
    // A page that has just been made may hand over an empty frame before its first drawn one.
    const bool steady = !shot.isNull() && shot == previous;
    const bool blank = isBlank(shot);
    const bool fresh = (before.isNull() || shot != before) && !blank;
    // An unchanged frame is taken after a while, as a render can draw what was there before; an
    // unchanged blank one is not: on a busy machine the page may not have put out its first frame yet.
    const bool waitedEnough = s_.clock->now() - started >= unchangedAfter && !blank;
    if ((steady && (fresh || waitedEnough)) || looks >= settleLooks) return done(shot);
    std::weak_ptr<int> life = life_;
    s_.clock->schedule(waitStep, [this, life, page, before, started, looks, shot, done] {
        if (!life.expired()) settle(page, before, started, looks + 1, shot, done);
    });
}

void ScenePreviews::shoot(PageView* page, double width, const QImage& before, std::function<void(std::optional<QImage>, QImage)> done)
{
    QPointer<PageView> p(page);
    std::weak_ptr<int> life = life_;
    ask(page, PageCalls::finishAnimations(), [this, life, p, width, before, done](std::optional<ScriptAnswer>) {
        if (life.expired()) return;
        // The settling starts from a frame the page drew after the render: on a busy machine a kept
        // page can still show the last render's frame long after it answered, and two grabs of that
        // old frame would agree.
        auto once = std::make_shared<bool>(false);
        auto settleFrom = [this, life, p, width, before, done, once](QImage first) {
            if (life.expired() || std::exchange(*once, true)) return;
            settle(p, before, s_.clock->now(), 0, first, [width, done](QImage shot) {
            if (shot.isNull() || shot.width() <= 0 || !(width > 0)) return done(std::nullopt, shot);
            const double ratio = shot.devicePixelRatio();
            const int pixels = std::max(1, int(std::lround(width * ratio)));
            const int height = std::max(1, int(std::lround(double(shot.height()) * pixels / shot.width())));
            QImage scaled = shot.scaled(pixels, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            scaled.setDevicePixelRatio(ratio);
            if (isBlank(scaled)) return done(std::nullopt, shot);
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

void ScenePreviews::snapshot(PageView* page, double width, ImageDone done)
{
    shoot(page, width, {}, [done](std::optional<QImage> image, const QImage&) { done(std::move(image)); });
}

// ---- The render both clients run ----

PageView* ScenePreviews::pageFor(Slot& slot, const Client& client, const Request& request, const QString& extras)
{
    if (slot.page && slot.size == request.size && (!client.messages || slot.scale == request.scale)) return slot.page.get();
    discard(slot.page);
    slot.lastShot = {};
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
        url.setFragment(fragment(request.scene, extras, request.size, request.scale), QUrl::DecodedMode);
        if (url.isValid()) view->load(url);
    }
    slot.page = std::move(view);
    slot.size = request.size;
    slot.scale = request.scale;
    return slot.page.get();
}

void ScenePreviews::drop(Slot& slot, PageView* page, bool onlyIfSame)
{
    if (onlyIfSame && slot.page.get() != page) return;
    discard(slot.page);
}

void ScenePreviews::startRelease(Slot& slot, const Client& client)
{
    // Between renders the page is frozen: its timers and scripts stop until the next render.
    if (slot.page) slot.page->setHidden(true);
    s_.clock->cancel(slot.release);
    std::weak_ptr<int> life = life_;
    slot.release = s_.clock->schedule(client.releaseDelay, [life, &slot] {
        if (life.expired()) return;
        slot.release = 0;
        discard(slot.page);
    });
}

void ScenePreviews::render(Slot& slot, const Client& client, const Request& request, ImageDone finish)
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
    PageView* page = pageFor(slot, client, request, pageExtras(request.custom, request.insets));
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
        waitFor(*PageCalls::previewDrawn(request.scene), p, [this, life, &slot, c, p, request, finish](bool drawn) {
            if (life.expired()) return;
            if (!drawn || !p) {
                drop(slot, p, c->dropOnlyIfSame);
                startRelease(slot, *c);
                return finish(std::nullopt);
            }
            shoot(p, request.width, slot.page.get() == p ? slot.lastShot : QImage(),
                  [this, life, &slot, c, p, request, finish](std::optional<QImage> image, const QImage& shot) {
                      if (life.expired()) return;
                      if (p && slot.page.get() == p) slot.lastShot = shot;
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

void ScenePreviews::enqueue(std::deque<Job>& queue, bool& busy, Job job)
{
    queue.push_back(std::move(job));
    runNext(queue, busy);
}

void ScenePreviews::runNext(std::deque<Job>& queue, bool& busy)
{
    if (busy || queue.empty()) return;
    busy = true;
    Job job = std::move(queue.front());
    queue.pop_front();
    std::weak_ptr<int> life = life_;
    job.run([this, life, &queue, &busy] {
        if (life.expired()) return;
        busy = false;
        runNext(queue, busy);
    });
}

const ScenePreviews::Client* ScenePreviews::cardClient()
{
    static const Client client{2, false, false, false, "Couldn't draw the %{public}s scene's preview"};
    return &client;
}

const ScenePreviews::Client* ScenePreviews::drawingClient()
{
    static const Client client{30, true, true, true, "Couldn't draw the %{public}s wallpaper's preview"};
    return &client;
}

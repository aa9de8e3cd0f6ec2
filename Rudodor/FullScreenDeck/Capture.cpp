/*
 * Takes a scene over from the page by turning a manifest into a stack of layers. Entries are
 * worked through one after another: an image comes from memory, the disk cache or the page, passes
 * through its effects and becomes layers. The page is then asked to accept the hand-over, and one
 * outcome is reported. Page calls, decoding and effects finish later, so a Build object carries
 * the state between callbacks. A newer capture raises the attempt number, by which older work
 * finds out that it is stale.
 */
#include "FullScreenDeck.h"

#include "DeckLayers.h"
#include "ImageEffects.h"
#include "Logger.h"
#include "PageCalls.h"
#include "PageView.h"
#include "SurfaceCache.h"

#include <QDateTime>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

namespace {

using namespace std::chrono_literals;

// The whole capture, every page call included, fits in this; the deadline task waits a little longer
// before it gives the attempt up, so a build that is about to finish is not cut off.
constexpr auto captureBudget = 3s;
// A page call without an answer ends the build at 3 s by itself; the check at 3.2 s catches a
// build held up elsewhere, such as in decoding.
constexpr auto deadlineGrace = 200ms;

// Rounded up and never negative: 0.4 ms left gives 1, so a timer is not asked to fire before the
// deadline, and a deadline already past gives 0.
int millisecondsUntil(FullScreenDeck::Deadline when)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - std::chrono::steady_clock::now());
    return int(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

// A one-shot slot: the first value given reaches the waiting step, later ones do nothing.
template <class T>
struct Once {
    std::function<void(std::optional<T>)> continuation;
    void resume(std::optional<T> value)
    {
        if (!continuation) return;
        // Emptied before the call, so a continuation that leads back here finds nothing to run.
        auto c = std::exchange(continuation, nullptr);
        c(std::move(value));
    }
};

}  // namespace

// The state of one capture attempt. Callbacks share its ownership, so it outlives a replaced
// attempt until the last one lets go. The index moves on only when an entry's layers are done, so
// the callbacks in between find the same entry.
struct FullScreenDeck::Build {
    std::vector<Layer> entries;
    std::size_t next = 0;
    qint64 gen = 0;
    int attempt = 0;
    QPointer<PageView> page;
    Deadline deadline;
    std::optional<QString> cover;
    qint64 startedMs = 0;
    Stack stack;
    MatrixGroups groups;
    QStringList keptNames;
    struct Snapshot {
        QString name;
        std::optional<QString> key;
        QImage image;
    };
    // Pictures taken of the page wait here and are kept for later scenes only once the page has
    // accepted the hand-over.
    std::vector<Snapshot> snapshots;
    bool ended = false;
    // Entries whose images are already kept build without waiting; stepping through them in a loop
    // rather than one call inside the other keeps a long manifest off the stack.
    bool stepping = false;
    bool stepAgain = false;
};

// Whatever stands before the first comma is skipped unchecked: for "data:image/png;base64,AAAA"
// only "AAAA" is decoded. A missing comma or bad Base64 gives neither value, while good bytes that
// are no image give the bytes alone.
std::pair<std::optional<QByteArray>, std::optional<QImage>> FullScreenDeck::decodeDataURL(const QString& text)
{
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0) return {};
    auto decoded = QByteArray::fromBase64Encoding(text.mid(comma + 1).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Only the Base64 alphabet: a character outside Latin-1 would have been turned into "?" above.
    if (!decoded || text.mid(comma + 1).toLatin1().contains('?')) return {};
    std::optional<QImage> image = decodeImage(*decoded);
    return {std::move(*decoded), std::move(image)};
}

void FullScreenDeck::capture(qint64 gen, const std::optional<QString>& manifest, const std::optional<QString>& id, PageView& pageView)
{
    page = &pageView;
    if (!visible_) {
        pending = Request{gen, manifest, id};
        return;
    }
    // A capture still running is given up: the new number makes its later steps stop, and the page
    // it had made transparent is shown again, since the paths below may return without capturing.
    if (capturing) {
        capturing = false;
        ++attempt;
        pageView.setAlpha(1);
    }
    if (!manifest) {
        // No scene to take over: the page draws it.
        placePage(&pageView, true);
        show(std::nullopt, id);
        return;
    }
    if (fellBack) return;
    auto entries = readManifest(manifest->toUtf8());
    if (!entries) {
        fallBack(&pageView);
        return;
    }
    capturing = true;
    current = Request{gen, manifest, id};
    const int a = ++attempt;
    const Deadline deadline = std::chrono::steady_clock::now() + captureBudget;
    // The capture takes pictures of the page: it draws again, beneath the deck.
    placePage(&pageView, true);
    // Transparent instead of hidden, because the page must go on drawing for its pictures to be
    // taken.
    pageView.setAlpha(0);

    auto build = std::make_shared<Build>();
    build->entries = std::move(*entries);
    build->gen = gen;
    build->attempt = a;
    build->page = &pageView;
    build->deadline = deadline;
    build->cover = id;
    QTimer::singleShot(0, this, [this, build] { startBuild(build); });
    watchDeadline(a, &pageView, deadline);
}

void FullScreenDeck::watchDeadline(int a, QPointer<PageView> pageView, Deadline deadline)
{
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this, a, pageView, timer] {
        timer->deleteLater();
        // The timer is not stopped when a capture ends, so it acts only if this very attempt is
        // still running.
        if (capturing && attempt == a) captureFailed(a, pageView);
    });
    timer->start(millisecondsUntil(deadline + deadlineGrace));
}

// The continuation runs at most once: with the first value the body passes on, or with nothing at
// the deadline. A body that cannot ask may simply return, and the timer then supplies the missing
// answer.
template <class T>
void FullScreenDeck::answer(Deadline deadline, std::function<void(std::function<void(std::optional<T>)>)> body,
                            std::function<void(std::optional<T>)> then)
{
    auto once = std::make_shared<Once<T>>();
    // The page may answer after the deck is gone (full screen closed during a capture).
    QPointer<FullScreenDeck> self(this);
    once->continuation = [self, then = std::move(then)](std::optional<T> value) {
        if (self) then(std::move(value));
    };
    body([once](std::optional<T> value) { once->resume(std::move(value)); });
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [once, timer] {
        timer->deleteLater();
        once->resume(std::nullopt);
    });
    timer->start(millisecondsUntil(deadline));
}

// An answer that is not a boolean, such as the number 1, counts as false; an error or silence
// gives nothing. The difference matters: callers end the capture as failed on nothing, but merely
// without a scene on false.
void FullScreenDeck::ask(const QString& script, PageView* pageView, Deadline deadline, std::function<void(std::optional<bool>)> then)
{
    QPointer<PageView> target(pageView);
    answer<bool>(deadline, [target, script](std::function<void(std::optional<bool>)> resume) {
        if (!target) return;
        target->evaluate(script, [resume](const ScriptAnswer& a) {
            if (a.isError()) return resume(std::nullopt);
            resume(a.kind == ScriptAnswer::Kind::value && a.value.typeId() == QMetaType::Bool && a.value.toBool());
        });
    }, std::move(then));
}

void FullScreenDeck::pageImage(const QString& name, qint64 gen, PageView* pageView, Deadline deadline,
                               std::function<void(std::optional<QString>)> then)
{
    QPointer<PageView> target(pageView);
    const auto script = PageCalls::image(gen, name);
    answer<QString>(deadline, [target, script](std::function<void(std::optional<QString>)> resume) {
        if (!target || !script) return;
        target->evaluate(*script, [resume](const ScriptAnswer& a) { resume(a.text()); });
    }, std::move(then));
}

void FullScreenDeck::snapshot(const QRectF& rect, PageView* pageView, Deadline deadline, std::function<void(std::optional<QImage>)> then)
{
    QPointer<PageView> target(pageView);
    answer<QImage>(deadline, [target, rect](std::function<void(std::optional<QImage>)> resume) {
        if (!target) return;
        // The page answered its show before it drew it: the grab waits for the frame that shows it.
        target->snapshotNextFrame(rect, [resume](QImage image) { resume(std::move(image)); });
    }, std::move(then));
}

void FullScreenDeck::startBuild(std::shared_ptr<Build> build)
{
    build->startedMs = QDateTime::currentMSecsSinceEpoch();
    const QSizeF size = deckBounds().size();
    build->stack.layer = layers::Layer::make();
    build->stack.layer->setAnchorPoint({0, 0});
    build->stack.layer->setBounds(QRectF(QPointF(), size));
    build->stack.gen = build->gen;
    build->stack.still.size = size;
    buildNext(std::move(build));
}

// The outcome has two levels. No outer value means the capture failed; an outer value without a
// stack means there is no scene to show, because the page said no or a newer capture took over;
// otherwise it holds the finished scene. The first outcome wins.
void FullScreenDeck::endBuild(const std::shared_ptr<Build>& build, std::optional<std::optional<Stack>> outcome)
{
    if (build->ended) return;
    build->ended = true;
    if (outcome) {
        captureSucceeded(std::move(*outcome), build->attempt, build->page, build->cover);
    } else {
        captureFailed(build->attempt, build->page);
    }
}

// When an entry is finished within its own step, the call made from inside only sets stepAgain and
// the loop takes the next one. When it is finished later, stepping is false again and the call
// starts a new loop.
void FullScreenDeck::buildNext(std::shared_ptr<Build> build)
{
    if (build->stepping) {
        build->stepAgain = true;
        return;
    }
    build->stepping = true;
    do {
        build->stepAgain = false;
        buildStep(build);
    } while (build->stepAgain);
    build->stepping = false;
}

void FullScreenDeck::buildStep(std::shared_ptr<Build> build)
{
    if (build->next >= build->entries.size()) return handOver(std::move(build));
    if (attempt != build->attempt) return endBuild(build, std::optional<Stack>());
    const Layer& e = build->entries[build->next];

    if (auto image = keptImage(e.name, e.key)) {
        build->keptNames << e.name;
        return withImage(std::move(build), std::move(image));
    }
    const bool cachedSurface = e.name == QLatin1String("surface") && e.key && SurfaceCache::keptKeys().contains(*e.key);
    auto fromPage = [this](std::shared_ptr<Build> build) {
        const Layer& e = build->entries[build->next];
        if (e.image.value_or(false)) {
            pageImage(e.name, build->gen, build->page, build->deadline, [this, build](std::optional<QString> text) {
                if (!text) return endBuild(build, std::nullopt);
                if (text->isEmpty()) return endBuild(build, std::optional<Stack>());
                deck::offMain<std::pair<std::optional<QByteArray>, std::optional<QImage>>>(
                    this, [text = *text] { return decodeDataURL(text); },
                    [this, build](std::pair<std::optional<QByteArray>, std::optional<QImage>> decoded) {
                        const Layer& e = build->entries[build->next];
                        if (decoded.second) {
                            keep(*decoded.second, e.name, e.key);
                            // Only bytes that proved to be an image go to the disk cache, just as
                            // the page sent them.
                            if (e.name == QLatin1String("surface") && e.key && decoded.first) storeSurface(*decoded.first, *e.key);
                        }
                        withImage(build, std::move(decoded.second));
                    });
            });
            return;
        }
        const auto script = PageCalls::show(build->gen, e.name);
        ask(script.value_or(QString()), build->page, build->deadline, [this, build](std::optional<bool> shows) {
            if (!shows) return endBuild(build, std::nullopt);
            if (!*shows) return endBuild(build, std::optional<Stack>());
            const Layer& e = build->entries[build->next];
            snapshot(QRectF(e.rect[0], e.rect[1], e.rect[2], e.rect[3]), build->page, build->deadline,
                     [this, build](std::optional<QImage> shot) {
                         const Layer& e = build->entries[build->next];
                         // An empty picture is treated as none, so that withImage ends the capture
                         // as failed and nothing empty is kept.
                         if (shot && shot->isNull()) shot.reset();
                         if (shot) build->snapshots.push_back({e.name, e.key, *shot});
                         withImage(build, std::move(shot));
                     });
        });
    };
    if (cachedSurface) {
        FullScreenDeck::cachedSurface(*e.key, this, [this, build, fromPage](std::optional<QImage> image) {
            const Layer& e = build->entries[build->next];
            // The index can name a file that is gone or does not decode; the page then supplies
            // the image as if it had not been cached.
            if (!image) return fromPage(build);
            keep(*image, e.name, e.key);
            build->keptNames << e.name;
            withImage(build, std::move(image));
        });
        return;
    }
    fromPage(std::move(build));
}

void FullScreenDeck::withImage(std::shared_ptr<Build> build, std::optional<QImage> image)
{
    const Layer& e = build->entries[build->next];
    // Taken before the effects, so the record is the image as it came from its source, without
    // focus or blur.
    if (e.name == QLatin1String("rotor") && e.key && image) build->stack.record = KeptImage{*e.key, *image};
    auto construct = [this, build](std::optional<QImage> image) {
        // Effects may have taken a while, so the state is checked again. The attempt comes first:
        // a replaced capture must not end as a failure.
        if (attempt != build->attempt) return endBuild(build, std::optional<Stack>());
        if (!image || image->isNull()) return endBuild(build, std::nullopt);
        if (std::chrono::steady_clock::now() >= build->deadline) return endBuild(build, std::nullopt);
        buildEntry(build->stack, build->groups, build->entries[build->next], *image, [this, build] {
            ++build->next;
            buildNext(build);
        });
    };
    if (image && (e.focus || e.blur)) {
        deck::offMain<std::optional<QImage>>(this, [e, image = *image] { return effects(e, image); }, construct);
        return;
    }
    construct(std::move(image));
}

void FullScreenDeck::handOver(std::shared_ptr<Build> build)
{
    // One script tells the page which images the deck holds and asks it to give up the scene.
    ask(PageCalls::handOver(heldScript(), build->gen), build->page, build->deadline, [this, build](std::optional<bool> accepted) {
        if (!accepted) return endBuild(build, std::nullopt);
        if (!*accepted) return endBuild(build, std::optional<Stack>());
        for (const auto& s : build->snapshots) keep(s.image, s.name, s.key);
        const QString suffix = build->keptNames.isEmpty() ? QString() : QStringLiteral(", kept: ") + build->keptNames.join(QStringLiteral(", "));
        const double seconds = double(QDateTime::currentMSecsSinceEpoch() - build->startedMs) / 1000.0;
        Logger::latency().notice("full screen captured %ld layers in %.*f s%{public}s", qint64(build->entries.size()), 2, seconds, suffix);
        endBuild(build, std::optional<Stack>(std::move(build->stack)));
    });
}

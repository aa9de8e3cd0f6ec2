/*
 * Brings the outcome of a capture onto the screen: a success puts the new layer stack in place of
 * the old one, a failure is tried once more or gives the scene back to the page. Both outcomes
 * carry the number of their attempt, and one that does not match the running capture is dropped.
 * Afterwards the request parked in pending is started if the deck is visible and the page still
 * there. Relighting swaps single pictures inside the shown stack without a new capture.
 */
#include "FullScreenDeck.h"

#include "DeckLayers.h"
#include "MediaClock.h"
#include "Logger.h"
#include "PageCalls.h"
#include "PageView.h"

#include <QPointer>
#include <QThreadPool>
#include <QTimer>

namespace {

constexpr double fadeSeconds = 0.35;
// The old scene leaves the tree once its fade is over.
constexpr int oldSceneMs = 400;
constexpr double relightSeconds = 4.0;

}  // namespace

// Made for the two ends: with to at 1 it runs from 0 to 1, with to at 0 from 1 to 0, since the
// start is 1 - to. The layer's own opacity is set too, because that is what it returns to when the
// animation ends.
void FullScreenDeck::fade(layers::Layer& layer, float to)
{
    layers::BasicAnimation a;
    a.keyPath = QStringLiteral("opacity");
    a.fromValue = {1.0 - to};
    a.toValue = {double(to)};
    a.duration = fadeSeconds;
    a.beginTime = layers::MediaClock::now();
    layer.addAnimation(a, QStringLiteral("fade"));
    layer.setOpacity(to);
}

// An empty stack means the page refused a layer: the scene shown before stays, and the page is
// drawn again.
void FullScreenDeck::captureSucceeded(std::optional<Stack> stack, int a, PageView* pageView, const std::optional<QString>& cover)
{
    if (!capturing || attempt != a) return;
    capturing = false;
    if (pageView) pageView->setAlpha(1);
    const bool handedOver = stack.has_value();
    if (stack) show(std::move(stack), cover);
    // The scene is the deck's now: the page, standing still, only adds the cost of composing it.
    placePage(pageView, !(handedOver && shown));
    if (visible_ && pending && pageView) {
        // Pending is emptied before the capture starts, so the outcome of this request cannot
        // start it a second time.
        const Request r = *std::exchange(pending, std::nullopt);
        capture(r.gen, r.manifest, r.cover, *pageView);
    }
}

void FullScreenDeck::captureFailed(int a, PageView* pageView)
{
    if (!capturing || attempt != a) return;
    capturing = false;
    if (pageView) pageView->setAlpha(1);
    if (!current) {
        fallBack(pageView);
    } else {
        const qint64 g = current->gen;
        // A generation gets one retry while visible: the first failure of generation 7 notes 7 and
        // queues the current request, the second finds 7 noted and falls back. A failure while
        // hidden is not noted, so it does not use up the retry.
        if (retried == g && visible_) {
            fallBack(pageView);
        } else {
            if (visible_) retried = g;
            // A request that is already parked goes ahead of the retry.
            if (!pending) pending = current;
        }
    }
    if (visible_ && pending && pageView) {
        const Request r = *std::exchange(pending, std::nullopt);
        capture(r.gen, r.manifest, r.cover, *pageView);
    }
}

void FullScreenDeck::show(std::optional<Stack> stack, const std::optional<QString>& cover)
{
    Logger::latency().notice("full screen shows %{private,mask.hash}s", cover.value_or(QStringLiteral("no cover")));
    std::optional<Stack> old = std::exchange(shown, std::move(stack));
    std::optional<layers::ScopedTransaction> transaction(std::in_place);
    layers::Transaction::setDisableActions(true);
    const bool handsOver = old && !old->spinners.empty();
    if (shown) {
        if (handsOver) {
            // The turn is carried over free of its direction: an old value of -0.5 with sign -1
            // gives 0.5, from which a new spinner with sign 1 starts at 0.5 and one with sign -1
            // at -0.5. A missing or non-finite value counts as 0.
            const auto& [oldFirst, oldSign] = old->spinners.front();
            const auto oldTurn = oldFirst->value(QStringLiteral("transform.rotation.z"));
            const double a = (oldTurn && std::isfinite((*oldTurn)[0]) ? (*oldTurn)[0] : 0) * oldSign;
            for (auto& [layer, sign] : shown->spinners) {
                layer->setValue(QStringLiteral("transform.rotation.z"), {a * sign});
                for (const QString& key : oldFirst->animationKeys())
                    layer->addAnimation(flipped(*oldFirst->animation(key), sign * oldSign), key);
            }
        }
        shown->layer->setBounds(deckBounds());
        viewLayer_->addSublayer(shown->layer);
        // Must be tested before the callback is cleared below: while it is still set, the scene
        // appears at full opacity instead of fading in.
        if (!onFirstFrame) fade(*shown->layer, 1);
        if (!shown->still.layers.empty() && onStill) onStill(shown->still);
    }
    if (onFirstFrame) std::exchange(onFirstFrame, nullptr)();
    if (old) fade(*old->layer, 0);
    transaction.reset();
    if (old) {
        // The timer holds the old layer weakly and is bound to the deck, so it neither keeps the
        // layer alive nor fires once the deck is gone.
        std::weak_ptr<layers::Layer> gone = old->layer;
        QTimer::singleShot(oldSceneMs, this, [this, gone] {
            if (const auto l = gone.lock()) l->removeFromSuperlayer();
            if (view_) view_->layersChanged();
        });
    }
    if (shown) {
        // Spinners that took over the old animations are already turning, so spinning keeps its
        // value; otherwise the spin is set up afresh.
        if (!handsOver) {
            spinning = false;
            updateSpin();
        }
        lift(0, false);
        {
            layers::ScopedTransaction quiet;
            layers::Transaction::setDisableActions(true);
            for (const LayerPtr& l : shown->lit) l->setOpacity(playing ? 1 : 0);
        }
        applyPoses(false);
        updateArm(false);
        swinging = false;
        drifting = false;
        driftPhase = 0;
        updateDrift();
        updateSlides();
    }
    if (view_) view_->layersChanged();
}

void FullScreenDeck::fallBack(PageView* pageView)
{
    Logger::latency().error("Full-screen capture failed; the page draws the scene itself");
    fellBack = true;
    pending.reset();
    placePage(pageView, true);
    if (pageView) pageView->evaluate(PageCalls::fallBack());
    if (onFallBack) onFallBack();
}

void FullScreenDeck::relightImages(qint64 gen, QMap<QString, QString> images)
{
    QPointer<FullScreenDeck> self(this);
    for (auto it = images.cbegin(); it != images.cend(); ++it) {
        const QString name = it.key(), url = it.value();
        deck::offMain<std::optional<QImage>>(this, [url] { return decodeDataURL(url).second; }, [self, gen, name](std::optional<QImage> image) {
            // Decoding takes time, so the scene is checked again here: a capture under way or
            // another generation on show drops the picture.
            if (!image || !self || self->capturing || !self->shown || self->shown->gen != gen) return;
            const auto found = self->shown->images.find(name);
            if (found == self->shown->images.end()) return;
            layers::Layer& layer = *found->second;
            // The scene's light changes slowly: the old picture fades into the new one.
            auto fadeTo = layers::BasicAnimation::contentsFade(layer.contents(), *image, relightSeconds);
            fadeTo.beginTime = layers::MediaClock::now();
            layer.addAnimation(fadeTo, QStringLiteral("relight"));
            {
                // The picture is replaced only after the fade was built, because the fade takes
                // its start from the layer's old contents.
                layers::ScopedTransaction transaction;
                layers::Transaction::setDisableActions(true);
                layer.setContents(*image);
            }
            if (self->view_) self->view_->layersChanged();
        });
    }
}

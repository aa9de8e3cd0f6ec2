/*
 * Ties the deck to its widget and to the page that feeds it. The constructor builds the widget and
 * its root layer, and update turns each payload into playback state and then refreshes spin, arm,
 * drift and slides from it. Visibility changes refresh the same four, drop kept images on hiding
 * and start a waiting capture on showing. placePage decides whether the page is drawn above the
 * layers or the deck fills the window alone, from pageStepsAside_ and the state of the capture.
 */
#include "FullScreenDeck.h"

#include "DeckLayers.h"
#include "PageCalls.h"
#include "PageView.h"
#include "SurfaceCache.h"
#include "UserDefaults.h"

#include <QDateTime>
#include <QTimer>

namespace {

const QString baseColorKey = QStringLiteral("fullScreenBaseColor");

double secondsSince1970() { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

// Sizes the deck's layers with its view: the view layer and the shown scene cover the widget.
class DeckView final : public layers::LayerHostWidget {
public:
    using LayerHostWidget::LayerHostWidget;
    std::function<void(QSize)> onResize;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        LayerHostWidget::resizeEvent(event);
        if (onResize) onResize(size());
    }
};

}  // namespace

FullScreenDeck::FullScreenDeck()
{
    // The deck owns the widget and deletes it in the destructor, so the resize callback, which
    // holds this, cannot run after the deck is gone.
    auto* view = new DeckView;
    view_ = view;
    viewLayer_ = layers::Layer::make();
    // With the anchor in the top-left corner, new bounds grow right and down and the layer needs
    // no new position on a resize.
    viewLayer_->setAnchorPoint({0, 0});
    viewLayer_->setBackgroundColor(savedBaseColor());
    view->setRootLayer(viewLayer_);
    view->onResize = [this](QSize size) {
        viewLayer_->setBounds(QRectF(QPointF(), QSizeF(size)));
        view_->layersChanged();
    };
}

// The view may already be gone; the pointer is then null and the delete does nothing.
FullScreenDeck::~FullScreenDeck() { delete view_.data(); }

QColor FullScreenDeck::savedBaseColor()
{
    const auto list = UserDefaults::standard().arrayForKey(baseColorKey);
    if (list && list->size() == 3) {
        double rgb[3];
        bool numbers = true;
        for (int i = 0; i < 3; ++i) {
            const QVariant& v = (*list)[i];
            // Strings and booleans also convert to double, so they are ruled out by type; a list
            // such as "1", true, 0 gives black rather than a made-up colour.
            numbers = numbers && v.canConvert<double>() && v.typeId() != QMetaType::QString && v.typeId() != QMetaType::Bool;
            rgb[i] = v.toDouble();
        }
        if (numbers) return QColor::fromRgbF(float(rgb[0]), float(rgb[1]), float(rgb[2]), 1);
    }
    return QColor(Qt::black);
}

// Saves exactly three components in the order savedBaseColor reads them, so the next deck starts
// on this colour. A clear deck neither saves nor shows one.
void FullScreenDeck::storeBaseColor(const std::vector<double>& rgb)
{
    if (isClear || rgb.size() != 3) return;
    UserDefaults::standard().set(QVariantList{rgb[0], rgb[1], rgb[2]}, baseColorKey);
    viewLayer_->setBackgroundColor(QColor::fromRgbF(float(rgb[0]), float(rgb[1]), float(rgb[2]), 1));
    if (view_) view_->layersChanged();
}

void FullScreenDeck::update(const FullScreenPayload& p)
{
    // The old state must be read before it is overwritten: lit layers and poses change only when
    // playing really flips, not on each payload.
    const bool was = playing;
    playing = p.isPlaying;
    reduceMotion = p.reduceMotion;
    if (p.duration) {
        // Pairs the position with the moment it was true. A payload without that moment counts as
        // true now, and one without a duration leaves no clock at all.
        clock = Clock{p.position.value_or(0), p.positionAt.value_or(secondsSince1970()), *p.duration};
    } else {
        clock.reset();
    }
    // Zero or a negative period falls back to 18. A running spin is restarted only when the period
    // differs, so repeated payloads don't disturb it.
    const double newPeriod = p.spinPeriod > 0 ? p.spinPeriod : 18;
    if (newPeriod != period) {
        period = newPeriod;
        if (spinning) spin(false);
    }
    if (playing != was) {
        if (shown) {
            layers::ScopedTransaction transaction;
            // Lit layers switch at once with the playing state, with no implicit fade.
            layers::Transaction::setDisableActions(true);
            for (const LayerPtr& l : shown->lit) l->setOpacity(playing ? 1 : 0);
        }
        applyPoses(true);
    }
    updateSpin();
    updateArm(true);
    updateDrift();
    updateSlides();
    if (view_) view_->layersChanged();
}

void FullScreenDeck::reset(PageView& page)
{
    if (capturing) {
        capturing = false;
        // Moving the number on leaves the abandoned capture with an outdated attempt, and the page
        // gets its full alpha back.
        ++attempt;
        page.setAlpha(1);
    }
    // A page loaded afresh draws its own scene until it hands one over again.
    placePage(&page, true);
    fellBack = false;
    retried.reset();
    pending.reset();
    current.reset();
}

// Images for a scene other than the shown one are dropped. The work waits for the next turn of the
// event loop, and is cancelled if the deck is destroyed first.
void FullScreenDeck::relight(qint64 gen, const QMap<QString, QString>& images)
{
    if (capturing || !shown || gen != shown->gen) return;
    QTimer::singleShot(0, this, [this, gen, images] { relightImages(gen, images); });
}

QString FullScreenDeck::heldScript() const
{
    QStringList keys;
    for (const KeptImage& k : keptRotors()) keys << k.key;
    if (shown && shown->record) keys << shown->record->key;
    // Looks the list up with find because the method is const, and indexing the map would insert
    // an empty list.
    if (const auto surface = kept.find(QStringLiteral("surface")); surface != kept.end())
        for (const KeptImage& k : surface->second) keys << k.key;
    keys << SurfaceCache::keptKeys();
    return PageCalls::held(keys);
}

QRectF FullScreenDeck::visibleFrame(const layers::Layer& layer) const
{
    const QSizeF size = layer.bounds().size();
    // Treats the position as the layer's centre: position (100, 50) with size 40 by 20 gives a
    // frame starting at (80, 40).
    const QRectF frame(layer.position() - QPointF(size.width() / 2, size.height() / 2), size);
    const QRectF cut = frame.intersected(deckBounds());
    return cut.isEmpty() ? QRectF() : cut;
}

QRectF FullScreenDeck::deckBounds() const
{
    const QRectF b(QPointF(), view_ ? QSizeF(view_->size()) : QSizeF());
    // Brings the root layer up to date if it lags behind the widget, so callers measure against
    // the current size even before a resize event has arrived.
    if (viewLayer_->bounds() != b) viewLayer_->setBounds(b);
    return b;
}

void FullScreenDeck::setPageStepsAside(bool stepsAside)
{
    if (stepsAside == pageStepsAside_) return;
    // Must be stored before placePage, which reads it.
    pageStepsAside_ = stepsAside;
    // A scene the deck has taken over needs nothing of the page; one it has not, or is taking, does.
    placePage(page, !(stepsAside && shown && !capturing && !fellBack));
}

void FullScreenDeck::placePage(PageView* pageView, bool drawn)
{
    // Both conditions are needed: a caller asking for an undrawn page still gets a drawn one while
    // the page has not been told to step aside.
    const bool aside = pageStepsAside_ && !drawn;
    if (pageView) pageView->setDrawn(!aside);
    // With the page out of the window nothing is above the deck: a frame goes from the layers
    // straight into the window's backing store. With the page drawn, the window composes both.
    if (view_) view_->setFillsWindow(aside);
}

void FullScreenDeck::setVisible(bool visible)
{
    if (visible == visible_) return;
    visible_ = visible;
    visibilityChanged(!visible);
}

void FullScreenDeck::visibilityChanged(bool was)
{
    (void)was;
    if (!visible_) pruneKept();
    updateSpin();
    updateArm(false);
    updateDrift();
    updateSlides();
    if (visible_ && !capturing && pending && page) {
        // Empties the slot before capture runs, so a request stored during the capture is not
        // wiped afterwards.
        const Request r = *std::exchange(pending, std::nullopt);
        capture(r.gen, r.manifest, r.cover, *page);
    }
    if (view_) view_->layersChanged();
}

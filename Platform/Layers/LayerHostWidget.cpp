#include "LayerHostWidget.h"

#include "MediaClock.h"
#include "PoolThread.h"

#include <QBackingStore>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <vector>

namespace layers {

namespace {

// Qt's raster engine hands a fill of 96 rows or more to its thread pool; bands of this many rows
// stay on the painting thread. Areas of more than this many bands go to a pool thread whole.
constexpr int kBandRows = 90;
constexpr int kMostBands = 4;

// However slowly something turns, a frame at least this often (ms).
constexpr int kLongestInterval = 100;

// The pixels a shape's mask changes: all but those it covers fully. Rows with the same cuts
// are gathered into one band.
QRegion cutArea(const QImage& alpha)
{
    QRegion area;
    std::vector<std::pair<int, int>> runs, bandRuns;
    int bandTop = 0;
    auto flush = [&](int bottom) {
        for (const auto& [x0, x1] : bandRuns) area += QRect(x0, bandTop, x1 - x0, bottom - bandTop);
    };
    for (int y = 0; y < alpha.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(alpha.constScanLine(y));
        runs.clear();
        for (int x = 0; x < alpha.width();) {
            if (qAlpha(row[x]) == 255) {
                ++x;
                continue;
            }
            const int x0 = x;
            while (x < alpha.width() && qAlpha(row[x]) != 255) ++x;
            runs.emplace_back(x0, x);
        }
        if (runs != bandRuns) {
            flush(y);
            bandRuns = runs;
            bandTop = y;
        }
    }
    flush(alpha.height());
    return area;
}

// The image `p` paints into, when it is a raster image of premultiplied pixels that the widget's
// points reach by a whole-pixel shift at the widget's pixel ratio.
QImage* backingImage(QPainter& p, double ratio)
{
    QPaintEngine* engine = p.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster) return nullptr;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(device);
    // A shared image would be copied by the next painter, which would then miss the window; one
    // with a pixel ratio of its own would scale what is drawn into it by pixels.
    if (image->format() != QImage::Format_ARGB32_Premultiplied || !image->isDetached() || image->devicePixelRatio() != 1) return nullptr;
    const QTransform& m = p.deviceTransform();
    if (m.type() > QTransform::TxScale || std::abs(m.m11() - ratio) > 1e-9 || std::abs(m.m22() - ratio) > 1e-9) return nullptr;
    if (std::abs(m.dx() - std::round(m.dx())) > 1e-9 || std::abs(m.dy() - std::round(m.dy())) > 1e-9) return nullptr;
    return image;
}

// What the moving animations ask for: the fastest preferred rate and the highest minimum. Any
// animation that asks for nothing wants the host's own rate (preferred infinite).
struct WantedRates {
    double preferred = 0, minimum = 0;
};

void addWantedRates(WantedRates& wanted, const Layer& l, double t)
{
    if (l.isHidden()) return;
    for (const auto& [key, a] : l.animations()) {
        if (a.isFinished(t)) continue;
        const FrameRateRange& range = a.preferredFrameRateRange;
        if (range.isDefault()) {
            wanted.preferred = std::numeric_limits<double>::infinity();
            continue;
        }
        // Without a preferred rate, the range's top is the wish.
        const double preferred = range.preferred > 0 ? range.preferred : range.maximum > 0 ? range.maximum : range.minimum;
        wanted.preferred = std::max(wanted.preferred, preferred);
        wanted.minimum = std::max(wanted.minimum, range.minimum);
    }
    for (const Layer::Ptr& s : l.sublayers()) {
        if (s->isSubtreeAnimating(t)) addWantedRates(wanted, *s, t);
    }
}

void dropFinished(Layer& l, double t)
{
    l.removeCompletedAnimations(t);
    for (const Layer::Ptr& s : l.sublayers()) dropFinished(*s, t);
}

}  // namespace

LayerHostWidget::LayerHostWidget(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &LayerHostWidget::drawDueFrame);
}

void LayerHostWidget::setRootLayer(const Layer::Ptr& root)
{
    root_ = root;
    renderer_.clearCache();
    layersChanged();
}

void LayerHostWidget::layersChanged()
{
    lastMoving_ = QRectF();
    if (!inDueFrame_) update();
    schedule(MediaClock::now());
}

void LayerHostWidget::setShapeMask(const QPainterPath& shape)
{
    shape_ = shape;
    shapeAlpha_ = QImage();
    shapeCuts_ = QRegion();
    update();
}

void LayerHostWidget::setMaximumFrameRate(int fps)
{
    maxFps_ = std::clamp(fps, 1, 240);
    if (timer_.isActive()) timer_.setInterval(pacedInterval(MediaClock::now()));
}

int LayerHostWidget::frameInterval() const
{
    double refresh = 60;
    if (const QScreen* s = screen(); s && s->refreshRate() > 1) refresh = s->refreshRate();
    return int(std::ceil(1000.0 / std::min(refresh, double(maxFps_))));
}

int LayerHostWidget::pacedInterval(double t) const
{
    const int shortest = frameInterval();
    if (!root_) return shortest;
    // The rate the moving animations prefer, within the host's cap.
    WantedRates wanted;
    addWantedRates(wanted, *root_, t);
    int interval = shortest;
    if (wanted.preferred > 0 && std::isfinite(wanted.preferred)) interval = std::max(shortest, int(std::ceil(1000 / wanted.preferred)));
    // A slow turn may stretch it further, to the pixels its rim moves, but no slower than any
    // moving animation's minimum rate or a frame every kLongestInterval.
    const double speed = renderer_.movingSpeed(*root_, t) * devicePixelRatioF();
    if (!(speed > 0) || !std::isfinite(speed)) return interval;
    int longest = kLongestInterval;
    if (wanted.minimum > 0) longest = std::min(longest, int(std::floor(1000 / wanted.minimum)));
    return std::clamp(int(std::floor(1000 / speed)), interval, std::max(interval, longest));
}

void LayerHostWidget::schedule(double t)
{
    if (root_ && isVisible() && (root_->isSubtreeAnimating(t) || wantsFrames())) {
        const int interval = pacedInterval(t);
        if (!timer_.isActive()) {
            timer_.start(interval);
            nextDue_ = t + interval / 1000.0;
        } else if (timer_.interval() != interval) {
            timer_.setInterval(interval);
        }
    } else {
        timer_.stop();
        nextDue_ = std::numeric_limits<double>::quiet_NaN();
    }
}

bool LayerHostWidget::drawDueFrame()
{
    if (!root_) {
        timer_.stop();
        return false;
    }
    // Nothing planned, nothing due.
    if (!timer_.isActive()) return false;
    const double t = MediaClock::now();
    // A timer may fire a little before its time; any earlier, a frame would come between two
    // due ones (a paint, another wake) and the rate would no longer be the one planned.
    constexpr double early = 0.002;
    if (std::isfinite(nextDue_) && t < nextDue_ - early) return false;
    const double interval = tickInterval() / 1000.0;
    // The next frame keeps to the grid, unless this one came so late that it left it behind.
    nextDue_ = (std::isfinite(nextDue_) ? nextDue_ : t) + interval;
    if (nextDue_ <= t) nextDue_ = t + interval;

    inDueFrame_ = true;
    const bool anew = updateLayersForFrame(t);
    inDueFrame_ = false;
    if (!root_) return false;
    // Only the parts that move (where they were, are, and will be by the time the frame is
    // drawn) are drawn again.
    // Layers stepping on grids of their own slower rates count only in frames where they step.
    renderer_.setFrameInterval(interval, devicePixelRatioF());
    const QRectF moving = renderer_.movingArea(*root_, t, lastFrameTime_).united(renderer_.movingArea(*root_, t + interval, lastFrameTime_));
    const QRect dirty = anew ? rect() : moving.united(lastMoving_).toAlignedRect().adjusted(-1, -1, 1, 1);
    lastMoving_ = moving;
    // Drawn now rather than posted: a frame due by the clock needs no trip through the event
    // queue, and nothing else would be gathered into it.
    const int before = frames_;
    if (dirty.isEmpty()) repaint();
    else if (!drawOnWindow(dirty)) repaint(dirty);
    return frames_ > before;
}

double LayerHostWidget::beginFrame(QSize px, double ratio)
{
    const double t = MediaClock::now();
    dropFinished(*root_, t);
    if (!shape_.isEmpty() && shapeAlpha_.size() != px) {
        shapeAlpha_ = QImage(px, QImage::Format_ARGB32_Premultiplied);
        shapeAlpha_.fill(Qt::transparent);
        {
            QPainter m(&shapeAlpha_);
            m.setRenderHint(QPainter::Antialiasing);
            m.scale(ratio, ratio);
            m.fillPath(shape_, Qt::black);
        }
        shapeCuts_ = cutArea(shapeAlpha_);
    }
    // Frames come a timer's interval apart: a steady turn is shown at the angles they reach.
    renderer_.setFrameInterval(tickInterval() / 1000.0, ratio);
    return t;
}

void LayerHostWidget::endFrame(double t)
{
    ++frames_;
    lastFrameTime_ = t;
    emit frameDrawn(t);
    schedule(t);
}

void LayerHostWidget::composeArea(QPainter& f, QPoint offset, const QRegion& area, double t, double ratio)
{
    f.save();
    f.setClipRegion(area);
    f.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : area) f.fillRect(r, Qt::transparent);
    f.setCompositionMode(QPainter::CompositionMode_SourceOver);
    f.translate(offset);
    f.scale(ratio, ratio);
    renderer_.draw(f, *root_, t, 1, true);
    if (!shapeAlpha_.isNull()) {
        f.resetTransform();
        f.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        for (const QRect& cut : shapeCuts_.intersected(area.translated(-offset))) f.drawImage(cut.topLeft() + offset, shapeAlpha_, cut);
    }
    f.restore();
}

void LayerHostWidget::compose(QImage& target, QPoint offset, const QRegion& dirtyPx, double t, double ratio)
{
    const QRegion area = dirtyPx.translated(offset) & target.rect();
    const QRect box = area.boundingRect();
    if (box.height() > kBandRows * kMostBands) {
        // A large area goes to a pool thread (see PoolThread.h), whose fills Qt may share out.
        onReservedPoolThread([&] {
            QPainter f(&target);
            composeArea(f, offset, area, t, ratio);
        });
        return;
    }
    // A small area (a turning record) is drawn here, in bands too short for the painter to
    // share their rows out to its thread pool: a frame then costs no hand-over at all.
    QPainter f(&target);
    for (int y = box.top(); y <= box.bottom(); y += kBandRows) composeArea(f, offset, area & QRect(box.left(), y, box.width(), kBandRows), t, ratio);
}

bool LayerHostWidget::drawOnWindow(const QRect& dirty)
{
    QWidget* w = window();
    QWindow* handle = w->windowHandle();
    QBackingStore* store = w->backingStore();
    // Whole device pixels per point, so the widget's points land on whole pixels of the window.
    const double ratio = devicePixelRatioF();
    const int k = int(std::lround(ratio));
    if (!wholeWindow_ || (w != this && w != parentWidget()) || !handle || !handle->isExposed() || !store || store->size() != w->size() ||
        k < 1 || std::abs(ratio - k) > 1e-9)
        return false;
    const QPoint at = mapTo(w, QPoint());
    const QRegion area = QRegion(dirty.translated(at)) & w->rect();
    if (area.isEmpty()) return true;
    store->beginPaint(area);
    bool drawn = false;
    if (QPaintDevice* device = store->paintDevice(); device && device->devType() == QInternal::Image) {
        auto* image = static_cast<QImage*>(device);
        // An opaque window's image (no alpha) takes the frame as a copy of it would: the clear
        // parts black.
        const bool composable = image->format() == QImage::Format_ARGB32_Premultiplied || image->format() == QImage::Format_RGB32;
        if (composable && image->devicePixelRatio() == ratio && !image->paintingActive()) {
            // The same pixels seen one to one: the frame is composed in device pixels.
            QImage pixels(image->bits(), image->width(), image->height(), image->bytesPerLine(), image->format());
            const double t = beginFrame(size() * k, ratio);
            QRegion dirtyPx;
            for (const QRect& r : area.translated(-at)) dirtyPx += QRect(r.topLeft() * k, r.size() * k);
            compose(pixels, at * k, dirtyPx, t, ratio);
            drawn = true;
            store->endPaint();
            store->flush(area, handle);
            endFrame(t);
        }
    }
    if (!drawn) store->endPaint();
    return drawn;
}

void LayerHostWidget::paintEvent(QPaintEvent* event)
{
    if (!root_) return;
    const double ratio = devicePixelRatioF();
    const QSize px(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    const double t = beginFrame(px, ratio);
    // The part that changed, in the widget's device pixels.
    QRegion dirtyPx;
    for (const QRect& r : event->region()) dirtyPx += QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio).toAlignedRect();
    dirtyPx &= QRect(QPoint(), px);

    QPainter p(this);
    // On a window's raster backing store the painter draws into an image: the frame is composed
    // there directly, which spares an image of its own and a copy of every frame. Not while a
    // painter of someone else's still holds it (a render of the window into an image).
    QImage* image = backingImage(p, ratio);
    const QPoint offset(qRound(p.deviceTransform().dx()), qRound(p.deviceTransform().dy()));
    if (image) {
        p.end();
        if (image->paintingActive()) {
            image = nullptr;
            p.begin(this);
        }
    }
    if (image) {
        compose(*image, offset, dirtyPx, t, ratio);
    } else {
        // Anywhere else (a grab, an effect): in an image of its own, then copied onto the widget.
        if (frame_.size() != px) frame_ = QImage(px, QImage::Format_ARGB32_Premultiplied);
        compose(frame_, QPoint(), dirtyPx, t, ratio);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& r : dirtyPx) p.drawImage(QRectF(QPointF(r.topLeft()) / ratio, QSizeF(r.size()) / ratio), frame_, r);
        p.end();
    }
    endFrame(t);
}

}  // namespace layers

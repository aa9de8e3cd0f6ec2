#include "LayerHostWidget.h"

#include "MediaClock.h"
#include "PoolThread.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace layers {

namespace {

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
    connect(&timer_, &QTimer::timeout, this, &LayerHostWidget::tick);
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
    update();
    schedule(MediaClock::now());
}

void LayerHostWidget::setShapeMask(const QPainterPath& shape)
{
    shape_ = shape;
    shapeAlpha_ = QImage();
    update();
}

void LayerHostWidget::setMaximumFrameRate(int fps)
{
    maxFps_ = std::clamp(fps, 1, 240);
    if (timer_.isActive()) timer_.setInterval(frameInterval());
}

int LayerHostWidget::frameInterval() const
{
    double refresh = 60;
    if (const QScreen* s = screen(); s && s->refreshRate() > 1) refresh = s->refreshRate();
    return int(std::ceil(1000.0 / std::min(refresh, double(maxFps_))));
}

void LayerHostWidget::schedule(double t)
{
    if (root_ && isVisible() && root_->isSubtreeAnimating(t)) {
        if (!timer_.isActive()) timer_.start(frameInterval());
    } else {
        timer_.stop();
    }
}

void LayerHostWidget::tick()
{
    if (!root_) {
        timer_.stop();
        return;
    }
    const double t = MediaClock::now();
    // Only the parts that move (where they were, are, and will be by the time the frame is
    // drawn) are drawn again.
    const QRectF moving = renderer_.movingArea(*root_, t).united(renderer_.movingArea(*root_, t + frameInterval() / 1000.0));
    const QRect dirty = moving.united(lastMoving_).toAlignedRect().adjusted(-1, -1, 1, 1);
    lastMoving_ = moving;
    if (dirty.isEmpty()) update();
    else update(dirty);
}

void LayerHostWidget::paintEvent(QPaintEvent* event)
{
    if (!root_) return;
    const double t = MediaClock::now();
    dropFinished(*root_, t);
    // The frame is composed in an image on a pool thread (see PoolThread.h), then the part
    // that changed is copied onto the widget as it is.
    const double ratio = devicePixelRatioF();
    const QSize px(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    if (frame_.size() != px) {
        frame_ = QImage(px, QImage::Format_ARGB32_Premultiplied);
        frame_.fill(Qt::transparent);
        shapeAlpha_ = QImage();
    }
    if (!shape_.isEmpty() && shapeAlpha_.isNull()) {
        shapeAlpha_ = QImage(px, QImage::Format_ARGB32_Premultiplied);
        shapeAlpha_.fill(Qt::transparent);
        QPainter m(&shapeAlpha_);
        m.setRenderHint(QPainter::Antialiasing);
        m.scale(ratio, ratio);
        m.fillPath(shape_, Qt::black);
    }
    const QRect dirty = event->rect();
    const QRect dirtyPx = QRectF(QPointF(dirty.topLeft()) * ratio, QSizeF(dirty.size()) * ratio).toAlignedRect() & frame_.rect();
    onReservedPoolThread([&] {
        QPainter f(&frame_);
        f.setClipRect(dirtyPx);
        f.setCompositionMode(QPainter::CompositionMode_Source);
        f.fillRect(dirtyPx, Qt::transparent);
        f.setCompositionMode(QPainter::CompositionMode_SourceOver);
        f.scale(ratio, ratio);
        renderer_.draw(f, *root_, t, 1);
        if (!shapeAlpha_.isNull()) {
            f.resetTransform();
            f.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            f.drawImage(dirtyPx.topLeft(), shapeAlpha_, dirtyPx);
        }
    });
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QRectF(QPointF(dirtyPx.topLeft()) / ratio, QSizeF(dirtyPx.size()) / ratio), frame_, dirtyPx);
    p.end();
    ++frames_;
    emit frameDrawn(t);
    schedule(t);
}

}  // namespace layers

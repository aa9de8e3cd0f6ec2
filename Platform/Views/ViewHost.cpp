#include "ViewHost.h"

#include <MediaClock.h>

#include <QMouseEvent>

#include <cmath>

namespace views {

ViewHost::ViewHost(QWidget* parent) : layers::LayerHostWidget(parent)
{
    textTimer_.setSingleShot(true);
    textTimer_.setTimerType(Qt::PreciseTimer);
    connect(&textTimer_, &QTimer::timeout, this, [this] {
        // A live text that still fits its place is drawn again alone, and only its area shown anew.
        const Date now = Date::now();
        if (!stale_) {
            if (const std::optional<QRectF> changed = layers_.updateTexts(now)) {
                if (!changed->isEmpty()) update(changed->toAlignedRect().adjusted(-1, -1, 1, 1));
                planTexts(now);
                return;
            }
        }
        stale_ = true;
        update();
    });
}

bool ViewHost::wantsFrames() const { return layers_.isVolatile(); }

bool ViewHost::updateLayersForFrame(double)
{
    // Motion the layers cannot carry is drawn again for every frame while it lasts, at the
    // frames' own pace.
    if (!layers_.isVolatile() && !stale_ && layers_.frames().scale() == devicePixelRatioF()) return false;
    refresh();
    return true;
}

void ViewHost::setView(const View& view)
{
    view_ = view;
    // The change happens now, under whatever transaction the caller is in.
    layers_.frames().setSize(QSizeF(size()), devicePixelRatioF());
    layers_.frames().setView(view, Date::now());
    hasView_ = true;
    stale_ = true;
    pressedFrame_.reset();
    update();
}

void ViewHost::setEnvironment(const Environment& env)
{
    env_ = env;
    layers_.frames().setEnvironment(env);
    stale_ = true;
    pressedFrame_.reset();
    update();
}

const ViewLayout& ViewHost::currentLayout()
{
    if (stale_ || !layers_.layout() || layers_.frames().scale() != devicePixelRatioF()) refresh();
    return *layers_.layout();
}

void ViewHost::refresh()
{
    stale_ = false;
    if (!hasView_) layers_.frames().setView(view_, Date::now());
    hasView_ = true;
    layers_.frames().setSize(QSizeF(size()), devicePixelRatioF());
    const Date now = Date::now();
    layers_.update(now, layers::MediaClock::now());
    if (rootLayer() != layers_.root()) setRootLayer(layers_.root());
    else layersChanged();
    planTexts(now);
}

void ViewHost::planTexts(Date now)
{
    // Live texts are drawn again when they change, and only while the view is shown.
    if (const auto next = layers_.nextTextChange(); next && isVisible()) textTimer_.start(std::max(0, int(std::ceil((*next - now) * 1000))));
    else textTimer_.stop();
}

void ViewHost::paintEvent(QPaintEvent* event)
{
    // Moving to a screen of another pixel ratio needs new layers as much as a resize does.
    if (stale_ || layers_.frames().scale() != devicePixelRatioF()) refresh();
    layers::LayerHostWidget::paintEvent(event);
}

void ViewHost::resizeEvent(QResizeEvent* event)
{
    layers::LayerHostWidget::resizeEvent(event);
    stale_ = true;
}

void ViewHost::showEvent(QShowEvent* event)
{
    layers::LayerHostWidget::showEvent(event);
    // Live texts stood still while hidden.
    stale_ = true;
}

void ViewHost::mousePressEvent(QMouseEvent* event)
{
    // A click counts when press and release land on the same button.
    if (auto hit = currentLayout().hitTest(event->position())) pressedFrame_ = hit->frame;
    else pressedFrame_.reset();
    event->accept();
}

void ViewHost::mouseReleaseEvent(QMouseEvent* event)
{
    const std::optional<QRectF> pressed = pressedFrame_;
    pressedFrame_.reset();
    event->accept();
    if (!pressed || event->button() != Qt::LeftButton) return;
    const auto hit = currentLayout().hitTest(event->position());
    if (!hit || hit->frame != *pressed) return;
    if (hit->intent) emit intentTriggered(*hit->intent);
    hit->perform();
}

}  // namespace views

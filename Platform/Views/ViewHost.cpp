#include "ViewHost.h"

#include <QMouseEvent>
#include <QPainter>

namespace views {

ViewHost::ViewHost(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }

void ViewHost::setView(const View& view)
{
    view_ = view;
    invalidate();
}

void ViewHost::setEnvironment(const Environment& env)
{
    env_ = env;
    invalidate();
}

void ViewHost::invalidate()
{
    layout_.reset();
    pressedFrame_.reset();
    update();
}

const ViewLayout& ViewHost::currentLayout()
{
    // Moving to a screen of another pixel ratio needs a new layout as much as a resize does.
    if (!layout_ || layout_->scale() != devicePixelRatioF()) layout_ = ViewLayout::make(view_, QSizeF(size()), devicePixelRatioF(), env_);
    return *layout_;
}

void ViewHost::paintEvent(QPaintEvent*)
{
    const ViewLayout& layout = currentLayout();
    const QImage image = layout.render();
    QPainter p(this);
    p.drawImage(QPointF(0, 0), image);
}

void ViewHost::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layout_.reset();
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

/*
 * Turns a view into a placed element tree once, then draws it or answers questions from it. Making
 * a layout resolves the view against an environment, measures it, centres the chosen size in the
 * offered one and places the tree. Hit tests, tag lookups, accessibility and drawing then walk
 * that same tree. They use the state without checking it, so they need a layout that came from
 * make(). The free render functions build a layout, draw it into an image and let it go.
 */
#include "Render.h"

#include "Accented.h"
#include "Element.h"

#include <PoolThread.h>

#include <QGuiApplication>
#include <QPainter>

#include <cmath>

namespace views {

// Held by shared pointer, so copies of a ViewLayout refer to one tree rather than each having
// their own.
struct ViewLayout::State {
    detail::ElementPtr root;
    QSizeF size;
    double scale = 1;
};

ViewLayout ViewLayout::make(const View& view, QSizeF size, double scale, const Environment& env)
{
    return make(view, size, scale, env, {}, {});
}

ViewLayout ViewLayout::make(const View& view, QSizeF size, double scale, const Environment& env,
                            const std::function<void(detail::Element&)>& prepare, const std::function<void(detail::Element&)>& placed)
{
    ViewLayout l;
    l.s_ = std::make_shared<State>();
    l.s_->size = size;
    // Zero, negative and NaN scales all fail the comparison and become 1. The environment below
    // gets this corrected value, so views and pixels agree on the scale.
    l.s_->scale = scale > 0 ? scale : 1;
    Environment root = env.setting(displayScale, l.s_->scale);
    // Mirrored languages mirror the layout unless the host chose a direction.
    if (!env.contains(layoutDirection) && QGuiApplication::layoutDirection() == Qt::RightToLeft) root.set(layoutDirection, LayoutDirection::rightToLeft);
    l.s_->root = detail::resolveView(view, root);
    // Has to come before sizeThatFits, so that values set here can still change the measured size.
    if (prepare) prepare(*l.s_->root);
    const ProposedSize p = ProposedSize::of(size);
    QSizeF chosen = l.s_->root->sizeThatFits(p);
    // A root that wants to be endless (or is confused) gets the size it was offered.
    if (!std::isfinite(chosen.width()) || chosen.width() < 0) chosen.setWidth(size.width());
    if (!std::isfinite(chosen.height()) || chosen.height() < 0) chosen.setHeight(size.height());
    // A 60 × 40 root offered 100 × 40 lands at (20, 0). A root wider than the offer, say 140,
    // lands at -20 and overflows both sides equally.
    const QPointF at((size.width() - chosen.width()) / 2, (size.height() - chosen.height()) / 2);
    l.s_->root->place(QRectF(at, chosen), p);
    if (placed) placed(*l.s_->root);
    return l;
}

detail::Element& ViewLayout::root() const { return *s_->root; }

namespace {
// Walks the whole tree and keeps the earliest date in `next`, which stays empty when no element
// reports one.
void nextChange(detail::Element& e, Date after, std::optional<Date>& next)
{
    if (const auto d = e.nextTimeChange(after); d && (!next || *d < *next)) next = d;
    e.forEachChild([&](detail::Element& c) { nextChange(c, after, next); });
}
}  // namespace

std::optional<Date> ViewLayout::nextTimeChange(Date after) const
{
    std::optional<Date> next;
    nextChange(*s_->root, after, next);
    return next;
}

QSizeF ViewLayout::size() const { return s_->size; }
double ViewLayout::scale() const { return s_->scale; }
QRectF ViewLayout::rootFrame() const { return s_->root->frame(); }

// Views are hundreds of small fills: see PoolThread.h.
// A layout drawn while another is drawn for accented rendering (a still made on the way) draws
// as it is.
void detail::drawOnPoolThread(const std::function<void()>& draw)
{
    layers::onReservedPoolThread([&] {
        const AccentedPassScope plain(nullptr);
        draw();
    });
}

namespace {

// Depth first, an element before its children, so an outer tag wins over an equal one inside it.
// forEachChild is not stopped early; once something is found, the remaining siblings are just
// passed over.
const detail::Element* findTag(detail::Element& e, const QString& name)
{
    if (const QString* t = e.tag(); t && *t == name) return &e;
    const detail::Element* found = nullptr;
    e.forEachChild([&](detail::Element& c) {
        if (!found) found = findTag(c, name);
    });
    return found;
}

}  // namespace

std::optional<QRectF> ViewLayout::frame(const QString& name) const
{
    if (const detail::Element* e = findTag(*s_->root, name)) return e->frame();
    return std::nullopt;
}

std::optional<ButtonHit> ViewLayout::hitTest(QPointF point) const
{
    detail::HitInfo hit;
    // A hit alone is not enough: the point may land on something that belongs to no button.
    if (!s_->root->hitTest(point, hit) || !hit.button) return std::nullopt;
    ButtonHit out;
    out.action = hit.button->action();
    out.intent = hit.button->intent();
    out.accessibilityLabel = hit.label.value_or(QString());
    out.accessibilityValue = hit.value.value_or(QString());
    out.frame = hit.button->frame();
    return out;
}

std::vector<AccessibilityNode> ViewLayout::accessibilityElements() const
{
    std::vector<AccessibilityNode> out;
    s_->root->collectAccessibility(out);
    return out;
}

void ViewLayout::draw(QPainter& painter) const
{
    QImage* target = dynamic_cast<QImage*>(painter.device());
    QImage scratch;
    if (!target) {
        // Blend modes QPainter lacks need the pixels underneath: draw through an image.
        const QRect device = painter.worldTransform().mapRect(QRectF(QPointF(), s_->size)).toAlignedRect();
        scratch = QImage(device.size(), QImage::Format_ARGB32_Premultiplied);
        scratch.fill(Qt::transparent);
        QPainter p(&scratch);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        // The shift is applied after the caller's transform, in device pixels. A device rectangle
        // starting at (30, 10) is moved by (-30, -10), so its corner falls on the scratch image's
        // origin.
        p.setTransform(painter.worldTransform() * QTransform::fromTranslate(-device.x(), -device.y()));
        // Goes one level deep only, because this painter's device is a QImage.
        draw(p);
        p.end();
        painter.save();
        // The scratch image is already in device pixels; the caller's transform would otherwise be
        // applied twice.
        painter.resetTransform();
        painter.drawImage(device.topLeft(), scratch);
        painter.restore();
        return;
    }
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    detail::DrawContext ctx{&painter, target, target->rect()};
    // The clip is known in the painter's own coordinates, so it is mapped to pixels first.
    // Rounding outwards keeps pixels the clip only partly covers.
    if (painter.hasClipping()) ctx.visible &= painter.worldTransform().mapRect(painter.clipBoundingRect()).toAlignedRect();
    detail::drawOnPoolThread([&] { s_->root->draw(ctx); });
    painter.restore();
}

QImage ViewLayout::render() const
{
    // Fractions round up, but the small slack keeps a product such as 21.0000001, off by rounding,
    // at 21 instead of 22.
    const QSize px(int(std::ceil(s_->size.width() * s_->scale - 1e-6)), int(std::ceil(s_->size.height() * s_->scale - 1e-6)));
    QImage image(px.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.scale(s_->scale, s_->scale);
        draw(p);
    }
    // Set only after painting. QPainter scales by a device's pixel ratio itself, which would
    // double the scaling done above.
    image.setDevicePixelRatio(s_->scale);
    return image;
}

QImage render(const View& view, QSizeF size, double scale, const Environment& env)
{
    return ViewLayout::make(view, size, scale, env).render();
}

QImage render(const View& view, QSizeF size, double scale, const Environment& env, Date at)
{
    return ViewLayout::make(view, size, scale, env.setting(frameDate, std::optional<Date>(at))).render();
}

QImage renderImage(const View& view, double scale, const Environment& env, ProposedSize proposal)
{
    const Environment scaled = env.setting(displayScale, scale);
    // This first tree serves only for measuring; the second layout is made with the size pinned by
    // a frame.
    const QSizeF size = detail::resolveView(view, scaled)->sizeThatFits(proposal);
    // Written as a negated comparison so that NaN is refused too. The caller gets a null image for
    // an empty or endless size.
    if (!(size.width() > 0) || !(size.height() > 0) || std::isinf(size.width()) || std::isinf(size.height())) return {};
    return ViewLayout::make(view.frame(size.width(), size.height()), size, scale, env).render();
}

}  // namespace views

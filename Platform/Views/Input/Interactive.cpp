/*
 * Lists the input-taking elements of a laid-out tree by identity, with the part of each frame left
 * visible by the containers around it, and draws the keyboard focus ring.
 */
#include "Interactive.h"

#include <QPainterPath>

namespace views::detail {

InteractiveIndex indexInteractive(Element& root)
{
    InteractiveIndex index;
    QRectF clip(-1e7, -1e7, 2e7, 2e7);
    std::function<void(Element&)> visit = [&](Element& e) {
        if (auto* i = dynamic_cast<Interactive*>(&e)) {
            index.inOrder.emplace_back(&e, i);
            // emplace keeps the first entry, so if a key repeats, the outer or earlier element
            // wins.
            index.byKey.emplace(i->interactionKey(), i);
            index.visible.emplace(i->interactionKey(), i->interactionFrame() & clip);
        }
        const QRectF saved = clip;
        // Narrows the clip only for what lies inside; siblings get the saved one back.
        if (auto* c = dynamic_cast<ClippingContainer*>(&e)) clip &= c->childClip();
        e.forEachChild(visit);
        clip = saved;
    };
    visit(root);
    return index;
}

void drawKeyboardFocusRing(QPainter& p, const QPainterPath& outline, const QColor& accent)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QColor c = accent;
    c.setAlphaF(0.75f);
    p.setPen(QPen(c, 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    p.restore();
}

}  // namespace views::detail

#include "Interactive.h"

namespace views::detail {

InteractiveIndex indexInteractive(Element& root)
{
    InteractiveIndex index;
    QRectF clip(-1e7, -1e7, 2e7, 2e7);
    std::function<void(Element&)> visit = [&](Element& e) {
        if (auto* i = dynamic_cast<Interactive*>(&e)) {
            index.inOrder.emplace_back(&e, i);
            index.byKey.emplace(i->interactionKey(), i);
            index.visible.emplace(i->interactionKey(), i->interactionFrame() & clip);
        }
        const QRectF saved = clip;
        if (auto* c = dynamic_cast<ClippingContainer*>(&e)) clip &= c->childClip();
        e.forEachChild(visit);
        clip = saved;
    };
    visit(root);
    return index;
}

}  // namespace views::detail

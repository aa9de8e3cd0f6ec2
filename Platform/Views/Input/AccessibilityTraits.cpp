// Traits, hints and adjustable actions for the accessibility element a view makes.

#include "Input/Interactive.h"
#include "State/Identity.h"

namespace views {

using namespace detail;

namespace {

// Merges what its child reports into one accessibility node, then lays its own traits, hint and
// action over it. Stacked modifiers add up, since the outer one receives the inner one's single
// node and changes only what it sets itself.
class TraitsElement final : public ModifierElement {
public:
    struct Data {
        AccessibilityTraits traits = AccessibilityTraits::none;
        QString hint;
        std::function<void(bool)> adjust;
    };
    TraitsElement(ElementPtr child, std::size_t key, Data d) : ModifierElement(std::move(child)), key_(key), d_(std::move(d)) {}

    void collectAccessibility(std::vector<AccessibilityNode>& out) override
    {
        std::vector<AccessibilityNode> inner;
        child_->collectAccessibility(inner);
        AccessibilityNode node;
        // One element keeps what it is; several combine into one that reads them in order.
        if (inner.size() == 1) {
            node = std::move(inner.front());
        } else {
            QStringList names;
            for (const auto& n : inner) {
                if (!n.label.isEmpty()) names << n.label;
            }
            // Of several nodes only the labels are kept; their roles, identities and actions are
            // dropped. With no inner node, an unlabelled one covering this element's frame is
            // still reported.
            node.label = names.join(QStringLiteral(", "));
            node.frame = frame_;
        }
        // An identity from further in wins, so wrapping a view in more modifiers does not change
        // it.
        if (!node.identity) node.identity = key_;
        if (d_.traits & AccessibilityTraits::isButton) {
            node.isButton = true;
            node.role = AccessibilityRole::button;
        }
        // Button and header replace a role already there, and header comes last: with both traits
        // both flags are set and the role is header. Image, static text and slider only fill in a
        // missing role.
        if (d_.traits & AccessibilityTraits::isHeader) {
            node.header = true;
            node.role = AccessibilityRole::header;
        }
        if (d_.traits & AccessibilityTraits::isImage) {
            node.image = true;
            if (!node.role) node.role = AccessibilityRole::image;
        }
        if (d_.traits & AccessibilityTraits::isStaticText && !node.role) node.role = AccessibilityRole::staticText;
        if (d_.traits & AccessibilityTraits::isSelected) node.selected = true;
        // An empty hint leaves the child's hint in place.
        if (!d_.hint.isEmpty()) node.hint = d_.hint;
        if (d_.adjust) {
            node.adjust = d_.adjust;
            if (!node.role) node.role = AccessibilityRole::slider;
        }
        out.push_back(std::move(node));
    }

private:
    std::size_t key_;
    Data d_;
};

// The key is computed when the element is made, from the identity current then; the salt keeps the
// modifiers in this file apart on one view. The data is copied rather than moved out, so the same
// view can make elements repeatedly.
View traits(const View& v, std::size_t salt, TraitsElement::Data d)
{
    return modified(v, [salt, d = std::move(d)](ElementPtr c, const Environment&) -> ElementPtr {
        return std::make_unique<TraitsElement>(std::move(c), mixKey(currentIdentity(), salt), d);
    });
}

}  // namespace

View View::accessibilityAddTraits(AccessibilityTraits t) const
{
    TraitsElement::Data d;
    d.traits = t;
    return traits(*this, 0x7a17, std::move(d));
}

View View::accessibilityHint(const QString& hint) const
{
    TraitsElement::Data d;
    d.hint = hint;
    return traits(*this, 0x4174, std::move(d));
}

// An empty function adds no action and no slider role.
View View::accessibilityAdjustableAction(std::function<void(bool)> action) const
{
    TraitsElement::Data d;
    d.adjust = std::move(action);
    return traits(*this, 0xad75, std::move(d));
}

}  // namespace views

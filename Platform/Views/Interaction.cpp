// Buttons, hit areas, accessibility data and tags.

#include "Controls/Controls.h"
#include "Element.h"
#include "EnvironmentValues.h"
#include "Input/Gestures.h"
#include "Input/Interactive.h"
#include "Shape.h"
#include "State/ViewGraph.h"
#include "State/WindowEnvironment.h"

#include <QPainterPath>

namespace views {

namespace detail {

namespace {

// Decides what a point hits, what accessibility reports and which tag a subtree carries, and
// builds buttons on top of that. The View methods near the end store closures that wrap a child
// element once the view is resolved against an environment. A hit test runs from the outer wrapper
// inward, and a wrapper may refuse the point or fill gaps in HitInfo on the way back.
// Accessibility nodes are appended to a list passed down the tree, so a wrapper can drop, merge or
// nest what its child reports. Buttons search their label's modifiers for a content shape, which
// settles both hit area and focus ring.
class ContentShapeElement final : public ModifierElement {
public:
    ContentShapeElement(ElementPtr child, Shape shape, bool eoFill) : ModifierElement(std::move(child)), shape_(std::move(shape)), eo_(eoFill) {}
    QPainterPath outline(const QRectF& rect) const { return shape_.qpath(rect); }
    // The path is built from the current frame, so the answer has meaning only after placement.
    // For a ring made of two nested circles, even-odd filling leaves the hole outside, while
    // winding filling counts it as inside when both circles run the same way.
    bool contains(QPointF p) const
    {
        QPainterPath path = shape_.qpath(frame_);
        path.setFillRule(eo_ ? Qt::OddEvenFill : Qt::WindingFill);
        return path.contains(p);
    }
    // Here the shape can only narrow the area: a point inside it must still hit the child.
    bool hitTest(QPointF p, HitInfo& hit) const override { return contains(p) && child_->hitTest(p, hit); }

private:
    Shape shape_;
    bool eo_;
};

class HitTestingElement final : public ModifierElement {
public:
    HitTestingElement(ElementPtr child, bool enabled) : ModifierElement(std::move(child)), enabled_(enabled) {}
    // When disabled, the whole subtree lets the point through, so a container goes on to ask the
    // sibling behind it.
    bool hitTest(QPointF p, HitInfo& hit) const override { return enabled_ && child_->hitTest(p, hit); }

private:
    bool enabled_;
};

// Searches depth first and stops at an element with text of its own, so text deeper down is not
// added to it. Children giving "Save", "" and "Now" yield "Save, Now"; a subtree without text
// yields an empty string.
QString textBelow(Element& e)
{
    QString own = e.accessibilityText();
    if (!own.isEmpty()) return own;
    QStringList parts;
    e.forEachChild([&](Element& c) {
        const QString t = textBelow(c);
        if (!t.isEmpty()) parts << t;
    });
    return parts.join(QStringLiteral(", "));
}

bool containsButton(Element& e)
{
    if (dynamic_cast<ButtonElement*>(&e)) return true;
    bool found = false;
    e.forEachChild([&](Element& c) { found = found || containsButton(c); });
    return found;
}

class AccessibilityElement final : public ModifierElement {
public:
    // An unset optional means this modifier says nothing on the matter, which differs from setting
    // an empty text.
    struct Data {
        std::optional<QString> label;
        std::optional<QString> value;
        bool hidden = false;
        std::optional<AccessibilityChildBehavior> children;
        std::vector<AccessibilityNamedAction> actions;
    };
    AccessibilityElement(ElementPtr child, Data data) : ModifierElement(std::move(child)), d_(std::move(data)) {}

    // Modifiers written one after another describe one element; the outer one wins.
    static ElementPtr merge(ElementPtr c, const Data& outer)
    {
        // Merging needs the inner element to be the direct child. With another modifier in
        // between, such as padding, the two stay nested.
        if (auto* inner = dynamic_cast<AccessibilityElement*>(c.get())) {
            Data& d = inner->d_;
            if (outer.label) d.label = outer.label;
            if (outer.value) d.value = outer.value;
            // Hiding adds up: an outer accessibilityHidden(false) does not reveal what an inner
            // call hid.
            d.hidden = d.hidden || outer.hidden;
            if (outer.children) d.children = outer.children;
            // Actions add up instead of replacing each other, the inner ones first, even when
            // names repeat.
            d.actions.insert(d.actions.end(), outer.actions.begin(), outer.actions.end());
            return c;
        }
        return std::make_unique<AccessibilityElement>(std::move(c), outer);
    }

    bool hitTest(QPointF p, HitInfo& hit) const override
    {
        if (!child_->hitTest(p, hit)) return false;
        // The child has already run, so a label or value found deeper in the tree stays and this
        // one only fills a gap.
        if (!hit.label && d_.label) hit.label = d_.label;
        if (!hit.value && d_.value) hit.value = d_.value;
        return true;
    }

    void collectAccessibility(std::vector<AccessibilityNode>& out) override
    {
        if (d_.hidden) return;
        AccessibilityNode node;
        node.frame = frame_;
        // With contain, the child's nodes hang below this node; otherwise they are gathered in a
        // temporary list and folded into one node or passed on.
        if (d_.children == AccessibilityChildBehavior::contain) {
            child_->collectAccessibility(node.children);
        } else {
            std::vector<AccessibilityNode> inner;
            child_->collectAccessibility(inner);
            // A modifier that states nothing, such as accessibilityHidden(false) alone, hands the
            // child's nodes on unchanged instead of folding them into one.
            if (!d_.children && !d_.label && !d_.value && d_.actions.empty()) {
                out.insert(out.end(), inner.begin(), inner.end());
                return;
            }
            // One element stands for the subtree; a lone element keeps what it is (a button stays one).
            if (inner.size() == 1) node = inner.front();
            else node.label = textBelow(*child_);
        }
        // Runs after the node was taken from the child, so the modifier's own words replace the
        // inherited ones.
        if (d_.label) node.label = *d_.label;
        if (d_.value) node.value = *d_.value;
        node.actions.insert(node.actions.end(), d_.actions.begin(), d_.actions.end());
        out.push_back(std::move(node));
    }

private:
    Data d_;
};

class TagElement final : public ModifierElement {
public:
    TagElement(ElementPtr child, QString name) : ModifierElement(std::move(child)), name_(std::move(name)) {}
    // The pointer refers to a member and is valid only as long as this element lives.
    const QString* tag() const override { return &name_; }

private:
    QString name_;
};

// Chained calls end in one element: the later call receives the earlier call's element as its
// child and merges into it. The data is captured once and only read, so the view can be resolved
// repeatedly.
View accessibility(const View& v, AccessibilityElement::Data data)
{
    return modified(v, [data = std::move(data)](ElementPtr c, const Environment&) -> ElementPtr { return AccessibilityElement::merge(std::move(c), data); });
}

// Looks through modifiers alone and stops at any other element, so a shape on one child of a stack
// is not found. With several shapes in the chain the outermost is returned.
const ContentShapeElement* contentShapeOf(const Element& e)
{
    if (auto* cs = dynamic_cast<const ContentShapeElement*>(&e)) return cs;
    if (auto* m = dynamic_cast<const ModifierElement*>(&e)) return contentShapeOf(const_cast<ModifierElement*>(m)->child());
    return nullptr;
}

}  // namespace

bool inHitArea(const Element& e, QPointF p)
{
    const ContentShapeElement* shape = contentShapeOf(e);
    return shape ? shape->contains(p) : e.frame().contains(p);
}

// An element with text becomes one node and its children are not asked. Without text it adds no
// node itself and its children report in order.
void Element::collectAccessibility(std::vector<AccessibilityNode>& out)
{
    const QString text = accessibilityText();
    if (!text.isEmpty()) {
        out.push_back({text, {}, frame_, false, {}, {}});
        return;
    }
    forEachChild([&](Element& c) { c.collectAccessibility(out); });
}

namespace {
constexpr std::size_t buttonSalt = 0xb7e;
}

// The key comes from the identity current during construction, so the button must be built while
// its view is being resolved.
ButtonElement::ButtonElement(ElementPtr label, std::function<void()> action, std::optional<IntentDescriptor> intent, const Environment& env)
    : ModifierElement(std::move(label)), action_(std::move(action)), intent_(std::move(intent)), key_(mixKey(currentIdentity(), buttonSalt)),
      scheme_(env[colorScheme]), focusAllowed_(env[focusAllowedKey])
{
    // With a graph, focus is state looked up by key, so it is not tied to this one element object.
    // Without a graph the button starts unfocused and keeps the state to itself.
    if (ViewGraph* g = currentGraph()) focus_ = g->stateFor<ButtonFocus>(key_, [] { return ButtonFocus{}; });
    else focus_ = std::make_shared<StateBox<ButtonFocus>>();
}

// A button nested in the label wins over this one. The child fills a separate HitInfo, so whatever
// it wrote is dropped when no inner button was hit.
bool ButtonElement::hitTest(QPointF p, HitInfo& hit) const
{
    HitInfo inner;
    if (child_->hitTest(p, inner) && inner.button) {
        hit = inner;
        return true;
    }
    // The label's shape or frame decides here, so gaps between the label's parts press the button
    // too.
    if (!inHitArea(*child_, p)) return false;
    hit.button = this;
    hit.insideButton = hit.chain.size();
    return true;
}

// The label's own nodes are not collected: the button stands for them as one node with their
// joined text.
void ButtonElement::collectAccessibility(std::vector<AccessibilityNode>& out)
{
    AccessibilityNode node;
    node.label = textBelow(*child_);
    node.frame = frame_;
    node.isButton = true;
    node.identity = key_;
    node.enabled = action_ || intent_;
    out.push_back(std::move(node));
}

void ButtonElement::draw(DrawContext& ctx)
{
    child_->draw(ctx);
    if (!focus_->value.focused) return;
    // The ring follows the button's own outline where its label gives one (a capsule, a circle).
    const QRectF around = frame_.adjusted(-2, -2, 2, 2);
    QPainterPath ring;
    if (const ContentShapeElement* shape = contentShapeOf(*child_)) ring = shape->outline(around);
    else ring.addRoundedRect(around, 5, 5);
    drawKeyboardFocusRing(*ctx.painter, ring, controlPalette(scheme_).color(QPalette::Highlight));
}

// Room for the focus ring is counted even without focus, so the bounds stay the same when focus
// comes or goes.
QRectF ButtonElement::computeVisualBounds()
{
    const double o = keyboardFocusRingOutset;
    return child_->visualBounds() | frame_.adjusted(-o, -o, o, o);
}

bool ButtonElement::keyPressed(const KeyPress& k)
{
    const bool press = k.key == Qt::Key_Space || k.key == Qt::Key_Return || k.key == Qt::Key_Enter;
    // Shift is not in the mask, so Shift with Space still presses. Returning false reports the key
    // as not handled.
    if (!press || k.modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    // A held key presses once.
    if (k.isRepeat) return true;
    return activate(k.host);
}

void ButtonElement::focusChanged(bool focused)
{
    StateRef<ButtonFocus>(focus_).update([&](ButtonFocus& f) { f.focused = focused; });
}

bool ButtonElement::showsFocus() const { return focus_->value.focused; }

bool ButtonElement::activate(QWidget*)
{
    // Without an action, as on a disabled button or one built from an intent, nothing runs and the
    // caller learns so from false.
    if (!action_) return false;
    // The action may change the tree this element belongs to.
    const std::function<void()> action = action_;
    action();
    return true;
}

}  // namespace detail

using namespace detail;

View Button(std::function<void()> action, const View& label)
{
    return modified(label, [action = std::move(action)](ElementPtr c, const Environment& env) -> ElementPtr {
        // A disabled button draws its label and does nothing.
        auto e = std::make_unique<ButtonElement>(std::move(c), env[isEnabled] ? action : nullptr, std::nullopt, env);
        // The key must be read before the element is moved away in the next call.
        const std::size_t key = e->interactionKey();
        return makeComponentElement(std::move(e), key);
    });
}

View Button(const IntentDescriptor& intent, const View& label)
{
    return modified(label, [intent](ElementPtr c, const Environment& env) -> ElementPtr {
        return std::make_unique<ButtonElement>(std::move(c), nullptr, intent, env);
    });
}

View View::contentShape(const Shape& shape, bool eoFill) const
{
    return modified(*this, [shape, eoFill](ElementPtr c, const Environment& env) -> ElementPtr {
        // The shape is resolved against the environment now, because the element later knows only
        // its rectangle.
        return std::make_unique<ContentShapeElement>(std::move(c), shape.resolved(env), eoFill);
    });
}

View View::allowsHitTesting(bool enabled) const
{
    return modified(*this, [enabled](ElementPtr c, const Environment&) -> ElementPtr { return std::make_unique<HitTestingElement>(std::move(c), enabled); });
}

View View::accessibilityLabel(const QString& label) const
{
    AccessibilityElement::Data d;
    d.label = label;
    return accessibility(*this, std::move(d));
}

View View::accessibilityValue(const QString& value) const
{
    AccessibilityElement::Data d;
    d.value = value;
    return accessibility(*this, std::move(d));
}

View View::accessibilityHidden(bool hidden) const
{
    AccessibilityElement::Data d;
    d.hidden = hidden;
    return accessibility(*this, std::move(d));
}

View View::accessibilityElement(AccessibilityChildBehavior children) const
{
    AccessibilityElement::Data d;
    d.children = children;
    return accessibility(*this, std::move(d));
}

View View::accessibilityAction(const QString& name, std::function<void()> action) const
{
    AccessibilityElement::Data d;
    d.actions.push_back({name, std::move(action), std::nullopt});
    return accessibility(*this, std::move(d));
}

View View::accessibilityAction(const QString& name, const IntentDescriptor& intent) const
{
    AccessibilityElement::Data d;
    d.actions.push_back({name, nullptr, intent});
    return accessibility(*this, std::move(d));
}

View View::tag(const QString& name) const
{
    return modified(*this, [name](ElementPtr c, const Environment&) -> ElementPtr { return std::make_unique<TagElement>(std::move(c), name); });
}

}  // namespace views

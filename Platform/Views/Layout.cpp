// Containers and layout modifiers: parent proposes, child chooses, parent places.

#include "Element.h"
#include "State/Identity.h"
#include "EnvironmentValues.h"
#include "Shape.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace views {

namespace detail {

// Which stack a view sits in, so a Spacer knows the axis it grows along.
inline const EnvironmentKey<std::optional<Axis>> stackAxisKey{std::nullopt, EnvironmentReach::place};

namespace {

// Returns a reference into the size, so a stack can assign one side of it by axis. The overload
// below reads a constant size.
double& along(QSizeF& s, Axis a) { return a == Axis::horizontal ? s.rwidth() : s.rheight(); }
double along(const QSizeF& s, Axis a) { return a == Axis::horizontal ? s.width() : s.height(); }
Axis other(Axis a) { return a == Axis::horizontal ? Axis::vertical : Axis::horizontal; }
// Turns lengths along and across an axis back into width and height: a vertical axis with 100
// along and 40 across gives width 40, height 100. An empty length stays unspecified.
ProposedSize make(Axis main, std::optional<double> mainLen, std::optional<double> crossLen)
{
    return main == Axis::horizontal ? ProposedSize{mainLen, crossLen} : ProposedSize{crossLen, mainLen};
}

// The share of leftover length an alignment puts before content: 0, 0.5 or 1.
double slack(AlignmentKey key)
{
    switch (key) {
    case AlignmentKey::start: return 0;
    case AlignmentKey::center: return 0.5;
    // The text baselines end up here too and count as the end.
    default: return 1;
    }
}

AlignmentKey keyOn(Axis axis, Alignment a) { return axis == Axis::horizontal ? a.horizontal.key : a.vertical.key; }

// Where a guide lies when nothing sets it: in a length of 40, start is 0, center 20 and the rest,
// baselines included, 40.
double defaultGuide(AlignmentKey key, double length)
{
    switch (key) {
    case AlignmentKey::start: return 0;
    case AlignmentKey::center: return length / 2;
    default: return length;
    }
}

// Children lined up on one guide across an axis: each child's start from the group's start, and
// the group's length. A child of infinite length (a flexible one offered infinity) makes the group
// infinite; placing it by its guide would subtract infinity from infinity.
struct Lineup {
    double length = 0;
    std::vector<double> offsets;
};

// Each child is shifted so that all guides meet, and the group then starts at the earliest edge.
// Guides 10 and 25 with lengths 20 and 30 give lo = -25 and hi = 10, so the offsets are 15 and 0
// and the group is 35 long, longer than either child. Both vectors must have the same size.
Lineup lineUp(const std::vector<double>& guides, const std::vector<double>& lengths)
{
    const std::size_t n = guides.size();
    Lineup l;
    l.offsets.assign(n, 0);
    // Without children the search below would leave lo and hi at their infinite starting values,
    // and the length would be infinite too.
    if (n == 0) return l;
    if (std::ranges::any_of(lengths, [](double v) { return std::isinf(v); })) {
        l.length = infinity;
        return l;
    }
    double lo = infinity, hi = -infinity;
    for (std::size_t i = 0; i < n; ++i) {
        lo = std::min(lo, -guides[i]);
        hi = std::max(hi, -guides[i] + lengths[i]);
    }
    for (std::size_t i = 0; i < n; ++i) l.offsets[i] = -guides[i] - lo;
    l.length = hi - lo;
    return l;
}

// A container's guide from one more child's: its text baselines are the top-most first and the
// bottom-most last baseline of its children; any other guide is the first child's that sets one.
// False once later children cannot change it.
bool combineGuide(AlignmentKey key, std::optional<double>& guide, double child)
{
    if (!guide) guide = child;
    else if (key == AlignmentKey::firstTextBaseline) guide = std::min(*guide, child);
    else if (key == AlignmentKey::lastTextBaseline) guide = std::max(*guide, child);
    return key == AlignmentKey::firstTextBaseline || key == AlignmentKey::lastTextBaseline;
}

// What is left of a length after `used` is taken from it; infinity stays infinite.
double leftOver(double length, double used) { return std::isinf(length) ? length : length - used; }

// A null rectangle stands for nothing drawn, so it must not pull the union towards the origin.
QRectF unite(const QRectF& a, const QRectF& b)
{
    if (a.isNull()) return b;
    if (b.isNull()) return a;
    return a.united(b);
}

// --- Leaves -------------------------------------------------------------------------------------

class EmptyElement final : public Element {
public:
    // Stacks ask this to drop the element, so that an empty view costs no spacing.
    bool isEmptyView() const override { return true; }
    void draw(DrawContext&) override {}

protected:
    QSizeF measure(const ProposedSize&) override { return {0, 0}; }
    QRectF computeVisualBounds() override { return {}; }
};

// Grows along the stack it sits in; without a stack axis it takes what is offered both ways.
class SpacerElement final : public Element {
public:
    SpacerElement(std::optional<double> minLength, std::optional<Axis> axis) : minLength_(minLength), axis_(axis) {}
    void draw(DrawContext&) override {}

protected:
    QSizeF measure(const ProposedSize& p) override
    {
        // An unspecified side falls back to the minimum length, or 0 without one; negative offers
        // become 0.
        if (!axis_) return {std::max(0.0, p.width.value_or(minLength_.value_or(0))), std::max(0.0, p.height.value_or(minLength_.value_or(0)))};
        const double min = minLength_.value_or(8);
        // With the default minimum of 8, an offer of 3 gives 8, an offer of 100 gives 100 and an
        // unspecified one gives 8. An infinite offer gives infinity, which marks the spacer as
        // fully flexible to the stack.
        const double len = std::max(min, p.along(*axis_).value_or(min));
        // The spacer has no thickness across the stack.
        return *axis_ == Axis::horizontal ? QSizeF(len, 0) : QSizeF(0, len);
    }
    QRectF computeVisualBounds() override { return {}; }

private:
    std::optional<double> minLength_;
    std::optional<Axis> axis_;
};

// --- Containers ---------------------------------------------------------------------------------

class ContainerElement : public Element {
public:
    explicit ContainerElement(std::vector<ElementPtr> children) : children_(std::move(children)) {}
    void draw(DrawContext& ctx) override
    {
        // When only part of the target is drawn again (a change in a window), a child wholly
        // outside that part is not drawn at all: a change of one control draws that control
        // rather than every control clipped away. Views drawn into layers draw every part: a
        // moving one may come into sight later.
        const bool cull = !ctx.splitter && ctx.target && !ctx.visible.isEmpty() && ctx.visible != ctx.target->rect();
        const QTransform& t = ctx.painter->worldTransform();
        for (auto& c : children_) {
            if (cull) {
                const QRectF b = c->visualBounds();
                // The bounds are mapped to the target's coordinates, rounded outward and widened
                // by one pixel before the test, so edge pixels are not lost. A child with empty
                // bounds is drawn, since there is nothing to test.
                if (!b.isEmpty() && !t.mapRect(b).toAlignedRect().adjusted(-1, -1, 1, 1).intersects(ctx.visible)) continue;
            }
            c->draw(ctx);
        }
    }
    bool hitTest(QPointF p, HitInfo& hit) const override
    {
        // Drawing runs front to back of the list, so the last child lies on top and is asked
        // first.
        for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
            if ((*it)->hitTest(p, hit)) return true;
        }
        return false;
    }
    void forEachChild(const std::function<void(Element&)>& f) override
    {
        for (auto& c : children_) f(*c);
    }

protected:
    QRectF computeVisualBounds() override
    {
        QRectF r;
        for (auto& c : children_) r = unite(r, c->visualBounds());
        return r;
    }
    std::vector<ElementPtr> children_;
};

// Offers each child the same proposal and lines them all up on one guide per axis. The size is the
// extent of that lineup, which can exceed the largest child when guides are uneven.
class ZStackElement final : public ContainerElement {
public:
    ZStackElement(Alignment alignment, std::vector<ElementPtr> children)
        : ContainerElement(std::move(children)), alignment_(alignment)
    {
    }

    // Children are asked with the enclosing scope, in which an alignmentGuide modifier skips its
    // closure and passes the question inward. Such a closure moves a child within this stack and
    // does not become a guide of the stack itself.
    std::optional<double> explicitAlignment(Axis axis, AlignmentKey key, const ProposedSize& p, GuideScope) override
    {
        const Lineup e = extent(axis, p);
        std::optional<double> guide;
        for (std::size_t i = 0; i < children_.size(); ++i) {
            const auto v = children_[i]->explicitAlignment(axis, key, p, GuideScope::enclosing);
            // The offset turns a position within the child into one within the stack. The loop
            // ends early for guides that later children cannot change.
            if (v && !combineGuide(key, guide, e.offsets[i] + *v)) break;
        }
        return guide;
    }

protected:
    // Measuring, guides and placement all come through here, so they agree as long as they are
    // given the same proposal.
    Lineup extent(Axis axis, const ProposedSize& p)
    {
        const AlignmentKey key = keyOn(axis, alignment_);
        std::vector<double> guides(children_.size()), lengths(children_.size());
        for (std::size_t i = 0; i < children_.size(); ++i) {
            const QSizeF s = children_[i]->sizeThatFits(p);
            guides[i] = children_[i]->alignment(axis, key, p, s);
            lengths[i] = along(s, axis);
        }
        return lineUp(guides, lengths);
    }

    QSizeF measure(const ProposedSize& p) override
    {
        return {extent(Axis::horizontal, p).length, extent(Axis::vertical, p).length};
    }

    void placeChildren(const ProposedSize& p) override
    {
        const Lineup h = extent(Axis::horizontal, p), v = extent(Axis::vertical, p);
        // The frame may differ from the group's own size. A group 60 wide in a frame of 100 moves
        // by 0, 20 or 40 for start, center and end; a group that is too large gets a negative
        // shift.
        const double dx = (frame_.width() - h.length) * slack(alignment_.horizontal.key);
        const double dy = (frame_.height() - v.length) * slack(alignment_.vertical.key);
        for (std::size_t i = 0; i < children_.size(); ++i) {
            const QSizeF s = children_[i]->sizeThatFits(p);
            children_[i]->place(QRectF(frame_.x() + dx + h.offsets[i], frame_.y() + dy + v.offsets[i], s.width(), s.height()), p);
        }
    }

private:
    Alignment alignment_;
};

// Places children one after another along an axis. One plan per proposal holds each child's
// proposal, size and offsets, and measuring, guides and placement all read that plan, so a child
// is placed with the size it was measured at.
class StackElement final : public ContainerElement {
public:
    // `reversed` lays the children out from the far end (a horizontal stack right to left).
    StackElement(Axis axis, AlignmentKey crossAlignment, std::optional<double> spacing, bool reversed, std::vector<ElementPtr> children)
        : ContainerElement(std::move(children)), axis_(axis), cross_(crossAlignment), spacing_(spacing.value_or(8)), reversed_(reversed)
    {
        // Empty views go before anything is counted, so they neither take spacing nor a share of
        // the length. Indices used later refer to the children that remain.
        std::erase_if(children_, [](const ElementPtr& e) { return e->isEmptyView(); });
    }

    std::optional<double> explicitAlignment(Axis axis, AlignmentKey key, const ProposedSize& p, GuideScope) override
    {
        const Plan plan = layout(p);
        std::optional<double> guide;
        for (std::size_t i = 0; i < children_.size(); ++i) {
            const auto v = children_[i]->explicitAlignment(axis, key, plan.proposals[i], GuideScope::enclosing);
            // Along the stack a guide is shifted by the child's start, with reversal taken into
            // account; across it, by the lineup offset.
            const double at = axis == axis_ ? mainOffset(plan, i, along(plan.size, axis_)) : plan.crossOffsets[i];
            if (v && !combineGuide(key, guide, at + *v)) break;
        }
        return guide;
    }

protected:
    // Entry i belongs to children_[i] in written order, whatever order the sizes were settled in.
    // The main offsets run from the near end; reversal is applied only when they are read.
    struct Plan {
        std::vector<ProposedSize> proposals;
        std::vector<QSizeF> sizes;
        std::vector<double> mainOffsets;
        std::vector<double> crossOffsets;
        QSizeF size;
    };

    // Remembers the plan for the latest proposal, so measuring and then placing with the same
    // proposal does the work once. Another proposal replaces it.
    Plan layout(const ProposedSize& p)
    {
        if (cached_ && cachedProposal_ == p) return *cached_;
        const std::size_t n = children_.size();
        Plan plan;
        plan.proposals.resize(n);
        plan.sizes.resize(n);
        const std::optional<double> crossLen = p.along(other(axis_));
        // Spacing lies between children only: three children at 8 take 16 off the length before it
        // is shared out.
        const double spacingTotal = n > 1 ? spacing_ * double(n - 1) : 0;

        if (const std::optional<double> mainLen = p.along(axis_)) {
            // Least flexible children first, highest priority group first; each takes an even
            // share of what is left.
            std::vector<double> minLen(n), flex(n);
            for (std::size_t i = 0; i < n; ++i) {
                // Two trial sizes, at zero and at infinite length, show how far a child can
                // stretch. The zero trial also gives the minimum that is reserved for lower
                // priorities.
                const double lo = along(children_[i]->sizeThatFits(make(axis_, 0.0, crossLen)), axis_);
                const double hi = along(children_[i]->sizeThatFits(make(axis_, infinity, crossLen)), axis_);
                minLen[i] = lo;
                // Infinity is set directly because the low end may be infinite as well, and
                // infinity minus infinity is NaN, which would break the sort below.
                flex[i] = std::isinf(hi) ? infinity : hi - lo;
            }
            std::vector<std::size_t> order(n);
            std::iota(order.begin(), order.end(), 0);
            // The stable sort keeps written order among equally flexible children. Inflexible ones
            // go first so that the length they leave unused passes to those that can use it.
            std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                const double pa = children_[a]->layoutPriority(), pb = children_[b]->layoutPriority();
                if (pa != pb) return pa > pb;
                return flex[a] < flex[b];
            });
            double remaining = *mainLen - spacingTotal;
            std::size_t i = 0;
            while (i < n) {
                // After the sort, equal priorities are neighbours, so a group is the run from i up
                // to end.
                const double priority = children_[order[i]]->layoutPriority();
                std::size_t end = i;
                while (end < n && children_[order[end]]->layoutPriority() == priority) ++end;
                double reserved = 0;
                // Later groups have lower priority, but their minimum lengths are held back so
                // that this group is not offered them.
                for (std::size_t k = end; k < n; ++k) reserved += minLen[order[k]];
                double group = remaining - reserved;
                for (std::size_t k = i; k < end; ++k) {
                    const std::size_t c = order[k];
                    // The share is worked out anew for each child. With 300 for three children the
                    // first is offered 100; if it takes 60, 240 is left and the other two are
                    // offered 120 each. When the minimums exceed the length, the offer is 0, not
                    // negative.
                    const double share = std::max(0.0, group) / double(end - k);
                    plan.proposals[c] = make(axis_, share, crossLen);
                    plan.sizes[c] = children_[c]->sizeThatFits(plan.proposals[c]);
                    const double used = along(plan.sizes[c], axis_);
                    // Both counters shrink: `group` leaves out what is held for later groups,
                    // while `remaining` still contains it for the next round.
                    group = leftOver(group, used);
                    remaining = leftOver(remaining, used);
                }
                i = end;
            }
        } else {
            // With no length to share out, each child gets its ideal length and priorities play no
            // part.
            for (std::size_t i = 0; i < n; ++i) {
                plan.proposals[i] = make(axis_, std::nullopt, crossLen);
                plan.sizes[i] = children_[i]->sizeThatFits(plan.proposals[i]);
            }
        }

        plan.mainOffsets.resize(n);
        double pos = 0;
        std::vector<double> guides(n), lengths(n);
        for (std::size_t i = 0; i < n; ++i) {
            plan.mainOffsets[i] = pos;
            // Sizes 30 and 50 with spacing 8 start at 0 and 38 and end at 88; the last child adds
            // no spacing.
            pos += along(plan.sizes[i], axis_) + (i + 1 < n ? spacing_ : 0);
            // The guide is asked for with the very proposal and size the child received, since a
            // different pair could put it elsewhere.
            guides[i] = children_[i]->alignment(other(axis_), cross_, plan.proposals[i], plan.sizes[i]);
            lengths[i] = along(plan.sizes[i], other(axis_));
        }
        Lineup across = lineUp(guides, lengths);
        plan.crossOffsets = std::move(across.offsets);
        along(plan.size, axis_) = n ? pos : 0;
        along(plan.size, other(axis_)) = across.length;
        cachedProposal_ = p;
        cached_ = plan;
        return plan;
    }

    QSizeF measure(const ProposedSize& p) override { return layout(p).size; }

    // Where child i starts along the stack in a stack `length` long.
    double mainOffset(const Plan& plan, std::size_t i, double length) const
    {
        // Mirrors the start within the given length: in a stack of 100, a child of 30 that starts
        // at 0 is placed at 70.
        return reversed_ ? length - plan.mainOffsets[i] - along(plan.sizes[i], axis_) : plan.mainOffsets[i];
    }

    void placeChildren(const ProposedSize& p) override
    {
        const Plan plan = layout(p);
        // Spare room across the stack is split by the alignment. Along it nothing is split: in a
        // longer frame the children stay together at the near end, or at the far end when
        // reversed.
        const double crossSlack = (along(frame_.size(), other(axis_)) - along(plan.size, other(axis_))) * slack(cross_);
        for (std::size_t i = 0; i < children_.size(); ++i) {
            const double m = mainOffset(plan, i, along(frame_.size(), axis_)), c = plan.crossOffsets[i] + crossSlack;
            const QPointF at = axis_ == Axis::horizontal ? QPointF(frame_.x() + m, frame_.y() + c) : QPointF(frame_.x() + c, frame_.y() + m);
            children_[i]->place(QRectF(at, plan.sizes[i]), plan.proposals[i]);
        }
    }

private:
    Axis axis_;
    AlignmentKey cross_;
    double spacing_;
    bool reversed_;
    std::optional<ProposedSize> cachedProposal_;
    std::optional<Plan> cached_;
};

// Serves both overlays and backgrounds. The primary alone decides size, guides and layout
// priority; the secondary is fitted to it afterwards and may reach beyond it, which the visual
// bounds take into account.
class OverlayElement final : public Element {
public:
    OverlayElement(ElementPtr primary, ElementPtr secondary, Alignment alignment, bool secondaryOnTop)
        : primary_(std::move(primary)), secondary_(std::move(secondary)), alignment_(alignment), onTop_(secondaryOnTop)
    {
    }
    std::optional<double> explicitAlignment(Axis axis, AlignmentKey key, const ProposedSize& p, GuideScope scope) override
    {
        return primary_->explicitAlignment(axis, key, p, scope);
    }
    double layoutPriority() const override { return primary_->layoutPriority(); }
    void draw(DrawContext& ctx) override
    {
        (onTop_ ? primary_ : secondary_)->draw(ctx);
        (onTop_ ? secondary_ : primary_)->draw(ctx);
    }
    bool hitTest(QPointF p, HitInfo& hit) const override
    {
        // The element drawn last is asked first, and the other only if the first refuses the
        // point.
        return (onTop_ ? secondary_ : primary_)->hitTest(p, hit) || (onTop_ ? primary_ : secondary_)->hitTest(p, hit);
    }
    void forEachChild(const std::function<void(Element&)>& f) override
    {
        f(*primary_);
        f(*secondary_);
    }

protected:
    QSizeF measure(const ProposedSize& p) override { return primary_->sizeThatFits(p); }
    void placeChildren(const ProposedSize& p) override
    {
        // The primary fills the whole frame and is placed before the secondary is aligned against
        // it.
        primary_->place(frame_, p);
        placeAligned(*primary_, p, *secondary_, alignment_);
    }
    QRectF computeVisualBounds() override { return unite(primary_->visualBounds(), secondary_->visualBounds()); }

private:
    ElementPtr primary_, secondary_;
    Alignment alignment_;
    bool onTop_;
};

// --- Frames and friends ---------------------------------------------------------------------

// A single child aligned in a frame of the element's own choosing.
class AligningElement : public ModifierElement {
public:
    AligningElement(ElementPtr child, Alignment alignment) : ModifierElement(std::move(child)), alignment_(alignment) {}

    std::optional<double> explicitAlignment(Axis axis, AlignmentKey key, const ProposedSize& p, GuideScope scope) override
    {
        const ProposedSize cp = childProposal(p);
        const auto v = child_->explicitAlignment(axis, key, cp, scope);
        if (!v) return std::nullopt;
        // Moves the child's guide into this element's coordinates, using the size the element
        // would choose for this proposal.
        return childOffset(axis, sizeThatFits(p), cp) + *v;
    }

protected:
    // Subclasses state here what the child is offered. They must use the same result in measure,
    // because placement and guides ask for it again.
    virtual ProposedSize childProposal(const ProposedSize& p) = 0;

    // Distance from the frame's start to the child's. A centered child of 40 in a frame of 100
    // gets 50 - 20 = 30; one of 140 gets -20 and sticks out equally on both sides. A guide set by
    // the child replaces the halfway point.
    double childOffset(Axis axis, QSizeF size, const ProposedSize& cp)
    {
        const QSizeF cs = child_->sizeThatFits(cp);
        // An infinite child fills an infinite frame; lining up their guides would give ∞ − ∞.
        if (std::isinf(along(size, axis)) && std::isinf(along(cs, axis))) return 0;
        const AlignmentKey key = keyOn(axis, alignment_);
        return defaultGuide(key, along(size, axis)) - child_->alignment(axis, key, cp, cs);
    }

    void placeChildren(const ProposedSize& p) override
    {
        const ProposedSize cp = childProposal(p);
        const QSizeF cs = child_->sizeThatFits(cp);
        const double x = childOffset(Axis::horizontal, frame_.size(), cp), y = childOffset(Axis::vertical, frame_.size(), cp);
        // The child keeps the size it chose and is not stretched to the frame.
        child_->place(QRectF(frame_.x() + x, frame_.y() + y, cs.width(), cs.height()), cp);
    }

    Alignment alignment_;
};

// A given side replaces both the offer to the child and the resulting size, while a missing side
// follows the child. A child larger than a given side overflows the frame.
class FixedFrameElement final : public AligningElement {
public:
    // A negative or non-finite side is a mistake in the caller's numbers; it is taken as zero.
    FixedFrameElement(ElementPtr child, std::optional<double> w, std::optional<double> h, Alignment a)
        : AligningElement(std::move(child), a), w_(sane(w)), h_(sane(h))
    {
    }
    // Animates its given sides; a missing side reads as NaN and is never animated.
    AnimatableRole animatableRole() const override { return AnimatableRole::layout; }
    std::vector<double> animatableData() const override { return {w_.value_or(qQNaN()), h_.value_or(qQNaN())}; }
    void setAnimatableData(const std::vector<double>& v) override
    {
        if (v.size() != 2) return;
        // NaN turns back into a missing side. Other values pass the same check as in the
        // constructor, so an animation that swings to -3 gives 0.
        w_ = std::isnan(v[0]) ? std::nullopt : sane(v[0]);
        h_ = std::isnan(v[1]) ? std::nullopt : sane(v[1]);
    }

protected:
    ProposedSize childProposal(const ProposedSize& p) override
    {
        return {w_ ? w_ : p.width, h_ ? h_ : p.height};
    }
    QSizeF measure(const ProposedSize& p) override
    {
        // With both sides given, the child does not have to be measured.
        if (w_ && h_) return {*w_, *h_};
        const QSizeF c = child_->sizeThatFits(childProposal(p));
        return {w_.value_or(c.width()), h_.value_or(c.height())};
    }

private:
    static std::optional<double> sane(std::optional<double> v)
    {
        // A missing side stays missing; -5, NaN and infinity all become 0.
        if (!v) return v;
        return std::isfinite(*v) ? std::max(0.0, *v) : 0.0;
    }

    std::optional<double> w_, h_;
};

// Bounds the child's offer by a minimum and a maximum and then picks a size of its own within
// them; the child is aligned in whatever room is left.
class FlexFrameElement final : public AligningElement {
public:
    FlexFrameElement(ElementPtr child, const FlexFrame& f) : AligningElement(std::move(child), f.align), f_(f) {}

protected:
    // With minimum 100 and maximum 300, an offer of 500 becomes 300 and one of 50 becomes 100. The
    // minimum is applied last and wins if the two conflict. An unspecified offer becomes the ideal
    // length, which may itself be missing.
    static std::optional<double> childLength(std::optional<double> p, std::optional<double> mn, std::optional<double> ideal, std::optional<double> mx)
    {
        if (!p) return ideal;
        double c = *p;
        if (mx) c = std::min(c, *mx);
        if (mn) c = std::max(c, *mn);
        return c;
    }
    static double length(std::optional<double> p, std::optional<double> mn, std::optional<double> ideal, std::optional<double> mx, double child)
    {
        // Without a minimum or maximum the frame takes the child's length, except that an ideal
        // length wins when nothing was offered.
        if (!mn && !mx) return (!p && ideal) ? *ideal : child;
        const double offered = p ? *p : ideal.value_or(child);
        double r = child;
        // A maximum lets the frame grow towards the offer: child 80, offer 500, maximum 300 gives
        // 300. A minimum lets it shrink below the child: child 80, offer 50, minimum 60 gives 60.
        if (mx) r = std::min(*mx, std::max(r, offered));
        if (mn) r = std::max(*mn, std::min(r, offered));
        return r;
    }

    ProposedSize childProposal(const ProposedSize& p) override
    {
        return {childLength(p.width, f_.minW, f_.idealW, f_.maxW), childLength(p.height, f_.minH, f_.idealH, f_.maxH)};
    }
    QSizeF measure(const ProposedSize& p) override
    {
        const QSizeF c = child_->sizeThatFits(childProposal(p));
        return {length(p.width, f_.minW, f_.idealW, f_.maxW, c.width()), length(p.height, f_.minH, f_.idealH, f_.maxH, c.height())};
    }

private:
    FlexFrame f_;
};

// Offers the child what is left inside the insets and adds them back to the size it chooses.
// Insets may be negative, which lets the child reach past the frame.
class PaddingElement final : public ModifierElement {
public:
    PaddingElement(ElementPtr child, EdgeInsets insets) : ModifierElement(std::move(child)), in_(insets) {}

    std::optional<double> explicitAlignment(Axis axis, AlignmentKey key, const ProposedSize& p, GuideScope scope) override
    {
        const auto v = child_->explicitAlignment(axis, key, childProposal(p), scope);
        if (!v) return std::nullopt;
        // The insets were already swapped for right-to-left layouts, so leading means the left
        // side here.
        return *v + (axis == Axis::horizontal ? in_.leading : in_.top);
    }

protected:
    ProposedSize childProposal(const ProposedSize& p) const
    {
        auto shrink = [](std::optional<double> v, double by) -> std::optional<double> {
            if (!v) return std::nullopt;
            // An offer of 10 less insets of 24 becomes 0; an infinite offer stays infinite and an
            // unspecified one unspecified.
            return std::max(0.0, *v - by);
        };
        return {shrink(p.width, in_.leading + in_.trailing), shrink(p.height, in_.top + in_.bottom)};
    }
    QSizeF measure(const ProposedSize& p) override
    {
        const QSizeF c = child_->sizeThatFits(childProposal(p));
        // Negative insets larger than the child would otherwise give a negative size.
        return {std::max(0.0, c.width() + in_.leading + in_.trailing), std::max(0.0, c.height() + in_.top + in_.bottom)};
    }
    void placeChildren(const ProposedSize& p) override
    {
        const ProposedSize cp = childProposal(p);
        const QSizeF c = child_->sizeThatFits(cp);
        child_->place(QRectF(frame_.x() + in_.leading, frame_.y() + in_.top, c.width(), c.height()), cp);
    }

private:
    EdgeInsets in_;
};

// Changes only what the child is offered, so that the offer has the wanted ratio. A child that
// ignores the offer keeps its own proportions.
class AspectRatioElement final : public AligningElement {
public:
    AspectRatioElement(ElementPtr child, std::optional<double> ratio, ContentMode mode)
        : AligningElement(std::move(child), Alignment::center()), ratio_(ratio), mode_(mode)
    {
    }

protected:
    // For ratio 1 in a box of 200 by 100, fit gives 100 by 100 and fill gives 200 by 200. A box
    // infinite both ways has no limiting side and is returned as it is.
    static QSizeF fitted(QSizeF box, double r, ContentMode mode)
    {
        const double w = box.width(), h = box.height();
        if (std::isinf(w) && std::isinf(h)) return box;
        // An infinite width counts as wider and an infinite height as narrower, so fit works from
        // the finite side and avoids dividing infinities.
        const bool wider = std::isinf(w) || (!std::isinf(h) && w / h > r);
        if (mode == ContentMode::fit) return wider ? QSizeF(h * r, h) : QSizeF(w, w / r);
        return wider ? QSizeF(w, w / r) : QSizeF(h * r, h);
    }

    ProposedSize childProposal(const ProposedSize& p) override
    {
        double r = ratio_.value_or(0);
        // Without a given ratio the child's ideal size provides one; an ideal height of 0 falls
        // back to 1.
        if (!ratio_) {
            const QSizeF ideal = child_->sizeThatFits(ProposedSize::unspecified());
            r = ideal.height() > 0 ? ideal.width() / ideal.height() : 1;
        }
        // Written as a negated comparison so that NaN is caught along with zero and negative
        // ratios. In these cases the proposal passes through untouched.
        if (!(r > 0) || std::isinf(r)) return p;
        if (p.width && p.height) return ProposedSize::of(fitted({*p.width, *p.height}, r, mode_));
        // One known side gives the other: width 90 at ratio 1.5 offers a height of 60.
        if (p.width) return {*p.width, *p.width / r};
        if (p.height) return {*p.height * r, *p.height};
        const QSizeF ideal = child_->sizeThatFits(ProposedSize::unspecified());
        return ProposedSize::of(fitted(ideal, r, mode_));
    }
    QSizeF measure(const ProposedSize& p) override { return child_->sizeThatFits(childProposal(p)); }

private:
    std::optional<double> ratio_;
    ContentMode mode_;
};

// Withdraws the offer on the chosen axes, so the child takes its ideal length there even if that
// is more than the parent offered.
class FixedSizeElement final : public AligningElement {
public:
    FixedSizeElement(ElementPtr child, bool h, bool v) : AligningElement(std::move(child), Alignment::center()), h_(h), v_(v) {}

protected:
    ProposedSize childProposal(const ProposedSize& p) override
    {
        return {h_ ? std::nullopt : p.width, v_ ? std::nullopt : p.height};
    }
    QSizeF measure(const ProposedSize& p) override { return child_->sizeThatFits(childProposal(p)); }

private:
    bool h_, v_;
};

// Takes the room it is offered and centers the child on a point measured from its own top left
// corner.
class PositionElement final : public ModifierElement {
public:
    PositionElement(ElementPtr child, QPointF at) : ModifierElement(std::move(child)), at_(at) {}
    // The child's guides are hidden, so a parent lines this element up by its default guides.
    std::optional<double> explicitAlignment(Axis, AlignmentKey, const ProposedSize&, GuideScope) override { return std::nullopt; }

protected:
    QSizeF measure(const ProposedSize& p) override { return p.replacingUnspecified(); }
    void placeChildren(const ProposedSize& p) override
    {
        const QSizeF c = child_->sizeThatFits(p);
        // A child of 20 by 10 positioned at (50, 40) starts at (40, 35). Nothing keeps it inside
        // the frame.
        child_->place(QRectF(frame_.x() + at_.x() - c.width() / 2, frame_.y() + at_.y() - c.height() / 2, c.width(), c.height()), p);
    }

private:
    QPointF at_;
};

// Leaves size and placement alone; a stack reads the number when it sorts its children for sharing
// out length.
class LayoutPriorityElement final : public ModifierElement {
public:
    LayoutPriorityElement(ElementPtr child, double priority) : ModifierElement(std::move(child)), priority_(priority) {}
    double layoutPriority() const override { return priority_; }

private:
    double priority_;
};

class AlignmentGuideElement final : public ModifierElement {
public:
    // Right to left, a horizontal guide is measured from the trailing (right) edge, the way the
    // closure reads it, and stands for the mirrored guide.
    AlignmentGuideElement(ElementPtr child, Axis axis, AlignmentKey key, std::function<double(const ViewDimensions&)> fn, bool mirrored)
        : ModifierElement(std::move(child)), axis_(axis), key_(mirrored ? mirror(key) : key), fn_(std::move(fn)), mirrored_(mirrored)
    {
    }
    std::optional<double> explicitAlignment(Axis axis, AlignmentKey key, const ProposedSize& p, GuideScope scope) override
    {
        // The closure answers only for its own axis and guide, and only outside the enclosing
        // scope; every other question goes to the child.
        if (axis != axis_ || key != key_ || scope == GuideScope::enclosing) return child_->explicitAlignment(axis, key, p, scope);
        const QSizeF size = sizeThatFits(p);
        // The closure's dimensions read guides from the child, not from this element, so a closure
        // that reads the guide it defines does not call itself.
        const double v = fn_(ViewDimensions(size, [this, p, size](Axis a, AlignmentKey k) {
            if (!mirrored_ || a != Axis::horizontal) return child_->alignment(a, k, p, size);
            return size.width() - child_->alignment(a, mirror(k), p, size);
        }));
        // Turns the distance from the right edge into one from the left: at width 100 a result of
        // 10 becomes 90. Guides read by the closure were flipped the same way on their way in.
        return mirrored_ ? size.width() - v : v;
    }

private:
    static AlignmentKey mirror(AlignmentKey k)
    {
        return k == AlignmentKey::start ? AlignmentKey::end : k == AlignmentKey::end ? AlignmentKey::start : k;
    }

    Axis axis_;
    AlignmentKey key_;
    std::function<double(const ViewDimensions&)> fn_;
    bool mirrored_;
};

// Builds its content during placement, because the size it hands over is known only then. The
// content therefore cannot influence the measured size, and until placement there is no child to
// draw or hit.
class GeometryReaderElement final : public Element {
public:
    GeometryReaderElement(std::function<View(const GeometryProxy&)> content, Environment env)
        : content_(std::move(content)), env_(std::move(env))
    {
    }
    void draw(DrawContext& ctx) override
    {
        if (child_) child_->draw(ctx);
    }
    bool hitTest(QPointF p, HitInfo& hit) const override { return child_ && child_->hitTest(p, hit); }
    void forEachChild(const std::function<void(Element&)>& f) override
    {
        if (child_) f(*child_);
    }

protected:
    QSizeF measure(const ProposedSize& p) override { return p.replacingUnspecified(); }
    void placeChildren(const ProposedSize&) override
    {
        // Read before the block below, which puts a fresh transform in force.
        const QRectF global = PlacementTransform::current().mapRect(frame_);
        {
            // The content may lay out views of its own; they start from no transform.
            const PlacementTransform own(QTransform(), PlacementTransform::Mode::fresh);
            // Each placement calls the closure again and replaces the earlier child. The stack
            // axis is cleared, so a Spacer directly in the content grows both ways.
            child_ = resolveView(content_(GeometryProxy{frame_.size(), global}), env_.setting(stackAxisKey, std::optional<Axis>()));
        }
        // The block has ended, so the child is placed under the transform that was in force on
        // entry.
        const ProposedSize cp = ProposedSize::of(frame_.size());
        const QSizeF s = child_->sizeThatFits(cp);
        // The child sits in the top corner at the reading start: right to left, a child of 50 in a
        // frame of 200 starts 150 from the left edge.
        const double x = isRightToLeft(env_) ? frame_.right() - s.width() : frame_.x();
        child_->place(QRectF(x, frame_.y(), s.width(), s.height()), cp);
    }
    QRectF computeVisualBounds() override { return child_ ? child_->visualBounds() : QRectF(); }

private:
    std::function<View(const GeometryProxy&)> content_;
    Environment env_;
    ElementPtr child_;
};

// Changes the environment for a subtree and adds no element. The child node is resolved directly
// instead of through resolveView, so it takes no further place in the identity path.
class EnvironmentNode final : public ViewNode {
public:
    EnvironmentNode(std::shared_ptr<const ViewNode> child, std::function<Environment(const Environment&)> change)
        : child_(std::move(child)), change_(std::move(change))
    {
    }
    ElementPtr resolve(const Environment& env) const override { return child_->resolve(change_(env)); }

private:
    std::shared_ptr<const ViewNode> child_;
    std::function<Environment(const Environment&)> change_;
};

// Gives one element per view in the same order, empty views included; dropping those is left to
// the stack.
std::vector<ElementPtr> resolveAll(const std::vector<View>& views, const Environment& env)
{
    std::vector<ElementPtr> out;
    out.reserve(views.size());
    for (const View& v : views) out.push_back(resolveView(v, env));
    return out;
}

View stack(Axis axis, AlignmentKey cross, std::optional<double> spacing, std::vector<View> children)
{
    return leaf([axis, cross, spacing, children = std::move(children)](const Environment& env) -> ElementPtr {
        const bool rtl = isRightToLeft(env);
        // A vertical stack mirrors its horizontal guide for right-to-left layouts. A horizontal
        // stack keeps its vertical guide and reverses the order of its children instead.
        const AlignmentKey key = axis == Axis::vertical ? keyOn(Axis::horizontal, directed(Alignment{{cross}, {}}, env)) : cross;
        return std::make_unique<StackElement>(axis, key, spacing, rtl && axis == Axis::horizontal,
                                              resolveAll(children, env.setting(stackAxisKey, std::optional<Axis>(axis))));
    });
}

}  // namespace

ElementPtr resolveView(const View& v, const Environment& env)
{
    // Under a view graph every resolved view takes a place in the identity path (State/Identity.h).
    const IdentityScope identity(v.node().get());
    // The identity scope is alive during this call, so the whole subtree resolves inside this
    // view's place.
    return v.node()->resolve(env);
}

bool isRightToLeft(const Environment& env) { return env[layoutDirection] == LayoutDirection::rightToLeft; }

// Swaps start and end for right-to-left layouts, so that elements can treat start as left. Center
// and the vertical guide stay as they are. Apply it once per alignment, since a second call swaps
// back.
Alignment directed(Alignment alignment, const Environment& env)
{
    if (!isRightToLeft(env)) return alignment;
    AlignmentKey& k = alignment.horizontal.key;
    k = k == AlignmentKey::start ? AlignmentKey::end : k == AlignmentKey::end ? AlignmentKey::start : k;
    return alignment;
}

// The body runs at each resolve, and what it returns goes through resolveView, so it takes a place
// in the identity path.
ElementPtr BodyNode::resolve(const Environment& env) const { return resolveView(body_(env), env); }

ElementPtr makeEmptyElement() { return std::make_unique<EmptyElement>(); }

}  // namespace detail

using namespace detail;

View::View() : View(EmptyView()) {}

View::View(std::shared_ptr<const ViewNode> node) : node_(std::move(node)) {}

// A missing node reads as an empty view, so callers get a usable node. The reference points to the
// member or to a static, and in the first case lives only as long as this View.
const std::shared_ptr<const ViewNode>& View::node() const
{
    if (node_) return node_;
    static const std::shared_ptr<const ViewNode> empty = EmptyView().node_;
    return empty;
}

// One view is built on first use and shared by later calls.
View EmptyView()
{
    static const View empty = leaf([](const Environment&) -> ElementPtr { return makeEmptyElement(); });
    return empty;
}

View Spacer(std::optional<double> minLength)
{
    // The axis is read when the spacer is resolved, so the same view adapts to the stack it ends
    // up in.
    return leaf([minLength](const Environment& env) -> ElementPtr { return std::make_unique<SpacerElement>(minLength, env[stackAxisKey]); });
}

View ZStack(std::vector<View> children) { return ZStack(Alignment::center(), std::move(children)); }

View ZStack(Alignment alignment, std::vector<View> children)
{
    return leaf([alignment, children = std::move(children)](const Environment& env) -> ElementPtr {
        // The stack axis is cleared for the children, so a Spacer in a ZStack inside an HStack
        // does not take on the outer row's axis.
        return std::make_unique<ZStackElement>(directed(alignment, env), resolveAll(children, env.setting(stackAxisKey, std::optional<Axis>())));
    });
}

View HStack(std::vector<View> children) { return HStack(VerticalAlignment::center(), std::nullopt, std::move(children)); }
View HStack(VerticalAlignment a, std::vector<View> children) { return HStack(a, std::nullopt, std::move(children)); }
View HStack(std::optional<double> spacing, std::vector<View> children) { return HStack(VerticalAlignment::center(), spacing, std::move(children)); }
// A missing spacing is passed on as it is and becomes 8 in StackElement.
View HStack(VerticalAlignment a, std::optional<double> spacing, std::vector<View> children)
{
    return stack(Axis::horizontal, a.key, spacing, std::move(children));
}

View VStack(std::vector<View> children) { return VStack(HorizontalAlignment::center(), std::nullopt, std::move(children)); }
View VStack(HorizontalAlignment a, std::vector<View> children) { return VStack(a, std::nullopt, std::move(children)); }
View VStack(std::optional<double> spacing, std::vector<View> children) { return VStack(HorizontalAlignment::center(), spacing, std::move(children)); }
View VStack(HorizontalAlignment a, std::optional<double> spacing, std::vector<View> children)
{
    return stack(Axis::vertical, a.key, spacing, std::move(children));
}

View GeometryReader(std::function<View(const GeometryProxy&)> content)
{
    return leaf([content = std::move(content)](const Environment& env) -> ElementPtr {
        // The environment is handed to the element because the content is resolved later, during
        // placement.
        return std::make_unique<GeometryReaderElement>(content, env);
    });
}

View EnvironmentReader(std::function<View(const Environment&)> content)
{
    // The content is built at once during resolving, from the same environment it is then resolved
    // with; no element is added around it.
    return leaf([content = std::move(content)](const Environment& env) -> ElementPtr { return resolveView(content(env), env); });
}

View View::frame(std::optional<double> width, std::optional<double> height, Alignment alignment) const
{
    return modified(*this, [=](ElementPtr c, const Environment& env) -> ElementPtr {
        return std::make_unique<FixedFrameElement>(std::move(c), width, height, directed(alignment, env));
    });
}

View View::frame(const FlexFrame& f) const
{
    return modified(*this, [f](ElementPtr c, const Environment& env) -> ElementPtr {
        return std::make_unique<FlexFrameElement>(std::move(c), f.alignment(directed(f.align, env)));
    });
}

View View::padding(double length) const { return padding(EdgeInsets::all(length)); }

View View::padding(Edges edges, double length) const
{
    return padding(EdgeInsets{contains(edges, Edges::top) ? length : 0, contains(edges, Edges::leading) ? length : 0,
                              contains(edges, Edges::bottom) ? length : 0, contains(edges, Edges::trailing) ? length : 0});
}

View View::padding(EdgeInsets insets) const
{
    return modified(*this, [insets](ElementPtr c, const Environment& env) -> ElementPtr {
        // PaddingElement works with left and right, so leading and trailing trade places here when
        // the layout runs right to left.
        const EdgeInsets sides = isRightToLeft(env) ? EdgeInsets{insets.top, insets.trailing, insets.bottom, insets.leading} : insets;
        return std::make_unique<PaddingElement>(std::move(c), sides);
    });
}

View View::aspectRatio(std::optional<double> ratio, ContentMode mode) const
{
    return modified(*this, [ratio, mode](ElementPtr c, const Environment&) -> ElementPtr {
        return std::make_unique<AspectRatioElement>(std::move(c), ratio, mode);
    });
}

View View::fixedSize(bool horizontal, bool vertical) const
{
    return modified(*this, [horizontal, vertical](ElementPtr c, const Environment&) -> ElementPtr {
        return std::make_unique<FixedSizeElement>(std::move(c), horizontal, vertical);
    });
}

View View::position(double x, double y) const
{
    return modified(*this, [x, y](ElementPtr c, const Environment&) -> ElementPtr { return std::make_unique<PositionElement>(std::move(c), QPointF(x, y)); });
}

View View::layoutPriority(double priority) const
{
    return modified(*this, [priority](ElementPtr c, const Environment&) -> ElementPtr {
        return std::make_unique<LayoutPriorityElement>(std::move(c), priority);
    });
}

View View::alignmentGuide(HorizontalAlignment guide, std::function<double(const ViewDimensions&)> value) const
{
    return modified(*this, [guide, value = std::move(value)](ElementPtr c, const Environment& env) -> ElementPtr {
        return std::make_unique<AlignmentGuideElement>(std::move(c), Axis::horizontal, guide.key, value, isRightToLeft(env));
    });
}

View View::alignmentGuide(VerticalAlignment guide, std::function<double(const ViewDimensions&)> value) const
{
    return modified(*this, [guide, value = std::move(value)](ElementPtr c, const Environment&) -> ElementPtr {
        // Vertical guides do not depend on the reading direction, so mirroring is off.
        return std::make_unique<AlignmentGuideElement>(std::move(c), Axis::vertical, guide.key, value, false);
    });
}

View View::overlay(const View& v, Alignment alignment) const
{
    return modified(*this, [v, alignment](ElementPtr c, const Environment& env) -> ElementPtr {
        // The overlay is resolved without a stack axis, because it lies over this view and is no
        // member of the stack around it.
        return std::make_unique<OverlayElement>(std::move(c), resolveView(v, env.setting(stackAxisKey, std::optional<Axis>())), directed(alignment, env), true);
    });
}

View View::background(const View& v, Alignment alignment) const
{
    return modified(*this, [v, alignment](ElementPtr c, const Environment& env) -> ElementPtr {
        // The same element as for an overlay, with the secondary drawn first and hit last.
        return std::make_unique<OverlayElement>(std::move(c), resolveView(v, env.setting(stackAxisKey, std::optional<Axis>())), directed(alignment, env), false);
    });
}

View View::transformEnvironment(std::function<Environment(const Environment&)> change) const
{
    // The change applies to this view and what lies below it; the environment passed in is
    // constant and stays as it was for siblings.
    return View(std::make_shared<EnvironmentNode>(node_, std::move(change)));
}

}  // namespace views

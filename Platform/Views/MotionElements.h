#pragma once
// The elements of the motion modifiers, which hosts that animate look for in a laid-out tree.
// Internal to the view layer.

#include "ClockHandRotation.h"
#include "Element.h"
#include "Transition.h"

namespace views::detail {

// Where View::animation stands: the animation its subtree's changes get when its value changed.
class AnimationElement final : public ModifierElement {
public:
    AnimationElement(ElementPtr child, std::optional<Animation> animation, AnimationValue value)
        : ModifierElement(std::move(child)), animation_(std::move(animation)), value_(std::move(value))
    {
    }
    const std::optional<Animation>& animation() const { return animation_; }
    const AnimationValue& value() const { return value_; }

private:
    std::optional<Animation> animation_;
    AnimationValue value_;
};

// Turns its child by the clock-hand angle at the frame's date (held still under reduce motion).
class ClockRotationElement final : public ModifierElement {
public:
    ClockRotationElement(ElementPtr child, ClockHandRotation effect, Date date, bool still)
        : ModifierElement(std::move(child)), effect_(std::move(effect)), date_(date), still_(still)
    {
    }
    const ClockHandRotation& effect() const { return effect_; }
    Date date() const { return date_; }
    // False under reduce motion: the view then stays at rest (angle 0).
    bool turns() const { return !still_; }
    QPointF anchorPoint() const { return effect_.anchor.in(frame_); }

    void draw(DrawContext& ctx) override;
    bool hitTest(QPointF p, HitInfo& hit) const override;
    QTransform drawingTransform() const override;
    const ClockRotationElement* clockRotation() const override { return this; }

protected:
    QRectF computeVisualBounds() override;

private:
    ClockHandRotation effect_;
    Date date_;
    bool still_;
};

// Where View::transition stands. Its animatable numbers are the look it shows
// (TransitionEffect::values): its own once it stands, the insertion look while it comes in. Hosts
// know it across layouts by `transitionKey`: the view's identity, else its place.
class TransitionElement final : public ModifierElement {
public:
    TransitionElement(ElementPtr child, AnyTransition transition, std::size_t identity)
        : ModifierElement(std::move(child)), transition_(std::move(transition)), identity_(identity)
    {
    }
    const AnyTransition& transition() const { return transition_; }
    std::size_t transitionKey(std::size_t placeKey) const { return identity_ ? identity_ : placeKey; }
    std::vector<double> insertionValues() const { return transition_.insertion().values(); }
    std::vector<double> removalValues() const { return transition_.removal().values(); }

    void draw(DrawContext& ctx) override;
    bool hitTest(QPointF p, HitInfo& hit) const override;
    AnimatableRole animatableRole() const override { return AnimatableRole::drawing; }
    std::vector<double> animatableData() const override { return look_; }
    void setAnimatableData(const std::vector<double>& v) override;
    QTransform drawingTransform() const override;
    double drawingOpacity() const override { return look_[0]; }

protected:
    QRectF computeVisualBounds() override;

private:
    AnyTransition transition_;
    std::size_t identity_;
    std::vector<double> look_ = TransitionEffect().values();
};

}  // namespace views::detail

/*
 * Animates the values of a view tree between renders and works out how the tree stands at a given
 * date. Setting a view lays it out at its final values, and take() compares that tree with the
 * stored tracks by place, noting where each changed value starts, when, and under which animation.
 * A layout for a date is then a fresh tree into which apply() writes the interpolated values, in
 * one pass for layout values and another for the rest. When take() is also given the previous
 * tree, views that vanished from it are kept as pictures, which drawLeaving() moves and fades.
 */
#include "Frames.h"

#include "Element.h"
#include "EnvironmentValues.h"
#include "MotionElements.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace views {

namespace {

using detail::childKey;
using detail::rootKey;
using detail::walkKeyed;

// Equal values, where a missing one (NaN) equals a missing one.
bool sameValues(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // NaN differs even from itself, so without this test an unchanged value with a missing
        // part would count as changed.
        if (a[i] != b[i] && !(std::isnan(a[i]) && std::isnan(b[i]))) return false;
    }
    return true;
}

}  // namespace

std::vector<double> AnimationTracks::Track::at(Date t) const
{
    // Lists of different lengths cannot be matched part by part, so the target shows at once.
    if (!animation || from.size() != to.size()) return to;
    const double elapsed = t - begin;
    if (animation->isFinished(elapsed)) return to;
    const double f = animation->fraction(elapsed);
    std::vector<double> v(to.size());
    // Each part moves by itself: from 10 to 30 at fraction 0.25 gives 15. A part that is missing
    // at either end takes its target straight away.
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = std::isfinite(from[i]) && std::isfinite(to[i]) ? from[i] + (to[i] - from[i]) * f : to[i];
    return v;
}

bool AnimationTracks::Track::moving(Date t) const { return animation && !animation->isFinished(t - begin); }

void AnimationTracks::take(detail::Element& root, Date at, const std::optional<Animation>& active, bool animate)
{
    // Without a previous tree nothing can be pictured as leaving, so the scale has no effect here.
    take(root, at, active, animate, nullptr, 1);
}

void AnimationTracks::take(detail::Element& root, Date at, const std::optional<Animation>& active, bool animate, detail::Element* previous, double scale)
{
    // The new state is gathered apart from the members, which must keep the old one for comparison
    // until the whole tree is walked. Places absent from the new tree drop out when the two are
    // exchanged at the end.
    std::unordered_map<std::size_t, Track> tracks;
    std::unordered_map<std::size_t, AnimationValue> values;
    std::unordered_set<std::size_t> places;
    std::unordered_set<std::size_t> transitions;
    // Where a change animates, by place; kept only when something may leave.
    std::unordered_map<std::size_t, Animation> animationAt;
    // Only a tree that had views with a transition can lose one.
    const bool mayLeave = previous && animate && !transitions_.empty();
    // The animation and `inComing` are passed by value, so what an element changes reaches its
    // descendants but not its siblings.
    std::function<void(detail::Element&, std::size_t, std::optional<Animation>, bool)> diff =
        [&](detail::Element& e, std::size_t key, std::optional<Animation> active, bool inComing) {
            if (const auto* a = dynamic_cast<const detail::AnimationElement*>(&e)) {
                const auto old = values_.find(key);
                // A value met for the first time at this place is no change, and the inherited
                // animation stays.
                if (old != values_.end() && !(old->second == a->value())) active = a->animation();
                values.insert_or_assign(key, a->value());
            }
            if (mayLeave) {
                places.insert(key);
                if (active) animationAt.insert_or_assign(key, *active);
            }
            std::optional<std::vector<double>> comesFrom;
            if (const auto* t = dynamic_cast<const detail::TransitionElement*>(&e)) {
                const std::size_t tkey = t->transitionKey(key);
                transitions.insert(tkey);
                if (!transitions_.contains(tkey)) {
                    // Only the outermost view that comes plays its transition.
                    if (!inComing && animate && active) comesFrom = t->insertionValues();
                    inComing = true;
                }
                // One that comes back while leaving turns round from where it stands.
                const auto back = std::ranges::find(leaving_, tkey, &Leaving::key);
                if (back != leaving_.end()) {
                    if (animate && active) comesFrom = back->at(at);
                    // The picture goes even when nothing animates, or the view would show twice.
                    leaving_.erase(back);
                }
            }
            if (const AnimatableRole role = e.animatableRole(); role != AnimatableRole::none) {
                // Left as it is, with no animation, the track shows its target at once. That is
                // the case for a new place without a transition, a change outside any animation,
                // or a changed number of values.
                Track track;
                track.to = e.animatableData();
                track.role = role;
                const auto old = tracks_.find(key);
                if (comesFrom) {
                    track.from = *comesFrom;
                    track.begin = at;
                    track.animation = active;
                } else if (old != tracks_.end() && sameValues(old->second.to, track.to)) {
                    track = old->second;  // unchanged: a motion under way goes on
                } else if (old != tracks_.end() && active && animate && old->second.to.size() == track.to.size()) {
                    // Starting from the value showing now avoids a jump. A motion from 10 to 30
                    // that has reached 15 when the target becomes 0 goes on from 15 to 0.
                    track.from = old->second.at(at);
                    track.begin = at;
                    track.animation = active;
                }
                tracks.insert_or_assign(key, std::move(track));
            }
            std::size_t i = 0;
            // Positions must be counted the way walkKeyed() counts them, since apply() looks
            // tracks up by the keys it gives.
            e.forEachChild([&](detail::Element& c) { diff(c, childKey(key, i++, c), active, inComing); });
        };
    diff(root, rootKey, active, false);

    // Drawing only skips pictures whose motion is over; they are freed here, at the next take.
    std::erase_if(leaving_, [&](const Leaving& l) { return l.animation.isFinished(at - l.begin); });
    if (mayLeave) {
        // The outermost views with a transition that the new tree lacks leave, under the
        // animation of the nearest place both trees share.
        std::function<void(detail::Element&, std::size_t, const QTransform&, std::optional<std::size_t>)> leave =
            [&](detail::Element& e, std::size_t key, const QTransform& toTree, std::optional<std::size_t> kept) {
                if (places.contains(key)) kept = key;
                if (auto* t = dynamic_cast<detail::TransitionElement*>(&e)) {
                    const std::size_t tkey = t->transitionKey(key);
                    if (!transitions.contains(tkey)) {
                        std::optional<Animation> animation = active;
                        if (kept) {
                            const auto it = animationAt.find(*kept);
                            // A shared place with no entry was reached without an animation, so
                            // the view vanishes at once and leaves no picture.
                            animation = it == animationAt.end() ? std::nullopt : std::optional<Animation>(it->second);
                        }
                        // Only the child is pictured, without the transition's own transform and
                        // opacity, because drawLeaving() applies those afresh for each frame.
                        detail::Element& child = t->child();
                        const QRectF bounds = child.visualBounds();
                        if (animation && !bounds.isEmpty()) {
                            // Rounded up so that a part pixel at the edge has room: 10.2 points at
                            // scale 2 take 21 pixels.
                            const QSize px(std::max(1, int(std::ceil(bounds.width() * scale))), std::max(1, int(std::ceil(bounds.height() * scale))));
                            Leaving l;
                            l.image = QImage(px, QImage::Format_ARGB32_Premultiplied);
                            l.image.fill(Qt::transparent);
                            {
                                QPainter p(&l.image);
                                p.setRenderHint(QPainter::Antialiasing);
                                p.scale(scale, scale);
                                // Points are shifted first and scaled second, so the top left of
                                // the bounds lands on pixel (0, 0).
                                p.translate(-bounds.topLeft());
                                detail::DrawContext ctx{&p, &l.image, l.image.rect(), nullptr};
                                child.draw(ctx);
                            }
                            l.bounds = bounds;
                            l.toTree = toTree;
                            l.frame = t->frame();
                            l.anchor = t->transition().removal().anchor;
                            // The way out starts from what the old element holds now, which need
                            // not be its resting values.
                            l.from = t->animatableData();
                            l.to = t->removalValues();
                            l.begin = at;
                            l.animation = *animation;
                            l.key = tkey;
                            leaving_.push_back(std::move(l));
                        }
                        return;  // what lies inside leaves with it
                    }
                }
                // Qt applies the left factor first: a point goes through this element's transform,
                // then through those above it.
                const QTransform inner = e.drawingTransform() * toTree;
                std::size_t i = 0;
                e.forEachChild([&](detail::Element& c) { leave(c, childKey(key, i++, c), inner, kept); });
            };
        // Must follow the diff, which fills the places and transitions tested here.
        leave(*previous, rootKey, QTransform(), std::nullopt);
    }

    tracks_ = std::move(tracks);
    values_ = std::move(values);
    transitions_ = std::move(transitions);
}

std::vector<double> AnimationTracks::Leaving::at(Date t) const
{
    const double elapsed = t - begin;
    if (animation.isFinished(elapsed) || from.size() != to.size()) return to;
    const double f = animation.fraction(elapsed);
    std::vector<double> v(to.size());
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = from[i] + (to[i] - from[i]) * f;
    return v;
}

QRectF AnimationTracks::Leaving::area(Date t) const
{
    const std::vector<double> v = at(t);
    // The first value is the opacity; at zero or below nothing shows, so no area is covered.
    if (v.empty() || v[0] <= 0) return {};
    return (transitionTransform(v, frame, anchor) * toTree).mapRect(bounds);
}

void AnimationTracks::drawLeaving(QPainter& painter, Date at) const
{
    for (const Leaving& l : leaving_) {
        if (l.animation.isFinished(at - l.begin)) continue;
        const std::vector<double> v = l.at(at);
        if (v.size() != 6 || v[0] <= 0 || v[5] == 0) continue;
        painter.save();
        // Combined with the painter's transform instead of replacing it, so the caller's mapping
        // to pixels still holds.
        painter.setWorldTransform(transitionTransform(v, l.frame, l.anchor) * l.toTree, true);
        // Multiplied so that an opacity the caller has set still counts; a value above 1 is held
        // at 1.
        painter.setOpacity(painter.opacity() * std::min(v[0], 1.0));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(l.bounds, l.image);
        painter.restore();
    }
}

QRectF AnimationTracks::leavingArea(Date at) const
{
    QRectF area;
    for (const Leaving& l : leaving_) {
        // A view with no opacity left gives a null rectangle, which adds nothing to the union.
        if (!l.animation.isFinished(at - l.begin)) area |= l.area(at);
    }
    return area;
}

void AnimationTracks::apply(detail::Element& root, Date at, bool layoutRole, std::unordered_map<const detail::Element*, AnimatedMotion>* motions) const
{
    walkKeyed(root, [&](detail::Element& e, std::size_t key) {
        const AnimatableRole role = e.animatableRole();
        // Each pass takes one side of the split: layout values alone when `layoutRole` is true,
        // all other roles when it is false.
        if (role == AnimatableRole::none || (role == AnimatableRole::layout) != layoutRole) return;
        const auto t = tracks_.find(key);
        if (t == tracks_.end() || !t->second.animation) return;
        // The element now at this place may hold another number of values than when the track was
        // taken, and the track then no longer fits it.
        if (e.animatableData().size() != t->second.to.size()) return;
        e.setAnimatableData(t->second.at(at));
        // A finished track still sets its target above, but is not reported as a motion.
        if (motions && t->second.moving(at)) motions->insert_or_assign(&e, AnimatedMotion{t->second.from, t->second.to, t->second.begin, *t->second.animation, role});
    });
}

bool AnimationTracks::isAnimating(Date at) const
{
    for (const auto& [key, track] : tracks_) {
        if (track.moving(at)) return true;
    }
    return std::ranges::any_of(leaving_, [&](const Leaving& l) { return !l.animation.isFinished(at - l.begin); });
}

// A scale of zero, below zero or NaN fails the comparison and becomes 1.
FrameRenderer::FrameRenderer(QSizeF size, double scale, const Environment& env) : size_(size), scale_(scale > 0 ? scale : 1), env_(env) {}

void FrameRenderer::setSize(QSizeF size, double scale)
{
    size_ = size;
    scale_ = scale > 0 ? scale : 1;
}

void FrameRenderer::setEnvironment(const Environment& env) { env_ = env; }

// Hides any frame date already in the environment, so clock-driven drawing and the tracks stand at
// the same moment.
Environment FrameRenderer::frameEnvironment(Date at) const { return env_.setting(frameDate, std::optional<Date>(at)); }

void FrameRenderer::setView(const View& view, Date at) { setView(view, at, Transaction::current()); }

void FrameRenderer::setView(const View& view, Date at, const Transaction& transaction)
{
    // This layout only supplies target values: no track is applied to it, and it is dropped on
    // return.
    const ViewLayout l = ViewLayout::make(view, size_, scale_, frameEnvironment(at));
    // `hasView_` is still false for the first view, which therefore appears in its final state; it
    // must be set only after this call.
    tracks_.take(l.root(), at, transaction.disablesAnimations ? std::nullopt : transaction.animation, hasView_);
    view_ = view;
    hasView_ = true;
}

ViewLayout FrameRenderer::layout(Date at, std::unordered_map<const detail::Element*, Motion>* motions) const
{
    // Both passes below add to the map, whose keys point into the layout being returned. Entries
    // from an earlier layout must go first, and the new ones are valid only while that layout's
    // elements live.
    if (motions) motions->clear();
    return ViewLayout::make(view_, size_, scale_, frameEnvironment(at), [&](detail::Element& root) { tracks_.apply(root, at, true, motions); },
                            [&](detail::Element& root) { tracks_.apply(root, at, false, motions); });
}

bool FrameRenderer::isAnimating(Date at) const { return tracks_.isAnimating(at); }

}  // namespace views

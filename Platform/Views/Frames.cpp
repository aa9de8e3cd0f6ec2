#include "Frames.h"

#include "Element.h"
#include "EnvironmentValues.h"
#include "MotionElements.h"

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
        if (a[i] != b[i] && !(std::isnan(a[i]) && std::isnan(b[i]))) return false;
    }
    return true;
}

}  // namespace

std::vector<double> AnimationTracks::Track::at(Date t) const
{
    if (!animation || from.size() != to.size()) return to;
    const double elapsed = t - begin;
    if (animation->isFinished(elapsed)) return to;
    const double f = animation->fraction(elapsed);
    std::vector<double> v(to.size());
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = std::isfinite(from[i]) && std::isfinite(to[i]) ? from[i] + (to[i] - from[i]) * f : to[i];
    return v;
}

bool AnimationTracks::Track::moving(Date t) const { return animation && !animation->isFinished(t - begin); }

void AnimationTracks::take(detail::Element& root, Date at, const std::optional<Animation>& active, bool animate)
{
    std::unordered_map<std::size_t, Track> tracks;
    std::unordered_map<std::size_t, AnimationValue> values;
    std::function<void(detail::Element&, std::size_t, std::optional<Animation>)> diff =
        [&](detail::Element& e, std::size_t key, std::optional<Animation> active) {
            if (const auto* a = dynamic_cast<const detail::AnimationElement*>(&e)) {
                const auto old = values_.find(key);
                if (old != values_.end() && !(old->second == a->value())) active = a->animation();
                values.insert_or_assign(key, a->value());
            }
            if (const AnimatableRole role = e.animatableRole(); role != AnimatableRole::none) {
                Track track;
                track.to = e.animatableData();
                track.role = role;
                const auto old = tracks_.find(key);
                if (old != tracks_.end() && sameValues(old->second.to, track.to)) {
                    track = old->second;  // unchanged: a motion under way goes on
                } else if (old != tracks_.end() && active && animate && old->second.to.size() == track.to.size()) {
                    track.from = old->second.at(at);
                    track.begin = at;
                    track.animation = active;
                }
                tracks.insert_or_assign(key, std::move(track));
            }
            std::size_t i = 0;
            e.forEachChild([&](detail::Element& c) { diff(c, childKey(key, i++, c), active); });
        };
    diff(root, rootKey, active);
    tracks_ = std::move(tracks);
    values_ = std::move(values);
}

void AnimationTracks::apply(detail::Element& root, Date at, bool layoutRole, std::unordered_map<const detail::Element*, AnimatedMotion>* motions) const
{
    walkKeyed(root, [&](detail::Element& e, std::size_t key) {
        const AnimatableRole role = e.animatableRole();
        if (role == AnimatableRole::none || (role == AnimatableRole::layout) != layoutRole) return;
        const auto t = tracks_.find(key);
        if (t == tracks_.end() || !t->second.animation) return;
        if (e.animatableData().size() != t->second.to.size()) return;
        e.setAnimatableData(t->second.at(at));
        if (motions && t->second.moving(at)) motions->insert_or_assign(&e, AnimatedMotion{t->second.from, t->second.to, t->second.begin, *t->second.animation, role});
    });
}

bool AnimationTracks::isAnimating(Date at) const
{
    for (const auto& [key, track] : tracks_) {
        if (track.moving(at)) return true;
    }
    return false;
}

FrameRenderer::FrameRenderer(QSizeF size, double scale, const Environment& env) : size_(size), scale_(scale > 0 ? scale : 1), env_(env) {}

void FrameRenderer::setSize(QSizeF size, double scale)
{
    size_ = size;
    scale_ = scale > 0 ? scale : 1;
}

void FrameRenderer::setEnvironment(const Environment& env) { env_ = env; }

Environment FrameRenderer::frameEnvironment(Date at) const { return env_.setting(frameDate, std::optional<Date>(at)); }

void FrameRenderer::setView(const View& view, Date at) { setView(view, at, Transaction::current()); }

void FrameRenderer::setView(const View& view, Date at, const Transaction& transaction)
{
    const ViewLayout l = ViewLayout::make(view, size_, scale_, frameEnvironment(at));
    tracks_.take(l.root(), at, transaction.disablesAnimations ? std::nullopt : transaction.animation, hasView_);
    view_ = view;
    hasView_ = true;
}

ViewLayout FrameRenderer::layout(Date at, std::unordered_map<const detail::Element*, Motion>* motions) const
{
    if (motions) motions->clear();
    return ViewLayout::make(view_, size_, scale_, frameEnvironment(at), [&](detail::Element& root) { tracks_.apply(root, at, true, motions); },
                            [&](detail::Element& root) { tracks_.apply(root, at, false, motions); });
}

bool FrameRenderer::isAnimating(Date at) const { return tracks_.isAnimating(at); }

}  // namespace views

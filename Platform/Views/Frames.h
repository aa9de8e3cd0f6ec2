#pragma once
// Frames of a view over time, offscreen: for tests, share clips and the layer hosts. A
// FrameRenderer keeps what it showed, so a new view given at a date animates its changes (see
// Animation.h) and a frame at any later date shows every animated value, clock rotation and
// live text as it stands then.
//
//     FrameRenderer frames({356, 170}, 2);
//     frames.setView(deck(armAt(0)), t0);
//     frames.setView(deck(armAt(20)), t0);        // the arm's .animation(easeOut(0.4), angle)
//     QImage mid = frames.render(t0 + 0.2);       // part-way along the curve
//
// For a still at a date without animation, render(view, size, scale, env, at) in Render.h.

#include "Animation.h"
#include "Render.h"
#include "Transition.h"

#include <Date.h>

#include <unordered_map>
#include <unordered_set>

namespace views {

namespace detail {
class Element;
}

// How an animated value moves: from `from` at `begin` to `to`, along `animation`.
struct AnimatedMotion {
    std::vector<double> from, to;
    Date begin;
    Animation animation;
    AnimatableRole role = AnimatableRole::none;
};

// What a host that animates keeps between renders: the animatable values of the tree it showed,
// by their places in it, with the motion of each that is moving, and the values that
// View::animation compares.
class AnimationTracks {
public:
    // Takes the values of a freshly resolved tree as where things should be. A value that differs
    // from before moves from where it stands at `at` under the animation of the nearest
    // View::animation above it whose value changed, else under `active`; without `animate` (a
    // first view, a window's first frame) nothing moves. Unchanged values keep their motion.
    void take(detail::Element& root, Date at, const std::optional<Animation>& active, bool animate);
    // The same, knowing the tree shown until now (drawn at `scale`): views with a transition
    // that it had and `root` has not leave along their removal transition, drawn as they last
    // looked by drawLeaving.
    void take(detail::Element& root, Date at, const std::optional<Animation>& active, bool animate, detail::Element* previous, double scale);
    // Sets the values of the tree's elements of the layout role, or of the other roles, to where
    // they stand at `at`; with `motions`, also notes the ones moving then.
    void apply(detail::Element& root, Date at, bool layoutRole, std::unordered_map<const detail::Element*, AnimatedMotion>* motions) const;
    // True while some value is still moving at `at` (always, once a repeating one started).
    bool isAnimating(Date at) const;

    // Draws the views that are leaving, as they stand at `at`, over what the painter holds.
    void drawLeaving(QPainter& painter, Date at) const;
    // The area (tree coordinates) the leaving views cover at `at`; empty when none is left.
    QRectF leavingArea(Date at) const;

private:
    struct Leaving {
        QImage image;  // as it last looked, device pixels
        QRectF bounds;  // where that image goes, in the coordinates of its own drawing
        QTransform toTree;  // the transforms above it
        QRectF frame;
        UnitPoint anchor;
        std::vector<double> from, to;
        Date begin;
        Animation animation;
        std::size_t key = 0;
        std::vector<double> at(Date t) const;
        QRectF area(Date t) const;
    };
    std::unordered_set<std::size_t> transitions_;  // the transition keys of the last tree
    std::vector<Leaving> leaving_;

    struct Track {
        std::vector<double> from, to;
        Date begin;
        std::optional<Animation> animation;
        AnimatableRole role = AnimatableRole::none;
        std::vector<double> at(Date t) const;
        bool moving(Date t) const;
    };
    std::unordered_map<std::size_t, Track> tracks_;
    std::unordered_map<std::size_t, AnimationValue> values_;
};

class FrameRenderer {
public:
    explicit FrameRenderer(QSizeF size = {}, double scale = 1, const Environment& env = {});

    // Size and environment changes take effect at once, without animation.
    void setSize(QSizeF size, double scale);
    void setEnvironment(const Environment& env);
    QSizeF size() const { return size_; }
    double scale() const { return scale_; }
    const Environment& environment() const { return env_; }

    // Shows `view` from `at` on. Its changes from the previous view animate where the new view
    // asks for it, or with the current transaction's animation (withAnimation); the first view
    // given appears as it is.
    void setView(const View& view, Date at);
    void setView(const View& view, Date at, const Transaction& transaction);
    const View& view() const { return view_; }

    using Motion = AnimatedMotion;
    // The view laid out at `at`, animated values as they stand then. With `motions`, also the
    // elements of the result whose values are moving at `at`, and how.
    ViewLayout layout(Date at, std::unordered_map<const detail::Element*, Motion>* motions = nullptr) const;
    QImage render(Date at) const { return layout(at).render(); }

    // True while some change is still moving at `at` (always, once a repeating one started).
    bool isAnimating(Date at) const;

private:
    Environment frameEnvironment(Date at) const;

    QSizeF size_;
    double scale_ = 1;
    Environment env_;
    View view_;
    bool hasView_ = false;
    AnimationTracks tracks_;
};

}  // namespace views

#pragma once
// A view drawn as a layer tree (Platform/Layers), so a host composes frames by blitting and
// transforming cached images instead of laying out and drawing the view again. What stands
// still between moving parts becomes images in order; each moving part becomes a layer of its
// own with a layer animation: a clock-hand rotation turns forever, an animated rotation, scale,
// offset or opacity plays its curve. Updating after a change draws the view once and replaces
// only the layers whose pixels differ, so the host's cached images of the others stay.
//
// A moving part under a rectangular clip gets a layer that cuts it to the rectangle. Motion a
// layer cannot carry (an animated frame, trim or colour; a moving part under a clip of another
// shape that it reaches out of, a blend or an effect drawn as a group) makes the tree
// "volatile": the host updates it every frame while that lasts.

#include "Frames.h"

#include <Layer.h>

#include <QPainter>
#include <QPainterPath>

#include <unordered_map>
#include <vector>

namespace views {

class ViewLayers {
public:
    explicit ViewLayers(QSizeF size = {}, double scale = 1, const Environment& env = {});

    // The view and its animation memory (setView there animates like any FrameRenderer).
    FrameRenderer& frames() { return frames_; }
    const FrameRenderer& frames() const { return frames_; }

    // Draws the view as it stands at `at` into the layer tree; `mediaTime` is the media clock's
    // reading at that moment, so the layers' animations run on from it.
    void update(Date at, double mediaTime);
    const layers::Layer::Ptr& root() const { return root_; }

    // True when the last update holds motion that only a new update can show.
    bool isVolatile() const { return volatile_; }
    // When the live texts of the last update next change.
    std::optional<Date> nextTextChange() const { return nextText_; }
    // Draws the live texts (timers and the like) as they stand at `at` into the layers of their
    // own, when each still measures as laid out; the area that changed (the root's
    // coordinates), or nothing when the view must be updated whole.
    std::optional<QRectF> updateTexts(Date at);
    // The layout of the last update, for hit tests.
    const std::optional<ViewLayout>& layout() const { return layout_; }

    // How many layers got new contents, since the start and in the last update.
    int contentRenders() const { return contentRenders_; }
    int lastContentRenders() const { return lastContentRenders_; }

private:
    class Splitter;
    // A live text drawn into a layer of its own, and how it was drawn there: the painter's
    // transform, opacity, hints and clip (pixels) over its level's pixels.
    struct LiveTextLayer {
        detail::Element* element = nullptr;
        layers::Layer::Ptr layer;
        QTransform transform;
        double opacity = 1;
        QPainter::RenderHints hints;
        QPainterPath clip;
        QRectF area;  // what the level's images cover
        double scale = 1;
    };
    FrameRenderer frames_;
    layers::Layer::Ptr root_;
    std::unordered_map<std::size_t, layers::Layer::Ptr> byKey_;
    std::optional<ViewLayout> layout_;
    std::optional<Date> nextText_;
    std::vector<LiveTextLayer> texts_;
    bool textsApart_ = false;
    bool volatile_ = false;
    int contentRenders_ = 0;
    int lastContentRenders_ = 0;
};

}  // namespace views

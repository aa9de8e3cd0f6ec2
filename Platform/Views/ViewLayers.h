#pragma once
// A view drawn as a layer tree (Platform/Layers), so a host composes frames by blitting and
// transforming cached images instead of laying out and drawing the view again. What stands
// still between moving parts becomes images in order; each moving part becomes a layer of its
// own with a layer animation: a clock-hand rotation turns forever, an animated rotation, scale,
// offset or opacity plays its curve. Updating after a change draws the view once and replaces
// only the layers whose pixels differ, so the host's cached images of the others stay.
//
// Motion a layer cannot carry (an animated frame, trim or colour; a moving part under a clip, a
// blend or an effect drawn as a group) makes the tree "volatile": the host updates it every
// frame while that lasts.

#include "Frames.h"

#include <Layer.h>

#include <unordered_map>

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
    // The layout of the last update, for hit tests.
    const std::optional<ViewLayout>& layout() const { return layout_; }

    // How many layers got new contents, since the start and in the last update.
    int contentRenders() const { return contentRenders_; }
    int lastContentRenders() const { return lastContentRenders_; }

private:
    class Splitter;
    FrameRenderer frames_;
    layers::Layer::Ptr root_;
    std::unordered_map<std::size_t, layers::Layer::Ptr> byKey_;
    std::optional<ViewLayout> layout_;
    std::optional<Date> nextText_;
    bool volatile_ = false;
    int contentRenders_ = 0;
    int lastContentRenders_ = 0;
};

}  // namespace views

#pragma once
// A group of focusable views that arrow keys move within (a row of chips, a grid of cells): an
// arrow moves focus to the nearest view of the group that way; Tab still walks every view in order.

#include "Input/Interactive.h"
#include "View.h"

#include <optional>

namespace views {

View focusSection(const View& content);

namespace detail {

class FocusSectionElement final : public ModifierElement, public Interactive {
public:
    FocusSectionElement(ElementPtr child, std::size_t key) : ModifierElement(std::move(child)), key_(key) {}
    std::size_t interactionKey() const override { return key_; }
    QRectF interactionFrame() const override { return frame_; }
    // The focusable view of the group nearest to the one with identity `from`, in the direction of
    // `arrow`; nothing at the group's edge.
    std::optional<std::size_t> nextFocus(std::size_t from, int arrow);

private:
    std::size_t key_;
};

}  // namespace detail
}  // namespace views

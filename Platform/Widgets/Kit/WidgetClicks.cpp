#include "WidgetClicks.h"

namespace WidgetClicks {

Outcome resolve(const views::ViewLayout& layout, QPointF point, const std::optional<QUrl>& widgetURL)
{
    if (auto hit = layout.hitTest(point)) return {std::move(hit), std::nullopt};
    // Only inside the widget: the window's corners outside its rounded shape are the desktop's.
    if (!layout.rootFrame().contains(point)) return {};
    return {std::nullopt, widgetURL};
}

}  // namespace WidgetClicks

#pragma once
// What a click on a shown widget does: a button's intent (or its action), else the widget's
// address; nothing when the widget has no address and no button is hit.

#include "Render.h"

#include <QUrl>

#include <optional>

namespace WidgetClicks {

struct Outcome {
    std::optional<views::ButtonHit> button;
    std::optional<QUrl> url;
    bool isEmpty() const { return !button && !url; }
};

Outcome resolve(const views::ViewLayout& layout, QPointF point, const std::optional<QUrl>& widgetURL);

}  // namespace WidgetClicks

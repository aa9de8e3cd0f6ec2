#pragma once
// How the desktop frames what a widget draws: its size by family, the content margins (unless the
// widget turned them off), the container background in full colour, and the tinted look of the
// accented and vibrant modes; and the round button a control is shown as.

#include "WidgetKit.h"

#include <Color.h>
#include <Environment.h>

#include <QPainterPath>

namespace WidgetChrome {

double cornerRadius(WidgetFamily family);
views::EdgeInsets contentMargins(WidgetFamily family);
// The tint of the accent group in the accented mode.
views::Color accentTint();

// The environment a widget's content is built and drawn in.
views::Environment environment(WidgetFamily family, WidgetRenderingMode mode, views::Environment base = {});

// Who rounds a widget's corners: the view itself (pictures, the gallery), or the window showing
// it, which cuts its frames to cornerShape so a turning record is not under a clip.
enum class Corners { clippedInView, cutByWindow };

// The widget as the desktop shows it, filling displaySize(family).
views::View framed(const WidgetContent& content, WidgetFamily family, WidgetRenderingMode mode, bool marginsDisabled,
                   Corners corners = Corners::clippedInView);
// The rounded outline of a widget of this family, in its points.
QPainterPath cornerShape(WidgetFamily family);

// A control: a small round button with its symbol; clicking it runs the control's intent.
QSizeF controlSize();
// The round outline of a control, in its points.
QPainterPath controlShape();
views::View control(const ControlWidgetButton& button, WidgetRenderingMode mode);

}  // namespace WidgetChrome

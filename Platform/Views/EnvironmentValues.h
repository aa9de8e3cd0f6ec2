#pragma once
// The system's own environment values that drawing reads: colour scheme, layout direction,
// display scale, reduce motion, the widget host's rendering mode, family and content margins, and
// the frame's date.

#include "Environment.h"
#include "Geometry.h"

#include <Date.h>

#include <optional>

namespace views {

enum class ColorScheme { light, dark };

// Which way leading runs: horizontal stacks put their first child there, and leading and trailing
// alignments, frames and padding follow it. Offsets, positions and drawing are never mirrored.
enum class LayoutDirection { leftToRight, rightToLeft };

// How a widget is tinted: in full colour, or flattened to an accent tint (accented) or to
// white on a vibrant backdrop (vibrant).
enum class WidgetRenderingMode { fullColor, accented, vibrant };

enum class WidgetFamily { systemSmall, systemMedium, systemLarge, systemExtraLarge };

inline const EnvironmentKey<ColorScheme> colorScheme{ColorScheme::light};
// Unless the host sets it, a layout starts from the application's direction (see ViewLayout).
inline const EnvironmentKey<LayoutDirection> layoutDirection{LayoutDirection::leftToRight};
// Device pixels per point; render() sets it to the scale it draws at.
inline const EnvironmentKey<double> displayScale{1.0};
inline const EnvironmentKey<bool> accessibilityReduceMotion{false};
inline const EnvironmentKey<WidgetRenderingMode> widgetRenderingMode{WidgetRenderingMode::fullColor};
inline const EnvironmentKey<WidgetFamily> widgetFamily{WidgetFamily::systemSmall};
inline const EnvironmentKey<EdgeInsets> widgetContentMargins{EdgeInsets::all(16)};
// The moment a frame shows: clock rotations and timer texts are drawn as they stand then.
// Absent, they read the clock when the view is laid out.
inline const EnvironmentKey<std::optional<Date>> frameDate{std::nullopt};

}  // namespace views

#pragma once
// The system's own environment values that drawing reads: colour scheme, display scale, reduce
// motion and the widget host's rendering mode, family and content margins.

#include "Environment.h"
#include "Geometry.h"

namespace views {

enum class ColorScheme { light, dark };

// How a widget is tinted: in full colour, or flattened to an accent tint (accented) or to
// white on a vibrant backdrop (vibrant).
enum class WidgetRenderingMode { fullColor, accented, vibrant };

enum class WidgetFamily { systemSmall, systemMedium, systemLarge, systemExtraLarge };

inline const EnvironmentKey<ColorScheme> colorScheme{ColorScheme::light};
// Device pixels per point; render() sets it to the scale it draws at.
inline const EnvironmentKey<double> displayScale{1.0};
inline const EnvironmentKey<bool> accessibilityReduceMotion{false};
inline const EnvironmentKey<WidgetRenderingMode> widgetRenderingMode{WidgetRenderingMode::fullColor};
inline const EnvironmentKey<WidgetFamily> widgetFamily{WidgetFamily::systemSmall};
inline const EnvironmentKey<EdgeInsets> widgetContentMargins{EdgeInsets::all(16)};

}  // namespace views

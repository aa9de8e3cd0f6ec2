#pragma once
// Whether every placed desktop widget is hidden behind windows, judged by sample points rather than
// exact areas: a window edge that leaves a gap between samples still counts as covering.

#include <QRectF>

#include <span>

namespace DesktopWidgets {

// Widget and window frames in one coordinate space of the caller's choice. False with no widgets.
bool allCovered(std::span<const QRectF> widgets, std::span<const QRectF> windows);

}  // namespace DesktopWidgets

#pragma once
// The wallpaper builder's capsules (the first-visit hint and the undo note): placed at the bottom
// centre of the preview and moved up when they would cover the part being worked on; and the undo
// note's wording and timing.

#include "Date.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace BuilderUndoLayout {

constexpr double defaultBottomMargin = 18;
constexpr double defaultAvoidMargin = 12;
constexpr double minTopMargin = 8;

// The capsule's top-left corner in preview coordinates (y downwards). Only y ever moves: above the
// rectangle to keep clear, but never closer than `minTopMargin` to the top.
QPointF calculatePosition(const QSizeF& capsuleSize, const QSizeF& previewSize, const std::optional<QRectF>& avoidRect,
                          double bottomMargin = defaultBottomMargin, double avoidMargin = defaultAvoidMargin);
QRectF calculateRect(const QSizeF& capsuleSize, const QSizeF& previewSize, const std::optional<QRectF>& avoidRect,
                     double bottomMargin = defaultBottomMargin, double avoidMargin = defaultAvoidMargin);

}  // namespace BuilderUndoLayout

namespace BuilderUndoTiming {

// How long the undo note stays.
constexpr TimeInterval displayDuration = 4;

// "<thing> changed to <name>"
QString formatMessage(const QString& thing, const QString& name);
// At least `duration` seconds have passed since `since`.
bool isExpired(Date since, Date now, TimeInterval duration = displayDuration);

}  // namespace BuilderUndoTiming

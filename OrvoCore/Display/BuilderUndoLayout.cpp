/*
 * Computes a capsule's resting place and lifts it only when it would overlap the rectangle to
 * avoid; also words the undo note and tells when its time is up.
 */
#include "Display/BuilderUndoLayout.h"

#include <algorithm>

QPointF BuilderUndoLayout::calculatePosition(const QSizeF& capsuleSize, const QSizeF& previewSize,
                                             const std::optional<QRectF>& avoidRect, double bottomMargin,
                                             double avoidMargin)
{
    const double x = (previewSize.width() - capsuleSize.width()) * 0.5;
    double y = previewSize.height() - bottomMargin - capsuleSize.height();
    // Merely touching edges do not count as overlap. A 200 x 40 capsule in an 800 x 600 preview
    // rests at y = 542; an overlapping rectangle with its top at 500 lifts it to 448, and one with
    // its top at 30 would give -22, so 8 is used.
    if (avoidRect && !avoidRect->isEmpty() && avoidRect->intersects(QRectF(QPointF(x, y), capsuleSize)))
        y = std::max(avoidRect->top() - capsuleSize.height() - avoidMargin, minTopMargin);
    return {x, y};
}

QRectF BuilderUndoLayout::calculateRect(const QSizeF& capsuleSize, const QSizeF& previewSize,
                                        const std::optional<QRectF>& avoidRect, double bottomMargin, double avoidMargin)
{
    return QRectF(calculatePosition(capsuleSize, previewSize, avoidRect, bottomMargin, avoidMargin), capsuleSize);
}

QString BuilderUndoTiming::formatMessage(const QString& thing, const QString& name)
{
    return thing + QStringLiteral(" changed to ") + name;
}

bool BuilderUndoTiming::isExpired(Date since, Date now, TimeInterval duration) { return now - since >= duration; }

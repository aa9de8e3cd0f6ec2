// The system symbols the drawing names ("play.fill", "music.note", …) as vector outlines that sit on the
// text baseline and scale with the font size, like the glyphs of the text beside them.
#pragma once

#include "Text/Font.h"

#include <QColor>
#include <QIcon>
#include <QPainterPath>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

namespace views {

// The outline in an em box: 1 unit = the font size, baseline at y = 0, y growing downwards (so the
// symbol lies mostly at negative y), the left edge near x = 0. Fill it with its own fill rule.
// None for a name that is not in the set.
std::optional<QPainterPath> symbolPath(const QString& name);
// The same at a weight: line symbols draw their strokes thicker or thinner, like the text's stems.
std::optional<QPainterPath> symbolPath(const QString& name, FontWeight weight);

struct SymbolMetrics {
    QSizeF size;      // points
    double baseline;  // points from the top of the symbol down to the baseline
};

// Size and baseline of a symbol for a font (its size and weight); an empty size for an unknown name.
SymbolMetrics symbolMetrics(const QString& name, const Font& font);

// The outline at a font's size and weight with its top-left corner at `topLeft`.
std::optional<QPainterPath> symbolOutline(const QString& name, const Font& font, QPointF topLeft);

// The symbol filled in `color`, centred in a square of `side` points at the font's size, at 1× and
// 2×, for the desktop's own buttons and the controls' icons; a null icon for an unknown name.
QIcon symbolIcon(const QString& name, const QColor& color, double fontSize = 16, int side = 20);

// Every name in the set.
QStringList symbolNames();

}  // namespace views

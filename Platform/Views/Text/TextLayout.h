// Lays out a run of styled text for a proposed size the way the drawing expects text to behave: wrap up
// to the line limit, then shrink uniformly down to the minimum scale factor, then cut the tail with "…".
// A layout is an immutable value in points; drawing it is independent of the screen's resolution.
#pragma once

#include "Text/Font.h"

#include <QBrush>
#include <QColor>
#include <QGlyphRun>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace views {

struct TextRun {
    QString text;
    std::optional<Font> font;    // none: the paragraph's font
    std::optional<QColor> color;  // none: the fill the drawing passes in

    bool operator==(const TextRun&) const = default;
};

enum class TextAlignment { leading, center, trailing };

struct TextParams {
    Font font;
    double tracking = 0;  // points added after every character
    bool uppercased = false;
    std::optional<int> lineLimit;
    TextAlignment multilineAlignment = TextAlignment::leading;
    double minimumScaleFactor = 1;

    bool operator==(const TextParams&) const = default;
};

class TextLayout {
public:
    // One line of glyphs, positioned in the layout's own coordinates (points, top left at 0, 0).
    struct Glyphs {
        QGlyphRun run;
        std::optional<QColor> color;
    };
    struct Line {
        QRectF rect;  // the line box: ascent above the baseline, descent and leading below
        double baseline = 0;
    };

    TextLayout();

    // Components of the proposal may be infinite (unconstrained). Results are cached and shared.
    static TextLayout make(const std::vector<TextRun>& runs, const TextParams& params, QSizeF proposal);
    static TextLayout make(const QString& text, const TextParams& params, QSizeF proposal);

    QSizeF size() const;
    double firstBaseline() const;
    double lastBaseline() const;
    double scaleUsed() const;
    bool truncated() const;
    const std::vector<Line>& lines() const;
    const std::vector<Glyphs>& glyphs() const;

    // Glyphs without a colour of their own are filled with defaultFill (a colour, gradient or pattern).
    void draw(QPainter& painter, QPointF topLeft, const QBrush& defaultFill) const;
    // The glyph outlines, filled with the non-zero rule.
    QPainterPath outline(QPointF topLeft) const;

    struct Data;

private:
    explicit TextLayout(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> d_;
};

// Drops every cached layout (the caches also notice when fonts are added to the process).
void clearTextLayoutCache();

}  // namespace views

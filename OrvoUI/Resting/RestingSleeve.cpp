/*
 * Builds the sleeve's outline as a path and paints it in a 124-point square. `body` scales the
 * canvas to that square and chooses the mode, and `draw` does the painting. The outline and the
 * printed marks go through the same `placement`, so they turn and move together. Outside full
 * colour the sleeve is just a translucent fill and an edge.
 */
#include "Resting/RestingSleeve.h"

#include <Color.h>
#include <EnvironmentValues.h>
#include <ShapeStyle.h>

#include <QPainterPath>

using namespace views;

namespace {

QTransform placement()
{
    QTransform t;
    // The call made last acts on the points first: the sheet turns about its own centre, then
    // moves to (72, 71).
    t.translate(62 + RestingSleeve::shift.x(), 62 + RestingSleeve::shift.y());
    t.rotate(RestingSleeve::turn);
    return t;
}

}  // namespace

Path RestingSleeve::outline()
{
    const double h = sleeveSide / 2;
    QPainterPath sheet;
    sheet.addRoundedRect(QRectF(-h, -h, sleeveSide, sleeveSide), 1.6, 1.6);
    // The half-moon a thumb pulls the record out by.
    QPainterPath thumb;
    // The circle is centred on the middle of the top edge, so its lower half bites 11 points into
    // the sheet.
    thumb.addEllipse(QRectF(-11, -h - 11, 22, 22));
    return Path(placement().map(sheet.subtracted(thumb)));
}

void RestingSleeve::draw(GraphicsContext& ctx, bool isGlass)
{
    const Path sheet = outline();
    const QRectF box = sheet.boundingRect();
    if (isGlass) {
        ctx.fill(sheet, Color::white(1, 0.16));
        ctx.stroke(sheet, Color::white(1, 0.55), 0.8);
        return;
    }
    {
        GraphicsContext shadow = ctx;
        shadow.addFilter(GraphicsContext::Filter::blur(4));
        shadow.fill(sheet.offsetBy(1.5, 3), Color::black().opacity(0.38));
    }
    const LinearGradient paper{Gradient{{Color::rgb(0.97, 0.95, 0.9), 0}, {Color::rgb(0.93, 0.9, 0.84), 0.55},
                                        {Color::rgb(0.84, 0.8, 0.73), 1}},
                               GradientPoint(box.topLeft()), GradientPoint(box.bottomRight())};
    ctx.fill(sheet, paper);

    // A fold line and a faint printed rule give the paper its make.
    GraphicsContext marks = ctx;
    // Clip before the transform: `sheet` is already placed, and clipping afterwards would turn and
    // move it twice. The clip also breaks the upper rule at the thumb cut.
    marks.clip(sheet);
    marks.concatenate(placement());
    const double h = sleeveSide / 2;
    marks.stroke(Path().lines({{-h + 6, h - 7}, {h - 6, h - 7}}), Color::rgb(0.55, 0.5, 0.42, 0.35), 0.5);
    marks.stroke(Path().lines({{-h, -h + 4}, {h, -h + 4}}), Color::white(1, 0.5), 0.6);
    marks.fill(Path::ellipse(QRectF(-20, -20, 40, 40)), Color::rgb(0.6, 0.52, 0.4, 0.06));
    ctx.stroke(sheet, Color::rgb(0.45, 0.4, 0.33, 0.35), 0.5);
}

View RestingSleeve::body(const Environment& env) const
{
    const bool isGlass = env[widgetRenderingMode] != WidgetRenderingMode::fullColor;
    return Canvas([isGlass](GraphicsContext& ctx, QSizeF size) {
               ctx.scaleBy(size.width() / side, size.height() / side);
               draw(ctx, isGlass);
           })
        .frame(side, side)
        .allowsHitTesting(false);
}

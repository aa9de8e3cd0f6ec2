/*
 * Paints the flat and sliding controls of the deck, the grille and the printed legends straight
 * into the context it is given. The controls follow one order: a recess cut into the plinth, then
 * the body, then ribs, grooves or print, then rims and lights, so later strokes lie on top of
 * earlier ones. Positions come from the frame or origin passed in, while most details have fixed
 * sizes. Tick and hole paths are built by separate functions that the drawing functions call.
 */
#include "Deck/DetailStrips.h"

#include "Deck/DetailLights.h"

#include "Text/Font.h"
#include "Text/TextLayout.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace deckhardware {

using namespace deckshading;

using views::Gradient;
using views::LinearGradient;
using views::StrokeStyle;
using views::UnitPoint;

namespace {

// Characters as a reader counts them: a letter with its accents is one.
int characterCount(const QString& text)
{
    // The finder starts at position 0, which is not counted, so the loop counts the ends of
    // characters: "abc" stops at 1, 2 and 3. Empty text gives 0.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1) ++count;
    return count;
}

}  // namespace

views::Text hardwarePrint(const QString& text, double size, double tracking, const Color& color)
{
    return views::Text(text)
        .font(hardwareFont(size))
        .tracking(tracking)
        .foregroundColor(color);
}

void drawTouchStrip(GraphicsContext& context, const QRectF& frame, const std::vector<QString>& labels,
                    const Color& color, const Color& led, bool isPlaying)
{
    const QRectF f = frame;
    const std::size_t n = labels.size();
    // The width is shared equally: 40 points and four labels give segments of 10, with dividers at
    // 10, 20 and 30. Without labels the division is skipped and the strip is drawn bare.
    const double g = n > 0 ? f.width() / double(n) : f.width();
    const double halfSide = std::min(f.width(), f.height()) / 2;

    drawRecess(roundedRect(f, std::min(1.4, halfSide)), false, context, 0.12);

    // The face is inset so that a dark rim of the recess stays visible round it, and it is
    // translucent, so the recess floor tints it.
    const QRectF faceRect = f.adjusted(0.3, 0.3, -0.3, -0.3);
    context.fill(roundedRect(faceRect, std::min({1.2, faceRect.width() / 2, faceRect.height() / 2})),
                 LinearGradient{Gradient{Color::white().opacity(0.22), Color::white().opacity(0.04)},
                                QPointF(f.left(), f.top()), QPointF(f.left(), f.bottom())});

    for (std::size_t i = 1; i < n; ++i) {
        const double x = f.left() + double(i) * g;
        // The light line is the dark one moved by 0.12 and 0.32. It is drawn first so that the
        // dark line covers all but its edge.
        context.stroke(segment({x + 0.12, f.top() + 1.92}, {x + 0.12, f.bottom() - 1.28}),
                       Color::white().opacity(0.28), roundLine(0.28));
        context.stroke(segment({x, f.top() + 1.6}, {x, f.bottom() - 1.6}), Color::black().opacity(0.28),
                       roundLine(0.35));
    }

    for (std::size_t k = 0; k < n; ++k) {
        QPointF m(f.left() + (double(k) + 0.5) * g, f.center().y());
        // The first label moves right to make room for the indicator light, which sits 2.4 from
        // the left end.
        if (k == 0) m.rx() += 1.2;
        if (labels[k] == QStringLiteral("■")) {
            context.fill(roundedRect({m.x() - 1.05, m.y() - 1.05, 2.1, 2.1}, 0.25), color.opacity(0.9));
        } else {
            context.draw(hardwarePrint(labels[k], 5.512, 0.2, color), m, UnitPoint::center());
        }
    }

    drawLED(context, {f.left() + 2.4, f.center().y()}, 0.55, led, isPlaying, false);
}

Path pitchScale(QPointF origin, double length)
{
    const double x = origin.x();
    const double y = origin.y();
    Path ticks;
    for (int i = 0; i <= 8; ++i) {
        // The middle position is left free for the triangle that drawPitch puts there. With length
        // 36 the ticks are 4 apart from x + 2, and the missing one would stand at x + 18, the
        // centre.
        if (i == 4) continue;
        const double tx = x + 2 + i * (length - 4) / 8;
        ticks.move({tx, y - 3.4});
        ticks.line({tx, i % 2 == 0 ? y - 2.2 : y - 2.6});
    }
    return ticks;
}

void drawPitch(GraphicsContext& context, QPointF origin, double length, const std::vector<Color>& cap,
               const Color& mark, const Color& color)
{
    const double x = origin.x();
    const double y = origin.y();
    const double l = length;
    const double cx = x + l / 2;

    drawRecess(roundedRect({x, y - 1, l, 2}, std::min(l, 2.0) / 2), false, context, 0.65);
    context.stroke(pitchScale(origin, length), color.opacity(0.85), roundLine(0.4));

    Path triangle;
    // The tip ends at y - 2.9, below the cap's top edge at y - 3.5, so the cap drawn later covers
    // it and the triangle seems to point at the cap.
    triangle.lines({{cx - 1.1, y - 4.5}, {cx + 1.1, y - 4.5}, {cx, y - 2.9}});
    triangle.closeSubpath();
    context.fill(triangle, mark);

    const auto c0 = colorAt(cap, 0);
    // With no cap colours the fader keeps its slot, scale and mark. Past this test the list has an
    // entry, so reading colour 1 is valid, and a single colour serves for both.
    if (!c0) return;
    const Color c1 = *colorAt(cap, 1);
    const QRectF c(cx - 2.7, y - 3.5, 5.4, 7);
    const Path body = roundedRect(c, std::min({1.1, c.width() / 2, c.height() / 2}));
    drawShadowPair(context, body, 1, 0.45);
    context.fill(body, LinearGradient{Gradient{{c0->mix(Color::white(), 0.12), 0},
                                               {c1, 0.45},
                                               {*c0, 0.55},
                                               {c1.mix(Color::black(), 0.2), 1}},
                                      c.topLeft(), c.bottomLeft()});
    Path highlights;
    Path grooves;
    // The grooves lie in pairs above and below the white index line at y. Their highlights are
    // offset by 0.12 and 0.32 and stroked first, leaving a lit lower edge.
    for (double gy : {y - 2, y - 1, y + 1, y + 2}) {
        highlights.move({cx - 1.78, gy + 0.32});
        highlights.line({cx + 2.02, gy + 0.32});
        grooves.move({cx - 1.9, gy});
        grooves.line({cx + 1.9, gy});
    }
    context.stroke(highlights, Color::white().opacity(0.28), roundLine(0.24));
    context.stroke(grooves, Color::black().opacity(0.5), roundLine(0.3));
    context.stroke(segment({cx - 2, y}, {cx + 2, y}), Color::white().opacity(0.95), roundLine(0.55));
    drawBevel(context, body, 0.45, 0.09, 0.4, 0.8);
    context.stroke(body, Color::black().opacity(0.5), 0.4);
}

void drawThumbwheel(GraphicsContext& context, const QRectF& frame, const std::vector<Color>& colors)
{
    const QRectF f = frame;
    const QRectF slot = f.adjusted(-0.8, -0.8, 0.8, 0.8);
    drawRecess(roundedRect(slot, std::min({1.4, slot.width() / 2, slot.height() / 2})), false, context, 0.55);

    const auto c0 = colorAt(colors, 0);
    if (!c0) return;
    const Color c1 = *colorAt(colors, 1);
    const Color c2 = *colorAt(colors, 2);
    const Path wheel = roundedRect(f, std::min({1.0, f.width() / 2, f.height() / 2}));
    context.fill(wheel, LinearGradient{Gradient{{c2, 0}, {c1, 0.2}, {*c0, 0.4}, {c1, 0.72}, {c2, 1}},
                                       QPointF(f.left(), f.center().y()), QPointF(f.right(), f.center().y())});
    {
        // The clip lives in this scope so that the outline stroked afterwards keeps its full
        // width.
        GraphicsContext inside = context;
        inside.clip(wheel);
        // The ribs stand 12 degrees apart from -78 to 78 on a cylinder seen from the front, so the
        // sine crowds them towards the sides. On a wheel 10 wide the gap is about 1.05 in the
        // middle and 0.32 at the edge. The factor k fades them from nearly 1 to 0.49.
        for (int step = 0; step < 14; ++step) {
            const double a = (-78 + 12 * step) * M_PI / 180;
            const double x = f.center().x() + 0.5 * f.width() * std::sin(a);
            const double k = 0.35 + 0.65 * std::cos(a);
            inside.stroke(segment({x, f.top()}, {x, f.bottom()}), c2.opacity(0.75 * k), 0.4);
            inside.stroke(segment({x + 0.4, f.top()}, {x + 0.4, f.bottom()}), Color::white().opacity(0.5 * k), 0.3);
        }
        inside.fill(Path::rect(f), LinearGradient{Gradient{{Color::black().opacity(0.25), 0},
                                                           {Color::clear(), 0.3},
                                                           {Color::clear(), 0.7},
                                                           {Color::black().opacity(0.3), 1}},
                                                  f.topLeft(), f.bottomLeft()});
    }
    context.stroke(wheel, c2.opacity(0.6), 0.4);
}

Path grilleHoles(QPointF origin, int columns, int rows, double pitch)
{
    Path holes;
    for (int j = 0; j < rows; ++j) {
        // Rows 0.87 pitch apart with a half-pitch shift put neighbouring holes at almost equal
        // distances: pitch 2 gives 2 along a row and about 2.01 between rows. Holes of radius 0.62
        // stay apart while the pitch exceeds 1.24.
        const double yj = origin.y() + 0.87 * j * pitch;
        const bool odd = j % 2 == 1;
        const int count = odd ? columns - 1 : columns;
        const double x0 = odd ? origin.x() + pitch / 2 : origin.x();
        for (int i = 0; i < count; ++i) holes.addEllipse(square({x0 + i * pitch, yj}, 0.62));
    }
    return holes;
}

void drawGrille(GraphicsContext& context, QPointF origin, int columns, int rows, double pitch, const Color& color)
{
    const Path holes = grilleHoles(origin, columns, rows, pitch);
    if (holes.isEmpty()) return;
    context.fill(holes.offsetBy(0.12, 0.32), Color::white().opacity(0.26));
    context.fill(holes, color.opacity(0.85));
    GraphicsContext inside = context;
    inside.clip(holes);
    // Inside the holes the shifted copy darkens all but a crescent at the upper left, which keeps
    // the plain colour and gives the holes depth.
    inside.fill(holes.offsetBy(0.2, 0.4), Color::black().opacity(0.35));
}

bool legendShows(const QString& text, double size, bool highResolution)
{
    // A font of no size has nothing to show and only makes the text engine complain.
    if (!(size > 0)) return false;
    // On a low-density display at size 5, "45" is printed and "STOP" is not; from 5.8 upward both
    // are.
    return highResolution || size >= 5.8 || characterCount(text) < 3;
}

void drawLegend(GraphicsContext& context, const QString& text, QPointF baseline, const QString& font, double size,
                double tracking, const Color& color, const Color& shade)
{
    const bool high = isHighResolution(context);
    if (!legendShows(text, size, high)) return;
    const auto print = [&](const Color& c) {
        return views::Text(text).font(views::Font::custom(font, size)).tracking(tracking).foregroundColor(c);
    };
    // The text is laid out once to measure it, through the same `print` that draws it, so the
    // measured font and tracking match what is drawn.
    const views::detail::ResolvedText resolved = views::detail::resolveText(print(color), context.environment());
    const views::TextLayout layout = views::TextLayout::make(resolved.runs, resolved.params, QSizeF(400, 100));
    const double w = layout.size().width();
    // The tracking after the last character is taken off before centring. A width of 21 with
    // tracking 1 round x = 50 starts at 40, and the visible print ends at 60.
    const QPointF at(baseline.x() - (w - tracking) / 2, baseline.y() - layout.firstBaseline());
    if (high) context.draw(print(shade), at + QPointF(0.1, 0.4), UnitPoint::topLeading());
    context.draw(print(color), at, UnitPoint::topLeading());
}

Path hingeShape(double x)
{
    // The shape runs from -2 to 6.5, so its rounded upper corners fall outside the canvas and the
    // leaf seems to come over the edge.
    return roundedRect({x, -2, 12, 8.5}, 1.3);
}

}  // namespace deckhardware

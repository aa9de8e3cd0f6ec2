/*
 * Draws a needle meter, a centre adapter and a faceted jewel lamp. The small geometry functions
 * fix angles, radii and outlines, and the drawing routines build on them, so a change to one moves
 * every part that relies on it. Parts confined to a face or stone are drawn through a clipped copy
 * of the context, after which the outer rims and highlights use the unclipped one. Angles are in
 * degrees with y pointing down, so -90 is straight up.
 */
#include "DetailMeterAdapterJewel.h"

#include "Deck/DetailStrips.h"

#include <algorithm>
#include <cmath>

namespace deckhardware {

using namespace deckshading;

using views::Angle;
using views::Gradient;
using views::LinearGradient;
using views::RadialGradient;
using views::StrokeStyle;
using views::UnitPoint;

namespace {

// The corners must be given in order around the shape; swapping two neighbours would make the
// edges cross.
Path quadrilateral(QPointF a, QPointF b, QPointF c, QPointF d)
{
    Path p;
    p.lines({a, b, c, d});
    p.closeSubpath();
    return p;
}

// The radius is held to half the shorter side, so small frames keep a valid outline.
Path roundedRectWithin(const QRectF& rect, double radius)
{
    return roundedRect(rect, std::min({radius, rect.width() / 2, rect.height() / 2}));
}

struct MeterColours {
    Color housingTop = Color::rgb255(90, 56, 34);
    Color housingBottom = Color::rgb255(36, 19, 10);
    Color playingTop = Color::rgb255(255, 243, 210);
    Color playingBottom = Color::rgb255(236, 212, 154);
    Color idleTop = Color::rgb255(228, 214, 184);
    Color idleBottom = Color::rgb255(200, 179, 133);
    Color glow = Color::rgb255(255, 214, 120);
    Color ink = Color::rgb255(59, 42, 28);
    Color red = Color::rgb255(184, 50, 42);
    Color needle = Color::rgb255(27, 27, 27);
    Color rim = Color::rgb255(214, 180, 127);
};

// The palette is built on the first call and shared from then on, so a redraw does not construct
// eleven colours again. Initialising a local static is thread-safe in C++.
const MeterColours& meterColours()
{
    static const MeterColours colours;
    return colours;
}

}  // namespace

// At rest the needle points to the first tick. Playing moves it 18 degrees, or two and a quarter
// of the 8-degree tick steps, and it stays there.
double vuNeedleAngle(bool isPlaying) { return isPlaying ? -112 : -130; }

// The pivot lies below the frame, so only the upper part of the needle's swing is seen. A frame 20
// points tall has its pivot 22.5 below the top and a scale radius of 15.6, which puts the crest of
// the scale 6.9 below the top.
QPointF vuPivot(const QRectF& frame) { return {frame.center().x(), frame.bottom() + 2.5}; }

double vuScaleRadius(const QRectF& frame) { return 0.78 * frame.height(); }

bool vuShowsText(const QRectF& frame, bool highResolution)
{
    // The 2.6 is the face's inset of 1.3 on both sides, so the frame must be wider than 22.6
    // points.
    return highResolution && frame.width() - 2.6 > 20;
}

void drawVUMeter(GraphicsContext& context, const QRectF& frame, bool isPlaying)
{
    const MeterColours& ink = meterColours();
    const QRectF f = frame;
    const QRectF a = f.adjusted(1.3, 1.3, -1.3, -1.3);

    const Path housing = roundedRectWithin(f, 1.6);
    drawShadowPair(context, housing, 0.5, 0.4);
    context.fill(housing, slantShading({ink.housingTop, ink.housingBottom}, f));
    drawBevel(context, housing, 0.35, 0.07, 0.35, 0.9);

    const Path face = roundedRectWithin(a, 0.8);
    context.fill(face, LinearGradient{isPlaying ? Gradient{ink.playingTop, ink.playingBottom}
                                                : Gradient{ink.idleTop, ink.idleBottom},
                                      QPointF(a.left(), a.top()), QPointF(a.left(), a.bottom())});
    if (isPlaying) {
        // The playing glow spreads from the middle of the lower edge, like a bulb behind the dial,
        // and is laid down before the scale so that the ink stays dark.
        context.fill(face, RadialGradient{Gradient{ink.glow.opacity(0.55), ink.glow.opacity(0)},
                                          QPointF(a.center().x(), a.bottom()), 0, 0.7 * a.width()});
    }

    // Everything on the dial goes through this copy, which cuts off the needle's lower part where
    // it runs out to the pivot.
    GraphicsContext inside = context;
    inside.clip(face);
    const QPointF o = vuPivot(f);
    const double r = vuScaleRadius(f);

    for (int i = 0; i <= 10; ++i) {
        // The eleven ticks run from -130 to -50 degrees. Number 8 falls on -66, where the red arc
        // begins, so the tick colours and the two arcs below must change together.
        const double theta = -130 + 8 * i;
        const bool major = i == 0 || i == 5 || i == 10;
        const double m = major ? 1.6 : 1.0;
        StrokeStyle style = StrokeStyle::withWidth(major ? 0.4 : 0.3);
        style.lineCap = views::LineCap::round;
        inside.stroke(segment(onCircle(o, r - m, theta), onCircle(o, r, theta)), i < 8 ? ink.ink : ink.red, style);
    }
    Path scale;
    scale.arc(o, r, Angle::degrees(-130), Angle::degrees(-66), false);
    inside.stroke(scale, ink.ink, 0.35);
    Path redZone;
    redZone.arc(o, r + 0.25, Angle::degrees(-66), Angle::degrees(-50), false);
    inside.stroke(redZone, ink.red, 0.7);

    if (vuShowsText(f, isHighResolution(context))) {
        inside.draw(hardwarePrint(QStringLiteral("VU"), 3.604, 0.3, ink.ink.opacity(0.8)),
                    {a.right() - 3.4, a.bottom() - 2.2}, UnitPoint::center());
    }

    // The tip reaches 0.4 past the scale line. The needle's shadow is drawn first, shifted down
    // and to the right.
    const QPointF tip = onCircle(o, r + 0.4, vuNeedleAngle(isPlaying));
    inside.stroke(segment(o, tip).offsetBy(0.25, 0.45), Color::black().opacity(0.18), 0.4);
    inside.stroke(segment(o, tip), ink.needle, 0.35);

    const double w = a.width();
    // The glare is a slanted pane over the left side, 55 percent of the width at the top and 30 at
    // the bottom. It comes after the needle because it lies on the glass.
    inside.fill(quadrilateral(a.topLeft(), {a.left() + 0.55 * w, a.top()}, {a.left() + 0.3 * w, a.bottom()},
                              a.bottomLeft()),
                Color::white().opacity(0.13));

    // This makes an inner shadow. Even-odd filling leaves a hole in the band shaped like the face
    // but shifted right and down, so the blurred dark edge creeps in along the top and left. The
    // filter is set on the layer, which keeps the blur off the rest of the dial.
    inside.drawLayer([&](GraphicsContext& layer) {
        layer.addFilter(GraphicsContext::Filter::blur(0.5));
        Path band = Path::rect(a.adjusted(-3, -3, 3, 3));
        band.addPath(face.offsetBy(0.3, 0.7));
        layer.fill(band, Color::black().opacity(0.4), {.eoFill = true});
    });

    context.stroke(roundedRectWithin(f.adjusted(0.45, 0.45, -0.45, -0.45), 1.3), ink.rim.opacity(0.5), 0.35);
    context.stroke(housing, Color::black().opacity(0.4), 0.4);
}

// Each spoke is a rectangle along the direction `u`, with `n` at right angles to it. For a radius
// of 10 the first runs from 3 to 8 points above the centre and is 2 wide. Its ends overlap the
// hub, which reaches 3.4, and the ring, which starts at 7.4, so no gaps open between them.
Path adapterSpokes(QPointF center, double radius)
{
    Path spokes;
    for (double angle : {-90.0, 30.0, 150.0}) {
        const double rad = angle * M_PI / 180;
        const QPointF u(std::cos(rad), std::sin(rad));
        const QPointF n(-u.y(), u.x());
        const double r = radius;
        const QPointF c = center;
        spokes.lines({c + 0.3 * r * u + 0.1 * r * n, c + 0.8 * r * u + 0.1 * r * n, c + 0.8 * r * u - 0.1 * r * n,
                      c + 0.3 * r * u - 0.1 * r * n});
        spokes.closeSubpath();
    }
    return spokes;
}

Path adapterPuck(QPointF center, double radius)
{
    Path puck = circle(center, radius);
    // The three holes lie between 0.28 and 0.88 of the radius, clear of both the centre hole and
    // the rim. They are merely added to the path, so they stay open only under an even-odd fill.
    for (double angle : {-30.0, 90.0, 210.0}) puck.addEllipse(square(onCircle(center, 0.58 * radius, angle), 0.3 * radius));
    puck.addEllipse(square(center, 0.17 * radius));
    return puck;
}

void drawAdapter(GraphicsContext& context, QPointF center, double radius, const std::vector<Color>& colors,
                 bool spokes)
{
    // This also makes it valid to read the outline colour below, where the optional is
    // dereferenced without a test.
    if (colors.empty()) return;
    const QPointF c = center;
    const double r = radius;
    // One gradient, centred up and to the left, serves every part, so ring, spokes and hub are
    // shaded as a single piece.
    const RadialGradient g{Gradient::ofColors(colors), QPointF(c.x() - 0.3 * r, c.y() - 0.4 * r), 0, 1.5 * r};
    const Color outline = *colorAt(colors, 2);

    drawRecess(circle(c, r + 1.1), false, context, 0.5);

    if (spokes) {
        const Path ring = annulus(c, r, 0.74 * r);
        const Path hub = annulus(c, 0.34 * r, 0.13 * r);
        const Path bars = adapterSpokes(c, r);
        // All three shadows are laid down before the first fill; otherwise a later part would cast
        // its shadow onto one already painted.
        drawShadowPair(context, ring, 0.5, 0.35);
        drawShadowPair(context, bars, 0.5, 0.35);
        drawShadowPair(context, hub, 0.5, 0.35);
        context.fill(ring, g, {.eoFill = true});
        context.fill(bars, g);
        context.fill(hub, g, {.eoFill = true});
        drawBevel(context, ring, 0.7, 0.14, 0.35, 0.7, true);
        drawBevel(context, hub, 0.7, 0.14, 0.35, 0.7, true);
        context.stroke(ring, outline.opacity(0.6), 0.3);
        context.stroke(hub, outline.opacity(0.6), 0.3);
        return;
    }

    const Path puck = adapterPuck(c, r);
    drawShadowPair(context, puck, 0.5, 0.35);
    context.fill(puck, g, {.eoFill = true});
    drawBevel(context, puck, 0.65, 0.13, 0.3, 0.8, true);
    context.stroke(puck, outline.opacity(0.7), 0.4);
}

// On a coarse display the stone grows by half a point while the bezel stays at radius plus 1. A
// radius of 3 then gives a stone of 3.5 in a bezel of 4.
double jewelStoneRadius(double radius, bool highResolution) { return highResolution ? radius : radius + 0.5; }

void drawJewel(GraphicsContext& context, QPointF center, double radius, const std::vector<Color>& colors, bool isLit)
{
    if (colors.empty()) return;
    const QPointF c = center;
    const double r = radius;
    const bool high = isHighResolution(context);
    const Color c0 = colors.front();
    const Color c1 = *colorAt(colors, 1);
    const Color c2 = *colorAt(colors, 2);
    const std::vector<Color>& chrome = chromeColors();

    if (isLit) {
        context.fill(circle(c, 4.2 * r), RadialGradient{Gradient{c1.opacity(0.34), c1.opacity(0)}, c, r, 4.2 * r});
    }

    const Path bezel = circle(c, r + 1);
    drawShadowPair(context, bezel, 0.7, 0.4);
    drawMachinedCap(chrome, context, c, r + 1);
    if (high) {
        Path notches;
        // With 48 notches the spacing is 7.5 degrees, and 1.875 is a quarter of it; changing the
        // count means changing this number too.
        addTeeth(notches, 48, c, r + 1, 0.4, 1.875);
        context.fill(notches, chrome[2].opacity(0.25));
    }
    drawBevel(context, bezel, 0.8, 0.16, 0.35, 0.7);
    context.stroke(bezel, Color::black().opacity(0.4), 0.3);

    const double s = jewelStoneRadius(r, high);
    if (high) context.fill(circle(c, s + 0.25), Color::black().opacity(0.6));

    const Path stone = circle(c, s);
    // Unlit, the stone leaves out the first colour and uses darkened forms of the second and
    // third.
    const Gradient stoneColours = isLit ? Gradient::ofColors(colors)
                                        : Gradient{c1.mix(Color::black(), 0.15), c2.mix(Color::black(), 0.25),
                                                   c2.mix(Color::black(), 0.5)};
    context.fill(stone, RadialGradient{stoneColours, c, 0, s});

    {
        GraphicsContext inside = context;
        inside.clip(stone);
        const double q = isLit ? 0.32 : 0.4;
        for (int k = 0; k < 8; ++k) {
            const double a = 45.0 * k;
            // Each of the eight facets spans 45 degrees and reaches past the stone to 1.2 of its
            // radius. A straight outer edge drawn at the stone's own radius would leave slivers
            // uncovered; the clip trims the excess.
            const Path facet = quadrilateral(onCircle(c, 0.5 * s, a - 22.5), onCircle(c, 1.2 * s, a - 22.5),
                                             onCircle(c, 1.2 * s, a + 22.5), onCircle(c, 0.5 * s, a + 22.5));
            // The light comes from 225 degrees, the upper left. The facet there gets the full
            // white, the one opposite at 45 the full black of 0.32, and those at 135 and 315
            // almost nothing.
            const double l = std::cos((a - 225) * M_PI / 180);
            inside.fill(facet, l > 0 ? Color::white().opacity(q * l) : Color::black().opacity(0.32 * std::abs(l)));
        }
    }

    // The table is an octagon whose corners meet the inner corners of the facets, hence the same
    // half radius and the 22.5-degree offset.
    Path table;
    for (int j = 0; j < 8; ++j) {
        const QPointF v = onCircle(c, 0.5 * s, 45.0 * j + 22.5);
        if (j == 0) table.move(v);
        else table.line(v);
    }
    table.closeSubpath();
    context.fill(table, isLit ? c0.opacity(0.6) : c1.opacity(0.3));
    if (high) context.stroke(table, Color::white().opacity(0.25), 0.2);

    if (isLit) {
        // The hot centre is drawn over the table, so the flat top does not dull it.
        context.fill(circle(c, 0.5 * s),
                     RadialGradient{Gradient{Color::white().opacity(0.7), Color::white().opacity(0)}, c, 0, 0.5 * s});
    }
    // The highlight sits at -135 degrees, the same direction as the light on the facets, and shows
    // whether the jewel is lit or not.
    context.fill(circle(onCircle(c, 0.55 * s, -135), 0.2 * s), Color::white().opacity(0.9));
}

}  // namespace deckhardware

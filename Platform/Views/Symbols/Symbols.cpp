/*
 * Draws a fixed set of named symbols in code and hands them out as paths, measurements and icons.
 * A table maps a name to a builder that takes a stroke width and returns a path on the grid, put
 * together from small helpers for shapes, strokes and boolean operations. symbolPath finds the
 * builder, runs it at the width for the font weight, scales the result to em units and keeps it in
 * a cache shared between threads under a mutex. symbolMetrics and symbolOutline multiply that path
 * by the font size, and symbolIcon uses both to paint its pixmaps. The cache key holds name and
 * weight only, so one stored path serves all sizes.
 */
#include "Symbols/Symbols.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QPainterPathStroker>
#include <QTransform>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <numbers>

namespace views {
namespace {

// Symbols are drawn on a grid of 100 units to the em, y down, baseline at 0. Their optical centre sits
// at y = -35, the middle of the capitals, so a symbol lines up with the text it stands beside.
using P = QPainterPath;
constexpr double kGrid = 100;
constexpr double kMid = -35;

P circle(double cx, double cy, double r)
{
    P p;
    p.addEllipse(QPointF(cx, cy), r, r);
    return p;
}

P rrect(double x, double y, double w, double h, double r)
{
    P p;
    p.addRoundedRect(QRectF(x, y, w, h), r, r);
    return p;
}

P rect(double x, double y, double w, double h)
{
    P p;
    p.addRect(QRectF(x, y, w, h));
    return p;
}

// Joins the points with straight lines. With closed set, the edge from the last point back to the
// first is added too, which a stroke would otherwise leave out. An empty list gives an empty path.
P polyline(std::initializer_list<QPointF> points, bool closed = false)
{
    P p;
    bool first = true;
    for (QPointF pt : points) {
        if (first) p.moveTo(pt);
        else p.lineTo(pt);
        first = false;
    }
    if (closed) p.closeSubpath();
    return p;
}

// Qt flattens curves to a fixed tolerance in its boolean operations, so they run on a finer grid.
constexpr double kFine = 2;
// A path that has gone through fine must come back through coarse, and lengths used in between
// have to be multiplied by kFine as well, as stroke does with its width.
P fine(const P& p) { return QTransform::fromScale(kFine, kFine).map(p); }
P coarse(const P& p) { return QTransform::fromScale(1 / kFine, 1 / kFine).map(p); }

// Turns a centre line into the filled outline of a round pen, with half the width on either side.
// At width 8.5 the pen is 17 on the fine grid and 8.5 again after coarse. simplified merges
// strokes that cross or touch inside one skeleton, so their overlaps stay solid.
P stroke(const P& skeleton, double width)
{
    QPainterPathStroker s;
    s.setWidth(width * kFine);
    s.setCapStyle(Qt::RoundCap);
    s.setJoinStyle(Qt::RoundJoin);
    return coarse(s.createStroke(fine(skeleton)).simplified());
}

// Merges the parts into one outline. The first non-empty part is simplified rather than united,
// which cleans up its own overlaps and gives the later unions something to start from. An empty
// list gives an empty path.
P unite(std::initializer_list<P> parts)
{
    P out;
    for (const P& p : parts) out = out.isEmpty() ? fine(p).simplified() : out.united(fine(p));
    return coarse(out);
}

// The order matters: this is a with the area of b cut out. The cut becomes a real hole in the
// outline, so whatever lies behind the symbol shows through it.
P minus(const P& a, const P& b) { return coarse(fine(a).subtracted(fine(b))); }

// A triangle with its corners rounded by r: the triangle shrunk towards its incentre, then grown back.
P roundedTriangle(QPointF a, QPointF b, QPointF c, double r)
{
    // Each length belongs to the side opposite the corner it is named after, because the incentre
    // is the average of the corners weighted by their opposite sides.
    const double la = QLineF(b, c).length(), lb = QLineF(a, c).length(), lc = QLineF(a, b).length();
    const double perimeter = la + lb + lc;
    const QPointF incentre = (a * la + b * lb + c * lc) / perimeter;
    const double area = std::abs((b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y())) / 2;
    const double inradius = 2 * area / perimeter;
    // Scaling by k about the incentre moves all three sides inwards by r. For play.fill the area
    // is 2232 and the perimeter about 215.4, so the inradius is about 20.7 and r = 5 gives k of
    // about 0.76. r has to stay below the inradius: at equality the triangle shrinks to a point,
    // and beyond it k turns negative and flips the triangle.
    const double k = (inradius - r) / inradius;
    auto in = [&](QPointF v) { return incentre + (v - incentre) * k; };
    const P inner = polyline({in(a), in(b), in(c)}, true);
    // A stroke of width 2r reaches r outwards, which brings the sides back to where they were,
    // while its round joins leave corners of radius r.
    return unite({inner, stroke(inner, 2 * r)});
}

// A four-pointed sparkle with concave sides.
P sparkle(double cx, double cy, double r)
{
    P p;
    const QPointF c(cx, cy);
    p.moveTo(cx, cy - r);
    // All four sides use the centre as their control point, which bends them inwards. The middle
    // of this side lies at (cx + r/4, cy - r/4), where a straight side would pass through (cx +
    // r/2, cy - r/2).
    p.quadTo(c, QPointF(cx + r, cy));
    p.quadTo(c, QPointF(cx, cy + r));
    p.quadTo(c, QPointF(cx - r, cy));
    p.quadTo(c, QPointF(cx, cy - r));
    p.closeSubpath();
    return p;
}

// r is the middle of the line, not its outer edge: radius 40 at width 8.5 covers 35.75 to 44.25.
// This is why the filled circles use 40 + w / 2 to match the size of the outlined ones.
P ring(double cx, double cy, double r, double w) { return stroke(circle(cx, cy, r), w); }

// Maps x to 2 * axisX - x and leaves y alone, so with the axis at 47 a point at x = 4 lands at 90.
P mirrored(const P& p, double axisX) { return QTransform(-1, 0, 0, 1, 2 * axisX, 0).map(p); }

P rotated(const P& p, QPointF about, double degrees)
{
    // QTransform applies the last call first: the pivot moves to the origin, the path turns, and
    // the pivot moves back. As y grows downwards, positive degrees turn clockwise on screen.
    return QTransform().translate(about.x(), about.y()).rotate(degrees).translate(-about.x(), -about.y()).map(p);
}

// Grows a shape by m on every side, for the clear margin between overlapping parts.
P grown(const P& p, double m) { return unite({p, stroke(p, 2 * m)}); }

// The stroke width of line symbols at each weight, in grid units.
double strokeWidth(FontWeight weight)
{
    switch (weight) {
    case FontWeight::ultraLight: return 3;
    case FontWeight::thin: return 4.5;
    case FontWeight::light: return 6.5;
    case FontWeight::regular: return 8.5;
    case FontWeight::medium: return 9.5;
    case FontWeight::semibold: return 10.5;
    case FontWeight::bold: return 12;
    case FontWeight::heavy: return 13.5;
    case FontWeight::black: return 15;
    }
    // Reached only by a value outside the named weights, which is then drawn as regular.
    return 8.5;
}

// Returns the bare centre line of a check mark placed around (cx, cy), with s as its scale. The
// filled marks stroke it themselves and cut the result out of their background.
P checkSkeleton(double cx, double cy, double s)
{
    return polyline({{cx - 17 * s, cy - 1 * s}, {cx - 5 * s, cy + 13 * s}, {cx + 18 * s, cy - 17 * s}});
}

P repeatArrows(double w)
{
    P top = polyline({{8, -30}, {8, -44}});
    top.quadTo(8, -60, 24, -60);
    top.lineTo(82, -60);
    P bottom = polyline({{86, -40}, {86, -26}});
    bottom.quadTo(86, -10, 70, -10);
    bottom.lineTo(12, -10);
    P skeleton;
    // addPath keeps the four pieces as separate subpaths, so no line is drawn from one to the
    // next. Stroking them together lets the arrowheads merge with the ends of the lines they sit
    // on.
    for (const P& part : {top, polyline({{72, -70}, {82, -60}, {72, -50}}), bottom, polyline({{22, -20}, {12, -10}, {22, 0}})}) {
        skeleton.addPath(part);
    }
    return stroke(skeleton, w);
}

P photoFrame(double w)
{
    P mountains = polyline({{14, -12}, {36, -36}, {52, -22}, {62, -30}, {82, -12}});
    // The circle is filled, not stroked, so it has to grow with the weight by itself: its radius
    // is 7 + w / 4, about 9.1 at regular.
    return unite({stroke(rrect(4, -68, 88, 66, 10), w), stroke(mountains, w), circle(66, -50, 7 + w / 4)});
}

P photoFill(double w)
{
    // The solid frame is pushed out by w / 2 so that it covers the same area as the outer edge of
    // the stroke in photoFrame. At w = 8.5 it runs from x = -0.25 to 96.25, and both variants keep
    // the same bounds.
    const P frame = rrect(4 - w / 2, -68 - w / 2, 88 + w, 66 + w, 10 + w / 2);
    P mountains = polyline({{14, -12}, {36, -36}, {52, -22}, {62, -30}, {82, -12}}, true);
    // The mountains are closed here because their whole area is cut out. The extra stroke widens
    // the cut and rounds its corners.
    return minus(frame, unite({mountains, stroke(mountains, w * 0.6), circle(66, -50, 8)}));
}

P magnifier(double w, bool plus)
{
    P sign = polyline({{24, -44}, {48, -44}});
    if (plus) sign.addPath(polyline({{36, -56}, {36, -32}}));
    // The handle starts about 29.7 from the centre of the ring, just past its middle line at 28,
    // so it joins the ring even at the thinnest weight without showing inside the lens.
    return unite({ring(36, -44, 28, w), stroke(polyline({{57, -23}, {82, 2}}), w * 1.6), stroke(sign, w)});
}

P crescent()
{
    // The second disc sits up and to the right of the first, so what is left is a crescent that
    // opens towards the upper right.
    return minus(circle(40, -34, 36), circle(62, -50, 30));
}

P onRectangle(double w, double backAngle)
{
    // The frame is drawn at w / 0.8 because the scaling thins its lines: 8.5 becomes 10.625 and
    // shrinks back to 8.5, the same width as the rectangle behind. The scaling happens first, then
    // the shift down by 6.
    const P front = QTransform().translate(0, 6).scale(0.8, 0.8).map(photoFrame(w / 0.8));
    P back = stroke(rrect(22, -80, 72, 56, 9), w);
    if (backAngle != 0) back = rotated(back, QPointF(58, -52), backAngle);
    // The filled area of the front picture, under the same transform as front. The hollow frame
    // itself would not do, since the back rectangle would then show through its inside.
    const P frontArea = QTransform().translate(0, 6).scale(0.8, 0.8).map(rrect(4, -68, 88, 66, 10));
    // The cut reaches 1.2 w past the front rectangle while the front stroke takes up 0.5 w of
    // that, which leaves a clear gap of 0.7 w, about 6 units at regular.
    return unite({minus(back, grown(frontArea, w * 1.2)), front});
}

P lightbulb(double w)
{
    P bulb;
    bulb.moveTo(36, -24);
    bulb.cubicTo(36, -36, 24, -42, 24, -56);
    bulb.cubicTo(24, -70, 34, -78, 46, -78);
    bulb.cubicTo(58, -78, 68, -70, 68, -56);
    bulb.cubicTo(68, -42, 56, -36, 56, -24);
    bulb.closeSubpath();
    return unite({stroke(bulb, w), stroke(polyline({{37, -12}, {55, -12}}), w), stroke(polyline({{40, -1}, {52, -1}}), w)});
}

// y is the height of the two ends; the tip is 20 lower. In square.3.layers.3d this repeats the
// lower edge of the diamond, whose ends are at -60, moved down to -40 and -20.
P chevron(double y, double w) { return stroke(polyline({{6, y}, {46, y + 20}, {86, y}}), w); }

using Builder = std::function<P(double w)>;

// The table is built on the first call, which C++ makes safe between threads, and is not changed
// afterwards, so symbolPath can read it without the mutex. Builders that ignore their argument
// look the same at all weights. Names must be unique: the map keeps the first of two equal keys
// and drops the other.
const std::map<QString, Builder>& builders()
{
    static const std::map<QString, Builder> table{
        // Transport.
        {QStringLiteral("play.fill"), [](double) { return roundedTriangle({10, -71}, {10, 1}, {72, -35}, 5); }},
        {QStringLiteral("pause.fill"),
         [](double) { return unite({rrect(10, -71, 21, 72, 5), rrect(47, -71, 21, 72, 5)}); }},
        {QStringLiteral("forward.fill"),
         [](double) {
             return unite({roundedTriangle({4, -61}, {4, -9}, {47, -35}, 4),
                           roundedTriangle({47, -61}, {47, -9}, {90, -35}, 4)});
         }},
        {QStringLiteral("backward.fill"),
         [](double) {
             // The same pair of triangles as forward.fill. They span x = 4 to 90, so mirroring
             // about 47, the middle, keeps the symbol in the same place.
             return mirrored(unite({roundedTriangle({4, -61}, {4, -9}, {47, -35}, 4),
                                    roundedTriangle({47, -61}, {47, -9}, {90, -35}, 4)}),
                             47);
         }},
        {QStringLiteral("shuffle"),
         [](double w) {
             P a = polyline({{6, -62}, {24, -62}});
             a.cubicTo(46, -62, 48, -10, 70, -10);
             a.lineTo(84, -10);
             P b = polyline({{6, -10}, {24, -10}});
             b.cubicTo(46, -10, 48, -62, 70, -62);
             b.lineTo(84, -62);
             return unite({stroke(a, w), stroke(b, w), stroke(polyline({{74, -20}, {84, -10}, {74, 0}}), w),
                           stroke(polyline({{74, -72}, {84, -62}, {74, -52}}), w)});
         }},
        {QStringLiteral("repeat"), [](double w) { return repeatArrows(w); }},
        {QStringLiteral("repeat.1"),
         [](double w) { return unite({repeatArrows(w), stroke(polyline({{41, -41}, {48, -46}, {48, -25}}), w * 0.8)}); }},
        {QStringLiteral("music.note"),
         [](double w) {
             P ellipse;
             ellipse.addEllipse(QPointF(28, -14), 17, 12);
             const P head = rotated(ellipse, QPointF(28, -14), -20);
             // The right edge moves by only w / 4 as the stem thickens, so most of the extra width
             // goes to the left, over the head. At regular the stem runs from 37.625 to 46.125.
             // The flag starts 2 units inside it, so the union joins them without a seam.
             const double stemRight = 44 + w / 4;
             P flag;
             flag.moveTo(stemRight - 2, -88);
             flag.cubicTo(stemRight + 6, -72, stemRight + 30, -72, stemRight + 26, -46);
             flag.cubicTo(stemRight + 22, -58, stemRight + 10, -62, stemRight - 2, -62);
             flag.closeSubpath();
             return unite({head, rect(stemRight - w, -88, w, 74), flag});
         }},
        // Marks.
        {QStringLiteral("checkmark"),
         [](double w) { return stroke(polyline({{10, -32}, {32, -8}, {74, -68}}), w * 1.1); }},
        {QStringLiteral("xmark"),
         [](double w) {
             return unite({stroke(polyline({{12, -65}, {62, -15}}), w), stroke(polyline({{62, -65}, {12, -15}}), w)});
         }},
        {QStringLiteral("plus"),
         [](double w) {
             return unite({stroke(polyline({{6, -35}, {72, -35}}), w), stroke(polyline({{39, -68}, {39, -2}}), w)});
         }},
        {QStringLiteral("minus"), [](double w) { return stroke(polyline({{6, -35}, {72, -35}}), w); }},
        {QStringLiteral("chevron.left"), [](double w) { return stroke(polyline({{54, -70}, {24, -35}, {54, 0}}), w); }},
        {QStringLiteral("chevron.right"), [](double w) { return stroke(polyline({{24, -70}, {54, -35}, {24, 0}}), w); }},
        {QStringLiteral("circle"), [](double w) { return ring(44, kMid, 40, w); }},
        {QStringLiteral("circle.fill"), [](double w) { return circle(44, kMid, 40 + w / 2); }},
        {QStringLiteral("square"), [](double w) { return stroke(rrect(6, -73, 76, 76, 16), w); }},
        {QStringLiteral("square.fill"), [](double w) { return rrect(6 - w / 2, -73 - w / 2, 76 + w, 76 + w, 16 + w / 2); }},
        {QStringLiteral("checkmark.circle.fill"),
         [](double w) { return minus(circle(44, kMid, 40 + w / 2), stroke(checkSkeleton(44, kMid, 1), w * 1.1)); }},
        {QStringLiteral("checkmark.square.fill"),
         [](double w) {
             // The background has the size of square.fill, and the check mark is a hole in it, not
             // a second colour.
             return minus(rrect(6 - w / 2, -73 - w / 2, 76 + w, 76 + w, 16 + w / 2),
                          stroke(checkSkeleton(44, kMid, 1), w * 1.1));
         }},
        {QStringLiteral("largecircle.fill.circle"),
         [](double w) { return unite({ring(44, kMid, 40, w), circle(44, kMid, 22)}); }},
        {QStringLiteral("record.circle"), [](double w) { return unite({ring(44, kMid, 40, w), circle(44, kMid, 19)}); }},
        {QStringLiteral("info.circle"),
         [](double w) {
             return unite({ring(44, kMid, 40, w), circle(44, -57, 4 + w / 3), stroke(polyline({{44, -44}, {44, -14}}), w)});
         }},
        {QStringLiteral("questionmark.circle"),
         [](double w) {
             P q;
             q.moveTo(32, -50);
             q.cubicTo(32, -62, 39, -66, 45, -66);
             q.cubicTo(53, -66, 58, -60, 58, -53);
             q.cubicTo(58, -43, 45, -42, 45, -31);
             return unite({ring(44, kMid, 40, w), stroke(q, w), circle(45, -16, 4 + w / 3)});
         }},
        {QStringLiteral("exclamationmark.circle"),
         [](double w) {
             return unite({ring(44, kMid, 40, w), stroke(polyline({{44, -59}, {44, -31}}), w), circle(44, -16, 4 + w / 3)});
         }},
        {QStringLiteral("exclamationmark.triangle"),
         [](double w) {
             return unite({stroke(polyline({{46, -76}, {4, -1}, {88, -1}}, true), w),
                           stroke(polyline({{46, -53}, {46, -29}}), w), circle(46, -15, 3.5 + w / 3)});
         }},
        {QStringLiteral("ellipsis"),
         [](double w) { return unite({circle(12, kMid, 5 + w / 3), circle(44, kMid, 5 + w / 3), circle(76, kMid, 5 + w / 3)}); }},
        {QStringLiteral("circle.lefthalf.filled"),
         [](double w) {
             P half;
             half.moveTo(44, kMid - 40);
             // Qt counts arc angles anticlockwise from the right, so this runs from the top
             // through the left to the bottom. Starting at the top point first keeps arcTo from
             // adding a connecting line, and closing the path draws the straight edge down the
             // middle.
             half.arcTo(QRectF(4, kMid - 40, 80, 80), 90, 180);
             half.closeSubpath();
             return unite({ring(44, kMid, 40, w), half});
         }},
        // Things.
        {QStringLiteral("opticaldisc"),
         [](double w) {
             P shine;
             // arcMoveTo puts the pen at the start of the arc. Without it arcTo would first draw a
             // line from the origin.
             shine.arcMoveTo(QRectF(16, kMid - 28, 56, 56), 110);
             shine.arcTo(QRectF(16, kMid - 28, 56, 56), 110, 50);
             return unite({ring(44, kMid, 40, w), ring(44, kMid, 10, w * 0.8), stroke(shine, w * 0.8)});
         }},
        {QStringLiteral("folder.fill"), [](double) { return unite({rrect(4, -60, 88, 62, 8), rrect(4, -72, 38, 22, 7)}); }},
        {QStringLiteral("doc.text.fill"),
         [](double w) {
             // The cutting triangle goes one unit past the top and right edges of the page, so no
             // thin sliver is left along them.
             P page = minus(rrect(12, -80, 64, 86, 9), polyline({{54, -81}, {77, -81}, {77, -58}}, true));
             page = unite({page, roundedTriangle({50, -80}, {76, -54}, {50, -54}, 2)});
             const P fold = stroke(polyline({{54, -80}, {54, -58}, {76, -58}}), w * 0.5);
             // The bars are holes and would close up at light weights, so they have a lower limit:
             // w = 8.5 gives 5.1, while w = 3 would give 1.8 and is raised to 4.
             const double bar = std::max(4.0, w * 0.6);
             return minus(page, unite({fold, rect(24, -40, 40, bar), rect(24, -27, 40, bar), rect(24, -14, 28, bar)}));
         }},
        {QStringLiteral("photo"), [](double w) { return photoFrame(w); }},
        {QStringLiteral("photo.fill"), [](double w) { return photoFill(w); }},
        {QStringLiteral("photo.on.rectangle"), [](double w) { return onRectangle(w, 0); }},
        {QStringLiteral("photo.on.rectangle.angled"), [](double w) { return onRectangle(w, -10); }},
        {QStringLiteral("lock.fill"),
         [](double w) {
             // Both ends stop at y = -44, inside the body that begins at -46, so the union makes
             // one piece of them.
             P shackle = polyline({{26, -44}, {26, -56}});
             shackle.cubicTo(26, -84, 64, -84, 64, -56);
             shackle.lineTo(64, -44);
             return unite({rrect(12, -46, 66, 50, 9), stroke(shackle, w * 1.2)});
         }},
        {QStringLiteral("shield.fill"),
         [](double) {
             P s;
             s.moveTo(44, -80);
             s.cubicTo(58, -72, 70, -70, 80, -70);
             s.lineTo(80, -36);
             s.cubicTo(80, -14, 64, -2, 44, 6);
             s.cubicTo(24, -2, 8, -14, 8, -36);
             s.lineTo(8, -70);
             s.cubicTo(18, -70, 30, -72, 44, -80);
             s.closeSubpath();
             return s;
         }},
        {QStringLiteral("sun.min"),
         [](double w) {
             P p = circle(44, kMid, 14 + w / 4);
             // Eight dots in steps of 45 degrees, their centres 31 units from the centre of the
             // sun.
             for (int i = 0; i < 8; ++i) {
                 const double a = i * std::numbers::pi / 4;
                 p = unite({p, circle(44 + 31 * std::cos(a), kMid + 31 * std::sin(a), 3 + w / 4)});
             }
             return p;
         }},
        {QStringLiteral("sun.max"),
         [](double w) {
             P rays;
             for (int i = 0; i < 8; ++i) {
                 const double a = i * std::numbers::pi / 4;
                 // The rays run from 29 to 41 units out, and their round caps add w / 2 at both
                 // ends. At regular they begin at 24.75, just clear of the ring, which ends at
                 // 21.25.
                 rays.addPath(polyline({{44 + 29 * std::cos(a), kMid + 29 * std::sin(a)},
                                        {44 + 41 * std::cos(a), kMid + 41 * std::sin(a)}}));
             }
             return unite({ring(44, kMid, 17, w), stroke(rays, w)});
         }},
        {QStringLiteral("lightbulb"), [](double w) { return lightbulb(w); }},
        {QStringLiteral("lightbulb.max"),
         [](double w) {
             P rays;
             // With y downwards, 270 degrees points straight up, so these five rays go from the
             // left over the top to the right and leave the side of the base free.
             for (double deg : {180.0, 225.0, 270.0, 315.0, 360.0}) {
                 const double a = deg * std::numbers::pi / 180;
                 rays.addPath(polyline({{46 + 32 * std::cos(a), -56 + 32 * std::sin(a)},
                                        {46 + 40 * std::cos(a), -56 + 40 * std::sin(a)}}));
             }
             return unite({lightbulb(w), stroke(rays, w * 0.8)});
         }},
        {QStringLiteral("moon.stars"),
         [](double w) { return unite({stroke(crescent(), w), sparkle(74, -72, 12), sparkle(86, -50, 8)}); }},
        {QStringLiteral("moon.zzz"),
         [](double w) {
             // Draws the letter as one line through the corners of a square with side s and its
             // top left at (x, y).
             auto z = [&](double x, double y, double s) {
                 return stroke(polyline({{x, y}, {x + s, y}, {x, y + s}, {x + s, y + s}}), w * 0.7);
             };
             return unite({stroke(crescent(), w), z(66, -82, 12), z(82, -62, 9)});
         }},
        {QStringLiteral("gearshape"),
         [](double w) {
             P gear;
             for (int i = 0; i < 8; ++i) {
                 const double a = i * 45.0;
                 // Four points make one tooth, as radius and angle from its middle: up from the
                 // root at 32 to the tip at 40 and back down. A tooth takes 28 of its 45 degrees
                 // at the root, so 17 are left before the next one.
                 for (auto [r, d] : {std::pair{32.0, -14.0}, {40.0, -7.0}, {40.0, 7.0}, {32.0, 14.0}}) {
                     const double t = (a + d) * std::numbers::pi / 180;
                     const QPointF pt(44 + r * std::cos(t), kMid + r * std::sin(t));
                     // The very first point has to open the path, because lineTo on an empty path
                     // would start from the origin and add a spike.
                     if (gear.elementCount() == 0) gear.moveTo(pt);
                     else gear.lineTo(pt);
                 }
             }
             gear.closeSubpath();
             return unite({stroke(gear, w), ring(44, kMid, 11, w)});
         }},
        {QStringLiteral("sidebar.left"),
         [](double w) {
             return unite({stroke(rrect(4, -70, 88, 70, 10), w), stroke(polyline({{34, -70}, {34, 0}}), w),
                           stroke(polyline({{14, -56}, {24, -56}}), w * 0.8), stroke(polyline({{14, -45}, {24, -45}}), w * 0.8)});
         }},
        {QStringLiteral("sidebar.right"),
         [](double w) {
             // The mirror image of sidebar.left about x = 48, the middle of the frame: the divider
             // at 34 becomes 62, and the short lines at 14 to 24 become 72 to 82.
             return unite({stroke(rrect(4, -70, 88, 70, 10), w), stroke(polyline({{62, -70}, {62, 0}}), w),
                           stroke(polyline({{72, -56}, {82, -56}}), w * 0.8), stroke(polyline({{72, -45}, {82, -45}}), w * 0.8)});
         }},
        {QStringLiteral("slider.horizontal.3"),
         [](double w) {
             P lines;
             P knobs;
             // The pairs are height first, then the position of the knob along its line.
             for (auto [y, x] : {std::pair{-64.0, 64.0}, {-35.0, 28.0}, {-6.0, 54.0}}) {
                 lines.addPath(polyline({{6, y}, {90, y}}));
                 knobs.addPath(circle(x, y, 8));
             }
             // The lines are cut back around the knobs before the rings are added, so no line
             // crosses a hollow knob. At regular the cut has radius 16.5 and the ring ends at
             // 12.25, which leaves a gap of 4.25.
             return unite({minus(stroke(lines, w), grown(knobs, w)), stroke(knobs, w)});
         }},
        {QStringLiteral("square.grid.2x2"),
         [](double w) {
             P squares;
             for (auto [x, y] : {std::pair{6.0, -73.0}, {50.0, -73.0}, {6.0, -29.0}, {50.0, -29.0}}) {
                 squares.addPath(rrect(x, y, 32, 32, 8));
             }
             // The squares stand 12 apart, and the strokes take w of that: 3.5 remain at regular,
             // and from bold upwards the outlines touch and merge.
             return stroke(squares, w);
         }},
        {QStringLiteral("square.on.square"),
         [](double w) {
             const P front = rrect(6, -60, 60, 60, 11);
             // Only the outline at the back is cut, by the front square grown by w. Half of that
             // margin is covered by the front stroke, the other half stays clear.
             return unite({minus(stroke(rrect(26, -80, 60, 60, 11), w), grown(front, w)), stroke(front, w)});
         }},
        {QStringLiteral("square.3.layers.3d"),
         [](double w) {
             return unite({stroke(polyline({{46, -80}, {86, -60}, {46, -40}, {6, -60}}, true), w), chevron(-40, w),
                           chevron(-20, w)});
         }},
        {QStringLiteral("square.stack.3d.up"),
         [](double w) {
             return unite({stroke(polyline({{46, -84}, {80, -66}, {46, -48}, {12, -66}}, true), w), chevron(-44, w),
                           chevron(-22, w)});
         }},
        {QStringLiteral("square.and.arrow.down"),
         [](double w) {
             return unite({stroke(polyline({{28, -52}, {12, -52}, {12, 2}, {80, 2}, {80, -52}, {64, -52}}), w),
                           stroke(polyline({{46, -84}, {46, -20}}), w), stroke(polyline({{30, -36}, {46, -20}, {62, -36}}), w)});
         }},
        {QStringLiteral("rectangle.split.3x1"),
         [](double w) {
             return unite({stroke(rrect(4, -64, 88, 58, 9), w), stroke(polyline({{33, -64}, {33, -6}}), w),
                           stroke(polyline({{63, -64}, {63, -6}}), w)});
         }},
        {QStringLiteral("rectangle.inset.filled"),
         [](double w) { return unite({stroke(rrect(4, -66, 88, 62, 10), w), rrect(17, -53, 62, 36, 4)}); }},
        {QStringLiteral("dial.medium"),
         [](double w) {
             // A negative angle points upwards here, so the hand goes from the centre to about
             // (59, -56), up and to the right.
             const double a = -55 * std::numbers::pi / 180;
             return unite({ring(44, kMid, 40, w), circle(44, kMid, 6 + w / 3),
                           stroke(polyline({{44, kMid}, {44 + 26 * std::cos(a), kMid + 26 * std::sin(a)}}), w)});
         }},
        {QStringLiteral("desktopcomputer"),
         [](double w) {
             return unite({stroke(rrect(4, -80, 88, 60, 8), w), polyline({{38, -20}, {54, -20}, {58, -4}, {34, -4}}, true),
                           stroke(polyline({{28, -2}, {64, -2}}), w)});
         }},
        {QStringLiteral("display"),
         [](double w) {
             return unite({stroke(rrect(4, -80, 88, 58, 7), w), stroke(polyline({{46, -22}, {46, -6}}), w), stroke(polyline({{30, -4}, {62, -4}}), w)});
         }},
        {QStringLiteral("hand.draw"),
         [](double w) {
             P squiggle;
             squiggle.moveTo(6, -10);
             squiggle.cubicTo(14, -50, 34, -54, 30, -30);
             squiggle.cubicTo(26, -6, 46, -4, 54, -26);
             P finger;
             finger.addRoundedRect(QRectF(-9, -30, 18, 60), 9, 9);
             // The finger is built around the origin, moved into place and then turned about its
             // own centre, so changing the angle does not shift it.
             finger = rotated(QTransform().translate(72, -52).map(finger), QPointF(72, -52), 35);
             return unite({stroke(squiggle, w), stroke(finger, w), circle(60, -36, 4 + w / 4)});
         }},
        {QStringLiteral("paintbrush.pointed"),
         [](double w) {
             P tip;
             tip.moveTo(48, -44);
             tip.cubicTo(30, -40, 16, -20, 6, -2);
             tip.cubicTo(26, -10, 44, -24, 52, -38);
             tip.closeSubpath();
             return unite({stroke(polyline({{86, -82}, {54, -44}}), w * 1.5), tip});
         }},
        {QStringLiteral("paintpalette"),
         [](double w) {
             P palette;
             palette.moveTo(46, -80);
             palette.cubicTo(74, -80, 92, -62, 90, -40);
             palette.cubicTo(88, -24, 72, -28, 66, -20);
             palette.cubicTo(60, -12, 70, 2, 48, 4);
             palette.cubicTo(22, 6, 4, -14, 4, -38);
             palette.cubicTo(4, -62, 22, -80, 46, -80);
             palette.closeSubpath();
             return unite({stroke(palette, w), circle(26, -50, 7), circle(44, -62, 7), circle(64, -58, 7), circle(24, -28, 7)});
         }},
        {QStringLiteral("swatchpalette"),
         [](double w) {
             const P card = rrect(10, -80, 26, 78, 6);
             const QPointF pivot(23, -10);
             const P middle = rotated(card, pivot, 22);
             const P right = rotated(card, pivot, 44);
             // The cards fan out by 22 degrees at a time about a point near their lower end. Each
             // of the two at the back is cut by the card directly in front of it, grown by w, so
             // the unturned card lies on top and clear gaps separate them.
             return unite({minus(stroke(right, w), grown(middle, w)), minus(stroke(middle, w), grown(card, w)),
                           stroke(card, w), circle(23, -14, 4 + w / 4)});
         }},
        {QStringLiteral("tree"),
         [](double w) {
             return unite({stroke(circle(44, -54, 28), w), stroke(polyline({{44, -26}, {44, 4}}), w),
                           stroke(polyline({{44, -36}, {32, -46}}), w * 0.8), stroke(polyline({{44, -42}, {56, -52}}), w * 0.8)});
         }},
        {QStringLiteral("radio"),
         [](double w) {
             return unite({stroke(rrect(4, -58, 88, 58, 10), w), ring(30, -29, 13, w),
                           stroke(polyline({{58, -42}, {80, -42}}), w), stroke(polyline({{58, -29}, {80, -29}}), w),
                           stroke(polyline({{58, -16}, {80, -16}}), w), stroke(polyline({{18, -58}, {70, -84}}), w)});
         }},
        {QStringLiteral("recordingtape"),
         [](double w) {
             // The line at y = -17 touches the lowest point of both reels, -35 + 18, as tape
             // running between them would.
             return unite({ring(24, kMid, 18, w), ring(72, kMid, 18, w), stroke(polyline({{24, -17}, {72, -17}}), w)});
         }},
        {QStringLiteral("flame"),
         [](double w) {
             P f;
             f.moveTo(46, 4);
             f.cubicTo(22, 4, 10, -14, 12, -34);
             f.cubicTo(14, -52, 30, -60, 32, -82);
             f.cubicTo(50, -72, 62, -58, 60, -40);
             f.cubicTo(66, -46, 68, -52, 68, -58);
             f.cubicTo(80, -46, 84, -30, 80, -18);
             f.cubicTo(76, -4, 62, 4, 46, 4);
             f.closeSubpath();
             return stroke(f, w);
         }},
        {QStringLiteral("sparkles"),
         [](double) { return unite({sparkle(36, -38, 34), sparkle(76, -72, 14), sparkle(80, -12, 10)}); }},
        {QStringLiteral("plus.magnifyingglass"), [](double w) { return magnifier(w, true); }},
        {QStringLiteral("minus.magnifyingglass"), [](double w) { return magnifier(w, false); }},
        {QStringLiteral("arrow.up.left.and.arrow.down.right"),
         [](double w) {
             return unite({stroke(polyline({{8, -77}, {36, -49}}), w), stroke(polyline({{8, -53}, {8, -77}, {32, -77}}), w),
                           stroke(polyline({{52, -21}, {80, 7}}), w), stroke(polyline({{80, -17}, {80, 7}, {56, 7}}), w)});
         }},
        {QStringLiteral("bubble.left.and.text.bubble.right"),
         [](double w) {
             const P left = unite({rrect(4, -80, 56, 42, 14), polyline({{14, -44}, {6, -28}, {30, -40}}, true)});
             const P right = unite({rrect(34, -52, 58, 42, 14), polyline({{82, -16}, {90, 0}, {66, -12}}, true)});
             const double bar = std::max(4.0, w * 0.6);
             const P text = unite({rect(46, -40, 34, bar), rect(46, -28, 24, bar)});
             // The right bubble is solid with its text lines cut out, while the left one is an
             // outline that stops short of it. Growing the right bubble by w before the cut leaves
             // that margin.
             return unite({minus(stroke(left, w), grown(right, w)), minus(right, text)});
         }},
    };
    return table;
}

// Guards g_paths, which has to be read and written under this lock. The builders run outside it.
std::mutex symbolCacheMutex;
// Finished paths in em units by name and weight. An empty optional records that a name is unknown,
// so it is not looked up in the table again. Entries are not removed, so the cache grows with the
// number of different names and weights asked for.
QHash<QPair<QString, int>, std::optional<P>> g_paths;

}  // namespace

std::optional<QPainterPath> symbolPath(const QString& name) { return symbolPath(name, FontWeight::regular); }

// Checks the cache, builds the path on a miss and stores the result, whether or not the name was
// found.
std::optional<QPainterPath> symbolPath(const QString& name, FontWeight weight)
{
    const auto key = qMakePair(name, int(weight));
    {
        // The inner block releases the lock before the path is built, as the boolean operations
        // are slow and would hold up other threads. Two threads may therefore build the same
        // symbol at once; both get equal paths, and the later insert replaces the earlier one.
        std::lock_guard lock(symbolCacheMutex);
        if (auto it = g_paths.constFind(key); it != g_paths.constEnd()) return *it;
    }
    std::optional<P> path;
    const auto& table = builders();
    if (auto it = table.find(name); it != table.end()) {
        // Dividing by the grid size turns 100 units into one em, so y = -71 becomes -0.71.
        path = QTransform::fromScale(1 / kGrid, 1 / kGrid).map(it->second(strokeWidth(weight)));
    }
    std::lock_guard lock(symbolCacheMutex);
    g_paths.insert(key, path);
    return path;
}

SymbolMetrics symbolMetrics(const QString& name, const Font& font)
{
    const auto path = symbolPath(name, font.resolvedWeight());
    if (!path) return {QSizeF(), 0};
    const QRectF box = path->boundingRect();
    const double size = font.size();
    // The top of the box is negative for a symbol that rises above the baseline, so the sign is
    // turned to give a distance downwards. pause.fill spans y = -71 to 1 and x = 10 to 68; at size
    // 16 that is about 9.28 by 11.52 points with the baseline 11.36 below the top.
    return {QSizeF(box.width() * size, box.height() * size), -box.top() * size};
}

std::optional<QPainterPath> symbolOutline(const QString& name, const Font& font, QPointF topLeft)
{
    auto path = symbolPath(name, font.resolvedWeight());
    if (!path) return std::nullopt;
    const QRectF box = path->boundingRect();
    const double size = font.size();
    // Read from the bottom up: the corner of the box moves to the origin, the path grows to the
    // font size, and then it goes to topLeft. The box is in em units, so its offset has to be
    // taken off before scaling.
    return QTransform()
        .translate(topLeft.x(), topLeft.y())
        .scale(size, size)
        .translate(-box.left(), -box.top())
        .map(*path);
}

QIcon symbolIcon(const QString& name, const QColor& color, double fontSize, int side)
{
    if (name.isEmpty()) return {};
    const Font font = Font::system(fontSize);
    // The size used for centring and the outline painted below come from the same font, and the
    // outline starts at the origin, so the two agree.
    const SymbolMetrics metrics = symbolMetrics(name, font);
    const auto outline = symbolOutline(name, font, QPointF());
    if (!outline || metrics.size.isEmpty()) return {};
    QIcon icon;
    for (const qreal scale : {1.0, 2.0}) {
        QPixmap pixmap(QSize(side, side) * scale);
        // With the ratio set before painting starts, the painter works in points on both pixmaps.
        // The default side of 20 gives 20 and 40 pixels, and the drawing code below is the same
        // for both.
        pixmap.setDevicePixelRatio(scale);
        // A new pixmap has undefined contents, so it must be cleared before a symbol is drawn on
        // it.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // Centres the bounding box, not the baseline: pause.fill at size 16 in a side of 20 is
        // moved by about 5.36 and 4.24. A symbol larger than the side gets a negative offset and
        // is clipped equally at opposite edges.
        p.translate((side - metrics.size.width()) / 2, (side - metrics.size.height()) / 2);
        p.fillPath(*outline, color);
        // Painting has to end before the pixmap is given to the icon, because a pixmap should not
        // be copied while a painter is still active on it.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Reads the keys of the table without running a builder. They come out in the sorted order of the
// map, not in the order they are written above.
QStringList symbolNames()
{
    QStringList names;
    for (const auto& [name, builder] : builders()) names.append(name);
    return names;
}

}  // namespace views

#include "ArcStrokes.h"

#include <ImageBuffers.h>

#include <QImage>
#include <QPaintDevice>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace views::detail {

namespace {

constexpr double twoPi = 2 * std::numbers::pi;
// Half the diagonal of a pixel: past this from an edge a pixel is wholly on one side.
constexpr double kHalfDiagonal = 0.70711;

// The share of a pixel (unit square about its centre) lying where (q − centre)·n ≤ x, for a unit n:
// the exact coverage of a straight edge, which a stroke's edges are at the scale of a pixel. The
// pixel's shadow on n is a trapezoid; its integral is quadratic on the slopes, linear between.
struct EdgeProfile {
    double lo = 0, hi = 1, h = 0.5, k = 0.5, twoLoHi = 0, invHi = 1;

    EdgeProfile() = default;
    EdgeProfile(double nx, double ny)
    {
        nx = std::abs(nx), ny = std::abs(ny);
        lo = std::min(nx, ny), hi = std::max(nx, ny);
        h = 0.5 * (lo + hi);
        k = 0.5 * (hi - lo);
        twoLoHi = 2 * lo * hi;
        invHi = 1 / hi;
    }
    double shareBelow(double x) const
    {
        if (x <= -h) return 0;
        if (x >= h) return 1;
        if (x < -k) {
            const double u = x + h;
            return u * u / twoLoHi;
        }
        if (x > k) {
            const double u = h - x;
            return 1 - u * u / twoLoHi;
        }
        return (x + 0.5 * hi) * invHi;
    }
};

// A direction, as a unit vector.
struct Unit {
    double x, y;
    Unit rotated(Unit by) const { return {x * by.x - y * by.y, x * by.y + y * by.x}; }
};

// The direction halfway between two less than a half turn apart.
Unit halfway(Unit a, Unit b)
{
    const double x = a.x + b.x, y = a.y + b.y, l = std::hypot(x, y);
    return {x / l, y / l};
}

// A straight piece of a stroke's curved edge. Qt fills a stroke's outline with its curves cut into
// chords, each bowing in from the true circle by up to about a tenth of a pixel; the pixels follow
// the chords, so the measuring does too.
struct Chord {
    Unit normal;      // through the chord's middle, away from the centre (on the device)
    double distance;  // of the chord's line from the centre
    Unit from, to;    // directions of the chord's ends from the centre (on the device)
    EdgeProfile profile;
};

// The chords Qt cuts an edge of radius rho into, between the directions a and b at most a quarter
// turn apart (as the canvas has them; `turn` is the device's rotation). An arc is drawn as one cubic
// per quarter of the circle, and each cubic is halved until its control points lie within a quarter
// pixel, in all, of its chord (Qt's own test, on the L1 length of the chord).
void addChords(double rho, Unit a, Unit b, Unit turn, int level, std::vector<Chord>& out)
{
    const double cosTheta = std::clamp(a.x * b.x + a.y * b.y, -1.0, 1.0);
    const double cosHalf = std::sqrt((1 + cosTheta) / 2), sinHalf = std::sqrt((1 - cosTheta) / 2);
    const double kappa = 4.0 / 3.0 * sinHalf / (1 + cosHalf);  // of the cubic, 4/3·tan(θ/4)
    const double l1 = rho * (std::abs(b.x - a.x) + std::abs(b.y - a.y));
    bool flat;
    if (l1 > 1) {
        // Both control points stand kappa·rho·sin(θ/2) off the chord; Qt sums chord × height for each.
        flat = 2 * (2 * rho * sinHalf) * (kappa * rho * sinHalf) < 0.25 * l1;
    } else {
        const double c1x = -kappa * rho * a.y, c1y = kappa * rho * a.x;  // first control point, from the start
        const double c2x = rho * (b.x - a.x) + kappa * rho * b.y, c2y = rho * (b.y - a.y) - kappa * rho * b.x;
        flat = std::abs(c1x) + std::abs(c1y) + std::abs(c2x) + std::abs(c2y) < 0.25;
    }
    if (flat || level == 0) {
        Chord c;
        c.normal = halfway(a, b).rotated(turn);
        c.distance = rho * cosHalf;
        c.from = a.rotated(turn);
        c.to = b.rotated(turn);
        c.profile = EdgeProfile(c.normal.x, c.normal.y);
        out.push_back(c);
        return;
    }
    const Unit mid = halfway(a, b);
    addChords(rho, a, mid, turn, level - 1, out);
    addChords(rho, mid, b, turn, level - 1, out);
}

// An edge of radius rho over the arc from `start` through `sweep` (canvas angles), quarter by quarter.
void addEdge(double rho, double start, double sweep, Unit startDir, Unit endDir, Unit turn, std::vector<Chord>& out)
{
    constexpr double quarter = std::numbers::pi / 2;
    constexpr Unit quarters[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    double a = start;
    Unit from = startDir;
    const double end = start + sweep;
    while (a < end) {
        const double k = std::floor(a / quarter + 1e-12) + 1;
        if (k * quarter >= end - 1e-12) {
            if (end - a > 1e-12) addChords(rho, from, endDir, turn, 6, out);
            return;
        }
        const Unit to = quarters[((long long)k % 4 + 4) % 4];
        if (k * quarter - a > 1e-12) addChords(rho, from, to, turn, 6, out);
        a = k * quarter;
        from = to;
    }
}

// The share of the pixel at (dx, dy) from the centre lying inside an edge's chords: those of the
// chord between whose end directions it lies, or past the ends, of the nearer end's chord.
inline double insideEdge(const Chord* chords, int count, double dx, double dy)
{
    const Chord* c = chords;
    if (count > 1) {
        const Chord* last = chords + count - 1;
        c = (dx * chords->from.x + dy * chords->from.y) >= (dx * last->to.x + dy * last->to.y) ? chords : last;
        for (const Chord* k = chords; k <= last; ++k) {
            if (k->from.x * dy - k->from.y * dx >= 0 && dx * k->to.y - dy * k->to.x >= 0) {
                c = k;
                break;
            }
        }
    }
    return c->profile.shareBelow(c->distance - (dx * c->normal.x + dy * c->normal.y));
}

// One arc in device pixels, with what every pixel's coverage needs worked out once.
struct DeviceArc {
    double cx, cy, r;
    double start, sweep;  // on the device
    double t0x, t0y;  // inward normal of the radial line at the start (the tangent there)
    double t1x, t1y;  // inward normal of the radial line at the end
    EdgeProfile startEdge, endEdge;
    double e0x, e0y, e1x, e1y;  // the two ends, where the round caps sit
    double alpha;
    double near2, far2;  // squared distances from the centre between which the stroke can reach
    bool short_;         // under a quarter turn: nothing lies far behind either end's line
    int outer = 0, outerCount = 0, inner = 0, innerCount = 0;  // the edges' chords, in the shared list
    QRect box;
};

// How much of the pixel centred at (px, py) a round-capped stroke of the arc covers, half width hw.
// The body is an annular band cut by the radial lines at the ends; past either line a cap's disc
// takes over, blended across the line by how much of the pixel lies beyond it.
inline double coverage(const DeviceArc& a, const Chord* chords, double hw, double px, double py)
{
    const double dx = px - a.cx, dy = py - a.cy;
    const double rr = dx * dx + dy * dy;
    if (rr > a.far2 || rr < a.near2 || rr <= 0) return 0;
    const double s0 = dx * a.t0x + dy * a.t0y, s1 = dx * a.t1x + dy * a.t1y;
    const double reach = hw + kHalfDiagonal;
    if (a.short_ && (s0 < -reach || s1 < -reach)) return 0;
    const double band = insideEdge(chords + a.outer, a.outerCount, dx, dy) -
                        (a.innerCount ? insideEdge(chords + a.inner, a.innerCount, dx, dy) : 0.0);
    if (a.sweep >= twoPi) return std::clamp(band, 0.0, 1.0);

    const double g0 = a.startEdge.shareBelow(s0);
    const double g1 = a.endEdge.shareBelow(s1);
    // Inside the angular span: both half-planes for a span under a half turn, either one past it.
    const double inside = a.sweep <= std::numbers::pi ? g0 * g1 : 1 - (1 - g0) * (1 - g1);
    double cov = band * inside;
    auto cap = [hw, px, py](double ex, double ey) {
        const double ux = px - ex, uy = py - ey;
        const double dd = ux * ux + uy * uy;
        const double reach = hw + kHalfDiagonal;
        if (dd >= reach * reach) return 0.0;
        if (dd <= 0) return std::min(1.0, 2 * hw);
        const double d = std::sqrt(dd), invD = 1 / d;
        return EdgeProfile(ux * invD, uy * invD).shareBelow(hw - d);
    };
    if (g0 < 1) cov += (1 - g0) * cap(a.e0x, a.e0y);
    if (g1 < 1) cov += (1 - g1) * cap(a.e1x, a.e1y);
    return std::clamp(cov, 0.0, 1.0);
}

// The pixels an arc's stroke can touch: its ends, the quarter points it passes, the half width and
// a pixel's reach.
QRect deviceBox(double cx, double cy, double r, double start, double sweep, Unit from, Unit to, double hw)
{
    double x0 = cx + r * std::min(from.x, to.x), x1 = cx + r * std::max(from.x, to.x);
    double y0 = cy + r * std::min(from.y, to.y), y1 = cy + r * std::max(from.y, to.y);
    constexpr double quarter = std::numbers::pi / 2;
    constexpr Unit quarters[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const double first = std::ceil(start / quarter);
    for (double k = first; k * quarter < start + sweep && k < first + 4; ++k) {
        const Unit q = quarters[((long long)k % 4 + 4) % 4];
        x0 = std::min(x0, cx + r * q.x), x1 = std::max(x1, cx + r * q.x);
        y0 = std::min(y0, cy + r * q.y), y1 = std::max(y1, cy + r * q.y);
    }
    const double m = hw + 1;
    return QRect(QPoint(int(std::floor(x0 - m)), int(std::floor(y0 - m))), QPoint(int(std::ceil(x1 + m)), int(std::ceil(y1 + m))));
}

}  // namespace

bool drawArcStrokes(QPainter& painter, const std::vector<ArcStrokeData>& arcs, const QColor& rgb, double lineWidth)
{
    if (arcs.empty() || lineWidth <= 0) return true;
    if (!painter.testRenderHint(QPainter::Antialiasing)) return false;
    const QPainter::CompositionMode mode = painter.compositionMode();
    if (mode != QPainter::CompositionMode_SourceOver && mode != QPainter::CompositionMode_Screen &&
        mode != QPainter::CompositionMode_Multiply)
        return false;
    // Circles stay circles under a uniform scale and a turn: the radius scales, the angles shift.
    const QTransform t = painter.deviceTransform();
    const double s = std::hypot(t.m11(), t.m12());
    if (t.type() > QTransform::TxRotate || s <= 0 || std::abs(t.m22() - t.m11()) > 1e-9 * s || std::abs(t.m21() + t.m12()) > 1e-9 * s)
        return false;
    const double turn = std::atan2(t.m12(), t.m11());
    const Unit turnDir{t.m11() / s, t.m12() / s};
    QPaintDevice* device = painter.device();
    if (!device) return false;

    // Qt draws pens up to a pixel wide without scaling as hairlines of its own.
    if (t.type() <= QTransform::TxTranslate && lineWidth <= 1) return false;
    const double hw = lineWidth * s / 2;
    const double opacity = painter.opacity();
    std::vector<DeviceArc> device_arcs;
    device_arcs.reserve(arcs.size());
    std::vector<Chord> chords;
    chords.reserve(2 * arcs.size());
    QRect region;
    for (const ArcStrokeData& a : arcs) {
        const double alpha = std::clamp(a.alpha * opacity, 0.0, 1.0);
        if (alpha <= 0 || a.radius < 0) continue;
        DeviceArc d;
        const QPointF c = t.map(a.center);
        d.cx = c.x();
        d.cy = c.y();
        d.r = a.radius * s;
        d.sweep = std::clamp(a.sweep, 0.0, twoPi);
        const double start = a.start + turn;
        d.start = start;
        // The ends' directions, on the canvas and on the device.
        const Unit from{std::cos(a.start), std::sin(a.start)}, to{std::cos(a.start + d.sweep), std::sin(a.start + d.sweep)};
        const Unit f = from.rotated(turnDir), e = to.rotated(turnDir);
        d.t0x = -f.y, d.t0y = f.x;
        d.t1x = e.y, d.t1y = -e.x;
        d.e0x = d.cx + d.r * f.x, d.e0y = d.cy + d.r * f.y;
        d.e1x = d.cx + d.r * e.x, d.e1y = d.cy + d.r * e.y;
        d.startEdge = EdgeProfile(d.t0x, d.t0y);
        d.endEdge = EdgeProfile(d.t1x, d.t1y);
        d.short_ = d.sweep <= std::numbers::pi / 2;
        d.alpha = alpha;
        const double reach = hw + kHalfDiagonal;
        d.far2 = (d.r + reach) * (d.r + reach);
        d.near2 = d.r > reach ? (d.r - reach) * (d.r - reach) : 0;
        d.outer = int(chords.size());
        addEdge(d.r + hw, a.start, d.sweep, from, to, turnDir, chords);
        d.outerCount = int(chords.size()) - d.outer;
        d.inner = int(chords.size());
        if (d.r > hw) addEdge(d.r - hw, a.start, d.sweep, from, to, turnDir, chords);
        d.innerCount = int(chords.size()) - d.inner;
        if (d.outerCount == 0) continue;
        d.box = deviceBox(d.cx, d.cy, d.r, start, d.sweep, f, e, hw);
        region |= d.box;
        device_arcs.push_back(d);
    }
    region &= QRect(0, 0, device->width(), device->height());
    if (painter.hasClipping()) region &= t.mapRect(painter.clipBoundingRect()).toAlignedRect().adjusted(-1, -1, 1, 1);
    if (region.isEmpty()) return true;

    // Strokes of one colour drawn one after another leave, in each of these modes, what one drawing of
    // a combined source leaves: per pixel, running products of (1 − k·alpha) hold it, with k 1 for the
    // alpha and, per channel, the colour (screen) or its complement (multiply).
    const int w = region.width(), h = region.height();
    const double colour[3] = {rgb.redF(), rgb.greenF(), rgb.blueF()};
    const bool perChannel = mode != QPainter::CompositionMode_SourceOver;
    std::array<float, 3> k{};
    for (int c = 0; c < 3; ++c) k[std::size_t(c)] = float(mode == QPainter::CompositionMode_Multiply ? 1 - colour[c] : colour[c]);
    // Per pixel the alpha's product, then the channels' when the mode needs them. Kept from drawing to
    // drawing on each thread: fresh pages for every ring cost more than filling them.
    const std::size_t stride = perChannel ? 4 : 1;
    thread_local std::vector<float> products;
    const std::size_t needed = std::size_t(w) * std::size_t(h) * stride;
    if (products.size() < needed) products.resize(needed);
    std::fill_n(products.begin(), needed, 1.0f);
    float* keep = products.data();
    constexpr int kTile = 16;
    const int tilesX = (w + kTile - 1) / kTile, tilesY = (h + kTile - 1) / kTile;
    std::vector<char> touched(std::size_t(tilesX) * std::size_t(tilesY), 0);

    for (const DeviceArc& a : device_arcs) {
        const QRect box = a.box & region;
        if (box.isEmpty()) continue;
        auto measure = [&](int x0, int x1, double py, std::size_t row) {
            for (int x = std::max(x0, box.left()); x <= std::min(x1, box.right()); ++x) {
                const double cov = coverage(a, chords.data(), hw, x + 0.5, py);
                if (cov <= 0) continue;
                const float sa = float(a.alpha * cov);
                float* p = keep + (row + std::size_t(x - region.left())) * stride;
                p[0] *= 1 - sa;
                if (perChannel) {
                    for (std::size_t c = 0; c < 3; ++c) p[c + 1] *= 1 - k[c] * sa;
                }
            }
        };
        for (int y = box.top(); y <= box.bottom(); ++y) {
            const double py = y + 0.5;
            const std::size_t row = std::size_t(y - region.top()) * std::size_t(w);
            // Only the pixels of the row within the ring the stroke can reach: one span, or two either
            // side of the hole.
            const double dy2 = (py - a.cy) * (py - a.cy);
            if (dy2 > a.far2) continue;
            const double outer = std::sqrt(a.far2 - dy2);
            const double inner = a.near2 > dy2 ? std::sqrt(a.near2 - dy2) : 0;
            const int left0 = int(std::floor(a.cx - outer - 0.5)), left1 = int(std::ceil(a.cx - inner - 0.5));
            const int right0 = int(std::floor(a.cx + inner - 0.5)), right1 = int(std::ceil(a.cx + outer - 0.5));
            if (left1 >= right0) {
                measure(left0, right1, py, row);
            } else {
                measure(left0, left1, py, row);
                measure(right0, right1, py, row);
            }
        }
        for (int ty = (box.top() - region.top()) / kTile; ty <= (box.bottom() - region.top()) / kTile; ++ty)
            for (int tx = (box.left() - region.left()) / kTile; tx <= (box.right() - region.left()) / kTile; ++tx)
                touched[std::size_t(ty * tilesX + tx)] = 1;
    }

    QImage image = imaging::scratchImage(QSize(w, h));
    if (image.isNull()) return false;
    auto to8 = [](double v) { return int(std::clamp(v, 0.0, 1.0) * 255 + 0.5); };
    for (int ty = 0; ty < tilesY; ++ty) {
        for (int tx = 0; tx < tilesX; ++tx) {
            if (!touched[std::size_t(ty * tilesX + tx)]) continue;
            const int xEnd = std::min(w, (tx + 1) * kTile), yEnd = std::min(h, (ty + 1) * kTile);
            for (int y = ty * kTile; y < yEnd; ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = tx * kTile; x < xEnd; ++x) {
                    const float* p = keep + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * stride;
                    if (p[0] >= 1) {
                        line[x] = 0;
                        continue;
                    }
                    const double alpha = 1 - double(p[0]);
                    int ch[3];
                    for (std::size_t c = 0; c < 3; ++c) {
                        double v;
                        if (mode == QPainter::CompositionMode_SourceOver) v = colour[c] * alpha;
                        else if (mode == QPainter::CompositionMode_Screen) v = 1 - double(p[c + 1]);
                        else v = double(p[c + 1]) - double(p[0]);
                        ch[c] = to8(v);
                    }
                    const int a8 = to8(alpha);
                    line[x] = qRgba(std::min(ch[0], a8), std::min(ch[1], a8), std::min(ch[2], a8), a8);
                }
            }
        }
    }

    painter.save();
    painter.setOpacity(1);
    // Device pixels one to one: undo only the device's own pixel ratio.
    const double ratio = device->devicePixelRatioF();
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    // Each run of touched tiles along a row in one go: a ring crosses most rows in two.
    for (int ty = 0; ty < tilesY; ++ty) {
        for (int tx = 0; tx < tilesX; ++tx) {
            if (!touched[std::size_t(ty * tilesX + tx)]) continue;
            int end = tx + 1;
            while (end < tilesX && touched[std::size_t(ty * tilesX + end)]) ++end;
            const QRect source(tx * kTile, ty * kTile, std::min(end * kTile, w) - tx * kTile, std::min(kTile, h - ty * kTile));
            painter.drawImage(source.topLeft() + region.topLeft(), image, source);
            tx = end;
        }
    }
    painter.restore();
    return true;
}

}  // namespace views::detail

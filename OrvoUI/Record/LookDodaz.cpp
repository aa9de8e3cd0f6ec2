/*
 * Paints a tinted record back to front in one canvas callback. body() hands a copy of the look to
 * drawTinted(), which moves the origin to the disc's centre and lays down colour, sheen, splatter,
 * label band, track gaps, grooves and the label's edge. splatterPaths() builds the splatter's
 * geometry apart from the painting, one path per colour. Whatever looks random comes from
 * RecordCanvas::hash() over a loop index, so changing an index or a key reshuffles the pattern.
 */
#include "Record/LookDodaz.h"

#include "Record/RecordCanvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

using namespace views;

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// These are RecordCanvas::trackGaps times the radius 62, for example 0.55 · 62 = 34.1, so the two
// lists must change together.
constexpr double kGapRadii[] = {34.1, 43.4, 53.32};

void drawTinted(GraphicsContext& ctx, QSizeF size, const LookDodaz& look)
{
    const DodazTint& tint = look.tint;
    ctx.translateBy(size.width() / 2, size.height() / 2);
    ctx.scaleBy(RecordCanvas::safeScale(size.width()), RecordCanvas::safeScale(size.height()));

    const Path disc = RecordCanvas::circle(62);
    ctx.fill(disc, tint.body.opacity(tint.opacity));
    // A gloss of 0.26 gives the rim highlights exactly the opacities written below; 0.13 halves
    // them.
    const double g = tint.gloss / 0.26;
    ctx.fill(disc, RadialGradient{Gradient{{Color::white().opacity(0.06), 0.35},
                                           {Color::clear(), 0.58},
                                           {Color::black().opacity(0.07), 0.84},
                                           {Color::white().opacity(0.08 * g), 0.95},
                                           {Color::white().opacity(0.2 * g), 0.985},
                                           {Color::white().opacity(0.1 * g), 1.0}},
                                  GradientPoint(QPointF(0, 0)), 0, 62});

    if (!tint.splatter.empty()) {
        const std::vector<Path> paths = splatterPaths(look.label + 3, 60.4, int(tint.splatter.size()));
        for (std::size_t i = 0; i < paths.size(); ++i) {
            // The faint stroke goes first: half its width falls outside the shape as a soft edge,
            // and the fill then covers the inner half.
            ctx.stroke(paths[i], tint.splatter[i].opacity(0.2), 0.9);
            ctx.fill(paths[i], tint.splatter[i].opacity(0.88));
        }
    }

    ctx.stroke(RecordCanvas::circle(look.label + 2.17), Color::white().opacity(0.07), 4.34);
    for (double r : kGapRadii) {
        // A gap too near the label band is left out: with a label of 30.9 the limit is 37.24, so
        // the ring at 34.1 is not drawn.
        if (r > look.label + 6.34) ctx.stroke(RecordCanvas::circle(r), Color::white().opacity(0.055), 1.8);
    }

    // Every ring lands in one of eight paths, so the grooves cost eight strokes however many there are.
    std::array<Path, 4> light, dark;
    double r = std::max(look.clearInside, look.label + 4.34) + 0.4;
    for (int j = 0; r < 59.83; ++j) {
        const bool nearGap = std::any_of(std::begin(kGapRadii), std::end(kGapRadii),
                                         [r](double gap) { return std::abs(r - gap) <= 1.1; });
        // Rings within 1.1 of a gap are skipped, but j and r still advance, so the rings beyond
        // keep their places.
        if (!nearGap) {
            const int k = std::min(3, int(RecordCanvas::hash(j, 1.7) * 4));
            (RecordCanvas::hash(j, 4.1) < 0.5 ? light : dark)[k].addEllipse(QRectF(-r, -r, 2 * r, 2 * r));
        }
        // Steps are at least 0.2, the stroke width, so neighbouring rings touch at most and the
        // loop ends.
        r += 0.2 + 0.16 * RecordCanvas::hash(j, 7.3);
    }
    static constexpr double lightOpacity[] = {0.025, 0.043, 0.061, 0.079};
    static constexpr double darkOpacity[] = {0.0275, 0.0473, 0.0671, 0.0869};
    for (int k = 0; k < 4; ++k) {
        // Hairlines this dense stroke faster than they fill as bands.
        ctx.stroke(light[k], Color::white().opacity(lightOpacity[k]), 0.2);
        ctx.stroke(dark[k], Color::black().opacity(darkOpacity[k]), 0.2);
    }

    ctx.stroke(RecordCanvas::circle(look.label + 0.5), Color::black().opacity(0.16), 1);
    ctx.stroke(RecordCanvas::circle(look.label + 1.25), Color::white().opacity(0.22), 0.4);
}

}  // namespace

std::vector<Path> splatterPaths(double inner, double outer, int colours)
{
    std::vector<Path> paths(std::size_t(std::max(colours, 0)));
    // Returning here for zero or negative counts also keeps the modulo by n below from dividing by
    // zero.
    if (paths.empty()) return paths;
    const double span = outer - inner;
    const int n = int(paths.size());
    for (int i = 0; i < 110; ++i) {
        auto H = [i](double k) { return RecordCanvas::hash(i, k); };
        const int sector = int(9 * H(2.3));
        // The streak falls in one of nine 40° sectors and keeps to its middle 95%: sector 0 covers
        // 1° to 39°.
        const double theta = ((H(5.9) - 0.5) * 0.95 + sector + 0.5) * kTwoPi / 9;
        const double e = (std::pow(H(3.1), 1.3) * 0.42 + 0.08) * span;
        // The start leaves room for the length e, so a streak never passes outer. Between 24 and
        // 60.4, lengths run from 2.9 to 18.2.
        const double r0 = (span - e) * H(8.7) + inner;
        const double hw = 0.3 + 0.95 * H(6.2);
        const double cs = std::cos(theta), sn = std::sin(theta);
        auto at = [cs, sn](double u, double v) { return QPointF(u * cs - v * sn, u * sn + v * cs); };
        Path& p = paths[std::size_t(i % n)];
        p.move(at(r0, 0));
        p.quadCurve(at(r0 + 0.75 * e, hw), at(r0 + 0.4 * e, 0.55 * hw));
        p.quadCurve(at(r0 + e, 0), at(r0 + e, 0.85 * hw));
        p.quadCurve(at(r0 + 0.75 * e, -hw), at(r0 + e, -0.85 * hw));
        p.quadCurve(at(r0, 0), at(r0 + 0.4 * e, -0.55 * hw));
        p.closeSubpath();
    }
    for (int b = 0; b < 80; ++b) {
        auto H = [b](double k) { return RecordCanvas::hash(b, k); };
        const double phi = H(11.3) * kTwoPi;
        const double rho = H(13.7) * span + inner;
        const double z = H(17.1) * H(17.1) + 0.25;
        QTransform t;
        // Qt applies the rotation to the points before this shift, so the droplet turns about its
        // own centre and its long axis lies along the radius.
        t.translate(rho * std::cos(phi), rho * std::sin(phi));
        t.rotateRadians(phi);
        paths[std::size_t((b + 1) % n)].addPath(Path::ellipse(QRectF(-1.4 * z, -z, 2.8 * z, 2 * z)), t);
    }
    return paths;
}

View LookDodaz::body() const
{
    const LookDodaz look = *this;
    return Canvas([look](GraphicsContext& ctx, QSizeF size) { drawTinted(ctx, size, look); });
}

/*
 * Draws the record itself, the grooves over a picture disc, and the small sleeve with a record
 * peeking out. LiveRecord hands tinted clear and album-art records to LookDodaz and paints the
 * rest on a canvas through drawDisc, which chooses fills by finish and adds rings with
 * strokeRings. PictureDiscGrooves computes its radii first and draws them in scaled units.
 * AlbumSleeve is laid out at fixed sizes and shows only when the resting scene is plain.
 */
#include "Record/LiveRecord.h"

#include "Record/LookDodaz.h"
#include "Record/RecordCanvas.h"
#include "Record/RunOutEtching.h"

#include <Canvas.h>
#include <ImageView.h>
#include <Shape.h>

#include <algorithm>
#include <cmath>

using namespace views;

namespace {

Color opaque(const ArtworkColor& c) { return Color::rgb(c.red, c.green, c.blue); }

Path disc(QPointF centre, double radius) { return Path::ellipse(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius)); }

// Rings i are strokes inset d × (0.03 + 0.022 i) from the edge; every fourth is twice as strong. Two
// paths, one per strength, keep a disc at two strokes however many rings it shows.
void strokeRings(GraphicsContext& ctx, QPointF centre, double d, const std::vector<int>& rings, const Color& color,
                 double opacity, QPointF shift)
{
    Path strong, soft;
    for (int i : rings) {
        // For d = 100, ring 0 has radius 47 and ring 4 has 38.2. From ring 22 on the radius would
        // be negative, so those are skipped.
        const double r = d / 2 - d * (0.03 + 0.022 * i);
        if (r <= 0) continue;
        RecordCanvas::addRing(i % 4 == 0 ? strong : soft, centre + shift, r, 0.6);
    }
    ctx.fill(strong, color.opacity(opacity), RecordCanvas::ringFill());
    ctx.fill(soft, color.opacity(opacity / 2), RecordCanvas::ringFill());
}

void drawDisc(GraphicsContext& ctx, QSizeF size, const LiveRecord& record)
{
    const double d = std::max(0.0, std::min(size.width(), size.height()));
    // Written as a negated comparison so that NaN is turned away along with zero; nothing is drawn
    // then.
    if (!(d > 0) || !std::isfinite(d)) return;
    const QPointF c(size.width() / 2, size.height() / 2);
    const Path whole = disc(c, d / 2);
    // Leaves a radius of 0.19 d, so 19 on a disc 100 across.
    const Path inner = disc(c, d / 2 - 0.31 * d);
    const std::vector<int> rings = RunOutEtching::grooveRings(record.clearInside);

    switch (record.finish) {
    case RecordFinish::clear:
        ctx.fill(whole, Color::white(0.92, 0.3));
        ctx.fill(inner, Color::white(1, 0.18));
        strokeRings(ctx, c, d, rings, Color::white(), 0.16, {});
        // The same rings again, dark and moved by 0.4 points, give each light ring a faint shadow.
        strokeRings(ctx, c, d, rings, Color::black(), 0.05, {0.4, 0.4});
        return;
    case RecordFinish::pictureDisc: {
        ctx.fill(whole, Color::rgb(0.91, 0.925, 0.94, 0.26));
        // Half the line width inside the rim, so the 0.5 point stroke ends exactly at the disc's
        // edge.
        ctx.stroke(disc(c, d / 2 - 0.25), Color::white(1, 0.35), 0.5);
        return;
    }
    case RecordFinish::albumArt:
        // Without cover colours this finish falls through to the black record; palette.front()
        // below relies on the list not being empty.
        if (!record.colors.empty()) {
            std::vector<Color> palette;
            for (const ArtworkColor& a : LiveRecord::albumPalette(record.colors)) palette.push_back(opaque(a));
            std::vector<Color> around = palette;
            // Repeating the first colour at the end closes the sweep without a visible seam.
            around.push_back(palette.front());
            ctx.fill(whole, palette.front());
            // The opacity is set on a copy of the context, so the shading and rings that follow
            // keep their full strength. The solid first colour beneath shows through the 0.6
            // sweep.
            GraphicsContext faded = ctx;
            faded.opacity = 0.6;
            faded.fill(whole, AngularGradient::fullTurn(Gradient::ofColors(around), GradientPoint(c),
                                                        Angle::fromRadians(0.349066)));
            // Clear out to 0.2 d, then darkening to 22% black at the rim.
            ctx.fill(whole, RadialGradient{Gradient{{Color::clear(), 0}, {Color::black().opacity(0.22), 1}},
                                           GradientPoint(c), 0.2 * d, 0.5 * d});
            strokeRings(ctx, c, d, rings, Color::black(), 0.16, {});
            strokeRings(ctx, c, d, rings, Color::white(), 0.07, {-0.4, -0.4});
            return;
        }
        [[fallthrough]];
    case RecordFinish::pressing:
    case RecordFinish::classicBlack:
        ctx.fill(whole, Color::white(0.04));
        ctx.fill(inner, Color::white(0.075));
        strokeRings(ctx, c, d, rings, Color::white(), 0.07, {});
        return;
    }
}

}  // namespace

// Fills a short list with darkened copies, each channel at 0.6, and keeps three entries at most.
// One colour A gives A and dark A; A and B give A, B and dark A; three or more give just the first
// three. An empty list stays empty.
std::vector<ArtworkColor> LiveRecord::albumPalette(const std::vector<ArtworkColor>& colors)
{
    std::vector<ArtworkColor> all = colors;
    for (const ArtworkColor& c : colors) all.push_back({c.red * 0.6, c.green * 0.6, c.blue * 0.6});
    if (all.size() > 3) all.resize(3);
    return all;
}

View LiveRecord::body() const
{
    // A tint set together with any other finish is ignored, and the record is painted on the
    // canvas below.
    const bool tinted = tint && (finish == RecordFinish::clear || finish == RecordFinish::albumArt);
    if (tinted) {
        const LookDodaz look{*tint, clearInside, label};
        return GeometryReader([look](const GeometryProxy& g) {
            // The look gets a square of the shorter side, set in the middle of the space: in 120
            // by 100 it is 100 across.
            const double d = std::max(0.0, std::min(g.size.width(), g.size.height()));
            return View(look).frame(d, d).frame(g.size.width(), g.size.height());
        });
    }
    // The closure gets its own copy, so drawing later does not depend on this object still
    // existing.
    const LiveRecord record = *this;
    return Canvas([record](GraphicsContext& ctx, QSizeF size) { drawDisc(ctx, size, record); });
}

std::vector<double> PictureDiscGrooves::radii() const
{
    std::vector<double> out;
    // An infinite or NaN outer bound would never end the loop below, so such input gives no
    // grooves.
    if (!std::isfinite(inner) || !std::isfinite(outer)) return out;
    // Steps are counted, not summed, so the last one lands on the bound exactly when it should.
    for (int i = 0;; ++i) {
        const double r = inner + 1.65 * i;
        // The 1e-9 allows for rounding. Inner 10 and outer 15.75 give 10, 11.65, 13.3 and 14.95,
        // the last right on the bound. Stopping 0.8 short leaves room for the dark ring that
        // body() adds 0.55 further out. If inner already exceeds the bound, the list is empty.
        if (r > outer - 0.8 + 1e-9) break;
        out.push_back(r);
    }
    return out;
}

View PictureDiscGrooves::body() const
{
    const std::vector<double> rs = radii();
    return Canvas([rs](GraphicsContext& ctx, QSizeF size) {
               // The origin moves to the centre before scaling, so the offset stays in the view's
               // own points and the rings can be placed around zero.
               ctx.translateBy(size.width() / 2, size.height() / 2);
               ctx.scaleBy(RecordCanvas::safeScale(size.width()), RecordCanvas::safeScale(size.height()));
               Path first, second;
               for (double r : rs) {
                   // A radius of zero or less has no light ring, but its dark partner is still
                   // added at r + 0.55.
                   if (r > 0) RecordCanvas::addRing(first, {0, 0}, r, 0.35);
                   RecordCanvas::addRing(second, {0, 0}, r + 0.55, 0.4);
               }
               // All light rings share one path and all dark ones another, so two fills are enough
               // however many grooves there are.
               ctx.fill(first, Color::white(1, 0.055), RecordCanvas::ringFill());
               ctx.fill(second, Color::black().opacity(0.05), RecordCanvas::ringFill());
           })
        .allowsHitTesting(false);
}

View AlbumSleeve::body(const Environment& env) const
{
    // Moved 26 to the right, the 82 point record reaches 67 from the centre and the 88 point
    // sleeve only 44, so 23 points of it stick out.
    const View peeking = ZStack({
                                    Circle().fill(Color::white(0.07)),
                                    Circle().inset(8).stroke(Color::white(1, 0.07), 0.6),
                                    Circle().inset(18).stroke(Color::white(1, 0.05), 0.6),
                                    Circle().inset(29).fill(palette.accent),
                                })
                             .frame(82, 82)
                             .offset(26, 0);
    // Both the image and the state must report artwork; otherwise a plain sleeve in the palette's
    // button colours takes its place.
    const bool showsCover = artwork && !artwork->isNull() && state.hasArtwork();
    const View cover = showsCover ? View(Image(*artwork)
                                             .resizable()
                                             .widgetAccentedRenderingMode(WidgetAccentedRenderingMode::fullColor)
                                             .aspectRatio(std::nullopt, ContentMode::fill))
                                  : ZStack({RoundedRectangle(2, RoundedCornerStyle::continuous).fill(palette.button),
                                            RoundedRectangle(2, RoundedCornerStyle::continuous)
                                                .stroke(palette.buttonEdge, 0.8)});
    // The shadow follows the clip, which would otherwise cut it off.
    const View sleeve = cover.frame(88, 88)
                            .clipShape(RoundedRectangle(2, RoundedCornerStyle::continuous))
                            .shadow(Color::black().opacity(0.35), 3, 1, 2);
    // Hiding by opacity keeps the space reserved, so the layout does not shift when the scene
    // changes.
    const bool plain = env[restingScene].shown(state).isPlain();
    // Moving the pair left by half the record's offset roughly centres what is visible.
    return ZStack({peeking, sleeve}).offset(-13, 0).opacity(plain ? 1 : 0).accessibilityHidden(true);
}

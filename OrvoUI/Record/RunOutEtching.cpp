/*
 * Bends an inscription round the record just outside its label. The body decides whether anything
 * shows, takes the look for the style, and has the text fitted once before the canvas closure
 * draws it. Fitting lays the text out up to three times, measuring the placed letters with the
 * same transform that drawing uses, so what was measured is what appears. Lengths are in record
 * units, where the disc has radius 62 and its centre is the origin. A separate function reduces a
 * record to a disc radius, a label radius and a list of grooves.
 */
#include "Record/RunOutEtching.h"

#include "Notes/Singles.h"
#include "Record/RecordCanvas.h"

#include <EnvironmentValues.h>
#include <Text/TextLayout.h>

#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

using namespace views;

namespace {

// The glyph outlines are taken from a font this many times larger, so small sizes keep their shapes.
constexpr double kOutlineScale = 16;

QPainterPath outlineOf(const QRawFont& font, quint32 glyph)
{
    QRawFont large(font);
    large.setPixelSize(font.pixelSize() * kOutlineScale);
    const QPainterPath path = large.pathForGlyph(glyph);
    // Scaling back by the same factor returns the outline to the units of the font's own advances
    // and positions.
    return QTransform::fromScale(1 / kOutlineScale, 1 / kOutlineScale).map(path);
}

// Distance from the origin to the nearest point of the segment from a to b. For (-3, 4) to (3, 4),
// t is 18 / 36 = 0.5 and the distance 4, though both ends are 5 away. The 1e-12 keeps a segment of
// no length from dividing by zero.
double distanceToSegment(QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double t = std::clamp(-QPointF::dotProduct(a, d) / std::max(QPointF::dotProduct(d, d), 1e-12), 0.0, 1.0);
    const QPointF p = a + t * d;
    return std::hypot(p.x(), p.y());
}

RunOutEtching::Look::Shade flat(double white, double opacity)
{
    return RunOutEtching::Look::Shade::flat(Color::white(white, opacity));
}

RunOutEtching::Look::Shade flat(double r, double g, double b, double opacity)
{
    return RunOutEtching::Look::Shade::flat(Color::rgb(r, g, b, opacity));
}

}  // namespace

std::vector<double> RunOutEtching::Look::offsets() const
{
    std::vector<double> out;
    for (const Layer& l : layers) out.push_back(l.offset);
    return out;
}

// The metal gradients are set in the letter's own coordinates, so they turn with each letter. At
// size 4 they run from y = -3 to y = 1.
ShapeStyle RunOutEtching::Look::Shade::shading(double fontSize) const
{
    auto metal = [fontSize](Color top, Color middle, Color bottom) {
        // From near the top of the letters down to below the baseline (y grows downward here).
        return ShapeStyle(LinearGradient{Gradient{{top, 0}, {middle, 0.55}, {bottom, 1}},
                                         GradientPoint(QPointF(0, -0.75 * fontSize)),
                                         GradientPoint(QPointF(0, 0.25 * fontSize))});
    };
    switch (kind) {
    case Kind::color: return color;
    case Kind::gold:
        return metal(Color::rgb255(244, 222, 166), Color::rgb255(214, 173, 102), Color::rgb255(164, 122, 56));
    case Kind::silver:
        return metal(Color::rgb255(238, 240, 243), Color::rgb255(185, 189, 196), Color::rgb255(127, 132, 140));
    }
    return color;
}

bool RunOutEtching::shows(const PlayerState& state, const EtchingPreviewValue& preview)
{
    std::optional<QString> text;
    std::optional<EtchStyle> style;
    // The preview is an optional within an optional. An empty outer one means no preview, so the
    // state decides; a set outer one with nothing inside previews a record without etching, and
    // the result is false.
    if (!preview) {
        text = state.etching;
        style = state.etchStyle;
    } else if (*preview) {
        text = (*preview)->text;
        style = (*preview)->style;
    }
    return text && style && *style != EtchStyle::off && !text->isEmpty();
}

// Layers are painted in list order, with the face last at offset 0. Offsets are fractions of the
// font size, and a negative one moves away from the record's centre, so the dark edge lies towards
// the rim and the light edge towards the label. The font size of 4 is only a start, since the
// layout sets its own.
RunOutEtching::Look RunOutEtching::look(EtchStyle style, bool monochrome)
{
    using Kind = Look::Shade::Kind;
    const Font mono = Font::system(4, FontWeight::semibold, FontDesign::monospaced);
    Look look;
    switch (style) {
    case EtchStyle::scratched:
        look = {Font::custom(QStringLiteral("BradleyHandITCTT-Bold"), 4), 1.08, 0.05, false, true,
                {{flat(0, 0.75), -0.12}, {flat(1, 0.12), 0.1}, {flat(0.84, 0.84, 0.87, 0.62), 0}}};
        break;
    case EtchStyle::gold:
        look = {Font::custom(QStringLiteral("SnellRoundhand"), 4), 1.25, 0.02, false, false,
                {{flat(1, 0.91, 0.75, 0.16), 0.1}, {flat(0, 0.5), -0.1}, {{Kind::gold, {}}, 0}}};
        break;
    case EtchStyle::silver:
        look = {Font::custom(QStringLiteral("SnellRoundhand"), 4), 1.25, 0.02, false, false,
                {{flat(0.9, 0.94, 1.0, 0.2), 0.1}, {flat(0, 0.5), -0.1}, {{Kind::silver, {}}, 0}}};
        break;
    case EtchStyle::faint: look = {mono, 0.92, 0.06, true, false, {{flat(0.59, 0.59, 0.63, 0.35), 0}}}; break;
    case EtchStyle::stamped:
    // Off shares the stamped look so that every style yields one; shows has already turned it away
    // before body gets here.
    case EtchStyle::off:
        look = {mono, 0.92, 0.06, true, false,
                {{flat(0, 0.85), -0.1}, {flat(1, 0.26), 0.1}, {flat(0.5, 0.5, 0.54, 0.62), 0}}};
        break;
    }
    // Replacing the layers also drops their offsets, so the fitting measures only the one layer
    // that is drawn.
    if (monochrome) look.layers = {{flat(1, style == EtchStyle::faint ? 0.2 : 0.45), 0}};
    return look;
}

// Folds the text's code points into 0 to 10006. "AB" gives 31 * 65 + 66 = 2081.
int RunOutEtching::seed(const QString& text)
{
    int h = 0;
    for (char32_t u : text.toUcs4()) h = int((31 * qint64(h) + qint64(u)) % 10007);
    return h;
}

// Derives a repeatable wobble from the text alone, so redraws and repeated layouts agree. The
// fractional part of a scaled sine, less a half, gives a lift within 0.15 of the font size and a
// lean within 6.5 degrees either way. Even and odd multipliers keep the two apart.
std::vector<RunOutEtching::Jitter> RunOutEtching::jitters(const QString& text, int count)
{
    const double s = seed(text) * 78.233;
    std::vector<Jitter> out;
    for (int i = 0; i < count; ++i) {
        const double a = std::sin(2 * i * 12.9898 + s) * 43758.5453;
        const double b = std::sin((2 * i + 1) * 12.9898 + s) * 43758.5453;
        out.push_back({(a - std::floor(a) - 0.5) * 0.3, (b - std::floor(b) - 0.5) * 13});
    }
    return out;
}

RunOutEtching::Layout RunOutEtching::Layout::make(const QString& text, const Look& look, double fontSize, double radius)
{
    Layout layout;
    layout.fontSize = fontSize;
    layout.radius = radius;
    // Written as negated comparisons so that NaN is turned away too; the layout then has no
    // glyphs.
    if (!(fontSize > 0) || !std::isfinite(fontSize) || !(radius > 0)) return layout;

    TextParams params;
    params.font = look.font.withSize(fontSize);
    params.tracking = look.tracking * fontSize;
    params.uppercased = look.uppercased;
    // Shapes the text as one line without limits; bending it round the circle comes afterwards.
    const TextLayout line = TextLayout::make(text, params, QSizeF(infinity, infinity));
    const double width = line.size().width();

    int count = 0;
    for (const TextLayout::Glyphs& g : line.glyphs()) count += int(g.run.glyphIndexes().size());
    const std::vector<Jitter> jitter = look.jitters ? jitters(text, count) : std::vector<Jitter>{};

    const double room = 2 * std::numbers::pi * radius * 0.86;  // the text covers at most 86 % of the circle
    // At radius 25 the room is about 135, so text 200 wide is squeezed to 0.68. Widths up to 1
    // count as 1, which avoids dividing by zero.
    layout.squeeze = width > 1 ? std::min(1.0, room / width) : std::min(1.0, room);

    int j = 0;
    for (const TextLayout::Glyphs& g : line.glyphs()) {
        const QRawFont font = g.run.rawFont();
        const QList<quint32> indexes = g.run.glyphIndexes();
        const QList<QPointF> positions = g.run.positions();
        const QList<QPointF> advances = font.advancesForGlyphIndexes(indexes, QRawFont::UseDesignMetrics);
        // The index j runs on across font runs and counts glyphs without an outline too, so it
        // stays in step with the jitter list. A space draws nothing, yet its width still separates
        // its neighbours.
        for (int i = 0; i < indexes.size(); ++i, ++j) {
            const QPainterPath outline = outlineOf(font, indexes[i]);
            if (outline.isEmpty()) continue;
            Glyph glyph;
            glyph.outline = outline;
            glyph.advance = i < advances.size() ? advances[i].x() : 0;
            const double centre = positions[i].x() + glyph.advance / 2;
            // The middle of the text lands at angle 0, the top of the record. At radius 25 and
            // width 50, a glyph centred at 5 gets -20 / 25 = -0.8 radians, to the left of the top.
            glyph.angle = (centre - width / 2) * layout.squeeze / radius;
            if (std::size_t(j) < jitter.size()) {
                glyph.lift = jitter[std::size_t(j)].lift;
                glyph.lean = jitter[std::size_t(j)].lean;
            }
            layout.glyphs.push_back(std::move(glyph));
        }
    }
    return layout;
}

// The transforms apply from left to right: centre the glyph on its advance and shift it by the
// layer's offset, squeeze it, lean it, move it out to the radius, then turn it about the record's
// centre. Leaning has to come before the move outward, or it would swing the letter along the
// circle instead of tilting it in place.
QTransform RunOutEtching::Layout::placement(const Glyph& glyph, double offset) const
{
    // Glyph outlines here are already y-down, so the letters stand outward without a mirror.
    QTransform rotateLean, rotateAngle;
    rotateLean.rotate(glyph.lean);
    rotateAngle.rotateRadians(glyph.angle);
    return QTransform::fromTranslate(-glyph.advance / 2, offset * fontSize) * QTransform::fromScale(squeeze, 1) *
           rotateLean * QTransform::fromTranslate(0, -(radius + glyph.lift * fontSize)) * rotateAngle;
}

// Finds the nearest and farthest reach of the letters' boxes over all layer offsets, or nothing if
// no glyph has an area.
std::optional<RunOutEtching::Layout::Extent> RunOutEtching::Layout::extent(const std::vector<double>& offsets) const
{
    double inner = std::numeric_limits<double>::infinity();
    double outer = -std::numeric_limits<double>::infinity();
    bool any = false;
    for (const Glyph& g : glyphs) {
        const QRectF box = g.outline.boundingRect();
        if (box.isNull() || box.isEmpty()) continue;
        for (double offset : offsets) {
            const QTransform t = placement(g, offset);
            const QPointF c[4] = {t.map(box.topLeft()), t.map(box.topRight()), t.map(box.bottomRight()),
                                  t.map(box.bottomLeft())};
            for (int i = 0; i < 4; ++i) {
                outer = std::max(outer, std::hypot(c[i].x(), c[i].y()));
                // The farthest point of a box is a corner, but the nearest can lie midway along an
                // edge, so whole edges are measured here.
                inner = std::min(inner, distanceToSegment(c[i], c[(i + 1) % 4]));
            }
            any = true;
        }
    }
    if (!any) return std::nullopt;
    return Extent{inner, outer};
}

// Finds a size and radius that keep the letters between the label and radius 30. The first layout
// measures the band they cover, a second shrinks it if it is too deep, and the last puts the
// innermost edge on the floor. With label radius 21 the floor is 21.32 and the room 8.53; a band
// of 10 would shrink size 5.25 to about 4.48.
RunOutEtching::Layout RunOutEtching::fitted(const QString& text, const Look& look, double baseSize, double labelRadius)
{
    double fontSize = baseSize * look.scale;
    const double floor = labelRadius + 0.32;
    const double room = (30 - labelRadius - 0.3) * 0.98;
    // No room between the label and the run-out's outer edge: a zero or negative size would mirror
    // the text or fail, so nothing is laid out.
    if (!(room > 0) || !(fontSize > 0)) return Layout{{}, std::max(fontSize, 0.0), floor, 1};

    const std::vector<double> offsets = look.offsets();
    Layout last = Layout::make(text, look, fontSize, 0.5 * fontSize + floor);
    const std::optional<Layout::Extent> e1 = last.extent(offsets);
    if (!e1) return last;
    double lastInner = e1->inner;
    const double band = e1->outer - e1->inner;
    const double fit = band > 0 ? room / band : 1;
    if (fit < 1) {
        fontSize *= fit;
        // The distance from the inner edge to the baseline shrinks with the type, so it is scaled
        // before the floor is added.
        Layout l2 = Layout::make(text, look, fontSize, (last.radius - e1->inner) * fit + floor);
        const std::optional<Layout::Extent> e2 = l2.extent(offsets);
        lastInner = e2 ? e2->inner : e1->inner;
        last = std::move(l2);
    }
    // Lays the text out afresh rather than shifting it, because the squeeze and the angles depend
    // on the radius.
    return Layout::make(text, look, fontSize, floor + last.radius - lastInner);
}

// Paints a soft dark ring behind the letters and expects the origin at the record's centre. For
// label radius 21 and size 4 it is full from 20.5 to 27.1 and fades out over 1.5 on both sides.
// Stops are fractions of R, held at 0 or more for small labels.
void RunOutEtching::drawBacking(GraphicsContext& context, double fontSize, double labelRadius)
{
    const double inner = labelRadius - 0.5;
    const double outer = labelRadius + 1.4 * fontSize + 0.5;
    const double R = outer + 1.5;
    if (!(R > 0)) return;
    context.fill(RecordCanvas::circle(R),
                 RadialGradient{Gradient::ofStops({{Color::clear(), std::max(0.0, (inner - 1.5) / R)},
                                                   {Color::black().opacity(0.55), std::max(0.0, inner / R)},
                                                   {Color::black().opacity(0.55), outer / R},
                                                   {Color::clear(), 1}}),
                                GradientPoint(QPointF(0, 0)), 0, R});
}

void RunOutEtching::draw(GraphicsContext& context, QSizeF size, const Layout& layout, const Look& look, bool backed,
                         double labelRadius)
{
    context.scaleBy(RecordCanvas::safeScale(size.width()), RecordCanvas::safeScale(size.height()));
    // Follows the scaling, so the 62 is in record units and moves the origin to the disc's centre.
    context.translateBy(62, 62);
    if (backed) drawBacking(context, layout.fontSize, labelRadius);
    for (const Layout::Glyph& glyph : layout.glyphs) {
        const Path outline(glyph.outline);
        for (const Look::Layer& layer : look.layers) {
            // A fresh copy for each layer keeps the placements from adding up.
            GraphicsContext g = context;
            g.concatenate(layout.placement(glyph, layer.offset));
            g.fill(outline, layer.shade.shading(layout.fontSize));
        }
    }
}

View RunOutEtching::body(const Environment& env) const
{
    const EtchingPreviewValue& preview = env[etchingPreview];
    if (!shows(state, preview)) return EmptyView();
    // The deck option hides the record's own etching but not a preview.
    if (!preview && env[deckOptions].etchStyle == EtchStyle::off) return EmptyView();
    // The fitting room between the label and radius 30 must be positive (see fitted).
    if (!std::isfinite(labelRadius) || 30 - labelRadius - 0.3 <= 0) return EmptyView();

    // Both optionals can be read without a check here, because shows returned true only with text
    // and style present.
    const QString text = preview ? (*preview)->text : *state.etching;
    const EtchStyle style = preview ? (*preview)->style : *state.etchStyle;
    const Look look = RunOutEtching::look(style, env[widgetRenderingMode] != WidgetRenderingMode::fullColor);
    const WidgetFamily family = env[widgetFamily];
    const double baseSize = family == WidgetFamily::systemSmall ? 2.6 : 4.2;
    const Layout layout = fitted(text, look, baseSize, labelRadius);
    const bool large = family == WidgetFamily::systemLarge || family == WidgetFamily::systemExtraLarge;
    // Local copies let the closure hold plain values instead of a pointer to this view, which may
    // be gone when the canvas draws.
    const bool back = backed;
    const double label = labelRadius;
    return Canvas([layout, look, back, label](GraphicsContext& ctx, QSizeF size) {
               draw(ctx, size, layout, look, back, label);
           })
        .opacity(large ? 1.0 : 0.8)
        .allowsHitTesting(false);
}

// Returns groove indices rather than radii, because the caller also uses the index to pick the
// stronger grooves.
std::vector<int> RunOutEtching::grooveRings(double clearInside)
{
    std::vector<int> rings;
    for (int i = 0; i <= 13; ++i) {
        if (grooveRadius(i) >= clearInside) rings.push_back(i);  // false for a NaN bound
    }
    return rings;
}

// A single takes precedence over the theme for the label and scale, while the theme still picks
// the groove pattern. The label is in final units, but grooves are listed at full size and scaled
// afterwards.
RunOutEtching::Outline RunOutEtching::record(const QString& themeID, const DeckCustomization::Options& options,
                                             const PlayerState& state)
{
    const bool classic = json::fromRawValue<ClassicLook>(themeID).has_value();
    double label = 21, scale = 1;
    const double bySize = radius(options.labelSize);
    if (drawsSingle(options, state)) {
        label = 18;
        scale = 7.0 / 12.0;
    } else if (classic) {
        label = 22.32 * bySize / 21;
    } else {
        label = bySize;
    }
    std::vector<Groove> grooves;
    if (classic) {
        // Dividing by the scale turns a clearance of 8 units round the label into full-size units.
        // For a single, 26 / (7/12) is about 44.6, which scales back to 26.
        for (int i : grooveRings((8 + label) / scale)) grooves.push_back({grooveRadius(i), i % 4 == 0 ? 0.07 : 0.035});
    } else {
        for (double r = 30; r <= 58; r += 4) grooves.push_back({r, 0.07});
    }
    Outline outline{62 * scale, label, {}};
    for (Groove g : grooves) {
        g.radius *= scale;
        // Drops grooves the label would cover. On a single, the one at 30 shrinks to 17.5, inside
        // the label's 18, and goes.
        if (g.radius > label) outline.grooves.push_back(g);
    }
    return outline;
}

/*
 * Answers questions about one deck detail by visiting the variant it holds: which deck part it
 * belongs to, what rectangle it covers and whether it equals another. The rectangles are worked
 * out from the detail's own numbers plus fixed margins, without drawing anything, so those margins
 * have to follow the drawing code when a shape changes. Equality and hashing both read fields() of
 * the held kind and must go on doing so, or equal details could hash differently.
 */
#include "Deck/ThemeDetail.h"

#include "Deck/DesignCanvas.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

using D = ThemeDetail;

// Merges a set of lambdas into one object whose call operator is chosen by argument type. The
// visitors below have no catch-all lambda, so a kind added to the variant fails to compile until
// it is handled in them.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};

QRectF circle(QPointF c, double s) { return {c.x() - s, c.y() - s, 2 * s, 2 * s}; }

// CoreGraphics' inset by negative amounts: a standardised frame grown outwards.
QRectF grown(const QRectF& frame, double dx, double dy)
{
    // Normalising first matters for a negative width: x = 10 with width -4 becomes 6 to 10, and
    // growing by 0.8 gives 5.2 to 10.8 instead of shrinking it.
    return frame.normalized().adjusted(-dx, -dy, dx, dy);
}

// User-perceived characters: a base letter with its marks, an emoji sequence, count once each.
int graphemeCount(const QString& text)
{
    if (text.isEmpty()) return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1) ++count;
    return count;
}

}  // namespace

ThemeDetail::ThemeDetail(const ThemeDetail&) = default;
ThemeDetail::ThemeDetail(ThemeDetail&&) noexcept = default;
ThemeDetail& ThemeDetail::operator=(const ThemeDetail&) = default;
ThemeDetail& ThemeDetail::operator=(ThemeDetail&&) noexcept = default;
ThemeDetail::~ThemeDetail() = default;

DeckPart ThemeDetail::part() const
{
    // The kind alone decides the part, and several kinds may share one. A legend is the exception:
    // it carries the part it labels.
    return std::visit(
        Overloaded{
            [](const Key&) { return DeckPart::speedKeys; },
            [](const PianoKeys&) { return DeckPart::speedKeys; },
            [](const TouchStrip&) { return DeckPart::speedKeys; },
            [](const RoundKey&) { return DeckPart::buttons; },
            [](const RoundButton&) { return DeckPart::buttons; },
            [](const Power&) { return DeckPart::power; },
            [](const Knob&) { return DeckPart::knob; },
            [](const Thumbwheel&) { return DeckPart::volume; },
            [](const Slide&) { return DeckPart::switches; },
            [](const Toggle&) { return DeckPart::switches; },
            [](const Lever&) { return DeckPart::switches; },
            [](const Pitch&) { return DeckPart::pitch; },
            [](const VuMeter&) { return DeckPart::meter; },
            [](const Led&) { return DeckPart::lamp; },
            [](const Quad&) { return DeckPart::lamp; },
            [](const Lamp&) { return DeckPart::lamp; },
            [](const Jewel&) { return DeckPart::lamp; },
            [](const Cue&) { return DeckPart::cue; },
            [](const Strobe&) { return DeckPart::strobe; },
            [](const Clamp&) { return DeckPart::clamp; },
            [](const Adapter&) { return DeckPart::adapter; },
            [](const Belt&) { return DeckPart::belt; },
            [](const Plate&) { return DeckPart::plate; },
            [](const Screw&) { return DeckPart::screws; },
            [](const Hinge&) { return DeckPart::hinges; },
            [](const Jack&) { return DeckPart::jack; },
            [](const Grille&) { return DeckPart::grille; },
            [](const Legend& l) { return l.part; },
        },
        kind);
}

QRectF ThemeDetail::bounds() const
{
    // The strobe, the clamp and the belt's loop are placed round the record's centre, so their
    // visitors capture it here.
    const QPointF r0 = DesignCanvas::recordCenter();
    return std::visit(
        Overloaded{
            [](const Knob& k) {
                // The tick radius counts only when there are ticks, since it may be set without
                // any being drawn. The 0.0 keeps the box from turning inside out on negative
                // radii.
                const double a = k.ticks.empty() ? std::max({k.radius, k.skirtRadius, 0.0})
                                                 : std::max({k.radius, k.skirtRadius, k.tickRadius + 0.5});
                return circle(k.center, a);
            },
            [](const Screw& s) { return circle(s.center, 1.3); },
            [](const Key& k) { return grown(k.frame, 0.8, 0.8); },
            [](const Thumbwheel& t) { return grown(t.frame, 0.8, 0.8); },
            [](const Plate& p) { return grown(p.frame, 0, 0.7); },
            [](const TouchStrip& t) { return grown(t.frame, 0, 0.7); },
            [](const VuMeter& v) { return grown(v.frame, 0, 0.7); },
            [r0](const Strobe& s) { return circle(r0, s.radius + s.dot); },
            [](const Cue& c) { return QRectF(c.base.x() - 2.2, c.base.y() - 2.2, 4.4, c.length + 3.8); },
            [r0](const Clamp& c) { return circle(r0, c.radius); },
            [](const Power& p) { return circle(p.center, p.radius + 1.85); },
            [](const Slide& s) {
                // left() and top() are the upper left corner only once the frame is normalised.
                // The 8 points on either side widen the box well beyond the slot.
                const QRectF f = s.frame.normalized();
                return QRectF(f.left() - 8, f.top() - 1.7, f.width() + 16, f.height() + 3.4);
            },
            [](const Toggle& t) {
                // All distances scale together, and the box reaches further below the centre than
                // above it: 6.05 against 2.7 at scale 1.
                const double s = t.scale;
                return QRectF(t.center.x() - 2.7 * s, t.center.y() - 2.7 * s, 5.4 * s, 8.75 * s);
            },
            [](const Led& l) { return circle(l.center, l.radius + 0.45); },
            [r0](const Belt& b) {
                // One box holds both the loop and the pulley, with half the belt's width added to
                // each since the belt is centred on its line.
                return circle(r0, b.radius + b.width / 2).united(circle(b.pulley, b.pulleyRadius + 0.2 + b.width / 2));
            },
            [](const Lever& l) { return QRectF(l.origin.x() - 0.3, l.origin.y() - 8, l.width + 0.6, 10.6); },
            [](const PianoKeys& p) {
                // The last key has no gap after it, hence the subtraction: three keys 6 wide with
                // gap 1 take 20, and the margins make it 22.8.
                return QRectF(p.origin.x() - 1.4, p.origin.y() - 1.4, double(p.count) * (p.keyWidth + p.gap) - p.gap + 2.8,
                              p.keyHeight + 2.4);
            },
            [](const Hinge& h) { return QRectF(h.x, 0, 12, 6.5); },
            [](const RoundKey& k) { return circle(k.center, k.radius + 0.55); },
            [](const Pitch& p) { return QRectF(p.origin.x(), p.origin.y() - 4.4, p.length, 8.3); },
            [](const Adapter& a) { return circle(a.center, a.radius + 1.1); },
            [](const RoundButton& b) { return circle(b.center, b.radius + 0.7); },
            [](const Lamp& l) { return circle(l.center, l.radius + 0.7); },
            [](const Quad& q) { return QRectF(q.center.x() - 5.6, q.center.y() - 4.4, 11.2, 9.4); },
            [](const Jack& j) { return circle(j.center, j.radius + 0.3); },
            [](const Jewel& j) { return circle(j.center, j.radius + 0.9); },
            [](const Grille& g) {
                // Mirrors the layout of grilleHoles and must change with it: hole radius 0.62 and
                // row spacing 0.87 pitch. Five columns at pitch 2 give 8 + 1.24 = 9.24. The
                // shifted odd rows end half a pitch earlier, so they fit inside.
                return QRectF(g.origin.x() - 0.62, g.origin.y() - 0.62, double(g.columns - 1) * g.pitch + 1.24,
                              double(g.rows - 1) * g.pitch * 0.87 + 1.24);
            },
            [](const Legend& l) {
                // An estimate that needs no font: each character counts as 0.55 of the size plus
                // tracking. "STOP" at size 5 with tracking 0.2 gives 4 * 2.95 = 11.8, and the box
                // starts 4 above the baseline.
                const double w = graphemeCount(l.text) * (0.55 * l.size + l.tracking);
                return QRectF(l.baseline.x() - w / 2, l.baseline.y() - 0.8 * l.size, w, l.size);
            },
        },
        kind);
}

bool ThemeDetail::operator==(const ThemeDetail& other) const
{
    // Different kinds are unequal at once. This test also guarantees that the std::get below finds
    // the same kind in `other` and cannot throw.
    if (kind.index() != other.kind.index()) return false;
    return std::visit(
        [&other](const auto& a) {
            using K = std::decay_t<decltype(a)>;
            return sameValue::sameFields(a.fields(), std::get<K>(other.kind).fields());
        },
        kind);
}

void ThemeDetail::hash(ValueHasher& hasher) const
{
    // The index goes in before the fields, so two kinds whose fields happen to hold the same
    // values still feed the hasher different input.
    hasher.combine(kind.index());
    std::visit([&hasher](const auto& a) { hasher.addFields(a.fields()); }, kind);
}

std::size_t ThemeDetail::hashValue() const
{
    ValueHasher hasher;
    hash(hasher);
    return hasher.value();
}

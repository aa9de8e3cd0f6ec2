/*
 * Paints swatches and preset cards into QImages and returns them as pairs of name and image.
 * pictures() walks the enum tables and the preset list and calls one small function per kind,
 * which makes a clear image, a painter and a Seeded generator seeded from the item's own name. The
 * generator goes by reference through the drawing helpers, so one picture is a single run of
 * random numbers: adding or moving a draw shifts the later ones in that picture but leaves other
 * pictures alone. A card is stacked from the bottom up: desk, pattern, mat, turntable, light.
 */
#include "WallpaperArtwork.h"

#include "../InspectorRules.h"
#include "../MatSwatchView.h"

#include "Display/LiveWallpaperPresets.h"

#include <Render.h>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdint>
#include <numbers>

namespace wallpaperArtwork {

namespace {

using Custom = LiveWallpaper::Custom;
using Desk = Custom::Desk;
using Pad = Custom::Pad;
using RecordStyle = Custom::RecordStyle;
using Pattern = Custom::Pattern;
constexpr double pi = std::numbers::pi;

// A small generator of our own, so the pictures never change with the standard library.
class Seeded {
public:
    // The multiplication spreads neighbouring seeds far apart, and the added constant keeps a seed
    // of 0 from giving state 0. Unsigned arithmetic wraps modulo 2^64, which this relies on.
    explicit Seeded(std::uint64_t seed) : state_(seed * 0x9e3779b97f4a7c15ULL + 0x5eedULL) {}
    // Steps a linear congruential generator and returns a value from 0 up to, but not including,
    // 1. The shift drops the 11 weakest bits and leaves 53, as many as a double holds exactly, so
    // dividing by 2^53 loses nothing.
    double next()
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(state_ >> 11) / double(1ULL << 53);
    }
    // Maps next() linearly onto the span from a to b: between(0.6, 1.6) gives 1.1 when next()
    // returns 0.5.
    double between(double a, double b) { return a + (b - a) * next(); }

private:
    std::uint64_t state_;
};

// The hash seed is passed explicitly, so the result does not depend on the per-process seed that
// QHash uses for its tables.
std::uint64_t seedOf(const QString& name) { return qHash(name, 0x51ab); }

QColor rgb(double r, double g, double b, double a = 1) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }

QImage blank(int w, int h)
{
    // A new QImage of this kind has uninitialised pixels, so the fill must come before any
    // painting; areas nobody paints then stay transparent in the PNG.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Fine specks of light and shade over the whole picture.
void texture(QPainter& p, QSizeF size, Seeded& r, int count, double strength)
{
    p.setPen(Qt::NoPen);
    // The count is absolute, so callers derive it from the area to keep the density equal: wood
    // asks for one speck per 20 pixels, 819 on a 128 × 128 swatch and 5000 on a 400 × 250 card.
    for (int i = 0; i < count; ++i) {
        const bool light = r.next() < 0.5;
        // The strength is the upper limit of a speck's opacity; the second random draw picks a
        // value below it, so most of the grain is fainter.
        p.setBrush(light ? rgb(1, 1, 1, strength * r.next()) : rgb(0, 0, 0, strength * r.next()));
        const double d = r.between(0.6, 1.6);
        p.drawEllipse(QRectF(r.between(0, size.width()), r.between(0, size.height()), d, d));
    }
}

// Wood: a lengthwise shading and wavy grain lines.
void wood(QPainter& p, QSizeF size, Seeded& r, QColor light, QColor dark, int lines, double wave)
{
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, light);
    g.setColorAt(1, light.darker(112));
    p.fillRect(QRectF(QPointF(), size), g);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < lines; ++i) {
        // Lines may start a tenth of the height above or below the picture, so that waves also
        // swing in from outside and the edges are not left bare.
        const double y0 = r.between(-0.1, 1.1) * size.height();
        const double phase = r.between(0, 2 * pi);
        const double freq = r.between(1.2, 2.6);
        QColor c = dark;
        c.setAlphaF(float(r.between(0.12, 0.45)));
        p.setPen(QPen(c, r.between(0.6, 2.6)));
        QPainterPath path;
        for (double x = 0; x <= size.width(); x += 2) {
            // The first sine makes freq waves across the width, whatever the size. The second is a
            // smaller ripple tied to pixels, about 126 of them per wave, and its phase is derived
            // from the same draw so that each line differs.
            const double y = y0 + wave * std::sin(phase + freq * 2 * pi * x / size.width()) + 0.3 * wave * std::sin(phase * 3 + x * 0.05);
            if (x == 0) path.moveTo(x, y);
            else path.lineTo(x, y);
        }
        p.drawPath(path);
    }
    texture(p, size, r, int(size.width() * size.height() / 20), 0.08);
}

// Stone: a base, a few soft clouds and veins that wander across.
void stone(QPainter& p, QSizeF size, Seeded& r, QColor base, QColor vein, int veins, double veinWidth)
{
    p.fillRect(QRectF(QPointF(), size), base);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        const QPointF c(r.between(0, size.width()), r.between(0, size.height()));
        const double radius = r.between(0.2, 0.5) * size.width();
        QRadialGradient g(c, radius);
        // The cloud is the base colour made 8 percent lighter or darker. It fades to the same
        // colour at alpha 0, so the rim melts into the base without a tint.
        QColor cloud = r.next() < 0.5 ? base.lighter(108) : base.darker(108);
        g.setColorAt(0, cloud);
        cloud.setAlpha(0);
        g.setColorAt(1, cloud);
        p.setBrush(g);
        p.drawEllipse(c, radius, radius);
    }
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < veins; ++i) {
        QPainterPath path;
        // A vein starts between a tenth left of the picture and 0.4 of the way in, then takes 14
        // steps that always go right by 0.02 to 0.12 of the width. That averages 0.98 of the
        // width, so most veins cross much of the picture while drifting up or down.
        QPointF at(r.between(-0.1, 0.4) * size.width(), r.between(-0.1, 1.1) * size.height());
        path.moveTo(at);
        for (int s = 0; s < 14; ++s) {
            at += QPointF(r.between(0.02, 0.12) * size.width(), r.between(-0.08, 0.08) * size.height());
            path.lineTo(at);
        }
        QColor c = vein;
        c.setAlphaF(float(r.between(0.3, 0.7)));
        p.setPen(QPen(c, r.between(0.4, 1.0) * veinWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
    }
    texture(p, size, r, int(size.width() * size.height() / 30), 0.06);
}

// Planks stand at plus or minus 45 degrees on a slanted grid. On a 128 pixel swatch a plank is 32
// long and 10.7 wide, columns are 16 apart, and each column sits 5.3 lower than the one before.
void herringbone(QPainter& p, QSizeF size, Seeded& r)
{
    p.fillRect(QRectF(QPointF(), size), rgb(0.55, 0.42, 0.28));
    const double len = size.width() / 4, wid = len / 3;
    p.setPen(QPen(rgb(0.35, 0.25, 0.15, 0.6), 0.8));
    // The grid starts two cells before the edge and runs past the far side, since a rotated plank
    // reaches away from its corner. On a swatch the last column begins at 144, beyond the 128
    // pixel width.
    for (int col = -2; col < 10; ++col) {
        for (int row = -2; row < 16; ++row) {
            // The test against 0 also works for the negative indices: -3 % 2 is -1 in C++, which
            // counts as odd.
            const bool left = (col + row) % 2 == 0;
            const QPointF at(col * wid * 1.5, row * wid + col * wid * 0.5);
            p.save();
            p.translate(at);
            p.rotate(left ? 45 : -45);
            // One offset goes to all three channels, so planks differ in brightness and hardly in
            // hue. The painter is saved and restored around each plank so that the rotations do
            // not add up.
            const double tone = r.between(-0.06, 0.06);
            p.setBrush(rgb(0.78 + tone, 0.62 + tone, 0.42 + tone));
            p.drawRect(QRectF(0, 0, len, wid));
            p.restore();
        }
    }
    texture(p, size, r, int(size.width() * size.height() / 20), 0.07);
}

// Covers the area with a base and scatters slightly flattened or stretched dots on it. A
// transparent base paints nothing in the painter's normal mode, which lets travertine put its dots
// over finished stone.
void speckled(QPainter& p, QSizeF size, Seeded& r, QColor base, QColor speck, int count, double largest)
{
    p.fillRect(QRectF(QPointF(), size), base);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        QColor c = r.next() < 0.5 ? speck : base.lighter(115);
        c.setAlphaF(float(r.between(0.3, 0.9)));
        p.setBrush(c);
        const double d = r.between(0.6, largest);
        p.drawEllipse(QRectF(r.between(0, size.width()), r.between(0, size.height()), d, d * r.between(0.6, 1.2)));
    }
}

void paper(QPainter& p, QSizeF size, Seeded& r)
{
    p.fillRect(QRectF(QPointF(), size), rgb(0.95, 0.93, 0.88));
    p.setBrush(Qt::NoBrush);
    // The number of fibres follows the width, not the area: 102 on a swatch and 320 on a card.
    // Their length of 3 to 12 is in pixels and does not grow with the picture.
    for (int i = 0; i < int(size.width() * 0.8); ++i) {
        const QPointF a(r.between(0, size.width()), r.between(0, size.height()));
        const double angle = r.between(0, 2 * pi), l = r.between(3, 12);
        p.setPen(QPen(rgb(0.80, 0.76, 0.70, r.between(0.15, 0.45)), 0.6));
        p.drawLine(a, a + QPointF(l * std::cos(angle), l * std::sin(angle)));
    }
}

// Picks material, colours and amounts for a desk. Line counts and wave heights are fractions of
// the size, so swatch and card match: walnut gets 42 lines with a wave of 6.4 pixels at height
// 128, and 83 lines with 12.5 at height 250.
void drawDesk(QPainter& p, QSizeF size, Desk desk, Seeded& r)
{
    switch (desk) {
    case Desk::walnut: return wood(p, size, r, rgb(0.42, 0.27, 0.17), rgb(0.18, 0.10, 0.05), int(size.height() / 3), size.height() * 0.05);
    case Desk::oak: return wood(p, size, r, rgb(0.86, 0.76, 0.60), rgb(0.55, 0.42, 0.26), int(size.height() / 3), size.height() * 0.04);
    case Desk::ash: return wood(p, size, r, rgb(0.16, 0.15, 0.15), rgb(0.35, 0.33, 0.32), int(size.height() / 3), size.height() * 0.04);
    case Desk::nero: return stone(p, size, r, rgb(0.09, 0.09, 0.10), rgb(0.85, 0.85, 0.85), 5, size.width() / 60);
    case Desk::rosewood: return wood(p, size, r, rgb(0.40, 0.17, 0.12), rgb(0.15, 0.05, 0.03), int(size.height() / 2.5), size.height() * 0.06);
    case Desk::cork: return speckled(p, size, r, rgb(0.76, 0.58, 0.38), rgb(0.45, 0.30, 0.16), int(size.width() * size.height() / 8), size.width() / 40);
    case Desk::herringbone: return herringbone(p, size, r);
    case Desk::slate: return stone(p, size, r, rgb(0.24, 0.26, 0.28), rgb(0.40, 0.42, 0.45), 3, size.width() / 90);
    case Desk::oxblood:
        p.fillRect(QRectF(QPointF(), size), rgb(0.36, 0.10, 0.09));
        return texture(p, size, r, int(size.width() * size.height() / 6), 0.12);
    case Desk::travertine: {
        stone(p, size, r, rgb(0.86, 0.80, 0.70), rgb(0.72, 0.64, 0.52), 4, size.width() / 50);
        return speckled(p, size, r, Qt::transparent, rgb(0.60, 0.52, 0.40), int(size.width() / 2), size.width() / 50);
    }
    // Gives the bare sheet only. The pattern on it is a separate choice, which preset() draws
    // afterwards.
    case Desk::inkpaper: return paper(p, size, r);
    default: {
        // The later desks keep their fixed drawing, with a little grain on it.
        // Strips stand apart in the drawing; in the picture the gaps between them are the wood's shade.
        if (desk == Desk::bamboo) p.fillRect(QRectF(QPointF(), size), rgb(0.62, 0.50, 0.33));
        if (desk == Desk::zebrawood) p.fillRect(QRectF(QPointF(), size), rgb(0.52, 0.43, 0.30));
        if (auto drawing = Inspector::deskDrawing(desk)) {
            // Rendering at half the size and twice the scale gives an image with as many pixels as
            // the target, so a swatch is laid out at 64 points and drawn at 128 pixels. When there
            // is no drawing, just the fill and grain are painted.
            const QImage image = views::render(*drawing, size / 2, 2);
            p.drawImage(QRectF(QPointF(), size), image);
        }
        return texture(p, size, r, int(size.width() * size.height() / 25), 0.06);
    }
    }
}

QImage desk(Desk d)
{
    QImage image = blank(swatchPixels, swatchPixels);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Seeding from the desk's raw value ties the picture to its name, so reordering the enum or
    // adding a desk leaves this one unchanged. A renamed raw value gets new grain.
    Seeded r(seedOf(json::rawValue(d)));
    drawDesk(p, image.size(), d, r);
    return image;
}

QImage pad(Pad m)
{
    QImage image = blank(swatchPixels, swatchPixels);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage(QRectF(0, 0, swatchPixels, swatchPixels), views::render(views::View(MatSwatchView{m}), {swatchPixels / 2.0, swatchPixels / 2.0}, 2));
    Seeded r(seedOf(LiveWallpaper::rawValue(m)));
    // Source-atop paints only where the mat already has pixels and keeps their alpha. With the
    // normal mode the specks would also land on any transparent surround.
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    texture(p, image.size(), r, swatchPixels * swatchPixels / 6, 0.10);
    return image;
}

void drawPattern(QPainter& p, QSizeF size, Pattern pattern, Seeded& r)
{
    const double w = size.width(), h = size.height();
    const QColor ink = rgb(0.16, 0.18, 0.22);
    p.setBrush(Qt::NoBrush);
    switch (pattern) {
    case Pattern::suminagashi: {
        // Rings of ink floated on water, pulled out of round by a current.
        const QPointF c(w * 0.45, h * 0.5);
        // Seventeen rings grow by 4.5 percent of the width each, from 5.8 to 98 pixels on a
        // swatch, so the outer ones run off the picture.
        for (int i = 1; i < 18; ++i) {
            const double radius = i * w * 0.045;
            QPainterPath path;
            for (int k = 0; k <= 180; ++k) {
                const double a = 2 * pi * k / 180;
                // Three broad lobes and seven small ones bend the circle. The i * 0.4 term turns
                // the broad lobes a little from ring to ring, which reads as a current. Step 180
                // returns to the angle of step 0 and closes the ring.
                const double rr = radius * (1 + 0.12 * std::sin(3 * a + i * 0.4) + 0.05 * std::sin(7 * a));
                const QPointF at = c + QPointF(rr * std::cos(a) * 1.2, rr * std::sin(a));
                if (k == 0) path.moveTo(at);
                else path.lineTo(at);
            }
            p.setPen(QPen(i % 2 ? rgb(0.16, 0.18, 0.22, 0.55) : rgb(0.35, 0.40, 0.50, 0.35), w * 0.012));
            p.drawPath(path);
        }
        break;
    }
    case Pattern::enso: {
        // One brush circle, heavy where it starts and dry where it ends.
        const QPointF c(w / 2, h / 2);
        const double radius = w * 0.32;
        p.setPen(Qt::NoPen);
        for (int k = 0; k < 400; ++k) {
            const double t = k / 400.0;
            // Starts at -108 degrees, just left of the top since y points down, and runs clockwise
            // through 0.92 of a turn, about 331 degrees. The remaining 29 degrees are the gap in
            // the circle.
            const double a = -pi * 0.6 + t * 2 * pi * 0.92;
            // The stroke thins from 8.2 percent of the width to 1.2 percent, about 10.5 down to
            // 1.5 pixels on a swatch, with a small jitter for bristles. The dots lie about 0.6
            // pixels apart there, so they merge into one stroke.
            const double width = w * (0.07 * (1 - t) + 0.012) * r.between(0.85, 1.05);
            QColor c2 = ink;
            c2.setAlphaF(float(0.9 - 0.5 * t));
            p.setBrush(c2);
            p.drawEllipse(c + QPointF(radius * std::cos(a), radius * std::sin(a)), width / 2, width / 2);
        }
        break;
    }
    case Pattern::soundfigure: {
        // The still lines of a plate sounding one note (a Chladni figure).
        const int n = 3, m = 5;
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        for (int y = 0; y < int(h); ++y) {
            for (int x = 0; x < int(w); ++x) {
                const double u = x / w, v = y / h;
                const double f = std::cos(n * pi * u) * std::cos(m * pi * v) - std::cos(m * pi * u) * std::cos(n * pi * v);
                // A pixel is inked where the vibration is nearly zero. Swapping u and v flips the
                // sign of f, so the diagonal is always a line; with both n and m odd the other
                // diagonal is too. A larger limit makes thicker lines.
                if (std::abs(f) < 0.06) p.drawRect(QRectF(x, y, 1, 1));
            }
        }
        break;
    }
    case Pattern::contours: {
        // Height lines of a few soft hills.
        struct Hill {
            double x, y, s, a;
        };
        std::vector<Hill> hills;
        // Each hill has a centre, a spread and a height as fractions of the picture, so the
        // heights that are summed below do not depend on its pixel size.
        for (int i = 0; i < 4; ++i) hills.push_back({r.between(0.1, 0.9), r.between(0.1, 0.9), r.between(0.15, 0.35), r.between(0.6, 1.0)});
        p.setPen(Qt::NoPen);
        p.setBrush(rgb(0.45, 0.35, 0.25, 0.8));
        for (int y = 0; y < int(h); ++y) {
            for (int x = 0; x < int(w); ++x) {
                double f = 0;
                for (const Hill& hl : hills) {
                    const double dx = x / w - hl.x, dy = y / h - hl.y;
                    f += hl.a * std::exp(-(dx * dx + dy * dy) / (2 * hl.s * hl.s));
                }
                // The fraction of ten times the height marks a line at each step of 0.1. A height
                // of 0.503 gives 0.03 and is drawn, 0.52 gives 0.2 and is not. Lines come out
                // wider on gentle slopes.
                const double band = f * 10 - std::floor(f * 10);
                if (band < 0.06) p.drawRect(QRectF(x, y, 1, 1));
            }
        }
        break;
    }
    }
}

QImage patternPicture(Pattern pt)
{
    QImage image = blank(swatchPixels, swatchPixels);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Seeded r(seedOf(Inspector::patternImageKey(pt)));
    // Paper and pattern share one generator, so a change to the number of fibres also moves the
    // hills of contours and the jitter of enso.
    paper(p, image.size(), r);
    drawPattern(p, image.size(), pt, r);
    return image;
}

// A record seen from above: the disc, its grooves, a label and the spindle hole.
void drawRecord(QPainter& p, QRectF disc, RecordStyle style, Seeded& r, QColor label)
{
    const QPointF c = disc.center();
    const double radius = disc.width() / 2;
    QPainterPath outline;
    outline.addEllipse(disc);
    p.save();
    // The clip lets each style fill plain rectangles and still end up round.
    p.setClipPath(outline);
    switch (style) {
    case RecordStyle::classic: p.fillRect(disc, rgb(0.06, 0.06, 0.07)); break;
    // The alpha of 0.72 lets what lies beneath show through: the platter on a card, nothing on a
    // swatch.
    case RecordStyle::translucent: p.fillRect(disc, rgb(0.85, 0.45, 0.15, 0.72)); break;
    case RecordStyle::splatter:
        p.fillRect(disc, rgb(0.92, 0.90, 0.86));
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 60; ++i) {
            const QColor colours[] = {rgb(0.85, 0.20, 0.25), rgb(0.10, 0.45, 0.75), rgb(0.10, 0.10, 0.12), rgb(0.95, 0.75, 0.15)};
            p.setBrush(colours[i % 4]);
            const double d = r.between(0.02, 0.09) * disc.width();
            p.drawEllipse(QPointF(r.between(disc.left(), disc.right()), r.between(disc.top(), disc.bottom())), d, d * r.between(0.5, 1.0));
        }
        break;
    case RecordStyle::marble: {
        QImage swirl(disc.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        const QColor a = rgb(0.10, 0.25, 0.45), b = rgb(0.90, 0.88, 0.84);
        for (int y = 0; y < swirl.height(); ++y) {
            for (int x = 0; x < swirl.width(); ++x) {
                const double dx = x - radius, dy = y - radius;
                // Three arms wind outwards, 9 radians from centre to rim. The angle jumps by a
                // full turn at the left, but times 3 that is three whole periods of the sine, so
                // no seam shows. At the centre t is 0.5, an even mix of the two colours.
                const double t = 0.5 + 0.5 * std::sin(std::atan2(dy, dx) * 3 + std::hypot(dx, dy) / radius * 9);
                swirl.setPixelColor(x, y, rgb(a.redF() * t + b.redF() * (1 - t), a.greenF() * t + b.greenF() * (1 - t), a.blueF() * t + b.blueF() * (1 - t)));
            }
        }
        p.drawImage(disc, swirl);
        break;
    }
    case RecordStyle::split:
        p.fillRect(QRectF(disc.left(), disc.top(), disc.width() / 2, disc.height()), rgb(0.10, 0.55, 0.55));
        p.fillRect(QRectF(c.x(), disc.top(), disc.width() / 2, disc.height()), rgb(0.93, 0.50, 0.20));
        break;
    case RecordStyle::picture: {
        QLinearGradient sky(disc.topLeft(), disc.bottomLeft());
        sky.setColorAt(0, rgb(0.98, 0.62, 0.35));
        sky.setColorAt(0.55, rgb(0.85, 0.35, 0.45));
        sky.setColorAt(1, rgb(0.25, 0.20, 0.45));
        p.fillRect(disc, sky);
        p.setPen(Qt::NoPen);
        p.setBrush(rgb(1.0, 0.90, 0.60));
        p.drawEllipse(c + QPointF(0, radius * 0.15), radius * 0.28, radius * 0.28);
        p.setBrush(rgb(0.12, 0.10, 0.25));
        // The ground starts 0.35 of the radius below the centre and hides the lowest part of the
        // sun, which reaches down to 0.43. The rectangle runs past the rim and the clip cuts it.
        p.drawRect(QRectF(disc.left(), c.y() + radius * 0.35, disc.width(), radius));
        break;
    }
    }
    // Grooves, then a sheen across them.
    if (style != RecordStyle::picture) {
        p.setBrush(Qt::NoBrush);
        // Seventeen grooves from 0.38 to 0.94 of the radius, clear of the label at 0.33. A picture
        // record has neither grooves nor label, as its print covers the whole disc.
        for (double rr = radius * 0.38; rr < radius * 0.97; rr += radius * 0.035) {
            p.setPen(QPen(rgb(1, 1, 1, 0.07), std::max(0.6, radius * 0.008)));
            p.drawEllipse(c, rr, rr);
        }
    }
    // Conical stops run anticlockwise from 45 degrees, so the peaks at 0.12 and 0.62 lie opposite
    // each other, near the top and the bottom. First and last stop are equal, which hides the
    // join.
    QConicalGradient sheen(c, 45);
    sheen.setColorAt(0, rgb(1, 1, 1, 0.0));
    sheen.setColorAt(0.12, rgb(1, 1, 1, 0.16));
    sheen.setColorAt(0.25, rgb(1, 1, 1, 0.0));
    sheen.setColorAt(0.5, rgb(1, 1, 1, 0.0));
    sheen.setColorAt(0.62, rgb(1, 1, 1, 0.16));
    sheen.setColorAt(0.75, rgb(1, 1, 1, 0.0));
    sheen.setColorAt(1, rgb(1, 1, 1, 0.0));
    p.fillRect(disc, sheen);
    // Drops the clip and also brings back the caller's pen and brush, so the label has to set its
    // own.
    p.restore();
    if (style != RecordStyle::picture) {
        p.setPen(Qt::NoPen);
        p.setBrush(label);
        p.drawEllipse(c, radius * 0.33, radius * 0.33);
        p.setBrush(rgb(1, 1, 1, 0.25));
        p.drawEllipse(c, radius * 0.33, radius * 0.33 * 0.2);
    }
    p.setBrush(rgb(0.05, 0.05, 0.05));
    p.drawEllipse(c, radius * 0.03, radius * 0.03);
}

QImage record(RecordStyle style)
{
    QImage image = blank(swatchPixels, swatchPixels);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Seeded r(seedOf(json::rawValue(style)));
    // The two pixel inset keeps the smoothed rim from being cut off at the image edge.
    drawRecord(p, QRectF(2, 2, swatchPixels - 4, swatchPixels - 4), style, r, rgb(0.80, 0.18, 0.20));
    return image;
}

// A turntable in the lamp light: plinth, platter, record and arm, placed in the free room.
void drawTurntable(QPainter& p, QSizeF card, const Custom& custom, std::optional<Pad> mat, Seeded& r)
{
    const double side = card.height() * 0.72 * custom.size();
    const QSizeF plinth(side * 1.25, side);
    const double margin = card.height() * 0.08;
    // x and y are shares of the room left after plinth and margins. At size 1 on a 400 × 250 card
    // the plinth is 225 × 180 and the margin 20, so x = 0 puts its left edge at 20 and x = 1 at
    // 155, ending at 380.
    const QPointF origin(margin + custom.x() * (card.width() - plinth.width() - 2 * margin), margin + custom.y() * (card.height() - plinth.height() - 2 * margin));
    const QRectF body(origin, plinth);
    if (mat && *mat != Pad::bare) {
        const QRectF under = body.adjusted(-side * 0.12, -side * 0.12, side * 0.12, side * 0.12);
        // The tile is rendered at twice the size of its place and scaled down when drawn. The mat
        // stands out by 0.12 of the side all round, 21.6 pixels at size 1.
        const QImage tile = views::render(views::View(MatSwatchView{*mat}), under.size(), 2);
        p.save();
        QPainterPath clip;
        clip.addRoundedRect(under, side * 0.05, side * 0.05);
        p.setClipPath(clip);
        p.drawImage(under, tile);
        p.restore();
    }
    // Shadow, plinth, platter, record, arm.
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(0, 0, 0, 0.35));
    p.drawRoundedRect(body.translated(side * 0.03, side * 0.05), side * 0.05, side * 0.05);
    QLinearGradient wood(body.topLeft(), body.bottomRight());
    wood.setColorAt(0, rgb(0.30, 0.20, 0.13));
    wood.setColorAt(1, rgb(0.18, 0.11, 0.07));
    p.setBrush(wood);
    p.drawRoundedRect(body, side * 0.05, side * 0.05);
    // The platter sits left of the plinth's middle, which leaves a strip on the right for the
    // arm's pivot at 1.1 of the side.
    const QPointF centre = body.topLeft() + QPointF(side * 0.52, side * 0.5);
    const double platter = side * 0.44;
    p.setBrush(rgb(0.70, 0.71, 0.73));
    p.drawEllipse(centre, platter, platter);
    // The record takes 95 percent of the platter's radius, so a metal rim stays visible around it.
    drawRecord(p, QRectF(centre - QPointF(platter * 0.95, platter * 0.95), QSizeF(platter * 1.9, platter * 1.9)), custom.recordStyle().value_or(RecordStyle::classic), r,
               rgb(0.85, 0.65, 0.25));
    const QPointF pivot = body.topLeft() + QPointF(side * 1.1, side * 0.18);
    p.setPen(QPen(rgb(0.88, 0.88, 0.90), side * 0.025, Qt::SolidLine, Qt::RoundCap));
    // The arm ends about 0.59 platter radii from the centre, between the label's edge at 0.31 and
    // the record's at 0.95, so it rests on the grooves.
    p.drawLine(pivot, centre + QPointF(platter * 0.55, platter * 0.2));
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(0.80, 0.80, 0.82));
    p.drawEllipse(pivot, side * 0.05, side * 0.05);
}

QImage preset(const LiveWallpaper::Preset& preset)
{
    QImage image = blank(cardWidth, cardHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Seeded r(seedOf(preset.id));
    const auto own = LiveWallpaper::ownParts(preset.look);
    // For these looks neither desk nor light is painted, so the card stays transparent around the
    // mat and turntable.
    const bool seeThrough = preset.look.startsWith(QLatin1String("picture-"));
    if (!seeThrough) {
        // A setting of the preset wins over the part its look brings along; the same holds for the
        // mat below.
        const Desk d = preset.custom.desk().value_or(own.desk);
        drawDesk(p, image.size(), d, r);
        if (d == Desk::inkpaper) drawPattern(p, image.size(), preset.custom.pattern().value_or(Pattern::suminagashi), r);
    }
    drawTurntable(p, image.size(), preset.custom, preset.custom.pad().value_or(own.pad), r);
    if (!seeThrough) {
        // The lamp's warm pool from the top left, and the room's dark beyond it.
        QRadialGradient light(QPointF(cardWidth * 0.2, 0), cardWidth * 0.95);
        light.setColorAt(0, rgb(1.0, 0.85, 0.6, 0.22));
        // The glow is gone 228 pixels from its centre, and from there black rises to 0.35 at 380.
        // Beyond that the gradient keeps its last colour, so the far corner is evenly dark.
        light.setColorAt(0.6, rgb(0, 0, 0, 0.0));
        light.setColorAt(1, rgb(0, 0, 0, 0.35));
        p.fillRect(image.rect(), light);
    }
    return image;
}

}  // namespace

// Goes through the enum tables, so a value added to one gets its picture without a change here.
// Names join a fixed prefix with the raw value or, for patterns, with the key that also seeds the
// drawing.
std::vector<std::pair<QString, QImage>> pictures()
{
    std::vector<std::pair<QString, QImage>> out;
    for (const auto& [d, raw] : json::EnumTable<Desk>::cases) out.emplace_back(QStringLiteral("wallpaper-desk-") + raw, desk(d));
    for (const auto& [m, raw] : json::EnumTable<Pad>::cases) {
        // No mat is drawn by the inspector itself, never looked up.
        if (m != Pad::bare) out.emplace_back(QStringLiteral("wallpaper-pad-") + raw, pad(m));
    }
    for (const auto& [pt, raw] : json::EnumTable<Pattern>::cases) out.emplace_back(QStringLiteral("wallpaper-pattern-") + Inspector::patternImageKey(pt), patternPicture(pt));
    for (const auto& [s, raw] : json::EnumTable<RecordStyle>::cases) out.emplace_back(QStringLiteral("wallpaper-record-") + raw, record(s));
    for (const auto& pr : LiveWallpaper::presets()) out.emplace_back(QStringLiteral("wallpaper-preset-") + pr.id, preset(pr));
    return out;
}

}  // namespace wallpaperArtwork

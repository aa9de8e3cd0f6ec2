/*
 * Carries colours from encoded sRGB through linear light to OKLCH and back, and builds the choice
 * of record colours on that. color() is the way out to the screen: it maps into the gamut, clamps
 * and encodes. vividColors() ranks the cover's colours, and accentColor() relies on that order,
 * taking the first entry as the leading colour. CoverSample::make() shrinks the cover and sends
 * its averages through the same conversions.
 */
#include "Record/OKLCH.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;

struct Lab {
    double l, a, b;
};

// Polar to rectangular form. Hues a whole turn apart give the same point, so 370° needs no
// wrapping here.
Lab lab(const OKLCH& c)
{
    const double h = c.h / kDegrees;
    return {c.l, c.c * std::cos(h), c.c * std::sin(h)};
}

double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }

// x mod 360 in 0..<360, also for the negative hues a look may type in.
double wrapDegrees(double x)
{
    // fmod keeps the sign of x: -30 stays -30 and becomes 330 below.
    const double r = std::fmod(x, 360);
    return r < 0 ? r + 360 : r;
}

}  // namespace

// Negative input takes the straight branch, so pow never sees a negative base, which would give
// NaN.
double srgbToLinear(double x) { return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4); }

double linearToSRGB(double x) { return x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1 / 2.4) - 0.055; }

// Without the tolerance, rounding alone could push a colour on the gamut's edge, such as white,
// into a needless chroma search.
bool LinearRGB::inGamut() const
{
    return std::min({red, green, blue}) >= -0.0005 && std::max({red, green, blue}) <= 1.0005;
}

OKLCH OKLCH::fromRGB(double red, double green, double blue)
{
    const double r = srgbToLinear(red), g = srgbToLinear(green), b = srgbToLinear(blue);
    // The cube roots of three mixes of linear light are mixed again into lightness and two colour
    // axes. Each row here sums to 1, so white gives l = m = s = 1 and a lightness of about 1.
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    const double L = 0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s;
    const double A = 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s;
    const double B = 0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s;
    double c = std::sqrt(A * A + B * B);
    // Written as a negation so that a NaN chroma also becomes 0, which then gives hue 0.
    if (!(c > 0)) c = 0;
    double h = c > 0 ? std::atan2(B, A) * kDegrees : 0;
    if (h < 0) h += 360;
    return {L, c, h};
}

LinearRGB OKLCH::linearRGB() const
{
    const Lab x = lab(*this);
    const double l_ = x.l + 0.3963377774 * x.a + 0.2158037573 * x.b;
    const double m_ = x.l - 0.1055613458 * x.a - 0.0638541728 * x.b;
    const double s_ = x.l - 0.0894841775 * x.a - 1.2914855480 * x.b;
    // A general power keeps the sign of negative components, as the cube of a real must.
    const double l = std::pow(l_, 3), m = std::pow(m_, 3), s = std::pow(s_, 3);
    return {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
            -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
            -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
}

// Bisects between grey and the given chroma; 16 halvings leave an error below c / 65536. lo moves
// only to chromas that passed the test. A lightness of 1.2 has none that pass, so it ends as a
// grey still out of range, which color() clamps.
OKLCH OKLCH::gamutMapped() const
{
    if (linearRGB().inGamut()) return *this;
    double lo = 0, hi = c;
    for (int i = 0; i < 16; ++i) {
        const double mid = (lo + hi) / 2;
        if (OKLCH{l, mid, h}.linearRGB().inGamut()) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return {l, lo > 0 ? lo : 0, h};
}

views::Color OKLCH::color() const
{
    const LinearRGB rgb = gamutMapped().linearRGB();
    return views::Color::rgb(linearToSRGB(clamp01(rgb.red)), linearToSRGB(clamp01(rgb.green)),
                             linearToSRGB(clamp01(rgb.blue)));
}

// Measured on the rectangular axes, so hues 359° and 1° come out close together.
double OKLCH::distance(const OKLCH& to) const
{
    const Lab x = lab(*this), y = lab(to);
    return std::sqrt((x.l - y.l) * (x.l - y.l) + (x.a - y.a) * (x.a - y.a) + (x.b - y.b) * (x.b - y.b));
}

OKLCH OKLCH::dodazRange() const
{
    OKLCH out = *this;
    // Hues from 45° to 115° are kept lighter than the rest. At hue 90, lightness 0.5 and chroma
    // 0.05 become 0.76 and 0.12. The gamut mapping at the end may lower the chroma below that
    // floor again.
    if (h >= 45 && h <= 115) {
        out.l = std::clamp(l, 0.76, 0.80);
        out.c = std::max(c, 0.12);
    } else {
        out.l = std::clamp(l, 0.58, 0.72);
        out.c = std::max(c, 0.13);
    }
    return out.gamutMapped();
}

std::vector<OKLCH> vividColors(const std::vector<ArtworkColor>& colors)
{
    static constexpr double weights[] = {0.5, 0.3, 0.2};
    struct Candidate {
        OKLCH color;
        double weight;
    };
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < colors.size() && i < 3; ++i) {
        const OKLCH c = OKLCH::fromRGB(colors[i].red, colors[i].green, colors[i].blue);
        // A dropped colour still uses up its rank: after a grey first colour, the second keeps the
        // weight 0.3.
        if (c.c < 0.04) continue;
        candidates.push_back({c, weights[i]});
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        // The root softens the rank: a second colour of chroma 0.13 scores 0.0712 and beats a
        // first of 0.10 with 0.0707. Equal scores keep the cover's order.
        return a.color.c * std::sqrt(a.weight) > b.color.c * std::sqrt(b.weight);
    });
    std::vector<OKLCH> out;
    for (const Candidate& c : candidates) out.push_back(c.color);
    return out;
}

std::optional<OKLCH> accentColor(const std::vector<OKLCH>& vivid)
{
    if (vivid.empty()) return std::nullopt;
    const OKLCH first = vivid.front();
    for (std::size_t i = 1; i < vivid.size(); ++i) {
        // The shorter way round the hue circle: 350° and 10° give 200 - 180 = 20, too close to
        // count as apart.
        const double apart = std::abs(wrapDegrees(vivid[i].h - first.h + 540) - 180);
        if (apart > 25) return vivid[i];
    }
    double hue = wrapDegrees(first.h + 35);
    // A turn that lands between 95° and 130° is made the other way instead: 70° would reach 105°,
    // so it becomes 35°.
    if (hue >= 95 && hue <= 130) hue = wrapDegrees(first.h + 325);
    return OKLCH{first.l, std::max(first.c, 0.0), hue};
}

std::optional<CoverSample> CoverSample::make(const std::optional<QImage>& artwork)
{
    if (!artwork || artwork->isNull()) return std::nullopt;
    // Premultiplied over transparent black, so transparent parts of the cover count as black.
    QImage bitmap(24, 24, QImage::Format_RGBA8888_Premultiplied);
    bitmap.fill(Qt::transparent);
    {
        // Scaling in one step averages the whole cover into each pixel instead of sampling a few.
        const QImage small = artwork->convertToFormat(QImage::Format_RGBA8888_Premultiplied)
                                 .scaled(24, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (small.isNull()) return std::nullopt;
        QPainter painter(&bitmap);
        painter.drawImage(QPoint(0, 0), small);
    }
    double luminance = 0, ringR = 0, ringG = 0, ringB = 0;
    int ring = 0;
    for (int y = 0; y < 24; ++y) {
        const uchar* row = bitmap.constScanLine(y);
        for (int x = 0; x < 24; ++x) {
            const double r = row[4 * x] / 255.0, g = row[4 * x + 1] / 255.0, b = row[4 * x + 2] / 255.0;
            luminance += 0.2126 * srgbToLinear(r) + 0.7152 * srgbToLinear(g) + 0.0722 * srgbToLinear(b);
            // Distance from the centre as a fraction of the side, 0.5 being the inscribed circle.
            // The grid is fixed, so some pixels always fall in the ring and the division by ring
            // holds.
            const double d = std::hypot(x + 0.5 - 12, y + 0.5 - 12) / 24;
            if (d >= 0.38 && d <= 0.5) {
                ringR += r;
                ringG += g;
                ringB += b;
                ++ring;
            }
        }
    }
    // Luminance is averaged in linear light over all 576 pixels, the ring in encoded values that
    // fromRGB() linearises afterwards.
    return CoverSample{luminance / 576, OKLCH::fromRGB(ringR / ring, ringG / ring, ringB / ring)};
}

/*
 * Paints a theme's deck artwork in code: the full-canvas backdrop and the part images that
 * partImages collects by name. The palette gives a Look and the asset name or category gives a
 * Material; surface turns both into pixels, and backdrop then adds the motif, the shading and the
 * turntable or cassette hardware in that order. The grain and the motif are seeded from the asset
 * name, so a theme's picture repeats from run to run. Layout numbers are mostly in canvas units
 * and are multiplied by scale, through px or a painter transform, while line widths and small
 * offsets are often plain pixels.
 */
#include "ThemeArt.h"

#include "Deck/DesignCanvas.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace themeArt {
namespace {

// ---- Seeded noise ----

std::uint64_t fnv1a(const QString& text)
{
    // FNV-1a over the UTF-8 bytes, wrapping modulo 2^64. The result depends on nothing but the
    // text, whereas qHash promises no stable value between Qt versions; a changed hash would give
    // every theme another grain and motif. An empty text returns this starting value.
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (char c : text.toUtf8()) {
        h ^= std::uint8_t(c);
        h *= 0x100000001b3ULL;
    }
    return h;
}

// SplitMix64: the state steps by an odd constant and the output is scrambled from it, so a seed of
// zero works as well as another. Inserting or removing a draw shifts the values that all later
// draws receive.
struct SplitMix {
    std::uint64_t state;
    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // The top 53 bits fit a double exactly, so the result lies in [0, 1) and cannot round up to 1.
    double unit() { return double(next() >> 11) / double(1ULL << 53); }
    double range(double a, double b) { return a + (b - a) * unit(); }
};

// Smooth value noise on a lattice hashed with the seed, in [0, 1].
class Noise {
public:
    explicit Noise(std::uint64_t seed) : seed_(seed) {}
    double at(double x, double y) const
    {
        // Rounding down rather than towards zero keeps the offset within [0, 1) for negative input
        // too: x −0.25 gives cell −1 and offset 0.75.
        const double fx = std::floor(x), fy = std::floor(y);
        const int ix = int(fx), iy = int(fy);
        const double tx = smooth(x - fx), ty = smooth(y - fy);
        const double a = lattice(ix, iy), b = lattice(ix + 1, iy), c = lattice(ix, iy + 1), d = lattice(ix + 1, iy + 1);
        // Blends the upper corners a and b by tx, the lower corners c and d by tx, then the two
        // results by ty. At whole coordinates both weights are 0 and the value is exactly the
        // lattice value a.
        return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
    }
    double fractal(double x, double y, int octaves) const
    {
        // Each octave has half the strength of the one before. Dividing by the summed strengths
        // keeps the result in [0, 1]: three octaves give a norm of 0.5 + 0.25 + 0.125 = 0.875. At
        // least one octave is needed, as zero would divide 0 by 0.
        double sum = 0, amp = 0.5, norm = 0;
        for (int i = 0; i < octaves; ++i) {
            sum += amp * at(x, y);
            norm += amp;
            // A factor slightly off 2 keeps the finer lattice from lining up with the coarser one
            // at every cell.
            x *= 2.03;
            y *= 2.03;
            amp *= 0.5;
        }
        return sum / norm;
    }

private:
    // The slope is 0 at both ends, so neighbouring cells join without a visible crease. An offset
    // of 0.25 becomes 0.0625 × 2.5 = 0.156.
    static double smooth(double t) { return t * t * (3 - 2 * t); }
    double lattice(int x, int y) const
    {
        // The casts to unsigned make negative cells wrap in a defined way, and the different
        // multipliers for x and y make (1, 2) and (2, 1) hash apart.
        std::uint64_t h = seed_ ^ (std::uint64_t(std::uint32_t(x)) * 0x9E3779B97F4A7C15ULL) ^
                          (std::uint64_t(std::uint32_t(y)) * 0xC2B2AE3D27D4EB4FULL);
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        return double(h >> 11) / double(1ULL << 53);
    }
    std::uint64_t seed_;
};

// ---- Colours ----

QColor qc(const views::Color& c) { return c.toQColor(); }

// t 0 gives a and t 1 gives b. The result is opaque whatever alpha the inputs have, and t is not
// clamped, so callers pass a value within [0, 1] or go through lerp.
QColor mix(QColor a, QColor b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t), 1.0f);
}

// The weights sum to 1, so black gives 0 and white 1. They are applied to the stored components
// without linearising, and the thresholds in lookOf are on that scale.
double luminance(QColor c) { return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF(); }

// The body colour of a deck: its palette says which way the text goes, so a light text sits on a
// body as dark as the buttons, and a dark text on a body lit from the button colour.
struct Look {
    QColor body;
    QColor accent;
    // The armboard colour, or the body darkened by 30 percent when the theme has no arm.
    QColor trim;
    // True when the palette's text is light. It also sets how strong highlights and shadows are
    // drawn later on.
    bool dark;
};

// Each value picks a branch in surface. Lacquer, acrylic, glaze and pressing also receive a gloss
// band in lightAndShape, and movement and future receive a motif.
enum class Material { wood, lacquer, brushed, anodised, stone, marble, onyx, glaze, painted, leather, tweed, carbon,
                      hammertone, titanium, acrylic, satin, gilt, metal, future, movement, pressing, cassette };

// The material each asset is made of; the deck body's colour comes from the row's own palette.
Material materialOf(const Theme& t)
{
    // Asset names are tried before the category, so a theme of the wood category whose asset is
    // "marble" is painted as marble. A name belongs here when its category's default below would
    // give the wrong material.
    static const std::vector<std::pair<const char*, Material>> byAsset = {
        {"gloss", Material::lacquer}, {"milano", Material::lacquer}, {"verde", Material::lacquer},
        {"enamel", Material::lacquer}, {"oxlacquer", Material::lacquer}, {"guriScroll", Material::lacquer},
        {"eggshellDeco", Material::lacquer}, {"najeonLacquer", Material::lacquer}, {"blackPolish", Material::lacquer},
        {"ebonyPique", Material::lacquer}, {"flinquePlum", Material::lacquer}, {"fallboardMahogany", Material::lacquer},
        {"japannedTin", Material::lacquer}, {"linear", Material::brushed}, {"monolith", Material::brushed},
        {"instrument", Material::brushed}, {"sterlingSalver", Material::brushed}, {"clubmatte", Material::anodised},
        {"midnight", Material::anodised}, {"rose", Material::anodised}, {"gunmetal", Material::anodised},
        {"concrete", Material::stone}, {"travertine", Material::stone}, {"slate", Material::stone},
        {"sandstone", Material::stone}, {"marble", Material::marble}, {"marquina", Material::marble},
        {"alpi", Material::marble}, {"onyx", Material::onyx}, {"porcelain", Material::glaze}, {"tenmoku", Material::glaze},
        {"saddle", Material::leather}, {"vellumLimp", Material::leather}, {"halfCalf", Material::leather},
        {"bridleBlack", Material::leather}, {"tweed", Material::tweed}, {"carbon", Material::carbon},
        {"hammertone", Material::hammertone}, {"titanium", Material::titanium}, {"acrylic", Material::acrylic},
        {"splatter", Material::acrylic}, {"flaconCut", Material::acrylic}, {"duchesseSatin", Material::satin},
        {"waterGilt", Material::gilt}, {"verdigris", Material::metal}, {"clay", Material::painted},
        {"pop", Material::painted}, {"signal", Material::painted}, {"macassar", Material::wood},
        {"blackash", Material::wood}};
    for (const auto& [asset, m] : byAsset)
        if (t.assetName == QLatin1String(asset)) return m;
    switch (t.category) {
    case Theme::Category::wood: return Material::wood;
    case Theme::Category::retro: return Material::painted;
    case Theme::Category::glaze: return Material::glaze;
    case Theme::Category::atelier: return Material::lacquer;
    case Theme::Category::future: return Material::future;
    case Theme::Category::movement: return Material::movement;
    case Theme::Category::coloredDodaz: return Material::pressing;
    case Theme::Category::cassette: return Material::cassette;
    default: return Material::painted;
    }
}

Look lookOf(const Theme& t)
{
    const QColor text = qc(t.palette.text);
    const QColor button = qc(t.palette.button);
    const QColor edge = qc(t.palette.buttonEdge);
    // The text decides which way the body goes. A button on the right side of the threshold lends
    // its colour, nudged towards its edge; otherwise the body is made from the secondary text,
    // pushed 70 percent to black or 72 percent to white, so that the text still stands out when
    // the button is close to it in brightness.
    const bool dark = luminance(text) > 0.5;
    QColor body;
    if (dark)
        body = luminance(button) < 0.45 ? mix(button, edge, 0.15) : mix(qc(t.palette.secondaryText), Qt::black, 0.7);
    else
        body = luminance(button) > 0.5 ? mix(button, edge, 0.1) : mix(qc(t.palette.secondaryText), Qt::white, 0.72);
    if (t.layout.isCassette()) {
        // A cassette's secondary text is its ink tinted by the body: three parts of every ten.
        const QColor second = qc(t.palette.secondaryText);
        // Solves s = 0.7 × ink + 0.3 × body for the body, one channel at a time. With ink 0.2 and
        // s 0.35 the body is (0.35 − 0.14) / 0.3 = 0.7. The clamp catches palettes that do not
        // follow the rule exactly.
        auto part = [](double s, double ink) { return std::clamp((s - 0.7 * ink) / 0.3, 0.0, 1.0); };
        body = QColor::fromRgbF(float(part(second.redF(), text.redF())), float(part(second.greenF(), text.greenF())),
                                float(part(second.blueF(), text.blueF())));
        const bool inkIsDark = luminance(text) < 0.5;
        // The recovered body may still lie too close to the ink. Under dark ink a luminance of 0.4
        // is lifted to 0.4 + 0.6 × 0.6 = 0.76.
        if (inkIsDark && luminance(body) < 0.55) body = mix(body, Qt::white, 0.6);
        if (!inkIsDark && luminance(body) > 0.45) body = mix(body, Qt::black, 0.5);
    }
    const auto arm = t.arm();
    const QColor trim = arm ? qc(arm->armboard) : mix(body, Qt::black, 0.3);
    return {body, qc(t.palette.accent), trim, dark};
}

QRgb shade(QColor c, double f)
{
    // Factors above 1 brighten, so the clamp matters: 0.8 × 1.5 × 255 is 306, of which qRgb would
    // keep the low eight bits and turn a bright channel into 50.
    auto ch = [f](double v) { return std::clamp(int(std::lround(v * f * 255)), 0, 255); };
    return qRgb(ch(c.redF()), ch(c.greenF()), ch(c.blueF()));
}

// Clamps the weight because the noise formulas in surface can leave [0, 1], such as the glaze
// weight, which starts at −0.1.
QRgb lerp(QColor a, QColor b, double t) { return mix(a, b, std::clamp(t, 0.0, 1.0)).rgb(); }

// ---- Materials: a full-size surface of the material, before light and shape ----

QImage surface(const Theme& t, const Look& look, QSize size)
{
    // This format expects an alpha byte of 255 in each pixel; shade and lerp both return opaque
    // values.
    QImage img(size, QImage::Format_RGB32);
    const std::uint64_t seed = fnv1a(t.assetName);
    // The second seed gives a field unrelated to the first, so small grain does not follow the
    // large patches.
    const Noise noise(seed), fine(seed ^ 0xA5A5A5A5ULL);
    SplitMix rng{seed};
    const Material m = materialOf(t);
    // Drawn for all materials, also those that ignore them, and in this order; swapping the draws
    // would change the look of existing themes.
    const double phase = rng.range(0, 6.28), tilt = rng.range(-0.06, 0.06), freq = rng.range(0.9, 1.6);
    const QColor hi = mix(look.body, Qt::white, look.dark ? 0.18 : 0.35);
    const QColor lo = mix(look.body, Qt::black, look.dark ? 0.45 : 0.22);
    // Veins go against the body, light on a dark one and dark on a light one, so they show on
    // both.
    const QColor vein = look.dark ? mix(look.body, Qt::white, 0.55) : mix(look.body, Qt::black, 0.5);
    const int w = size.width(), h = size.height();
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        // One value for the whole row, which shows as faint horizontal lines where a material uses
        // it.
        const double rowGrain = fine.at(0.5, y * 0.9);
        for (int x = 0; x < w; ++x) {
            // Patterns built on u and v stretch with the picture, while those built on x and y
            // keep their grain size in pixels.
            const double u = double(x) / w, v = double(y) / h;
            double f = 1;
            QRgb out;
            switch (m) {
            case Material::wood: {
                // Long grain lines warped by slow noise, with pores along them.
                const double warp = noise.fractal(u * 3, v * 7, 3) * 6;
                // The height holds 13 × freq bands, about 12 to 21. The tilt term shifts them by
                // at most 2.4 half-waves from left to right, and the warp bends them.
                const double ring = std::sin((v * 26 * freq + u * tilt * 40 + warp) * 3.14159 + phase);
                const double streak = 0.5 + 0.5 * ring;
                const double pore = fine.at(x * 0.45, y * 3.2);
                // The comparison counts as 0 or 1, so a pore darkens by a fixed 0.05. The factor
                // stays between about 0.785 and 1.045.
                f = 0.86 + 0.16 * streak * streak - 0.05 * (pore > 0.82) + 0.05 * (noise.at(u * 40, v * 6) - 0.5);
                out = shade(look.body, f);
                break;
            }
            case Material::brushed:
            case Material::titanium:
            case Material::cassette: {
                // The noise changes slowly along x and quickly along y: one cell of the first term
                // is 50 pixels wide but less than a pixel high, which draws long horizontal
                // scratches.
                const double brush = fine.at(x * 0.02, y * 1.7) * 0.6 + fine.at(x * 0.11, y * 2.9) * 0.4;
                f = 0.94 + 0.1 * brush;
                if (m == Material::titanium) {
                    const double heat = u * 0.8 + 0.25 * noise.fractal(u * 2, v * 2, 2);
                    // The hue starts at 0.62 and moves on with heat from left to right. At a heat
                    // of 0.8 it reaches 1.02, which fmod wraps to 0.02, as fromHsvF needs a hue
                    // within [0, 1].
                    const QColor tint = QColor::fromHsvF(float(std::fmod(0.62 + heat * 0.5, 1.0)), 0.35f, 0.75f);
                    out = shade(mix(look.body, tint, 0.45), f);
                } else {
                    out = shade(look.body, f);
                }
                break;
            }
            case Material::anodised:
            case Material::metal:
                f = 0.96 + 0.06 * fine.at(x * 0.6, y * 0.6) + 0.03 * rowGrain;
                // Cubing the noise keeps the accent to scattered patches: 0.5 gives a weight of
                // 0.2, while 0.8 gives 0.82.
                out = m == Material::metal ? lerp(look.body, mix(look.body, look.accent, 0.5),
                                                 std::pow(noise.fractal(u * 5, v * 3, 4), 3) * 1.6)
                                           : shade(look.body, f);
                break;
            case Material::stone:
            case Material::hammertone: {
                const double grit = fine.at(x * 0.7, y * 0.7), clouds = noise.fractal(u * 6, v * 4, 4);
                f = 0.9 + 0.14 * clouds + 0.06 * (grit - 0.5);
                // Replaces the stone factor with a denser pattern between 0.85 and 1.1; the power
                // favours low values, so the bright bumps stand apart.
                if (m == Material::hammertone) f = 0.85 + 0.25 * std::pow(noise.fractal(u * 30, v * 15, 2), 1.5);
                out = shade(look.body, f);
                break;
            }
            case Material::marble:
            case Material::onyx: {
                const double turb = noise.fractal(u * 4, v * 3, 5) * 7;
                // The exponent sets the width of the veins. Where the sine is 0.8, the power 12
                // leaves 0.07, so marble keeps thin lines at the crests, while the power 0.6 gives
                // 0.87 and onyx gets broad bands.
                const double veins = std::pow(std::abs(std::sin((u * 2.3 + v * 1.1) * 6 + turb + phase)), m == Material::onyx ? 0.6 : 12);
                // The shift by 7 reads another stretch of the noise, so the clouds do not trace
                // the turbulence that bends the veins.
                const double cloud = noise.fractal(u * 3 + 7, v * 3, 4);
                if (m == Material::onyx)
                    out = lerp(mix(look.body, Qt::white, 0.35), mix(look.body, QColor(120, 60, 10), 0.45), veins * 0.7 + cloud * 0.3);
                else
                    out = lerp(shade(look.body, 0.95 + 0.1 * cloud), vein, 0.05 + 0.7 * veins * (0.4 + cloud));
                break;
            }
            case Material::glaze: {
                // Pooled glaze: darker where it runs thick, with a few iron specks.
                const double pool = noise.fractal(u * 3, v * 5 + u, 4);
                const double speck = fine.at(x * 0.9, y * 0.9) > 0.93 ? 0.8 : 1;
                // Low pool values show hi and high ones lo; below about 0.09 the weight is
                // negative and lerp holds it at hi.
                out = lerp(hi, lo, pool * 1.1 - 0.1);
                out = shade(QColor(out), speck);
                break;
            }
            case Material::leather: {
                const double pebble = fine.at(x * 0.35, y * 0.35);
                f = 0.9 + 0.12 * pebble + 0.06 * noise.fractal(u * 4, v * 4, 3);
                out = shade(look.body, f);
                break;
            }
            case Material::tweed: {
                // Blocks of 3 × 3 pixels form diagonal stripes two blocks wide. In the top row x 0
                // to 5 is darker and x 6 to 11 lighter, and each block row down shifts this by one
                // block.
                const bool warp = ((x / 3 + y / 3) % 4) < 2;
                f = (warp ? 0.92 : 1.06) + 0.1 * fine.at(x * 0.5, y * 0.5);
                out = shade(look.body, f);
                break;
            }
            case Material::carbon: {
                const int cx = x / 10, cy = y / 10;
                const bool across = (cx + cy) % 2 == 0;
                // Cells of 10 × 10 pixels alternate like a chessboard, half of them shaded from
                // top to bottom and half from left to right. The sine lifts the middle of a cell
                // to 1.2 and leaves its first edge at 0.85.
                const double t2 = across ? double(y % 10) / 10 : double(x % 10) / 10;
                f = 0.85 + 0.35 * std::sin(t2 * 3.14159);
                out = shade(look.body, f);
                break;
            }
            case Material::acrylic:
            case Material::satin: {
                const double sheen = 0.5 + 0.5 * std::sin((u * 1.5 - v * 2) * 3.14159 + noise.fractal(u * 2, v * 2, 2) * 2);
                // Satin swings over the full range from lo to hi, while acrylic stays in the upper
                // 40 percent and so looks flatter and lighter.
                out = lerp(lo, hi, m == Material::satin ? sheen : 0.6 + 0.4 * sheen);
                if (t.assetName == QLatin1String("splatter") && noise.at(u * 60, v * 30) > 0.82)
                    out = lerp(QColor(out), look.accent, 0.75);
                break;
            }
            case Material::gilt: {
                // The integer division gives all pixels of a 24 × 24 square the same sample and so
                // one brightness, like separate leaves. Sampling at a cell's centre averages its
                // four corners, which keeps neighbouring squares close in tone.
                const double leaf = fine.at(x / 24 + 0.5, y / 24 + 0.5);
                f = 0.86 + 0.2 * leaf + 0.06 * noise.fractal(u * 8, v * 8, 3);
                out = shade(look.body, f);
                break;
            }
            case Material::future: {
                // One row in six is 4 percent darker, giving fine horizontal lines.
                const double scan = (y % 6 < 1) ? 0.96 : 1;
                out = shade(look.body, scan * (0.97 + 0.04 * noise.fractal(u * 6, v * 3, 3) + 0.02 * fine.at(x * 0.3, y * 0.3)));
                break;
            }
            case Material::movement: {
                out = shade(look.body, 0.97 + 0.05 * noise.fractal(u * 10, v * 10, 3));
                break;
            }
            case Material::pressing: {
                // A swirl of the pressing's own colour and its accent.
                const double swirl = noise.fractal(u * 2.5 + std::sin(v * 4 + phase), v * 2.5, 4);
                // Squaring thins out the accent: a swirl of 0.5 weighs 0.35. Even at full weight
                // the colour holds 35 percent of the accent, so the body colour leads.
                out = lerp(look.body, mix(look.body, look.accent, 0.35), std::pow(swirl, 2) * 1.4);
                break;
            }
            case Material::lacquer:
            case Material::painted:
            default:
                // Nearly flat, with a factor between 0.964 and 1.016; the large share of the look
                // comes from lightAndShape.
                out = shade(look.body, 0.97 + 0.04 * noise.fractal(u * 5, v * 5, 3) + 0.012 * (fine.at(x, y) - 0.5));
                break;
            }
            line[x] = out;
        }
    }
    return img;
}

QPointF px(QPointF canvas) { return canvas * scale; }

// Soft shading over the finished surface: light from the upper left, a gloss band for lacquers.
void lightAndShape(QPainter& p, const QRectF& body, double radius, Material m, bool dark)
{
    QLinearGradient light(body.topLeft(), body.bottomLeft());
    // A dark body gets a weaker highlight and a deeper shadow than a light one, on which the same
    // black would look heavy.
    light.setColorAt(0, QColor(255, 255, 255, dark ? 34 : 60));
    light.setColorAt(0.45, QColor(255, 255, 255, 0));
    light.setColorAt(1, QColor(0, 0, 0, dark ? 70 : 40));
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    p.drawRoundedRect(body, radius, radius);
    if (m == Material::lacquer || m == Material::acrylic || m == Material::glaze || m == Material::pressing) {
        // The gradient's axis is slanted, so the band runs diagonally. It is clear up to 0.42,
        // peaks at 0.5 and is gone by 0.62.
        QLinearGradient gloss(body.topLeft(), QPointF(body.left() + body.width() * 0.4, body.bottom()));
        gloss.setColorAt(0, QColor(255, 255, 255, 0));
        gloss.setColorAt(0.42, QColor(255, 255, 255, 0));
        gloss.setColorAt(0.5, QColor(255, 255, 255, 38));
        gloss.setColorAt(0.62, QColor(255, 255, 255, 0));
        p.setBrush(gloss);
        p.drawRoundedRect(body, radius, radius);
    }
    // A bevel: bright top edge, dark lower edge.
    p.setBrush(Qt::NoBrush);
    // Both outlines run all the way round. This one covers 0.5 to 2.5 pixels in from the edge; the
    // dark one is drawn after it over the outermost 1.5, which leaves a light line about a pixel
    // wide inside a dark border.
    p.setPen(QPen(QColor(255, 255, 255, dark ? 50 : 110), 2));
    p.drawRoundedRect(body.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1, radius - 1);
    p.setPen(QPen(QColor(0, 0, 0, dark ? 140 : 70), 2));
    p.drawRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// The movement and future styles carry a motif of their period across the body.
void motif(QPainter& p, const Theme& t, const Look& look, const QRectF& body)
{
    // The extra constant separates these draws from those surface makes with the plain hash of the
    // same name.
    SplitMix rng{fnv1a(t.assetName) ^ 0x51ED2701ULL};
    const Material m = materialOf(t);
    // The clip set here replaces the one backdrop has on the painter, and restore brings that back
    // along with its pen and brush.
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(body, 20, 20);
    p.setClipPath(clip);
    p.setPen(Qt::NoPen);
    // Motifs keep off the text column (right of textX, between the plinth top and the bottom rail)
    // so the track text and the desk palette read a calm surface.
    const double textLeft = (t.textX() > 0 ? t.textX() : 200) * scale;
    if (m == Material::movement) {
        QColor a = look.accent;
        a.setAlphaF(0.85f);
        const int style = int(rng.next() % 4);
        if (style == 0) {  // a band beside the text and a bar along the foot
            p.setBrush(a);
            // The band ends 20 pixels left of the text, exactly where the bar along the foot
            // begins.
            p.drawRect(QRectF(textLeft - 34, body.top(), 14, body.height()));
            p.setBrush(mix(look.accent, Qt::black, 0.35));
            p.drawRect(QRectF(textLeft - 20, body.bottom() - 22, body.right() - textLeft + 20, 22));
        } else if (style == 1) {  // a sunray fan from the lower left, behind the record
            for (int i = 0; i < 9; ++i) {
                QPainterPath ray;
                const QPointF o(body.left(), body.bottom());
                // With y pointing down, −1.5708 is straight up. Nine rays, with gaps as wide as
                // themselves, turn towards the right, the last ending at −0.126, just above the
                // horizontal. Their length stops 40 pixels short of the text column.
                const double a0 = -1.5708 + i * 0.17, a1 = a0 + 0.085;
                ray.moveTo(o);
                ray.lineTo(o + QPointF(std::cos(a0), std::sin(a0)) * (textLeft - 40));
                ray.lineTo(o + QPointF(std::cos(a1), std::sin(a1)) * (textLeft - 40));
                ray.closeSubpath();
                QColor c = look.accent;
                c.setAlphaF(0.18f);
                p.setBrush(c);
                p.drawPath(ray);
            }
        } else if (style == 2) {  // confetti along the foot
            for (int i = 0; i < 30; ++i) {
                // The hue is drawn before the accent may replace it, so each piece uses up the
                // same number of draws.
                QColor c = QColor::fromHsvF(float(rng.unit()), 0.55f, 0.9f, 0.85f);
                if (i % 3 == 0) c = a;
                p.setBrush(c);
                const QPointF at(body.left() + 300 + rng.unit() * 390, body.bottom() - 30 + rng.unit() * 18);
                if (i % 2) p.drawEllipse(at, 5, 5);
                else p.drawRect(QRectF(at, QSizeF(12, 4)));
            }
        } else {  // op-art rings about the record
            p.setBrush(Qt::NoBrush);
            for (int i = 0; i < 8; ++i) {
                QColor c = look.accent;
                c.setAlphaF(0.14f);
                p.setPen(QPen(c, 5));
                // Radii run from 150 to 227 pixels. At a scale of 2 the platter well has a radius
                // of 148, so the first ring lies just outside it; rings that would come within 12
                // pixels of the text column are left out.
                const double r = 150.0 + i * 11;
                if (px(DesignCanvas::recordCenter()).x() + r < textLeft - 12)
                    p.drawEllipse(px(DesignCanvas::recordCenter()), r, r);
            }
        }
    } else if (m == Material::future) {
        // Panel seams above and below the text, and a lit status strip along the foot.
        p.setPen(QPen(QColor(0, 0, 0, look.dark ? 120 : 50), 1.5));
        p.drawLine(QPointF(textLeft - 20, 40), QPointF(body.right() - 10, 40));
        p.drawLine(QPointF(textLeft - 20, body.bottom() - 40), QPointF(body.right() - 10, body.bottom() - 40));
        p.drawLine(QPointF(textLeft - 20, 40), QPointF(textLeft - 20, body.bottom() - 40));
        p.setPen(Qt::NoPen);
        // Both points have y 0, so the colour varies along x alone. The gradient spans the same
        // 140 pixels as the strip, which therefore fades out fully at both ends.
        QLinearGradient strip(QPointF(body.right() - 160, 0), QPointF(body.right() - 20, 0));
        QColor a = look.accent;
        strip.setColorAt(0, QColor(a.red(), a.green(), a.blue(), 0));
        strip.setColorAt(0.5, QColor(a.red(), a.green(), a.blue(), 170));
        strip.setColorAt(1, QColor(a.red(), a.green(), a.blue(), 0));
        p.setBrush(strip);
        p.drawRoundedRect(QRectF(body.right() - 160, body.bottom() - 22, 140, 4), 2, 2);
    }
    p.restore();
}

// The platter well, its rim and the armboard under the pivot.
void turntableHardware(QPainter& p, const Theme& t, const Look& look)
{
    // The discs are painted from the largest to the smallest, each covering the middle of the one
    // before, so what remains visible of most is a ring. Changing the order would hide the inner
    // ones.
    const QPointF c = px(DesignCanvas::recordCenter());
    const double well = 74 * scale;
    QRadialGradient shadowWell(c, well + 10);
    // The recess covers all but the outer 10 pixels of this shadow. At a scale of 2 its alpha
    // there falls from about 38 to 0.
    shadowWell.setColorAt(0.85, QColor(0, 0, 0, 90));
    shadowWell.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadowWell);
    p.drawEllipse(c, well + 10, well + 10);
    QRadialGradient recess(c + QPointF(0, 6), well);
    recess.setColorAt(0, mix(look.body, Qt::black, 0.55));
    recess.setColorAt(0.9, mix(look.body, Qt::black, 0.42));
    recess.setColorAt(1, mix(look.body, Qt::black, 0.6));
    p.setBrush(recess);
    p.drawEllipse(c, well, well);
    // The platter's metal rim.
    const double rim = 70 * scale;
    QLinearGradient metal(c - QPointF(rim, rim), c + QPointF(rim, rim));
    metal.setColorAt(0, QColor(236, 237, 239));
    metal.setColorAt(0.5, QColor(150, 153, 158));
    metal.setColorAt(1, QColor(80, 82, 86));
    p.setBrush(metal);
    p.drawEllipse(c, rim, rim);
    p.setBrush(QColor(24, 24, 26));
    // Three pixels smaller than the metal disc, which leaves the rim as a ring of that width.
    p.drawEllipse(c, rim - 3, rim - 3);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.drawEllipse(c, well - 1, well - 1);

    // Armboard under the pivot (170, 34).
    const QPointF pivot = px({170, 34});
    const double r = 17 * scale;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawEllipse(pivot + QPointF(2, 4), r + 2, r + 2);
    QColor board = look.trim;
    // The centre is moved 0.64 r to the upper left for the light. The far edge is then 1.64 r
    // away, so a radius of 1.6 r spreads the shading over almost the whole plate.
    QRadialGradient plate(pivot - QPointF(r * 0.4, r * 0.5), r * 1.6);
    plate.setColorAt(0, mix(board, Qt::white, 0.35));
    plate.setColorAt(1, mix(board, Qt::black, 0.25));
    p.setBrush(plate);
    p.drawEllipse(pivot, r, r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 80), 1.5));
    p.drawEllipse(pivot, r, r);
    // Arm rest beside the record.
    p.setPen(Qt::NoPen);
    p.setBrush(mix(board, Qt::black, 0.35));
    // The position is in canvas units but the size is in pixels, so a change of scale moves the
    // rest without enlarging it.
    p.drawRoundedRect(QRectF(px({182, 100}), QSizeF(10, 14)), 4, 4);
    if (t.plinthTop > 16) {
        // A raised plinth: the slab above it is a darker shelf.
        const QRectF shelf(0, 0, 356 * scale, t.plinthTop * scale);
        // Clear at the top and darkest at the lower edge, where the light line then marks the step
        // down to the plinth.
        QLinearGradient g(shelf.topLeft(), shelf.bottomLeft());
        g.setColorAt(0, QColor(0, 0, 0, 0));
        g.setColorAt(1, QColor(0, 0, 0, look.dark ? 70 : 40));
        p.setBrush(g);
        p.drawRect(shelf);
        p.setPen(QPen(QColor(255, 255, 255, 90), 1.5));
        p.drawLine(QPointF(24, shelf.bottom()), QPointF(356 * scale - 24, shelf.bottom()));
    }
}

void cassetteHardware(QPainter& p, const CassetteLayout& l, const Look& look)
{
    // The cassette well: a window behind the reels and the label.
    const QRectF well = QRectF(px({20, 46}), QSizeF(190 * scale, 110 * scale));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(well.translated(0, 3), 14, 14);
    QLinearGradient glass(well.topLeft(), well.bottomLeft());
    glass.setColorAt(0, mix(look.body, Qt::black, 0.55));
    glass.setColorAt(1, mix(look.body, Qt::black, 0.7));
    p.setBrush(glass);
    p.drawRoundedRect(well, 12, 12);
    for (const QPointF& r : l.reels) {
        // reelSize acts as a radius here. The dark disc reaches 1.15 times it, a little past the
        // opening of 1.08 times that shell cuts around the same reel.
        p.setBrush(QColor(0, 0, 0, 110));
        p.drawEllipse(px(r), l.reelSize * scale * 1.15, l.reelSize * scale * 1.15);
    }
    // Key bed along the top.
    const QRectF bed(px({14, 3}), QSizeF(330 * scale, 37 * scale));
    p.setBrush(mix(look.body, Qt::black, 0.3));
    p.drawRoundedRect(bed, 10, 10);
    // Text panel.
    const QRectF panel(px({l.title.origin.x() - 8, 66}), QSizeF((l.title.width + 16) * scale, 56 * scale));
    p.setBrush(mix(look.body, Qt::white, look.dark ? 0.08 : 0.25));
    p.drawRoundedRect(panel, 10, 10);
}

}  // namespace

QImage backdrop(const Theme& theme)
{
    const QSize size(int(356 * scale), int(170 * scale));
    const Look look = lookOf(theme);
    const Material m = materialOf(theme);
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(0, 0, size.width(), size.height());
    const double radius = 20;
    QPainterPath shape;
    shape.addRoundedRect(body, radius, radius);
    // The surface is an opaque rectangle; this clip is what leaves the corners of the picture
    // transparent.
    p.setClipPath(shape);
    p.drawImage(0, 0, surface(theme, look, size));
    motif(p, theme, look, body);
    // The shapes in lightAndShape have the same corner radius themselves, so they need no clip.
    p.setClipping(false);
    lightAndShape(p, body, radius, m, look.dark);
    // Hardware comes last so that the gloss and the light of the body do not wash over it. It is
    // chosen by the layout, not by the material.
    if (const auto* cassette = theme.layout.asCassette())
        cassetteHardware(p, *cassette, look);
    else
        turntableHardware(p, theme, look);
    return out;
}

namespace {

QImage recordImage(const Theme& t)
{
    // A radius of 66 canvas units, less than the platter's 70, so the metal rim stays visible
    // around a record centred on it.
    const int d = int(132 * scale);
    QImage img(d, d, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(d / 2.0, d / 2.0);
    const bool pressing = t.category == Theme::Category::coloredDodaz;
    QColor vinyl = pressing ? mix(qc(t.palette.accent), Qt::black, 0.15) : QColor(18, 18, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(vinyl);
    p.drawEllipse(c, d / 2.0, d / 2.0);
    // Grooves lie 1.6 pixels apart, from 4 pixels inside the edge down to a fifth of the diameter.
    // Those whose whole radius divides by 3 are brighter: 126.4 is and 128 is not, which gives the
    // rings an uneven rhythm.
    for (double r = d / 2.0 - 4; r > d * 0.2; r -= 1.6) {
        p.setPen(QPen(QColor(255, 255, 255, int(r) % 3 == 0 ? 16 : 7), 0.7));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, r, r);
    }
    // Two highlights half a turn apart, at 0.12 and 0.62. The stops at 0 and 1 are both clear, so
    // no seam shows where the sweep closes.
    QConicalGradient sheen(c, 35);
    sheen.setColorAt(0, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.12, QColor(255, 255, 255, 40));
    sheen.setColorAt(0.25, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.5, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.62, QColor(255, 255, 255, 40));
    sheen.setColorAt(0.75, QColor(255, 255, 255, 0));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    p.drawEllipse(c, d / 2.0, d / 2.0);
    return img;
}

QImage glowImage(const Theme& t)
{
    const int d = int(150 * scale);
    QImage img(d, d, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    QColor a = qc(t.palette.accent);
    QRadialGradient g(QPointF(d / 2.0, d / 2.0), d / 2.0);
    // Full strength out to 60 canvas units, then fading to nothing at 75. The record's radius is
    // 66, so a disc of that size laid over the centre leaves a soft halo.
    g.setColorAt(0.8, QColor(a.red(), a.green(), a.blue(), 90));
    g.setColorAt(1, QColor(a.red(), a.green(), a.blue(), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(d / 2.0, d / 2.0), d / 2.0, d / 2.0);
    return img;
}

QImage reelImage(const Theme& t)
{
    // Fixed in pixels, independent of scale and of the layout's reelSize.
    const int d = 96;
    QImage img(d, d, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(d / 2.0, d / 2.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 236, 238));
    p.drawEllipse(c, d / 2.0 - 1, d / 2.0 - 1);
    p.setBrush(mix(qc(t.palette.buttonSymbol), Qt::white, 0.2));
    p.drawEllipse(c, d * 0.3, d * 0.3);
    p.setBrush(QColor(245, 245, 245));
    p.drawEllipse(c, d * 0.16, d * 0.16);
    for (int i = 0; i < 6; ++i) {
        // Saving and restoring for each tooth keeps the moves and turns from adding up. A tooth
        // starts on the hub's edge, 15.36 pixels from the centre, and points 8 pixels inwards; six
        // of them stand 60 degrees apart.
        p.save();
        p.translate(c);
        p.rotate(i * 60);
        p.setBrush(QColor(40, 40, 44));
        p.drawRect(QRectF(-2.5, -d * 0.16, 5, 8));
        p.restore();
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 90), 2));
    p.drawEllipse(c, d / 2.0 - 1, d / 2.0 - 1);
    return img;
}

QImage plate(const Theme& t, QSizeF canvas, double tint, bool framed)
{
    // A tiny or empty key size still gives one pixel, since a painter cannot open on an image
    // without any.
    const QSize size(std::max(1, int(canvas.width() * scale)), std::max(1, int(canvas.height() * scale)));
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const Look look = lookOf(t);
    QLinearGradient g(0, 0, 0, size.height());
    // tint scales the contrast from top to bottom: 1.5 mixes in 30 percent white above and 30
    // percent black below.
    g.setColorAt(0, mix(look.body, Qt::white, 0.2 * tint));
    g.setColorAt(1, mix(look.body, Qt::black, 0.2 * tint));
    p.setPen(framed ? QPen(QColor(0, 0, 0, 90), 2) : Qt::NoPen);
    p.setBrush(g);
    // The inset of 1 pixel keeps the outer half of the 2-pixel frame inside the image.
    p.drawRoundedRect(QRectF(QPointF(1, 1), QSizeF(size) - QSizeF(2, 2)), 8, 8);
    return img;
}

// A whole-canvas layer: glass over the cassette window, a faint sheen; transparent elsewhere.
QImage overlay(QSizeF canvas)
{
    const QSize size(int(canvas.width() * scale), int(canvas.height() * scale));
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width() * 0.6, size.height());
    g.setColorAt(0, QColor(255, 255, 255, 0));
    // The sheen builds up slowly and drops off within a tenth of the axis, so its lower right side
    // looks sharper.
    g.setColorAt(0.45, QColor(255, 255, 255, 30));
    g.setColorAt(0.55, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), 20, 20);
    return img;
}

// The tape's shell over part of the deck: windows are cut where the reels turn and the cover
// art shows, so the layer can lie above them in any order.
QImage shell(const Theme& t, const CassetteLayout& l, const QRectF& rect)
{
    const QSize size(std::max(1, int(rect.width() * scale)), std::max(1, int(rect.height() * scale)));
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    // From here on drawing uses canvas coordinates, with the layer's corner at the image origin.
    // For a rect at (20, 46) and a scale of 2, the point (30, 50) lands on pixel (20, 8). The
    // shift must follow the scaling, as it is in canvas units.
    p.translate(-rect.topLeft());
    const Look look = lookOf(t);
    QPainterPath body;
    body.addRoundedRect(rect.adjusted(2, 2, -2, -2), 5, 5);
    QPainterPath holes;
    // The openings are 8 percent larger than the reels, and the art window is one unit larger on
    // each side, so the shell's edge does not touch either.
    for (const QPointF& r : l.reels) holes.addEllipse(r, l.reelSize * 1.08, l.reelSize * 1.08);
    holes.addRoundedRect(l.art.adjusted(-1, -1, 1, 1), l.artCornerRadius, l.artCornerRadius);
    const QPainterPath shellPath = body.subtracted(holes);
    // A layer higher than 100 canvas units gets no fill, just the outlines, so that it does not
    // veil the deck beneath; a smaller one gets a half-clear, lightened body colour.
    const bool large = rect.height() > 100;
    QColor tint = large ? QColor(0, 0, 0, 0) : mix(look.body, Qt::white, look.dark ? 0.12 : 0.5);
    tint.setAlpha(large ? 0 : 150);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawPath(shellPath);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 70), 0.8));
    // Outlines the uncut body, so the art window has no line of its own; the reel openings get a
    // light ring below.
    p.drawPath(body);
    p.setPen(QPen(QColor(255, 255, 255, 90), 0.6));
    for (const QPointF& r : l.reels) p.drawEllipse(r, l.reelSize * 1.08, l.reelSize * 1.08);
    return img;
}

// The knob's part art: the coloured base it stands on, at the knob's place on a whole-canvas layer
// (the deck stretches every part image over the whole canvas).
QImage knobImage(const Theme& t)
{
    QImage img(QSize(int(356 * scale), int(170 * scale)), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (const Theme::Detail& detail : t.details) {
        const auto* knob = detail.as<Theme::Detail::Knob>();
        // Details of other kinds are skipped, and a theme without a knob yields a fully clear
        // layer.
        if (!knob) continue;
        const QPointF c = px(knob->center);
        // The base is 3.2 canvas units wider than the knob, so it shows as a ring around it.
        const double r = (knob->radius + 3.2) * scale;
        QRadialGradient g(c + QPointF(-0.25 * r, -0.3 * r), 1.3 * r);
        g.setColorAt(0, QColor(0xFF, 0xB4, 0x8A));
        g.setColorAt(0.6, QColor(0xFF, 0x5A, 0x1F));
        g.setColorAt(1, QColor(0xA8, 0x34, 0x0A));
        p.setPen(QPen(QColor(0, 0, 0, 90), 0.8 * scale));
        p.setBrush(g);
        p.drawEllipse(c, r, r);
    }
    return img;
}

}  // namespace

std::vector<std::pair<QString, QImage>> partImages(const Theme& theme)
{
    std::vector<std::pair<QString, QImage>> out;
    out.emplace_back(QStringLiteral("backdrop"), backdrop(theme));
    if (const auto* cassette = theme.layout.asCassette()) {
        out.emplace_back(QStringLiteral("reel"), reelImage(theme));
        out.emplace_back(QStringLiteral("pressed"), plate(theme, cassette->pressedKey.size(), 1.5, true));
        for (const auto& layer : cassette->layers) {
            const auto* image = layer.asImage();
            // The first image of a name wins. The names made above count too, so a layer called
            // "reel" keeps the drawn reel, and a name used by several layers is painted once, from
            // the first one's rect.
            if (!image || std::ranges::any_of(out, [&](const auto& e) { return e.first == image->name; })) continue;
            // A layer as wide as the canvas becomes a plain sheen; a narrower one is a piece of
            // the shell with its openings cut.
            const bool whole = image->rect.width() >= 356;
            out.emplace_back(image->name, whole ? overlay(image->rect.size()) : shell(theme, *cassette, image->rect));
        }
    } else {
        out.emplace_back(QStringLiteral("record"), recordImage(theme));
        if (theme.category == Theme::Category::coloredDodaz) out.emplace_back(QStringLiteral("glow"), glowImage(theme));
    }
    // Other parts a theme lists here add no image.
    for (DeckPart part : theme.partArt)
        if (part == DeckPart::knob) out.emplace_back(QStringLiteral("knob"), knobImage(theme));
    return out;
}

}  // namespace themeArt

/*
 * Draws sleeve wear as a stack of canvas passes, fades the label to match and words the play
 * count. The subtle texture needs only plain circles. The realistic one first builds its ring arcs
 * from the seed, then hands the same arcs to a light pass and, in full colour, to a shade pass.
 * Levels are clamped before they index a table, and the seeded stream must be read in a fixed
 * order, because a value depends on how many were drawn before it.
 */
#include "Record/RingWear.h"

#include "Record/DeckEnvironment.h"

#include <Canvas.h>
#include <Color.h>
#include <EnvironmentValues.h>
#include <Path.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>

using namespace views;

namespace {

constexpr QPointF kCentre{54, 54};
constexpr double kSquare = 108;

// Indexed by level; level 0 draws nothing.
constexpr std::array<double, 4> kOverlayOpacity{0, 0.33, 0.62, 1.0};
// Sets the band width and disc brightness inside the light pass, while the table above sets the
// opacity of whole passes; a level therefore acts twice on the light.
constexpr std::array<double, 4> kWearStrength{0, 0.33, 0.62, 1.0};
// Entry 0 of this table and the next must stay 1.0, so that level 0 equals a default Fade and
// leaves the label as it is.
constexpr std::array<double, 4> kLabelSaturation{1.0, 0.9, 0.8, 0.7};
constexpr std::array<double, 4> kLabelContrast{1.0, 0.97, 0.94, 0.91};

void strokeArcs(GraphicsContext& ctx, const std::vector<RingWearOverlay::Arc>& arcs, double bandWidth, const Color& color)
{
    std::vector<GraphicsContext::Arc> strokes;
    strokes.reserve(arcs.size());
    for (const RingWearOverlay::Arc& arc : arcs) {
        // Gaps in the outer ring arrive as arcs of alpha 0 and are dropped here.
        if (arc.alpha <= 0.02) continue;
        // Lanes lie a third of the band apart and are stroked 0.25 wider than that, so neighbours
        // overlap. A band of 3.8 puts them 1.27 apart with strokes 1.52 wide.
        const double r = arc.band * bandWidth / 3 + arc.radius + arc.nudge;
        strokes.push_back({kCentre, r, arc.start, arc.end, arc.alpha});
    }
    // Hundreds of short arcs: measured pixel by pixel rather than traced one by one.
    ctx.strokeArcs(strokes, color, bandWidth / 3 + 0.25);
}

Path circle(double radius)
{
    return Path::ellipse(QRectF(kCentre.x() - radius, kCentre.y() - radius, 2 * radius, 2 * radius));
}

// Every pass draws in the 108-unit square, stretched to the frame.
View pass(std::function<void(GraphicsContext&)> draw)
{
    return Canvas([draw = std::move(draw)](GraphicsContext& ctx, QSizeF size) {
        ctx.scaleBy(size.width() / kSquare, size.height() / kSquare);
        draw(ctx);
    });
}

// The arcs of the outer ring and of the label's, worked out once for both passes.
struct Rings {
    std::vector<RingWearOverlay::Arc> outer;
    std::vector<RingWearOverlay::Arc> label;  // only at level 3
};

// The suffix gives each ring its own stream from one album key, so building the label's ring
// leaves the outer ring unchanged.
std::shared_ptr<const Rings> rings(int level, const QString& seed)
{
    auto r = std::make_shared<Rings>();
    r->outer = RingWearOverlay::arcs(seed + QStringLiteral("ring"), RingWearOverlay::ringRadius);
    if (level == 3) r->label = RingWearOverlay::arcs(seed + QStringLiteral("label"), RingWearOverlay::labelRingRadius);
    return r;
}

View lightPass(int level, const QString& seed, std::shared_ptr<const Rings> arcs)
{
    return pass([level, seed, arcs](GraphicsContext& ctx) {
        const double t = RingWearOverlay::wearStrength(level);
        // Level 3 gives 0.22 * 0.6 = 0.132 opacity, before the opacity body puts on the whole
        // pass.
        ctx.fill(circle(49.4), Color::white(1, (0.1 * t + 0.12) * 0.6));
        strokeArcs(ctx, arcs->outer, 1.4 * t + 2.4, Color::white());
        WearStream scuffs(RingWearOverlay::seedHash(seed + QStringLiteral("scuffs")));
        // Gives 4, 6 or 8 scuffs. A higher level keeps the scuffs of the lower one and adds two,
        // because the stream restarts from the same seed and each scuff takes exactly four draws.
        for (int i = 0; i < 2 * level + 2; ++i) {
            const double start = 2 * std::numbers::pi * scuffs.next();
            const double sweep = 0.12 + 0.3 * scuffs.next();
            const double radius = RingWearOverlay::ringRadius + (scuffs.next() - 0.5) * 3.2;
            const double width = 0.35 + 0.4 * scuffs.next();
            Path path;
            path.arc(kCentre, radius, Angle::fromRadians(start), Angle::fromRadians(start + sweep), false);
            ctx.stroke(path, Color::white(1, 0.6), width);
        }
        if (level == 3) {
            strokeArcs(ctx, arcs->label, 1.2, Color::white(1, 0.55));
        }
    });
}

View shadePass(int level, std::shared_ptr<const Rings> arcs)
{
    return pass([level, arcs](GraphicsContext& ctx) {
        const Color shade = Color::rgb255(90, 74, 58);
        // The fixed band of 1.7 is narrower than the light's, which is at least 2.86, so the shade
        // runs along the middle of it with the same gaps.
        strokeArcs(ctx, arcs->outer, 1.7, shade);
        if (level == 3) {
            strokeArcs(ctx, arcs->label, 0.9, shade.opacity(0.6));
        }
    });
}

// Takes no seed, so albums at the same level look alike in this texture.
View subtlePass(int level)
{
    return pass([level](GraphicsContext& ctx) {
        ctx.fill(circle(100.4 / 2), Color::white(1, 0.05));
        ctx.stroke(circle(RingWearOverlay::ringRadius), RingWearOverlay::edgeShading(RingWearOverlay::ringRadius), 1.3);
        ctx.stroke(circle(102.6 / 2).offsetBy(0.5, 0.5), Color::black().opacity(0.12), 0.6);
        if (level == 3) {
            // Drawing through a copy keeps the lowered opacity out of the caller's context.
            GraphicsContext faded = ctx;
            faded.opacity *= 0.75;
            faded.stroke(circle(RingWearOverlay::labelRingRadius),
                         RingWearOverlay::edgeShading(RingWearOverlay::labelRingRadius), 0.9);
        }
    });
}

}  // namespace

double WearStream::next()
{
    state_ += 0x9e3779b97f4a7c15ULL;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z = z ^ (z >> 31);
    // The top 53 bits fit a double exactly, so the result can reach 0 but never 1.
    return double(z >> 11) * 0x1.0p-53;
}

std::uint64_t RingWearOverlay::seedHash(const QString& seed)
{
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const char byte : seed.toUtf8()) {
        // The cast to unsigned char matters for non-ASCII text: where char is signed, such a byte
        // would extend to a negative number and change the hash.
        h = (h ^ std::uint64_t(static_cast<unsigned char>(byte))) * 0x100000001b3ULL;
    }
    return h;
}

// Blends two neighbouring knots with a cosine weight that is flat at the knots, so no kinks show.
// With 7 knots and x = 0.25, p is 1.75 and the weight 0.85, giving 0.15 of knot 1 and 0.85 of knot
// 2. The last knot blends into the first, which closes the ring without a seam.
double RingWearOverlay::wave(const std::vector<double>& knots, double x)
{
    const std::size_t n = knots.size();
    if (n == 0) return 0;
    const double p = (x - std::floor(x)) * double(n);
    const std::size_t i = std::size_t(p);
    const double w = (1 - std::cos((p - double(i)) * std::numbers::pi)) / 2;
    return (1 - w) * knots[i % n] + w * knots[(i + 1) % n];
}

std::vector<RingWearOverlay::Arc> RingWearOverlay::arcs(const QString& seed, double radius)
{
    // The draws run in this order: 7 coarse knots, 19 fine knots, three lanes of knots, then one
    // value per arc. Reordering them would change the wear of every album.
    WearStream stream(seedHash(seed));
    auto knots = [&stream](int count) {
        std::vector<double> k(std::size_t(std::max(count, 0)));
        for (double& v : k) v = stream.next();
        return k;
    };
    const std::vector<double> a = knots(7);
    const std::vector<double> b = knots(19);
    std::array<std::vector<double>, 3> lanes;
    for (auto& lane : lanes) lane = knots(int(radius));

    // The label ring never fades out; the outer ring may break into gaps.
    const double floor = radius < ringRadius ? 0.35 : 0;
    // Radius 50.8 gives 203 steps and 609 arcs; radius 17.2 gives 68 steps and 204 arcs.
    const int d = int(4 * radius);
    const double m = 2 * std::numbers::pi / d;
    std::vector<Arc> result;
    result.reserve(std::size_t(3 * d));
    for (int k = 0; k < d; ++k) {
        const double g = double(k) / d;
        // Stretches the blended wave so that values below about 0.32 clamp to 0 and those above
        // about 0.62 clamp to 1, which makes clear gaps and solid stretches.
        const double intensity = (0.65 * wave(a, g) + 0.35 * wave(b, g)) * 3.4 - 1.1;
        const double strength = std::max(floor, std::clamp(intensity, 0.0, 1.0));
        const double start = k * m;
        // Runs 0.3 of a step into the next arc so that no hairline shows between them.
        const double end = (k + 1) * m + 0.3 * m;
        // Each lane wanders at most 0.8 units (on the ring) either side of its place.
        for (int i = 0; i < 3; ++i) {
            const double u = stream.next();
            result.push_back(Arc{radius, start, end, double(i - 1), (wave(lanes[std::size_t(i)], g) - 0.5) * 1.6 * radius / ringRadius,
                                 (0.35 + 0.65 * u) * strength});
        }
    }
    return result;
}

LinearGradient RingWearOverlay::edgeShading(double radius)
{
    // Two stops share 0.5 so that white fades out fully before black begins. The circle touches
    // the diagonal only from about 0.15 to 0.85, so the light on it peaks near 0.53 rather than
    // 0.75.
    return LinearGradient{Gradient{{Color::white(1, 0.75), 0}, {Color::white(1, 0), 0.5}, {Color::black().opacity(0), 0.5},
                                   {Color::black().opacity(0.6), 1}},
                          GradientPoint(QPointF(kCentre.x() - radius, kCentre.y() - radius)),
                          GradientPoint(QPointF(kCentre.x() + radius, kCentre.y() + radius))};
}

int RingWearOverlay::drawnLevel(int level) { return std::clamp(level, 0, 3); }
double RingWearOverlay::overlayOpacity(int level) { return kOverlayOpacity[std::size_t(drawnLevel(level))]; }
double RingWearOverlay::wearStrength(int level) { return kWearStrength[std::size_t(drawnLevel(level))]; }

View RingWearOverlay::body(const Environment& env) const
{
    // No caller passes more than 3, and the tables stop there.
    const int shown = drawnLevel(level);
    if (shown < 1) return View();
    const double a = overlayOpacity(shown);
    const bool full = env[widgetRenderingMode] == WidgetRenderingMode::fullColor;
    std::vector<View> layers;
    if (texture == WearTexture::subtle) {
        layers.push_back(subtlePass(shown).opacity(full ? a : a * 0.5));
    } else if (full) {
        // Both passes share one set of arcs, so light and shade fall on the same marks.
        const auto arcs = rings(shown, seed);
        layers.push_back(lightPass(shown, seed, arcs).opacity(0.95 * a).blendMode(BlendMode::screen));
        layers.push_back(shadePass(shown, arcs).opacity(0.6 * a).blendMode(BlendMode::multiply));
    } else {
        // Outside full colour the shade pass and the blend modes are left out, and the light is
        // halved: level 2 gives 0.95 * 0.62 * 0.5 = 0.29.
        layers.push_back(lightPass(shown, seed, rings(shown, seed)).opacity(0.95 * a * 0.5));
    }
    return ZStack(std::move(layers)).allowsHitTesting(false);
}

int WornLabel::effectiveLevel(std::optional<qint64> level, const DeckCustomization::Options& options)
{
    if (!level || !options.ringWear) return 0;
    // Clamps before narrowing to int, since a huge 64-bit level could otherwise wrap to a small or
    // negative one.
    return int(std::clamp<qint64>(*level, 0, 3));
}

WornLabel::Fade WornLabel::fade(std::optional<qint64> level, const DeckCustomization::Options& options)
{
    if (!options.wearSoftensLabel) return {};
    const auto i = std::size_t(effectiveLevel(level, options));
    return {kLabelSaturation[i], kLabelContrast[i]};
}

View WornLabel::applied(const View& label) const
{
    return EnvironmentReader([label, level = level](const Environment& env) {
        const Fade f = fade(level, env[deckOptions]);
        // An exact comparison works because both tables begin with the same 1.0 that Fade defaults
        // to.
        if (f == Fade{}) return label;
        return label.saturation(f.saturation).contrast(f.contrast);
    });
}

std::optional<QString> playCountNote(const AlbumRecord& album, const QLocale& locale, const QTimeZone& zone)
{
    if (album.plays < 1) return std::nullopt;
    // The zone is applied before the date is taken, as it can change the month: 02:00 UTC on 1
    // March is still February in New York.
    const QDate day = album.firstSpun.toQDateTime().toTimeZone(zone).date();
    const QString month = locale.standaloneMonthName(day.month(), QLocale::LongFormat);
    const QString year = locale.toString(day, QStringLiteral("yyyy"));
    // The locale's long date tells whether its year comes before its month.
    const QString pattern = locale.dateFormat(QLocale::LongFormat);
    const qsizetype yearAt = pattern.indexOf(QLatin1Char('y'));
    const qsizetype monthAt = pattern.indexOf(QLatin1Char('M'));
    // A pattern such as "MMMM d, yyyy" gives "March 2024", and one that opens with the year gives
    // the year first. If either letter is absent, the month leads.
    const bool yearFirst = yearAt >= 0 && monthAt >= 0 && yearAt < monthAt;
    const QString when = yearFirst ? year + QLatin1Char(' ') + month : month + QLatin1Char(' ') + year;
    const QString count = album.plays == 1 ? QStringLiteral("once") : QStringLiteral("%1 times").arg(album.plays);
    return QStringLiteral("Played %1 since %2").arg(count, when);
}

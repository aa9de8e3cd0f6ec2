/*
 * Finds the main colours of a wallpaper picture and ranks themes by how well their palettes fit
 * them. The picture is shrunk to a small bitmap whose pixels are clustered by k-means in sRGB;
 * palette returns the surviving cluster centres, largest first. That order matters, since score
 * and sharesHue treat the first colour of a palette as its main one. Comparisons are made in
 * OKLab, where hue and lightness can be read apart. The ranked function scores each theme, sorts,
 * and only then decides the tag, because the tag depends on the place.
 */
#include "Display/WallpaperMatch.h"

#include <QColorSpace>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <numeric>

namespace WallpaperMatch {

namespace {

constexpr int side = 48;
// The number of passes is fixed; there is no early stop once the centres settle.
constexpr int passes = 10;
constexpr double minimumSpacing = 0.1;
constexpr double greyChroma = 0.04;

using Sample = std::array<double, 3>;

double distance(const Sample& x, const Sample& y)
{
    const double dr = x[0] - y[0], dg = x[1] - y[1], db = x[2] - y[2];
    return std::sqrt(dr * dr + dg * dg + db * db);
}

// The nearest centre, the earlier one on equal distances.
size_t nearest(const Sample& sample, const std::vector<Sample>& centres)
{
    size_t best = 0;
    // There must be at least one centre; seeds guarantees that by starting from a sample.
    double bestDistance = distance(sample, centres[0]);
    for (size_t i = 1; i < centres.size(); ++i) {
        const double d = distance(sample, centres[i]);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// The picture in sRGB, so a picture in a wider space (Display P3, Adobe RGB) ranks like its sRGB copy;
// a picture without a profile is taken as sRGB.
QImage inSRGB(const QImage& image)
{
    const QColorSpace space = image.colorSpace();
    if (!space.isValid() || space == QColorSpace(QColorSpace::SRgb)) return image;
    QImage converted = image.convertToFormat(QImage::Format_ARGB32).convertedToColorSpace(QColorSpace::SRgb);
    return converted.isNull() ? image : converted;
}

std::vector<Sample> samples(const QImage& picture)
{
    const QImage image = inSRGB(picture);
    QImage bitmap(side, side, QImage::Format_RGBA8888_Premultiplied);
    if (bitmap.isNull()) return {};
    bitmap.setColorSpace(QColorSpace::SRgb);
    bitmap.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read. The picture is stretched to
        // the square without keeping its proportions, so each region keeps its share of the
        // samples.
        QPainter painter(&bitmap);
        if (!painter.isActive()) return {};
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, side, side), image);
    }
    std::vector<Sample> out;
    out.reserve(side * side);
    for (int y = 0; y < side; ++y) {
        const uchar* row = bitmap.constScanLine(y);
        for (int x = 0; x < side; ++x) {
            const uchar* p = row + 4 * x;
            const double alpha = p[3] / 255.0;
            if (alpha < 0.5) continue;
            // Undoes the premultiplied alpha: a stored red of 100 at alpha 200 gives 0.5. The
            // limit of 1 catches values that rounding pushed over.
            out.push_back({std::min(p[0] / 255.0 / alpha, 1.0), std::min(p[1] / 255.0 / alpha, 1.0),
                           std::min(p[2] / 255.0 / alpha, 1.0)});
        }
    }
    return out;
}

// Farthest-point seeding: each new centre is the sample farthest from its nearest centre.
std::vector<Sample> seeds(const std::vector<Sample>& samples, int count)
{
    // Starting from the first sample instead of a random one makes the palette repeatable. When
    // there are fewer distinct colours than centres, duplicates are added; they lose every tie in
    // nearest, get no samples and are dropped by palette.
    std::vector<Sample> centres{samples.front()};
    while (int(centres.size()) < count) {
        size_t candidate = 0;
        double farthest = -1;
        for (size_t i = 0; i < samples.size(); ++i) {
            const double d = distance(samples[i], centres[nearest(samples[i], centres)]);
            if (d > farthest) {
                farthest = d;
                candidate = i;
            }
        }
        centres.push_back(samples[candidate]);
    }
    return centres;
}

imaging::OKLab lab(const ArtworkColor& c) { return imaging::oklabFromSrgb(c.red, c.green, c.blue); }

std::vector<imaging::OKLab> labs(const std::vector<ArtworkColor>& palette)
{
    std::vector<imaging::OKLab> out;
    out.reserve(palette.size());
    for (const ArtworkColor& c : palette) out.push_back(lab(c));
    return out;
}

double chroma(const imaging::OKLab& c) { return std::hypot(c.a, c.b); }
bool isGrey(const imaging::OKLab& c) { return chroma(c) < greyChroma; }
double hue(const imaging::OKLab& c) { return std::atan2(c.b, c.a) * 180.0 / std::numbers::pi; }
double hueDifference(const imaging::OKLab& x, const imaging::OKLab& y)
{
    // The remainder takes the short way round the circle: hues of 170 and -170 degrees differ by
    // 20, not 340.
    return std::fabs(std::remainder(hue(x) - hue(y), 360.0));
}

// The mean over p of each colour's best affinity towards q.
double coverage(const std::vector<imaging::OKLab>& p, const std::vector<imaging::OKLab>& q)
{
    // The list p must not be empty, since its size is the divisor; score checks this before
    // calling.
    double sum = 0;
    for (const auto& x : p) {
        double best = 0;
        for (const auto& y : q) best = std::max(best, hueAffinity(x, y));
        sum += best;
    }
    return sum / double(p.size());
}

}  // namespace

std::vector<ArtworkColor> palette(const QImage& in, int count)
{
    if (in.isNull()) return {};
    count = std::max(count, 1);
    const std::vector<Sample> all = samples(in);
    if (all.empty()) return {};

    std::vector<Sample> centres = seeds(all, count);
    std::vector<int> counts(centres.size(), 0);
    for (int pass = 0; pass < passes; ++pass) {
        std::vector<Sample> sums(centres.size(), Sample{0, 0, 0});
        // Counts start over in each pass, so after the loop they hold the cluster sizes of the
        // last assignment.
        std::fill(counts.begin(), counts.end(), 0);
        for (const Sample& s : all) {
            const size_t i = nearest(s, centres);
            for (int k = 0; k < 3; ++k) sums[i][k] += s[k];
            ++counts[i];
        }
        // A centre without samples stays where it is, which also avoids a division by zero.
        for (size_t i = 0; i < centres.size(); ++i)
            if (counts[i] > 0)
                for (int k = 0; k < 3; ++k) centres[i][k] = sums[i][k] / counts[i];
    }

    std::vector<size_t> order(centres.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return counts[a] > counts[b]; });

    std::vector<Sample> kept;
    for (size_t i : order) {
        if (counts[i] == 0) continue;
        // Larger clusters come first, so of two centres closer than 0.1 the smaller cluster is
        // dropped, not merged. The palette can therefore be shorter than count.
        const bool crowded = std::any_of(kept.begin(), kept.end(),
                                         [&](const Sample& k) { return distance(k, centres[i]) < minimumSpacing; });
        if (!crowded) kept.push_back(centres[i]);
    }
    std::vector<ArtworkColor> out;
    for (const Sample& s : kept) out.push_back(ArtworkColor{s[0], s[1], s[2]});
    return out;
}

double hueAffinity(const imaging::OKLab& x, const imaging::OKLab& y)
{
    const bool gx = isGrey(x), gy = isGrey(y);
    if (gx && gy) return 1.0;
    if (gx || gy) return 0.3;
    // Affinity falls from 1 at equal hues to 0 at 60 degrees, stays 0 up to 150, then climbs to
    // 0.6 for opposite hues: 30 degrees gives 0.5, 165 gives 0.3.
    const double delta = hueDifference(x, y);
    if (delta <= 60) return 1 - delta / 60;
    if (delta < 150) return 0;
    return 0.6 * (1 - (180 - delta) / 30);
}

double score(const std::vector<ArtworkColor>& theme, const std::vector<ArtworkColor>& wallpaper)
{
    if (theme.empty() || wallpaper.empty()) return 0;
    const auto t = labs(theme), w = labs(wallpaper);
    // Only the two main colours count here, and a lightness difference of 0.5 or more gives 0.
    // Lightness 0.8 against 0.6 gives 0.6; with coverages of 0.9 and 0.5 the score is (0.6 + 0.7)
    // / 2 = 0.65.
    const double lightness = std::max(0.0, 1 - 2 * std::fabs(t.front().l - w.front().l));
    return (lightness + (coverage(w, t) + coverage(t, w)) / 2) / 2;
}

bool sharesHue(const std::vector<ArtworkColor>& theme, const std::vector<ArtworkColor>& wallpaper)
{
    if (theme.empty() || wallpaper.empty()) return false;
    const auto t = labs(theme), w = labs(wallpaper);
    if (isGrey(t.front()) && isGrey(w.front())) return true;
    for (const auto& x : t) {
        // The hue angle of a near-grey is mostly noise, so greys count only through the
        // main-colour test above.
        if (isGrey(x)) continue;
        for (const auto& y : w)
            if (!isGrey(y) && hueDifference(x, y) < 60) return true;
    }
    return false;
}

// The rank starts at 1, so at most the first six places can carry the tag.
bool matchesTag(int rank, double score, bool sharesHue) { return rank < 7 && sharesHue && score >= 0.6; }

std::vector<Ranking> ranked(const std::vector<ThemePalette>& themes, const std::vector<ArtworkColor>& wallpaper)
{
    std::vector<std::pair<size_t, double>> scored;
    scored.reserve(themes.size());
    for (size_t i = 0; i < themes.size(); ++i) scored.emplace_back(i, score(themes[i].palette, wallpaper));
    // The stable sort leaves themes with equal scores in the order they were given; the stored
    // index leads back to the theme.
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.second > b.second; });

    std::vector<Ranking> out;
    out.reserve(scored.size());
    for (size_t place = 0; place < scored.size(); ++place) {
        const auto& [index, s] = scored[place];
        const ThemePalette& theme = themes[index];
        out.push_back({theme.id, s, matchesTag(int(place) + 1, s, sharesHue(theme.palette, wallpaper))});
    }
    return out;
}

}  // namespace WallpaperMatch

/*
 * Finds the dominant colours of a cover by k-means clustering. Encoded data becomes a thumbnail,
 * any picture is scaled to a small sRGB bitmap, and its vivid pixels are grouped around three
 * centres; groups that are large, vivid and distinct enough are returned, largest first. Nothing
 * is random, so equal bitmaps give equal colours. A failed step or too few vivid pixels gives an
 * empty list.
 */
#include "Artwork/ArtworkColor.h"

#include "Artwork/CoverImage.h"
#include "Artwork/RGBCoding.h"
#include "ImageIO.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace {

using RGB = std::array<double, 3>;

constexpr int kThumbnailSide = 64;
constexpr int kBitmapSide = 32;
constexpr int kClusters = 3;
constexpr int kIterations = 10;
// About a tenth of the bitmap's 32 × 32 = 1024 pixels; it has to change along with kBitmapSide.
constexpr size_t kMinimumCandidates = 102;
constexpr double kSeparation = 0.2;

// Bright enough and far enough from grey to count as a colour.
bool isVivid(const RGB& c)
{
    const double hi = std::max({c[0], c[1], c[2]});
    const double lo = std::min({c[0], c[1], c[2]});
    // The brightness test comes first and keeps black from dividing by zero. (0.5, 0.4, 0.4) gives
    // 0.2 and is too grey; (0.5, 0.3, 0.3) gives 0.4 and passes.
    return hi > 0.2 && (hi - lo) / hi > 0.25;
}

double distance(const RGB& a, const RGB& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Farthest-point seeding: each further centre is the candidate farthest from its nearest centre so
// far, the earliest one among equals.
std::array<RGB, kClusters> seeds(const std::vector<RGB>& candidates)
{
    std::array<RGB, kClusters> centres{};
    centres[0] = candidates.front();
    for (int k = 1; k < kClusters; ++k) {
        size_t best = 0;
        // Below any distance, so a candidate is picked even when all are the same colour and lie
        // at 0.
        double bestDistance = -1;
        for (size_t i = 0; i < candidates.size(); ++i) {
            double nearest = distance(candidates[i], centres[0]);
            for (int j = 1; j < k; ++j) nearest = std::min(nearest, distance(candidates[i], centres[j]));
            if (nearest > bestDistance) {
                bestDistance = nearest;
                best = i;
            }
        }
        centres[k] = candidates[best];
    }
    return centres;
}

}  // namespace

std::vector<ArtworkColor> ArtworkColor::dominant(const QByteArray& data)
{
    const auto thumbnail = CoverImage::thumbnail(data, kThumbnailSide);
    if (!thumbnail) return {};
    return dominant(*thumbnail);
}

std::vector<ArtworkColor> ArtworkColor::dominant(const QImage& image)
{
    const QByteArray bitmap = imaging::srgbBitmapBytes(image, QSize(kBitmapSide, kBitmapSide));
    // The loop below indexes the raw bytes, four to a pixel, and relies on this exact size.
    if (bitmap.size() != kBitmapSide * kBitmapSide * 4) return {};

    // Premultiplied bytes: transparent parts read as black and drop out with the dark ones.
    std::vector<RGB> candidates;
    const auto* bytes = reinterpret_cast<const unsigned char*>(bitmap.constData());
    for (int p = 0; p < kBitmapSide * kBitmapSide; ++p) {
        const RGB c{bytes[p * 4] / 255.0, bytes[p * 4 + 1] / 255.0, bytes[p * 4 + 2] / 255.0};
        if (isVivid(c)) candidates.push_back(c);
    }
    if (candidates.size() < kMinimumCandidates) return {};

    std::array<RGB, kClusters> centres = seeds(candidates);
    std::array<size_t, kClusters> counts{};
    for (int iteration = 0; iteration < kIterations; ++iteration) {
        std::array<RGB, kClusters> sums{};
        counts = {};
        for (const RGB& c : candidates) {
            int nearest = 0;
            double nearestDistance = distance(c, centres[0]);
            for (int k = 1; k < kClusters; ++k) {
                const double d = distance(c, centres[k]);
                // Strictly nearer: on a tie the lower-numbered centre keeps the pixel, so a
                // duplicate centre stays empty.
                if (d < nearestDistance) {
                    nearestDistance = d;
                    nearest = k;
                }
            }
            ++counts[nearest];
            for (int i = 0; i < 3; ++i) sums[nearest][i] += c[i];
        }
        for (int k = 0; k < kClusters; ++k) {
            // An empty cluster keeps its old centre; its mean would be 0 / 0.
            if (counts[k] == 0) continue;
            for (int i = 0; i < 3; ++i) centres[k][i] = sums[k][i] / static_cast<double>(counts[k]);
        }
    }

    std::array<int, kClusters> order{};
    std::iota(order.begin(), order.end(), 0);
    // Stable, so clusters of equal size stay in seeding order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return counts[a] > counts[b]; });

    // Eight percent, rounded down: 102 candidates need 8 pixels in a cluster, 1024 need 81.
    const size_t minimumSize = 8 * candidates.size() / 100;
    std::vector<RGB> accepted;
    for (int k : order) {
        if (counts[k] < minimumSize || !isVivid(centres[k])) continue;
        // True while nothing is accepted yet. Later clusters too close to an accepted colour are
        // dropped, not merged, so the larger one's colour stands.
        const bool apart = std::all_of(accepted.begin(), accepted.end(),
                                       [&](const RGB& a) { return distance(a, centres[k]) > kSeparation; });
        if (apart) accepted.push_back(centres[k]);
    }

    std::vector<ArtworkColor> colors;
    for (const RGB& c : accepted) colors.push_back(ArtworkColor{c[0], c[1], c[2]});
    return colors;
}

json::Result<ArtworkColor> ArtworkColor::fromJson(const QJsonValue& value, const QString& path)
{
    return rgbcoding::decode<ArtworkColor>(value, path);
}

json::Result<QJsonObject> ArtworkColor::toJson() const { return rgbcoding::encode(*this); }

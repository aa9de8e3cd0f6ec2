/*
 * Scales a theme picture's rows towards the brightness at a reference row and caches the outcome
 * by theme id. evenBackdrop converts the picture to premultiplied RGBA, measures row luminance,
 * tests the bottom corners, turns each row's windowed mean into a gain, and only then changes
 * pixels: corners first, then the two evened images from that one buffer. Measuring before cutting
 * matters, since the transparent corners would otherwise darken the means. evenedBackdrop holds
 * the lock for the look-up and again for the store, but not during the image work between them.
 */
#include "Faces/EvenedBackdrop.h"

#include "Deck/DesignCanvas.h"
#include "Theme/ThemeImageCache.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <unordered_map>

namespace {

// Design-canvas measures of the backdrop.
constexpr double canvasWidth = DesignCanvas::size().width();
// These measures are in design units and are multiplied by the picture's pixels per design unit
// before use; cornerInset alone is a fraction of the corner radius.
constexpr double referenceRow = 128;
constexpr double windowRadius = 12;
constexpr double scanEnd = 256;
constexpr double cornerRadius = 22;
constexpr double cornerInset = 0.19;
constexpr double cornerDrop = 4;
// Luminance is 0.3 R + 0.59 G + 0.11 B of the stored bytes; the corner test counts it in hundredths
// so that a difference of exactly 18 stays exactly 18.
constexpr int cornerThreshold = 1800;

// The byte offsets used throughout hold only for four-byte RGBA rows. mutableAt goes through
// scanLine, which detaches a shared QImage, so the first write to a shared buffer copies it.
struct Pixels {
    QImage image;  // RGBA, premultiplied, bytes R G B A
    int width() const { return image.width(); }
    int height() const { return image.height(); }
    const uchar* at(int x, int y) const { return image.constScanLine(y) + 4 * x; }
    uchar* mutableAt(int x, int y) { return image.scanLine(y) + 4 * x; }
    bool holds(int x, int y) const { return x >= 0 && y >= 0 && x < width() && y < height(); }
    int luminanceHundredths(int x, int y) const
    {
        const uchar* p = at(x, y);
        return 30 * p[0] + 59 * p[1] + 11 * p[2];
    }
};

// Row means are kept as running sums: prefix_[y] is the sum of the means of rows 0 to y - 1, so a
// window of any size costs one subtraction. The columns are half-open and x1 must be greater than
// x0, or the division by their count fails.
class Measure {
public:
    Measure(const Pixels& pixels, int x0, int x1, int window) : window_(window), height_(pixels.height())
    {
        prefix_.assign(std::size_t(height_) + 1, 0.0);
        for (int y = 0; y < height_; ++y) {
            const uchar* row = pixels.image.constScanLine(y);
            double sum = 0;
            for (int x = x0; x < x1; ++x) {
                const uchar* p = row + 4 * x;
                sum += 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
            }
            prefix_[std::size_t(y) + 1] = prefix_[std::size_t(y)] + sum / double(x1 - x0);
        }
    }
    // The mean row luminance over the window about a row; none when the window holds no rows.
    std::optional<double> windowedMean(int y) const
    {
        // The window is half-open and leaves out the two outermost rows at the top and bottom.
        // With height 100 and window 12, row 5 averages rows 2 to 17 and row 99 averages rows 87
        // to 97.
        const int lo = std::max(2, y - window_);
        const int hi = std::min(y + window_ + 1, height_ - 2);
        if (hi <= lo) return std::nullopt;
        return (prefix_[std::size_t(hi)] - prefix_[std::size_t(lo)]) / double(hi - lo);
    }

private:
    int window_;
    int height_;
    std::vector<double> prefix_;
};

// Scales the rows from `from` up to but not including `to`, clamped to the picture. `gains` needs
// an entry for every row touched.
void evenRows(Pixels& pixels, int from, int to, const std::vector<double>& gains)
{
    for (int y = std::max(0, from); y < std::min(to, pixels.height()); ++y) {
        const double gain = gains[std::size_t(y)];
        // Every byte value has one result per row.
        std::array<uchar, 256> scaled;
        // With a gain of 1.5, 100 becomes 150, while 200 would become 300 and is held at 255 so
        // that it cannot wrap in a byte.
        for (int v = 0; v < 256; ++v) scaled[std::size_t(v)] = uchar(std::min(255L, std::lround(v * gain)));
        uchar* row = pixels.image.scanLine(y);
        for (int x = 0; x < pixels.width(); ++x) {
            uchar* p = row + 4 * x;
            // Premultiplied colour may not pass its own alpha, or the pixel would draw brighter than white.
            for (int c = 0; c < 3; ++c) p[c] = std::min(p[3], scaled[p[c]]);
        }
    }
}

// Works on the two bottom corner squares only. `scale` is pixels per design unit, and yTop is the
// height of the arcs' centres.
void roundCorners(Pixels& pixels, double scale)
{
    const int w = pixels.width(), h = pixels.height();
    const double r = cornerRadius * scale;
    const int k = int(std::ceil(r));
    const double yTop = h - r;
    const auto cut = [&](int x, int y) {
        const double dy = std::max(0.0, y + 0.5 - yTop);
        const double dx = x < w / 2 ? std::max(0.0, r - (x + 0.5)) : std::max(0.0, x + 0.5 + r - w);
        // Coverage falls from full to none across one pixel at the arc, which smooths the edge:
        // with a radius of 22, a distance of 21.5 gives 1, 22 gives 0.5 and 22.5 gives 0.
        const double coverage = std::min(1.0, std::max(0.0, r + 0.5 - std::hypot(dx, dy)));
        uchar* p = pixels.mutableAt(x, y);
        // Alpha is scaled along with the colours, which keeps the pixel premultiplied.
        for (int c = 0; c < 4; ++c) p[c] = uchar(std::lround(p[c] * coverage));
    };
    for (int y = std::max(0, int(yTop)); y < h; ++y) {
        const int left = std::min(k, w);
        for (int x = 0; x < left; ++x) cut(x, y);
        // Starting no earlier than `left` keeps a narrow picture's columns from being cut twice
        // where the corner squares overlap.
        for (int x = std::max(w - k, left); x < w; ++x) cut(x, y);
    }
}

}  // namespace

std::optional<EvenedBackdrop> evenBackdrop(const QImage& backdrop, std::optional<double> textX)
{
    if (backdrop.isNull()) return std::nullopt;
    Pixels pixels{backdrop.convertToFormat(QImage::Format_RGBA8888_Premultiplied)};
    pixels.image.setDevicePixelRatio(1);
    const int w = pixels.width(), h = pixels.height();
    const bool isCassette = !textX.has_value();

    // The scale comes from the width alone. At twice the canvas width, s is 2, the scan ends at
    // column 512 and the reference row is 256.
    const double s = w / canvasWidth;
    const int x0 = int(textX.value_or(0) * s);
    const int x1 = int(scanEnd * s);
    if (x0 < 0 || x0 >= x1 || x1 > w) return std::nullopt;

    const int window = int(windowRadius * s);
    const int start = int(referenceRow * s);
    const Measure measure(pixels, x0, x1, window);
    const auto ref = measure.windowedMean(start);
    if (!ref) return std::nullopt;

    bool roundsCorners = false;
    if (!isCassette) {
        const double r = cornerRadius * s;
        const int v = int(cornerInset * r);
        const int yLow = h - 1 - v;
        // The upper sample sits in the same column but above the curve. At scale 1 the samples are
        // in column 4, at rows h - 5 and h - 27; a corner of radius 22 would leave the lower one
        // outside its arc and the upper one inside the picture.
        const int yHigh = h - 1 - int(cornerDrop * s + r);
        if (!pixels.holds(v, yHigh) || !pixels.holds(v, yLow) || !pixels.holds(w - 1 - v, yHigh)) return std::nullopt;
        const auto differs = [&](int x) {
            return std::abs(pixels.luminanceHundredths(x, yLow) - pixels.luminanceHundredths(x, yHigh)) > cornerThreshold;
        };
        // One differing corner is enough to round both.
        roundsCorners = differs(v) || differs(w - 1 - v);
    }

    // Every row that is evened needs a measured window.
    std::vector<double> gains(std::size_t(h), 1.0);
    double maxGain = 0;
    bool anyBelow = false;
    // Rows above the window row keep a gain of 1.
    for (int y = std::max(0, window); y < h; ++y) {
        const auto mean = measure.windowedMean(y);
        // This also turns away very small pictures: with a window below 2, the last row has no
        // rows left to average.
        if (!mean) return std::nullopt;
        // The floor of 1 stops a black row from dividing by zero. A reference of 120 over a mean
        // of 40 gives a gain of 3.
        gains[std::size_t(y)] = *ref / std::max(1.0, *mean);
        if (y >= start) {
            maxGain = std::max(maxGain, gains[std::size_t(y)]);
            anyBelow = true;
        }
    }
    // Deep shadow means that some row from the reference row down would have to be more than
    // doubled; a gain of exactly 2 does not count.
    const bool deepShadow = anyBelow && maxGain > 2;

    // Images are set to the backdrop's scale while each is still the only owner of its pixels, so
    // no step copies a buffer it does not change.
    const qreal ratio = backdrop.devicePixelRatio();
    if (roundsCorners) roundCorners(pixels, s);

    EvenedBackdrop out;
    out.roundsCorners = roundsCorners;
    // A real copy is needed because the original buffer may still be evened over a different span
    // of rows for the base.
    Pixels above{pixels.image.copy()};
    evenRows(above, window, start, gains);
    above.image.setDevicePixelRatio(ratio);
    out.evenedAbove = std::move(above.image);
    if (deepShadow && !isCassette) {
        if (roundsCorners) {
            pixels.image.setDevicePixelRatio(ratio);
            out.base = std::move(pixels.image);
        } else {
            // No pixel has changed here, so the caller's image serves as it came, with its own
            // format and pixel ratio.
            out.base = backdrop;
        }
    } else {
        evenRows(pixels, start, h, gains);
        pixels.image.setDevicePixelRatio(ratio);
        out.base = std::move(pixels.image);
    }
    return out;
}

namespace {
// Guards each access to the map below. Results are handed out as copies made while it is held.
std::mutex cacheLock;
std::unordered_map<QString, EvenedBackdrop>& evenedBackdropCache()
{
    static std::unordered_map<QString, EvenedBackdrop> cache;
    return cache;
}
}  // namespace

std::optional<EvenedBackdrop> evenedBackdrop(const Theme& theme) { return evenedBackdrop(theme, ThemeImageCache::shared()); }

std::optional<EvenedBackdrop> evenedBackdrop(const Theme& theme, ThemeImageCache& images)
{
    {
        std::lock_guard lock(cacheLock);
        const auto& cache = evenedBackdropCache();
        if (auto it = cache.find(theme.id); it != cache.end()) return it->second;
    }
    const auto backdrop = theme.image(QStringLiteral("backdrop"), images);
    if (!backdrop) return std::nullopt;
    const auto* turntable = theme.layout.asTurntable();
    auto result = evenBackdrop(*backdrop, turntable ? std::optional(turntable->textX) : std::nullopt);
    // Returning before the store means that a later call tries again.
    if (!result) return std::nullopt;
    std::lock_guard lock(cacheLock);
    // Two threads may have worked it out at once; the first stored result stays.
    return evenedBackdropCache().try_emplace(theme.id, *result).first->second;
}

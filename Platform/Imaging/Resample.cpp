#include "Resample.h"

#include "ImageBuffers.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace imaging {

QImage enlarged(const QImage& image, int f, QSize size)
{
    const QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (src.isNull() || f <= 1) return src;
    size = size.boundedTo(src.size() * f);
    QImage out = scratchImage(size);
    if (out.isNull()) return out;
    const int sw = src.width(), sh = src.height(), w = size.width(), h = size.height();
    // Output pixel x samples the source at (x + 0.5) / f − 0.5: a left neighbour and a weight
    // (of 256) for the right one, the same for every row.
    std::vector<int> left(static_cast<size_t>(w)), right(static_cast<size_t>(w)), wx(static_cast<size_t>(w));
    auto sample = [f](int i, int n, int& a, int& b, int& weight) {
        const int num = 2 * i + 1 - f;  // 2f × the source position
        const int base = num >= 0 ? num / (2 * f) : -1;
        weight = ((num - base * 2 * f) * 256) / (2 * f);
        a = std::clamp(base, 0, n - 1);
        b = std::clamp(base + 1, 0, n - 1);
    };
    for (int x = 0; x < w; ++x) sample(x, sw, left[x], right[x], wx[x]);
    // Source rows widened once each; two are live at a time.
    std::vector<uint32_t> rows[2] = {std::vector<uint32_t>(static_cast<size_t>(w) * 4), std::vector<uint32_t>(static_cast<size_t>(w) * 4)};
    int held[2] = {-1, -1};
    auto widened = [&](int y) -> const uint32_t* {
        for (int k = 0; k < 2; ++k)
            if (held[k] == y) return rows[k].data();
        const int k = held[0] == -1 || (held[1] != -1 && held[0] < held[1]) ? 0 : 1;
        held[k] = y;
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        uint32_t* o = rows[k].data();
        for (int x = 0; x < w; ++x) {
            const QRgb a = in[left[x]], b = in[right[x]];
            const uint32_t wb = uint32_t(wx[x]), wa = 256 - wb;
            o[4 * x + 0] = qRed(a) * wa + qRed(b) * wb;
            o[4 * x + 1] = qGreen(a) * wa + qGreen(b) * wb;
            o[4 * x + 2] = qBlue(a) * wa + qBlue(b) * wb;
            o[4 * x + 3] = qAlpha(a) * wa + qAlpha(b) * wb;
        }
        return o;
    };
    for (int y = 0; y < h; ++y) {
        int top, bottom, wy;
        sample(y, sh, top, bottom, wy);
        const uint32_t* a = widened(top);
        const uint32_t* b = widened(bottom);
        const uint32_t wb = uint32_t(wy), wa = 256 - wb;
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Weights of 256 × 256: round the 16-bit fraction away. Equal weights on both sides
            // keep every colour at or below its alpha.
            const uint32_t r = (a[4 * x + 0] * wa + b[4 * x + 0] * wb + 32768) >> 16;
            const uint32_t g = (a[4 * x + 1] * wa + b[4 * x + 1] * wb + 32768) >> 16;
            const uint32_t bl = (a[4 * x + 2] * wa + b[4 * x + 2] * wb + 32768) >> 16;
            const uint32_t al = (a[4 * x + 3] * wa + b[4 * x + 3] * wb + 32768) >> 16;
            o[x] = qRgba(int(r), int(g), int(bl), int(al));
        }
    }
    out.setDevicePixelRatio(image.devicePixelRatio());
    return out;
}

}  // namespace imaging

#pragma once
// How far apart two preview pictures look to a person.

#include <QImage>

#include <cstdlib>

namespace previewstest {

// The mean difference per channel between two pictures reduced to 32 × 20.
inline double meanDifference(const QImage& a, const QImage& b)
{
    auto reduce = [](const QImage& i) {
        return i.convertToFormat(QImage::Format_ARGB32).scaled(32, 20, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    const QImage x = reduce(a), y = reduce(b);
    double sum = 0;
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 32; ++c) {
            const QRgb p = x.pixel(c, r), q = y.pixel(c, r);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (32 * 20 * 3);
}

}  // namespace previewstest

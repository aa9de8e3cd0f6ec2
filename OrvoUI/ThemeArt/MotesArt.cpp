#include "MotesArt.h"

#include "ThemeArt.h"

#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <cstdint>

namespace themeArt {

namespace {

// A small generator of our own, so the specks never change with the standard library.
class Specks {
public:
    double next()
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(state_ >> 11) / double(1ULL << 53);
    }
    double between(double a, double b) { return a + (b - a) * next(); }

private:
    std::uint64_t state_ = 0x5eed0f0d057ULL;
};

void speck(QPainter& p, QPointF at, double radius, double opacity, QColor colour)
{
    QRadialGradient g(at, radius);
    QColor core = colour;
    core.setAlphaF(opacity);
    QColor mid = colour;
    mid.setAlphaF(opacity * 0.45);
    QColor edge = colour;
    edge.setAlphaF(0);
    g.setColorAt(0, core);
    g.setColorAt(0.45, mid);
    g.setColorAt(1, edge);
    p.setBrush(g);
    p.drawEllipse(at, radius, radius);
}

}  // namespace

QImage restingMotes()
{
    QImage image(int(356 * scale), int(170 * scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.scale(scale, scale);

    Specks random;
    // Most specks float in the band the afternoon beam lights (its left edge runs from x 31 at the
    // top to x 193 at the bottom, 78 points wide); a few drift in the room around it.
    for (int i = 0; i < 170; ++i) {
        const double y = random.between(-4, 174);
        const bool inBeam = random.next() < 0.8;
        const double left = 31 + (y + 10) * 162.0 / 190;
        const double x = inBeam ? random.between(left - 6, left + 96) : random.between(0, 356);
        const double size = random.next();
        const double radius = size < 0.75 ? random.between(0.35, 0.9) : random.between(0.9, 1.7);
        const double opacity = (inBeam ? random.between(0.45, 0.95) : random.between(0.18, 0.45)) * (size < 0.75 ? 1 : 0.7);
        const QColor warm = QColor::fromRgbF(1, float(random.between(0.9, 0.97)), float(random.between(0.78, 0.88)));
        speck(p, {x, y}, radius, opacity, warm);
    }
    // A handful of out-of-focus motes close to the eye.
    for (int i = 0; i < 9; ++i) {
        const double y = random.between(8, 160);
        const double left = 31 + (y + 10) * 162.0 / 190;
        speck(p, {random.between(left, left + 80), y}, random.between(2.6, 4.2), random.between(0.12, 0.22), QColor(255, 240, 214));
    }
    p.end();
    return image;
}

}  // namespace themeArt

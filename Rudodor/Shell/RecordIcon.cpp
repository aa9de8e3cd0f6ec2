/*
 * Draws a record by stacking vector layers from back to front: disc, rim, grooves, glint and
 * label. Every measure derives from the requested size, with lower limits that keep thin parts
 * visible. image() renders that view to pixels, and icon() collects the renderings for the desktop
 * to choose from.
 */
#include "RecordIcon.h"

#include "Color.h"
#include "Path.h"
#include "Render.h"
#include "Shape.h"

#include <QPixmap>

#include <algorithm>

namespace RecordIcon {

using namespace views;

namespace {

QRectF circle(double centre, double radius)
{
    return QRectF(centre - radius, centre - radius, 2 * radius, 2 * radius);
}

}  // namespace

View view(double size)
{
    const double c = size / 2;
    const double outer = c - 0.5;  // half a point in, so the antialiased edge is not cut off
    // Below 20 points the label takes a larger share: at 16 its radius is 3.68 instead of 3.2.
    const double label = size * (size < 20 ? 0.23 : 0.2);
    const double hole = std::max(0.8, size * 0.045);
    const double rim = std::max(1.0, size / 22);

    std::vector<View> layers;
    // The disc with its spindle hole.
    Path disc;
    disc.addEllipse(circle(c, outer)).addEllipse(circle(c, hole));
    layers.push_back(PathShape(disc).fill(Color::rgb255(24, 24, 28), FillStyle{true, true}));
    // A light rim keeps the record apart from a dark panel.
    Path rimPath;
    // A stroke is centred on its path, so moving it in by half its width puts its outer edge on
    // the disc's edge.
    rimPath.addEllipse(circle(c, outer - rim / 2));
    layers.push_back(PathShape(rimPath).stroke(Color::white(0.78), rim));
    if (size >= 22) {
        const int grooves = size >= 48 ? 4 : size >= 32 ? 3 : 1;
        for (int i = 0; i < grooves; ++i) {
            // Dividing by one more than the count leaves a gap at both ends. At size 22 the label
            // ends at 4.4 and the rim starts at 9.5, so the single groove lies at 6.95.
            const double r = label + (outer - rim - label) * (i + 1) / (grooves + 1);
            Path groove;
            groove.addEllipse(circle(c, r));
            layers.push_back(PathShape(groove).stroke(Color::white(1, 0.16), std::max(0.6, size / 64)));
        }
        // A glint across the grooves, upper left.
        Path glint;
        glint.arc(QPointF(c, c), (outer + label) / 2, Angle::degrees(200), Angle::degrees(245), false);
        StrokeStyle glintStroke = StrokeStyle::withWidth((outer - label) * 0.35);
        glintStroke.lineCap = LineCap::round;
        layers.push_back(PathShape(glint).stroke(Color::white(1, 0.45), glintStroke));
    }
    Path labelPath;
    // The label is painted over the disc, so it needs the same hole again.
    labelPath.addEllipse(circle(c, label)).addEllipse(circle(c, hole));
    layers.push_back(PathShape(labelPath).fill(Color::rgb255(240, 112, 52), FillStyle{true, true}));
    return ZStack(std::move(layers)).frame(size, size);
}

QImage image(int size, double scale) { return render(view(size), QSizeF(size, size), scale); }

QIcon icon()
{
    QIcon out;
    // The doubled 16-point picture has 32 pixels but keeps the plain 16-point drawing, without
    // grooves.
    for (int size : {16, 22, 24, 32, 48, 64, 128})
        for (double scale : {1.0, 2.0}) out.addPixmap(QPixmap::fromImage(image(size, scale)));
    return out;
}

}  // namespace RecordIcon

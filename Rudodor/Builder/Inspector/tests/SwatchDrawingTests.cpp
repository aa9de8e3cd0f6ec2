// Swatch drawings judged by what shows: colours at probe points, lines counted across a row, the
// selection mark's ring and badge where they should reach. Sheets go to build/sheets/.

#include "InspectorActions.h"
#include "InspectorViews.h"
#include "MatSwatchView.h"
#include "WallpaperArt.h"

#include "../../tests/BuilderFixture.h"
#include "TestSupport.h"

#include <Render.h>
#include <Shape.h>

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace views;
using Pad = LiveWallpaper::Custom::Pad;
using Desk = LiveWallpaper::Custom::Desk;

namespace {

QColor probe(const QImage& image, double x, double y)
{
    const double s = image.devicePixelRatio();
    return image.pixelColor(int(std::floor(x * s)), int(std::floor(y * s)));
}

QColor srgb(double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b)); }

bool close(const QColor& a, const QColor& b, int tolerance = 4)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance && std::abs(a.blue() - b.blue()) <= tolerance &&
           std::abs(a.alpha() - b.alpha()) <= tolerance;
}

std::string text(const QColor& c) { return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha()).toStdString(); }

QImage mat(Pad pad, QSizeF size = {40, 40}, double scale = 4) { return render(View(MatSwatchView{pad}), size, scale); }

// Runs of pixels along a row that differ from the base colour.
int runsAcross(const QImage& image, double y, const QColor& base)
{
    int runs = 0;
    bool inside = false;
    const double s = image.devicePixelRatio();
    for (int px = 0; px < image.width(); ++px) {
        const bool off = !close(image.pixelColor(px, int(y * s)), base, 10);
        if (off && !inside) ++runs;
        inside = off;
    }
    return runs;
}

TEST(MatSwatch, WaysOfDrawing)
{
    EXPECT_EQ(mat(Pad::bare).pixelColor(80, 80).alpha(), 0) << "no mat shows what lies behind";
    EXPECT_EQ(mat(Pad::bare).pixelColor(2, 2).alpha(), 0);

    struct Plain {
        Pad pad;
        QColor colour;
    };
    for (const Plain& p : std::vector<Plain>{{Pad::felt, srgb(0.53, 0.50, 0.47)},
                                             {Pad::cork, srgb(0.75, 0.56, 0.36)},
                                             {Pad::tray, srgb(0.87, 0.84, 0.77)},
                                             {Pad::runner, srgb(0.77, 0.73, 0.66)},
                                             {Pad::dyedfelt, srgb(0.59, 0.57, 0.55)}}) {
        const QImage image = mat(p.pad);
        for (QPointF at : {QPointF(1, 1), QPointF(20, 20), QPointF(38, 5)})
            EXPECT_TRUE(close(probe(image, at.x(), at.y()), p.colour)) << LiveWallpaper::rawValue(p.pad).toStdString() << " " << text(probe(image, at.x(), at.y()));
    }

    // Gradients run from the top-leading corner to the bottom-trailing one.
    const QImage suede = mat(Pad::suede);
    EXPECT_TRUE(close(probe(suede, 0.2, 0.2), srgb(0.78, 0.64, 0.49), 6)) << text(probe(suede, 0.2, 0.2));
    EXPECT_TRUE(close(probe(suede, 39.8, 39.8), srgb(0.71, 0.57, 0.43), 6)) << text(probe(suede, 39.8, 39.8));
    const QImage velvet = mat(Pad::velvet);
    EXPECT_TRUE(close(probe(velvet, 20, 20), srgb(0.18, 0.42, 0.28), 8)) << "the middle colour lies half way: " << text(probe(velvet, 20, 20));

    // A stitched mat: the base colour, and a dashed line 2.5 points in from the edge.
    const QImage leather = mat(Pad::leather);
    const QColor base = srgb(0.49, 0.27, 0.16);
    EXPECT_TRUE(close(probe(leather, 20, 20), base)) << text(probe(leather, 20, 20));
    EXPECT_TRUE(close(probe(leather, 1, 20), base)) << "outside the stitching";
    int lighter = 0, dark = 0;
    for (double y = 8; y < 32; y += 0.25) {
        const QColor c = probe(leather, 2.9, y);
        if (c.red() > base.red() + 40) ++lighter;
        else if (close(c, base, 12)) ++dark;
    }
    EXPECT_GT(lighter, 20) << "the stitch shows";
    EXPECT_GT(dark, 10) << "with gaps between the dashes";
}

TEST(MatSwatch, PatternsOnASquareOfForty)
{
    // Cane: six light lines each way at 0, 8, …, 40 (the outer two half cut by the edge).
    const QImage cane = mat(Pad::cane);
    const QColor caneBase = srgb(0.12, 0.09, 0.07);
    EXPECT_EQ(runsAcross(cane, 4, caneBase), 6);
    EXPECT_TRUE(close(probe(cane, 4, 4), caneBase)) << "between the lines the cane's base shows";
    EXPECT_TRUE(close(probe(cane, 4, 8.2), srgb(0.78, 0.63, 0.42), 6)) << "the across lines lie over the down lines";

    // Rubber: rings of radius 4, 7.5, … 32; along the diagonal (28.3 to the corner) the stroke of
    // 28.5 still shows and 32 lies wholly outside, so 8 rings cross it.
    EXPECT_EQ(Inspector::strideThrough(4, 32, 3.5).size(), 9u);
    EXPECT_DOUBLE_EQ(Inspector::strideThrough(4, 32, 3.5).back(), 32);
    const QImage rubber = mat(Pad::rubber);
    const QColor rubberBase = srgb(0.10, 0.10, 0.11);
    int rings = 0;
    bool inside = false;
    for (double d = 0; d < 28.2; d += 0.05) {
        const double at = 20 + d / std::sqrt(2.0);
        const bool off = !close(probe(rubber, at, at), rubberBase, 8);
        if (off && !inside) ++rings;
        inside = off;
    }
    EXPECT_EQ(rings, 8);

    // Denim starts its lines a swatch's height to the left, so the top-left corner is crossed too.
    EXPECT_DOUBLE_EQ(Inspector::strideThrough(-40, 40, 3.5).front(), -40);
    const QImage denim = mat(Pad::denim);
    EXPECT_GT(runsAcross(denim, 1, srgb(0.16, 0.27, 0.43)), 10);

    // Bouclé draws nothing at all two points high; loops from 2 points in otherwise.
    const QImage flat = mat(Pad::boucle, {40, 2});
    for (int x = 0; x < flat.width(); ++x) EXPECT_TRUE(close(flat.pixelColor(x, 4), srgb(0.90, 0.87, 0.82))) << x;
    const QImage boucle = mat(Pad::boucle);
    EXPECT_GT(probe(boucle, 3, 3).lightness(), srgb(0.90, 0.87, 0.82).lightness() + 5) << "a loop at (2, 2)";
    EXPECT_TRUE(close(probe(boucle, 1, 1), srgb(0.90, 0.87, 0.82)));

    // The marble vein runs through the middle; the corners stay clean.
    const QImage marble = mat(Pad::whitemarble);
    EXPECT_LT(probe(marble, 20, 20).lightness(), srgb(0.94, 0.94, 0.93).lightness() - 10);
    EXPECT_TRUE(close(probe(marble, 2, 38), srgb(0.94, 0.94, 0.93)));

    // Washi's fibres: two strokes with a gap between them.
    const QImage washi = mat(Pad::washi);
    EXPECT_FALSE(close(probe(washi, 0.325 * 40, 0.225 * 40), srgb(0.94, 0.92, 0.88), 3));
    EXPECT_TRUE(close(probe(washi, 0.525 * 40, 0.45 * 40), srgb(0.94, 0.92, 0.88))) << "the two segments are not joined";

    // Tweed's twill reaches the whole swatch.
    EXPECT_GT(runsAcross(mat(Pad::tweed), 20, srgb(0.55, 0.55, 0.54)), 5);
}

TEST(MatSwatch, TheChosenMatColourNeverReachesTheDrawing)
{
    // The inspector's mat section as the builder shows it, with a colour of the user's on the felt:
    // each mat's swatch, and the chip for the mat's own colour, show the material whatever colour
    // is chosen.
    buildertest::BuilderFixture f;
    const std::unique_ptr<WallpaperBuilder> b = f.make();
    views::UndoManager undo;
    b->setUndoManager(&undo);
    b->apply("lamplight-felt", LiveWallpaper::Custom());
    b->item.set(LiveWallpaper::BuilderItem::mat);
    const double scale = 2;
    std::vector<QString> names;
    for (const auto& [pad, raw] : json::EnumTable<Pad>::cases) names.push_back(QStringLiteral("mat-") + LiveWallpaper::rawValue(pad));
    // The swatches' pictures by name, with the colour panel's answer taken as the program takes it.
    const auto swatches = [&](const char* colour) {
        Inspector::customMatColorPicked(*b, LiveWallpaper::Custom::PadColor::color(QString::fromLatin1(colour)));
        EXPECT_EQ(b->pick().custom.padColor(), LiveWallpaper::Custom::PadColor::color(QString::fromLatin1(colour)));
        const ViewLayout layout = ViewLayout::make(Inspector::inspector(*b), {300, 900}, scale);
        const QImage image = layout.render();
        std::map<QString, QImage> out;
        const auto crop = [&](const QString& name, const QRectF& frame) {
            out[name] = image.copy(QRectF(frame.topLeft() * scale, frame.size() * scale).toAlignedRect());
        };
        for (const QString& name : names) {
            const auto frame = layout.frame(name);
            EXPECT_TRUE(frame) << name.toStdString();
            if (frame) crop(name, *frame);
        }
        std::vector<AccessibilityNode> queue = layout.accessibilityElements();
        for (std::size_t i = 0; i < queue.size(); ++i) {
            if (queue[i].label == QStringLiteral("Its Own")) crop(QStringLiteral("its-own"), queue[i].frame);
            for (const AccessibilityNode& child : queue[i].children) queue.push_back(child);
        }
        EXPECT_TRUE(out.contains(QStringLiteral("its-own"))) << "the chip of the mat's own colour shows";
        return out;
    };
    const auto magenta = swatches("#ff00ff");
    const auto green = swatches("#00ff00");
    ASSERT_EQ(magenta.size(), names.size() + 1);
    for (const auto& [name, picture] : magenta) {
        const QImage& other = green.at(name);
        EXPECT_EQ(picture, other) << name.toStdString() << " changes with the chosen colour";
        int tinted = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (close(picture.pixelColor(x, y), QColor(255, 0, 255), 60) || close(other.pixelColor(x, y), QColor(0, 255, 0), 60)) ++tinted;
        EXPECT_EQ(tinted, 0) << name.toStdString() << " shows the chosen colour";
    }
    // The felt in the middle of its swatch is the felt's own grey-brown.
    const QImage& felt = magenta.at(QStringLiteral("mat-felt"));
    const QColor middle = felt.pixelColor(felt.width() / 2, felt.height() / 2);
    EXPECT_TRUE(close(middle, srgb(0.53, 0.50, 0.47), 6)) << text(middle);
}

struct ArtTable {
    std::map<QString, QImage> images;
    ArtTable()
    {
        WallpaperArt::setLookup([this](const QString& name) -> std::optional<QImage> {
            const auto it = images.find(name);
            return it == images.end() ? std::nullopt : std::optional(it->second);
        });
    }
    ~ArtTable() { WallpaperArt::setLookup({}); }
    void add(const QString& name, QColor colour)
    {
        QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
        image.fill(colour);
        images[name] = image;
    }
};

TEST(DeskSwatch, PicturesFirstThenTheLaterDesksDrawings)
{
    ArtTable art;
    const auto tile = [](Desk d) { return render(Inspector::deskSwatch(d), {40, 40}, 2); };
    // Teak without its picture: the gradient from top to bottom.
    const QImage teak = tile(Desk::teak);
    EXPECT_TRUE(close(probe(teak, 20, 0.2), srgb(0.77, 0.56, 0.32), 6)) << text(probe(teak, 20, 0.2));
    EXPECT_TRUE(close(probe(teak, 20, 39.8), srgb(0.46, 0.30, 0.15), 6)) << text(probe(teak, 20, 39.8));
    // Walnut without its picture: nothing.
    EXPECT_EQ(probe(tile(Desk::walnut), 20, 20).alpha(), 0);
    // With their pictures, the pictures.
    art.add("wallpaper-desk-walnut", Qt::red);
    art.add("wallpaper-desk-teak", Qt::blue);
    EXPECT_TRUE(close(probe(tile(Desk::walnut), 20, 20), Qt::red));
    EXPECT_TRUE(close(probe(tile(Desk::teak), 20, 20), Qt::blue));

    // A mat picture replaces the drawing; no mat is always drawn.
    art.add("wallpaper-pad-felt", Qt::green);
    art.add("wallpaper-pad-none", Qt::red);
    EXPECT_TRUE(close(probe(render(Inspector::matSwatch(Pad::felt), {40, 40}, 2), 20, 20), Qt::green));
    EXPECT_FALSE(close(probe(render(Inspector::matSwatch(Pad::bare), {40, 40}, 2), 20, 20), Qt::red));

    // The drawings of the later desks, by probe.
    struct Probe {
        Desk desk;
        QPointF at;
        QColor colour;
    };
    for (const Probe& p : std::vector<Probe>{{Desk::linoleum, {20, 20}, srgb(0.20, 0.32, 0.25)},
                                             {Desk::butcherblock, {20, 20}, srgb(0.89, 0.82, 0.71)},  // the gap between blocks
                                             {Desk::butcherblock, {5, 5}, srgb(0.84, 0.76, 0.64)},
                                             {Desk::butcherblock, {35, 35}, srgb(0.83, 0.74, 0.62)},
                                             {Desk::birdseye, {12, 14}, srgb(0.72, 0.60, 0.46)},   // the dot 8 left, 6 up of the centre
                                             {Desk::birdseye, {30, 10}, srgb(0.95, 0.89, 0.80)},
                                             {Desk::terrazzo, {28, 15}, srgb(0.59, 0.58, 0.56)},
                                             {Desk::zebrawood, {1, 20}, srgb(0.85, 0.74, 0.54)},
                                             {Desk::zebrawood, {38, 20}, srgb(0.19, 0.13, 0.09)},
                                             {Desk::lacquer, {39.5, 0.5}, srgb(0.22, 0.22, 0.24)},
                                             {Desk::lacquer, {2, 38}, srgb(0.05, 0.05, 0.06)}}) {
        const QImage image = tile(p.desk);
        EXPECT_TRUE(close(probe(image, p.at.x(), p.at.y()), p.colour, 8))
            << json::rawValue(p.desk).toStdString() << " at " << p.at.x() << "," << p.at.y() << ": " << text(probe(image, p.at.x(), p.at.y()));
    }
}

// A tile or chip on magenta, with room around it for the mark.
QImage marked(const View& label, double side, double scale)
{
    const View onGround = ZStack({Rectangle().fill(Color::rgb(1, 0, 1)), label.frame(side, side)});
    return render(onGround.frame(side + 40, side + 40), {side + 40, side + 40}, scale);
}

TEST(PickedMarkDrawing, RingAndBadgeReachTheirDistances)
{
    const View content = Rectangle().fill(Color::rgb(0, 0.6, 0));
    const QColor magenta = srgb(1, 0, 1);
    struct Case {
        const char* what;
        View label;
        double reach;
    };
    for (double scale : {1.0, 2.0}) {
        for (const Case& c : std::vector<Case>{{"tile", Inspector::swatchLabel(content, true), 6}, {"chip", Inspector::chipLabel(content, true), 8}}) {
            const double side = std::string(c.what) == "tile" ? 52 : 30;
            const QImage image = marked(c.label, side, scale);
            const double corner = 20 + side;  // the bottom-trailing corner, on both axes
            const double centre = corner + c.reach - 10;
            const QColor badge = probe(image, centre - 6.5, centre);
            EXPECT_FALSE(close(badge, magenta, 30)) << c.what << " the accent disc: " << text(badge);
            EXPECT_TRUE(close(probe(image, centre + 10.6, centre), magenta, 30)) << c.what << " nothing beyond the backing: " << text(probe(image, centre + 10.6, centre));
            const QColor backing = probe(image, centre + 9, centre);
            EXPECT_FALSE(close(backing, magenta, 30)) << c.what << " the backing ring: " << text(backing);
            EXPECT_FALSE(close(backing, badge, 30)) << c.what << " backing and disc differ";
            // The ring lies 4 points outside the content, 2 wide, on the middle of an edge.
            EXPECT_FALSE(close(probe(image, 20 - 3, 20 + side / 2), magenta, 30)) << c.what << " ring";
            EXPECT_TRUE(close(probe(image, 20 - 5, 20 + side / 2), magenta, 30)) << c.what << " outside the ring";
        }
        // Unchosen: neither ring nor badge.
        const QImage plain = marked(Inspector::swatchLabel(content, false), 52, scale);
        EXPECT_TRUE(close(probe(plain, 20 - 3, 46), magenta, 30));
        EXPECT_TRUE(close(probe(plain, 72 + 6 - 10 + 9, 72 + 6 - 10), magenta, 30));
    }
}

TEST(SwatchSheets, EveryMatAndDeskDrawing)
{
    for (double scale : {1.0, 2.0}) {
        const double cell = 52, gap = 16;
        QImage sheet(QSize(int(((cell + gap) * 12 + gap) * scale), int(((cell + gap) * 3 + gap) * scale)), QImage::Format_ARGB32_Premultiplied);
        sheet.fill(QColor(236, 236, 236));
        sheet.setDevicePixelRatio(scale);
        QPainter p(&sheet);
        int i = 0;
        for (const auto& [pad, raw] : json::EnumTable<Pad>::cases) {
            const QImage tile = render(Inspector::swatchLabel(View(MatSwatchView{pad}), pad == Pad::leather).frame(cell, cell), {cell + gap, cell + gap}, scale);
            p.drawImage(QPointF((i % 12) * (cell + gap) + gap / 2, (i / 12) * (cell + gap) + gap / 2), tile);
            ++i;
        }
        i = 24;
        for (const auto& [desk, raw] : json::EnumTable<Desk>::cases) {
            if (auto d = Inspector::deskDrawing(desk)) {
                const QImage tile = render(Inspector::swatchLabel(*d, false).frame(cell, cell), {cell + gap, cell + gap}, scale);
                p.drawImage(QPointF((i % 12) * (cell + gap) + gap / 2, (i / 12) * (cell + gap) + gap / 2), tile);
                ++i;
            }
        }
        p.end();
        ASSERT_TRUE(sheet.save(testsupport::sheetPath(QStringLiteral("inspector-swatches-%1x.png").arg(int(scale)))));
    }
}

}  // namespace

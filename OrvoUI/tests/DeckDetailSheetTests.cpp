// Writes the deck hardware sheet to the build folder's sheets for people to look at: one of every
// kind at scale 1 and 2, idle and playing, then every theme's details over its backdrop. Nothing is
// compared against it.

#include "Deck/DeckDetails.h"
#include "Deck/DesignCanvas.h"
#include "RecordTestSupport.h"
#include "Theme/Theme.h"

#include <Canvas.h>
#include <Render.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <QPainter>

using views::Color;
using views::GraphicsContext;
using D = ThemeDetail;

namespace {

// One of every kind, in the kinds' order, each at a size a deck gives it.
std::vector<ThemeDetail> samples()
{
    // One small palette serves all the samples. What matters is that each colour differs clearly
    // from the plinth in cell(), because the test counts changed pixels.
    const Color cream = Color::rgb255(236, 230, 214);
    const Color grey = Color::rgb255(154, 156, 161);
    const Color dark = Color::rgb255(38, 39, 42);
    const Color black = Color::rgb255(12, 12, 13);
    const Color amber = Color::rgb255(255, 170, 40);
    const Color red = Color::rgb255(220, 50, 40);
    const std::vector<Color> chrome{Color::rgb255(250, 250, 251), Color::rgb255(190, 192, 197), Color::rgb255(100, 102, 108)};
    const QPointF o = DesignCanvas::recordCenter();
    // Most positions are the origin because cell() centres each sample by its bounds. The strobe
    // and the clamp take no position and sit about the record, and the belt's pulley is given as
    // an offset from the record centre, which has to stay small for the belt to fit in a cell.
    return {
        D::Knob{{0, 0}, 6, {cream, grey, dark}, dark, -60, 18, true, {grey, dark}, 8.5, {-150, -120, -90, -60, -30}, 11, {cream, amber}},
        D::Screw{{0, 0}, 30},
        D::Key{{0, 0, 16, 9}, {cream, grey}, dark, "33", dark, amber, false},
        D::Strobe{14, 36, 0.6, cream, 0.9, true},
        D::Cue{{0, 0}, 18, {dark, black}},
        D::Clamp{10, {cream, grey, dark}, 24},
        D::Power{{0, 0}, 4, {dark, black}, black, amber},
        D::Slide{{0, 0, 14, 4}, {"33", "45"}, cream, amber, {cream, grey}, dark},
        D::Toggle{{0, 0}, 1.5},
        D::Led{{0, 0}, 1.5, red},
        D::Belt{14, o + QPointF(22, 10), 3, 0.9, dark},
        D::Lever{{0, 0}, 24, {"33", "45", "78"}, cream, {cream, grey, dark}},
        D::PianoKeys{{0, 0}, 4, 6, 14, 1, {cream, grey, Color::rgb255(170, 165, 150)}, dark, 1},
        D::Plate{{0, 0, 40, 9}, chrome},
        D::Hinge{0, chrome, 1},
        D::RoundKey{{0, 0}, 4.5, {cream, grey, dark}, dark},
        D::TouchStrip{{0, 0, 36, 7}, {QStringLiteral("\u25A0"), "33", "45"}, cream, amber},
        D::VuMeter{{0, 0, 28, 18}},
        D::Pitch{{0, 0}, 36, {grey, dark}, amber, cream},
        D::Adapter{{0, 0}, 5, chrome, true},
        D::RoundButton{{0, 0}, 3.5, {Color::rgb255(240, 120, 90), red, Color::rgb255(120, 20, 15)}, true},
        D::Quad{{0, 0}, amber, {dark, black}, black},
        D::Lamp{{0, 0}, 2.2, chrome, amber, 60},
        D::Thumbwheel{{0, 0, 6, 16}, {cream, grey, dark}},
        D::Jack{{0, 0}, 2.5},
        D::Jewel{{0, 0}, 2.5, {Color::rgb255(255, 150, 140), red, Color::rgb255(110, 15, 10)}, true},
        D::Grille{{0, 0}, 6, 4, 2.4, dark},
        D::Legend{"33 / 45 RPM", {0, 0}, "DINCondensed-Bold", 6, 0.4, cream, black, DeckPart::knob},
    };
}

// Cell size in points, so a cell takes 256 by 192 pixels on the sheet. A sample whose bounds
// exceed 64 by 48 would be cut off at the edge of its cell.
constexpr double cellW = 64;
constexpr double cellH = 48;
constexpr int perRow = 7;
constexpr double zoom = 4;  // pixels per point on the sheet

// One detail centred in a cell on a plain plinth, at the display scale, magnified to the sheet's zoom
// without smoothing so scale 1 shows its real pixels.
QImage cell(const ThemeDetail& detail, double scale, bool playing)
{
    // Moves the middle of the detail's bounds to the middle of the cell: bounds centred on (0, 0)
    // give a shift of (32, 24). Details tied to the record or the deck edge are brought into view
    // the same way.
    const QPointF shift = QPointF(cellW / 2, cellH / 2) - detail.bounds().center();
    const views::View view = views::Canvas([detail, playing, shift](GraphicsContext& ctx, QSizeF) {
        ctx.fill(views::Path::rect({0, 0, cellW, cellH}), Color::rgb255(112, 104, 96));
        // The plinth is filled first, in unshifted coordinates, so it covers the whole cell. Only
        // the copied context carries the shift.
        GraphicsContext moved = ctx;
        moved.translateBy(shift.x(), shift.y());
        drawDetail(detail, moved, playing);
    });
    // Both scales end up the same size on the sheet: a pixel rendered at scale 1 becomes a 4 by 4
    // block, one rendered at scale 2 a 2 by 2 block.
    QImage image = views::render(view.frame(cellW, cellH), {cellW, cellH}, scale)
                       .scaled(int(cellW * zoom), int(cellH * zoom), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // QPainter divides an image's size by its pixel ratio, so a ratio of 2 left in place would
    // paint the cell at half size.
    image.setDevicePixelRatio(1);
    return image;
}

}  // namespace

TEST(DeckDetailSheet, EveryKindAndEveryTheme)
{
    const std::vector<ThemeDetail> kinds = samples();
    // Stops the test when a kind joins the variant without a sample here. It compares counts only,
    // so the order of samples() has to be kept by hand.
    ASSERT_EQ(kinds.size(), std::variant_size_v<ThemeDetail::Kind>);
    // Rounds up so that a part-filled last row still gets its space: 28 kinds at 7 a row need 4
    // rows, and a 29th would need 5.
    const int kindRows = (int(kinds.size()) + perRow - 1) / perRow;
    const QSize panel(int(perRow * cellW * zoom), int(kindRows * cellH * zoom) + 20);

    std::vector<const Theme*> themes;
    // Themes without details have nothing to show or measure. The pointers refer into the library,
    // which has to stay in place until the test ends.
    for (const Theme& t : Theme::library())
        if (!t.details.empty()) themes.push_back(&t);
    const int themeColumns = 8;
    const QSize themeCell(356, 170 + 18);
    const int themeRows = (int(themes.size()) + themeColumns - 1) / themeColumns;

    // The four variants form a two by two grid of panels, with the themes below. The wider block
    // sets the width: two panels take 3584 pixels against 2848 for eight themes.
    const int width = std::max(2 * panel.width(), themeColumns * themeCell.width());
    QImage sheet(width, 2 * panel.height() + themeRows * themeCell.height(), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(40, 42, 46));
    QPainter p(&sheet);
    p.setPen(Qt::white);

    const std::pair<double, bool> variants[] = {{1, false}, {1, true}, {2, false}, {2, true}};
    for (int v = 0; v < 4; ++v) {
        const auto [scale, playing] = variants[v];
        const QPoint origin((v % 2) * panel.width(), (v / 2) * panel.height());
        p.drawText(QRect(origin + QPoint(6, 0), QSize(panel.width(), 20)), Qt::AlignVCenter,
                   QStringLiteral("scale %1, %2").arg(scale).arg(playing ? QStringLiteral("playing") : QStringLiteral("idle")));
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            const QPoint at = origin + QPoint(int((int(i) % perRow) * cellW * zoom), 20 + int((int(i) / perRow) * cellH * zoom));
            const QImage drawn = cell(kinds[i], scale, playing);
            // Pixels the detail changes on its plain plinth: 30 square points, or a quarter of its own
            // bounds for the details only a few points across (an LED, a screw, a jack).
            const QRectF own = kinds[i].bounds();
            int marked = 0;
            for (int y = 0; y < drawn.height(); ++y) {
                for (int x = 0; x < drawn.width(); ++x) {
                    const QColor c = drawn.pixelColor(x, y);
                    // Adds one when the three channel differences sum to more than 30. A pixel of
                    // (122, 114, 106) sums to exactly 30 and does not count.
                    marked += std::abs(c.red() - 112) + std::abs(c.green() - 104) + std::abs(c.blue() - 96) > 30;
                }
            }
            // The area in square points is turned into sheet pixels by the squared zoom. Bounds of
            // 2.6 by 2.6 points ask for more than 27.04 pixels, while bounds above 120 square
            // points stay at the cap of 480.
            EXPECT_GT(marked, std::min(30.0, 0.25 * own.width() * own.height()) * zoom * zoom) << "kind " << i;
            p.drawImage(at, drawn);
        }
    }

    const int top = 2 * panel.height();
    for (std::size_t i = 0; i < themes.size(); ++i) {
        const Theme& t = *themes[i];
        const QPoint at((int(i) % themeColumns) * themeCell.width(), top + (int(i) / themeColumns) * themeCell.height());
        // A theme without a backdrop shows its details over the sheet's dark fill. The backdrop is
        // fitted to 356 by 170 but the details are painted unscaled, so the two line up only while
        // the design canvas has that size.
        if (const auto backdrop = t.backdrop()) p.drawImage(QRectF(at, QSizeF(356, 170)), *backdrop);
        QImage details = views::render(DeckDetails{t.details, true, true}.body(), DesignCanvas::size(), 1);
        details.setDevicePixelRatio(1);
        p.drawImage(at, details);
        // The hardware is drawn where the theme places it: next to nothing lies outside its details' bounds.
        int inside = 0, outside = 0;
        for (int y = 0; y < details.height(); ++y) {
            for (int x = 0; x < details.width(); ++x) {
                // Nearly transparent pixels, below 40 of 255, count neither as inside nor as
                // outside, so faint edges do not sway the result.
                if (qAlpha(details.pixel(x, y)) < 40) continue;
                const QPointF point(x + 0.5, y + 0.5);
                // The 8 point margin allows for paint that spills a little past a detail's bounds.
                const bool placed = std::any_of(t.details.begin(), t.details.end(), [&](const ThemeDetail& d) {
                    return d.bounds().adjusted(-8, -8, 8, 8).contains(point);
                });
                (placed ? inside : outside) += 1;
            }
        }
        // Every detail of the theme shows inside its own bounds.
        for (const ThemeDetail& d : t.details) {
            // Rounding outwards takes in partly covered pixels, and clipping keeps the reads
            // within the image. A detail wholly off the canvas leaves an empty rectangle, so the
            // loops do not run and the check below fails.
            const QRect own = d.bounds().toAlignedRect().intersected(details.rect());
            int drawn = 0;
            for (int y = own.top(); y <= own.bottom(); ++y)
                for (int x = own.left(); x <= own.right(); ++x) drawn += qAlpha(details.pixel(x, y)) >= 40;
            EXPECT_GT(drawn, 0) << t.id.toStdString() << " " << d.bounds().x() << "," << d.bounds().y();
        }
        // Integer division allows one stray pixel for every full 50 inside: 5000 inside permit 100
        // outside, and fewer than 50 permit none.
        EXPECT_LE(outside, inside / 50) << t.id.toStdString();
        p.drawText(QRect(at + QPoint(4, 170), QSize(350, 18)), Qt::AlignVCenter, t.name);
    }
    p.end();
    EXPECT_TRUE(sheet.save(recordtest::sheetsDir() + QStringLiteral("/deck-details.png")));
}

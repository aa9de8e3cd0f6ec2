// Stills of a subtree, and the sheet of primitives written for people to look at.

#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace views;
using viewtest::pixelAt;

namespace {

View badge()
{
    // The frame fixes only ideal sizes, 30 by 20. They apply when nothing is proposed, as in the
    // first still below; a proposed size can still stretch the badge.
    return ZStack({Circle().fill(RadialGradient{Gradient{Color::white(0.95), Color::white(0.43)}, UnitPoint{0.38, 0.32}, 0, 12}),
                   Text("33").font(Font::system(7, FontWeight::semibold)).foregroundColor(Color::black())})
        .frame(FlexFrame().idealWidth(30).idealHeight(20))
        .shadow(Color::black().opacity(0.4), 2, 0, 1);
}

TEST(Still, RendersAtTheIdealSizeAndShowsAtTheSameSize)
{
    const QImage still = renderImage(badge(), 2);
    // The ideal 30 by 20 points at scale 2. The pixel ratio of 2 kept with the image is what lets
    // it lay out as 30 by 20 again.
    EXPECT_EQ(still.size(), QSize(60, 40));
    EXPECT_EQ(still.devicePixelRatio(), 2);

    // Shown as an image, the still lays out and draws like the live subtree.
    const ViewLayout live = ViewLayout::make(badge().tag("v"), {30, 20}, 2);
    // Both layouts have exactly the badge's size, so the live shadow is cut at the edges just as
    // it was in the still.
    const ViewLayout shown = ViewLayout::make(Image(still).tag("v"), {30, 20}, 2);
    EXPECT_EQ(shown.frame("v"), live.frame("v"));
    const QImage a = live.render(), b = shown.render();
    // Keeps the largest difference found in a channel over all pixels. The still is drawn once
    // more on its way to the screen, so a rounding difference of up to 2 in 255 is accepted.
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    EXPECT_LE(worst, 2);

    // A still of a proposed size, and none of a view with no size.
    EXPECT_EQ(renderImage(Color::red(), 1, {}, ProposedSize::of({12, 7})).size(), QSize(12, 7));
    // A view without a size gives a null image, which callers have to expect, instead of an image
    // of zero pixels to draw.
    EXPECT_TRUE(renderImage(EmptyView(), 2).isNull());
}

// One cell per primitive; the sheet goes to the build folder for a person to look over.
TEST(Still, SheetOfPrimitivesIsWritten)
{
    // Red stands at both ends so that the angular gradients close without a seam where the turn
    // begins.
    const Gradient spectrum{Color::red(), Color::yellow(), Color::green(), Color::blue(), Color::purple(), Color::red()};
    // Each name is both the caption and the tag its cell is looked up by at the end, so names must
    // be unique.
    std::vector<std::pair<QString, View>> cells = {
        {"Circle", Circle().fill(Color::blue())},
        {"Capsule stroke", Capsule().stroke(Color::orange(), 3).padding(6)},
        {"Continuous corners", RoundedRectangle(12, RoundedCornerStyle::continuous).fill(Color::green())},
        {"strokeBorder + trim", ZStack({Circle().strokeBorder(Color::gray(), 4), Circle().trim(0, 0.25).stroke(Color::red(), 4).padding(2)})},
        {"Linear, hard stops", View(LinearGradient{Gradient::ofStops({{Color::red(), 0}, {Color::red(), 0.5}, {Color::blue(), 0.5}, {Color::blue(), 1}}), UnitPoint::leading(), UnitPoint::trailing()})},
        {"Radial from 10", Circle().fill(RadialGradient{Gradient{Color::white(), Color::black()}, UnitPoint::center(), 10, 30})},
        {"Angular", Circle().fill(AngularGradient{spectrum})},
        {"Elliptical", View(EllipticalGradient{Gradient{Color::yellow(), Color::clear()}}).frame(60, 30)},
        {"Shadows", RoundedRectangle(6).fill(Color::white()).frame(36, 36).shadow(Color::black().opacity(0.3), 2, 0, 1).shadow(Color::blue().opacity(0.4), 8, 4, 6)},
        {"Blur", Text("Blur").font(Font::title()).blur(2)},
        {"Destination out", ZStack({Color::purple(), Circle().frame(30, 30).blendMode(BlendMode::destinationOut)}).compositingGroup()},
        {"Color blend", ZStack({View(LinearGradient{Gradient{Color::black(), Color::white()}, UnitPoint::leading(), UnitPoint::trailing()}), Color::red().blendMode(BlendMode::color)})},
        {"Saturation 0", Circle().fill(AngularGradient{spectrum}).saturation(0)},
        {"Rotation + offset", Rectangle().fill(Color::pink()).frame(30, 12).rotationEffect(Angle::degrees(30)).offset(6, 6)},
        {"Text styles", VStack(HorizontalAlignment::leading(), 0.0, {Text("Headline").font(Font::headline()), Text("Caption").font(Font::caption()), Text("Serif").font(Font::system(13, FontWeight::regular, FontDesign::serif))})},
        {"Symbols", HStack(4.0, {Image::systemName("backward.fill"), Image::systemName("play.fill"), Image::systemName("forward.fill"), Image::systemName("shuffle")}).font(Font::title3())},
        {"Mask", Color::orange().mask(Text("MASK").font(Font::system(22, FontWeight::black)))},
        {"Canvas layer", Canvas([](GraphicsContext& ctx, QSizeF s) {
             // The blurred shadow is drawn first, 2 points to the right of the disc and 6 below
             // it, and the disc then covers most of it. The filter is added inside the layer, so
             // it does not reach the disc filled through ctx afterwards.
             GraphicsContext shadow = ctx;
             shadow.drawLayer([&](GraphicsContext& layer) {
                 layer.addFilter(GraphicsContext::Filter::blur(3));
                 layer.fill(Path::ellipse({s.width() / 2 - 14, s.height() / 2 - 10, 30, 30}), Color::black().opacity(0.5));
             });
             ctx.fill(Path::ellipse({s.width() / 2 - 16, s.height() / 2 - 16, 30, 30}), Color::rgb255(48, 176, 199));
         })},
    };
    const double cellW = 110, cellH = 90;
    const int columns = 6;
    std::vector<View> rows;
    // Cuts the list into rows of six: the 18 cells make three full rows. The minimum below stops a
    // shorter last row from reading past the end when cells are added.
    for (std::size_t i = 0; i < cells.size(); i += columns) {
        std::vector<View> row;
        for (std::size_t j = i; j < std::min(cells.size(), i + columns); ++j) {
            row.push_back(VStack(4.0, {cells[j].second.frame(70, 60), Text(cells[j].first).font(Font::caption2()).foregroundColor(Color::secondary())})
                              .frame(cellW, cellH)
                              .tag(cells[j].first));
        }
        rows.push_back(HStack(0.0, std::move(row)));
    }
    // Has to be worked out before the next line, which moves the rows away. Three rows give 660 by
    // 270 points, or 1320 by 540 pixels at scale 2.
    const QSizeF size(cellW * columns, cellH * rows.size());
    // The background comes after the frame, so the white covers the whole sheet and not just the
    // cells.
    const View sheet = VStack(HorizontalAlignment::leading(), 0.0, std::move(rows)).frame(size.width(), size.height(), Alignment::topLeading()).background(Color::white());
    const ViewLayout layout = ViewLayout::make(sheet, size, 2);
    const QImage image = layout.render();

    const QString path = QDir(QStringLiteral(ORVO_TEST_BINARY_DIR)).filePath(QStringLiteral("views-primitives.png"));
    // Stops the test if saving fails, as the next line reads the file back.
    ASSERT_TRUE(image.save(path));
    EXPECT_EQ(QImage(path).size(), image.size());
    // Every cell drew something besides its white ground.
    for (const auto& [label, view] : cells) {
        // The frame is taken without a check because every label was set as a tag when the rows
        // were built.
        const QRectF f = *layout.frame(label);
        int inked = 0;
        // The drawing is 70 wide in a cell of 110, hence the 20 left out on each side. Stopping 60
        // points down keeps the caption out, since its ink would let an empty cell pass. That
        // makes 30 by 35 samples.
        for (double y = f.top(); y < f.top() + 60; y += 2) {
            for (double x = f.left() + 20; x < f.right() - 20; x += 2) {
                const QColor c = pixelAt(image, x, y);
                // One clearly darker channel is enough, so pale colours such as yellow count while
                // nearly white pixels do not. The white card of "Shadows" counts through its
                // shadows alone.
                if (c.red() < 235 || c.green() < 235 || c.blue() < 235) ++inked;
            }
        }
        EXPECT_GT(inked, 10) << label.toStdString();
    }
}

}  // namespace

// The Text and Image views: sizes from the text engine and the symbol set, baselines,
// styling from the environment, and bitmap drawing.

#include "ViewTestSupport.h"

#include <gtest/gtest.h>

using namespace views;
using viewtest::draw;
using viewtest::isClear;
using viewtest::near;
using viewtest::pixelAt;

namespace {

// The rectangle is that of the tagged view itself, not of the frames around it. A tag that the
// layout does not find gives an empty rectangle, so the mistake shows up as a size of 0 by 0.
QRectF frameIn(const View& v, QSizeF size, const QString& tag = "t") { return ViewLayout::make(v, size).frame(tag).value_or(QRectF()); }

const QString kImageTitle = QStringLiteral("Somewhere beyond the quiet harbour");

TEST(TextView, TakesTheEnginesSizeForTheEnvironmentsStyle)
{
    // These parameters repeat by hand what the modifiers below set through the environment; a
    // change to one side needs the same change on the other.
    TextParams params;
    params.font = Font::system(15, FontWeight::semibold);
    params.lineLimit = 2;
    params.minimumScaleFactor = 0.8;
    params.tracking = 0.3;
    params.uppercased = true;
    params.multilineAlignment = TextAlignment::center;
    // Only the width is limited; the unbounded height leaves the line limit as the one thing that
    // can cut the text.
    const TextLayout expected = TextLayout::make(kImageTitle, params, {120, infinity});

    // The tag sits directly on the text, so the measured size is that of the text and not the 120
    // points of the outer frame.
    const View text = Text(kImageTitle)
                          .tag("t")
                          .font(Font::system(15))
                          .fontWeight(FontWeight::semibold)
                          .lineLimit(2)
                          .minimumScaleFactor(0.8)
                          .tracking(0.3)
                          .textCase(TextCase::uppercase)
                          .multilineTextAlignment(TextAlignment::center)
                          .frame(120, std::nullopt, Alignment::topLeading());
    EXPECT_EQ(frameIn(text, {120, 400}).size(), expected.size());
}

TEST(TextView, ShrinksBeforeItTruncates)
{
    const Text title = Text(kImageTitle);
    auto sized = [&](double width) {
        return frameIn(title.tag("t").font(Font::system(20)).lineLimit(1).minimumScaleFactor(0.5).frame(width, 100, Alignment::topLeading()), {width, 100});
    };
    // The fixed size keeps the text at its natural width, the measure for the two narrower cases.
    // The assertion after it makes sure that there is something to shrink.
    const QRectF natural = frameIn(title.tag("t").font(Font::system(20)).lineLimit(1).fixedSize(), {1000, 100});
    ASSERT_GT(natural.width(), 100);

    // 70 % of the room: one line at about 70 % size, no cut.
    const QRectF shrunk = sized(natural.width() * 0.7);
    EXPECT_LE(shrunk.width(), natural.width() * 0.7 + 0.01);
    // The height of the single line stands in for the font size. The tolerance is there because a
    // line's height need not follow the size exactly.
    EXPECT_NEAR(shrunk.height() / natural.height(), 0.7, 0.08);

    // 30 % of the room: the size stops at half and the tail is cut instead.
    const QRectF cut = sized(natural.width() * 0.3);
    EXPECT_LE(cut.width(), natural.width() * 0.3 + 0.01);
    // Room for 30 % would need a scale of 0.3, but the minimum of 0.5 holds, so the height stays
    // near half.
    EXPECT_NEAR(cut.height() / natural.height(), 0.5, 0.06);
}

TEST(TextView, GlyphsTakeTheForegroundStyleAndRunColours)
{
    // The first run has a colour of its own, which must win over the style set from outside; the
    // second run has none and takes that style.
    const View word = (Text("MM").foregroundColor(Color::rgb(0, 0, 1)) + Text("MM")).font(Font::system(20, FontWeight::black)).foregroundStyle(Color::rgb(1, 0, 0)).tag("t");
    const ViewLayout l = ViewLayout::make(word, {100, 40});
    const QImage img = l.render();
    const QRectF f = *l.frame("t");
    int blue = 0, red = 0;
    for (int x = int(f.left()); x < int(f.right()); ++x) {
        for (int y = int(f.top()); y < int(f.bottom()); ++y) {
            const QColor c = img.pixelColor(x, y);
            // Skips the soft edges of the glyphs, whose partial coverage says little about the
            // colour.
            if (c.alpha() < 200) continue;
            // Blue belongs to the left half and red to the right. A pixel on the wrong side takes
            // off 1000, so strays cannot hide among the many correct ones.
            if (c.blue() > 200 && c.red() < 50) blue += x < f.center().x() ? 1 : -1000;
            if (c.red() > 200 && c.blue() < 50) red += x > f.center().x() ? 1 : -1000;
        }
    }
    EXPECT_GT(blue, 20);
    EXPECT_GT(red, 20);
}

TEST(TextView, StacksLineUpFirstBaselines)
{
    const View row = HStack(VerticalAlignment::firstTextBaseline(), 4.0,
                            {Text("Big").font(Font::system(24)).tag("big"), Text("small").font(Font::system(10)).tag("small"),
                             Image::systemName("play.fill").font(Font::system(10)).tag("symbol")});
    const ViewLayout l = ViewLayout::make(row, {300, 100});
    // Each text is measured again on its own with unlimited room, to learn how far its baseline
    // lies below its top; adding the frame's y gives the baseline within the row.
    TextParams big, small;
    big.font = Font::system(24);
    small.font = Font::system(10);
    const double bigBaseline = l.frame("big")->y() + TextLayout::make("Big", big, {infinity, infinity}).firstBaseline();
    const double smallBaseline = l.frame("small")->y() + TextLayout::make("small", small, {infinity, infinity}).firstBaseline();
    const double symbolBaseline = l.frame("symbol")->y() + symbolMetrics("play.fill", Font::system(10)).baseline;
    EXPECT_NEAR(bigBaseline, smallBaseline, 1e-6);
    EXPECT_NEAR(symbolBaseline, smallBaseline, 1e-6);
}

TEST(ImageView, SymbolsAreSizedByTheFontAndTinted)
{
    const SymbolMetrics m = symbolMetrics("pause.fill", Font::title2());
    const ViewLayout l = ViewLayout::make(Image::systemName("pause.fill").tag("t").font(Font::title2()).foregroundColor(Color::rgb(1, 0, 0)), {60, 60});
    // The size must match exactly, since the view is expected to take it from the same symbol
    // metrics.
    EXPECT_EQ(l.frame("t")->size(), m.size);
    const QImage img = l.render();
    int reddish = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.alpha() > 200 && c.red() > 200 && c.green() < 40) ++reddish;
        }
    }
    EXPECT_GT(reddish, 10);
    // An unknown name takes no space and draws nothing.
    EXPECT_EQ(ViewLayout::make(Image::systemName("no.such.symbol").tag("t"), {20, 20}).frame("t")->size(), QSizeF(0, 0));
}

// Red and green on top, blue and white below. All four pixels are set, so none keeps the undefined
// contents of a new QImage, and all are opaque, so premultiplying leaves their values as they are.
QImage quadrants()
{
    QImage img(2, 2, QImage::Format_ARGB32_Premultiplied);
    img.setPixel(0, 0, qRgb(255, 0, 0));
    img.setPixel(1, 0, qRgb(0, 255, 0));
    img.setPixel(0, 1, qRgb(0, 0, 255));
    img.setPixel(1, 1, qRgb(255, 255, 255));
    return img;
}

TEST(ImageView, BitmapsKeepTheirSizeUnlessResizable)
{
    QImage big(40, 20, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::black);
    EXPECT_EQ(frameIn(Image(big).tag("t"), {100, 100}).size(), QSizeF(40, 20));
    // Scale 2 means two pixels to a point, so 40 by 20 pixels take 20 by 10 points.
    EXPECT_EQ(frameIn(Image(big, 2).tag("t"), {100, 100}).size(), QSizeF(20, 10));
    big.setDevicePixelRatio(4);
    // With no scale given, the image's own pixel ratio counts: 40 / 4 by 20 / 4 points.
    EXPECT_EQ(frameIn(Image(big).tag("t"), {100, 100}).size(), QSizeF(10, 5));
    // A resizable image takes all the room offered, even where that changes its proportions.
    EXPECT_EQ(frameIn(Image(big).resizable().tag("t"), {100, 70}).size(), QSizeF(100, 70));
}

TEST(ImageView, StretchesTilesAndTints)
{
    // Without interpolation each source pixel becomes a flat square of 20 points, so samples near
    // the corners read pure colours.
    const QImage stretched = draw(Image(quadrants()).resizable().interpolation(ImageInterpolation::none).frame(40, 40), {40, 40});
    EXPECT_TRUE(near(pixelAt(stretched, 5, 5), QColor(255, 0, 0)));
    EXPECT_TRUE(near(pixelAt(stretched, 35, 5), QColor(0, 255, 0)));
    EXPECT_TRUE(near(pixelAt(stretched, 5, 35), QColor(0, 0, 255)));
    EXPECT_TRUE(near(pixelAt(stretched, 35, 35), QColor(255, 255, 255)));

    // The tile is 2 points wide and high, so (2.5, 0.5) repeats (0.5, 0.5), which is red, and
    // (3.5, 2.5) repeats (1.5, 0.5), which is green.
    const QImage tiled = draw(Image(quadrants()).resizable(ImageResizingMode::tile).frame(8, 8), {8, 8});
    EXPECT_TRUE(near(pixelAt(tiled, 0.5, 0.5), QColor(255, 0, 0)));
    EXPECT_TRUE(near(pixelAt(tiled, 2.5, 0.5), QColor(255, 0, 0)));
    EXPECT_TRUE(near(pixelAt(tiled, 3.5, 2.5), QColor(0, 255, 0)));

    const QImage tinted = draw(Image(quadrants()).renderingMode(ImageRenderingMode::template_).resizable().foregroundColor(Color::rgb(0, 0, 0)).frame(8, 8), {8, 8});
    // This point lies in the white quarter of the source; reading black there shows that the tint
    // replaces the bitmap's own colours.
    EXPECT_TRUE(near(pixelAt(tinted, 6, 6), QColor(0, 0, 0)));

    // Aspect fill covers the frame; clipped, it stays inside it.
    QImage wide(40, 10, QImage::Format_ARGB32_Premultiplied);
    wide.fill(Qt::black);
    // Filling 20 by 20 with a 4:1 image scales it to 80 by 20, and the clip cuts that back to the
    // frame, which sits at x from 10 to 30 in the drawing.
    const View filled = Image(wide).resizable().aspectRatio(std::nullopt, ContentMode::fill).frame(20, 20).clipped();
    const QImage img = draw(filled, {40, 20});
    // Fitted instead of filled, the image would be only 5 points high and leave y = 2 clear.
    EXPECT_FALSE(isClear(pixelAt(img, 11, 2)));
    EXPECT_TRUE(isClear(pixelAt(img, 5, 10)));
}

}  // namespace

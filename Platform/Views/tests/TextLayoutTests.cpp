/*
 * Checks text layout from measuring to drawing. Most tests build TextParams, learn the
 * unconstrained width of a text, and then propose a fraction of that width, so the expected
 * wrapping, shrinking or cutting follows from the ratio and not from the metrics of a particular
 * font. Where numbers are not enough, the layout is drawn through textink and the ink is compared
 * with the lines and baselines it reports. The last test clears the layout cache shared by all
 * threads, while several of them lay out the same text.
 */
#include "Text/TextLayout.h"

#include "TextInk.h"

#include <gtest/gtest.h>

#include <QRawFont>

#include <cmath>
#include <limits>
#include <thread>

using views::Font;
using views::FontDesign;
using views::FontWeight;
using views::TextAlignment;
using views::TextLayout;
using views::TextParams;
using views::TextRun;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// With no limit in either direction, a line ends only at a line break in the text itself.
const QSizeF kUnconstrained(kInf, kInf);

TextParams paramsFor(const Font& font)
{
    TextParams p;
    p.font = font;
    return p;
}

// The width the text takes when nothing makes it wrap or shrink; tests take fractions of it to
// force a given outcome.
double naturalWidth(const QString& text, const TextParams& params)
{
    return TextLayout::make(text, params, kUnconstrained).size().width();
}

// Several short words, so there are breaks to wrap at near most widths.
const QString kTitle = QStringLiteral("Somewhere beyond the quiet harbour lights");

TEST(TextLayout, EmptyTextTakesNoRoom)
{
    const TextLayout layout = TextLayout::make(QString(), paramsFor(Font::body()), kUnconstrained);
    // Not even the height of one line is kept for an empty string.
    EXPECT_EQ(layout.size(), QSizeF(0, 0));
    EXPECT_TRUE(layout.glyphs().empty());
    EXPECT_FALSE(layout.truncated());
}

TEST(TextLayout, WrapsUpToTheLimitBeforeShrinking)
{
    TextParams params = paramsFor(Font::system(15, FontWeight::semibold));
    params.lineLimit = 2;
    params.minimumScaleFactor = 0.5;
    const double natural = naturalWidth(kTitle, params);
    // Two lines of 0.65 hold 1.3 times the text, which leaves room for the uneven break. Shrinking
    // to 0.5 is allowed but not needed, so the scale has to stay 1.
    const TextLayout layout = TextLayout::make(kTitle, params, QSizeF(natural * 0.65, kInf));
    EXPECT_EQ(layout.lines().size(), 2u);
    EXPECT_DOUBLE_EQ(layout.scaleUsed(), 1);
    EXPECT_FALSE(layout.truncated());
    // The hundredth of a point absorbs rounding in the summed advances.
    EXPECT_LE(layout.size().width(), natural * 0.65 + 0.01);
}

TEST(TextLayout, ShrinksUniformlyBeforeTruncating)
{
    TextParams params = paramsFor(Font::system(15, FontWeight::bold));
    params.lineLimit = 1;
    params.minimumScaleFactor = 0.5;
    const double natural = naturalWidth(kTitle, params);
    // Fitting on one line needs a scale of 1 / 1.5, about 0.667, which is above the floor of 0.5,
    // so nothing has to be cut.
    const double width = natural / 1.5;
    const TextLayout layout = TextLayout::make(kTitle, params, QSizeF(width, kInf));
    EXPECT_FALSE(layout.truncated());
    EXPECT_EQ(layout.lines().size(), 1u);
    EXPECT_NEAR(layout.scaleUsed(), 1 / 1.5, 0.002);
    EXPECT_LE(layout.size().width(), width + 0.01);
    // Filling at least 99 percent of the width shows that the scale is close to the largest one
    // that fits, not just any that does.
    EXPECT_GE(layout.size().width(), width * 0.99);
    // The line height shrinks with the glyphs.
    const double fullHeight = TextLayout::make(kTitle, params, kUnconstrained).size().height();
    EXPECT_NEAR(layout.size().height(), fullHeight * layout.scaleUsed(), 0.1);
}

TEST(TextLayout, TruncatesWithAnEllipsisBelowTheFactor)
{
    TextParams params = paramsFor(Font::system(15));
    params.lineLimit = 1;
    params.minimumScaleFactor = 0.5;
    // At the smallest scale the text still needs half its natural width and gets a third, so
    // shrinking alone cannot make it fit.
    const double width = naturalWidth(kTitle, params) / 3;
    const TextLayout layout = TextLayout::make(kTitle, params, QSizeF(width, kInf));
    EXPECT_TRUE(layout.truncated());
    EXPECT_DOUBLE_EQ(layout.scaleUsed(), 0.5);
    EXPECT_LE(layout.size().width(), width + 0.01);
    // The cut has to come close to the edge; dropping far more text than necessary would leave the
    // line too short.
    EXPECT_GT(layout.size().width(), width * 0.75);

    const TextLayout::Glyphs& last = layout.glyphs().back();
    // Glyph indexes mean something only within one font, so the ellipsis is looked up in the font
    // of the very run that should end with it.
    const QList<quint32> ellipsis = last.run.rawFont().glyphIndexesForString(QStringLiteral("…"));
    ASSERT_EQ(ellipsis.size(), 1);
    EXPECT_EQ(last.run.glyphIndexes().back(), ellipsis.front());
    // The ellipsis shrinks with the text: 15 * 0.5 = 7.5 pixels.
    EXPECT_NEAR(last.run.rawFont().pixelSize(), 15 * 0.5, 0.05);
}

TEST(TextLayout, LineLimitCutsTheLastLine)
{
    TextParams params = paramsFor(Font::body());
    params.lineLimit = 2;
    // The text is 3.5 times as wide as the box, so it cannot fit into the two lines allowed.
    const double width = naturalWidth(kTitle, params) / 3.5;
    const TextLayout limited = TextLayout::make(kTitle, params, QSizeF(width, kInf));
    params.lineLimit.reset();
    const TextLayout free = TextLayout::make(kTitle, params, QSizeF(width, kInf));
    // If the free layout had two lines or fewer, the limit would cut nothing and the checks below
    // would prove nothing.
    ASSERT_GT(free.lines().size(), 2u);
    EXPECT_FALSE(free.truncated());
    EXPECT_EQ(limited.lines().size(), 2u);
    EXPECT_TRUE(limited.truncated());
    // All lines share one font and so one height, which makes two lines twice the average line of
    // the free layout.
    EXPECT_NEAR(limited.size().height(), 2 * free.size().height() / double(free.lines().size()), 0.01);
    EXPECT_LE(limited.size().width(), width + 0.01);
}

TEST(TextLayout, HeightLimitsTheLinesWhenThereIsNoLimit)
{
    const TextParams params = paramsFor(Font::body());
    const double width = naturalWidth(kTitle, params) / 4;
    const TextLayout free = TextLayout::make(kTitle, params, QSizeF(width, kInf));
    const double lineHeight = free.lines().front().rect.height();
    // Two and a half line heights hold two whole lines; the half line is not used, and the text
    // that is left over counts as truncated.
    const TextLayout boxed = TextLayout::make(kTitle, params, QSizeF(width, lineHeight * 2.5));
    EXPECT_EQ(boxed.lines().size(), 2u);
    EXPECT_TRUE(boxed.truncated());
    // Even a box lower than one line shows one line.
    EXPECT_EQ(TextLayout::make(kTitle, params, QSizeF(width, 2)).lines().size(), 1u);
}

TEST(TextLayout, LongWordBreaksInsideWhenItCannotShrink)
{
    const TextParams params = paramsFor(Font::body());
    const QString word = QStringLiteral("Supercalifragilisticexpialidocious");
    // No scale factor is set and the word has no space to break at, so 2.5 widths of letters must
    // spread over three lines with none lost.
    const double width = naturalWidth(word, params) / 2.5;
    const TextLayout layout = TextLayout::make(word, params, QSizeF(width, kInf));
    EXPECT_EQ(layout.lines().size(), 3u);
    EXPECT_FALSE(layout.truncated());
    EXPECT_LE(layout.size().width(), width + 0.01);
}

TEST(TextLayout, MonospacedDigitsHaveEqualWidths)
{
    const TextParams plain = paramsFor(Font::system(12));
    const TextParams tabular = paramsFor(Font::system(12).monospacedDigit());
    // The system face's own figures are proportional, so equal widths come from the layout.
    ASSERT_GT(std::abs(naturalWidth(QStringLiteral("1111"), plain) - naturalWidth(QStringLiteral("8888"), plain)), 0.5);
    const double ones = naturalWidth(QStringLiteral("1111"), tabular);
    EXPECT_NEAR(ones, naturalWidth(QStringLiteral("8888"), tabular), 0.01);
    // Both strings have three figures and a colon, so a running time keeps its width as its
    // figures change.
    EXPECT_NEAR(naturalWidth(QStringLiteral("1:07"), tabular), naturalWidth(QStringLiteral("4:58"), tabular), 0.01);
    // Letters keep their own widths.
    EXPECT_NEAR(naturalWidth(QStringLiteral("Track"), tabular), naturalWidth(QStringLiteral("Track"), plain), 0.01);

    // A narrow figure moves to the middle of its wider cell.
    auto inkCentre = [](const TextParams& params) {
        const TextLayout layout = TextLayout::make(QStringLiteral("1"), params, kUnconstrained);
        const QImage image = textink::render(QSize(100, 80), 4, [&](QPainter& p) { layout.draw(p, QPointF(2, 2), Qt::black); });
        // The right edge is inclusive, so the centre in pixels is (left + right + 1) / 2, and
        // dividing by 4 more gives points. Ink from column 10 to 17 has its centre at 28 / 8 = 3.5
        // points.
        return (textink::inkBox(image).left() + textink::inkBox(image).right() + 1) / 8.0;
    };
    const double cell = naturalWidth(QStringLiteral("1"), tabular);
    const double own = naturalWidth(QStringLiteral("1"), plain);
    // The shift tested next is half of this difference, so it must be large enough to stand out
    // from the tolerance of 0.2.
    ASSERT_GT(cell - own, 0.5);
    // With a cell of 8 and a figure of 5, for example, 3 points are spare and the figure moves
    // right by 1.5.
    EXPECT_NEAR(inkCentre(tabular) - inkCentre(plain), (cell - own) / 2, 0.2);
}

TEST(TextLayout, RunsInDifferentFontsMeasureAsTheirSum)
{
    const TextParams params = paramsFor(Font::body());
    // The first two runs bring their own fonts; the third has none and takes the font of the
    // params.
    const std::vector<TextRun> runs{{QStringLiteral("SideA"), Font::custom(QStringLiteral("Avenir Next"), 20), {}},
                                    {QStringLiteral("mixtape"), Font::system(9, FontWeight::heavy), {}},
                                    {QStringLiteral("Vol.2"), std::nullopt, {}}};
    double sum = 0;
    // Measures each run alone in the font it will really use, with the same fallback as the
    // layout.
    for (const TextRun& run : runs) sum += naturalWidth(run.text, paramsFor(run.font.value_or(params.font)));
    const TextLayout layout = TextLayout::make(runs, params, kUnconstrained);
    EXPECT_NEAR(layout.size().width(), sum, 0.05);
    // The tallest run sets the line.
    EXPECT_NEAR(layout.size().height(),
                TextLayout::make(runs[0].text, paramsFor(*runs[0].font), kUnconstrained).size().height(), 0.05);
}

TEST(TextLayout, RunColoursOverrideTheDefaultFill)
{
    const TextParams params = paramsFor(Font::system(20, FontWeight::black));
    // The first pair has its own colour; the second has none and must take the blue given to draw.
    const std::vector<TextRun> runs{{QStringLiteral("HH"), std::nullopt, QColor(Qt::red)}, {QStringLiteral("HH"), std::nullopt, {}}};
    const TextLayout layout = TextLayout::make(runs, params, kUnconstrained);
    const QImage image = textink::render(QSize(200, 60), 2, [&](QPainter& p) { layout.draw(p, QPointF(0, 0), QColor(Qt::blue)); });
    // The image has two pixels to the point, so this row runs 4 points above the baseline, through
    // the letters' stems.
    const int y = int(layout.firstBaseline() * 2) - 8;
    auto colourAt = [&](double fraction) {
        for (int x = int(fraction * layout.size().width() * 2); x < image.width(); ++x) {
            // The high threshold passes over soft edges, whose partial coverage could disturb the
            // exact colour comparison. If no solid pixel is found, the invalid QColor returned
            // below fails the test.
            if (textink::inked(image, x, y, 200)) return QColor::fromRgba(image.pixel(x, y));
        }
        return QColor();
    };
    EXPECT_EQ(colourAt(0.0), QColor(Qt::red));
    // The two runs are equally wide, so the second begins at 0.5, and starting at 0.55 lands
    // inside it.
    EXPECT_EQ(colourAt(0.55), QColor(Qt::blue));
}

TEST(TextLayout, EmojiDrawInColourBesideTheLetters)
{
    // A strawberry, a red heart and a green apple after black letters, in each design's chain.
    for (const Font& font : {Font::system(22), Font::system(22, FontWeight::bold, FontDesign::serif), Font::custom(QStringLiteral("Avenir Next"), 22)}) {
        // U+FE0F after the heart asks for its emoji form, since U+2764 alone may be shown as a
        // plain text symbol.
        const TextLayout layout = TextLayout::make(QStringLiteral("Hi \U0001F353\u2764\uFE0F\U0001F34F"), paramsFor(font), kUnconstrained);
        const QImage image = textink::render(QSize(300, 80), 2, [&](QPainter& p) { layout.draw(p, QPointF(4, 4), QColor(Qt::black)); });
        int red = 0, green = 0, grey = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = QColor::fromRgba(image.pixel(x, y));
                // Faint edge pixels are skipped, as their colours are unreliable at low alpha.
                if (c.alpha() < 200) continue;
                // A channel has to lead both others by a clear margin to count as red or green.
                // Black text has three equal channels and lands in the grey count.
                if (c.red() > 150 && c.red() - std::max(c.green(), c.blue()) > 80) ++red;
                else if (c.green() > 120 && c.green() - std::max(c.red(), c.blue()) > 40) ++green;
                else if (std::abs(c.red() - c.green()) < 10 && std::abs(c.green() - c.blue()) < 10) ++grey;
            }
        }
        // Each emoji is a picture of its own colours, not a box or an outline in the text's ink.
        EXPECT_GT(red, 300) << font.customName().toStdString();
        EXPECT_GT(green, 100) << font.customName().toStdString();
        EXPECT_GT(grey, 50) << "the letters stay black";
        // Each of the three pictures must take about 18 points or more at a size of 22, on top of
        // the width of the letters.
        EXPECT_GT(layout.size().width(), naturalWidth(QStringLiteral("Hi "), paramsFor(font)) + 3 * 18);
    }
}

TEST(TextLayout, FirstBaselineIsWhereTheLettersStand)
{
    const TextParams params = paramsFor(Font::system(24));
    const TextLayout layout = TextLayout::make(QStringLiteral("HHH\nEEE"), params, kUnconstrained);
    ASSERT_EQ(layout.lines().size(), 2u);
    EXPECT_GT(layout.firstBaseline(), 0);
    // Two lines of equal height put their baselines one line height apart, which is half of the
    // total.
    EXPECT_NEAR(layout.lastBaseline() - layout.firstBaseline(), layout.size().height() / 2, 0.01);
    const QImage image = textink::render(QSize(120, 150), 2, [&](QPainter& p) { layout.draw(p, QPointF(5, 5), Qt::black); });
    // Limits the search to the first line: layout positions are shifted by the origin of 5 points
    // and doubled into pixels.
    const QRect firstLine = textink::inkBox(image, QRect(0, 0, image.width(), int((5 + layout.lines()[0].rect.bottom()) * 2)));
    // H and E stand flat on the baseline without descenders, so the lower edge of their ink is the
    // baseline. The 1 turns the inclusive last row into that edge.
    EXPECT_NEAR((firstLine.bottom() + 1) / 2.0, 5 + layout.firstBaseline(), 0.75);
    // The rectangle runs past the bottom of the image, and inkBox trims it to the image.
    const QRect lastLine = textink::inkBox(image, QRect(0, int((5 + layout.lines()[1].rect.top()) * 2), image.width(), image.height()));
    EXPECT_NEAR((lastLine.bottom() + 1) / 2.0, 5 + layout.lastBaseline(), 0.75);
}

TEST(TextLayout, MissingFontStillDrawsText)
{
    const TextParams params = paramsFor(Font::custom(QStringLiteral("Nowhere Grotesk-Heavy"), 18));
    const TextLayout layout = TextLayout::make(QStringLiteral("Hello"), params, kUnconstrained);
    EXPECT_GT(layout.size().width(), 20);
    const QImage image = textink::render(QSize(120, 40), 1, [&](QPainter& p) { layout.draw(p, QPointF(0, 0), Qt::black); });
    EXPECT_GT(textink::inkArea(image), 50);
}

TEST(TextLayout, CentredLinesShareOneCentre)
{
    TextParams params = paramsFor(Font::system(16, FontWeight::bold));
    params.multilineAlignment = TextAlignment::center;
    const TextLayout layout = TextLayout::make(QStringLiteral("A long first line\nshort"), params, kUnconstrained);
    ASSERT_EQ(layout.lines().size(), 2u);
    const QImage image = textink::render(QSize(300, 60), 2, [&](QPainter& p) { layout.draw(p, QPointF(0, 0), Qt::black); });
    // The layout is drawn at the origin, so the top of the second line times 2 is the pixel row
    // that separates the two lines.
    const int split = int(layout.lines()[1].rect.top() * 2);
    const QRect top = textink::inkBox(image, QRect(0, 0, image.width(), split));
    const QRect bottom = textink::inkBox(image, QRect(0, split, image.width(), image.height()));
    EXPECT_NEAR(top.center().x(), bottom.center().x(), 3);
    // Equal centres would also result from two lines of equal width, so the short line must start
    // at least 10 points further in.
    EXPECT_GT(bottom.left(), top.left() + 20);

    params.multilineAlignment = TextAlignment::trailing;
    const TextLayout trailing = TextLayout::make(QStringLiteral("A long first line\nshort"), params, kUnconstrained);
    // With trailing alignment, the short line ends where the widest line does, at the full width
    // of the layout.
    EXPECT_NEAR(trailing.lines()[1].rect.right(), trailing.size().width(), 0.01);
}

TEST(TextLayout, TrackingAndCapitals)
{
    TextParams params = paramsFor(Font::system(7.5, FontWeight::bold));
    const double plain = naturalWidth(QStringLiteral("Side"), params);
    params.tracking = 1;
    // Four letters gain 4 points, not 3, so the spacing is added after the last letter too.
    EXPECT_NEAR(naturalWidth(QStringLiteral("Side"), params), plain + 4, 0.02);
    // Set back to zero, or the added spacing would upset the comparison of capitals.
    params.tracking = 0;
    params.uppercased = true;
    TextParams capitals = paramsFor(Font::system(7.5, FontWeight::bold));
    EXPECT_NEAR(naturalWidth(QStringLiteral("Side"), params), naturalWidth(QStringLiteral("SIDE"), capitals), 0.001);
}

TEST(TextLayout, FractionalSizesScaleExactly)
{
    // Printed hardware labels use sizes such as 5.194 points.
    const Font small = Font::custom(QStringLiteral("DINAlternate-Bold"), 5.194);
    const double a = naturalWidth(QStringLiteral("33 45 78"), paramsFor(small));
    const double b = naturalWidth(QStringLiteral("33 45 78"), paramsFor(small.withSize(5.194 * 3)));
    // Rounding the sizes to whole pixels would give 16 / 5 = 3.2, so the glyph advances must come
    // from the exact sizes.
    EXPECT_NEAR(b / a, 3, 0.01);
}

TEST(TextLayout, DrawingFollowsThePainterScale)
{
    const TextLayout layout = TextLayout::make(QStringLiteral("Turntable"), paramsFor(Font::system(14)), kUnconstrained);
    const QImage one = textink::render(QSize(100, 30), 1, [&](QPainter& p) { layout.draw(p, QPointF(2, 2), Qt::black); });
    const QImage three = textink::render(QSize(300, 90), 3, [&](QPainter& p) { layout.draw(p, QPointF(2, 2), Qt::black); });
    const QRect a = textink::inkBox(one), b = textink::inkBox(three);
    // One pixel in the small image is three in the large one, so the tolerances are given in large
    // pixels.
    EXPECT_NEAR(b.width(), a.width() * 3, 4);
    EXPECT_NEAR(b.left(), a.left() * 3, 3);
    EXPECT_NEAR(b.bottom(), a.bottom() * 3, 4);
    // The ink must stay within the measured width, counted from the origin of 2 points, with one
    // point of slack for overhang.
    EXPECT_LE(b.right() / 3.0, 2 + layout.size().width() + 1);
    // The same layout draws the same pixels every time.
    EXPECT_EQ(three, textink::render(QSize(300, 90), 3, [&](QPainter& p) { layout.draw(p, QPointF(2, 2), Qt::black); }));
}

TEST(TextLayout, OutlineCoversTheDrawnInk)
{
    const TextLayout layout = TextLayout::make(QStringLiteral("Rudodor"), paramsFor(Font::system(20, FontWeight::bold)), kUnconstrained);
    // The outline gets the same origin as draw, so the two images can be compared without
    // shifting.
    const QPainterPath outline = layout.outline(QPointF(10, 10));
    const QImage drawn = textink::render(QSize(140, 50), 1, [&](QPainter& p) { layout.draw(p, QPointF(10, 10), Qt::black); });
    const QImage filled = textink::render(QSize(140, 50), 1, [&](QPainter& p) { p.fillPath(outline, Qt::black); });
    const QRect a = textink::inkBox(drawn), b = textink::inkBox(filled);
    EXPECT_LE(std::abs(a.left() - b.left()), 1);
    EXPECT_LE(std::abs(a.right() - b.right()), 1);
    EXPECT_LE(std::abs(a.top() - b.top()), 1);
    EXPECT_LE(std::abs(a.bottom() - b.bottom()), 1);
    // Glyph drawing and path filling smooth their edges differently, so the areas may differ by a
    // tenth while the boxes agree to a pixel.
    EXPECT_NEAR(textink::inkArea(filled), textink::inkArea(drawn), textink::inkArea(drawn) * 0.1);
}

TEST(TextLayout, SameAnswerFromManyThreads)
{
    TextParams params = paramsFor(Font::system(13).monospacedDigit());
    params.lineLimit = 2;
    params.minimumScaleFactor = 0.7;
    const QSizeF proposal(90, kInf);
    const QString text = QStringLiteral("Track 12 of 14 — a title long enough to wrap");
    // Sized before the threads start and not resized later, so each thread can write its own
    // element without a lock.
    std::vector<QSizeF> sizes(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < sizes.size(); ++i) {
        // The index is captured by value because the loop goes on changing it while the threads
        // run.
        threads.emplace_back([&, i] {
            for (int k = 0; k < 20; ++k) {
                // Clearing in each round makes threads compute the layout afresh while others are
                // storing or reading it, instead of all being served from the cache.
                views::clearTextLayoutCache();
                sizes[i] = TextLayout::make(text, params, proposal).size();
            }
        });
    }
    // The sizes may be read only after all the threads have finished writing them.
    for (auto& t : threads) t.join();
    const QSizeF expected = TextLayout::make(text, params, proposal).size();
    for (const QSizeF& s : sizes) EXPECT_EQ(s, expected);
}

}  // namespace

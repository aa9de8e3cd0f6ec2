// The marks over the preview: where outlines and labels land, what they look like when rendered, how
// they come and go, and that they neither take clicks nor speak.

#include "BuilderFixture.h"
#include "PixelProbe.h"
#include "Preview/WallpaperPartOverlay.h"

#include <Containers/Containers.h>
#include <Controls/Controls.h>
#include <Frames.h>
#include <Shape.h>
#include <ShapeStyle.h>
#include <TestSupport.h>

using namespace buildertest;
using namespace views;
using Part = WallpaperParts::Part;

namespace {

// A layout of 800 × 500 page units shown on a 400 × 250 preview: halves everything.
WallpaperParts overlayLayout()
{
    // Halving gives preview rectangles that the tests below use as plain numbers, so a change to a
    // region here must be carried into their sample points. There is no region for Part::arm,
    // which leaves it without a mark of its own.
    WallpaperParts parts;
    parts.width = 800;
    parts.height = 500;
    parts.regions = {
        box(Part::background, QRectF(0, 0, 800, 500)),
        box(Part::mat, QRectF(200, 100, 400, 300)),          // preview (100, 50, 200, 150)
        box(Part::turntable, QRectF(220, 120, 360, 260)),    // preview (110, 60, 180, 130)
        circle(Part::record, QPointF(400, 250), 100),        // preview (150, 75, 100, 100)
        box(Part::sleeve, QRectF(40, 200, 100, 100), false), // preview (20, 100, 50, 50)
    };
    return parts;
}

// Passing std::nullopt for parts stands for a preview without a drawing, while leaving the
// argument out gives the layout above. For album, std::nullopt and an empty string are separate
// inputs, and the sleeve test tries both.
WallpaperPartOverlay overlayOf(std::optional<Part> selected, std::optional<Part> hovered,
                               std::optional<WallpaperParts> parts = overlayLayout(), std::optional<QString> album = std::nullopt)
{
    return WallpaperPartOverlay{std::move(parts), QSizeF(400, 250), selected, hovered, std::move(album)};
}

// Read from the palette of a default environment instead of being written out as a colour, so the
// expected pixels follow the palette.
QColor accent() { return controlPalette(Environment()[colorScheme]).color(QPalette::Highlight); }

// What the overlay lies on in the sheets: a desk, a mat, a deck and a record, roughly where the
// layout says.
View sceneUnder()
{
    // Position takes the centre of a shape: the 200 × 150 mat at (200, 125) covers (100, 50) to
    // (300, 200), which is the mat's halved region. Later entries lie on top of earlier ones.
    return ZStack(Alignment::topLeading(),
                  {Color::rgb(0.36, 0.27, 0.2),
                   RoundedRectangle(12).fill(Color::rgb(0.16, 0.3, 0.22)).frame(200, 150).position(200, 125),
                   RoundedRectangle(8).fill(Color::rgb(0.75, 0.72, 0.68)).frame(180, 130).position(200, 125),
                   Circle().fill(Color::rgb(0.06, 0.06, 0.07)).frame(100, 100).position(200, 125),
                   Rectangle().fill(Color::rgb(0.7, 0.3, 0.25)).frame(50, 50).position(45, 125)})
        .frame(400, 250);
}

}  // namespace

TEST(PartOverlay, LabelsSitAboveTheirPartOrJustInsideItAndStayInThePreview)
{
    // Neither a selection nor a hover is needed, since labelRect is given the part's rectangle
    // directly, already in preview points.
    const WallpaperPartOverlay o = overlayOf(std::nullopt, std::nullopt);
    struct Case {
        const char* what;
        QRectF part;
        QString text;
        QRectF label;
    };
    // The expected widths fit 6.8 points a letter plus 20, with a minimum of 50: "Turntable" is 9
    // × 6.8 + 20 = 81.2, while "Mat" would be 40.4 and gets 50. Above a part the label's top is 22
    // + 4 points higher, so 50 gives 24. A part at 20 would give -6, so its label goes 8 points
    // inside, at 28. At the right edge, 400 - 8 - 81.2 = 310.8.
    const std::vector<Case> cases{
        {"above the part, 8 in from its left", QRectF(100, 50, 200, 150), "Turntable", QRectF(108, 24, 81.2, 22)},
        {"short names get 50 points", QRectF(100, 50, 200, 150), "Mat", QRectF(108, 24, 50, 22)},
        {"a part at the top takes it inside", QRectF(100, 0, 200, 100), "Record", QRectF(108, 8, 60.8, 22)},
        {"too close to the top takes it inside", QRectF(100, 20, 200, 100), "Arm", QRectF(108, 28, 50, 22)},
        {"near the right edge it moves left", QRectF(370, 100, 30, 30), "Turntable", QRectF(310.8, 74, 81.2, 22)},
        {"the whole preview", QRectF(0, 0, 400, 250), "Background", QRectF(8, 8, 88, 22)},
    };
    for (const auto& c : cases) {
        const QRectF r = o.labelRect(c.part, c.text);
        // The widths are sums of fractions, so an exact comparison could fail on rounding alone.
        EXPECT_NEAR(r.x(), c.label.x(), 1e-9) << c.what;
        EXPECT_NEAR(r.y(), c.label.y(), 1e-9) << c.what;
        EXPECT_NEAR(r.width(), c.label.width(), 1e-9) << c.what;
        EXPECT_NEAR(r.height(), c.label.height(), 1e-9) << c.what;
    }
}

TEST(PartOverlay, APartWithoutARegionHasNoMarkButTheBackgroundTakesThePreview)
{
    struct Case {
        const char* what;
        std::optional<WallpaperParts> parts;
        QSizeF size;
    };
    // The background's region goes too, which shows that its mark comes from the preview's size
    // and not from the layout.
    WallpaperParts noMat = overlayLayout();
    std::erase_if(noMat.regions, [](const auto& r) { return r.part == Part::mat || r.part == Part::background; });
    WallpaperParts flat = overlayLayout();
    // A height of zero leaves no usable scale from page units to preview points, so the mat must
    // get no mark even though its region is present.
    flat.height = 0;
    const std::vector<Case> cases{{"no drawing yet", std::nullopt, {400, 250}},
                                  {"no region of the part", noMat, {400, 250}},
                                  {"a layout of no height", flat, {400, 250}},
                                  {"a preview of no width", overlayLayout(), {0, 250}}};
    for (const auto& c : cases) {
        WallpaperPartOverlay o{c.parts, c.size, std::nullopt, std::nullopt, std::nullopt};
        EXPECT_FALSE(o.markRect(Part::mat)) << c.what;
        // The comparison also fails if no rectangle is returned. With a preview of no width the
        // background still has a mark, one that is 0 wide and 250 high.
        EXPECT_EQ(o.markRect(Part::background), QRectF(QPointF(0, 0), c.size)) << c.what;
    }
}

TEST(PartOverlay, TheSelectionIsSolidAccentAndTheHoverDashedWhite)
{
    for (double scale : {1.0, 2.0}) {
        // Nothing is drawn beneath the overlay, so a pixel's alpha tells whether the overlay
        // painted there. Sample points are given in preview points and stay the same at both
        // scales.
        const QImage image = render(View(overlayOf(Part::mat, Part::record)), {400, 250}, scale);
        SCOPED_TRACE(scale);
        // The mat's outline runs inside its rectangle: its left edge is accent, its inside is bare.
        EXPECT_TRUE(near(accent())(colorAt(image, {101, 125})));
        EXPECT_TRUE(near(accent())(colorAt(image, {299, 125})));
        // This point is inside the mat but left of both the turntable, which starts at 110, and
        // the record, which starts at 150, so any paint here would be a fill of the mat.
        EXPECT_EQ(colorAt(image, {115, 125}).alpha(), 0) << "the part itself shows through";
        // Its label: an accent capsule with white text above the mat.
        const QRectF matLabel(108, 24, 50, 22);
        // Trimming 6 points from the top and bottom leaves the middle 10 of the label's 22, away
        // from the capsule's curved edge. Text covers part of the accent, hence a share and not a
        // full match.
        EXPECT_GT(shareIn(image, matLabel.adjusted(2, 6, -2, -6), near(accent())), 0.3);
        EXPECT_GT(shareIn(image, matLabel.adjusted(2, 6, -2, -6), whiteish()), 0.02) << "the name is written on it";

        // The record's hover outline is a dashed circle: the ring around it is white in parts, the
        // corners of its box stay bare.
        int white = 0, samples = 0;
        // Steps of 3 degrees give 120 samples on a circle of radius 49.3, just inside the record's
        // radius of 50 where the stroke runs. Between 36 and 96 of them must be white: a solid
        // ring would exceed the upper bound and a missing one would miss the lower.
        for (int deg = 0; deg < 360; deg += 3) {
            const double a = deg * M_PI / 180;
            const QPointF p(200 + 49.3 * std::cos(a), 125 + 49.3 * std::sin(a));
            ++samples;
            if (whiteish(120)(colorAt(image, p))) ++white;
        }
        EXPECT_GT(white, samples * 0.3) << "dashes";
        EXPECT_LT(white, samples * 0.8) << "gaps between them";
        // A rectangular outline would pass through this corner of the record's box. The circle
        // does not reach it, as the spot is about 66 points from the centre.
        EXPECT_FALSE(anyIn(image, QRectF(151, 76, 4, 4), whiteish(120)));
        // Its label is a dark capsule above the record, not an accent one.
        const QRectF recordLabel(158, 49, 60.8, 22);
        EXPECT_GT(shareIn(image, recordLabel.adjusted(4, 6, -4, -6), near(QColor(20, 18, 16), 30, 180)), 0.3);
        // The mat's accent outline runs along y = 50, within the label's span of 49 to 71. The
        // sample therefore covers only y 55 to 65, where accent could come from nothing but the
        // label itself.
        EXPECT_EQ(shareIn(image, QRectF(recordLabel.center() - QPointF(18, 5), QSizeF(36, 10)), near(accent(), 20)), 0);
    }
}

TEST(PartOverlay, WithoutADrawingOnlyTheBackgroundIsMarked)
{
    // Both a selection and a hover are passed, so an empty picture shows that neither falls back
    // to marking the whole preview.
    const QImage nothing = render(View(overlayOf(Part::mat, Part::record, std::nullopt)), {400, 250});
    EXPECT_FALSE(anyIn(nothing, QRectF(0, 0, 400, 250), visible(1)));

    // The same missing drawing with the background selected: its outline follows the preview's own
    // edges, sampled 1 point in from the left and 1.5 up from the bottom.
    const QImage whole = render(View(overlayOf(Part::background, std::nullopt, std::nullopt)), {400, 250}, 2);
    EXPECT_TRUE(near(accent())(colorAt(whole, {1, 125})));
    EXPECT_TRUE(near(accent())(colorAt(whole, {200, 248.5})));
    // "Background" is 88 points wide by the estimate, 8 points in from the corner.
    EXPECT_GT(shareIn(whole, QRectF(14, 14, 60, 10), near(accent())), 0.3);
}

TEST(PartOverlay, HoveringTheSelectedPartDrawsOnlyTheSelection)
{
    // Both marks would share one rectangle, so a hover outline drawn as well would put white
    // dashes on the mat's left edge, where solid accent is expected.
    const QImage image = render(View(overlayOf(Part::mat, Part::mat)), {400, 250});
    EXPECT_TRUE(near(accent())(colorAt(image, {101, 125})));
    EXPECT_FALSE(anyIn(image, QRectF(100, 50, 200, 150), near(QColor(20, 18, 16), 30, 180)));
    EXPECT_FALSE(anyIn(image, QRectF(100, 50, 200, 150), whiteish(150)) && anyIn(image, QRectF(100, 60, 3, 130), whiteish(150)));
}

TEST(PartOverlay, TheSleeveOnHoverIsALabelNamingTheAlbum)
{
    // Measures the dark capsule along its middle row: the sleeve's top is at 100, the gap is 4 and
    // half the label's height is 11, which gives y = 85.
    const auto capsuleWidth = [](const QImage& image) {
        const auto [l, r] = extentAlong(image, 100 - 4 - 11, near(QColor(20, 18, 16), 40, 150));
        return r - l;
    };
    const QImage none = render(View(overlayOf(std::nullopt, Part::sleeve, overlayLayout(), std::nullopt)), {400, 250});
    const QImage empty = render(View(overlayOf(std::nullopt, Part::sleeve, overlayLayout(), QString())), {400, 250});
    const QImage album = render(View(overlayOf(std::nullopt, Part::sleeve, overlayLayout(), QStringLiteral("Songs from the Long Afternoon"))),
                                {400, 250});
    EXPECT_EQ(overlayOf(std::nullopt, Part::sleeve, overlayLayout(), QString()).sleeveText(), "Album");
    EXPECT_GT(capsuleWidth(none), 25);
    // Equal widths show that a missing album name ends in the same fallback text as an empty one.
    EXPECT_NEAR(capsuleWidth(none), capsuleWidth(empty), 0.5);
    EXPECT_GT(capsuleWidth(album), capsuleWidth(none) + 80) << "the album's name is written out";
    // No outline around the sleeve: its bottom edge and sides stay bare.
    EXPECT_FALSE(anyIn(none, QRectF(20, 147, 50, 3), visible(20)));
    // The strip covers x 20 to 23, the sleeve's left edge, where an outline running inside the
    // rectangle would show.
    EXPECT_FALSE(anyIn(none, QRectF(20, 110, 3, 30), visible(20)));

    // Selected, the sleeve is outlined and named like any part.
    const QImage selected = render(View(overlayOf(Part::sleeve, std::nullopt)), {400, 250});
    // One point in from the sleeve's left edge at 20, inside the strip that had to stay bare on
    // hover.
    EXPECT_TRUE(near(accent())(colorAt(selected, {21, 125})));
}

TEST(PartOverlay, MarksFadeInAndMoveWithinATenthAndAHalf)
{
    FrameRenderer frames({400, 250}, 1);
    const Date t0(1000);
    // The first view has no marks, so the second, set at the same moment, is a change that starts
    // the fade at t0.
    frames.setView(View(overlayOf(std::nullopt, std::nullopt)), t0);
    frames.setView(View(overlayOf(Part::mat, std::nullopt)), t0);
    // With nothing underneath, the alpha of one point on the mat's left edge measures how far the
    // fade has come. The wide bounds at 0.06 s allow for different easing curves, and by 0.125 s
    // the mark must be almost opaque.
    const int half = colorAt(frames.render(Date(1000.06)), {101, 125}).alpha();
    EXPECT_GT(half, 20);
    EXPECT_LT(half, 235);
    EXPECT_GT(colorAt(frames.render(Date(1000.125)), {101, 125}).alpha(), 240);

    // A mark that stays moves to its new part: half-way, its left edge is between the two.
    frames.setView(View(overlayOf(Part::record, std::nullopt)), Date(1001));
    const QImage mid = frames.render(Date(1001.06));
    // Row 125 passes through the record's centre, so the leftmost accent pixel is the true left
    // end of the shape even once it is a circle.
    const auto [left, right] = extentAlong(mid, 125, near(accent(), 60, 120));
    EXPECT_GT(left, 102);
    EXPECT_LT(left, 149);
    const auto [endLeft, endRight] = extentAlong(frames.render(Date(1001.13)), 125, near(accent(), 60, 120));
    EXPECT_NEAR(endLeft, 150, 1.5);
    // The renderer must also report the animation as over, not just show the final position.
    EXPECT_FALSE(frames.isAnimating(Date(1001.13)));
}

TEST(PartOverlay, ClicksGoThroughToThePreviewAndNothingIsSpoken)
{
    int clicks = 0;
    const View overlay(overlayOf(Part::mat, Part::record));
    // The button fills the preview and the overlay lies on top of it, so a click is counted only
    // if the overlay lets it through.
    const View stacked = ZStack(Alignment::topLeading(), {Button([&] { ++clicks; }, Color::black().frame(400, 250)), overlay});
    const ViewLayout layout = ViewLayout::make(stacked, {400, 250});
    // The points lie on the mat's outline, in the mat's label and on the record's hover outline,
    // places where the overlay has paint that could catch a click.
    for (QPointF at : {QPointF(101, 125), QPointF(130, 35), QPointF(200, 76)}) {
        const auto hit = layout.hitTest(at);
        ASSERT_TRUE(hit);
        hit->perform();
    }
    EXPECT_EQ(clicks, 3);
    // The overlay is laid out alone here, because the button in the stack would add an element of
    // its own.
    EXPECT_TRUE(ViewLayout::make(overlay, {400, 250}).accessibilityElements().empty());
}

TEST(PartOverlay, TheBuildersHoverReplacesTheFirstVisitHighlight)
{
    BuilderFixture f;
    auto b = f.make();
    b->drawingParts.set(overlayLayout());
    b->firstVisitHighlightedPart.set(Part::mat);
    // The overlay is a snapshot of the builder's state, so it has to be made again after the hover
    // and selection change below.
    WallpaperPartOverlay o = WallpaperPartOverlay::of(*b, {400, 250});
    EXPECT_EQ(o.hoveredPart, Part::mat) << "the hint's part is drawn as hovered";
    EXPECT_EQ(o.parts, b->drawingParts());
    EXPECT_EQ(o.albumName, std::nullopt) << "no stored player state";
    // The first-visit highlight stays set to the mat, so the result shows that a real hover takes
    // precedence over it.
    b->previewParts.hoveredPart.set(Part::record);
    b->previewParts.selectedPart.set(Part::turntable);
    o = WallpaperPartOverlay::of(*b, {400, 250});
    EXPECT_EQ(o.hoveredPart, Part::record);
    EXPECT_EQ(o.selectedPart, Part::turntable);
    const QImage image = render(View(o), {400, 250});
    // The strip spans x 101 to 105 on the mat's left edge, clear of the turntable's accent
    // outline, which starts at 110.
    EXPECT_FALSE(anyIn(image, QRectF(101, 100, 4, 50), whiteish(150))) << "no dashes on the mat";
}

TEST(PartOverlay, Sheet)
{
    std::vector<QImage> pictures;
    for (double scale : {1.0, 2.0}) {
        // The second state hovers a part the layout has no region for, so that picture shows the
        // turntable's mark alone.
        const std::vector<WallpaperPartOverlay> states{
            overlayOf(Part::mat, Part::record),
            overlayOf(Part::turntable, Part::arm),
            overlayOf(std::nullopt, Part::sleeve, overlayLayout(), QStringLiteral("Blue Hours")),
            overlayOf(Part::background, std::nullopt, std::nullopt),
        };
        for (const auto& o : states) pictures.push_back(render(ZStack(Alignment::topLeading(), {sceneUnder(), View(o)}), {400, 250}, scale));
    }
    // The four pictures at scale 1 come first and the four at scale 2 after them. The split at 4
    // must change along with the number of states.
    const std::vector<QImage> one(pictures.begin(), pictures.begin() + 4), two(pictures.begin() + 4, pictures.end());
    ASSERT_TRUE(sheetOf(one).save(testsupport::sheetPath("part-overlay@1x.png")));
    ASSERT_TRUE(sheetOf(two).save(testsupport::sheetPath("part-overlay@2x.png")));
}

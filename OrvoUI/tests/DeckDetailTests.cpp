/*
 * Pins down the value side of theme details, without drawing anything: the bounds each detail
 * reports, the deck part it belongs to, which details a theme shows under given options, and how
 * details compare and hash. Bounds are checked by a table of hand-worked rectangles run through
 * one parameterised test. The other tests build small themes or pairs of details and compare the
 * results directly. The two helper functions fill in the arguments that do not matter, so a case
 * shows only the numbers it depends on.
 */
#include "ThemeTestSupport.h"

#include <gtest/gtest.h>

using namespace themetest;
using D = ThemeDetail;
using views::Color;

namespace {

const Color detailGrey = Color::rgb255(0x9A, 0x9C, 0xA1);

D knob(double radius, double skirtRadius, std::vector<double> ticks, double tickRadius)
{
    return D::Knob{{176, 150}, radius, {detailGrey, detailGrey, detailGrey}, detailGrey, -130, 32, true, {}, skirtRadius, std::move(ticks), tickRadius, {detailGrey, detailGrey}};
}

D legend(const QString& text, double size, double tracking, DeckPart part = DeckPart::knob)
{
    return D::Legend{text, {100, 50}, "DINCondensed-Bold", size, tracking, detailGrey, Color::white(), part};
}

struct BoundsCase {
    // Becomes the suffix of the generated test's name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    D detail;
    QRectF expected;
};

class DetailBounds : public testing::TestWithParam<BoundsCase> {};

TEST_P(DetailBounds, StandForTheDetailOnTheCanvas)
{
    const QRectF b = GetParam().detail.bounds();
    const QRectF e = GetParam().expected;
    // The tolerance absorbs floating-point rounding, since both sides come from sums of decimals
    // such as 176 - 7.9.
    EXPECT_NEAR(b.x(), e.x(), 1e-9);
    EXPECT_NEAR(b.y(), e.y(), 1e-9);
    EXPECT_NEAR(b.width(), e.width(), 1e-9);
    EXPECT_NEAR(b.height(), e.height(), 1e-9);
}

// Each expected rectangle is worked out from the case's own numbers. Record-bound kinds are
// centred on (84, 85): a clamp of radius 8.5 starts at (75.5, 76.5). A key grows by 0.8 on every
// side, so 10 wide becomes 11.6, and a negative size must give the same rectangle as its positive
// twin. A grille of 6 by 5 holes at pitch 2.6 spans five gaps across, 13 + 1.24 = 14.24, and four
// down, each shortened by 0.87.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DetailBounds,
    testing::Values(
        BoundsCase{"knobWithTicks", knob(5, 0, {-130, -50}, 7.4), {176 - 7.9, 150 - 7.9, 15.8, 15.8}},
        BoundsCase{"knobTicksOutsideASmallBody", knob(2, 0, {0}, 3), {172.5, 146.5, 7, 7}},
        BoundsCase{"knobWithoutTicksIgnoresTickRadius", knob(5, 0, {}, 40), {171, 145, 10, 10}},
        BoundsCase{"knobSkirtWidens", knob(5, 6.5, {}, 0), {169.5, 143.5, 13, 13}},
        BoundsCase{"negativeKnobIsAPoint", knob(-2, -3, {}, 0), {176, 150, 0, 0}},
        BoundsCase{"screw", D::Screw{{15.5, 15.5}, 20}, {14.2, 14.2, 2.6, 2.6}},
        BoundsCase{"keyGrows", D::Key{{168.5, 148, 10, 6.5}, {detailGrey}, detailGrey, "33", detailGrey, std::nullopt, true}, {167.7, 147.2, 11.6, 8.1}},
        BoundsCase{"keyWithNegativeSizeIsStandardised",
                   D::Key{{178.5, 154.5, -10, -6.5}, {detailGrey}, detailGrey, "33", detailGrey, std::nullopt, true}, {167.7, 147.2, 11.6, 8.1}},
        BoundsCase{"plateGrowsOnlyUpAndDown", D::Plate{{302, 157.5, 30, 5.5}, {detailGrey, detailGrey, detailGrey}}, {302, 156.8, 30, 6.9}},
        BoundsCase{"strobeAboutTheRecord", D::Strobe{67.5, 96, 0.42, detailGrey, 0.75, false}, {84 - 67.92, 85 - 67.92, 135.84, 135.84}},
        BoundsCase{"clampAboutTheRecord", D::Clamp{8.5, {detailGrey, detailGrey, detailGrey}, 40}, {75.5, 76.5, 17, 17}},
        BoundsCase{"cue", D::Cue{{179, 141.5}, 10.5, {detailGrey, detailGrey}}, {176.8, 139.3, 4.4, 14.3}},
        BoundsCase{"slide", D::Slide{{174.5, 149.5, 14, 3.8}, {"33", "45"}, detailGrey, detailGrey, {detailGrey}, detailGrey}, {166.5, 147.8, 30, 7.2}},
        BoundsCase{"toggle", D::Toggle{{175, 146.5}, 2}, {169.6, 141.1, 10.8, 17.5}},
        BoundsCase{"beltHoldsPlatterAndPulley", D::Belt{72.6, {21, 21}, 3.6, 0.9, detailGrey},
                   QRectF(84 - 73.05, 85 - 73.05, 146.1, 146.1).united(QRectF(21 - 4.25, 21 - 4.25, 8.5, 8.5))},
        BoundsCase{"lever", D::Lever{{170, 154.5}, 27, {"33", "45", "78"}, detailGrey, {detailGrey}}, {169.7, 146.5, 27.6, 10.6}},
        BoundsCase{"pianoKeys", D::PianoKeys{{10, 20}, 3, 4, 0, 1, {detailGrey, detailGrey}, detailGrey, 0}, {8.6, 18.6, 16.8, 2.4}},
        BoundsCase{"hinge", D::Hinge{50, {detailGrey}, 1}, {50, 0, 12, 6.5}},
        BoundsCase{"grilleOfOneHole", D::Grille{{306, 145.5}, 1, 1, 3.7, detailGrey}, {305.38, 144.88, 1.24, 1.24}},
        BoundsCase{"grille", D::Grille{{160, 104}, 6, 5, 2.6, detailGrey}, {159.38, 103.38, 14.24, 4 * 2.6 * 0.87 + 1.24}},
        BoundsCase{"pitch", D::Pitch{{262, 152}, 66, {detailGrey}, detailGrey, detailGrey}, {262, 147.6, 66, 8.3}},
        BoundsCase{"quad", D::Quad{{178, 150}, detailGrey, {detailGrey}, detailGrey}, {172.4, 145.6, 11.2, 9.4}},
        BoundsCase{"jewel", D::Jewel{{176, 150}, 2.5, {detailGrey}, true}, {172.6, 146.6, 6.8, 6.8}},
        BoundsCase{"legendTwoCharacters", legend("33", 4, 0.2), {100 - 2.4, 46.8, 4.8, 4}},
        BoundsCase{"legendEmpty", legend("", 6, 0.8), {100, 45.2, 0, 6}},
        // "é" written as e + combining accent, and a flag of two scalars: one character each.
        BoundsCase{"legendCountsGraphemes", legend(QString::fromUtf8("e\u0301\U0001F1EF\U0001F1F5"), 10, 0), {94.5, 42, 11, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DetailParts, FixedPerKindExceptLegends)
{
    // Empty colour lists will do here, as only the kind decides the part and nothing is painted.
    EXPECT_EQ(D(D::Thumbwheel{{0, 0, 1, 1}, {}}).part(), DeckPart::volume);
    EXPECT_EQ(D(D::Jewel{{0, 0}, 1, {}, false}).part(), DeckPart::lamp);
    EXPECT_EQ(D(D::TouchStrip{{0, 0, 1, 1}, {}, detailGrey, detailGrey}).part(), DeckPart::speedKeys);
    EXPECT_EQ(D(D::RoundButton{{0, 0}, 1, {}, false}).part(), DeckPart::buttons);
    EXPECT_EQ(legend("45", 6, 0, DeckPart::cue).part(), DeckPart::cue);
}

TEST(DetailParts, ThemePartsFollowThePartOrderNotTheDetailOrder)
{
    Theme t = turntable("t", "t");
    EXPECT_TRUE(t.parts().empty());
    EXPECT_TRUE(t.visibleDetails({}).empty());

    // The grille is listed first yet its part comes out last, which shows that the result is
    // sorted by part.
    t.details = {D::Grille{{160, 104}, 6, 5, 2.6, detailGrey}, D::Key{{0, 0, 1, 1}, {detailGrey}, detailGrey, "", detailGrey, std::nullopt, false}};
    EXPECT_EQ(t.parts(), (std::vector<DeckPart>{DeckPart::speedKeys, DeckPart::grille}));

    // Three details share one part, and it is reported once. The legend counts through the part it
    // was given.
    t.details = {D::Screw{{1, 1}, 0}, D::Screw{{2, 2}, 0}, legend("A", 5, 0, DeckPart::screws)};
    EXPECT_EQ(t.parts(), std::vector<DeckPart>{DeckPart::screws});

    // Part art plays no role.
    t.partArt = {DeckPart::knob};
    EXPECT_EQ(t.parts(), std::vector<DeckPart>{DeckPart::screws});
}

TEST(DetailParts, VisibleDetailsDropHiddenPartsAndTheClampUnlessShown)
{
    Theme t = turntable("t", "t");
    const D clamp = D::Clamp{8.5, {detailGrey, detailGrey, detailGrey}, 40};
    const D strobe = D::Strobe{67.5, 96, 0.42, detailGrey, 0.75, false};
    const D cueLegend = legend("CUE", 5, 0, DeckPart::cue);
    const D strobeLegend = legend("STROBE", 5, 0, DeckPart::strobe);
    t.details = {clamp, strobe, cueLegend, strobeLegend};

    DeckCustomization::Options options;
    // Only the clamp goes. The remaining details keep their order in the list.
    options.showsClamp = false;
    EXPECT_EQ(t.visibleDetails(options), (std::vector<D>{strobe, cueLegend, strobeLegend}));

    // Hiding the strobe part takes its legend along, because the legend carries that part. The
    // clamp stays even though its part is listed as hidden: showsClamp alone decides about it.
    options.hiddenParts = {DeckPart::strobe, DeckPart::clamp};
    options.showsClamp = true;
    EXPECT_EQ(t.visibleDetails(options), (std::vector<D>{clamp, cueLegend}));
}

TEST(DetailEquality, MemberWiseWithPresenceAndZeroFolding)
{
    // The two keys differ only in whether the optional colour is present, so both equality and
    // hash have to take its presence into account.
    const D lit = D::Key{{168.5, 148, 10, 6.5}, {detailGrey}, detailGrey, "33", detailGrey, Color::rgb255(0xB4, 0x51, 0x1F), true};
    const D unlit = D::Key{{168.5, 148, 10, 6.5}, {detailGrey}, detailGrey, "33", detailGrey, std::nullopt, true};
    EXPECT_NE(lit, unlit);
    EXPECT_NE(lit.hashValue(), unlit.hashValue());

    // The two zeros compare equal but have different bit patterns. A hash taken from the raw bits
    // would differ and break the rule that equal details hash alike.
    const D zero = D::Screw{{1, 1}, 0.0};
    const D negativeZero = D::Screw{{1, 1}, -0.0};
    EXPECT_EQ(zero, negativeZero);
    EXPECT_EQ(zero.hashValue(), negativeZero.hashValue());

    // Same payload values under different kinds are different details.
    const D led = D::Led{{3, 4}, 1, detailGrey};
    const D jack = D::Jack{{3, 4}, 1};
    EXPECT_NE(led, jack);

    // Rectangles compare standardised.
    const D plate = D::Plate{{10, 10, 20, 5}, {detailGrey}};
    // Standardising gives x = 30 - 20 = 10 and y = 15 - 5 = 10 with size 20 by 5, the same as the
    // plate above. The hash has to use the standardised form too.
    const D flipped = D::Plate{{30, 15, -20, -5}, {detailGrey}};
    EXPECT_EQ(plate, flipped);
    EXPECT_EQ(plate.hashValue(), flipped.hashValue());

    // NaN is unequal to itself, and the detail holding it follows suit. Comparing the object with
    // itself also rules out an identity shortcut in the equality operator.
    const D nan = D::Screw{{1, 1}, std::nan("")};
    EXPECT_NE(nan, nan);
}

}  // namespace

/*
 * Tests the text etched around a record's run-out, from the decision to show it down to the pixels
 * drawn. A style gives a look, and fitting combines that look with the text, a base font size and
 * the label's radius into a layout of glyphs at angles. The tests measure this layout directly,
 * then render the view and count its ink. Radii are in points on a record whose rim is at 62, and
 * the text has to stay between the label and radius 30. The last test covers groove rings and the
 * outlines of LPs and singles.
 */
#include "Record/RunOutEtching.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace views;

namespace {

// Text and style can be left out separately, since the etching needs both to show.
PlayerState etched(std::optional<QString> text, std::optional<EtchStyle> style)
{
    PlayerState s;
    s.etching = std::move(text);
    s.etchStyle = style;
    return s;
}

TEST(EtchingTests, ShowsFollowsThePreviewBeforeTheState)
{
    struct Case {
        const char* name;
        PlayerState state;
        EtchingPreviewValue preview;
        bool shows;
    };
    // The preview has three states. Unset, it leaves the decision to the player state. Set but
    // holding nothing, it hides even a valid etching. Holding a preview, it decides by its own
    // text and style, so "Hi" in gold shows although the state has neither.
    const Case cases[] = {
        {"state", etched("No. 12", EtchStyle::stamped), {}, true},
        {"state without style", etched("No. 12", std::nullopt), {}, false},
        {"state without text", etched(std::nullopt, EtchStyle::gold), {}, false},
        {"state off", etched("No. 12", EtchStyle::off), {}, false},
        {"state empty", etched("", EtchStyle::gold), {}, false},
        {"empty preview", etched("No. 12", EtchStyle::stamped), EtchingPreviewValue{std::optional<EtchingPreview>{}}, false},
        {"preview", etched(std::nullopt, std::nullopt), EtchingPreviewValue{EtchingPreview{"Hi", EtchStyle::gold}}, true},
        {"preview off", etched("No. 12", EtchStyle::stamped), EtchingPreviewValue{EtchingPreview{"Hi", EtchStyle::off}}, false},
    };
    for (const Case& k : cases) EXPECT_EQ(RunOutEtching::shows(k.state, k.preview), k.shows) << k.name;
}

TEST(EtchingTests, JitterComesFromTheTextAlone)
{
    EXPECT_EQ(RunOutEtching::seed(QStringLiteral("abc")), 6291);
    const auto j = RunOutEtching::jitters(QStringLiteral("abc"), 3);
    ASSERT_EQ(j.size(), 3u);
    // Each pair is the lift and the lean of one letter. The fixed numbers make sure that a given
    // text looks the same on every run and every redraw.
    const double expected[3][2] = {{-0.0024, -5.516}, {-0.1062, 4.606}, {-0.1474, -4.824}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(j[std::size_t(i)].lift, expected[i][0], 0.0001) << i;
        EXPECT_NEAR(j[std::size_t(i)].lean, expected[i][1], 0.001) << i;
    }
    const auto again = RunOutEtching::jitters(QStringLiteral("abc"), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(again[std::size_t(i)].lean, j[std::size_t(i)].lean);
    // Changing only the last letter already alters the first letter's lean, so the jitter depends
    // on the whole text and not on each letter alone.
    EXPECT_NE(RunOutEtching::jitters(QStringLiteral("abd"), 1)[0].lean, j[0].lean);
    // The ranges are half open: lift runs from -0.15 up to but not including 0.15, and lean from
    // -6.5 up to but not including 6.5.
    for (const auto& x : RunOutEtching::jitters(QStringLiteral("The quick brown fox"), 19)) {
        EXPECT_GE(x.lift, -0.15);
        EXPECT_LT(x.lift, 0.15);
        EXPECT_GE(x.lean, -6.5);
        EXPECT_LT(x.lean, 6.5);
    }
}

TEST(EtchingTests, LooksAndTheirMonochromeForm)
{
    const auto stamped = RunOutEtching::look(EtchStyle::stamped, false);
    EXPECT_TRUE(stamped.uppercased);
    EXPECT_EQ(stamped.font.design(), FontDesign::monospaced);
    EXPECT_EQ(stamped.layers.size(), 3u);
    const auto gold = RunOutEtching::look(EtchStyle::gold, false);
    EXPECT_EQ(gold.layers.back().shade.kind, RunOutEtching::Look::Shade::Kind::gold);
    EXPECT_EQ(gold.scale, 1.25);
    EXPECT_TRUE(RunOutEtching::look(EtchStyle::scratched, false).jitters);
    // In monochrome every style collapses to a single white layer without offset, so styles stop
    // differing by colour or relief. Only the opacity varies: 0.2 for faint and 0.45 for the rest.
    for (EtchStyle style : {EtchStyle::scratched, EtchStyle::stamped, EtchStyle::gold, EtchStyle::silver, EtchStyle::faint}) {
        const auto mono = RunOutEtching::look(style, true);
        ASSERT_EQ(mono.layers.size(), 1u);
        EXPECT_EQ(mono.layers[0].offset, 0);
        EXPECT_EQ(mono.layers[0].shade.color, Color::white(1, style == EtchStyle::faint ? 0.2 : 0.45));
    }
}

// The innermost inked point of a fitted layout, and the share of the circle its glyph centres span.
struct Measured {
    double inner;
    double outer;
    double span;
};

Measured measure(const RunOutEtching::Layout& layout, const RunOutEtching::Look& look)
{
    // The look's offsets are passed in because shifted layers reach further than the glyphs
    // themselves. If there is no extent, NAN is returned, and the comparisons made on it then fail
    // instead of passing by accident.
    const auto e = layout.extent(look.offsets());
    // The span runs between the centres of the outermost glyphs as a share of the full circle, so
    // a single glyph gives 0. Without glyphs the start values remain and the result is a huge
    // negative number.
    double lo = 1e9, hi = -1e9;
    for (const auto& g : layout.glyphs) {
        lo = std::min(lo, g.angle);
        hi = std::max(hi, g.angle);
    }
    return {e ? e->inner : NAN, e ? e->outer : NAN, (hi - lo) / (2 * std::numbers::pi)};
}

TEST(EtchingTests, FittedTextHugsTheLabelAndStaysInTheRunOut)
{
    struct Case {
        const char* text;
        EtchStyle style;
        double label;
        double base;
    };
    const Case cases[] = {
        {"No. 0042 · 12 Mar 2026", EtchStyle::stamped, 21, 4.2},
        {"with love from the pressing plant", EtchStyle::scratched, 16, 4.2},
        {"Golden", EtchStyle::gold, 25, 4.2},
        {"Silver lining", EtchStyle::silver, 18, 2.6},
        {"faint", EtchStyle::faint, 27, 4.2},
        {"A text far too long to fit once around the run-out groove of any record, even a twelve-inch one, "
         "so it must be squeezed",
         EtchStyle::stamped, 21, 4.2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        const auto look = RunOutEtching::look(k.style, false);
        const auto layout = RunOutEtching::fitted(QString::fromUtf8(k.text), look, k.base, k.label);
        ASSERT_FALSE(layout.glyphs.empty());
        const Measured m = measure(layout, look);
        // The ink starts 0.32 outside the label, for example at 21.32 for a label of 21, and ends
        // by radius 30. Long text may take up at most 86 percent of the circle, so its end doesn't
        // run into its start.
        EXPECT_NEAR(m.inner, k.label + 0.32, 0.02);
        EXPECT_LE(m.outer, 30.0 + 0.05);
        EXPECT_LE(m.span, 0.86 + 1e-6);
        EXPECT_GT(layout.squeeze, 0);
        EXPECT_LE(layout.squeeze, 1);
    }
    // The long text is squeezed to span (nearly) 86 % of the circle.
    const auto look = RunOutEtching::look(EtchStyle::stamped, false);
    // Index 5 is the long text, so the order of the cases above matters here.
    const auto squeezed = RunOutEtching::fitted(QString::fromUtf8(cases[5].text), look, 4.2, 21);
    EXPECT_LT(squeezed.squeeze, 1);
    EXPECT_GT(measure(squeezed, look).span, 0.8);
}

TEST(EtchingTests, FittingShrinksTheFontByTheOverflow)
{
    const auto look = RunOutEtching::look(EtchStyle::scratched, false);
    const QString text = QStringLiteral("Big label");
    const auto roomy = RunOutEtching::fitted(text, look, 4.2, 16);
    const auto tight = RunOutEtching::fitted(text, look, 4.2, 27);
    // With a label of 16 there is room for the full size, 4.2 × 1.08 = 4.536. A label of 27 leaves
    // 30 - 27 - 0.3 = 2.7 points, so the font has to shrink until the ink's depth is at most about
    // 2.78.
    EXPECT_NEAR(roomy.fontSize, 4.2 * 1.08, 1e-9);
    EXPECT_LT(tight.fontSize, roomy.fontSize);
    const auto e = tight.extent(look.offsets());
    ASSERT_TRUE(e);
    EXPECT_NEAR(e->inner, 27.32, 0.02);
    EXPECT_LE(e->outer - e->inner, (30 - 27 - 0.3) * 0.98 * 1.05);
}

TEST(EtchingTests, ALabelLeavingNoRoomDrawsNothing)
{
    const auto look = RunOutEtching::look(EtchStyle::stamped, false);
    // The three labels leave 0.25 points, none at all and less than none up to radius 30. Each
    // must give an empty layout, and the font size must not turn negative.
    for (double label : {29.75, 30.0, 45.0}) {
        const auto layout = RunOutEtching::fitted(QStringLiteral("No. 1"), look, 4.2, label);
        EXPECT_TRUE(layout.glyphs.empty()) << label;
        EXPECT_GE(layout.fontSize, 0);
    }
    Environment env;
    const QImage image = recordtest::draw(View(RunOutEtching{etched("No. 1", EtchStyle::stamped), 29.8, true}), {124, 124}, 2, env);
    EXPECT_EQ(recordtest::inkedPixels(image), 0);
}

TEST(EtchingTests, SpacesTakeRoomButNoGlyph)
{
    const auto look = RunOutEtching::look(EtchStyle::stamped, false);
    const auto layout = RunOutEtching::fitted(QStringLiteral("A B"), look, 4.2, 21);
    // Three characters give two glyphs, and a text of nothing but spaces gives an empty layout.
    EXPECT_EQ(layout.glyphs.size(), 2u);
    const auto blank = RunOutEtching::fitted(QStringLiteral("   "), look, 4.2, 21);
    EXPECT_TRUE(blank.glyphs.empty());
}

TEST(EtchingTests, BodyFollowsOptionsPreviewAndFamily)
{
    const PlayerState state = etched("No. 7", EtchStyle::stamped);
    auto ink = [&](const Environment& env, const PlayerState& s = etched("No. 7", EtchStyle::stamped)) {
        return recordtest::inkedPixels(recordtest::draw(View(RunOutEtching{s, 21, false}), {124, 124}, 2, env));
    };
    Environment large;
    large.set(widgetFamily, WidgetFamily::systemLarge);
    EXPECT_GT(ink(large), 100);

    DeckCustomization::Options off;
    off.etchStyle = EtchStyle::off;
    Environment optionsOff = large;
    optionsOff.set(deckOptions, off);
    EXPECT_EQ(ink(optionsOff), 0);

    // Built on the environment with etching switched off, and drawn with a state that has no
    // etching: the preview has to win over both.
    Environment preview = optionsOff;
    preview.set(etchingPreview, EtchingPreviewValue{EtchingPreview{"Hello", EtchStyle::gold}});
    EXPECT_GT(ink(preview, etched(std::nullopt, std::nullopt)), 100);

    // Starts again from the large environment, where the etching is known to draw, so that only
    // the empty preview can be what hides it.
    Environment emptyPreview = large;
    emptyPreview.set(etchingPreview, EtchingPreviewValue{std::optional<EtchingPreview>{}});
    EXPECT_EQ(ink(emptyPreview), 0);

    // The text sits in the run-out: nothing inside the label, nothing beyond radius 30.
    const QImage image = recordtest::draw(View(RunOutEtching{state, 21, false}), {124, 124}, 2, large);
    int stray = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // At scale 2 the pixel's centre is halved to get points, then measured from the
            // record's centre at (62, 62). The limits of 20.5 and 31 leave a little room for
            // softened edges around the label at 21 and the outer limit of 30.
            const double d = std::hypot((x + 0.5) / 2 - 62, (y + 0.5) / 2 - 62);
            if (d < 20.5 || d > 31) stray += qAlpha(image.pixel(x, y)) > 0;
        }
    }
    EXPECT_EQ(stray, 0);
    // Centred at 12 o'clock: the ink's horizontal middle lies on the centre line, above the centre.
    double sumX = 0, sumY = 0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 40) {
                sumX += x;
                sumY += y;
                ++n;
            }
        }
    }
    // Stops here if nothing was drawn, because the averages below divide by n.
    ASSERT_GT(n, 0);
    EXPECT_NEAR(sumX / n / 2, 62, 2.5);
    EXPECT_LT(sumY / n / 2, 62 - 15);
}

TEST(EtchingTests, GrooveRingsAndRecordOutlines)
{
    // A larger label leaves fewer rings: 14 without a label, 7 at 40, one at 58 and none at 60.
    // NAN gives none as well.
    EXPECT_EQ(RunOutEtching::grooveRings(0).size(), 14u);
    EXPECT_EQ(RunOutEtching::grooveRings(58), std::vector<int>({0}));
    EXPECT_TRUE(RunOutEtching::grooveRings(60).empty());
    EXPECT_EQ(RunOutEtching::grooveRings(40), std::vector<int>({0, 1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(RunOutEtching::grooveRings(NAN).empty());

    DeckCustomization::Options options;
    const auto classic = RunOutEtching::record(QStringLiteral("classic"), options, PlayerState());
    EXPECT_DOUBLE_EQ(classic.edge, 62);
    // The classic figures are fractions of the 62 point edge: 0.36 for the label, 0.94 for the
    // outermost groove and 0.5 for the innermost. Every fourth groove from the first, here 0, 4
    // and 8, has twice the opacity of the others.
    EXPECT_NEAR(classic.label, 22.32, 1e-9);
    ASSERT_EQ(classic.grooves.size(), 11u);
    EXPECT_NEAR(classic.grooves.front().radius, 58.28, 1e-9);
    EXPECT_NEAR(classic.grooves.back().radius, 31.0, 1e-9);
    for (std::size_t i = 0; i < classic.grooves.size(); ++i) EXPECT_EQ(classic.grooves[i].opacity, i % 4 == 0 ? 0.07 : 0.035);

    const auto themed = RunOutEtching::record(QStringLiteral("walnut"), options, PlayerState());
    EXPECT_EQ(themed.label, 21);
    EXPECT_EQ(themed.grooves.size(), 8u);

    options.labelSize = LabelSize::small;
    EXPECT_NEAR(RunOutEtching::record(QStringLiteral("frost"), options, PlayerState()).label, 17.006, 0.001);

    // The small label size set above is still in the options, yet a single gets a label of 18 on
    // both the themed and the classic deck. Its edge is 62 × 7 / 12, about 36.17, and its grooves
    // have to stay outside the label.
    options.setSinglesAs7Inch(true);
    PlayerState single;
    single.isSingle = true;
    const auto seven = RunOutEtching::record(QStringLiteral("walnut"), options, single);
    EXPECT_NEAR(seven.edge, 36.17, 0.01);
    EXPECT_EQ(seven.label, 18);
    EXPECT_EQ(seven.grooves.size(), 7u);
    const auto sevenClassic = RunOutEtching::record(QStringLiteral("classic"), options, single);
    EXPECT_EQ(sevenClassic.label, 18);
    for (const auto& g : sevenClassic.grooves) EXPECT_GT(g.radius, 18);
}

}  // namespace

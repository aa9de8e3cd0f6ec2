// The deck hardware drawings, asserted on the recording canvas: where each piece is placed, how big
// it is, what lights while the deck plays and what only a dense display shows.

#include "Deck/DeckDetails.h"
#include "Deck/DesignCanvas.h"
#include "Deck/DetailLights.h"
#include "Deck/DetailPanel.h"
#include "Deck/DetailRound.h"
#include "Deck/DetailShading.h"
#include "Theme/Theme.h"

#include <CanvasRecording.h>
#include <EnvironmentValues.h>
#include <Render.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace deckshading;
using namespace deckhardware;
using views::CanvasRecord;
using views::CanvasRecording;
using Kind = views::CanvasRecord::Kind;
using D = ThemeDetail;

namespace {

const Color grey = Color::rgb255(0x9A, 0x9C, 0xA1);
const Color dark = Color::rgb255(20, 20, 22);
const Color cream = Color::rgb255(236, 230, 214);
const Color amber = Color::rgb255(255, 170, 40);

CanvasRecording record(double scale, const std::function<void(GraphicsContext&)>& draw)
{
    auto recording = std::make_shared<CanvasRecording>();
    GraphicsContext context = GraphicsContext::recording(recording, views::Environment().setting(views::displayScale, scale));
    draw(context);
    return *recording;
}

CanvasRecording recordDetails(std::vector<ThemeDetail> details, double scale, bool isPlaying, bool hasRecord = true)
{
    return record(scale, [&](GraphicsContext& ctx) { DeckDetails{std::move(details), isPlaying, hasRecord}.draw(ctx); });
}

bool near(QPointF a, QPointF b, double tolerance = 1e-6)
{
    return std::abs(a.x() - b.x()) < tolerance && std::abs(a.y() - b.y()) < tolerance;
}

bool sameRect(const QRectF& a, const QRectF& b, double tolerance = 1e-3)
{
    return std::abs(a.left() - b.left()) < tolerance && std::abs(a.top() - b.top()) < tolerance &&
           std::abs(a.right() - b.right()) < tolerance && std::abs(a.bottom() - b.bottom()) < tolerance;
}

bool sameColour(const CanvasRecord& r, const Color& c)
{
    return r.color() && r.color()->toQColor().rgba64() == c.toQColor().rgba64();
}

double opacityOf(const CanvasRecord& r) { return r.color() ? r.color()->resolve().opacity : -1; }

// Records of a kind drawn in exactly this colour.
std::vector<CanvasRecord> inColour(const CanvasRecording& rec, Kind kind, const Color& colour)
{
    std::vector<CanvasRecord> out;
    for (const CanvasRecord& r : rec.of(kind))
        if (r.color() && r.color()->resolve() == colour.resolve()) out.push_back(r);
    return out;
}

// Fills or strokes whose outline in canvas coordinates is the circle about c of radius r.
std::size_t circlesAt(const CanvasRecording& rec, Kind kind, QPointF c, double r)
{
    std::size_t n = 0;
    for (const CanvasRecord& x : rec.of(kind))
        if (sameRect(x.canvasBounds(), square(c, r))) ++n;
    return n;
}

bool everythingFinite(const CanvasRecording& rec)
{
    for (const CanvasRecord& r : rec.records) {
        const QPainterPath p = r.canvasPath();
        for (int i = 0; i < p.elementCount(); ++i)
            if (!std::isfinite(p.elementAt(i).x) || !std::isfinite(p.elementAt(i).y)) return false;
        if (r.kind == Kind::text && !(std::isfinite(r.rect.x()) && std::isfinite(r.rect.width()))) return false;
    }
    return true;
}

double degreesOf(QPointF from, QPointF to) { return std::atan2(to.y() - from.y(), to.x() - from.x()) * 180 / M_PI; }

}  // namespace

// ---- Shading steps ----

TEST(DeckDetailDrawing, ShadowPairBlursAndOffsetsItsTwoLayers)
{
    const CanvasRecording rec = record(2, [](GraphicsContext& ctx) { drawShadowPair(ctx, Path::rect({0, 0, 4, 4}), 0.5, 0.32); });
    ASSERT_EQ(rec.count(Kind::beginLayer), 2u);
    const auto filters = rec.of(Kind::filter);
    const auto fills = rec.of(Kind::fill);
    ASSERT_EQ(filters.size(), 2u);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_NEAR(filters[0].filter.radius, 0.6, 1e-9);
    EXPECT_NEAR(fills[0].transform.dx(), 0.15, 1e-9);
    EXPECT_NEAR(fills[0].transform.dy(), 0.35, 1e-9);
    EXPECT_NEAR(opacityOf(fills[0]), 0.224, 1e-6);
    EXPECT_NEAR(filters[1].filter.radius, 0.3, 1e-9);
    EXPECT_NEAR(fills[1].transform.dx(), 0.08, 1e-9);
    EXPECT_NEAR(fills[1].transform.dy(), 0.28, 1e-9);
    EXPECT_NEAR(opacityOf(fills[1]), 0.208, 1e-6);
    for (const CanvasRecord& f : fills) EXPECT_EQ(f.depth, 1);
}

TEST(DeckDetailDrawing, MachinedCapRingsNeedADenseDisplayAndRoom)
{
    const auto cap = [](double radius) {
        return [radius](GraphicsContext& ctx) { drawMachinedCap(chromeColors(), ctx, {10, 10}, radius); };
    };
    const CanvasRecording ringed = record(2, cap(2));
    const auto strokes = ringed.of(Kind::stroke);
    ASSERT_EQ(strokes.size(), 1u);
    const QList<QPolygonF> rings = strokes[0].canvasPath().toSubpathPolygons();
    ASSERT_EQ(rings.size(), 3);
    const double radii[] = {0.4, 0.95, 1.5};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(rings[i].boundingRect().width() / 2, radii[i], 1e-3);
    EXPECT_EQ(ringed.count(Kind::fill), 2u);  // the conic sheen and the highlight

    const CanvasRecording small = record(2, cap(1.3));
    EXPECT_EQ(small.count(Kind::stroke), 0u);
    EXPECT_EQ(small.count(Kind::fill), 2u);

    const CanvasRecording plain = record(1, cap(2));
    EXPECT_EQ(plain.count(Kind::stroke), 0u);
    ASSERT_EQ(plain.count(Kind::fill), 1u);
    EXPECT_TRUE(std::holds_alternative<views::RadialGradient>(plain.of(Kind::fill)[0].shading.storage()));
}

TEST(DeckDetailDrawing, HairlinesFollowTheExtentAndTheDisplay)
{
    const Color hairline = Color::white().opacity(0.12);
    // A plate is brushed at every scale: 5 tall gets nine lines.
    for (double scale : {1.0, 2.0}) {
        const CanvasRecording plate = record(scale, [](GraphicsContext& ctx) {
            drawPlate(ctx, {10, 10, 40, 5}, {cream, grey, dark});
        });
        const auto lines = inColour(plate, Kind::stroke, hairline);
        ASSERT_EQ(lines.size(), 1u) << scale;
        EXPECT_EQ(lines[0].canvasPath().toSubpathPolygons().size(), 9) << scale;
    }
    // A lever's 3.8-tall slot is brushed with seven lines, only on a dense display.
    const auto lever = [](GraphicsContext& ctx) { drawLever(ctx, {10, 50}, 20, {"33", "45"}, dark, {cream, grey, dark}); };
    const auto dense = inColour(record(2, lever), Kind::stroke, hairline);
    ASSERT_EQ(dense.size(), 1u);
    EXPECT_EQ(dense[0].canvasPath().toSubpathPolygons().size(), 7);
    EXPECT_TRUE(inColour(record(1, lever), Kind::stroke, hairline).empty());
}

// ---- The view and its dispatch ----

TEST(DeckDetailDrawing, ClampIsLeftOutWithoutARecordAndNothingElseCares)
{
    const D clamp = D::Clamp{30, {cream, grey, dark}, 24};
    EXPECT_TRUE(recordDetails({clamp}, 2, true, false).records.empty());

    const std::vector<ThemeDetail> others{D::Screw{{20, 20}, 30}, D::Led{{40, 20}, 1.2, amber},
                                          D::Knob{{60, 30}, 5, {cream, grey, dark}, dark, 45, 12, true, {grey}, 7, {0}, 8, {grey, amber}}};
    const CanvasRecording with = recordDetails(others, 2, true, true);
    const CanvasRecording without = recordDetails(others, 2, true, false);
    ASSERT_EQ(with.records.size(), without.records.size());
    for (std::size_t i = 0; i < with.records.size(); ++i) {
        EXPECT_EQ(with.records[i].kind, without.records[i].kind);
        EXPECT_EQ(with.records[i].canvasBounds(), without.records[i].canvasBounds());
    }
}

TEST(DeckDetailDrawing, ToggleGrowsAboutItsPivotAndTheNextDetailDoesNot)
{
    const QPointF pivot(50, 50);
    const CanvasRecording rec = recordDetails({D::Toggle{pivot, 2}, D::Screw{{100, 100}, 0}}, 2, false);
    // The bat: its ball, radius 1.2 unscaled, is 2.4 across the scaled switch and 9.8 below the pivot.
    const auto chrome = chromeColors();
    bool foundBat = false;
    for (const CanvasRecord& r : rec.of(Kind::fill)) {
        const auto* g = std::get_if<views::LinearGradient>(&r.shading.storage());
        if (!g || g->gradient.stops.size() != 3 || !(g->gradient.stops[0].color == chrome[0])) continue;
        const QRectF b = r.canvasBounds();
        EXPECT_NEAR(b.bottom(), 50 + 9.8 + 2.4, 1e-3);
        EXPECT_NEAR(b.left(), 50 - 2.4, 1e-3);
        EXPECT_NEAR(b.right(), 50 + 2.4, 1e-3);
        foundBat = true;
    }
    EXPECT_TRUE(foundBat);
    // The screw after it keeps its own size: its outline is the circle of radius 1.3.
    const auto outline = inColour(rec, Kind::stroke, Color::black().opacity(0.35));
    ASSERT_FALSE(outline.empty());
    EXPECT_TRUE(sameRect(outline.back().canvasBounds(), square({100, 100}, 1.3)));
}

TEST(DeckDetailDrawing, ToggleNutIsLitFromTheUpperLeft)
{
    const CanvasRecording rec = record(2, [](GraphicsContext& ctx) { drawToggle(ctx, {20, 20}); });
    // Two lit facets at white·0.48, two shaded at black·0.30, two side-on facets left plain.
    int lit = 0, shaded = 0;
    for (const CanvasRecord& r : rec.of(Kind::fill)) {
        if (!r.color()) continue;
        const views::ResolvedColor c = r.color()->resolve();
        if (c.red == 1 && std::abs(c.opacity - 0.55 * std::cos(30 * M_PI / 180)) < 1e-3) ++lit;
        if (c.red == 0 && std::abs(c.opacity - 0.35 * std::cos(30 * M_PI / 180)) < 1e-3) ++shaded;
    }
    EXPECT_EQ(lit, 2);
    EXPECT_EQ(shaded, 2);
}

// ---- Keys ----

struct KeyLabelCase {
    double height;
    double scale;
    std::optional<double> fontSize;
};

class KeyLabel : public testing::TestWithParam<KeyLabelCase> {};

TEST_P(KeyLabel, SizeFollowsTheKeyTopWithAFloorOnPlainDisplays)
{
    const KeyLabelCase c = GetParam();
    const CanvasRecording rec = record(c.scale, [&](GraphicsContext& ctx) {
        drawKey(ctx, {10, 10, 20, c.height}, {cream, grey}, dark, "33", dark, false, false);
    });
    const auto texts = rec.of(Kind::text);
    if (!c.fontSize) {
        EXPECT_TRUE(texts.empty());
        return;
    }
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NEAR(texts[0].textParams.font.size(), *c.fontSize, 1e-6);
    EXPECT_EQ(texts[0].textParams.font.customName(), QStringLiteral("DINAlternate-Bold"));
    EXPECT_NEAR(texts[0].textParams.tracking, 0.25, 1e-9);
    // Centred on the top face, a tenth below its middle.
    const double topMid = 10 + 0.45 + (c.height - 0.45 - 0.9 - 0.2) / 2;
    EXPECT_TRUE(near(texts[0].at, {20, topMid + 0.1}));
}

INSTANTIATE_TEST_SUITE_P(Thresholds, KeyLabel,
                         testing::Values(KeyLabelCase{4, 1, std::nullopt}, KeyLabelCase{4, 2, 1.06 * 3.45},
                                         KeyLabelCase{10, 1, 6.36}, KeyLabelCase{10, 2, 6.36},
                                         // A top of no height leaves a size of nothing: skipped.
                                         KeyLabelCase{0.5, 2, std::nullopt}));

TEST(DeckDetailDrawing, KeyLabelsLightAndGlowOnlyWhenDue)
{
    const auto texts = [](const std::vector<Color>& face, std::optional<Color> lit, bool playing) {
        return recordDetails({D::Key{{10, 10, 20, 9}, face, dark, "45", cream, lit, false}}, 2, playing).of(Kind::text);
    };
    // Dark face, lit colour, playing: a glow in a layer behind the lit label.
    auto glowing = texts({dark}, amber, true);
    ASSERT_EQ(glowing.size(), 2u);
    EXPECT_EQ(glowing[0].depth, 1);
    EXPECT_EQ(glowing[1].depth, 0);
    EXPECT_TRUE(sameColour(glowing[1], amber));
    // A light face lights without a glow; an idle deck shows the plain label colour.
    auto light = texts({cream}, amber, true);
    ASSERT_EQ(light.size(), 1u);
    EXPECT_TRUE(sameColour(light[0], amber));
    auto idle = texts({dark}, amber, false);
    ASSERT_EQ(idle.size(), 1u);
    EXPECT_TRUE(sameColour(idle[0], cream));
    // No lit colour: the label colour whether the deck plays or not.
    for (bool playing : {false, true}) {
        auto unlit = texts({dark}, std::nullopt, playing);
        ASSERT_EQ(unlit.size(), 1u);
        EXPECT_TRUE(sameColour(unlit[0], cream));
    }
    // An empty label prints nothing, lit or not.
    EXPECT_TRUE(recordDetails({D::Key{{10, 10, 20, 9}, {dark}, dark, "", cream, amber, false}}, 2, true).of(Kind::text).empty());
}

TEST(DeckDetailDrawing, PressedKeySitsLower)
{
    const auto faceOutline = [](bool down) {
        const auto strokes = inColour(record(2, [&](GraphicsContext& ctx) {
                                          drawKey(ctx, {10, 10, 20, 8}, {cream}, dark, "", dark, false, down);
                                      }),
                                      Kind::stroke, dark.opacity(0.7));
        return strokes.at(0).canvasBounds();
    };
    EXPECT_NEAR(faceOutline(true).top() - faceOutline(false).top(), 0.35, 1e-3);
    EXPECT_NEAR(faceOutline(true).bottom(), faceOutline(false).bottom(), 1e-3);
}

// ---- Lights and knobs ----

TEST(DeckDetailDrawing, LedHaloBezelAndLens)
{
    const QPointF c(30, 30);
    const double r = 1;
    const auto led = [&](bool lit, double scale, bool bezel) {
        return record(scale, [&](GraphicsContext& ctx) { drawLED(ctx, c, r, amber, lit, bezel); });
    };
    // Lit: a halo out to seven radii; unlit: nothing beyond the lens.
    EXPECT_EQ(circlesAt(led(true, 1, true), Kind::fill, c, 7 * r), 1u);
    for (const CanvasRecord& f : led(false, 1, true).of(Kind::fill)) EXPECT_LE(f.canvasBounds().width(), 2 * r + 1e-6);
    // Unlit lens: the colour mixed 62 % toward black.
    EXPECT_EQ(inColour(led(false, 1, true), Kind::fill, amber.mix(Color::black(), 0.62)).size(), 1u);
    // The bezel ring only on a dense display, and never for the strip's light.
    EXPECT_EQ(circlesAt(led(true, 1, true), Kind::stroke, c, r + 0.28), 0u);
    EXPECT_EQ(circlesAt(led(true, 2, true), Kind::stroke, c, r + 0.28), 1u);
    EXPECT_EQ(circlesAt(led(true, 2, false), Kind::stroke, c, r + 0.28), 0u);
}

TEST(DeckDetailDrawing, KnobPointerRidgesAndCap)
{
    const QPointF c(50, 50);
    const double r = 5;
    const auto knob = [&](int knurl, double angle, double scale) {
        return record(scale, [&](GraphicsContext& ctx) { drawKnob(ctx, c, r, {cream, grey, dark}, amber, angle, knurl, false); });
    };
    // Plain display: the pointer runs from the cap centre to 0.92 of the cap radius, straight down at 90.
    const QPointF capCentre(c.x() - 0.04 * r, c.y() - 0.06 * r);
    const auto pointer = inColour(knob(0, 90, 1), Kind::stroke, amber);
    ASSERT_EQ(pointer.size(), 1u);
    const QPolygonF line = pointer[0].canvasPath().toSubpathPolygons().at(0);
    EXPECT_TRUE(near(line.first(), capCentre));
    EXPECT_TRUE(near(line.last(), capCentre + QPointF(0, 0.92 * 0.84 * r)));
    EXPECT_NEAR(pointer[0].strokeStyle.lineWidth, 1, 1e-9);
    // At 270 it points straight up.
    const QPolygonF up = inColour(knob(0, 270, 1), Kind::stroke, amber).at(0).canvasPath().toSubpathPolygons().at(0);
    EXPECT_LT(up.last().y(), capCentre.y());
    EXPECT_NEAR(up.last().x(), capCentre.x(), 1e-6);

    // Twelve ridges with a smaller cap; none without knurl.
    const Color ridge = dark.mix(Color::black(), 0.25).opacity(0.55);
    const auto ridges = inColour(knob(12, 0, 2), Kind::fill, ridge);
    ASSERT_EQ(ridges.size(), 1u);
    EXPECT_EQ(ridges[0].canvasPath().toSubpathPolygons().size(), 12);
    EXPECT_TRUE(inColour(knob(0, 0, 2), Kind::fill, ridge).empty());
    EXPECT_GE(circlesAt(knob(12, 0, 2), Kind::fill, capCentre, 0.76 * r), 1u);
    EXPECT_GE(circlesAt(knob(0, 0, 2), Kind::fill, capCentre, 0.84 * r), 1u);
}

TEST(DeckDetailDrawing, KnobFirstTickLightsWhilePlaying)
{
    const QPointF c(50, 50);
    const D knob = D::Knob{c, 5, {cream, grey, dark}, dark, 0, 0, true, {grey, dark}, 0, {0, 90, 180}, 8, {grey, amber}};
    const CanvasRecording playing = recordDetails({knob}, 2, true);
    EXPECT_EQ(inColour(playing, Kind::fill, amber).size(), 1u);
    EXPECT_EQ(circlesAt(playing, Kind::fill, c + QPointF(8, 0), 1.9), 1u);
    EXPECT_EQ(inColour(playing, Kind::fill, grey).size(), 2u);
    const CanvasRecording idle = recordDetails({knob}, 2, false);
    EXPECT_TRUE(inColour(idle, Kind::fill, amber).empty());
    EXPECT_EQ(inColour(idle, Kind::fill, grey).size(), 3u);
    // No skirt at a skirt radius of 0; one ring of skirt at 7.
    const Color skirtOutline = Color::black().opacity(0.22);
    EXPECT_TRUE(inColour(idle, Kind::stroke, skirtOutline).empty());
    D skirted = knob;
    std::get<D::Knob>(skirted.kind).skirtRadius = 7;
    const auto outline = inColour(recordDetails({skirted}, 2, false), Kind::stroke, skirtOutline);
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_TRUE(sameRect(outline[0].canvasBounds(), square(c, 7)));
}

// ---- Panel hardware ----

TEST(DeckDetailDrawing, LeverDetentsAndItsOneLabelGuard)
{
    const std::vector<std::pair<std::size_t, std::vector<double>>> cases{
        {0, {}}, {1, {12.2}}, {2, {12.2, 27.8}}, {3, {12.2, 20, 27.8}}};
    for (const auto& [labels, expected] : cases) {
        const std::vector<double> xs = leverDetents({10, 50}, 20, labels);
        ASSERT_EQ(xs.size(), expected.size()) << labels;
        for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], expected[i], 1e-9) << labels;
    }
    // One label is printed over the knob's place, with nothing drawn from a division by zero.
    const CanvasRecording one = record(2, [](GraphicsContext& ctx) { drawLever(ctx, {10, 50}, 20, {"45"}, dark, {grey}); });
    EXPECT_TRUE(everythingFinite(one));
    ASSERT_EQ(one.count(Kind::text), 1u);
    EXPECT_TRUE(near(one.of(Kind::text)[0].at, {12.2, 43.9}));
    // The knob sits on the first detent whatever the labels; no labels, no print.
    const CanvasRecording none = record(2, [](GraphicsContext& ctx) { drawLever(ctx, {10, 50}, 20, {}, dark, {grey}); });
    EXPECT_EQ(none.count(Kind::text), 0u);
    EXPECT_GE(circlesAt(none, Kind::fill, {12.2, 50}, 2.6), 1u);
}

TEST(DeckDetailDrawing, PianoKeysPressedGeometry)
{
    const auto outlines = [](int down, int count = 4) {
        std::vector<QRectF> keys;
        const CanvasRecording rec = record(2, [&](GraphicsContext& ctx) {
            drawPianoKeys(ctx, {10, 10}, count, 6, 12, 1, {cream, grey, dark}, amber, down);
        });
        for (const CanvasRecord& r : inColour(rec, Kind::stroke, amber.opacity(0.6))) keys.push_back(r.canvasBounds());
        return keys;
    };
    const std::vector<QRectF> pressed = outlines(2);
    ASSERT_EQ(pressed.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(pressed[i].left(), 10 + 7 * i, 1e-3);
        EXPECT_NEAR(pressed[i].height(), i == 2 ? 10.8 : 12, 1e-3);
    }
    for (int down : {-1, 4, 99})
        for (const QRectF& key : outlines(down)) EXPECT_NEAR(key.height(), 12, 1e-3) << down;
    EXPECT_TRUE(outlines(0, 0).empty());
}

TEST(DeckDetailDrawing, RoundKeyWithTwoColoursMixesItsMiddle)
{
    const CanvasRecording rec = record(2, [](GraphicsContext& ctx) { drawRoundKey(ctx, {20, 20}, 4, {cream, dark}, grey); });
    bool found = false;
    for (const CanvasRecord& r : rec.of(Kind::fill)) {
        const auto* g = std::get_if<views::RadialGradient>(&r.shading.storage());
        if (!g || g->gradient.stops.size() != 4) continue;
        EXPECT_EQ(g->gradient.stops[2].color, cream.mix(dark, 0.5));
        EXPECT_NEAR(g->endRadius, 7.6, 1e-9);
        found = true;
    }
    EXPECT_TRUE(found);
    // The outline is fainter on a plain display.
    EXPECT_EQ(inColour(rec, Kind::stroke, grey.opacity(0.4)).size(), 1u);
    EXPECT_EQ(inColour(record(1, [](GraphicsContext& ctx) { drawRoundKey(ctx, {20, 20}, 4, {cream, dark}, grey); }),
                       Kind::stroke, grey.opacity(0.2))
                  .size(),
              1u);
}

TEST(DeckDetailDrawing, HingeLeafFadesAsOneGroup)
{
    const Path shape = roundedRect({100, -2, 12, 8.5}, 1.3);
    const CanvasRecording rec = record(2, [&](GraphicsContext& ctx) { drawHingeLeaf(ctx, shape, 100, {cream, grey, dark}, 0.5); });
    ASSERT_FALSE(rec.records.empty());
    EXPECT_EQ(rec.records.front().kind, Kind::beginLayer);
    EXPECT_NEAR(rec.records.front().opacity, 0.5, 1e-9);
    for (std::size_t i = 1; i + 1 < rec.records.size(); ++i) EXPECT_GE(rec.records[i].depth, 1);
}

// ---- Round hardware ----

TEST(DeckDetailDrawing, ScrewSlotFollowsItsAngle)
{
    const Color slot = Color::rgb255(62, 64, 69);
    for (const auto& [angle, a, b] : {std::tuple{0.0, QPointF(18.95, 20), QPointF(21.05, 20)},
                                      std::tuple{90.0, QPointF(20, 21.05), QPointF(20, 18.95)}}) {
        const auto strokes = inColour(record(2, [&](GraphicsContext& ctx) { drawScrew(ctx, {20, 20}, angle); }), Kind::stroke, slot);
        ASSERT_EQ(strokes.size(), 1u);
        const QPolygonF line = strokes[0].canvasPath().toSubpathPolygons().at(0);
        EXPECT_TRUE((near(line.first(), b) && near(line.last(), a)) || (near(line.first(), a) && near(line.last(), b))) << angle;
    }
}

TEST(DeckDetailDrawing, JackLipLiesOnTheLowerRim)
{
    const auto lip = inColour(record(2, [](GraphicsContext& ctx) { drawJack(ctx, {20, 20}, 3); }), Kind::stroke,
                              Color::white().opacity(0.45));
    ASSERT_EQ(lip.size(), 1u);
    const QRectF b = lip[0].canvasBounds();
    EXPECT_GT(b.top(), 20);
    EXPECT_NEAR(b.bottom(), 20 + 0.48 * 3, 1e-2);
}

TEST(DeckDetailDrawing, RoundButtonSinksWhenDownAndGlowsOnlyWhilePlaying)
{
    const QPointF c(40, 40);
    const auto button = [&](bool down, bool playing) {
        return recordDetails({D::RoundButton{c, 3, {cream, amber, dark}, down}}, 2, playing);
    };
    EXPECT_EQ(circlesAt(button(true, true), Kind::fill, c, 7.2), 1u);
    EXPECT_EQ(circlesAt(button(true, false), Kind::fill, c, 7.2), 0u);
    EXPECT_EQ(circlesAt(button(false, true), Kind::fill, c, 7.2), 0u);
    const Color outline = dark.mix(Color::black(), 0.3).opacity(0.6);
    EXPECT_TRUE(sameRect(inColour(button(true, false), Kind::stroke, outline).at(0).canvasBounds(), square(c + QPointF(0, 0.2), 3)));
    EXPECT_TRUE(sameRect(inColour(button(false, false), Kind::stroke, outline).at(0).canvasBounds(), square(c, 3)));
}

TEST(DeckDetailDrawing, LampThrowsItsPoolAndRingsOnlyWhilePlaying)
{
    const QPointF c(60, 60);
    const auto lamp = [&](bool playing) { return recordDetails({D::Lamp{c, 2, {cream, grey, dark}, amber, 0}}, 2, playing); };
    const CanvasRecording on = lamp(true);
    const auto rings = inColour(on, Kind::stroke, Color::white().opacity(0.22));
    EXPECT_EQ(rings.size(), 2u);
    // The pool along an aim of 0: an ellipse 19 wide and about 10.5 tall, 5.5 right of the lamp.
    bool pool = false;
    // The shadows are only moved; the pool alone is turned and squashed.
    const auto squashed = [](const CanvasRecord& r) { return std::abs(r.transform.m22() - 1) > 1e-9 || r.transform.m12() != 0; };
    for (const CanvasRecord& r : on.of(Kind::fill)) {
        if (!squashed(r)) continue;
        const QRectF b = r.canvasBounds();
        EXPECT_NEAR(b.center().x(), 65.5, 1e-3);
        EXPECT_NEAR(b.width(), 19, 1e-3);
        EXPECT_NEAR(b.height(), 19 * 0.5538461538461539, 1e-3);
        pool = true;
    }
    EXPECT_TRUE(pool);
    const CanvasRecording off = lamp(false);
    EXPECT_TRUE(inColour(off, Kind::stroke, Color::white().opacity(0.22)).empty());
    for (const CanvasRecord& r : off.of(Kind::fill)) EXPECT_FALSE(squashed(r));
}

TEST(DeckDetailDrawing, StrobeMarksAndTheirGlow)
{
    const QPointF o = DesignCanvas::recordCenter();
    const QList<QPolygonF> marks = strobeMarks(90, o, 60, 0.5).qpath().toSubpathPolygons();
    ASSERT_EQ(marks.size(), 90);
    EXPECT_TRUE(near(marks[0].first(), o + QPointF(59.25, 0)));
    EXPECT_TRUE(near(marks[0].last(), o + QPointF(60.75, 0)));
    EXPECT_NEAR(degreesOf(o, marks[1].first()), 4, 1e-9);
    EXPECT_TRUE(strobeMarks(0, o, 60, 0.5).isEmpty());

    const auto strobe = [](bool glows, bool playing, int count = 90) {
        return recordDetails({D::Strobe{60, count, 0.5, amber, 0.8, glows}}, 2, playing);
    };
    const CanvasRecording glowing = strobe(true, true);
    ASSERT_EQ(glowing.count(Kind::beginLayer), 1u);
    EXPECT_NEAR(glowing.of(Kind::filter).at(0).filter.radius, 1, 1e-9);
    EXPECT_NEAR(glowing.of(Kind::stroke).at(0).strokeStyle.lineWidth, 1.3, 1e-9);
    EXPECT_NEAR(glowing.of(Kind::stroke).back().strokeStyle.lineWidth, 0.625, 1e-9);
    EXPECT_EQ(strobe(true, false).count(Kind::beginLayer), 0u);
    EXPECT_EQ(strobe(false, true).count(Kind::beginLayer), 0u);
    EXPECT_TRUE(strobe(true, true, 0).records.empty());
}

TEST(DeckDetailDrawing, BeltRunsAlongTheOuterTangents)
{
    const QPointF o = DesignCanvas::recordCenter();
    const D::Belt belt{20, o + QPointF(40, 0), 4, 1, dark};
    const std::vector<BeltRun> runs = beltRuns(belt);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NEAR(degreesOf(o, runs[0].onLoop), 66.42, 0.01);
    EXPECT_NEAR(degreesOf(o, runs[1].onLoop), -66.42, 0.01);
    EXPECT_NEAR(degreesOf(belt.pulley, runs[0].onPulley), 66.42, 0.01);

    // A pulley on the centre or swallowed by the loop has no tangents: the loop and pulley still draw.
    for (const QPointF pulley : {o, o + QPointF(6, 0)}) {
        const D::Belt odd{20, pulley, 2, 1, dark};
        EXPECT_TRUE(beltRuns(odd).empty());
        const CanvasRecording rec = recordDetails({odd}, 2, false);
        EXPECT_TRUE(everythingFinite(rec));
        EXPECT_FALSE(inColour(rec, Kind::stroke, dark).empty());
    }
}

TEST(DeckDetailDrawing, QuadLightsItsFourLamps)
{
    const QPointF c(80, 30);
    const CanvasRecording on = recordDetails({D::Quad{c, amber, {cream, grey}, dark}}, 2, true);
    for (const QPointF at : {QPointF(-2.5, -2), QPointF(2.5, -2), QPointF(-2.5, 2), QPointF(2.5, 2)})
        EXPECT_EQ(circlesAt(on, Kind::fill, c + at, 7 * 0.95), 1u);
    EXPECT_EQ(circlesAt(recordDetails({D::Quad{c, amber, {cream, grey}, dark}}, 2, false), Kind::fill, c, 7 * 0.95), 0u);
}

// ---- Short colour lists and the whole catalogue ----

TEST(DeckDetailDrawing, ShortColourListsNeverReadPastTheirEnd)
{
    for (const std::vector<Color>& colors : {std::vector<Color>{}, std::vector<Color>{grey}}) {
        const std::vector<ThemeDetail> details{
            D::Knob{{20, 20}, 5, colors, dark, 30, 8, true, colors, 7, {0, 90}, 8, colors},
            D::Knob{{40, 20}, 5, colors, dark, 30, 0, false, {}, 0, {}, 0, {}},
            D::Key{{60, 10, 12, 8}, colors, dark, "33", cream, amber, true},
            D::Lever{{80, 20}, 20, {"33", "45"}, dark, colors},
            D::PianoKeys{{110, 10}, 3, 5, 10, 1, colors, dark, 1},
            D::Plate{{140, 10, 30, 6}, colors},
            D::RoundKey{{190, 20}, 4, colors, dark},
            D::RoundButton{{210, 20}, 3, colors, true},
            D::Lamp{{230, 20}, 2, colors, amber, 30},
            D::Quad{{260, 20}, amber, colors, dark},
        };
        for (double scale : {1.0, 2.0}) {
            const CanvasRecording rec = recordDetails(details, scale, true);
            EXPECT_TRUE(everythingFinite(rec));
            if (!colors.empty()) {
                EXPECT_GT(rec.count(Kind::fill), 20u);
            }
        }
        // The whole view renders as well.
        const QImage image = views::render(DeckDetails{details, true, true}.body(), DesignCanvas::size(), 2);
        EXPECT_FALSE(image.isNull());
    }
}

namespace {
QStringList* warnings = nullptr;
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (warnings && type != QtDebugMsg && type != QtInfoMsg) warnings->append(message);
}
}  // namespace

TEST(DeckDetailDrawing, EveryCatalogueRowDrawsWithoutAWarning)
{
    QStringList seen;
    warnings = &seen;
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    int drawn = 0;
    for (const Theme& theme : Theme::library()) {
        if (theme.details.empty()) continue;
        for (double scale : {1.0, 2.0}) {
            const bool playing = scale > 1;
            EXPECT_TRUE(everythingFinite(recordDetails(theme.details, scale, playing))) << theme.id.toStdString();
            const QImage image = views::render(DeckDetails{theme.details, playing, true}.body(), DesignCanvas::size(), scale);
            EXPECT_EQ(image.width(), int(356 * scale)) << theme.id.toStdString();
        }
        ++drawn;
    }
    qInstallMessageHandler(previous);
    warnings = nullptr;
    EXPECT_GT(drawn, 50);
    EXPECT_TRUE(seen.isEmpty()) << seen.join(QLatin1Char('\n')).toStdString();
}

/*
 * Checks the map of clickable areas on a wallpaper page: decoding it from loosely typed data,
 * finding the part under a point, placing labels and popovers beside it, and telling a click from
 * a drag. A layout holds regions that are either polygons or circles, each with an optional matrix
 * that carries it from its own plane onto the page. Decoding comes first and is all or nothing,
 * while the later tests build regions directly and may therefore hold values that decoding would
 * refuse. Hit tests and rectangles then work in page coordinates.
 */
#include "Display/WallpaperParts.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

using Part = WallpaperParts::Part;
using Region = WallpaperParts::Region;
namespace G = WallpaperPartGeometry;

namespace {

// A valid region from which most of the bad ones are made by changing a single key, so that a
// refusal points to that key.
QJsonObject square(const char* part = "record", bool editable = true)
{
    return QJsonObject{{"part", part}, {"editable", editable},
                       {"points", QJsonArray{QJsonArray{0, 0}, QJsonArray{10, 0}, QJsonArray{10, 10}, QJsonArray{0, 10}}}};
}

// Goes through toVariantMap because decode takes a QVariant and has to check the type of each
// value itself.
QVariant layout(const QJsonArray& regions, double width = 100, double height = 50)
{
    return QJsonObject{{"width", width}, {"height", height}, {"regions", regions}}.toVariantMap();
}

Region polygon(Part part, bool editable, std::vector<QPointF> points)
{
    return Region{part, editable, std::move(points), std::nullopt, std::nullopt, std::nullopt};
}

Region circle(Part part, bool editable, QPointF centre, double radius, std::optional<std::vector<double>> matrix = {})
{
    // The points stay empty: a region has either points or a centre with a radius, never both in a
    // decoded layout.
    return Region{part, editable, {}, centre, radius, std::move(matrix)};
}

// Sixteen numbers, column by column, so a shift along x and y sits at positions 12 and 13.
const std::vector<double> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

}  // namespace

TEST(WallpaperParts, DecodesWholeLayoutsOnly)
{
    QJsonArray sixteen;
    // Sixteen regions are the most a layout may have; one more below makes the whole layout
    // invalid instead of being cut off.
    for (int i = 0; i < 16; ++i) sixteen.append(square());
    const auto ok = WallpaperParts::decode(layout(sixteen));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->regions.size(), 16u);
    EXPECT_EQ(ok->regions[0].points.size(), 4u);

    QJsonArray seventeen = sixteen;
    seventeen.append(square());
    // Each of these breaks one rule: two shapes in one region, fewer than three points, more than
    // 128 points, a radius of 0, a matrix of 15 numbers, an unknown part, a missing flag, and a
    // text where a number belongs.
    QJsonObject both = square();
    both.insert("center", QJsonArray{5, 5});
    QJsonObject two = square();
    two.insert("points", QJsonArray{QJsonArray{0, 0}, QJsonArray{1, 1}});
    QJsonArray many;
    for (int i = 0; i < 129; ++i) many.append(QJsonArray{i, i % 7});
    QJsonObject tooMany = square();
    tooMany.insert("points", many);
    const QJsonObject flatCircle{{"part", "record"}, {"editable", true}, {"center", QJsonArray{5, 5}}, {"radius", 0}};
    QJsonObject shortMatrix = square();
    shortMatrix.insert("matrix", QJsonArray{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1});
    QJsonObject unknownPart = square("speaker");
    QJsonObject noEditable = square();
    noEditable.remove("editable");
    QJsonObject badPair = square();
    badPair.insert("points", QJsonArray{QJsonArray{0, 0}, QJsonArray{1, "1"}, QJsonArray{2, 0}});

    // One bad region spoils the layout even beside a good one, as the pair of square and both
    // shows. A page without width, a height that is not a number, and values that are not maps are
    // refused as well.
    const std::vector<QVariant> refused{
        layout(seventeen),
        layout({square()}, 0),
        layout({square()}, 100, std::nan("")),
        layout({square(), both}),
        layout({two}),
        layout({tooMany}),
        layout({flatCircle}),
        layout({shortMatrix}),
        layout({unknownPart}),
        layout({noEditable}),
        layout({badPair}),
        QVariant(QStringLiteral("layout")),
        QVariant(),
        QVariantList{1, 2},
    };
    for (size_t i = 0; i < refused.size(); ++i) EXPECT_FALSE(WallpaperParts::decode(refused[i])) << i;

    QJsonObject withMatrix = square();
    withMatrix.insert("matrix", QJsonArray::fromVariantList({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    // Unknown keys are ignored, so a page may send more than this decoder understands.
    withMatrix.insert("extra", "ignored");
    const QJsonObject lamp{{"part", "lamp"}, {"editable", false}, {"center", QJsonArray{5, 5}}, {"radius", 3}};
    const auto decoded = WallpaperParts::decode(layout({withMatrix, lamp}));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->regions[0].matrix, identity);
    EXPECT_EQ(decoded->regions[1].radius, 3);
}

TEST(WallpaperParts, NullInAnOptionalRegionKeyReadsAsAbsent)
{
    QJsonObject plain = square();
    // The page's data may spell out a missing value as null. For optional keys that reads the same
    // as leaving the key out, so this square does not count as having two shapes.
    plain.insert("matrix", QJsonValue::Null);
    plain.insert("center", QJsonValue::Null);
    plain.insert("radius", QJsonValue::Null);
    QJsonObject disc{{"part", "record"}, {"editable", true}, {"center", QJsonArray{5, 5}}, {"radius", 3},
                     {"points", QJsonValue::Null}, {"matrix", QJsonValue::Null}};
    const auto decoded = WallpaperParts::decode(layout({plain, disc}));
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->regions.size(), 2u);
    EXPECT_EQ(decoded->regions[0], polygon(Part::record, true, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    EXPECT_EQ(decoded->regions[1], circle(Part::record, true, {5, 5}, 3));

    // Null stands for nothing, so it cannot make up a shape or stand in for a required key.
    QJsonObject nullShape{{"part", "record"}, {"editable", true}, {"points", QJsonValue::Null},
                          {"center", QJsonValue::Null}, {"radius", QJsonValue::Null}};
    QJsonObject halfCircle{{"part", "record"}, {"editable", true}, {"center", QJsonArray{5, 5}}, {"radius", QJsonValue::Null}};
    QJsonObject nullEditable = square();
    nullEditable.insert("editable", QJsonValue::Null);
    for (const QJsonObject& bad : {nullShape, halfCircle, nullEditable}) EXPECT_FALSE(WallpaperParts::decode(layout({bad})));
}

TEST(WallpaperParts, Containment)
{
    const Region sq = polygon(Part::record, true, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_TRUE(sq.contains({5, 5}));
    // Points on the edge or on a corner belong to the polygon. Two points enclose nothing, so not
    // even a point between them is inside.
    EXPECT_TRUE(sq.contains({10, 5}));
    EXPECT_TRUE(sq.contains({0, 0}));
    EXPECT_FALSE(sq.contains({11, 5}));
    EXPECT_FALSE(polygon(Part::record, true, {{0, 0}, {10, 0}}).contains({5, 0}));

    const Region disc = circle(Part::record, true, {50, 50}, 10);
    EXPECT_TRUE(disc.contains({60, 50}));
    EXPECT_FALSE(disc.contains({60.01, 50}));

    Region withIdentity = sq;
    withIdentity.matrix = identity;
    EXPECT_TRUE(withIdentity.contains({5, 5}));
    EXPECT_FALSE(withIdentity.contains({11, 5}));
    // A matrix of zeros flattens the plane to nothing and cannot be undone, and one of 15 numbers
    // is incomplete. In both cases the region contains no point; the matrix is not simply skipped,
    // as (5, 5) would then be inside.
    withIdentity.matrix = std::vector<double>(16, 0.0);
    EXPECT_FALSE(withIdentity.contains({5, 5}));
    withIdentity.matrix = std::vector<double>(15, 1.0);
    EXPECT_FALSE(withIdentity.contains({5, 5}));

    // Scaled by 2 and moved by (100, 20): the plane's (5, 5) lies at (110, 30) on the page.
    const std::vector<double> scaled{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 100, 20, 0, 1};
    Region moved = sq;
    moved.matrix = scaled;
    EXPECT_TRUE(moved.contains({110, 30}));
    // The test point is in page coordinates. Page point (5, 5) leads back to ((5 - 100) / 2, (5 -
    // 20) / 2) = (-47.5, -7.5) on the plane, well outside the square.
    EXPECT_FALSE(moved.contains({5, 5}));
    EXPECT_EQ(G::project(scaled, {5, 5}), QPointF(110, 30));
    EXPECT_EQ(G::project(identity, {3, 4}), QPointF(3, 4));
    // Projecting with the zero matrix would divide by 0, so the point comes back unchanged. This
    // differs from contains, which refuses such a matrix.
    EXPECT_EQ(G::project(std::vector<double>(16, 0.0), {3, 4}), QPointF(3, 4));
}

TEST(WallpaperParts, HitOrder)
{
    // All three regions cover (50, 50). The lamp is last in the list and larger than the record,
    // yet the record wins in both tests.
    WallpaperParts parts{200, 100, {polygon(Part::turntable, true, {{0, 0}, {200, 0}, {200, 100}, {0, 100}}),
                                    circle(Part::record, true, {50, 50}, 20),
                                    circle(Part::lamp, false, {50, 50}, 40)}};
    EXPECT_EQ(parts.hitTest({50, 50}), Part::record);
    EXPECT_EQ(parts.hoverHitTest({50, 50}), Part::record);
    // Without the editable flag the record lets a click through to the turntable beneath, but
    // hovering still finds it.
    parts.regions[1].editable = false;
    EXPECT_EQ(parts.hitTest({50, 50}), Part::turntable);
    EXPECT_EQ(parts.hoverHitTest({50, 50}), Part::record);
    // Points off the page or not a number hit nothing. The far corner (200, 100) still belongs to
    // the page.
    EXPECT_EQ(parts.hitTest({-1, 5}), std::nullopt);
    EXPECT_EQ(parts.hitTest({201, 5}), std::nullopt);
    EXPECT_EQ(parts.hitTest({NAN, 5}), std::nullopt);
    EXPECT_EQ(parts.hitTest({200, 100}), Part::turntable);

    const WallpaperParts sleeveOnly{100, 100, {polygon(Part::sleeve, false, {{0, 0}, {50, 0}, {50, 50}})}};
    EXPECT_EQ(sleeveOnly.hitTest({40, 10}), std::nullopt);
    EXPECT_EQ(sleeveOnly.hoverHitTest({40, 10}), Part::sleeve);
    EXPECT_EQ(displayName(Part::sleeve), "Album Sleeve");
    EXPECT_FALSE(isEditable(Part::lamp));
}

TEST(WallpaperParts, Rectangles)
{
    const WallpaperParts parts{1000, 500, {polygon(Part::mat, false, {{100, 50}, {300, 50}, {300, 150}, {100, 150}})}};
    // The page is 1000 by 500 and the view 500 by 250, so every number is halved. A part that is
    // absent, or a view without width, gives no rectangle.
    EXPECT_EQ(G::partRect(Part::mat, parts, {500, 250}), QRectF(50, 25, 100, 50));
    EXPECT_EQ(G::partRect(Part::record, parts, {500, 250}), std::nullopt);
    EXPECT_EQ(G::partRect(Part::mat, parts, {0, 250}), std::nullopt);

    EXPECT_EQ(G::boundingRect(circle(Part::record, true, {50, 50}, 10)), QRectF(40, 40, 20, 20));
    // The matrix doubles x and then adds 100, so the circle's span from -10 to 10 becomes 80 to
    // 120. The rectangle has to follow the projected outline, not the radius.
    const QRectF projected = G::boundingRect(circle(Part::record, true, {0, 0}, 10, std::vector<double>{2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 100, 0, 0, 1}));
    EXPECT_NEAR(projected.left(), 80, 1e-9);
    EXPECT_NEAR(projected.width(), 40, 1e-9);
    EXPECT_EQ(G::boundingRect(polygon(Part::mat, true, {})), QRectF());

    const QRectF bounds(0, 0, 600, 400);
    // The label starts 8 to the right of the part's left edge and ends 4 above its top: 100 - 20 -
    // 4 = 76. At the top of the page it is pushed down to the margin of 8, and at the right it
    // stops at 600 - 80 - 8 = 512.
    EXPECT_EQ(G::labelRect(QRectF(100, 100, 200, 100), {80, 20}, bounds, 8), QRectF(108, 76, 80, 20));
    EXPECT_EQ(G::labelRect(QRectF(100, 0, 200, 100), {80, 20}, bounds, 8), QRectF(108, 8, 80, 20));
    EXPECT_EQ(G::labelRect(QRectF(550, 0, 50, 100), {80, 20}, bounds, 8), QRectF(512, 8, 80, 20));
    // A label wider than the page cannot keep both margins, so the left one wins and the text's
    // beginning stays visible.
    EXPECT_EQ(G::labelRect(QRectF(100, 100, 200, 100), {900, 20}, bounds, 8).left(), 8);
}

TEST(WallpaperParts, Popovers)
{
    const QRectF bounds(0, 0, 1000, 600);
    // The sides are tried first. With 300 free on the left and 200 on the right a 250 wide popover
    // goes left, equal room also goes left, and 200 against 300 goes right.
    EXPECT_EQ(G::popoverEdge(QRectF(300, 100, 500, 400), bounds, {250, 100}), PopoverEdge::leading);
    EXPECT_EQ(G::popoverEdge(QRectF(300, 100, 400, 400), bounds, {250, 100}), PopoverEdge::leading);
    EXPECT_EQ(G::popoverEdge(QRectF(200, 100, 500, 400), bounds, {250, 100}), PopoverEdge::trailing);
    // Only 100 is free at either side for a width of 300, so the choice moves to above and below,
    // where 400 is free on one side.
    EXPECT_EQ(G::popoverEdge(QRectF(100, 400, 800, 150), bounds, {300, 300}), PopoverEdge::top);
    EXPECT_EQ(G::popoverEdge(QRectF(100, 50, 800, 150), bounds, {300, 300}), PopoverEdge::bottom);
    // Nothing fits here, so the edge with the most room is taken. All four have 100 and the
    // leading one wins the tie; in the next case the sides have 0 and top and bottom 150, so top
    // wins.
    EXPECT_EQ(G::popoverEdge(QRectF(100, 100, 800, 400), bounds, {300, 300}), PopoverEdge::leading);
    EXPECT_EQ(G::popoverEdge(QRectF(0, 150, 1000, 300), bounds, {300, 300}), PopoverEdge::top);

    // The popover is centred along the chosen edge and kept 10 away from it: x is 600 + 10 and y
    // is 250 - 25 = 225.
    EXPECT_EQ(G::popoverRect(QRectF(400, 200, 200, 100), PopoverEdge::trailing, bounds, {100, 50}, 10),
              QRectF(610, 225, 100, 50));
    EXPECT_EQ(G::popoverRect(QRectF(400, 200, 200, 100), PopoverEdge::top, bounds, {100, 50}, 10),
              QRectF(450, 140, 100, 50));
    // Left of the part the popover would start at 20 - 10 - 100 = -90 and at y = -10. Both are
    // moved to the margin of 10, even though it then covers the part.
    EXPECT_EQ(G::popoverRect(QRectF(20, 0, 100, 30), PopoverEdge::leading, bounds, {100, 50}, 10),
              QRectF(10, 10, 100, 50));
}

TEST(WallpaperParts, Presses)
{
    WallpaperPress press(Part::record);
    // Moves are offsets from where the press began, not steps to be added up. The distance keeps
    // the farthest one, so coming back to (1, 1) leaves it at 3.
    press.move({3, 0});
    press.move({1, 1});
    EXPECT_EQ(press.distance, 3);
    EXPECT_TRUE(press.isClick());
    EXPECT_FALSE(press.dragsTurntable());
    // (3, 3) lies 4.24 from the start, which is past what a click allows. From here the press
    // counts as a drag.
    press.move({3, 3});
    EXPECT_NEAR(press.distance, 4.2426, 1e-4);
    EXPECT_FALSE(press.isClick());
    EXPECT_TRUE(press.dragsTurntable());

    WallpaperPress background(Part::background);
    background.move({3, 3});
    // The same distance on the background moves nothing, since dragging also requires a part that
    // belongs to the turntable group.
    EXPECT_FALSE(background.dragsTurntable());
    // The sleeve moves with the turntable, but the lamp does not, and neither does a press that
    // hit no part.
    for (auto part : {Part::mat, Part::turntable, Part::record, Part::arm, Part::sleeve}) EXPECT_TRUE(WallpaperPress::movesGroup(part));
    for (auto part : std::vector<std::optional<Part>>{Part::background, Part::lamp, std::nullopt})
        EXPECT_FALSE(WallpaperPress::movesGroup(part));
}

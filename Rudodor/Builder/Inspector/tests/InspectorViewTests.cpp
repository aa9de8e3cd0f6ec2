// The inspector column as a person meets it: which blocks and cells show, what the headers say while
// the pointer rests on a swatch (without drawing the column again), the looks grid's selection and
// menus, the footer's states, and sheets of every section at 1× and 2× in build/sheets/.

#include "InspectorViews.h"
#include "WallpaperArt.h"

#include "../../tests/BuilderFixture.h"

#include "TestSupport.h"

#include <Render.h>
#include <Controls/Controls.h>
#include <State/LiveView.h>

#include "Display/LiveWallpaperDesigns.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace views;
using LiveWallpaper::BuilderItem;
using Pad = LiveWallpaper::Custom::Pad;
using Desk = LiveWallpaper::Custom::Desk;

namespace {

// Every accessibility element of a layout, children included.
void flatten(const std::vector<AccessibilityNode>& nodes, std::vector<AccessibilityNode>& out)
{
    // Parents come before their children, in the layout's own order. Each copy keeps its own
    // children as well, so a nested element can be reached both from the flat list and through its
    // parent.
    for (const auto& n : nodes) {
        out.push_back(n);
        flatten(n.children, out);
    }
}

std::vector<AccessibilityNode> elementsOf(const ViewLayout& layout)
{
    std::vector<AccessibilityNode> out;
    flatten(layout.accessibilityElements(), out);
    return out;
}

const AccessibilityNode* findElement(const std::vector<AccessibilityNode>& nodes, const QString& label)
{
    // Returns the first match in the flat order, or null when no element has exactly this label.
    // The pointer leads into the caller's vector and lives no longer than that vector.
    for (const auto& n : nodes) {
        if (n.label == label) return &n;
    }
    return nullptr;
}

QStringList headerLabels(const std::vector<AccessibilityNode>& nodes)
{
    QStringList out;
    // A header that shows its current value is labelled "Title, Value", such as "Mat, Cork"; one
    // without a value is just its title, such as "Size". Tests compare the whole list where the
    // order and absence of blocks matter, and use contains() where one header is enough.
    for (const auto& n : nodes) {
        if (n.header) out << n.label;
    }
    return out;
}

struct Column : ::testing::Test {
    buildertest::BuilderFixture f;
    // Built by the fixture above it, so `f` has to stay declared first: members are initialised in
    // order of declaration.
    std::unique_ptr<WallpaperBuilder> b = f.make();
    views::UndoManager undo;
    Inspector::Hooks hooks;

    void SetUp() override { b->setUndoManager(&undo); }
    ViewLayout lay(BuilderItem item, QSizeF size = {300, 1400})
    {
        // The layout is made from the builder's state at this moment. A test that edits the
        // builder calls lay() again to see the result instead of reusing an older layout. At scale
        // 1 a point is a pixel, which lets tests use frames directly as pixel positions.
        b->item.set(item);
        return ViewLayout::make(Inspector::inspector(*b, hooks), size, 1);
    }
};

TEST_F(Column, HoveringASwatchRedrawsOnlyTheHeaderValue)
{
    b->apply("lamplight-felt", LiveWallpaper::Custom());
    b->item.set(BuilderItem::mat);
    LiveView live;
    live.setSize({300, 900}, 1);
    live.setView(Inspector::inspector(*b, hooks));
    // The first update draws the whole column and sets the baseline; the areas measured after
    // later updates then cover just what each change caused.
    live.update();
    EXPECT_TRUE(headerLabels(elementsOf(*live.layout())).contains(QStringLiteral("Mat, Felt Mat"))) << headerLabels(elementsOf(*live.layout())).join(" | ").toStdString();

    b->hovered.set("Cork", "Mat", true);
    // Setting the hovered name must by itself mark the view as out of date, since nothing else in
    // the builder has changed here.
    ASSERT_TRUE(live.needsUpdate());
    const QRegion changed = live.update();
    EXPECT_TRUE(headerLabels(elementsOf(*live.layout())).contains(QStringLiteral("Mat, Cork")));
    const auto header = live.layout()->frame(QStringLiteral("header-Mat"));
    ASSERT_TRUE(header);
    EXPECT_TRUE(changed.intersects(header->toAlignedRect()));
    // Kept for the comparison further down. The limit of 300 by 40 is 12,000 square points,
    // against 270,000 for the whole 300 by 900 column.
    const double hoverArea = live.lastDrawnArea();
    EXPECT_LT(hoverArea, 300.0 * 40) << "only the header values are drawn again";

    // The next swatch reports its entry before the last one its exit.
    b->hovered.set("Baize", "Mat", true);
    // Cork's exit arrives when Baize is already the hovered name, so it must not clear it. An exit
    // counts just for the name it gives; Baize's own exit then brings back the mat in use.
    b->hovered.set("Cork", "Mat", false);
    live.update();
    EXPECT_TRUE(headerLabels(elementsOf(*live.layout())).contains(QStringLiteral("Mat, Baize")));
    b->hovered.set("Baize", "Mat", false);
    live.update();
    EXPECT_TRUE(headerLabels(elementsOf(*live.layout())).contains(QStringLiteral("Mat, Felt Mat")));

    // A name left behind by a block that went does not wait for the block's return.
    b->hovered.set("Album", "Color", true);
    live.update();
    EXPECT_TRUE(headerLabels(elementsOf(*live.layout())).contains(QStringLiteral("Color, Album")));

    // A choice, which the column reads, draws the column again.
    Inspector::chooseMat(*b, Pad::cork);
    live.update();
    // The factor fits the limit above: 20 times at most 12,000 is 240,000, still below the
    // column's 270,000, so a full redraw passes even with the largest hover area allowed.
    EXPECT_GT(live.lastDrawnArea(), 20 * hoverArea);
    EXPECT_TRUE(headerLabels(elementsOf(*live.layout())).contains(QStringLiteral("Mat, Cork")));
    EXPECT_FALSE(headerLabels(elementsOf(*live.layout())).contains(QStringLiteral("Color, Its Own"))) << "cork takes no colour";
    // The Color block went with the cork mat while "Album" was still hovered, and no exit was
    // reported for it. The stored name has to go too, or the block would come back with "Color,
    // Album" when felt is chosen again.
    EXPECT_FALSE(b->hovered.names().contains("Color"));
    Inspector::chooseMat(*b, Pad::felt);
    live.update();
    EXPECT_TRUE(headerLabels(elementsOf(*live.layout())).contains(QStringLiteral("Color, Its Own")));
}

TEST_F(Column, SectionsShowTheirBlocksAndSelections)
{
    b->apply("lamplight-walnut", LiveWallpaper::Custom());
    {
        const auto els = elementsOf(lay(BuilderItem::background));
        // Comparing the whole list also proves that no pattern block shows for walnut; the ink and
        // paper desk below adds one.
        EXPECT_EQ(headerLabels(els), QStringList{"Background, Walnut"});
        const auto* walnut = findElement(els, "Walnut");
        ASSERT_TRUE(walnut);
        EXPECT_TRUE(walnut->selected);
        EXPECT_FALSE(findElement(els, "Your Wallpaper")->selected);
    }
    Inspector::chooseBackground(*b, Inspector::Background::of(Desk::inkpaper));
    {
        const auto els = elementsOf(lay(BuilderItem::background));
        EXPECT_EQ(headerLabels(els), (QStringList{"Background, Ink & Paper", "Pattern, Suminagashi"}));
        EXPECT_TRUE(findElement(els, "Suminagashi")->selected) << "the paper's own pattern is chosen while none is stored";
    }
    {
        const auto els = elementsOf(lay(BuilderItem::record));
        EXPECT_EQ(headerLabels(els), (QStringList{"Record, Classic", "Dodaz, Black", "Label"}));
        EXPECT_TRUE(findElement(els, "Classic")->selected);
        EXPECT_TRUE(findElement(els, "Black")->selected);
        const auto* slider = findElement(els, "Label");
        ASSERT_TRUE(slider);
    }
    Inspector::chooseRecordStyle(*b, LiveWallpaper::Custom::RecordStyle::picture);
    // A picture disc takes away both the colour block and the label block that the classic record
    // had, leaving a single header.
    EXPECT_EQ(headerLabels(elementsOf(lay(BuilderItem::record))), QStringList{"Record, Picture Disc"});
    {
        const auto els = elementsOf(lay(BuilderItem::turntable));
        EXPECT_EQ(headerLabels(els), (QStringList{"Size", "Arm, Straight", "Finish, Silver"}));
        EXPECT_TRUE(findElement(els, "Silver")->selected);
        EXPECT_FALSE(findElement(els, "Custom")->selected);
    }
    b->apply("lamplight-oak", LiveWallpaper::Custom());
    EXPECT_EQ(headerLabels(elementsOf(lay(BuilderItem::lamp))),
              (QStringList{"Warmth", "Brightness", "Pool", "Direction, Top Left", "Shadow", "Dim When Paused"}));
}

TEST_F(Column, TourTipsSitOnTheirAnchorOnly)
{
    std::vector<std::pair<Inspector::TourStep, QString>> tipped;
    QString building;
    // Stands in for the tour: it notes which step was asked for and which cell was being built,
    // then hands the view back unchanged so that the layout is not affected.
    hooks.tourTip = [&](const View& v, Inspector::TourStep step, Inspector::TipEdge) {
        tipped.emplace_back(step, building);
        return v;
    };
    // Cells are built on demand by index, and the hook runs inside that call. The name is
    // therefore set just before each cell, which ties a recorded tip to the cell that asked for
    // it. The list is returned as a copy, so the next call may clear it.
    const auto tipsOf = [&](const Inspector::SwatchCells& cells, const std::function<QString(int)>& name) {
        tipped.clear();
        for (int i = 0; i < cells.count; ++i) {
            building = name(i);
            cells.cell(i);
        }
        return tipped;
    };
    using Step = Inspector::TourStep;
    using Tips = std::vector<std::pair<Step, QString>>;
    b->apply("lamplight-felt", LiveWallpaper::Custom());

    // The action does nothing and the swatch is empty because just the tip's place is tested. The
    // last two values matter: the step whose tip is attached, and the item that carries it.
    Inspector::SwatchRow<Inspector::Background> backgrounds{Inspector::backgrounds(), Inspector::currentBackground(b->pick()),
                                                            [](const Inspector::Background& x) { return x.name(); },
                                                            [](const Inspector::Background& x) { return x.id(); },
                                                            [](const Inspector::Background&) {}, [](const Inspector::Background&) { return EmptyView(); },
                                                            "Background", Step::background, Inspector::Background::picture()};
    const auto backgroundName = [&](int i) { return backgrounds.items[std::size_t(i)].name(); };
    EXPECT_EQ(tipsOf(Inspector::swatchRow(*b, backgrounds, hooks), backgroundName), (Tips{{Step::background, "Your Wallpaper"}}));
    backgrounds.tipStep.reset();
    EXPECT_TRUE(tipsOf(Inspector::swatchRow(*b, backgrounds, hooks), backgroundName).empty()) << "a row given no step carries none";

    Inspector::SwatchRow<Pad> pads{{Pad::felt, Pad::cork}, Pad::felt, [](const Pad& p) { return LiveWallpaper::name(p); },
                                   [](const Pad& p) { return LiveWallpaper::rawValue(p); }, [](const Pad&) {}, [](const Pad&) { return EmptyView(); },
                                   "Mat", Step::mat, Pad::leather};
    const auto padName = [&](int i) { return LiveWallpaper::name(pads.items[std::size_t(i)]); };
    // Leather is the anchor but the row holds felt and cork, so no cell matches and the tip is
    // dropped, not moved to another cell.
    EXPECT_TRUE(tipsOf(Inspector::padSwatchRow(*b, pads, hooks), padName).empty()) << "an anchor outside the row attaches none";
    pads.tipItem = Pad::cork;
    EXPECT_EQ(tipsOf(Inspector::padSwatchRow(*b, pads, hooks), padName), (Tips{{Step::mat, "Cork"}}));
    // The anchor still names cork here, so an anchor without any items must not bring up a cell.
    pads.items.clear();
    EXPECT_EQ(Inspector::padSwatchRow(*b, pads, hooks).count, 0) << "an empty row shows nothing";

    // In the inspector the mat's tip goes on one cell, and the footer's button carries the use tip.
    tipped.clear();
    building.clear();
    lay(BuilderItem::mat).render();
    // The hook adds one entry each time it is called, so a count of one also fails if the anchor
    // cell were built twice with its tip.
    EXPECT_EQ(std::count_if(tipped.begin(), tipped.end(), [](const auto& t) { return t.first == Step::mat; }), 1);
    EXPECT_EQ(std::count_if(tipped.begin(), tipped.end(), [](const auto& t) { return t.first == Step::use; }), 1);
}

TEST_F(Column, ClickingACellMakesItsEdit)
{
    b->apply("lamplight-felt", LiveWallpaper::Custom());
    const ViewLayout layout = lay(BuilderItem::mat);
    const auto frame = layout.frame(QStringLiteral("mat-cork"));
    ASSERT_TRUE(frame);
    // The click goes through the layout's own hit test at the centre of the cell, without a
    // window, so this covers both where the cell lies and which edit is tied to it.
    const auto hit = layout.hitTest(frame->center());
    ASSERT_TRUE(hit);
    hit->perform();
    EXPECT_EQ(b->pick().custom.pad(), Pad::cork);
    // The edit has to be recorded under the mat's own kind of change, which is what undo names.
    EXPECT_EQ(b->history().undoName(), LiveWallpaper::DraftHistory::Change::mat);
}

TEST_F(Column, TheLooksGridMarksItsOriginAndOffersMenusOnDesigns)
{
    {
        // No look has been applied yet, so every preset must have a card and none may be marked.
        const auto els = elementsOf(lay(BuilderItem::looks));
        for (const auto& r : LiveWallpaper::presets()) {
            const auto* e = findElement(els, r.name);
            ASSERT_TRUE(e) << r.name.toStdString();
            EXPECT_FALSE(e->selected) << "no card is chosen without an origin";
        }
    }
    ASSERT_TRUE(LiveWallpaper::saveDesign("Mine", "lamplight-oak", LiveWallpaper::Custom(), f.defaults));
    // Saving writes to the fixture's defaults; the builder's list is then filled from them by hand
    // so that the grid can show the new card.
    b->designs.set(LiveWallpaper::designs(f.defaults));
    Inspector::chooseLook(*b, LiveWallpaper::presets()[1]);
    const auto els = elementsOf(lay(BuilderItem::looks));
    EXPECT_TRUE(findElement(els, "Oxblood, Small")->selected);
    EXPECT_FALSE(findElement(els, "Felt on White Oak")->selected);
    ASSERT_TRUE(findElement(els, "Mine"));

    // A preset's id gives an empty menu; renaming and deleting are offered for saved designs.
    EXPECT_TRUE(Inspector::designMenu(*b, LiveWallpaper::presets()[0].id).empty());
    const auto menu = Inspector::designMenu(*b, b->designs()[0].id);
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].title, "Rename…");
    EXPECT_EQ(menu[1].title, "Delete…");
    EXPECT_EQ(menu[1].role, ButtonRole::destructive);
    // Rename puts the design's present name into the name field and remembers which design is
    // being named, so that the new name can go to the right one.
    menu[0].action();
    EXPECT_EQ(b->name(), "Mine");
    ASSERT_TRUE(b->naming());
    EXPECT_EQ(b->naming()->design->id, b->designs()[0].id);
    // Delete is checked by the design it places in deleting(), which is where the choice is held.
    menu[1].action();
    EXPECT_EQ(b->deleting()->name, "Mine");
}

QImage solid(QColor colour, QSize size = {16, 10})
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

TEST_F(Column, CardPicturesComeFromMemoryThenDiskThenTheCatalogue)
{
    const auto& presets = LiveWallpaper::presets();
    // The first preset's drawing is in memory, the second's on disk; the others have only their
    // catalogue picture, and the see-through card a half-clear one over the desktop picture.
    b->thumbnails.set({{WallpaperBuilder::drawingKey(presets[0], b->display()), BuilderImage{solid(Qt::red)}}});
    // Plays the disk. An empty answer for any other key sends the card on to its catalogue
    // picture.
    hooks.storedCard = [&](const QString& key) -> std::optional<QImage> {
        if (key == WallpaperBuilder::drawingKey(presets[1], b->display())) return solid(Qt::green);
        return std::nullopt;
    };
    QImage seeThrough = solid(Qt::transparent, {16, 10});
    // Fills columns 8 to 15 with blue and leaves columns 0 to 7 clear, so the two halves of the
    // card can be told apart.
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 10; ++y) seeThrough.setPixelColor(x + 8, y, Qt::blue);
    // The lookup is shared by the whole program and this one refers to local variables, so it is
    // cleared at the end of the test; a later test would otherwise call into variables that are
    // gone.
    WallpaperArt::setLookup([&](const QString& name) -> std::optional<QImage> {
        if (name == "wallpaper-preset-" + presets[2].id) return solid(Qt::yellow);
        if (name == "wallpaper-preset-picture-mat") return seeThrough;
        return std::nullopt;
    });
    b->picture.set(BuilderImage{solid(Qt::magenta)});
    ASSERT_TRUE(LiveWallpaper::saveDesign("Unseen", "lamplight-oak", LiveWallpaper::Custom(), f.defaults));
    b->designs.set(LiveWallpaper::designs(f.defaults));

    const ViewLayout layout = lay(BuilderItem::looks, {300, 900});
    const QImage image = layout.render();
    const auto pictureAt = [&](const QString& id, double across) {
        const auto frame = layout.frame(QStringLiteral("look-") + id);
        EXPECT_TRUE(frame) << id.toStdString();
        if (!frame) return QColor();
        // The picture fills the card's width at 1.6 to 1, like the 16 by 10 test images, and the
        // card's frame goes on below it. For a card 160 wide the picture is 100 high and the probe
        // lies 50 below the top.
        const double height = frame->width() / 1.6;
        return image.pixelColor(QPoint(int(frame->left() + across * frame->width()), int(frame->top() + height / 2)));
    };
    EXPECT_EQ(pictureAt(presets[0].id, 0.5), QColor(Qt::red));
    EXPECT_EQ(pictureAt(presets[1].id, 0.5), QColor(Qt::green));
    EXPECT_EQ(pictureAt(presets[2].id, 0.5), QColor(Qt::yellow));
    EXPECT_EQ(pictureAt(presets[3].id, 0.5).alpha(), 0) << "a preset without any picture shows nothing";
    // Three quarters across falls in the blue half of the card's picture and one quarter in the
    // clear half, where the magenta desktop picture has to come through.
    EXPECT_EQ(pictureAt("picture-mat", 0.75), QColor(Qt::blue));
    EXPECT_EQ(pictureAt("picture-mat", 0.25), QColor(Qt::magenta)) << "the desktop picture shows through the clear half";
    const QColor placeholder = pictureAt(b->designs()[0].id, 0.2);
    // 0.3 of 255 is 76.5, which rounds to 77.
    EXPECT_EQ(placeholder.alpha(), 77) << "a design not yet drawn: black at 0.3";
    EXPECT_EQ(placeholder.red(), 0);
    WallpaperArt::setLookup({});
}

TEST_F(Column, TheFooterFollowsThePickAndWhatIsLive)
{
    b->apply("lamplight-walnut", LiveWallpaper::Custom());
    // Builds the footer afresh on each call, so every block below sees the builder as it is then.
    const auto footer = [&] { return ViewLayout::make(Inspector::inspectorFooter(*b, hooks), {300, 56}, 1); };
    {
        const auto l = footer();
        EXPECT_TRUE(l.frame("use-look"));
        EXPECT_FALSE(l.frame("in-use"));
        // The temporary list lives until the end of the whole expression, so the pointer into it
        // is still good when `enabled` is read.
        EXPECT_FALSE(findElement(elementsOf(l), "Revert")->enabled) << "nothing to revert";
    }
    b->useLook();
    {
        const auto l = footer();
        EXPECT_TRUE(l.frame("in-use"));
        EXPECT_FALSE(l.frame("use-look"));
    }
    Inspector::chooseMat(*b, Pad::cork);
    {
        const auto l = footer();
        // The edit makes the pick differ both from what is live and from the look it came from:
        // the first brings the use button back, the second enables Revert.
        EXPECT_TRUE(l.frame("use-look"));
        EXPECT_TRUE(findElement(elementsOf(l), "Revert")->enabled);
    }
}

// The column of one section on the window's colour, for a person to look at.
QImage columnImage(WallpaperBuilder& b, const Inspector::Hooks& hooks, BuilderItem item, double scale, ColorScheme scheme = ColorScheme::light)
{
    b.item.set(item);
    const QSizeF size(300, 760);
    // The image is sized in pixels and then given its ratio, so the painter works in points. At 2×
    // that is 600 by 1520 pixels for 300 by 760 points.
    QImage image(QSize(int(size.width() * scale), int(size.height() * scale)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(controlPalette(scheme).color(QPalette::Window));
    QPainter p(&image);
    p.drawImage(QPointF(), render(Inspector::inspector(b, hooks).environment(colorScheme, scheme), size, scale));
    return image;
}

TEST_F(Column, SheetsOfEverySection)
{
    auto c = LiveWallpaper::Custom();
    c.setDesk(Desk::inkpaper);
    b->apply("lamplight-felt", LiveWallpaper::Custom());
    const std::vector<std::pair<QString, BuilderItem>> sections{{"looks", BuilderItem::looks},   {"background", BuilderItem::background},
                                                                {"mat", BuilderItem::mat},       {"record", BuilderItem::record},
                                                                {"turntable", BuilderItem::turntable}, {"lamp", BuilderItem::lamp}};
    for (double scale : {1.0, 2.0}) {
        for (const auto& [name, item] : sections) {
            // The order of the sections matters. The background sheet switches to a desk with a
            // pattern block, and the mat sheet puts plain felt back, which the record, turntable
            // and lamp sheets and the looks sheet of the next scale then rely on.
            if (item == BuilderItem::background) b->apply("lamplight-walnut", c);
            if (item == BuilderItem::mat) b->apply("lamplight-felt", LiveWallpaper::Custom());
            const QImage image = columnImage(*b, hooks, item, scale);
            ASSERT_TRUE(image.save(testsupport::sheetPath(QStringLiteral("inspector-%1-%2x.png").arg(name).arg(int(scale)))));
            const QImage dark = columnImage(*b, hooks, item, scale, ColorScheme::dark);
            ASSERT_TRUE(dark.save(testsupport::sheetPath(QStringLiteral("inspector-%1-dark-%2x.png").arg(name).arg(int(scale)))));
        }
    }
}

TEST(FooterSheet, TheFourStates)
{
    for (double scale : {1.0, 2.0}) {
        // A new builder for each scale, because the rows below leave a mat chosen and a look in
        // use, and the first row needs neither.
        buildertest::BuilderFixture fx;
        auto b = fx.make();
        b->apply("lamplight-walnut", LiveWallpaper::Custom());
        std::vector<QImage> rows;
        const auto row = [&] { rows.push_back(render(Inspector::inspectorFooter(*b), {300, 52}, scale)); };
        row();  // untouched, not live
        b->useLook();
        row();  // untouched and live
        Inspector::chooseMat(*b, Pad::cork);
        row();  // changed, not live
        b->useLook();
        row();  // changed and live
        rows.push_back(render(Inspector::saveLookButton(*b).padding(10), {300, 52}, scale));
        // Empty designs are enough here, since the save button's limit depends on how many there
        // are.
        b->designs.set(std::vector<LiveWallpaper::Design>(LiveWallpaper::maxDesigns));
        rows.push_back(render(Inspector::saveLookButton(*b).padding(10), {300, 52}, scale));  // at the limit
        // Six rows of 52 points: four footers and two save buttons, 312 points high in all.
        QImage sheet(QSize(int(300 * scale), int(52 * 6 * scale)), QImage::Format_ARGB32_Premultiplied);
        sheet.setDevicePixelRatio(scale);
        sheet.fill(controlPalette(ColorScheme::light).color(QPalette::Window));
        QPainter p(&sheet);
        for (std::size_t i = 0; i < rows.size(); ++i) p.drawImage(QPointF(0, 52.0 * double(i)), rows[i]);
        // The painter has to let go of the image before it is saved.
        p.end();
        ASSERT_TRUE(sheet.save(testsupport::sheetPath(QStringLiteral("inspector-footer-%1x.png").arg(int(scale)))));
    }
}

}  // namespace

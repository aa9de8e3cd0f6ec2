/*
 * Checks the rules that turn a pick into what the inspector shows, and a click into the next pick.
 * Most tests pass plain values to free functions and compare the results, so they need no builder.
 * Picks are a look name plus a Custom holding the user's changes; where the Custom leaves a part
 * unset, the look's own part counts. Tables of cases carry the expected values next to the input,
 * and the loops print the case on failure. The last test covers the hovered names, which do keep
 * state between calls.
 */
#include "InspectorActions.h"
#include "InspectorRules.h"

#include "../../tests/BuilderFixture.h"

#include <QColor>

#include <gtest/gtest.h>

using namespace Inspector;
using LiveWallpaper::BuilderItem;
using Desk = Custom::Desk;
using Pad = Custom::Pad;

namespace {

// An empty desk or mat leaves that part to the look, which is different from Pad::bare, a stored
// choice of no mat.
Custom withDesk(std::optional<Desk> d, std::optional<Pad> pad = std::nullopt)
{
    Custom c;
    c.setDesk(d);
    c.setPad(pad);
    return c;
}

// Must differ from the default lamp, because the background cases tell by isDefault whether the
// lamp was carried over or reset.
Custom::Lamp warmLamp() { return Custom::Lamp(0.5, 1.2, 1.1, Custom::Lamp::Direction::top, 0.8, true); }

TEST(InspectorBackground, PickForEachSwatch)
{
    // Fills in many parts at once, so that a case shows which of them a background change keeps
    // and which it drops.
    Custom placed = withDesk(Desk::rosewood, Pad::felt);
    placed.setSize(0.8);
    placed.setLamp(warmLamp());
    placed.setPadColor(Custom::PadColor::color("#112233"));
    placed.setPattern(Custom::Pattern::enso);
    placed.setArm(Custom::Arm::curved);

    Custom pictureWithArm;
    pictureWithArm.setArm(Custom::Arm::curved);
    pictureWithArm.setPad(Pad::leather);
    pictureWithArm.setLamp(warmLamp());

    struct Case {
        const char* what;
        Pick pick;
        Background chosen;
        QString look;
        std::optional<Desk> desk;
        std::optional<Pad> pad;
        // The expected answer of isDefault for the lamp after the choice: false where the lamp
        // travels, true where it is reset or was never set.
        bool neutralLamp;
    };
    // Oak has its own look, so the look changes and the desk stays unset; cork has none, so
    // lamplight-walnut carries it as a stored desk. Moving between two desks keeps mat and lamp,
    // while moving to or from the picture drops both.
    const std::vector<Case> cases{
        {"White Oak follows the look", {"lamplight-walnut", Custom()}, Background::of(Desk::oak), "lamplight-oak", std::nullopt, std::nullopt, true},
        {"Cork stays in the default look", {"lamplight-walnut", Custom()}, Background::of(Desk::cork), "lamplight-walnut", Desk::cork, std::nullopt, true},
        {"a desk keeps the rest", {"lamplight-walnut", placed}, Background::of(Desk::cork), "lamplight-walnut", Desk::cork, Pad::felt, false},
        {"the picture leaves the surface behind", {"lamplight-walnut", placed}, Background::picture(), "picture-mat", std::nullopt, std::nullopt, true},
        {"White Oak from the picture", {"picture-mat", pictureWithArm}, Background::of(Desk::oak), "lamplight-oak", std::nullopt, std::nullopt, true},
        {"Cork from the picture", {"picture-mat", pictureWithArm}, Background::of(Desk::cork), "lamplight-walnut", Desk::cork, std::nullopt, true},
    };
    for (const Case& c : cases) {
        const auto next = backgroundPick(c.pick, c.chosen);
        EXPECT_EQ(next.look, c.look) << c.what;
        EXPECT_EQ(next.custom.desk(), c.desk) << c.what;
        EXPECT_EQ(next.custom.pad(), c.pad) << c.what;
        EXPECT_EQ(next.custom.lamp().isDefault(), c.neutralLamp) << c.what;
        EXPECT_EQ(next.custom.arm(), c.pick.custom.arm()) << c.what << ": the arm travels";
        // Leaves out the two rows that end in lamplight-walnut and began with a mat: "a desk keeps
        // the rest" and "Cork from the picture". In the others neither a mat colour nor a pattern
        // may remain.
        if (c.look != "lamplight-walnut" || !c.pick.custom.pad()) {
            EXPECT_FALSE(next.custom.padColor()) << c.what;
            EXPECT_FALSE(next.custom.pattern()) << c.what;
        }
    }
    // The size travels everywhere, the picture included.
    EXPECT_DOUBLE_EQ(backgroundPick({"lamplight-walnut", placed}, Background::picture()).custom.size(), 0.8);
}

// The swatch in use is worked out in order: a picture look first, then the stored desk, then the
// look's own desk, and walnut at the end.
TEST(InspectorBackground, SwatchInUseAndHeaderValues)
{
    Custom cork = withDesk(Desk::cork);
    EXPECT_EQ(currentBackground({"picture-mat", cork}), Background::picture()) << "a picture look shows the picture whatever the desk says";
    EXPECT_EQ(currentBackground({"lamplight-walnut", cork}), Background::of(Desk::cork));
    EXPECT_EQ(currentBackground({"lamplight-oak", Custom()}), Background::of(Desk::oak));
    EXPECT_EQ(currentBackground({"sunpatch-morning", Custom()}).name(), "Walnut") << "a look without parts of its own shows walnut";
    EXPECT_EQ(Background::picture().name(), "Your Wallpaper");
    EXPECT_EQ(Background::picture().id(), "picture");
    EXPECT_EQ(Background::of(Desk::smokedglass).id(), "smokedglass");

    // The picture and the 23 desks.
    ASSERT_EQ(backgrounds().size(), 24u);
    EXPECT_TRUE(backgrounds().front().isPicture());
    EXPECT_EQ(backgrounds()[1].name(), "Walnut");
    EXPECT_EQ(backgrounds().back().name(), "Smoked Glass");

    // A stored mat comes before the look's; with none stored, the felt of lamplight-felt counts.
    EXPECT_EQ(currentPad({"lamplight-walnut", withDesk(std::nullopt, Pad::cork)}), Pad::cork);
    EXPECT_EQ(currentPad({"lamplight-felt", Custom()}), Pad::felt);
}

TEST(InspectorBackground, PatternsStoreTheirOwnAndDropTheFirst)
{
    Custom c = withDesk(Desk::inkpaper);
    c.setPattern(Custom::Pattern::enso);
    EXPECT_FALSE(patternCustom(c, Custom::Pattern::suminagashi).pattern());
    // The desk is not looked at here: a Custom without one stores the pattern just the same.
    EXPECT_EQ(patternCustom(Custom(), Custom::Pattern::contours).pattern(), Custom::Pattern::contours);
    EXPECT_EQ(patternValue(Custom()), "Suminagashi");
    EXPECT_EQ(patternValue(c), "Enso");
    EXPECT_EQ(patternImageKey(Custom::Pattern::soundfigure), "soundfig");
    EXPECT_EQ(patternImageKey(Custom::Pattern::suminagashi), "suminagashi");
}

// Titles are compared in order, so a case fails on a missing block, an extra one or a swapped
// pair.
TEST(InspectorSections, BlocksFollowThePick)
{
    Custom ink = withDesk(Desk::inkpaper);
    // Cork and bare give no Color block while denim does, and felt gives one even when it comes
    // from the look. The picture record style likewise removes Dodaz and Label.
    Custom cork = withDesk(std::nullopt, Pad::cork);
    Custom bare = withDesk(std::nullopt, Pad::bare);
    Custom denim = withDesk(std::nullopt, Pad::denim);
    Custom picture;
    picture.setRecordStyle(Custom::RecordStyle::picture);
    using L = std::vector<QString>;
    struct Case {
        BuilderItem item;
        Pick pick;
        L titles;
    };
    const std::vector<Case> cases{
        {BuilderItem::looks, {"lamplight-walnut", Custom()}, L{"Looks"}},
        {BuilderItem::background, {"lamplight-walnut", Custom()}, L{"Background"}},
        {BuilderItem::background, {"lamplight-walnut", ink}, L{"Background", "Pattern"}},
        {BuilderItem::background, {"picture-mat", ink}, L{"Background"}},
        {BuilderItem::mat, {"lamplight-walnut", Custom()}, L{"Mat"}},  // the walnut desk's own mat is none
        {BuilderItem::mat, {"lamplight-felt", Custom()}, L{"Mat", "Color"}},
        {BuilderItem::mat, {"lamplight-walnut", cork}, L{"Mat"}},
        {BuilderItem::mat, {"lamplight-walnut", bare}, L{"Mat"}},
        {BuilderItem::mat, {"lamplight-walnut", denim}, L{"Mat", "Color"}},
        {BuilderItem::record, {"lamplight-walnut", Custom()}, L{"Record", "Dodaz", "Label"}},
        {BuilderItem::record, {"lamplight-walnut", picture}, L{"Record"}},
        {BuilderItem::turntable, {"lamplight-walnut", Custom()}, L{"Turntable", "Size", "Arm", "Finish"}},
    };
    // In the picture-mat case ink paper is still stored, but the desk is not shown, so Pattern
    // stays away.
    for (const Case& c : cases) {
        EXPECT_EQ(blockTitles(c.item, c.pick), c.titles) << sectionID(c.item).toStdString() << " " << c.pick.look.toStdString();
    }
}

TEST(InspectorColourRows, ChipsAndHeaderValues)
{
    const auto picked = Custom::PadColor::color("#3a5f8b");
    struct MatCase {
        Custom::PadColor stored;
        std::vector<bool> selected;
        QString header;
    };
    // Each kind of stored colour must light exactly one chip. The custom row stores #ff0000 while
    // the picked colour is #3a5f8b: the chip is selected because a colour is stored, not because
    // the two match.
    for (const MatCase& c : std::vector<MatCase>{{Custom::PadColor::own(), {true, false, false}, "Its Own"},
                                                 {Custom::PadColor::album(), {false, true, false}, "Album"},
                                                 {Custom::PadColor::color("#ff0000"), {false, false, true}, "Custom"}}) {
        const auto chips = matColorChips(c.stored, picked);
        ASSERT_EQ(chips.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(chips[i].selected, c.selected[i]) << c.stored.rawValue().toStdString() << " chip " << i;
        Custom custom;
        custom.setPadColor(c.stored);
        EXPECT_EQ(padColorValue(custom), c.header);
    }
    // Nothing stored reads the same as a stored own colour.
    EXPECT_EQ(padColorValue(Custom()), "Its Own");
    EXPECT_EQ(matColorChips(Custom::PadColor::own(), picked)[2].name, "Custom");
    EXPECT_EQ(matColorChips(Custom::PadColor::own(), picked)[0].help, "Its own color");

    Custom d;
    EXPECT_EQ(dodazValue(d), "Black");
    EXPECT_TRUE(dodazChips(d)[0].selected);
    d.setDodaz(Custom::Dodaz::album());
    EXPECT_EQ(dodazValue(d), "Album");
    EXPECT_TRUE(dodazChips(d)[1].selected);
    d.setDodaz(Custom::Dodaz::color("#8c2f39"));
    EXPECT_EQ(dodazValue(d), "Custom");
    // Whole chips are compared here: name, help text and whether it is selected.
    EXPECT_EQ(dodazChips(d), (std::vector<Chip>{{"Black", "Black dodaz", false}, {"Album", "The album's main color", false}, {"Custom", "Pick a color", true}}));

    EXPECT_EQ(finishChips(false, Custom::ArmFinish::silver),
              (std::vector<Chip>{{"Silver", "Silver", true}, {"Black", "Black", false}, {"Brass", "Brass", false}, {"Custom", "Pick a color", false}}));
    // The first argument says that a custom arm colour is set. Brass is still passed as the
    // finish, but the colour wins and the Custom chip is the selected one.
    const auto withColour = finishChips(true, Custom::ArmFinish::brass);
    EXPECT_FALSE(withColour[2].selected) << "a custom colour replaces the finish";
    EXPECT_TRUE(withColour[3].selected);

    // A colour without channels falls back to zeros; with channels they run from 0 to 1, so ff
    // becomes 1.0.
    EXPECT_EQ(chipComponents(Custom::PadColor::album()), std::tuple(0.0, 0.0, 0.0));
    EXPECT_EQ(chipComponents(Custom::PadColor::color("#ff0000")), std::tuple(1.0, 0.0, 0.0));
}

// Without a group the request names the item's section and does not animate; with a group it names
// the group and does. In the third case the group wins although the item is the mat.
TEST(InspectorScrolling, SectionsGoToTheTopAndGroupsAnimate)
{
    EXPECT_EQ(scrollToItem(std::nullopt, BuilderItem::record), (ScrollRequest{"Record", false}));
    EXPECT_EQ(scrollToItem(QString("group-size"), BuilderItem::turntable), (ScrollRequest{"group-size", true}));
    EXPECT_EQ(scrollToItem(QString("group-arm"), BuilderItem::mat), (ScrollRequest{"group-arm", true})) << "a group id set stays asked for";
    // No group means no request at all, so clearing the group does not move the inspector.
    EXPECT_EQ(scrollToGroup(std::nullopt), std::nullopt);
    EXPECT_EQ(scrollToGroup(QString("group-arm")), (ScrollRequest{"group-arm", true}));
}

// Enter and leave events of neighbouring swatches can overlap. A leave removes the name just when
// it is still the one stored for its group; otherwise the late exit of Cork would wipe out Felt
// Mat.
TEST(InspectorHover, ALeavingSwatchRemovesOnlyItsOwnName)
{
    WallpaperBuilder::Hovered h;
    h.set("Cork", "Mat", true);
    h.set("Felt Mat", "Mat", true);   // the next swatch reports its entry first
    h.set("Cork", "Mat", false);      // then the previous one its exit
    EXPECT_EQ(h.names().at("Mat"), "Felt Mat");
    h.set("Classic", "Record", true);
    h.set("Felt Mat", "Mat", false);
    EXPECT_FALSE(h.names().contains("Mat"));
    EXPECT_EQ(h.names().at("Record"), "Classic") << "groups are apart";
    // Classic is stored under Record, so a leave for it under Mat must not touch that entry.
    h.set("Classic", "Mat", false);
    EXPECT_EQ(h.names().size(), 1u);

    // Shown points at h instead of copying it, so its text follows later changes: the hovered name
    // while there is one, then the given Marble.
    const WallpaperBuilder::Shown shown{&h, "Record", "Marble"};
    EXPECT_EQ(shown.text(), "Classic");
    h.set("Classic", "Record", false);
    EXPECT_EQ(shown.text(), "Marble");
}

}  // namespace

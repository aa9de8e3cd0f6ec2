/*
 * Checks how a look and a Custom draft laid over it are simplified, matched and judged. plainest()
 * moves the pair to the look that already has the chosen parts and drops settings that look can't
 * show. preset() finds the preset a pair comes from and tells whether it was edited, and the
 * builder functions compare a draft with the pair in use.
 */
#include "Display/LiveWallpaperPresets.h"

#include <gtest/gtest.h>

using namespace LiveWallpaper;
using Desk = Custom::Desk;
using Pad = Custom::Pad;

namespace {

// An absent desk or pad means that the look supplies that part itself.
Custom with(std::optional<Desk> desk, std::optional<Pad> pad = std::nullopt)
{
    Custom c;
    c.setDesk(desk);
    c.setPad(pad);
    return c;
}

}  // namespace

TEST(LiveWallpaperPresets, PlainestFindsTheLookWhoseOwnPartsTheDraftShows)
{
    struct Case {
        QString look;
        Custom custom;
        QString plainLook;
        std::optional<Desk> desk;
        std::optional<Pad> pad;
    };
    // The desk decides the look before the pad does: lamplight-felt with a walnut desk becomes
    // lamplight-walnut with felt kept as an override. Where a look has both parts, both overrides
    // vanish, as with walnut and leather, which become lamplight-leather. picture-mat loses the
    // desk, and also felt, but keeps cork; collection passes through unchanged.
    const std::vector<Case> cases{
        {"lamplight-oak", with(std::nullopt, Pad::felt), "lamplight-felt", std::nullopt, std::nullopt},
        {"lamplight-walnut", with(Desk::oak), "lamplight-oak", std::nullopt, std::nullopt},
        {"lamplight-walnut", with(Desk::rosewood, Pad::leather), "lamplight-walnut", Desk::rosewood, Pad::leather},
        {"lamplight-felt", with(Desk::walnut), "lamplight-walnut", std::nullopt, Pad::felt},
        {"lamplight-leather", with(std::nullopt, Pad::bare), "lamplight-walnut", std::nullopt, std::nullopt},
        {"lamplight-nero", with(Desk::walnut, Pad::leather), "lamplight-leather", std::nullopt, std::nullopt},
        {"picture-mat", with(Desk::oak, Pad::felt), "picture-mat", std::nullopt, std::nullopt},
        {"picture-mat", with(std::nullopt, Pad::cork), "picture-mat", std::nullopt, Pad::cork},
        {"collection", with(Desk::oak, Pad::tray), "collection", Desk::oak, Pad::tray},
    };
    for (const Case& c : cases) {
        const auto p = plainest(c.look, c.custom);
        SCOPED_TRACE(c.look.toStdString());
        EXPECT_EQ(p.look, c.plainLook);
        EXPECT_EQ(p.custom.desk(), c.desk);
        EXPECT_EQ(p.custom.pad(), c.pad);
    }
}

TEST(LiveWallpaperPresets, PlainestDropsWhatTheLookCannotShow)
{
    Custom c = with(Desk::inkpaper);
    c.setPattern(Custom::Pattern::enso);
    EXPECT_EQ(plainest("lamplight-walnut", c).custom.pattern(), Custom::Pattern::enso);
    EXPECT_FALSE(plainest("picture-mat", c).custom.pattern());
    // The pattern goes with the inkpaper desk, so choosing oak drops it although the draft still
    // holds it.
    c.setDesk(Desk::oak);
    EXPECT_FALSE(plainest("lamplight-walnut", c).custom.pattern());

    Custom picture;
    picture.setRecordStyle(Custom::RecordStyle::picture);
    picture.setDodaz(Custom::Dodaz::album());
    picture.setLabelSize(1.2);
    // With the picture record style, the label size and the dodaz setting go on each look tried,
    // while the style itself stays.
    for (const QString look : {"lamplight-oak", "picture-mat", "sunpatch-linen"}) {
        const auto p = plainest(look, picture);
        EXPECT_FALSE(p.custom.dodaz());
        EXPECT_FALSE(p.custom.labelSize());
        EXPECT_EQ(p.custom.recordStyle(), Custom::RecordStyle::picture);
    }

    Custom mat;
    Custom::Lamp lamp;
    lamp.setWarmth(0.4);
    mat.setLamp(lamp);
    mat.setPadColor(Custom::PadColor::own());
    // PadColor::own() adds nothing to the mat and is dropped, as is the lamp's warmth; an explicit
    // colour is kept.
    EXPECT_FALSE(plainest("picture-mat", mat).custom.padColor());
    EXPECT_TRUE(plainest("picture-mat", mat).custom.lamp().isDefault());
    mat.setPadColor(Custom::PadColor::color("#112233"));
    EXPECT_EQ(plainest("picture-mat", mat).custom.padColor(), Custom::PadColor::color("#112233"));
    // The colour lasts only as long as the mat keeps its own pad: choosing cork drops it.
    mat.setPad(Pad::cork);
    EXPECT_FALSE(plainest("picture-mat", mat).custom.padColor());
    EXPECT_FALSE(plainest("lamplight-oak", mat).custom.padColor());
}

TEST(LiveWallpaperPresets, DraftsMatchPresets)
{
    const auto felt = preset("lamplight-oak", with(std::nullopt, Pad::felt));
    ASSERT_TRUE(felt);
    EXPECT_EQ(felt->preset.name, "Felt on White Oak");
    EXPECT_FALSE(felt->isEdited);

    const auto rosewood = preset("lamplight-walnut", with(Desk::rosewood, Pad::leather));
    ASSERT_TRUE(rosewood);
    EXPECT_EQ(rosewood->preset.name, "Rosewood Blotter");

    // A draft that fits no preset gives nothing, not the nearest one.
    Custom ink = with(Desk::inkpaper);
    ink.setPattern(Custom::Pattern::enso);
    EXPECT_FALSE(preset("lamplight-walnut", ink));

    // The position in the list matters here: entry 1 has to be the preset-oxblood-small preset,
    // made for lamplight-walnut.
    Custom small = presets()[1].custom;
    EXPECT_FALSE(preset("lamplight-walnut", small)->isEdited);
    // A changed size keeps the link to the preset and only marks it as edited, unlike the desk and
    // pattern above, which match none.
    small.setSize(0.8);
    const auto edited = preset("lamplight-walnut", small);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->preset.id, "preset-oxblood-small");
    EXPECT_TRUE(edited->isEdited);

    EXPECT_FALSE(preset("lamplight-ash", Custom()));
}

TEST(LiveWallpaperPresets, BuilderAnswers)
{
    Custom c = with(Desk::teak);
    // The draft pair comes first, then the pair it is compared with. The answer is inUse when look
    // and draft both agree and the last argument is true; canApply() is false in just that case
    // here.
    EXPECT_EQ(builderAction("lamplight-walnut", c, "lamplight-walnut", c, false), BuilderAction::use);
    EXPECT_EQ(builderAction("lamplight-walnut", c, "lamplight-walnut", c, true), BuilderAction::inUse);
    EXPECT_EQ(builderAction("lamplight-walnut", c, "lamplight-walnut", Custom(), true), BuilderAction::use);
    EXPECT_FALSE(canApply("lamplight-walnut", c, "lamplight-walnut", c, true));
    EXPECT_TRUE(canApply("lamplight-walnut", c, "lamplight-oak", c, true));
    EXPECT_TRUE(canApply("lamplight-walnut", c, "lamplight-walnut", c, false));
    EXPECT_EQ(builderStatus("Rosewood Blotter", false), "Rosewood Blotter, unchanged");
    EXPECT_EQ(builderStatus("Rosewood Blotter", true), "Edited from Rosewood Blotter");
    EXPECT_TRUE(isCustomizable("sunpatch-oak"));
    EXPECT_FALSE(isCustomizable("collection"));
    EXPECT_TRUE(hasDeskOptions("lamplight-nero"));
    EXPECT_FALSE(hasDeskOptions("picture-mat"));
}

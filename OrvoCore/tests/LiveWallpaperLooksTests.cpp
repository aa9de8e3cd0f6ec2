/*
 * Pins the catalogue of wallpaper looks, the choice of a usable look from a saved id, the sun
 * patch's phase by hour and the JSON form of screen insets. The tests call free functions and
 * share no state, so their order doesn't matter.
 */
#include "Display/LiveWallpaperInsets.h"
#include "Display/LiveWallpaperLooks.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace LiveWallpaper;

TEST(LiveWallpaperLooks, CatalogueAndOfferedLooks)
{
    ASSERT_EQ(allLooks().size(), 17u);
    // At least ten catalogue entries are not on offer, sunpatch-oak among them. The first offered
    // look is also the fallback for a saved id.
    ASSERT_EQ(looks().size(), 7u);
    EXPECT_EQ(looks().front().id, "lamplight-walnut");
    EXPECT_EQ(looks().back().id, "picture-mat");
    EXPECT_EQ(ids().size(), 7u);
    EXPECT_FALSE(ids().contains("sunpatch-oak"));
}

TEST(LiveWallpaperLooks, Names)
{
    const auto byId = [](const QString& id) {
        for (const Look& l : allLooks())
            if (l.id == id) return l;
        return Look{};
    };
    EXPECT_EQ(byId("collection").name(), "Collection");
    EXPECT_EQ(byId("sunpatch-arched").name(), "Sun Patch, Arched Window");
    EXPECT_EQ(byId("lamplight-walnut").name(), "Lamplight, Walnut");
}

TEST(LiveWallpaperLooks, SavedLookFallsBackToTheDefault)
{
    // A saved id is kept if it is on offer. The id sunpatch-oak isn't, so it falls back just like
    // no value at all.
    const std::vector<std::pair<std::optional<QString>, QString>> cases{
        {std::nullopt, "lamplight-walnut"},       {QString("picture-mat"), "picture-mat"},
        {QString("lamplight-felt"), "lamplight-felt"}, {QString("sunpatch-oak"), "lamplight-walnut"},
        {QString("reeded"), "lamplight-walnut"},   {QString(""), "lamplight-walnut"},
    };
    for (const auto& [saved, expected] : cases) EXPECT_EQ(look(saved), expected) << saved.value_or("(none)").toStdString();
}

TEST(LiveWallpaperLooks, SeeThroughLooks)
{
    EXPECT_TRUE(isSeeThrough("picture-mat"));
    EXPECT_FALSE(isSeeThrough("picture"));
    EXPECT_FALSE(isSeeThrough("lamplight-walnut"));
}

TEST(LiveWallpaperLooks, SunPatchPhases)
{
    // A phase includes its first moment and stops short of the next: 10.99 is morning, 11.0
    // midday. Hours past the day and NaN give night.
    const std::vector<std::pair<double, QString>> cases{
        {7.0, "morning"},     {10.99, "morning"}, {11.0, "midday"}, {15.0, "afternoon"}, {19.49, "afternoon"},
        {19.5, "night"},      {6.99, "night"},    {0, "night"},     {25, "night"},       {std::nan(""), "night"},
    };
    for (const auto& [hour, phase] : cases) EXPECT_EQ(sunPatch(hour), phase) << hour;
}

TEST(LiveWallpaperInsets, JsonRequiresAllFourAndRefusesNonFinite)
{
    const Insets insets{24, 0, 80, 5};
    const auto object = insets.toJson();
    ASSERT_TRUE(object);
    EXPECT_EQ(Insets::fromJson(*object, {}).value(), insets);

    // A lost side refuses the whole object instead of counting as 0.
    QJsonObject missing = *object;
    missing.remove("left");
    EXPECT_FALSE(Insets::fromJson(missing, {}));
    EXPECT_FALSE((Insets{INFINITY, 0, 0, 0}.toJson()));
}

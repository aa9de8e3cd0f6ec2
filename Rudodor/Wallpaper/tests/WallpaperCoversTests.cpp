/*
 * Calls the static functions of WallpaperCovers on made-up rectangles and checks two results:
 * which windows coveringFrames keeps, and which start time coveredSince gives for an area. No
 * controller, display or running clock takes part, as the present moment is handed in as t0.
 */
#include "WallpaperCovers.h"

#include <gtest/gtest.h>

namespace {

// Sets only the bounds, so the table's first row also proves that a default WindowInfo covers.
WindowInfo ordinaryWindow(const QRectF& bounds)
{
    WindowInfo w;
    w.bounds = bounds;
    return w;
}

}  // namespace

TEST(WallpaperCoverRule, OnlyOpaqueOrdinaryWindowsCover)
{
    const QRectF r(0, 0, 100, 100);
    // Each changed row starts again from a covering window, so a failure points to the property
    // that row changes.
    const auto with = [&](auto change) {
        WindowInfo w = ordinaryWindow(r);
        change(w);
        return w;
    };
    struct Case {
        const char* name;
        WindowInfo window;
        bool covers;
    };
    // The alpha limit is exclusive: 0.9 does not cover, 0.91 does. Being full screen outweighs the
    // level above, which alone rules a window out.
    const Case cases[] = {
        {"ordinary opaque", ordinaryWindow(r), true},
        {"alpha exactly 0.9", with([](WindowInfo& w) { w.alpha = 0.9; }), false},
        {"alpha 0.91", with([](WindowInfo& w) { w.alpha = 0.91; }), true},
        {"kept above (a panel)", with([](WindowInfo& w) { w.level = WindowInfo::Level::above; }), false},
        {"kept below", with([](WindowInfo& w) { w.level = WindowInfo::Level::below; }), false},
        {"dock", with([](WindowInfo& w) { w.type = WindowInfo::Type::dock; }), false},
        {"desktop", with([](WindowInfo& w) { w.type = WindowInfo::Type::desktop; }), false},
        {"hidden", with([](WindowInfo& w) { w.isViewable = false; }), false},
        {"full screen above", with([](WindowInfo& w) { w.level = WindowInfo::Level::above; w.isFullScreen = true; }), true},
    };
    for (const Case& c : cases) {
        const WindowInfo one[] = {c.window};
        EXPECT_EQ(WallpaperCovers::coveringFrames(one).size(), c.covers ? 1u : 0u) << c.name;
    }
}

TEST(WallpaperCoverRule, TheAreaIsCoveredOnlyWhenEverySamplePointIs)
{
    const Date t0(1000);
    const QRectF area(100, 100, 80, 80);
    // Two windows meeting in the middle cover it; a gap over one column of sample points does not.
    const QRectF halves[] = {QRectF(0, 0, 140, 400), QRectF(140, 0, 400, 400)};
    EXPECT_EQ(WallpaperCovers::coveredSince(area, halves, std::nullopt, t0), t0);
    // An earlier start is kept, so the covered time goes on counting from 900 instead of starting
    // again at 1000.
    EXPECT_EQ(WallpaperCovers::coveredSince(area, halves, Date(900), t0), Date(900));
    const QRectF gap[] = {QRectF(0, 0, 104, 400), QRectF(106, 0, 400, 400)};
    // The strip from x 104 to 106 is open, which drops the earlier start as well.
    EXPECT_EQ(WallpaperCovers::coveredSince(area, gap, Date(900), t0), std::nullopt);
}

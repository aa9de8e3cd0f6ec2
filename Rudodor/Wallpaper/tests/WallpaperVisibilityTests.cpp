/*
 * Runs the whole controller over the rig and checks when a display stops drawing and when it
 * starts again: under windows, during sleep or lock, and before it has been revealed. Tests change
 * the window list, the session or the power state, then advance virtual time or fire a callback,
 * and read the deck, the page, coveredSince and shows. The fixture brings one display to the
 * revealed state; the last two tests build their own rig, one to stay unrevealed and one to start
 * with nothing playing.
 */
#include "WallpaperTestSupport.h"

#include <gtest/gtest.h>

using namespace wallpapertest;

namespace {

WindowInfo appWindow(const QRectF& bounds)
{
    WindowInfo w;
    w.bounds = bounds;
    return w;
}

// One display on, its page ready and its window revealed.
struct ShownWallpaper : ::testing::Test {
    WallpaperRig rig;

    // The display list is cut before make, so index 0 and id 11 are the only display. The page has
    // to exist before ready, and the first frame comes after it to reveal the window.
    void SetUp() override
    {
        rig.screens.resize(1);
        rig.save(WallpaperRig::playing());
        rig.make();
        rig.setOn(true);
        rig.ready(0);
        rig.decks[0]->drawFirstFrame();
        rig.pump();
    }
    LiveWallpaperController::Screen& screen() { return rig.screen(11); }
    // False as soon as either the deck or the page is hidden.
    bool drawing() { return rig.decks[0]->isVisible() && !rig.page(0)->isHidden(); }
};

}  // namespace

TEST_F(ShownWallpaper, AWindowOverTheRecordHidesItFifteenSecondsLaterAndMovingItAwayShowsItAgain)
{
    rig.decks[0]->record = QRectF(300, 200, 200, 200);
    // The window spans 250 to 550 by 150 to 450 and the record 300 to 500 by 200 to 400. Both are
    // centred on the display, so it makes no difference which edge y is measured from.
    rig.windows = std::vector<WindowInfo>{appWindow(QRectF(250, 150, 300, 300))};
    rig.advance(2);
    ASSERT_TRUE(screen().coveredSince);
    EXPECT_TRUE(drawing());
    EXPECT_TRUE(rig.shows);
    // The count starts at the look that first saw the window, within the first 2 s. After 14 s in
    // all it has been covered for 12 to 14 s, and after 18 s for at least 16, so the two checks
    // lie on either side of the limit of 15.
    rig.advance(12);
    EXPECT_TRUE(drawing()) << "12 s covered";
    rig.advance(4);
    EXPECT_FALSE(drawing()) << "16 s covered";
    EXPECT_FALSE(rig.shows);
    const int scriptsWhileHidden = int(rig.updates(0).size());
    rig.save(WallpaperRig::playing(QStringLiteral("spotify:track:1"), false));
    rig.changed();
    EXPECT_EQ(int(rig.updates(0).size()), scriptsWhileHidden);

    rig.windows = std::vector<WindowInfo>{};
    rig.advance(2);
    EXPECT_TRUE(drawing());
    EXPECT_FALSE(screen().coveredSince);
    // The pause that came while hidden goes out as soon as the display shows again.
    EXPECT_EQ(int(rig.updates(0).size()), scriptsWhileHidden + 1);
}

// The timed look comes every two seconds or so; another application coming forward is looked at
// straight away, both ways.
TEST_F(ShownWallpaper, AnApplicationComingForwardIsLookedAtWithoutWaitingForTheTimer)
{
    ASSERT_TRUE(rig.applicationActivated) << "the wallpaper listens for applications coming forward";
    rig.decks[0]->record = QRectF(300, 200, 200, 200);
    rig.windows = std::vector<WindowInfo>{appWindow(QRectF(250, 150, 300, 300))};
    // Nothing is pumped or advanced before the check, so the look has to happen within this call.
    rig.applicationActivated();
    ASSERT_TRUE(screen().coveredSince) << "the covering window was seen at once";
    rig.advance(16);
    ASSERT_FALSE(drawing());

    rig.windows = std::vector<WindowInfo>{};
    rig.applicationActivated();
    EXPECT_TRUE(drawing()) << "uncovered, it turns again at once";
    EXPECT_FALSE(screen().coveredSince);
}

TEST_F(ShownWallpaper, CoveringForFourteenSecondsThenMovingAwayNeverHides)
{
    rig.decks[0]->record = QRectF(300, 200, 200, 200);
    rig.windows = std::vector<WindowInfo>{appWindow(QRectF(0, 0, 800, 600))};
    rig.advance(14);
    rig.windows = std::vector<WindowInfo>{};
    // That makes 24 s since the window came, so a count that had not been dropped would have
    // hidden the display by now.
    rig.advance(10);
    EXPECT_TRUE(drawing());
}

TEST_F(ShownWallpaper, WithANativeSceneOnlyTheRecordCountsWithoutOneTheWholeDisplay)
{
    rig.decks[0]->record = QRectF(300, 200, 200, 200);
    // Everything but the record's area is covered.
    rig.windows = std::vector<WindowInfo>{appWindow(QRectF(0, 0, 800, 150)), appWindow(QRectF(0, 450, 800, 150))};
    // The windows leave y 150 to 450 open, and the record at 200 to 400 lies wholly inside that.
    rig.advance(20);
    EXPECT_TRUE(drawing());

    // A window over the record only, without a native scene: the rest of the display still shows.
    rig.decks[0]->record.reset();
    rig.windows = std::vector<WindowInfo>{appWindow(QRectF(250, 150, 300, 300))};
    rig.advance(20);
    EXPECT_TRUE(drawing());
    rig.windows = std::vector<WindowInfo>{appWindow(QRectF(0, 0, 800, 600))};
    rig.advance(20);
    EXPECT_FALSE(drawing());
}

TEST_F(ShownWallpaper, WithoutAWindowListNothingIsEverCovered)
{
    // Unlike an empty list, this says that nothing is known about the windows.
    rig.windows.reset();
    rig.advance(60);
    EXPECT_TRUE(drawing());
    EXPECT_FALSE(screen().coveredSince);
}

TEST_F(ShownWallpaper, SleepAndLockHideUntilBothAreOverAndNoCheckShowsMeanwhile)
{
    rig.workspace->handlers.screensDidSleep();
    rig.workspace->handlers.screenLocked();
    rig.pump();
    EXPECT_FALSE(drawing());
    // Long enough for a timed look, which finds no window in the way and still must not show the
    // display.
    rig.advance(4);
    EXPECT_FALSE(drawing());
    rig.workspace->handlers.screensDidWake();
    rig.pump();
    EXPECT_FALSE(drawing());
    rig.workspace->handlers.screenUnlocked();
    rig.pump();
    EXPECT_TRUE(drawing());
}

TEST(WallpaperVisibility, AnUnrevealedDisplayIsNeverHiddenByWindowsOrOcclusion)
{
    WallpaperRig rig;
    rig.screens.resize(1);
    rig.make();
    rig.setOn(true);
    rig.exposed = false;
    rig.windows = std::vector<WindowInfo>{appWindow(QRectF(0, 0, 800, 600))};
    // The page is ready but drawFirstFrame is never called, so the display stays unrevealed for
    // the whole 30 s.
    rig.ready(0);
    rig.advance(30);
    EXPECT_TRUE(rig.decks[0]->isVisible());
    EXPECT_EQ(rig.updates(0).size(), 1);
}

TEST(WallpaperVisibility, TheObserverHearsWhetherARecordTurnsAndReplansOnlyOnChange)
{
    WallpaperRig rig;
    rig.screens.resize(1);
    rig.make();
    rig.setOn(true);
    rig.ready(0);
    rig.decks[0]->drawFirstFrame();
    rig.pump();
    EXPECT_FALSE(rig.shows) << "nothing plays";
    EXPECT_EQ(rig.reschedules, 0);

    rig.save(WallpaperRig::playing());
    rig.changed();
    EXPECT_TRUE(rig.shows);
    EXPECT_EQ(rig.reschedules, 1);
    // The same state gives the same answer, so the timers are not planned again.
    rig.changed();
    EXPECT_EQ(rig.reschedules, 1);

    // Changing a power field notifies nobody, so each change is followed by changed.
    rig.power->lowPower = true;
    rig.changed();
    EXPECT_FALSE(rig.shows) << "low power without the low-power spin";
    (void)rig.store.setSpinsInLowPower(true);
    rig.changed();
    EXPECT_TRUE(rig.shows);

    // Low power is taken away first, so heat is the only reason left, and it stops the record even
    // with the low-power spin allowed.
    rig.power->lowPower = false;
    rig.power->hot = true;
    rig.changed();
    EXPECT_FALSE(rig.shows) << "the machine runs hot";
    rig.power->hot = false;
    rig.changed();
    EXPECT_TRUE(rig.shows);
}

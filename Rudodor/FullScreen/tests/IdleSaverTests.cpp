// The idle full screen as the controller runs it: shown after the idle minutes while music plays,
// gone when the user is back, kept while the user uses the page's own controls, capped by the
// display-sleep time, and held back while the screen is busy.

#include "FullScreenTestSupport.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace fullscreentest;

namespace {

// A rig with the idle panel enabled and a song playing. Both are stored before a test calls
// make(), so the controller finds them from the start, and a case can still override either before
// that.
struct IdleRig : Rig {
    IdleRig()
    {
        (void)defaults.set(true, IdleSaver::enabledKey());
        save(playing());
    }
};

}  // namespace

// The clock is moved in seconds. 299 is one short of the five minutes that apply when none are
// saved; 1 more reaches 300 and opens the panel.
TEST(IdleFullScreen, ShowsAfterTheIdleMinutesAndLeavesAQuarterSecondAfterTheUserIsBack)
{
    IdleRig rig;
    FullScreenController& controller = rig.make();
    rig.advance(299);
    EXPECT_FALSE(controller.isOpen());
    rig.advance(1);
    ASSERT_TRUE(controller.isOpen());
    EXPECT_EQ(controller.window()->mode(), FullScreenWindow::Mode::idle);
    EXPECT_TRUE(controller.saver().isShowing);

    rig.advance(30);
    EXPECT_TRUE(controller.isOpen()) << "nobody came back";

    // The input is recorded first and then reported through pointerMoved. The panel survives that
    // report and is gone 0.25 s later.
    rig.input();
    controller.pointerMoved(true);
    EXPECT_TRUE(controller.isOpen()) << "the first input is forgiven for a moment";
    rig.advance(0.25);
    EXPECT_FALSE(controller.isOpen());
    EXPECT_FALSE(controller.saver().isShowing);

    // The last input is 299.25 s old after this (0.25 + 299), still under 300, and 309.25 s old
    // after the next advance.
    rig.advance(299);
    EXPECT_FALSE(controller.isOpen());
    rig.advance(10);
    EXPECT_TRUE(controller.isOpen()) << "idle long enough again";
}

TEST(IdleFullScreen, TheSavedMinutesCountAndNothingShowsWhileDisabledPausedOrBusy)
{
    struct Case {
        const char* name;
        std::function<void(IdleRig&)> setUp;
        double after;
        bool shows;
    };
    // 599 and 601 bracket the ten minutes, 600 s, and 7 falls back to 300 s. The cases that wait
    // 1000 s are far past 300, so there the condition and not the time keeps the panel closed.
    // Another program's hold on the display counts as busy, the player's own does not.
    const Case cases[] = {
        {"ten minutes chosen", [](IdleRig& r) { (void)r.defaults.set(10, IdleSaver::minutesKey()); }, 599, false},
        {"ten minutes reached", [](IdleRig& r) { (void)r.defaults.set(10, IdleSaver::minutesKey()); }, 601, true},
        {"an unknown choice is five", [](IdleRig& r) { (void)r.defaults.set(7, IdleSaver::minutesKey()); }, 301, true},
        {"disabled", [](IdleRig& r) { (void)r.defaults.set(false, IdleSaver::enabledKey()); }, 1000, false},
        {"paused", [](IdleRig& r) { r.save(Rig::playing(QStringLiteral("spotify:track:1"), false)); }, 1000, false},
        {"locked", [](IdleRig& r) { r.sleep->locked = true; }, 1000, false},
        {"a video keeps the display lit", [](IdleRig& r) { r.sleep->others = {QString("org.videolan.vlc")}; }, 1000, false},
        {"the player's own hold", [](IdleRig& r) { r.sleep->others = {QString("com.spotify.client")}; }, 301, true},
        {"no display at all", [](IdleRig& r) { r.screens.clear(); }, 1000, false},
    };
    for (const Case& c : cases) {
        IdleRig rig;
        c.setUp(rig);
        FullScreenController& controller = rig.make();
        rig.advance(c.after);
        EXPECT_EQ(controller.isOpen(), c.shows) << c.name;
        EXPECT_EQ(controller.saver().isShowing, c.shows) << c.name;
    }
}

TEST(IdleFullScreen, ThePagesOwnControlsAreExcusedOtherInputIsNot)
{
    IdleRig rig;
    FullScreenController& controller = rig.make();
    rig.advance(300);
    ASSERT_TRUE(controller.isOpen());
    rig.ready();
    rig.advance(20);

    rig.input();  // the click on the page's "next" button
    rig.post(QJsonObject{{QStringLiteral("type"), QStringLiteral("command")}, {QStringLiteral("command"), QStringLiteral("next")}});
    // The command moves since up to the present and leaves seen unset, so the click behind it is
    // not taken for the user coming back. The 5 s that follow are far longer than the 0.25 s after
    // which other input closes the panel.
    EXPECT_EQ(controller.saver().since, rig.uptime());
    EXPECT_FALSE(controller.saver().seen);
    ASSERT_EQ(rig.performed.size(), 1u);
    rig.advance(5);
    EXPECT_TRUE(controller.isOpen());
}

TEST(IdleFullScreen, DisablingItWhileItShowsHidesItAtTheNextStep)
{
    IdleRig rig;
    FullScreenController& controller = rig.make();
    rig.advance(300);
    ASSERT_TRUE(controller.isOpen());
    (void)rig.defaults.set(false, IdleSaver::enabledKey());
    // The clock is not advanced after this, so the notice of the change must itself lead to the
    // hiding.
    rig.settingsChanged();
    EXPECT_FALSE(controller.isOpen());
}

TEST(IdleFullScreen, ItsTimeIsCappedByTheDisplaySleepSettingAndItStaysDownUntilAnInput)
{
    struct Case {
        std::optional<int> minutes;
        double cap;
    };
    // A display-sleep time of 10 minutes caps the panel at 600 s; 0 and no value both give 3600 s.
    for (const Case& c : {Case{10, 600}, Case{0, 3600}, Case{std::nullopt, 3600}}) {
        IdleRig rig;
        rig.sleep->minutes = c.minutes;
        FullScreenController& controller = rig.make();
        rig.advance(300);
        ASSERT_TRUE(controller.isOpen());
        // Counted from the opening: with a cap of 600 the panel is still up after 599 s and down
        // after 600.5 s.
        rig.advance(c.cap - 1);
        EXPECT_TRUE(controller.isOpen()) << c.cap;
        rig.advance(1.5);
        EXPECT_FALSE(controller.isOpen()) << c.cap;
        // With that cap another 1800 s pass, far beyond the 300 s that first opened the panel, so
        // idle time alone must not bring it back.
        rig.advance(3 * c.cap);
        EXPECT_FALSE(controller.isOpen()) << "no input since the cap";
    }
}

TEST(IdleFullScreen, TheUsersOwnPanelRestsThePolicyAndItsToggleClosesTheIdleOne)
{
    IdleRig rig;
    FullScreenController& controller = rig.make();
    controller.open(false);
    // 1000 s are more than three times what the idle panel needs, yet the ordinary window stays
    // and the saver is not showing.
    rig.advance(1000);
    EXPECT_EQ(controller.window()->mode(), FullScreenWindow::Mode::ordinary);
    EXPECT_FALSE(controller.saver().isShowing);
    controller.close();
    rig.pump();

    rig.advance(300);
    ASSERT_TRUE(controller.saver().isShowing);
    controller.open(false);  // the gallery asks: ignored
    EXPECT_EQ(controller.window()->mode(), FullScreenWindow::Mode::idle);
    controller.close();  // the menu's toggle
    EXPECT_FALSE(controller.saver().isShowing);
}

TEST(IdleFullScreen, AnyKeyOnTheIdlePanelRunsTheStepInsteadOfReachingThePage)
{
    IdleRig rig;
    FullScreenController& controller = rig.make();
    rig.advance(300);
    ASSERT_TRUE(controller.isOpen());
    rig.advance(5);
    rig.input();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(controller.window(), &press);
    // No time passes between the key and this check, so the key itself must have run the step.
    EXPECT_TRUE(controller.saver().seen) << "the key was the saver's input";
    rig.advance(0.25);
    EXPECT_FALSE(controller.isOpen());
}

// The idle time and the display's answers are read in the background. A step that finds them not in
// yet opens nothing on a guess, and looks again as soon as they can be in rather than a whole interval
// later; the panel once open is kept on the answers it has.
TEST(IdleFullScreen, ReadingsStillOnTheirWayHoldTheOpeningBackOnlyUntilTheyAreIn)
{
    struct Case {
        const char* name;
        std::function<void(IdleRig&, bool in)> arrive;
    };
    const Case cases[] = {
        {"the display's answers", [](IdleRig& r, bool in) { r.sleep->current = in; }},
        {"the idle time", [](IdleRig& r, bool in) { r.idleKnown = in; }},
    };
    for (const Case& c : cases) {
        IdleRig rig;
        c.arrive(rig, false);
        FullScreenController& controller = rig.make();
        rig.advance(300);
        EXPECT_FALSE(controller.isOpen()) << c.name << ": not on a guess";
        c.arrive(rig, true);
        rig.advance(0.5);
        EXPECT_TRUE(controller.isOpen()) << c.name << ": as soon as they are in";
    }

    IdleRig rig;
    FullScreenController& controller = rig.make();
    rig.advance(300);
    ASSERT_TRUE(controller.isOpen());
    // The same missing reading that keeps a panel from opening must not close one that is already
    // up.
    rig.sleep->current = false;
    rig.advance(10);
    EXPECT_TRUE(controller.isOpen()) << "the open panel is not taken for busy while a reading is on its way";
}

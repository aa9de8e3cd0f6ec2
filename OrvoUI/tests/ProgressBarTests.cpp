// The progress bar: when it is drawn, where it stands at a date, when its times tick by themselves,
// what its ten seek zones and its accessibility element carry, and the colours a person sees.

#include "Faces/FaceEnvironment.h"
#include "Faces/ProgressBar.h"
#include "Arm/TonearmMotion.h"
#include "Record/DeckEnvironment.h"
#include "RecordTestSupport.h"
#include "Surfaces/SurfaceEnvironment.h"
#include "ThemeTestSupport.h"

#include <EnvironmentValues.h>
#include <Render.h>

#include <gtest/gtest.h>

#include <functional>

#include <cmath>
#include <limits>

using namespace views;

namespace {

// Cases pair a song with an environment, build a bar from them and look at it at three levels: the
// numbers it reads, the layout with its hit areas and accessibility elements, and the rendered
// pixels. Positions are recorded at this fixed date and readings are taken at a date the case
// supplies, so results don't depend on the clock. No time has passed unless a case adds seconds to
// it. The environment carries what the bar needs besides the song: options, seek intents,
// rendering mode and the timeline date.
const Date songStart = Date(800000000);

// The position is the one recorded at songStart; a playing song moves on from it, a paused one
// stays. Neither number is checked here, so cases can pass negative, infinite or NaN values on
// purpose.
PlayerState song(double duration, double position, bool playing)
{
    PlayerState s;
    s.trackID = QStringLiteral("spotify:track:7");
    s.title = QStringLiteral("Blue Hour");
    s.isPlaying = playing;
    s.progress = TrackProgress{duration, position, songStart};
    return s;
}

Environment at(Date date)
{
    Environment env;
    env.set(timelineDate, std::optional<Date>(date));
    return env;
}

// Gives the two kinds of seek: a jump to a fraction of the song, and a step forward or back. The
// parameter names are read back by the seek cases and must match there.
SeekIntents jumpIntents()
{
    return SeekIntents(
        [](double fraction) { return IntentDescriptor{QStringLiteral("JumpInSong"), QJsonObject{{"fraction", fraction}}}; },
        [](bool forward) { return IntentDescriptor{QStringLiteral("StepInSong"), QJsonObject{{"forward", forward}}}; });
}

// The height the bar takes between two 10-point blocks.
double heightTaken(const View& bar, const Environment& env)
{
    // With a spacing of 0 the stack is exactly 10 + bar + 10 high, so taking off 20 leaves the
    // bar. A hidden bar must give 0, not a small leftover gap.
    const View stack = VStack(0.0, {Color::black().frame(10, 10), bar, Color::black().frame(10, 10)});
    return ViewLayout::make(stack, {200, 200}, 1, env).rootFrame().height() - 20;
}

// One row of the table. The change is applied to a setup in which the bar is shown, so a row that
// expects it hidden names the condition that hides it.
struct ShownCase {
    const char* name;
    std::function<void(Environment&, PlayerState&)> change;
    bool shown;
};

class ProgressBarShown : public testing::TestWithParam<ShownCase> {};

TEST_P(ProgressBarShown, DrawsNothingAndTakesNoSpaceUnlessEverythingHolds)
{
    PlayerState state = song(180, 40, true);
    Environment env = at(songStart);
    // Must run before the bar is built from the state two lines on, or a change to the track would
    // come too late.
    GetParam().change(env, state);
    const ProgressBar bar{state, std::nullopt, 200, ProgressBar::Style::full};
    // The answer of isShown and the space really taken are checked together, because a caller that
    // asks first must get the same result as the layout.
    EXPECT_EQ(bar.isShown(env), GetParam().shown);
    const double height = heightTaken(View(bar), env);
    if (GetParam().shown) EXPECT_GT(height, 10);
    else EXPECT_EQ(height, 0);
}

// The names become part of the test names, where gtest accepts letters, digits and underscores, so
// they are written without spaces.
INSTANTIATE_TEST_SUITE_P(
    Conditions, ProgressBarShown,
    testing::Values(ShownCase{"everythingHolds", [](Environment&, PlayerState&) {}, true},
                    ShownCase{"progressOff",
                              [](Environment& env, PlayerState&) {
                                  DeckCustomization::Options o;
                                  o.showsProgress = false;
                                  env.set(deckOptions, o);
                              },
                              false},
                    ShownCase{"nothingElseShown",
                              [](Environment& env, PlayerState&) {
                                  DeckCustomization::Options o;
                                  // Both are turned off in this row. A bar without song text or
                                  // controls around it is left out although the progress option
                                  // itself is still on.
                                  o.trackText = TrackTextStyle::none;
                                  o.controls = ControlsStyle::off;
                                  env.set(deckOptions, o);
                              },
                              false},
                    ShownCase{"songHidden", [](Environment& env, PlayerState&) { env.set(showsSong, false); }, false},
                    ShownCase{"hostNotRunning", [](Environment& env, PlayerState&) { env.set(isHostRunning, false); }, false},
                    ShownCase{"noTrack", [](Environment&, PlayerState& s) { s.trackID.reset(); }, false},
                    // A loaded track always shows the plain scene, whatever the user staged.
                    ShownCase{"sceneWhilePlaying",
                              [](Environment& env, PlayerState&) {
                                  RestingScene scene;
                                  scene.lighting = RestingScene::Lighting::neon;
                                  env.set(restingScene, scene);
                              },
                              true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgressBarReading, ProjectsToTheTimelineDateAndClampsIntoTheSong)
{
    // Recorded at 10 and read 30 seconds later, the song stands at 40 of 180, with 140 left.
    const ProgressBar playing{song(180, 10, true), std::nullopt, 200, ProgressBar::Style::full};
    const auto r = playing.reading(at(songStart + 30), songStart);
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->position, 40);
    EXPECT_DOUBLE_EQ(r->fraction, 40.0 / 180);
    EXPECT_EQ(r->elapsed, 40);
    EXPECT_EQ(r->remaining, 140);
    // Without a timeline date the bar reads at `now`.
    EXPECT_DOUBLE_EQ(playing.reading(Environment(), songStart + 5)->position, 15);

    // A paused position of 500 is held at the song's end. Elapsed time is given in whole seconds,
    // so 180.6 reads as 180, and the remaining time is 0 rather than negative.
    const ProgressBar pastTheEnd{song(180.6, 500, false), std::nullopt, 200, ProgressBar::Style::full};
    const auto end = pastTheEnd.reading(at(songStart + 30), songStart);
    EXPECT_DOUBLE_EQ(end->fraction, 1);
    EXPECT_EQ(end->elapsed, 180);
    EXPECT_EQ(end->remaining, 0);
    EXPECT_EQ(minuteSecondText(end->remaining), "0:00");

    // −20 plus the 5 seconds played is still −15, which is held at the start of the song.
    const ProgressBar beforeStart{song(180, -20, true), std::nullopt, 200, ProgressBar::Style::full};
    EXPECT_DOUBLE_EQ(beforeStart.reading(at(songStart + 5), songStart)->fraction, 0);
}

TEST(ProgressBarReading, NoProgressWithoutAFinitePositiveDuration)
{
    // None of these can be divided by to get a useful fraction. NaN needs care because it fails
    // every ordering comparison, including "duration <= 0".
    for (double duration : {0.0, -3.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        const ProgressBar bar{song(duration, 10, true), std::nullopt, 200, ProgressBar::Style::full};
        EXPECT_FALSE(bar.reading(at(songStart), songStart)) << duration;
    }
    PlayerState none = song(180, 10, true);
    none.progress.reset();
    EXPECT_FALSE((ProgressBar{none, std::nullopt, 200, ProgressBar::Style::full}.reading(at(songStart), songStart)));
}

TEST(ProgressBarReading, StillTextsStopAtNinetyNineHours)
{
    // The limit is 99 h 59 min 59 s, or 359,999 seconds. 360,500 elapsed is cut to it, while
    // 720,000 − 360,500 = 359,500 remaining is under it and stays. The two are limited separately,
    // so together they need not add up to the duration.
    const ProgressBar longSong{song(720000, 360500, false), std::nullopt, 200, ProgressBar::Style::full};
    const auto r = longSong.reading(at(songStart), songStart);
    EXPECT_EQ(r->elapsed, 359999);
    EXPECT_EQ(r->remaining, 359500);
    // There is no hours part: 5999 × 60 + 59 = 359,999.
    EXPECT_EQ(minuteSecondText(r->elapsed), "5999:59");

    const ProgressBar started{song(720000, 0, false), std::nullopt, 200, ProgressBar::Style::full};
    EXPECT_EQ(started.reading(at(songStart), songStart)->remaining, 359999);
    EXPECT_EQ(minuteSecondText(65), "1:05");
}

// Without a song there is no empty track either; a song without progress shows the empty track.
TEST(ProgressBarDrawing, EmptyTrackAtFullWidthWithoutProgress)
{
    PlayerState noProgress = song(180, 0, true);
    noProgress.progress.reset();
    Environment env = at(songStart);
    // Seek intents are supplied, so the missing zones and the missing accessibility element below
    // can be due to the missing progress alone.
    env.set(seekIntents, std::optional<SeekIntents>(jumpIntents()));
    const View bar(ProgressBar{noProgress, themetest::palette(), 200, ProgressBar::Style::full});
    const ViewLayout layout = ViewLayout::make(bar, {200, 3}, 4, env);
    EXPECT_DOUBLE_EQ(layout.rootFrame().height(), 3) << "the track alone, no texts under it";
    EXPECT_FALSE(layout.hitTest({100, 1.5})) << "no seek zones";
    EXPECT_TRUE(layout.accessibilityElements().empty());
    const QImage image = layout.render();
    // Samples near both ends show that the empty track spans the whole width.
    EXPECT_GT(recordtest::pixelAt(image, 2, 1.5).alpha(), 0);
    EXPECT_GT(recordtest::pixelAt(image, 198, 1.5).alpha(), 0);
}

TEST(ProgressBarDrawing, FillCoversThePlayedShare)
{
    // White fill over a red track; the bar a quarter of the way into the song.
    Theme::Palette palette = themetest::palette();
    // Green tells the two apart: full in the white fill, none in the red track. The played share
    // ends at 50 ÷ 200 × 200 = 50 points, and the samples lie at 40 and 60.
    palette.controls = Color::white();
    palette.secondaryControls = Color::rgb(1, 0, 0);
    const View bar(ProgressBar{song(200, 50, false), palette, 200, ProgressBar::Style::thin});
    const QImage image = recordtest::draw(bar, {200, 2}, 4, at(songStart));
    const QColor played = recordtest::pixelAt(image, 40, 1);
    const QColor left = recordtest::pixelAt(image, 60, 1);
    EXPECT_GT(played.green(), 240);
    EXPECT_GT(played.alpha(), 245);
    EXPECT_GT(left.red(), 240);
    EXPECT_LT(left.green(), 10);
    // 0.35 × 255 is about 89. Drawn twice over itself the track would reach about 147, far outside
    // the margin of 3.
    EXPECT_NEAR(left.alpha(), 0.35 * 255, 3) << "the track is drawn at 0.35 opacity once";
}

TEST(ProgressBarDrawing, VibrantTrackIsWhiteAtSixTenthsOfItsOpacity)
{
    Environment env = at(songStart);
    env.set(widgetRenderingMode, WidgetRenderingMode::vibrant);
    const ProgressBar bar{song(200, 50, false), themetest::palette(), 200, ProgressBar::Style::full};
    const ProgressBar::Colors c = bar.colors(env);
    // A palette is passed to the bar, yet in the vibrant mode the colours must be white and not
    // the theme's.
    EXPECT_EQ(c.fill, Color::white());
    EXPECT_EQ(c.text, Color::white().opacity(0.6));
    const QImage image = recordtest::draw(View(bar).frame(200, 20, Alignment::top()), {200, 20}, 4, env);
    const QColor track = recordtest::pixelAt(image, 150, 1.5);
    EXPECT_GT(track.red(), 245);
    // The two opacities multiply: 0.6 × 0.35 × 255 is about 54.
    EXPECT_NEAR(track.alpha(), 0.6 * 0.35 * 255, 3);
    EXPECT_GT(recordtest::pixelAt(image, 20, 1.5).alpha(), 245) << "the fill";
}

TEST(ProgressBarLive, TicksWhileThePlayingSongMovesWhetherTheRecordTurnsOrNot)
{
    using C = ProgressBar::LiveConditions;
    // Playing is the one flag set, and the defaults of the others must then be enough for ticking.
    // Each case below changes one flag from this start, so a failure names the condition
    // responsible.
    const auto playing = [] {
        C c;
        c.isPlaying = true;
        return c;
    };
    struct Case {
        const char* what;
        std::function<void(C&)> change;
        bool live;
    } cases[] = {
        {"playing", [](C&) {}, true},
        {"paused", [](C& c) { c.isPlaying = false; }, false},
        {"a host that shows a moment", [](C& c) { c.movesLive = false; }, false},
        {"held still", [](C& c) { c.holdsStill = true; }, false},
        {"the vibrant look", [](C& c) { c.isVibrant = true; }, false},
    };
    for (const Case& k : cases) {
        C c = playing();
        k.change(c);
        EXPECT_EQ(ProgressBar::ticksLive(c), k.live) << k.what;
    }
}

// Live texts change with the frame's date without a new drawing; still texts stay as drawn.
TEST(ProgressBarLive, LiveTimesMoveWithTheFrameDateStillTimesStay)
{
    const View bar(ProgressBar{song(180, 10, true), std::nullopt, 200, ProgressBar::Style::full});
    auto timesAt = [&](bool heldStill, Date frame) {
        Environment env;
        env.set(holdsRecordStill, heldStill);
        // The timeline date stays the same in all four renderings and just the frame date moves. A
        // difference in the image can therefore come only from texts that tick by themselves.
        env.set(timelineDate, std::optional<Date>(songStart));
        // At scale 2 the image is 400 × 60. Leaving out the top 10 rows, 5 points, removes the
        // 3-point track, so the comparison is about the time texts and not the fill.
        return render(bar.frame(200, 30, Alignment::top()), {200, 30}, 2, env, frame).copy(0, 10, 400, 50);
    };
    EXPECT_NE(timesAt(false, songStart), timesAt(false, songStart + 7));
    EXPECT_EQ(timesAt(true, songStart), timesAt(true, songStart + 7));
}

TEST(ProgressBarSeek, TenZonesCarryTheirFractionsLeftToRight)
{
    Environment env = at(songStart);
    env.set(seekIntents, std::optional<SeekIntents>(jumpIntents()));
    for (ProgressBar::Style style : {ProgressBar::Style::full, ProgressBar::Style::thin, ProgressBar::Style::line}) {
        const View bar(ProgressBar{song(180, 40, true), std::nullopt, 300, style});
        const ViewLayout layout = ViewLayout::make(bar.frame(300, 40, Alignment::top()), {300, 40}, 1, env);
        const double y = ProgressBar::trackHeight(style) / 2;
        for (int n = 0; n < 10; ++n) {
            // Over 300 points each zone is 30 wide, and this is its middle. Zone 3 is hit at 105
            // and must carry 0.05 + 0.3 = 0.35, the middle of its share of the song.
            const auto hit = layout.hitTest({30.0 * n + 15, y});
            ASSERT_TRUE(hit && hit->intent) << n;
            EXPECT_EQ(hit->intent->type, "JumpInSong");
            EXPECT_NEAR(hit->intent->parameters.value("fraction").toDouble(), 0.05 + 0.1 * n, 1e-12);
            EXPECT_DOUBLE_EQ(hit->frame.height(), ProgressBar::seekStripHeight(style));
        }
        // The strip reaches as far above and below the track as its style says.
        const double top = ProgressBar::seekStripOffset(style);
        // The strip may begin above the bar, at a negative offset. The sample is then taken just
        // inside the top of the layout instead, where a point can still be hit.
        EXPECT_TRUE(layout.hitTest({150, std::max(0.0, top) + 0.1}));
        EXPECT_FALSE(layout.hitTest({150, top + ProgressBar::seekStripHeight(style) + 0.5}));
    }
    EXPECT_DOUBLE_EQ(ProgressBar::seekStripHeight(ProgressBar::Style::thin), 9);
    EXPECT_DOUBLE_EQ(ProgressBar::seekStripOffset(ProgressBar::Style::line), -5.75);
}

TEST(ProgressBarSeek, OneAccessibilityElementWithTwoSteps)
{
    Environment env = at(songStart + 30);
    const View bar(ProgressBar{song(180, 10, true), std::nullopt, 200, ProgressBar::Style::full});
    // Without intents there is nothing a person could do with the bar, so it stays out of the
    // accessibility tree even though it is drawn.
    EXPECT_TRUE(ViewLayout::make(bar, {200, 30}, 1, env).accessibilityElements().empty()) << "no intents, nothing to say";

    env.set(seekIntents, std::optional<SeekIntents>(jumpIntents()));
    const auto elements = ViewLayout::make(bar, {200, 30}, 1, env).accessibilityElements();
    // The ten zones must not turn into ten elements. The count is asserted because the lines below
    // read the element by index.
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].label, "Song position");
    // Uses the projected position: 10 plus the 30 seconds since it was recorded, of 180.
    EXPECT_EQ(elements[0].value, "0:40 of 3:00");
    ASSERT_EQ(elements[0].actions.size(), 2u);
    EXPECT_EQ(elements[0].actions[0].name, "Forward 5%");
    EXPECT_EQ(elements[0].actions[0].intent->parameters.value("forward").toBool(), true);
    EXPECT_EQ(elements[0].actions[1].name, "Back 5%");
    EXPECT_EQ(elements[0].actions[1].intent->parameters.value("forward").toBool(), false);
}

TEST(ProgressBarThemes, ThinAndCassetteSets)
{
    // A change to either set alters how themes are drawn. The count catches an addition or
    // removal, which then has to be made here as well.
    EXPECT_EQ(ProgressBar::thinThemeIDs().size(), 11);
    EXPECT_TRUE(ProgressBar::thinThemeIDs().contains("radiogram58"));
    EXPECT_EQ(ProgressBar::cassetteIDs(), QSet<QString>{"silverClassic"});
}

}  // namespace

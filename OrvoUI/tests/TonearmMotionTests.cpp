/*
 * Checks where the tonearm stands: its angle, the carriage travel used for the larger deck, and
 * the share of the song that both are worked out from. A table of cases runs one player state and
 * one set of options through all of these at a fixed instant, and separate tests cover singles,
 * timeline dates and defaults. The final tests cover the arm's animation curve and the pairing of
 * gradient colours with positions.
 */
#include "Surfaces/RestingMat.h"
#include "Arm/TonearmMotion.h"

#include <gtest/gtest.h>

namespace {

// Used both as the progress's own time and as the time asked about, so no playing time is added
// and the share equals the one in the case.
const Date now = Date(800000000);

struct ArmCase {
    const char* name;
    bool playing;
    bool small;
    bool single;  // the song is a single and the options draw singles as seven-inch records
    LabelSize label;
    bool moves;
    std::optional<double> played;  // share of the song at `now`; none: no progress
    // The stored position, as a share of the sweep. It is used while playing when the song has no
    // progress.
    std::optional<double> armPosition;
    double angle;
    // Not compared for small decks, so the value in those rows has no effect.
    double travel;
};

PlayerState state(const ArmCase& c)
{
    PlayerState s;
    s.trackID = QStringLiteral("t");
    s.isPlaying = c.playing;
    s.isSingle = c.single;
    // The song lasts 200 seconds, so a share of 0.5 means 100 seconds played. With no share the
    // progress stays unset, which lets the stored position apply.
    if (c.played) s.progress = TrackProgress{200, 200 * *c.played, now};
    return s;
}

DeckCustomization::Options options(const ArmCase& c)
{
    DeckCustomization::Options o;
    o.labelSize = c.label;
    o.sevenInch = c.single;
    o.armPosition = c.armPosition;
    return o;
}

class ArmPose : public testing::TestWithParam<ArmCase> {};

TEST_P(ArmPose, AngleAndCarriageFollowTheSong)
{
    const ArmCase& c = GetParam();
    const PlayerState s = state(c);
    const DeckCustomization::Options o = options(c);
    const TonearmMotion motion{s, o, c.small, c.moves, std::nullopt};
    EXPECT_NEAR(motion.armAngle(now), c.angle, 1e-9);
    // The travel is taken from the same shown fraction as the angle, so arm and carriage are
    // checked at the same point of the song.
    if (!c.small) {
        EXPECT_NEAR(carriageTravel(s, o, motion.shownFraction(now)), c.travel, 1e-9);
    }
}

constexpr auto standard = LabelSize::standard;
constexpr auto large = LabelSize::large;
const double largeEnd = 31 + (-2 - 31) * (153.0 / 178.0);

// The standard sweep runs from -3.7 to 14.1 degrees, 17.8 in all, so halfway is -3.7 + 8.9 = 5.2.
// The carriage goes from 34 + 31 = 65 to 34 - 2 = 32, halfway 48.5. A single's sweep starts beyond
// 0, so its parked arm rests at 10.7. Stored positions outside 0 to 1 stop at the nearer end, and
// one that is not a number counts as the start.
INSTANTIATE_TEST_SUITE_P(
    Poses, ArmPose,
    testing::Values(
        // Paused: parked whatever the progress and the stored position.
        ArmCase{"paused", false, false, false, standard, true, 0.5, 0.3, -20, 74},
        ArmCase{"pausedSmall", false, true, false, standard, true, 0.5, 0.3, -14, 74},
        // Playing but not following: where the sweep passes 0, or at the sweep's nearer end.
        ArmCase{"parkedLP", true, false, false, standard, false, 0.5, std::nullopt, 0, 34},
        ArmCase{"parkedSingle", true, false, true, standard, false, 0.5, std::nullopt, 10.7, 34},
        ArmCase{"parkedSmallSingle", true, true, true, standard, false, 0.5, std::nullopt, 14, 0},
        // Following a song half played.
        ArmCase{"halfway", true, false, false, standard, true, 0.5, std::nullopt, 5.2, 34 + 14.5},
        ArmCase{"halfwayLargeLabel", true, false, false, large, true, 0.5, std::nullopt, -3.7 + 17.8 * (153.0 / 178.0) * 0.5,
                34 + 31 + (largeEnd - 31) * 0.5},
        ArmCase{"halfwaySmall", true, true, false, large, true, 0.5, std::nullopt, -3.7 + 14.2 * 0.5, 0},
        // Start and end of the song.
        ArmCase{"songStart", true, false, false, standard, true, 0.0, std::nullopt, -3.7, 65},
        ArmCase{"songEnd", true, false, false, standard, true, 1.0, std::nullopt, 14.1, 32},
        ArmCase{"singleEnd", true, false, true, standard, true, 1.0, std::nullopt, 15.9, 29},
        // Without progress the stored position holds, clamped to the sweep.
        ArmCase{"noProgressStored", true, false, false, standard, true, std::nullopt, 0.5, 5.2, 34 + 14.5},
        ArmCase{"storedBeyondEnd", true, false, false, standard, false, std::nullopt, 1.5, 14.1, 32},
        ArmCase{"storedBeforeStart", true, false, false, standard, false, std::nullopt, -0.2, -3.7, 65},
        ArmCase{"storedNotANumber", true, false, false, standard, false, std::nullopt, std::nan(""), -3.7, 65}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArmPose, HalfwayFiguresOfTheSweep)
{
    PlayerState s;
    s.isPlaying = true;
    s.progress = TrackProgress{240, 120, now};
    DeckCustomization::Options o;
    EXPECT_NEAR((TonearmMotion{s, o, false, true, std::nullopt}.armAngle(now)), 5.2, 1e-9);
    o.labelSize = LabelSize::large;
    // The large label shortens the sweep to 17.8 * 153 / 178 = 15.3 degrees, so halfway is -3.7 +
    // 7.65 = 3.95.
    EXPECT_NEAR((TonearmMotion{s, o, false, true, std::nullopt}.armAngle(now)), 3.95, 0.005);
}

TEST(ArmPose, SevenInchOptionAloneIsNoSingle)
{
    PlayerState s;
    s.isPlaying = true;
    DeckCustomization::Options o;
    o.sevenInch = true;
    // Unknown and false must both give the full-size record's parked angle of 0, not the single's
    // 10.7.
    s.isSingle = std::nullopt;
    EXPECT_NEAR((TonearmMotion{s, o, false, false, std::nullopt}.armAngle(now)), 0, 1e-9);
    s.isSingle = false;
    EXPECT_NEAR((TonearmMotion{s, o, false, false, std::nullopt}.armAngle(now)), 0, 1e-9);
    EXPECT_NEAR(carriageTravel(s, o, std::nullopt), 34, 1e-9);
}

TEST(ArmPose, FractionIsTakenAtTheTimelineDate)
{
    PlayerState s;
    s.isPlaying = true;
    s.progress = TrackProgress{100, 0, now};
    const DeckCustomization::Options o;
    // No timeline date: the current date.
    EXPECT_NEAR(*(TonearmMotion{s, o, false, true, std::nullopt}.shownFraction(now + 25)), 0.25, 1e-9);
    // An entry's date, tomorrow: the song is over.
    EXPECT_NEAR(*(TonearmMotion{s, o, false, true, now + 86400}.shownFraction(now)), 1.0, 1e-9);
    // Not following, or paused: no fraction at all.
    EXPECT_FALSE((TonearmMotion{s, o, false, false, now + 10}.shownFraction(now)).has_value());
    s.isPlaying = false;
    EXPECT_FALSE((TonearmMotion{s, o, false, true, now + 10}.shownFraction(now)).has_value());
}

TEST(ArmPose, EnvironmentDefaultsLeaveTheArmStill)
{
    const views::Environment env;
    // A deck drawn without any setup must hold its arm still, so following the song has to be
    // switched on explicitly.
    EXPECT_FALSE(env[movesTonearm]);
    EXPECT_FALSE(env[timelineDate].has_value());
}

TEST(TonearmAnimation, EasesOutOverFourTenthsOfASecond)
{
    const views::Animation& a = tonearmAnimation();
    // Both calls return the same object, so the reference stays usable after the call.
    EXPECT_EQ(&a, &tonearmAnimation());
    EXPECT_EQ(a.curve(), views::UnitCurve::easeOut());
    EXPECT_DOUBLE_EQ(a.duration(), 0.4);
    EXPECT_FALSE(a.repeatsForever());
    EXPECT_DOUBLE_EQ(a.fraction(0), 0);
    // Ease-out: past the straight line halfway through, done at 0.4 s.
    EXPECT_GT(a.fraction(0.2), 0.5);
    // 0.2 of 0.4 seconds is half the duration, so the curve is read at 0.5.
    EXPECT_DOUBLE_EQ(a.fraction(0.2), views::UnitCurve::easeOut().value(0.5));
    EXPECT_TRUE(a.isFinished(0.4));
    // Past the end the fraction stays at 1 instead of overshooting.
    EXPECT_DOUBLE_EQ(a.fraction(0.5), 1);
}

TEST(GradientStops, PairAsManyAsTheShorterList)
{
    using views::Color;
    // Three colours meet two positions, so blue has no partner and is dropped. Below, the surplus
    // is on the other side, and an empty list gives no stops.
    const auto stops = gradientStops({Color::red(), Color::green(), Color::blue()}, {0, 0.45}).stops;
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[1].color, Color::green());
    EXPECT_EQ(stops[1].location, 0.45);
    EXPECT_EQ(gradientStops({Color::red()}, {0, 0.45, 1}).stops.size(), 1u);
    EXPECT_TRUE(gradientStops({}, {0, 1}).stops.empty());
}

}  // namespace

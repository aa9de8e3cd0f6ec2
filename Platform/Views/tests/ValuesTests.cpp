// The value types under the views: environment, colours, paths.

#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace views;

namespace {

const EnvironmentKey<int> level{5};
const EnvironmentKey<QString> name{QStringLiteral("none")};

TEST(Environment, KeysReadTheirDefaultUntilSet)
{
    Environment env;
    EXPECT_EQ(env[level], 5);
    const Environment set = env.setting(level, 9);
    EXPECT_EQ(set[level], 9);
    EXPECT_EQ(env[level], 5);  // the original is untouched
    EXPECT_EQ(set.setting(level, 2)[level], 2);
    EXPECT_EQ(set[name], "none");
    EXPECT_EQ(env[displayScale], 1.0);
    EXPECT_EQ(env[widgetRenderingMode], WidgetRenderingMode::fullColor);
}

TEST(Environment, ComparesByValue)
{
    const Environment a = Environment().setting(level, 3).setting(name, QStringLiteral("x"));
    const Environment b = Environment().setting(name, QStringLiteral("x")).setting(level, 3);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == b.setting(level, 4));
    // Setting a key to its default is the same as leaving it unset.
    EXPECT_TRUE(Environment().setting(level, 5) == Environment());
    EXPECT_FALSE(Environment().setting(level, 6) == Environment());
    // A later setting hides an earlier one.
    EXPECT_TRUE(a.setting(level, 7).setting(level, 3) == a);
}

TEST(Color, OpacityMultiplies)
{
    EXPECT_DOUBLE_EQ(Color::red().opacity(0.5).opacity(0.5).resolve().opacity, 0.25);
    EXPECT_DOUBLE_EQ(Color::white(0.06).resolve().red, 0.06);
    EXPECT_EQ(Color::rgb255(255, 128, 0).toQColor(), QColor(255, 128, 0));
}

TEST(Color, MixesPerceptually)
{
    // Halfway between black and white in OKLab is a darker grey than halfway in sRGB.
    const ResolvedColor mid = Color::black().mix(Color::white(), 0.5).resolve();
    EXPECT_NEAR(mid.red, 0.389, 0.01);
    EXPECT_NEAR(mid.green, mid.red, 1e-6);
    EXPECT_EQ(Color::red().mix(Color::blue(), 0).resolve(), Color::red().resolve());
    EXPECT_NEAR(Color::red().mix(Color::blue(), 1).resolve().blue, Color::blue().resolve().blue, 1e-6);
    // A transparent end adds no colour of its own.
    const ResolvedColor fading = Color::red().mix(Color::clear(), 0.5).resolve();
    EXPECT_NEAR(fading.red, Color::red().resolve().red, 1e-3);
    EXPECT_NEAR(fading.opacity, 0.5, 1e-9);
}

TEST(Color, ReadsAndBuildsHSB)
{
    const ResolvedColor green = Color::hsb(1.0 / 3, 1, 1).resolve();
    EXPECT_NEAR(green.green, 1, 1e-9);
    EXPECT_NEAR(green.red, 0, 1e-9);
    const HSB blue = Color::rgb(0, 0, 1).hsb();
    EXPECT_NEAR(blue.hue, 2.0 / 3, 1e-9);
    EXPECT_NEAR(blue.saturation, 1, 1e-9);
    const HSB back = Color::hsb(0.1, 0.4, 0.7, 0.5).hsb();
    EXPECT_NEAR(back.hue, 0.1, 1e-9);
    EXPECT_NEAR(back.saturation, 0.4, 1e-9);
    EXPECT_NEAR(back.brightness, 0.7, 1e-9);
    EXPECT_NEAR(back.opacity, 0.5, 1e-9);
}

TEST(Color, SemanticColoursFollowTheScheme)
{
    const Environment dark = Environment().setting(colorScheme, ColorScheme::dark);
    EXPECT_EQ(Color::primary().resolve().red, 0);
    EXPECT_EQ(Color::primary().resolve(dark).red, 1);
    EXPECT_LT(Color::secondary().resolve().opacity, 1);
    EXPECT_DOUBLE_EQ(Color::secondary().opacity(0.5).resolve().opacity, Color::secondary().resolve().opacity * 0.5);
}

TEST(Path, TrimsByLengthAcrossSubpaths)
{
    // Two 10-point lines: the middle half is the end of the first and the start of the second.
    const Path twoLines = Path().move({0, 0}).line({10, 0}).move({0, 10}).line({10, 10});
    const QPainterPath mid = twoLines.trimmed(0.25, 0.75).qpath();
    EXPECT_EQ(mid.elementCount(), 4);
    EXPECT_EQ(QPointF(mid.elementAt(0)), QPointF(5, 0));
    EXPECT_EQ(QPointF(mid.elementAt(1)), QPointF(10, 0));
    EXPECT_EQ(QPointF(mid.elementAt(2)), QPointF(0, 10));
    EXPECT_EQ(QPointF(mid.elementAt(3)), QPointF(5, 10));
    EXPECT_TRUE(twoLines.trimmed(0.6, 0.4).isEmpty());

    // Half a circle of radius 10 ends at its leftmost point, having passed the bottom.
    const QPainterPath half = Path::ellipse({0, 0, 20, 20}).trimmed(0, 0.5).qpath();
    EXPECT_NEAR(half.currentPosition().x(), 0, 0.05);
    EXPECT_NEAR(half.currentPosition().y(), 10, 0.05);
    EXPECT_NEAR(half.pointAtPercent(0.5).y(), 20, 0.1);
    EXPECT_NEAR(half.length(), 10 * M_PI, 0.1);
}

}  // namespace

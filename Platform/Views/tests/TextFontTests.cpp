#include "Text/Font.h"
#include "Text/FontSubstitution.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>

using views::Font;
using views::FontDesign;
using views::FontWeight;

namespace {

// One row of the table: a requested name, the family that must be drawn for it, and the weight
// that must be resolved from the name alone.
struct SubstitutionCase {
    // Either a family name with spaces, or a joined name with its style after a hyphen.
    const char* name;
    const char* family;  // the installed stand-in
    FontWeight weight;
};

// Needs no set-up of its own; it exists to carry the table row to the test.
class TextFontSubstitution : public testing::TestWithParam<SubstitutionCase> {};

// Each name the drawing uses is drawn by its stand-in, in the weight the name or the caller asks for.
TEST_P(TextFontSubstitution, NameIsDrawnByItsStandIn)
{
    const SubstitutionCase c = GetParam();
    // Without this stop, a font missing from the machine would look like a wrong substitution
    // further down.
    ASSERT_TRUE(QFontDatabase::hasFamily(QString::fromLatin1(c.family)))
        << c.family << " is not installed: scripts/install-deps installs it";
    const Font font = Font::custom(QString::fromLatin1(c.name), 14);
    // Qt names the foundry too ("Nimbus Sans [urw]") when two foundries share a family name.
    const QString family = QFontInfo(font.toQFont()).family().section(QStringLiteral(" ["), 0, 0);
    // The part from " [" onwards has been cut off, so "Nimbus Sans [urw]" compares equal to
    // "Nimbus Sans".
    EXPECT_EQ(family, QString::fromLatin1(c.family));
    // No weight is passed to custom, so it has to come from the name: "AvenirNext-DemiBold" gives
    // semibold and plain "Avenir Next" gives regular. This is the weight asked for, not the face
    // Qt found.
    EXPECT_EQ(font.resolvedWeight(), c.weight);
}

// The rows mix spellings on purpose of coverage: "Arial Rounded MT Bold" carries its style after a
// space instead of a hyphen, and "Reenie Beanie" and "ReenieBeanie" must reach the same family.
INSTANTIATE_TEST_SUITE_P(
    MacFamilies, TextFontSubstitution,
    testing::Values(SubstitutionCase{"Avenir Next", "Lato", FontWeight::regular},
                    SubstitutionCase{"AvenirNext-DemiBold", "Lato", FontWeight::semibold},
                    SubstitutionCase{"DINAlternate-Bold", "Roboto", FontWeight::bold},
                    SubstitutionCase{"DIN Condensed", "OSP-DIN", FontWeight::regular},
                    SubstitutionCase{"DINCondensed-Bold", "OSP-DIN", FontWeight::bold},
                    SubstitutionCase{"Helvetica Neue", "Nimbus Sans", FontWeight::regular},
                    SubstitutionCase{"Futura-Bold", "League Spartan", FontWeight::bold},
                    SubstitutionCase{"GillSans-SemiBold", "Gillius ADF", FontWeight::semibold},
                    SubstitutionCase{"Optima", "Linux Biolinum O", FontWeight::regular},
                    SubstitutionCase{"Menlo-Bold", "DejaVu Sans Mono", FontWeight::bold},
                    SubstitutionCase{"Didot-Bold", "GFS Didot", FontWeight::bold},
                    SubstitutionCase{"Baskerville-SemiBold", "Baskervald ADF Std", FontWeight::semibold},
                    SubstitutionCase{"American Typewriter", "GNUTypewriter", FontWeight::regular},
                    SubstitutionCase{"Arial Rounded MT Bold", "Quicksand", FontWeight::bold},
                    SubstitutionCase{"Hiragino Sans", "Noto Sans CJK JP", FontWeight::regular},
                    SubstitutionCase{"PingFang SC", "Noto Sans CJK SC", FontWeight::regular},
                    SubstitutionCase{"Reenie Beanie", "Breip", FontWeight::regular},
                    SubstitutionCase{"ReenieBeanie", "Breip", FontWeight::regular},
                    SubstitutionCase{"BradleyHandITCTT-Bold", "Kaushan Script", FontWeight::bold},
                    SubstitutionCase{"SnellRoundhand", "Dancing Script", FontWeight::regular}));

TEST(TextFont, SystemDesignsUseTheirOwnFaces)
{
    // QFontInfo is used because a QFont merely repeats the family it was asked for, even when Qt
    // draws with another.
    EXPECT_EQ(QFontInfo(Font::system(13).toQFont()).family(), QStringLiteral("Inter"));
    EXPECT_EQ(QFontInfo(Font::system(13, FontWeight::regular, FontDesign::serif).toQFont()).family(),
              QStringLiteral("Noto Serif"));
    EXPECT_EQ(QFontInfo(Font::system(13, FontWeight::regular, FontDesign::rounded).toQFont()).family(),
              QStringLiteral("Quicksand"));
    const QFontInfo mono(Font::system(13, FontWeight::semibold, FontDesign::monospaced).toQFont());
    EXPECT_EQ(mono.family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_TRUE(mono.fixedPitch());
}

TEST(TextFont, UnknownNameFallsBackToTheSystemFont)
{
    // The style is read from the name even though the family is unknown, so the fallback is the
    // system family in bold.
    const Font font = Font::custom(QStringLiteral("No Such Typeface-Bold"), 12);
    EXPECT_EQ(font.families(), Font::system(12).families());
    EXPECT_EQ(font.resolvedWeight(), FontWeight::bold);
    EXPECT_EQ(QFontInfo(font.toQFont()).family(), QStringLiteral("Inter"));
    // An empty name must still yield a family to draw with.
    EXPECT_FALSE(Font::custom(QString(), 12).families().isEmpty());
}

TEST(TextFont, InstalledFamilyOfTheSameNameWins)
{
    EXPECT_EQ(Font::custom(QStringLiteral("DejaVu Serif"), 12).families().front(), QStringLiteral("DejaVu Serif"));
    // A family name that ends in something other than a style is kept whole.
    EXPECT_EQ(Font::custom(QStringLiteral("OSP-DIN"), 12).families().front(), QStringLiteral("OSP-DIN"));
}

TEST(TextFont, ExplicitWeightBeatsTheNamedStyle)
{
    // The name alone would give bold; the later call to weight replaces it.
    EXPECT_EQ(Font::custom(QStringLiteral("Futura-Bold"), 10).weight(FontWeight::light).resolvedWeight(), FontWeight::light);
    // One suffix sets two properties, so "BoldItalic" must give both the slant and the weight.
    EXPECT_TRUE(Font::custom(QStringLiteral("Optima-BoldItalic"), 10).isItalic());
    EXPECT_EQ(Font::custom(QStringLiteral("Optima-BoldItalic"), 10).resolvedWeight(), FontWeight::bold);
}

TEST(TextFont, TextStylesTakeSizeAndWeightFromTheTable)
{
    // The sizes form a strictly falling ladder from largeTitle to subheadline, with headline level
    // with body and set apart by its weight.
    EXPECT_GT(Font::largeTitle().size(), Font::title().size());
    EXPECT_GT(Font::title().size(), Font::title2().size());
    EXPECT_GT(Font::title2().size(), Font::title3().size());
    EXPECT_GT(Font::title3().size(), Font::body().size());
    EXPECT_GT(Font::body().size(), Font::subheadline().size());
    EXPECT_EQ(Font::headline().size(), Font::body().size());
    EXPECT_EQ(Font::headline().resolvedWeight(), Font::metrics(views::TextStyle::headline).weight);
    // Comparing with the table would also pass if the table said regular, so that is ruled out
    // separately.
    EXPECT_NE(Font::headline().resolvedWeight(), FontWeight::regular);
    EXPECT_EQ(Font(), Font::body());
    // A style made bigger keeps the style's own weight.
    EXPECT_EQ(Font::headline().withSize(20).resolvedWeight(), Font::headline().resolvedWeight());
    // An explicit weight replaces the style's own, as it does for named fonts.
    EXPECT_EQ(Font::title2().weight(FontWeight::semibold).resolvedWeight(), FontWeight::semibold);
}

TEST(TextFont, QtFontIsInWholePixelsOfTheScaledSize)
{
    const QFont f = Font::system(5.194, FontWeight::bold).toQFont(32);
    // 5.194 * 32 = 166.208, which becomes 166 whole pixels.
    EXPECT_EQ(f.pixelSize(), 166);
    EXPECT_EQ(f.weight(), QFont::Bold);
    // QFont does not accept a pixel size of zero, so a tiny size is raised to 1.
    EXPECT_EQ(Font::system(0.01).toQFont().pixelSize(), 1);
}

}  // namespace

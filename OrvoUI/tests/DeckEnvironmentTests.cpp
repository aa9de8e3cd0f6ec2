/*
 * Checks the defaults and small pure functions that decide how a deck is drawn. An untouched
 * Environment has to read back defaults, and the font, finish and trimming helpers are called with
 * plain values, so nothing is rendered here. Each test builds its own options, and the tests share
 * no state.
 */
#include "Record/DeckEnvironment.h"

#include <gtest/gtest.h>

using namespace views;

namespace {

TEST(DeckEnvironmentTests, DefaultsWithNothingSet)
{
    const Environment env;
    EXPECT_EQ(env[deckOptions], DeckCustomization::Options{});
    EXPECT_TRUE(env[artworkColors].empty());
    EXPECT_EQ(env[columnStyle], ColumnStyle::feature);
    EXPECT_FALSE(env[etchingPreview].has_value());
}

TEST(DeckEnvironmentTests, ColumnStyleRawValues)
{
    // Raw values match by exact spelling, so the near miss "center" gives nullopt instead of
    // falling back to a default. The order of allCases is pinned too.
    EXPECT_EQ(json::fromRawValue<ColumnStyle>(u"centred"), ColumnStyle::centred);
    EXPECT_EQ(json::fromRawValue<ColumnStyle>(u"center"), std::nullopt);
    EXPECT_EQ(json::allCases<ColumnStyle>(), (std::vector<ColumnStyle>{ColumnStyle::closeGaps, ColumnStyle::feature, ColumnStyle::centred}));
    EXPECT_EQ(json::rawValue(ColumnStyle::closeGaps), QStringLiteral("closeGaps"));
}

TEST(DeckEnvironmentTests, SongFonts)
{
    // The deck and own choices yield no font at all, so a caller has to handle an empty result.
    EXPECT_FALSE(font(SongFont::deck, 20, FontWeight::bold));
    EXPECT_FALSE(font(SongFont::own, 20, FontWeight::bold));
    const auto condensed = font(SongFont::condensed, 20, FontWeight::bold);
    ASSERT_TRUE(condensed);
    EXPECT_EQ(condensed->customName(), QStringLiteral("DIN Condensed"));
    // Some faces rescale the requested size: condensed takes 20 to 23 (1.15 times) and mono takes
    // 20 to 17.6 (0.88 times).
    EXPECT_DOUBLE_EQ(condensed->size(), 23);
    EXPECT_EQ(condensed->resolvedWeight(), FontWeight::bold);
    const auto mono = font(SongFont::mono, 20, FontWeight::regular);
    EXPECT_EQ(mono->design(), FontDesign::monospaced);
    EXPECT_DOUBLE_EQ(mono->size(), 17.6);
    EXPECT_EQ(font(SongFont::grotesk, 12, FontWeight::medium)->customName(), QStringLiteral("Avenir Next"));
    EXPECT_EQ(font(SongFont::serif, 12, FontWeight::medium)->design(), FontDesign::serif);
    EXPECT_EQ(font(SongFont::rounded, 12, FontWeight::medium)->design(), FontDesign::rounded);
}

TEST(DeckEnvironmentTests, ShownFinishAndTrimming)
{
    DeckCustomization::Options options;
    options.finish = RecordFinish::pictureDisc;
    QImage cover(4, 4, QImage::Format_ARGB32_Premultiplied);
    cover.fill(Qt::red);
    struct Case {
        RecordFinish finish;
        std::optional<QImage> artwork;
        WidgetRenderingMode mode;
        RecordFinish shown;
    };
    // A picture disc needs a cover and a mode other than accented, otherwise it falls back to
    // classic black; a clear record stays clear in both cases tried.
    const Case cases[] = {
        {RecordFinish::pictureDisc, std::nullopt, WidgetRenderingMode::fullColor, RecordFinish::classicBlack},
        {RecordFinish::pictureDisc, cover, WidgetRenderingMode::accented, RecordFinish::classicBlack},
        {RecordFinish::pictureDisc, cover, WidgetRenderingMode::fullColor, RecordFinish::pictureDisc},
        {RecordFinish::pictureDisc, cover, WidgetRenderingMode::vibrant, RecordFinish::pictureDisc},
        {RecordFinish::clear, std::nullopt, WidgetRenderingMode::fullColor, RecordFinish::clear},
        {RecordFinish::clear, cover, WidgetRenderingMode::accented, RecordFinish::clear},
    };
    for (const Case& k : cases) {
        options.finish = k.finish;
        EXPECT_EQ(shownFinish(options, k.artwork, k.mode), k.shown);
    }

    DeckCustomization::Options trimmed;
    EXPECT_FALSE(isTrimmed(trimmed));
    trimmed.trackText = TrackTextStyle::title;
    EXPECT_TRUE(isTrimmed(trimmed));
    // Reset first, so that the controls alone have to make the deck count as trimmed.
    trimmed = {};
    trimmed.controls = ControlsStyle::off;
    EXPECT_TRUE(isTrimmed(trimmed));
}

}  // namespace

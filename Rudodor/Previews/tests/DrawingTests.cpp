/*
 * Checks how a builder drawing goes from a request to a picture with its parts: how long the parts
 * are waited for, which waiting request draws next, how long the page is kept, and what forgetting
 * drops. The tests ask `previews` for drawings, run time forward with pump() and play the page's
 * side through answerParts(). Answers collects the results in the order of asking, so next() is
 * called once for each request and its entry is read only after pumping.
 */
#include "PreviewsFixture.h"

using namespace previewstest;

namespace {

// An empty entry in `list` can mean "still waiting" or "answered with nothing"; only `answered`
// tells the two apart. The callbacks hold this object's address, so it must stay in place for as
// long as they may be called.
struct Answers {
    std::vector<std::optional<BuilderDrawing>> list;
    auto next()
    {
        list.emplace_back();
        const size_t i = list.size() - 1;
        answered.push_back(false);
        // Captures the index and not a reference to the entry, as a later next() can grow the
        // vectors and move what they hold.
        return [this, i](std::optional<BuilderDrawing> d) {
            list[i] = std::move(d);
            answered[i] = true;
        };
    }
    std::vector<bool> answered;
};

const LiveWallpaper::Insets someInsets{32, 0, 0, 0};

}  // namespace

class DrawingsTest : public PreviewsTest {
protected:
    // The page answers the next parts request after `delay` seconds; it may have come already.
    void answerParts(double delay, double width = 1440, double height = 900)
    {
        // Waits at most 400 × 0.025 = 10 seconds for a request. Equal counters mean none has come
        // since the last answer.
        for (int i = 0; i < 400 && partsAsked == partsAnswered; ++i) pump(0.025);
        ASSERT_GT(partsAsked, partsAnswered) << "parts never asked";
        // Counts every request so far as answered, so the next call waits for a newer one.
        partsAnswered = partsAsked;
        pump(delay);
        for (auto& p : pages)
            if (p) p->post(partsMessage(width, height));
        pump(0.05);
    }

    int partsAnswered = 0;
};

TEST_F(DrawingsTest, ADrawingComesWithThePartsThePageReportsForIt)
{
    Answers a;
    previews->drawing("lamplight-walnut", LiveWallpaper::Custom(), someInsets, {1440, 900}, 1, 720, a.next());
    answerParts(1.5);
    ASSERT_TRUE(a.answered[0]);
    ASSERT_TRUE(a.list[0]);
    EXPECT_EQ(a.list[0]->image.width(), 720);
    EXPECT_EQ(a.list[0]->parts.width, 1440);
    ASSERT_EQ(a.list[0]->parts.regions.size(), 1u);
    EXPECT_EQ(a.list[0]->parts.regions[0].part, WallpaperParts::Part::record);
    EXPECT_EQ(a.list[0]->parts.hitTest({720, 450}), WallpaperParts::Part::record);
}

TEST_F(DrawingsTest, PartsLaterThanTwoSecondsGiveNothingAndOldPartsAreNeverReused)
{
    Answers a;
    previews->drawing("lamplight-walnut", LiveWallpaper::Custom(), someInsets, {1440, 900}, 1, 720, a.next());
    // 2.5 s is past the limit of two seconds; the 1.5 s of the test above is within it.
    answerParts(2.5);
    ASSERT_TRUE(a.answered[0]);
    EXPECT_FALSE(a.list[0]);
    EXPECT_TRUE(localPages->drawingPage()) << "the page stays for the next drawing";

    // The late parts arrived after the first gave up; the second drawing clears them and waits for its own.
    previews->drawing("lamplight-walnut", LiveWallpaper::Custom(), someInsets, {1440, 900}, 1, 720, a.next());
    pump(5);  // the same picture again is taken only after the wait for a new one
    ASSERT_TRUE(a.answered[1]);
    EXPECT_FALSE(a.list[1]);
    EXPECT_EQ(made(), 1);
}

TEST_F(DrawingsTest, OfTheRequestsWaitingBehindADrawingOnlyTheNewestDraws)
{
    Answers a;
    previews->drawing("lamplight-walnut", LiveWallpaper::Custom(), someInsets, {1440, 900}, 1, 720, a.next());
    // Gets the first drawing under way, so that the three below wait behind it.
    pump(0);
    for (const QString look : {"lamplight-white-oak", "lamplight-felt", "lamplight-nero-marble"})
        previews->drawing(look, LiveWallpaper::Custom(), someInsets, {1440, 900}, 1, 720, a.next());
    answerParts(0.1);
    EXPECT_TRUE(a.list[0]);
    // A request that is passed over is answered with nothing; it is not left waiting.
    EXPECT_TRUE(a.answered[1] && !a.list[1]);
    EXPECT_TRUE(a.answered[2] && !a.list[2]);
    answerParts(0.1);
    EXPECT_TRUE(a.list[3]);
    EXPECT_EQ(shown, (QStringList{"lamplight-walnut", "lamplight-nero-marble"}));
}

TEST_F(DrawingsTest, ForgettingMakesWaitingRequestsGiveUpAndDropsTheBuildersCardsOnly)
{
    // A gallery card and a builder's look card in memory.
    std::optional<QImage> galleryCard, lookCard;
    previews->card("plinth", 356, [&](auto c) { galleryCard = c; });
    previews->card("lamplight-walnut", "lamplight-walnut-1440x900-ab12-32,0,0,0", LiveWallpaper::Custom(), someInsets, {1440, 900}, 356,
                   [&](auto c) { lookCard = c; });
    pump(3.5);
    ASSERT_TRUE(galleryCard && lookCard);

    Answers a;
    previews->drawing("lamplight-walnut", LiveWallpaper::Custom(), someInsets, {1440, 900}, 1, 720, a.next());
    pump(0);
    previews->drawing("lamplight-felt", LiveWallpaper::Custom(), someInsets, {1440, 900}, 1, 720, a.next());
    previews->forgetDrawings();
    pump(3);
    EXPECT_TRUE(a.answered[0] && !a.list[0]) << "its page went";
    EXPECT_TRUE(a.answered[1] && !a.list[1]);
    EXPECT_EQ(localPages->drawingPage(), nullptr);
    EXPECT_TRUE(previews->cache().count("plinth"));
    EXPECT_FALSE(previews->cache().count("lamplight-walnut-1440x900-ab12-32,0,0,0"));

    previews->drawing("lamplight-felt", LiveWallpaper::Custom(), someInsets, {1440, 900}, 1, 720, a.next());
    answerParts(0.1);
    EXPECT_TRUE(a.list[2]) << "a request after forgetting draws";
}

TEST_F(DrawingsTest, ThePageIsReusedForTheSameSizeAndScaleAndMadeAnewOtherwise)
{
    struct Step {
        QSizeF size;
        double scale;
        int pagesAfter;
    };
    // A page fits one size and scale: the third step changes only the scale (2 pages), the fourth
    // only the width (3), the fifth only the height (4), and the sixth repeats the fifth and makes
    // none.
    const std::vector<Step> steps = {
        {{1440, 900}, 1, 1}, {{1440, 900}, 1, 1}, {{1440, 900}, 2, 2}, {{1512, 900}, 2, 3}, {{1512, 982}, 2, 4}, {{1512, 982}, 2, 4},
    };
    Answers a;
    for (const auto& step : steps) {
        previews->drawing("lamplight-walnut", LiveWallpaper::Custom(), someInsets, step.size, step.scale, 720, a.next());
        answerParts(0.05, step.size.width(), step.size.height());
        ASSERT_TRUE(a.list.back());
        EXPECT_EQ(made(), step.pagesAfter);
    }
    EXPECT_EQ(sizes.back(), QSize(1512, 982));
    EXPECT_TRUE(page(3)->loads().front().fragment().contains("scale=2.0"));
    // 29.5 s and then 1 s more lie on either side of the 30 s delay, which the last step's drawing
    // started.
    pump(29.5);
    EXPECT_TRUE(localPages->drawingPage());
    pump(1);
    EXPECT_EQ(localPages->drawingPage(), nullptr) << "let go 30 s after the last drawing";
}

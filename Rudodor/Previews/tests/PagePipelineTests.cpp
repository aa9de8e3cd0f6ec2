/*
 * Follows a preview from the address its page is loaded with to the scaled picture that comes out.
 * The first tests check the text of the fragment and the test for blank pictures on their own; the
 * others drive scripted pages through pump() and check when a picture is taken, waited on or given
 * up, and when the page is kept. Most timings are checked from both sides, with one pump that ends
 * just before a limit and another that crosses it. The last two tests ask `localPages` directly,
 * past `previews` and its cache.
 */
#include "PreviewsFixture.h"

#include "Logger.h"

#include <QUrl>

using namespace previewstest;

namespace {

// A look that differs from the default in two settings. The colour's "#" matters to the encoding
// test below, as a raw one would look like the start of a second fragment.
LiveWallpaper::Custom movedLook()
{
    LiveWallpaper::Custom custom;
    custom.setX(0.25);
    custom.setPadColor(LiveWallpaper::Custom::PadColor::color(QStringLiteral("#a0522d")));
    return custom;
}

}  // namespace

TEST(PreviewAddress, FragmentTellsThePageItsSizeScaleSceneAndLook)
{
    struct Case {
        QString scene;
        QSizeF size;
        double scale;
        QString extras;
        QString expected;
    };
    // Sizes are cut to whole points, not rounded: 900.7 gives h=900 and 1512.9 gives w=1512. The
    // scale keeps at least one decimal, and the extras come last.
    const std::vector<Case> cases = {
        {"plinth", {1440, 900}, 1.0, "", "demo&w=1440&h=900&scale=1.0&scene=plinth"},
        {"lamplight-walnut", {1440, 900}, 1.0, "", "demo&w=1440&h=900&scale=1.0&scene=lamplight-walnut&wallpaper"},
        {"window", {1440, 900.7}, 2.0, "", "demo&w=1440&h=900&scale=2.0&scene=window"},
        {"diagram", {1512.9, 982}, 1.5, "&insets=0.0,24.0,10.5,0.0", "demo&w=1512&h=982&scale=1.5&scene=diagram&insets=0.0,24.0,10.5,0.0"},
        // Not a look of the catalogue: no wallpaper flag.
        {"sunpatch", {800, 600}, 0.75, "", "demo&w=800&h=600&scale=0.75&scene=sunpatch"},
    };
    for (const auto& c : cases) EXPECT_EQ(ScenePreviews::fragment(c.scene, c.extras, c.size, c.scale), c.expected) << c.scene.toStdString();
}

TEST(PreviewAddress, ExtrasPutInsetsBeforeAnyCustomLookAndLeaveTheDefaultLookOut)
{
    const LiveWallpaper::Insets insets{0, 24, 10.5, 0};
    EXPECT_EQ(ScenePreviews::pageExtras(LiveWallpaper::Custom(), std::nullopt), "");
    EXPECT_EQ(ScenePreviews::pageExtras(LiveWallpaper::Custom(), insets), "&insets=0.0,24.0,10.5,0.0");

    const QString extras = ScenePreviews::pageExtras(movedLook(), insets);
    ASSERT_TRUE(extras.startsWith("&insets=0.0,24.0,10.5,0.0&custom={"));
    // Takes everything after the first "&custom=", so the JSON must be the last of the extras.
    EXPECT_EQ(extras.section("&custom=", 1), *ScenePreviews::json(movedLook()));
    EXPECT_EQ(QJsonDocument::fromJson(extras.section("&custom=", 1).toUtf8()).object().value("x").toDouble(), 0.25);
}

TEST_F(PreviewsTest, ThePageIsLoadedWithItsFragmentEncodedSoThePageReadsItBackWhole)
{
    std::optional<BuilderDrawing> result;
    previews->drawing("lamplight-walnut", movedLook(), {0, 24, 10.5, 0}, {1440, 900}, 2, 720, [&](auto d) { result = d; });
    // Nothing is pumped before this: the page is made and its address loaded within the call to
    // drawing().
    ASSERT_EQ(made(), 1);
    ASSERT_EQ(page(0)->loads().size(), 1u);
    const QUrl url = page(0)->loads().front();
    EXPECT_EQ(url.toLocalFile(), pageFile);
    const QString fragment = ScenePreviews::fragment("lamplight-walnut", ScenePreviews::pageExtras(movedLook(), LiveWallpaper::Insets{0, 24, 10.5, 0}), {1440, 900}, 2);
    EXPECT_EQ(url.fragment(QUrl::FullyDecoded), fragment);
    // The colour's "#" and the JSON's quotes and braces are escaped, so the address ends where it should.
    const QString encoded = url.toString(QUrl::FullyEncoded);
    // The one "#" left is the separator before the fragment.
    EXPECT_EQ(encoded.count('#'), 1);
    EXPECT_FALSE(encoded.contains('"'));
    EXPECT_FALSE(encoded.contains('{'));
    EXPECT_EQ(sizes.front(), QSize(1440, 900));
}

TEST(PreviewBlankTest, OnlyAPictureThatIsOneColourThroughoutIsBlank)
{
    auto flat = [](QColor c, int w = 8, int h = 8) {
        QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
        image.fill(c);
        return image;
    };
    auto withPixel = [&](QColor base, QColor other) {
        QImage image = flat(base);
        image.setPixelColor(5, 6, other);
        return image;
    };
    struct Case {
        const char* what;
        QImage image;
        bool blank;
    };
    // The limit for one colour lies between 6 and 7 steps in a channel. Being 6 off in all three
    // channels still counts as blank, so the differences are not added up. A null picture is blank
    // too, and so is a fully transparent one.
    const std::vector<Case> cases = {
        {"one colour", flat(QColor(40, 90, 200), 1440, 900), true},
        {"nothing drawn", flat(Qt::transparent, 356, 222), true},
        {"a pixel 6 off in every channel", withPixel(QColor(100, 100, 100), QColor(106, 94, 106)), true},
        {"a pixel 7 off in one channel", withPixel(QColor(100, 100, 100), QColor(100, 107, 100)), false},
        {"a record on a field", sceneShot(), false},
        {"a null picture", QImage(), true},
    };
    for (const auto& c : cases) EXPECT_EQ(ScenePreviews::isBlank(c.image), c.blank) << c.what;
}

TEST_F(PreviewsTest, APageThatNeverGetsReadyIsGivenUpAfter800TriesAndMadeAfreshNextTime)
{
    ready = false;
    // The outer optional says whether the callback ran, the inner one whether it brought a card. A
    // single optional could not tell waiting from giving up.
    std::optional<std::optional<QImage>> answer;
    previews->card("plinth", 356, [&](std::optional<QImage> card) { answer = card; });
    // 800 tries in about 20 s is one every 25 ms: at 19.9 s the last is still to come, and by 20.9
    // s the answer is there.
    pump(19.9);
    EXPECT_FALSE(answer.has_value()) << "gave up before 800 tries";
    pump(1);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->has_value());
    EXPECT_EQ(readyRuns, 800);
    EXPECT_EQ(localPages->cardPage(), nullptr);
    EXPECT_TRUE(shown.isEmpty());

    ready = true;
    answer.reset();
    previews->card("plinth", 356, [&](std::optional<QImage> card) { answer = card; });
    pump(1);
    ASSERT_TRUE(answer && *answer);
    // The page given up on counts as the first, so the second request had to make its own.
    EXPECT_EQ(made(), 2);
}

TEST_F(PreviewsTest, ABlankSnapshotGivesNothingAndSaysSoAndThePageStaysUntilItsIdleDelay)
{
    shot = QImage(1440, 900, QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::white);
    std::optional<std::optional<QImage>> answer;
    previews->card("plinth", 356, [&](std::optional<QImage> card) { answer = card; });
    // An unchanged picture of the scene is taken after two and a half seconds; an empty one is
    // waited on for all 320 looks, as on a busy machine it may be a frame the page has not drawn yet.
    pump(7.9);
    EXPECT_FALSE(answer.has_value()) << "an empty picture may be a frame the page has not drawn yet";
    pump(1);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->has_value());
    EXPECT_TRUE(Logger::recentLines(50).filter("Couldn't draw the plinth scene's preview").size() >= 1);
    EXPECT_TRUE(localPages->cardPage());
    EXPECT_TRUE(localPages->cardPage()->isHidden()) << "frozen between renders";
    pump(2);
    EXPECT_EQ(localPages->cardPage(), nullptr);
}

TEST_F(PreviewsTest, AnIdThatIsNotAPlainNameNeverReachesThePage)
{
    std::optional<std::optional<QImage>> answer;
    // In the fragment this id would read as the scene "plinth" followed by a custom look, since
    // "&" separates the fields. It is answered with nothing before a page is made.
    previews->card("plinth&custom={}", "odd", LiveWallpaper::Custom(), std::nullopt, {1440, 900}, 356,
                   [&](std::optional<QImage> card) { answer = card; });
    pump(0.5);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->has_value());
    EXPECT_EQ(made(), 0);
}

TEST_F(PreviewsTest, SnapshotIsScaledToTheAskedWidthAtThePagesPixelRatio)
{
    shot = sceneShot(2880, 1800);
    shot.setDevicePixelRatio(2);
    std::optional<QImage> card;
    previews->card("plinth", 356, [&](std::optional<QImage> c) { card = c; });
    pump(1);
    ASSERT_TRUE(card);
    // 356 points at a pixel ratio of 2 are 712 pixels, and the height follows the shot's shape:
    // 712 × 1800 / 2880 = 445.
    EXPECT_EQ(card->size(), QSize(712, 445));
    EXPECT_EQ(card->devicePixelRatio(), 2);
    // Still the record in the middle of the field.
    EXPECT_LT(card->pixelColor(356, 222).value(), 40);
    EXPECT_GT(card->pixelColor(20, 20).value(), 150);
}

namespace {

PreviewPages::Request cardOf(const char* scene)
{
    return {QString::fromLatin1(scene), {}, std::nullopt, QSizeF(1440, 900), 1, 356};
}

// Keeps the picture of a card's answer in `into`.
PreviewPages::CardDone pictureInto(std::optional<std::optional<QImage>>& into)
{
    // Both branches have the type std::optional<QImage>, so an answer without a card still fills
    // the outer optional, with an empty inner one. Assigning a bare std::nullopt would empty the
    // outer one and look like no answer. `into` is held by reference and must outlive the request.
    return [&into](std::optional<PreviewPages::Card> card) { into = card ? std::optional<QImage>(card->image) : std::nullopt; };
}

}  // namespace

TEST_F(PreviewsTest, AReusedPageIsGrabbedOnlyOnceItShowsTheNewSceneNotTheLastOnesPicture)
{
    // The engine keeps handing over the last scene's picture for a while after the page drew the next
    // one: for a moment, for longer than an unchanged picture of the same scene is waited on, or for
    // good. The old picture is never filed under the new scene's name.
    picturesFollowScene = false;
    // 1 s is a short lag, 5 s is longer than the two and a half seconds an unchanged picture is
    // waited on, and 25 s still ends before the page is given up on, between 29 and 31 s.
    for (const double staleFor : {1.0, 5.0, 25.0, -1.0}) {  // seconds; negative: for good
        SCOPED_TRACE(staleFor);
        pump(3);  // the last case's page has gone
        const int pagesBefore = made();
        std::optional<std::optional<QImage>> first, second;
        localPages->card(cardOf("plinth"), pictureInto(first));
        pump(0.5);
        ASSERT_TRUE(first && *first);
        // The page made last, which the second card has to reuse; the new scene's picture is
        // handed to it below.
        ScriptedPageView* kept = page(made() - 1);

        localPages->card(cardOf("liner"), pictureInto(second));
        if (staleFor >= 0) {
            pump(staleFor);
            EXPECT_FALSE(second) << "took the plinth's picture for the liner's card";
            kept->setSnapshotImage(sceneShot(1440, 900, QColor(40, 90, 200)));
            pump(0.5);
            ASSERT_TRUE(second);
            ASSERT_TRUE(*second);
            // A corner pixel shows the field, whose blue is 200 in the new picture.
            EXPECT_GT((*second)->pixelColor(10, 10).blue(), 150);
        } else {
            pump(29);
            EXPECT_FALSE(second) << "gave up early";
            pump(2);
            ASSERT_TRUE(second);
            EXPECT_FALSE(*second) << "the plinth's picture filed as the liner's card";
        }
        EXPECT_EQ(made(), pagesBefore + 1) << "the page was not kept for the second card";
    }
}

TEST_F(PreviewsTest, AKeptPageAskedForTheSameSceneAgainGivesItsUnchangedPicture)
{
    std::optional<std::optional<QImage>> first, again;
    localPages->card(cardOf("plinth"), pictureInto(first));
    pump(0.5);
    ASSERT_TRUE(first && *first);
    localPages->card(cardOf("plinth"), pictureInto(again));
    // Longer than the two and a half seconds after which an unchanged picture of the same scene is
    // accepted. With another scene, as in the test above, the same picture would be waited on
    // further.
    pump(3);
    ASSERT_TRUE(again && *again);
    EXPECT_EQ(made(), 1);
}

/*
 * Follows a picture from the moment the builder wants it until it is shown, with a clock moved by
 * hand and a renderer that queues requests until a test answers them. On update() a KeyedTask asks
 * the builder what it wants and starts or restarts the drawing if that has changed, so state is
 * set before update(). Previews are sized by sharpness and may wait a quarter second; thumbnails
 * follow the first preview, one by one through a chain that builders share. The remaining tests
 * pin the keys pictures are stored under and the brief outline of a chosen part.
 */
#include "BuilderFixture.h"

#include "ThumbnailChain.h"

using namespace buildertest;
using LiveWallpaper::BuilderItem;
using LiveWallpaper::Custom;
using Part = WallpaperParts::Part;

namespace {

DisplayScreen screenOf(double width, double height, double scale)
{
    DisplayScreen s;
    s.displayID = 3;
    s.frame = QRectF(0, 0, width, height);
    s.visibleFrame = s.frame;
    s.backingScale = scale;
    return s;
}

// A builder whose preview task runs as its view would run it.
struct Previewing : BuilderFixture {
    // The task's callbacks hold a plain pointer to the builder, so b is declared first: members
    // are destroyed in reverse order, and the task goes before the builder it points to.
    std::unique_ptr<WallpaperBuilder> b;
    std::unique_ptr<KeyedTask<WallpaperBuilder::Wanted>> task;

    explicit Previewing(DisplayScreen screen = screenOf(1440, 900, 2), double previewPoints = 800)
    {
        b = make(screen);
        // Set before the first update(), so that the first drawing is already asked for at the
        // right sharpness: 800 points give 1.25 here, whereas a preview of 0 points would give 1.
        b->previewPoints.set(previewPoints);
        auto* builder = b.get();
        task = std::make_unique<KeyedTask<WallpaperBuilder::Wanted>>(
            clock, [builder] { return builder->wanted(); },
            [builder](views::TaskContext t) { return builder->drawPreview(t); });
        task->update();
    }
    void setSize(double size)
    {
        auto p = b->pick();
        p.custom.setSize(size);
        b->pick.set(p);
        task->update();
    }
};

}  // namespace

TEST(PreviewSharpness, FollowsThePreviewsPixelsPerDisplayPointInQuarterSteps)
{
    struct Case {
        double preview, width, scale, sharpness;
    };
    // Sharpness is preview / width * scale, rounded up to the next quarter and kept between 1 and
    // the display's scale. 1200 / 1512 * 2 is 1.59 and becomes 1.75; 600 gives 0.79, raised to 1;
    // 1600 gives 2.12, cut to 2. 1260 / 1440 * 2 is exactly 1.75 and stays there, while 1300 gives
    // 1.81 and goes up to 2.
    const Case cases[] = {
        {1200, 1512, 2, 1.75}, {600, 1512, 2, 1},    {1600, 1512, 2, 2},   {800, 1440, 2, 1.25},
        {400, 1440, 2, 1},     {3000, 1440, 1, 1},   {2000, 1440, 1.5, 1.5}, {0, 1440, 2, 1},
        {1300, 1440, 2, 2},    {1260, 1440, 2, 1.75},
    };
    BuilderFixture f;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.preview << " points of " << c.width << " at " << c.scale);
        const auto b = f.make(screenOf(c.width, 900, c.scale));
        b->previewPoints.set(c.preview);
        EXPECT_EQ(b->sharpness(), c.sharpness);
    }
}

TEST(PreviewWanted, NothingNewDuringADragUnlessAPresetIsOnTrial)
{
    BuilderFixture f;
    const auto b = f.make();
    const auto& felt = LiveWallpaper::presets()[2];
    ASSERT_EQ(b->wantedDrawn(), (WallpaperBuilder::Drawn{b->pick(), b->display().insets, b->display().size}));
    b->dragStart.set(QPointF(10, 10));
    EXPECT_FALSE(b->wantedDrawn());
    b->dragStart.set(std::nullopt);
    b->pinchStart.set(1.0);
    EXPECT_FALSE(b->wantedDrawn());
    b->dragStart.set(QPointF(10, 10));
    b->previewingPreset.set(felt);
    ASSERT_TRUE(b->wantedDrawn());
    EXPECT_EQ(b->wantedDrawn()->pick, (WallpaperBuilder::Pick{felt.look, felt.custom}));
    b->previewingPreset.set(std::nullopt);
    b->dragStart.set(std::nullopt);
    b->pinchStart.set(std::nullopt);
    EXPECT_EQ(b->wantedDrawn()->pick, b->pick()) << "when the drag ends the pick is wanted again";
}

TEST(PreviewDrawing, DrawsAtOnceFirstAtTheSizeTheSharpnessNeeds)
{
    Previewing p;
    ASSERT_EQ(p.renderer->drawings.size(), 1u);
    const auto& r = p.renderer->drawings.front();
    EXPECT_EQ(r.look, "lamplight-walnut");
    EXPECT_EQ(r.scale, 1.25);
    // The width is in points of a display with 2 pixels to the point: 1440 * 1.25 / 2 = 900.
    EXPECT_EQ(r.width, 900) << "1800 pixels for the 1440-point display";
    EXPECT_EQ(r.screen, QSizeF(1440, 900));
    p.renderer->answerDrawing(Qt::red);
    ASSERT_TRUE(p.b->drawing());
    EXPECT_EQ(p.b->drawing()->image.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(p.b->drawn(), p.b->wantedDrawn());
    EXPECT_EQ(p.b->drawnSharpness(), 1.25);
    EXPECT_TRUE(p.b->drawingParts());

    // Half the preview needs a sharpness of 1: a 720-point snapshot, after the wait for resizing.
    p.b->previewPoints.set(400);
    p.task->update();
    EXPECT_TRUE(p.renderer->drawings.empty());
    // 0.24 stops just short of the quarter second and 0.01 more completes it, so the two checks
    // pin the length of the wait from both sides.
    p.clock->advance(0.24);
    EXPECT_TRUE(p.renderer->drawings.empty());
    p.clock->advance(0.01);
    ASSERT_EQ(p.renderer->drawings.size(), 1u);
    EXPECT_EQ(p.renderer->drawings.front().width, 720);
}

TEST(PreviewDrawing, ResizingWithinAQuarterStepAsksForNothing)
{
    Previewing p;
    p.renderer->answerDrawing();
    p.b->previewPoints.set(830);  // still 1.25
    p.task->update();
    p.clock->advance(1);
    EXPECT_TRUE(p.renderer->drawings.empty());
}

TEST(PreviewDrawing, AHeldSliderDrawsOnlyAQuarterSecondAfterItRests)
{
    Previewing p;
    p.renderer->answerDrawing();
    // The open interaction is what makes the new sizes wait; without it a changed pick is drawn at
    // once, as the test of failed drawings relies on.
    p.b->beginInteraction(WallpaperBuilder::Change::turntable);
    for (double size : {1.05, 1.1, 1.15, 1.2}) {
        p.setSize(size);
        // Each new size starts the wait over. After the last one 0.2 seconds have passed, so the
        // 0.05 below completes the 0.25 for the size 1.2.
        p.clock->advance(0.2);
    }
    EXPECT_TRUE(p.renderer->drawings.empty()) << "values within a quarter second of each other draw nothing";
    p.clock->advance(0.05);
    ASSERT_EQ(p.renderer->drawings.size(), 1u) << "drawn while still held, once it rests";
    EXPECT_EQ(p.renderer->drawings.front().custom.size(), 1.2);
}

TEST(PreviewDrawing, ADifferentLookDrawsAtOnceAndAStoredCardStandsInMeanwhile)
{
    Previewing p;
    p.renderer->answerDrawing(Qt::red);
    const auto& felt = LiveWallpaper::presets()[2];
    QImage card(2, 2, QImage::Format_ARGB32_Premultiplied);
    card.fill(Qt::green);
    p.renderer->cards[WallpaperBuilder::drawingKey(felt, p.b->display())] = card;
    p.b->apply(felt.look, felt.custom, felt);
    p.task->update();
    EXPECT_EQ(p.b->drawing()->image.pixelColor(0, 0), QColor(Qt::green)) << "the card shows at once";
    ASSERT_EQ(p.renderer->drawings.size(), 1u) << "and the drawing follows without waiting";
    EXPECT_EQ(p.renderer->drawings.front().look, "lamplight-felt");
    p.renderer->answerDrawing(Qt::blue);
    EXPECT_EQ(p.b->drawing()->image.pixelColor(0, 0), QColor(Qt::blue));
}

TEST(PreviewDrawing, AFailedOrOutdatedDrawingLeavesThePreviewAsItWas)
{
    Previewing p;
    p.renderer->answerDrawing(Qt::red);
    const auto shown = p.b->drawn();

    p.setSize(0.8);  // a different pick draws at once
    ASSERT_EQ(p.renderer->drawings.size(), 1u);
    p.renderer->drawings.front().done(std::nullopt);
    p.renderer->drawings.pop_front();
    EXPECT_EQ(p.b->drawing()->image.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(p.b->drawn(), shown);

    p.setSize(0.9);
    ASSERT_EQ(p.renderer->drawings.size(), 1u);
    p.setSize(1.1);  // outdates the drawing under way
    ASSERT_EQ(p.renderer->drawings.size(), 2u);
    // answerDrawing() takes the oldest request, here the one for 0.9. Its yellow must not appear,
    // because the task has moved on to 1.1.
    p.renderer->answerDrawing(Qt::yellow);  // the outdated one answers late
    EXPECT_EQ(p.b->drawing()->image.pixelColor(0, 0), QColor(Qt::red));
    p.renderer->answerDrawing(Qt::green);
    EXPECT_EQ(p.b->drawing()->image.pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(p.b->drawn()->pick.custom.size(), 1.1);
}

TEST(PreviewDrawing, AnAnswerGivenAtOnceIsTakenAtOnce)
{
    BuilderFixture f;
    f.renderer->answersAtOnce = true;
    const auto b = f.make();
    KeyedTask<WallpaperBuilder::Wanted> task(
        f.clock, [&] { return b->wanted(); }, [&](views::TaskContext t) { return b->drawPreview(t); });
    // The renderer answers inside the call to drawPreview(), before that has returned, so the task
    // has to cope with being finished while it is still starting.
    task.update();
    EXPECT_FALSE(task.isRunning());
    ASSERT_TRUE(b->drawing());
    EXPECT_EQ(b->drawing()->image.pixelColor(0, 0), QColor(Qt::cyan));
    EXPECT_EQ(b->drawn(), b->wantedDrawn());
}

TEST(PreviewDrawing, NothingIsDrawnDuringADrag)
{
    Previewing p;
    p.renderer->answerDrawing();
    p.b->dragStart.set(QPointF(5, 5));
    p.setSize(1.3);
    p.clock->advance(1);
    EXPECT_TRUE(p.renderer->drawings.empty());
    p.b->dragStart.set(std::nullopt);
    p.task->update();
    EXPECT_EQ(p.renderer->drawings.size(), 1u);
}

TEST(DrawingKeys, NameThePresetTheScreenTheSettingsAndTheInsets)
{
    EXPECT_EQ(WallpaperBuilder::shortDigest("abc"), "ba7816bf8f01cfea");
    WallpaperBuilder::Display d;
    // Fractions are cut off, not rounded: 1512.9 becomes 1512, 69.99 becomes 69 and 0.5 becomes 0,
    // so the key reads 1512x982 and 32,0,69,0.
    d.size = QSizeF(1512.9, 982.2);
    d.insets = {32.7, 0, 69.99, 0.5};
    const LiveWallpaper::Preset plain{"preset-a", "A", "lamplight-walnut", Custom()};
    const QString key = WallpaperBuilder::drawingKey(plain, d);
    // Settings left at their defaults are written as an empty object, so presets that change
    // nothing share this digest.
    const QString digest = WallpaperBuilder::shortDigest("{}");
    EXPECT_EQ(key, "preset-a-1512x982-" + digest + "-32,0,69,0");

    const LiveWallpaper::Preset same{"design-b", "B", "lamplight-walnut", Custom()};
    EXPECT_EQ(WallpaperBuilder::drawingKey(same, d), "design-b-1512x982-" + digest + "-32,0,69,0")
        << "equal settings under another id: another key";
    LiveWallpaper::Preset moved = plain;
    moved.custom.setX(0.5);
    const QString movedKey = WallpaperBuilder::drawingKey(moved, d);
    EXPECT_NE(movedKey, key) << "settings that change give a new digest";
    // Split at the hyphens, preset-a fills fields 0 and 1 and the size field 2, which puts the
    // digest in field 3. An id with more hyphens would shift it.
    EXPECT_EQ(movedKey.section('-', 3, 3), WallpaperBuilder::shortDigest(R"({"x":0.5})"));
    EXPECT_EQ(WallpaperBuilder::drawingKey(plain, d), key) << "and the old settings their old one";
}

namespace {

struct Thumbnailing : BuilderFixture {
    std::unique_ptr<WallpaperBuilder> b = make();
    std::unique_ptr<KeyedTask<QStringList>> task;

    void show()
    {
        auto* builder = b.get();
        task = std::make_unique<KeyedTask<QStringList>>(
            clock, [builder] { return builder->thumbnailTaskID(); },
            [builder](views::TaskContext t) { return builder->drawThumbnails(t); });
        task->update();
    }
    // Stands in for a finished preview by marking the current pick as drawn, which is what the
    // thumbnails wait for.
    void drawnNow() { b->drawn.set(WallpaperBuilder::Drawn{b->pick(), b->display().insets, b->display().size}); }
    QString keyOf(const LiveWallpaper::Preset& p) const { return WallpaperBuilder::drawingKey(p, b->display()); }
};

}  // namespace

TEST(Thumbnails, WaitForTheFirstDrawingAndSkipWhatIsStored)
{
    Thumbnailing t;
    t.show();
    EXPECT_EQ(t.renderer->thumbnailsAsked, 0) << "nothing before the preview is drawn";
    const auto& presets = LiveWallpaper::presets();
    t.renderer->cards[t.keyOf(presets[0])] = QImage(1, 1, QImage::Format_ARGB32);
    // A picture in images is taken into the builder's thumbnails without a drawing, while one in
    // cards is left where it is.
    t.renderer->images[t.keyOf(presets[1])] = QImage(2, 1, QImage::Format_ARGB32);
    t.drawnNow();
    t.task->update();
    ASSERT_EQ(t.renderer->thumbnails.size(), 1u);
    EXPECT_EQ(t.renderer->thumbnails.front().key, t.keyOf(presets[2]));
    EXPECT_EQ(t.renderer->thumbnails.front().width, 356);
    EXPECT_FALSE(t.b->thumbnails().contains(t.keyOf(presets[0]))) << "a stored card is not copied";
    EXPECT_TRUE(t.b->thumbnails().contains(t.keyOf(presets[1])));
    t.renderer->answerThumbnail();
    // Requests come in preset order, 2, 3, 4; this failure of 3 does not keep 4 from being asked
    // for.
    t.renderer->answerThumbnail(false);
    t.renderer->answerThumbnail();
    EXPECT_TRUE(t.renderer->thumbnails.empty());
    EXPECT_TRUE(t.b->thumbnails().contains(t.keyOf(presets[2])));
    EXPECT_FALSE(t.b->thumbnails().contains(t.keyOf(presets[3]))) << "a failed drawing leaves no entry";
    EXPECT_TRUE(t.b->thumbnails().contains(t.keyOf(presets[4])));

    // A new design starts the task again: the look that failed is tried again, then only the design
    // is drawn.
    auto designs = t.b->designs();
    designs.push_back(LiveWallpaper::Design{"design-1", "Mine", "lamplight-oak", Custom()});
    t.b->designs.set(designs);
    t.task->update();
    ASSERT_EQ(t.renderer->thumbnails.size(), 1u);
    EXPECT_EQ(t.renderer->thumbnails.front().key, t.keyOf(presets[3]));
    t.renderer->answerThumbnail();
    ASSERT_EQ(t.renderer->thumbnails.size(), 1u);
    EXPECT_EQ(t.renderer->thumbnails.front().key, t.keyOf(designs.back().preset()));
    t.renderer->answerThumbnail();
    // Three requests in the first round and two in the second. The five thumbnails are presets 1
    // to 4 and the design, as preset 0 has its card.
    EXPECT_EQ(t.renderer->thumbnailsAsked, 5);
    EXPECT_EQ(t.b->thumbnails().size(), 5u);
}

TEST(Thumbnails, DrawOneAtATimeAcrossBuildersAndKeepADrawingThatWasCancelled)
{
    Thumbnailing first, second;
    // Both builders share the renderer's queue through the program's one chain.
    second.renderer = first.renderer;
    // The builder made along with the fixture was built around the old renderer, so a new one is
    // needed after the swap.
    second.b = second.make();
    first.drawnNow();
    second.drawnNow();
    first.show();
    second.show();
    auto& asked = first.renderer->thumbnails;
    ASSERT_EQ(asked.size(), 1u) << "the second builder waits for the first's drawing";
    EXPECT_TRUE(ThumbnailChain::shared().isDrawing());

    // Dropping the task cancels it but leaves its place in the chain, so the next answer starts
    // the second builder's drawing all the same.
    second.task.reset();  // the second builder goes away while it waits
    first.renderer->answerThumbnail();
    ASSERT_EQ(asked.size(), 1u) << "the waiting drawing starts only now";
    first.renderer->answerThumbnail();
    EXPECT_EQ(asked.size(), 1u) << "the first builder goes on with its next look";
    EXPECT_EQ(second.b->thumbnails().size(), 1u) << "the cancelled task kept the drawing it had started";

    first.task.reset();
    // The drawing under way still gets its answer, but with its task gone the first builder asks
    // for no further look and the chain comes to rest.
    first.renderer->answerThumbnail();
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(ThumbnailChain::shared().isDrawing());
}

TEST(SectionOutline, OutlinesThePartForAMomentUnlessItWasPickedOnThePreview)
{
    BuilderFixture f;
    const auto b = f.make();
    b->itemChanged(BuilderItem::mat);
    EXPECT_EQ(b->previewParts.selectedPart(), Part::mat);
    f.clock->advance(0.4);
    b->outlinePart(BuilderItem::mat);  // chosen again: the moment starts over
    // 0.8 seconds have now passed since the first choice but 0.4 since the second. The outline is
    // still there, then gone at 0.6, so the moment lasts longer than 0.4 and at most 0.6.
    f.clock->advance(0.4);
    EXPECT_EQ(b->previewParts.selectedPart(), Part::mat);
    f.clock->advance(0.2);
    EXPECT_FALSE(b->previewParts.selectedPart());

    b->itemChanged(BuilderItem::record);
    b->itemChanged(BuilderItem::lamp);
    EXPECT_FALSE(b->previewParts.selectedPart()) << "Lamp has no part: the outline goes at once";

    // The arm clicked on the preview belongs to the Turntable section and stays selected.
    b->previewParts.selectedPart.set(Part::arm);
    b->selectedFromPreview.set(true);
    b->itemChanged(BuilderItem::turntable);
    f.clock->advance(1);
    EXPECT_EQ(b->previewParts.selectedPart(), Part::arm);
    EXPECT_TRUE(b->selectedFromPreview());
    // The arm does not belong to Background, so this change clears the mark and outlines the new
    // section's part as usual.
    b->itemChanged(BuilderItem::background);
    EXPECT_FALSE(b->selectedFromPreview());
    EXPECT_EQ(b->previewParts.selectedPart(), Part::background);
}

/*
 * Drives the deck's capture against a scripted page and checks what the page was asked, what the
 * deck shows and when the page itself is drawn. The exact text of a call decides which answer it
 * gets, and a call without an entry stays unanswered. Answers arrive through the event loop, so
 * the tests start a capture, wait for a condition and then look at the deck's fields. Where
 * nothing more may happen, the loop is kept running for longer than the answer delay.
 */
#include "DeckTestImages.h"
#include "FullScreenDeck.h"
#include "ScriptedPageView.h"
#include "SurfaceCache.h"
#include "TestSupport.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>

namespace {

using testsupport::waitUntil;

// Runs the event loop rather than sleeping, so timers and late answers are delivered meanwhile. It
// serves the checks that something does not happen, for which there is no condition to wait on.
void letTimePass(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The single call an empty manifest leads to, for generation 7 only; tests with other generations
// spell out their own, as the number is part of the text.
const QString emptyHandOver = QStringLiteral("Rudodor.held([]); Rudodor.show(7, 'live')");

// A deck the size of a small display over a page that answers from a table, with no kept keys of
// earlier tests in the way.
struct DeckOnPage {
    FullScreenDeck deck;
    ScriptedPageView page;
    // The kept keys belong to the whole process, so they are swapped for an empty list here and
    // put back by the destructor. Only the list in memory changes; the swap writes no index.
    QStringList savedKeys = std::exchange(SurfaceCache::keptKeys(), {});
    DeckOnPage()
    {
        // The rotors are kept process-wide as well, and are cleared without being put back.
        FullScreenDeck::keptRotors().clear();
        // The tests' snapshots cover the same 400 by 300 points, so manifest rectangles can be
        // read straight off the picture.
        deck.widget()->resize(400, 300);
    }
    ~DeckOnPage() { SurfaceCache::keptKeys() = savedKeys; }
    // A retry is started inside captureFailed, before the event loop runs again, so this does not
    // mistake the gap between two attempts for the end. The 8 s leave room for two attempts that
    // each run into the 3 s limit.
    bool settled() { return waitUntil([&] { return !deck.capturing; }, 8000); }
    int count(const QString& script) const { return int(page.evaluations().count(script)); }
};

}  // namespace

TEST(DeckCapture, EmptyManifestHandsOverAtOnceAndShowsAnEmptyScene)
{
    DeckOnPage d;
    d.page.answer(emptyHandOver, ScriptAnswer::of(true));
    d.deck.capture(7, QStringLiteral("[]"), QStringLiteral("cover"), d.page);
    // Both are set within the call to capture itself, before the page has answered anything.
    EXPECT_TRUE(d.deck.capturing);
    EXPECT_EQ(d.page.alpha(), 0) << "the page is out of sight while the deck takes over";
    ASSERT_TRUE(d.settled());
    // An empty manifest has no layer to fetch, so the hand-over is the only call.
    EXPECT_EQ(d.page.evaluations(), QStringList{emptyHandOver});
    ASSERT_TRUE(d.deck.shown);
    EXPECT_EQ(d.deck.shown->gen, 7);
    EXPECT_EQ(d.page.alpha(), 1);
    // The new stack must hang in the view's layer tree, not merely be stored in shown.
    EXPECT_EQ(d.deck.shown->layer->superlayer(), d.deck.viewLayer().get());
}

TEST(DeckCapture, RefusedManifestFallsBackOnceWithoutRetry)
{
    DeckOnPage d;
    int fallBacks = 0;
    d.deck.onFallBack = [&] { ++fallBacks; };
    d.deck.capture(3, QStringLiteral(R"([{"name":"a b","rect":[0,0,1,1]}])"), std::nullopt, d.page);
    // The manifest is turned down within the call, so there is nothing to wait for. No capture
    // began, hence no retry: the only call the page sees is the one telling it to draw for itself.
    EXPECT_FALSE(d.deck.capturing);
    EXPECT_TRUE(d.deck.fellBack);
    EXPECT_EQ(fallBacks, 1);
    EXPECT_EQ(d.page.evaluations(), QStringList{"Rudodor.fallBack()"});
    // Until the page is loaded again, its scenes are its own to draw.
    d.deck.capture(4, QStringLiteral("[]"), std::nullopt, d.page);
    // An empty manifest would otherwise be captured, so it is the earlier fall-back that holds
    // this one off. Only reset lifts it.
    EXPECT_FALSE(d.deck.capturing);
    d.deck.reset(d.page);
    EXPECT_FALSE(d.deck.fellBack);
}

TEST(DeckCapture, HiddenDeckParksTheLatestRequestUntilItIsSeen)
{
    DeckOnPage d;
    d.page.answer(emptyHandOver, ScriptAnswer::of(true));
    d.deck.setVisible(false);
    d.deck.capture(6, QStringLiteral("[]"), std::nullopt, d.page);
    d.deck.capture(7, QStringLiteral("[]"), std::nullopt, d.page);
    // Gives anything wrongly queued by the two captures a chance to reach the page before the
    // check that nothing did.
    QCoreApplication::processEvents();
    EXPECT_TRUE(d.page.evaluations().isEmpty());
    ASSERT_TRUE(d.deck.pending);
    // One request is parked at a time: 7 has replaced 6, whose scene is out of date. No answer is
    // scripted for 6, so starting it would not settle the way the test expects.
    EXPECT_EQ(d.deck.pending->gen, 7);
    d.deck.setVisible(true);
    // Becoming visible starts the parked request at once, without a new call to capture.
    EXPECT_TRUE(d.deck.capturing);
    ASSERT_TRUE(d.settled());
    ASSERT_TRUE(d.deck.shown);
    EXPECT_EQ(d.deck.shown->gen, 7);
}

TEST(DeckCapture, NewerRequestMakesTheRunningOneStale)
{
    DeckOnPage d;
    // The first capture's hand-over comes late; by then a newer one runs.
    const QString first = QStringLiteral("Rudodor.held([]); Rudodor.show(1, 'live')");
    d.page.setAnswerDelay(200);
    d.page.answer(first, ScriptAnswer::of(true));
    d.page.answer(QStringLiteral("Rudodor.held([]); Rudodor.show(2, 'live')"), ScriptAnswer::of(true));
    d.deck.capture(1, QStringLiteral("[]"), std::nullopt, d.page);
    const int a = d.deck.attempt;
    // Waits until the first hand-over is really with the page, so that its answer is on the way
    // when the second capture starts.
    ASSERT_TRUE(waitUntil([&] { return d.count(first) == 1; }));
    d.deck.capture(2, QStringLiteral("[]"), std::nullopt, d.page);
    // The attempt number is what marks the first answer as stale: captureSucceeded and
    // captureFailed return when theirs differs from the deck's.
    EXPECT_GT(d.deck.attempt, a);
    ASSERT_TRUE(d.settled());
    ASSERT_TRUE(waitUntil([&] { return d.deck.shown.has_value(); }));
    // The 300 ms outlast the 200 ms answer delay, so the first answer is in by the time the
    // generation is checked.
    letTimePass(300);
    EXPECT_EQ(d.deck.shown->gen, 2) << "the late answer of the first capture changes nothing";
}

TEST(DeckCapture, FailureIsRetriedOnceThenThePageDrawsTheScene)
{
    DeckOnPage d;
    d.page.answer(emptyHandOver, ScriptAnswer::failure("TypeError: boom"));
    int fallBacks = 0;
    d.deck.onFallBack = [&] { ++fallBacks; };
    d.deck.capture(7, QStringLiteral("[]"), std::nullopt, d.page);
    // Waits for the fall-back itself, since the first failure only leads to the retry. The second
    // failure finds 7 in retried and falls back.
    ASSERT_TRUE(waitUntil([&] { return d.deck.fellBack; }));
    EXPECT_EQ(d.count(emptyHandOver), 2) << "one retry of the generation";
    EXPECT_EQ(d.count("Rudodor.fallBack()"), 1);
    EXPECT_EQ(fallBacks, 1);
    EXPECT_EQ(d.deck.retried, 7);
    EXPECT_EQ(d.page.alpha(), 1);
    // Only a success brings a stack to show, and there was none.
    EXPECT_FALSE(d.deck.shown);
}

TEST(DeckCapture, PageThatNeverAnswersTimesOutAndFallsBack)
{
    DeckOnPage d;
    QElapsedTimer took;
    took.start();
    // No answer is scripted, so only the deck's own time limit can end each attempt.
    d.deck.capture(7, QStringLiteral("[]"), std::nullopt, d.page);
    ASSERT_TRUE(waitUntil([&] { return d.deck.fellBack; }, 10000));
    // Two attempts of 3000 ms make 6000 ms; the bound lies 100 ms lower to allow for timers that
    // fire a little early.
    EXPECT_GE(took.elapsed(), 5900) << "two attempts of 3 s each";
    EXPECT_EQ(d.count(emptyHandOver), 2);
    EXPECT_EQ(d.count("Rudodor.fallBack()"), 1);
}

TEST(DeckCapture, PageRefusingALayerEndsQuietly)
{
    // A page that answers but declines is not a failure: the capture ends with no stack, without a
    // retry and without a fall-back. Each case is declined at another step: fetching an image,
    // showing a layer alone, and the final hand-over.
    struct Case {
        const char* name;
        QString manifest;
        QString script;
        ScriptAnswer reply;
    };
    const std::vector<Case> cases = {
        {"empty image", R"([{"name":"surface","rect":[0,0,10,10],"image":true}])", "Rudodor.image(7, 'surface')", ScriptAnswer::of(QString())},
        {"show not true", R"([{"name":"lamp","rect":[0,0,10,10]}])", "Rudodor.show(7, 'lamp')", ScriptAnswer::of(QStringLiteral("yes"))},
        {"hand-over refused", "[]", emptyHandOver, ScriptAnswer::of(false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeckOnPage d;
        d.page.answer(c.script, c.reply);
        d.deck.capture(7, c.manifest, std::nullopt, d.page);
        ASSERT_TRUE(d.settled());
        // Leaves time for a retry that should not come; it would show up as a second call below.
        letTimePass(50);
        EXPECT_FALSE(d.deck.shown);
        EXPECT_FALSE(d.deck.fellBack);
        EXPECT_FALSE(d.deck.retried);
        EXPECT_EQ(d.page.alpha(), 1);
        // The declined call is also the last: after a refused image or layer no hand-over is asked
        // for.
        EXPECT_EQ(d.page.evaluations().size(), 1);
    }
}

TEST(DeckCapture, UnreadableImageAnswerCountsAsAFailure)
{
    // Unlike the empty text of the test above, these answers claim to be a picture and yield none.
    // The first lacks the comma that ends a data URL's header; the others have one, but no image
    // comes out of what follows.
    for (const QString& answer : {QStringLiteral("no comma here"), QStringLiteral("data:image/png;base64,@@@"),
                                  QStringLiteral("data:image/png;base64,aGVsbG8=")}) {
        SCOPED_TRACE(answer.toStdString());
        DeckOnPage d;
        d.page.answer("Rudodor.image(7, 'surface')", ScriptAnswer::of(answer));
        d.deck.capture(7, R"([{"name":"surface","rect":[0,0,10,10],"image":true}])", std::nullopt, d.page);
        ASSERT_TRUE(waitUntil([&] { return d.deck.fellBack; }));
        // Being failures, they get the one retry, so the image is asked for twice before the page
        // takes over.
        EXPECT_EQ(d.count("Rudodor.image(7, 'surface')"), 2);
    }
}

TEST(DeckCapture, ImagesComeFromThePageOnceAndAreKeptAfterwards)
{
    DeckOnPage d;
    d.page.answer("Rudodor.image(7, 'desk')", ScriptAnswer::of(pngDataURL(Qt::red)));
    d.page.answer("Rudodor.show(7, 'lamp')", ScriptAnswer::of(true));
    // The lamp has no image flag, so its picture is cut from a snapshot of the page. The snapshot
    // is green and the desk's answer red, which tells the two sources apart.
    d.page.setSnapshotImage([] {
        QImage i(400, 300, QImage::Format_ARGB32);
        i.fill(Qt::green);
        return i;
    }());
    // Matches the hand-over by its ending, so one rule serves generations 7 and 8. Whatever else
    // is asked stays unanswered and would make the capture fail.
    d.page.answerOthers([](const QString& s) -> std::optional<ScriptAnswer> {
        if (s.endsWith("'live')")) return ScriptAnswer::of(true);
        return std::nullopt;
    });
    const QString manifest = R"([{"name":"desk","rect":[0,0,400,300],"image":true,"key":"d1"},
                                 {"name":"lamp","rect":[10,10,40,30],"key":"l1"}])";
    d.deck.capture(7, manifest, std::nullopt, d.page);
    ASSERT_TRUE(d.settled());
    ASSERT_TRUE(d.deck.shown);
    EXPECT_EQ(d.page.evaluations().last().toStdString(), R"(Rudodor.held([]); Rudodor.show(7, 'live'))");
    EXPECT_EQ(d.deck.shown->images.count("desk"), 1u);
    // Sublayers follow the order of the manifest: the desk at 0, the lamp at 1 above it.
    ASSERT_EQ(d.deck.shown->layer->sublayers().size(), 2u);
    const auto& lamp = *d.deck.shown->layer->sublayers()[1];
    EXPECT_EQ(lamp.contents().pixelColor(0, 0), QColor(Qt::green)) << "the snapshot of the lamp alone";
    // The snapshot has one pixel per point, so the rectangle of 40 by 30 points gives as many
    // pixels.
    EXPECT_EQ(lamp.contents().size(), QSize(40, 30));

    // The same scene again costs no call into the page before the hand-over.
    d.deck.reset(d.page);
    // Counted after the reset, so that the difference is what the second capture alone asks. No
    // image or lamp answer is scripted for generation 8, so it can succeed only with the pictures
    // kept under d1 and l1.
    const auto before = d.page.evaluations().size();
    d.deck.capture(8, manifest, std::nullopt, d.page);
    ASSERT_TRUE(d.settled());
    ASSERT_TRUE(d.deck.shown);
    EXPECT_EQ(d.deck.shown->gen, 8);
    EXPECT_EQ(d.page.evaluations().size(), before + 1);
    EXPECT_EQ(d.page.evaluations().last().toStdString(), R"(Rudodor.held([]); Rudodor.show(8, 'live'))");
}

TEST(DeckCapture, ResetDuringACaptureDropsItsOutcome)
{
    DeckOnPage d;
    d.page.setAnswerDelay(100);
    d.page.answer(emptyHandOver, ScriptAnswer::of(true));
    d.deck.capture(7, QStringLiteral("[]"), std::nullopt, d.page);
    // Parked by hand to see that a reset drops waiting requests as well as the running capture.
    d.deck.pending = FullScreenDeck::Request{9, std::nullopt, std::nullopt};
    const int a = d.deck.attempt;
    d.deck.reset(d.page);
    EXPECT_FALSE(d.deck.capturing);
    // With the attempt raised and capturing off, the answer still on its way is turned away on
    // both counts.
    EXPECT_GT(d.deck.attempt, a);
    EXPECT_EQ(d.page.alpha(), 1);
    EXPECT_FALSE(d.deck.pending);
    EXPECT_FALSE(d.deck.current);
    // Runs well past the 100 ms answer delay; the hand-over is answered with true, so an outcome
    // that was not dropped would show the scene.
    letTimePass(300);
    EXPECT_FALSE(d.deck.shown);
}

TEST(DeckCapture, AnswerAfterTheDeckIsGoneIsDropped)
{
    // Built without the fixture because the deck has to go first while the page lives on to
    // deliver its answer.
    ScriptedPageView page;
    page.setAnswerDelay(50);
    page.answer("Rudodor.image(3, 'desk')", ScriptAnswer::of(pngDataURL(Qt::red)));
    auto deck = std::make_unique<FullScreenDeck>();
    deck->capture(3, R"([{"name":"desk","rect":[0,0,8,8],"image":true}])", std::nullopt, page);
    // The deck may go only once the question is with the page; otherwise there would be no answer
    // to drop.
    ASSERT_TRUE(waitUntil([&] { return page.evaluations().size() == 1; }));
    deck.reset();
    letTimePass(150);
    // The answer is a good picture, so a capture still running would go on to ask for the
    // hand-over as a second call.
    EXPECT_EQ(page.evaluations().size(), 1) << "nothing more is asked of the page";
}

// A page at 2× answers its show before it draws it: the lamp, whose rectangle falls between device
// pixels, is only in the frame after the answer.
TEST(DeckCapture, SnapshotTakesTheFrameDrawnAfterTheShowWithEveryPixelTheEntryTouches)
{
    DeckOnPage d;
    auto frame = [](bool lampShown) {
        QImage i(800, 600, QImage::Format_ARGB32_Premultiplied);
        i.fill(Qt::white);
        // The device pixels the lamp's points touch: x 10.6…30.9, y 10.6…25.9 at 2×.
        if (lampShown) QPainter(&i).fillRect(QRect(21, 21, 41, 31), Qt::green);
        // Set after the painting: on an image with a ratio of 2, QPainter would scale the
        // rectangle, which is given here in device pixels.
        i.setDevicePixelRatio(2);
        return i;
    };
    // The lamp is missing from the present frame and there in the next, so a snapshot taken as
    // soon as the show is answered would be white.
    d.page.setSnapshotImage(frame(false));
    d.page.setNextFrame(frame(true));
    d.page.answerOthers([](const QString& s) -> std::optional<ScriptAnswer> {
        if (s == "Rudodor.show(7, 'lamp')" || s.endsWith("'live')")) return ScriptAnswer::of(true);
        return std::nullopt;
    });
    d.deck.capture(7, R"([{"name":"lamp","rect":[10.6,10.6,20.3,15.3],"key":"l1"}])", std::nullopt, d.page);
    ASSERT_TRUE(d.settled());
    ASSERT_TRUE(d.deck.shown);
    ASSERT_EQ(d.deck.shown->layer->sublayers().size(), 1u);
    const QImage lamp = d.deck.shown->layer->sublayers()[0]->contents();
    // Left and top are 10.6 × 2 = 21.2, rounded down to 21. The right edge is 30.9 × 2 = 61.8,
    // rounded up to 62, the bottom 25.9 × 2 = 51.8, rounded up to 52, which leaves 41 by 31.
    EXPECT_EQ(lamp.size(), QSize(41, 31)) << "rounded outward to whole device pixels";
    // The lamp is green to its very edge and the page around it white, so a cut that is off by one
    // pixel shows white in a corner.
    for (const QPoint p : {QPoint(0, 0), QPoint(lamp.width() - 1, 0), QPoint(0, lamp.height() - 1),
                           QPoint(lamp.width() - 1, lamp.height() - 1)})
        EXPECT_EQ(lamp.pixelColor(p), QColor(Qt::green)) << "the lamp as drawn after its show, at " << p.x() << "," << p.y();
}

// A host whose page has no controls lets the page leave the window while the deck shows the scene; it
// draws again whenever it must be seen or pictured: during a capture, after a fall-back, once reloaded.
// A host with controls on its page keeps it drawn throughout.
TEST(DeckCapture, APageWithoutControlsIsDrawnOnlyWhileTheDeckDoesNotShowTheScene)
{
    for (const bool stepsAside : {true, false}) {
        SCOPED_TRACE(stepsAside ? "page without controls" : "page with controls");
        DeckOnPage d;
        d.deck.setPageStepsAside(stepsAside);
        d.page.answer(emptyHandOver, ScriptAnswer::of(true));
        d.deck.capture(7, QStringLiteral("[]"), std::nullopt, d.page);
        EXPECT_TRUE(d.page.isDrawn()) << "pictured during the capture";
        ASSERT_TRUE(d.settled());
        ASSERT_TRUE(d.deck.shown);
        EXPECT_EQ(d.page.isDrawn(), !stepsAside) << "after the hand-over";

        // The failure comes while the deck still shows generation 7, so the page must return
        // although there is a scene on the deck.
        d.page.answer(QStringLiteral("Rudodor.held([]); Rudodor.show(8, 'live')"), ScriptAnswer::failure("TypeError: boom"));
        d.deck.capture(8, QStringLiteral("[]"), std::nullopt, d.page);
        EXPECT_TRUE(d.page.isDrawn()) << "pictured during the next capture";
        ASSERT_TRUE(waitUntil([&] { return d.deck.fellBack; }));
        EXPECT_TRUE(d.page.isDrawn()) << "the page draws the scene it could not hand over";

        // The reset ends the fall-back; without it the capture of generation 9 would not start.
        d.deck.reset(d.page);
        d.page.answer(QStringLiteral("Rudodor.held([]); Rudodor.show(9, 'live')"), ScriptAnswer::of(true));
        d.deck.capture(9, QStringLiteral("[]"), std::nullopt, d.page);
        ASSERT_TRUE(d.settled());
        EXPECT_EQ(d.page.isDrawn(), !stepsAside);
        d.deck.reset(d.page);
        EXPECT_TRUE(d.page.isDrawn()) << "a reloaded page draws until it hands over again";
        // No manifest at all differs from an empty one: the empty list is handed over and shown by
        // the deck, while here the page goes on drawing.
        d.deck.capture(10, std::nullopt, std::nullopt, d.page);
        EXPECT_TRUE(d.page.isDrawn()) << "a scene without layers is the page's to draw";
    }
}

// A host whose page has controls lets the page go only while they are down, and wants it back the
// moment they may come up: the page leaves and returns at once, but never before the deck has the
// scene, nor during a capture, nor after a fall-back.
TEST(DeckCapture, APageSentAsideLaterLeavesAtOnceOnlyWhileTheDeckShowsTheScene)
{
    DeckOnPage d;
    d.page.answer(emptyHandOver, ScriptAnswer::of(true));
    d.deck.capture(7, QStringLiteral("[]"), std::nullopt, d.page);
    // The wish comes during the capture, when the page is still needed for pictures; it is
    // remembered and takes effect with the hand-over.
    d.deck.setPageStepsAside(true);
    EXPECT_TRUE(d.page.isDrawn()) << "pictured during the capture";
    ASSERT_TRUE(d.settled());
    EXPECT_FALSE(d.page.isDrawn()) << "out once the deck has the scene";
    // From here to the next capture only the wish changes, so the page's coming and going is due
    // to setPageStepsAside alone.
    d.deck.setPageStepsAside(false);
    EXPECT_TRUE(d.page.isDrawn()) << "back at once";
    d.deck.setPageStepsAside(true);
    EXPECT_FALSE(d.page.isDrawn()) << "out at once while the deck shows the scene";

    d.deck.setPageStepsAside(false);
    d.page.answer(QStringLiteral("Rudodor.held([]); Rudodor.show(8, 'live')"), ScriptAnswer::failure("TypeError: boom"));
    d.deck.capture(8, QStringLiteral("[]"), std::nullopt, d.page);
    ASSERT_TRUE(waitUntil([&] { return d.deck.fellBack; }));
    // The deck had shown generation 7 before, so an earlier scene is not enough to let the page
    // go: the fall-back outweighs it.
    d.deck.setPageStepsAside(true);
    EXPECT_TRUE(d.page.isDrawn()) << "the page draws the scene it could not hand over";
}

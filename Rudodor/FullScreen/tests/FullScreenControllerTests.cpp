// The full-screen controller over fakes: opening on the right display, the reveal, the payload and
// its cover, escaping, the page's messages, visibility, display changes and keeping the display lit.

#include "FullScreenTestSupport.h"

#include "Logger.h"
#include "PageCalls.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace fullscreentest;

namespace {

QJsonObject message(const QString& type, QJsonObject extra = {})
{
    // The type goes in last, so it wins over a "type" in extra. The object is taken by value, and
    // the caller's own is left as it was.
    extra.insert(QStringLiteral("type"), type);
    return extra;
}

// The JSON of the last update call.
QJsonObject lastPayload(const Rig& rig)
{
    const QStringList updates = rig.updates();
    // With no update sent, the result is an empty object, whose fields read as undefined, false or
    // an empty string.
    if (updates.isEmpty()) return {};
    QString script = updates.back();
    // Other calls may stand before the update, as in "Rudodor.held([]); Rudodor.update({...})".
    // The search skips them, and 15 is the length of "Rudodor.update(".
    script = script.mid(script.indexOf(QStringLiteral("Rudodor.update(")) + 15);
    // Drops the closing parenthesis. This works only while the update is the script's last call
    // and no semicolon follows it.
    script.chop(1);
    return QJsonDocument::fromJson(script.toUtf8()).object();
}

}  // namespace

TEST(FullScreenOpening, TheUsersPanelOpensOnThePointersDisplayTheIdleOneWhereTheSettingSays)
{
    struct Case {
        const char* name;
        bool idle;
        bool onPointerDisplay;
        QPointF pointer;
        QRect expected;
    };
    // The side display starts at x = 800, so the pointer at (900, 300) is on it, while (-50, -50)
    // is on neither display and falls back to the first.
    const Case cases[] = {
        {"user, pointer on the side display", false, false, QPointF(900, 300), QRect(800, 0, 640, 480)},
        {"user, pointer nowhere", false, false, QPointF(-50, -50), QRect(0, 0, 800, 600)},
        {"idle, first display by default", true, false, QPointF(900, 300), QRect(0, 0, 800, 600)},
        {"idle, on the pointer's display when asked", true, true, QPointF(900, 300), QRect(800, 0, 640, 480)},
    };
    for (const Case& c : cases) {
        // A new rig for each case, so neither the setting nor an open panel carries over to the
        // next one.
        Rig rig;
        (void)rig.defaults.set(c.onPointerDisplay, IdleSaver::pointerDisplayKey());
        rig.pointer = c.pointer;
        FullScreenController& controller = rig.make();
        controller.open(c.idle);
        ASSERT_TRUE(controller.window()) << c.name;
        EXPECT_EQ(controller.window()->geometry(), c.expected) << c.name;
        EXPECT_EQ(controller.window()->mode(), c.idle ? FullScreenWindow::Mode::idle : FullScreenWindow::Mode::ordinary) << c.name;
    }
}

TEST(FullScreenOpening, OpenWhileOpenDoesNothingAndWithoutDisplaysNothingOpens)
{
    Rig rig;
    FullScreenController& controller = rig.make();
    controller.open(false);
    FullScreenWindow* first = controller.window();
    // Asking for the idle panel must not turn the one the user opened into an idle one: same
    // window, same mode.
    controller.open(true);
    EXPECT_EQ(controller.window(), first);
    EXPECT_EQ(controller.window()->mode(), FullScreenWindow::Mode::ordinary);
    controller.close();
    EXPECT_FALSE(controller.isOpen());

    rig.screens.clear();
    controller.open(false);
    EXPECT_FALSE(controller.isOpen());
}

TEST(FullScreenReveal, AtTheDecksFirstFrameOrAfterOneAndAHalfSeconds)
{
    {
        Rig rig;
        FullScreenController& controller = rig.make();
        controller.open(false);
        // Well before the deadline of 1.5 s, so the reveal below can only come from the deck's
        // first frame.
        rig.advance(0.8);
        EXPECT_FALSE(controller.window()->isOnScreen());
        static_cast<FakeDeck*>(controller.deck())->drawFirstFrame();
        EXPECT_TRUE(controller.window()->isOnScreen());
        EXPECT_TRUE(Logger::recentLines(5).last().endsWith("full screen revealed in 0.80 s")) << Logger::recentLines(1).join("").toStdString();
        EXPECT_TRUE(controller.revealed()) << "no compositor: no fade";
        EXPECT_EQ(rig.shows, std::vector<bool>{true});
        // Now 1.8 s after the opening, past the deadline. Had it still been running, a second true
        // would stand in the list.
        rig.advance(1);
        EXPECT_EQ(rig.shows, std::vector<bool>{true}) << "the deadline was called off";
    }
    {
        Rig rig;
        FullScreenController& controller = rig.make();
        controller.open(false);
        // 1.49 s is just short of the deadline and the next 0.01 s reaches it, with no frame drawn
        // at all. The log line then says that the reveal came before the first frame.
        rig.advance(1.49);
        EXPECT_FALSE(controller.window()->isOnScreen());
        rig.advance(0.01);
        EXPECT_TRUE(controller.window()->isOnScreen());
        EXPECT_TRUE(controller.revealed());
        EXPECT_TRUE(Logger::recentLines(5).last().endsWith("full screen revealed in 1.50 s, before its first frame"))
            << Logger::recentLines(1).join("").toStdString();
    }
    {
        // Without a native deck the page draws the scene itself; its first scene is the first frame.
        Rig rig;
        rig.withDeck = false;
        FullScreenController& controller = rig.make();
        controller.open(false);
        // A page that is ready has not drawn yet, so this alone must not reveal the panel. The
        // layers message below does.
        rig.ready();
        EXPECT_FALSE(controller.window()->isOnScreen());
        rig.post(message(QStringLiteral("layers"), {{QStringLiteral("gen"), 1}, {QStringLiteral("manifest"), QStringLiteral("{}")}}));
        EXPECT_TRUE(controller.window()->isOnScreen());
    }
}

TEST(FullScreenReveal, WithACompositorThePanelFadesInAndOnlyThenCountsAsRevealed)
{
    Rig rig;
    FullScreenServices services = rig.services();
    services.compositing = [] { return true; };
    // Built by hand, since the services have to report a compositor before the controller gets
    // them.
    rig.controller = std::make_unique<FullScreenController>(rig.store, rig.player(), nullptr, services);
    rig.controller->open(false);
    rig.advance(1.5);
    EXPECT_TRUE(rig.controller->window()->isVisible());
    // The window is already mapped but still partly transparent: visible and revealed are two
    // separate states while the fade runs.
    EXPECT_FALSE(rig.controller->revealed());
    EXPECT_LT(rig.controller->window()->windowOpacity(), 1.0);
    // The fade is waited for with the event loop running, not by moving the rig's clock.
    ASSERT_TRUE(testsupport::waitUntil([&] { return rig.controller->revealed(); }, 2000));
    EXPECT_DOUBLE_EQ(rig.controller->window()->windowOpacity(), 1.0);
}

TEST(FullScreenPayload, AWarmReadyPageGetsThePayloadAtOnceAndOnlyChangesGoAgain)
{
    Rig rig;
    {
        QFile cover(rig.store.artworkFileURL());
        ASSERT_TRUE(cover.open(QIODevice::WriteOnly));
        cover.write("jpeg-bytes");
    }
    PlayerState state = Rig::playing();
    // The saved cover has to belong to the playing track, or the payload would carry no picture.
    state.artworkTrackID = state.trackID;
    rig.save(state);

    FullScreenController& controller = rig.make();
    rig.advance(2);
    ASSERT_TRUE(controller.hasWarmPage()) << "music plays: a page loads in advance";
    rig.ready();
    // The page may be ready long before a panel opens. Its readiness is remembered, so the opening
    // below can send at once, without a second ready message.
    EXPECT_TRUE(rig.updates().isEmpty()) << "no panel, nothing sent";

    controller.open(false);
    // The panel has taken the warm page over; it is no longer kept in reserve.
    EXPECT_FALSE(controller.hasWarmPage());
    ASSERT_EQ(rig.updates().size(), 1) << "the warm page was ready";
    QJsonObject sent = lastPayload(rig);
    EXPECT_EQ(sent.value("artworkID").toString(), "spotify:track:1@300");
    EXPECT_EQ(sent.value("artwork").toString(), CoverFeed::dataURL("jpeg-bytes"));
    EXPECT_TRUE(rig.updates().back().startsWith("Rudodor.held([]); Rudodor.update(")) << "the deck's held call first";
    EXPECT_EQ(rig.deckLog->updates.size(), 1u);

    rig.changed();
    rig.changed();
    // A payload equal to the last one is held back, however often a change is announced.
    EXPECT_EQ(rig.updates().size(), 1) << "nothing changed";

    state.progress = TrackProgress{200, 42, Date::now()};
    rig.save(state);
    rig.changed();
    ASSERT_EQ(rig.updates().size(), 2);
    sent = lastPayload(rig);
    EXPECT_EQ(sent.value("position").toDouble(), 42);
    // The id still goes along, so the page can tell that the picture it has is the right one. Only
    // the bulky data URL is left out.
    EXPECT_TRUE(sent.value("artwork").isNull()) << "the same picture is not sent again";
    EXPECT_EQ(sent.value("artworkID").toString(), "spotify:track:1@300");

    // Both ids change together. The file on disk is the same, so it is the new id, not other
    // bytes, that makes the picture go again.
    state.trackID = QStringLiteral("spotify:track:2");
    state.artworkTrackID = state.trackID;
    rig.save(state);
    rig.changed();
    sent = lastPayload(rig);
    EXPECT_EQ(sent.value("artworkID").toString(), "spotify:track:2@300");
    EXPECT_FALSE(sent.value("artwork").toString().isEmpty()) << "another picture goes whole";

    // A reload of the page asks for everything again.
    rig.ready();
    // The reloaded page has lost its picture and scene, so what was sent before no longer counts:
    // the deck is reset and the picture goes whole, although its id has not changed.
    EXPECT_EQ(rig.deckLog->resets, 1);
    EXPECT_FALSE(lastPayload(rig).value("artwork").toString().isEmpty());

    controller.close();
    // The record of what was sent goes with the panel. The next panel may have a new page, which
    // needs the whole payload.
    EXPECT_FALSE(controller.sent());
}

TEST(FullScreenPayload, AColdPageWaitsForReadyAndTheSceneComesFromTheSettings)
{
    Rig rig;
    rig.save(Rig::playing(QStringLiteral("spotify:track:1"), false));
    FullScreenController& controller = rig.make();
    EXPECT_FALSE(controller.hasWarmPage()) << "nothing plays: no page in advance";
    controller.open(false);
    // The page was created by the opening and has not reported ready, so the payload waits. A
    // script run now could find no page to receive it.
    EXPECT_TRUE(rig.updates().isEmpty());
    rig.ready();
    ASSERT_EQ(rig.updates().size(), 1);
    // No scene has been saved yet, so this is the default.
    EXPECT_EQ(lastPayload(rig).value("scene").toString(), "colorfield");

    rig.post(message(QStringLiteral("scene"), {{QStringLiteral("id"), QStringLiteral("plinth")}}));
    // A choice made in the page is saved and comes back to it in a new payload.
    EXPECT_EQ(rig.defaults.stringForKey(FullScreenController::sceneKey()), QString("plinth"));
    EXPECT_EQ(lastPayload(rig).value("scene").toString(), "plinth");
    const int sentSoFar = rig.updates().size();
    // An id that is not a known scene is ignored altogether: the saved one stays, and nothing is
    // sent.
    rig.post(message(QStringLiteral("scene"), {{QStringLiteral("id"), QStringLiteral("nowhere")}}));
    EXPECT_EQ(rig.defaults.stringForKey(FullScreenController::sceneKey()), QString("plinth"));
    EXPECT_EQ(rig.updates().size(), sentSoFar);

    rig.power->set(true, false);
    EXPECT_TRUE(lastPayload(rig).value("reduceMotion").toBool()) << "Low Power Mode holds the motion";
    // Cleared before the heat is tried, so each of the two has to hold the motion on its own.
    rig.power->set(false, false);
    EXPECT_FALSE(lastPayload(rig).value("reduceMotion").toBool());
    rig.power->setOverheating(true);
    EXPECT_TRUE(lastPayload(rig).value("reduceMotion").toBool()) << "a machine running hot holds the motion";
}

TEST(FullScreenPayload, WhenNothingPlaysTheWarmPageIsDroppedAndAPlayMakesANewOneOnceTheReadingsAreDone)
{
    Rig rig;
    rig.save(Rig::playing());
    FullScreenController& controller = rig.make();
    // Starting the browser engine holds the main thread for a second or more: never in the path of
    // the reading that told of the music, at launch or later.
    EXPECT_FALSE(controller.hasWarmPage()) << "the engine started at launch, before the first reading";
    // The page comes 2 s after the music was first read, on a timer of its own.
    rig.advance(2);
    ASSERT_TRUE(controller.hasWarmPage());
    rig.save(Rig::playing(QStringLiteral("spotify:track:1"), false));
    rig.changed();
    EXPECT_FALSE(controller.hasWarmPage());
    // Without music there is no panel to expect, so the kept record images go along with the page.
    EXPECT_GE(rig.keptImagesDropped, 1);
    // Counts the pages made so far, to show that exactly one new page is made after the play.
    const std::size_t made = rig.pages.size();
    rig.save(Rig::playing());
    rig.changed();
    EXPECT_FALSE(controller.hasWarmPage()) << "the engine started within the reading of the music";
    EXPECT_EQ(rig.pages.size(), made);
    rig.changed();
    // 1.9 s and then 0.1 s make the full 2 s from the change that told of the music.
    rig.advance(1.9);
    EXPECT_FALSE(controller.hasWarmPage());
    rig.advance(0.1);
    EXPECT_TRUE(controller.hasWarmPage()) << "changes while music plays do not put the page off";
    EXPECT_EQ(rig.pages.size(), made + 1);
}

TEST(FullScreenClosing, WhileMusicPlaysThePanelLetsGoOfEverythingItHeldAndOnlyANewWarmPageStays)
{
    Rig rig;
    rig.save(Rig::playing());
    FullScreenController& controller = rig.make();
    controller.open(false);
    rig.ready();
    // A guarded pointer turns null when the page is deleted, so it can be checked after the close
    // without touching freed memory.
    const QPointer<ScriptedPageView> shown = rig.page();
    ASSERT_TRUE(shown && controller.deck());
    // Images may have been dropped before, so the check below is for more than this number and not
    // for a fixed one.
    const int dropped = rig.keptImagesDropped;

    controller.close();
    // Lets the event loop run before the checks, so that deletions left to it are counted too.
    rig.pump();
    EXPECT_TRUE(shown.isNull()) << "the panel's page outlived it";
    EXPECT_EQ(rig.deckLog->deleted, 1) << "the panel's deck outlived it";
    EXPECT_GT(rig.keptImagesDropped, dropped) << "the record images were kept for a panel that may never come";
    rig.advance(2);
    EXPECT_TRUE(controller.hasWarmPage()) << "music plays: a page is loaded for the next opening";
    // The engine and the window system free the rest over the following seconds.
    EXPECT_EQ(rig.memoryGivenBack, 0);
    rig.advance(30);
    EXPECT_GE(rig.memoryGivenBack, 1) << "what the panel freed was never given back";
}

TEST(FullScreenEscape, ThePageMayKeepThePanelForItsExitAnythingElseClosesIt)
{
    struct Case {
        const char* name;
        std::optional<ScriptAnswer> answer;  // nothing: the page never answers
        bool openAfterAnswer;
    };
    // Only a real true keeps the panel open. A wrong type, an error or no value closes it, so a
    // broken page cannot trap the user.
    const Case cases[] = {
        {"true: the page plays its exit", ScriptAnswer::of(true), true},
        {"false", ScriptAnswer::of(false), false},
        {"a truthy value that is not true", ScriptAnswer::of(1), false},
        {"thrown", ScriptAnswer::failure(QStringLiteral("TypeError: x")), false},
        {"undefined", ScriptAnswer::nothing(), false},
    };
    for (const Case& c : cases) {
        Rig rig;
        // The hook sets the answer on the page itself, so it is in place before Escape asks for
        // it.
        rig.preparePage = [&](ScriptedPageView& page) {
            if (c.answer) page.answer(QStringLiteral("Rudodor.escape()"), *c.answer);
        };
        FullScreenController& controller = rig.make();
        controller.open(false);
        controller.escape();
        rig.pump();
        EXPECT_EQ(controller.isOpen(), c.openAfterAnswer) << c.name;
        // Past the 0.25 s given to an unanswered Escape. A panel kept by a true answer must not be
        // closed by that first deadline.
        rig.advance(0.3);
        EXPECT_EQ(controller.isOpen(), c.openAfterAnswer) << c.name << ": the deadline was called off";
        if (controller.isOpen()) {
            rig.post(message(QStringLiteral("exit")));
            EXPECT_FALSE(controller.isOpen()) << c.name << ": the page's exit closes";
        }
    }
}

// A page that promised its exit and never posted it (stopped, busy, or gone) does not keep the display.
TEST(FullScreenEscape, APromisedExitThatNeverComesClosesShortlyAfter)
{
    Rig rig;
    rig.preparePage = [](ScriptedPageView& page) { page.answer(QStringLiteral("Rudodor.escape()"), ScriptAnswer::of(true)); };
    FullScreenController& controller = rig.make();
    controller.open(false);
    controller.escape();
    rig.pump();
    // The answer true trades the short deadline for a longer one. The panel is still open at 0.5 s
    // and closed by 1.1 s, though no exit message came.
    rig.advance(0.5);
    EXPECT_TRUE(controller.isOpen()) << "the page's exit takes its third of a second";
    rig.advance(0.6);
    EXPECT_FALSE(controller.isOpen());

    // A second Escape starts its own wait: the first one's deadline does not cut the page's exit short.
    controller.open(false);
    controller.escape();
    rig.pump();
    // The second Escape comes 0.9 s into the first one's wait. After 0.5 s more, 1.4 s have passed
    // since the first and only 0.5 s since the second: had the first deadline still been running,
    // the panel would be closed here.
    rig.advance(0.9);
    controller.escape();
    rig.pump();
    rig.advance(0.5);
    EXPECT_TRUE(controller.isOpen());
    rig.advance(0.6);
    EXPECT_FALSE(controller.isOpen());
}

TEST(FullScreenEscape, AnUnansweredEscapeClosesAtTheDeadlineAndALateAnswerIsIgnored)
{
    Rig rig;
    rig.preparePage = [](ScriptedPageView& page) {
        page.answer(QStringLiteral("Rudodor.escape()"), ScriptAnswer::of(false));
        // The answer takes 400 ms, longer than the 250 ms after which the panel closes by itself.
        page.setAnswerDelay(400);
    };
    FullScreenController& controller = rig.make();
    controller.open(false);
    controller.escape();
    // 0.24 s is just inside the deadline, and the next 0.01 s reaches it.
    rig.advance(0.24);
    EXPECT_TRUE(controller.isOpen());
    rig.advance(0.01);
    EXPECT_FALSE(controller.isOpen());

    // The old page's late "false" must not close the panel opened since.
    controller.open(false);
    // The wait ends when the first page has either been deleted or given its late answer. The
    // minute is only an upper limit for a slow machine.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !rig.pages.front() || rig.pages.front()->answersGiven() > 0; }, 60000))
        << "the old page's late answer never came";
    rig.pump();
    EXPECT_TRUE(controller.isOpen());

    controller.close();
    controller.escape();  // no panel: nothing to ask
    EXPECT_FALSE(controller.isOpen());
}

TEST(FullScreenMessages, CommandsRunAndLayersReachTheDeckOnlyWhileAPanelIsOpen)
{
    Rig rig;
    rig.save(Rig::playing());
    FullScreenController& controller = rig.make();
    controller.open(false);
    rig.ready();
    rig.post(message(QStringLiteral("command"), {{QStringLiteral("command"), QStringLiteral("next")}}));
    ASSERT_EQ(rig.performed.size(), 1u);
    // The page sends a command by name, and the controller turns it into a playback command before
    // it is performed.
    EXPECT_EQ(rig.performed[0], PlaybackCommand::next());
    rig.post(message(QStringLiteral("layers"), {{QStringLiteral("gen"), 3}, {QStringLiteral("manifest"), QStringLiteral("{}")}}));
    // The generation number from the page's message reaches the deck unchanged.
    EXPECT_EQ(rig.deckLog->captures, std::vector<qint64>{3});

    const QPointer<ScriptedPageView> page = rig.pages.back();
    controller.close();
    // The closed panel's page is gone; a message posted by a page that lingers changes nothing.
    EXPECT_FALSE(page);
    EXPECT_EQ(rig.deckLog->captures, std::vector<qint64>{3});
}

TEST(FullScreenVisibility, LockAndSleepHideThePanelAndReleaseTheDisplayUntilBothAreOver)
{
    Rig rig;
    rig.save(Rig::playing());
    FullScreenController& controller = rig.make();
    controller.open(false);
    rig.ready();
    controller.webView()->setCheckDelays(0, 1000);
    // Nothing draws a first frame here, so the deadline reveals the panel. The checks on covering
    // below count only after that.
    rig.advance(1.5);
    ASSERT_TRUE(controller.revealed());
    ASSERT_TRUE(controller.displayAwake());
    // The number of the hold is copied, as the controller forgets it on release. It shows later
    // that a new hold was made.
    const quint32 firstHold = *controller.displayAwake();

    // Sleep and lock are two separate reasons to hide. Each is removed only by its own
    // counterpart, and the panel returns when the set is empty.
    rig.workspace->handlers.screensDidSleep();
    rig.workspace->handlers.screenLocked();
    EXPECT_EQ(controller.hiddenBy(), (QSet<QString>{"sleep", "lock"}));
    EXPECT_TRUE(rig.page()->isHidden());
    EXPECT_FALSE(controller.displayAwake());
    EXPECT_TRUE(rig.sleep->held.empty());
    // The host is told as well that the panel is no longer showing.
    EXPECT_FALSE(rig.shows.back());

    rig.workspace->handlers.screensDidWake();
    EXPECT_TRUE(rig.page()->isHidden()) << "still locked";
    EXPECT_FALSE(controller.displayAwake());

    // The page is asked on its return whether it is still alive. With true it stays as it is; with
    // false it would be loaded again.
    rig.page()->answer(PageCalls::probe(), ScriptAnswer::of(true));
    rig.workspace->handlers.screenUnlocked();
    EXPECT_FALSE(rig.page()->isHidden());
    EXPECT_TRUE(rig.shows.back());
    ASSERT_TRUE(controller.displayAwake());
    EXPECT_NE(*controller.displayAwake(), firstHold) << "a new hold after the release";
    ASSERT_TRUE(testsupport::waitUntil([&] { return rig.page()->evaluations().contains(PageCalls::probe()); }));

    // Covered by another window after the reveal: not on screen.
    rig.seen = false;
    controller.applyVisibility();
    EXPECT_FALSE(controller.isOnScreen());
    EXPECT_FALSE(controller.displayAwake());

    controller.close();
    // The reasons must not outlive the panel, or the next one would open hidden and wait for an
    // unlock that has already happened.
    EXPECT_TRUE(controller.hiddenBy().isEmpty());
    rig.workspace->handlers.screenLocked();
    EXPECT_TRUE(controller.hiddenBy().isEmpty()) << "closed panels observe nothing";
}

TEST(FullScreenVisibility, BeforeTheRevealCoveringDoesNotCount)
{
    Rig rig;
    rig.seen = false;
    FullScreenController& controller = rig.make();
    controller.open(false);
    // A panel not yet revealed cannot be seen anyway. If that counted as covered, it would be
    // treated as hidden before it ever showed.
    EXPECT_TRUE(controller.isOnScreen());
}

TEST(FullScreenDisplays, AGoneDisplayClosesAResizedOneRefitsAnUnchangedOneRemounts)
{
    Rig rig;
    FullScreenController& controller = rig.make();
    // Puts the panel on the second display, which is screens[1] below, so that display can be
    // resized and removed.
    rig.pointer = QPointF(900, 300);
    controller.open(false);
    rig.ready();
    controller.webView()->setCheckDelays(0, 1000);

    // The displays were reported as changed, but the panel's own has the same geometry: the page
    // is only told to mount its scene again.
    rig.workspace->handlers.screenParametersDidChange();
    EXPECT_TRUE(rig.page()->evaluations().contains(QStringLiteral("QX.remount()")));

    rig.screens[1].geometry = QRect(800, 0, 1024, 768);
    rig.workspace->handlers.screenParametersDidChange();
    EXPECT_EQ(controller.window()->geometry(), QRect(800, 0, 1024, 768));
    // The count stays at 1: a resize refits the window and has the page checked, with no second
    // remount.
    EXPECT_EQ(rig.page()->evaluations().count(QStringLiteral("QX.remount()")), 1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return rig.page()->evaluations().contains(PageCalls::probe()); }));

    // The panel's display is gone. It closes and does not move to the one that is left.
    rig.screens.pop_back();
    rig.workspace->handlers.screenParametersDidChange();
    EXPECT_FALSE(controller.isOpen());
}

TEST(FullScreenDisplaySleep, HeldWhilePlayingReleasedTenMinutesAfterTheMusicStopsAtOnceOnClose)
{
    Rig rig;
    rig.save(Rig::playing());
    FullScreenController& controller = rig.make();
    controller.open(false);
    rig.ready();
    ASSERT_TRUE(controller.displayAwake());
    const quint32 hold = *controller.displayAwake();

    rig.save(Rig::playing(QStringLiteral("spotify:track:1"), false));
    rig.changed();
    // A pause does not let go of the hold; it only starts the ten minutes after which it goes.
    EXPECT_TRUE(controller.releasePending());
    rig.advance(300);
    rig.changed();  // still paused: the release is not started again
    rig.save(Rig::playing());
    rig.changed();
    EXPECT_FALSE(controller.releasePending());
    EXPECT_EQ(controller.displayAwake(), hold) << "the same hold goes on";
    // Playing again within the ten minutes just calls the release off: still one hold made, with
    // the same number.
    EXPECT_EQ(rig.sleep->created, 1);

    rig.save(Rig::playing(QStringLiteral("spotify:track:1"), false));
    rig.changed();
    // 599 s and then 1 s make the ten minutes. The 300 s of the earlier pause do not count, as the
    // music in between ended that wait.
    rig.advance(599);
    EXPECT_EQ(controller.displayAwake(), hold);
    rig.advance(1);
    EXPECT_FALSE(controller.displayAwake());
    EXPECT_TRUE(rig.sleep->held.empty());

    // After a full release, music takes a new hold.
    rig.save(Rig::playing());
    rig.changed();
    ASSERT_TRUE(controller.displayAwake());
    rig.save(Rig::playing(QStringLiteral("spotify:track:1"), false));
    rig.changed();
    // Closing does not wait for the pending release: both the hold and the timer go at once.
    controller.close();
    EXPECT_FALSE(controller.displayAwake());
    EXPECT_FALSE(controller.releasePending());
    EXPECT_TRUE(rig.sleep->held.empty());

    // The system may refuse a hold. The controller then has none, and asks again at the next
    // change and not on a timer.
    rig.sleep->refuse = true;
    rig.save(Rig::playing());
    controller.open(false);
    rig.ready();
    EXPECT_FALSE(controller.displayAwake()) << "refused: tried again at the next payload";
    rig.sleep->refuse = false;
    rig.changed();
    EXPECT_TRUE(controller.displayAwake());
}

TEST(FullScreenDisplaySleep, TheScreenIsBusyLockedAsleepUnderTheSaverOrHeldByAnotherProgram)
{
    Rig rig;
    FullScreenController& controller = rig.make();
    // No panel is opened in this test: the question is answered without one, and each cause is set
    // alone and cleared before the next.
    EXPECT_FALSE(controller.screenBusy(MusicPlayer::spotify));
    rig.sleep->others = {QString("com.google.Chrome")};
    // YouTube Music plays in a browser, so the browser's own hold is no sign that another program
    // needs the screen. For Spotify the same hold is.
    EXPECT_FALSE(controller.screenBusy(MusicPlayer::youTubeMusic)) << "the player's own browser";
    EXPECT_TRUE(controller.screenBusy(MusicPlayer::spotify));
    rig.sleep->others = {std::nullopt};
    EXPECT_TRUE(controller.screenBusy(MusicPlayer::spotify)) << "a program with no known id";
    rig.sleep->others.clear();
    rig.sleep->locked = true;
    EXPECT_TRUE(controller.screenBusy(MusicPlayer::spotify));
    rig.sleep->locked = false;
    rig.sleep->asleep = true;
    EXPECT_TRUE(controller.screenBusy(MusicPlayer::spotify));
    rig.sleep->asleep = false;
    // The screen saver is known only from these two events, so the controller has to listen to
    // them even while no panel is open.
    rig.workspace->handlers.screenSaverDidStart();
    EXPECT_TRUE(controller.screenBusy(MusicPlayer::spotify));
    rig.workspace->handlers.screenSaverDidStop();
    EXPECT_FALSE(controller.screenBusy(MusicPlayer::spotify));
}

TEST(FullScreenPointer, HiddenAfterTwoAndAHalfStillSecondsShownOnTheNextMove)
{
    Rig rig;
    FullScreenController& controller = rig.make();
    controller.open(false);
    rig.advance(2.4);
    EXPECT_FALSE(controller.pointerHidden());
    // The move comes 2.4 s in and starts the 2.5 s again: at 4.8 s the pointer still shows, and
    // 0.1 s later it is hidden.
    controller.pointerMoved(false);
    rig.advance(2.4);
    EXPECT_FALSE(controller.pointerHidden()) << "the move restarted the rest";
    rig.advance(0.1);
    EXPECT_TRUE(controller.pointerHidden());
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    controller.pointerMoved(false);
    EXPECT_FALSE(controller.pointerHidden());
    // Hides the pointer once more, so that the close has something to undo.
    rig.advance(2.5);
    controller.close();
    EXPECT_FALSE(controller.pointerHidden());
    // Qt keeps override cursors on a stack. Null means that each one set was also taken off; one
    // left over would keep the pointer invisible in the whole program.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(FullScreenVisibility, APageThatDidNotSurviveTheLockIsLoadedAgain)
{
    struct Case {
        const char* name;
        std::function<void(TestWorkspaceEvents&)> away, back;
    };
    const Case cases[] = {
        {"lock", [](TestWorkspaceEvents& w) { w.handlers.screenLocked(); }, [](TestWorkspaceEvents& w) { w.handlers.screenUnlocked(); }},
        {"sleep", [](TestWorkspaceEvents& w) { w.handlers.screensDidSleep(); }, [](TestWorkspaceEvents& w) { w.handlers.screensDidWake(); }},
    };
    for (const Case& c : cases) {
        Rig rig;
        FullScreenController& controller = rig.make();
        controller.open(false);
        rig.ready();
        controller.webView()->setCheckDelays(0, 100);
        // The page has been loaded already, so the number of loads so far is the base for the
        // checks below.
        const std::size_t loads = rig.page()->loads().size();
        // Set before the page goes away: its probe says no, which means that the page did not
        // survive.
        rig.page()->answer(PageCalls::probe(), ScriptAnswer::of(false));
        c.away(*rig.workspace);
        EXPECT_EQ(rig.page()->loads().size(), loads) << c.name << ": nothing is checked while away";
        c.back(*rig.workspace);
        // Exactly one more load: the failed check loads the page again once.
        ASSERT_TRUE(testsupport::waitUntil([&] { return rig.page()->loads().size() == loads + 1; }, 2000)) << c.name;
    }
}

// The page draws nothing over the deck but its controls: while they are down and no input comes, the
// page may leave the window; any input, or the controls coming up, brings it back at once.
TEST(FullScreenControls, ThePageLeavesWhileItsControlsAreDownAndInputRestsAndComesBackAtOnce)
{
    Rig rig;
    rig.save(Rig::playing());
    FullScreenController& controller = rig.make();
    controller.open(false);
    rig.ready();
    const auto controls = [&](bool shown) { rig.post(message(QStringLiteral("controls"), {{QStringLiteral("shown"), shown}})); };
    // The deck's own record: true when the page was set aside, false when it was brought back.
    // Only changes are added.
    std::vector<bool>& aside = rig.deckLog->pageAside;

    rig.advance(2.4);
    EXPECT_TRUE(aside.empty()) << "input has not rested yet";
    // 2.6 s after the opening. The controls start out down, so rest alone is enough for the page
    // to leave.
    rig.advance(0.2);
    EXPECT_EQ(aside, std::vector<bool>{true}) << "nothing of the page to see";

    controls(true);
    EXPECT_EQ(aside, (std::vector<bool>{true, false})) << "the controls came up";
    rig.advance(10);
    EXPECT_EQ(aside.size(), 2u) << "controls that stay up keep the page";
    controls(false);
    // Input has rested for more than 10 s by now, so the page leaves with the controls, without
    // another wait.
    EXPECT_EQ(aside, (std::vector<bool>{true, false, true}));

    controller.inputArrived();
    EXPECT_EQ(aside, (std::vector<bool>{true, false, true, false})) << "back with the input, before anything else";
    // Twice 2.4 s with an input in between: 4.8 s in all, but never a full rest. The 0.2 s below
    // then completes it.
    rig.advance(2.4);
    controller.inputArrived();
    rig.advance(2.4);
    EXPECT_EQ(aside.size(), 4u) << "each input restarts the rest";
    rig.advance(0.2);
    EXPECT_EQ(aside.back(), true);

    // A page loaded afresh has its controls down whatever the old one said.
    controls(true);
    // The new page has not said anything about its controls. If the old page's "shown" were kept,
    // the page would never leave again.
    rig.ready();
    controller.inputArrived();
    rig.advance(2.6);
    EXPECT_EQ(aside.back(), true);
    EXPECT_TRUE(controller.pageStepsAside());

    controller.close();
    EXPECT_FALSE(controller.pageStepsAside());
    // With no panel left, an input must neither bring a page back nor start a new rest.
    controller.inputArrived();
    EXPECT_FALSE(controller.pageStepsAside());
}

// A screen reader finds the panel's controls in the page only: while one listens, the page stays.
TEST(FullScreenControls, WhileAScreenReaderListensThePageStays)
{
    Rig rig;
    rig.save(Rig::playing());
    FullScreenController& controller = rig.make();
    // Set before the opening, so the reader is found at the first rest; 10 s is far longer than
    // the page would otherwise stay.
    rig.screenReader = true;
    controller.open(false);
    rig.ready();
    rig.advance(10);
    rig.screenReader = false;
    EXPECT_TRUE(rig.deckLog->pageAside.empty());
    EXPECT_FALSE(controller.pageStepsAside());
    // The input starts a new rest, at whose end the reader is asked about again. This time there
    // is none, and the page leaves within the 3 s.
    controller.inputArrived();
    rig.advance(3);
    EXPECT_EQ(rig.deckLog->pageAside, std::vector<bool>{true}) << "and leaves once none does";
}

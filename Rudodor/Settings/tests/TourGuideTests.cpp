// The tour's guide as a state machine on a clock moved by hand: starting, the first tip after the
// pause, advancing past places that are not on screen, and ending. Then the tip places as a window
// shows them: registering and withdrawing their step, the card in a popover that a click elsewhere
// does not close, Return and Escape inside it, and the counter.

#include "../../../Platform/Windows/tests/HostTestSupport.h"
#include "NewFeaturesTourGuide.h"
#include "TourTip.h"
#include "UserDefaults.h"

#include <Color.h>
#include <Presenter.h>
#include <QScreen>
#include <Shape.h>

#include <QTemporaryDir>

using namespace views;
using Step = NewFeaturesTourGuide::Step;

namespace {

// A guide whose time stands still until a test advances the clock, so a pause can be checked to a
// hundredth of a second without waiting. The guide and the fixture share the clock. The callbacks
// capture this, so the fixture must not be moved, and the guide is declared last so that it goes
// first.
struct GuideFixture {
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    std::shared_ptr<ManualTaskClock> clock = std::make_shared<ManualTaskClock>();
    // Read each time the guide asks, so a test may change it after the guide is made.
    bool application = true;
    int galleryShown = 0;
    std::unique_ptr<NewFeaturesTourGuide> guide;

    GuideFixture()
    {
        NewFeaturesTourGuide::Services s;
        s.defaults = &defaults;
        s.hasApplication = [this] { return application; };
        s.showGallery = [this] { ++galleryShown; };
        s.clock = clock;
        guide = std::make_unique<NewFeaturesTourGuide>(std::move(s));
    }
    // The stored shelf, or an empty string while nothing is stored, so that tests can compare it
    // directly.
    QString shelf() const { return defaults.stringForKey(QStringLiteral("galleryShelf")).value_or(QString()); }
};

}  // namespace

TEST(TourGuide, StartTurnsActiveAtOnceAndShowsTheFirstTipAfterThePause)
{
    GuideFixture f;
    f.guide->start();
    EXPECT_TRUE(f.guide->isActive());
    EXPECT_FALSE(f.guide->step());
    EXPECT_EQ(f.shelf(), QStringLiteral("wallpaper"));
    EXPECT_EQ(f.galleryShown, 1);
    // The pause is 0.6 seconds: at 0.59 it is still running, and the further 0.02 brings the clock
    // to 0.61, just past it.
    f.clock->advance(0.59);
    EXPECT_FALSE(f.guide->step()) << "not before the pause is over";
    f.clock->advance(0.02);
    // No place offers the background step: it is shown all the same.
    EXPECT_EQ(f.guide->step(), Step::background);
}

// Only bringing the gallery forward depends on the application. The shelf is stored all the same.
TEST(TourGuide, WithoutTheApplicationTheShelfIsChosenButNothingIsBroughtForward)
{
    GuideFixture f;
    f.application = false;
    f.guide->start();
    EXPECT_EQ(f.shelf(), QStringLiteral("wallpaper"));
    EXPECT_EQ(f.galleryShown, 0);
}

TEST(TourGuide, StartWhileATourRunsLeavesTheStepAlone)
{
    GuideFixture f;
    f.guide->start();
    // Exactly 0.6 is already enough to end the pause, so the advance that follows moves from the
    // background step to the mat.
    f.clock->advance(0.6);
    f.guide->advance();
    ASSERT_EQ(f.guide->step(), Step::mat);
    (void)f.defaults.set(QStringLiteral("all"), QStringLiteral("galleryShelf"));
    f.guide->start();
    EXPECT_TRUE(f.guide->isActive());
    EXPECT_EQ(f.shelf(), QStringLiteral("wallpaper")) << "the shelf is chosen again";
    EXPECT_EQ(f.galleryShown, 2);
    // Longer than a whole pause, so a tip timer set by the second start would have fired by now
    // and thrown the tour back to the background step.
    f.clock->advance(1);
    EXPECT_EQ(f.guide->step(), Step::mat);
}

TEST(TourGuide, TwoStartsWithinThePauseShowTheFirstTipOnceThePauseIsOver)
{
    GuideFixture f;
    f.guide->start();
    f.clock->advance(0.3);
    f.guide->start();
    EXPECT_FALSE(f.guide->step()) << "the second start does not cut the first pause short";
    // This makes 0.6 seconds since the first start but just 0.3 since the second. A pause begun
    // anew by the second start would still be running, and no step would show.
    f.clock->advance(0.3);
    EXPECT_EQ(f.guide->step(), Step::background);
}

TEST(TourGuide, EndingWithinThePauseShowsNoTip)
{
    GuideFixture f;
    f.guide->start();
    f.clock->advance(0.3);
    f.guide->end();
    // Runs well past the moment the tip was due, to show that ending the tour also called off the
    // waiting tip.
    f.clock->advance(1);
    EXPECT_FALSE(f.guide->isActive());
    EXPECT_FALSE(f.guide->step());
}

// The steps run background, mat, drag, save, use. Only drag and use depend on a place offering
// them: without one, drag is passed over for save, and use is replaced by the end of the tour.
TEST(TourGuide, AdvanceTakesTheNextStepThatCanBeShown)
{
    struct Case {
        const char* name;
        Step from;
        std::vector<Step> offered;
        std::optional<Step> to;  // none: the tour ends
    };
    const std::vector<Case> cases{
        {"background to mat whatever is on screen", Step::background, {}, Step::mat},
        {"mat to drag while a place offers it", Step::mat, {Step::drag}, Step::drag},
        {"mat skips drag when nothing offers it", Step::mat, {Step::use}, Step::save},
        {"drag to save", Step::drag, {}, Step::save},
        {"save to use while a place offers it", Step::save, {Step::use}, Step::use},
        {"save ends the tour without a use place", Step::save, {Step::drag, Step::background}, std::nullopt},
        {"use ends the tour", Step::use, {Step::use}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuideFixture f;
        f.guide->start();
        f.clock->advance(0.6);
        // Each place gets an id of its own, so several places can be registered side by side.
        // These stay registered through the walk below and are there for the advance under test.
        for (Step s : c.offered) f.guide->setAnchor(QUuid::createUuid(), s);
        // Goes one step per round: to reach save it takes three, through mat and drag. Drag and
        // use are offered for the length of a round so that no step is skipped on the way.
        while (f.guide->step() != c.from) {
            // Walk to the starting step with every place on screen.
            const QUuid all[] = {QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};
            f.guide->setAnchor(all[0], Step::drag);
            f.guide->setAnchor(all[1], Step::use);
            f.guide->advance();
            // Withdrawn again after each round, so the final advance sees just the places the case
            // itself offers. Left in place, they would make "mat skips drag" stop at drag.
            for (const QUuid& id : all) f.guide->removeAnchor(id);
            // Also ends the loop if something goes wrong: a tour that is over has no step and
            // would never reach the one looked for.
            ASSERT_TRUE(f.guide->isActive());
        }
        f.guide->advance();
        EXPECT_EQ(f.guide->step(), c.to);
        EXPECT_EQ(f.guide->isActive(), c.to.has_value());
    }
}

TEST(TourGuide, AdvanceWithoutAStepEndsAndEndWhileIdleChangesNothing)
{
    GuideFixture f;
    f.guide->end();
    EXPECT_FALSE(f.guide->isActive());
    f.guide->start();
    // Advancing with no step showing counts as ending the tour, not as jumping to the first tip.
    f.guide->advance();  // still in the pause: no step yet
    EXPECT_FALSE(f.guide->isActive());
    f.clock->advance(1);
    EXPECT_FALSE(f.guide->step()) << "an ended tour shows no tip when the pause is over";
}

TEST(TourGuide, ThePlaceWhoseStepIsWithdrawnIsSkipped)
{
    GuideFixture f;
    const QUuid part = QUuid::createUuid();
    f.guide->setAnchor(part, Step::drag);
    EXPECT_EQ(f.guide->anchors().size(), 1u);
    // Setting no step for a known id takes its entry out, so a place whose step goes away is no
    // longer counted as being on screen.
    f.guide->setAnchor(part, std::nullopt);
    EXPECT_TRUE(f.guide->anchors().empty());
    f.guide->start();
    f.clock->advance(0.6);
    f.guide->advance();
    // The first advance leads to the mat. This one would stop at drag if the withdrawn place still
    // counted, and goes on to save instead.
    f.guide->advance();
    EXPECT_EQ(f.guide->step(), Step::save);
}

TEST(TourGuide, CounterAndStepTexts)
{
    // The counter starts at 1, so the first of the five steps reads "1 of 5" and the last "5 of
    // 5".
    EXPECT_EQ(tourCounter(Step::background), QStringLiteral("1 of 5"));
    EXPECT_EQ(tourCounter(Step::use), QStringLiteral("5 of 5"));
    EXPECT_EQ(NewFeaturesTourGuide::title(Step::mat), QStringLiteral("Choose a mat and its color"));
    EXPECT_EQ(NewFeaturesTourGuide::symbolName(Step::drag), QStringLiteral("hand.draw"));
}

// ---- Tip places in a window ----

namespace {

// A window with up to three tip places: two for drag, to see several cards at once, and one for
// save. Changing first or showsSecond has no effect on a window until it is given a new view().
struct Places {
    GuideFixture f;
    std::optional<Step> first = Step::drag;
    bool showsSecond = true;

    View view()
    {
        // The places hold a plain pointer to the guide, so this object has to outlive the window
        // that shows its view. The tests declare it before the host for that reason.
        NewFeaturesTourGuide* g = f.guide.get();
        const auto place = [g](const QString& tag, std::optional<Step> step, TourTipAnchor anchor = TourTipAnchor::bounds()) {
            return tourTip(Rectangle().fill(Color::gray()).frame(120, 40).tag(tag), step, std::nullopt, PopoverEdge::top, anchor, g);
        };
        std::vector<View> children{place(QStringLiteral("first"), first, TourTipAnchor::rectangle(QRectF(10, 0, 60, 20)))};
        if (showsSecond) children.push_back(place(QStringLiteral("second"), Step::drag));
        children.push_back(place(QStringLiteral("third"), Step::save));
        return VStack(40, children).padding(80);
    }
    // Starts a tour and moves it on `advances` times past the first tip, then draws the window.
    void walk(int advances, WindowHost& host)
    {
        f.guide->start();
        f.clock->advance(0.6);
        for (int i = 0; i < advances; ++i) f.guide->advance();
        // The guide has moved on by now, but the cards follow with the window's next update, so
        // looking for them earlier could find none.
        host.updateNow();
    }
};

// The cards now visible, in the order the presenter lists its windows. Hidden ones are left out,
// so a card that has been closed does not count.
std::vector<PopoverWindow*> popovers(WindowHost& host)
{
    std::vector<PopoverWindow*> out;
    for (QWidget* w : host.presenter().windows())
        if (auto* p = qobject_cast<PopoverWindow*>(w); p && p->isVisible()) out.push_back(p);
    return out;
}

}  // namespace

TEST(TourTipPlaces, PlacesRegisterTheirStepsAndWithdrawThemWhenTheyGo)
{
    Places p;
    auto host = hosttest::shown(p.view(), QSize(400, 500));
    // The places register as soon as they are on screen, although no tour has been started.
    EXPECT_EQ(p.f.guide->anchors().size(), 3u);
    p.showsSecond = false;
    // Two ways for a place to withdraw: the second disappears from the view, while the first stays
    // and loses its step. Both drag entries must go and save alone remain.
    p.first = std::nullopt;
    host->setView(p.view());
    host->updateNow();
    ASSERT_EQ(p.f.guide->anchors().size(), 1u);
    EXPECT_EQ(p.f.guide->anchors().begin()->second, Step::save);
}

TEST(TourTipPlaces, EveryPlaceOfTheCurrentStepShowsTheCardAndAClickElsewhereLeavesIt)
{
    Places p;
    auto host = hosttest::shown(p.view(), QSize(400, 500));
    EXPECT_TRUE(popovers(*host).empty());
    p.walk(2, *host);  // mat, then drag: both drag places are on screen
    ASSERT_EQ(p.f.guide->step(), Step::drag);
    const auto shown = popovers(*host);
    ASSERT_EQ(shown.size(), 2u);
    for (PopoverWindow* w : shown) {
        EXPECT_NE(w->windowType(), Qt::Popup) << "a popup window would close on a click elsewhere";
        EXPECT_EQ(w->edge(), PopoverEdge::top);
    }
    // The window has a padding of 80 points, so this point lies outside all the places and cards.
    hosttest::click(*host, QPointF(5, 5));
    EXPECT_EQ(popovers(*host).size(), 2u);
    // The rectangle anchor points at its own rectangle, not the place's whole frame: its card sits
    // further left than the one of the place anchored at its bounds.
    const QRect a = shown[0]->geometry(), b = shown[1]->geometry();
    // The first place's anchor spans x 10 to 70 with its middle at 40; the second's is its whole
    // width of 120 with the middle at 60. That puts the points the cards aim at 20 points apart.
    EXPECT_NE(a.center().x(), b.center().x());
}

TEST(TourTipPlaces, ReturnInTheCardMeansNextAndEscapeSkipsTheTour)
{
    Places p;
    auto host = hosttest::shown(p.view(), QSize(400, 500));
    p.walk(2, *host);
    auto cards = popovers(*host);
    ASSERT_FALSE(cards.empty());
    // The card has a host of its own, so keys and clicks meant for it are sent there and not to
    // the main window. It is updated before its layout is read.
    WindowHost* card = cards.front()->host();
    card->updateNow();
    const auto counter = card->layout().frame(QStringLiteral("tour-counter"));
    ASSERT_TRUE(counter);
    hosttest::type(*card, Qt::Key_Return);
    EXPECT_EQ(p.f.guide->step(), Step::save);
    // Closes the card of the step just left and shows the one for save. The list has to be fetched
    // again afterwards, since the pointers in it belong to the earlier cards.
    host->updateNow();
    cards = popovers(*host);
    ASSERT_EQ(cards.size(), 1u) << "the save place alone shows its card";
    hosttest::type(*cards.front()->host(), Qt::Key_Escape);
    EXPECT_FALSE(p.f.guide->isActive());
    host->updateNow();
    EXPECT_TRUE(popovers(*host).empty());
}

TEST(TourTipPlaces, TheCardsCloseButtonEndsTheTour)
{
    Places p;
    auto host = hosttest::shown(p.view(), QSize(400, 500));
    // Three advances go from background through mat and drag to save; drag is not skipped because
    // two places offer it.
    p.walk(3, *host);  // save: one card
    const auto cards = popovers(*host);
    ASSERT_EQ(cards.size(), 1u);
    WindowHost* card = cards.front()->host();
    card->updateNow();
    hosttest::click(*card, hosttest::centerOf(*card, QStringLiteral("tour-close")));
    EXPECT_FALSE(p.f.guide->isActive());
}

// The card beside its place with the arrow pointing at it, as a person sees it on screen.
TEST(TourTipOnScreen, TheCardPointsAtItsPlace)
{
    Places p;
    auto host = hosttest::shown(p.view(), QSize(400, 500));
    // Moves the window away from the corner of the screen, so that there is room around it for the
    // card.
    host->move(200, 300);
    p.walk(3, *host);
    QApplication::processEvents();
    const auto cards = popovers(*host);
    ASSERT_EQ(cards.size(), 1u);
    PopoverWindow* card = cards.front();
    // The arrow is on the card's top edge, so the card opens below its place.
    const QRectF place = *host->layout().frame(QStringLiteral("third"));
    const QPoint placeBottom = host->mapToGlobal(place.bottomLeft().toPoint());
    // The card may overlap its place by 2 points at most and begin no more than 20 below it. The
    // comparison is in screen coordinates, since the card is a window of its own.
    EXPECT_GE(card->geometry().top(), placeBottom.y() - 2);
    EXPECT_LE(card->geometry().top(), placeBottom.y() + 20);
    QApplication::processEvents();
    const double scale = card->devicePixelRatioF();
    // On X11 the picture is taken from the screen with 20 points more at the sides and below and
    // 60 above, so that the place the arrow points at is in it as well. Elsewhere the card draws
    // itself, and the picture shows the card alone.
    const QPixmap shot = QGuiApplication::platformName() == QStringLiteral("xcb") && card->screen()
                             ? card->screen()->grabWindow(0, card->x() - 20, card->y() - 60, card->width() + 40, card->height() + 80)
                             : card->grab();
    EXPECT_TRUE(shot.save(testsupport::sheetPath(QStringLiteral("tour-tip-window-%1x.png").arg(scale))));
}

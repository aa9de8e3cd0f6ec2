// The welcome sheet's page flow on fakes for the widget centre, the players and the clock: the ticks
// settling at the first refresh without announcements, the 2-second watch noticing a placed widget
// and a connected player, the pages and their buttons and keys, what finishing records, and the
// music step's asking, refusal and out-of-reach paths, and the first step's way to the widget gallery.

#include "WelcomeSheet.h"
#include "WelcomeTestSupport.h"

#include "../../../Platform/Windows/tests/HostTestSupport.h"
#include "FakeBusService.h"
#include "TestSupport.h"
#include "WidgetCenter.h"

#include <Accessibility.h>
#include <State/LiveView.h>
#include <State/WindowEnvironment.h>

#include <gtest/gtest.h>

#include <QDBusError>
#include <QTemporaryDir>

#include <atomic>

using namespace welcometest;

namespace {

// The test framework makes a new fixture for each test, so the counters and lists start afresh.
// The services capture `this`, which holds because the models and views are locals of the test
// body and go before the fixture does.
class WelcomeFlow : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Has to be declared after `dir`: members are initialised in order, and the store is built on
    // the directory's path.
    SharedStore store{dir.path()};
    FakePlayers players;
    TestWidgetCenter widgets;
    std::set<MusicPlayer> refused, allowed;
    int fixChecks = 0;
    QStringList announced;
    std::vector<std::pair<MusicPlayer, std::optional<Browser>>> asked;
    // The callback of the request under way. Holding it lets a test look at the sheet while it is
    // asking, then settle the request with true or false when it chooses.
    std::function<void(bool)> pendingAsk;
    std::set<MusicPlayer> answered;
    int answeredPosts = 0;
    std::vector<std::vector<MusicPlayer>> fixes;
    int widgetGalleries = 0;
    // Starts at a value other than "resting", so a test can tell whether the shelf was written.
    QString shelf = QStringLiteral("all");
    int customized = 0, dismissed = 0;
    std::shared_ptr<views::ManualTaskClock> clock = std::make_shared<views::ManualTaskClock>();

    WelcomeServices services()
    {
        WelcomeServices s;
        // The tests read the marker and the refusals back through the fixture's own `store`, over
        // the same directory.
        s.store = store;
        s.widgets = &widgets;
        // `refused` is read when the model asks, not when the services are made, so a test can
        // change it between two rounds. The answer comes before the call returns, so a refresh
        // needs no event loop.
        s.automation.fixAccess = [this](const std::optional<SharedStore>&, std::function<void(std::set<MusicPlayer>)> done) {
            ++fixChecks;
            done(refused);
        };
        s.automation.refusedPlayers = [this](const std::optional<SharedStore>&) { return refused; };
        s.automation.allowedPlayers = [this](const std::optional<SharedStore>&) { return allowed; };
        s.automation.openFix = [this](const std::vector<MusicPlayer>& p) { fixes.push_back(p); };
        s.players = players.system();
        s.askForAutomation = [this](MusicPlayer p, std::optional<Browser> b, std::function<void(bool)> done) {
            asked.emplace_back(p, b);
            pendingAsk = std::move(done);
        };
        s.hasAnswered = [this](MusicPlayer p) { return answered.contains(p); };
        s.postAutomationAnswered = [this] { ++answeredPosts; };
        s.announce = [this](const QString& text) { announced << text; };
        s.showWidgetGallery = [this] { ++widgetGalleries; };
        s.setGalleryShelf = [this](const QString& value) { shelf = value; };
        s.site = QUrl(QStringLiteral("https://rudodor.brovik.com"));
        s.clock = clock;
        return s;
    }

    std::shared_ptr<WelcomeModel> makeModel()
    {
        return std::make_shared<WelcomeModel>(services(), [this] { ++customized; }, [this] { ++dismissed; });
    }

    // The sheet kept on screen off-screen, its tasks on the manual clock.
    struct Shown {
        // Declared before `live`, so the view is destroyed first and still has its model while it
        // goes.
        std::shared_ptr<WelcomeModel> model;
        views::LiveView live;
    };
    std::unique_ptr<Shown> show(double scale = 1, views::ColorScheme scheme = views::ColorScheme::light, QSizeF size = {520, 760})
    {
        auto s = std::make_unique<Shown>();
        s->model = makeModel();
        s->live.setEnvironment(views::Environment().setting(views::colorScheme, scheme));
        s->live.setBackground(views::controlPalette(scheme).color(QPalette::Window));
        s->live.setSize(size, scale);
        s->live.setView(WelcomeSheet::over(s->model));
        s->live.update();
        // The first pass puts the sheet up, which starts its watch. The second draws what that
        // first refresh found, so callers get a settled layout without moving the clock.
        s->live.update();
        return s;
    }

    static std::vector<views::AccessibilityNode> flat(const views::ViewLayout& layout)
    {
        // Lists a parent before its children, in the order of the tree. The walker is a
        // `std::function` so that the lambda can call itself by name.
        std::vector<views::AccessibilityNode> out;
        std::function<void(const std::vector<views::AccessibilityNode>&)> walk = [&](const auto& nodes) {
            for (const auto& n : nodes) {
                out.push_back(n);
                walk(n.children);
            }
        };
        walk(layout.accessibilityElements());
        return out;
    }
    // Returns the first element with exactly this label, or nothing. Tests use the empty result to
    // show that a text is absent, so a caller that reads a field straight away relies on the
    // element being there.
    static std::optional<views::AccessibilityNode> node(const views::ViewLayout& layout, const QString& label)
    {
        for (const auto& n : flat(layout))
            if (n.label == label) return n;
        return std::nullopt;
    }
    static QStringList buttons(const views::ViewLayout& layout)
    {
        QStringList out;
        // Takes each labelled element that has a role, whichever role it is, and leaves out plain
        // text. Disabled controls are not filtered out.
        for (const auto& n : flat(layout))
            if (n.role && !n.label.isEmpty()) out << n.label;
        return out;
    }
};

}  // namespace

TEST_F(WelcomeFlow, EverythingAlreadyDoneTicksAtOnceQuietly)
{
    widgets.configurations = std::vector<WidgetInfo>{{"OrvoWidget", "systemMedium"}};
    allowed = {MusicPlayer::spotify};
    auto s = show();
    EXPECT_TRUE(s->model->hasRefreshed());
    EXPECT_TRUE(s->model->progress().isComplete());
    EXPECT_EQ(s->model->access(), AutomationAccess::allowed);
    // Steps found done by the first refresh are ticked without a word; announcements are for those
    // that become done while the sheet is up.
    EXPECT_TRUE(announced.isEmpty());
    // The watch ended: nothing waits on the clock, and no more queries come.
    EXPECT_EQ(clock->pending(), 0);
    const int queries = widgets.configurationQueries;
    // Ten seconds would be five rounds of a watch still running.
    clock->advance(10);
    EXPECT_EQ(widgets.configurationQueries, queries);
}

TEST_F(WelcomeFlow, TheWatchNoticesAWidgetAndAPlayerAndAnnouncesEachOnce)
{
    auto s = show();
    s->live.update();
    EXPECT_FALSE(s->model->progress().widgetPlaced);
    EXPECT_EQ(node(*s->live.layout(), "Add the widget")->value, "Not done");
    // The one waiting task is the sleep before the next round.
    EXPECT_EQ(clock->pending(), 1);

    widgets.configurations = std::vector<WidgetInfo>{{"OrvoWidget", "systemMedium"}};
    // Together with the 0.1 below this reaches the interval exactly, so the two checks stand on
    // either side of the two-second mark.
    clock->advance(1.9);
    EXPECT_FALSE(s->model->progress().widgetPlaced) << "not before two seconds";
    clock->advance(0.1);
    s->live.update();
    EXPECT_TRUE(s->model->progress().widgetPlaced);
    EXPECT_EQ(node(*s->live.layout(), "Add the widget")->value, "Done");
    // Only one step is done, so the watch has to go on; the checks at the later rounds depend on
    // that.
    EXPECT_EQ(node(*s->live.layout(), "Let Rudodor see your music")->value, "Not done");
    EXPECT_EQ(announced, QStringList{"Widget added"});

    // The round at four seconds finds the same widget again. An announcement belongs to the change
    // from not done to done, so there is nothing new to say.
    clock->advance(2);
    EXPECT_EQ(announced.size(), 1) << "announced once";
    allowed = {MusicPlayer::spotify};
    // The round at six seconds finds Spotify allowed. Now both steps are done, and the watch
    // leaves nothing on the clock.
    clock->advance(2);
    EXPECT_EQ(announced, (QStringList{"Widget added", "Spotify connected"}));
    EXPECT_EQ(clock->pending(), 0);

    // Gone with the sheet: a waiting watch is cancelled and never refreshes again.
    allowed.clear();
    // The second sheet must start with its steps open. Otherwise its watch would already have
    // ended, and the unchanged query count below would prove nothing. An empty list is a query
    // that worked and found no widget.
    widgets.configurations = std::vector<WidgetInfo>{};
    auto t = show();
    // Taken after `show()`, so it already includes the query of the sheet's first refresh.
    const int queries = widgets.configurationQueries;
    // Takes the sheet off the screen while `t` still holds the model, so it is the sheet's going
    // that stops the watch, not the model's end. The six seconds below would be three rounds.
    t->live.setView(views::EmptyView());
    t->live.update();
    clock->advance(6);
    EXPECT_EQ(widgets.configurationQueries, queries);
    EXPECT_TRUE(store.hasSeenWelcome()) << "going away records the welcome";
}

TEST_F(WelcomeFlow, AFailedWidgetQueryCountsAsNoWidget)
{
    // An error in place of a list. The refresh must still complete, since a round that never ended
    // would not schedule the next one.
    widgets.configurations = std::unexpected(QStringLiteral("no host"));
    auto s = show();
    EXPECT_TRUE(s->model->hasRefreshed());
    EXPECT_FALSE(s->model->progress().widgetPlaced);
    EXPECT_EQ(clock->pending(), 1) << "tried again in two seconds";
}

TEST_F(WelcomeFlow, PagesCounterAndButtons)
{
    auto s = show();
    // The absent lists matter as much as the present ones: they catch a button that stays behind
    // from the page before.
    const struct {
        const char* counter;
        QStringList present, absent;
    } pages[] = {
        {"1 of 3", {"Next", "Open Widget Gallery"}, {"Back", "Done", "Open Theme Gallery"}},
        {"2 of 3", {"Back", "Next", "Open Theme Gallery", "Customize\u2026", "Choose a Resting Look"}, {"Done"}},
        {"3 of 3", {"Back", "Done"}, {"Next", "Open Appearance\u2026", "Open Desktop & Dock\u2026"}},
    };
    for (const auto& p : pages) {
        // Draws the page that the `next()` at the end of the previous round turned to; until then
        // the layout is still the old page.
        s->live.update();
        const views::ViewLayout& layout = *s->live.layout();
        EXPECT_TRUE(node(layout, QStringLiteral("Page ") + p.counter)) << p.counter;
        const QStringList shown = buttons(layout);
        for (const QString& b : p.present) EXPECT_TRUE(shown.contains(b)) << p.counter << " " << b.toStdString();
        for (const QString& b : p.absent) EXPECT_FALSE(shown.contains(b)) << p.counter << " " << b.toStdString();
        EXPECT_FALSE(shown.contains("Close")) << "the Escape button is not seen or heard";
        // Also runs on the last page, so the page goes 0, 1, 2 and then stays at 2.
        s->model->next();
    }
    EXPECT_EQ(s->model->page(), 2) << "no page past the last";
    // Three steps back from page 2 give 1, 0 and again 0, so the last one tries the lower limit.
    s->model->back();
    s->model->back();
    s->model->back();
    EXPECT_EQ(s->model->page(), 0);
}

TEST_F(WelcomeFlow, ReturnGoesOnAndEscapeFinishesFromAnyPage)
{
    for (int startPage : {0, 1, 2}) {
        // The round before closed the sheet and left the marker, so both are put back or the
        // checks below would pass on old values.
        dismissed = 0;
        store.setHasSeenWelcome(false);
        auto model = makeModel();
        for (int i = 0; i < startPage; ++i) model->next();
        // Keys have to go through a host, as they would in a window; the plain live view of the
        // other tests is not sent any.
        auto host = hosttest::shown(WelcomeSheet::over(model), {520, 760});
        // The last page is left out here because Return means "Done" there and would close the
        // sheet before Escape is tried; it has its own check after the loop.
        if (startPage < 2) {
            hosttest::type(*host, Qt::Key_Return);
            EXPECT_EQ(model->page(), startPage + 1);
            EXPECT_EQ(dismissed, 0);
        }
        // Pressed on the page Return led to: a round that starts on page 0 presses it on page 1.
        hosttest::type(*host, Qt::Key_Escape);
        EXPECT_EQ(dismissed, 1) << startPage;
        EXPECT_TRUE(store.hasSeenWelcome()) << startPage;
    }
    // Return on the last page is "Done".
    dismissed = 0;
    store.setHasSeenWelcome(false);
    auto model = makeModel();
    model->next();
    model->next();
    auto host = hosttest::shown(WelcomeSheet::over(model), {520, 760});
    hosttest::type(*host, Qt::Key_Return);
    // Exactly one, so Return neither goes unheard nor closes the sheet twice.
    EXPECT_EQ(dismissed, 1);
    EXPECT_TRUE(store.hasSeenWelcome());
}

TEST_F(WelcomeFlow, FinishingRecordsTheWelcome)
{
    // Each row leaves the sheet by another way. The last two columns are what that way does
    // besides: opening the deck's customizing or turning the gallery's shelf.
    const struct {
        const char* name;
        std::function<void(WelcomeModel&)> act;
        int customizedAfter;
        const char* shelfAfter;
    } cases[] = {
        {"Done", [](WelcomeModel& m) { m.finish(); }, 0, "all"},
        {"Customize", [](WelcomeModel& m) { m.customize(); }, 1, "all"},
        {"Resting look", [](WelcomeModel& m) { m.chooseRestingLook(); }, 0, "resting"},
    };
    for (const auto& c : cases) {
        // Put back for each row, since every row ends with the marker set and the sheet dismissed.
        store.setHasSeenWelcome(false);
        customized = dismissed = 0;
        shelf = QStringLiteral("all");
        auto m = makeModel();
        c.act(*m);
        EXPECT_TRUE(store.hasSeenWelcome()) << c.name;
        // Customizing and choosing a resting look have to close the sheet too, and just once.
        EXPECT_EQ(dismissed, 1) << c.name;
        EXPECT_EQ(customized, c.customizedAfter) << c.name;
        EXPECT_EQ(shelf, c.shelfAfter) << c.name;
    }
    // Without a store nothing is written, and the sheet still closes.
    WelcomeServices s = services();
    s.store.reset();
    // Cleared first, so a marker found at the end could only have come from the `finish()` below.
    store.setHasSeenWelcome(false);
    dismissed = 0;
    // The customize callback is empty here; finishing has to work without it.
    WelcomeModel m(s, {}, [this] { ++dismissed; });
    m.finish();
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(store.hasSeenWelcome());
}

TEST_F(WelcomeFlow, ThirdPageSaysWhereTheProgramRuns)
{
    auto s = show();
    // Both turns come before the next update, so the second page is never drawn and the layout
    // below is the third page's.
    s->model->next();
    s->model->next();
    s->live.update();
    const views::ViewLayout& layout = *s->live.layout();
    // The tray, and what to do where the desktop has none; it never asks to be moved first.
    const auto where = node(layout, "Find it in the tray");
    ASSERT_TRUE(where);
    EXPECT_TRUE(node(layout, "Rudodor keeps no window open. Click the record in the system tray and choose Theme Gallery\u2026 to come back "
                             "here. On a desktop without a tray, start Rudodor again to open the Theme Gallery."));
    EXPECT_TRUE(node(layout, "It opens at login so the widget keeps working. Turn that off with Open at Login in the same menu."));
    // Widget windows are never tinted here: no step about their colour, no buttons that lead nowhere.
    EXPECT_FALSE(node(layout, "Keep your deck in full color"));
    // The fixture's site has no path of its own, so each page's name follows the host directly.
    EXPECT_EQ(s->model->termsURL(), QUrl("https://rudodor.brovik.com/terms.html"));
    EXPECT_EQ(s->model->privacyURL(), QUrl("https://rudodor.brovik.com/privacy.html"));
}

TEST_F(WelcomeFlow, AskingAPlayerOutOfReachAndChoosingAnother)
{
    // Both are installed and the test sets neither running. The assertion below makes sure the
    // step starts with Spotify, as the later texts name it.
    players.installed = {MusicPlayer::spotify, MusicPlayer::appleMusic};
    auto s = show();
    ASSERT_EQ(s->model->step().player, MusicPlayer::spotify);
    s->model->ask();
    s->live.update();
    EXPECT_TRUE(s->model->isAsking());
    EXPECT_TRUE(node(*s->live.layout(), "Asking Spotify")) << "the spinner names what it waits for";
    // The button keeps its title and place but is disabled during the request, while the links to
    // other players disappear until it is settled.
    EXPECT_FALSE(node(*s->live.layout(), "Ask Spotify Now")->enabled);
    EXPECT_FALSE(buttons(*s->live.layout()).contains(MusicAccessStep::alternativeTitle(MusicPlayer::appleMusic)));
    // A second press while the first request is open must be dropped. Otherwise `pendingAsk` would
    // be replaced and the first request would have no answer.
    s->model->ask();
    EXPECT_EQ(asked.size(), 1u) << "one request at a time";

    // False means that the player was out of reach, which is not a refusal: the step offers to ask
    // again and nothing is posted to the player observer.
    pendingAsk(false);
    s->live.update();
    EXPECT_FALSE(s->model->isAsking());
    EXPECT_TRUE(s->model->couldNotReach());
    EXPECT_EQ(announced.last(), "Couldn't reach Spotify. Try again.");
    EXPECT_TRUE(node(*s->live.layout(), "Couldn't reach Spotify. Open it, wait for it to load, then ask again."));
    EXPECT_EQ(answeredPosts, 0);

    // Turning to another player also clears the failure, which was about Spotify and would be
    // wrong beside Apple Music.
    s->model->choose(MusicPlayer::appleMusic);
    s->live.update();
    EXPECT_FALSE(s->model->couldNotReach());
    EXPECT_EQ(s->model->step().player, MusicPlayer::appleMusic);
    EXPECT_TRUE(node(*s->live.layout(), "Ask " + displayName(MusicPlayer::appleMusic) + " Now"));

    // An answer that grants access tells the player observer, saves the refusals and ticks the step.
    answered = {MusicPlayer::appleMusic};
    // Set before the request is settled, because the refresh that follows the answer reads these
    // sets at once.
    allowed = {MusicPlayer::appleMusic};
    refused = {MusicPlayer::spotify};
    s->model->ask();
    // The request succeeded and `answered` holds the player, so the post goes out once.
    pendingAsk(true);
    EXPECT_EQ(asked.back().first, MusicPlayer::appleMusic);
    EXPECT_EQ(answeredPosts, 1);
    // Spotify is in the saved set although Apple Music was asked: what is stored is the whole
    // report of the silent re-check, not the outcome of this one request.
    EXPECT_EQ(store.loadAutomationDenied(), std::set<MusicPlayer>{MusicPlayer::spotify});
    // The clock has not moved, so the tick comes from the answer itself and not from the next
    // round of the watch.
    EXPECT_TRUE(s->model->progress().playerConnected);
    EXPECT_EQ(s->model->access(), AutomationAccess::allowed);
}

TEST_F(WelcomeFlow, ARefusalShowsWhereToFixItAndTheOtherPlayers)
{
    players.installed = {MusicPlayer::spotify, MusicPlayer::appleMusic};
    // Spotify runs, so it is the step's player, and its refusal is therefore the one the step
    // shows.
    players.running = {MusicPlayer::spotify};
    refused = {MusicPlayer::spotify};
    auto s = show();
    EXPECT_EQ(s->model->access(), AutomationAccess::refused);
    const views::ViewLayout& layout = *s->live.layout();
    EXPECT_TRUE(node(layout, "Rudodor's requests to Spotify were refused on the session bus. There is nothing to allow on this desktop: "
                             "Rudodor connects as soon as Spotify answers again, so try restarting it."));
    EXPECT_TRUE(node(layout, "Not allowed \u00B7"));
    const auto fix = node(layout, "Fix Spotify access on the help page");
    ASSERT_TRUE(fix);
    // Asking again is not offered after a refusal; the fix and the other players take its place.
    EXPECT_FALSE(buttons(layout).contains("Ask Spotify Now"));
    EXPECT_TRUE(buttons(layout).contains(MusicAccessStep::alternativeTitle(MusicPlayer::appleMusic)));
    s->model->openFix();
    ASSERT_EQ(fixes.size(), 1u);
    // The fix is opened for the step's player alone, not for every player on the desktop.
    EXPECT_EQ(fixes[0], std::vector<MusicPlayer>{MusicPlayer::spotify});
}

TEST_F(WelcomeFlow, YouTubeMusicOffersTheBrowsersItIsOpenIn)
{
    // No player is installed, which together with the last used one below leaves YouTube Music as
    // the step's player.
    players.installed.clear();
    players.browsers = {Browser::safari, Browser::arc};
    players.tabSeenIn = Browser::arc;
    players.lastUsed = MusicPlayer::youTubeMusic;
    auto s = show();
    ASSERT_EQ(s->model->step().player, MusicPlayer::youTubeMusic);
    EXPECT_TRUE(node(*s->live.layout(), "YouTube Music is open in"));
    // Arc is named before the user picks anything, because the tab was seen there.
    EXPECT_TRUE(node(*s->live.layout(), "Ask Arc Now"));
    s->model->pickBrowser(Browser::safari);
    s->live.update();
    EXPECT_TRUE(node(*s->live.layout(), "Ask Safari Now"));
    s->model->ask();
    // The pick must reach the request itself and not just the button's title, so the browser that
    // was passed along is compared too.
    EXPECT_EQ(asked.back(), std::make_pair(MusicPlayer::youTubeMusic, std::optional<Browser>(Browser::safari)));
}

TEST_F(WelcomeFlow, TheFirstStepOpensTheWidgetGalleryAndTicksWhenAWidgetIsPlaced)
{
    auto model = makeModel();
    auto host = hosttest::shown(WelcomeSheet::over(model), {520, 760});
    EXPECT_TRUE(node(host->layout(), "Open the widget gallery and click Add Widget under the one you like; the medium one, named Rudodor, is a "
                                     "good start. Drag it into place on your desktop."));
    const auto button = node(host->layout(), "Open Widget Gallery");
    ASSERT_TRUE(button);
    // Clicks where the layout says the button is, so the test covers the way from the pointer to
    // the service and not only the model's method.
    hosttest::click(*host, button->frame.center());
    EXPECT_EQ(widgetGalleries, 1);
    EXPECT_EQ(dismissed, 0) << "the sheet stays to tick the step";
    EXPECT_FALSE(store.hasSeenWelcome());

    widgets.configurations = std::vector<WidgetInfo>{{"OrvoWidget", "systemMedium"}};
    // One interval brings the next round of the watch, which was still waiting because the gallery
    // button left the sheet open.
    clock->advance(2);
    EXPECT_TRUE(model->progress().widgetPlaced);
}

TEST_F(WelcomeFlow, WithTheProgramsServicesTheButtonAsksTheRunningWidgetHostForItsGallery)
{
    // A widget host of our own on the test's bus: it shows its gallery when asked and knows of no
    // placed widget.
    std::atomic<int> galleries = 0;
    // The names come from `WidgetCenter`, so the fake answers at the address the program calls,
    // whatever that is.
    FakeBusService host(WidgetCenter::hostBusName(), WidgetCenter::objectPath(), [&](const QDBusMessage& call) -> std::optional<QDBusMessage> {
        if (call.member() == QStringLiteral("ShowGallery")) {
            ++galleries;
            return call.createReply();
        }
        // Every other call gets an error, including any question about placed widgets. A failed
        // query counts as no widget, so the first step stays open with its button.
        return call.createErrorReply(QDBusError::UnknownMethod, call.member());
    });
    WelcomeServices s = WelcomeServices::live(store, AutomationLink{});
    // Replaces the event loop's timers before the model is made, so the watch does not run on its
    // own during the wait below.
    s.clock = clock;
    auto model = std::make_shared<WelcomeModel>(s, [] {}, [this] { ++dismissed; });
    auto shown = hosttest::shown(WelcomeSheet::over(model), {520, 760});
    const auto button = node(shown->layout(), "Open Widget Gallery");
    ASSERT_TRUE(button);
    hosttest::click(*shown, button->frame.center());
    // The request crosses the bus, so the count is waited for instead of read straight after the
    // click.
    EXPECT_TRUE(testsupport::waitUntil([&] { return galleries == 1; }));
    EXPECT_EQ(dismissed, 0);
}

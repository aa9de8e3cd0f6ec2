// The desktop widget host with a small bundle of our own: placing, timelines and their dates,
// reloads over the bus, clicks, controls, removal and the gallery.

#include "HostTestSupport.h"
#include "ImageView.h"
#include "TestSupport.h"
#include "URLOpener.h"
#include "ClockHandRotation.h"
#include "ViewLayers.h"
#include "WidgetCenter.h"
#include "WidgetChrome.h"
#include "WidgetClicks.h"
#include "WidgetGallery.h"
#include "WidgetHost.h"
#include "WidgetHostService.h"
#include "WidgetWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace hosttest;

namespace {

// What the window shows: its layers composed and cut to the widget's shape.
QColor pixel(WidgetWindow& window, QPointF point)
{
    // Points are the widget's own; the grabbed image is in device pixels. At a ratio of 2 the
    // point (36, 36) is read at pixel (72, 72).
    const QImage image = window.surface().grab().toImage();
    return image.pixelColor((point * image.devicePixelRatio()).toPoint());
}

// The bounds leave room for blending. The feed's red of 0.9, 0.1, 0.1 comes out near 230, 26, 26,
// and the blue of 0.1, 0.2, 0.9 used after a reload near 26, 51, 230, so neither passes for the
// other.
bool reddish(const QColor& c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; }
bool bluish(const QColor& c) { return c.blue() > 180 && c.red() < 90 && c.green() < 120; }

// Gives every test its own placement file, a recording URL opener and the shared feed in its
// starting state. The options hand the host a function that refers to the fixture, so hosts are
// locals of the test body and are gone before the fixture is.
class WidgetHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Lies in a folder that is not there yet, as on a first run.
        path = dir.filePath(QStringLiteral("rudodor/widgets.json"));
        URLOpener::setShared(opener);
        Feed& f = feed();
        // The feed is shared by the whole process, so what an earlier test set has to be undone
        // here. The lock covers the fields a provider reads.
        std::lock_guard lock(f.mutex);
        f.title = QStringLiteral("First");
        f.color = views::Color::rgb(0.9, 0.1, 0.1);
        f.offsets = {0};
        f.reloadAfter.reset();
        f.timelines = 0;
        PressIntent::performed() = 0;
        PlayingValue::playing() = false;
    }
    // The opener is process-wide too, and must not stay in place for tests outside this fixture.
    void TearDown() override { URLOpener::setShared(nullptr); }

    WidgetHost::Options options()
    {
        WidgetHost::Options o;
        o.placementsPath = path;
        // Every call is recorded, so a test can check both the first state reported and the
        // latest.
        o.autostart = [this](bool any) { autostarts.push_back(any); };
        // Providers answer at once; the timeline still comes back through the event loop.
        o.runRequest = [](std::function<void()> job) { job(); };
        return o;
    }

    // Places a widget and waits until it shows its first entry.
    QString placeShown(WidgetHost& host, const QString& kind, const QString& family, QPoint at = {40, 40})
    {
        int shown = 0;
        // Connected before place is called, so a signal sent early is not missed.
        const auto connection = QObject::connect(&host, &WidgetHost::contentShown, [&] { ++shown; });
        const auto id = host.place(kind, family, at);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(id);
        EXPECT_TRUE(testsupport::waitUntil([&] { return shown > 0; }));
        // The slot refers to the local counter, so it has to go before this function returns; the
        // host lives on and will send the signal again.
        QObject::disconnect(connection);
        return id.value_or(QString());
    }

    QTemporaryDir dir;
    QString path;
    std::shared_ptr<TestURLOpener> opener = std::make_shared<TestURLOpener>();
    std::vector<bool> autostarts;
};

}  // namespace

TEST_F(WidgetHostTest, PlacingShowsTheWidgetFramedAndKeepsItInThePlacementFile)
{
    std::atomic<int> inits{0};
    WidgetHost host(bundle(&inits), options());
    host.start();
    // Read straight after start: the bundle's init has run once, before any widget is placed.
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(autostarts, std::vector<bool>{false}) << "no widget yet: no login entry";

    // The bundle offers CardWidget in small and medium only, so a known kind in a family it lacks
    // is refused just like an unknown kind.
    EXPECT_FALSE(host.place(QStringLiteral("CardWidget"), QStringLiteral("systemLarge"))) << "a family the widget doesn't offer";
    EXPECT_FALSE(host.place(QStringLiteral("Nothing"), QStringLiteral("systemSmall")));
    const QString id = placeShown(host, QStringLiteral("CardWidget"), QStringLiteral("systemMedium"), {120, 80});

    WidgetWindow* window = host.window(id);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->size(), QSize(364, 170));
    EXPECT_EQ(window->pos(), QPoint(120, 80));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnBottomHint);
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window->windowType(), Qt::Window) << "a tool window would stand above the gallery it was placed from";
    EXPECT_TRUE(window->testAttribute(Qt::WA_TranslucentBackground));

    // The container background fills the widget; the corners outside the rounded shape stay clear.
    EXPECT_TRUE(reddish(pixel(*window, {182, 150})));
    // Full transparency, not merely a dark pixel, is what leaves the desktop visible at the
    // corner.
    EXPECT_EQ(pixel(*window, {1, 1}).alpha(), 0);
    // Content margins: the button sits inside them, not at the very corner.
    EXPECT_TRUE(reddish(pixel(*window, {10, 36})));
    // This point lies on the white circle while (10, 36), to its left, is still background, so the
    // content starts more than 10 points in from the left edge.
    EXPECT_EQ(pixel(*window, {36, 36}), QColor(Qt::white));

    EXPECT_EQ(autostarts.back(), true);
    // Read while the host is still running: the placement is written when it is made, not when the
    // host ends.
    const auto saved = WidgetPlacements::load(path).widgets;
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].kind, QStringLiteral("CardWidget"));
    EXPECT_EQ(saved[0].family, QStringLiteral("systemMedium"));
    EXPECT_EQ(saved[0].position, QPointF(120, 80));

    // A second host (the next login) shows the same widget from the file.
    WidgetHost next(bundle(), options());
    next.start();
    // The window has to exist as soon as start returns, under the same id, since the id is what
    // ties it to its entry in the file.
    ASSERT_TRUE(next.window(id));
    EXPECT_EQ(next.window(id)->pos(), QPoint(120, 80));
    EXPECT_EQ(next.currentConfigurations(), (std::vector<WidgetInfo>{{QStringLiteral("CardWidget"), QStringLiteral("systemMedium")}}));
}

TEST_F(WidgetHostTest, InTheVibrantLookTheBackgroundGivesWayAndTheColoursTurnToGrey)
{
    WidgetHost::Options o = options();
    o.renderingMode = WidgetRenderingMode::vibrant;
    WidgetHost host(bundle(), o);
    host.start();
    const QString id = placeShown(host, QStringLiteral("CardWidget"), QStringLiteral("systemSmall"));
    WidgetWindow& window = *host.window(id);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Card"));
    // Near the bottom right, away from button and title, so only the plate itself is measured.
    const QColor plate = pixel(window, {150, 150});
    EXPECT_FALSE(reddish(plate)) << "no container background";
    // Between the two bounds the plate is see-through but present: an alpha of 0 would mean no
    // plate, 255 a solid one.
    EXPECT_GT(plate.alpha(), 60);
    EXPECT_LT(plate.alpha(), 200) << "the desktop shows through";
    const QColor button = pixel(window, {34, 34});
    // Red and blue being nearly equal is what makes the colour a grey; the few steps of tolerance
    // allow for blending.
    EXPECT_NEAR(button.red(), button.blue(), 6);
    EXPECT_GT(button.red(), 200) << "the white button stays light";
}

TEST(WidgetChromeTest, InTheAccentedLookTheAccentGroupTakesTheAccentAndKeptImagesTheirColours)
{
    using namespace views;
    QImage cover(4, 4, QImage::Format_ARGB32);
    cover.fill(QColor(200, 40, 30));
    // Three equal tiles side by side: orange left as it is, orange in the accent group, and an
    // image that asks to keep its colours. The first two start from the same colour, so a
    // difference between them comes from the grouping alone.
    const View content = HStack(0.0, {Color::orange().frame(40, 40), Color::orange().frame(40, 40).widgetAccentable(),
                                      Image(cover).resizable().widgetAccentedRenderingMode(WidgetAccentedRenderingMode::fullColor).frame(40, 40)});
    const View framed = WidgetChrome::framed(WidgetContent(content).containerBackground(Color::green()), WidgetFamily::systemMedium,
                                             WidgetRenderingMode::accented, false);
    const QSizeF size = WidgetFamilies::displaySize(WidgetFamily::systemMedium);
    // At a scale of 1 a point is a pixel, so the positions below can be used as they are.
    const QImage image = render(framed, size, 1);
    // The tiles make a strip of 120 points in the middle, so x0 is its left edge and 20, 60 and
    // 100 are the tiles' centres. For a width of 364 that is x0 = 122 and samples at 142, 182 and
    // 222.
    const double y = size.height() / 2, x0 = size.width() / 2 - 60;
    const QColor rest = image.pixelColor(int(x0 + 20), int(y)), accent = image.pixelColor(int(x0 + 60), int(y)),
                 kept = image.pixelColor(int(x0 + 100), int(y)), plate = image.pixelColor(8, int(y));
    EXPECT_NEAR(rest.red(), rest.blue(), 4) << "the rest is light grey";
    EXPECT_GT(rest.red(), 150);
    const QColor tint = WidgetChrome::accentTint().toQColor();
    // The ratio of red to blue is compared rather than the values, so only the hue counts and the
    // brightness of the tile does not.
    EXPECT_NEAR(double(accent.red()) / accent.blue(), tint.redF() / tint.blueF(), 0.05) << "the accent group takes the accent's hue";
    EXPECT_NEAR(kept.red(), 200, 3);
    EXPECT_NEAR(kept.green(), 40, 3);
    // Taken at x = 8, left of the strip, where the green container background would show if it
    // were still drawn.
    EXPECT_LT(plate.green(), 60) << "no container background in the accented look";
}

TEST(WidgetChromeCorners, ATurningRecordStaysALayerWhenTheWindowRoundsTheCorners)
{
    using namespace views;
    const ClockHandRotation clock{UnitPoint::center(), 8, QStringLiteral("UTC"), false};
    // The red dot sits 40 points off the centre, so turning the record changes the picture; a
    // plain circle would look the same at every angle.
    const View record = ZStack({Circle().fill(Color::black()), Circle().fill(Color::red()).frame(10, 10).offset(0, -40)})
                            .frame(100, 100)
                            .clockHandRotationEffect(clock);
    const WidgetContent content = WidgetContent(record).containerBackground(Color::green());
    const QSizeF size = WidgetFamilies::displaySize(WidgetFamily::systemMedium);
    // Builds and updates a fresh layer tree for each way of rounding, with everything else the
    // same, so a difference can only come from the corners.
    const auto treeFor = [&](WidgetChrome::Corners corners) {
        auto tree = std::make_unique<ViewLayers>(size, 2);
        tree->frames().setView(WidgetChrome::framed(content, WidgetFamily::systemMedium, WidgetRenderingMode::fullColor, false, corners), Date(0));
        tree->update(Date(0), 10.0);
        return tree;
    };
    // Clipped in the view, the record stays a layer too while it keeps inside the rounded outline.
    EXPECT_FALSE(treeFor(WidgetChrome::Corners::clippedInView)->isVolatile());
    const auto cut = treeFor(WidgetChrome::Corners::cutByWindow);
    EXPECT_FALSE(cut->isVolatile());
    // Both checks are needed: a tree that stands still would not be volatile either. Together they
    // say that the record turns as an animation of its layer, without the content being redrawn
    // for each frame.
    EXPECT_TRUE(cut->root()->isSubtreeAnimating(10.0));

    // The window's cut: corners clear, edges and middle kept.
    const QPainterPath shape = WidgetChrome::cornerShape(WidgetFamily::systemMedium);
    // The outline is in the widget's own points, so the four checks need no image.
    EXPECT_FALSE(shape.contains(QPointF(1, 1)));
    EXPECT_FALSE(shape.contains(QPointF(size.width() - 1, size.height() - 1)));
    EXPECT_TRUE(shape.contains(QPointF(size.width() / 2, 1)));
    EXPECT_TRUE(shape.contains(QPointF(1, size.height() / 2)));
}

TEST_F(WidgetHostTest, APlacementOfAnUnknownKindStaysInTheFile)
{
    // A kind the bundle does not have, as when a different set of widgets wrote the file.
    const PlacedWidget stranger{QStringLiteral("a"), QStringLiteral("FromALaterVersion"), QStringLiteral("systemSmall"), {10, 10}, {}};
    ASSERT_TRUE(WidgetPlacements::save(path, {stranger}));
    WidgetHost host(bundle(), options());
    host.start();
    EXPECT_FALSE(host.window(QStringLiteral("a")));
    EXPECT_TRUE(host.currentConfigurations().empty());
    // Placing another widget makes the host write the file whole. Had it kept only what it can
    // show, the unknown entry would be lost at this moment.
    placeShown(host, QStringLiteral("CardWidget"), QStringLiteral("systemSmall"));
    const auto saved = WidgetPlacements::load(path).widgets;
    ASSERT_EQ(saved.size(), 2u);
    // Compared whole and at the first place: id, position and order are kept along with the kind.
    EXPECT_EQ(saved[0], stranger);
}

TEST_F(WidgetHostTest, ShowsEachEntryAtItsDateAndAsksAgainAtThePolicyDate)
{
    const Date t0 = Date::now();
    Date clock = t0;
    // From here on Date::now() gives the test's clock, which stands still until the test sets it.
    // It has to be in place before the host asks for its first timeline, or the entries would
    // carry real dates.
    const ScopedClock scoped([&] { return clock; });
    {
        // The block ends before the host is made: the provider takes the same mutex, and with
        // these options it may run on this very thread, where a lock still held would never be
        // released.
        std::lock_guard lock(feed().mutex);
        feed().offsets = {0, 10, 20};
        feed().reloadAfter = 60;
    }
    WidgetHost host(bundle(), options());
    host.start();
    const QString id = placeShown(host, QStringLiteral("CardWidget"), QStringLiteral("systemSmall"));
    EXPECT_EQ(host.timelineRequests(id), 1);
    // Exactly t0, since the first offset is 0 and the clock has not moved.
    EXPECT_EQ(host.shownEntryDate(id), t0);
    EXPECT_EQ(host.nextWake(id), (TimelineSchedule::Wake{t0 + 10, false}));

    clock = t0 + 5;
    host.wake();
    EXPECT_EQ(host.shownEntryDate(id), t0) << "nothing is due before the next entry";

    clock = t0 + 10.5;
    host.wake();
    // The entry's own date, 10, and not the 10.5 at which the host woke.
    EXPECT_EQ(host.shownEntryDate(id), t0 + 10);
    EXPECT_EQ(host.nextWake(id), (TimelineSchedule::Wake{t0 + 20, false}));

    clock = t0 + 30;
    // The clock has jumped past the entry at 20, so the host has to find the right entry by its
    // date rather than step on by one.
    host.wake();
    EXPECT_EQ(host.shownEntryDate(id), t0 + 20);
    EXPECT_EQ(host.nextWake(id), (TimelineSchedule::Wake{t0 + 60, true})) << "the last entry stays until the reload date";
    // Changing entries costs no request: all three came with the first timeline.
    EXPECT_EQ(host.timelineRequests(id), 1);

    clock = t0 + 61;
    host.wake();
    // The request is made within wake itself, while its answer comes back through the event loop
    // and is waited for below.
    EXPECT_EQ(host.timelineRequests(id), 2);
    // The provider counts its offsets from the new now, so the first new entry is dated 61 and not
    // 60.
    ASSERT_TRUE(testsupport::waitUntil([&] { return host.shownEntryDate(id) == t0 + 61; }));
}

TEST_F(WidgetHostTest, AWidgetWithNothingDueSleepsUntilAskedToReload)
{
    WidgetHost host(bundle(), options());
    host.start();
    const QString id = placeShown(host, QStringLiteral("CardWidget"), QStringLiteral("systemSmall"));
    EXPECT_FALSE(host.nextWake(id)) << "one entry and a policy of never: no timer at all";
    // Nothing moves in the card, so the layer host draws no frames either.
    EXPECT_FALSE(host.window(id)->surface().isTicking());
}

TEST_F(WidgetHostTest, AReloadRequestOverTheBusRedrawsThePlacedWidget)
{
    WidgetHost host(bundle(), options());
    // The service reaches the host only through these functions, all of which refer to the local
    // above; declared after it, the service is destroyed first.
    WidgetHostService service(QDBusConnection::sessionBus(),
                              {.reloadAllTimelines = [&] { host.reloadAllTimelines(); },
                               .reloadTimelines = [&](const QString& kind) { host.reloadTimelines(kind); },
                               .reloadAllControls = [&] { host.reloadAllControls(); },
                               .currentConfigurations = [&] { return host.currentConfigurations(); },
                               .reloadRegistration = [&] { host.reloadRegistration(); },
                               .showGallery = [&] { host.showGallery(); }});
    ASSERT_TRUE(service.registerHost());
    host.start();
    const QString id = placeShown(host, QStringLiteral("CardWidget"), QStringLiteral("systemMedium"));
    WidgetWindow& window = *host.window(id);
    // Establishes the colour before the change, so that blue further down can only come from the
    // reload.
    ASSERT_TRUE(reddish(pixel(window, {300, 150})));

    {
        std::lock_guard lock(feed().mutex);
        feed().title = QStringLiteral("Second");
        feed().color = views::Color::rgb(0.1, 0.2, 0.9);
    }
    // The main program's side of the bus, as the player observer uses it.
    SessionBusWidgetCenter center;
    // Sent before the request that matters, so it has been handled by the time the card turns
    // blue. Had it reloaded the card as well, the count below would be 3: one for placing and one
    // for each request.
    center.reloadTimelines(QStringLiteral("Elsewhere"));
    center.reloadTimelines(QStringLiteral("CardWidget"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return bluish(pixel(window, {300, 150})); }));
    EXPECT_EQ(host.timelineRequests(id), 2) << "only the named kind reloads";
    // With no kind named, the card is included, which brings the third request.
    center.reloadAllTimelines();
    ASSERT_TRUE(testsupport::waitUntil([&] { return host.timelineRequests(id) == 3; }));

    std::optional<WidgetConfigurations> answer;
    center.currentConfigurations([&](WidgetConfigurations c) { answer = std::move(c); });
    ASSERT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->has_value()) << answer->error().toStdString();
    EXPECT_EQ(**answer, (std::vector<WidgetInfo>{{QStringLiteral("CardWidget"), QStringLiteral("systemMedium")}}));

    // A registration reload reads the file again: a widget placed meanwhile by another host shows.
    auto placed = WidgetPlacements::load(path).widgets;
    // Added to what was loaded, because save replaces the whole file and would otherwise drop the
    // widget already placed.
    placed.push_back({QStringLiteral("extra"), QStringLiteral("CardWidget"), QStringLiteral("systemSmall"), {500, 40}, {}});
    ASSERT_TRUE(WidgetPlacements::save(path, placed));
    // Called by hand rather than through the centre. The effect is then watched for in the host's
    // windows.
    QDBusMessage call = QDBusMessage::createMethodCall(WidgetCenter::hostBusName(), WidgetCenter::objectPath(),
                                                       WidgetCenter::interfaceName(), QStringLiteral("ReloadRegistration"));
    QDBusConnection::sessionBus().send(call);
    ASSERT_TRUE(testsupport::waitUntil([&] { return host.window(QStringLiteral("extra")) != nullptr; }));
    EXPECT_EQ(host.currentConfigurations().size(), 2u);
}

TEST_F(WidgetHostTest, AClickOnAButtonRunsItsIntentOffTheGuiThreadAndElsewhereOpensTheWidgetsAddress)
{
    WidgetHost host(bundle(), options());
    host.start();
    const QString id = placeShown(host, QStringLiteral("CardWidget"), QStringLiteral("systemMedium"));
    WidgetWindow& window = *host.window(id);
    QWidget& surface = window.surface();

    // Sends press and release straight to the surface, with no window system in between. The
    // release names the left button as the one that changed but lists none as held, as a real
    // release does.
    const auto clickAt = [&](QPointF p) {
        QMouseEvent press(QEvent::MouseButtonPress, p, surface.mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, p, surface.mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&surface, &press);
        QCoreApplication::sendEvent(&surface, &release);
    };

    std::vector<views::IntentDescriptor> clicked;
    QObject::connect(&window, &WidgetWindow::intentClicked, [&](const views::IntentDescriptor& d) { clicked.push_back(d); });
    clickAt({36, 36});  // the white button inside the content margins
    // The intent runs on another thread, so its end is waited for; the thread it noted can then be
    // read.
    ASSERT_TRUE(testsupport::waitUntil([] { return PressIntent::performed() == 1; }));
    EXPECT_FALSE(PressIntent::onGuiThread());
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0].type, QStringLiteral("PressIntent"));
    // The parameter travelled from the shown entry's title through the button to the click.
    EXPECT_EQ(clicked[0].parameters.value(QStringLiteral("label")).toString(), QStringLiteral("First"));
    // A click on the button belongs to the button alone and must not open the widget's address as
    // well.
    EXPECT_TRUE(opener->opened().empty());
    // After a button's intent the widget asks for what changed.
    ASSERT_TRUE(testsupport::waitUntil([&] { return host.timelineRequests(id) == 2; }));

    clickAt({250, 120});
    ASSERT_TRUE(testsupport::waitUntil([&] { return opener->opened().size() == 1; }));
    EXPECT_EQ(opener->opened()[0], cardURL());
    // Unchanged: a click beside the button opens the address without performing the intent again.
    EXPECT_EQ(PressIntent::performed(), 1);

    // A press on the button released elsewhere is no click; a drag is no click either.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(36, 36), surface.mapToGlobal(QPointF(36, 36)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(250, 120), surface.mapToGlobal(QPointF(250, 120)), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&surface, &press);
    QCoreApplication::sendEvent(&surface, &release);
    QCoreApplication::processEvents();
    // That nothing happens cannot be waited for. Handling the pending events and letting the
    // performer finish gives a wrongly started intent the time to be counted before the numbers
    // are compared.
    host.performer().waitForDone();
    EXPECT_EQ(PressIntent::performed(), 1);
    EXPECT_EQ(opener->opened().size(), 1u);
}

TEST_F(WidgetHostTest, HitTestingARenderedWidget)
{
    // The framed medium card as the host draws it: the button → its intent, elsewhere → the address,
    // and outside the rounded shape nothing.
    const CardEntry entry{Date::now(), QStringLiteral("Song"), views::Color::rgb(0.2, 0.6, 0.2)};
    const views::View framed = WidgetChrome::framed(card(entry), WidgetFamily::systemMedium, WidgetRenderingMode::fullColor, false);
    const auto layout = views::ViewLayout::make(framed, WidgetFamilies::displaySize(WidgetFamily::systemMedium), 2);
    struct Case {
        QPointF point;
        bool button;
        bool url;
    };
    // The first two points are both on the button, and (60, 60) is already past it. The last has a
    // negative x and is off the widget, so it gives neither button nor address.
    for (const Case& c : {Case{{36, 36}, true, false}, Case{{20, 20}, true, false}, Case{{60, 60}, false, true},
                          Case{{300, 140}, false, true}, Case{{-5, 40}, false, false}}) {
        const auto outcome = WidgetClicks::resolve(layout, c.point, cardURL());
        EXPECT_EQ(outcome.button.has_value(), c.button) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(outcome.url.has_value(), c.url) << c.point.x() << "," << c.point.y();
        // A failed EXPECT does not end the test, so the optional is checked before it is used.
        if (outcome.button) {
            EXPECT_EQ(outcome.button->intent->type, QStringLiteral("PressIntent"));
        }
    }
}

TEST_F(WidgetHostTest, AControlIsARoundButtonThatFollowsItsValue)
{
    WidgetHost host(bundle(), options());
    host.start();
    EXPECT_FALSE(host.place(QStringLiteral("CardWidget"), WidgetPlacements::controlFamily())) << "a widget is no control";
    const QString id = placeShown(host, QStringLiteral("PlayControl"), WidgetPlacements::controlFamily());
    WidgetWindow& window = *host.window(id);
    // A control's size is fixed by the chrome and does not come from a widget family.
    EXPECT_EQ(window.size(), WidgetChrome::controlSize().toSize());
    EXPECT_EQ(pixel(window, {1, 1}).alpha(), 0) << "round: the corners are the desktop's";
    EXPECT_GT(pixel(window, {28, 8}).alpha(), 200);
    EXPECT_TRUE(host.currentConfigurations().empty()) << "controls are not widgets";

    // Reads the control's text from the layout's accessibility elements, so no pixels have to be
    // compared for the words "Play" and "Pause". The layout is fetched at each call, since a
    // reload replaces it.
    const auto label = [&] { return window.surface().currentLayout().accessibilityElements(); };
    const auto labelled = [&](const QString& text) {
        for (const auto& node : label())
            if (node.label == text) return true;
        return false;
    };
    EXPECT_TRUE(labelled(QStringLiteral("Play")));
    PlayingValue::playing() = true;
    // The provider's value is only a flag here and announces nothing, so the host has to be told
    // to read it again.
    host.reloadAllControls();
    ASSERT_TRUE(testsupport::waitUntil([&] { return labelled(QStringLiteral("Pause")); }));

    // Goes to the window's own click handling, without mouse events.
    window.click({28, 28});
    ASSERT_TRUE(testsupport::waitUntil([] { return PressIntent::performed() == 1; }));
}

TEST_F(WidgetHostTest, AMovedWidgetIsSavedWhereTheWindowEndsUpEvenWhenItMovesLate)
{
    WidgetHost host(bundle(), options());
    host.start();
    const QString id = placeShown(host, QStringLiteral("CardWidget"), QStringLiteral("systemMedium"), {40, 40});
    WidgetWindow& window = *host.window(id);
    const auto savedAt = [&] {
        const auto saved = WidgetPlacements::load(path).widgets;
        // Anything but a single placement gives (-1, -1), which matches none of the expected
        // places, so the waits below simply go on.
        return saved.size() == 1 ? saved[0].position : QPointF(-1, -1);
    };
    // Waits on a condition that never holds, which keeps the event loop running for the given
    // time. A plain sleep would hold up the very timers this test is about.
    const auto pause = [](int ms) { testsupport::waitUntil([] { return false; }, ms); };

    // The window manager takes the drag, and the window moves only after the settling time.
    window.beginUserMove();
    pause(450);
    // Stands in for the window manager, which moves the window on its own while the host merely
    // sees it arrive somewhere else.
    window.move(300, 200);
    ASSERT_TRUE(testsupport::waitUntil([&] { return savedAt() == QPointF(300, 200); }, 3000));
    // The drag went on after a pause: its end is saved too.
    pause(400);
    window.move(320, 230);
    // beginUserMove was called only once, so the second stop has to be noticed as part of the same
    // drag.
    ASSERT_TRUE(testsupport::waitUntil([&] { return savedAt() == QPointF(320, 230); }, 3000));

    // The next session shows it there.
    WidgetHost next(bundle(), options());
    next.start();
    // The new host knows the place only from the file.
    ASSERT_TRUE(next.window(id));
    EXPECT_EQ(next.window(id)->pos(), QPoint(320, 230));
}

TEST_F(WidgetHostTest, WithoutACompositorEachWindowTakesItsShape)
{
    // Both rounds use the same placement file, so the second host starts with the windows of the
    // first already there. The checks go by the ids just returned and are not disturbed by them.
    for (const bool compositing : {false, true}) {
        WidgetHost::Options o = options();
        o.compositing = [compositing] { return compositing; };
        WidgetHost host(bundle(), o);
        host.start();
        const QString widget = placeShown(host, QStringLiteral("CardWidget"), QStringLiteral("systemMedium"), {40, 40});
        const QString control = placeShown(host, QStringLiteral("PlayControl"), WidgetPlacements::controlFamily(), {500, 40});
        // A window without a mask reports an empty region, which is how the compositing round
        // tells that none was set.
        const QRegion card = host.window(widget)->mask(), round = host.window(control)->mask();
        if (compositing) {
            // The compositor shows the clear corners as they are: the windows keep their rectangles.
            EXPECT_TRUE(card.isEmpty());
            EXPECT_TRUE(round.isEmpty());
            continue;
        }
        const QSize size = host.window(widget)->size();
        // The rounded corners are the desktop's; the edges and the middle are the widget's.
        for (const QPoint corner : {QPoint(1, 1), QPoint(size.width() - 2, 1), QPoint(1, size.height() - 2), QPoint(size.width() - 2, size.height() - 2)})
            EXPECT_FALSE(card.contains(corner)) << corner.x() << "," << corner.y();
        // (8, 8) belongs to the widget although (1, 1) does not, so the cut follows the rounding
        // closely instead of taking a square out of the corner.
        for (const QPoint inside : {QPoint(size.width() / 2, 1), QPoint(1, size.height() / 2), QPoint(size.width() / 2, size.height() / 2), QPoint(8, 8)})
            EXPECT_TRUE(card.contains(inside)) << inside.x() << "," << inside.y();
        // A control is round.
        EXPECT_FALSE(round.contains(QPoint(3, 3)));
        EXPECT_FALSE(round.contains(QPoint(52, 52)));
        // The middle and the top edge are in while both tested corners are out: a circle that
        // reaches the window's edge, not a smaller one.
        EXPECT_TRUE(round.contains(QPoint(28, 28)));
        EXPECT_TRUE(round.contains(QPoint(28, 1)));
    }
}

TEST_F(WidgetHostTest, RemovingTheLastWidgetEmptiesTheFileAndTheLoginEntry)
{
    WidgetHost host(bundle(), options());
    host.start();
    const QString id = placeShown(host, QStringLiteral("CardWidget"), QStringLiteral("systemSmall"));
    bool nothingLeft = false;
    // Connected after placing and checked without waiting: the signal has to come from within
    // remove, after the last widget is gone.
    QObject::connect(&host, &WidgetHost::nothingPlaced, [&] { nothingLeft = true; });
    host.remove(id);
    EXPECT_FALSE(host.window(id));
    EXPECT_TRUE(WidgetPlacements::load(path).widgets.empty());
    // Only the latest call counts here; the list also holds those from the start and from the
    // placing.
    EXPECT_EQ(autostarts.back(), false);
    EXPECT_TRUE(nothingLeft);
}

TEST_F(WidgetHostTest, TheGalleryShowsEveryKindAndFamilyAndAddsTheChosenOne)
{
    WidgetHost host(bundle(), options());
    host.start();
    host.showGallery();
    WidgetGallery* gallery = host.gallery();
    ASSERT_TRUE(gallery);
    std::vector<std::pair<QString, QString>> tiles;
    // Copied into plain pairs, so that one comparison covers number, order and content of the
    // tiles.
    for (const auto& tile : gallery->tiles()) tiles.emplace_back(tile.kind, tile.family);
    // Kinds come in the bundle's order and, within a kind, families in the order given there:
    // small before medium, then the control.
    EXPECT_EQ(tiles, (std::vector<std::pair<QString, QString>>{{QStringLiteral("CardWidget"), QStringLiteral("systemSmall")},
                                                               {QStringLiteral("CardWidget"), QStringLiteral("systemMedium")},
                                                               {QStringLiteral("PlayControl"), WidgetPlacements::controlFamily()}}));
    // The snapshots come from the provider's snapshot (the shared data), not the placeholder.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        // Tile 1 is the medium card. The sample is taken near the bottom middle, clear of button
        // and title, so it shows the background the feed asked for; the placeholder's grey would
        // fail.
        const QImage image = gallery->tiles()[1].preview->pixmap().toImage();
        return !image.isNull() && reddish(image.pixelColor(image.width() / 2, image.height() - 6));
    }));

    gallery->resize(760, 560);
    // Written as a picture to look at; the test does not depend on whether saving worked.
    gallery->grab().save(testsupport::sheetPath(QStringLiteral("widget-host-gallery.png")));

    int shown = 0;
    QObject::connect(&host, &WidgetHost::contentShown, [&] { ++shown; });
    gallery->tiles()[1].add->click();
    // The placement exists as soon as the click returns, while its content comes later and is
    // waited for.
    ASSERT_EQ(host.placements().size(), 1u);
    EXPECT_EQ(host.placements()[0].family, QStringLiteral("systemMedium"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return shown > 0; }));
    // A second one goes to a free place beside the first, not on top of it.
    gallery->tiles()[0].add->click();
    ASSERT_EQ(host.placements().size(), 2u);
    const QRect first(host.window(host.placements()[0].id)->geometry());
    const QRect second(host.window(host.placements()[1].id)->geometry());
    // Neither place was given, so the host itself has to pick a spot for the second that keeps
    // clear of the first.
    EXPECT_FALSE(first.intersects(second));

    // With the gallery open, removing everything does not end the host.
    bool nothingLeft = false;
    QObject::connect(&host, &WidgetHost::nothingPlaced, [&] { nothingLeft = true; });
    // A list of its own to walk through, since each removal changes the host's placements.
    const auto placed = host.placements();
    for (const auto& p : placed) host.remove(p.id);
    EXPECT_FALSE(nothingLeft);
    gallery->close();
    // The signal held back while the gallery was open comes when it closes, with nothing placed by
    // then.
    EXPECT_TRUE(nothingLeft);
}

TEST_F(WidgetHostTest, TheGalleryOpensWholeOnTheScreenAndClosesWithEscapeOrControlW)
{
    WidgetHost host(bundle(), options());
    host.start();
    // The part of the screen left free by panels and docks, so a gallery reaching under one of
    // them would fail as well.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The second round opens the gallery again after it was closed, so reopening is covered too.
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ControlModifier, Qt::Key_W)}) {
        host.showGallery();
        // Fetched anew each round, since closing may have ended the earlier one.
        WidgetGallery* gallery = host.gallery();
        ASSERT_TRUE(gallery);
        ASSERT_TRUE(testsupport::waitUntil([&] { return gallery->isVisible(); }));
        // Measured with the window's frame, so a title bar above the edge of the screen counts as
        // outside.
        EXPECT_TRUE(screen.contains(gallery->frameGeometry())) << "on a screen of " << screen.width() << "x" << screen.height();
        // One point of play, because the centre of a rectangle is rounded to whole points.
        EXPECT_LE(std::abs(gallery->frameGeometry().center().x() - screen.center().x()), 1);

        QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
        QApplication::sendEvent(gallery, &press);
        QKeyEvent release(QEvent::KeyRelease, key.key(), key.keyboardModifiers());
        QApplication::sendEvent(gallery, &release);
        EXPECT_TRUE(testsupport::waitUntil([&] { return !gallery->isVisible(); })) << QKeySequence(key).toString().toStdString();
    }
}

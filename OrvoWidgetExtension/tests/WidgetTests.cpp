// The widgets as the desktop host shows them: what a click at each place of a rendered widget does,
// what the views announce, the controls' values, a reload that redraws a placed widget, and sheets
// of the widgets for a person to look at.

#include "ExtensionTestSupport.h"
#include "OrvoWidgetBundle/OrvoWidgetBundle.h"
#include "PlaybackControls/PlaybackControls.h"
#include "SmallWidget/SmallWidget.h"
#include "WidgetViews/OrvoWidgetView.h"
#include "LargeWidget/LargeProvider.h"
#include "LargeWidget/LargeWidget.h"

#include "../../Platform/Scripting/tests/FakeMprisPlayer.h"
#include "AccessibleTree.h"
#include "OtherDesktopWords.h"
#include "TestSupport.h"
#include "URLOpener.h"
#include "WidgetCenter.h"
#include "WidgetChrome.h"
#include "WidgetClicks.h"
#include "WidgetGallery.h"
#include "WidgetHost.h"
#include "WidgetHostService.h"
#include "WidgetPlacements.h"
#include "WidgetWindow.h"

#include <MediaClock.h>
#include <Render.h>

#include <QDBusConnection>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QEventLoop>
#include <QWindow>

#include <gtest/gtest.h>

#include <map>

using namespace exttest;
using namespace views;

namespace {

// Every button of a laid-out widget, by accessibility label, with the points (on a 2-point grid) that hit it.
struct ButtonMap {
    // Keyed by label, so two buttons that share a label pool their points here and count as one
    // button everywhere in this map.
    std::map<QString, std::vector<QPointF>> points;
    std::map<QString, ButtonHit> hits;
    std::vector<QPointF> empty;  // points where no button is

    // Probes odd coordinates 1, 3, 5 and so on, up to but not including the size. A 364 by 170
    // layout gives 182 columns by 85 rows, or 15470 probes. A button is found only if at least one
    // probe lands on it, so a very thin one can be missed.
    static ButtonMap scan(const ViewLayout& layout)
    {
        ButtonMap map;
        const QSizeF size = layout.size();
        for (double y = 1; y < size.height(); y += 2)
            for (double x = 1; x < size.width(); x += 2) {
                if (const auto hit = layout.hitTest({x, y})) {
                    map.points[hit->accessibilityLabel].push_back({x, y});
                    // emplace keeps the first hit for a label and ignores later ones, so the
                    // stored hit is the one from the topmost row, then the leftmost column.
                    map.hits.emplace(hit->accessibilityLabel, *hit);
                } else {
                    map.empty.push_back({x, y});
                }
            }
        return map;
    }
    bool has(const QString& label) const { return hits.contains(label); }
    // An unknown label and a button without an intent both give an empty string, so a failed
    // lookup shows up as a plain mismatch in the test instead of an exception from at().
    QString type(const QString& label) const { return has(label) && hits.at(label).intent ? hits.at(label).intent->type : QString(); }
    // Counts distinct labels, not grid points: a wide button hit by hundreds of probes still adds
    // one.
    int countOf(const QString& type) const
    {
        int n = 0;
        // The intent is tested before it is read, since a button may carry none. The bool result
        // adds 0 or 1.
        for (const auto& [label, hit] : hits) n += hit.intent && hit.intent->type == type;
        return n;
    }
};

// A host that keeps its placements in `config`, touches no login entry and runs requests at once.
WidgetHost::Options hostOptions(const QTemporaryDir& config)
{
    WidgetHost::Options options;
    // The path lies inside the caller's temporary directory, which is deleted with its
    // QTemporaryDir. The callers declare the directory before the host, so the host is destroyed
    // first and its file never outlives the folder.
    options.placementsPath = config.filePath(QStringLiteral("widgets.json"));
    options.autostart = [](bool) {};
    // The job runs on the calling thread and has finished by the time runRequest returns, so no
    // worker thread can still be using a test's locals.
    options.runRequest = [](std::function<void()> job) { job(); };
    return options;
}

// Lays the content out inside the host's frame at the family's display size, so the click
// coordinates in the tests are points of the framed widget, not of the bare view.
ViewLayout layoutOf(const WidgetContent& content, WidgetFamily family, WidgetRenderingMode mode = WidgetRenderingMode::fullColor)
{
    return ViewLayout::make(WidgetChrome::framed(content, family, mode, true), WidgetFamilies::displaySize(family), 2);
}

class WidgetTest : public ContainerTest {
protected:
    void SetUp() override
    {
        ContainerTest::SetUp();
        URLOpener::setShared(opener);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the shared opener is cleared while the container
        // of the base class still exists.
        URLOpener::setShared(nullptr);
        ContainerTest::TearDown();
    }
    // Builds a new entry from the container at the clock's current time. Call it after save(), a
    // theme change or a change of hostRunning, because an entry taken earlier is not updated by
    // them.
    OrvoEntry entry() { return Provider().entry(clock.now()); }

    // What each family (and each control) shows of the container's song, as the host frames it.
    struct Shown {
        QString what;
        WidgetFamily family;
        WidgetContent content;
        bool isControl = false;
    };
    // All the widgets come from a single entry, so they show the same moment. Large and extra
    // large share one content function and differ only in the family that frames them.
    std::vector<Shown> everyFamily()
    {
        const OrvoEntry e = entry();
        std::vector<Shown> shown{
            {QStringLiteral("small"), WidgetFamily::systemSmall, smallWidgetContent(e)},
            {QStringLiteral("medium"), WidgetFamily::systemMedium, orvoWidgetContent(e)},
            {QStringLiteral("large"), WidgetFamily::systemLarge, largeWidgetContent(largeEntry(e))},
            {QStringLiteral("extra large"), WidgetFamily::systemExtraLarge, largeWidgetContent(largeEntry(e))},
        };
        // Controls have no family of their own. They are given systemSmall to fill the field, and
        // isControl is what makes showOnDesktop size and show them differently.
        for (const ControlConfiguration& control : {PlayPauseControl(), NextTrackControl()})
            shown.push_back({control.kind(), WidgetFamily::systemSmall, WidgetContent(WidgetChrome::control(control.current(), WidgetRenderingMode::fullColor)), true});
        return shown;
    }

    // A window showing it on the desktop as the host does: corners cut by the window, exposed.
    static std::unique_ptr<WidgetWindow> showOnDesktop(const Shown& s)
    {
        // A control has one fixed size, whatever family its Shown names.
        const QSizeF size = s.isControl ? WidgetChrome::controlSize() : WidgetFamilies::displaySize(s.family);
        auto window = std::make_unique<WidgetWindow>(QStringLiteral("test"), size);
        window->setEnvironment(WidgetChrome::environment(s.family, WidgetRenderingMode::fullColor));
        if (s.isControl) {
            // A control gets no address for clicks outside a button, unlike a widget, which passes
            // on its content's url.
            window->show(s.content.content, std::nullopt);
        } else {
            // The mask and Corners::cutByWindow belong together: the window cuts the corner shape,
            // and the frame is told that it does.
            window->surface().setShapeMask(WidgetChrome::cornerShape(s.family));
            window->show(WidgetChrome::framed(s.content, s.family, WidgetRenderingMode::fullColor, true, WidgetChrome::Corners::cutByWindow), s.content.url);
        }
        // Qualified because WidgetWindow has its own show(content, url), which hides the
        // argument-free one from QWidget.
        window->QWidget::show();
        // The native handle is null until Qt creates the window, so it is tested before
        // isExposed(). This is EXPECT and not ASSERT because the function returns a value, and a
        // fatal assertion can only return void.
        EXPECT_TRUE(testsupport::waitUntil([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
        // repaint() paints at once instead of queuing, so the first drawing is over before a
        // caller takes its baseline counts.
        window->surface().repaint();
        return window;
    }

    // GoogleTest builds a new fixture object for each test, so no opener is carried from one test
    // to the next.
    std::shared_ptr<TestURLOpener> opener = std::make_shared<TestURLOpener>();
};

}  // namespace

TEST_F(WidgetTest, TheMediumWidgetsButtonsRunTheirIntentsAndElsewhereAClickOpensTheGallery)
{
    // The state is saved first because entry() reads it. With a song playing the buttons are
    // labelled "Pause"; a paused one would give "Play" and the lookups below would find nothing.
    save(playing());
    const OrvoEntry e = entry();
    ASSERT_TRUE(e.theme);
    const WidgetContent content = orvoWidgetContent(e);
    EXPECT_EQ(content.url, galleryURL());
    const ViewLayout layout = layoutOf(content, WidgetFamily::systemMedium);
    const ButtonMap buttons = ButtonMap::scan(layout);

    EXPECT_EQ(buttons.type(QStringLiteral("Pause")), QStringLiteral("PlayPauseIntent")) << "the transport row's play key";
    EXPECT_EQ(buttons.type(QStringLiteral("Next Track")), QStringLiteral("NextTrackIntent"));
    EXPECT_EQ(buttons.type(QStringLiteral("Previous Track")), QStringLiteral("PreviousTrackIntent"));
    EXPECT_EQ(buttons.type(QStringLiteral("Shuffle")), QStringLiteral("ShuffleIntent"));
    EXPECT_EQ(buttons.hits.at(QStringLiteral("Shuffle")).accessibilityValue, QStringLiteral("Off"));
    // The record and the transport key run the same intent but have different labels, which keeps
    // them as two entries in the map.
    EXPECT_EQ(buttons.type(QStringLiteral("Record, Pause")), QStringLiteral("PlayPauseIntent"));
    EXPECT_GT(buttons.countOf(QStringLiteral("SeekIntent")), 0) << "the progress bar's zones";

    // The record button covers the record: the middle of the record plays or pauses.
    const auto onRecord = WidgetClicks::resolve(layout, {84 * 364.0 / 356, 85}, content.url);
    // The x of the click works out to 84 * 364 / 356, about 85.9. The check is fatal because the
    // next line dereferences the button.
    ASSERT_TRUE(onRecord.button);
    EXPECT_EQ(onRecord.button->intent->type, QStringLiteral("PlayPauseIntent"));

    // Anywhere without a button is the gallery address.
    ASSERT_FALSE(buttons.empty.empty());
    // The scan goes row by row, so front() is the first free point from the top left and back()
    // the last one towards the bottom right: two places far apart.
    for (QPointF p : {buttons.empty.front(), buttons.empty.back()}) {
        const auto outcome = WidgetClicks::resolve(layout, p, content.url);
        EXPECT_FALSE(outcome.button);
        EXPECT_EQ(outcome.url, galleryURL());
    }

    // The face announces the song as one element.
    bool announced = false;
    // The lambda calls itself for the children, so it needs a named std::function captured by
    // reference. The |= keeps a match once found, at whatever depth it sits.
    std::function<void(const std::vector<AccessibilityNode>&)> visit = [&](const std::vector<AccessibilityNode>& nodes) {
        for (const AccessibilityNode& n : nodes) {
            announced |= n.label == QStringLiteral("Blue Monday by New Order");
            visit(n.children);
        }
    };
    visit(layout.accessibilityElements());
    EXPECT_TRUE(announced);
}

TEST_F(WidgetTest, WithoutTheMainProgramTheMediumWidgetHasNoButtonsAndShowsTheSongText)
{
    save(playing());
    // Has to be set before entry(), which takes the running state into the entry that every check
    // below uses.
    hostRunning = false;
    const OrvoEntry e = entry();
    EXPECT_FALSE(OrvoWidgetView(e).recordButton());
    // The options actually shown differ from the user's: the controls go away and the title and
    // artist take their place, since without the main program there is nothing to run a button's
    // intent.
    const DeckCustomization::Options shown = OrvoWidgetView::shownOptions(e);
    EXPECT_EQ(shown.controls, ControlsStyle::off);
    EXPECT_EQ(shown.trackText, TrackTextStyle::titleAndArtist);
    const ViewLayout layout = layoutOf(orvoWidgetContent(e), WidgetFamily::systemMedium);
    const ButtonMap buttons = ButtonMap::scan(layout);
    EXPECT_EQ(buttons.countOf(QStringLiteral("PlayPauseIntent")), 0);
    EXPECT_EQ(buttons.countOf(QStringLiteral("SeekIntent")), 0);
    // (182, 85) is the centre of the 364 by 170 face. With the buttons gone, a click there falls
    // through to the address.
    EXPECT_EQ(WidgetClicks::resolve(layout, {182, 85}, galleryURL()).url, galleryURL());
}

TEST_F(WidgetTest, TheRecordButtonNamesATapeOnACassetteDeckAndARecordInTheAccentTint)
{
    PlayerState paused = playing();
    // Paused, so the labels expected below end in "Play" and not "Pause".
    paused.isPlaying = false;
    save(paused);
    std::optional<Theme> cassette;
    // Takes the first cassette theme on offer instead of naming one, so the test keeps working
    // when themes are renamed or reordered, as long as one cassette remains.
    for (const Theme& t : Theme::available())
        if (t.layout.isCassette()) {
            cassette = t;
            break;
        }
    ASSERT_TRUE(cassette);
    ASSERT_TRUE(store.saveThemeID(cassette->id));
    OrvoWidgetView view(entry());
    ASSERT_TRUE(view.entry.theme);
    // The noun follows what is drawn: full colour and vibrant keep the cassette and say "Tape",
    // while the accented mode says "Record" for the same saved theme.
    for (const auto& [mode, label] : std::vector<std::pair<WidgetRenderingMode, QString>>{
             {WidgetRenderingMode::fullColor, QStringLiteral("Tape, Play")},
             {WidgetRenderingMode::vibrant, QStringLiteral("Tape, Play")},
             {WidgetRenderingMode::accented, QStringLiteral("Record, Play")}}) {
        // The mode is handed over twice, to the view itself and to the environment of its content.
        // Both have to agree, or the layout would mix two modes.
        view.renderingMode = mode;
        // The bare content is laid out here without the host's frame, as only the presence of the
        // label matters and no click position is used.
        const ButtonMap buttons = ButtonMap::scan(ViewLayout::make(view.content().environment(widgetRenderingMode, mode), {364, 170}, 1));
        EXPECT_TRUE(buttons.has(label)) << label.toStdString();
    }
    EXPECT_EQ(OrvoWidgetView::shownScene(view.entry, WidgetRenderingMode::vibrant), RestingScene::plain());
}

TEST_F(WidgetTest, TheSmallWidgetIsOnePlayButtonWithTheGalleryInItsCorner)
{
    save(playing());
    const OrvoEntry e = entry();
    const WidgetContent content = smallWidgetContent(e);
    const ViewLayout layout = layoutOf(content, WidgetFamily::systemSmall);
    // (85, 85) is the centre of the 170 by 170 widget; (8, 8) below lies just inside its top left
    // corner, where a different button answers.
    const auto middle = WidgetClicks::resolve(layout, {85, 85}, content.url);
    ASSERT_TRUE(middle.button);
    EXPECT_EQ(middle.button->intent->type, QStringLiteral("PlayPauseIntent"));
    EXPECT_EQ(middle.button->accessibilityLabel, QStringLiteral("Pause"));
    // The small widget's button carries the song as its value, so a screen reader says both what a
    // press does and what is playing.
    EXPECT_EQ(middle.button->accessibilityValue, QStringLiteral("Blue Monday by New Order"));
    const auto corner = WidgetClicks::resolve(layout, {8, 8}, content.url);
    ASSERT_TRUE(corner.button);
    EXPECT_EQ(corner.button->intent->type, QStringLiteral("OpenURLIntent"));
    EXPECT_EQ(corner.button->intent->parameters.value(QStringLiteral("target")).toString(), QStringLiteral("rudodor://gallery"));

    // Both kinds draw the same.
    const auto draw = [&](const WidgetConfiguration& widget) {
        // The snapshot is delivered through a callback and read on the line after the call, so
        // this relies on the widget calling back before snapshot() returns.
        std::optional<WidgetEntry> shown;
        widget.snapshot({WidgetFamily::systemSmall, {170, 170}, true}, [&](WidgetEntry w) { shown = std::move(w); });
        // Both drawings use the same clock time, so anything that depends on time is equal in the
        // two and a difference can only come from the widgets.
        return render(WidgetChrome::framed(shown->content(), WidgetFamily::systemSmall, WidgetRenderingMode::fullColor, true),
                      {170, 170}, 1, {}, clock.now());
    };
    // QImage's equality compares the pixels, so one differing pixel fails the test.
    EXPECT_EQ(draw(OrvoSmallWidget()), draw(OrvoSmallTitleWidget()));

    // Without the main program the whole widget opens it.
    hostRunning = false;
    const WidgetContent idle = smallWidgetContent(entry());
    const ViewLayout idleLayout = layoutOf(idle, WidgetFamily::systemSmall);
    // The two points that hit separate buttons above now both miss, which shows that the play
    // button and the corner are gone together.
    for (QPointF p : {QPointF(85, 85), QPointF(8, 8)}) {
        const auto outcome = WidgetClicks::resolve(idleLayout, p, idle.url);
        EXPECT_FALSE(outcome.button);
        EXPECT_EQ(outcome.url, QUrl(QStringLiteral("rudodor://")));
    }
}

TEST_F(WidgetTest, ThePlayPauseControlFollowsTheMainProgramAndItsState)
{
    // One provider serves the whole test. Each currentValue() call has to look at the container
    // again, or the changes made between the checks would not be seen.
    const PlayingValueProvider provider;
    EXPECT_EQ(provider.previewValue(), WidgetStatus::live(PlayerState::notPlaying()));
    EXPECT_EQ(provider.currentValue(), WidgetStatus::live(PlayerState::notPlaying())) << "no state yet";
    EXPECT_EQ(playPauseLabel(provider.currentValue()), (ControlLabel{QStringLiteral("Play"), QStringLiteral("play.fill")}));
    save(playing());
    EXPECT_EQ(playPauseLabel(provider.currentValue()), (ControlLabel{QStringLiteral("Pause"), QStringLiteral("pause.fill")}));
    // The marker file alone is enough to report the host as not running, even though a playing
    // state is still saved and hostRunning has not been changed.
    touch(QStringLiteral("host-quit"));
    EXPECT_EQ(provider.currentValue(), WidgetStatus::hostNotRunning());
    // The saved song is still playing, yet the title falls back to "Play": the missing host
    // outweighs the state.
    EXPECT_EQ(playPauseLabel(provider.currentValue()).title, QStringLiteral("Play"));
    // Removed so that the last check depends on hostRunning alone and not on a leftover marker.
    QFile::remove(path(QStringLiteral("host-quit")));
    hostRunning = false;
    EXPECT_EQ(provider.currentValue(), WidgetStatus::hostNotRunning());

    const ControlConfiguration next = NextTrackControl();
    EXPECT_EQ(next.kind(), QStringLiteral("OrvoNextTrack"));
    EXPECT_EQ(next.current().label, (ControlLabel{QStringLiteral("Next Track"), QStringLiteral("forward.fill")}));
    EXPECT_EQ(next.current().action.type, QStringLiteral("NextTrackIntent"));
}

TEST_F(WidgetTest, TheBundleListsItsMembersInOrderAndKnowsEveryIntent)
{
    const WidgetBundle bundle = OrvoWidgetBundle();
    std::vector<QString> kinds;
    // The body mixes widgets and controls in one variant. Both offer kind(), so a single generic
    // visitor reads them in the order they are declared.
    for (const WidgetBundleMember& m : bundle.body)
        kinds.push_back(std::visit([](const auto& c) { return c.kind(); }, m));
    EXPECT_EQ(kinds, (std::vector<QString>{QStringLiteral("OrvoWidget"), QStringLiteral("OrvoSmallWidget"),
                                           QStringLiteral("OrvoSmallTitleWidget"), QStringLiteral("OrvoLargeWidget"),
                                           QStringLiteral("OrvoPlayPause"),
                                           QStringLiteral("OrvoNextTrack")}));
    const WidgetConfiguration* medium = bundle.widget(QStringLiteral("OrvoWidget"));
    // A fatal check, as widget() hands back a pointer that is dereferenced next.
    ASSERT_TRUE(medium);
    EXPECT_EQ(medium->families(), std::vector<WidgetFamily>{WidgetFamily::systemMedium});
    EXPECT_TRUE(medium->marginsDisabled());
    for (const char* type : {"PlayPauseIntent", "NextTrackIntent", "PreviousTrackIntent", "ShuffleIntent", "RepeatIntent", "SeekIntent",
                             "SeekStepIntent"})
        EXPECT_TRUE(bundle.intents.contains(QString::fromLatin1(type))) << type;
    // The two seek intents are registered, so the buttons can run them, but are not offered for
    // discovery; play and pause is both.
    EXPECT_EQ(bundle.intents.isDiscoverable(QStringLiteral("SeekIntent")), false);
    EXPECT_EQ(bundle.intents.isDiscoverable(QStringLiteral("SeekStepIntent")), false);
    EXPECT_EQ(bundle.intents.isDiscoverable(QStringLiteral("PlayPauseIntent")), true);
    EXPECT_EQ(bundle.intents.title(QStringLiteral("SeekIntent")), QStringLiteral("Jump in the Song"));
}

TEST_F(WidgetTest, TheGalleryListsEachWidgetOnceInThisDesktopsWordsAndSaysHowToUseThem)
{
    save(playing());
    // The desktop's own player, which the descriptions name as it names itself.
    FakeMprisPlayer rhythmbox(QStringLiteral("org.mpris.MediaPlayer2.rhythmbox"));
    // The fake player is given its name before the host starts and builds the gallery, whose
    // descriptions are expected to contain "Rhythmbox" further down.
    rhythmbox.setRoot({{"Identity", "Rhythmbox"}});
    rhythmbox.setPlayer({{"PlaybackStatus", "Paused"}});
    QTemporaryDir config;
    WidgetHost host(OrvoWidgetBundle(), hostOptions(config));
    host.start();
    host.showGallery();
    WidgetGallery* gallery = host.gallery();
    ASSERT_TRUE(gallery);

    // The second small kind is the same widget: one entry, one picture, one button.
    std::vector<std::pair<QString, QString>> tiles;
    for (const auto& tile : gallery->tiles()) tiles.emplace_back(tile.kind, tile.family);
    const QString control = WidgetPlacements::controlFamily();
    // The bundle has six members and the gallery six tiles, but not one for one: the second small
    // kind is left out, and the large widget appears twice, once for each of its families.
    EXPECT_EQ(tiles, (std::vector<std::pair<QString, QString>>{{"OrvoWidget", "systemMedium"},
                                                               {"OrvoSmallWidget", "systemSmall"},
                                                               {"OrvoLargeWidget", "systemLarge"},
                                                               {"OrvoLargeWidget", "systemExtraLarge"},
                                                               {"OrvoPlayPause", control},
                                                               {"OrvoNextTrack", control}}));
    QStringList texts;
    // Labels that only hold a picture have no text and are skipped, so the list holds what a
    // person can read.
    for (const QLabel* label : gallery->findChildren<QLabel*>())
        if (!label->text().isEmpty()) texts << label->text();
    // count() matches whole strings, so a description that merely mentions the name does not add
    // to the one title expected. The filter() calls below look for substrings instead.
    EXPECT_EQ(texts.count(QStringLiteral("Rudodor Turntable")), 1);
    EXPECT_TRUE(texts.contains(WidgetGallery::howToUse())) << "how to place, move and remove widgets here";
    // Runs over every readable text, so wording meant for another desktop is caught in a tile, a
    // heading or the instructions alike.
    for (const QString& text : texts) EXPECT_EQ(testsupport::otherDesktopWords(text), QStringList()) << text.toStdString();
    EXPECT_EQ(texts.filter(QStringLiteral("Spotify, Rhythmbox or YouTube Music")).size(), 4) << "the medium, the small and the two controls";
    EXPECT_EQ(texts.filter(QStringLiteral("(or use the tray icon)")).size(), 2) << "the medium and the small widget";

    // The previews may arrive after the gallery is shown, so the event loop runs until one is
    // there. Index 1 is the small widget in the list checked above.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const QImage image = gallery->tiles()[1].preview->pixmap().toImage();
        return !image.isNull();
    }));
    gallery->resize(820, 900);
    gallery->grab().save(testsupport::sheetPath(QStringLiteral("widget-gallery.png")));
    gallery->close();
}

TEST_F(WidgetTest, AReloadRequestRedrawsAPlacedWidgetWithTheNewSong)
{
    save(playing());
    QTemporaryDir config;
    WidgetHost host(OrvoWidgetBundle(), hostOptions(config));
    // The service only passes D-Bus calls on to the host. Its callbacks hold the host by
    // reference, so the host is declared first and is destroyed last.
    WidgetHostService service(QDBusConnection::sessionBus(),
                              {.reloadAllTimelines = [&] { host.reloadAllTimelines(); },
                               .reloadTimelines = [&](const QString& kind) { host.reloadTimelines(kind); },
                               .reloadAllControls = [&] { host.reloadAllControls(); },
                               .currentConfigurations = [&] { return host.currentConfigurations(); },
                               .reloadRegistration = [&] { host.reloadRegistration(); },
                               .showGallery = [&] { host.showGallery(); }});
    // Without a registered service the reload request further down would have no receiver and the
    // test would only run into its timeout.
    ASSERT_TRUE(service.registerHost());
    host.start();
    int shown = 0;
    // Counts finished drawings. The connection is made before place(), so the first one cannot be
    // missed.
    QObject::connect(&host, &WidgetHost::contentShown, [&] { ++shown; });
    const auto id = host.place(QStringLiteral("OrvoWidget"), QStringLiteral("systemMedium"), QPoint(40, 40));
    ASSERT_TRUE(id);
    ASSERT_TRUE(testsupport::waitUntil([&] { return shown > 0; }));

    // Fetches the window's current layout on every call, so it can be polled: a reload replaces
    // the layout, and a kept copy would go on naming the old song.
    const auto announces = [&](const QString& song) {
        bool found = false;
        std::function<void(const std::vector<AccessibilityNode>&)> visit = [&](const std::vector<AccessibilityNode>& nodes) {
            for (const AccessibilityNode& n : nodes) {
                found |= n.label == song;
                visit(n.children);
            }
        };
        visit(host.window(*id)->surface().currentLayout().accessibilityElements());
        return found;
    };
    EXPECT_TRUE(announces(QStringLiteral("Blue Monday by New Order")));
    const QImage before = host.window(*id)->surface().currentLayout().render();

    // Saving alone tells the placed widget nothing. The new state only sits in the container until
    // the request below makes the host read it.
    PlayerState next = playing(QStringLiteral("spotify:track:2"));
    next.title = QStringLiteral("Temptation");
    save(next);
    SessionBusWidgetCenter center;  // the main program's side, as the player observer calls it
    // Goes over the session bus to the service above and not straight to the host, so the whole
    // route of a reload is tested. The call may return before the redraw, hence the wait.
    center.reloadTimelines(QStringLiteral("OrvoWidget"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return announces(QStringLiteral("Temptation by New Order")); }, 5000));
    // Compares pictures as well as labels, since a widget could announce the new song and still
    // show the old drawing.
    EXPECT_NE(host.window(*id)->surface().currentLayout().render(), before) << "the new title is drawn";
    host.remove(*id);
}

TEST_F(WidgetTest, ASpinningWidgetOfEveryFamilyDrawsAtMostThirtyFramesASecondAndLaysNothingOutAgain)
{
    save(playing());
    writeImage(store.artworkFileURL(), QColor(214, 96, 48), 300);
    double media = 50;
    // The clock reads the variable by reference, so media time stands still until the loop below
    // moves it. The frame counts therefore don't depend on how fast the machine is.
    layers::ScopedMediaClock mediaClock([&] { return media; });
    // The chosen pace, and the fastest, whose rim moves more pixels a second than the cap allows frames.
    for (double spinPeriod : {DeckCustomization::Options().spinPeriod, DeckCustomization::Options::spinPeriods().lowerBound}) {
        DeckCustomization customization;
        customization.all.spinPeriod = spinPeriod;
        // Saved before everyFamily() runs, because the entry made there picks up the spin period.
        ASSERT_TRUE(store.saveCustomization(customization));
        for (const Shown& s : everyFamily()) {
            const auto window = showOnDesktop(s);
            views::ViewHost& host = window->surface();
            // Baselines taken after the first drawing, so only what happens during the simulated
            // second is counted.
            const int frames = host.framesDrawn(), renders = host.viewLayers().contentRenders();
            // One second of the media clock, a millisecond at a time, with a frame drawn whenever one is due.
            const double start = media;
            // Each step is worked out from the start and not added to the last one, so rounding
            // errors don't build up. The second ends at start + 1.0, where the next window begins:
            // 50, 51, 52 and on.
            for (int ms = 1; ms <= 1000; ++ms) {
                media = start + ms / 1000.0;
                // Offered 1000 times a second, far more often than a frame may be due; the view
                // decides which offers become a drawing, and that number is what the limits check.
                host.drawDueFrame();
            }
            const int drawn = host.framesDrawn() - frames;
            if (s.isControl) {
                EXPECT_FALSE(host.isTicking()) << s.what.toStdString();
                EXPECT_EQ(drawn, 0) << s.what.toStdString() << ": nothing moves";
                continue;
            }
            EXPECT_TRUE(host.isTicking()) << s.what.toStdString();
            // The record turns in frames of its own, never faster than the desktop's 30 a second; and
            // with its rim moving a pixel or two a frame, not at the slowest pace either.
            EXPECT_LE(drawn, 30) << s.what.toStdString() << " turning once in " << spinPeriod << " s";
            // The lower limit keeps the upper one honest: a record that hardly moved would also
            // stay under 30.
            EXPECT_GE(drawn, 15) << s.what.toStdString();
            // Each frame only turns the record: the view is not laid out and drawn again.
            EXPECT_FALSE(host.viewLayers().isVolatile()) << s.what.toStdString();
            // Equal counts mean that no drawn layer was rendered again during the whole second;
            // the frames reuse what was there.
            EXPECT_EQ(host.viewLayers().contentRenders(), renders) << s.what.toStdString();
        }
    }
}

TEST_F(WidgetTest, TheTimeTextsTickEverySecondWhileTheSongPlaysRedrawingOnlyTheirOwnArea)
{
    save(playing());
    writeImage(store.artworkFileURL(), QColor(214, 96, 48), 300);
    // The record holds its angle, so that what changes is the texts' doing.
    layers::ScopedMediaClock mediaClock([] { return 50.0; });
    for (const Shown& s : everyFamily()) {
        // Only the medium and the large widget are examined. The controls carry systemSmall and
        // are skipped here too.
        if (s.family != WidgetFamily::systemMedium && s.family != WidgetFamily::systemLarge) continue;
        const auto window = showOnDesktop(s);
        views::ViewHost& host = window->surface();
        ASSERT_TRUE(host.viewLayers().nextTextChange()) << s.what.toStdString() << ": the times are live";
        // An event filter that records where the surface paints and how often. It returns false,
        // so the paint events still reach the widget and drawing goes on as usual.
        struct Paints : QObject {
            QRegion region;
            int count = 0;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Paint) {
                    region += static_cast<QPaintEvent*>(e)->region();
                    ++count;
                }
                return false;
            }
        } paints;
        // Let the window's first exposure and anything else queued paint before the second passes.
        host.installEventFilter(&paints);
        // Waits for three pauses of 100 ms in a row without a paint. Since seen starts at -1, the
        // first pass never counts as quiet, so this takes at least four passes, about 400 ms. Any
        // new paint sets quiet back to 0.
        for (int quiet = 0, seen = -1; quiet < 3;) {
            QEventLoop pause;
            QTimer::singleShot(100, &pause, &QEventLoop::quit);
            pause.exec();
            quiet = paints.count == seen ? quiet + 1 : 0;
            seen = paints.count;
        }
        // The filter is taken off around grab(), which makes the widget paint itself and would
        // otherwise be counted as a redraw of the texts.
        host.removeEventFilter(&paints);
        paints.region = {};
        paints.count = 0;
        const QImage before = host.grab().toImage();
        const int renders = host.viewLayers().contentRenders();
        host.installEventFilter(&paints);
        // A second later on the wall clock, the texts have moved on by themselves.
        clock.advance(1.0);
        // Nothing asks for a redraw here: the paint has to come from the view's own timing after
        // the clock has moved.
        ASSERT_TRUE(testsupport::waitUntil([&] { return paints.count > 0; }, 3000)) << s.what.toStdString();
        host.removeEventFilter(&paints);
        EXPECT_LE(host.viewLayers().contentRenders() - renders, 2) << s.what.toStdString() << ": the two times alone";
        const QRect area = paints.region.boundingRect();
        // The bound is a tenth of the face. For 364 by 170 that is 61880 / 10, or 6188 square
        // points, so repainting the whole widget fails clearly.
        EXPECT_LT(area.width() * area.height(), host.width() * host.height() / 10) << s.what.toStdString();
        const QImage after = host.grab().toImage();
        ASSERT_EQ(after.size(), before.size());
        int changed = 0, outside = 0;
        const double k = after.devicePixelRatio();
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x) {
                if (after.pixel(x, y) == before.pixel(x, y)) continue;
                ++changed;
                // The image is in device pixels and the painted area in widget points, so
                // positions are divided by the ratio: at 2, pixel 201 is point 100. The area is
                // widened by one point on each side to allow for rounding at its edges.
                outside += !area.adjusted(-1, -1, 1, 1).contains(QPoint(int(x / k), int(y / k)));
            }
        // Asks for more than a few pixels, so that a repaint with the same digits does not pass as
        // a change.
        EXPECT_GT(changed, 10) << s.what.toStdString() << ": new digits are drawn";
        EXPECT_EQ(outside, 0) << s.what.toStdString() << ": nothing else changed";
    }
}

TEST_F(WidgetTest, SheetOfTheSmallAndMediumWidgets)
{
    // A person judges these: each deck playing, resting, and without the main program.
    struct Row {
        QString name;
        std::function<void()> arrange;
    };
    // The rows run in this order on one container. The last one saves no state, so it is drawn
    // over the paused song left by the row before it.
    const std::vector<Row> rows{
        {QStringLiteral("walnut, playing"), [this] { save(playing()); }},
        {QStringLiteral("classic, playing"),
         [this] {
             save(playing());
             // A fatal assertion inside the lambda leaves only the lambda; the row is still drawn
             // and the test is marked as failed.
             ASSERT_TRUE(store.saveThemeID(QStringLiteral("classic")));
         }},
        {QStringLiteral("frost, paused"),
         [this] {
             PlayerState s = playing();
             s.isPlaying = false;
             save(s);
             ASSERT_TRUE(store.saveThemeID(QStringLiteral("frost")));
         }},
        {QStringLiteral("not running"), [this] { hostRunning = false; }},
    };
    const double scale = 2;
    // The 60 is three gaps of 20: the small widget spans 20 to 190, the medium one 210 to 574, and
    // the sheet ends at 594. Four rows of 200 points at scale 2 make an image of 1188 by 1600
    // pixels.
    QImage sheet(int((170 + 364 + 60) * scale), int(rows.size() * 200 * scale), QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the painter works in points, and the widget images, rendered at the same
    // scale, land on the sheet pixel for pixel.
    sheet.setDevicePixelRatio(scale);
    sheet.fill(QColor(90, 96, 110));
    QPainter painter(&sheet);
    writeImage(store.artworkFileURL(), QColor(214, 96, 48), 300);
    int row = 0;
    for (const Row& r : rows) {
        // Host state and theme are put back before each row, so one row's theme does not leak into
        // the next and every arrange() names only what it changes.
        hostRunning = true;
        QFile::remove(path(QStringLiteral("theme.json")));
        r.arrange();
        const OrvoEntry e = entry();
        const QImage small = render(WidgetChrome::framed(smallWidgetContent(e), WidgetFamily::systemSmall, WidgetRenderingMode::fullColor, true),
                                    {170, 170}, scale, {}, clock.now());
        const QImage medium = render(WidgetChrome::framed(orvoWidgetContent(e), WidgetFamily::systemMedium, WidgetRenderingMode::fullColor, true),
                                     {364, 170}, scale, {}, clock.now());
        painter.drawImage(QPointF(20, row * 200 + 15), small);
        painter.drawImage(QPointF(210, row * 200 + 15), medium);
        // Something is drawn over the widget's whole face, not a blank plate.
        EXPECT_GT(medium.pixelColor(int(300 * scale), int(85 * scale)).alpha(), 200) << r.name.toStdString();
        ++row;
    }
    // The painter has to let go of the image before it is saved, so that all drawing is finished.
    painter.end();
    ASSERT_TRUE(sheet.save(testsupport::sheetPath(QStringLiteral("widget-extension-small-medium.png"))));
}

TEST_F(WidgetTest, AScreenReaderFindsEachPlacedWidgetsButtonsAndSongAndPressesThem)
{
    save(playing());
    QTemporaryDir config;
    WidgetHost host(OrvoWidgetBundle(), hostOptions(config));
    host.start();
    int shown = 0;
    QObject::connect(&host, &WidgetHost::contentShown, [&] { ++shown; });

    struct Case {
        QString kind;
        QString family;
        QStringList buttons;  // named push buttons the reader must find
        QStringList texts;    // names of elements that are not buttons
    };
    const QString control = WidgetPlacements::controlFamily();
    const std::vector<Case> cases{
        {QStringLiteral("OrvoWidget"), QStringLiteral("systemMedium"),
         {QStringLiteral("Shuffle"), QStringLiteral("Previous Track"), QStringLiteral("Pause"), QStringLiteral("Next Track"),
          QStringLiteral("Repeat"), QStringLiteral("Record, Pause")},
         {QStringLiteral("Blue Monday by New Order"), QStringLiteral("Song position")}},
        {QStringLiteral("OrvoSmallWidget"), QStringLiteral("systemSmall"), {QStringLiteral("Pause"), QStringLiteral("Open Theme Gallery")}, {}},
        {QStringLiteral("OrvoLargeWidget"), QStringLiteral("systemLarge"),
         {QStringLiteral("Previous Track"), QStringLiteral("Pause"), QStringLiteral("Next Track")},
         {QStringLiteral("Blue Monday by New Order")}},
        {QStringLiteral("OrvoPlayPause"), control, {QStringLiteral("Pause")}, {}},
        {QStringLiteral("OrvoNextTrack"), control, {QStringLiteral("Next Track")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        save(playing());  // as it was before an earlier case's press
        // The counter keeps growing over all the cases, so the wait compares with its value before
        // this placement; testing for more than 0 would pass at once from the second case on.
        const int before = shown;
        const auto id = host.place(c.kind, c.family, QPoint(40, 40));
        ASSERT_TRUE(id);
        ASSERT_TRUE(testsupport::waitUntil([&] { return shown > before; }));
        // The host owns the window. The reference, and the accessibility interfaces reached
        // through it, are used only until host.remove() at the end of the case.
        WidgetWindow& window = *host.window(*id);

        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&window);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(testsupport::unusableButtons(root, /*focus=*/false), QStringList{}) << "every button named and pressable";
        for (const QString& name : c.buttons) {
            QAccessibleInterface* button = testsupport::findAccessible(root, name, QAccessible::Button);
            EXPECT_TRUE(button) << name.toStdString() << " is a push button";
            EXPECT_TRUE(testsupport::hasPressAction(button)) << name.toStdString();
        }
        // Looked up by name with no role given, unlike the buttons above, because these elements
        // differ in kind: the song's text and its position.
        for (const QString& name : c.texts) EXPECT_TRUE(testsupport::findAccessible(root, name)) << name.toStdString();

        // The press action does what a click on the button does: the next-track button runs its intent.
        if (c.buttons.contains(QStringLiteral("Next Track"))) {
            // Reached by the medium widget, the large one and the next-track control. The signal
            // is delivered directly, so the list is already filled when doAction() returns.
            std::vector<QString> ran;
            const auto connection =
                QObject::connect(&window, &WidgetWindow::intentClicked, [&](const IntentDescriptor& d) { ran.push_back(d.type); });
            QAccessibleInterface* next = testsupport::findAccessible(root, QStringLiteral("Next Track"), QAccessible::Button);
            ASSERT_TRUE(next);
            next->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            EXPECT_EQ(ran, std::vector<QString>{QStringLiteral("NextTrackIntent")});
            // The lambda writes to a local vector that ends with this block, so the connection
            // must not outlive it while the window still exists.
            QObject::disconnect(connection);
        }
        // Takes the window away before the next case, so only one widget is placed at a time and
        // each search covers just its own window.
        host.remove(*id);
    }
}

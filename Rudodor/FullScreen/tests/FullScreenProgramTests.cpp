// The full-screen turntable as the program opens it: the controller over the services the program
// gives it (the real page, the native deck, the X server's displays and events), on a virtual display
// larger than a widget's first size. The scene covers the whole display, a pointer move shows the
// page's bar, and Escape closes it. With the bar down the deck alone is in the window; with it up
// the record turns on beneath the page; the pointer and the keys, given through the X server, work
// as before.

#include "Bundle.h"
#include "CoverFeed.h"
#include "FullScreenController.h"
#include "FullScreenWindow.h"
#include "NativePanelDeck.h"
#include "PlayerServices.h"
#include "Logger.h"
#include "TestSupport.h"
#include "WebProfile.h"

#include <QApplication>
#include <QCursor>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

// The answer to one question put to the page, waited for.
std::optional<ScriptAnswer> ask(PageView& page, const QString& script)
{
    auto answer = std::make_shared<std::optional<ScriptAnswer>>();
    page.evaluate(script, [answer](const ScriptAnswer& a) { *answer = a; });
    waitUntil([&] { return answer->has_value(); }, 10000);
    return *answer;
}

// Whether the area shows a drawing: not one flat colour (the black behind the page, a scene laid out
// for a smaller window, or a frozen fill) but many, sampled on a grid.
bool showsDrawing(const QImage& shot, const QRect& area)
{
    QSet<QRgb> colours;
    for (int y = area.top() + 4; y < area.bottom(); y += std::max(1, area.height() / 24))
        for (int x = area.left() + 4; x < area.right(); x += std::max(1, area.width() / 24)) colours.insert(shot.pixel(x, y) & 0xF8F8F8);
    return colours.size() >= 4;
}

// The pointer or the keyboard through the X server, as a hand would use them.
bool xdotool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QPoint devicePoint(QPointF global) { return (global * QGuiApplication::primaryScreen()->devicePixelRatio()).toPoint(); }

bool movePointer(QPointF global)
{
    const QPoint at = devicePoint(global);
    return xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
}

// The share of the area's pixels that differ between the two pictures by more than a little.
double differing(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull()) return 1;
    qsizetype differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            differ += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) > 24;
        }
    return double(differ) / (a.width() * a.height());
}

// How many of the picture's pixels are near white: the bar's glyphs, which nothing else near the
// bottom of the scene shows.
int lightPixels(const QImage& shot)
{
    int light = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            light += std::min({c.red(), c.green(), c.blue()}) > 170;
        }
    return light;
}

struct Program {
    SharedStore store = SharedStore::appGroup(Bundle::main()).value_or(SharedStore(testsupport::testHome()));
    std::unique_ptr<FullScreenController> controller;
    // The commands the page's controls gave the player.
    std::vector<PlaybackCommand> performed;

    explicit Program()
    {
        PlayerState song;
        song.player = MusicPlayer::spotify;
        song.trackID = QStringLiteral("spotify:track:1");
        song.title = QStringLiteral("Song");
        song.artist = QStringLiteral("Artist");
        song.album = QStringLiteral("Album");
        song.isPlaying = true;
        song.progress = TrackProgress{300, 30, Date::now()};
        EXPECT_TRUE(store.save(song));
        // As the program makes it, without a player observer: nothing plays a part here that it has.
        FullScreenPlayer player = FullScreenPlayer::of(nullptr, nullptr);
        player.perform = [this](const PlaybackCommand& command) { performed.push_back(command); };
        controller = std::make_unique<FullScreenController>(store, std::move(player),
                                                            std::make_shared<CoverFeed>(store, CoverFeed::FetchArtwork{}), FullScreenServices::live());
    }
    ~Program()
    {
        if (controller) controller->close();
    }

    // Opened, revealed, and the page has drawn the scene it was sent.
    bool openAndDraw(bool idle)
    {
        controller->open(idle);
        if (!controller->isOpen()) return false;
        const bool ok = waitUntil([&] {
            if (!controller->revealed() || !controller->webView()) return false;
            const auto drawn = ask(*controller->webView()->view(), QStringLiteral("Rudodor.drawn()"));
            return drawn && drawn->kind == ScriptAnswer::Kind::value && !drawn->value.toString().isEmpty();
        }, 60000);
        if (!ok) {
            const auto drawn = controller->webView() ? ask(*controller->webView()->view(), QStringLiteral("Rudodor.drawn()")) : std::nullopt;
            ADD_FAILURE() << "revealed " << controller->revealed() << ", drawn answer "
                          << (drawn ? int(drawn->kind) : -1) << " " << (drawn ? drawn->value.toString().toStdString() : "");
        }
        return ok;
    }
};

}  // namespace

// Both the user's panel and the idle one: the page is laid out for the display before it is seen.
TEST(FullScreenProgram, TheSceneCoversTheWholeDisplay)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen->geometry().size(), QSize(640, 480)) << "a display larger than a widget's first size";
    for (const bool idle : {false, true}) {
        SCOPED_TRACE(idle ? "idle" : "ordinary");
        Program program;
        ASSERT_TRUE(program.openAndDraw(idle)) << Logger::recentLines(20).join("\n").toStdString();
        EXPECT_EQ(program.controller->window()->geometry(), screen->geometry());

        const qreal scale = screen->devicePixelRatio();
        const QSize size = screen->geometry().size() * scale;
        const int w = size.width(), h = size.height();
        const std::vector<std::pair<const char*, QRect>> regions{
            {"top left", QRect(0, 0, w / 2, h / 2)},         {"top right", QRect(w / 2, 0, w / 2, h / 2)},
            {"bottom left", QRect(0, h / 2, w / 2, h / 2)},  {"bottom right", QRect(w / 2, h / 2, w / 2, h / 2)},
            {"centre", QRect(w / 4, h / 4, w / 2, h / 2)}};
        QImage shot;
        const auto covered = [&] {
            shot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
            return std::all_of(regions.begin(), regions.end(), [&](const auto& r) { return showsDrawing(shot, r.second); });
        };
        const bool whole = waitUntil(covered, 30000);
        shot.save(testsupport::sheetPath(QStringLiteral("fullscreen-program-%1-%2x.png").arg(idle ? "idle" : "ordinary").arg(qRound(scale))));
        for (const auto& [name, area] : regions) EXPECT_TRUE(showsDrawing(shot, area)) << name << " shows the scene";
        EXPECT_TRUE(whole);
    }
}

TEST(FullScreenProgram, APointerMoveShowsTheBarAndEscapeCloses)
{
    Program program;
    ASSERT_TRUE(program.openAndDraw(false)) << Logger::recentLines(20).join("\n").toStdString();
    FullScreenController& controller = *program.controller;
    PageView& page = *controller.webView()->view();
    const QString barShown = QStringLiteral("document.getElementById('bar').classList.contains('shown')");
    const auto shown = [&] {
        const auto a = ask(page, barShown);
        return a && a->isTrue();
    };

    // The X server moves the pointer over the panel, as a hand on the mouse would.
    const QRect display = controller.window()->geometry();
    int step = 0;
    ASSERT_TRUE(waitUntil([&] {
        ++step;
        QCursor::setPos(display.center() + QPoint(step % 2 ? 40 : -40, step % 3 * 10));
        return shown();
    }, 20000)) << "the bar shows on a pointer move";

    // Escape pressed where the keyboard's focus is inside the panel.
    QWidget* focus = QApplication::focusWidget();
    QWidget* target = focus && controller.window()->isAncestorOf(focus) ? focus : controller.window();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    EXPECT_TRUE(waitUntil([&] { return !controller.isOpen(); }, 10000)) << "Escape closes the full screen";
}

// The window system tells the panel's window, not its widget, when it is exposed: the panel hears it.
TEST(FullScreenProgram, ThePanelHearsWhenItIsExposed)
{
    FullScreenWindow window(FullScreenWindow::Mode::ordinary, QGuiApplication::primaryScreen()->geometry());
    int exposures = 0;
    window.onExposureChanged = [&] { ++exposures; };
    window.prepareOffScreen();
    EXPECT_FALSE(window.isOnScreen());
    EXPECT_TRUE(window.size() == QGuiApplication::primaryScreen()->geometry().size()) << "laid out at the display's size";
    window.putOnScreen();
    EXPECT_TRUE(window.isOnScreen());
    EXPECT_TRUE(waitUntil([&] { return exposures > 0 && window.windowHandle()->isExposed(); }, 20000));
}

TEST(FullScreenProgram, TheDeckTurnsTheRecordWithTheControlsDownAloneAndUpBeneathThePageAndThePointerAndKeysStillWork)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect display = screen->geometry();
    // The pointer rests away from where the bar comes up.
    ASSERT_TRUE(movePointer(display.topLeft() + QPointF(display.width() / 5.0, display.height() / 5.0)));
    Program program;
    ASSERT_TRUE(program.openAndDraw(false)) << Logger::recentLines(20).join("\n").toStdString();
    FullScreenController& controller = *program.controller;
    auto* panelDeck = dynamic_cast<NativePanelDeck*>(controller.deck());
    ASSERT_TRUE(panelDeck) << "the program's panel has the native deck";
    const FullScreenDeck& deck = panelDeck->deck();
    ASSERT_TRUE(waitUntil([&] { return (deck.shown && deck.shown->rotor && !deck.capturing) || deck.fellBack; }, 60000));
    // The page encodes its layers in software here; a machine too busy to do so within the capture's
    // 3 s leaves the scene to the page, which is the deck's right answer but not this test's subject.
    if (deck.fellBack) GTEST_SKIP() << "the page did not hand its scene over in time";
    QWidget* page = controller.webView()->view()->widget();
    const auto pageOut = [&] { return !page->isVisible(); };

    // Nothing moves: the bar stays down and the page leaves the window.
    ASSERT_TRUE(waitUntil(pageOut, 60000)) << "the page stays in the window with its controls down";
    const qreal scale = screen->devicePixelRatio();
    const auto grab = [&](const QRectF& points) {
        return screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32).copy(
            QRectF(points.topLeft() * scale, points.size() * scale).toAlignedRect());
    };
    const QRectF record = deck.visibleFrame(*deck.shown->rotor);
    const QImage first = grab(record);
    QImage later;
    EXPECT_TRUE(waitUntil([&] {
        later = grab(record);
        return differing(first, later) > 0.001;
    }, 30000)) << "the record turns on the deck alone";
    first.save(testsupport::sheetPath(QStringLiteral("fullscreen-controls-down-%1x.png").arg(qRound(scale))));
    EXPECT_TRUE(pageOut()) << "the record turned with the page out of the window";

    // Where the bar comes up: its play button, as the page lays it out.
    const auto rectAnswer = ask(*controller.webView()->view(),
                                QStringLiteral("JSON.stringify(document.querySelector('#bar [data-command=playPause]').getBoundingClientRect())"));
    ASSERT_TRUE(rectAnswer && rectAnswer->kind == ScriptAnswer::Kind::value);
    const QJsonObject r = QJsonDocument::fromJson(rectAnswer->value.toString().toUtf8()).object();
    const QRectF button(r.value("x").toDouble(), r.value("y").toDouble(), r.value("width").toDouble(), r.value("height").toDouble());
    ASSERT_FALSE(button.isEmpty());
    const QRectF barArea = button.adjusted(-80, -12, 120, 12) & QRectF(QPointF(), display.size());
    const QImage barDown = grab(barArea);
    EXPECT_EQ(lightPixels(barDown), 0) << "the bar shows with its controls down";

    // One move of the pointer onto the button brings the bar up on screen, and the first click on it
    // reaches the player.
    ASSERT_TRUE(movePointer(display.topLeft() + button.center()));
    const qreal glyph = 12 * scale * scale;  // a fraction of one glyph's pixels at least
    EXPECT_TRUE(waitUntil([&] {
        const QImage bar = grab(barArea);
        return differing(barDown, bar) > 0.05 && lightPixels(bar) > glyph;
    }, 30000)) << "the bar does not show on screen";
    grab(QRectF(QPointF(), display.size())).save(testsupport::sheetPath(QStringLiteral("fullscreen-controls-up-%1x.png").arg(qRound(scale))));
    EXPECT_FALSE(pageOut());
    // With the bar up the page lies over the deck: the record turns on beneath it while the bar stays.
    // Without a GPU the window holding the page is still a plain raster window, which puts only what
    // moved on the screen, not a composition of the whole window at every frame.
    EXPECT_EQ(controller.window()->windowHandle()->surfaceType() == QSurface::RasterSurface, WebProfile::rendersInSoftware())
        << "surface type " << int(controller.window()->windowHandle()->surfaceType());
    const QImage beneath = grab(record);
    EXPECT_TRUE(waitUntil([&] { return differing(beneath, grab(record)) > 0.001; }, 30000)) << "the record turns beneath the page";
    EXPECT_FALSE(pageOut());
    EXPECT_GT(lightPixels(grab(barArea)), glyph) << "the bar stays up over the turning record";
    ASSERT_TRUE(xdotool({"click", "1"}));
    EXPECT_TRUE(waitUntil([&] { return program.performed.size() == 1; }, 30000)) << "the click on Play or Pause went nowhere";
    EXPECT_EQ(program.performed, std::vector<PlaybackCommand>{PlaybackCommand::playPause()});

    // The pointer leaves the bar and rests: the bar goes down and the page out again. The keyboard still
    // reaches what has its focus in the page (the button just clicked), with the page out and once a
    // move has brought it back, and the panel's own keys still work.
    const QPointF away = display.topLeft() + QPointF(display.width() / 5.0, display.height() / 5.0);
    ASSERT_TRUE(movePointer(away));
    ASSERT_TRUE(waitUntil(pageOut, 60000)) << "the page stays in the window once the bar is down again";
    ASSERT_TRUE(xdotool({"key", "Return"}));
    EXPECT_TRUE(waitUntil([&] { return program.performed.size() == 2; }, 30000)) << "Return on the focused button went nowhere";
    ASSERT_TRUE(waitUntil(pageOut, 60000));
    ASSERT_TRUE(movePointer(away + QPointF(30, 30)));
    ASSERT_TRUE(waitUntil([&] { return !pageOut(); }, 30000)) << "a move does not bring the page back";
    ASSERT_TRUE(xdotool({"key", "Return"}));
    EXPECT_TRUE(waitUntil([&] { return program.performed.size() == 3; }, 30000)) << "Return after a move went nowhere";
    EXPECT_EQ(program.performed, std::vector<PlaybackCommand>(3, PlaybackCommand::playPause()));
    ASSERT_TRUE(waitUntil(pageOut, 60000));
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(waitUntil([&] { return !controller.isOpen(); }, 30000)) << "Escape does not close the full screen";
}

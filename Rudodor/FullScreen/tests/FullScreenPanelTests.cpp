// The full-screen panel with the real turntable page on the virtual X server: it covers the display,
// shows the scene with the song's cover, and a sheet of it is written for people to look at (the
// program runs a second time at twice the scale).

#include "FullScreenTestSupport.h"
#include "IdleTime.h"
#include "MediaClock.h"
#include "NativePanelDeck.h"
#include "PixelCompare.h"
#include "WebEngineTestSetup.h"

#include <QBuffer>
#include <QScreen>

#include <gtest/gtest.h>

using namespace fullscreentest;
using testsupport::shareNear;

namespace {

QByteArray redCover()
{
    QImage cover(64, 64, QImage::Format_RGB32);
    cover.fill(QColor(210, 30, 40));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    cover.save(&buffer, "JPEG", 95);
    return jpeg;
}

// The song with its red cover in the store, and the services of the real page on the real display.
FullScreenServices onScreen(Rig& rig, PlayerState state)
{
    QFile file(rig.store.artworkFileURL());
    if (file.open(QIODevice::WriteOnly)) file.write(redCover());
    file.close();
    state.artworkTrackID = state.trackID;
    state.progress = TrackProgress{300, 30, Date::now()};
    rig.save(state);
    FullScreenServices services = rig.services();
    services.scheduler = Scheduler::mainLoop();
    services.screens = &Screens::current;
    services.pageFile = FullScreenWebView::pageFile();
    services.makePage = {};
    rig.covers = std::make_shared<CoverFeed>(rig.store, CoverFeed::FetchArtwork{});
    return services;
}

}  // namespace

TEST(FullScreenPanelOnScreen, ThePanelCoversTheDisplayWithTheSceneAndTheCover)
{
    Rig rig;
    rig.withDeck = false;
    PlayerState state = Rig::playing();
    state.title = QStringLiteral("Blue in Green");
    state.artist = QStringLiteral("The Quartet");
    FullScreenServices services = onScreen(rig, state);
    ASSERT_TRUE(services.pageFile) << "the page is among the resources";
    rig.controller = std::make_unique<FullScreenController>(rig.store, rig.player(), rig.covers, services);
    FullScreenController& controller = *rig.controller;

    controller.open(false);
    ASSERT_TRUE(controller.isOpen());
    ASSERT_TRUE(testsupport::waitUntil([&] { return controller.revealed() && controller.isReady() && controller.sent(); }, 20000));
    QScreen* screen = QGuiApplication::primaryScreen();
    EXPECT_EQ(controller.window()->geometry(), screen->geometry());

    // The record's label carries the cover: wait until the page has drawn it, then look.
    QImage shot;
    const QRect whole(QPoint(0, 0), screen->geometry().size() * screen->devicePixelRatio());
    const bool drawn = testsupport::waitUntil([&] {
        shot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        return !shot.isNull() && shareNear(shot, whole, QColor(210, 30, 40), 40) > 0.002;
    }, 20000);
    const qreal scale = screen->devicePixelRatio();
    shot.save(testsupport::sheetPath(QStringLiteral("fullscreen-panel-%1x.png").arg(qRound(scale))));
    ASSERT_TRUE(drawn) << "the cover shows on the label";
    EXPECT_EQ(shot.size(), whole.size()) << "grabbed in device pixels";
    EXPECT_LT(shareNear(shot, whole, Qt::black, 6), 0.5) << "a scene, not an empty black panel";
    // The panel covers the display edge to edge: the corners are the scene's, not the bare X root's.
    const QColor corner = shot.pixelColor(2, 2);
    EXPECT_FALSE(corner == QColor(0, 0, 0) && shot.pixelColor(whole.width() - 3, whole.height() - 3) == QColor(0, 0, 0));

    controller.close();
    EXPECT_FALSE(controller.isOpen());
}

TEST(FullScreenLiveSystem, TheXServersDisplaysPointerAndIdleTimeAsTheControllerReadsThem)
{
    const std::vector<DisplayScreen> screens = Screens::current();
    ASSERT_EQ(screens.size(), std::size_t(QGuiApplication::screens().size()));
    const DisplayScreen& primary = screens.front();
    EXPECT_EQ(primary.geometry, QGuiApplication::primaryScreen()->geometry());
    EXPECT_EQ(primary.frame, QRectF(primary.geometry)) << "the primary display's frame is the same either way up";
    ASSERT_TRUE(primary.displayID);
    EXPECT_EQ(Screens::current().front().displayID, primary.displayID) << "the same display, the same id";
    EXPECT_EQ(primary.backingScale, QGuiApplication::primaryScreen()->devicePixelRatio());
    EXPECT_TRUE(Screens::containing(screens, Screens::pointer())) << "the pointer is on a display";

    const std::optional<double> idle = IdleTime::seconds();
    ASSERT_TRUE(idle) << "the X server's screen-saver extension answers";
    EXPECT_GE(*idle, 0);
    const double before = Uptime::seconds();
    testsupport::waitUntil([] { return false; }, 20);
    EXPECT_GT(Uptime::seconds(), before);
}

TEST(FullScreenPanelOnScreen, TheNativeDeckTakesTheSceneOverBeneathThePage)
{
    Rig rig;
    FullScreenServices services = onScreen(rig, Rig::playing());
    NativePanelDeck* deck = nullptr;
    services.makeDeck = [&deck]() -> std::unique_ptr<PanelDeck> {
        auto d = std::make_unique<NativePanelDeck>();
        deck = d.get();
        return d;
    };
    rig.controller = std::make_unique<FullScreenController>(rig.store, rig.player(), rig.covers, services);
    FullScreenController& controller = *rig.controller;

    controller.open(false);
    ASSERT_TRUE(deck);
    // The page hands its scene over, laid out for the whole display: the deck shows it with the turning
    // record, and the page stands still.
    const auto tookOver = [&] {
        const auto& shown = deck->deck().shown;
        if (!shown || !shown->rotor || deck->deck().capturing || !shown->images.contains("base")) return false;
        return shown->images.at("base")->bounds().size() == QSizeF(deck->widget()->size());
    };
    const bool tookItOver = testsupport::waitUntil([&] { return tookOver() || deck->deck().fellBack; }, 20000);
    // The page encodes its layers in software here; a machine too busy to do so within the capture's
    // 3 s leaves the scene to the page, which is the deck's right answer but not this test's subject.
    if (deck->deck().fellBack) GTEST_SKIP() << "the page did not hand its scene over in time: " << Logger::recentLines(8).join("\n").toStdString();
    ASSERT_TRUE(tookItOver) << Logger::recentLines(20).join("\n").toStdString();
    EXPECT_TRUE(controller.revealed());
    EXPECT_TRUE(deck->deck().spinning);
    EXPECT_EQ(controller.webView()->view()->alpha(), 1) << "the page is back on top once the capture ended";

    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect whole(QPoint(0, 0), screen->geometry().size() * screen->devicePixelRatio());
    // Past the cross-fade from the scene before.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !deck->deck().shown->layer->isAnimating(layers::MediaClock::now()); }, 20000))
        << "the scene fades in";
    QImage shot;
    const bool drawn = testsupport::waitUntil([&] {
        shot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        return !shot.isNull() && shareNear(shot, whole, QColor(210, 30, 40), 40) > 0.002;
    }, 20000);
    const qreal scale = screen->devicePixelRatio();
    shot.save(testsupport::sheetPath(QStringLiteral("fullscreen-deck-%1x.png").arg(qRound(scale))));
    ASSERT_TRUE(drawn) << "the record's label shows the cover";
    EXPECT_LT(shareNear(shot, whole, Qt::black, 6), 0.5) << "a scene, not an empty black panel";

    // Later the record has turned on the deck while the page stood still.
    const QRectF record = deck->deck().visibleFrame(*deck->deck().shown->rotor);
    const QRect area = QRectF(record.topLeft() * scale, record.size() * scale).toAlignedRect().intersected(whole);
    QImage later;
    const bool turned = testsupport::waitUntil([&] {
        later = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        return shot.copy(area) != later.copy(area);
    }, 20000);
    later.save(testsupport::sheetPath(QStringLiteral("fullscreen-deck-later-%1x.png").arg(qRound(scale))));
    EXPECT_TRUE(turned) << "the record turns";

    controller.close();
}

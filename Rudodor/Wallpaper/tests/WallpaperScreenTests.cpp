// The live wallpaper with the real turntable page and native deck on the virtual X server: the window
// is a desktop window beneath an ordinary one, fills its display with the scene and the song's cover,
// and a sheet of it is written for people to look at (the program runs again at twice the scale).

#include "WallpaperTestSupport.h"
#include "WebEngineTestSetup.h"
#include "WebProfile.h"
#include "WorkspaceSwitches.h"

#include "LayerHostWidget.h"
#include "Logger.h"
#include "PixelCompare.h"
#include "TestSupport.h"

#include <QAccessible>
#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

using namespace wallpapertest;
using testsupport::shareNear;

namespace {

// The window's type as the window manager reads it.
QByteArray windowType(WId window)
{
    auto* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        free(r);
        return a;
    };
    xcb_get_property_reply_t* p =
        xcb_get_property_reply(c, xcb_get_property(c, 0, xcb_window_t(window), atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 0, 4), nullptr);
    QByteArray name;
    if (p && xcb_get_property_value_length(p) >= 4) {
        const xcb_atom_t type = *static_cast<const xcb_atom_t*>(xcb_get_property_value(p));
        xcb_get_atom_name_reply_t* n = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, type), nullptr);
        if (n) name = QByteArray(xcb_get_atom_name_name(n), xcb_get_atom_name_name_length(n));
        free(n);
    }
    free(p);
    return name;
}

class WhiteNote final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};

// The wallpaper on, as the program turns it on, with the real page and deck, playing a song whose
// cover is `cover`.
const LiveWallpaperController::Screen& wallpaperOn(WallpaperRig& rig, const QImage& cover)
{
    EXPECT_TRUE(cover.save(rig.dir.filePath(QStringLiteral("artwork.jpg")), "JPEG", 95));
    PlayerState state = WallpaperRig::playing();
    state.title = QStringLiteral("Blue in Green");
    state.artworkTrackID = state.trackID;
    state.progress = TrackProgress{300, 30, Date::now()};
    rig.save(state);

    WallpaperServices services = rig.services();
    services.scheduler = Scheduler::mainLoop();
    services.now = &Date::now;
    services.screens = &Screens::current;
    services.pageFile = FullScreenWebView::pageFile();
    EXPECT_TRUE(services.pageFile) << "the page is among the resources";
    services.makePage = {};
    services.makeDeck = &WallpaperDeck::native;
    services.isExposed = [](const QWidget&) { return true; };
    rig.controller = std::make_unique<LiveWallpaperController>(rig.store, rig.player(),
                                                               std::make_shared<CoverFeed>(rig.store, CoverFeed::FetchArtwork{}), services);
    rig.setOn(true);
    EXPECT_EQ(rig.controller->screens().size(), 1u);
    return *rig.controller->screens().begin()->second;
}

}  // namespace

TEST(WallpaperOnScreen, TheSceneFillsTheDisplayBeneathOrdinaryWindows)
{
    if (QGuiApplication::platformName() != QLatin1StringView("xcb")) GTEST_SKIP() << "needs the virtual X server";
    WallpaperRig rig;
    QImage cover(64, 64, QImage::Format_RGB32);
    cover.fill(QColor(210, 30, 40));
    const auto& screen = wallpaperOn(rig, cover);
    LiveWallpaperController& controller = *rig.controller;
    EXPECT_EQ(windowType(screen.window->winId()), QByteArray("_NET_WM_WINDOW_TYPE_DESKTOP"));
    EXPECT_TRUE(screen.window->windowFlags().testFlag(Qt::WindowTransparentForInput));

    ASSERT_TRUE(testsupport::waitUntil([&] { return screen.revealed && screen.isReady && screen.sent; }, 30000))
        << Logger::recentLines(20).join("\n").toStdString();
    QScreen* display = QGuiApplication::primaryScreen();
    EXPECT_EQ(screen.window->geometry(), display->geometry());

    // An ordinary window opened afterwards stays above the wallpaper.
    WhiteNote note;
    note.setGeometry(40, 40, 240, 160);
    note.show();

    // A screen reader finds the ordinary window among the program's and never the wallpaper, which
    // takes no input.
    QAccessibleInterface* program = QAccessible::queryAccessibleInterface(qApp);
    ASSERT_NE(program, nullptr);
    QObjectList listed;
    for (int i = 0; i < program->childCount(); ++i) {
        if (QAccessibleInterface* w = program->child(i)) listed << w->object();
    }
    EXPECT_TRUE(listed.contains(&note));
    EXPECT_FALSE(listed.contains(screen.window.get()));
    EXPECT_EQ(program->indexOfChild(QAccessible::queryAccessibleInterface(screen.window.get())), -1);

    const qreal scale = display->devicePixelRatio();
    const QRect whole(QPoint(0, 0), display->geometry().size() * scale);
    QImage shot;
    const QRect noteArea(QPoint(60, 60) * scale, QSize(200, 120) * scale);
    const bool drawn = testsupport::waitUntil([&] {
        shot = display->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        return !shot.isNull() && shareNear(shot, whole, QColor(210, 30, 40), 40) > 0.002 &&
               shareNear(shot, noteArea, Qt::white, 4) > 0.5;
    }, 30000);
    shot.save(testsupport::sheetPath(QStringLiteral("wallpaper-%1x.png").arg(qRound(scale))));
    ASSERT_TRUE(drawn) << "the cover shows on the record";
    // The page has been in the window. Without a GPU it was painted there as any widget is, and the
    // window is still a plain raster window, which a frame of the deck reaches without the whole
    // window being composed again.
    EXPECT_EQ(screen.window->windowHandle()->surfaceType() == QSurface::RasterSurface, WebProfile::rendersInSoftware())
        << "surface type " << int(screen.window->windowHandle()->surfaceType());
    EXPECT_LT(shareNear(shot, whole, Qt::black, 6), 0.5) << "a scene, not a black window";
    // The scene reaches the display's far corner: it was laid out for the whole display.
    EXPECT_LT(shareNear(shot, QRect(whole.bottomRight() - QPoint(40, 40) * scale, QSize(30, 30) * scale), Qt::black, 6), 0.5);
    EXPECT_GT(shareNear(shot, noteArea, Qt::white, 4), 0.99) << "the ordinary window is above the wallpaper";

    rig.setOn(false);
    EXPECT_TRUE(controller.screens().empty());
}

// What a window manager does when it shows another workspace, and when another window comes forward.
TEST(WallpaperOnScreen, WorkspaceSwitchesAndActivationsAreHeardFromTheRootWindow)
{
    if (QGuiApplication::platformName() != QLatin1StringView("xcb")) GTEST_SKIP() << "needs the virtual X server";
    struct Case {
        const char* property;
        void (*watch)(std::function<void()>);
    };
    auto* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    for (const Case& k : {Case{"_NET_CURRENT_DESKTOP", &WorkspaceSwitches::watch}, Case{"_NET_ACTIVE_WINDOW", &WorkspaceSwitches::watchActivations}}) {
        SCOPED_TRACE(k.property);
        int heard = 0;
        auto count = std::make_shared<int*>(&heard);
        k.watch([count] {
            if (*count) ++**count;
        });
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(k.property)), k.property), nullptr);
        ASSERT_TRUE(atom);
        for (const quint32 number : {1u, 2u}) {
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atom->atom, XCB_ATOM_CARDINAL, 32, 1, &number);
            xcb_flush(c);
            EXPECT_TRUE(testsupport::waitUntil([&] { return heard == int(number); }, 3000));
        }
        free(atom);
        // The watch lives on with the application; this case's counter does not.
        *count = nullptr;
    }
}

// Once the deck has taken the scene over, the page is no longer drawn (the window composes nothing of
// the browser engine's, every frame), yet the display still shows the scene and the record turns.
TEST(WallpaperOnScreen, AfterTheHandOverTheDeckAloneShowsTheTurningRecord)
{
    if (QGuiApplication::platformName() != QLatin1StringView("xcb")) GTEST_SKIP() << "needs the virtual X server";
    WallpaperRig rig;
    // Halves of two colours, so that a turn of the label shows on the screen.
    QImage cover(64, 64, QImage::Format_RGB32);
    cover.fill(QColor(210, 30, 40));
    QPainter(&cover).fillRect(0, 0, 32, 64, QColor(30, 60, 220));
    const auto& screen = wallpaperOn(rig, cover);
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen.revealed && screen.deck->recordFrame(); }, 30000))
        << Logger::recentLines(20).join("\n").toStdString();
    QWidget* page = screen.webView->view()->widget();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !page->isVisible(); }, 10000)) << "the page left the window after the hand-over";
    EXPECT_TRUE(screen.window->isVisible());

    QScreen* display = QGuiApplication::primaryScreen();
    const qreal scale = display->devicePixelRatio();
    const QRectF record = *screen.deck->recordFrame();
    const QRect label = QRectF(record.center() - QPointF(record.width(), record.height()) * 0.12, record.size() * 0.24).toAlignedRect();
    const QRect labelPx(label.topLeft() * scale, label.size() * scale);
    QImage screenShot;
    auto grabLabel = [&] {
        screenShot = display->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        return screenShot.copy(labelPx);
    };
    QImage before;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        before = grabLabel();
        return shareNear(before, before.rect(), QColor(210, 30, 40), 40) > 0.1 && shareNear(before, before.rect(), QColor(30, 60, 220), 40) > 0.1;
    }, 30000)) << "the cover shows on the label, drawn by the deck";
    screenShot.save(testsupport::sheetPath(QStringLiteral("wallpaper-deck-alone-%1x.png").arg(qRound(scale))));

    // A turn of a few degrees moves the boundary between the halves across many pixels.
    auto* deck = static_cast<layers::LayerHostWidget*>(screen.deck->widget());
    const int frames = deck->framesDrawn();
    QImage after;
    const bool turned = testsupport::waitUntil([&] {
        if (deck->framesDrawn() < frames + 12) return false;
        after = grabLabel();
        return shareNear(after, after.rect(), QColor(210, 30, 40), 40) > 0.1 && testsupport::worstDifference(before, after) > 120;
    }, 30000);
    EXPECT_TRUE(turned) << "the record turns on the screen";
    EXPECT_FALSE(page->isVisible());
}

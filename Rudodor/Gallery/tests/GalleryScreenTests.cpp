// The gallery window on a real (virtual) X display, toolbar and all: a screenshot for people to look
// at, at the scale the run asks for (QT_SCALE_FACTOR). Runs only on the xcb platform.

#include "GalleryTestSupport.h"
#include "ThemeGallery.h"

#include <TestSupport.h>
#include <WindowScene.h>

#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace gallerytest;

TEST(GalleryOnScreen, TheWindowWithItsToolbar)
{
    if (QGuiApplication::platformName() != QLatin1StringView("xcb")) GTEST_SKIP() << "needs a display";
    Gallery g{true, [](GalleryServices& s) { s.themes = nullptr; }};
    ASSERT_TRUE(g.store().saveThemeID(QStringLiteral("sleeve")));
    const GalleryServices services = g.services;
    views::WindowScene scene = ThemeGalleryScene::scene([services] { return services; });
    scene.restoresFrame = false;
    std::unique_ptr<QWidget> window(scene.makeWindow());
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->move(0, 0);
    window->show();
    testsupport::waitUntil([&] { return false; }, 1500);

    // The toolbar: the wallpaper switch (no controller here: off) and the More menu.
    auto* bar = static_cast<views::SceneWindow*>(window.get())->toolbar();
    ASSERT_TRUE(bar->isVisible());
    QStringList shown;
    for (QAction* a : bar->actions()) {
        if (!a->text().isEmpty()) shown << a->text();
    }
    for (QToolButton* b : bar->findChildren<QToolButton*>()) {
        if (!b->text().isEmpty() && !shown.contains(b->text())) shown << b->text();
    }
    EXPECT_TRUE(shown.contains(QStringLiteral("Turn On Wallpaper"))) << shown.join(", ").toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("More"))) << shown.join(", ").toStdString();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Turntables"));
    // Every item of the toolbar is on show, not folded away for want of room.
    for (QAction* a : bar->actions()) {
        if (QWidget* item = bar->widgetForAction(a)) {
            EXPECT_TRUE(item->isVisible()) << a->text().toStdString();
        }
    }
    EXPECT_GE(bar->height(), 24);

    const QRect area = window->frameGeometry();
    const QImage shot = window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    const double scale = window->devicePixelRatioF();
    shot.save(testsupport::sheetPath(QStringLiteral("gallery-screen-%1x.png").arg(int(scale))));
    window->close();
}

// The scene builder as the gallery presents it, on a real (virtual) X display: a window-modal sheet
// over a window, then the photo slipmat editor as a sheet over it, with screenshots for people to
// look at, at the scale the run asks for (QT_SCALE_FACTOR). Runs only on the xcb platform.

#include "GalleryModel.h"
#include "GallerySceneBuilder.h"
#include "SceneBuilderSheet.h"

#include "../../../Platform/Windows/tests/HostTestSupport.h"

#include <Presenter.h>
#include <TestSupport.h>
#include <WindowHost.h>

#include <QApplication>
#include <QGuiApplication>
#include <QWheelEvent>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Grabs the window's frame rectangle from the screen itself (window id 0), so the picture holds
// whatever the display shows in that area. The name must carry a %1, which takes the device pixel
// ratio as an integer: at a ratio of 2, "slipmat-screen-%1x.png" is saved as
// "slipmat-screen-2x.png".
void screenshot(QWidget* window, const QString& name)
{
    const QRect area = window->frameGeometry();
    const QImage shot = window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(testsupport::sheetPath(name.arg(int(window->devicePixelRatioF())))));
}

}  // namespace

TEST(SceneBuilderOnScreen, TheSheetOverTheGalleryAndTheSlipmatEditorOverIt)
{
    // Skipping leaves the test body here, before a folder or window is made, so a run on another
    // platform reports a skip and not a failure.
    if (QGuiApplication::platformName() != QLatin1StringView("xcb")) GTEST_SKIP() << "needs a display";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const SharedStore store(folder.path());
    ASSERT_TRUE(store.saveThemeID(QStringLiteral("walnutBare")));
    GalleryServices services;
    services.store = store;
    GalleryModel gallery(services);
    gallery.reload();

    // The binding and the callbacks below hold these by reference. They are declared before the
    // host so that they are destroyed after it.
    bool shown = true;
    std::optional<RestingScene> used;
    int uses = 0;
    int reloads = 0;
    // One flag drives the sheet both ways: true puts it up, and the closing callback sets it
    // false, which the last wait of the test looks for.
    const views::Binding<bool> presented([&] { return shown; }, [&](const bool& v) { shown = v; });
    const views::View window = views::Color::gray().sheet(presented, [&] {
        return GallerySceneBuilder::sheet(
            gallery,
            [&](std::optional<RestingScene> scene, PlatterSurface) {
                ++uses;
                used = scene;
            },
            [&] { shown = false; }, [&] { ++reloads; });
    });
    auto host = hosttest::shown(window, QSize(1000, 760));
    host->move(0, 0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !host->findChildren<views::SheetWindow*>().isEmpty(); }));
    auto* sheet = host->findChildren<views::SheetWindow*>().value(0);
    ASSERT_TRUE(sheet);
    // The condition never holds, so this is a plain pause that runs to its limit and its result is
    // not checked. The screenshot reads the real screen, which needs time to catch up with the
    // window.
    testsupport::waitUntil([] { return false; }, 800);
    EXPECT_EQ(sheet->host()->size(), QSize(860, 620));
    views::WindowHost& builder = *sheet->host();
    hosttest::click(builder, hosttest::centerOf(builder, QStringLiteral("preset-recordAway")));
    testsupport::waitUntil([] { return false; }, 300);
    screenshot(sheet, QStringLiteral("scene-builder-screen-%1x.png"));
    // The lower sections, scrolled into view.
    const QPointF sections = hosttest::centerOf(builder, QStringLiteral("sections"));
    // Qt counts 120 units to a wheel notch, so each event is two notches down and the six make
    // twelve. The pointer position was measured once, before any scrolling, and stays the same
    // throughout.
    for (int i = 0; i < 6; ++i) {
        QWheelEvent wheel(sections, builder.mapToGlobal(sections), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&builder, &wheel);
        builder.updateNow();
    }
    testsupport::waitUntil([] { return false; }, 300);
    screenshot(sheet, QStringLiteral("scene-builder-screen-scrolled-%1x.png"));
    // Twenty more events add 4800 units to the 1440 already sent: a generous distance to the end
    // of the sections, not a measured one.
    for (int i = 0; i < 20; ++i) {
        QWheelEvent wheel(sections, builder.mapToGlobal(sections), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&builder, &wheel);
        builder.updateNow();
    }
    testsupport::waitUntil([] { return false; }, 300);
    screenshot(sheet, QStringLiteral("scene-builder-screen-bottom-%1x.png"));

    // The button is looked up after the scrolling, so the click goes to where it is now. Since the
    // scene comes back as an optional, the comparison also fails if no scene was handed over.
    hosttest::click(builder, hosttest::centerOf(builder, QStringLiteral("use-scene")));
    EXPECT_EQ(uses, 1);
    EXPECT_EQ(used, RestingScene(RestingStyle::recordAway));
    EXPECT_TRUE(testsupport::waitUntil([&] { return !shown; }));
}

// Here the builder's content fills the host window directly instead of being a sheet, so the first
// SheetWindow found under the host is the slipmat editor.
TEST(SceneBuilderOnScreen, ThePhotoSlipmatEditorOverTheBuilder)
{
    if (QGuiApplication::platformName() != QLatin1StringView("xcb")) GTEST_SKIP() << "needs a display";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const SharedStore store(folder.path());
    ASSERT_TRUE(store.saveThemeID(QStringLiteral("walnutBare")));
    int reloads = 0;
    auto model = std::make_shared<SceneBuilderSheet::Model>(store, RestingDeck::turntable, QStringLiteral("Walnut Bare"),
                                                            RestingScene(RestingStyle::recordAway), PlatterSurface::cork,
                                                            [](auto, auto) {}, [&] { ++reloads; });
    auto host = hosttest::shown(SceneBuilderSheet::content(model, {}), QSize(860, 620));
    host->move(0, 0);
    // The editor is opened through the model, not by a click, and the same flag is read back at
    // the end to see that Cancel closed it.
    model->setShowsSlipmat(true);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !host->findChildren<views::SheetWindow*>().isEmpty(); }));
    auto* slipmat = host->findChildren<views::SheetWindow*>().value(0);
    testsupport::waitUntil([] { return false; }, 800);
    // Sized to what it shows: both columns and the button row.
    EXPECT_EQ(slipmat->host()->width(), 680);
    screenshot(slipmat, QStringLiteral("slipmat-screen-%1x.png"));
    hosttest::click(*slipmat->host(), hosttest::centerOf(*slipmat->host(), QStringLiteral("cancel")));
    EXPECT_TRUE(testsupport::waitUntil([&] { return !model->showsSlipmat(); }));
    EXPECT_EQ(reloads, 0);  // Cancel writes nothing
}

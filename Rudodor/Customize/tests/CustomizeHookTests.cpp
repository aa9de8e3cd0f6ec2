// The sheet as the gallery opens it: filled from the shared folder at that moment, saved through the
// gallery's own save on Done, and the stored song etched only once that save has gone through. On a
// virtual display it is also shown over the gallery window for a screenshot at the run's scale.

#include "CustomizeHook.h"
#include "CustomizeTestSupport.h"
#include "SectionHelp.h"

#include "../../Gallery/tests/GalleryTestSupport.h"
#include "../../../Platform/Windows/tests/HostTestSupport.h"

#include <State/WindowEnvironment.h>
#include <WindowHost.h>
#include <WindowScene.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

using namespace gallerytest;

namespace {

// What the gallery window does with the sheet's result.
std::function<void(std::optional<DeckCustomization>)> gallerysDone(GalleryModel& model)
{
    return [&model](std::optional<DeckCustomization> result) {
        if (result) model.saveCustomization(*result);
        model.endCustomizing();
    };
}

}  // namespace

TEST(CustomizeHook, OpensWhatTheFolderHoldsInThePicksScope)
{
    Gallery g;
    DeckCustomization stored;
    stored.all.spinPeriod = 6;
    stored.themes[QStringLiteral("sleeve")].ringWear = false;
    ASSERT_TRUE(g.store().saveCustomization(stored));
    const auto open = [&](const QString& id) { return CustomizeDeck::sheet(*g.model, ThemePick{id}, {}, g.now); };

    const CustomizeSheet own = open(QStringLiteral("sleeve"));
    EXPECT_TRUE(own.isThemeOnly);
    EXPECT_EQ(own.custom, stored) << "read afresh, not the window's older copy";
    EXPECT_EQ(own.themeName, QStringLiteral("Sleeve"));
    const CustomizeSheet follows = open(QStringLiteral("classic"));
    EXPECT_FALSE(follows.isThemeOnly);
    // No saved song: nothing playing, and the etching previews the serial 47.
    EXPECT_EQ(follows.song, PlayerState::notPlaying());
    EXPECT_EQ(follows.etchRecord.serial, 47);
    EXPECT_EQ(follows.etchRecord.plays, 0);

    // A saved song on an album that has a pressing gives that pressing.
    PlayerState song = customizetest::song();
    ASSERT_TRUE(g.store().save(song));
    ListeningLog log;
    log.nextSerial = 12;
    (void)log.recordPlay(song.artist, song.album, g.now);
    ASSERT_TRUE(g.store().saveListeningLog(log, g.now));
    const CustomizeSheet played = open(QStringLiteral("classic"));
    EXPECT_EQ(played.song.title, song.title);
    EXPECT_EQ(played.etchRecord.serial, 12);

    Gallery bare{false};
    const CustomizeSheet without = CustomizeDeck::sheet(*bare.model, ThemePick{QStringLiteral("classic")}, {}, bare.now);
    EXPECT_FALSE(without.store);
    EXPECT_EQ(without.custom, DeckCustomization());
    EXPECT_EQ(without.etchRecord.serial, 47);
}

// Done saves through the gallery (its widgets reload) and then etches the song; a save that fails
// leaves the song as it was; Cancel saves nothing.
TEST(CustomizeHook, DoneSavesThroughTheGalleryBeforeTheSongIsEtched)
{
    for (const char* how : {"saved", "save fails", "cancelled"}) {
        SCOPED_TRACE(how);
        Gallery g;
        ASSERT_TRUE(g.store().save(customizetest::song()));
        const bool fails = QLatin1StringView(how) == QLatin1StringView("save fails");
        const bool cancels = QLatin1StringView(how) == QLatin1StringView("cancelled");
        if (fails) g.blockWrites(QStringLiteral("customize.json"));
        g.model->customize(QStringLiteral("classic"));
        const views::View view = CustomizeDeck::galleryHook()(*g.model, *g.model->customizing(), gallerysDone(*g.model));
        auto host = hosttest::shown(view, QSize(int(CustomizeSheet::width), int(CustomizeSheet::height)));
        host->setFocusedKey(host->keyOfTag(QStringLiteral("deck-lights")));
        hosttest::type(*host, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        g.resetCounts();
        hosttest::type(*host, cancels ? Qt::Key_Escape : Qt::Key_Return);

        const bool saved = !fails && !cancels;
        EXPECT_EQ(g.store().loadCustomization().all.showsLights, !saved);
        EXPECT_EQ(g.reloads > 0, saved);
        const PlayerState after = *g.store().load();
        EXPECT_EQ(after.etching.has_value(), saved);
        if (saved) {
            EXPECT_TRUE(after.etching->startsWith(QStringLiteral("TN-")));
        }
        if (!cancels) {
            EXPECT_FALSE(g.model->customizing()) << "the sheet is closed";
        }
    }
}

TEST(CustomizeOnScreen, TheSheetOverTheGallery)
{
    if (QGuiApplication::platformName() != QLatin1StringView("xcb")) GTEST_SKIP() << "needs a display";
    Gallery g{true, [](GalleryServices& s) { s.themes = nullptr; }};
    ASSERT_TRUE(g.store().saveThemeID(QStringLiteral("classic")));
    ASSERT_TRUE(g.store().save(customizetest::song()));
    GalleryHooks hooks;
    hooks.customizeSheet = CustomizeDeck::galleryHook();
    auto window = std::make_shared<GalleryWindowModel>(g.services);
    views::WindowScene scene;
    scene.id = ThemeGalleryScene::id();
    scene.title = ThemeGalleryScene::title();
    scene.defaultSize = ThemeGalleryScene::defaultSize();
    scene.restoresFrame = false;
    scene.content = [window, hooks] { return views::View(ThemeGallery{window, hooks}); };
    std::unique_ptr<QWidget> gallery(scene.makeWindow());
    gallery->setAttribute(Qt::WA_DeleteOnClose, false);
    gallery->move(0, 0);
    gallery->show();
    testsupport::waitUntil([] { return false; }, 800);

    window->model().customize(QStringLiteral("classic"));
    QWidget* sheet = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != gallery.get() && w->isVisible() && w->width() >= CustomizeSheet::width) sheet = w;
        return sheet != nullptr;
    }));
    testsupport::waitUntil([] { return false; }, 1200);
    EXPECT_EQ(sheet->width(), int(CustomizeSheet::width));
    EXPECT_EQ(sheet->height(), int(CustomizeSheet::height));
    const double scale = sheet->devicePixelRatioF();
    const QRect area = gallery->frameGeometry().united(sheet->frameGeometry());
    const QImage shot = sheet->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    EXPECT_TRUE(shot.save(testsupport::sheetPath(QStringLiteral("customize-screen-%1x.png").arg(int(scale)))));

    // The "?" beside "Apply to" opens its paragraph beside it, 300 points wide.
    auto* sheetHost = sheet->findChild<views::WindowHost*>();
    ASSERT_TRUE(sheetHost);
    const auto header = sheetHost->layout().frame(QStringLiteral("apply-to-help"));
    ASSERT_TRUE(header);
    hosttest::click(*sheetHost, header->center());
    QWidget* popover = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != gallery.get() && w != sheet && w->isVisible()) popover = w;
        return popover != nullptr;
    }));
    testsupport::waitUntil([] { return false; }, 600);
    EXPECT_NEAR(popover->width(), SectionHelp::popoverWidth, 30);
    const QRect both = sheet->frameGeometry().united(popover->frameGeometry());
    EXPECT_TRUE(sheet->screen()->grabWindow(0, both.x(), both.y(), both.width(), both.height()).toImage().save(
        testsupport::sheetPath(QStringLiteral("customize-help-%1x.png").arg(int(scale)))));
    hosttest::click(*sheetHost, header->center());
    EXPECT_TRUE(testsupport::waitUntil([&] { return !popover->isVisible(); }));

    // Escape closes the sheet and leaves the gallery's pick alone.
    hosttest::key(sheet, Qt::Key_Escape);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !window->model().customizing(); }));
    gallery->close();
}

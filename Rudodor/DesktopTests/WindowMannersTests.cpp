// Windows opened from the gallery under a window manager: they open over it, not wherever the
// window manager finds room, and the keyboard closes them.

#include "DesktopTestSupport.h"

#include "Bundle.h"
#include "Store/SharedStore.h"
#include "ThemeGallery.h"

#include <algorithm>

using namespace desktoptest;

TEST(WindowManners, SettingsAndShareOpenOverTheGalleryAndCloseFromTheKeyboard)
{
    struct Case {
        const char* window;
        const char* key;
    };
    const Case cases[] = {{"settings", "Escape"}, {"share", "Escape"}, {"settings", "ctrl+w"}, {"share", "ctrl+w"}};
    Program program;
    if (const auto store = SharedStore::appGroup(Bundle::main())) store->setHasSeenWelcome(true);
    QWidget* gallery = program.open(ShellNames::galleryID());
    ASSERT_TRUE(activeOnScreen(gallery));
    for (const Case& c : cases) {
        const QPointer<QWidget> window = program.open(QString::fromLatin1(c.window));
        ASSERT_TRUE(activeOnScreen(window)) << c.window;
        settle();
        // Centred over the gallery as far as the screen allows.
        const QRect area = window->screen()->availableGeometry();
        const QRect frame = window->frameGeometry();
        QRect wanted(QPoint(), frame.size());
        wanted.moveCenter(gallery->frameGeometry().center());
        wanted.moveTop(std::clamp(wanted.top(), area.top(), std::max(area.top(), area.bottom() + 1 - wanted.height())));
        wanted.moveLeft(std::clamp(wanted.left(), area.left(), std::max(area.left(), area.right() + 1 - wanted.width())));
        const QPoint offset = frame.topLeft() - wanted.topLeft();
        EXPECT_LE(offset.manhattanLength(), 40) << c.window << " opened " << offset.x() << "," << offset.y() << " from where it belongs";
        pressKey(QString::fromLatin1(c.key));
        EXPECT_TRUE(testsupport::waitUntil([&] { return !window || !window->isVisible(); }, deadline)) << c.window << " stays after " << c.key;
        ASSERT_TRUE(activeOnScreen(gallery));
    }
}

// The gallery asks for 1040 × 760 points: on a screen with room for it (1920 × 1080 at 1×) it opens
// at that size; on one without (the same screen at 2×: 960 × 540 points) it opens as large as the
// screen allows, its title bar and its bottom edge both on the screen.
TEST(WindowManners, TheGalleryOpensNoLargerThanItsScreen)
{
    Program program;
    if (const auto store = SharedStore::appGroup(Bundle::main())) store->setHasSeenWelcome(true);
    QWidget* gallery = program.open(ShellNames::galleryID());
    ASSERT_TRUE(activeOnScreen(gallery));
    settle();
    const QRect area = gallery->screen()->availableGeometry();
    const QRect frame = gallery->frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "×" << frame.height()
                                      << " on " << area.width() << "×" << area.height();
    const QSize wanted = ThemeGalleryScene::defaultSize();
    const QSize decoration = frame.size() - gallery->size();
    if (area.width() >= wanted.width() + decoration.width() && area.height() >= wanted.height() + decoration.height()) {
        EXPECT_EQ(gallery->size(), wanted) << "its own size where it fits";
    }

    // Its lowest row of content is on the screen: the bottom of the window's content, in points.
    auto* host = gallery->findChild<views::WindowHost*>();
    ASSERT_TRUE(host);
    EXPECT_LE(host->mapToGlobal(QPoint(0, host->height() - 1)).y(), area.bottom());
    const QImage screen = screenPixels(gallery->screen()->geometry());
    EXPECT_TRUE(screen.save(testsupport::sheetPath(
        QStringLiteral("gallery-on-its-screen-%1x.png").arg(gallery->screen()->devicePixelRatio()))));
}

/*
 * Connects the gallery to the running app: settings, widgets, notifications, clock, screen and
 * wallpaper loader. Most entries are functions, so the singletons behind them are looked up at the
 * call and not when the struct is filled.
 */
#include "GalleryModel.h"

#include "NotificationCenter.h"
#include "ShellNames.h"
#include "UserDefaults.h"
#include "WidgetCenter.h"

#include <QGuiApplication>
#include <QScreen>

GalleryServices GalleryServices::live(std::optional<SharedStore> store)
{
    GalleryServices s;
    s.store = std::move(store);
    s.defaults = &UserDefaults::standard();
    s.reloadAllTimelines = [] { WidgetCenter::shared().reloadAllTimelines(); };
    s.postDeckOptionsChanged = [] { NotificationCenter::defaultCenter().post(QStringLiteral("com.brovik.rudodor.deckOptionsChanged")); };
    s.now = [] { return Date::now(); };
    s.clock = views::TaskClock::system();
    s.welcomeRequested = [] { return ShellFlags::welcomeRequested(); };
    // welcomeRequested() gives access to the flag itself, so this assignment resets what the line
    // above reads.
    s.clearWelcomeRequest = [] { ShellFlags::welcomeRequested() = false; };
    s.mainScreenSize = [] {
        // Read once per process, as the cards are drawn for it.
        static const QSizeF size = [] {
            // Without a primary screen at the first call, 1440 by 900 stays in force for the whole
            // process.
            const QScreen* screen = QGuiApplication::primaryScreen();
            return screen ? QSizeF(screen->size()) : QSizeF(1440, 900);
        }();
        return size;
    };
    s.loadWallpaper = [](std::function<void(std::optional<Wallpaper>)> done) { WallpaperLoader::shared().load(std::move(done)); };
    return s;
}

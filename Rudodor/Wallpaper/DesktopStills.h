#pragma once
// The live wallpaper's stills as each display's desktop picture. A still is painted once per display,
// build and scene into the stills folder; the desktop is then pointed at a hard link to it whose name
// records the user's own picture underneath, which is filed in the settings first so that it can be
// put back when the wallpaper stops, turns see-through or the program quits.

#include "DesktopPictures.h"
#include "Display/LiveWallpaperStills.h"
#include "FullScreenDeck.h"

#include <QSet>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

class UserDefaults;

class DesktopStills {
public:
    // A connected display as the stills know it.
    struct Screen {
        QString uuid;
        DesktopPictures::Display display;
    };

    DesktopStills(QString folder, QString build, UserDefaults& defaults, std::shared_ptr<DesktopPictures::Backend> backend);

    // <data home>/<bundle identifier, or "com.brovik.rudodor">/"Wallpaper".
    static QString defaultFolder();

    const QString& folder() const { return folder_; }
    DesktopPictures::Backend& backend() { return *backend_; }
    // The file lies inside the stills folder.
    bool isStill(const QUrl& url) const;
    // Where a display's still of the scene with this key is painted.
    QString paintedPath(const QString& uuid, const QString& key) const;

    // Paints the still to `path` unless it is there already (then only its date is renewed), then
    // clears the stills nobody needs any more. True when the file is there. Any thread.
    static bool writeStill(const FullScreenDeck::Still& still, const QString& path, const QSet<QString>& connected, Date now);

    // Makes the painted still the display's desktop picture. Pictures the system manages itself are
    // left alone; so is a display whose desktop already shows the still's link.
    void applyStill(const QString& painted, const Screen& screen);
    // Every display that shows one of the stills gets the user's own picture back, with its options.
    void putBack(const std::vector<Screen>& screens);
    // The picture the user chose for the display, seen through the still that may cover it.
    std::optional<QUrl> userDesktopPicture(const Screen& screen);

private:
    LiveWallpaper::StillTest stillTest() const;

    QString folder_;
    QString build_;
    UserDefaults& defaults_;
    std::shared_ptr<DesktopPictures::Backend> backend_;
};

#pragma once
// The pictures on the desktop, as the desktop environment keeps them: GNOME's background settings,
// Xfce's desktop settings per monitor and workspace, or Plasma's wallpaper configuration; none
// elsewhere. Read per display for the gallery's palette and the builder's backdrop (the user's own
// picture, seen through the live wallpaper's still), read and written per display for the live
// wallpaper's stills. Only local files count: an address of any other kind is never fetched. The
// settings tools are run with argument vectors, never through a shell, and never on the main thread.

#include "Artwork/ArtworkColor.h"
#include "Date.h"
#include "Display/LiveWallpaperStills.h"
#include "Screens.h"

#include <QString>
#include <QStringList>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

class UserDefaults;

struct DesktopPicture {
    QString path;
    // The colour the desktop paints around a picture that does not cover the screen.
    std::optional<ArtworkColor> fill;
    std::optional<Date> modified;
};

namespace DesktopPictures {

enum class Desktop { gnome, xfce, plasma, none };
// From XDG_CURRENT_DESKTOP (a list; the first known name wins).
Desktop desktop(const QString& currentDesktop);

// Runs `work` on the one thread that asks the desktop's settings tools, after the work posted before
// it: each tool may take seconds, and a picture read in the middle of being set reads half of it.
void inOrder(std::function<void()> work);
// Waits, at most `milliseconds`, until the work posted so far has run; for the quit, which must put the
// user's pictures back before it ends.
bool finishInOrder(int milliseconds);

// <data home>/<bundle identifier, or "com.brovik.rudodor">/"Wallpaper": where the live wallpaper paints
// its stills.
QString stillsFolder();

// ---- Reading the desktops' own forms ----
// A gsettings value as printed ("'file:///a%20b.jpg'", "uint32 3"): the string without its quotes.
QString gsettingsText(const QString& printed);
// "file:///…" or an absolute path as a local path; nothing for any other address.
std::optional<QString> localPath(const QString& uriOrPath);
// "#rrggbb" (or "#rgb", or GNOME's 16-bit "#rrrrggggbbbb") as a colour.
std::optional<ArtworkColor> color(const QString& text);

// ---- Per display, for the live wallpaper ----

// What the backends call. `run` starts a program with its arguments (no shell) and answers its
// standard output, or nothing when it is missing, fails or hangs; `plasma` runs a desktop script in
// Plasma's shell and answers what it printed; `workspace` is the number of the workspace shown now.
struct Tools {
    std::function<std::optional<QString>(const QString& program, const QStringList& arguments)> run;
    std::function<std::optional<QString>(const QString& script)> plasma;
    std::function<int()> workspace;

    static Tools live();
};

// A display as the desktops name it: its output name and its place, the primary display first.
struct Display {
    QString name;
    int index = 0;
};

// One desktop's way of reading and setting each display's picture. A `Picture` read here keeps the
// desktop's own placement number in `scaling` and the colour around the picture in `fill`, so that
// putting it back gives exactly what the user had.
class Backend {
public:
    virtual ~Backend() = default;
    // Whether the live wallpaper's stills are set and put back through this display: a desktop that
    // shows one picture on every display takes them through the primary display alone.
    virtual bool manages(const Display& display) const = 0;
    // The picture the display shows, also where one picture covers every display.
    virtual std::optional<LiveWallpaper::Picture> current(const Display& display) = 0;
    // Shows the file over the whole display, cropped rather than bordered.
    virtual std::expected<void, QString> setStill(const QString& path, const Display& display) = 0;
    virtual std::expected<void, QString> restore(const LiveWallpaper::Picture& picture, const Display& display) = 0;

    // What the picture puts on screen: its file, and the colour the desktop paints around it where its
    // placement leaves room. A desktop of one plain colour shows no file, only that colour.
    virtual DesktopPicture shows(const LiveWallpaper::Picture& picture) const;

    static std::unique_ptr<Backend> make(Desktop desktop, Tools tools);
    // For this session's desktop.
    static std::unique_ptr<Backend> system();
};

// The picture the user chose for the display. While one of the live wallpaper's stills covers it, the
// picture filed beneath the still (in `defaults`) answers instead: the still is ours, not the user's.
std::optional<LiveWallpaper::Picture> userPicture(Backend& backend, const Display& display, const QString& uuid,
                                                  const QString& stillsFolder, const UserDefaults& defaults);
// The same for this session's desktop, as the gallery and the builder see it, with the file's date.
// `screen` and `index` (its place, the primary display first) are the main thread's; this runs the
// desktop's tools, so call it from `inOrder` work.
std::optional<DesktopPicture> userPicture(const DisplayScreen& screen, int index);

// A text as a GVariant string literal, which gsettings reads as exactly that text.
QString gvariantString(const QString& text);
// A text as a JavaScript string literal (JSON's form, with the two line separators escaped too).
QString scriptString(const QString& text);
// GNOME's placements, in the order of its enumeration ("none" is 0).
const QStringList& gnomeOptions();
// The numbers of an xfconf array as printed ("Value is an array with 4 items:" and one per line).
std::vector<double> xfconfNumbers(const QString& printed);

}  // namespace DesktopPictures

#pragma once
// The picture the user chose for the desktop of the main screen, as the desktop environment keeps
// it: GNOME's background settings, Xfce's desktop settings or Plasma's wallpaper configuration; none
// elsewhere. Only local files count: an address of any other kind is never fetched.

#include "Artwork/ArtworkColor.h"
#include "Date.h"

#include <QString>

#include <optional>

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

// The main screen's desktop picture now; runs the desktop's settings tools, so keep it off the main thread.
std::optional<DesktopPicture> mainScreen();

// ---- Reading the desktops' own forms ----
// A gsettings value as printed ("'file:///a%20b.jpg'", "uint32 3"): the string without its quotes.
QString gsettingsText(const QString& printed);
// "file:///…" or an absolute path as a local path; nothing for any other address.
std::optional<QString> localPath(const QString& uriOrPath);
// "#rrggbb" (or "#rgb", or GNOME's 16-bit "#rrrrggggbbbb") as a colour.
std::optional<ArtworkColor> color(const QString& text);
// GNOME's settings: the dark picture while the desktop prefers dark and has one; the primary colour
// is the fill around a picture shown centred or scaled, or without a picture.
std::optional<DesktopPicture> gnome(const QString& uri, const QString& darkURI, const QString& options, const QString& primaryColor,
                                    bool prefersDark);
// The image of the first desktop containment in "plasma-org.kde.plasma.desktop-appletsrc".
std::optional<QString> plasmaImage(const QString& appletsrc);

}  // namespace DesktopPictures

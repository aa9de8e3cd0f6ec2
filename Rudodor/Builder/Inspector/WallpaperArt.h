#pragma once
// The builder's picture catalogue: the swatch and preset pictures drawn at build time into the
// resource folder ("Wallpaper/<name>.png"), looked up by name and kept once read. A picture that is
// not there is simply absent; the swatches then show their own drawing or nothing.

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace WallpaperArt {

// "wallpaper-desk-walnut" and the like.
std::optional<QImage> image(const QString& name);
// The folder the pictures are read from.
QString folder();
// Tests look pictures up in a table of their own; an empty function restores the catalogue.
void setLookup(std::function<std::optional<QImage>(const QString&)> lookup);

}  // namespace WallpaperArt

#pragma once
// The desktop picture as the gallery uses it: a blurred strip from the bottom middle of the picture
// drawn behind the deck cells, and every theme ranked by how well it suits the picture's colours.
// Loading reads the picture off the main thread and keeps the last result for the life of the
// process under the picture's path, modification date and fill colour.

#include "DesktopPictures.h"

#include "Artwork/ArtworkColor.h"
#include "Display/WallpaperMatch.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct Wallpaper {
    QImage crop;
    std::vector<WallpaperMatch::Ranking> ranking;

    // The longest side of the picture as it is read.
    static constexpr int thumbnailSide = 1200;

    // The picture at `path` read, analysed and cut; nothing when it cannot be read or, fully
    // transparent, it has no fill colour to stand in for it.
    static std::optional<Wallpaper> build(const QString& path, const std::optional<ArtworkColor>& fill);
    // The strip of a thumbnail: at most 600 × 300 pixels from the bottom edge, centred across.
    // The one pixel of the fill colour, ranked against that colour alone.
    static Wallpaper filled(const ArtworkColor& fill);
    static QRect stripRect(QSize thumbnail);
    // That strip, blurred with its edges extended so the blur does not darken them.
    static std::optional<QImage> blurredStrip(const QImage& thumbnail);
    // Every available theme with its desk palette, in library order; built once, on first use.
    static const std::vector<WallpaperMatch::ThemePalette>& themePalettes();
    // Only equality matters: the same picture, date and fill give the same key.
    static QString key(const DesktopPicture& picture);
    // Whether a file name names a movie (a desktop that moves is never analysed).
    static bool isMovie(const QString& path);
};

// The one remembered analysis of the process and how it is renewed.
class WallpaperLoader {
public:
    using Build = std::function<std::optional<Wallpaper>(const QString& path, const std::optional<ArtworkColor>& fill)>;
    using Done = std::function<void(std::optional<Wallpaper>)>;
    // Asked on the main thread (which alone knows the screens); answers the reading of the picture,
    // which runs after the desktop's other settings work unless `inline`.
    using Pictures = std::function<std::function<std::optional<DesktopPicture>()>()>;

    // Reads the picture with `pictures` and builds with `build` (on worker threads unless `inline`).
    WallpaperLoader(Pictures pictures, Build build = &Wallpaper::build, bool runsInline = false);

    // The process's loader over the user's own picture on the main screen.
    static WallpaperLoader& shared();

    // Main thread; `done` runs on the main thread (at once when the answer is remembered).
    void load(Done done);
    // The step after the picture is known: the memo, or a build.
    void load(const std::optional<DesktopPicture>& picture, Done done);

private:
    Pictures pictures_;
    Build build_;
    bool inline_;
    struct Memo {
        QString key;
        std::optional<Wallpaper> result;
    };
    std::optional<Memo> memo_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/*
 * Turns the desktop picture into a blurred strip and a ranking of themes, and keeps the last
 * result for reuse while the picture stays the same. A load gets the picture's reading on the
 * calling thread, runs it through DesktopPictures::inOrder and returns to the application's thread
 * with the answer. There its key is compared with the memo; on a mismatch a worker builds and a
 * future watcher brings the result back. Both returns check the alive token before touching the
 * loader. Inline mode does it all within the call.
 */
#include "Wallpaper.h"

#include "Blur.h"
#include "Theme/Theme.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>
#include <QPointer>
#include <QMetaObject>
#include <QtConcurrent/QtConcurrentRun>
#include <QFutureWatcher>

std::optional<Wallpaper> Wallpaper::build(const QString& path, const std::optional<ArtworkColor>& fill)
{
    // A desktop of one plain colour: that colour is all there is to match.
    if (path.isEmpty()) return fill ? std::optional(filled(*fill)) : std::nullopt;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // This is the stored size, before the reader applies any rotation. The limit is a square, so
    // turning cannot exceed it: 6000 × 4000 is read as 1200 × 800, or 800 × 1200 once turned.
    const QSize full = reader.size();
    // Never decoded at full size when the format can scale while reading.
    if (full.isValid() && std::max(full.width(), full.height()) > thumbnailSide)
        reader.setScaledSize(full.scaled(thumbnailSide, thumbnailSide, Qt::KeepAspectRatio));
    QImage thumbnail = reader.read();
    if (thumbnail.isNull()) return std::nullopt;
    if (std::max(thumbnail.width(), thumbnail.height()) > thumbnailSide)
        thumbnail = thumbnail.scaled(thumbnailSide, thumbnailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    const std::vector<ArtworkColor> palette = WallpaperMatch::palette(thumbnail, 5);
    // Colours found in the picture win over the fill, which steps in when the palette comes back
    // empty.
    if (!palette.empty()) {
        auto strip = blurredStrip(thumbnail);
        if (!strip) return std::nullopt;
        return Wallpaper{std::move(*strip), WallpaperMatch::ranked(themePalettes(), palette)};
    }
    if (!fill) return std::nullopt;
    return filled(*fill);
}

Wallpaper Wallpaper::filled(const ArtworkColor& fill)
{
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(QColor::fromRgbF(float(fill.red), float(fill.green), float(fill.blue)));
    return Wallpaper{pixel, WallpaperMatch::ranked(themePalettes(), {fill})};
}

QRect Wallpaper::stripRect(QSize thumbnail)
{
    // A 1200 × 800 thumbnail gives 600 × 300 at x = 300, y = 500. One of 400 × 200 is taken whole.
    const int w = std::min(thumbnail.width(), 600);
    const int h = std::min(thumbnail.height(), 300);
    // The bottom rows, in the picture's own top-down rows.
    return QRect((thumbnail.width() - w) / 2, thumbnail.height() - h, w, h);
}

std::optional<QImage> Wallpaper::blurredStrip(const QImage& thumbnail)
{
    if (thumbnail.isNull()) return std::nullopt;
    const QRect strip = stripRect(thumbnail.size());
    if (strip.isEmpty()) return std::nullopt;
    // Blurred whole with its edges extended, so the strip's borders keep their brightness; the
    // picture above the strip still bleeds into it as it would.
    constexpr double sigma = 12;
    const QImage blurred = imaging::gaussianBlur(thumbnail, sigma * 2, imaging::BlurEdge::clamp);
    QImage out = blurred.copy(strip);
    if (out.isNull()) return std::nullopt;
    return out;
}

const std::vector<WallpaperMatch::ThemePalette>& Wallpaper::themePalettes()
{
    // The first caller may be a build on a worker thread. A local static is initialised once even
    // when several threads arrive together.
    static const std::vector<WallpaperMatch::ThemePalette> palettes = [] {
        std::vector<WallpaperMatch::ThemePalette> out;
        for (const Theme& theme : Theme::available()) out.push_back({theme.id, theme.deskPalette()});
        return out;
    }();
    return palettes;
}

QString Wallpaper::key(const DesktopPicture& picture)
{
    const double date = picture.modified ? picture.modified->timeIntervalSinceReferenceDate() : 0;
    // Seventeen digits preserve a double exactly, so differing dates or fills do not print alike.
    // Without either, the key reads like "/a.png|0|nil".
    QString fill = QStringLiteral("nil");
    if (picture.fill) fill = QStringLiteral("%1,%2,%3").arg(picture.fill->red, 0, 'g', 17).arg(picture.fill->green, 0, 'g', 17).arg(picture.fill->blue, 0, 'g', 17);
    return picture.path + u'|' + QString::number(date, 'g', 17) + u'|' + fill;
}

bool Wallpaper::isMovie(const QString& path)
{
    // Goes by the extension without opening the file. An unknown extension yields the default type
    // and counts as no movie.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault()) return false;
    const QString name = type.name();
    return name.startsWith(QLatin1StringView("video/")) || name.startsWith(QLatin1StringView("audio/"));
}

WallpaperLoader::WallpaperLoader(Pictures pictures, Build build, bool runsInline)
    : pictures_(std::move(pictures)), build_(std::move(build)), inline_(runsInline)
{
}

WallpaperLoader& WallpaperLoader::shared()
{
    static WallpaperLoader loader([]() -> std::function<std::optional<DesktopPicture>()> {
        // The screens are read in this outer call. The returned reading holds its own copy of the
        // first one, so it can run on another thread.
        const std::vector<DisplayScreen> screens = Screens::current();
        if (screens.empty()) return [] { return std::nullopt; };
        // The user's own picture, never the live wallpaper's still that may cover it.
        return [main = screens.front()] { return DesktopPictures::userPicture(main, 0); };
    });
    return loader;
}

void WallpaperLoader::load(Done done)
{
    auto read = pictures_();
    if (inline_) {
        load(read(), std::move(done));
        return;
    }
    // The desktop's settings tools take a moment: they are asked off the main thread, in turn with
    // the live wallpaper's.
    std::weak_ptr<bool> alive = alive_;
    QPointer<QCoreApplication> application(QCoreApplication::instance());
    DesktopPictures::inOrder([this, alive, application, read = std::move(read), done = std::move(done)]() mutable {
        std::optional<DesktopPicture> picture = read();
        if (!application) return;
        QMetaObject::invokeMethod(
            application.data(),
            [this, alive, picture = std::move(picture), done = std::move(done)]() mutable {
                // The loader may have gone while this was queued; the token is then expired and
                // `done` is dropped without a call.
                if (!alive.expired()) load(picture, std::move(done));
            },
            Qt::QueuedConnection);
    });
}

void WallpaperLoader::load(const std::optional<DesktopPicture>& picture, Done done)
{
    // Nothing to read, or a movie: nothing is remembered, so the next load asks again.
    if (!picture || Wallpaper::isMovie(picture->path)) {
        done(std::nullopt);
        return;
    }
    const QString key = Wallpaper::key(*picture);
    // An empty result is remembered too, so a failed build is not repeated while its key is the
    // one held.
    if (memo_ && memo_->key == key) {
        done(memo_->result);
        return;
    }
    if (inline_) {
        memo_ = Memo{key, build_(picture->path, picture->fill)};
        done(memo_->result);
        return;
    }
    auto* watcher = new QFutureWatcher<std::optional<Wallpaper>>;
    std::weak_ptr<bool> alive = alive_;
    // Connected before the future is set, so a build that ends at once is still noticed. With the
    // watcher as context this runs on the watcher's own thread, which keeps memo_ off the workers.
    // The watcher has no parent, hence deleteLater.
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [this, alive, watcher, key, done = std::move(done)] {
        watcher->deleteLater();
        if (alive.expired()) return;
        memo_ = Memo{key, watcher->result()};
        done(memo_->result);
    });
    watcher->setFuture(QtConcurrent::run(build_, picture->path, picture->fill));
}

/*
 * Paints a still to a JPEG, points a display's desktop at a hard link to it and later puts the
 * user's own picture back. writeStill uses no member, so it can run apart from the object;
 * applyStill then takes the path it wrote. putBack and userDesktopPicture rely on the originals
 * that applyStill files in the settings. Lying inside the stills folder is what marks a picture as
 * a still and not the user's own.
 */
#include "DesktopStills.h"

#include "AtomicFile.h"
#include "Bundle.h"
#include "Logger.h"
#include "UserDefaults.h"
#include "Xdg.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int jpegQuality = 90;
constexpr int stillsKept = 3;

}  // namespace

// The folder is cleaned once here, so paths built from it have no doubled or trailing slash and
// applyStill can compare them as plain strings.
DesktopStills::DesktopStills(QString folder, QString build, UserDefaults& defaults, std::shared_ptr<DesktopPictures::Backend> backend)
    : folder_(QDir::cleanPath(std::move(folder))), build_(std::move(build)), defaults_(defaults), backend_(std::move(backend))
{
}

QString DesktopStills::defaultFolder()
{
    return DesktopPictures::stillsFolder();
}

bool DesktopStills::isStill(const QUrl& url) const { return LiveWallpaper::isStill(url, folder_); }

// The test holds its own copy of the folder, so it does not depend on this object's lifetime.
LiveWallpaper::StillTest DesktopStills::stillTest() const
{
    const QString folder = folder_;
    return [folder](const QUrl& url) { return LiveWallpaper::isStill(url, folder); };
}

QString DesktopStills::paintedPath(const QString& uuid, const QString& key) const
{
    return folder_ + QLatin1Char('/') + LiveWallpaper::stillFile(uuid, build_, key);
}

bool DesktopStills::writeStill(const FullScreenDeck::Still& still, const QString& path, const QSet<QString>& connected, Date now)
{
    QFile existing(path);
    if (existing.exists()) {
        // An existing still is never painted again; its date says it is still in use.
        if (existing.open(QIODevice::ReadWrite)) existing.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    } else {
        // A failure to flatten, encode or write returns before the clean-up at the end, so older
        // stills are deleted only once this one's file is there.
        const std::optional<QImage> image = FullScreenDeck::flatten(still.layers, still.size.width(), still.size.height());
        if (!image) return false;
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpg");
        writer.setQuality(jpegQuality);
        // JPEG has no transparency, hence the conversion to an opaque format. Encoding goes to
        // memory, so a failure here leaves nothing on disk.
        if (!writer.write(image->convertToFormat(QImage::Format_RGB32))) return false;

        // A still becomes the desktop picture: nobody else may change it, whatever the umask.
        auto written = Xdg::makePrivateFolder(QFileInfo(path).absolutePath());
        if (written) written = AtomicFile::write(path, bytes);
        if (!written) {
            Logger::latency().error("Wallpaper still not written: %{public}s", written.error());
            return false;
        }
    }
    const QString folder = QFileInfo(path).absolutePath();
    LiveWallpaper::deleteStills(folder, LiveWallpaper::stillsToDelete(LiveWallpaper::stillFiles(folder), connected, now, stillsKept));
    return true;
}

void DesktopStills::applyStill(const QString& painted, const Screen& screen)
{
    // The checks come before anything is filed or linked, so a display that is left alone leaves
    // no trace in the settings or the folder.
    if (!backend_->manages(screen.display)) return;
    const std::optional<LiveWallpaper::Picture> shown = backend_->current(screen.display);
    if (shown && LiveWallpaper::isManagedBySystem(shown->url)) return;
    // A picture that could not be put back exactly is not covered at all: it stays where it is.
    if (shown && !isStill(shown->url) && !LiveWallpaper::filesExactly(*shown)) {
        Logger::latency().notice("Desktop picture left in place: its address cannot be filed exactly");
        return;
    }

    LiveWallpaper::Originals originals = LiveWallpaper::originals(defaults_);
    // This call may add to the originals. They are saved before the desktop changes, and only when
    // they differ from the stored ones, so the way back is on file first.
    const QString covering = LiveWallpaper::covered(screen.uuid, shown, stillTest(), originals);
    if (originals != LiveWallpaper::originals(defaults_))
        if (const auto saved = LiveWallpaper::saveOriginals(originals, defaults_); !saved)
            Logger::latency().error("Desktop pictures not filed: %{public}s", saved.error());

    // The link is placed in the stills folder because a hard link cannot cross file systems, and
    // because isStill then recognises it.
    const QString link =
        folder_ + QLatin1Char('/') + LiveWallpaper::stillName(QFileInfo(painted).fileName(), screen.uuid, covering);
    if (shown && QDir::cleanPath(shown->url.toLocalFile()) == link) return;
    // A link that exists already is used as it is, since link() fails on a name that is taken.
    if (!QFileInfo::exists(link) && ::link(QFile::encodeName(painted).constData(), QFile::encodeName(link).constData()) != 0) {
        Logger::latency().error("Wallpaper still not linked: %{public}s", QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    if (const auto set = backend_->setStill(link, screen.display); !set)
        Logger::latency().error("Desktop picture not set: %{public}s", set.error());
}

void DesktopStills::putBack(const std::vector<Screen>& screens)
{
    // The originals are only read, so a later call can put the same pictures back again. A failure
    // on one display is logged and the loop goes on to the next.
    const LiveWallpaper::Originals originals = LiveWallpaper::originals(defaults_);
    if (originals.empty()) return;
    for (const Screen& screen : screens) {
        if (!backend_->manages(screen.display)) continue;
        const auto shown = backend_->current(screen.display);
        const auto picture = LiveWallpaper::putBack(shown ? std::optional<QUrl>(shown->url) : std::nullopt, screen.uuid, stillTest(), originals);
        if (!picture) continue;
        if (const auto set = backend_->restore(*picture, screen.display); !set)
            Logger::latency().error("Desktop picture not set: %{public}s", set.error());
    }
}

std::optional<QUrl> DesktopStills::userDesktopPicture(const Screen& screen)
{
    const auto picture = DesktopPictures::userPicture(*backend_, screen.display, screen.uuid, folder_, defaults_);
    if (!picture) return std::nullopt;
    return picture->url;
}

// The cover's colours, the last played song with the recent covers, the album glow and the platter.

#include "Store/SharedStore.h"

#include "Artwork/ArtworkColor.h"
#include "Artwork/CoverArt.h"
#include "Artwork/LastPlayed.h"
#include "Player/PlayerState.h"
#include "Store/StoreFiles.h"
#include "Surfaces/AlbumGlow.h"
#include "Xdg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kArtworkColorsFile = QStringLiteral("artwork-colors.json");
const QString kLastPlayedFile = QStringLiteral("last-played.json");
const QString kRecentCoversFolder = QStringLiteral("recent-covers");
const QString kAlbumGlowFile = QStringLiteral("album-glow.json");
const QString kPlatterFile = QStringLiteral("platter.json");

// Passed to `labelSizedArtwork` as the size of the thumbnails; covers already in the folder are
// not resized when this changes.
constexpr int kRecentCoverSide = 176;

// The whole content of "platter.json".
struct SavedPlatter {
    // The same surface that `loadPlatterSurface` falls back to; change both together.
    PlatterSurface surface = PlatterSurface::machinedAluminium;

    static json::Result<SavedPlatter> fromJson(const QJsonValue& value, const QString& path)
    {
        auto reader = json::ObjectReader::of(value, path);
        SavedPlatter saved;
        saved.surface = reader.required<PlatterSurface>(QStringLiteral("surface"));
        return reader.finish(saved);
    }
    json::Result<QJsonObject> toJson() const { return json::ObjectWriter().set(QStringLiteral("surface"), surface).result(); }
};

// Sets a file's modification date through an open handle.
std::expected<void, QString> setModificationDate(const QString& path, Date date)
{
    // Opened for reading so that the content just written stays: opening with `WriteOnly` alone
    // would truncate the file.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::unexpected(QStringLiteral("%1: %2").arg(path, file.errorString()));
    if (!file.setFileTime(date.toQDateTime(), QFileDevice::FileModificationTime))
        return std::unexpected(QStringLiteral("%1: cannot set the modification date (%2)").arg(path, file.errorString()));
    return {};
}

}  // namespace

// ---- A cover of another track ----

std::expected<bool, QString> SharedStore::clearStaleArtwork(const QString& forTrackID) const
{
    // Returns false when there is nothing to clear: no saved state, a state that has moved on to
    // another track, or a cover that already belongs to this one. If the state is at track B with
    // the cover of A, a call for B clears it, while a call for A does nothing.
    std::optional<PlayerState> state = load();
    if (!state || state->trackID != forTrackID || state->artworkTrackID == forTrackID) return false;
    if (!state->artworkTrackID && !QFileInfo::exists(artworkFileURL())) return false;
    // The state first: a reader that checks it never takes the old cover for this track's meanwhile.
    state->artworkTrackID.reset();
    // If the state can't be saved, the cover files, colours and glow are left untouched.
    if (auto saved = save(*state); !saved) return std::unexpected(saved.error());
    for (const QString& file : {artworkFileURL(), largeArtworkFileURL()})
        if (QFileInfo::exists(file) && !QFile::remove(file)) return std::unexpected(file + QStringLiteral(": cannot remove"));
    // Colours and glow belong to the cover just removed, so they go with it; the colours become an
    // empty list, the glow file is deleted.
    if (auto cleared = saveArtworkColors({}); !cleared) return std::unexpected(cleared.error());
    // The typed empty optional selects the overload that deletes the file; bare braces would fit
    // the `QByteArray` overload as well.
    if (auto cleared = saveAlbumGlow(std::optional<AlbumGlow>()); !cleared) return std::unexpected(cleared.error());
    return true;
}

// ---- "artwork-colors.json" ----

std::vector<ArtworkColor> SharedStore::loadArtworkColors() const
{
    // A missing or unreadable file gives an empty list, the same as after the colours were
    // cleared.
    return storefiles::readDocument<std::vector<ArtworkColor>>(fileURL(kArtworkColorsFile)).value_or(std::vector<ArtworkColor>());
}

std::expected<void, QString> SharedStore::saveArtworkColors(const std::vector<ArtworkColor>& colors) const
{
    return storefiles::writeDocument(fileURL(kArtworkColorsFile), colors);
}

// ---- "last-played.json" ----

std::optional<LastPlayed> SharedStore::loadLastPlayed() const
{
    return storefiles::readDocument<LastPlayed>(fileURL(kLastPlayedFile));
}

// True means that the file was rewritten. A state that yields no song, or the song already on
// file, gives false and writes nothing, so repeated calls during one song cost a read but no
// write.
std::expected<bool, QString> SharedStore::recordLastPlayed(const PlayerState& state) const
{
    const std::optional<LastPlayed> song = lastPlayed(state);
    if (!song) return false;
    if (loadLastPlayed() == song) return false;
    if (auto written = storefiles::writeDocument(fileURL(kLastPlayedFile), *song); !written)
        return std::unexpected(written.error());
    return true;
}

// ---- "recent-covers" ----

std::expected<void, QString> SharedStore::saveRecentCover(const QByteArray& artwork, const LastPlayed& of, Date now) const
{
    // Artwork that yields no thumbnail is no error: the call succeeds and the folder stays as it
    // was.
    const std::optional<QByteArray> thumbnail = labelSizedArtwork(artwork, kRecentCoverSide);
    if (!thumbnail) return {};
    const QString folder = fileURL(kRecentCoversFolder);
    if (auto made = Xdg::makePrivateFolder(folder); !made) return std::unexpected(made.error());
    // The file name comes from the song, so saving a cover under a name already present replaces
    // that file instead of adding another.
    const QString path = folder + QLatin1Char('/') + of.coverName();
    if (auto written = AtomicFile::write(path, *thumbnail); !written) return written;
    // The date decides the order in `recentCovers`, so it is set to the caller's `now` before the
    // list below is read. A cover saved again thereby moves to the front.
    if (auto dated = setModificationDate(path, now); !dated) return dated;

    // Newest first, so everything past the limit is the covers saved longest ago.
    const QStringList covers = recentCovers(std::nullopt);
    // Indexes below the limit stay. With a limit of 10, for example, 12 covers would lose those at
    // 10 and 11. A failed removal is ignored, and the next save tries again.
    for (qsizetype i = recentCoverLimit(); i < covers.size(); ++i) QFile::remove(covers[i]);
    return {};
}

// Lists the cover paths newest first, leaving out the cover of `before` if one is given, so that
// the current song need not appear among its own predecessors.
QStringList SharedStore::recentCovers(const std::optional<LastPlayed>& before) const
{
    const QString leftOut = before ? before->coverName() : QString();
    const QFileInfoList entries = QDir(fileURL(kRecentCoversFolder)).entryInfoList(QDir::Files, QDir::Name);

    struct Cover {
        QString path;
        Date date;
    };
    std::vector<Cover> covers;
    for (const QFileInfo& entry : entries) {
        // Only files with the lower-case suffix "jpg" count, so anything else in the folder is
        // neither listed nor removed by the trimming in `saveRecentCover`.
        if (entry.suffix() != QLatin1String("jpg") || entry.fileName() == leftOut) continue;
        const QDateTime modified = entry.lastModified();
        // A file without a valid date sorts last and is thus the first to go when the folder is
        // trimmed.
        covers.push_back(Cover{entry.filePath(), modified.isValid() ? Date::fromQDateTime(modified) : Date::distantPast()});
    }
    // The stable sort keeps covers of the same date in the name order of the folder listing, so
    // the result doesn't vary between calls.
    std::stable_sort(covers.begin(), covers.end(), [](const Cover& a, const Cover& b) { return a.date > b.date; });

    QStringList paths;
    for (const Cover& cover : covers) paths.append(cover.path);
    return paths;
}

// ---- "album-glow.json" ----

std::optional<AlbumGlow> SharedStore::loadAlbumGlow() const
{
    return storefiles::readDocument<AlbumGlow>(fileURL(kAlbumGlowFile));
}

std::expected<void, QString> SharedStore::saveAlbumGlow(const std::optional<AlbumGlow>& glow) const
{
    // No glow is stored as no file, so `loadAlbumGlow` finds nothing rather than the glow of an
    // earlier cover. The result of the removal is not reported.
    if (!glow) {
        QFile::remove(fileURL(kAlbumGlowFile));
        return {};
    }
    return storefiles::writeDocument(fileURL(kAlbumGlowFile), *glow);
}

// Works the glow out from the artwork and leaves storing or deleting to the overload above.
std::expected<void, QString> SharedStore::saveAlbumGlow(const QByteArray& fromArtwork) const
{
    return saveAlbumGlow(AlbumGlow::fromArtwork(fromArtwork));
}

// ---- "platter.json" ----

PlatterSurface SharedStore::loadPlatterSurface() const
{
    // Reading never fails for the caller: without a usable document the platter is machined
    // aluminium.
    const auto saved = storefiles::readDocument<SavedPlatter>(fileURL(kPlatterFile));
    return saved ? saved->surface : PlatterSurface::machinedAluminium;
}

std::expected<void, QString> SharedStore::savePlatterSurface(PlatterSurface surface) const
{
    return storefiles::writeDocument(fileURL(kPlatterFile), SavedPlatter{surface});
}

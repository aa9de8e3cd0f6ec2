#include "CustomizeHook.h"

#include "GalleryCells.h"
#include "Record/DeckEnvironment.h"
#include "Slipmat/Slipmat.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>

using namespace views;

namespace CustomizeDeck {

namespace {

// The saved photo mat as it is on disk now; nothing without a store or a saved slipmat. The preview
// is built again at every step of a slider, so the picture is decoded again only when the file changed.
std::optional<SlipmatImage> slipmatImage(const std::optional<SharedStore>& store)
{
    if (!store || !store->loadSlipmat()) return std::nullopt;
    struct Decoded {
        QString path;
        QDateTime modified;
        qint64 size = -1;
        QImage image;
    };
    static Decoded last;
    const QFileInfo file(store->slipmatFileURL());
    if (!file.exists()) return std::nullopt;
    if (file.filePath() != last.path || file.lastModified() != last.modified || file.size() != last.size) {
        QImageReader reader(file.filePath());
        last = Decoded{file.filePath(), file.lastModified(), file.size(), reader.read()};
    }
    if (last.image.isNull()) return std::nullopt;
    return SlipmatImage{last.image};
}

}  // namespace

AlbumRecord defaultPressing(Date now)
{
    AlbumRecord record;
    record.serial = 47;
    record.firstSpun = now;
    record.plays = 0;
    return record;
}

CustomizeSheet sheet(GalleryModel& model, const ThemePick& pick, std::function<void(const DeckCustomization&)> done, Date now)
{
    const std::optional<SharedStore>& store = model.store();
    CustomizeSheet s;
    s.store = store;
    s.themeID = pick.id;
    s.themeName = model.title(pick.id);
    s.onDone = std::move(done);
    s.custom = store ? store->loadCustomization() : DeckCustomization();
    s.isThemeOnly = s.custom.themes.contains(pick.id);
    s.song = store ? store->load().value_or(PlayerState::notPlaying()) : PlayerState::notPlaying();
    s.etchRecord = defaultPressing(now);
    if (store) {
        if (const auto record = store->loadListeningLog().pressing(s.song.artist, s.song.album, now)) s.etchRecord = *record;
    }
    s.artwork = model.artwork() ? model.artwork() : model.lastArtwork();

    const QString id = pick.id;
    const PlayerState state = model.state();
    const std::optional<QImage> artwork = model.artwork();
    const std::vector<ArtworkColor> colors = model.artworkColors();
    s.preview = [id, state, artwork, colors, store] {
        return GalleryCells::deckPreview(id, state, artwork)
            .environment(artworkColors, colors)
            .environment(slipmat, slipmatImage(store));
    };
    return s;
}

decltype(GalleryHooks::customizeSheet) galleryHook(SlipmatEditor slipmatEditor, std::function<void()> reloadAllTimelines)
{
    return [slipmatEditor, reloadAllTimelines](GalleryModel& model, const ThemePick& pick,
                                               std::function<void(std::optional<DeckCustomization>)> done) {
        CustomizeSheet s = sheet(model, pick, [done](const DeckCustomization& custom) { done(custom); }, Date::now());
        s.slipmatEditor = slipmatEditor;
        s.reloadAllTimelines = reloadAllTimelines;
        // A sheet for another pick starts afresh.
        return View(s).id(pick.id);
    };
}

}  // namespace CustomizeDeck

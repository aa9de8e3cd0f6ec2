/*
 * Fills a CustomizeSheet in one pass and wraps that work as the function the gallery calls to open
 * it. sheet() reads the customisation, song and album record from the shared store, and takes the
 * title, artwork and colours from the model. galleryHook() calls sheet() at each opening, then
 * adds the slipmat editor and the reload callback it was given.
 */
#include "CustomizeHook.h"

#include "GalleryCells.h"
#include "Record/DeckEnvironment.h"
#include "Surfaces/SurfaceEnvironment.h"

using namespace views;

namespace CustomizeDeck {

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
        // Replaces the default pressing set above just when the log yields one for the song's
        // album, so etchRecord is filled in either case.
        if (const auto record = store->loadListeningLog().pressing(s.song.artist, s.song.album, now)) s.etchRecord = *record;
    }
    s.artwork = model.artwork() ? model.artwork() : model.lastArtwork();

    const QString id = pick.id;
    const PlayerState state = model.state();
    const std::optional<QImage> artwork = model.artwork();
    const std::vector<ArtworkColor> colors = model.artworkColors();
    // Captures copies, so the drawing does not depend on the model once the sheet is open. The
    // slipmat image is asked for again at each call.
    s.preview = [id, state, artwork, colors, store] {
        return GalleryCells::deckPreview(id, state, artwork)
            .environment(artworkColors, colors)
            .environment(slipmat, GalleryCells::slipmatImage(store));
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

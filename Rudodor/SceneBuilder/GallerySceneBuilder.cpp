/*
 * Fills a builder sheet from the gallery's model as it stands at the call and supplies the
 * function that draws the sheet's preview as an idle cell. The model is read once, so what the
 * gallery changes later doesn't reach a sheet already built.
 */
#include "GallerySceneBuilder.h"

#include "GalleryCells.h"
#include "SceneBuilderSheet.h"
#include "Surfaces/SurfaceEnvironment.h"

namespace GallerySceneBuilder {

views::View sheet(GalleryModel& model, std::function<void(std::optional<RestingScene>, PlatterSurface)> use, std::function<void()> close,
                  std::function<void()> reloadAllTimelines)
{
    SceneBuilderSheet s;
    s.store = model.store();
    s.deck = model.restingDeck();
    s.themeName = model.title(model.selectedID());
    s.scene = model.restingScene();
    s.platter = model.platter();
    s.onUse = std::move(use);
    s.onClose = std::move(close);
    s.reloadAllTimelines = std::move(reloadAllTimelines);
    // Everything but the scene and platter is fixed here and captured by value, so the preview
    // never touches `model` after this function returns.
    const GalleryCells::IdleCellInput base{RestingStyle::plain, model.selectedID(), model.lastArtwork(), model.albumGlow(),
                                           model.recentCovers(), model.platter(), model.customization(), std::nullopt};
    s.preview = [base, store = model.store()](const RestingScene& scene, PlatterSurface platter) {
        GalleryCells::IdleCellInput in = base;
        in.scene = scene;
        in.platter = platter;
        // Read at every drawing, so a mat saved or removed in the slipmat editor shows at once.
        return GalleryCells::idleCellPreview(in).environment(slipmat, GalleryCells::slipmatImage(store));
    };
    return views::View(std::move(s));
}

}  // namespace GallerySceneBuilder

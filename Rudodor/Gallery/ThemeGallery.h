#pragma once
// The Theme Gallery window: a sidebar of shelves (Turntables, When Idle, Full Screen, Wallpaper)
// beside the shelf's grid of cells, with the filter row on Turntables, the toolbar's wallpaper switch
// and More menu, and the sheets it presents. Everything it shows comes from one `GalleryModel`; the
// parts other windows supply (the More menu, the Customize Deck, scene builder and welcome sheets,
// the feedback card, the wallpaper builder, the automation banner) come in through `GalleryHooks` and are left out until
// they are given.

#include "GalleryModel.h"

#include "ObserverToken.h"

#include <Containers/Containers.h>
#include <Input/Gestures.h>
#include <State/ViewGraph.h>
#include <View.h>
#include <WindowScene.h>

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class NotificationCenter;

struct GalleryHooks {
    // The toolbar's More menu; without it a menu with the song switch alone.
    std::function<views::ToolbarItem(GalleryModel&)> moreMenu;
    // The Customize Deck sheet for a pick: `done` with the customisation to save, or nothing to cancel.
    std::function<views::View(GalleryModel&, const ThemePick&, std::function<void(std::optional<DeckCustomization>)> done)> customizeSheet;
    // The scene builder: `use` with the scene and platter to use, `close` when it goes.
    std::function<views::View(GalleryModel&, std::function<void(std::optional<RestingScene>, PlatterSurface)> use, std::function<void()> close)>
        sceneBuilderSheet;
    // The welcome sheet: `customize` asks for Customize Deck once it closes; `close` when it goes.
    std::function<views::View(GalleryModel&, std::function<void()> customize, std::function<void()> close)> welcomeSheet;
    std::function<views::View()> feedbackCard;
    // The banner over the detail column that tells of refused Automation access; none without it.
    std::function<views::View(const std::optional<SharedStore>&)> automationBanner;
    // The wallpaper builder on the Wallpaper shelf; without it the shelf has no row.
    std::function<views::View(const std::optional<SharedStore>&)> wallpaperShelf;
};

// The model as the window's views read it: every change of the model draws the window again.
class GalleryWindowModel final : public views::Observable {
public:
    explicit GalleryWindowModel(GalleryServices services);
    // Records the reading view, then hands the model over.
    GalleryModel& read() const
    {
        access();
        return model_;
    }
    GalleryModel& model() const { return model_; }
    // Finished cell drawings of this window, by what they show.
    const std::shared_ptr<views::CellImageCache>& cells() const { return cells_; }
    // Reloads on player changes, shows the welcome when asked and follows the key window.
    void observe(NotificationCenter& center);
    // Where the category chips run on beyond the row's ends, for its arrows.
    views::Published<views::ScrollEdges> chipEdges{this};

private:
    mutable GalleryModel model_;
    std::shared_ptr<views::CellImageCache> cells_ = std::make_shared<views::CellImageCache>(256);
    ObserverToken playerChanged_;
    ObserverToken welcome_;
    QObject guard_;
};

struct ThemeGallery {
    std::shared_ptr<GalleryWindowModel> window;
    GalleryHooks hooks;

    views::View body(const views::Environment& env) const;
};

namespace ThemeGalleryScene {

inline QString id() { return QStringLiteral("gallery"); }
inline QString title() { return QStringLiteral("Theme Gallery"); }
inline QSize defaultSize() { return {1040, 760}; }

// The window scene over a model made for each window from `services`.
views::WindowScene scene(std::function<GalleryServices()> services, GalleryHooks hooks = {});

}  // namespace ThemeGalleryScene

#pragma once
// The wallpaper builder on screen: the preview of the wallpaper on a mock of the window's display
// beside the inspector (a column with a resize handle in a wide window, a floating card in a narrow
// one), the section bar and its Ctrl+1 … Ctrl+6 shortcuts, the naming and delete alerts, and what the
// builder follows while it shows: its display, that display's desktop picture, the desktop items, the
// program becoming active and the new-features tour. Everything it shows lives in one
// `WallpaperBuilder`, made when the builder appears and let go when it goes.

#include "BuilderDisplay.h"
#include "ColorPanelLink.h"
#include "WallpaperBuilder.h"

#include "Store/SharedStore.h"

#include <State/ViewGraph.h>
#include <View.h>

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

// The new-features tour as the builder follows it; without a tour every part is left empty.
struct BuilderTourLink {
    std::function<bool()> isActive;
    // The step on show: "background", "mat", "drag", "save" or "use"; nothing between steps.
    std::function<std::optional<QString>()> step;
    std::function<void()> advance;
    std::function<void()> end;
    // `view` as the place of the tip for `step`, its arrow on top, pointing at `anchor` (in the
    // view's own coordinates).
    std::function<views::View(const views::View& view, const QString& step, QRectF anchor)> place;
};

// What other windows give the builder; each part is left out until it is given.
struct WallpaperBuilderHooks {
    // The inspector's content, for the column beside the preview or the floating card.
    std::function<views::View(WallpaperBuilder&, bool wide)> inspector;
    // The button that saves the pick as a design, placed after the section bar.
    std::function<views::View(WallpaperBuilder&)> saveLookButton;
    // One section's choices, for the card that opens beside a part picked on the preview while the
    // inspector is hidden.
    std::function<views::View(WallpaperBuilder&, LiveWallpaper::BuilderItem)> partSection;
    // The explanation shown before the desktop items are captured.
    std::function<views::View(WallpaperBuilder&)> desktopConsent;
    BuilderTourLink tour;
    // Where a display's desktop picture is; runs off the main thread.
    DesktopPictureLoader::PathFor desktopPicturePath;
    // The displays; the system's when not given.
    std::function<std::vector<DisplayScreen>()> screens;
};

struct WallpaperBuilderView {
    // What lives as long as the builder shows.
    struct Context {
        std::optional<SharedStore> store;
        std::unique_ptr<WallpaperBuilder> builder;
        std::unique_ptr<BuilderDisplayReader> reader;
        std::unique_ptr<DesktopPictureLoader> pictures;
        std::unique_ptr<ColorWellHost> colorWells;
        QObject activation;  // holds the program-became-active connection
    };
    struct State {
        std::shared_ptr<Context> context;
        bool operator==(const State&) const = default;
    };

    std::optional<SharedStore> store;
    std::function<WallpaperBuilder::Services()> services;
    WallpaperBuilderHooks hooks;

    State makeState() const;
    views::View body(const views::StateRef<State>& state, const views::Environment& env) const;

    static QString title() { return QStringLiteral("Turntable Wallpaper"); }
    // The mock display's size for the space the preview gets: 16 : 10, leaving room for the padding
    // and the section bar; at least 1 × 1.
    static QSizeF mockDisplaySize(QSizeF available);
};

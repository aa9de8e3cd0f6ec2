#pragma once
// The gallery's cells: a preview drawn at its design size and scaled to one grid column, with round
// corners, a soft shadow, the desktop picture behind it while decks are ranked against it and the
// accent ring of the item in use; the caption row under it; and the three previews: a deck's medium
// face, the deck in use resting in an idle style, and a full-screen scene's card.

#include "Player/PlayerState.h"
#include "Resting/RestingScene.h"
#include "Resting/RestingStyle.h"
#include "Options/DeckCustomization.h"
#include "Surfaces/AlbumGlow.h"
#include "Surfaces/PlatterSurface.h"
#include "Surfaces/SurfaceEnvironment.h"
#include "Artwork/ArtworkColor.h"

#include <Color.h>
#include <Environment.h>
#include <View.h>

#include <QImage>

#include <functional>
#include <optional>
#include <vector>

class GalleryModel;
class SharedStore;

namespace GalleryCells {

// The window's accent colour for its colour scheme.
views::Color accent(const views::Environment& env);

struct CellLook {
    views::View content;
    double width = 356;
    double height = 170;
    double radius = 13;
    std::optional<QImage> backdrop;
    bool inUse = false;
    double scale = 1;
};
views::View cell(const CellLook& look);

// A drawing that acts as one button: a click anywhere on it runs the action, and assistive technology
// reads it as a button with the label and value given, selected when `selected`.
views::View tappable(const views::View& label, std::function<void()> action, const QString& accessibilityLabel, const QString& value, bool selected);

// Title, a flexible space and, only in use, "In Use" and the customise button when there is an action.
views::View caption(const QString& title, bool inUse, std::function<void()> customize);
// The context menu's one item "Customize…", or nothing without an action.
std::vector<views::MenuItem> customizeMenuItem(std::function<void()> customize);

// A theme's medium face with its backdrop, or a classic look's face (the look "classic" for an id
// that is neither).
views::View deckPreview(const QString& pickID, const PlayerState& state, const std::optional<QImage>& artwork);

// What a deck cell shows: the song the window shows, with its cover, in the pick's own options.
struct DeckCellInput {
    QString pickID;
    PlayerState state;
    std::optional<QImage> artwork;
    std::optional<QImage> lastArtwork;
    DeckCustomization customization;
    std::vector<ArtworkColor> artworkColors;
};
views::View deckCellPreview(const DeckCellInput& input);

// The deck in use at rest in an idle style.
struct IdleCellInput {
    RestingStyle style = RestingStyle::plain;
    QString selectedID;
    std::optional<QImage> lastArtwork;
    std::optional<AlbumGlow> albumGlow;
    std::vector<QImage> recentCovers;
    PlatterSurface platter = PlatterSurface::machinedAluminium;
    DeckCustomization customization;
    // A scene of the user's own in place of the style's.
    std::optional<RestingScene> scene;
};
views::View idleCellPreview(const IdleCellInput& input);

// The saved photo mat as it is on disk now; nothing without a store or a saved slipmat.
std::optional<SlipmatImage> slipmatImage(const std::optional<SharedStore>& store);

// A scene's card, or a small progress indicator until one arrives.
views::View sceneCardPreview(const std::optional<QImage>& card);

}  // namespace GalleryCells

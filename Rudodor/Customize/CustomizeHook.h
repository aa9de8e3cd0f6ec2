#pragma once
// How the gallery opens the Customize Deck sheet: the sheet for a pick, filled from what the shared
// folder holds at that moment (not the window's own copy, which may be older), with the gallery's
// deck drawing as its preview and the gallery's save as its Done.

#include "CustomizeSheet.h"
#include "ThemeGallery.h"

namespace CustomizeDeck {

using SlipmatEditor = decltype(CustomizeSheet::slipmatEditor);

// The album record the etching preview shows when the song's album has none.
AlbumRecord defaultPressing(Date now);

// The sheet for `pick` over the gallery's model; `done` gets the customisation to save.
CustomizeSheet sheet(GalleryModel& model, const ThemePick& pick, std::function<void(const DeckCustomization&)> done, Date now);

// The gallery's hook. Without a slipmat editor the Slipmat row has no button.
decltype(GalleryHooks::customizeSheet) galleryHook(SlipmatEditor slipmatEditor = {}, std::function<void()> reloadAllTimelines = {});

}  // namespace CustomizeDeck

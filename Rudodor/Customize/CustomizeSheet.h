#pragma once
// The Customize Deck sheet: every deck option of one gallery pick, for that pick alone or for all
// of them, with the deck drawn live above the form as the options change. It edits a working copy;
// Done hands the whole customisation to its opener (which saves it) and then refreshes the etching
// of the stored song, Cancel drops the copy. Besides that refresh the sheet writes nothing itself;
// the photo slipmat editor it opens saves the slipmat on its own. Main thread only.

#include "CustomizeRules.h"

#include "Log/ListeningLog.h"
#include "Options/DeckCustomization.h"
#include "Player/PlayerState.h"
#include "Slipmat/Slipmat.h"
#include "Store/SharedStore.h"

#include <State/ViewGraph.h>
#include <View.h>

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

struct CustomizeSheet {
    std::optional<SharedStore> store;
    QString themeID;
    QString themeName;
    // Called once, on Done, with the edited customisation.
    std::function<void(const DeckCustomization&)> onDone;
    // The opener's deck for this pick; the sheet draws it with the edited options.
    std::function<views::View()> preview;
    // The album the etching preview is made for, and the song the run-out zoom and the layout
    // cards draw.
    AlbumRecord etchRecord;
    PlayerState song;
    std::optional<QImage> artwork;
    // What the sheet opens with.
    DeckCustomization custom;
    bool isThemeOnly = false;
    // The photo slipmat editor for the store, calling back after it saved or removed a photo;
    // without it the Slipmat row has no button.
    std::function<views::View(const std::optional<SharedStore>& store, std::function<void()> onDone)> slipmatEditor;
    // Asks every widget to draw again, after the slipmat changed.
    std::function<void()> reloadAllTimelines;

    struct State {
        CustomizeScope scope;
        bool showsSlipmat = false;
        std::optional<SlipmatSettings> slipmat;
        std::optional<QImage> slipmatThumbnail;
        QString etchDraft;
        bool operator==(const State&) const = default;
    };

    static constexpr double width = 600;
    static constexpr double height = 680;

    // The opening values: the stored customisation in the scope the opener chose, no slipmat yet.
    State makeState() const;
    views::View body(const views::StateRef<State>& state, const views::Environment& env) const;

    // The saved slipmat and its picture, read afresh (nothing without a store or a slipmat).
    static void loadSlipmat(State& state, const std::optional<SharedStore>& store);
    // Done's work: the customisation to the opener, then, once it is stored, the stored song etched
    // for the deck in use. A refresh before the save would etch options that may never be saved.
    void finish(const DeckCustomization& custom) const;
};

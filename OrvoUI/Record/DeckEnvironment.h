#pragma once
// The deck options, cover colours, text-column style, etching preview and classic look that hosts pass down the view
// tree, and the small rules many record and face views share: the finish actually drawn, the font a
// song-font choice stands for, and whether the options trim a face.

#include "Artwork/ArtworkColor.h"
#include "Options/DeckCustomization.h"

#include <EnvironmentValues.h>
#include <Text/Font.h>

#include <QImage>
#include <QString>

#include <optional>
#include <vector>

// How the faces set their text column; raw values and case order through json::rawValue and json::allCases.
enum class ColumnStyle { closeGaps, feature, centred };
ORVO_JSON_ENUM(ColumnStyle, {ColumnStyle::closeGaps, "closeGaps"}, {ColumnStyle::feature, "feature"},
               {ColumnStyle::centred, "centred"});

// A text and style the customisation preview etches instead of the player state's.
struct EtchingPreview {
    QString text;
    EtchStyle style = EtchStyle::scratched;
    bool operator==(const EtchingPreview&) const = default;
};
// Absent: etch what the state says. Present but empty: etch nothing. Present with a value: etch that.
using EtchingPreviewValue = std::optional<std::optional<EtchingPreview>>;

inline const views::EnvironmentKey<DeckCustomization::Options> deckOptions{DeckCustomization::Options{}};
inline const views::EnvironmentKey<std::vector<ArtworkColor>> artworkColors{std::vector<ArtworkColor>{}};
inline const views::EnvironmentKey<ColumnStyle> columnStyle{ColumnStyle::feature};
inline const views::EnvironmentKey<EtchingPreviewValue> etchingPreview{EtchingPreviewValue{}};
// The classic deck's look being drawn; named apart from the look-of-a-theme function `classicLook(themeID)`.
inline const views::EnvironmentKey<ClassicLook> classicLookKey{ClassicLook::classic};

// The font a song-font choice stands for; nothing keeps the theme's own font.
std::optional<views::Font> font(SongFont songFont, double size, views::FontWeight weight);

// The finish to draw: a picture disc needs a cover and is never drawn in an accented widget.
RecordFinish shownFinish(const DeckCustomization::Options& options, const std::optional<QImage>& artwork,
                         views::WidgetRenderingMode mode);

// The face leaves out some of its track text or controls.
bool isTrimmed(const DeckCustomization::Options& options);

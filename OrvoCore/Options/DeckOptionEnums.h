#pragma once
// The choices of the deck options, stored by their raw values; the cases stand in the pickers' order.

#include "Json.h"

#include <QString>

#include <optional>

enum class LabelSize { small, standard, large };
ORVO_JSON_ENUM(LabelSize, {LabelSize::small, "small"}, {LabelSize::standard, "standard"}, {LabelSize::large, "large"});
// The paper label's radius on the 124-unit record canvas.
double radius(LabelSize size);
// The share of the tonearm's sweep used with this label (a large label ends the sweep earlier).
double armReach(LabelSize size);

enum class RecordFinish { pressing, classicBlack, clear, albumArt, pictureDisc };
ORVO_JSON_ENUM(RecordFinish, {RecordFinish::pressing, "pressing"}, {RecordFinish::classicBlack, "classicBlack"},
               {RecordFinish::clear, "clear"}, {RecordFinish::albumArt, "albumArt"}, {RecordFinish::pictureDisc, "pictureDisc"});
// The finish actually drawn: a picture disc without a cover is drawn plain black.
RecordFinish drawn(RecordFinish finish, bool hasArtwork);
// The radius of a picture disc's printed area.
double pictureDiscRadius(double recordRadius);

enum class TrackTextStyle { titleAndArtist, title, none };
ORVO_JSON_ENUM(TrackTextStyle, {TrackTextStyle::titleAndArtist, "titleAndArtist"}, {TrackTextStyle::title, "title"},
               {TrackTextStyle::none, "none"});

enum class SongFont { deck, own, serif, rounded, grotesk, condensed, mono };
ORVO_JSON_ENUM(SongFont, {SongFont::deck, "deck"}, {SongFont::own, "own"}, {SongFont::serif, "serif"}, {SongFont::rounded, "rounded"},
               {SongFont::grotesk, "grotesk"}, {SongFont::condensed, "condensed"}, {SongFont::mono, "mono"});
QString title(SongFont font);

enum class ArmShape { deck, straight, curved };
ORVO_JSON_ENUM(ArmShape, {ArmShape::deck, "deck"}, {ArmShape::straight, "straight"}, {ArmShape::curved, "curved"});
QString title(ArmShape shape);

enum class PlayerLayout { centred, fullWidth, backdrop };
ORVO_JSON_ENUM(PlayerLayout, {PlayerLayout::centred, "centred"}, {PlayerLayout::fullWidth, "fullWidth"},
               {PlayerLayout::backdrop, "backdrop"});
QString title(PlayerLayout layout);

enum class SleeveBackground { classic, graphite, navy, forest, oxblood, paper };
ORVO_JSON_ENUM(SleeveBackground, {SleeveBackground::classic, "classic"}, {SleeveBackground::graphite, "graphite"},
               {SleeveBackground::navy, "navy"}, {SleeveBackground::forest, "forest"}, {SleeveBackground::oxblood, "oxblood"},
               {SleeveBackground::paper, "paper"});
QString title(SleeveBackground background);

// `off` draws no etching; serials are still recorded.
enum class EtchStyle { scratched, stamped, gold, silver, faint, off };
ORVO_JSON_ENUM(EtchStyle, {EtchStyle::scratched, "scratched"}, {EtchStyle::stamped, "stamped"}, {EtchStyle::gold, "gold"},
               {EtchStyle::silver, "silver"}, {EtchStyle::faint, "faint"}, {EtchStyle::off, "off"});

enum class EtchContent { serialDate, name, message };
ORVO_JSON_ENUM(EtchContent, {EtchContent::serialDate, "serialDate"}, {EtchContent::name, "name"}, {EtchContent::message, "message"});

enum class WearTexture { realistic, subtle };
ORVO_JSON_ENUM(WearTexture, {WearTexture::realistic, "realistic"}, {WearTexture::subtle, "subtle"});

enum class ControlsStyle { all, playPause, off };
ORVO_JSON_ENUM(ControlsStyle, {ControlsStyle::all, "all"}, {ControlsStyle::playPause, "playPause"}, {ControlsStyle::off, "off"});

// Hardware details the user can take off the deck.
enum class DeckPart {
    speedKeys, buttons, power, knob, volume, switches, pitch, meter, lamp, cue,
    strobe, clamp, adapter, belt, plate, screws, hinges, jack, grille
};
ORVO_JSON_ENUM(DeckPart, {DeckPart::speedKeys, "speedKeys"}, {DeckPart::buttons, "buttons"}, {DeckPart::power, "power"},
               {DeckPart::knob, "knob"}, {DeckPart::volume, "volume"}, {DeckPart::switches, "switches"}, {DeckPart::pitch, "pitch"},
               {DeckPart::meter, "meter"}, {DeckPart::lamp, "lamp"}, {DeckPart::cue, "cue"}, {DeckPart::strobe, "strobe"},
               {DeckPart::clamp, "clamp"}, {DeckPart::adapter, "adapter"}, {DeckPart::belt, "belt"}, {DeckPart::plate, "plate"},
               {DeckPart::screws, "screws"}, {DeckPart::hinges, "hinges"}, {DeckPart::jack, "jack"}, {DeckPart::grille, "grille"});
QString title(DeckPart part);

// The nine built-in looks that are not themed decks; their raw values double as theme ids.
enum class ClassicLook { classic, colourField, sleeve, pictureDisc, player, frost, prism, nightglow, sorbet };
ORVO_JSON_ENUM(ClassicLook, {ClassicLook::classic, "classic"}, {ClassicLook::colourField, "colourField"},
               {ClassicLook::sleeve, "sleeve"}, {ClassicLook::pictureDisc, "pictureDisc"}, {ClassicLook::player, "player"},
               {ClassicLook::frost, "frost"}, {ClassicLook::prism, "prism"}, {ClassicLook::nightglow, "nightglow"},
               {ClassicLook::sorbet, "sorbet"});
// The look of a theme id; `classic` for no id or an id that is no look's raw value.
ClassicLook classicLook(const std::optional<QString>& themeID);
QString name(ClassicLook look);
// The look's background is a surface in the cover's colours.
bool hasAlbumSurface(ClassicLook look);
bool showsSleeve(ClassicLook look);
// The finish the look puts in place of `pressing`.
std::optional<RecordFinish> ownFinish(ClassicLook look);

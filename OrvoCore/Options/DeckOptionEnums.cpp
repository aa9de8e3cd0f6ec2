/*
 * Maps the stored option choices to drawing measures, picker labels and the traits of the classic
 * looks. The functions keep no state and depend on their arguments alone. The label texts are
 * separate from the raw values that are saved, so rewording one does not touch existing settings.
 * The label switches have no default case, which lets a compiler warn when a new enumerator lacks
 * its text; the return after each switch serves values outside the enum.
 */
#include "Options/DeckOptionEnums.h"

double radius(LabelSize size)
{
    switch (size) {
    case LabelSize::small: return 16;
    case LabelSize::standard: return 21;
    case LabelSize::large: return 25;
    }
    // The same radius as the standard label, so an unexpected value still gives a usable size.
    return 21;
}

// A large label leaves about 0.86 of the sweep, so the arm stops before reaching the paper; small
// and standard labels share the full sweep.
double armReach(LabelSize size) { return size == LabelSize::large ? 153.0 / 178.0 : 1.0; }

RecordFinish drawn(RecordFinish finish, bool hasArtwork)
{
    // Only the picture disc is replaced. An albumArt finish without a cover is passed through
    // unchanged, so its drawing code has to deal with the missing cover.
    return finish == RecordFinish::pictureDisc && !hasArtwork ? RecordFinish::classicBlack : finish;
}

// Scales with the record: a radius of 124 gives 119 and 62 gives 59.5, leaving the same proportion
// of rim at every size.
double pictureDiscRadius(double recordRadius) { return recordRadius * 119.0 / 124.0; }

QString title(SongFont font)
{
    switch (font) {
    // Two cases are easily confused: `deck` is the default and reads "Standard", while `own` is
    // the one labelled "Deck's own".
    case SongFont::deck: return QStringLiteral("Standard");
    case SongFont::own: return QStringLiteral("Deck's own");
    case SongFont::serif: return QStringLiteral("Serif");
    case SongFont::rounded: return QStringLiteral("Rounded");
    case SongFont::grotesk: return QStringLiteral("Grotesk");
    case SongFont::condensed: return QStringLiteral("Condensed");
    case SongFont::mono: return QStringLiteral("Mono");
    }
    return {};
}

QString title(ArmShape shape)
{
    switch (shape) {
    // Here `deck` means the shape that belongs to the deck, unlike the font case of the same name.
    case ArmShape::deck: return QStringLiteral("Deck default");
    case ArmShape::straight: return QStringLiteral("Straight");
    case ArmShape::curved: return QStringLiteral("Curved");
    }
    return {};
}

QString title(PlayerLayout layout)
{
    switch (layout) {
    // The label uses American spelling while the enumerator and the stored value stay `centred`;
    // renaming the stored value would orphan saved settings.
    case PlayerLayout::centred: return QStringLiteral("Centered");
    case PlayerLayout::fullWidth: return QStringLiteral("Full Width");
    case PlayerLayout::backdrop: return QStringLiteral("Cover Backdrop");
    }
    return {};
}

QString title(SleeveBackground background)
{
    switch (background) {
    case SleeveBackground::classic: return QStringLiteral("Classic");
    case SleeveBackground::graphite: return QStringLiteral("Graphite");
    case SleeveBackground::navy: return QStringLiteral("Navy");
    case SleeveBackground::forest: return QStringLiteral("Forest");
    case SleeveBackground::oxblood: return QStringLiteral("Oxblood");
    case SleeveBackground::paper: return QStringLiteral("Paper");
    }
    return {};
}

QString title(DeckPart part)
{
    switch (part) {
    case DeckPart::speedKeys: return QStringLiteral("Speed keys");
    case DeckPart::buttons: return QStringLiteral("Buttons");
    case DeckPart::power: return QStringLiteral("Power button");
    case DeckPart::knob: return QStringLiteral("Knob");
    case DeckPart::volume: return QStringLiteral("Volume wheel");
    case DeckPart::switches: return QStringLiteral("Switch");
    case DeckPart::pitch: return QStringLiteral("Pitch fader");
    case DeckPart::meter: return QStringLiteral("Meter");
    case DeckPart::lamp: return QStringLiteral("Lamp");
    case DeckPart::cue: return QStringLiteral("Cue lever");
    case DeckPart::strobe: return QStringLiteral("Strobe dots");
    // Listed with the other parts, though DeckCustomization::Options::hides() answers for it from
    // showsClamp and not from the hidden set.
    case DeckPart::clamp: return QStringLiteral("Record clamp");
    case DeckPart::adapter: return QStringLiteral("45 adapter");
    case DeckPart::belt: return QStringLiteral("Belt");
    case DeckPart::plate: return QStringLiteral("Badge plate");
    case DeckPart::screws: return QStringLiteral("Screws");
    case DeckPart::hinges: return QStringLiteral("Hinges");
    case DeckPart::jack: return QStringLiteral("Headphone socket");
    case DeckPart::grille: return QStringLiteral("Speaker grille");
    }
    return {};
}

ClassicLook classicLook(const std::optional<QString>& themeID)
{
    if (!themeID) return ClassicLook::classic;
    // An unknown id and the classic id give the same answer, so the result cannot tell whether an
    // id names a look. DeckCustomization::options() needs that difference and therefore parses the
    // id itself.
    return json::fromRawValue<ClassicLook>(*themeID).value_or(ClassicLook::classic);
}

QString name(ClassicLook look)
{
    switch (look) {
    case ClassicLook::classic: return QStringLiteral("Classic");
    case ClassicLook::colourField: return QStringLiteral("Color Field");
    case ClassicLook::sleeve: return QStringLiteral("Sleeve");
    case ClassicLook::pictureDisc: return QStringLiteral("Picture Disc");
    case ClassicLook::player: return QStringLiteral("Player");
    case ClassicLook::frost: return QStringLiteral("Frost");
    case ClassicLook::prism: return QStringLiteral("Prism");
    case ClassicLook::nightglow: return QStringLiteral("Nightglow");
    case ClassicLook::sorbet: return QStringLiteral("Sorbet");
    }
    return {};
}

bool hasAlbumSurface(ClassicLook look)
{
    // These are the same four looks that have a finish in ownFinish(), but the two lists are
    // separate, so a new look of this kind must be added to both.
    return look == ClassicLook::frost || look == ClassicLook::prism || look == ClassicLook::nightglow || look == ClassicLook::sorbet;
}

bool showsSleeve(ClassicLook look) { return look == ClassicLook::colourField || look == ClassicLook::sleeve; }

// Consulted by DeckCustomization::options(), which applies the answer only while the finish is
// still `pressing`. For example, frost turns `pressing` into `clear` but leaves a chosen
// `classicBlack` alone.
std::optional<RecordFinish> ownFinish(ClassicLook look)
{
    switch (look) {
    case ClassicLook::frost:
    case ClassicLook::prism: return RecordFinish::clear;
    case ClassicLook::nightglow:
    case ClassicLook::sorbet: return RecordFinish::albumArt;
    // This includes pictureDisc: its finish is set by theme id in DeckCustomization::options(),
    // together with its etching rule.
    default: return std::nullopt;
    }
}

/*
 * Settles three small questions for the record and face views from the deck options alone, keeping
 * no state: the font of a song-font choice, the finish really drawn, and whether a face is
 * trimmed.
 */
#include "Record/DeckEnvironment.h"

std::optional<views::Font> font(SongFont songFont, double size, views::FontWeight weight)
{
    using views::Font;
    switch (songFont) {
    case SongFont::deck:
    case SongFont::own: return std::nullopt;
    case SongFont::serif: return Font::system(size, weight, views::FontDesign::serif);
    case SongFont::rounded: return Font::system(size, weight, views::FontDesign::rounded);
    case SongFont::grotesk: return Font::custom(QStringLiteral("Avenir Next"), size).weight(weight);
    // The condensed face is set 15% larger and the monospaced one 12% smaller than asked: size 20
    // gives 23 and 17.6.
    case SongFont::condensed: return Font::custom(QStringLiteral("DIN Condensed"), 1.15 * size).weight(weight);
    case SongFont::mono: return Font::system(0.88 * size, weight, views::FontDesign::monospaced);
    }
    return std::nullopt;
}

RecordFinish shownFinish(const DeckCustomization::Options& options, const std::optional<QImage>& artwork,
                         views::WidgetRenderingMode mode)
{
    // A null image counts as no cover, just like an absent one.
    const bool hasCover = artwork && !artwork->isNull();
    return drawn(options.finish, hasCover && mode != views::WidgetRenderingMode::accented);
}

bool isTrimmed(const DeckCustomization::Options& options)
{
    return options.trackText != TrackTextStyle::titleAndArtist || options.controls != ControlsStyle::all;
}

/*
 * Chooses the words and type styles for the song text beside a deck. content settles which lines
 * appear, what is read out and whether the block is visible, from the host state, the track, the
 * resting scene and the last played song; the style methods then choose font, colour and limits
 * for each line. body joins the two into one stack, optionally on a card. The environment is read
 * afresh in each helper, so they agree only when given the same one.
 */
#include "Faces/TrackText.h"

#include "Record/DeckEnvironment.h"
#include "Surfaces/AlbumSurface.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <EnvironmentValues.h>
#include <TextView.h>

using namespace views;

namespace {

const QString notRunningTitle = QStringLiteral("Rudodor isn't running");
const QString notRunningPrompt = QStringLiteral("Click to open");
const QString notRunningLabel = QStringLiteral("Rudodor isn't running, click to open");
const QString notPlaying = QStringLiteral("Not playing");

}  // namespace

std::optional<Theme::Palette> TrackText::shownPalette(const Environment& env) const
{
    // Vibrant rendering replaces a theme's palette but never supplies one where there was none. An
    // empty result is how the style methods recognise text without a theme.
    if (themePalette && env[widgetRenderingMode] == WidgetRenderingMode::vibrant) return Theme::Palette::vibrant();
    return themePalette;
}

bool TrackText::centresText(const Environment& env) const
{
    return isTrimmed(env[deckOptions]) && env[columnStyle] == ColumnStyle::centred;
}

bool TrackText::isEnlarged(const Environment& env) const
{
    const DeckCustomization::Options& options = env[deckOptions];
    // Enlarging is for text that has room to itself: a title alone, or title and artist without
    // controls. The closed-gap column and the not-running message keep the normal size.
    if (!env[isHostRunning] || env[columnStyle] == ColumnStyle::closeGaps) return false;
    return options.trackText == TrackTextStyle::title
        || (options.trackText == TrackTextStyle::titleAndArtist && options.controls == ControlsStyle::off);
}

std::optional<QString> TrackText::lastPlayedLine(const Environment& env) const
{
    const LastPlayedOptions& lastOptions = env[lastPlayedOptions];
    // A last song is offered only while the host runs with no track loaded.
    if (!env[isHostRunning] || state.trackID || !lastOptions.showsSong) return std::nullopt;
    const RestingScene scene = env[restingScene].shown(state);
    // On a staged scene the line survives only if nothing stands beside the deck and the records
    // are not stacked, as when there is just something on the record.
    if (!scene.isPlain()) {
        if (scene.beside != RestingScene::Beside::none) return std::nullopt;
        if (lastOptions.stacksRecords(scene)) return std::nullopt;
    }
    const std::optional<LastPlayed>& song = env[lastPlayedSong];
    if (!song) return std::nullopt;
    return song->quietLine();
}

TrackText::Content TrackText::content(const Environment& env) const
{
    const DeckCustomization::Options& options = env[deckOptions];
    const bool running = env[isHostRunning];
    const std::optional<QString> lastLine = lastPlayedLine(env);
    const bool staged = !env[restingScene].shown(state).isPlain();
    const bool titleOnly = options.trackText == TrackTextStyle::title;

    Content c;
    // A staged scene with a last song drops the title, so the quiet line stands alone without "Not
    // playing" above it. On a plain scene both appear.
    if (!(staged && lastLine)) {
        if (!running) c.title = notRunningTitle;
        else if (state.trackID) c.title = state.title;
        else c.title = notPlaying;
    }
    if (lastLine) {
        c.second = lastLine;
        c.secondIsLastPlayed = true;
    } else if (!titleOnly) {
        c.second = running ? state.artist : notRunningPrompt;
    }

    // The label is set apart from the visible lines, so it names the state or song even when the
    // title is dropped or the artist line is off.
    if (!running) c.accessibilityLabel = notRunningLabel;
    else if (state.trackID) c.accessibilityLabel = state.title + QStringLiteral(", ") + state.artist;
    else if (lastLine) c.accessibilityLabel = *lastLine;
    else c.accessibilityLabel = notPlaying;

    // Hiding by opacity keeps the block's space in the layout, so its neighbours do not shift.
    if (staged && !lastLine) c.opacity = 0;
    else if (options.trackText == TrackTextStyle::none) c.opacity = 0;
    else c.opacity = env[showsSong] ? 1 : 0;
    return c;
}

TrackText::LineStyle TrackText::titleStyle(const Environment& env) const
{
    const std::optional<Theme::Palette> palette = shownPalette(env);
    const bool enlarged = isEnlarged(env);
    const SongFont songFont = env[deckOptions].songFont;
    // The theme's typeface counts only while the user keeps the deck's own song font.
    const std::optional<Theme::TrackFont> themeFont = songFont == SongFont::own ? font : std::nullopt;
    const std::optional<Font> override =
        ::font(songFont, palette ? (enlarged ? 19 : 15) : (enlarged ? 17 : 13), FontWeight::semibold);

    LineStyle s;
    if (override) s.font = *override;
    else if (palette && themeFont) s.font = Font::custom(themeFont->family, enlarged ? themeFont->titleSize * 19 / 15 : themeFont->titleSize).weight(themeFont->titleWeight);
    else if (palette) s.font = Font::system(enlarged ? 19 : 15, FontWeight::semibold);
    else s.font = enlarged ? Font::title2().weight(FontWeight::semibold) : Font::headline();
    // The theme's letter spacing suits its own typeface, so it is dropped when another font is in
    // use.
    s.tracking = palette && !override && themeFont ? themeFont->titleTracking : 0;
    s.color = palette ? palette->text : Color::primary();
    s.lineLimit = isOneLine ? 1 : (enlarged ? 3 : 2);
    // An enlarged title may shrink to 19 × 0.79, about 15 points, which is the normal title size.
    s.minimumScaleFactor = enlarged ? 0.79 : 0.8;
    return s;
}

TrackText::LineStyle TrackText::artistStyle(const Environment& env) const
{
    const std::optional<Theme::Palette> palette = shownPalette(env);
    const bool enlarged = isEnlarged(env);
    const SongFont songFont = env[deckOptions].songFont;
    const std::optional<Theme::TrackFont> themeFont = songFont == SongFont::own ? font : std::nullopt;
    const std::optional<Font> override =
        ::font(songFont, palette ? (enlarged ? 13.5 : 12) : (enlarged ? 13 : 11), FontWeight::regular);

    LineStyle s;
    if (override) s.font = *override;
    else if (palette && themeFont) s.font = Font::custom(themeFont->family, enlarged ? themeFont->artistSize * 13.5 / 12 : themeFont->artistSize).weight(themeFont->artistWeight);
    else if (palette) s.font = Font::system(enlarged ? 13.5 : 12);
    else s.font = enlarged ? Font::body() : Font::subheadline();
    // The system font on a themed deck is set slightly tight; a theme typeface brings its own
    // spacing.
    if (palette && !override) s.tracking = themeFont ? themeFont->artistTracking : -0.3;
    s.color = palette ? palette->secondaryText : env[secondaryInk];
    s.lineLimit = isOneLine ? 1 : 2;
    s.minimumScaleFactor = 0.8;
    return s;
}

TrackText::LineStyle TrackText::lastPlayedStyle(const Environment& env) const
{
    const std::optional<Theme::Palette> palette = shownPalette(env);
    const SongFont songFont = env[deckOptions].songFont;
    const std::optional<Theme::TrackFont> themeFont = songFont == SongFont::own ? font : std::nullopt;
    // One size for every case: this line ignores both the enlarged state and the one-line setting,
    // and keeps up to two lines.
    const std::optional<Font> override = ::font(songFont, palette ? 10.5 : 10, FontWeight::regular);

    LineStyle s;
    if (override) s.font = *override;
    else if (palette && themeFont) s.font = Font::custom(themeFont->family, 10.5).weight(themeFont->artistWeight);
    else if (palette) s.font = Font::system(10.5);
    else s.font = Font::caption();
    s.color = palette ? palette->secondaryText : env[secondaryInk];
    s.lineLimit = 2;
    s.minimumScaleFactor = 0.8;
    s.opacity = 0.85;
    return s;
}

View TrackText::body(const Environment& env) const
{
    const Content c = content(env);
    const std::optional<Theme::Palette> palette = shownPalette(env);
    const bool centred = centresText(env);

    auto line = [](const QString& text, const LineStyle& style) {
        return Text(text)
            .font(style.font)
            .tracking(style.tracking)
            .foregroundColor(style.color)
            .lineLimit(style.lineLimit)
            .minimumScaleFactor(style.minimumScaleFactor)
            .opacity(style.opacity);
    };
    std::vector<View> lines;
    if (c.title) lines.push_back(line(*c.title, titleStyle(env)));
    if (c.second) lines.push_back(line(*c.second, c.secondIsLastPlayed ? lastPlayedStyle(env) : artistStyle(env)));

    View block = VStack(centred ? HorizontalAlignment::center() : HorizontalAlignment::leading(), palette ? 1.5 : 2.0,
                        std::move(lines))
                     .multilineTextAlignment(centred ? TextAlignment::center : TextAlignment::leading);
    if (card && env[widgetRenderingMode] != WidgetRenderingMode::vibrant) {
        // The stretch comes before the padding and background, so the card spans the width offered
        // to it and not just the length of the words. Vibrant rendering goes without a card.
        block = block.frame(FlexFrame().maxWidth(infinity).alignment(centred ? Alignment::center() : Alignment::leading()))
                    .padding(EdgeInsets{6, 0, 6, 7})
                    .background(card->background(EdgeInsets{6, 7, 6, 7}), Alignment::center());
    }
    // The separate lines are ignored by accessibility and the block speaks as one element with the
    // label from content.
    return block.accessibilityElement(AccessibilityChildBehavior::ignore)
        .accessibilityLabel(c.accessibilityLabel)
        .opacity(c.opacity);
}

std::optional<QString> spokenSong(const PlayerState& state)
{
    if (!state.trackID) return std::nullopt;
    // Without an artist the title stands alone, which avoids a trailing " by ".
    if (state.artist.isEmpty()) return state.title;
    return state.title + QStringLiteral(" by ") + state.artist;
}

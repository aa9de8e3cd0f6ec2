#include "Deck/DeckEnvironment.h"
#include "Faces/ClassicFace.h"
#include "Faces/NotesPalette.h"
#include "Faces/ProgressBar.h"
#include "LargeFaces/PlayerLargeLayouts.h"
#include "LargeFaces/PlayerLargeParts.h"

#include <Color.h>
#include <TextView.h>

using namespace views;
using namespace playerLarge;

namespace {

enum class Variant { leading, centred };

// None when the options hide the song text: then its padding takes no room either.
std::optional<View> songBlock(const PlayerState& state, Variant variant, const Environment& env)
{
    const DeckCustomization::Options& options = env[deckOptions];
    if (options.trackText == TrackTextStyle::none) return std::nullopt;
    if (!showsSongStack(env, state)) return fallbackText(state);

    const bool leading = variant == Variant::leading;
    std::vector<View> lines;
    lines.push_back(Text(state.title)
                        .font(leading ? songFont(env, 30, FontWeight::bold) : songFont(env, 15, FontWeight::semibold))
                        .foregroundStyle(Color::primary())
                        .lineLimit(leading ? 2 : 1));
    if (options.trackText == TrackTextStyle::titleAndArtist) {
        lines.push_back(Text(state.artist)
                            .font(songFont(env, leading ? 19 : 13, FontWeight::regular))
                            .foregroundStyle(Color::secondary())
                            .lineLimit(1));
        // The album line has room only beside the cover.
        if (leading) {
            if (const auto line = trackLine(state, std::nullopt, std::nullopt)) {
                lines.push_back(Text(*line)
                                    .font(songFont(env, 14, FontWeight::regular))
                                    .foregroundStyle(Color::secondary())
                                    .lineLimit(1)
                                    .padding(Edges::top, 4));
            }
        }
    }
    const HorizontalAlignment alignment = leading ? HorizontalAlignment::leading() : HorizontalAlignment::center();
    return VStack(alignment, leading ? 4 : 2, std::move(lines))
        .multilineTextAlignment(leading ? TextAlignment::leading : TextAlignment::center)
        .frame(FlexFrame().maxWidth(infinity).alignment(Alignment{alignment, VerticalAlignment::center()}))
        .accessibilityElement(AccessibilityChildBehavior::combine);
}

// The row is drawn larger than it lays out; the padding gives the drawing its room.
View controlsBlock(const View& controls, double scale, double width)
{
    return controls.scaleEffect(scale).padding(Edges::vertical, (scale - 1) * 13).frame(width, std::nullopt);
}

}  // namespace

PlayerLargeGeometry PlayerLargeCentred::geometry(QSizeF frame)
{
    const double w = frame.width();
    const double h = frame.height();
    if (!isWide(frame)) return {false, length(w - 40), std::nullopt};
    const double s = length(h - 40);
    return {true, length(w - s - 68), s};
}

View PlayerLargeCentred::body(const Environment& env) const
{
    const View cover = View(PlayerCover{state, artwork}).accessibilityHidden(true).overlay(recordTapLayer(recordTap));
    const bool hasControls = env[deckOptions].controls != ControlsStyle::off;
    return GeometryReader([=, *this](const GeometryProxy& proxy) -> View {
        const QSizeF size = proxy.size;
        if (isEmpty(size)) return View();
        const PlayerLargeGeometry g = geometry(size);
        const double c = g.column;
        const View bar = View(ProgressBar{state, std::nullopt, c, ProgressBar::Style::full});

        if (!g.isWide) {
            std::vector<View> rows{cover.frame(FlexFrame().maxWidth(infinity).maxHeight(infinity))};
            if (const auto song = songBlock(state, Variant::centred, env)) {
                rows.push_back(song->frame(c, std::nullopt).padding(Edges::top, 14));
            }
            rows.push_back(bar.padding(Edges::top, 12));
            if (hasControls) rows.push_back(controlsBlock(controls, 1.25, c).padding(Edges::top, 6));
            return VStack(HorizontalAlignment::center(), 0, std::move(rows))
                .padding(Edges::horizontal, 20)
                .padding(Edges::top, 18)
                .padding(Edges::bottom, 14)
                .frame(size.width(), size.height());
        }

        const double s = *g.coverSide;
        std::vector<View> column;
        if (const auto song = songBlock(state, Variant::leading, env)) column.push_back(song->padding(Edges::bottom, 26));
        column.push_back(bar);
        if (hasControls) column.push_back(controlsBlock(controls, 1.7, c).padding(Edges::top, 10));
        return HStack(VerticalAlignment::center(), 28,
                      {cover.frame(s, s),
                       VStack(HorizontalAlignment::leading(), 0, std::move(column)).frame(c, s, Alignment::leading())})
            .padding(20)
            .frame(size.width(), size.height());
    });
}

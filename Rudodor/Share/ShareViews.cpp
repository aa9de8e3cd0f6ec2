/*
 * Builds the deck and the card around it as view trees, with positions and sizes taken from the
 * share format. ShareDeck picks the themed or classic face, lays it out at one fixed size, scales
 * it to the size asked for and sets the environment its parts read. ShareCardView stacks a
 * backdrop, a plate, that deck and an optional caption. Neither loads anything: all they draw
 * comes from the content and state they were given.
 */
#include "ShareViews.h"

#include "Arm/TonearmMotion.h"
#include "Faces/ClassicFace.h"
#include "Faces/ControlsRow.h"
#include "Faces/FaceBackgrounds.h"
#include "Faces/ProgressBar.h"
#include "Faces/ThemedFace.h"
#include "Record/DeckEnvironment.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <Color.h>
#include <EnvironmentValues.h>
#include <ImageView.h>
#include <Shape.h>
#include <TextView.h>

using namespace views;

namespace {

// The controls are drawn as the deck shows them; on a share they do nothing.
ControlWrap unchanged()
{
    return [](PlaybackControl, const View& face) { return face; };
}

// In points of the unscaled layout; whatever must match the deck's corners at another size has to
// scale it.
constexpr double deckCornerRadius = 27.5;

}  // namespace

QSizeF ShareDeck::layoutSize()
{
    static const QSizeF size = deckFrame(ShareFormat::image).size();
    return size;
}

View ShareDeck::body(const Environment&) const
{
    const QSizeF layout = layoutSize();
    View face;
    if (content.theme) {
        face = View(ThemedFace(*content.theme, state, content.artwork, View(ControlsRow{content.theme->palette, state, unchanged()})))
                   .background(View(WidgetBackground{content.theme}));
    } else {
        face = View(ClassicFace(state, content.artwork, View(ControlsRow{std::nullopt, state, unchanged()})))
                   .padding(20)
                   .background(View(ClassicBackground{content.artwork}))
                   .environment(classicLookKey, content.classicLook);
    }
    // The width alone sets the scale, so `size` should have the layout's proportions. A deck twice
    // as wide as the layout is drawn at scale 2 in both directions.
    const double scale = size.width() / layout.width();
    // Progress is drawn for the moment it was recorded, not for the time of rendering, so the same
    // content gives the same bar whenever it is exported.
    const std::optional<Date> progressDate = state.progress ? std::optional<Date>(state.progress->date) : std::nullopt;
    // The order matters: the face is laid out and clipped at the layout size, then scaled from its
    // top left corner, and only then framed at the final size. Framing it at the final size first
    // would lay the face out anew instead of enlarging it.
    return face.frame(layout.width(), layout.height())
        .clipShape(RoundedRectangle(deckCornerRadius, RoundedCornerStyle::continuous), FillStyle{.antialiased = true})
        .scaleEffect(scale, scale, UnitPoint::topLeading())
        .frame(size.width(), size.height(), Alignment::topLeading())
        .environment(deckOptions, content.options)
        .environment(artworkColors, content.artworkColors)
        .environment(slipmat, content.slipmat ? std::optional<SlipmatImage>(SlipmatImage{*content.slipmat}) : std::nullopt)
        .environment(movesProgressLive, false)
        .environment(timelineDate, progressDate)
        .environment(colorScheme, ColorScheme::dark);
}

View ShareCardView::body(const Environment&) const
{
    const QSizeF canvasSize = canvas(format);
    const QRectF deck = deckFrame(format);
    const QRectF caption = captionFrame(format);

    // The cover, else the theme's backdrop, else the flat colour alone.
    std::optional<QImage> picture = content.artwork;
    if (!picture && content.theme) picture = content.theme->backdrop();
    std::vector<View> backdrop{View(Color::white(0.08))};
    if (picture) {
        // The picture is cropped to the canvas before it is blurred, and the black at 40 % darkens
        // it behind the white caption.
        backdrop.push_back(View(Image(*picture, 1).resizable())
                               .scaledToFill()
                               .frame(canvasSize.width(), canvasSize.height())
                               .clipped()
                               .blur(50, true)
                               .overlay(View(Color::black().opacity(0.4))));
    }

    // The deck is clipped before it is scaled, so its corners grow with it; the plate has to work
    // out the same radius. For a deck twice the layout's width that is 27.5 * 2 = 55.
    const View plate = RoundedRectangle(deck.width() * deckCornerRadius / ShareDeck::layoutSize().width(), RoundedCornerStyle::continuous)
                           .fill(Color::black())
                           .shadow(Color::black().opacity(0.5), 30, 0, 16)
                           .frame(deck.width(), deck.height())
                           .offset(deck.topLeft());

    // Drawn from back to front. The plate and the deck share one offset, so the plate is hidden
    // behind the deck except for its shadow.
    std::vector<View> layers{
        ZStack(std::move(backdrop)).frame(canvasSize.width(), canvasSize.height()),
        plate,
        View(ShareDeck{content, content.state, deck.size()}).offset(deck.topLeft()),
    };

    // Without track text the caption is left out and the deck stays where it is, since its place
    // comes from the format alone.
    if (content.options.trackText != TrackTextStyle::none) {
        std::vector<View> lines{Text(content.state.title).font(Font::system(titleSize(format), FontWeight::bold)).lineLimit(2)};
        if (content.options.trackText == TrackTextStyle::titleAndArtist) {
            lines.push_back(Text(content.state.artist)
                                .font(Font::system(artistSize(format), FontWeight::medium))
                                .foregroundColor(Color::white(1, 0.7))
                                .lineLimit(1));
        }
        // Aligned to the top of its frame, so a title of one line starts at the same height as one
        // of two.
        layers.push_back(VStack(HorizontalAlignment::center(), isStory(format) ? 12 : 8, std::move(lines))
                             .multilineTextAlignment(TextAlignment::center)
                             .foregroundColor(Color::white())
                             .frame(caption.width(), caption.height(), Alignment::top())
                             .offset(caption.topLeft()));
    }

    return ZStack(Alignment::topLeading(), std::move(layers))
        .frame(canvasSize.width(), canvasSize.height(), Alignment::topLeading())
        .clipped()
        .environment(colorScheme, ColorScheme::dark);
}

/*
 * Lays out the deck and, beside it, a column of song text, controls and progress bar. The face
 * settles the look once and puts it back into the environment, where ClassicDeck reads it to pick
 * a record, a sleeve or a square cover. State and artwork are handed down unchanged, while the
 * host's controls and tap view arrive already built and are only placed here.
 */
#include "Faces/ClassicFace.h"

#include "Deck/DeckEnvironment.h"
#include "Deck/DesignCanvas.h"
#include "Faces/FaceBackgrounds.h"
#include "Faces/FaceEnvironment.h"
#include "Faces/ProgressBar.h"
#include "Faces/Sleeve.h"
#include "Faces/TrackText.h"
#include "Record/RecordView.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <Color.h>
#include <EnvironmentValues.h>
#include <ImageView.h>
#include <Shape.h>
#include <Text/Font.h>

using namespace views;

ClassicFace::ClassicFace(PlayerState state, std::optional<QImage> artwork, View controls, View recordTap)
    : state(std::move(state)), artwork(std::move(artwork)), controls(std::move(controls)), recordTap(std::move(recordTap))
{
}

ClassicLook ClassicFace::deckLook(ClassicLook look, bool showsSong)
{
    return showsSong || hasAlbumSurface(look) ? look : ClassicLook::classic;
}

View ClassicFace::body(const Environment& env) const
{
    const DeckCustomization::Options& options = env[deckOptions];
    const ClassicLook look = deckLook(env[classicLookKey], env[showsSong]);
    // The deck drawing is hidden from accessibility before the overlay goes on, so the host's tap
    // view is not hidden with it. The tap shape follows the settled look rather than the one in
    // the environment.
    const View deck = View(ClassicDeck{state, artwork})
                          .environment(classicLookKey, look)
                          .accessibilityHidden(true)
                          .overlay(showsSleeve(look) ? recordTap.contentShape(Rectangle()) : recordTap.contentShape(Circle()));

    // The column goes, progress bar included, only when all three conditions hold. With text and
    // controls off but a resting scene that is not plain, the bar still stands beside the deck.
    const bool deckAlone = options.trackText == TrackTextStyle::none && options.controls == ControlsStyle::off &&
                           env[restingScene].resolved(RestingDeck::classic).isPlain();
    View arrangement;
    if (deckAlone) {
        arrangement = deck.frame(FlexFrame{}.maxWidth(infinity));
    } else {
        const bool centred = isTrimmed(options) && env[columnStyle] == ColumnStyle::centred;
        // The alignment is used twice: the stack lines its items up with each other, and the
        // widened frame places the stack as a whole.
        const HorizontalAlignment alignment = centred ? HorizontalAlignment::center() : HorizontalAlignment::leading();
        std::vector<View> items;
        if (options.trackText != TrackTextStyle::none && env[showsSong]) {
            items.push_back(View(TrackText{state, std::nullopt, false, std::nullopt, std::nullopt}));
        }
        if (options.controls != ControlsStyle::off) items.push_back(controls);
        items.push_back(View(ProgressBar{state, std::nullopt, 136, ProgressBar::Style::full}));
        const DeckLayer layer = env[deckLayer];
        // On other layers the column turns transparent instead of being left out, so the deck
        // keeps its place from layer to layer.
        const View column = VStack(alignment, 10, std::move(items))
                                .frame(FlexFrame{}.maxWidth(infinity).alignment(Alignment{alignment, VerticalAlignment::center()}))
                                .opacity(layer == DeckLayer::all || layer == DeckLayer::top ? 1 : 0);
        arrangement = HStack(VerticalAlignment::center(), 16, {deck, column});
    }
    // The face never mirrors, whatever the user's language.
    return classicBackgroundInk(arrangement.environment(layoutDirection, LayoutDirection::leftToRight), artwork.has_value());
}

ClassicDeck::Kind ClassicDeck::kind(ClassicLook look, WidgetRenderingMode mode)
{
    // The rendering mode is tested first, so outside full colour even a sleeve or player look
    // draws a record.
    if (mode != WidgetRenderingMode::fullColor) return Kind::record;
    if (showsSleeve(look)) return Kind::sleeve;
    if (look == ClassicLook::player) return Kind::playerCover;
    return Kind::record;
}

View ClassicDeck::body(const Environment& env) const
{
    switch (kind(env[classicLookKey], env[widgetRenderingMode])) {
    case Kind::sleeve: return View(SleeveDeck{state, artwork});
    case Kind::playerCover: return View(PlayerCover{state, artwork});
    case Kind::record: break;
    }
    return View(RecordView{state, artwork});
}

bool PlayerCover::showsCover(const PlayerState& state, bool hasImage, bool showsLastCover)
{
    // With a song loaded, its own artwork flag decides and the last-cover option has no say. With
    // no song, a remaining image shows only if that option is on. Without an image the answer is
    // false in either case.
    return hasImage && (state.hasArtwork() || (!state.trackID && showsLastCover));
}

View PlayerCover::body(const Environment& env) const
{
    const bool cover = showsCover(state, artwork.has_value(), env[lastPlayedOptions].showsCover);
    const std::optional<QImage> image = cover ? artwork : std::nullopt;
    const bool loaded = state.trackID.has_value();
    return GeometryReader([image, loaded](const GeometryProxy& proxy) {
               const double w = proxy.size.width();
               const double h = proxy.size.height();
               // The sizes below are shares of the shorter side: at 100 points the note is 30, the
               // corner radius 7 and the shadow 6, dropped by 3.
               const double s = std::min(w, h);
               const View face =
                   image ? View(Image(*image).resizable().interpolation(ImageInterpolation::high).aspectRatio(std::nullopt, ContentMode::fill))
                         : View(Rectangle().fill(Color::tertiaryFill()))
                               .overlay(Image::systemName(QStringLiteral("music.note"))
                                            .font(Font::system(0.3 * s))
                                            .foregroundStyle(ShapeStyle(Color::secondary())));
               return face.frame(s, s)
                   .clipShape(RoundedRectangle(0.07 * s, RoundedCornerStyle::continuous))
                   .shadow(Color::black().opacity(0.35), 0.06 * s, 0, 0.03 * s)
                   .opacity(loaded ? 1 : 0.6)
                   .frame(w, h);
           })
        .aspectRatio(1, ContentMode::fit);
}

/*
 * Chooses what is painted behind a face and the colour scheme to draw on it. ClassicBackground and
 * classicBackgroundInk both read the look, mode and options from the environment and ask
 * classicSurface, so the picture and its ink agree; the player look's blurred cover is handled
 * ahead of that call in both. When no surface applies, the background becomes a WidgetBackground
 * without a theme and the ink leaves the colour scheme as it was.
 */
#include "Faces/FaceBackgrounds.h"

#include "Deck/DeckEnvironment.h"
#include "Faces/MutedTone.h"
#include "Record/DeckEnvironment.h"
#include "Surfaces/AlbumSurface.h"

#include <ImageView.h>
#include <Shape.h>

using namespace views;

namespace {

// Takes red, green and blue from the high byte down: 0x3D3F43 gives 61, 63, 67.
Color hex(std::uint32_t c)
{
    return Color::rgb255(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF));
}

View topLeadingLight(double opacity)
{
    return RadialGradient{Gradient{Color::white().opacity(opacity), Color::clear()}, GradientPoint(UnitPoint::topLeading()), 0, 190};
}

}  // namespace

View WidgetBackground::body(const Environment& env) const
{
    // Tested before the theme, so vibrant rendering drops a theme's backdrop too.
    if (env[widgetRenderingMode] == WidgetRenderingMode::vibrant) return Color::clear();
    // A theme whose backdrop cannot be had falls through to the neutral backgrounds below.
    if (theme) {
        if (const auto backdrop = theme->backdrop())
            return Image(*backdrop).resizable(ImageResizingMode::stretch).aspectRatio(std::nullopt, ContentMode::fill).accessibilityHidden(true);
    }
    if (env[colorScheme] == ColorScheme::light)
        return LinearGradient{Gradient{Color::rgb(0.933, 0.949, 0.969), Color::rgb(0.812, 0.847, 0.890)}, UnitPoint::top(),
                              UnitPoint::bottom()};
    return Rectangle().fill(Color::tertiaryFill());
}

std::optional<SleevePaper> sleevePaper(SleeveBackground background)
{
    switch (background) {
    case SleeveBackground::classic: return std::nullopt;
    case SleeveBackground::graphite: return SleevePaper{hex(0x3D3F43), hex(0x26272A), ColorScheme::dark};
    case SleeveBackground::navy: return SleevePaper{hex(0x22304F), hex(0x141C30), ColorScheme::dark};
    case SleeveBackground::forest: return SleevePaper{hex(0x26392E), hex(0x16231B), ColorScheme::dark};
    case SleeveBackground::oxblood: return SleevePaper{hex(0x4D1C25), hex(0x2E1016), ColorScheme::dark};
    case SleeveBackground::paper: return SleevePaper{hex(0xF4F0E6), hex(0xDCD6CA), ColorScheme::light};
    }
    // Reached only by a value that matches no enumerator.
    return std::nullopt;
}

// Picks by look, and only in full colour. The cover's image is passed on to album surfaces alone
// and never affects the ink, which lets a caller that wants just the ink leave it out.
std::optional<ClassicSurface> classicSurface(ClassicLook look, WidgetRenderingMode mode, const std::vector<ArtworkColor>& colors,
                                             const DeckCustomization::Options& options, const std::optional<QImage>& artwork)
{
    if (mode != WidgetRenderingMode::fullColor) return std::nullopt;
    if (hasAlbumSurface(look)) {
        // The ink is fixed by the look here, not worked out from the cover's colours.
        const bool dark = look == ClassicLook::prism || look == ClassicLook::nightglow;
        return ClassicSurface{View(AlbumSurface{look, colors, artwork}), dark ? ColorScheme::dark : ColorScheme::light};
    }
    if (look == ClassicLook::colourField) {
        // A colour field needs a cover colour and uses the first one for both gradient and ink;
        // without one the caller falls back.
        if (colors.empty()) return std::nullopt;
        const ArtworkColor& c = colors.front();
        return ClassicSurface{mutedGradient(c.red, c.green, c.blue),
                              isLightTone(c.red, c.green, c.blue) ? ColorScheme::light : ColorScheme::dark};
    }
    if (look == ClassicLook::sleeve) {
        const auto paper = sleevePaper(options.sleeveBackground);
        if (!paper) return std::nullopt;
        const View view = View(LinearGradient{Gradient{paper->top, paper->bottom}, UnitPoint::topLeading(), UnitPoint::bottomTrailing()})
                              .overlay(topLeadingLight(0.06));
        return ClassicSurface{view, paper->ink};
    }
    return std::nullopt;
}

View ClassicBackground::body(const Environment& env) const
{
    const ClassicLook look = env[classicLookKey];
    const WidgetRenderingMode mode = env[widgetRenderingMode];
    // Artwork is required as well as the look; otherwise the choice passes to classicSurface.
    if (look == ClassicLook::player && mode == WidgetRenderingMode::fullColor && artwork) {
        // The half-black layer over the blurred cover is what makes the dark scheme's ink,
        // returned for this case by classicBackgroundInk, fit.
        return Color::clear()
            .overlay(Image(*artwork).resizable(ImageResizingMode::stretch).aspectRatio(std::nullopt, ContentMode::fill).blur(36, true))
            .overlay(Color::black().opacity(0.5))
            .clipped();
    }
    // Without artwork the colours stay empty even if the environment holds some, so a colour field
    // then has no surface.
    const std::vector<ArtworkColor> colors = artwork ? env[artworkColors] : std::vector<ArtworkColor>{};
    if (auto surface = classicSurface(look, mode, colors, env[deckOptions], artwork)) return surface->view;
    return WidgetBackground{std::nullopt};
}

// The tests follow the order of ClassicBackground::body. Change the two together, or a face may be
// drawn in ink meant for another background.
std::optional<ColorScheme> classicBackgroundInk(const Environment& env, bool hasArtwork)
{
    const ClassicLook look = env[classicLookKey];
    const WidgetRenderingMode mode = env[widgetRenderingMode];
    if (look == ClassicLook::player && hasArtwork && mode == WidgetRenderingMode::fullColor) return ColorScheme::dark;
    const std::vector<ArtworkColor> colors = hasArtwork ? env[artworkColors] : std::vector<ArtworkColor>{};
    // Only the ink is wanted: the surface is chosen without its image.
    if (auto surface = classicSurface(look, mode, colors, env[deckOptions], std::nullopt)) return surface->ink;
    return std::nullopt;
}

// The ink is decided from the environment that reaches the face, and overrides the colour scheme
// only for what is inside it.
View classicBackgroundInk(const View& face, bool hasArtwork)
{
    return face.transformEnvironment([hasArtwork](const Environment& env) {
        const auto ink = classicBackgroundInk(env, hasArtwork);
        if (!ink) return env;
        Environment out = env.setting(colorScheme, *ink);
        // Album surfaces also get their own secondary ink, black at 0.6 or white at 0.78; other
        // looks keep the one they inherit.
        if (hasAlbumSurface(env[classicLookKey]) && env[widgetRenderingMode] == WidgetRenderingMode::fullColor)
            out.set(secondaryInk, *ink == ColorScheme::light ? Color::black().opacity(0.6) : Color::white().opacity(0.78));
        return out;
    });
}

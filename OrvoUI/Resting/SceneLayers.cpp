/*
 * Stacks an idle deck with its scene, back to front: background, deck content, lighting and props,
 * then the grade, then the warm shade. `classicResting` settles which scene a classic face gets,
 * passes it to `sceneLayers` without a theme, and lays the prop's tap area over the result. The
 * overlay is used twice, first without its grade and then for the grade, so that still life can
 * grey the deck in between.
 */
#include "Resting/SceneLayers.h"

#include "Deck/DeckEnvironment.h"
#include "Deck/DesignCanvas.h"
#include "Faces/FaceBackgrounds.h"
#include "Resting/RestingOverlay.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <EnvironmentValues.h>
#include <Shape.h>

using namespace views;

namespace {

View overlayLayer(const RestingScene& scene, const std::optional<Theme>& theme, const std::optional<QImage>& artwork,
                  const RestingLayout& layout, bool drawsGrade)
{
    const std::optional<Theme::Palette> palette = theme ? std::optional(theme->palette) : std::nullopt;
    return View(CanvasScaler(View(RestingOverlay{scene, palette, artwork, layout, drawsGrade})))
        .allowsHitTesting(false)
        .accessibilityHidden(true);
}

}  // namespace

View sceneLayers(const View& content, const RestingScene& scene, const std::optional<Theme>& theme,
                 const std::optional<QImage>& artwork, const RestingLayout& layout)
{
    if (scene.isPlain()) return content;
    return EnvironmentReader([=](const Environment& env) {
        const std::optional<PaletteColors> palette = theme ? std::optional(restingColors(theme->palette)) : std::nullopt;
        View background = theme || env[colorScheme] == ColorScheme::light ? View(WidgetBackground{theme}) : View();
        // The props and lighting belong to `deck`, so the still-life treatment below greys them
        // along with the content.
        const View deck = ZStack({ZStack({background, content.environment(restingPalette, palette)}),
                                  overlayLayer(scene, theme, artwork, layout, false)});
        View deckPart = deck;
        if (scene.grade == RestingScene::Grade::stillLife && theme) {
            // Everything greys but the label, which a second copy shows through a label-shaped mask.
            const View labelMask = CanvasScaler(
                ZStack(Alignment::topLeading(),
                       {RoundedRectangle(layout.labelCornerRadius, RoundedCornerStyle::continuous)
                            .frame(layout.label.width(), layout.label.height())
                            .position(layout.label.center())})
                    .frame(356, 170, Alignment::topLeading()));
            // The multiply lowers the whites and the added colour lifts the blacks: in red, 1
            // becomes 0.9 + 0.04 = 0.94 and 0 becomes 0.04. The coloured copy on top is there for
            // looks alone, so it takes no taps and is hidden from accessibility; otherwise the
            // deck's controls would be present twice.
            deckPart = ZStack({deck.grayscale(1)
                                   .colorMultiply(Color::rgb(0.9, 0.9, 0.92))
                                   .overlay(Color::rgb(0.04, 0.04, 0.05).blendMode(BlendMode::plusLighter)),
                               deck.mask(labelMask).allowsHitTesting(false).accessibilityHidden(true)});
        }
        std::vector<View> layers{deckPart};
        if (scene.grade != RestingScene::Grade::none) layers.push_back(overlayLayer(scene, theme, artwork, layout, true));
        layers.push_back(Color::rgb(36 / 255.0, 23 / 255.0, 12 / 255.0)
                             .opacity(scene.shade(env[lastPlayedOptions].brightness))
                             .allowsHitTesting(false));
        // Grouping keeps the blend modes inside the stack, so they don't mix with whatever the
        // host draws behind it.
        return ZStack(std::move(layers)).compositingGroup();
    });
}

View classicResting(const View& content, const PlayerState& state, const std::optional<QImage>& artwork, const View& propTap)
{
    return EnvironmentReader([=](const Environment& env) {
        RestingScene scene = env[restingScene].resolved(RestingDeck::classic);
        const ClassicLook look = env[classicLookKey];
        // The face already shows the album beside the record.
        if (scene.beside == RestingScene::Beside::jacket && env[showsSong] &&
            env[widgetRenderingMode] == WidgetRenderingMode::fullColor && (showsSleeve(look) || look == ClassicLook::player))
            scene.beside = RestingScene::Beside::none;
        // The face receives `scene`, the choice before the player state is applied, while the
        // layers around it are built from `shown`, the choice for this state.
        const RestingScene shown = scene.shown(state);
        const View face = content.environment(restingScene, scene);
        // The small widget gets no layers or tap area, but its face can still read the scene from
        // the environment.
        if (env[isSmallWidget]) return face;
        View staged = sceneLayers(face, shown, std::nullopt, artwork, RestingLayout::classic());
        const auto area = shown.propArea();
        if (!area) return staged;
        // The tap area goes over the finished stack, since the scene's own layers let taps
        // through. It is placed in the 356 × 170 canvas and scaled with it, which keeps it on the
        // drawn prop.
        const View tap = CanvasScaler(ZStack(Alignment::topLeading(),
                                             {Color::clear(), propTap.frame(area->width(), area->height())
                                                                  .contentShape(Rectangle())
                                                                  .position(area->center())})
                                          .frame(356, 170));
        return staged.overlay(tap);
    });
}

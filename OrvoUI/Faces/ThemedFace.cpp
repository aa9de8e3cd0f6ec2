/*
 * Composes the medium face in canvas coordinates, from the deck outward. body fits the resting
 * scene to the kind of deck, has deckContent draw the deck with its text column, lets sceneLayers
 * stage the props around it, and puts the tap layer on top. A cassette theme hands text and
 * controls to CassetteFace, while a turntable gets the column built here. Two forms of the scene
 * are in play: the deck receives the resolved one through the environment, and the staging and tap
 * layers use the one already narrowed by the player state.
 */
#include "Faces/ThemedFace.h"

#include "Deck/DeckEnvironment.h"
#include "Deck/DesignCanvas.h"
#include "Deck/ThemedDeck.h"
#include "Deck/VibrantDeck.h"
#include "Faces/CassetteFace.h"
#include "Faces/FaceEnvironment.h"
#include "Faces/ProgressBar.h"
#include "Faces/TrackText.h"
#include "Record/LiveRecord.h"
#include "Resting/RestingLayout.h"
#include "Resting/SceneLayers.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <Color.h>
#include <EnvironmentValues.h>
#include <Shape.h>

using namespace views;

namespace {

constexpr double columnTop = 20;
constexpr double columnHeight = 136;

bool drawsTopLayers(DeckLayer layer) { return layer == DeckLayer::all || layer == DeckLayer::top; }

}  // namespace

ThemedFace::ThemedFace(Theme theme, PlayerState state, std::optional<QImage> artwork, View controls, View recordTap)
    : theme(std::move(theme)), state(std::move(state)), artwork(std::move(artwork)), controls(std::move(controls)),
      recordTap(std::move(recordTap))
{
}

double ThemedFace::textOrigin(const Theme& theme) { return theme.textX(); }

// With text starting at 170 the column is 171 wide, or 174 with a song card.
double ThemedFace::columnWidth(const Theme& theme) { return 356 - textOrigin(theme) - (theme.songCard ? 12 : 15); }

// The 132 limit holds until the text starts beyond 202; from 220, for example, the row is 356 -
// 220 - 22 = 114 wide.
double ThemedFace::rowWidth(const Theme& theme) { return std::min(356 - textOrigin(theme) - 22, 132.0); }

QRectF ThemedFace::tapRect(const Theme& theme)
{
    const CassetteLayout* cassette = theme.layout.asCassette();
    if (!cassette) return recordRect;
    QRectF r = cassette->art;
    const double side = cassette->reelSize;
    // Reel points are centres, so each becomes a square around its point: a reel of size 30 at
    // (60, 80) adds (45, 65, 30, 30). The result is one bounding rectangle, including any gap
    // between art and reels.
    for (const QPointF& reel : cassette->reels) r = r.united(QRectF(reel.x() - side / 2, reel.y() - side / 2, side, side));
    return r;
}

View ThemedFace::body(const Environment& env) const
{
    const RestingDeck deckKind = theme.layout.isCassette() ? RestingDeck::cassette : RestingDeck::turntable;
    const RestingScene resolved = env[restingScene].resolved(deckKind);
    const RestingScene shown = resolved.shown(state);
    const DeckCustomization::Options& options = env[deckOptions];

    const RestingLayout layout =
        theme.layout.asCassette()
            ? RestingLayout::cassette(*theme.layout.asCassette())
            : RestingLayout::turntable(RestingLayout::standbyLight(theme, options.hiddenParts),
                                       ThemedDeck::labelRadius(false, false, options.labelSize));

    // The deck gets the resolved scene, not the shown one, because TrackText applies shown(state)
    // itself when it reads the environment.
    const View staged = sceneLayers(deckContent(env).environment(restingScene, resolved), shown, theme, artwork, layout);
    // The deck and its text never mirror, whatever the user's language.
    return staged.overlay(tapLayer(shown), Alignment::center()).environment(layoutDirection, LayoutDirection::leftToRight);
}

View ThemedFace::deckContent(const Environment& env) const
{
    if (const CassetteLayout* cassette = theme.layout.asCassette()) {
        return View(CassetteFace(theme, *cassette, state, artwork, controls));
    }
    const View deck = env[widgetRenderingMode] == WidgetRenderingMode::vibrant
                          ? View(VibrantDeck(theme, state, artwork, DesignCanvas::recordCenter(), vibrantPivot))
                          : View(ThemedDeck{theme, state, artwork, false});
    // Only the deck drawing is hidden from accessibility; the text is overlaid afterwards and
    // stays readable. Both sit inside one scaler, so the column keeps its place beside the record
    // at any size.
    return View(CanvasScaler(deck.accessibilityHidden(true).overlay(textColumn(env), Alignment::topLeading())));
}

View ThemedFace::textColumn(const Environment& env) const
{
    const DeckCustomization::Options& options = env[deckOptions];
    const ColumnStyle style = env[columnStyle];
    // Centring needs trimmed options as well as the centred style. TrackText::centresText makes
    // the same test, and the two must agree for text and controls to line up.
    const bool centred = style == ColumnStyle::centred && isTrimmed(options);
    const bool bare = options.trackText == TrackTextStyle::none && options.controls == ControlsStyle::off;
    const HorizontalAlignment stackAlignment = centred ? HorizontalAlignment::center() : HorizontalAlignment::leading();

    View content;
    if (bare) {
        // With neither text nor controls the column shows the album sleeve, unless gaps are to be
        // closed, when it stays empty.
        content = style == ColumnStyle::closeGaps ? EmptyView() : View(AlbumSleeve{state, artwork, restingColors(theme.palette)});
    } else {
        std::vector<View> column;
        // Leaves the text out altogether, so the controls and bar close up instead of keeping a
        // blank space above them.
        if (options.trackText != TrackTextStyle::none && env[showsSong]) {
            column.push_back(View(TrackText{state, theme.palette, theme.id == QStringLiteral("paprika73"), theme.trackFont, theme.songCard}));
        }
        std::vector<View> lower;
        switch (options.controls) {
        case ControlsStyle::all:
            lower.push_back(controls.environment(domedPlayKey, theme.category == Theme::Category::retro)
                                .environment(themedRowWidth, rowWidth(theme)));
            break;
        // The play button alone gets neither the domed-key setting nor the row width.
        case ControlsStyle::playPause: lower.push_back(controls); break;
        case ControlsStyle::off: break;
        }
        const ProgressBar::Style barStyle =
            ProgressBar::thinThemeIDs().contains(theme.id) ? ProgressBar::Style::thin : ProgressBar::Style::full;
        // Added whatever the controls setting, so a column with text but no controls still has its
        // bar, as wide as the transport row.
        lower.push_back(View(ProgressBar{state, theme.palette, rowWidth(theme), barStyle}));
        column.push_back(VStack(stackAlignment, 8, std::move(lower)));
        content = VStack(stackAlignment, 12, std::move(column));
    }
    return content.frame(columnWidth(theme), columnHeight, bare || centred ? Alignment::center() : Alignment::leading())
        .offset(textOrigin(theme), columnTop)
        .opacity(drawsTopLayers(env[deckLayer]) ? 1 : 0);
}

View ThemedFace::tapLayer(const RestingScene& shownScene) const
{
    const bool isCassette = theme.layout.isCassette();
    const QRectF r = tapRect(theme);
    std::vector<View> layers{Color::clear(),
                             recordTap.frame(r.width(), r.height())
                                 .contentShape(isCassette ? Rectangle() : Circle())
                                 .position(r.center())};
    if (const auto prop = shownScene.propArea()) {
        // The same host view is placed a second time, over the prop, so prop and record respond
        // alike.
        layers.push_back(recordTap.frame(prop->width(), prop->height()).contentShape(Rectangle()).position(prop->center()));
    }
    return View(CanvasScaler(ZStack(Alignment::topLeading(), std::move(layers)).frame(356, 170, Alignment::topLeading())));
}

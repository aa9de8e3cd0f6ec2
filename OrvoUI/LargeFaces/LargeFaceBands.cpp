/*
 * Builds the cabinet area under the deck by repeating a crop of a backdrop picture, then sets the
 * sleeve or tape case and the notes on it. A theme first decides which material is used and which
 * rectangle of the deck canvas is repeated; the tile then works out its copies for the frame it
 * gets and draws each one clipped and mirrored. Crops are in canvas points, while tiles and layout
 * are in design-column points, so every crop must be converted before it meets a frame. The
 * resting scene's light goes over the finished band, last of all.
 */
#include "LargeFaces/LargeFaceBands.h"

#include "Faces/EvenedBackdrop.h"
#include "Faces/NotesPalette.h"
#include "Faces/Sleeve.h"
#include "LargeFaces/LinerNotes.h"
#include "Log/ListeningLog.h"
#include "Record/DeckEnvironment.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <Canvas.h>
#include <ImageView.h>
#include <Shape.h>
#include <ShapeStyle.h>

#include <algorithm>
#include <cmath>

using namespace views;
using largeface::canvasToColumn;

namespace {

constexpr double canvasWidth = 356;
constexpr double canvasHeight = 170;
constexpr double plinthBottom = 128;  // the band repeats the plinth down to here
constexpr double edgeWidth = 13;      // canvas points of the backdrop's outer edge columns

// Both the crop and the edge columns depend on this test, so a theme added here gets the two
// together.
bool isRoundedCabinet(const QString& id)
{
    return id == QLatin1String("cherryblossom") || id == QLatin1String("snowWhite");
}

}  // namespace

QRectF bandCrop(const Theme& theme)
{
    // Each width below subtracts x, so moving the left edge leaves the right edge at 344, or 342
    // for a rounded cabinet. All three crops end at canvas height 128: 40 + 88, 16 + 112, or the
    // plinth's top plus the rest.
    const double x = theme.layout.isCassette() ? 0 : theme.textX();
    if (theme.id == QLatin1String("milano86")) return {x, 40, 344 - x, 88};
    if (isRoundedCabinet(theme.id)) return {x, 16, 342 - x, 112};
    return {x, theme.plinthTop, 344 - x, plinthBottom - theme.plinthTop};
}

// ---- MirrorTile ----------------------------------------------------------------------------------

std::vector<MirrorTile::Copy> MirrorTile::copies(QSizeF frame, const QRectF& rect, bool startsFlipped)
{
    const double tw = rect.width() * canvasToColumn;
    const double th = rect.height() * canvasToColumn;
    const double w = frame.width(), h = frame.height();
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // sizes.
    if (!(tw > 0) || !(th > 0) || !std::isfinite(tw) || !std::isfinite(th)) return {};
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) return {};
    // A sliver of a tile would need more copies than a frame has pixels (or than an int holds).
    constexpr double maxCopies = 1 << 16;
    // Rounding up covers the frame, and the last column or row may run over. A crop 178 wide makes
    // tiles of 172 points, so a frame 400 wide takes 3 columns, the last reaching 116 points too
    // far.
    const double columns = std::ceil(w / tw), rows = std::ceil(h / th);
    // Checked while the counts are still doubles, because converting one too large for an int is
    // undefined; the limit also keeps n * m within range.
    if (!(columns * rows <= maxCopies)) return {};
    const int n = int(columns);
    const int m = int(rows);
    std::vector<Copy> out;
    out.reserve(std::size_t(n) * std::size_t(m));
    for (int i = 0; i < n * m; ++i) {
        const int column = i % n, row = i / n;
        const bool oddRow = row % 2 == 1;
        // The inequality swaps the pattern when the first row starts flipped: rows 0 and 2 are
        // then upside down and row 1 upright. Columns alternate regardless, starting unmirrored.
        out.push_back({column, row, column % 2 == 1, oddRow != startsFlipped, QRectF(column * tw, row * th, tw, th)});
    }
    return out;
}

View MirrorTile::body() const
{
    // The closure holds its own image, rectangle and flag, so drawing does not depend on this tile
    // still existing.
    return Canvas([image = image, rect = rect, flipped = startsFlipped](GraphicsContext& ctx, QSizeF size) {
               const Image picture = Image(image).resizable();
               const double k = canvasToColumn;
               // The whole canvas at column scale, with the rectangle's corner at the copy's origin.
               const QRectF canvas(-rect.x() * k, -rect.y() * k, canvasWidth * k, canvasHeight * k);
               // The last column and row are cut at the frame rather than spilling past it.
               ctx.clip(Path::rect(QRectF(QPointF(0, 0), size)), FillStyle{false, false});
               for (const Copy& c : copies(size, rect, flipped)) {
                   // A fresh context for each copy; otherwise shifts, clips and mirroring would
                   // add up from one copy to the next.
                   GraphicsContext copy = ctx;
                   copy.translateBy(c.frame.x(), c.frame.y());
                   copy.clip(Path::rect(QRectF(QPointF(0, 0), c.frame.size())), FillStyle{false, false});
                   // Mirrors about the tile's centre, so the copy stays in its own frame: in a
                   // tile 172 wide, a point at 10 goes to -76, then 76, then 162.
                   if (c.flipsHorizontally || c.flipsVertically) {
                       copy.translateBy(c.frame.width() / 2, c.frame.height() / 2);
                       copy.scaleBy(c.flipsHorizontally ? -1 : 1, c.flipsVertically ? -1 : 1);
                       copy.translateBy(-c.frame.width() / 2, -c.frame.height() / 2);
                   }
                   // The whole picture is drawn every time; the clip leaves only the crop in
                   // sight.
                   copy.draw(picture, canvas);
               }
           })
        .accessibilityHidden(true);
}

// ---- PlinthBand ----------------------------------------------------------------------------------

PlinthBand::Kind PlinthBand::kind(const std::optional<Theme>& theme)
{
    if (!theme) return Kind::nothing;
    // A cassette theme does not use its own backdrop here and goes on to the walnut, as does a
    // theme without one. The flat grey is left for when the walnut cannot be had either.
    if (!theme->layout.isCassette() && theme->backdrop()) return Kind::themeTexture;
    const std::optional<Theme> walnut = Theme::named(QStringLiteral("walnutBare"));
    if (walnut && walnut->backdrop()) return Kind::walnut;
    return Kind::flat;
}

bool PlinthBand::hasEdgeColumns(const Theme& theme, bool isBelowDeck)
{
    return isBelowDeck && isRoundedCabinet(theme.id);
}

View PlinthBand::body() const
{
    switch (kind(theme)) {
    case Kind::nothing: return EmptyView();
    case Kind::themeTexture: {
        // This case is reached only with a theme whose backdrop exists, which is what allows both
        // dereferences.
        const QImage backdrop = *theme->backdrop();
        // Only the band below the deck asks for the evened picture, and it falls back to the plain
        // backdrop. Starting flipped puts the crop's lower edge, canvas height 128, at the top of
        // the band.
        std::optional<EvenedBackdrop> evened = isBelowDeck ? evenedBackdrop(*theme) : std::nullopt;
        const QImage image = evened ? evened->evenedAbove : backdrop;
        View band = View(MirrorTile{image, bandCrop(*theme), isBelowDeck});
        if (hasEdgeColumns(*theme, isBelowDeck)) {
            // The edge strips start at the plinth's top rather than at the crop's 16, but both end
            // at 128, so their flipped first rows begin at the same canvas height.
            const double top = theme->plinthTop, height = plinthBottom - top;
            // 13 canvas points come to about 12.6 column points. The frame matches the tile's
            // width, so each side gets a single column of copies.
            const double width = edgeWidth * canvasToColumn;
            band = band.overlay(HStack(VerticalAlignment::center(), 0,
                                       {View(MirrorTile{image, {0, top, edgeWidth, height}, true}).frame(width, std::nullopt),
                                        Spacer(0),
                                        View(MirrorTile{image, {canvasWidth - edgeWidth, top, edgeWidth, height}, true})
                                            .frame(width, std::nullopt)}));
        }
        return band;
    }
    case Kind::walnut: {
        // The kind was chosen after finding this theme and its backdrop, so both can be
        // dereferenced. The rectangle follows the general crop, but the tile starts upright even
        // below the deck.
        const Theme walnut = *Theme::named(QStringLiteral("walnutBare"));
        const double x = walnut.layout.isCassette() ? 0 : walnut.textX();
        const QRectF rect(x, walnut.plinthTop, 344 - x, plinthBottom - walnut.plinthTop);
        return View(MirrorTile{*walnut.backdrop(), rect, false}).overlay(Color::black().opacity(0.45));
    }
    case Kind::flat: return Color::white(0.1);
    }
    return EmptyView();
}

// ---- LinerNotesBand ------------------------------------------------------------------------------

double LinerNotesBand::sleeveWidth(const std::optional<Theme>& theme)
{
    return theme && theme->layout.isCassette() ? 150 : 166;
}

std::optional<QImage> LinerNotesBand::shownArtwork(const PlayerState& state, const std::optional<QImage>& artwork,
                                                   const std::optional<LastPlayed>& lastPlayed)
{
    if (state.hasArtwork()) return artwork;
    // Artwork counts as the last song's only with nothing loaded; a loaded track without a cover
    // of its own shows none.
    if (!state.trackID && lastPlayed) return artwork;
    return std::nullopt;
}

int LinerNotesBand::wear(const PlayerState& state, const std::optional<LastPlayed>& lastPlayed,
                         const DeckCustomization::Options& options)
{
    if (!options.ringWear) return 0;
    // A loaded track without a level counts as unworn instead of taking over the last song's wear.
    const std::optional<qint64> level = state.trackID ? state.wearLevel : (lastPlayed ? lastPlayed->wearLevel : std::nullopt);
    // Clamped at 64 bits before narrowing, so a level of 5 gives 3 and a huge one cannot wrap.
    return int(std::clamp<qint64>(level.value_or(0), 0, 3));
}

QString LinerNotesBand::wearSeed(const PlayerState& state, const std::optional<LastPlayed>& lastPlayed)
{
    // Picks its source in the same order as the wear level, so the pattern belongs to the album
    // whose wear is shown.
    if (state.trackID) return ListeningLog::key(state.artist, state.album.value_or(QString()));
    if (lastPlayed) return ListeningLog::key(lastPlayed->artist, lastPlayed->album.value_or(QString()));
    return ListeningLog::key(QString(), QString());
}

std::optional<Theme::Palette> LinerNotesBand::barPalette(const std::optional<Theme>& theme)
{
    if (!theme) return std::nullopt;
    const NotesPalette notes(theme);
    const Theme::Palette& p = theme->palette;
    return Theme::Palette{notes.text, notes.secondary, p.accent, p.button, p.buttonEdge, p.buttonSymbol, std::nullopt, std::nullopt};
}

bool LinerNotesBand::hasLight(const std::optional<Theme>& theme, WidgetRenderingMode mode)
{
    // The large face passes no theme both for the classic look and for monochrome renderings; the
    // mode tells these apart, and only the classic look in full colour gets the light.
    return theme || mode == WidgetRenderingMode::fullColor;
}

View LinerNotesBand::body(const Environment& env) const
{
    const double sleeveColumn = sleeveWidth(theme);
    const std::optional<QImage> cover = shownArtwork(state, artwork, lastPlayed);

    View holder;
    if (theme && theme->layout.isCassette()) {
        holder = View(TapeCase{cover, 128});
    } else {
        holder = View(Sleeve{theme, cover, !state.trackID, wear(state, lastPlayed, env[deckOptions]),
                             wearSeed(state, lastPlayed), 108, std::nullopt, false});
    }
    // Sleeve column and notes add up to 310: 150 + 160 beside a tape case, 166 + 144 beside a
    // sleeve. With the 18-point inset this leaves 16 of the 344 points at the right.
    const double notesWidth = 310 - sleeveColumn;
    const View notesColumn = View(LinerNotes{state, notes, lastPlayed, NotesPalette(theme), barPalette(theme), notesWidth});

    const View row = HStack(VerticalAlignment::center(), 0,
                            {holder.frame(sleeveColumn, std::nullopt, Alignment::leading()), notesColumn.frame(notesWidth, 118)})
                         .padding(Edges::leading, 18)
                         .padding(Edges::top, 30);

    View band = ZStack(Alignment::topLeading(), {View(PlinthBand{theme, true}), row})
                    .frame(FlexFrame().maxWidth(infinity).maxHeight(infinity).alignment(Alignment::topLeading()));
    // Laid over texture, sleeve and notes together, so all of them darken alike.
    if (hasLight(theme, env[widgetRenderingMode])) band = band.overlay(View(BandLight{env[restingScene].shown(state)}));
    return band.clipped();
}

// ---- BandLight -----------------------------------------------------------------------------------

View BandLight::body() const
{
    using Lighting = RestingScene::Lighting;
    // Scenes that darken the band return at once; those that break go on to the grade, which
    // therefore counts only when the lighting adds no shade.
    switch (scene.lighting) {
    case Lighting::dimmed:
    case Lighting::pinspot:
    case Lighting::neon:
    case Lighting::stringLights: return Color::black().opacity(0.3);
    case Lighting::lightsLow:
    case Lighting::standby: return Color::black().opacity(0.5);
    case Lighting::moonlight: return Color::rgb(0.05, 0.08, 0.2, 0.62);
    case Lighting::none:
    case Lighting::sundayHaze:
    case Lighting::afterglow: break;
    }
    // Grey has no saturation, so this blend drains part of the colour beneath and keeps its
    // brightness.
    if (scene.grade == RestingScene::Grade::stillLife) return View(Color::gray().opacity(0.35)).blendMode(BlendMode::saturation);
    return EmptyView();
}

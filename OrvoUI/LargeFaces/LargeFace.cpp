#include "LargeFaces/LargeFace.h"

#include "Faces/EvenedBackdrop.h"
#include "Faces/FaceBackgrounds.h"
#include "Faces/FaceEnvironment.h"
#include "LargeFaces/BackCover.h"
#include "LargeFaces/LargeFaceBands.h"

#include <ImageView.h>

#include <algorithm>
#include <cmath>

using namespace views;
using largeface::canvasToColumn;

namespace {

enum class PictureEdge { top, bottom };

// Whether either corner of the picture's top or bottom edge lets what is behind it show through.
bool opensCorners(const QImage& picture, PictureEdge edge)
{
    if (picture.isNull()) return false;
    const int y = edge == PictureEdge::top ? 0 : picture.height() - 1;
    return qAlpha(picture.pixel(0, y)) < 255 || qAlpha(picture.pixel(picture.width() - 1, y)) < 255;
}

}  // namespace

LargeFace::LargeFace(std::optional<Theme> theme, PlayerState state, std::optional<QImage> artwork,
                     std::optional<AlbumNotes> notes, std::optional<LastPlayed> lastPlayed, bool showsBackCover, View top)
    : theme(std::move(theme)), state(std::move(state)), artwork(std::move(artwork)), notes(std::move(notes)),
      lastPlayed(std::move(lastPlayed)), showsBackCover(showsBackCover), top(std::move(top))
{
}

std::optional<LargeFace::Geometry> LargeFace::geometry(QSizeF frame, bool showsBackCover)
{
    const double w = frame.width(), h = frame.height();
    const double column = showsBackCover ? h : w;
    const double scale = column / columnWidth;
    // An empty frame has no scale to lay the design column out with.
    if (!(scale > 0) || !std::isfinite(scale) || !std::isfinite(w) || !std::isfinite(h)) return std::nullopt;
    Geometry g;
    g.column = column;
    g.scale = scale;
    g.topHeight = topHeight * scale;
    g.bandTop = (topHeight - 1) * scale;
    g.bandHeight = std::max(0.0, h - g.bandTop);
    g.backCoverWidth = showsBackCover ? std::max(0.0, w - column) : 0;
    return g;
}

std::optional<Theme> LargeFace::shownTheme(const std::optional<Theme>& theme, WidgetRenderingMode mode)
{
    return mode == WidgetRenderingMode::fullColor ? theme : std::nullopt;
}

bool LargeFace::topShowsSong(const std::optional<Theme>& theme) { return theme && theme->layout.isCassette(); }

View LargeFace::backdrop(const std::optional<Theme>& shown, double column, double scale) const
{
    if (!shown) return EmptyView();
    const std::optional<EvenedBackdrop> evened = evenedBackdrop(*shown);
    if (!evened) return View(WidgetBackground{shown});

    // Rounded corners of the base leave holes, which would show whatever lies behind the widget's
    // face; the plinth carries on behind them. The corner test misses art whose corners are rounded
    // tighter than it probes, and nothing tests the top corners, which the extra-large widget's back
    // cover leaves in sight: the picture's own corner pixels tell.
    const QRectF r = bandCrop(*shown);
    const double stripHeight = r.height() * canvasToColumn;
    const auto strip = [&] {
        return View(MirrorTile{evened->evenedAbove, r, false})
            .frame(columnWidth, stripHeight)
            .scaleEffect(scale, UnitPoint::topLeading())
            .frame(column, stripHeight * scale, Alignment::topLeading());
    };
    std::vector<View> layers;
    if (evened->roundsCorners || opensCorners(evened->base, PictureEdge::bottom)) layers.push_back(strip());
    layers.push_back(Image(evened->base).resizable().aspectRatio(std::nullopt, ContentMode::fill));
    View stack = ZStack(Alignment::bottomLeading(), std::move(layers));
    if (opensCorners(evened->base, PictureEdge::top)) stack = ZStack(Alignment::topLeading(), {strip(), stack});
    return stack.accessibilityHidden(true);
}

View LargeFace::body(const Environment& env) const
{
    const std::optional<Theme> shown = shownTheme(theme, env[widgetRenderingMode]);
    // Copies, so the reader's closure does not reach back into this face.
    return GeometryReader([face = *this, shown](const GeometryProxy& proxy) -> View {
        const std::optional<Geometry> g = geometry(proxy.size, face.showsBackCover);
        if (!g) return EmptyView();
        const double s = g->scale;

        const View deck = face.top.environment(showsSong, topShowsSong(face.theme))
                              .frame(g->column, g->topHeight)
                              .background(face.backdrop(shown, g->column, s));
        const double bandDesignHeight = std::max(0.0, proxy.size.height() / s - topHeight + 1);
        const View band = View(LinerNotesBand{shown, face.state, face.artwork, face.notes, face.lastPlayed})
                              .frame(columnWidth, bandDesignHeight)
                              .scaleEffect(s, UnitPoint::topLeading())
                              .frame(g->column, g->bandHeight, Alignment::topLeading())
                              .padding(Edges::top, -s);
        std::vector<View> parts{VStack(HorizontalAlignment::center(), 0, {deck, band})};
        if (face.showsBackCover) {
            parts.push_back(View(BackCover{shown, face.state, face.notes})
                                .frame(g->backCoverWidth / s, columnWidth)
                                .scaleEffect(s, UnitPoint::topLeading())
                                .frame(g->backCoverWidth, proxy.size.height(), Alignment::topLeading()));
        }
        return HStack(VerticalAlignment::center(), 0, std::move(parts)).clipped();
    })
        // Decks and their text never mirror, whatever the system language.
        .environment(layoutDirection, LayoutDirection::leftToRight);
}

/*
 * Draws the cover as a backdrop, with the song, progress bar and controls over its foot or, in a
 * wide frame, beside it. The body resolves the cover, tap layer and options first, then gives
 * `arranged` a closure that builds one of the two arrangements from the measured lengths. The
 * cover group is layered from the picture, a blurred copy that fades in through a mask, and an
 * eased black gradient. The same stops serve as darkening and, in the wide arrangement, as the
 * mask that fades the square out.
 */
#include "Deck/DeckEnvironment.h"
#include "Faces/ProgressBar.h"
#include "LargeFaces/PlayerLargeLayouts.h"
#include "LargeFaces/PlayerLargeParts.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <Color.h>
#include <ImageView.h>
#include <ShapeStyle.h>

using namespace views;
using namespace playerLarge;

namespace playerLarge {

std::vector<Gradient::Stop> easedStops(double start, double end, double from, double to)
{
    std::vector<Gradient::Stop> stops;
    for (int i = 0; i <= 8; ++i) {
        // `t` runs from 0 to 1 in eighths. For start 0.38, end 0.8, from 0 and to 0.64, step 2 has
        // t = 0.25 and weight 0.0625 * 2.5 = 0.15625, giving opacity 0.1 at location 0.485; step 4
        // gives 0.32 at 0.59.
        const double t = i * 0.125;
        stops.push_back({Color::black().opacity(from + (to - from) * t * t * (3 - 2 * t)), start + (end - start) * t});
    }
    return stops;
}

}  // namespace playerLarge

namespace {

View easedGradient(double start, double end, double from, double to, UnitPoint a, UnitPoint b)
{
    return View(LinearGradient{Gradient::ofStops(easedStops(start, end, from, to)), a, b});
}

View coverFill(const QImage& cover)
{
    // The clear colour takes the offered size and the picture only overlays it, so a cover of
    // another shape overflows without changing the layout, and the clip cuts the overflow away.
    return View(Color::clear())
        .overlay(Image(cover).resizable().interpolation(ImageInterpolation::high).aspectRatio(std::nullopt, ContentMode::fill))
        .clipped();
}

// The cover softened by a blurred copy of itself and darkened towards where the song is written;
// when wide, a square that fades out towards the column. A note stands in for a missing cover.
View coverGroup(const std::optional<QImage>& cover, bool wide, QSizeF size, const PlayerState& state)
{
    const double w = size.width();
    const double h = size.height();
    View group;
    if (cover) {
        const View fill = coverFill(*cover);
        if (!wide) {
            // The blurred copy is invisible down to 0.48 of the height and complete from 0.66. The
            // darkening starts earlier, at 0.38, and keeps its full 0.64 from 0.8 down to the
            // bottom edge.
            group = fill.overlay(fill.blur(18, true).mask(View(LinearGradient{
                                     Gradient{{Color::clear(), 0.48}, {Color::black(), 0.66}}, UnitPoint::top(), UnitPoint::bottom()})))
                        .overlay(easedGradient(0.38, 0.8, 0, 0.64, UnitPoint::top(), UnitPoint::bottom()));
        } else {
            // The frame comes before the last mask, so the fade is measured over the square: at h
            // = 400 the cover is whole up to 240 and gone at 400. That mask runs from opacity 1 to
            // 0, the reverse of the darkening.
            group = fill.overlay(fill.blur(18, true).mask(View(LinearGradient{
                                     Gradient{{Color::clear(), 0.5}, {Color::black(), 0.8}}, UnitPoint::leading(), UnitPoint::trailing()})))
                        .overlay(easedGradient(0.35, 1.0, 0, 0.5, UnitPoint::leading(), UnitPoint::trailing()))
                        .frame(h, h)
                        .mask(easedGradient(0.6, 1.0, 1, 0, UnitPoint::leading(), UnitPoint::trailing()));
        }
    } else {
        const View note = Image::systemName(QStringLiteral("music.note"))
                              .font(Font::system(0.2 * (wide ? h : w)))
                              .foregroundStyle(Color::tertiary())
                              .frame(FlexFrame().maxWidth(infinity).maxHeight(infinity));
        // Stacked, the bottom padding centres the note in the upper 64 percent, clear of the
        // texts: at h = 500 the padding is 180 and the note's centre lies at 160.
        group = wide ? note.frame(h, h) : note.padding(Edges::bottom, 0.36 * h);
    }
    // Applied to the finished group, so blur, darkening and fade dim together with the picture.
    return group.opacity(coverOpacity(state));
}

// Over the foot of the cover; the wide face adds the album line, also under the title alone.
SongStyle backdropSong(bool wide)
{
    SongStyle style;
    style.titleSize = wide ? 24 : 19;
    style.titleLines = 2;
    style.titleMinimumScale = 0.8;
    style.artistSize = wide ? 16 : 14;
    style.spacing = 3;
    if (wide) style.albumLine = SongStyle::AlbumLine{};
    return style;
}

View controlsGroup(const View& controls, double scale)
{
    // Scaling changes the drawing but not the layout, so the padding makes up the difference. At
    // 1.3 it adds 4.2 above and below, at 1.45 it adds 6.3, which is what a row 28 high grows by.
    return controls.scaleEffect(scale).padding(Edges::vertical, (scale - 1) * 14).frame(FlexFrame().maxWidth(infinity));
}

}  // namespace

// For example, 1000 by 400 is wide, with a cover side of 400 and a column of 1000 - 400 - 56 =
// 544; 300 by 400 is stacked, with a column of 260.
PlayerLargeGeometry PlayerLargeBackdrop::geometry(QSizeF frame)
{
    // The cover square and the column beside it measure as the full-width tile and column do.
    return PlayerLargeFullWidth::geometry(frame);
}

View PlayerLargeBackdrop::body(const Environment& env) const
{
    const std::optional<QImage> cover = shownCover(state, artwork, env[lastPlayedOptions].showsCover);
    const View tap = recordTapLayer(recordTap);
    const bool hasControls = env[deckOptions].controls != ControlsStyle::off;
    // The closure holds copies of the layout, the environment and the views built above, because
    // the geometry reader keeps it beyond this call.
    return arranged(&geometry, [=, *this](QSizeF size, const PlayerLargeGeometry& g) -> View {
        const double w = size.width();
        const double h = size.height();
        const double c = g.column;
        const View bar = View(ProgressBar{state, std::nullopt, c, ProgressBar::Style::full});

        if (!g.isWide) {
            std::vector<View> column;
            // Taps on the song text reach the cover beneath.
            if (const auto song = songBlock(state, backdropSong(false), env)) column.push_back(song->allowsHitTesting(false));
            column.push_back(bar.padding(Edges::top, 14));
            if (hasControls) column.push_back(controlsGroup(controls, 1.3).padding(Edges::top, 10));
            return ZStack(Alignment::bottom(),
                          {coverGroup(cover, false, size, state).overlay(tap).accessibilityHidden(true),
                           VStack(HorizontalAlignment::leading(), 0, std::move(column))
                               .frame(c, std::nullopt, Alignment::leading())
                               .padding(Edges::bottom, 14)})
                .frame(w, h);
        }

        // `geometry` sets the side whenever it sets `isWide`, so the dereference holds in this
        // branch only.
        const double side = *g.coverSide;
        // The leading spacer pushes the song, bar and controls to the bottom of the column.
        std::vector<View> column{Spacer()};
        if (const auto song = songBlock(state, backdropSong(true), env)) column.push_back(*song);
        column.push_back(bar.padding(Edges::top, 18));
        if (hasControls) column.push_back(controlsGroup(controls, 1.45).padding(Edges::top, 14));
        // The column's height of h - 56 plus twice the padding of 28 fills the face again, and the
        // offset then moves it past the cover, so the text starts at side + 28. The 28 here and
        // the 56 in both lengths must change together.
        return ZStack(Alignment::topLeading(),
                      {coverGroup(cover, true, size, state).frame(side, side).overlay(tap).accessibilityHidden(true),
                       VStack(HorizontalAlignment::leading(), 0, std::move(column))
                           .frame(c, length(h - 56), Alignment::leading())
                           .padding(28)
                           // The column stands at the face's top-leading corner whatever guides the
                           // bar's time texts carry up through the stack.
                           .alignmentGuide(VerticalAlignment::top(), [](const ViewDimensions&) { return 0.0; })
                           .alignmentGuide(HorizontalAlignment::leading(), [](const ViewDimensions&) { return 0.0; })
                           .offset(side, 0)})
            .frame(w, h, Alignment::topLeading());
    });
}

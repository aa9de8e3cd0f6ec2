/*
 * Splits an album's track list into record sides and lays them out as columns under a heading,
 * title and credit. The liner notes come first as the source, and the player state fills in where
 * there are none. The body asks for the playing row once, then compares each listed row with it to
 * choose weight and colours. Row numbers stay zero-based positions in the whole track list until
 * they are printed, so sides, highlight and track names share one index. Sizes are design points,
 * which the large face scales.
 */
#include "LargeFaces/BackCover.h"

#include "Faces/NotesPalette.h"
#include "LargeFaces/LargeFaceBands.h"

#include <ShapeStyle.h>
#include <TextView.h>

#include <QStringList>

using namespace views;

namespace {

// A shortened side takes eight rows plus the "and N more" line, the same nine lines as the longest
// side listed in full. The count left out is therefore at least 2, as ten rows give 8 shown and 2
// left.
constexpr int shownWhenLong = 8;   // a side of ten or more lists this many rows
constexpr int longestInFull = 9;

Text sideHeader(const QString& name, const NotesPalette& palette)
{
    return Text(name).font(Font::system(7.5, FontWeight::bold)).tracking(1).foregroundColor(palette.secondary);
}

}  // namespace

std::vector<BackCover::Side> BackCover::sides(int trackCount)
{
    if (trackCount <= 0) return {};
    // Rounding up gives side A the odd track: 11 tracks make a = 6, so side A holds rows 0 to 5
    // and side B rows 6 to 10.
    const int a = (trackCount + 1) / 2;
    auto side = [](const QString& header, int first, int last) {
        Side s{header, first, last, {}, 0};
        const int m = last - first + 1;
        const int shown = m <= longestInFull ? m : shownWhenLong;
        // Rows index the whole list rather than the side, so the numbering runs on: with 11
        // tracks, side B opens at row 6, printed as 7.
        for (int r = first; r < first + shown; ++r) s.shownRows.push_back(r);
        s.leftOut = m - shown;
        return s;
    };
    std::vector<Side> out{side(QStringLiteral("Side A"), 0, a - 1)};
    // With one track a is 1, and side B would run from 1 to 0, a header over no rows.
    if (trackCount >= 2) out.push_back(side(QStringLiteral("Side B"), a, trackCount - 1));
    return out;
}

QString BackCover::title(const PlayerState& state, const std::optional<AlbumNotes>& notes)
{
    // The notes win even when the state names another album; the song's own title stands in only
    // for a loaded track without an album.
    if (notes) return notes->album;
    if (state.album) return *state.album;
    if (state.trackID) return state.title;
    return QStringLiteral("Put a record on");
}

QString BackCover::credit(const PlayerState& state, const std::optional<AlbumNotes>& notes)
{
    // With notes, the state's artist is not consulted, even if the notes' credit comes out empty.
    const std::vector<std::optional<QString>> parts = notes
        ? std::vector<std::optional<QString>>{notes->artist, notes->year, notes->label}
        : std::vector<std::optional<QString>>{state.artist};
    QStringList kept;
    for (const auto& part : parts)
        if (part && !part->isEmpty()) kept.append(*part);
    return kept.join(QStringLiteral(" \u00B7 "));
}

std::optional<int> BackCover::currentRow(const PlayerState& state, const std::optional<AlbumNotes>& notes)
{
    // The notes do the matching, by title and track number; their answer must be a zero-based row,
    // since the body compares it with shownRows.
    if (!state.trackID || !notes) return std::nullopt;
    return notes->row(state.title, state.trackNumber);
}

View BackCover::body() const
{
    const NotesPalette palette(theme);
    const std::vector<QString> tracks = notes ? notes->tracks : std::vector<QString>{};
    const std::optional<int> current = currentRow(state, notes);

    View trackArea;
    // Missing notes and notes without tracks both end here.
    if (tracks.empty()) {
        trackArea = Text(QStringLiteral("No tracklist for this one.")).font(Font::system(10.5)).foregroundColor(palette.secondary);
    } else {
        std::vector<View> columns;
        for (const Side& side : sides(int(tracks.size()))) {
            std::vector<View> rows{sideHeader(side.header, palette).textCase(TextCase::uppercase).padding(Edges::bottom, 2)};
            for (int r : side.shownRows) {
                // An empty optional equals no integer, so without a match no row is picked out.
                const bool isCurrent = current == r;
                const View number = Text(QString::number(r + 1))
                                        .font(Font::system(9.5).monospacedDigit())
                                        .foregroundColor(isCurrent ? palette.accent : palette.secondary)
                                        .frame(14, std::nullopt, Alignment::trailing());
                const View name = Text(tracks[std::size_t(r)])
                                      .font(Font::system(10.5, isCurrent ? FontWeight::semibold : FontWeight::regular))
                                      .foregroundColor(isCurrent ? palette.text : palette.text.opacity(0.78))
                                      .lineLimit(1);
                rows.push_back(HStack(VerticalAlignment::firstTextBaseline(), 6, {number, name}));
            }
            if (side.leftOut > 0) {
                // The inset of 20 is the 14-point number column plus the 6-point gap, which lines
                // this text up with the track names.
                rows.push_back(Text(QStringLiteral("and %1 more").arg(side.leftOut))
                                   .font(Font::system(9.5))
                                   .foregroundColor(palette.secondary)
                                   .padding(Edges::leading, 20));
            }
            // The unlimited width lets two sides share the row evenly and a lone side A take all
            // of it.
            columns.push_back(VStack(HorizontalAlignment::leading(), 5, std::move(rows))
                                  .frame(FlexFrame().maxWidth(infinity).alignment(Alignment::leading())));
        }
        trackArea = HStack(VerticalAlignment::top(), 18, std::move(columns));
    }

    const View column = VStack(HorizontalAlignment::leading(), 0,
                               {Text(QStringLiteral("The back cover"))
                                    .font(Font::system(7.5, FontWeight::semibold))
                                    .tracking(1)
                                    .foregroundColor(palette.secondary)
                                    .textCase(TextCase::uppercase),
                                Text(title(state, notes))
                                    .font(Font::system(15, FontWeight::semibold))
                                    .foregroundColor(palette.text)
                                    .lineLimit(2)
                                    .padding(Edges::top, 4),
                                Text(credit(state, notes))
                                    .font(Font::system(11))
                                    .foregroundColor(palette.secondary)
                                    .lineLimit(1)
                                    .padding(Edges::top, 2),
                                trackArea.padding(Edges::top, 18), Spacer(0)})
                            .padding(Edges::leading, 22)
                            .padding(Edges::trailing, 16)
                            .padding(Edges::top | Edges::bottom, 22);

    // Layers go from back to front: texture, shade, text. Passing false gives the theme's backdrop
    // as it is, first row upright and without edge columns.
    std::vector<View> layers{View(PlinthBand{theme, false})};
    if (theme) {
        // A shade ten points wide, darkest at the leading edge where the back cover meets the
        // square column.
        layers.push_back(View(LinearGradient{Gradient{Color::black().opacity(0.25), Color::clear()}, UnitPoint::leading(),
                                             UnitPoint::trailing()})
                             .frame(10, std::nullopt));
    }
    layers.push_back(column);
    return ZStack(Alignment::topLeading(), std::move(layers));
}

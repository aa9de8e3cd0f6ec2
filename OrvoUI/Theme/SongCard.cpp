/*
 * Draws the card behind the song text as stacked rounded rectangles: a rim, the face, then light
 * and shade. The style picks one of two builders, which share the face and its corner radius, so
 * only the shading and rim width differ. A theme's card wraps a copy of itself in the view to
 * become a background, and is compared and hashed through one field list.
 */
#include "Theme/SongCard.h"

#include "Shape.h"
#include "ShapeStyle.h"

using namespace views;

namespace {

constexpr double r = SongCardView::cornerRadius;

Shape rounded(double radius) { return RoundedRectangle(radius, RoundedCornerStyle::continuous); }

View face(const ThemeSongCard& card)
{
    if (card.colors.empty()) return rounded(r).fill(card.rim);
    return rounded(r).fill(LinearGradient{Gradient::ofColors(card.colors), UnitPoint::top(), UnitPoint::bottom()});
}

View inset(const ThemeSongCard& card)
{
    // The 4-point band is centred on a path 3 points outside the face, so it covers 1 to 5 points
    // out. The 1.2 drop brings its top part 0.2 inside, and the blur spreads it further. Clipping
    // has to come last, or the band would show around the rim.
    StrokeStyle band = StrokeStyle::withWidth(4);
    band.lineCap = LineCap::butt;
    band.lineJoin = LineJoin::miter;
    band.miterLimit = 10;
    // A dark stroke just outside the face, dropped and blurred, leaves a soft band under the top edge.
    const View innerShadow = rounded(r + 3)
                                 .stroke(Color::black().opacity(0.4), band)
                                 .padding(-3)
                                 .offset(0, 1.2)
                                 .blur(1)
                                 .clipShape(rounded(r));
    // The light line is shortened by the corner radius at both ends, which keeps it on the
    // straight part of the bottom edge.
    const View lip = Rectangle()
                         .fill(Color::white().opacity(0.6))
                         .frame(std::nullopt, 0.6)
                         .padding(Edges::horizontal, r)
                         .offset(0, 0.35);
    // The rim's radius grows by the same 1 point as its outset, so its corners stay concentric
    // with the face.
    return ZStack({rounded(r + 1).fill(card.rim).padding(-1), face(card), innerShadow})
        .overlay(lip, Alignment::bottom());
}

View raised(const ThemeSongCard& card)
{
    const Color white = Color::white();
    // Two stops at 0.42 make a hard edge: the top 42 percent is evenly lightened and the rest is
    // left alone.
    const LinearGradient gloss{Gradient::ofStops({{white.opacity(0.35), 0}, {white.opacity(0.35), 0.42}, {Color::clear(), 0.42}}),
                               UnitPoint::top(), UnitPoint::bottom()};
    const LinearGradient edgeLight{Gradient::ofStops({{white.opacity(0.9), 0},
                                                      {white.opacity(0.18), 0.3},
                                                      {Color::clear(), 0.6},
                                                      {Color::black().opacity(0.25), 1.0}}),
                                   UnitPoint::top(), UnitPoint::bottom()};
    StrokeStyle hairline = StrokeStyle::withWidth(0.8);
    hairline.lineCap = LineCap::butt;
    hairline.lineJoin = LineJoin::miter;
    hairline.miterLimit = 10;
    // The order is back to front. The 0.8 hairline is set in by 0.4, half its width, so its outer
    // side meets the face's edge.
    return ZStack({
        rounded(r).fill(Color::black().opacity(0.45)).offset(0.3, 1.8).blur(1.3),
        rounded(r + 1.2).fill(card.rim).padding(-1.2),
        face(card),
        rounded(r).fill(gloss),
        rounded(r - 0.4).stroke(edgeLight, hairline).padding(0.4),
    });
}

}  // namespace

View SongCardView::body() const
{
    return card.style == ThemeSongCard::Style::inset ? inset(card) : raised(card);
}

View ThemeSongCard::background(EdgeInsets outset) const
{
    // Negative padding widens the card: a leading outset of 8 starts it 8 points left of the text.
    return View(SongCardView{*this}).padding(Edges::leading, -outset.leading).padding(Edges::trailing, 2);
}

bool ThemeSongCard::operator==(const ThemeSongCard& other) const
{
    return sameValue::sameFields(fields(), other.fields());
}

void ThemeSongCard::hash(ValueHasher& hasher) const { hasher.addFields(fields()); }

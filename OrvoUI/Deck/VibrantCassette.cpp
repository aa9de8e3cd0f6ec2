/*
 * Draws a cassette in white outlines over the canvas, with its artwork inside and reels that turn
 * with the player state. The body lays the outlines and art down first, then the reels, then the
 * keys, all placed from one layout. The whole drawing is hidden from accessibility.
 */
#include "Deck/VibrantCassette.h"

#include "Faces/CassetteArt.h"
#include "Record/DeckEnvironment.h"
#include "Record/DodazSpin.h"

#include <Color.h>
#include <Shape.h>

using namespace views;

namespace {

View outline(const Shape& shape, QRectF rect, double opacity, double width)
{
    return shape.stroke(Color::white(1, opacity), width).frame(rect.width(), rect.height()).position(rect.center());
}

}  // namespace

// Starts from the art and grows to take in each reel's square, so reels reaching past the art
// still fit. The margin is then 10 points at the sides and 8 above and below.
QRectF VibrantCassette::shellRect(const CassetteLayout& layout)
{
    QRectF box = layout.art;
    const double h = layout.reelSize / 2;
    for (const QPointF& p : layout.reels) box = box.united(QRectF(p.x() - h, p.y() - h, layout.reelSize, layout.reelSize));
    return box.adjusted(-10, -8, 10, 8);
}

// Even and odd reels get different base periods, so a pair does not turn in step; the options have
// the final say.
double VibrantCassette::reelPeriod(int index, const DeckCustomization::Options& options)
{
    return options.reelPeriod(index % 2 == 0 ? 4.6 : 3.2);
}

View VibrantCassette::reel(int index, QPointF at, const DeckCustomization::Options& options) const
{
    const double size = layout.reelSize;
    std::vector<View> parts{Circle().stroke(Color::white(1, 0.9), 1.4)};
    for (int i = 0; i < 6; ++i) {
        // Each spoke is moved up from the centre before it is rotated, so the six spread evenly
        // 60° apart. It runs from 0.16 to 0.38 of the reel's size, clear of hub and rim.
        parts.push_back(Capsule(RoundedCornerStyle::continuous)
                            .fill(Color::white(1, 0.8))
                            .frame(1.6, 0.22 * size)
                            .offset(0, -0.27 * size)
                            .rotationEffect(Angle::degrees(60 * i), UnitPoint::center()));
    }
    // Mirrored before and after turning, so the reel turns against the record's way.
    const View drawing = ZStack(std::move(parts)).frame(size, size).scaleEffect(-1, 1).drawingGroup();
    return dodazSpin(drawing, state, reelPeriod(index, options)).scaleEffect(-1, 1).position(at);
}

View VibrantCassette::body(const Environment& env) const
{
    const DeckCustomization::Options& options = env[deckOptions];
    std::vector<View> layers{
        outline(RoundedRectangle(14, RoundedCornerStyle::continuous), QRectF(8, 8, 340, 154), 0.28, 1),
        outline(RoundedRectangle(8, RoundedCornerStyle::continuous), shellRect(layout), 0.7, 1.4),
        View(CassetteArt{layout, state, artwork, Color::white(1, 0.2)}),
        outline(RoundedRectangle(layout.artCornerRadius, RoundedCornerStyle::continuous), layout.art, 0.6, 0.8),
    };
    for (std::size_t i = 0; i < layout.reels.size(); ++i) layers.push_back(reel(int(i), layout.reels[i], options));
    for (const CassetteLayout::Key& key : layout.keys) {
        layers.push_back(outline(RoundedRectangle(3, RoundedCornerStyle::continuous), key.frame, 0.35, 1));
    }
    return ZStack(Alignment::topLeading(), std::move(layers)).frame(356, 170, Alignment::topLeading()).accessibilityHidden(true);
}

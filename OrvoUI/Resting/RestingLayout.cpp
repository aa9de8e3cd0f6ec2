/*
 * Turns a deck's geometry into one RestingLayout. Turntables get fixed record and lid values plus
 * a light and label size from the caller, while cassette decks derive theirs from the art window
 * and reels. standbyLight() picks the light for a themed turntable, and its result can be passed
 * to turntable().
 */
#include "Resting/RestingLayout.h"

#include "Deck/DesignCanvas.h"

#include <cmath>

namespace {

constexpr double turntableRadius = 62;
constexpr QRectF turntableLid{4, 4, 348, 162};
constexpr double turntableLidCornerRadius = 19;

}  // namespace

RestingLayout RestingLayout::turntable(std::optional<QPointF> light, double labelRadius)
{
    RestingLayout l;
    l.centre = DesignCanvas::recordCenter();
    l.radius = turntableRadius;
    l.lid = turntableLid;
    l.lidCornerRadius = turntableLidCornerRadius;
    l.hasHinges = true;
    l.light = light;
    // A square of twice the radius with a corner radius of half its side is a circle: 21 gives a
    // 42-unit round label.
    l.label = QRectF(l.centre.x() - labelRadius, l.centre.y() - labelRadius, 2 * labelRadius, 2 * labelRadius);
    l.labelCornerRadius = labelRadius;
    l.isTape = false;
    return l;
}

RestingLayout RestingLayout::classic()
{
    return turntable(DesignCanvas::speedLight(), 21);
}

RestingLayout RestingLayout::cassette(const CassetteLayout& cassette)
{
    // Starts from the art window and grows to take in a square around each reel, so reels outside
    // the art widen the area.
    QRectF area = cassette.art;
    for (const QPointF& c : cassette.reels) {
        const double s = cassette.reelSize;
        area = area.united(QRectF(c.x() - s / 2, c.y() - s / 2, s, s));
    }
    RestingLayout l;
    l.centre = area.center();
    // Half the diagonal makes a circle about the centre that passes through the area's corners.
    l.radius = 0.5 * std::hypot(area.width(), area.height());
    l.lid = area.adjusted(-7, -7, 7, 7);
    l.lidCornerRadius = 6;
    l.hasHinges = false;
    // A layout without a play key has no light to glow at rest.
    if (const auto key = cassette.key(PlaybackControl::playPause)) l.light = key->frame.center();
    l.label = cassette.art;
    l.labelCornerRadius = cassette.artCornerRadius;
    l.isTape = true;
    return l;
}

std::optional<QPointF> RestingLayout::standbyLight(const Theme& theme, const std::set<DeckPart>& hiddenParts)
{
    std::vector<const Theme::Detail*> shown;
    for (const Theme::Detail& d : theme.details) {
        if (!hiddenParts.contains(d.part())) shown.push_back(&d);
    }
    // The theme's own order decides: the first shown LED, quad, lit jewel or touch strip wins, and
    // an unlit jewel is passed over.
    for (const Theme::Detail* d : shown) {
        if (const auto* led = d->as<Theme::Detail::Led>()) return led->center;
        if (const auto* quad = d->as<Theme::Detail::Quad>()) return quad->center;
        if (const auto* jewel = d->as<Theme::Detail::Jewel>(); jewel && jewel->lights) return jewel->center;
        if (const auto* strip = d->as<Theme::Detail::TouchStrip>())
            return QPointF(strip->frame.left() + 2.2, strip->frame.center().y());
    }
    const QPointF speed = DesignCanvas::speedLight();
    for (const Theme::Detail* d : shown) {
        // The first shown detail that comes within 6 units of the speed light settles the matter
        // through the theme's flag. With no detail that near, the speed light is returned without
        // asking the flag.
        if (d->bounds().adjusted(-6, -6, 6, 6).contains(speed)) {
            if (theme.showsSpeedLight) return speed;
            return std::nullopt;
        }
    }
    return speed;
}

PaletteColors restingColors(const Theme::Palette& palette)
{
    return {palette.text, palette.secondaryText, palette.accent, palette.button, palette.buttonEdge};
}

// The fallback palette belongs with the resting drawing that falls back to it; the platter's mat
// holds the same colours.
ThemePalette ThemePalette::neutral(bool isLight)
{
    const PaletteColors c = PaletteColors::neutral(isLight);
    return {c.text, c.secondaryText, c.accent, c.button, c.buttonEdge, c.text, std::nullopt, std::nullopt};
}

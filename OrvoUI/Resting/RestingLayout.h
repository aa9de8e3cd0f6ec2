#pragma once
// Where an idle deck's record (or tape area), dust cover, standby light and label sit on the
// 356 × 170 design canvas. Every resting piece reads this one value instead of the theme, so a
// scene fits the classic deck, every themed turntable and every cassette deck alike.

#include "Surfaces/SurfaceEnvironment.h"
#include "Theme/Theme.h"

#include <QPointF>
#include <QRectF>

#include <optional>
#include <set>

struct RestingLayout {
    QPointF centre;       // record centre, or the middle of the tape area
    double radius = 0;    // record radius, or half the tape area's diagonal
    QRectF lid;           // where the dust cover is drawn
    double lidCornerRadius = 0;
    bool hasHinges = false;
    std::optional<QPointF> light;  // the standby light; none when the deck has none
    QRectF label;                  // the record label's square, or the cassette's art window
    double labelCornerRadius = 0;
    bool isTape = false;

    // The layout of a cassette deck: its art and reels make the tape area.
    static RestingLayout cassette(const CassetteLayout& cassette);
    // Every turntable shares the record, lid and hinges; only the light and the label differ.
    static RestingLayout turntable(std::optional<QPointF> light, double labelRadius);
    // The classic faces' deck.
    static RestingLayout classic();

    // Where a themed turntable's standby light glows, the details of hidden parts left out.
    static std::optional<QPointF> standbyLight(const Theme& theme, const std::set<DeckPart>& hiddenParts);
};

// A theme's palette in the form the platter's resting mat reads from the environment.
PaletteColors restingColors(const Theme::Palette& palette);

#pragma once
// Colours in OKLCH (lightness, chroma, hue of the OKLab space) and the colour maths the album-coloured
// looks share: conversion from and to sRGB, bringing a colour into the sRGB gamut by lowering its
// chroma, ranking a cover's colours by vividness and picking an accent, and a small sample of the cover.
// Everything here is a pure computation, safe on any thread.

#include "Artwork/ArtworkColor.h"

#include <Color.h>

#include <QImage>

#include <optional>
#include <vector>

struct LinearRGB {
    double red = 0;  // unclamped; outside 0…1 when the colour lies outside the sRGB gamut
    double green = 0;
    double blue = 0;

    // Inside the sRGB gamut, with a tolerance of 0.0005 on both ends.
    bool inGamut() const;
};

struct OKLCH {
    double l = 0;  // perceptual lightness, 0 black … 1 white
    double c = 0;  // chroma, 0 for a grey
    double h = 0;  // hue in degrees; any real number is read modulo a turn

    // Gamma-encoded sRGB components (not clamped) to OKLCH; a grey gets hue 0.
    static OKLCH fromRGB(double red, double green, double blue);

    LinearRGB linearRGB() const;
    // Lightness and hue kept, chroma lowered by bisection until the colour lies inside sRGB.
    OKLCH gamutMapped() const;
    // The display colour, opaque sRGB, always in gamut.
    views::Color color() const;
    views::Color color(double opacity) const { return color().opacity(opacity); }
    // The plain OKLab distance.
    double distance(const OKLCH& to) const;
    // Lightness and chroma brought into the range a coloured record is pressed in.
    OKLCH dodazRange() const;

    bool operator==(const OKLCH&) const = default;
};

// The sRGB transfer function and its inverse.
double srgbToLinear(double x);
double linearToSRGB(double x);

// Up to three vivid colours of the cover, most vivid first, taken from the first three colours only
// (position is rank); greys and muddy tones are dropped.
std::vector<OKLCH> vividColors(const std::vector<ArtworkColor>& colors);

// A second colour that sits apart in hue from the first vivid one, or the first turned by 35°.
std::optional<OKLCH> accentColor(const std::vector<OKLCH>& vivid);

// The cover drawn into 24 × 24 pixels: its mean relative luminance and the mean colour of a ring near
// the edge of its inscribed circle.
struct CoverSample {
    double luminance = 0;
    OKLCH edge;

    // Nothing without a cover or for an image that cannot be drawn.
    static std::optional<CoverSample> make(const std::optional<QImage>& artwork);
};

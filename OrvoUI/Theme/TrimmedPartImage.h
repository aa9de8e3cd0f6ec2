#pragma once
// Part art is laid over the whole deck canvas though most of it is clear. Cut down to the pixels it
// covers, it is drawn only where those lie, which spares scaling the clear rest on every render.

#include "Theme/Theme.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <optional>

struct TrimmedImage {
    QImage image;  // null when the whole image is clear
    QRect rect;    // where it lies in the whole image, in pixels
    QSize whole;

    // The smallest rectangle holding every pixel that is not wholly clear; empty when there is none.
    static QRect coveredRect(const QImage& image);
    // The covered part with a clear pixel's margin where the whole image has one, so that smoothing
    // at its edges blends with clear as it does in the whole image.
    static TrimmedImage of(const QImage& whole);
};

// The theme's part image, trimmed once for as long as the image cache keeps the same picture; none
// when the part has no image.
std::optional<TrimmedImage> trimmedPartImage(const Theme& theme, const QString& part);

#pragma once
// Encoded image bytes to an image for the deck: page answers, cached surfaces, relight images
// and focus masks all arrive this way.

#include <QByteArray>
#include <QImage>

#include <optional>

// The first image in the bytes, decoded at once (premultiplied ARGB32, ready to draw); nothing
// for bytes that are not an image or one too large to hold.
std::optional<QImage> decodeImage(const QByteArray& data);

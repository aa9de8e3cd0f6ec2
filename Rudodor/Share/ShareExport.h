#pragma once
// Turning share content into pictures: the rule every share still is rendered by, the card as a PNG
// file, and the deck alone with the record held at an angle (a clip's frame). All on the main
// thread: the record spin switch they flip for their render is process-wide and belongs to it.

#include "Display/ShareFormat.h"
#include "ShareContent.h"

#include <View.h>

#include <QImage>

#include <expected>
#include <optional>

namespace ShareExport {

// A view rendered as a share still: the record spin switch off for the render's duration (so the
// record is drawn unturned), then put back. Nothing when the render gives no picture. Main thread.
std::optional<QImage> renderStill(const views::View& view, QSizeF size, double scale);

// The card as a PNG at the format's scale, replacing a file at the path. Main thread.
std::expected<void, ShareError> writeImage(const ShareContent& content, ShareFormat format, const QString& path);

// The deck alone at the format's deck size and scale, the record held at `angle` degrees. Main thread.
std::optional<QImage> clipFrame(const ShareContent& content, ShareFormat format, double angle);

}  // namespace ShareExport

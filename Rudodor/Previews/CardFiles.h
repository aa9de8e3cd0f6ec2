#pragma once
// Scene cards as files: HEIC pictures in a folder per page version and card size, written and read
// by the shared image coder, so a card file is as any other HEIC picture.
// Any thread; failures are quiet, since the page can always draw a card again.

#include <QImage>
#include <QString>

#include <optional>

namespace CardFiles {

enum class Written { written, notOpened, failed };

// The picture of a card file; nothing when it cannot be read or decoded.
std::optional<QImage> read(const QString& path);
// Encodes at `quality` (0 to 1) and replaces the file whole. `notOpened` when the file cannot be made
// (its folder is missing, say), `failed` when encoding or writing went wrong.
Written write(const QImage& image, const QString& path, double quality);
// Makes `folder` when it is missing; first removes everything beside it whose name does not begin
// with `version` and "-": the cards of earlier pages go, those of other sizes of this page stay.
void prepareFolder(const QString& folder, const QString& version);

}  // namespace CardFiles

#pragma once
// Scene cards as files: HEIC pictures in a folder per page version and card size, encoded and read
// by the shared image coder, so a card file is as any other HEIC picture. The process that draws a
// card encodes it, so the program itself never holds the encoder's memory; the program writes it.
// Any thread; failures are quiet, since the page can always draw a card again.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace CardFiles {

enum class Written { written, notOpened, failed };

// What a card file holds for a card: HEIC at the cards' quality; nothing when encoding fails.
std::optional<QByteArray> encode(const QImage& image);
// The picture of a card file; nothing when it cannot be read or decoded.
std::optional<QImage> read(const QString& path);
// Replaces the file whole with an encoded card, so a reader sees the old file or the new one, never
// a part. `notOpened` when the file cannot be made (its folder is missing, say), `failed` when
// writing went wrong or there is nothing to write.
Written write(const QByteArray& encoded, const QString& path);
// Makes `folder` when it is missing; first removes everything beside it whose name does not begin
// with `version` and "-": the cards of earlier pages go, those of other sizes of this page stay.
void prepareFolder(const QString& folder, const QString& version);

}  // namespace CardFiles

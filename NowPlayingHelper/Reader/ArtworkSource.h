#pragma once
// The picture a player names by its art address, taken only from where it can be had without the
// network: a local file that is itself a regular image file, or the picture written into a "data:"
// address. Anything else, web addresses first of all, gives nothing and is never fetched.

#include <QByteArray>
#include <QString>

#include <optional>

namespace ArtworkSource {

// Larger pictures are left out: "get" prints its output within the reader's limit even in base64.
inline constexpr qint64 byteLimit = 5'000'000;

// JPEG, PNG, GIF, WebP or BMP, told by the first bytes.
bool looksLikeImage(const QByteArray& bytes);

// The file's bytes when the path is absolute, names no link at any step, and is a regular image file
// of at most byteLimit bytes.
std::optional<QByteArray> fromFile(const QString& path);
// The picture of "data:image/…;base64,…".
std::optional<QByteArray> fromDataAddress(const QString& address);
// By the address's scheme: "file" (on this machine) or "data"; nothing for every other address.
std::optional<QByteArray> fromArtAddress(const QString& address);

}  // namespace ArtworkSource

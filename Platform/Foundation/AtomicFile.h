#pragma once
// Whole-file replacement: readers in other processes see the old file or the new one, never a part.

#include "Date.h"

#include <QByteArray>
#include <QString>

#include <expected>

namespace AtomicFile {

// Writes `data` to a temporary file beside `path` and moves it over `path` in one step.
// The file gets mode 0600 (the container holds the command token and the listening history).
// On failure the old file is left as it was and the error text is returned.
std::expected<void, QString> write(const QString& path, const QByteArray& data);

// Creates (or refreshes the modification date of) an empty marker file, by atomic replace.
std::expected<void, QString> touchMarker(const QString& path);

// A write killed between creating its temporary file and the rename leaves "<name>.XXXXXX" behind
// (six letters or digits). Removes such files directly in `folder` that were last changed more than
// `olderThan` seconds before `now`; a younger one may belong to a write still going on.
void removeLeftovers(const QString& folder, Date now, TimeInterval olderThan = 60);

}  // namespace AtomicFile

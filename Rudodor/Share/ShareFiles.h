#pragma once
// Where the share window keeps the files it writes, and how it hands one to a place the user
// chose. The files carry fixed names, one per format; they lie in a folder of this user's alone
// (mode 0700, in the session's runtime folder or else the cache folder), never in the temporary
// folder that every user of the machine shares.

#include "Display/ShareFormat.h"

#include <QString>

#include <expected>
#include <optional>

namespace ShareFiles {

// "Rudodor Image 1x1.png", …: the wordmark, a space, the title with ":" as "x", the extension.
QString fileName(ShareFormat format);

// The private folder, made (0700) when missing; nothing when it cannot be had safely (a link, a
// folder of another user, or one that others may enter).
std::optional<QString> directory();
// The folder's path under a given parent, made and checked the same way.
std::optional<QString> directory(const QString& parent);

// Removes a file or a symbolic link (the link itself, never what it points at); leaves a folder
// and anything else alone. True when nothing is at the path afterwards.
bool removeFileOrLink(const QString& path);

// Puts a copy of `from` at `to`: written beside it under a temporary name, then renamed over it, so a
// file or link already there is replaced whole and a folder there is never touched (the copy fails).
std::expected<void, QString> saveCopy(const QString& from, const QString& to);

}  // namespace ShareFiles

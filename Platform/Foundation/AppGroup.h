#pragma once
// Where the folder shared by the three programs lives: $XDG_DATA_HOME/<app-group id>, or the folder
// named by RUDODOR_APP_GROUP_DIR when that is set (tests and side-by-side installs).

#include <QString>

#include <expected>
#include <optional>

namespace AppGroup {

// The identifier must be one plain path component: letters, digits, '.', '-', '_', no "..".
bool isValidIdentifier(const QString& groupIdentifier);

// The container's path (no trailing slash); nothing for an empty or invalid identifier.
// The folder is neither created nor tested.
std::optional<QString> containerURL(const QString& groupIdentifier);

// The container's path after making sure it exists as a folder with mode 0700 (an existing one is
// tightened to 0700; missing folders above it are made 0700 too), and after removing the leftovers of
// saves that were killed half-way (AtomicFile::removeLeftovers) from it and the folders directly in it.
// The error text says what is wrong; the caller logs it.
std::expected<QString, QString> ensureContainer(const QString& groupIdentifier);

}  // namespace AppGroup

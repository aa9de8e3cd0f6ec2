#pragma once
// The per-user base folders of the XDG base-directory convention, read from the environment on each call.

#include <QStandardPaths>
#include <QString>

#include <expected>

namespace Xdg {

// $XDG_CONFIG_HOME, else ~/.config (a relative value is ignored, as the convention asks).
QString configHome();
// $XDG_DATA_HOME, else ~/.local/share.
QString dataHome();
// $XDG_CACHE_HOME, else ~/.cache.
QString cacheHome();
// $XDG_STATE_HOME, else ~/.local/state.
QString stateHome();

// Makes `path` a folder, creating it and every missing folder above it with mode 0700 whatever the
// umask (the convention's mode for the folders it creates; ours hold settings, logs and history).
// Folders that already exist keep their mode. The error text names the folder that failed.
std::expected<void, QString> makePrivateFolder(const QString& path);

// The user's own folder of a kind (Pictures, Movies) where a file dialog opens, made when missing (a
// dialog asked to open in a folder that is not there opens in the working folder instead); the home
// folder when it cannot be made.
QString userFolder(QStandardPaths::StandardLocation location);

// A name safe to use as one path component: letters, digits, '.', '-', '_', not starting with '.'.
bool isSafeFileName(const QString& name);

}  // namespace Xdg

/*
 * Places the now-playing helper's folder among the shared store's files.
 */
#include "Store/SharedStore.h"

QString SharedStore::nowPlayingHelperFolder() const { return fileURL(QStringLiteral("now-playing-helper")); }

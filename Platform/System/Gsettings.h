#pragma once
// One key of GNOME's settings as its tool prints it ("uint32 300", "false", "'default'"). It waits for
// the tool, so it belongs off the main thread or where a short wait is already accepted.

#include <QString>

#include <optional>

// Nothing when the tool is missing, fails, or takes longer than `timeoutMs`.
std::optional<QString> gsettingsValue(const QString& schema, const QString& key, int timeoutMs);

#pragma once
// The widget host's own login entry ("$XDG_CONFIG_HOME/autostart/rudodor-widgets.desktop"): present
// while at least one widget is placed, so the widgets come back after login even before the main
// program starts.

#include <QString>

#include <expected>

namespace HostAutostart {

inline QString fileName() { return QStringLiteral("rudodor-widgets.desktop"); }
// `autostartFolder` empty means "$XDG_CONFIG_HOME/autostart".
QString filePath(const QString& autostartFolder = {});

// Writes the entry starting `program` when `anyPlaced`, removes it otherwise. Nothing is rewritten
// when it already says the same.
std::expected<void, QString> update(bool anyPlaced, const QString& program, const QString& autostartFolder = {});

}  // namespace HostAutostart

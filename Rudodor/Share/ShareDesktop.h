#pragma once
// What the share window hands to the desktop: the clipboard (a picture as image data, anything else
// as the file itself, as file managers paste it), opening a file in an application the user picks,
// and showing a file in the file manager.

#include <QString>
#include <QStringList>
#include <QUrl>

namespace ShareDesktop {

void copyToClipboard(const QString& path);
// The address as text and as a link, for whatever the user pastes it into.
void copyLinkToClipboard(const QUrl& link);
// The local files the clipboard holds, links resolved.
QStringList clipboardFiles();
// Through the desktop portal's application chooser where a portal runs, else the file's default
// application. Neither waits for the bus: the desktop answers later, and a failure falls back then.
void openWith(const QString& path);
// The file manager's own "show items", else the folder opened.
void showInFiles(const QString& path);

}  // namespace ShareDesktop

#pragma once
// Which media sessions on the session bus are a browser's. Browsers built on Chromium publish their
// tabs' sessions under their own media-player name or under Chromium's shared one, which other
// programs built on it use too. The now-playing helper and the YouTube Music reader both ask this one
// rule, so that a session the helper reports as a browser's is the one the reader then finds.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace BrowserSessions {

inline QString mediaPlayerPrefix() { return QStringLiteral("org.mpris.MediaPlayer2."); }

// What the bus tells about one media session.
struct Session {
    QString busName;       // "org.mpris.MediaPlayer2.chromium.instance42"
    QString desktopEntry;  // its "DesktopEntry" property; empty when it has none
    // The names of the executable that owns the session, asked only when nothing else tells.
    std::function<QStringList()> processNames;
};

// The browser the session belongs to, by the bundle identifier the program knows it by
// ("com.google.Chrome", "com.brave.Browser", "com.microsoft.edgemac"); nothing for any other player.
//  1. A desktop entry decides alone: a browser's entry, or no browser (a program built on Chromium).
//  2. Else a browser's own media-player name ("brave", "brave.instance7") names it.
//  3. Else Chromium's shared name goes to the browser whose executable owns it, when that is one.
std::optional<QString> browserOf(const Session& session);

// "org.mpris.MediaPlayer2.chromium.instance42" → "chromium"; lower case; empty without the prefix.
QString applicationName(const QString& busName);

// A desktop entry as the rules compare it: "/usr/share/applications/Vlc.desktop" → "vlc".
QString entryName(const QString& desktopEntry);

// The short and the executable file name of a process ("/proc/<pid>/comm" and "exe"); empty when
// they cannot be read.
QStringList processNames(quint32 pid);

}  // namespace BrowserSessions

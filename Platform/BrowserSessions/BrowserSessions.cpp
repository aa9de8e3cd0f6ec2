/*
 * Matches a media session against one constant table of browsers, in the order desktop entry, own
 * bus name, owner's executable. Entry and bus name are lowered by the two helpers first, so the
 * table lookups can be exact. The process callback runs last, and just for the shared bus name.
 */
#include "BrowserSessions.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

namespace BrowserSessions {

namespace {

struct Browser {
    const char* bundleID;
    QStringList desktopEntries;  // lower case, without ".desktop"
    // Lower case, since applicationName lowers its result. The shared name "chromium" stays out of
    // these lists: listed here, it would be claimed before the executable is looked at.
    QStringList busNames;        // own media-player names
    // Compared exactly, case included, with the names the session's callback gives.
    QStringList executables;
};

const std::vector<Browser>& browsers()
{
    static const std::vector<Browser> table{
        {"com.google.Chrome",
         {"google-chrome", "google-chrome-stable", "google-chrome-beta", "google-chrome-unstable", "chromium",
          "chromium-browser", "com.google.chrome", "org.chromium.chromium", "chrome"},
         {"chrome"},
         {"chrome", "chromium", "chromium-browser", "google-chrome"}},
        {"com.brave.Browser",
         {"brave-browser", "brave-browser-stable", "brave-browser-beta", "brave-browser-nightly", "brave",
          "com.brave.browser"},
         {"brave"},
         {"brave", "brave-browser"}},
        {"com.microsoft.edgemac",
         {"microsoft-edge", "microsoft-edge-stable", "microsoft-edge-beta", "microsoft-edge-dev", "msedge",
          "com.microsoft.edge", "edge"},
         {"edge", "msedge"},
         {"msedge", "microsoft-edge"}},
    };
    return table;
}

const QString kSharedName = QStringLiteral("chromium");

}  // namespace

QString entryName(const QString& desktopEntry)
{
    // Text without a slash is its own last section, so a bare name and a full path end alike.
    // Lowering first lets the suffix test match ".Desktop" too.
    QString name = desktopEntry.section(QLatin1Char('/'), -1).trimmed().toLower();
    if (name.endsWith(QLatin1StringView(".desktop"))) name.chop(8);
    return name;
}

QString applicationName(const QString& busName)
{
    if (!busName.startsWith(mediaPlayerPrefix())) return {};
    // Several copies of one program tell themselves apart by a suffix (".instance42").
    return busName.mid(mediaPlayerPrefix().size()).section(QLatin1Char('.'), 0, 0).toLower();
}

std::optional<QString> browserOf(const Session& session)
{
    const QString entry = entryName(session.desktopEntry);
    if (!entry.isEmpty()) {
        for (const Browser& b : browsers())
            if (b.desktopEntries.contains(entry)) return QString::fromLatin1(b.bundleID);
        return std::nullopt;
    }
    const QString app = applicationName(session.busName);
    if (app.isEmpty()) return std::nullopt;
    for (const Browser& b : browsers())
        if (b.busNames.contains(app)) return QString::fromLatin1(b.bundleID);
    // Calling an empty std::function throws, so a session without a callback ends here.
    if (app != kSharedName || !session.processNames) return std::nullopt;
    const QStringList names = session.processNames();
    // If the names fit two browsers, the one earlier in the table wins.
    for (const Browser& b : browsers())
        for (const QString& n : names)
            if (b.executables.contains(n)) return QString::fromLatin1(b.bundleID);
    return std::nullopt;
}

QStringList processNames(quint32 pid)
{
    QStringList names;
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    // The kernel ends comm with a newline, which would defeat an exact comparison.
    if (comm.open(QIODevice::ReadOnly)) names << QString::fromUtf8(comm.readAll()).trimmed();
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    if (!exe.isEmpty()) names << QFileInfo(exe).fileName();
    return names;
}

}  // namespace BrowserSessions

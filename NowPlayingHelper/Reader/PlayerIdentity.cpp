#include "PlayerIdentity.h"

#include "BrowserSessions.h"
#include "DesktopPlayers.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace PlayerIdentity {

namespace {

struct Known {
    const char* bundleID;
    QStringList names;  // application names and desktop entries, lower case
};

const std::vector<Known>& known()
{
    static const std::vector<Known> table{
        {"com.spotify.client", {"spotify", "com.spotify.client"}},
    };
    return table;
}

std::optional<QString> lookUp(QString name)
{
    name = name.trimmed().toLower();
    if (name.endsWith(QLatin1StringView(".desktop"))) name.chop(8);
    if (name.isEmpty()) return std::nullopt;
    for (const Known& k : known())
        if (k.names.contains(name)) return QString::fromLatin1(k.bundleID);
    return std::nullopt;
}

}  // namespace

QString applicationName(const QString& busName)
{
    if (!busName.startsWith(namePrefix())) return {};
    const QString rest = busName.mid(namePrefix().size());
    // Several copies of one program tell themselves apart by an ".instance…" suffix.
    const qsizetype instance = rest.indexOf(QLatin1StringView(".instance"));
    return instance > 0 ? rest.left(instance) : rest;
}

QString bundleIdentifier(const QString& busName, const QString& desktopEntry, const std::function<QStringList()>& processNames)
{
    // Browsers are told apart by the one rule the YouTube Music reader shares.
    if (const auto browser = BrowserSessions::browserOf({busName, desktopEntry, processNames})) return *browser;
    if (const auto byEntry = lookUp(desktopEntry.section(QLatin1Char('/'), -1))) return *byEntry;
    const QString app = applicationName(busName);
    if (const auto byName = lookUp(app)) return *byName;
    // Every other player may be the desktop's own music player, which the program knows by one name;
    // the stream reports at most one of them, the one the program follows (DesktopPlayers).
    if (!app.isEmpty() && DesktopPlayers::isDesktopPlayer({busName, desktopEntry, processNames})) return DesktopPlayers::bundleID();
    return namePrefix() + (app.isEmpty() ? busName : app);
}

}  // namespace PlayerIdentity

/*
 * Keeps a set of music players as a JSON array and a welcome flag as a marker file, both in the
 * shared folder. Nothing is held in memory: the set is read from disk again for every decision
 * about showing a press early.
 */
#include "Store/SharedStore.h"

#include "AtomicFile.h"
#include "Json.h"

#include <QFile>

namespace {
const QString automationDeniedFile = QStringLiteral("automation-denied.json");
const QString welcomeSeenFile = QStringLiteral("welcome-seen");
}  // namespace

std::set<MusicPlayer> SharedStore::loadAutomationDenied() const
{
    QFile file(fileURL(automationDeniedFile));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const auto names = json::decodeDocument<std::vector<QString>>(file.readAll());
    if (!names) return {};
    std::set<MusicPlayer> players;
    // A name that matches no player is skipped, and the rest of the list still counts.
    for (const QString& name : *names)
        if (const auto player = json::fromRawValue<MusicPlayer>(name)) players.insert(*player);
    return players;
}

std::expected<void, QString> SharedStore::saveAutomationDenied(const std::set<MusicPlayer>& players) const
{
    const auto bytes = json::encodeDocument(players);
    if (!bytes) return std::unexpected(bytes.error().describe());
    return AtomicFile::write(fileURL(automationDeniedFile), *bytes);
}

bool SharedStore::showsPressesEarly(std::optional<MusicPlayer> player, bool hostRunning) const
{
    if (!hostRunning) return false;
    const std::set<MusicPlayer> denied = loadAutomationDenied();
    // Without a known player a single denied one is enough for `false`; with a known player only
    // its own entry counts.
    if (!player) return denied.empty();
    return !denied.contains(*player);
}

bool SharedStore::hasSeenWelcome() const { return QFile::exists(fileURL(welcomeSeenFile)); }

void SharedStore::setHasSeenWelcome(bool seen) const
{
    if (seen) (void)AtomicFile::touchMarker(fileURL(welcomeSeenFile));
    else QFile::remove(fileURL(welcomeSeenFile));
}

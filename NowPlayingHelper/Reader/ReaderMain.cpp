// The now-playing reader: "stream" writes a line per change of the system's now-playing item, "get"
// writes the item once with its picture. Exit status 1 when the session bus cannot be reached, 2 for
// a command line it does not know.

#include "ArtworkSource.h"
#include "BusAccess.h"
#include "DesktopPlayers.h"
#include "HelperOptions.h"
#include "NowPlayingChoice.h"
#include "NowPlayingItem.h"
#include "NowPlayingStream.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr int getTimeoutMs = 200;

// Written at once and whole: the reading end acts on each line as it comes.
void writeOut(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) std::_Exit(1);
        done += n;
    }
}

// The player the running stream reports, so that the item read here is the one the program was told
// about; without a stream (or when its player has just gone), the best guess from the bus at once.
std::optional<QString> nowPlaying(const PlayerBus& bus, const QStringList& names)
{
    if (const auto reported = NowPlayingStream::reportedPlayer(bus.connection(), getTimeoutMs);
        reported && names.contains(*reported))
        return reported;
    std::vector<std::pair<QString, QString>> statuses;
    for (const QString& name : names) {
        if (DesktopPlayers::isMirror(name)) continue;
        const auto status = bus.property(name, PlayerBus::playerInterface(), QStringLiteral("PlaybackStatus"));
        statuses.emplace_back(name, status ? status->toString() : QString());
    }
    return NowPlayingChoice::atOnce(statuses);
}

int get(const QDBusConnection& connection)
{
    const PlayerBus bus(connection, getTimeoutMs);
    const auto names = bus.playerNames();
    if (!names) return 1;
    const auto chosen = nowPlaying(bus, *names);
    if (!chosen) {
        writeOut("{}\n");
        return 0;
    }
    const auto properties = bus.playerProperties(*chosen);
    if (!properties) return 1;
    PlayerReading reading;
    reading.bundleID = bus.bundleIdentifier(*chosen);
    reading.status = properties->value(QStringLiteral("PlaybackStatus")).toString();
    reading.metadata = properties->value(QStringLiteral("Metadata")).toMap();
    writeOut(NowPlayingItem::item(reading, ArtworkSource::fromArtAddress(NowPlayingItem::artUrl(reading.metadata))));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const auto options = HelperOptions::parse(arguments);
    if (!options || options->command == HelperOptions::Command::test) return 2;
    if (!ParentGuard::dieWithParent(options->parent)) return 1;

    QCoreApplication app(argc, argv);
    const auto connection = BusAccess::connect();
    if (!connection) return 1;
    if (options->command == HelperOptions::Command::get) return get(*connection);

    NowPlayingStream stream(*connection, options->debounceMs, writeOut);
    QObject::connect(&stream, &NowPlayingStream::busLost, &app, [] { QCoreApplication::exit(1); });
    if (!stream.start()) return 1;
    return app.exec();
}

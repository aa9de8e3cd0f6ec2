#include "MprisChangeNotices.h"

#include "MprisBus.h"
#include "MprisScriptEngine.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace {

constexpr int readTimeoutMs = 1000;
// As the observer paces the readings it is handed.
constexpr auto pace = std::chrono::milliseconds(250);

QString text(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QStringList>()) return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

}  // namespace

std::vector<MprisChangeNotices::Source> MprisChangeNotices::supported()
{
    return {{MprisBus::namePrefix() + QStringLiteral("spotify"), QStringLiteral("com.spotify.client.PlaybackStateChanged"),
             QStringLiteral("Track ID"), false},
            {QString(), QStringLiteral("com.apple.Music.playerInfo"), QStringLiteral("Persistent ID"), true}};
}

QVariantMap MprisChangeNotices::userInfo(const QVariantMap& properties, const Source& source)
{
    const QString status = properties.value(QStringLiteral("PlaybackStatus")).toString();
    QVariantMap info;
    info.insert(QStringLiteral("Player State"), status.isEmpty() ? QStringLiteral("Stopped") : status);
    const QVariantMap metadata = properties.value(QStringLiteral("Metadata")).toMap();
    const QString id = source.desktopPlayer ? MprisScriptEngine::desktopTrackID(metadata) : MprisScriptEngine::spotifyTrackURI(metadata);
    if (!id.isEmpty()) info.insert(source.trackIDKey, id);
    const auto put = [&](const char* key, const char* from) {
        const QVariant v = metadata.value(QLatin1StringView(from));
        if (v.isValid()) info.insert(QLatin1StringView(key), text(v));
    };
    put("Name", "xesam:title");
    put("Artist", "xesam:artist");
    put("Album", "xesam:album");
    bool ok = false;
    const qlonglong number = metadata.value(QStringLiteral("xesam:trackNumber")).toLongLong(&ok);
    if (ok) info.insert(QStringLiteral("Track Number"), number);
    return info;
}

MprisChangeNotices::MprisChangeNotices(QDBusConnection connection, std::vector<Source> sources, Handler handler,
                                       std::shared_ptr<DesktopPlayerTracker> desktopPlayers)
    : connection_(std::move(connection)), sources_(std::move(sources)), handler_(std::move(handler)),
      desktopPlayers_(std::move(desktopPlayers))
{
    pacer_.setSingleShot(true);
    connect(&pacer_, &QTimer::timeout, this, &MprisChangeNotices::flush);
    if (!connection_.isConnected()) return;
    // Heard before the names are listed, so no change of owner falls between the two.
    connection_.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), this,
                        SLOT(nameOwnerChanged(QString, QString, QString)));
    // Any sender may emit on this path; deliverFrom() keeps only the owner of a player's name.
    connection_.connect(QString(), MprisBus::objectPath(), QStringLiteral("org.freedesktop.DBus.Properties"),
                        QStringLiteral("PropertiesChanged"), this,
                        SLOT(propertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));
    connection_.connect(QString(), MprisBus::objectPath(), MprisBus::playerInterface(), QStringLiteral("Seeked"), this,
                        SLOT(seeked(qlonglong, QDBusMessage)));

    QDBusConnectionInterface* bus = connection_.interface();
    if (!bus) return;
    const QDBusReply<QStringList> names = bus->registeredServiceNames();
    if (!names.isValid()) return;
    for (const QString& name : names.value()) {
        if (!sourceOf(name)) continue;
        const QDBusReply<QString> owner = bus->serviceOwner(name);
        if (owner.isValid() && !owner.value().isEmpty()) owners_[name] = owner.value();
    }
}

const MprisChangeNotices::Source* MprisChangeNotices::desktopSource() const
{
    if (!desktopPlayers_) return nullptr;
    for (const Source& source : sources_)
        if (source.desktopPlayer) return &source;
    return nullptr;
}

const MprisChangeNotices::Source* MprisChangeNotices::sourceOf(const QString& busName) const
{
    for (const Source& source : sources_)
        if (!source.desktopPlayer && (busName == source.busName || busName.startsWith(source.busName + QLatin1Char('.'))))
            return &source;
    // Any other media player may be the desktop's music player.
    if (busName.startsWith(MprisBus::namePrefix())) return desktopSource();
    return nullptr;
}

void MprisChangeNotices::nameOwnerChanged(const QString& name, const QString&, const QString& newOwner)
{
    const Source* source = sourceOf(name);
    if (!source) return;
    if (newOwner.isEmpty()) owners_.erase(name);
    else owners_[name] = newOwner;
    if (source->desktopPlayer) followDesktopPlayer(std::nullopt);
}

void MprisChangeNotices::note(const QString& sender, const QVariantMap& changed)
{
    if (sender.isEmpty() || !handler_) return;
    // Only an owner's signals are kept, so no other sender can grow what waits.
    if (std::none_of(owners_.begin(), owners_.end(), [&](const auto& o) { return o.second == sender; })) return;
    QVariantMap& said = pending_[sender];
    for (auto it = changed.begin(); it != changed.end(); ++it) said.insert(it.key(), it.value());
    schedule();
}

void MprisChangeNotices::schedule()
{
    if (pacer_.isActive()) return;
    const auto since = std::chrono::steady_clock::now() - lastFlush_;
    pacer_.start(since >= pace ? std::chrono::milliseconds(0)
                               : std::chrono::ceil<std::chrono::milliseconds>(pace - since));
}

void MprisChangeNotices::flush()
{
    lastFlush_ = std::chrono::steady_clock::now();
    auto said = std::exchange(pending_, {});
    for (auto& [sender, changed] : said) {
        // A player whose last reading is still out is read again once it answers.
        if (reading_.contains(sender)) pending_[sender] = std::move(changed);
        else deliverFrom(sender, changed);
    }
}

void MprisChangeNotices::deliverFrom(const QString& sender, const QVariantMap& changed)
{
    if (sender.isEmpty() || !handler_) return;
    std::vector<std::pair<QString, const Source*>> spoken;
    for (const auto& [name, owner] : owners_)
        if (owner == sender)
            if (const Source* source = sourceOf(name)) spoken.emplace_back(name, source);

    std::optional<QString> desktopSpoke;
    for (const auto& [name, source] : spoken) {
        if (source->desktopPlayer) {
            // A session the tracker already knows as another program's (a browser's) costs nothing more.
            if (desktopPlayers_->isDesktopPlayer(name) == false) continue;
            desktopPlayers_->heard(name, changed);
            desktopSpoke = name;
            continue;
        }
        // Read from the sender itself: the signal's own values are partial and the name may change hands.
        reading_.insert(sender);
        MprisBus(connection_, readTimeoutMs).playerPropertiesLater(sender, this, [this, sender, source](std::optional<QVariantMap> properties) {
            reading_.erase(sender);
            if (properties && handler_) handler_(source->notificationName, userInfo(*properties, *source));
            if (pending_.contains(sender)) schedule();
        });
        return;
    }
    if (desktopSpoke) followDesktopPlayer(desktopSpoke);
}

void MprisChangeNotices::followDesktopPlayer(const std::optional<QString>& spoke)
{
    const Source* source = desktopSource();
    if (!source || !handler_) return;
    MprisBus bus(connection_, readTimeoutMs);
    const auto chosen = desktopPlayers_->choose(bus);
    if (!chosen) return;
    if (!*chosen) {
        if (followed_) {
            followed_.reset();
            handler_(source->notificationName, userInfo({}, *source));
        }
        return;
    }
    if (followed_ == *chosen && spoke != *chosen) return;
    const auto properties = bus.playerProperties(**chosen);
    if (!properties) return;
    followed_ = *chosen;
    handler_(source->notificationName, userInfo(*properties, *source));
}

void MprisChangeNotices::propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&,
                                           const QDBusMessage& message)
{
    if (interface != MprisBus::playerInterface()) return;
    note(message.service(), changed);
}

void MprisChangeNotices::seeked(qlonglong, const QDBusMessage& message) { note(message.service(), {}); }

#include "MprisChangeNotices.h"

#include "MprisBus.h"
#include "MprisScriptEngine.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace {

constexpr int readTimeoutMs = 1000;

QString text(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QStringList>()) return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

}  // namespace

std::vector<MprisChangeNotices::Source> MprisChangeNotices::supported()
{
    return {{MprisBus::namePrefix() + QStringLiteral("spotify"), QStringLiteral("com.spotify.client.PlaybackStateChanged"),
             QStringLiteral("Track ID")}};
}

QVariantMap MprisChangeNotices::userInfo(const QVariantMap& properties, const Source& source)
{
    const QString status = properties.value(QStringLiteral("PlaybackStatus")).toString();
    QVariantMap info;
    info.insert(QStringLiteral("Player State"), status.isEmpty() ? QStringLiteral("Stopped") : status);
    const QVariantMap metadata = properties.value(QStringLiteral("Metadata")).toMap();
    if (const QString id = MprisScriptEngine::spotifyTrackURI(metadata); !id.isEmpty())
        info.insert(source.trackIDKey, id);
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

MprisChangeNotices::MprisChangeNotices(QDBusConnection connection, std::vector<Source> sources, Handler handler)
    : connection_(std::move(connection)), sources_(std::move(sources)), handler_(std::move(handler))
{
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

const MprisChangeNotices::Source* MprisChangeNotices::sourceOf(const QString& busName) const
{
    for (const Source& source : sources_)
        if (busName == source.busName || busName.startsWith(source.busName + QLatin1Char('.'))) return &source;
    return nullptr;
}

const MprisChangeNotices::Source* MprisChangeNotices::sourceOwnedBy(const QString& sender) const
{
    if (sender.isEmpty()) return nullptr;
    for (const auto& [name, owner] : owners_)
        if (owner == sender) return sourceOf(name);
    return nullptr;
}

void MprisChangeNotices::nameOwnerChanged(const QString& name, const QString&, const QString& newOwner)
{
    if (!sourceOf(name)) return;
    if (newOwner.isEmpty()) owners_.erase(name);
    else owners_[name] = newOwner;
}

void MprisChangeNotices::deliverFrom(const QString& sender)
{
    const Source* source = sourceOwnedBy(sender);
    if (!source || !handler_) return;
    // Read from the sender itself: the signal's own values are partial and the name may change hands.
    MprisBus bus(connection_, readTimeoutMs);
    const auto properties = bus.playerProperties(sender);
    if (!properties) return;
    handler_(source->notificationName, userInfo(*properties, *source));
}

void MprisChangeNotices::propertiesChanged(const QString& interface, const QVariantMap&, const QStringList&,
                                           const QDBusMessage& message)
{
    if (interface != MprisBus::playerInterface()) return;
    deliverFrom(message.service());
}

void MprisChangeNotices::seeked(qlonglong, const QDBusMessage& message) { deliverFrom(message.service()); }

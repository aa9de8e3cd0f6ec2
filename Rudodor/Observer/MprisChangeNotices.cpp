/*
 * Turns changes of the mirrored players into notices under the names and keys that readings
 * expect. A change is matched to a source by bus name: a dedicated source sends its own player's
 * notice directly, while other media players go to the shared tracker, which chooses the one to
 * follow. followed_ remembers where the last desktop notice came from, and so decides when a
 * change is withheld and when a stop is due. A player whose properties can't be read gives no
 * notice.
 */
#include "MprisChangeNotices.h"

#include "MprisBus.h"
#include "MprisScriptEngine.h"

namespace {

QString text(const QVariant& value)
{
    // A QVariant with a list of several texts converts to an empty string, so the artists "A" and
    // "B" are joined by hand to "A, B".
    if (value.metaType() == QMetaType::fromType<QStringList>()) return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

}  // namespace

std::vector<MprisChangeNotices::Source> MprisChangeNotices::supported()
{
    // The second source has no bus name because any player may fill its role; the flag at its end
    // selects it.
    return {{MprisBus::namePrefix() + QStringLiteral("spotify"), QStringLiteral("com.spotify.client.PlaybackStateChanged"),
             QStringLiteral("Track ID"), false},
            {QString(), QStringLiteral("com.apple.Music.playerInfo"), QStringLiteral("Persistent ID"), true}};
}

QVariantMap MprisChangeNotices::userInfo(const QVariantMap& properties, const Source& source)
{
    const QString status = properties.value(QStringLiteral("PlaybackStatus")).toString();
    QVariantMap info;
    // An empty property map therefore reads as a stop, which followDesktopPlayer uses when the
    // last player leaves.
    info.insert(QStringLiteral("Player State"), status.isEmpty() ? QStringLiteral("Stopped") : status);
    const QVariantMap metadata = properties.value(QStringLiteral("Metadata")).toMap();
    const QString id = source.desktopPlayer ? MprisScriptEngine::desktopTrackID(metadata) : MprisScriptEngine::spotifyTrackURI(metadata);
    if (!id.isEmpty()) info.insert(source.trackIDKey, id);
    // A field the player doesn't give is left out instead of being sent as empty text.
    const auto put = [&](const char* key, const char* from) {
        const QVariant v = metadata.value(QLatin1StringView(from));
        if (v.isValid()) info.insert(QLatin1StringView(key), text(v));
    };
    put("Name", "xesam:title");
    put("Artist", "xesam:artist");
    put("Album", "xesam:album");
    bool ok = false;
    const qlonglong number = metadata.value(QStringLiteral("xesam:trackNumber")).toLongLong(&ok);
    // A missing or unreadable number leaves `ok` false, so it isn't reported as track 0.
    if (ok) info.insert(QStringLiteral("Track Number"), number);
    return info;
}

MprisChangeNotices::MprisChangeNotices(std::shared_ptr<const MprisMirror> mirror, std::vector<Source> sources, Handler handler,
                                       std::shared_ptr<DesktopPlayerTracker> desktopPlayers)
    : mirror_(std::move(mirror)), sources_(std::move(sources)), handler_(std::move(handler)),
      desktopPlayers_(std::move(desktopPlayers))
{
    // Subscribed last, when the fields that `changed` reads are set. Without a mirror nothing is
    // delivered, so the later uses of mirror_ need no test.
    if (mirror_) subscription_ = mirror_->listen(this, [this](const MprisMirror::Change& change) { changed(change); });
}

const MprisChangeNotices::Source* MprisChangeNotices::desktopSource() const
{
    // Without a tracker there is no desktop source, so code that has one may use desktopPlayers_
    // untested.
    if (!desktopPlayers_) return nullptr;
    for (const Source& source : sources_)
        if (source.desktopPlayer) return &source;
    return nullptr;
}

const MprisChangeNotices::Source* MprisChangeNotices::sourceOf(const QString& busName) const
{
    // With the name ending in "spotify", a further part such as ".instance7" still matches, but
    // "spotifyd" doesn't, because the dot is required.
    for (const Source& source : sources_)
        if (!source.desktopPlayer && (busName == source.busName || busName.startsWith(source.busName + QLatin1Char('.'))))
            return &source;
    // Any other media player may be the desktop's music player.
    if (busName.startsWith(MprisBus::namePrefix())) return desktopSource();
    return nullptr;
}

void MprisChangeNotices::changed(const MprisMirror::Change& change)
{
    const Source* source = sourceOf(change.name);
    if (!source || !handler_) return;
    if (source->desktopPlayer) {
        // An arrival or a departure can move the choice, but no player has spoken, so the one
        // already followed isn't announced again.
        if (change.kind != MprisMirror::Change::Kind::changed) return followDesktopPlayer(std::nullopt);
        // A session the tracker already knows as another program's (a browser's) costs nothing more.
        if (desktopPlayers_->isDesktopPlayer(change.name) == false) return;
        const auto properties = mirror_->playerProperties(change.name);
        if (!properties) return;
        // The tracker gets the new properties before it is asked to choose, so that its choice can
        // take them into account.
        desktopPlayers_->heard(change.name, *properties);
        return followDesktopPlayer(change.name);
    }
    if (change.kind == MprisMirror::Change::Kind::left) return;  // the observer hears of a quit itself
    const auto properties = mirror_->playerProperties(change.name);
    if (!properties) return;
    // A player that arrives already playing or paused may say nothing until its next song: its
    // arrival, once read, is its notice. One that arrives stopped has nothing to show yet.
    if (change.kind == MprisMirror::Change::Kind::appeared) {
        const QString status = properties->value(QStringLiteral("PlaybackStatus")).toString();
        if (status.isEmpty() || status == QLatin1StringView("Stopped")) return;
    }
    handler_(source->notificationName, userInfo(*properties, *source));
}

void MprisChangeNotices::followDesktopPlayer(const std::optional<QString>& spoke)
{
    const Source* source = desktopSource();
    if (!source || !handler_) return;
    const MprisBus bus(mirror_);
    const auto chosen = desktopPlayers_->choose(bus);
    // No outer value means no decision, and followed_ stays as it is; an empty inner value means
    // that no player is left to follow.
    if (!chosen) return;
    if (!*chosen) {
        // The stop is sent once, since followed_ is empty afterwards.
        if (followed_) {
            followed_.reset();
            handler_(source->notificationName, userInfo({}, *source));
        }
        return;
    }
    // While A is followed, a change of B is withheld and a change of A passes. When the choice
    // moves to B, the notice goes out whoever spoke.
    if (followed_ == *chosen && spoke != *chosen) return;
    const auto properties = bus.playerProperties(**chosen);
    if (!properties) return;
    // Set only after the properties were read; otherwise the failed notice would count as sent and
    // a later one could be withheld.
    followed_ = *chosen;
    handler_(source->notificationName, userInfo(*properties, *source));
}

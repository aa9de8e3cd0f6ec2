/*
 * Keeps a table of players fed by bus signals and turns its changes into output lines. start()
 * subscribes, then fills the table; after that the signal handlers update it and call schedule(),
 * and when the debounce ends writeLine() picks a player, reads its position and writes if
 * something differs from the last line. One counter, order_, numbers the changes across all
 * players, which is what makes their marks comparable. A lost bus is reported by busLost and not
 * repaired here.
 */
#include "NowPlayingStream.h"

#include "DesktopPlayers.h"
#include "NowPlayingItem.h"
#include "PlayerIdentity.h"

#include <QDBusMessage>
#include <QDateTime>

namespace {
// Calls to players block the event loop, so this bounds how long a player that does not answer can
// hold up the stream on one call.
constexpr int callTimeoutMs = 500;
}

NowPlayingStream::NowPlayingStream(const QDBusConnection& bus, int debounceMs, Writer write, QObject* parent)
    : QObject(parent), bus_(bus, callTimeoutMs), write_(std::move(write))
{
    debounce_.setSingleShot(true);
    debounce_.setInterval(debounceMs);
    connect(&debounce_, &QTimer::timeout, this, &NowPlayingStream::writeLine);
    // Not every bus says goodbye: a stream that silently stopped hearing the players must end, so that
    // it is started again.
    busCheck_.setInterval(2000);
    connect(&busCheck_, &QTimer::timeout, this, [this] {
        if (!bus_.connection().isConnected()) emit busLost();
    });
}

bool NowPlayingStream::start()
{
    QDBusConnection bus = bus_.connection();
    // Subscribing comes before the players are listed: one that appears in between is then
    // announced by a signal instead of being missed.
    bool ok = bus.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                          QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), this,
                          SLOT(nameOwnerChanged(QString, QString, QString)));
    ok = ok && bus.connect(QString(), PlayerBus::objectPath(), QStringLiteral("org.freedesktop.DBus.Properties"),
                           QStringLiteral("PropertiesChanged"), this,
                           SLOT(propertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));
    ok = ok && bus.connect(QString(), PlayerBus::objectPath(), PlayerBus::playerInterface(), QStringLiteral("Seeked"),
                           this, SLOT(seeked(qlonglong, QDBusMessage)));
    // The result is left out of ok, as busCheck_ also notices a lost connection.
    bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"), QStringLiteral("org.freedesktop.DBus.Local"),
                QStringLiteral("Disconnected"), this, SLOT(disconnected()));
    if (!ok) return false;

    // Only one stream answers for the session; a second one still streams, "get" asks the first.
    if (bus.registerObject(servicePath(), this, QDBusConnection::ExportScriptableSlots)) bus.registerService(serviceName());

    const auto names = bus_.playerNames();
    if (!names) return false;
    for (const QString& name : *names) addPlayer(name, bus_.owner(name));
    if (!players_.empty()) schedule();
    busCheck_.start();
    return true;
}

// Also used when a known name gets a new owner: the entry is rebuilt from scratch, so nothing of
// the old owner's state or marks survives.
void NowPlayingStream::addPlayer(const QString& name, const QString& owner)
{
    if (DesktopPlayers::isMirror(name)) return;
    Player player;
    player.owner = owner;
    const QString desktopEntry = bus_.desktopEntry(name);
    player.bundleID = PlayerIdentity::bundleIdentifier(name, desktopEntry, [this, &name] { return bus_.ownerProcessNames(name); });
    // Gives the player a place in the order even when its properties cannot be read.
    player.changed = ++order_;
    if (const auto properties = bus_.playerProperties(name)) apply(player, *properties);
    players_[name] = player;
}

void NowPlayingStream::apply(Player& player, const QVariantMap& properties)
{
    const auto status = properties.find(QStringLiteral("PlaybackStatus"));
    if (status != properties.end() && status->typeId() == QMetaType::QString) {
        const QString now = status->toString();
        // Only a change into "Playing" moves this mark. If order_ is 4 when a paused player
        // starts, becamePlaying is 5 and changed is 6; a later title change while it plays sets
        // changed to 7 and leaves becamePlaying at 5.
        if (now == QLatin1StringView("Playing") && (player.status != now || !player.becamePlaying))
            player.becamePlaying = ++order_;
        player.status = now;
    }
    const auto metadata = properties.find(QStringLiteral("Metadata"));
    if (metadata != properties.end() && metadata->typeId() == QMetaType::QVariantMap) player.metadata = metadata->toMap();
    const auto rate = properties.find(QStringLiteral("Rate"));
    if (rate != properties.end()) {
        bool ok = false;
        const double r = rate->toDouble(&ok);
        if (ok) player.rate = r;
    }
    player.changed = ++order_;
}

std::vector<QString> NowPlayingStream::playersOwnedBy(const QString& owner) const
{
    // Signals carry the sender's unique name, such as ":1.42", while the table is keyed by
    // well-known names. One connection may own several of those, so there can be more than one
    // match.
    std::vector<QString> out;
    for (const auto& [name, player] : players_)
        if (player.owner == owner || name == owner) out.push_back(name);
    return out;
}

void NowPlayingStream::nameOwnerChanged(const QString& name, const QString&, const QString& newOwner)
{
    if (!name.startsWith(PlayerIdentity::namePrefix())) return;
    if (newOwner.isEmpty())
        players_.erase(name);
    else
        addPlayer(name, newOwner);
    schedule();
}

void NowPlayingStream::propertiesChanged(const QString& interface, const QVariantMap& changed,
                                         const QStringList& invalidated, const QDBusMessage& message)
{
    if (interface != PlayerBus::playerInterface()) return;
    const auto names = playersOwnedBy(message.service());
    if (names.empty()) return;
    QVariantMap properties;
    // Values are unwrapped before apply() sees them, because it checks for plain string and map
    // types and ignores others.
    for (auto it = changed.begin(); it != changed.end(); ++it) properties.insert(it.key(), PlayerBus::plain(it.value()));
    for (const QString& name : names) {
        QVariantMap all = properties;
        // Some players only say that a value changed; it is read again then.
        for (const QString& property : invalidated)
            if (const auto value = bus_.property(name, interface, property)) all.insert(property, *value);
        apply(players_[name], all);
    }
    schedule();
}

void NowPlayingStream::seeked(qlonglong, const QDBusMessage& message)
{
    // A seek leaves the change key as it was, so the player is remembered here to get its line
    // past the comparison in writeLine().
    for (const QString& name : playersOwnedBy(message.service())) seeked_.insert(name);
    schedule();
}

// busCheck_ may report the same loss, so a receiver can get busLost more than once.
void NowPlayingStream::disconnected() { emit busLost(); }

void NowPlayingStream::schedule()
{
    // A running timer is not restarted, so a steady flow of signals cannot put the line off
    // forever. At 200 ms, changes at 0, 150 and 190 give one line at 200, and a change at 210
    // leads to another at 410.
    if (!debounce_.isActive()) debounce_.start();
}

// Works in two rounds: the desktop's candidates are first narrowed to one, which then competes
// with the other players. It is const yet updates desktopChoice_, also when called over the bus,
// because the previous choice is an input to the next.
std::optional<QString> NowPlayingStream::chosen() const
{
    std::vector<DesktopPlayers::Candidate> desktop;
    for (const auto& [name, player] : players_)
        if (player.bundleID == DesktopPlayers::bundleID())
            desktop.push_back({name, player.status == QLatin1StringView("Playing"), player.becamePlaying.value_or(0), player.changed});
    desktopChoice_ = DesktopPlayers::choose(desktop, desktopChoice_);

    std::vector<PlayerMarks> marks;
    for (const auto& [name, player] : players_)
        if (player.bundleID != DesktopPlayers::bundleID() || name == desktopChoice_)
            marks.push_back({name, player.becamePlaying, player.changed});
    return NowPlayingChoice::nowPlaying(marks);
}

QString NowPlayingStream::NowPlayingPlayer() const { return chosen().value_or(QString()); }

std::optional<QString> NowPlayingStream::reportedPlayer(const QDBusConnection& bus, int timeoutMs)
{
    const QDBusMessage call =
        QDBusMessage::createMethodCall(serviceName(), servicePath(), serviceInterface(), QStringLiteral("NowPlayingPlayer"));
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    const QVariant name = reply.arguments().first();
    if (name.typeId() != QMetaType::QString) return std::nullopt;
    return name.toString();
}

void NowPlayingStream::writeLine()
{
    const auto chosen = this->chosen();
    // Taken and emptied before any return, so that a seek handled now cannot force a line at some
    // later change.
    const QSet<QString> seeked = std::exchange(seeked_, {});
    if (!chosen) {
        // An unset lastKey_ means nothing was written yet and an empty one means the empty payload
        // was the last line. In both cases another empty payload would say nothing new.
        if (lastKey_ && !lastKey_->isEmpty()) {
            lastKey_ = QString();
            write_(NowPlayingItem::line(QJsonObject()));
        }
        return;
    }
    const Player& player = players_.at(*chosen);
    PlayerReading reading{player.bundleID, player.status,
                          player.metadata, bus_.position(*chosen), player.rate};
    // Taken right after the position call returns, to keep the written moment close to the
    // position it belongs to.
    const QDateTime readAt = QDateTime::currentDateTimeUtc();
    // The bus name is included because two players can share a bundle identifier and show the same
    // track.
    const QString key = *chosen + QChar(0x1e) + NowPlayingItem::changeKey(reading);
    if (key == lastKey_ && !seeked.contains(*chosen)) return;
    lastKey_ = key;
    write_(NowPlayingItem::line(NowPlayingItem::streamPayload(reading, readAt)));
}

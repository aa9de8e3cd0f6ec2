/*
 * Keeps a copy of the media players' properties so that reading them does not wait for the bus. A
 * Worker on a thread of its own holds a private bus connection, hears the bus signals, asks with
 * asynchronous calls and writes the replies into Shared under its mutex; the MprisMirror methods
 * read that copy under the same mutex. A change signal from a player only prompts a new, paced
 * reading, and listeners hear of the outcome through the relay, queued to their own context. The
 * first look at the bus is counted step by step until the mirror is synced, or a time limit ends
 * the wait. On destruction the thread has to finish before the worker is deleted.
 */
#include "MprisMirror.h"

#include "Logger.h"
#include "MprisBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <cmath>
#include <map>
#include <mutex>
#include <set>

namespace {

using SteadyClock = std::chrono::steady_clock;

const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kStatus = QStringLiteral("PlaybackStatus");
const QString kPosition = QStringLiteral("Position");
const QString kMetadata = QStringLiteral("Metadata");
// A reading older than this is asked for again in the background when someone reads it.
constexpr auto staleAfter = std::chrono::milliseconds(1000);
// How long a player may take to answer before its copy goes on without the answer. Nobody waits for
// it, and a player publishing megabytes on a busy machine takes seconds.
constexpr int readTimeoutMs = 10000;
// How long the first look at the bus may take before the mirror counts as synced all the same.
constexpr int syncTimeoutMs = 3000;

// Built at its first use and shared from then on; initialisation of a local static is guarded by
// the language.
const Logger& logger()
{
    static const Logger log("scripting");
    return log;
}

QDBusMessage busCall(const QString& method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                          QStringLiteral("org.freedesktop.DBus"), method);
}

// Declared ahead because maps and values call each other for nested data.
QVariantMap boundedMap(const QVariantMap& map, qsizetype& budget, const MprisMirror::Limits& limits, bool& cut);

// The budget is shared by reference across the whole tree and spent in the order of visiting;
// `cut` is only ever set here. With a text limit of 10 and 12 left, a text of 15 is shortened to
// 10 and leaves 2, the next of 5 is dropped without charge, and a following one of 2 still fits.
QVariant boundedValue(const QVariant& value, qsizetype& budget, const MprisMirror::Limits& limits, bool& cut)
{
    // Texts and bytes alike: shortened to the limit of one, left out once all together reach theirs.
    const auto text = [&](auto s) -> QVariant {
        // Shortened before the budget is looked at, so a huge text is charged for what is kept of
        // it and not for its full length.
        if (s.size() > limits.text) {
            s.truncate(limits.text);
            cut = true;
        }
        if (s.size() > budget) {
            cut = true;
            return {};
        }
        budget -= s.size();
        return s;
    };
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<QString>()) return text(value.toString());
    if (type == QMetaType::fromType<QByteArray>()) return text(value.toByteArray());
    if (type == QMetaType::fromType<QDBusObjectPath>()) {
        const QString path = value.value<QDBusObjectPath>().path();
        // A path cannot be shortened and still name the same thing.
        if (path.size() > limits.text || path.size() > budget) {
            cut = true;
            return {};
        }
        budget -= path.size();
        return value;
    }
    if (type == QMetaType::fromType<QStringList>()) {
        QStringList out;
        const QStringList list = value.toStringList();
        for (const QString& item : list) {
            if (out.size() >= limits.listItems) {
                cut = true;
                break;
            }
            const QVariant kept = text(item);
            // An invalid result means the budget could not hold this text; the list ends here,
            // even if a shorter one follows.
            if (!kept.isValid()) break;
            out << kept.toString();
        }
        return out;
    }
    if (type == QMetaType::fromType<QVariantList>()) {
        QVariantList out;
        for (const QVariant& item : value.toList()) {
            if (out.size() >= limits.listItems) {
                cut = true;
                break;
            }
            const QVariant kept = boundedValue(item, budget, limits, cut);
            // Unlike the list of texts, this one goes on after a dropped item, so a later, smaller
            // one can still be kept.
            if (kept.isValid()) out << kept;
        }
        return out;
    }
    if (type == QMetaType::fromType<QVariantMap>()) return boundedMap(value.toMap(), budget, limits, cut);
    // Numbers, booleans and other types cost nothing. An invalid value, as plain() gives for
    // containers it drops, also passes through here and is left out by the calling map or list.
    return value;
}

QVariantMap boundedMap(const QVariantMap& map, qsizetype& budget, const MprisMirror::Limits& limits, bool& cut)
{
    QVariantMap out;
    for (auto it = map.begin(); it != map.end(); ++it) {
        // A key too long is dropped together with its value, since a shortened key would name
        // another property.
        if (it.key().size() > limits.text || it.key().size() > budget) {
            cut = true;
            continue;
        }
        // The key is charged before its value is tried and is not refunded if the value turns out
        // not to fit.
        budget -= it.key().size();
        QVariant kept = boundedValue(it.value(), budget, limits, cut);
        if (kept.isValid()) out.insert(it.key(), std::move(kept));
    }
    return out;
}

// The position a playing player has reached since it was read, at its own rate, within the track.
QVariantMap carriedForward(QVariantMap properties, SteadyClock::time_point readAt, SteadyClock::time_point now)
{
    // Works on its own copy, so the stored reading keeps the position that belongs to its time.
    // Without a position, or in any state but "Playing", the copy goes back as it was read.
    const auto position = properties.find(kPosition);
    if (position == properties.end() || properties.value(kStatus).toString() != QLatin1StringView("Playing")) return properties;
    bool ok = false;
    const qlonglong at = position->toLongLong(&ok);
    if (!ok) return properties;
    // A rate that is missing, not finite, negative or above 16 counts as normal speed, so a
    // senseless value cannot throw the position far off.
    double rate = 1.0;
    if (const auto r = properties.find(QStringLiteral("Rate")); r != properties.end()) {
        bool rateOK = false;
        const double given = r->toDouble(&rateOK);
        if (rateOK && std::isfinite(given) && given >= 0 && given <= 16) rate = given;
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - readAt).count();
    // Position and elapsed time are both in microseconds. Read at 60000000 and looked at 2 s later
    // with rate 1.5, the position becomes 63000000; with a track length of 62000000 it stops
    // there.
    qlonglong moved = at + qlonglong(double(elapsed) * rate);
    bool lengthOK = false;
    const qlonglong length = properties.value(kMetadata).toMap().value(QStringLiteral("mpris:length")).toLongLong(&lengthOK);
    // A length that is absent or zero means unknown, and then the position runs on without a cap.
    if (lengthOK && length > 0) moved = std::min(moved, length);
    *position = QVariant::fromValue(moved);
    return properties;
}

}  // namespace

// ---- What the mirror's thread and its readers share ----

class MprisMirrorRelay final : public QObject {
    Q_OBJECT
signals:
    // The kind is a Change::Kind carried as a plain int; listen() turns it back.
    void changed(const QString& name, int kind);
    // Emitted at most once per mirror, because markSynced() lets only its first caller through.
    void synced();
};

// The mutex guards the players, the synced flag and the two connection names. The address and the
// pace are set before the thread starts and only read afterwards, so they need no lock.
// Subscriptions hold a reference as well, so this can outlive the mirror.
struct MprisMirror::Shared {
    struct Entry {
        // The unique connection name behind the well-known one that is the map's key. Signals
        // carry it as their sender, and late replies are checked against it.
        QString owner;
        QVariantMap player;
        QVariantMap root;
        std::optional<quint32> pid;
        // False until a reading has been stored, which tells a player that has not answered from
        // one that has no properties.
        bool read = false;
        // The moment `player` was true, from which the position is carried forward and the age of
        // the reading is judged.
        SteadyClock::time_point readAt{};
    };

    mutable std::mutex mutex;
    // Ordered by name, which is what gives names() its order.
    std::map<QString, Entry> players;
    bool synced = false;
    QString connectionName;
    QString baseService;

    QString address;
    std::chrono::milliseconds pace;
    MprisMirrorRelay relay;
    QThread thread;
    Worker* worker = nullptr;
};

// From start() on, its methods run on the mirror's thread, so pending_, cutLogged_ and initial_
// need no lock. Other threads must reach it through queued calls; only what lies in Shared may be
// touched from both sides, and under the mutex.
class MprisMirror::Worker final : public QObject {
    Q_OBJECT
public:
    explicit Worker(Shared& shared) : shared_(shared) {}

    ~Worker() override
    {
        // The name is empty when the thread ended before start() ran; then there is no connection
        // to close.
        if (!connectionName_.isEmpty()) QDBusConnection::disconnectFromBus(connectionName_);
    }

    void start()
    {
        // connectToBus returns the existing connection when the name is already registered, so
        // each mirror takes a fresh one to keep its connection to itself.
        connectionName_ = QStringLiteral("rudodor-players-") + QUuid::createUuid().toString(QUuid::Id128);
        connection_ = shared_.address.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_)
                                                : QDBusConnection::connectToBus(shared_.address, connectionName_);
        {
            // Published before the first player is entered, so whoever finds a player in the map
            // also finds the connection to send on.
            std::lock_guard lock(shared_.mutex);
            shared_.connectionName = connectionName_;
            shared_.baseService = connection_.baseService();
        }
        if (!connection_.isConnected()) {
            logger().error("The players' own connection to the session bus failed: %{public}s", connection_.lastError().message());
            // Without a bus the mirror stays empty, but those waiting in whenSynced() are still
            // let go.
            markSynced();
            return;
        }
        // Heard before the names are listed, so no change of owner falls between the two.
        connection_.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), this,
                            SLOT(nameOwnerChanged(QString, QString, QString)));
        // Any sender may emit on this path; only the owners of the players' names are kept.
        connection_.connect(QString(), MprisBus::objectPath(), kProperties, QStringLiteral("PropertiesChanged"),
                            {MprisBus::playerInterface()}, QString(), this, SLOT(propertiesChanged(QDBusMessage)));
        connection_.connect(QString(), MprisBus::objectPath(), MprisBus::playerInterface(), QStringLiteral("Seeked"), this,
                            SLOT(seeked(qlonglong, QDBusMessage)));

        // One silent player must not hold everyone back. If the first look ends sooner, this later
        // call finds the flag set and does nothing.
        QTimer::singleShot(syncTimeoutMs, this, [this] { markSynced(); });
        // Counts the open steps of the first look. With two players it goes to 1 here, to 3 after
        // both askOwner() calls and to 2 once the list is done; each player then gives its share
        // back when its readings have ended, and 0 means synced.
        ++initial_;
        watch(connection_.asyncCall(busCall(QStringLiteral("ListNames")), readTimeoutMs), [this](const QDBusMessage& reply) {
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                for (const QString& name : reply.arguments().constFirst().toStringList())
                    if (name.startsWith(MprisBus::namePrefix())) askOwner(name);
            // Must follow the loop: lowered earlier, the count could reach zero before any player
            // had been asked.
            initialDone();
        });
    }

    // A reading of the player; `notify` tells the listeners afterwards even when nothing changed.
    void requestRead(const QString& name, bool notify)
    {
        // A wish to notify sticks until read() takes it, so a silent request that comes later
        // cannot cancel it.
        Pending& p = pending_[name];
        p.notify = p.notify || notify;
        // One reading per player is out at a time. However many requests arrive meanwhile, they
        // make a single further reading, started by finishRead().
        if (p.out) {
            p.again = true;
            return;
        }
        // The reading already scheduled will answer this request too.
        if (p.timerSet) return;
        // A player that publishes more than is kept costs the whole bus each reading: it is read
        // less often.
        const auto pace = p.oversized ? shared_.pace * 4 : shared_.pace;
        const auto since = SteadyClock::now() - p.last;
        // Measured from when the last reading was sent. With a pace of 100 ms and 30 ms gone, the
        // next waits 70 ms; for an oversized player it waits 370 ms.
        if (since >= pace) return read(name);
        p.timerSet = true;
        // Rounded up to whole milliseconds so that the timer does not fire before the pace is
        // over.
        QTimer::singleShot(std::chrono::ceil<std::chrono::milliseconds>(pace - since), this, [this, name] {
            const auto it = pending_.find(name);
            // The player left while the timer ran; nothing is left to read.
            if (it == pending_.end()) return;
            it->second.timerSet = false;
            read(name);
        });
    }

private slots:
    // An empty old owner means the name is new, an empty new owner that it is gone. When both are
    // given the name changed hands, and listeners hear that the old player left before the new one
    // is adopted.
    void nameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner)
    {
        if (!name.startsWith(MprisBus::namePrefix())) return;
        if (!oldOwner.isEmpty()) {
            bool had = false;
            {
                std::lock_guard lock(shared_.mutex);
                // Nothing is erased, and nobody told, when the name had not been entered yet.
                had = shared_.players.erase(name) > 0;
            }
            pending_.erase(name);
            if (had) emit shared_.relay.changed(name, int(Change::Kind::left));
        }
        // Adopted as a later arrival: its readings do not hold up the first sync.
        if (!newOwner.isEmpty()) adopt(name, newOwner, false);
    }

    // Only the message: its changed values are never unpacked here. A flood costs a look at its
    // sender, and the reading it asks for says what changed.
    void propertiesChanged(const QDBusMessage& message)
    {
        const QString sender = message.service();
        if (sender.isEmpty()) return;
        const QVariantList arguments = message.arguments();
        if (arguments.isEmpty() || arguments.constFirst().toString() != MprisBus::playerInterface()) return;
        // Only an owner's signals count, so no other sender can make the mirror read anything.
        for (const QString& name : namesOwnedBy(sender)) requestRead(name, true);
    }

    void seeked(qlonglong position, const QDBusMessage& message)
    {
        // Taken before the lock below, because namesOwnedBy() locks the same mutex, which is not
        // recursive.
        const QStringList owned = namesOwnedBy(message.service());
        {
            std::lock_guard lock(shared_.mutex);
            for (const QString& name : owned)
                if (const auto it = shared_.players.find(name); it != shared_.players.end() && it->second.read) {
                    // The new position counts at once, without waiting for the paced reading.
                    // Players not read yet are left alone, as a lone position would not be a
                    // reading.
                    it->second.player.insert(kPosition, QVariant::fromValue(position));
                    it->second.readAt = SteadyClock::now();
                }
        }
        // Outside the lock, since requestRead() can go straight on to read(), which takes it
        // again.
        for (const QString& name : owned) requestRead(name, true);
    }

private:
    // One connection may own several player names, hence a list; a sender that owns none gives an
    // empty one.
    QStringList namesOwnedBy(const QString& sender) const
    {
        QStringList owned;
        if (sender.isEmpty()) return owned;
        std::lock_guard lock(shared_.mutex);
        for (const auto& [name, entry] : shared_.players)
            if (entry.owner == sender) owned << name;
        return owned;
    }

    // What is going on with the readings of one player. It is dropped when the name changes owner,
    // so a new owner starts without old flags or waits.
    struct Pending {
        bool out = false;
        // Whether the last stored reply had to be cut, which makes the pace four times slower.
        bool oversized = false;
        // Something asked for a reading while one was out.
        bool again = false;
        bool notify = false;
        bool timerSet = false;
        SteadyClock::time_point last{};
    };

    // Runs `then` on the worker's thread with the reply, be it an answer, an error or a timeout.
    // The watcher is a child of the worker, so calls still open when the worker is deleted end
    // without it.
    template <typename Then>
    void watch(const QDBusPendingCall& call, Then then)
    {
        auto* watcher = new QDBusPendingCallWatcher(call, this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, then = std::move(then)] {
            // Deleted later because its own signal is still being delivered.
            watcher->deleteLater();
            then(watcher->reply());
        });
    }

    QDBusMessage propertiesCall(const QString& destination, const QString& interface) const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(destination, MprisBus::objectPath(), kProperties, QStringLiteral("GetAll"));
        call << interface;
        call.setAutoStartService(false);
        return call;
    }

    // The list of names does not say who owns them, and signals are matched by owner, so that has
    // to be asked for each name.
    void askOwner(const QString& name)
    {
        // Raised before the question goes out and given back on each outcome of the reply,
        // failures included.
        ++initial_;
        QDBusMessage ask = busCall(QStringLiteral("GetNameOwner"));
        ask << name;
        watch(connection_.asyncCall(ask, readTimeoutMs), [this, name](const QDBusMessage& reply) {
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                const QString owner = reply.arguments().constFirst().toString();
                bool known = false;
                {
                    std::lock_guard lock(shared_.mutex);
                    known = shared_.players.contains(name);  // NameOwnerChanged was quicker
                }
                if (!known && !owner.isEmpty()) adopt(name, owner, true);
            }
            // Comes after adopt(), which has counted itself by then, so the count cannot touch
            // zero in between.
            initialDone();
        });
    }

    // A name that has an owner: read all of it before anyone hears of it.
    void adopt(const QString& name, const QString& owner, bool initial)
    {
        {
            std::lock_guard lock(shared_.mutex);
            Shared::Entry& entry = shared_.players[name];
            // Starts from an empty entry so that nothing read from an earlier owner shows under
            // the new one. From here on readers find the name, marked as not read.
            entry = Shared::Entry{};
            entry.owner = owner;
        }
        pending_.erase(name);
        // Three questions go out side by side: player properties, root properties and process. The
        // count is shared by the copies of the callback, and the last reply back, whatever it
        // says, makes the announcement.
        auto remaining = std::make_shared<int>(3);
        if (initial) ++initial_;
        const auto oneDone = [this, name, owner, remaining, initial] {
            if (--*remaining > 0) return;
            bool still = false;
            {
                std::lock_guard lock(shared_.mutex);
                const auto it = shared_.players.find(name);
                // The name may have been given up or passed on while the replies were out; then
                // this owner is not announced, though its step of the first look is still given
                // back below.
                still = it != shared_.players.end() && it->second.owner == owner;
            }
            if (still) emit shared_.relay.changed(name, int(Change::Kind::appeared));
            if (initial) initialDone();
        };
        Pending& p = pending_[name];
        // This first reading does not pass through requestRead(), so it is marked as out by hand;
        // a signal arriving meanwhile then sets `again` instead of sending a second call.
        p.out = true;
        p.last = SteadyClock::now();
        watch(connection_.asyncCall(propertiesCall(owner, MprisBus::playerInterface()), readTimeoutMs),
              [this, name, owner, oneDone](const QDBusMessage& reply) {
                  // Whether it differs does not matter here: the announcement that the player
                  // appeared covers it.
                  store(name, owner, reply);
                  finishRead(name);
                  oneDone();
              });
        watch(connection_.asyncCall(propertiesCall(owner, MprisBus::rootInterface()), readTimeoutMs),
              [this, name, owner, oneDone](const QDBusMessage& reply) {
                  if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                      bool cut = false;
                      const QVariantMap root = MprisMirror::bounded(MprisBus::plain(reply.arguments().constFirst()).toMap(), &cut);
                      if (cut) noteCut(name);
                      std::lock_guard lock(shared_.mutex);
                      const auto it = shared_.players.find(name);
                      // Written only if the name still belongs to the owner that was asked; a late
                      // reply must not end up in its successor's entry.
                      if (it != shared_.players.end() && it->second.owner == owner) it->second.root = root;
                  }
                  oneDone();
              });
        QDBusMessage pid = busCall(QStringLiteral("GetConnectionUnixProcessID"));
        pid << owner;
        watch(connection_.asyncCall(pid, readTimeoutMs), [this, name, owner, oneDone](const QDBusMessage& reply) {
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                bool ok = false;
                const uint value = reply.arguments().constFirst().toUInt(&ok);
                std::lock_guard lock(shared_.mutex);
                const auto it = shared_.players.find(name);
                if (ok && it != shared_.players.end() && it->second.owner == owner) it->second.pid = value;
            }
            oneDone();
        });
    }

    void read(const QString& name)
    {
        QString owner;
        {
            std::lock_guard lock(shared_.mutex);
            const auto it = shared_.players.find(name);
            if (it != shared_.players.end()) owner = it->second.owner;
        }
        // The player left before its turn came; its bookkeeping goes with it.
        if (owner.isEmpty()) {
            pending_.erase(name);
            return;
        }
        Pending& p = pending_[name];
        p.out = true;
        p.last = SteadyClock::now();
        // Taken for this reading alone. A wish that arrives while it is out is set anew and
        // belongs to the next one.
        const bool notify = std::exchange(p.notify, false);
        // Read from the owner itself: the name may change hands while the reading is out.
        watch(connection_.asyncCall(propertiesCall(owner, MprisBus::playerInterface()), readTimeoutMs),
              [this, name, owner, notify](const QDBusMessage& reply) {
                  const bool differs = store(name, owner, reply);
                  if (notify || differs) emit shared_.relay.changed(name, int(Change::Kind::changed));
                  // Frees the slot and, if something asked meanwhile, starts the next reading at
                  // the usual pace.
                  finishRead(name);
              });
    }

    void finishRead(const QString& name)
    {
        const auto it = pending_.find(name);
        if (it == pending_.end()) return;
        it->second.out = false;
        // The flag is cleared before asking, or the next reading would repeat without end. Passing
        // false loses nothing, since a wish to notify is still kept in the entry.
        if (std::exchange(it->second.again, false)) requestRead(name, false);
    }

    // Keeps a reading; whether what a listener looks at (the state, the track) moved.
    bool store(const QString& name, const QString& owner, const QDBusMessage& reply)
    {
        if (reply.type() != QDBusMessage::ReplyMessage) {
            const QString error = reply.errorName();
            if (error == QLatin1StringView("org.freedesktop.DBus.Error.ServiceUnknown") ||
                error == QLatin1StringView("org.freedesktop.DBus.Error.NameHasNoOwner")) {
                // The owner went before it answered: its name is no player's now, whatever was listed.
                bool had = false;
                {
                    std::lock_guard lock(shared_.mutex);
                    const auto it = shared_.players.find(name);
                    // Only the entry of the owner that was asked may go; a new owner under the
                    // same name stays.
                    had = it != shared_.players.end() && it->second.owner == owner;
                    if (had) shared_.players.erase(it);
                }
                if (had) emit shared_.relay.changed(name, int(Change::Kind::left));
                return false;
            }
            // A player that does not answer reads as one that did not answer in time, until it does.
            return false;
        }
        bool cut = false;
        const QVariantMap properties =
            MprisMirror::bounded(reply.arguments().isEmpty() ? QVariantMap{} : MprisBus::plain(reply.arguments().constFirst()).toMap(), &cut);
        if (cut) noteCut(name);
        // Set from each reply, so a player whose properties fit again returns to the normal pace.
        if (const auto p = pending_.find(name); p != pending_.end()) p->second.oversized = cut;
        const auto now = SteadyClock::now();
        std::lock_guard lock(shared_.mutex);
        const auto it = shared_.players.find(name);
        // The reply describes an owner that no longer has the name, so it is thrown away.
        if (it == shared_.players.end() || it->second.owner != owner) return false;
        Shared::Entry& entry = it->second;
        const QVariantMap& before = entry.player;
        // The position is left out: readers carry it forward themselves and read it when they need it.
        const bool differs =
            before.value(kStatus) != properties.value(kStatus) || before.value(kMetadata) != properties.value(kMetadata);
        // The comparison has to come first, as `before` refers to the very map replaced here.
        // Values that setPlayerProperty() or callPlayer() entered ahead of the player give way to
        // what it reports.
        entry.player = properties;
        entry.read = true;
        entry.readAt = now;
        return differs;
    }

    // Logged once per name for the worker's lifetime; otherwise an oversized player would fill the
    // log with each reading.
    void noteCut(const QString& name)
    {
        if (!cutLogged_.insert(name).second) return;
        logger().error("The media player %{public}s published more than is kept; the rest was left out", name);
    }

    void initialDone()
    {
        if (--initial_ == 0) markSynced();
    }

    // Reached from the count, from the time limit or from a failed connection; the first one wins.
    // The signal goes out after the lock is released.
    void markSynced()
    {
        {
            std::lock_guard lock(shared_.mutex);
            if (shared_.synced) return;
            shared_.synced = true;
        }
        emit shared_.relay.synced();
    }

    // Must outlive the worker; the mirror's destructor deletes the worker while it still holds
    // Shared.
    Shared& shared_;
    QString connectionName_;
    QDBusConnection connection_{QString()};
    std::map<QString, Pending> pending_;
    std::set<QString> cutLogged_;
    int initial_ = 0;
};

// ---- The mirror ----

MprisMirror::Subscription::~Subscription()
{
    // A Subscription that did not come from listen() has nothing to cancel.
    if (cancel_) cancel_();
}

MprisMirror::MprisMirror(QString address, std::chrono::milliseconds pace) : shared_(std::make_shared<Shared>())
{
    shared_->address = std::move(address);
    shared_->pace = pace;
    shared_->thread.setObjectName(QStringLiteral("players"));
    // Without a parent, because Qt does not move an object that has one to another thread.
    shared_->worker = new Worker(*shared_);
    shared_->worker->moveToThread(&shared_->thread);
    shared_->thread.start();
    // Queued so that start() runs on the new thread, where the worker's timers and watchers have
    // to be made.
    QMetaObject::invokeMethod(shared_->worker, &Worker::start, Qt::QueuedConnection);
}

MprisMirror::~MprisMirror()
{
    // The thread ends after the event it is in, whatever a flood left queued behind it; then its
    // worker can go from here.
    shared_->thread.quit();
    shared_->thread.wait();
    delete shared_->worker;
    // A Subscription may keep Shared beyond the mirror, and it should not be left holding a
    // pointer to a deleted worker.
    shared_->worker = nullptr;
}

namespace {

// Handed out by reference so that startSession() can fill the slot and the exit routine can empty
// it.
std::shared_ptr<MprisMirror>& sessionMirror()
{
    static std::shared_ptr<MprisMirror> mirror;
    return mirror;
}

}  // namespace

// Null until startSession() has been called, and again after the application's exit routines; it
// does not start anything.
std::shared_ptr<MprisMirror> MprisMirror::session() { return sessionMirror(); }

std::shared_ptr<MprisMirror> MprisMirror::startSession()
{
    auto& mirror = sessionMirror();
    if (!mirror) {
        mirror = std::make_shared<MprisMirror>();
        // Its thread and connection end before the application object, which their events need.
        qAddPostRoutine([] { sessionMirror().reset(); });
    }
    return mirror;
}

bool MprisMirror::isSynced() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->synced;
}

void MprisMirror::whenSynced(QObject* context, std::function<void()> then) const
{
    // Connected before the state is looked at, so that the moment it turns cannot be missed.
    auto connection = std::make_shared<QMetaObject::Connection>();
    // Two copies of the callback may be queued, one by the signal and one by the check below, and
    // they share this holder so that only one finds something to run.
    auto once = std::make_shared<std::function<void()>>(std::move(then));
    const auto run = [connection, once] {
        QObject::disconnect(*connection);
        // Emptied before it is called, so the second copy finds nothing.
        if (*once) std::exchange(*once, nullptr)();
    };
    *connection = QObject::connect(&shared_->relay, &MprisMirrorRelay::synced, context, run, Qt::QueuedConnection);
    if (isSynced()) QMetaObject::invokeMethod(context, run, Qt::QueuedConnection);
}

// The listener runs in the thread of `context`, from its event loop, and not while the worker is
// storing a reading. Listening lasts as long as the returned Subscription.
MprisMirror::Subscription MprisMirror::listen(QObject* context, Listener listener) const
{
    const QMetaObject::Connection connection = QObject::connect(
        &shared_->relay, &MprisMirrorRelay::changed, context,
        [listener = std::move(listener)](const QString& name, int kind) { listener(Change{name, Change::Kind(kind)}); },
        Qt::QueuedConnection);
    Subscription s;
    // Holds Shared, and with it the relay, so cancelling still works after the mirror is gone.
    s.cancel_ = [connection, keep = shared_] { QObject::disconnect(connection); };
    return s;
}

// Includes players that have been entered but have not answered yet.
QStringList MprisMirror::names() const
{
    QStringList out;
    std::lock_guard lock(shared_->mutex);
    for (const auto& [name, entry] : shared_->players) out << name;
    return out;
}

std::optional<QString> MprisMirror::owner(const QString& name) const
{
    std::lock_guard lock(shared_->mutex);
    const auto it = shared_->players.find(name);
    if (it == shared_->players.end()) return std::nullopt;
    return it->second.owner;
}

// Returns at once with what is there, its position brought up to now. `read` may be null and is
// left untouched when the name is unknown.
std::optional<QVariantMap> MprisMirror::playerProperties(const QString& name, bool* read) const
{
    bool stale = false;
    std::optional<QVariantMap> out;
    {
        std::lock_guard lock(shared_->mutex);
        const auto it = shared_->players.find(name);
        if (it == shared_->players.end()) return std::nullopt;
        const auto now = SteadyClock::now();
        if (read) *read = it->second.read;
        out = carriedForward(it->second.player, it->second.readAt, now);
        // Judged by the age of the reading, not of the carried position: one made 1200 ms ago is
        // returned as it stands and also asked for again.
        stale = it->second.read && now - it->second.readAt > staleAfter;
    }
    // Handed to the worker's thread because requestRead() uses state that has no lock. The fresh
    // values serve a later call, and listeners hear of them only if the status or the track
    // differs.
    if (stale) QMetaObject::invokeMethod(shared_->worker, [worker = shared_->worker, name] { worker->requestRead(name, false); }, Qt::QueuedConnection);
    return out;
}

// Nothing means the name is unknown; an invalid QVariant inside means the player did not give this
// property or its root reply has not arrived.
std::optional<QVariant> MprisMirror::rootProperty(const QString& name, const QString& property) const
{
    std::lock_guard lock(shared_->mutex);
    const auto it = shared_->players.find(name);
    if (it == shared_->players.end()) return std::nullopt;
    return it->second.root.value(property);
}

// Nothing stands both for an unknown name and for a process the bus has not told.
std::optional<quint32> MprisMirror::ownerProcess(const QString& name) const
{
    std::lock_guard lock(shared_->mutex);
    const auto it = shared_->players.find(name);
    if (it == shared_->players.end()) return std::nullopt;
    return it->second.pid;
}

// Sends without waiting for a reply: true means the message was queued, not that the player
// obeyed.
bool MprisMirror::callPlayer(const QString& name, const QString& method, const QVariantList& arguments) const
{
    QString connectionName;
    {
        std::lock_guard lock(shared_->mutex);
        if (!shared_->players.contains(name)) return false;
        connectionName = shared_->connectionName;
        // The second argument is the new position. It is entered right away so that readers do not
        // see the old one until the next reading, which then puts in what the player really
        // reports.
        if (method == QLatin1StringView("SetPosition") && arguments.size() == 2) {
            Shared::Entry& entry = shared_->players[name];
            entry.player.insert(kPosition, arguments.at(1));
            entry.readAt = SteadyClock::now();
        }
    }
    QDBusMessage call = QDBusMessage::createMethodCall(name, MprisBus::objectPath(), MprisBus::playerInterface(), method);
    call.setArguments(arguments);
    call.setAutoStartService(false);
    return QDBusConnection(connectionName).send(call);
}

// Enters the value in the copy before the player has confirmed it, so a read straight after shows
// it; the next reading replaces it with the player's own answer.
bool MprisMirror::setPlayerProperty(const QString& name, const QString& property, const QVariant& value) const
{
    QString connectionName;
    {
        std::lock_guard lock(shared_->mutex);
        const auto it = shared_->players.find(name);
        if (it == shared_->players.end()) return false;
        it->second.player.insert(property, value);
        connectionName = shared_->connectionName;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(name, MprisBus::objectPath(), kProperties, QStringLiteral("Set"));
    call << MprisBus::playerInterface() << property << QVariant::fromValue(QDBusVariant(value));
    call.setAutoStartService(false);
    return QDBusConnection(connectionName).send(call);
}

// The unique name the bus gave the mirror's own connection; empty until start() has connected.
QString MprisMirror::baseService() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->baseService;
}

// One budget covers the whole map, nested values included.
QVariantMap MprisMirror::bounded(const QVariantMap& properties, bool* cut, const Limits& limits)
{
    bool wasCut = false;
    qsizetype budget = limits.properties;
    QVariantMap out = boundedMap(properties, budget, limits, wasCut);
    // Only added to, so a caller can gather several results in one flag; it has to start out
    // false.
    if (cut) *cut = *cut || wasCut;
    return out;
}

QVariantMap MprisMirror::bounded(const QVariantMap& properties, bool* cut) { return bounded(properties, cut, Limits{}); }

#include "MprisMirror.moc"

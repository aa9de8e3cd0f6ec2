/*
 * Method calls for the player's object path arrive at Service, which passes them to handle();
 * there the current behaviour decides first whether the tables are consulted at all. The test's
 * thread writes the tables and reads the record of calls under the mutex that the handler also
 * takes, while the behaviour and the read counter are atomics. Changing a table tells nobody on
 * the bus, so a test that wants listeners to react must also call emitPropertiesChanged().
 * Construction publishes the object and then the name, and destruction withdraws both before the
 * thread ends.
 */
#pragma once
// A media player on the test's private session bus: answers the player interface from tables and
// records the calls it gets. It runs on a thread of its own, so blocking calls from the test's main
// thread are answered while that thread waits.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QThread>
#include <QUuid>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <mutex>

class FakeMprisPlayer {
public:
    enum class Behaviour { answer, stall, refuse, leave };

    // `player` and `root` are the tables answered from the moment the name appears on the bus, so a
    // player can appear already playing.
    explicit FakeMprisPlayer(const QString& busName, QVariantMap player = {}, QVariantMap root = {})
        : busName_(busName),
          connectionName_(QStringLiteral("fake-mpris-") + QUuid::createUuid().toString(QUuid::Id128)),
          player_(std::move(player)),
          root_(std::move(root))
    {
        thread_.start();
        // The service is handed to the running thread before it is registered, so no call can
        // reach it while it still belongs to the constructing thread. Qt delivers calls in the
        // thread the object lives in.
        service_ = new Service(*this);
        service_->moveToThread(&thread_);
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_);
        // The object goes up before the name: a client that reacts to the name at once must
        // already find something that answers.
        bus.registerVirtualObject(QStringLiteral("/org/mpris/MediaPlayer2"), service_);
        bus.registerService(busName_);
    }

    ~FakeMprisPlayer()
    {
        {
            // The inner scope drops this handle before disconnectFromBus(), so that no local copy
            // keeps the connection alive.
            QDBusConnection bus(connectionName_);
            bus.unregisterObject(QStringLiteral("/org/mpris/MediaPlayer2"));
            bus.unregisterService(busName_);
        }
        QDBusConnection::disconnectFromBus(connectionName_);
        // Deleting the service in its own thread lets a call that is being handled finish first.
        // The blocking call needs that thread's event loop still running, so it comes before
        // quit(), and it would deadlock if the player were destroyed from its own thread.
        QMetaObject::invokeMethod(service_, [s = service_] { delete s; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }

    void setPlayer(const QVariantMap& properties)
    {
        std::lock_guard lock(mutex_);
        player_ = properties;
    }
    void setPlayerProperty(const QString& key, const QVariant& value)
    {
        std::lock_guard lock(mutex_);
        player_[key] = value;
    }
    // Gives an invalid QVariant for a key the table lacks. It also shows values written by a
    // client's Set, since handle() stores them in the same table.
    QVariant playerProperty(const QString& key) const
    {
        std::lock_guard lock(mutex_);
        return player_.value(key);
    }
    void setRoot(const QVariantMap& properties)
    {
        std::lock_guard lock(mutex_);
        root_ = properties;
    }
    // What the player does with the next calls: answer, never answer, refuse access, or give up its
    // name without answering.
    void setBehaviour(Behaviour b) { behaviour_ = b; }

    // Announces changed player properties from the player's own connection, as a player does.
    void emitPropertiesChanged(const QVariantMap& changed)
    {
        // The signal carries exactly what the caller passes and leaves the table alone, so a test
        // can announce something other than what a later read returns. The last argument is the
        // list of invalidated names, here empty.
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/mpris/MediaPlayer2"),
                                                         QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("PropertiesChanged"));
        signal << QStringLiteral("org.mpris.MediaPlayer2.Player") << changed << QStringList{};
        QDBusConnection(connectionName_).send(signal);
    }

    // Returns once the bus has every message this player sent before (a round trip on its connection).
    void flush() const
    {
        QDBusConnection(connectionName_).call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                                             QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")),
                                              QDBus::Block, 60000);
    }

    // How often the player interface was read whole.
    int playerReads() const { return playerReads_; }

    // "Method arg arg…" for every method call and property change, in order.
    QStringList calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    class Service final : public QDBusVirtualObject {
    public:
        explicit Service(FakeMprisPlayer& owner) : owner_(owner) {}
        QString introspect(const QString&) const override { return {}; }
        // The result tells Qt whether the message was dealt with. On false Qt would send an error
        // reply of its own, which is why handle() returns true even when it deliberately stays
        // silent.
        bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
        {
            return owner_.handle(message, connection);
        }

    private:
        FakeMprisPlayer& owner_;
    };

    // Turns an argument into the text kept in calls(). Paths and wrapped variants need their own
    // cases because toString() does not yield their content; a wrapped value is unpacked until a
    // plain one is left, so a variant holding false becomes "false".
    static QString describe(const QVariant& v)
    {
        if (v.metaType() == QMetaType::fromType<QDBusObjectPath>()) return v.value<QDBusObjectPath>().path();
        if (v.metaType() == QMetaType::fromType<QDBusVariant>()) return describe(v.value<QDBusVariant>().variant());
        return v.toString();
    }

    bool handle(const QDBusMessage& message, const QDBusConnection& connection)
    {
        QDBusConnection bus = connection;
        // The behaviour is read once per call and comes before any recording: calls that are
        // stalled, refused or met by leaving show up neither in calls() nor in playerReads().
        switch (behaviour_.load()) {
        case Behaviour::stall: return true;
        case Behaviour::leave:
            bus.unregisterService(busName_);
            return true;
        case Behaviour::refuse:
            bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), QStringLiteral("not allowed")));
            return true;
        case Behaviour::answer: break;
        }
        const QString member = message.member();
        const QVariantList args = message.arguments();
        std::unique_lock lock(mutex_);
        if (message.interface() == QLatin1StringView("org.freedesktop.DBus.Properties")) {
            const QString interface = args.value(0).toString();
            // Any interface other than the root one is answered from the player table.
            const QVariantMap& table = interface == QLatin1StringView("org.mpris.MediaPlayer2") ? root_ : player_;
            if (member == QLatin1StringView("GetAll")) {
                // Only GetAll counts as a reading; a Get of a single property does not.
                if (&table == &player_) ++playerReads_;
                // The reply takes its copy of the table while the lock is held, and is sent after
                // it is released. Wrapping the map in a QVariant makes it one argument of the
                // reply.
                QDBusMessage reply = message.createReply(QVariant(table));
                lock.unlock();
                bus.send(reply);
                return true;
            }
            if (member == QLatin1StringView("Get")) {
                const QString key = args.value(1).toString();
                if (!table.contains(key)) {
                    lock.unlock();
                    bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"), key));
                    return true;
                }
                QDBusMessage reply = message.createReply(QVariant::fromValue(QDBusVariant(table.value(key))));
                lock.unlock();
                bus.send(reply);
                return true;
            }
            // Set writes to the player table whichever interface the caller named, and is recorded
            // like a method call, for example "Set Shuffle false".
            if (member == QLatin1StringView("Set")) {
                const QString key = args.value(1).toString();
                const QVariant value = args.value(2).value<QDBusVariant>().variant();
                player_[key] = value;
                calls_ << QStringLiteral("Set ") + key + QLatin1Char(' ') + describe(value);
                lock.unlock();
                bus.send(message.createReply());
                return true;
            }
        }
        // Player methods are recorded and get an empty reply, but change nothing: after "Next" or
        // "SetPosition" the table still holds the same track and position.
        if (message.interface() == QLatin1StringView("org.mpris.MediaPlayer2.Player")) {
            QStringList call{member};
            for (const QVariant& a : args) call << describe(a);
            calls_ << call.join(QLatin1Char(' '));
            lock.unlock();
            bus.send(message.createReply());
            return true;
        }
        // Reached by every other interface, and also by a Properties call that is not GetAll, Get
        // or Set.
        lock.unlock();
        bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member));
        return true;
    }

    QString busName_;
    QString connectionName_;
    QVariantMap player_, root_;
    QThread thread_;
    Service* service_ = nullptr;
    std::atomic<int> playerReads_{0};
    std::atomic<Behaviour> behaviour_{Behaviour::answer};
    mutable std::mutex mutex_;
    QStringList calls_;
};

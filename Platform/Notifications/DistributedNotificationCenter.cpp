/*
 * Carries named notifications between programs as D-Bus signals with a name and a map of values.
 * Posting checks the name and the values, then the connection, and hands one broadcast or targeted
 * signal to the bus. Observing creates a receiver object on the application's thread, hooks it to
 * the bus, and registers it under an id that the returned token holds. The registry owns the
 * receivers from then on: removing an id, or destroying the registry, silences the receiver,
 * unhooks it and deletes it. Failures come back as result codes or an empty token, and are mostly
 * logged as well.
 */
#include "DistributedNotificationCenter.h"

#include "DistributedUserInfo.h"
#include "Logger.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QThread>

#include <utility>

namespace {

const Logger& notificationsLog()
{
    // Built on first use; C++ makes this initialisation happen once even when several threads
    // arrive together.
    static const Logger logger("notifications");
    return logger;
}

// Long enough for a busy bus, short enough not to stall the main thread for long when it is wedged.
constexpr int busRoundTripTimeoutMs = 2000;

// Deletes a receiver from whichever thread lets go of it last.
void dispose(QObject* object)
{
    // A QObject may be handling an event on its own thread, so another thread must not delete it
    // directly. deleteLater() leaves the deletion to the event loop of the thread the object lives
    // on.
    if (object->thread() == QThread::currentThread()) {
        delete object;
    } else {
        object->deleteLater();
    }
}

}  // namespace

// One observer: its hook on the bus calls onPosted on the thread the receiver lives on, the main one.
class DistributedNotificationReceiver : public QObject {
    Q_OBJECT
public:
    DistributedNotificationReceiver(QString name, NotificationCallback callback)
        : name_(std::move(name)), callback_(std::move(callback))
    {
    }

    const QString& name() const { return name_; }
    // Signals already queued to the receiver are dropped from this moment on.
    void deactivate() { active_.store(false); }

public slots:
    void onPosted(const QDBusMessage& message)
    {
        // The signal may have been queued before the observer was removed, so the flag is read at
        // delivery and not only at hook-up.
        if (!active_.load()) return;
        // Any program on the bus can emit this signal, so the shape is checked before the
        // arguments are used: one string, then one map from string to variant.
        if (message.signature() != QLatin1String("sa{sv}")) return;
        const QVariantList arguments = message.arguments();
        if (arguments.size() != 2 || arguments.at(0).toString() != name_) return;
        if (callback_) callback_(Notification{name_, distributed::userInfoFromBus(arguments.at(1))});
    }

private:
    const QString name_;
    const NotificationCallback callback_;
    // Atomic because the thread that removes the observer clears it while the receiver's thread
    // may be reading it.
    std::atomic<bool> active_ = true;
};

class DistributedNotificationCenter::Registry final : public notifications::detail::ObserverRegistry {
public:
    explicit Registry(const QDBusConnection& connection) : connection_(connection) {}

    ~Registry() override
    {
        // Releases the receivers whose ids were not removed earlier, so none stays hooked to the
        // bus after the registry is gone.
        QMutexLocker lock(&mutex_);
        for (auto* receiver : std::as_const(receivers_)) release(receiver);
        receivers_.clear();
    }

    quint64 add(DistributedNotificationReceiver* receiver)
    {
        QMutexLocker lock(&mutex_);
        // Ids start at 1 and count up, so a removed observer's id is not handed out again.
        const quint64 id = nextId_++;
        receivers_.insert(id, receiver);
        return id;
    }

    void remove(quint64 id) override
    {
        // The entry is taken out under the lock but released after it. Deleting a receiver
        // destroys its callback, and whatever that callback holds could call back into this
        // registry, where the non-recursive mutex would deadlock. An unknown or already removed id
        // yields null and does nothing.
        DistributedNotificationReceiver* receiver = nullptr;
        {
            QMutexLocker lock(&mutex_);
            receiver = receivers_.take(id);
        }
        if (receiver) release(receiver);
    }

    bool connect(DistributedNotificationReceiver* receiver)
    {
        // The empty service accepts any sender. The string list makes the bus match on the first
        // argument, so a receiver is woken for its own name only.
        return connection_.connect(QString(), objectPath(), interfaceName(), signalName(), QStringList{receiver->name()},
                                   QString(), receiver, SLOT(onPosted(QDBusMessage)));
    }

private:
    // The order matters: deactivating first stops signals already queued, disconnecting stops new
    // ones, and only then is the object let go. The disconnect arguments must mirror those in
    // connect(), or the hook is not found.
    void release(DistributedNotificationReceiver* receiver)
    {
        receiver->deactivate();
        connection_.disconnect(QString(), objectPath(), interfaceName(), signalName(), QStringList{receiver->name()},
                               QString(), receiver, SLOT(onPosted(QDBusMessage)));
        dispose(receiver);
    }

    // Copies of a QDBusConnection refer to the same connection, so hooks made here and calls made
    // by the centre travel in one ordered stream.
    QDBusConnection connection_;
    QMutex mutex_;
    QHash<quint64, DistributedNotificationReceiver*> receivers_;
    quint64 nextId_ = 1;
};

DistributedNotificationCenter::DistributedNotificationCenter()
    : DistributedNotificationCenter(QDBusConnection::sessionBus())
{
}

DistributedNotificationCenter::DistributedNotificationCenter(const QDBusConnection& sessionConnection)
    : connection_(sessionConnection), registry_(std::make_shared<Registry>(sessionConnection))
{
}

DistributedNotificationCenter::~DistributedNotificationCenter() = default;

DistributedNotificationCenter& DistributedNotificationCenter::defaultCenter()
{
    // Never destroyed: its receivers and the bus connection must not be torn down after the
    // application object is gone.
    static auto* center = new DistributedNotificationCenter();
    return *center;
}

QString DistributedNotificationCenter::interfaceName() { return QStringLiteral("com.brovik.rudodor.Notifications"); }
QString DistributedNotificationCenter::objectPath() { return QStringLiteral("/com/brovik/rudodor/Notifications"); }
QString DistributedNotificationCenter::signalName() { return QStringLiteral("Posted"); }

bool DistributedNotificationCenter::isConnected() const { return connection_.isConnected(); }

bool DistributedNotificationCenter::checkConnected()
{
    if (connection_.isConnected()) return true;
    // exchange() lets just one caller log, even when threads race. The flag is not cleared again,
    // so a centre reports a missing bus once, while each call still returns false.
    if (!reportedNoBus_.exchange(true)) {
        notificationsLog().error("No session bus, distributed notifications are off: %{public}s", connection_.lastError().message());
    }
    return false;
}

NotificationResult DistributedNotificationCenter::post(const QString& name, const QVariantMap& userInfo)
{
    // An empty bus name is what tells send() to broadcast.
    return send(QString(), name, userInfo);
}

NotificationResult DistributedNotificationCenter::postTargeted(const QString& busName, const QString& name,
                                                              const QVariantMap& userInfo)
{
    // This check also keeps an empty bus name out of send(), where it would turn a private message
    // into a broadcast.
    if (!distributed::isValidBusName(busName)) {
        notificationsLog().error("Couldn't post %{private}s: invalid bus name %{public}s", name, busName);
        return std::unexpected(NotificationFailure::invalidBusName);
    }
    return send(busName, name, userInfo);
}

NotificationResult DistributedNotificationCenter::send(const QString& busName, const QString& name,
                                                       const QVariantMap& userInfo)
{
    // Runs before the connection check, so bad input is reported as such even without a bus.
    if (auto checked = distributed::checkPost(name, userInfo); !checked) {
        notificationsLog().error("Couldn't post %{private}s: %{public}s", name, describe(checked.error()));
        return checked;
    }
    if (!checkConnected()) return std::unexpected(NotificationFailure::noSessionBus);

    QDBusMessage message = busName.isEmpty()
                               ? QDBusMessage::createSignal(objectPath(), interfaceName(), signalName())
                               : QDBusMessage::createTargetedSignal(busName, objectPath(), interfaceName(), signalName());
    // A targeted post to a program that is not running is lost; it must not start anything.
    message.setAutoStartService(false);
    // The name and the map marshal to "sa{sv}", the signature onPosted() insists on. Changing one
    // side means changing the other.
    message.setArguments({name, QVariant::fromValue(userInfo)});
    // Success means the message was queued for sending, not that anyone received it.
    if (!connection_.send(message)) {
        notificationsLog().error("Couldn't post %{private}s: %{public}s", name, connection_.lastError().message());
        return std::unexpected(NotificationFailure::sendFailed);
    }
    return {};
}

ObserverToken DistributedNotificationCenter::addObserver(const QString& name, NotificationCallback callback)
{
    if (!distributed::isValidNotificationName(name)) {
        notificationsLog().error("Couldn't observe %{private}s: %{public}s", name, describe(NotificationFailure::invalidName));
        return {};
    }
    if (!checkConnected()) return {};

    auto* receiver = new DistributedNotificationReceiver(name, std::move(callback));
    // The move happens before the hook-up, so deliveries run on the application's thread from the
    // first one. It is allowed here because the receiver was created on the calling thread.
    // Without an application object the receiver stays on that thread.
    if (QCoreApplication* app = QCoreApplication::instance(); app && receiver->thread() != app->thread()) {
        receiver->moveToThread(app->thread());
    }
    if (!registry_->connect(receiver)) {
        notificationsLog().error("Couldn't observe %{private}s: %{public}s", name, connection_.lastError().message());
        // The registry does not own the receiver yet, so it has to be disposed of here.
        dispose(receiver);
        return {};
    }
    // The match rule is sent without waiting; a round trip on the same connection makes sure the bus
    // has it before the caller goes on (the bus handles one connection's messages in order).
    const QDBusMessage roundTrip = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
    // The reply is ignored: after a timeout the observer is still registered, only without the
    // certainty that the bus already knows it.
    connection_.call(roundTrip, QDBus::Block, busRoundTripTimeoutMs);

    const quint64 id = registry_->add(receiver);
    return ObserverToken(registry_, id);
}

NotificationResult DistributedNotificationCenter::registerService(const QString& busName)
{
    // Names starting with ':' are valid targets, but the bus itself assigns them, so they cannot
    // be requested.
    if (!distributed::isValidBusName(busName) || busName.startsWith(QChar(u':'))) {
        notificationsLog().error("Couldn't take bus name %{public}s: %{public}s", busName,
                    describe(NotificationFailure::invalidBusName));
        return std::unexpected(NotificationFailure::invalidBusName);
    }
    if (!checkConnected()) return std::unexpected(NotificationFailure::noSessionBus);

    QDBusConnectionInterface* bus = connection_.interface();
    if (!bus) return std::unexpected(NotificationFailure::registrationFailed);
    // Without queueing, a taken name fails at once instead of being granted at some later time.
    // Refusing replacement keeps other programs from taking the name over while it is held.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus->registerService(
        busName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        notificationsLog().error("Couldn't take bus name %{public}s: %{public}s", busName, reply.error().message());
        return std::unexpected(NotificationFailure::registrationFailed);
    }
    if (reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        notificationsLog().notice("Bus name %{public}s belongs to another program", busName);
        return std::unexpected(NotificationFailure::nameTaken);
    }
    return {};
}

#include "DistributedNotificationCenter.moc"

#pragma once
// A service of the test's own on the private session bus: owns a name on a connection of its own,
// answers method calls on one object path through a handler, and sends signals as that name's owner.
// It answers on a thread of its own, so blocking calls from the test's main thread are answered.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QThread>
#include <QUuid>

#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

class FakeBusService {
public:
    // Answers a call (a reply or an error message built from it); nothing sends no answer. Runs on the
    // service's thread.
    using Handler = std::function<std::optional<QDBusMessage>(const QDBusMessage& call)>;

    // With `subtree`, it answers on every path beneath `path` too.
    FakeBusService(const QString& busName, const QString& path, Handler handler = {}, bool subtree = false)
        : busName_(busName), path_(path),
          connection_(QStringLiteral("fake-service-") + QUuid::createUuid().toString(QUuid::Id128))
    {
        thread_.start();
        object_ = new Object(std::move(handler));
        object_->moveToThread(&thread_);
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connection_);
        bus.registerVirtualObject(path_, object_, subtree ? QDBusConnection::SubPath : QDBusConnection::SingleNode);
        bus.registerService(busName_);
    }
    ~FakeBusService()
    {
        {
            QDBusConnection bus(connection_);
            bus.unregisterService(busName_);
            bus.unregisterObject(path_);
        }
        QDBusConnection::disconnectFromBus(connection_);
        QMetaObject::invokeMethod(object_, [o = object_] { delete o; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    FakeBusService(const FakeBusService&) = delete;
    FakeBusService& operator=(const FakeBusService&) = delete;

    // A signal from this service's connection (so its sender owns the name), on its path or another.
    void emitSignal(const QString& interface, const QString& name, const QVariantList& arguments,
                    const QString& path = {})
    {
        QDBusMessage signal = QDBusMessage::createSignal(path.isEmpty() ? path_ : path, interface, name);
        signal.setArguments(arguments);
        QDBusConnection(connection_).send(signal);
    }

    // A message from this service's connection: the answer to a call its handler kept unanswered.
    void send(const QDBusMessage& message) { QDBusConnection(connection_).send(message); }

private:
    class Object final : public QDBusVirtualObject {
    public:
        explicit Object(Handler handler) : handler_(std::move(handler)) {}
        QString introspect(const QString&) const override { return {}; }
        bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
        {
            if (!handler_) return false;
            if (const auto reply = handler_(message)) connection.send(*reply);
            return true;
        }

    private:
        Handler handler_;
    };

    QString busName_;
    QString path_;
    QString connection_;
    QThread thread_;
    Object* object_ = nullptr;
};

// Calls a service keeps without answering until the test answers them: a service that is slow to
// answer, or never does. Kept on the service's thread, answered from the test's.
class KeptCalls {
public:
    void keep(const QDBusMessage& call)
    {
        const std::lock_guard lock(mutex_);
        calls_.push_back(call);
    }
    int count() const
    {
        const std::lock_guard lock(mutex_);
        return int(calls_.size());
    }
    // The calls kept so far, in their order, given up to the caller to answer.
    std::vector<QDBusMessage> take()
    {
        const std::lock_guard lock(mutex_);
        return std::exchange(calls_, {});
    }

private:
    mutable std::mutex mutex_;
    std::vector<QDBusMessage> calls_;
};

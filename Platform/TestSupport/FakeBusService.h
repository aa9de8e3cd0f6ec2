#pragma once
// A service of the test's own on the private session bus: owns a name on a connection of its own,
// answers method calls on one object path through a handler, and sends signals as that name's owner.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QUuid>

#include <functional>
#include <optional>

class FakeBusService final : public QDBusVirtualObject {
public:
    // Answers a call (a reply or an error message built from it); nothing sends no answer.
    using Handler = std::function<std::optional<QDBusMessage>(const QDBusMessage& call)>;

    FakeBusService(const QString& busName, const QString& path, Handler handler = {})
        : busName_(busName), path_(path), handler_(std::move(handler)),
          connection_(QStringLiteral("fake-service-") + QUuid::createUuid().toString(QUuid::Id128))
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connection_);
        bus.registerVirtualObject(path_, this);
        bus.registerService(busName_);
    }
    ~FakeBusService() override
    {
        {
            QDBusConnection bus(connection_);
            bus.unregisterService(busName_);
            bus.unregisterObject(path_);
        }
        QDBusConnection::disconnectFromBus(connection_);
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (!handler_) return false;
        if (const auto reply = handler_(message)) connection.send(*reply);
        return true;
    }

    // A signal from this service's connection (so its sender owns the name).
    void emitSignal(const QString& interface, const QString& name, const QVariantList& arguments,
                    const QString& path = {})
    {
        QDBusMessage signal = QDBusMessage::createSignal(path.isEmpty() ? path_ : path, interface, name);
        signal.setArguments(arguments);
        QDBusConnection(connection_).send(signal);
    }
    void releaseName() { QDBusConnection(connection_).unregisterService(busName_); }

private:
    QString busName_;
    QString path_;
    Handler handler_;
    QString connection_;
};

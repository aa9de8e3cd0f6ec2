/*
 * Carries the main program's requests to the widget host over D-Bus and reads back its list of
 * placed widgets. Reloads, the configuration query and the process lookup all pass through
 * hostIsPresent() first, which remembers the owner of the host's name. The service watcher keeps
 * that memory current and drops the remembered process id whenever the owner changes. Reloads are
 * sent and forgotten, while the query ends in a completion. The test centre at the end uses no bus
 * and answers from its own fields.
 */
#include "WidgetCenter.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusArgument>
#include <QDBusMetaType>

QString WidgetCenter::hostBusName() { return QStringLiteral("com.brovik.rudodor.WidgetHost"); }
QString WidgetCenter::objectPath() { return QStringLiteral("/com/brovik/rudodor/WidgetCenter"); }
QString WidgetCenter::interfaceName() { return QStringLiteral("com.brovik.rudodor.WidgetCenter"); }

WidgetCenter& WidgetCenter::shared()
{
    static SessionBusWidgetCenter center;
    return center;
}

SessionBusWidgetCenter::SessionBusWidgetCenter(QDBusConnection connection) : connection_(std::move(connection)) {}

// Usually the application has already deleted the watcher and the QPointer is null, which delete
// ignores. If this centre goes first, deleting the watcher here also ends its lambda, which
// captured `this`.
SessionBusWidgetCenter::~SessionBusWidgetCenter() { delete hostWatch_.data(); }

void SessionBusWidgetCenter::watchHost() const
{
    // Without an application there is no owner for the watcher, so none is made and the callers
    // store nothing.
    if (hostWatch_ || !QCoreApplication::instance()) return;
    hostWatch_ = new QDBusServiceWatcher(hostBusName(), connection_, QDBusServiceWatcher::WatchForOwnerChange, QCoreApplication::instance());
    QObject::connect(hostWatch_.data(), &QDBusServiceWatcher::serviceOwnerChanged, hostWatch_.data(),
                     [this](const QString&, const QString&, const QString& owner) {
                         // The owner is empty when the name was given up. An empty string
                         // therefore means "known to be absent", while an unset hostOwner_ means
                         // "not asked yet".
                         hostOwner_ = owner;
                         hostPid_.reset();
                     });
}

bool SessionBusWidgetCenter::hostIsPresent() const
{
    if (!connection_.isConnected() || !connection_.interface()) return false;
    // Watching first: a change after the answer below then still reaches us.
    watchHost();
    // The remembered owner counts only while the watcher lives; once that is gone nothing would
    // correct it, so the bus is asked each time.
    if (hostOwner_ && hostWatch_) return !hostOwner_->isEmpty();
    // This call waits for the bus's answer.
    const QDBusReply<QString> reply = connection_.interface()->serviceOwner(hostBusName());
    // Without an owner the bus answers with an error, which is the answer too.
    const QString owner = reply.isValid() ? reply.value() : QString();
    // NameHasNoOwner is a definite answer and is remembered as an empty owner. Another error
    // reports the host as absent this once, but is not stored, so the next call asks again.
    if (hostWatch_ && (reply.isValid() || reply.error().name() == QLatin1StringView("org.freedesktop.DBus.Error.NameHasNoOwner"))) hostOwner_ = owner;
    return !owner.isEmpty();
}

void SessionBusWidgetCenter::send(const QString& method, const QVariantList& arguments)
{
    // A missing host is the common case (no widget placed yet): nothing to ask, nothing to log.
    if (!hostIsPresent()) return;
    QDBusMessage message = QDBusMessage::createMethodCall(hostBusName(), objectPath(), interfaceName(), method);
    message.setArguments(arguments);
    // Keeps the bus from starting a host that left after the check above.
    message.setAutoStartService(false);
    message.setDelayedReply(false);
    connection_.send(message);
}

void SessionBusWidgetCenter::reloadAllTimelines() { send(QStringLiteral("ReloadAllTimelines"), {}); }
void SessionBusWidgetCenter::reloadTimelines(const QString& ofKind) { send(QStringLiteral("ReloadTimelines"), {ofKind}); }
void SessionBusWidgetCenter::reloadAllControls() { send(QStringLiteral("ReloadAllControls"), {}); }

void SessionBusWidgetCenter::currentConfigurations(ConfigurationsCompletion done)
{
    if (!hostIsPresent()) {
        // With no host, `done` runs inside this call, before it returns.
        done(std::vector<WidgetInfo>{});
        return;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(hostBusName(), objectPath(), interfaceName(),
                                                          QStringLiteral("CurrentConfigurations"));
    message.setAutoStartService(false);
    // A silent host becomes an error reply after 5000 ms, so `done` then hears a failure. The
    // watcher has no parent and is freed by its own handler.
    auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(message, 5000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, done = std::move(done)] {
        // Deleted later because this code runs inside the watcher's own signal.
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        if (reply.type() == QDBusMessage::ErrorMessage) {
            // The host went away between the check and the call: nothing is placed that we can know of.
            if (reply.errorName() == QLatin1StringView("org.freedesktop.DBus.Error.ServiceUnknown") ||
                reply.errorName() == QLatin1StringView("org.freedesktop.DBus.Error.NameHasNoOwner"))
                return done(std::vector<WidgetInfo>{});
            return done(std::unexpected(reply.errorMessage()));
        }
        // The answer is a list of (kind, family) pairs, "a(ss)".
        std::vector<WidgetInfo> widgets;
        if (reply.arguments().isEmpty()) return done(std::unexpected(QStringLiteral("empty answer")));
        const QVariant first = reply.arguments().constFirst();
        // Qt leaves arrays of structures packed in a QDBusArgument, while simple values arrive
        // unpacked and are turned away here.
        if (!first.canConvert<QDBusArgument>()) return done(std::unexpected(QStringLiteral("unexpected answer")));
        const QDBusArgument argument = first.value<QDBusArgument>();
        // The signature is checked before reading, since the loop below relies on finding exactly
        // two strings in each structure.
        if (argument.currentSignature() != QLatin1StringView("a(ss)"))
            return done(std::unexpected(QStringLiteral("unexpected answer")));
        argument.beginArray();
        while (!argument.atEnd()) {
            WidgetInfo info;
            argument.beginStructure();
            argument >> info.kind >> info.family;
            argument.endStructure();
            widgets.push_back(std::move(info));
        }
        argument.endArray();
        done(std::move(widgets));
    });
}

std::optional<qint64> SessionBusWidgetCenter::hostProcessID() const
{
    if (!hostIsPresent()) return std::nullopt;
    // The watcher clears hostPid_ on an owner change, so a stored id belongs to the present owner.
    if (hostPid_ && hostWatch_) return hostPid_;
    const QDBusReply<uint> reply = connection_.interface()->servicePid(hostBusName());
    // Nothing is stored on failure, so the next call asks the bus again.
    if (!reply.isValid()) return std::nullopt;
    if (hostWatch_) hostPid_ = qint64(reply.value());
    return qint64(reply.value());
}

void TestWidgetCenter::currentConfigurations(ConfigurationsCompletion done)
{
    ++configurationQueries;
    if (answersAtOnce)
        done(configurations);
    else
        pendingAnswers.push_back(std::move(done));
}

void TestWidgetCenter::answerPending()
{
    // Moved out first: a completion that queries again adds to the emptied member, not to the list
    // being walked. Each completion gets `configurations` as it stands now, not as it was when the
    // query came in.
    auto pending = std::move(pendingAnswers);
    pendingAnswers.clear();
    for (auto& done : pending) done(configurations);
}

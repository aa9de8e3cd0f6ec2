#include "URLOpener.h"

#include "Logger.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>

namespace {

const Logger& openerLog()
{
    static const Logger logger("intents");
    return logger;
}

std::mutex& sharedMutex()
{
    static std::mutex m;
    return m;
}

std::shared_ptr<URLOpener>& sharedSlot()
{
    static std::shared_ptr<URLOpener> opener;
    return opener;
}

}  // namespace

std::shared_ptr<URLOpener> URLOpener::shared()
{
    std::lock_guard lock(sharedMutex());
    if (!sharedSlot())
        sharedSlot() = std::make_shared<SystemURLOpener>(QStringLiteral("rudodor"), SystemURLOpener::live(QStringLiteral("com.brovik.rudodor")));
    return sharedSlot();
}

void URLOpener::setShared(std::shared_ptr<URLOpener> opener)
{
    std::lock_guard lock(sharedMutex());
    sharedSlot() = std::move(opener);
}

SystemURLOpener::Operations SystemURLOpener::live(const QString& mainBusName)
{
    Operations o;
    o.forwardToMainProgram = [mainBusName](const QUrl& url) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) return false;
        QDBusMessage call = QDBusMessage::createMethodCall(mainBusName, shellObjectPath(), shellInterface(), QStringLiteral("OpenURLs"));
        call << QStringList{url.toString(QUrl::FullyEncoded)};
        // Not started by the bus: a program that is not running is the opener's to start.
        call.setAutoStartService(false);
        const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
        return reply.type() == QDBusMessage::ReplyMessage;
    };
    o.launchOpener = [](const QUrl& url) {
        // One argument, no shell: the address cannot become an option or a command.
        return QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
    };
    return o;
}

void SystemURLOpener::open(const QUrl& url)
{
    // Only a whole address with a scheme; anything else could read as an option or a file to xdg-open.
    if (!url.isValid() || url.scheme().isEmpty() || url.isRelative()) {
        openerLog().error("Refused to open an address that isn't one");
        return;
    }
    const bool ours = url.scheme().compare(scheme_, Qt::CaseInsensitive) == 0;
    if (ours && operations_.forwardToMainProgram && operations_.forwardToMainProgram(url)) return;
    if (operations_.launchOpener && operations_.launchOpener(url)) return;
    openerLog().error("Couldn't open %{private}s", url.toString());
}

void TestURLOpener::open(const QUrl& url)
{
    std::lock_guard lock(mutex_);
    opened_.push_back(url);
}

std::vector<QUrl> TestURLOpener::opened() const
{
    std::lock_guard lock(mutex_);
    return opened_;
}

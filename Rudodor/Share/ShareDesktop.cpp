#include "ShareDesktop.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusUnixFileDescriptor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

#include <functional>

namespace ShareDesktop {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString fileManagerService = QStringLiteral("org.freedesktop.FileManager1");

// Sends `call` without waiting for it; when it fails (no such service, nothing that can be started
// for it, an error from it), `fallback` runs instead, later on the main thread. The bus starts an
// activatable service for the call itself, so nothing is asked of the bus beforehand.
void callOr(const QDBusMessage& call, std::function<void()> fallback)
{
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [fallback = std::move(fallback)](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (w->isError()) fallback();
    });
}

}  // namespace

void copyToClipboard(const QString& path)
{
    auto* data = new QMimeData;
    const QUrl url = QUrl::fromLocalFile(path);
    QImage image;
    if (QFileInfo(path).suffix() == QStringLiteral("png") && image.load(path, "png")) {
        data->setImageData(image);
    } else {
        data->setUrls({url});
        // What GNOME's and similar file managers paste as a copied file.
        data->setData(QStringLiteral("x-special/gnome-copied-files"), QByteArray("copy\n") + url.toEncoded());
    }
    QGuiApplication::clipboard()->setMimeData(data);
}

QStringList clipboardFiles()
{
    QStringList out;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasUrls()) return out;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        const QString resolved = QFileInfo(url.toLocalFile()).canonicalFilePath();
        if (!resolved.isEmpty()) out << resolved;
    }
    return out;
}

void copyLinkToClipboard(const QUrl& link)
{
    auto* data = new QMimeData;
    data->setUrls({link});
    data->setText(link.toString(QUrl::FullyEncoded));
    QGuiApplication::clipboard()->setMimeData(data);
}

void openWith(const QString& path)
{
    auto openDefault = [path] { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        openDefault();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, QStringLiteral("/org/freedesktop/portal/desktop"),
                                                       QStringLiteral("org.freedesktop.portal.OpenURI"), QStringLiteral("OpenFile"));
    call << QString() << QVariant::fromValue(QDBusUnixFileDescriptor(fd)) << QVariantMap{{QStringLiteral("ask"), true}};
    ::close(fd);  // the descriptor object holds its own copy
    callOr(call, openDefault);
}

void showInFiles(const QString& path)
{
    QDBusMessage call = QDBusMessage::createMethodCall(fileManagerService, QStringLiteral("/org/freedesktop/FileManager1"),
                                                       fileManagerService, QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    callOr(call, [path] { QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath())); });
}

}  // namespace ShareDesktop

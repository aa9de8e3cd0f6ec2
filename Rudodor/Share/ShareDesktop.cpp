#include "ShareDesktop.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

namespace ShareDesktop {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString fileManagerService = QStringLiteral("org.freedesktop.FileManager1");

bool hasService(const QString& name)
{
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    return bus && (bus->isServiceRegistered(name).value() || bus->activatableServiceNames().value().contains(name));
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

void openWith(const QString& path)
{
    if (hasService(portalService)) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            QDBusMessage call = QDBusMessage::createMethodCall(portalService, QStringLiteral("/org/freedesktop/portal/desktop"),
                                                               QStringLiteral("org.freedesktop.portal.OpenURI"), QStringLiteral("OpenFile"));
            call << QString() << QVariant::fromValue(QDBusUnixFileDescriptor(fd)) << QVariantMap{{QStringLiteral("ask"), true}};
            ::close(fd);  // the descriptor object holds its own copy
            if (QDBusConnection::sessionBus().send(call)) return;
        }
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void showInFiles(const QString& path)
{
    if (hasService(fileManagerService)) {
        QDBusMessage call = QDBusMessage::createMethodCall(fileManagerService, QStringLiteral("/org/freedesktop/FileManager1"),
                                                           fileManagerService, QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
        if (QDBusConnection::sessionBus().send(call)) return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

}  // namespace ShareDesktop

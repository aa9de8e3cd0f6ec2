/*
 * Brings the login entry in line with whether a widget is placed: update works out the path, then
 * removes the file or has DesktopEntry write it, and hands a failure back as text. The same folder
 * must be given when placing and when removing, or the old entry stays behind.
 */
#include "HostAutostart.h"

#include "DesktopEntry.h"
#include "Xdg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace HostAutostart {

QString filePath(const QString& autostartFolder)
{
    const QString folder = autostartFolder.isEmpty() ? Xdg::configHome() + QStringLiteral("/autostart") : autostartFolder;
    return folder + QLatin1Char('/') + fileName();
}

std::expected<void, QString> update(bool anyPlaced, const QString& program, const QString& autostartFolder)
{
    const QString path = filePath(autostartFolder);
    if (!anyPlaced) {
        QFile file(path);
        // A missing file counts as success, so removing twice does no harm; only a file that can't
        // be deleted is an error.
        if (file.exists() && !file.remove()) return std::unexpected(file.errorString());
        return {};
    }
    if (!Xdg::makePrivateFolder(QFileInfo(path).absolutePath())) return std::unexpected(QStringLiteral("Couldn't create the autostart folder"));
    const auto written = DesktopEntry::write(path, {
                                                       {QStringLiteral("Type"), QStringLiteral("Application")},
                                                       {QStringLiteral("Name"), QStringLiteral("Rudodor Widgets")},
                                                       {QStringLiteral("Exec"), DesktopEntry::execArgument(program)},
                                                       {QStringLiteral("Icon"), QStringLiteral("com.brovik.rudodor")},
                                                       {QStringLiteral("Terminal"), QStringLiteral("false")},
                                                       {QStringLiteral("NoDisplay"), QStringLiteral("true")},
                                                       {QStringLiteral("X-GNOME-Autostart-enabled"), QStringLiteral("true")},
                                                   });
    if (!written) return std::unexpected(written.error());
    return {};
}

}  // namespace HostAutostart

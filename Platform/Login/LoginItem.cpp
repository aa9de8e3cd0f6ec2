/*
 * Turns login start on and off by writing or removing one autostart file, and keeps a cached
 * status in step with that file. The constructor settles the folder, reads the first status and
 * then starts watching. Registering, unregistering and watcher signals all end in refresh(), which
 * is where the cached status changes after construction and where listeners are told. The file on
 * disk is the truth; the cache exists to detect a difference.
 */
#include "LoginItem.h"

#include "DesktopEntry.h"
#include "Xdg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>

LoginItem::LoginItem(QString program, QStringList arguments, QString autostartFolder, QObject* parent)
    : QObject(parent), program_(std::move(program)), arguments_(std::move(arguments)), folder_(std::move(autostartFolder))
{
    if (folder_.isEmpty()) folder_ = Xdg::configHome() + QStringLiteral("/autostart");
    status_ = readStatus(filePath());
    watch();
}

LoginItem::~LoginItem() = default;

LoginItem& LoginItem::shared()
{
    // Allocated once and not deleted. The application object must exist before the first call,
    // because the executable path comes from it.
    static LoginItem* item = new LoginItem(QCoreApplication::applicationFilePath());
    return *item;
}

QString LoginItem::filePath() const { return folder_ + QLatin1Char('/') + fileName(); }

LoginItem::Status LoginItem::readStatus(const QString& path)
{
    if (!QFileInfo(path).isFile()) return Status::notRegistered;
    const auto keys = DesktopEntry::readMainGroup(path);
    const auto hidden = keys.find(QStringLiteral("Hidden"));
    // Hidden is tested before Exec, so a hidden entry counts as not registered even when its Exec
    // is missing or malformed. Only the exact raw text "true" hides it.
    if (hidden != keys.end() && hidden->second == QLatin1StringView("true")) return Status::notRegistered;
    const auto exec = keys.find(QStringLiteral("Exec"));
    if (exec == keys.end() || !DesktopEntry::execProgram(exec->second)) return Status::notFound;
    return Status::enabled;
}

void LoginItem::refresh()
{
    const Status now = readStatus(filePath());
    if (now == status_) return;
    // Stored before the signal, so a slot that asks for status() sees the new value and a nested
    // refresh() stops at the comparison.
    status_ = now;
    emit statusChanged(now);
}

std::expected<void, QString> LoginItem::registerItem()
{
    if (!Xdg::makePrivateFolder(folder_)) return std::unexpected(QStringLiteral("Couldn't create the autostart folder"));
    QString exec = DesktopEntry::execArgument(program_);
    for (const QString& argument : arguments_) exec += QLatin1Char(' ') + DesktopEntry::execArgument(argument);
    const auto written = DesktopEntry::write(filePath(), {
                                                             {QStringLiteral("Type"), QStringLiteral("Application")},
                                                             {QStringLiteral("Name"), QStringLiteral("Rudodor")},
                                                             {QStringLiteral("Exec"), exec},
                                                             {QStringLiteral("Icon"), QStringLiteral("com.brovik.rudodor")},
                                                             {QStringLiteral("Terminal"), QStringLiteral("false")},
                                                             {QStringLiteral("X-GNOME-Autostart-enabled"), QStringLiteral("true")},
                                                         });
    // The folder may have been created just now, so the watch moves from its parent to the folder
    // itself. The write result is reported only after the refresh, which keeps the status right on
    // failure too.
    watch();
    refresh();
    if (!written) return std::unexpected(written.error());
    return {};
}

std::expected<void, QString> LoginItem::unregisterItem()
{
    QFile file(filePath());
    const bool ok = !file.exists() || file.remove();
    // Updates the status before returning, without waiting for the watcher.
    refresh();
    if (!ok) return std::unexpected(file.errorString());
    return {};
}

void LoginItem::watch()
{
    // Watch the folder (the file comes and goes) and the file itself (edits such as Hidden=true).
    if (!watcher_) {
        watcher_ = std::make_unique<QFileSystemWatcher>();
        connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, this, [this] {
            watch();
            refresh();
        });
        // QFileSystemWatcher stops watching a file that was removed or replaced, so the path is
        // added again on each signal before the status is read.
        connect(watcher_.get(), &QFileSystemWatcher::fileChanged, this, [this] {
            watch();
            refresh();
        });
    }
    // Until the autostart folder exists, its parent tells when it appears.
    const QString folder = QFileInfo(folder_).isDir() ? folder_ : QFileInfo(folder_).absolutePath();
    if (QFileInfo(folder).isDir() && !watcher_->directories().contains(folder)) watcher_->addPath(folder);
    const QString file = filePath();
    if (QFileInfo(file).isFile() && !watcher_->files().contains(file)) watcher_->addPath(file);
}

namespace LoginItemToggle {

QString label(LoginItem::Status status)
{
    // readStatus() does not produce requiresApproval; the label handles it for callers that pass
    // it in.
    return status == LoginItem::Status::requiresApproval ? QStringLiteral("Open at Login (Needs Approval)")
                                                         : QStringLiteral("Open at Login");
}

bool isOn(LoginItem::Status status) { return status == LoginItem::Status::enabled; }

}  // namespace LoginItemToggle

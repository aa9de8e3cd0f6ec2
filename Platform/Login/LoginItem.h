#pragma once
// Whether the main program opens at login: an XDG autostart entry, "$XDG_CONFIG_HOME/autostart/
// rudodor.desktop". The item is enabled while that file exists and is not hidden; the status follows
// changes made outside the program (another tool, the desktop's own settings) through a file watch.

#include <QObject>
#include <QString>
#include <QStringList>

#include <expected>
#include <memory>

class QFileSystemWatcher;

class LoginItem : public QObject {
    Q_OBJECT
public:
    // The raw values of the platform's login-item status, kept for the diagnostics text.
    enum class Status { notRegistered = 0, enabled = 1, requiresApproval = 2, notFound = 3 };

    // The item that starts `program` (an absolute executable path) with `arguments` at login.
    // `autostartFolder` empty means "$XDG_CONFIG_HOME/autostart".
    LoginItem(QString program, QStringList arguments = {}, QString autostartFolder = {}, QObject* parent = nullptr);
    ~LoginItem() override;

    // The process-wide item for this executable, made on first use.
    static LoginItem& shared();

    static QString fileName() { return QStringLiteral("rudodor.desktop"); }
    QString filePath() const;

    Status status() const { return status_; }
    // Reads the status again; emits statusChanged only when it differs.
    void refresh();

    // Writes the entry (replacing an old or hidden one); the error says why it could not be written.
    std::expected<void, QString> registerItem();
    // Removes the entry; a missing entry is not an error.
    std::expected<void, QString> unregisterItem();

    // The status as the file system shows it now.
    static Status readStatus(const QString& path);

signals:
    void statusChanged(LoginItem::Status status);

private:
    void watch();

    QString program_;
    QStringList arguments_;
    QString folder_;
    Status status_ = Status::notRegistered;
    std::unique_ptr<QFileSystemWatcher> watcher_;
};

// The "Open at Login" toggle's label and state for a status.
namespace LoginItemToggle {
QString label(LoginItem::Status status);
bool isOn(LoginItem::Status status);
}  // namespace LoginItemToggle

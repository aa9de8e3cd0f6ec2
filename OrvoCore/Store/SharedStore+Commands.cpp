/*
 * Makes, saves and reads back the command token, a random value written as 32 hex digits. At
 * launch a new token replaces the saved one; if that fails, the saved one stays in use, provided
 * it still passes the validity check.
 */
#include "Store/SharedStore.h"

#include "AtomicFile.h"
#include "Logger.h"
#include "Commands/PlaybackCommand.h"

#include <QFile>

#include <cerrno>
#include <sys/random.h>

namespace {

const QString commandTokenFile = QStringLiteral("command-token");

std::expected<QByteArray, QString> secureRandomBytes(qsizetype count)
{
    QByteArray bytes(count, '\0');
    qsizetype filled = 0;
    while (filled < count) {
        // `getrandom` may deliver fewer bytes than asked for or be interrupted by a signal, so the
        // loop goes on from `filled` until the buffer is full.
        const ssize_t n = ::getrandom(bytes.data() + filled, size_t(count - filled), 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(QStringLiteral("no secure random bytes: %1").arg(qt_error_string(errno)));
        }
        filled += n;
    }
    return bytes;
}

}  // namespace

std::expected<QString, QString> SharedStore::newCommandToken() const
{
    // 16 bytes give 32 hex digits, two for each byte.
    const auto bytes = secureRandomBytes(16);
    if (!bytes) return std::unexpected(bytes.error());
    const QString token = QString::fromLatin1(bytes->toHex());
    // The token is handed out only after it is written, so a caller never holds one that the file
    // failed to receive.
    if (auto written = AtomicFile::write(fileURL(commandTokenFile), token.toUtf8()); !written)
        return std::unexpected(written.error());
    return token;
}

std::optional<QString> SharedStore::launchCommandToken() const
{
    auto token = newCommandToken();
    if (token) return *token;
    Logger::latency().error("Couldn't save a new command token, keeping the last: %s", token.error());
    return loadCommandToken();
}

std::optional<QString> SharedStore::loadCommandToken() const
{
    QFile file(fileURL(commandTokenFile));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // A token is 32 bytes; a file much longer than that holds none.
    if (file.size() > 4096) return std::nullopt;
    // Trimming lets a file that ends in a line break still pass the check below.
    const QString text = QString::fromUtf8(file.readAll()).trimmed();
    if (!isValidCommandToken(text)) return std::nullopt;
    return text;
}

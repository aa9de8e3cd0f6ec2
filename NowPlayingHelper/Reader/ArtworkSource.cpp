/*
 * Turns an art address or a local path into picture bytes, or into nothing as soon as one check
 * fails. An address is routed by its scheme: "data:" text is decoded in place, while a "file"
 * address is reduced to a path and read from disk. Both routes apply the same byteLimit and end in
 * the same check of the leading bytes, so a declared type or a file extension is never enough.
 */
#include "ArtworkSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ArtworkSource {

bool looksLikeImage(const QByteArray& b)
{
    if (b.startsWith("\xFF\xD8\xFF")) return true;
    if (b.startsWith("\x89PNG\r\n\x1A\n")) return true;
    if (b.startsWith("GIF87a") || b.startsWith("GIF89a")) return true;
    // A RIFF container has four size bytes between "RIFF" and its form type, so the form is
    // compared at offset 8.
    if (b.size() >= 12 && b.startsWith("RIFF") && b.mid(8, 4) == "WEBP") return true;
    return b.size() >= 14 && b.startsWith("BM");
}

std::optional<QByteArray> fromFile(const QString& path)
{
    if (!QDir::isAbsolutePath(path) || path.contains(QChar(0))) return std::nullopt;
    // A link anywhere on the way could lead to any file of the user's: only the path as written is read.
    const QString clean = QDir::cleanPath(path);
    // The canonical path is empty for a file that does not exist, so this comparison refuses that
    // case along with links.
    if (QFileInfo(clean).canonicalFilePath() != clean) return std::nullopt;

    // O_NOFOLLOW refuses a link put in place of the file after the comparison above, and
    // O_NONBLOCK keeps the open from waiting on a named pipe.
    const int fd = ::open(QFile::encodeName(clean).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // The descriptor is examined, not the path, so the answer is about the very file that is read
    // below.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > byteLimit) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(buffer, n);
        if (bytes.size() > byteLimit) {  // grew while we read
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    if (!looksLikeImage(bytes)) return std::nullopt;
    return bytes;
}

std::optional<QByteArray> fromDataAddress(const QString& address)
{
    if (!address.startsWith(QLatin1StringView("data:"), Qt::CaseInsensitive)) return std::nullopt;
    const qsizetype comma = address.indexOf(QLatin1Char(','));
    if (comma < 0) return std::nullopt;
    // For "data:image/png;base64,iVBO" the comma is at 21, so these 16 characters are
    // "image/png;base64".
    const QString header = address.mid(5, comma - 5).trimmed().toLower();
    if (!header.startsWith(QLatin1StringView("image/")) || !header.endsWith(QLatin1StringView(";base64")))
        return std::nullopt;
    const QString body = address.mid(comma + 1);
    // Base64 needs a third more room than the picture; anything longer cannot be within the limit.
    if (body.size() > byteLimit / 3 * 4 + 16) return std::nullopt;
    for (QChar c : body)
        if (c.unicode() > 0x7f) return std::nullopt;
    // Percent escapes are undone first, since "%2B" stands for a "+" of the base64 text.
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromPercentEncoding(body.toLatin1()),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() > byteLimit || !looksLikeImage(decoded.decoded)) return std::nullopt;
    return decoded.decoded;
}

std::optional<QByteArray> fromArtAddress(const QString& address)
{
    if (address.startsWith(QLatin1StringView("data:"), Qt::CaseInsensitive)) return fromDataAddress(address);
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1StringView("file"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1StringView("localhost"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    if (url.hasQuery() || url.hasFragment()) return std::nullopt;
    // Decoding turns "%20" into a space and could also yield a zero character, which fromFile
    // refuses.
    return fromFile(url.path(QUrl::FullyDecoded));
}

}  // namespace ArtworkSource

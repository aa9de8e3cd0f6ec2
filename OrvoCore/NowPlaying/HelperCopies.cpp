// Copying the helper's files into the copies folder and checking the copies before they are run.
#include "NowPlaying/NowPlayingTrigger.h"
#include "Xdg.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sorting by name gives two folders the same order, so contentsEqual can pair their entries by
// index. Hidden and System bring in dot files, broken links and special files, so an unexpected
// entry is noticed instead of skipped.
QFileInfoList entriesOf(const QString& folder)
{
    QDir dir(folder);
    dir.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    dir.setSorting(QDir::Name);
    return dir.entryInfoList();
}

// A file that cannot be opened counts as different, which makes copyParts build a new copy.
// Comparing the sizes first spares reading files that cannot match.
bool sameBytes(const QString& a, const QString& b)
{
    QFile fa(a);
    QFile fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
    if (fa.size() != fb.size()) return false;
    while (!fa.atEnd()) {
        const QByteArray x = fa.read(64 * 1024);
        const QByteArray y = fb.read(64 * 1024);
        if (x != y) return false;
    }
    return fb.atEnd();
}

// Same kind, same bytes for files, same entries for folders, compared all the way down.
bool contentsEqual(const QString& a, const QString& b)
{
    const QFileInfo ia(a);
    const QFileInfo ib(b);
    // exists() follows links and is false for a dangling one, so isSymLink() is asked too: a
    // broken link is still an entry to compare by its target.
    if (!ia.exists() && !ia.isSymLink()) return false;
    if (!ib.exists() && !ib.isSymLink()) return false;
    if (ia.isSymLink() || ib.isSymLink())
        return ia.isSymLink() && ib.isSymLink() && ia.symLinkTarget() == ib.symLinkTarget();
    if (ia.isDir() != ib.isDir() || ia.isFile() != ib.isFile()) return false;
    if (ia.isFile()) return sameBytes(a, b);
    // Neither link, file nor folder, such as a pipe: never equal, not even to itself.
    if (!ia.isDir()) return false;
    const QFileInfoList ea = entriesOf(a);
    const QFileInfoList eb = entriesOf(b);
    if (ea.size() != eb.size()) return false;
    for (qsizetype i = 0; i < ea.size(); ++i) {
        if (ea[i].fileName() != eb[i].fileName()) return false;
        if (!contentsEqual(ea[i].filePath(), eb[i].filePath())) return false;
    }
    return true;
}

// The target must not exist yet. A failure midway leaves a partial folder behind; the next
// copyParts finds that it differs from the source and removes it.
bool copyFolder(const QString& from, const QString& to)
{
    if (QFileInfo::exists(to) || !Xdg::makePrivateFolder(to)) return false;
    for (const QFileInfo& entry : entriesOf(from)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isSymLink()) return false;  // the reader's folder holds plain files and folders only
        if (entry.isDir()) {
            if (!copyFolder(entry.filePath(), target)) return false;
        } else if (entry.isFile()) {
            if (!QFile::copy(entry.filePath(), target)) return false;
        } else {
            return false;
        }
    }
    return true;
}

bool copyItem(const QString& from, const QString& to)
{
    const QFileInfo info(from);
    if (info.isDir() && !info.isSymLink()) return copyFolder(from, to);
    return QFile::copy(from, to);
}

// A link in place of the folder is removed itself: following it would empty whatever it points to.
void removeFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.isSymLink() || (info.exists() && !info.isDir())) {
        QFile::remove(folder);
        return;
    }
    QDir(folder).removeRecursively();
}

// Names are built relative to the top folder: a file "b" inside "a" is reached with the prefix
// "a/" and stored as "a/b", the form of the keys in frameworkFiles. The recursion shares `ok`, so
// one refused entry stops the whole walk. Empty folders leave no trace in `out`.
void collect(const QString& folder, const QString& prefix, std::map<QString, QString>& out, bool& ok)
{
    for (const QFileInfo& entry : entriesOf(folder)) {
        if (!ok) return;
        const QString name = prefix + entry.fileName();
        if (entry.isSymLink()) {
            ok = false;
        } else if (entry.isDir()) {
            collect(entry.filePath(), name + QLatin1Char('/'), out, ok);
        } else if (entry.isFile()) {
            const auto digest = HelperIntegrity::fileDigest(entry.filePath());
            if (!digest) ok = false;
            else out[name] = *digest;
        } else {
            ok = false;
        }
    }
}

// Two preparations never run at once: one would remove files the other is checking or copying.
std::mutex& preparation()
{
    static std::mutex m;
    return m;
}

}  // namespace

std::optional<QString> HelperIntegrity::fileDigest(const QString& path)
{
    // O_NOFOLLOW makes the open fail when the last component is a link, and O_NONBLOCK keeps it
    // from waiting on a pipe without a writer. The kind is then checked on the descriptor, so the
    // file examined is the one hashed even if the path is replaced meanwhile.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    // The QFile now owns the descriptor and closes it on both returns below.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return std::nullopt;
    return QString::fromLatin1(hash.result().toHex());
}

std::optional<std::map<QString, QString>> HelperIntegrity::folderDigests(const QString& folder)
{
    const QFileInfo info(folder);
    // An unreadable folder would list as empty, so it is refused here to keep it apart from a
    // folder without files, which yields an empty map.
    if (info.isSymLink() || !info.isDir() || !info.isReadable()) return std::nullopt;
    std::map<QString, QString> out;
    bool ok = true;
    collect(folder, QString(), out, ok);
    if (!ok) return std::nullopt;
    return out;
}

bool NowPlayingTrigger::checks(const Parts& parts, const HelperIntegrity& integrity)
{
    const auto script = HelperIntegrity::fileDigest(parts.script);
    if (!script || *script != integrity.expectedScriptDigest) return false;
    const auto framework = HelperIntegrity::folderDigests(parts.framework);
    // Comparing whole maps refuses a missing, an additional or a changed file alike. An empty
    // folder is refused even when no framework files are expected.
    if (!framework || framework->empty() || *framework != integrity.frameworkFiles) return false;
    const auto testClient = HelperIntegrity::fileDigest(parts.testClient);
    return testClient && *testClient == integrity.testClientDigest;
}

std::optional<NowPlayingTrigger::Parts> NowPlayingTrigger::copyParts(const Parts& parts, const QString& copies,
                                                                      const HelperIntegrity& integrity)
{
    // Held until the return, so the comparison, removal, copying and final check form one step for
    // other callers.
    std::lock_guard lock(preparation());
    const Parts target = parts.in(copies);
    // Existing copies are reused when they equal the source and also match the digests; otherwise
    // all three parts are built anew.
    if (contentsEqual(parts.script, target.script) && contentsEqual(parts.testClient, target.testClient) &&
        contentsEqual(parts.framework, target.framework) && checks(target, integrity))
        return target;

    // The whole folder goes, because copyFolder and QFile::copy both refuse a target that already
    // exists.
    removeFolder(copies);
    if (!Xdg::makePrivateFolder(copies)) return std::nullopt;
    if (!copyItem(parts.script, target.script)) return std::nullopt;
    if (!copyItem(parts.framework, target.framework)) return std::nullopt;
    if (!copyItem(parts.testClient, target.testClient)) return std::nullopt;
    // Equal bytes are not enough: a source that does not match the digests copies without error
    // and is refused here.
    if (!checks(target, integrity)) return std::nullopt;
    return target;
}

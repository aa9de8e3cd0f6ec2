// The listening log's file, its damaged copies and the clearing of the listening history.

#include "Store/SharedStore.h"

#include "AtomicFile.h"
#include "Log/ListeningLog.h"
#include "Store/StoreFiles.h"

#include <QDir>
#include <QFile>

namespace {

const QString logFileName = QStringLiteral("listening-log.json");

// Every damaged copy in the folder with its stamp.
std::vector<std::pair<QString, Date>> corruptCopies(const QString& directory)
{
    std::vector<std::pair<QString, Date>> copies;
    const QStringList names =
        QDir(directory).entryList({QStringLiteral("listening-log.corrupt-*.json")}, QDir::Files | QDir::Hidden);
    // The pattern may also match names from which no stamp can be read; these are left out and so
    // are never deleted by the callers.
    for (const QString& name : names)
        if (auto stamp = CorruptLogCopy::stamp(name)) copies.emplace_back(QDir(directory).filePath(name), *stamp);
    return copies;
}

// An absent file counts as success, so clearing the history twice works.
std::expected<void, QString> removeIfPresent(const QString& path)
{
    QFile file(path);
    if (!file.exists()) return {};
    if (!file.remove()) return std::unexpected(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return {};
}

}  // namespace

// No readable file gives an empty log, an intact one is taken whole, and from a damaged one
// `salvaging` builds the log. The file itself is left alone; `saveListeningLog` deals with the
// damage.
ListeningLog SharedStore::loadListeningLog() const
{
    const auto bytes = storefiles::readAll(fileURL(logFileName));
    if (!bytes) return ListeningLog();
    if (auto log = ListeningLog::fromFileData(*bytes)) return std::move(*log);
    return ListeningLog::salvaging(*bytes);
}

std::expected<void, QString> SharedStore::saveListeningLog(const ListeningLog& log, Date now) const
{
    const QString path = fileURL(logFileName);
    if (const auto existing = storefiles::readAll(path); existing && !ListeningLog::fromFileData(*existing)) {
        // A damaged log is never overwritten: it may still hold what a person wants back.
        const QString aside = fileURL(CorruptLogCopy::fileName(now));
        QFile damaged(path);
        // If the copy's name is taken or the rename fails, the save ends here with the damaged log
        // still in place.
        if (QFile::exists(aside) || !damaged.rename(aside))
            return std::unexpected(QStringLiteral("%1: cannot set the damaged log aside as %2: %3")
                                       .arg(path, aside, QFile::exists(aside) ? QStringLiteral("the copy exists")
                                                                              : damaged.errorString()));
    }

    const auto data = log.fileData();
    if (!data) return std::unexpected(QStringLiteral("the listening log holds a number JSON cannot carry"));
    // The new log is written before old copies are pruned, so a failed write removes none of them.
    if (auto written = AtomicFile::write(path, *data); !written) return written;

    // Copies go by the stamp in their name, not by the file date. One set aside just now carries
    // the stamp of `now` and therefore stays.
    for (const auto& [copy, stamp] : corruptCopies(directory))
        if (now - stamp > double(CorruptLogCopy::keptSeconds)) QFile::remove(copy);
    return {};
}

std::expected<void, QString> SharedStore::clearListeningHistory() const
{
    ListeningLog cleared;
    // The serial counter outlives the clearing, so numbering goes on from where it was instead of
    // starting over.
    cleared.nextSerial = loadListeningLog().nextSerial;
    // Saving must precede the removal of the copies: a damaged log is first renamed to a copy
    // here, and the loop below then deletes it with the others, whatever their age.
    if (auto saved = saveListeningLog(cleared, Date::now()); !saved) return saved;
    for (const auto& [copy, stamp] : corruptCopies(directory)) QFile::remove(copy);
    // The caches go too, since their entries name albums and tracks that were looked up.
    if (auto removed = removeIfPresent(fileURL(QStringLiteral("album-notes.json"))); !removed) return removed;
    return removeIfPresent(fileURL(QStringLiteral("singles.json")));
}

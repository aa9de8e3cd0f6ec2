#pragma once
// The listening log: every album heard so far with its pressing serial, first and last spin and
// play count, plus the last counted play so that a relaunch does not count the same listen twice.

#include "Date.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>

// One album's pressing.
struct AlbumRecord {
    std::int64_t serial = 1;     // taken once from the log's counter, never changed
    Date firstSpun;              // first counted play (for a prospective pressing: when it was asked for)
    std::int64_t plays = 0;
    std::optional<Date> lastSpun;

    bool operator==(const AlbumRecord&) const = default;
};

// The last play that counted: the track and the position at which it counted.
struct CountedPlay {
    QString trackID;
    double position = 0;

    bool operator==(const CountedPlay&) const = default;
};

struct ListeningLog {
    static constexpr std::int64_t albumLimit = 2000;
    // Serials above this are never read back from a file.
    static constexpr std::int64_t highestSerial = 999'999'999;
    static constexpr std::int64_t mostPlays = 1'000'000'000;

    std::map<QString, AlbumRecord> albums;
    std::int64_t nextSerial = 1;
    std::optional<CountedPlay> lastCounted;

    bool operator==(const ListeningLog&) const = default;

    // Artist and album trimmed and lower-cased, joined by U+001F.
    static QString key(const QString& artist, const QString& album);

    std::optional<AlbumRecord> record(const QString& artist, const std::optional<QString>& album) const;

    // The stored record, or the record the album would receive if it were counted now.
    // Never advances the counter.
    std::optional<AlbumRecord> pressing(const QString& artist, const std::optional<QString>& album, Date now) const;

    // Counts one play; nothing (and no change) for an absent or blank album.
    std::optional<AlbumRecord> recordPlay(const QString& artist, const std::optional<QString>& album, Date now);

    // ---- The file "listening-log.json" ----

    // The log when the bytes read by the file's rules; nothing when the file is damaged.
    static std::optional<ListeningLog> fromFileData(const QByteArray& bytes);

    // What can still be saved of a damaged file: no albums, and a counter past every serial legible in it.
    static ListeningLog salvaging(const QByteArray& damaged);

    // Compact JSON; fails only for numbers JSON cannot carry.
    std::optional<QByteArray> fileData() const;
};

// Names of the copies of a damaged log kept beside it: "listening-log.corrupt-<UTC stamp>.json".
namespace CorruptLogCopy {

inline constexpr std::int64_t keptSeconds = 30 * 24 * 60 * 60;

QString fileName(Date stamp);

// The stamp of a folder entry named exactly like a copy; nothing for any other name.
std::optional<Date> stamp(const QString& fileName);

}  // namespace CorruptLogCopy

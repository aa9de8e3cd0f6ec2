/*
 * Counts plays per album under a normalised key, gives each new album a serial from a rising
 * counter, and converts the log to and from JSON. recordPlay() is what changes the albums and the
 * counter; record() and pressing() only look. When reading, fromFileData() skips single bad albums
 * and lifts the counter past every serial it kept, while salvaging() recovers just the counter
 * from text that is no longer valid JSON. The functions at the end write and recognise the time
 * stamp in a damaged copy's name.
 */
#include "ListeningLog.h"

#include "Json.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Keeps the two parts apart, so that "ab" with "c" and "a" with "bc" give different keys.
const QChar keySeparator(0x1F);

bool isBlank(const std::optional<QString>& album) { return !album || album->trimmed().isEmpty(); }

std::optional<std::int64_t> integer(const QJsonValue& value)
{
    auto r = json::decode<std::int64_t>(value);
    if (!r) return std::nullopt;
    return *r;
}

std::optional<AlbumRecord> readAlbum(const QJsonValue& value)
{
    if (!value.isObject()) return std::nullopt;
    json::ObjectReader in(value.toObject());
    AlbumRecord record;
    record.serial = in.required<std::int64_t>("serial");
    record.firstSpun = in.required<Date>("firstSpun");
    record.plays = in.required<std::int64_t>("plays");
    record.lastSpun = in.optional<Date>("lastSpun");
    if (!in.ok()) return std::nullopt;
    // A serial out of range drops the album, whereas an odd play count is only pulled into range
    // below: -5 becomes 0.
    if (record.serial < 0 || record.serial > ListeningLog::highestSerial) return std::nullopt;
    record.plays = std::clamp<std::int64_t>(record.plays, 0, ListeningLog::mostPlays);
    return record;
}

std::optional<CountedPlay> readCountedPlay(const QJsonValue& value)
{
    if (!value.isObject()) return std::nullopt;
    json::ObjectReader in(value.toObject());
    CountedPlay play{in.required<QString>("trackID"), in.required<double>("position")};
    if (!in.ok()) return std::nullopt;
    return play;
}

std::int64_t serialAfter(const std::map<QString, AlbumRecord>& albums)
{
    // Starting from 0 gives an empty log the serial 1.
    std::int64_t highest = 0;
    for (const auto& [key, record] : albums) highest = std::max(highest, record.serial);
    return highest + 1;
}

Date lastSpin(const AlbumRecord& r) { return r.lastSpun.value_or(r.firstSpun); }

}  // namespace

QString ListeningLog::key(const QString& artist, const QString& album)
{
    return artist.trimmed().toLower() + keySeparator + album.trimmed().toLower();
}

std::optional<AlbumRecord> ListeningLog::record(const QString& artist, const std::optional<QString>& album) const
{
    if (isBlank(album)) return std::nullopt;
    const auto it = albums.find(key(artist, *album));
    if (it == albums.end()) return std::nullopt;
    return it->second;
}

std::optional<AlbumRecord> ListeningLog::pressing(const QString& artist, const std::optional<QString>& album, Date now) const
{
    if (isBlank(album)) return std::nullopt;
    if (auto stored = record(artist, album)) return stored;
    // The counter stays where it is, so two uncounted albums asked for in turn are both shown the
    // same serial; the one counted first receives it.
    return AlbumRecord{nextSerial, now, 0, std::nullopt};
}

std::optional<AlbumRecord> ListeningLog::recordPlay(const QString& artist, const std::optional<QString>& album, Date now)
{
    if (isBlank(album)) return std::nullopt;
    const QString k = key(artist, *album);
    auto it = albums.find(k);
    const bool isNew = it == albums.end();
    AlbumRecord record;
    if (isNew) {
        record = AlbumRecord{nextSerial, now, 0, std::nullopt};
        // A serial is used up even if its album is later dropped. Such an album gets a new serial
        // when it is played again.
        ++nextSerial;
    } else {
        record = it->second;
    }
    record.plays += 1;
    record.lastSpun = now;
    albums[k] = record;

    // Only a new album makes the map grow, so replays skip this. The 2001st album gives an excess
    // of 1.
    if (isNew && std::int64_t(albums.size()) > albumLimit) {
        std::vector<std::map<QString, AlbumRecord>::iterator> others;
        others.reserve(albums.size());
        // The album just played is left out of the candidates, so it survives even if the clock
        // was set back and its spin looks the oldest.
        for (auto i = albums.begin(); i != albums.end(); ++i)
            if (i->first != k) others.push_back(i);
        const size_t excess = albums.size() - size_t(albumLimit);
        std::nth_element(others.begin(), others.begin() + std::ptrdiff_t(excess - 1), others.end(),
                         [](const auto& a, const auto& b) { return lastSpin(a->second) < lastSpin(b->second); });
        // nth_element leaves the `excess` oldest in front (in no particular order among themselves).
        std::vector<QString> doomed;
        // The keys are copied before anything is erased, so that no erase works from a key inside
        // the node it destroys.
        doomed.reserve(excess);
        for (size_t i = 0; i < excess; ++i) doomed.push_back(others[i]->first);
        for (const QString& d : doomed) albums.erase(d);
    }
    return record;
}

std::optional<ListeningLog> ListeningLog::fromFileData(const QByteArray& bytes)
{
    auto parsed = json::parse(bytes);
    if (!parsed || !parsed->isObject()) return std::nullopt;
    const QJsonObject root = parsed->toObject();
    const QJsonValue albumsValue = root.value("albums");
    if (!albumsValue.isObject()) return std::nullopt;

    ListeningLog log;
    const QJsonObject albums = albumsValue.toObject();
    // An unreadable album is skipped by itself and the others still load.
    for (auto it = albums.begin(); it != albums.end(); ++it)
        if (auto record = readAlbum(it.value())) log.albums.emplace(it.key(), *record);

    std::int64_t next = 1;
    if (auto stored = integer(root.value("nextSerial")); stored && *stored < 1'000'000'000) next = *stored;
    // The stored counter is not trusted alone: with 5 stored and a highest album serial of 9, the
    // next serial is 10. A missing, negative or too large counter ends up as at least 1 in the
    // same way.
    log.nextSerial = std::max(next, serialAfter(log.albums));
    log.lastCounted = readCountedPlay(root.value("lastCounted"));
    return log;
}

ListeningLog ListeningLog::salvaging(const QByteArray& damaged)
{
    // Searches the raw text, because a damaged file may not parse as JSON at all.
    static const QRegularExpression serialPattern(QStringLiteral("\"serial\"\\s*:\\s*([0-9]+)"));
    const QString text = QString::fromUtf8(damaged);  // invalid sequences become U+FFFD
    std::int64_t highest = 0;
    auto matches = serialPattern.globalMatch(text);
    while (matches.hasNext()) {
        bool ok = false;
        const qlonglong value = matches.next().capturedView(1).toLongLong(&ok);
        // Numbers that overflow or exceed `highestSerial` are ignored, so stray digits cannot push
        // the counter out of range: 12, 40 and 99999999999 give a next serial of 41.
        if (ok && value <= highestSerial) highest = std::max<std::int64_t>(highest, value);
    }
    ListeningLog log;
    log.nextSerial = highest + 1;
    return log;
}

std::optional<QByteArray> ListeningLog::fileData() const
{
    QJsonObject albumsObject;
    for (const auto& [k, record] : albums) {
        json::ObjectWriter out;
        out.set("serial", record.serial).set("firstSpun", record.firstSpun).set("plays", record.plays);
        out.set("lastSpun", record.lastSpun);
        auto object = out.result();
        // One value that cannot be written fails the whole save, so a log with albums missing is
        // never returned.
        if (!object) return std::nullopt;
        albumsObject.insert(k, *object);
    }
    json::ObjectWriter root;
    root.set("nextSerial", nextSerial);
    auto object = root.result();
    if (!object) return std::nullopt;
    // Left out when there is none; on reading, readCountedPlay() then finds no object and returns
    // nothing, which restores the same state.
    if (lastCounted) {
        json::ObjectWriter play;
        play.set("trackID", lastCounted->trackID).set("position", lastCounted->position);
        auto playObject = play.result();
        if (!playObject) return std::nullopt;
        object->insert("lastCounted", *playObject);
    }
    object->insert("albums", albumsObject);
    return json::serialize(*object);
}

namespace CorruptLogCopy {

QString fileName(Date stamp)
{
    // Whole seconds, rounded down, so that the name never claims a later moment than the save.
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(
        qint64(std::floor(stamp.timeIntervalSince1970())), QTimeZone::utc());
    // The time is written with hyphens instead of colons. stamp() matches exactly this shape, so
    // the two must change together.
    return QStringLiteral("listening-log.corrupt-") + utc.toString(QStringLiteral("yyyy-MM-dd'T'HH-mm-ss'Z'")) +
           QStringLiteral(".json");
}

std::optional<Date> stamp(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral(
        "\\Alistening-log\\.corrupt-([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2})-([0-9]{2})-([0-9]{2})Z\\.json\\z"));
    const auto m = pattern.match(fileName);
    if (!m.hasMatch()) return std::nullopt;
    const QDate day(m.capturedView(1).toInt(), m.capturedView(2).toInt(), m.capturedView(3).toInt());
    const QTime time(m.capturedView(4).toInt(), m.capturedView(5).toInt(), m.capturedView(6).toInt());
    // The pattern checks only digits, so month 13 or hour 25 gets this far and is turned away
    // here.
    if (!day.isValid() || !time.isValid()) return std::nullopt;
    return Date::fromQDateTime(QDateTime(day, time, QTimeZone::utc()));
}

}  // namespace CorruptLogCopy

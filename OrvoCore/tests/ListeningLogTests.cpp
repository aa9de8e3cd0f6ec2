/*
 * Exercises the album play log, first as a value in memory and then through SharedStore on a
 * temporary folder. The in-memory tests fill a log with recordPlay or by writing to albums
 * directly, and feed hand-written JSON to fromFileData, with salvaging as the fallback for bytes
 * that it rejects. The store tests plant raw bytes in listening-log.json and then check both what
 * a load returns and what is left on disk. One rule runs through both halves: a serial that can
 * still be read from a file is not handed out again, even when that file is damaged or cleared.
 */
#include "Log/ListeningLog.h"
#include "Store/SharedStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Stands between artist and album in a key. Being a control character it has to be escaped in
// JSON, which the round-trip test looks for.
const QChar sep(0x1F);

// A file that cannot be opened gives the same empty array as an empty file, so the result is only
// telling when compared with non-empty bytes.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces whatever the file held. ASSERT_TRUE needs a void function and leaves only this helper
// on failure, so the calling test carries on. The bytes are flushed when the QFile goes out of
// scope, before the caller reads the file again.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Album i gets serial i + 1 and its only spin at 1000 + i, so album 0 is the least recently spun
// and nextSerial ends at count + 1, provided count stays within albumLimit.
ListeningLog logWithAlbums(int count)
{
    ListeningLog log;
    for (int i = 0; i < count; ++i)
        log.recordPlay(QStringLiteral("artist"), QStringLiteral("album %1").arg(i), Date(1000.0 + i));
    return log;
}

// Gives each test its own folder. The store is built from dir.path(), so dir has to be declared
// before it: members are initialised in declaration order.
class ListeningLogStore : public ::testing::Test {
protected:
    QTemporaryDir dir;
    SharedStore store{dir.path()};
    QString path(const QString& name) const { return dir.filePath(name); }
    // Matches by wildcard only, so it also lists names whose date part is invalid. The expiry test
    // depends on that.
    QStringList corruptCopies() const
    {
        return QDir(dir.path()).entryList({QStringLiteral("listening-log.corrupt-*")}, QDir::Files);
    }
};

}  // namespace

TEST(ListeningLog, KeyIgnoresCaseAndSurroundingSpace)
{
    // Trimming covers the newline as well as the spaces, and both halves are lower-cased before
    // they are joined.
    EXPECT_EQ(ListeningLog::key(QStringLiteral("  Nina Simone \n"), QStringLiteral("PASTEL BLUES ")),
              QStringLiteral("nina simone") + sep + QStringLiteral("pastel blues"));
    // A missing artist still makes a usable key: the left half is empty and the separator stays,
    // so it cannot be confused with a key made of the album name alone.
    EXPECT_EQ(ListeningLog::key(QString(), QStringLiteral("Album")), sep + QStringLiteral("album"));
    // Inner spaces and non-Latin letters are kept as they are, only lower-cased.
    EXPECT_EQ(ListeningLog::key(QStringLiteral("ÉDITH  Piaf"), QStringLiteral("Ça")),
              QStringLiteral("édith  piaf") + sep + QStringLiteral("ça"));
}

TEST(ListeningLog, BlankOrAbsentAlbumIsNeverCounted)
{
    ListeningLog log = logWithAlbums(1);
    // Compared at the end to show that the refused calls left the log as it was, with no serial
    // used up.
    const ListeningLog before = log;
    // The three cases are no value at all, a null string and a string of white space only.
    // Trimming makes the last one blank too.
    for (const std::optional<QString>& album : {std::optional<QString>(), std::optional<QString>(QString()),
                                                std::optional<QString>(QStringLiteral(" \t\n"))}) {
        EXPECT_FALSE(log.recordPlay(QStringLiteral("artist"), album, Date(5)));
        EXPECT_FALSE(log.record(QStringLiteral("artist"), album));
        EXPECT_FALSE(log.pressing(QStringLiteral("artist"), album, Date(5)));
    }
    EXPECT_EQ(log, before);
}

TEST(ListeningLog, FirstPlayTakesTheNextSerialAndLaterPlaysKeepIt)
{
    ListeningLog log;
    log.nextSerial = 7;
    // pressing previews the record an album would get without storing it: asking twice gives the
    // same answer and nextSerial stays at 7.
    const auto prospective = log.pressing(QStringLiteral("A"), QStringLiteral("B"), Date(100));
    EXPECT_EQ(log.pressing(QStringLiteral("A"), QStringLiteral("B"), Date(100)), prospective);
    // The fields are serial, first spin, number of plays and last spin. An album not yet played
    // has 0 plays and no last spin.
    EXPECT_EQ(prospective, (AlbumRecord{7, Date(100), 0, std::nullopt}));
    EXPECT_EQ(log.nextSerial, 7);

    // The first spin is the date of the play itself, 200, and not the 100 that was passed to the
    // earlier preview.
    const auto first = log.recordPlay(QStringLiteral("A"), QStringLiteral("B"), Date(200));
    EXPECT_EQ(first, (AlbumRecord{7, Date(200), 1, Date(200)}));
    EXPECT_EQ(log.nextSerial, 8);

    // The different case and spacing lead to the same key, so this counts as play 2 of serial 7:
    // the first spin stays at 200 and only the last spin moves to 300.
    const auto second = log.recordPlay(QStringLiteral(" a"), QStringLiteral("b "), Date(300));
    EXPECT_EQ(second, (AlbumRecord{7, Date(200), 2, Date(300)}));
    EXPECT_EQ(log.nextSerial, 8);
    EXPECT_EQ(log.record(QStringLiteral("a"), QStringLiteral("B")), second);
    // Once the album is stored, pressing returns that record and ignores the date it is given.
    EXPECT_EQ(log.pressing(QStringLiteral("a"), QStringLiteral("B"), Date(999)), second);
}

TEST(ListeningLog, ANewAlbumBeyondTheLimitPushesOutTheLeastRecentlySpun)
{
    // Filled exactly to the limit, so that one more album forces one out. The limit must be above
    // 500, or the at() lookup of album 500 throws.
    ListeningLog log = logWithAlbums(int(ListeningLog::albumLimit));
    // A record from an older file without a last spin counts by its first spin.
    auto& old = log.albums.at(ListeningLog::key(QStringLiteral("artist"), QStringLiteral("album 500")));
    old.lastSpun.reset();
    old.firstSpun = Date(10);
    // The oldest by first spin but played lately must stay.
    log.albums.at(ListeningLog::key(QStringLiteral("artist"), QStringLiteral("album 0"))).lastSpun = Date(1e6);

    // By now album 500 ranks at 10, album 0 at 1,000,000 and album 1 at 1001. The single place
    // needed is therefore taken from album 500, although album 0 has the earlier serial.
    log.recordPlay(QStringLiteral("new"), QStringLiteral("album"), Date(2e6));
    EXPECT_EQ(log.albums.size(), size_t(ListeningLog::albumLimit));
    EXPECT_FALSE(log.record(QStringLiteral("artist"), QStringLiteral("album 500")));
    EXPECT_TRUE(log.record(QStringLiteral("artist"), QStringLiteral("album 0")));
    EXPECT_TRUE(log.record(QStringLiteral("new"), QStringLiteral("album")));
}

TEST(ListeningLog, ReplayingAnAlbumOfAnOversizedLogRemovesNothing)
{
    // As loaded from a file written by a build that kept more.
    ListeningLog log;
    // Writes to the map directly because recordPlay would trim the log while it was being filled.
    // The count has to stay above albumLimit for the test to mean anything.
    for (int i = 0; i < 2500; ++i)
        log.albums[ListeningLog::key(QStringLiteral("artist"), QStringLiteral("album %1").arg(i))] =
            AlbumRecord{i + 1, Date(1000.0 + i), 1, Date(1000.0 + i)};
    // Filling the map by hand does not move the counter, so it is set to one past the highest
    // serial, 2500.
    log.nextSerial = 2501;
    // Trimming is tied to adding an album. A replay only updates an existing record, so the size
    // stays at 2500.
    log.recordPlay(QStringLiteral("artist"), QStringLiteral("album 3"), Date(1e7));
    EXPECT_EQ(log.albums.size(), 2500u);
    // A new album brings the log all the way down to the limit in one call, rather than removing a
    // single record to make room for itself.
    log.recordPlay(QStringLiteral("artist"), QStringLiteral("brand new"), Date(1e7));
    EXPECT_EQ(log.albums.size(), size_t(ListeningLog::albumLimit));
    EXPECT_TRUE(log.record(QStringLiteral("artist"), QStringLiteral("album 3")));  // just spun
}

TEST(ListeningLog, AlbumEntriesAreReadOneByOne)
{
    // An empty expected value means that the entry is dropped while the rest of the file still
    // loads.
    struct Case {
        const char* entry;
        std::optional<AlbumRecord> expected;
    };
    // A serial must be a whole number from 0 to 999999999, or the entry is dropped. A play count
    // out of range is pulled in instead: -5 becomes 0 and 2000000000 becomes 1000000000. A missing
    // or null lastSpun means no last spin, but one of the wrong type drops the entry, as does a
    // missing play count.
    const Case cases[] = {
        {R"({"serial":3,"firstSpun":10.5,"plays":2,"lastSpun":20})", AlbumRecord{3, Date(10.5), 2, Date(20)}},
        {R"({"serial":0,"firstSpun":10,"plays":1})", AlbumRecord{0, Date(10), 1, std::nullopt}},
        {R"({"serial":3,"firstSpun":10,"plays":1,"lastSpun":null})", AlbumRecord{3, Date(10), 1, std::nullopt}},
        {R"({"serial":999999999,"firstSpun":10,"plays":1})", AlbumRecord{999999999, Date(10), 1, std::nullopt}},
        {R"({"serial":3,"firstSpun":10,"plays":-5})", AlbumRecord{3, Date(10), 0, std::nullopt}},
        {R"({"serial":3,"firstSpun":10,"plays":2000000000})", AlbumRecord{3, Date(10), 1'000'000'000, std::nullopt}},
        {R"({"serial":-1,"firstSpun":10,"plays":1})", std::nullopt},
        {R"({"serial":1000000000,"firstSpun":10,"plays":1})", std::nullopt},
        {R"({"serial":2.5,"firstSpun":10,"plays":1})", std::nullopt},
        {R"({"serial":"3","firstSpun":10,"plays":1})", std::nullopt},
        {R"({"serial":3,"firstSpun":"yesterday","plays":1})", std::nullopt},
        {R"({"serial":3,"firstSpun":10})", std::nullopt},
        {R"({"serial":3,"firstSpun":10,"plays":1,"lastSpun":"today"})", std::nullopt},
        {R"([3,10,1])", std::nullopt},
    };
    for (const auto& c : cases) {
        // Puts each case next to a valid entry, so the test also shows that a bad entry does not
        // take its neighbour with it.
        const QByteArray file = QByteArray(R"({"albums":{"good":{"serial":1,"firstSpun":0,"plays":1},"x":)") +
                                c.entry + "}}";
        const auto log = ListeningLog::fromFileData(file);
        ASSERT_TRUE(log) << c.entry;
        EXPECT_TRUE(log->albums.contains("good")) << c.entry;
        if (c.expected) {
            ASSERT_TRUE(log->albums.contains("x")) << c.entry;
            EXPECT_EQ(log->albums.at("x"), *c.expected) << c.entry;
        } else {
            EXPECT_FALSE(log->albums.contains("x")) << c.entry;
        }
    }
}

TEST(ListeningLog, NextSerialIsNeverAtOrBelowAStoredSerial)
{
    // The highest stored serial is 7, which makes 8 the lowest value nextSerial may load as.
    const QByteArray albums = R"("albums":{"a":{"serial":3,"firstSpun":0,"plays":1},"b":{"serial":7,"firstSpun":0,"plays":1}})";
    // A stored 5 is raised to 8 and a stored 20 is kept. Values that are out of range, negative,
    // fractional or text are treated as if absent, which also gives 8. Each text brings its own
    // leading comma, so the empty one still makes valid JSON.
    const std::pair<const char*, std::int64_t> cases[] = {
        {"", 8}, {R"(,"nextSerial":5)", 8}, {R"(,"nextSerial":20)", 20}, {R"(,"nextSerial":1000000000)", 8},
        {R"(,"nextSerial":-4)", 8}, {R"(,"nextSerial":"20")", 8}, {R"(,"nextSerial":20.5)", 8},
    };
    for (const auto& [member, expected] : cases) {
        const auto log = ListeningLog::fromFileData("{" + albums + member + "}");
        ASSERT_TRUE(log) << member;
        EXPECT_EQ(log->nextSerial, expected) << member;
    }
    // With no album to derive a value from, an unusable counter falls back to 1.
    EXPECT_EQ(ListeningLog::fromFileData(R"({"albums":{},"nextSerial":-4})")->nextSerial, 1);
}

TEST(ListeningLog, LastCountedIsReadOnlyWhenWhole)
{
    // Both members must be present and of the right type. A half-readable value is dropped as a
    // whole, but it does not make the file fail to load.
    const std::pair<const char*, std::optional<CountedPlay>> cases[] = {
        {R"("lastCounted":{"trackID":"t1","position":120.5})", CountedPlay{QStringLiteral("t1"), 120.5}},
        {R"("lastCounted":{"trackID":"t1"})", std::nullopt},
        {R"("lastCounted":{"position":3})", std::nullopt},
        {R"("lastCounted":{"trackID":5,"position":3})", std::nullopt},
        {R"("lastCounted":{"trackID":"t1","position":"3"})", std::nullopt},
        {R"("lastCounted":"t1")", std::nullopt},
        {R"("nothing":1)", std::nullopt},
    };
    for (const auto& [member, expected] : cases) {
        // The fixed part ends in a comma, so every case has to supply a member. That is why the
        // case without lastCounted uses an unrelated key.
        const auto log = ListeningLog::fromFileData(QByteArray(R"({"albums":{},)") + member + "}");
        ASSERT_TRUE(log) << member;
        EXPECT_EQ(log->lastCounted, expected) << member;
    }
}

TEST(ListeningLog, FileRoundTripsAndEscapesTheSeparator)
{
    ListeningLog log = logWithAlbums(3);
    log.recordPlay(QStringLiteral("Ärtist"), QStringLiteral("Ålbum"), Date(123.25));
    log.lastCounted = CountedPlay{QStringLiteral("spotify:track:1"), 61.5};
    const auto bytes = log.fileData();
    ASSERT_TRUE(bytes);
    // The separator occurs in each album key and must appear as the six-character escape, not as a
    // raw control byte.
    EXPECT_TRUE(bytes->contains("\\u001f"));
    EXPECT_FALSE(bytes->contains('\n'));
    EXPECT_FALSE(bytes->contains("null"));
    // The parse result is an optional, so this comparison also fails if the bytes are rejected.
    EXPECT_EQ(ListeningLog::fromFileData(*bytes), log);

    ListeningLog bare;
    // An absent lastCounted is left out rather than written as null, and an empty log still writes
    // its albums object, without which the file would count as damaged.
    EXPECT_EQ(*bare.fileData(), QByteArray(R"({"albums":{},"nextSerial":1})"));
}

TEST(ListeningLog, DamagedFilesAreRecognisedAndSalvaged)
{
    // A file counts as intact only if its top level is an object with an albums member that is
    // itself an object. A counter alone is not enough.
    for (const char* damaged : {"", "not json", "[]", R"({"nextSerial":3})", R"({"albums":[]})", R"({"albums":null})"})
        EXPECT_FALSE(ListeningLog::fromFileData(damaged)) << damaged;

    QFile fixture(QStringLiteral(ORVO_TEST_DATA_DIR "/listening-log/truncated.json"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray truncated = fixture.readAll();
    EXPECT_FALSE(ListeningLog::fromFileData(truncated));
    // Salvaging recovers the counter only. It does not try to rebuild albums or the last counted
    // play from the fragments.
    const ListeningLog salvaged = ListeningLog::salvaging(truncated);
    EXPECT_TRUE(salvaged.albums.empty());
    EXPECT_FALSE(salvaged.lastCounted);
    EXPECT_EQ(salvaged.nextSerial, 41);  // the eleven-digit serial is not believed

    // Invalid UTF-8 and digits too long for 64 bits are skipped, not fatal.
    EXPECT_EQ(ListeningLog::salvaging("\xff\xfe\"serial\":99999999999999999999999 \"serial\": 5").nextSerial, 6);
    // Bytes with no legible serial give the counter of a new log.
    EXPECT_EQ(ListeningLog::salvaging("garbage").nextSerial, 1);
}

TEST(CorruptLogCopy, NamesCarryTheUtcStampOfTheSave)
{
    // 2025-03-07 21:05:09.75 UTC
    const Date save = Date::fromTimeIntervalSince1970(1741381509.75);
    // The fraction is cut off, not rounded, so 9.75 seconds become 09. The time uses hyphens where
    // colons would normally stand, as colons are not allowed in file names on Windows.
    EXPECT_EQ(CorruptLogCopy::fileName(save), QStringLiteral("listening-log.corrupt-2025-03-07T21-05-09Z.json"));
    // Reading the stamp back gives whole seconds, so it can lie up to a second before the save.
    EXPECT_EQ(CorruptLogCopy::stamp(CorruptLogCopy::fileName(save)), Date::fromTimeIntervalSince1970(1741381509));

    // The whole name must match and the date must exist. Month 13, 30 February, hour 24, a
    // one-digit month, colons, a missing Z and extra text at either end each give no stamp.
    for (const char* other : {"listening-log.corrupt-2025-13-07T21-05-09Z.json",
                              "listening-log.corrupt-2025-02-30T21-05-09Z.json",
                              "listening-log.corrupt-2025-03-07T24-05-09Z.json",
                              "listening-log.corrupt-2025-03-07T21:05:09Z.json",
                              "listening-log.corrupt-2025-3-07T21-05-09Z.json",
                              "listening-log.corrupt-2025-03-07T21-05-09Z.json.bak",
                              "xlistening-log.corrupt-2025-03-07T21-05-09Z.json",
                              "listening-log.corrupt-2025-03-07T21-05-09.json", "listening-log.json"})
        EXPECT_FALSE(CorruptLogCopy::stamp(QString::fromLatin1(other))) << other;
}

TEST_F(ListeningLogStore, SavedLogLoadsBackAndNeverWritesWhileLoading)
{
    EXPECT_EQ(store.loadListeningLog(), ListeningLog());  // no file yet
    ListeningLog log = logWithAlbums(4);
    log.lastCounted = CountedPlay{QStringLiteral("t"), 99};
    ASSERT_TRUE(store.saveListeningLog(log, Date(5000)));
    EXPECT_EQ(store.loadListeningLog(), log);
    // The saved file must not be readable by the group or by others.
    EXPECT_EQ(QFile(path("listening-log.json")).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    // The text stops after a comma and does not parse, but serial 12 is still legible, so the load
    // returns a log whose counter is 13.
    writeAll(path("listening-log.json"), R"({"albums":{"a":{"serial":12,"firstSpun":0,"plays":1}},)");
    EXPECT_EQ(store.loadListeningLog().nextSerial, 13);
    // Loading leaves a damaged file as it is and makes no copy. Setting it aside is left to the
    // next save.
    EXPECT_EQ(readAll(path("listening-log.json")), QByteArray(R"({"albums":{"a":{"serial":12,"firstSpun":0,"plays":1}},)"));
    EXPECT_TRUE(corruptCopies().isEmpty());
}

TEST_F(ListeningLogStore, SavingOverADamagedFileSetsItAsideFirst)
{
    const QByteArray damaged = R"({"albums":{"a":{"serial":12,"firstSpun":0)";
    writeAll(path("listening-log.json"), damaged);
    const Date save = Date::fromTimeIntervalSince1970(1741381509.2);  // 2025-03-07T21:05:09Z

    // The load falls back to salvaging, so this log starts with no albums and the counter at 13,
    // which the play below takes.
    ListeningLog log = store.loadListeningLog();
    log.recordPlay(QStringLiteral("x"), QStringLiteral("y"), save);
    ASSERT_TRUE(store.saveListeningLog(log, save));
    // The name comes from the date handed to the save, not from the clock, which is what makes it
    // predictable here.
    EXPECT_EQ(corruptCopies(), QStringList{QStringLiteral("listening-log.corrupt-2025-03-07T21-05-09Z.json")});
    EXPECT_EQ(readAll(path("listening-log.corrupt-2025-03-07T21-05-09Z.json")), damaged);
    EXPECT_EQ(store.loadListeningLog().record(QStringLiteral("x"), QStringLiteral("y"))->serial, 13);

    // A second damaged file in the same second cannot be set aside: the save fails and writes nothing.
    writeAll(path("listening-log.json"), "also damaged");
    // Half a second later is 9.7 seconds, which is cut to the same 09 and so to the same name.
    // Failing here protects both the earlier copy and the damaged file that would otherwise be
    // overwritten.
    const auto second = store.saveListeningLog(log, save + 0.5);
    EXPECT_FALSE(second);
    EXPECT_EQ(readAll(path("listening-log.json")), QByteArray("also damaged"));
    EXPECT_EQ(readAll(path("listening-log.corrupt-2025-03-07T21-05-09Z.json")), damaged);
}

TEST_F(ListeningLogStore, OldCopiesExpireAfterThirtyDaysAndClearingRemovesThemAll)
{
    const Date now = Date::fromTimeIntervalSince1970(1741381509);
    const double day = 86400;
    // The ages lie on both sides of the limit. A copy of exactly 30 days is kept, so the limit is
    // exclusive, and one dated in the future is kept too.
    const QString aged31 = CorruptLogCopy::fileName(now - 31 * day);
    const QString aged30 = CorruptLogCopy::fileName(now - 30 * day);
    const QString aged29 = CorruptLogCopy::fileName(now - 29 * day);
    const QString future = CorruptLogCopy::fileName(now + day);
    // Fits the wildcard, but month 13 gives it no stamp. It is therefore not treated as a copy and
    // survives both expiry and clearing, despite its age.
    const QString notACopy = QStringLiteral("listening-log.corrupt-2020-13-01T00-00-00Z.json");
    for (const QString& name : {aged31, aged30, aged29, future, notACopy}) writeAll(path(name), "old");

    // Old copies are removed as part of a save, measured against the date passed to it.
    ASSERT_TRUE(store.saveListeningLog(logWithAlbums(1), now));
    EXPECT_FALSE(QFile::exists(path(aged31)));
    for (const QString& name : {aged30, aged29, future, notACopy}) EXPECT_TRUE(QFile::exists(path(name))) << name.toStdString();

    ASSERT_TRUE(store.clearListeningHistory());
    // Clearing ignores age: the copies of 29 and 30 days and the future one all go.
    EXPECT_EQ(corruptCopies(), QStringList{notACopy});
}

TEST_F(ListeningLogStore, ClearingKeepsTheCounterAndDropsTheCaches)
{
    ListeningLog log = logWithAlbums(5);
    log.lastCounted = CountedPlay{QStringLiteral("t"), 1};
    ASSERT_TRUE(store.saveListeningLog(log, Date(100)));
    // Clearing must also delete these two files, which lie beside the log in the same folder.
    writeAll(path("album-notes.json"), "[]");
    writeAll(path("singles.json"), "[]");

    ASSERT_TRUE(store.clearListeningHistory());
    const ListeningLog cleared = store.loadListeningLog();
    EXPECT_TRUE(cleared.albums.empty());
    EXPECT_FALSE(cleared.lastCounted);
    // The five albums used serials 1 to 5. Clearing forgets the albums but not that those numbers
    // were given out.
    EXPECT_EQ(cleared.nextSerial, 6);
    EXPECT_FALSE(QFile::exists(path("album-notes.json")));
    EXPECT_FALSE(QFile::exists(path("singles.json")));

    // Nothing left to delete is no failure, and the next album gets a fresh serial.
    ASSERT_TRUE(store.clearListeningHistory());
    ListeningLog again = store.loadListeningLog();
    EXPECT_EQ(again.recordPlay(QStringLiteral("a"), QStringLiteral("b"), Date(1))->serial, 6);
}

TEST_F(ListeningLogStore, ClearingADamagedLogKeepsEveryLegibleSerialUsed)
{
    // The last closing brace is missing, so the file has to be salvaged: 77 is found and 78
    // becomes the next serial.
    writeAll(path("listening-log.json"), R"({"albums":{"a":{"serial":77,"firstSpun":0,"plays":1}})");
    ASSERT_TRUE(store.clearListeningHistory());
    EXPECT_EQ(store.loadListeningLog().nextSerial, 78);
    // Unlike a save, clearing does not set the damaged file aside, since a copy would keep the
    // history that is being deleted.
    EXPECT_TRUE(corruptCopies().isEmpty());
}

TEST_F(ListeningLogStore, WriteFailuresAreReported)
{
    // The store does not create missing parent folders, so both saving and clearing fail here.
    SharedStore missing(dir.filePath(QStringLiteral("no/such/folder")));
    const auto saved = missing.saveListeningLog(logWithAlbums(1), Date(1));
    ASSERT_FALSE(saved);
    // A failed save carries a message as well as the failure itself.
    EXPECT_FALSE(saved.error().isEmpty());
    EXPECT_FALSE(missing.clearListeningHistory());

    // A cache that cannot be deleted (it is a non-empty folder) is reported.
    QDir(dir.path()).mkpath(QStringLiteral("album-notes.json/inside"));
    EXPECT_FALSE(store.clearListeningHistory());
}

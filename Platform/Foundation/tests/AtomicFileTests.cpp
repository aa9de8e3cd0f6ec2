/*
 * Checks that saving a file either replaces it completely, readable by its owner alone, or leaves
 * the old one untouched, and that temporaries of interrupted saves are cleared later. Failures are
 * provoked with a real file-size limit or a missing folder rather than a substitute file system.
 * The cleanup test passes in its own present time, so its ages are exact.
 */
#include "AtomicFile.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// An unreadable file and an empty one both give an empty array, so compare the result only with
// text that is not empty.
QByteArray contentsOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lowers the largest file this process may write, so that a write fails part-way even for root.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // SIGXFSZ ends the process by default. With it ignored, the write that crosses the limit
        // fails with an error instead, which is what the code under test must handle.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit is lowered. The hard limit stays, because a process without
        // privileges could not raise it again in the destructor.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        // The handler comes back after the limit, so there is no moment with the low limit in
        // force and the signal deadly.
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST(AtomicFile, WritesTheWholeFileOwnerOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("state.json");
    ASSERT_TRUE(AtomicFile::write(path, "{\"a\":1}").has_value());
    EXPECT_EQ(contentsOf(path), "{\"a\":1}");
    EXPECT_EQ(testsupport::fileMode(path), 0600u);
}

TEST(AtomicFile, ReplacingTightensAWiderFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("state.json");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Longer than "new" on purpose: writing over it in place without truncating would leave a
        // tail. The block closes the file, which flushes this text before the replacement.
        f.write("old contents that are longer than the new ones");
    }
    ::chmod(QFile::encodeName(path).constData(), 0644);
    ASSERT_TRUE(AtomicFile::write(path, "new").has_value());
    EXPECT_EQ(contentsOf(path), "new");
    EXPECT_EQ(testsupport::fileMode(path), 0600u);
}

TEST(AtomicFile, AFailedReplaceKeepsTheOldFileAndLeavesNoTemporary)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("listening-log.json");
    ASSERT_TRUE(AtomicFile::write(path, "old").has_value());
    {
        // The limit covers only the failing write: 4096 bytes cannot fit in 16. It must end before
        // anything else in the process writes a larger file.
        ScopedFileSizeLimit limit(16);
        const auto r = AtomicFile::write(path, QByteArray(4096, 'x'));
        ASSERT_FALSE(r.has_value());
        // The message has to name the file the caller asked for.
        EXPECT_TRUE(r.error().contains(path));
    }
    EXPECT_EQ(contentsOf(path), "old");
    // Hidden entries are listed as well, so a temporary with a leading dot would show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"listening-log.json"});
}

TEST(AtomicFile, AMissingFolderIsReported)
{
    QTemporaryDir dir;
    // write does not create folders; that is left to the caller.
    const QString path = dir.filePath("missing/state.json");
    const auto r = AtomicFile::write(path, "x");
    ASSERT_FALSE(r.has_value());
    EXPECT_FALSE(r.error().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

TEST(AtomicFile, MarkerIsEmptyAndFreshlyDated)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("changed-at");
    ASSERT_TRUE(AtomicFile::write(path, "leftover").has_value());
    {
        QFile f(path);
        // ReadWrite keeps the contents, where WriteOnly alone would truncate them. The marker thus
        // starts with 8 bytes and a date three days old, and touchMarker has to change both.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addDays(-3), QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(AtomicFile::touchMarker(path).has_value());
    const QFileInfo info(path);
    EXPECT_EQ(info.size(), 0);
    EXPECT_GT(info.lastModified(), QDateTime::currentDateTimeUtc().addSecs(-60));
    EXPECT_EQ(testsupport::fileMode(path), 0600u);
}

}  // namespace

namespace {

// The assertions return from this helper only, so after a failure here the calling test still runs
// on.
void makeFile(const QString& path, Date modified)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    ASSERT_TRUE(f.flush());  // a write after setting the date would date the file now
    ASSERT_TRUE(f.setFileTime(modified.toQDateTime(), QFileDevice::FileModificationTime));
}

}  // namespace

TEST(AtomicFile, LeftoversOfKilledSavesAreRemovedOnceOlderThanAMinute)
{
    QTemporaryDir dir;
    // A fixed present makes the limit testable to the second: age 61 dates the file at
    // 799,999,939, and a negative age dates it after now.
    const Date now(800'000'000);
    const struct {
        const char* name;
        TimeInterval age;
        bool kept;
    } cases[] = {
        {"state.json.Ab12Cd", 61, false},       // a killed save
        {"command-token.ZZZZZZ", 3600, false},  // any of our files
        {"qt_temp.a1b2c3", 120, false},         // a killed copy
        {"state.json.Ab12Cd9", 600, true},      // not the temporary naming
        {"state.json.Ab12C", 600, true},
        {"state.json.Ab-2Cd", 600, true},
        {"state.json", 600, true},
        {"listening-log.json", 600, true},
        {"last-played.json.Xy98Zw", 30, true},   // may belong to a save going on now
        {"artwork.jpg.Xy98Zw", -300, true},      // dated after now: its age is unknown
    };
    for (const auto& c : cases) makeFile(dir.filePath(c.name), now - c.age);
    // Has the form of a temporary name but is a folder, which must stay.
    ASSERT_TRUE(QDir().mkdir(dir.filePath("folder.Ab12Cd")));

    AtomicFile::removeLeftovers(dir.path(), now);
    for (const auto& c : cases) EXPECT_EQ(QFileInfo::exists(dir.filePath(c.name)), c.kept) << c.name;
    EXPECT_TRUE(QFileInfo(dir.filePath("folder.Ab12Cd")).isDir());
}

/*
 * Checks the marker files through which SharedStore keeps simple flags and one date, using a real
 * temporary folder. A flag is true when its file exists, so the tests read each state twice:
 * through the store and directly from the disk. The flag test drives pairs of reader and writer
 * through one table; the others cover a folder that does not exist and the time stamp read back by
 * changedAt.
 */
#include "Store/SharedStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

namespace {

class HostMarkers : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Built from dir.path(), so it must stay declared after dir: members are initialised in
    // declaration order.
    SharedStore store{dir.path()};

    bool onDisk(const char* name) const { return QFileInfo::exists(store.fileURL(QString::fromLatin1(name))); }
    qint64 size(const char* name) const { return QFileInfo(store.fileURL(QString::fromLatin1(name))).size(); }
};

struct Flag {
    const char* file;
    std::function<bool(const SharedStore&)> read;
    std::function<void(const SharedStore&, bool)> write;
};

}  // namespace

TEST_F(HostMarkers, FlagsAreEmptyFilesWrittenAndRemoved)
{
    const Flag flags[] = {
        {"host-away", &SharedStore::hostAway, &SharedStore::setHostAway},
        {"desktop-covered", &SharedStore::desktopCovered, &SharedStore::setDesktopCovered},
        {"spins-in-low-power", &SharedStore::spinsInLowPower, &SharedStore::setSpinsInLowPower},
        {"host-quit", &SharedStore::hostQuit,
         [](const SharedStore& s, bool on) {
             if (on) ASSERT_TRUE(s.markHostQuit().has_value());
             else s.clearHostQuit();
         }},
    };
    for (const Flag& f : flags) {
        SCOPED_TRACE(f.file);
        EXPECT_FALSE(f.read(store));
        f.write(store, false);  // nothing there: nothing happens, nothing reported
        EXPECT_FALSE(onDisk(f.file));
        f.write(store, true);
        EXPECT_TRUE(f.read(store));
        EXPECT_EQ(size(f.file), 0);
        // Setting a flag that is already set must leave it set, and one removal must still be
        // enough to clear it.
        f.write(store, true);
        EXPECT_TRUE(f.read(store));
        f.write(store, false);
        EXPECT_FALSE(f.read(store));
        EXPECT_FALSE(onDisk(f.file));
    }
    // Only their own files: the folder is empty again.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST_F(HostMarkers, ContentIsNotLookedAt)
{
    QFile f(store.fileURL(QStringLiteral("host-quit")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("left by hand");
    f.close();
    EXPECT_TRUE(store.hostQuit());
}

TEST_F(HostMarkers, FailuresAreReportedOnlyByTheThrowingWriters)
{
    // The folder "gone" is never created, so each write has nowhere to go. markHostQuit and
    // markChanged return the failure; setHostAway and clearHostQuit have no result, so the readers
    // show that nothing was set.
    const SharedStore missing(dir.filePath(QStringLiteral("gone")));
    EXPECT_FALSE(missing.markHostQuit().has_value());
    EXPECT_FALSE(missing.markChanged().has_value());
    missing.setHostAway(true);
    missing.clearHostQuit();
    EXPECT_FALSE(missing.hostAway());
    EXPECT_FALSE(missing.hostQuit());
    EXPECT_EQ(missing.changedAt(), std::nullopt);
}

TEST_F(HostMarkers, ChangedAtIsTheDateOfTheLastMark)
{
    EXPECT_EQ(store.changedAt(), std::nullopt);
    const Date before = Date::now();
    ASSERT_TRUE(store.markChanged().has_value());
    const auto first = store.changedAt();
    ASSERT_TRUE(first.has_value());
    EXPECT_GE(*first, before);
    EXPECT_LE(*first, Date::now());
    // The file is empty, so the date cannot come from its content.
    EXPECT_EQ(size("changed-at"), 0);

    // A rewrite moves the date; the process clock decides it.
    {
        // The half second shows that fractions survive: 3600.5 s after before must come back
        // within a microsecond, and not rounded to an earlier moment.
        const Date later = before + 3600.5;
        ScopedClock clock(later);
        ASSERT_TRUE(store.markChanged().has_value());
        ASSERT_TRUE(store.changedAt().has_value());
        EXPECT_NEAR(store.changedAt()->timeIntervalSince(later), 0, 1e-6);
        EXPECT_GE(*store.changedAt(), later);
    }
}

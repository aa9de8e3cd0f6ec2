// Folders the programs make hold settings, logs and listening history: owner-only whatever the umask.

#include "AppGroup.h"
#include "AtomicFile.h"
#include "Logger.h"
#include "ScopedEnvironment.h"
#include "ScopedLogFile.h"
#include "UserDefaults.h"
#include "Xdg.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// The umask belongs to the whole process, and ::umask hands back the mask it replaces, which is
// the only way the old one is learned. The destructor puts that one back; copies are deleted so
// that it is restored just once.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t old_;
};

class PrivateFolders : public ::testing::TestWithParam<mode_t> {
protected:
    // Member order matters: the temporary folder is made before the mask changes, so it is usable
    // even under 0777, and the old mask is back before the folder is removed.
    QTemporaryDir dir;
    ScopedUmask mask{GetParam()};
};

TEST_P(PrivateFolders, MissingFoldersAreMadeOwnerOnlyAndExistingOnesKeepTheirMode)
{
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    ASSERT_TRUE(Xdg::makePrivateFolder(dir.filePath("a/b/c")));
    // Every level made on the way counts, not just the last. Asking mkdir for 0700 would not be
    // enough: under umask 0777 that leaves 0700 & ~0777 = 0, so the exact mode here must not
    // depend on the mask.
    for (const char* made : {"a", "a/b", "a/b/c"}) EXPECT_EQ(testsupport::fileMode(dir.filePath(made)), 0700u) << made;
    EXPECT_EQ(testsupport::fileMode(dir.path()), 0755u);

    // Present already: nothing changes, and that is no failure.
    ::chmod(QFile::encodeName(dir.filePath("a/b")).constData(), 0750);
    ASSERT_TRUE(Xdg::makePrivateFolder(dir.filePath("a/b")));
    EXPECT_EQ(testsupport::fileMode(dir.filePath("a/b")), 0750u);

    // A file in the way is named in the error.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto r = Xdg::makePrivateFolder(dir.filePath("file/below"));
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().contains("file")) << r.error().toStdString();
}

TEST_P(PrivateFolders, SettingsLogsAndTheContainerComeOutOwnerOnly)
{
    UserDefaults settings(dir.filePath("config/rudodor/rudodor.json"));
    // Setting a value writes the file, which needs both missing levels of its path, config and
    // config/rudodor.
    ASSERT_TRUE(settings.set(true, "k"));
    EXPECT_EQ(testsupport::fileMode(dir.filePath("config")), 0700u);
    EXPECT_EQ(testsupport::fileMode(dir.filePath("config/rudodor")), 0700u);

    {
        // The inner scope gives the logger its usual settings back before the container part
        // begins.
        ScopedLogFile file(dir.filePath("cache/rudodor/logs/test.log"));
        Logger("test").notice("a line");
        EXPECT_TRUE(QFileInfo::exists(dir.filePath("cache/rudodor/logs/test.log")));
    }
    EXPECT_EQ(testsupport::fileMode(dir.filePath("cache")), 0700u);
    EXPECT_EQ(testsupport::fileMode(dir.filePath("cache/rudodor")), 0700u);
    EXPECT_EQ(testsupport::fileMode(dir.filePath("cache/rudodor/logs")), 0700u);

    ScopedEnvironment env("RUDODOR_APP_GROUP_DIR", dir.filePath("data/group").toUtf8());
    ASSERT_TRUE(AppGroup::ensureContainer("group.x"));
    EXPECT_EQ(testsupport::fileMode(dir.filePath("data")), 0700u);
    EXPECT_EQ(testsupport::fileMode(dir.filePath("data/group")), 0700u);
}

// The masks cover both ends: 0000 takes no permission away, so folders could come out too open,
// and 0777 takes all of them, so folders could come out unusable.
INSTANTIATE_TEST_SUITE_P(Umasks, PrivateFolders, ::testing::Values(mode_t(0000), mode_t(0022), mode_t(0777)));

// Where file dialogs open: the folder of its kind, there even in a home that never had one.
TEST(UserFolders, AreMadeWhenMissingElseTheHomeFolder)
{
    struct Case {
        const char* name;
        QStandardPaths::StandardLocation location;
        const char* folder;
        bool blocked;  // a file stands where the folder would be
        const char* expected;
    };
    const Case cases[] = {
        {"pictures", QStandardPaths::PicturesLocation, "Pictures", false, "Pictures"},
        {"movies", QStandardPaths::MoviesLocation, "Videos", false, "Videos"},
        {"cannot be made", QStandardPaths::PicturesLocation, "Pictures", true, ""},
    };
    for (const Case& c : cases) {
        QTemporaryDir home;
        ScopedEnvironment env;
        // Both variables point into the temporary home, so the folder settings of the person
        // running the tests are not read.
        env.set("HOME", home.path().toUtf8()).set("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
        if (c.blocked) {
            QFile file(home.filePath(c.folder));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const QString folder = Xdg::userFolder(c.location);
        // Compared as QDir, so two spellings of one path, such as with a trailing slash, are
        // equal.
        EXPECT_EQ(QDir(folder), QDir(home.filePath(c.expected))) << c.name << ": " << folder.toStdString();
        EXPECT_TRUE(QFileInfo(folder).isDir()) << c.name;
    }
}

}  // namespace

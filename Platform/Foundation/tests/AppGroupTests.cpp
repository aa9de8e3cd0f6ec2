/*
 * Exercises the route from a group identifier to its container folder: the path is worked out from
 * the environment, the identifier is checked, and ensureContainer makes the folder and tidies it.
 * Tests that touch the disk point the override variable into their own temporary folder. Error
 * texts and modes are checked too, because callers get their only explanation from them.
 */
#include "AppGroup.h"

#include "ScopedEnvironment.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

TEST(AppGroup, ContainerIsBelowTheDataFolderUnlessOverridden)
{
    QTemporaryDir dir;
    ScopedEnvironment env;
    env.set("RUDODOR_APP_GROUP_DIR", std::nullopt).set("XDG_DATA_HOME", dir.path().toUtf8());
    EXPECT_EQ(AppGroup::containerURL("group.com.brovik.rudodor"), dir.path() + "/group.com.brovik.rudodor");

    // A relative data folder is ignored, as the base-directory convention asks.
    env.set("XDG_DATA_HOME", "relative/share").set("HOME", dir.path().toUtf8());
    EXPECT_EQ(AppGroup::containerURL("g"), dir.path() + "/.local/share/g");

    // The override names the container itself: no identifier is appended, and the trailing slash
    // goes.
    env.set("RUDODOR_APP_GROUP_DIR", (dir.path() + "/elsewhere/").toUtf8());
    EXPECT_EQ(AppGroup::containerURL("g"), dir.path() + "/elsewhere");
}

TEST(AppGroup, InvalidIdentifiersGiveNoContainer)
{
    // "a..b" could not leave the folder, and Xdg::isSafeFileName would accept it, yet identifiers
    // are held to the stricter rule. The last entry shows that letters outside ASCII are refused.
    for (const char* id : {"", ".", "..", "../escape", "a/b", "/abs", "a..b", ".hidden", "with space", "tab\t", "ü"}) {
        EXPECT_FALSE(AppGroup::isValidIdentifier(id)) << id;
        EXPECT_EQ(AppGroup::containerURL(id), std::nullopt) << id;
        EXPECT_FALSE(AppGroup::ensureContainer(id).has_value()) << id;
    }
    EXPECT_TRUE(AppGroup::isValidIdentifier("group.com.brovik.rudodor"));
    EXPECT_TRUE(AppGroup::isValidIdentifier("G_1-2"));
}

TEST(AppGroup, EnsureCreatesOwnerOnlyFolderAndTightensAnExistingOne)
{
    QTemporaryDir dir;
    // Two levels are missing, so the parent has to be created as well.
    const QString container = dir.path() + "/deep/group";
    ScopedEnvironment env("RUDODOR_APP_GROUP_DIR", container.toUtf8());

    const auto made = AppGroup::ensureContainer("group.x");
    ASSERT_TRUE(made.has_value()) << made.error().toStdString();
    EXPECT_EQ(*made, container);
    EXPECT_TRUE(QFileInfo(container).isDir());
    EXPECT_EQ(testsupport::fileMode(container), 0700u);

    ::chmod(QFile::encodeName(container).constData(), 0755);
    // Xdg::makePrivateFolder leaves the mode of an existing folder alone, so this step needs
    // ensureContainer to set the mode itself.
    ASSERT_TRUE(AppGroup::ensureContainer("group.x").has_value());
    EXPECT_EQ(testsupport::fileMode(container), 0700u);
}

TEST(AppGroup, OpeningTheContainerClearsOutOldLeftoversOfKilledSaves)
{
    QTemporaryDir dir;
    const QString container = dir.filePath("group");
    ScopedEnvironment env("RUDODOR_APP_GROUP_DIR", container.toUtf8());
    ASSERT_TRUE(AppGroup::ensureContainer("group.x").has_value());
    ASSERT_TRUE(QDir().mkdir(container + "/recent-covers"));

    // Two minutes is past the one-minute age at which leftovers count as abandoned.
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-120);
    const QStringList stale{"state.json.Ab12Cd", "recent-covers/0123456789abcdef.jpg.Q1w2E3"};
    // Each of these lacks one condition for removal: state.json and the cover are old but have no
    // temporary suffix, while the listening-log name has the suffix but keeps its current date.
    const QStringList fresh{"state.json", "listening-log.json.Zx09Yw", "recent-covers/0123456789abcdef.jpg"};
    for (const QString& name : stale + fresh) {
        QFile f(container + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        if (!name.contains("Zx09Yw")) {
            ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
        }
    }

    // Clearing out happens as part of opening, so a second call on the existing container is what
    // triggers it, in the subfolder too.
    ASSERT_TRUE(AppGroup::ensureContainer("group.x").has_value());
    for (const QString& name : stale) EXPECT_FALSE(QFileInfo::exists(container + "/" + name)) << name.toStdString();
    for (const QString& name : fresh) EXPECT_TRUE(QFileInfo::exists(container + "/" + name)) << name.toStdString();
}

TEST(AppGroup, AFileInTheWayIsReported)
{
    QTemporaryDir dir;
    const QString container = dir.filePath("group");
    QFile blocker(container);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScopedEnvironment env("RUDODOR_APP_GROUP_DIR", container.toUtf8());

    const auto r = AppGroup::ensureContainer("group.x");
    ASSERT_FALSE(r.has_value());
    // This wording is the one Xdg::makePrivateFolder gives when the path exists but is a plain
    // file.
    EXPECT_TRUE(r.error().contains("not a folder"));
}

}  // namespace

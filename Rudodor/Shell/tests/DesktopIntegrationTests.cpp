/*
 * Pins down, on real files in a temporary folder, when a copy of the program counts as installed,
 * how a build copy registers itself as link handler, and how copies are found and unregistered.
 * The fixture points XDG_DATA_HOME into that folder, so the user entries written here stay out of
 * the real home. Tests lay out .desktop files first, then call DesktopIntegration and compare its
 * answers or what is left on disk. Outside tools are replaced by a recording callback, except in
 * the one test that starts a real script.
 */
#include "DesktopEntry.h"
#include "DesktopIntegration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using ::testing::ElementsAre;

namespace {

// Returns void because ASSERT_TRUE needs it; a failed open leaves only this helper, and the
// calling test carries on.
void writeFile(const QString& path, const QByteArray& data)
{
    // Opening a file for writing does not create its parent folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

struct Folders : ::testing::Test {
    QTemporaryDir root;
    // Read while the fixture is constructed, before SetUp replaces the variable.
    QByteArray savedData = qgetenv("XDG_DATA_HOME");
    QString data() const { return root.path() + QStringLiteral("/data"); }
    void SetUp() override { qputenv("XDG_DATA_HOME", data().toUtf8()); }
    void TearDown() override { qputenv("XDG_DATA_HOME", savedData); }
};

}  // namespace

TEST_F(Folders, AnInstalledCopyHasItsEntryBesideItsBinFolder)
{
    const QString prefix = root.path() + QStringLiteral("/prefix");
    writeFile(prefix + QStringLiteral("/bin/rudodor"), "x");
    // The binary alone is not enough: the entry under share/applications is written only
    // afterwards, and then the answer flips.
    EXPECT_FALSE(DesktopIntegration::isInstalled(prefix + QStringLiteral("/bin/rudodor")));
    EXPECT_EQ(DesktopIntegration::launchPath(prefix + QStringLiteral("/bin/rudodor")), prefix + QStringLiteral("/bin/rudodor"));
    writeFile(prefix + QStringLiteral("/share/applications/com.brovik.rudodor.desktop"), "[Desktop Entry]\nExec=rudodor %u\n");
    EXPECT_TRUE(DesktopIntegration::isInstalled(prefix + QStringLiteral("/bin/rudodor")));
    EXPECT_EQ(DesktopIntegration::launchPath(prefix + QStringLiteral("/bin/rudodor")), QStringLiteral("/Applications/rudodor"));
    // A build folder that happens to hold a share folder is not an install.
    writeFile(root.path() + QStringLiteral("/build/share/applications/com.brovik.rudodor.desktop"), "[Desktop Entry]\n");
    // Going up from build/Rudodor/rudodor does reach build/share, but the executable's own folder
    // is Rudodor, not bin, so the layout does not match.
    EXPECT_FALSE(DesktopIntegration::isInstalled(root.path() + QStringLiteral("/build/Rudodor/rudodor")));
}

TEST_F(Folders, OurEntriesInTheApplicationFoldersMakeTheirProgramsInstalled)
{
    const QString system = root.path() + QStringLiteral("/system/applications");
    const QString user = data() + QStringLiteral("/applications");
    const QStringList folders{user, system};
    writeFile(root.path() + QStringLiteral("/opt/real/rudodor"), "x");
    // QFile::link does not create the folder that holds the link.
    QDir().mkpath(root.path() + QStringLiteral("/bin"));
    ASSERT_TRUE(QFile::link(root.path() + QStringLiteral("/opt/real/rudodor"), root.path() + QStringLiteral("/bin/rudodor")));
    // The file name is not the program's own id here, so the X-Rudodor-Program key is what marks
    // the entry as ours.
    writeFile(system + QStringLiteral("/rudodor.desktop"),
              "[Desktop Entry]\nExec=" + root.path().toUtf8() + "/bin/rudodor %u\nX-Rudodor-Program=com.brovik.rudodor\n");
    // Same executable name but no marker key, so the name alone must not count.
    writeFile(system + QStringLiteral("/player.desktop"), "[Desktop Entry]\nExec=/opt/player/rudodor\n");
    writeFile(user + QStringLiteral("/old-build.desktop"), "[Desktop Entry]\nExec=/home/me/old/rudodor\nX-Rudodor-Program=com.brovik.rudodor\n");
    // The entry a build copy writes for itself.
    writeFile(user + QStringLiteral("/com.brovik.rudodor.desktop"), "[Desktop Entry]\nExec=/home/me/build/rudodor %u\n");

    // Only the first row's file exists on disk; the others must be matched by path alone. The
    // first entry names bin/rudodor, so the link has to be resolved to reach opt/real/rudodor.
    const struct {
        QString executable;
        bool installed;
    } cases[] = {
        {root.path() + QStringLiteral("/opt/real/rudodor"), true},  // started through a link the entry names
        {QStringLiteral("/home/me/old/rudodor"), true},             // an entry of ours the user put there
        {QStringLiteral("/home/me/build/rudodor"), false},          // only its own entry names it
        {QStringLiteral("/opt/player/rudodor"), false},             // an entry that is not ours
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DesktopIntegration::isInstalled(c.executable, folders), c.installed) << c.executable.toStdString();
        EXPECT_EQ(DesktopIntegration::launchPath(c.executable, folders),
                  c.installed ? QStringLiteral("/Applications/rudodor") : c.executable);
    }
}

TEST_F(Folders, ABuildTreeCopyKeepsItsUserEntryCurrent)
{
    std::vector<QString> tools;
    // Records the command line instead of running it, so the desktop's real link handlers are left
    // alone.
    const auto run = [&](const QString& program, const QStringList& arguments) { tools.push_back(program + u' ' + arguments.join(u' ')); };
    // The space in the folder name forces the Exec value to be quoted; reading it back below must
    // give the plain path again.
    const QString exe = root.path() + QStringLiteral("/my build/rudodor");
    EXPECT_TRUE(DesktopIntegration::registerUserEntry(exe, run));
    EXPECT_FALSE(DesktopIntegration::registerUserEntry(exe, run));  // unchanged: nothing written, no tool run
    EXPECT_THAT(tools, ElementsAre("xdg-mime default com.brovik.rudodor.desktop x-scheme-handler/rudodor"));

    // The test never creates this folder, so registering has to do it.
    const QString entry = data() + QStringLiteral("/applications/com.brovik.rudodor.desktop");
    const auto keys = DesktopEntry::readMainGroup(entry);
    EXPECT_EQ(keys.at(QStringLiteral("MimeType")), QStringLiteral("x-scheme-handler/rudodor;"));
    EXPECT_EQ(DesktopEntry::execProgram(keys.at(QStringLiteral("Exec"))), exe);
    EXPECT_TRUE(keys.at(QStringLiteral("Exec")).endsWith(QStringLiteral(" %u")));

    // Another build tree takes the entry over.
    EXPECT_TRUE(DesktopIntegration::registerUserEntry(root.path() + QStringLiteral("/other/rudodor"), run));
    // One call from the first registration, none from the unchanged repeat, one from the takeover.
    EXPECT_EQ(tools.size(), 2u);
}

// The tool runs at launch, on the main thread: it is started and left to itself, however long it takes.
TEST_F(Folders, TheToolIsStartedAndNeverWaitedFor)
{
    const QString tool = root.filePath(QStringLiteral("slow-tool"));
    const QString said = root.filePath(QStringLiteral("said"));
    const QString stop = root.filePath(QStringLiteral("stop"));
    // The script writes its arguments, then loops until the stop file exists, so it cannot finish
    // by itself while the runner is being timed.
    writeFile(tool, QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\nwhile [ ! -e '%2' ]; do sleep 0.05; done\n").arg(said, stop).toUtf8());
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QElapsedTimer clock;
    clock.start();
    DesktopIntegration::realToolRunner()(tool, {QStringLiteral("default"), QStringLiteral("x y")});
    EXPECT_LT(clock.elapsed(), 2000) << "the tool is not waited for (it was given ten seconds)";
    // The shell creates the file before echo fills it, so the wait is for content, not existence.
    // The result is asserted only after the stop file is written, because a failed ASSERT returns
    // at once and would skip that write.
    const bool ran = testsupport::waitUntil([&] { return QFile(said).size() > 0; }, 30'000);
    writeFile(stop, "");
    ASSERT_TRUE(ran);
    QFile answer(said);
    ASSERT_TRUE(answer.open(QIODevice::ReadOnly));
    EXPECT_EQ(answer.readAll(), "default x y\n");
}

TEST_F(Folders, CopiesAreFoundInOurEntriesAndOnlyTheUsersOwnAreRemoved)
{
    const QString system = root.path() + QStringLiteral("/system/applications");
    const QString user = data() + QStringLiteral("/applications");
    writeFile(system + QStringLiteral("/com.brovik.rudodor.desktop"), "[Desktop Entry]\nExec=/usr/bin/rudodor %u\n");
    writeFile(system + QStringLiteral("/other.desktop"), "[Desktop Entry]\nExec=/usr/bin/other\n");
    writeFile(user + QStringLiteral("/old-build.desktop"),
              "[Desktop Entry]\nExec=\"/home/me/old build/rudodor\" %u\nX-Rudodor-Program=com.brovik.rudodor\n");
    // Names the same program as the system entry, so the list must show /usr/bin/rudodor once.
    writeFile(user + QStringLiteral("/twice.desktop"), "[Desktop Entry]\nExec=/usr/bin/rudodor\nX-Rudodor-Program=com.brovik.rudodor\n");
    const QStringList folders{user, system};
    EXPECT_THAT(DesktopIntegration::installedCopies(folders), ElementsAre("/home/me/old build/rudodor", "/usr/bin/rudodor"));

    // Two entries name this program, but only the one in the user's folder may go; the system
    // entry and the user's entry for another copy must stay.
    DesktopIntegration::unregisterCopy(QStringLiteral("/usr/bin/rudodor"), folders);
    EXPECT_FALSE(QFile::exists(user + QStringLiteral("/twice.desktop")));
    EXPECT_TRUE(QFile::exists(system + QStringLiteral("/com.brovik.rudodor.desktop")));
    EXPECT_TRUE(QFile::exists(user + QStringLiteral("/old-build.desktop")));
}

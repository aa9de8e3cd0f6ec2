/*
 * Checks the autostart item and the desktop entry helpers against real files in temporary folders.
 * The item tests go from direct registration, through the status rules for given file contents, to
 * edits made behind the item's back that must arrive through its file watch. The entry tests send
 * values through write, read and unquote and compare what comes back. One test changes an
 * environment variable of the whole process and sets it again at its end.
 */
#include "DesktopEntry.h"
#include "LoginItem.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// A failed ASSERT here leaves only this helper, not the calling test. The data reaches the disk
// when the QFile closes at the end of the scope.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

}  // namespace

TEST(LoginItem, EnableAndDisableRoundTripInATemporaryConfigHome)
{
    QTemporaryDir config;
    // Must come before the item is built, since the constructor resolves the config folder once
    // and keeps it.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    LoginItem item(QStringLiteral("/opt/my apps/rudodor"));
    EXPECT_EQ(item.filePath(), config.path() + QStringLiteral("/autostart/rudodor.desktop"));
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);

    ASSERT_TRUE(item.registerItem());
    // No waiting is needed: registerItem() refreshes the status itself before it returns.
    EXPECT_EQ(item.status(), LoginItem::Status::enabled);
    const auto keys = DesktopEntry::readMainGroup(item.filePath());
    EXPECT_EQ(keys.at(QStringLiteral("Type")), QStringLiteral("Application"));
    // The space in the path makes the stored value quoted, so it is compared after unquoting and
    // not as raw text.
    EXPECT_EQ(DesktopEntry::execProgram(keys.at(QStringLiteral("Exec"))), QStringLiteral("/opt/my apps/rudodor"));

    // A second registration of the same item changes nothing.
    ASSERT_TRUE(item.registerItem());
    EXPECT_EQ(item.status(), LoginItem::Status::enabled);

    ASSERT_TRUE(item.unregisterItem());
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
    EXPECT_FALSE(QFile::exists(item.filePath()));
    EXPECT_TRUE(item.unregisterItem());  // already gone: not an error
    // Points the variable at the shared test home again, because the temporary folder disappears
    // with this test and later tests run in the same process.
    qputenv("XDG_CONFIG_HOME", (testsupport::testHome() + QStringLiteral("/config")).toUtf8());
}

TEST(LoginItem, StatusFollowsTheFileOnDisk)
{
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/rudodor.desktop");
    struct Case {
        const char* content;
        LoginItem::Status status;
    };
    // The fifth case opens a quote that is never closed, so no program can be parsed and the
    // result is notFound. In the last case the Exec of another group is ignored and Hidden in the
    // main group decides.
    const Case cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=/usr/bin/rudodor\n", LoginItem::Status::enabled},
        {"[Desktop Entry]\nExec=/usr/bin/rudodor\nHidden=true\n", LoginItem::Status::notRegistered},
        {"[Desktop Entry]\nExec=/usr/bin/rudodor\nHidden=false\n", LoginItem::Status::enabled},
        {"[Desktop Entry]\nName=Rudodor\n", LoginItem::Status::notFound},
        {"[Desktop Entry]\nExec=\"/usr/bin/rudodor\n", LoginItem::Status::notFound},
        {"[Other]\nExec=/usr/bin/rudodor\n[Desktop Entry]\nHidden=true\n", LoginItem::Status::notRegistered},
    };
    for (const Case& c : cases) {
        writeFile(path, c.content);
        EXPECT_EQ(LoginItem::readStatus(path), c.status) << c.content;
    }
    QFile::remove(path);
    EXPECT_EQ(LoginItem::readStatus(path), LoginItem::Status::notRegistered);
}

TEST(LoginItem, ChangesMadeOutsideTheProgramAreNoticed)
{
    QTemporaryDir config;
    const QString folder = config.path() + QStringLiteral("/autostart");
    LoginItem item(QStringLiteral("/usr/bin/rudodor"), {}, folder);
    // Counts emitted changes rather than watcher signals. Several signals for one write add at
    // most one, because refresh() emits only on a difference.
    int changes = 0;
    QObject::connect(&item, &LoginItem::statusChanged, [&] { ++changes; });

    // The folder does not exist yet: another tool creates it with the entry.
    QDir().mkpath(folder);
    writeFile(item.filePath(), "[Desktop Entry]\nExec=/usr/bin/rudodor\n");
    ASSERT_TRUE(testsupport::waitUntil([&] { return item.status() == LoginItem::Status::enabled; }));

    writeFile(item.filePath(), "[Desktop Entry]\nExec=/usr/bin/rudodor\nHidden=true\n");
    // Each edit is waited for before the next one. Otherwise two edits could be seen as one and
    // the final count would be too low.
    ASSERT_TRUE(testsupport::waitUntil([&] { return item.status() == LoginItem::Status::notRegistered; }));

    writeFile(item.filePath(), "[Desktop Entry]\nExec=/usr/bin/rudodor\n");
    ASSERT_TRUE(testsupport::waitUntil([&] { return item.status() == LoginItem::Status::enabled; }));
    QFile::remove(item.filePath());
    ASSERT_TRUE(testsupport::waitUntil([&] { return item.status() == LoginItem::Status::notRegistered; }));
    // The four changes are enabled, hidden, enabled again and removed.
    EXPECT_EQ(changes, 4);

    // Reading the same status again wakes nobody.
    item.refresh();
    EXPECT_EQ(changes, 4);
}

TEST(LoginItemToggle, LabelAndStateByStatus)
{
    using S = LoginItem::Status;
    EXPECT_EQ(LoginItemToggle::label(S::requiresApproval), QStringLiteral("Open at Login (Needs Approval)"));
    for (S s : {S::notRegistered, S::enabled, S::notFound}) EXPECT_EQ(LoginItemToggle::label(s), QStringLiteral("Open at Login"));
    EXPECT_TRUE(LoginItemToggle::isOn(S::enabled));
    // notFound reads as off, just like notRegistered, so a broken entry shows an unticked toggle.
    for (S s : {S::notRegistered, S::requiresApproval, S::notFound}) EXPECT_FALSE(LoginItemToggle::isOn(s));
}

TEST(DesktopEntry, ExecArgumentsSurviveTheLaunchersUnquoting)
{
    // Each path must come back as exactly one program, whatever it holds.
    const QString paths[] = {
        QStringLiteral("/usr/bin/rudodor"),
        QStringLiteral("/home/a b/build/rudodor"),
        QStringLiteral("/tmp/$(touch x)/`id`/rudodor"),
        QStringLiteral("/tmp/100%/\"quoted\"/back\\slash/rudodor"),
        QStringLiteral("/tmp/%u/rudodor"),
    };
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/x.desktop");
    for (const QString& program : paths) {
        // The appended field code is the one that must survive. For "/tmp/%u/rudodor" the path is
        // stored with "%%u", so "%u" is found twice and "%%u" once, and 2 - 1 leaves the expected
        // 1.
        const QString exec = DesktopEntry::execArgument(program) + QStringLiteral(" %u");
        ASSERT_TRUE(DesktopEntry::write(path, {{QStringLiteral("Exec"), exec}}));
        const QString stored = DesktopEntry::readMainGroup(path).at(QStringLiteral("Exec"));
        EXPECT_EQ(DesktopEntry::execProgram(stored), program) << stored.toStdString();
        // No field code may appear outside the one we wrote.
        EXPECT_EQ(stored.count(QStringLiteral("%u")) - stored.count(QStringLiteral("%%u")), 1) << stored.toStdString();
    }
    // A path of plain characters stays unquoted.
    EXPECT_EQ(DesktopEntry::execArgument(QStringLiteral("/usr/bin/rudodor")), QStringLiteral("/usr/bin/rudodor"));
}

TEST(DesktopEntry, AnUnchangedEntryIsNotRewritten)
{
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/x.desktop");
    // The result tells whether the file was written: true for new content, false for identical
    // content. An error would equal neither, so these comparisons also catch failures.
    EXPECT_EQ(DesktopEntry::write(path, {{QStringLiteral("Name"), QStringLiteral("A")}}), true);
    EXPECT_EQ(DesktopEntry::write(path, {{QStringLiteral("Name"), QStringLiteral("A")}}), false);
    EXPECT_EQ(DesktopEntry::write(path, {{QStringLiteral("Name"), QStringLiteral("B\nC")}}), true);
    // readMainGroup() returns raw text, so the line break is still escaped there and has to be
    // unescaped before comparing.
    EXPECT_EQ(DesktopEntry::unescapeValue(DesktopEntry::readMainGroup(path).at(QStringLiteral("Name"))), QStringLiteral("B\nC"));
}

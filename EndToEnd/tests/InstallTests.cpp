// An installed copy holds everything the programs read at run time.

#include "Session.h"

#include <gtest/gtest.h>

#include <QFileInfo>

// Installs the build into a temporary prefix, then runs the main program from there, so the
// artwork count comes from the installed copy's own log.
TEST(InstalledPrograms, HoldTheThreeProgramsAndEveryThemesArtwork)
{
    ASSERT_TRUE(desktop().isUp());
    QTemporaryDir prefix;
    QProcess install;
    // Merged so that the failure message below also shows what the install wrote to its error
    // output.
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(ORVO_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(ORVO_BUILD_ROOT), QStringLiteral("--prefix"), prefix.path()});
    ASSERT_TRUE(install.waitForFinished(300'000) && install.exitCode() == 0) << install.readAll().toStdString();
    for (const char* program : {"rudodor", "rudodor-widgets", "rudodor-saver"})
        EXPECT_TRUE(QFileInfo(prefix.path() + QStringLiteral("/bin/") + QString::fromLatin1(program)).isExecutable()) << program;

    // Declared after prefix, so it is destroyed first and its program has stopped before the
    // installed files are removed.
    Session session;
    session.start(QStringLiteral("rudodor"), {}, prefix.path());
    ASSERT_TRUE(eventually([&] { return session.themesWithArtwork().has_value(); }, 60'000))
        << "the installed program never said how many themes it has; its log:\n"
        << session.log().toStdString();
    const auto [found, all] = *session.themesWithArtwork();
    EXPECT_EQ(found, all) << "themes with their artwork";
}

// An installed copy holds everything the programs read at run time.

#include "Session.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>

TEST(InstalledPrograms, HoldTheThreeProgramsAndEveryThemesArtwork)
{
    ASSERT_TRUE(desktop().isUp());
    QTemporaryDir prefix;
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(ORVO_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(ORVO_BUILD_ROOT), QStringLiteral("--prefix"), prefix.path()});
    ASSERT_TRUE(install.waitForFinished(300'000) && install.exitCode() == 0) << install.readAll().toStdString();
    for (const char* program : {"rudodor", "rudodor-widgets", "rudodor-saver"})
        EXPECT_TRUE(QFileInfo(prefix.path() + QStringLiteral("/bin/") + QString::fromLatin1(program)).isExecutable()) << program;

    Session session;
    session.start(QStringLiteral("rudodor"), {}, prefix.path());
    static const QRegularExpression counted(QStringLiteral("(\\d+) of (\\d+) themes have their artwork"));
    QRegularExpressionMatch match;
    ASSERT_TRUE(eventually([&] { return (match = counted.match(session.log())).hasMatch(); }, 60'000))
        << "the installed program never said how many themes it has; its log:\n"
        << session.log().toStdString();
    EXPECT_EQ(match.captured(1).toInt(), match.captured(2).toInt()) << match.captured(0).toStdString();
}

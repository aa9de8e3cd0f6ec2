// What the program writes stays its user's own whatever the umask: folders it makes 0700, files 0600.

#include "../../Platform/Foundation/tests/ScopedEnvironment.h"
#include "CardFiles.h"
#include "DesktopIntegration.h"
#include "DesktopStills.h"
#include "FullScreenDeck.h"
#include "LoginItem.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The umask a person may have set, put back when the test ends.
class Umask {
public:
    explicit Umask(mode_t mask) : old_(::umask(mask)) {}
    ~Umask() { ::umask(old_); }

private:
    mode_t old_;
};

mode_t modeOf(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

}  // namespace

TEST(PrivateModes, EveryFolderAndFileWrittenUnderAnOpenUmaskIsTheUsersOwn)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString root = home.path();
    const Umask open(0);
    const ScopedEnvironment data("XDG_DATA_HOME", QFile::encodeName(root + "/data"));

    // A scene card in its versioned folder under the cache.
    const QString cards = root + "/cache/com.brovik.rudodor/Scene Cards/v1-300x200";
    CardFiles::prepareFolder(cards, "v1");
    QImage card(30, 20, QImage::Format_ARGB32_Premultiplied);
    card.fill(Qt::darkCyan);
    ASSERT_EQ(CardFiles::write(CardFiles::encode(card).value_or(QByteArray()), cards + "/plinth.heic"), CardFiles::Written::written);

    // A desktop-picture still: it becomes the desktop background.
    FullScreenDeck::Still still;
    still.key = "k";
    still.size = QSizeF(16, 10);
    QImage layer(16, 10, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::darkRed);
    still.layers.push_back({layer, QRectF(0, 0, 16, 10), std::nullopt, 1});
    const QString stills = root + "/data/com.brovik.rudodor/Wallpaper";
    ASSERT_TRUE(DesktopStills::writeStill(still, stills + "/display-1.jpg", {"display"}, Date(800'000'000)));

    // The desktop's own folders, when the program has to make them.
    ASSERT_TRUE(DesktopIntegration::registerUserEntry("/opt/rudodor/rudodor", [](const QString&, const QStringList&) {}));
    LoginItem login("/opt/rudodor/rudodor", {}, root + "/config/autostart");
    ASSERT_TRUE(login.registerItem());

    int walked = 0;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const bool folder = QFileInfo(path).isDir();
        EXPECT_EQ(modeOf(path), folder ? 0700u : 0600u) << qPrintable(path);
        ++walked;
    }
    EXPECT_GE(walked, 12);  // every folder above and the four files
}

TEST(PrivateModes, AFolderTheDesktopAlreadyHasKeepsItsMode)
{
    QTemporaryDir home;
    const Umask open(0);
    const QString autostart = home.path() + "/autostart";
    ASSERT_TRUE(QDir().mkpath(autostart));
    ASSERT_EQ(::chmod(QFile::encodeName(autostart).constData(), 0755), 0);
    LoginItem login("/opt/rudodor/rudodor", {}, autostart);
    ASSERT_TRUE(login.registerItem());
    EXPECT_EQ(modeOf(autostart), 0755u);
    EXPECT_EQ(modeOf(login.filePath()), 0600u);
}

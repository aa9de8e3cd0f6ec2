/*
 * Checks the life of a still on disk and on the desktop: it is painted to a file, linked under a
 * name that tells which user picture it covers, set as the desktop picture and later replaced by
 * the user's own. Each test gets a fresh temporary folder and a board that remembers one picture
 * per display, so `applyStill` and `putBack` are judged by what the board shows and how often it
 * was written. `writeStill` is static and deals with files alone, clearing old ones as it paints.
 */
#include "DesktopStills.h"

#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <sys/stat.h>

using LiveWallpaper::Picture;

namespace {

// A desktop that keeps one picture per display name and counts the pictures set.
class PictureBoard final : public DesktopPictures::Backend {
public:
    std::map<QString, Picture> shown;
    int stillsSet = 0;
    int restored = 0;
    // Displays named here are reported as not managed; the board itself would still accept
    // pictures for them.
    QSet<QString> unmanaged;

    bool manages(const DesktopPictures::Display& d) const override { return !unmanaged.contains(d.name); }
    std::optional<Picture> current(const DesktopPictures::Display& d) override
    {
        const auto found = shown.find(d.name);
        return found == shown.end() ? std::nullopt : std::optional<Picture>(found->second);
    }
    std::expected<void, QString> setStill(const QString& path, const DesktopPictures::Display& d) override
    {
        ++stillsSet;
        // The still replaces whatever was shown, as on a real desktop. From then on the user's
        // picture can only come back from the originals on file.
        shown[d.name] = Picture{QUrl::fromLocalFile(path), 5, std::nullopt, std::nullopt};
        return {};
    }
    std::expected<void, QString> restore(const Picture& picture, const DesktopPictures::Display& d) override
    {
        ++restored;
        shown[d.name] = picture;
        return {};
    }
};

// One opaque layer fills the whole 40 by 20 area, so any pixel well inside the painted file should
// be this red.
FullScreenDeck::Still redStill(const QString& key)
{
    QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(200, 30, 30));
    FullScreenDeck::Still still;
    still.key = key;
    still.size = QSizeF(40, 20);
    still.layers.push_back({image, QRectF(0, 0, 40, 20), std::nullopt, 1});
    return still;
}

// Members are built in the order they stand: the temporary folder first, then the defaults and the
// stills that live in it, with the board made before `stills` takes it. Destruction runs the other
// way, so the folder goes last.
struct StillsFixture : ::testing::Test {
    QTemporaryDir home;
    UserDefaults defaults{home.filePath(QStringLiteral("settings.json"))};
    std::shared_ptr<PictureBoard> board = std::make_shared<PictureBoard>();
    DesktopStills stills{home.filePath(QStringLiteral("Wallpaper")), QStringLiteral("build 7"), defaults, board};
    const DesktopStills::Screen screen{QStringLiteral("AAAA-11"), {QStringLiteral("DP-1"), 0}};
    const Picture user{QUrl::fromLocalFile(QStringLiteral("/home/u/sea.jpg")), 3, std::nullopt, std::vector<double>{0.1, 0.2, 0.3, 1}};

    // Paints without applying, so the board is untouched. The display's uuid is passed as the one
    // still connected, which keeps its files from counting as those of a display that is gone.
    QString painted(const QString& key)
    {
        const QString path = stills.paintedPath(screen.uuid, key);
        EXPECT_TRUE(DesktopStills::writeStill(redStill(key), path, {screen.uuid}, Date::now()));
        return path;
    }
};

// Backdates a file by whole days. A failed ASSERT leaves only this helper, not the test that
// called it.
void age(const QString& path, int days)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(QDateTime::currentDateTimeUtc().addDays(-days), QFileDevice::FileModificationTime);
}

}  // namespace

TEST_F(StillsFixture, AStillBecomesTheDesktopPictureThroughALinkNamedByTheUsersPicture)
{
    board->shown[QStringLiteral("DP-1")] = user;
    const QString path = painted(QStringLiteral("surface+lamp"));
    const QImage written(path);
    ASSERT_FALSE(written.isNull());
    // The colour may be slightly off after encoding, hence the tolerance of 6.
    EXPECT_NEAR(qRed(written.pixel(20, 10)), 200, 6);

    stills.applyStill(path, screen);
    ASSERT_EQ(board->stillsSet, 1);
    const QString link = board->shown[QStringLiteral("DP-1")].url.toLocalFile();
    EXPECT_TRUE(stills.isStill(QUrl::fromLocalFile(link)));
    EXPECT_NE(link, path);
    // The name joins the display's uuid, the key of the covered picture and a last part. The key
    // is what leads from a still found on the desktop to the right original.
    EXPECT_TRUE(QFileInfo(link).fileName().startsWith(screen.uuid + u'-' + LiveWallpaper::pictureKey(user) + u'-'));
    // `stat` follows links, so equal inode numbers show that both names lead to the same file and
    // the image is not stored twice.
    struct stat a {}, b {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &a), 0);
    ASSERT_EQ(::stat(QFile::encodeName(link).constData(), &b), 0);
    EXPECT_EQ(a.st_ino, b.st_ino);

    const LiveWallpaper::Originals filed = LiveWallpaper::originals(defaults);
    // The original is filed twice: under the display alone and under the display with the
    // picture's key, the same pair that starts the link's name.
    EXPECT_EQ(filed.at(screen.uuid), user);
    EXPECT_EQ(filed.at(screen.uuid + u'-' + LiveWallpaper::pictureKey(user)), user);

    // The same still again, as after a restart: nothing is linked or set.
    stills.applyStill(path, screen);
    EXPECT_EQ(board->stillsSet, 1);
    EXPECT_EQ(stills.userDesktopPicture(screen), user.url);

    stills.putBack({screen});
    EXPECT_EQ(board->shown[QStringLiteral("DP-1")], user);
    EXPECT_EQ(stills.userDesktopPicture(screen), user.url);
    // With the user's own picture showing there is nothing to put back.
    stills.putBack({screen});
    EXPECT_EQ(board->restored, 1);
}

// When the second still is applied, the board already shows the first. Taking that for the user's
// picture would file a still as the original, and `putBack` would then restore the wrong thing.
TEST_F(StillsFixture, ANewStillOverAnOldOneStillPutsBackTheUsersPicture)
{
    board->shown[QStringLiteral("DP-1")] = user;
    stills.applyStill(painted(QStringLiteral("one")), screen);
    stills.applyStill(painted(QStringLiteral("two")), screen);
    EXPECT_EQ(board->stillsSet, 2);
    stills.putBack({screen});
    EXPECT_EQ(board->shown[QStringLiteral("DP-1")], user);
}

// U+FFFF and U+FFFE are not characters, and an address with them does not come back from the file
// unchanged. Covering such a picture would lose it, so the still is not set; the first case shows
// that accents and an emoji are fine.
TEST_F(StillsFixture, APictureWhoseAddressCannotBeFiledExactlyIsNeverCovered)
{
    const struct {
        const char16_t* path;
        bool covered;
    } cases[] = {{u"/home/u/Pictures/mer \u00e9t\u00e9 \U0001F30A.jpg", true},
                 {u"/home/u/odd\uFFFF.jpg", false},
                 {u"/home/u/odd\uFFFE.png", false}};
    int set = 0;
    for (const auto& c : cases) {
        const Picture own{QUrl::fromLocalFile(QString::fromUtf16(c.path)), 3, std::nullopt, std::nullopt};
        EXPECT_EQ(LiveWallpaper::filesExactly(own), c.covered) << own.url.toLocalFile().toStdString();
        board->shown[QStringLiteral("DP-1")] = own;
        stills.applyStill(painted(QStringLiteral("one")), screen);
        // Adds 1 for a covered case and 0 otherwise, so the expected count is 1 after each of the
        // three rounds.
        set += c.covered;
        EXPECT_EQ(board->stillsSet, set);
        if (c.covered) {
            stills.putBack({screen});
            EXPECT_EQ(board->shown[QStringLiteral("DP-1")], own);
        } else {
            EXPECT_EQ(board->shown[QStringLiteral("DP-1")], own);  // the user's own picture stays
        }
    }
}

TEST_F(StillsFixture, ADisplayTheDesktopDoesNotKeepIsLeftAlone)
{
    board->unmanaged.insert(QStringLiteral("DP-1"));
    stills.applyStill(painted(QStringLiteral("one")), screen);
    EXPECT_EQ(board->stillsSet, 0);
    EXPECT_TRUE(LiveWallpaper::originals(defaults).empty());
    // The one file is the painting itself; no link was made beside it.
    EXPECT_EQ(QDir(stills.folder()).entryList(QDir::Files).size(), 1);
}

TEST_F(StillsFixture, AStillAlreadyPaintedIsOnlyRedated)
{
    const QString path = painted(QStringLiteral("k"));
    const QByteArray first = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // Three days back, so that the new date checked at the end can only come from the second
    // write.
    age(path, 3);
    FullScreenDeck::Still other = redStill(QStringLiteral("k"));
    // Blue under the same key: unchanged bytes prove that the existing file was kept and not
    // painted again.
    other.layers.front().image.fill(Qt::blue);
    ASSERT_TRUE(DesktopStills::writeStill(other, path, {screen.uuid}, Date::now()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), first);
    EXPECT_GT(QFileInfo(path).lastModified(), QDateTime::currentDateTimeUtc().addSecs(-60));
}

TEST_F(StillsFixture, WritingClearsStillsOfLongGoneDisplaysAndAllButTheNewestThree)
{
    board->shown[QStringLiteral("DP-1")] = user;
    QStringList paths;
    for (int i = 0; i < 4; ++i) {
        paths << painted(QStringLiteral("scene %1").arg(i));
        stills.applyStill(paths.back(), screen);
    }
    QDir folder(stills.folder());
    // The oldest painting and its link are a month old, like a display gone for 31 and one for 29 days.
    for (const QString& name : folder.entryList(QDir::Files))
        if (name.endsWith(QFileInfo(paths[0]).fileName().section(u'-', -1))) age(folder.filePath(name), 10);
    // Scenes 1, 2 and 3 become 3, 2 and 1 days old, while scene 0 was set to 10 days just above.
    // The order of age is thus fixed and does not hang on how fast the loop painted.
    for (int i = 1; i < 4; ++i) age(paths[i], 4 - i);
    for (const auto& [name, days] : {std::pair{QStringLiteral("GONE-1-abc.jpg"), 31}, std::pair{QStringLiteral("GONE-2-abd.jpg"), 29}}) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        age(folder.filePath(name), days);
    }
    // The part after the last dash is shared by a painting and its link, so it finds both names of
    // scene 0.
    const QString oldHash = QFileInfo(paths[0]).fileName().section(u'-', -1);

    // This write makes scene 4 the newest, which leaves 4, 3 and 2 as the three to keep and sends
    // 1 and 0 away. The file aged 31 days goes as well, while the one aged 29 days stays, although
    // neither display is connected.
    ASSERT_TRUE(DesktopStills::writeStill(redStill(QStringLiteral("scene 4")), stills.paintedPath(screen.uuid, QStringLiteral("scene 4")),
                                          {screen.uuid}, Date::now()));
    const QStringList left = folder.entryList(QDir::Files);
    EXPECT_FALSE(left.contains(QStringLiteral("GONE-1-abc.jpg")));
    EXPECT_TRUE(left.contains(QStringLiteral("GONE-2-abd.jpg")));
    for (const QString& name : left) EXPECT_FALSE(name.endsWith(oldHash)) << name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(paths[1]));
    EXPECT_TRUE(QFileInfo::exists(paths[2]));
    EXPECT_TRUE(QFileInfo::exists(paths[3]));
}

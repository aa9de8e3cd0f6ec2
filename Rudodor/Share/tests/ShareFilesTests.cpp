// The share window's files: their names, the private folder they live in, and handing a copy to a
// place the user chose without harming what is there.

#include "ShareDesktop.h"
#include "ShareFiles.h"

#include <TestSupport.h>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The ASSERT here ends only this helper, since gtest's fatal checks return from the function they
// stand in. The test that called it runs on and fails later at what depends on the file. The file
// is closed on return, so the bytes are there for the next step to read.
void writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A file that is missing or can't be opened reads as empty, so a comparison with expected text
// fails instead of the helper stopping the test.
QByteArray readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// The window test expects these same names for the files in the private folder and in the save
// dialog. As the four differ, one folder can hold every format at once without one overwriting
// another.
TEST(ShareFiles, OneNamePerFormat)
{
    const std::pair<ShareFormat, QString> names[] = {{ShareFormat::image, QStringLiteral("Rudodor Image 1x1.png")},
                                                     {ShareFormat::storyImage, QStringLiteral("Rudodor Image 9x16.png")},
                                                     {ShareFormat::clip, QStringLiteral("Rudodor Clip 1x1.mp4")},
                                                     {ShareFormat::storyClip, QStringLiteral("Rudodor Clip 9x16.mp4")}};
    for (const auto& [format, name] : names) EXPECT_EQ(ShareFiles::fileName(format), name);
}

TEST(ShareFiles, PrivateFolderIsOursAloneOrNone)
{
    QTemporaryDir parent;
    const auto folder = ShareFiles::directory(parent.path());
    ASSERT_TRUE(folder);
    EXPECT_EQ(testsupport::fileMode(*folder), mode_t(0700));
    // A folder left open to others is closed again.
    ASSERT_TRUE(QFile::setPermissions(*folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                   QFileDevice::ReadOther | QFileDevice::ExeOther));
    // The folder stood at 0705 just before this call. The same path must come back, and the call
    // itself must have put the mode back to 0700.
    EXPECT_EQ(ShareFiles::directory(parent.path()), folder);
    EXPECT_EQ(testsupport::fileMode(*folder), mode_t(0700));

    // A link in its place, or a file, is refused rather than followed.
    QTemporaryDir other, elsewhere;
    // The link leads to a real, usable folder, so following it would succeed. Only a check of the
    // link itself can make the next call return nothing.
    ASSERT_TRUE(QFile::link(elsewhere.path(), QDir(other.path()).filePath(QStringLiteral("rudodor-share"))));
    EXPECT_FALSE(ShareFiles::directory(other.path()));
    QTemporaryDir third;
    writeText(QDir(third.path()).filePath(QStringLiteral("rudodor-share")), "x");
    EXPECT_FALSE(ShareFiles::directory(third.path()));

    // The session's runtime folder first.
    qputenv("XDG_RUNTIME_DIR", parent.path().toUtf8());
    // With no argument the parent comes from the environment. It is set to the same parent as
    // above, so the result must equal the folder already made there.
    EXPECT_EQ(ShareFiles::directory(), folder);
    // The environment belongs to the whole process. Unsetting the variable brings out the fallback
    // and also keeps later tests from seeing a folder that is gone.
    qunsetenv("XDG_RUNTIME_DIR");
    const auto fallback = ShareFiles::directory();
    ASSERT_TRUE(fallback);
    EXPECT_TRUE(fallback->startsWith(testsupport::testHome()));
}

TEST(ShareFiles, RemovesFilesAndLinksButNeverFolders)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    writeText(d.filePath("target"), "keep");
    writeText(d.filePath("file"), "x");
    ASSERT_TRUE(QFile::link(d.filePath("target"), d.filePath("link")));
    ASSERT_TRUE(d.mkdir("folder"));
    writeText(d.filePath("folder/inside"), "x");

    EXPECT_TRUE(ShareFiles::removeFileOrLink(d.filePath("file")));
    EXPECT_FALSE(QFileInfo::exists(d.filePath("file")));
    EXPECT_TRUE(ShareFiles::removeFileOrLink(d.filePath("link")));
    // exists() follows a link to its target, which is still there, so the link itself is what has
    // to be asked about.
    EXPECT_FALSE(QFileInfo(d.filePath("link")).isSymLink());
    EXPECT_EQ(readText(d.filePath("target")), "keep");
    // The folder holds a file so that the next check can tell a refusal from a removal that went
    // through the contents.
    EXPECT_FALSE(ShareFiles::removeFileOrLink(d.filePath("folder")));
    EXPECT_TRUE(QFileInfo::exists(d.filePath("folder/inside")));
    // A path with nothing at it counts as removed, so callers need not look first.
    EXPECT_TRUE(ShareFiles::removeFileOrLink(d.filePath("nothing")));
}

TEST(ShareFiles, SaveCopyReplacesAFileOrALinkAndLeavesAFolder)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    writeText(d.filePath("made.png"), "picture");

    // Nothing there, a file there: the copy.
    ASSERT_TRUE(ShareFiles::saveCopy(d.filePath("made.png"), d.filePath("new.png")));
    EXPECT_EQ(readText(d.filePath("new.png")), "picture");
    // The old text has 24 characters and the copy 7. Writing over it without cutting it short
    // would leave a tail, which the comparison would catch.
    writeText(d.filePath("old.png"), "an older picture, longer");
    ASSERT_TRUE(ShareFiles::saveCopy(d.filePath("made.png"), d.filePath("old.png")));
    EXPECT_EQ(readText(d.filePath("old.png")), "picture");

    // A link is replaced by the file; its target stays as it was.
    writeText(d.filePath("target"), "keep");
    ASSERT_TRUE(QFile::link(d.filePath("target"), d.filePath("link.png")));
    // Opening the link for writing would put the picture into "target". The three checks below
    // tell that apart from replacing the link.
    ASSERT_TRUE(ShareFiles::saveCopy(d.filePath("made.png"), d.filePath("link.png")));
    EXPECT_FALSE(QFileInfo(d.filePath("link.png")).isSymLink());
    EXPECT_EQ(readText(d.filePath("link.png")), "picture");
    EXPECT_EQ(readText(d.filePath("target")), "keep");

    // A folder of that name is left whole, and the copy fails.
    ASSERT_TRUE(d.mkdir("folder.png"));
    writeText(d.filePath("folder.png/inside"), "x");
    EXPECT_FALSE(ShareFiles::saveCopy(d.filePath("made.png"), d.filePath("folder.png")));
    EXPECT_TRUE(QFileInfo::exists(d.filePath("folder.png/inside")));
    // A missing source, an unwritable place: failures.
    EXPECT_FALSE(ShareFiles::saveCopy(d.filePath("gone.png"), d.filePath("x.png")));
    // The folders on the way to the address are not made for the caller. The copy just reports
    // that it failed.
    EXPECT_FALSE(ShareFiles::saveCopy(d.filePath("made.png"), d.filePath("no/such/x.png")));
}

// The real clipboard, as far as this process sees it.
TEST(ShareClipboard, APictureGoesAsImageDataAnythingElseAsTheFile)
{
    QTemporaryDir dir;
    const QString png = QDir(dir.path()).filePath(QStringLiteral("Rudodor Image 1x1.png"));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(png, "png"));
    ShareDesktop::copyToClipboard(png);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasImage());
    EXPECT_FALSE(data->hasUrls());
    // A picture leaves no file on the clipboard's list. The window goes by this list when it
    // closes, so it may delete the picture's file while the image data stays usable.
    EXPECT_TRUE(ShareDesktop::clipboardFiles().isEmpty());

    const QString clip = QDir(dir.path()).filePath(QStringLiteral("Rudodor Clip 1x1.mp4"));
    writeText(clip, "mp4");
    ShareDesktop::copyToClipboard(clip);
    // The second copy replaced the clipboard's data, so the pointer from before must not be used
    // again.
    data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data && data->hasUrls());
    EXPECT_EQ(data->urls(), QList<QUrl>{QUrl::fromLocalFile(clip)});
    EXPECT_TRUE(data->hasFormat(QStringLiteral("text/uri-list")));
    // The list holds canonical paths, with links resolved, while the URL above keeps the path as
    // it was given. Whoever compares against this list must resolve their own path first.
    EXPECT_EQ(ShareDesktop::clipboardFiles(), QStringList{QFileInfo(clip).canonicalFilePath()});

    // A PNG that is no picture goes as the file.
    const QString broken = QDir(dir.path()).filePath(QStringLiteral("broken.png"));
    // The ending says PNG but the bytes can't be decoded, so the choice between image and file
    // must rest on the content and not on the name.
    writeText(broken, "not a picture");
    ShareDesktop::copyToClipboard(broken);
    EXPECT_EQ(ShareDesktop::clipboardFiles(), QStringList{QFileInfo(broken).canonicalFilePath()});
}

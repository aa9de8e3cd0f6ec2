#include "Bundle.h"
#include "FullScreenDeck.h"
#include "SurfaceCache.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QObject>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <memory>

namespace {

using testsupport::waitUntil;

void writeFile(const QString& path, const QByteArray& bytes, qint64 modifiedAt = 0)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.flush();
    if (modifiedAt) out.setFileTime(QDateTime::fromSecsSinceEpoch(modifiedAt), QFileDevice::FileModificationTime);
}

// Folders count as much as files; they are dated here because making one dates it now.
void dateFolder(const QString& path, qint64 modifiedAt)
{
    namespace fs = std::filesystem;
    fs::last_write_time(fs::path(path.toStdString()),
                        fs::file_time_type::clock::from_sys(std::chrono::sys_seconds{std::chrono::seconds{modifiedAt}}));
}

QByteArray readFile(const QString& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

QByteArray encodedSwatch(Qt::GlobalColor colour)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QStringList indexOnDisk()
{
    QStringList keys;
    for (const QJsonValue& v : QJsonDocument::fromJson(readFile(SurfaceCache::folder() + "/keys.json")).array()) keys << v.toString();
    return keys;
}

// Stores and waits for the index step, so that the order of stores is the order of the test.
void storeAndWait(const QByteArray& bytes, const QString& key)
{
    FullScreenDeck::storeSurface(bytes, key);
    ASSERT_TRUE(waitUntil([&] { return !SurfaceCache::keptKeys().isEmpty() && SurfaceCache::keptKeys().last() == key; })) << key.toStdString();
}

struct Lookup {
    bool answered = false;
    std::optional<QImage> image;
};

std::shared_ptr<Lookup> lookUp(const QString& key, QObject* context)
{
    auto lookup = std::make_shared<Lookup>();
    FullScreenDeck::cachedSurface(key, context, [lookup](std::optional<QImage> image) {
        lookup->answered = true;
        lookup->image = std::move(image);
    });
    return lookup;
}

}  // namespace

TEST(SurfaceCacheVersion, NamesTheBuildAndTheNewestFileOfThePage)
{
    QTemporaryDir resources;
    writeFile(resources.filePath("Web/index.html"), "<html>", 1'700'000'000);
    writeFile(resources.filePath("Web/.cache/deep/scene.js"), "1", 1'700'000'500);
    writeFile(resources.filePath("Web/style.css"), "2", 1'600'000'000);
    for (const char* folder : {"Web/.cache/deep", "Web/.cache", "Web"}) dateFolder(resources.filePath(folder), 1'500'000'000);
    EXPECT_EQ(SurfaceCache::versionOf(Bundle(resources.path(), {{"CFBundleVersion", "42"}})), "42-1700000500");

    // A later edit anywhere below the page gives a new version.
    writeFile(resources.filePath("Web/style.css"), "3", 1'700'000'900);
    EXPECT_EQ(SurfaceCache::versionOf(Bundle(resources.path(), {{"CFBundleVersion", "42"}})), "42-1700000900");

    EXPECT_EQ(SurfaceCache::versionOf(Bundle(resources.path(), {})), "-1700000900");
    EXPECT_EQ(SurfaceCache::versionOf(Bundle(resources.path(), {{"CFBundleVersion", 7}})), "-1700000900");
    QTemporaryDir withoutPage;
    EXPECT_EQ(SurfaceCache::versionOf(Bundle(withoutPage.path(), {{"CFBundleVersion", "42"}})), "42-0");
    EXPECT_EQ(SurfaceCache::versionOf(Bundle(std::nullopt, {{"CFBundleVersion", "42"}})), "42-0");
}

TEST(SurfaceCacheVersion, LiesUnderTheBundleIdentifierOrRudodor)
{
    EXPECT_EQ(SurfaceCache::folderIn("/c", Bundle(std::nullopt, {{"CFBundleIdentifier", "com.brovik.rudodor"}}), "9-1"),
              "/c/com.brovik.rudodor/Wallpaper Surfaces/9-1");
    EXPECT_EQ(SurfaceCache::folderIn("/c", Bundle(std::nullopt, {}), "9-1"), "/c/Rudodor/Wallpaper Surfaces/9-1");
    // SHA-256 of "abc".
    EXPECT_EQ(QFileInfo(SurfaceCache::file("abc")).fileName(),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad.jpg");
    EXPECT_EQ(QFileInfo(SurfaceCache::file("abc")).path(), SurfaceCache::folder());
}

// The cache is one per process, so its life is told in one story: first launch, stores, eviction,
// look-ups, and an image deleted by hand.
TEST(SurfaceCacheStore, KeepsTheSixNewestSurfacesOfThisVersion)
{
    const QString surfaces = QFileInfo(SurfaceCache::folder()).path();
    ASSERT_TRUE(surfaces.endsWith("/Wallpaper Surfaces"));
    writeFile(surfaces + "/0-older/keys.json", R"(["old"])");
    writeFile(surfaces + "/stray.txt", "x");
    ASSERT_FALSE(QFileInfo::exists(SurfaceCache::folder()));
    EXPECT_TRUE(SurfaceCache::keptKeys().isEmpty());

    const QByteArray red = encodedSwatch(Qt::red);
    storeAndWait(red, "walnut");
    EXPECT_EQ(QDir(surfaces).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{SurfaceCache::version()});
    EXPECT_EQ(readFile(SurfaceCache::file("walnut")), red);  // as the page sent it
    EXPECT_EQ(indexOnDisk(), QStringList{"walnut"});

    const QStringList more{"oak", "slate", "linen", "felt", "marble", "cork"};
    for (const QString& key : more) storeAndWait(encodedSwatch(Qt::blue), key);
    EXPECT_EQ(SurfaceCache::keptKeys(), more);
    EXPECT_EQ(indexOnDisk(), more);
    EXPECT_FALSE(QFileInfo::exists(SurfaceCache::file("walnut")));
    EXPECT_TRUE(QFileInfo::exists(SurfaceCache::file("oak")));

    // Storing a key again moves it to the end without a second copy.
    storeAndWait(encodedSwatch(Qt::green), "slate");
    const QStringList moved{"oak", "linen", "felt", "marble", "cork", "slate"};
    EXPECT_EQ(indexOnDisk(), moved);

    // A hit returns the image and leaves the order alone.
    QObject deck;
    auto hit = lookUp("linen", &deck);
    ASSERT_TRUE(waitUntil([&] { return hit->answered; }));
    ASSERT_TRUE(hit->image.has_value());
    EXPECT_EQ(hit->image->pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(indexOnDisk(), moved);

    // An image deleted by hand: nothing comes back and the key leaves the index.
    QFile::remove(SurfaceCache::file("felt"));
    auto miss = lookUp("felt", &deck);
    ASSERT_TRUE(waitUntil([&] { return miss->answered; }));
    EXPECT_FALSE(miss->image.has_value());
    const QStringList left{"oak", "linen", "marble", "cork", "slate"};
    EXPECT_EQ(SurfaceCache::keptKeys(), left);
    EXPECT_EQ(indexOnDisk(), left);

    // A file that does not decode counts as missing; an owner that is gone hears nothing.
    writeFile(SurfaceCache::file("cork"), "not an image");
    auto gone = std::make_unique<QObject>();
    auto unheard = lookUp("cork", gone.get());
    gone.reset();
    ASSERT_TRUE(waitUntil([&] { return !SurfaceCache::keptKeys().contains("cork"); }));
    EXPECT_FALSE(unheard->answered);
    EXPECT_EQ(indexOnDisk(), (QStringList{"oak", "linen", "marble", "slate"}));

    // A file read back is decoded as the page's answers are: ready to draw, and held to the deck's own
    // cap whatever limit the toolkit's readers are given. One of more pixels than the deck draws (small
    // on disk, a byte a pixel as grey, but four once drawn) counts as missing.
    EXPECT_EQ(hit->image->format(), QImage::Format_ARGB32_Premultiplied);
    QImage huge(9000, 8000, QImage::Format_Grayscale8);
    huge.fill(0);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.save(&buffer, "PNG"));
    huge = QImage();
    writeFile(SurfaceCache::file("marble"), png);
    const int toolkitLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(0);
    auto tooLarge = lookUp("marble", &deck);
    const bool answered = waitUntil([&] { return tooLarge->answered; });
    QImageReader::setAllocationLimit(toolkitLimit);
    ASSERT_TRUE(answered);
    EXPECT_FALSE(tooLarge->image.has_value()) << "a " << (tooLarge->image ? tooLarge->image->width() : 0) << " pixels wide surface";
    EXPECT_EQ(indexOnDisk(), (QStringList{"oak", "linen", "slate"}));
}

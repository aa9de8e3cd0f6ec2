/*
 * Keeps up to six surface images on disk, with a JSON list of their keys beside them in the order
 * of storing. Images are read, decoded and written on the thread pool, while the key list is
 * changed on the main thread, which is why both deck methods end with a call queued there. A store
 * writes the image first and lists its key afterwards; a read that fails takes the key off the
 * list.
 */
#include "SurfaceCache.h"

#include "AtomicFile.h"
#include "Bundle.h"
#include "FullScreenDeck.h"
#include "ImageEffects.h"
#include "Xdg.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QStandardPaths>
#include <QThreadPool>

namespace {

constexpr qsizetype surfacesKept = 6;

QString keysFile() { return SurfaceCache::folder() + QStringLiteral("/keys.json"); }

void writeIndex(const QStringList& keys)
{
    (void)AtomicFile::write(keysFile(), QJsonDocument(QJsonArray::fromStringList(keys)).toJson(QJsonDocument::Compact));
}

// All or nothing: a missing file, broken JSON or a single entry that is not text gives an empty
// list, and the cache counts as empty.
QStringList loadIndex()
{
    QFile in(keysFile());
    if (!in.open(QIODevice::ReadOnly)) return {};
    const QJsonDocument document = QJsonDocument::fromJson(in.readAll());
    if (!document.isArray()) return {};
    QStringList keys;
    for (const QJsonValue& v : document.array()) {
        if (!v.isString()) return {};
        keys << v.toString();
    }
    return keys;
}

// Runs on the main thread, after whatever is already queued there.
void onMainThread(std::function<void()> work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

}  // namespace

QString SurfaceCache::versionOf(const Bundle& bundle)
{
    // A build value that is not text counts as empty, so the version then begins with the dash.
    const QVariant build = bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion"));
    const QString buildText = build.typeId() == QMetaType::QString ? build.toString() : QString();
    qint64 newest = 0;
    bool dated = false;
    if (const auto web = bundle.url(QStringLiteral("Web"))) {
        QDirIterator it(*web, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QDateTime modified = it.nextFileInfo().lastModified();
            if (!modified.isValid()) continue;
            const qint64 seconds = modified.toMSecsSinceEpoch() / 1000;  // whole seconds, toward zero
            // The dated flag tells the first file from the initial 0, so times before 1970, which
            // are negative, count too. With build text 12 and a newest time of 1700000000900 ms
            // the version is 12-1700000000.
            if (!dated || seconds > newest) newest = seconds;
            dated = true;
        }
    }
    return buildText + QLatin1Char('-') + QString::number(dated ? newest : 0);
}

QString SurfaceCache::folderIn(const QString& caches, const Bundle& bundle, const QString& version)
{
    return caches + QLatin1Char('/') + bundle.bundleIdentifier().value_or(QStringLiteral("Rudodor")) +
           QStringLiteral("/Wallpaper Surfaces/") + version;
}

const QString& SurfaceCache::version()
{
    static const QString value = versionOf(Bundle::main());
    return value;
}

const QString& SurfaceCache::folder()
{
    static const QString value =
        folderIn(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation), Bundle::main(), version());
    return value;
}

QString SurfaceCache::file(const QString& key)
{
    // Hashing gives a name of 64 hex digits whatever the key holds, so slashes or great length in
    // a key cannot upset the path.
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
    return folder() + QLatin1Char('/') + QString::fromLatin1(digest) + QStringLiteral(".jpg");
}

QStringList& SurfaceCache::keptKeys()
{
    // Callers get the one list in memory, without a lock. Changing it does not touch the index on
    // disk; that takes save or writeIndex.
    static QStringList keys = loadIndex();
    return keys;
}

std::optional<QImage> SurfaceCache::image(const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
    // Through the deck's own decoder, as the page's answers are: its pixel cap holds for what comes
    // back from disk too, and the image comes ready to draw.
    return decodeImage(in.readAll());
}

void SurfaceCache::prepare()
{
    const QFileInfo here(folder());
    // A folder that exists means this version was set up before, so the clearing below is done
    // only when a version's folder is first made.
    if (here.exists()) return;
    QDir parent = here.dir();
    for (const QFileInfo& entry : parent.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.fileName() == here.fileName()) continue;
        // A link is removed as a plain file, so the folder it points to keeps its contents.
        if (entry.isDir() && !entry.isSymLink()) {
            QDir(entry.filePath()).removeRecursively();
        } else {
            QFile::remove(entry.filePath());
        }
    }
    Xdg::makePrivateFolder(here.filePath());
}

void SurfaceCache::save(const QStringList& keys)
{
    // The old list is gone through before it is replaced, as it alone tells which files are no
    // longer wanted.
    for (const QString& old : keptKeys()) {
        if (!keys.contains(old)) QFile::remove(file(old));
    }
    keptKeys() = keys;
    writeIndex(keys);
}

void FullScreenDeck::cachedSurface(const QString& key, QObject* context, std::function<void(std::optional<QImage>)> done)
{
    const QString path = SurfaceCache::file(key);
    // The pointer travels through the worker but is tested on the main thread, just before done
    // would run. When the context is gone, the index is still corrected and done is not called.
    QPointer<QObject> owner(context);
    QThreadPool::globalInstance()->start([path, key, owner, done = std::move(done)]() mutable {
        std::optional<QImage> found = SurfaceCache::image(path);
        onMainThread([found = std::move(found), key, owner, done = std::move(done)] {
            if (!found) {
                // The file is left where it is: it goes with its version or is overwritten by a new store.
                SurfaceCache::keptKeys().removeAll(key);
                writeIndex(SurfaceCache::keptKeys());
            }
            if (owner) done(found);
        });
    });
}

void FullScreenDeck::storeSurface(const QByteArray& data, const QString& key)
{
    const QString path = SurfaceCache::file(key);
    QThreadPool::globalInstance()->start([data, key, path] {
        SurfaceCache::prepare();
        // After a failed write the list stays as it was, so the index gains no key without a file.
        if (!AtomicFile::write(path, data)) return;
        onMainThread([key] {
            QStringList keys = SurfaceCache::keptKeys();
            // The key moves to the end even if it was listed already. With a to f kept, storing g
            // makes seven, the cut drops a, and save deletes its file; storing b again gives a, c,
            // d, e, f, b and drops nothing. Reading moves no key, so the order is that of storing,
            // not of use.
            keys.removeAll(key);
            keys << key;
            if (keys.size() > surfacesKept) keys = keys.mid(keys.size() - surfacesKept);
            SurfaceCache::save(keys);
        });
    });
}

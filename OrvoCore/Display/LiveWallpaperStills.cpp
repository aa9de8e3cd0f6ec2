/*
 * Tracks which of the user's desktop pictures a wallpaper still hides, so that picture can be put
 * back later. The covered function files the picture in the caller's map and returns its key,
 * stillName puts that key in front of the painted still's hash, and putBack reads it from the file
 * name again. The map changes only in memory, so saveOriginals has to follow for a new entry to
 * last. Cleaning up runs separately: stillFiles lists the folder, stillsToDelete picks names from
 * that listing without touching the disk, and deleteStills removes them.
 */
#include "Display/LiveWallpaperStills.h"

#include "Display/LiveWallpaperLooks.h"
#include "UserDefaults.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>

#include <algorithm>

namespace LiveWallpaper {

namespace {

constexpr TimeInterval goneDisplayAge = 2592000;  // 30 days
const QString jpg = QStringLiteral(".jpg");

QString standardizedPath(const QUrl& url)
{
    // cleanPath folds "." and ".." by text alone, so the prefix and marker tests below compare
    // plain paths; symbolic links are not followed.
    return QDir::cleanPath(url.isLocalFile() ? url.toLocalFile() : url.path());
}

// The last non-empty "-"-separated piece of a still's name without ".jpg": which painting it shows.
QString paintingKey(const QString& name)
{
    // The 4 is the length of ".jpg", so the caller must have checked the ending. "A-9f.jpg" and
    // its linked copy "A-77-9f.jpg" both give "9f", which is what puts them in one group in
    // stillsToDelete.
    const QStringList pieces = name.left(name.size() - 4).split(QLatin1Char('-'), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.last();
}

bool isPlainName(const QString& name)
{
    // QDir::remove takes its argument as a path relative to the folder, so "../a.jpg" would name a
    // file one level up; the slash test rejects it.
    return !name.isEmpty() && name != QLatin1StringView(".") && name != QLatin1StringView("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

}  // namespace

json::Result<Picture> Picture::fromJson(const QJsonValue& value, const QString& path)
{
    auto r = json::ObjectReader::of(value, path);
    Picture p;
    p.url = QUrl(r.required<QString>(QStringLiteral("url")));
    p.scaling = r.optional<qint64>(QStringLiteral("scaling"));
    p.clipping = r.optional<bool>(QStringLiteral("clipping"));
    p.fill = r.optional<std::vector<double>>(QStringLiteral("fill"));
    return r.finish(std::move(p));
}

json::Result<QJsonObject> Picture::toJson() const
{
    return json::ObjectWriter()
        .set(QStringLiteral("url"), url.toString(QUrl::FullyEncoded))
        .set(QStringLiteral("scaling"), scaling)
        .set(QStringLiteral("clipping"), clipping)
        .set(QStringLiteral("fill"), fill)
        .result();
}

Originals originals(const UserDefaults& in)
{
    const auto data = in.dataForKey(originalsKey());
    if (!data) return {};
    return json::decodeDocument<Originals>(*data).value_or(Originals());
}

std::expected<void, QString> saveOriginals(const Originals& originals, UserDefaults& in)
{
    const auto bytes = json::encodeDocument(originals);
    // A failed encoding returns before the store is written, so the originals filed earlier stay
    // as they were.
    if (!bytes) return std::unexpected(bytes.error().describe());
    return in.set(*bytes, originalsKey());
}

bool filesExactly(const Picture& picture)
{
    // The key is arbitrary. Whole maps are compared, so a change in the address, an option or a
    // single fill value makes the answer false.
    const Originals one{{QStringLiteral("display"), picture}};
    const auto bytes = json::encodeDocument(one);
    if (!bytes) return false;
    const auto back = json::decodeDocument<Originals>(*bytes);
    return back && *back == one;
}

QString stableHash(const QString& text)
{
    quint64 hash = 0xcbf29ce484222325ULL;
    for (const char byte : text.toUtf8()) {
        // The cast keeps bytes above 0x7f from being sign-extended, which would flip the upper
        // bits of the hash where char is signed. The multiplication wraps modulo 2^64 by design of
        // the algorithm.
        hash ^= quint8(byte);
        hash *= 0x100000001b3ULL;
    }
    return QString::number(hash, 16);
}

QString pictureKey(const Picture& picture)
{
    // A JSON object's members are kept sorted by key, so the compact text is already in sorted order.
    const auto object = picture.toJson();
    if (!object) return stableHash(QString());
    return stableHash(QString::fromUtf8(QJsonDocument(*object).toJson(QJsonDocument::Compact)));
}

bool isManagedBySystem(const QUrl& url)
{
    const QString path = standardizedPath(url);
    // Each marker may stand anywhere in the path, with case respected. The last one has no closing
    // slash, so container names that merely begin with it match too.
    for (const char* marker : {"/com.apple.idleassetsd/", ".photoslibrary/", "/Application Support/com.apple.wallpaper/",
                               "/Containers/com.apple.wallpaper"})
        if (path.contains(QLatin1StringView(marker))) return true;
    return false;
}

bool isStill(const QUrl& url, const QString& folder)
{
    // The added slash keeps a sibling folder out: for "/a/stills", the file "/a/stills2/x.jpg"
    // does not match.
    return standardizedPath(url).startsWith(QDir::cleanPath(folder) + QLatin1Char('/'));
}

QString stillFile(const QString& display, const QString& build, const QString& key)
{
    // The build is part of the hashed text, so the same key under another build leads to another
    // file name.
    return display + QLatin1Char('-') + stableHash(build + QLatin1Char(' ') + key) + jpg;
}

QString stillName(const QString& painted, const QString& display, const QString& covering)
{
    // Swaps the leading display identifier for the covering key: painted "A-9f.jpg" for display
    // "A" with covering "A-77" becomes "A-77-9f.jpg".
    return covering + painted.mid(display.size());
}

std::optional<QString> coveringKey(const QUrl& of, const QString& display)
{
    const QString name = QFileInfo(of.path()).fileName();
    const QString prefix = display + QLatin1Char('-');
    if (!name.startsWith(prefix) || !name.endsWith(jpg) || name.size() < prefix.size() + jpg.size()) return std::nullopt;
    const QStringList pieces =
        name.mid(prefix.size(), name.size() - prefix.size() - jpg.size()).split(QLatin1Char('-'), Qt::SkipEmptyParts);
    // After the prefix, "A-77-9f.jpg" leaves "77" and "9f", so the key is "A-77"; "A-9f.jpg"
    // leaves one piece and gives just "A".
    if (pieces.size() == 2) return prefix + pieces.first();
    return display;
}

QString covered(const QString& display, const std::optional<Picture>& shown, const StillTest& isStill,
                Originals& originals)
{
    if (shown && !isStill(shown->url)) {
        // The picture is filed twice: the picture's own key stays valid for stills already linked
        // to it, while the display's entry is overwritten by each newer original.
        const QString key = display + QLatin1Char('-') + pictureKey(*shown);
        originals[key] = *shown;
        originals[display] = *shown;
        return key;
    }
    if (shown) {
        // A linked still already names its original, so that key is kept and the map is left
        // alone. A painted still yields the bare display and falls through to the latest original.
        const auto key = coveringKey(shown->url, display);
        if (key && *key != display) return *key;
    }
    if (const auto latest = originals.find(display); latest != originals.end()) {
        const Picture picture = latest->second;
        const QString key = display + QLatin1Char('-') + pictureKey(picture);
        // Filing the latest original under its own key lets a still linked now still find it after
        // the display's entry has moved on.
        originals[key] = picture;
        return key;
    }
    return display + QStringLiteral("-none");
}

std::optional<Picture> putBack(const std::optional<QUrl>& shown, const QString& display, const StillTest& isStill,
                               const Originals& originals)
{
    if (!shown || !isStill(*shown)) return std::nullopt;
    // The still's name says what it covers (all of it before the painting's piece), also where it was
    // painted for another display, as on a desktop that shows one picture on every display.
    const QString name = QFileInfo(shown->path()).fileName();
    // Cutting at the last "-" turns "B-77-9f.jpg" into "B-77", which is looked up as it stands
    // even when the display asked about is "A". If that key is not filed, as with "A-none", the
    // display's latest original is used.
    if (const qsizetype cut = name.lastIndexOf(QLatin1Char('-')); cut > 0 && name.endsWith(jpg))
        if (const auto it = originals.find(name.left(cut)); it != originals.end()) return it->second;
    if (const auto it = originals.find(display); it != originals.end()) return it->second;
    return std::nullopt;
}

std::vector<StillFileEntry> stillFiles(const QString& folder)
{
    std::vector<StillFileEntry> out;
    // Without the Subdirectories flag only the folder itself is read. The iterator promises no
    // order, so callers must not rely on one.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        out.push_back({info.fileName(), Date::fromQDateTime(info.lastModified())});
    }
    return out;
}

QStringList stillsToDelete(const std::vector<StillFileEntry>& files, const QSet<QString>& connected, Date now, int keep)
{
    struct Group {
        QString display;
        QString painting;
        QStringList names;
        Date newest = Date::distantPast();
    };
    QStringList gone;
    std::vector<Group> groups;
    QStringList displays;  // in the order first met, so the result does not depend on hashing

    for (const StillFileEntry& file : files) {
        if (!file.name.endsWith(jpg)) continue;
        const auto display = std::find_if(connected.begin(), connected.end(), [&](const QString& d) {
            return file.name.startsWith(d + QLatin1Char('-'));
        });
        if (display == connected.end()) {
            // With no connected display matching, only the file's age counts; at exactly 30 days
            // it is still kept.
            if (now - file.modified > goneDisplayAge) gone.append(file.name);
            continue;
        }
        const QString painting = paintingKey(file.name);
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const Group& g) { return g.display == *display && g.painting == painting; });
        if (group == groups.end()) {
            groups.push_back({*display, painting, {}, Date::distantPast()});
            // push_back may reallocate the vector, so the iterator has to be taken afresh.
            group = groups.end() - 1;
            if (!displays.contains(*display)) displays.append(*display);
        }
        group->names.append(file.name);
        // A group is as young as its newest file, so a fresh linked copy keeps an old painted
        // still alive.
        group->newest = std::max(group->newest, file.modified);
    }

    QStringList old;
    for (const QString& display : displays) {
        // Pointers into groups hold because nothing is added to it after the first loop.
        std::vector<const Group*> mine;
        for (const Group& g : groups)
            if (g.display == display) mine.push_back(&g);
        std::stable_sort(mine.begin(), mine.end(), [](const Group* a, const Group* b) { return a->newest > b->newest; });
        // With keep 2 and three paintings, only the names of the third, oldest group are added; a
        // keep of 0 or less drops every group.
        for (size_t i = size_t(std::max(keep, 0)); i < mine.size(); ++i) old.append(mine[i]->names);
    }
    return gone + old;
}

void deleteStills(const QString& folder, const QStringList& names)
{
    QDir dir(folder);
    // The result of remove is ignored, so a file that is already gone does not stop the rest.
    for (const QString& name : names)
        if (isPlainName(name)) dir.remove(name);
}

}  // namespace LiveWallpaper

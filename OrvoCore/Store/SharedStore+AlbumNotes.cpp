// The album-notes cache "album-notes.json" and the singles cache "singles.json": JSON arrays,
// oldest first, whose bad elements are skipped one by one.

#include "Store/SharedStore.h"

#include "Store/StoreFiles.h"
#include "Notes/AlbumNotes.h"
#include "Notes/Singles.h"

#include <algorithm>

namespace {

// The oldest-first order is what the rest relies on: writers append at the end, readers search
// from the end, and trimming drops entries from the front.
const QString notesFileName = QStringLiteral("album-notes.json");
const QString singlesFileName = QStringLiteral("singles.json");
constexpr size_t notesLimit = 200;

// The decodable elements of a JSON array file; a missing, unreadable or non-array file is empty.
template <class T>
std::vector<T> readList(const QString& path)
{
    // A cache that can't be read, parsed or taken as an array counts as empty, so lookups find
    // nothing and the next cache write starts a new file.
    const auto bytes = storefiles::readAll(path);
    if (!bytes) return {};
    const auto parsed = json::parse(*bytes);
    if (!parsed || !parsed->isArray()) return {};
    std::vector<T> list;
    for (const QJsonValue& element : parsed->toArray())
        if (auto decoded = json::decode<T>(element)) list.push_back(std::move(*decoded));
    return list;
}

// Drops entries from the front until `limit` remain: 201 notes with a limit of 200 lose the first
// one. The size check must come first, because on a shorter list `end() - limit` would point
// before the beginning.
template <class T>
void keepNewest(std::vector<T>& list, size_t limit)
{
    if (list.size() > limit) list.erase(list.begin(), list.end() - std::ptrdiff_t(limit));
}

}  // namespace

std::optional<AlbumNotes> SharedStore::cachedAlbumNotes(const QString& artist, const QString& album) const
{
    const auto list = readList<AlbumNotes>(fileURL(notesFileName));
    // The search runs backwards, so the newest entry wins should the file hold several for the
    // same album.
    const auto found = std::find_if(list.rbegin(), list.rend(), [&](const AlbumNotes& n) { return n.matches(artist, album); });
    if (found == list.rend()) return std::nullopt;
    return *found;
}

// Finds notes when the title is known but the album isn't. The newest notes by the artist that
// list the title win; if none list it, the artist's newest notes are returned anyway, so a result
// doesn't prove that the title is on that album. Both comparisons ignore case.
std::optional<AlbumNotes> SharedStore::cachedAlbumNotesByTitle(const QString& artist, const QString& title) const
{
    std::vector<AlbumNotes> byArtist;
    for (auto& notes : readList<AlbumNotes>(fileURL(notesFileName)))
        if (notes.artist.compare(artist, Qt::CaseInsensitive) == 0) byArtist.push_back(std::move(notes));
    if (byArtist.empty()) return std::nullopt;
    const auto withTitle = std::find_if(byArtist.rbegin(), byArtist.rend(), [&](const AlbumNotes& n) {
        return std::any_of(n.tracks.begin(), n.tracks.end(),
                           [&](const QString& t) { return t.compare(title, Qt::CaseInsensitive) == 0; });
    });
    return withTitle != byArtist.rend() ? *withTitle : byArtist.back();
}

std::expected<void, QString> SharedStore::cacheAlbumNotes(const AlbumNotes& notes) const
{
    auto list = readList<AlbumNotes>(fileURL(notesFileName));
    // Removing the old entry before appending keeps one per album and also renews its place: notes
    // cached again become the newest and are trimmed last.
    std::erase_if(list, [&](const AlbumNotes& n) { return n.matches(notes.artist, notes.album); });
    list.push_back(notes);
    keepNewest(list, notesLimit);
    return storefiles::writeDocument(fileURL(notesFileName), list);
}

// An empty result means that no answer is stored for the track, which differs from a stored
// `false`.
std::optional<bool> SharedStore::cachedSingle(const QString& trackID) const
{
    const auto list = readList<Singles::CachedAnswer>(fileURL(singlesFileName));
    const auto found = std::find_if(list.rbegin(), list.rend(), [&](const auto& a) { return a.trackID == trackID; });
    if (found == list.rend()) return std::nullopt;
    return found->isSingle;
}

std::expected<void, QString> SharedStore::cacheSingle(bool isSingle, const QString& trackID) const
{
    auto list = readList<Singles::CachedAnswer>(fileURL(singlesFileName));
    // As with the notes, an earlier answer for the track is replaced and the new one goes to the
    // end.
    std::erase_if(list, [&](const auto& a) { return a.trackID == trackID; });
    list.push_back(Singles::CachedAnswer{trackID, isSingle});
    keepNewest(list, size_t(Singles::cacheSize));
    return storefiles::writeDocument(fileURL(singlesFileName), list);
}

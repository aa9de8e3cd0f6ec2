/*
 * Compares, formats and stores an album's notes. Titles are compared through matchKey, which
 * strips what stores add to a name: row uses it for songs after beforeDash has cut the suffix, and
 * matches uses it for albums. fromJson and toJson must name the same keys, or stored notes would
 * not read back.
 */
#include "Notes/AlbumNotes.h"

#include <QStringList>

namespace {

bool isSpaceSeparator(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

QString beforeDash(const QString& s)
{
    const qsizetype at = s.indexOf(QStringLiteral(" - "));
    return at < 0 ? s : s.left(at);
}

}  // namespace

QString trimmingSpaces(const QString& text)
{
    qsizetype first = 0, last = text.size();
    while (first < last && isSpaceSeparator(text.at(first))) ++first;
    while (last > first && isSpaceSeparator(text.at(last - 1))) --last;
    return text.mid(first, last - first);
}

std::optional<QString> AlbumNotes::yearAndLabel() const
{
    QStringList parts;
    if (year) parts.append(*year);
    if (label) parts.append(*label);
    if (parts.isEmpty()) return std::nullopt;
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString AlbumNotes::side(std::int64_t ofTrack, std::int64_t of)
{
    // With 9 tracks the limit is (9 + 1) / 2 = 5, so track 5 is on side A and track 6 on side B.
    return ofTrack > (of + 1) / 2 ? QStringLiteral("B") : QStringLiteral("A");
}

std::optional<int> AlbumNotes::row(const QString& ofTitle, std::optional<std::int64_t> trackNumber) const
{
    if (!ofTitle.isEmpty()) {
        // "Song - Live" and "Song - 2011 Remaster" both reduce to "song", and the first such row
        // wins. With no match a track number of 3 gives row 2, and one outside the list gives
        // nothing.
        const QString wanted = matchKey(beforeDash(ofTitle));
        for (size_t i = 0; i < tracks.size(); ++i)
            if (matchKey(beforeDash(tracks[i])) == wanted) return int(i);
    }
    if (!trackNumber || *trackNumber < 1 || *trackNumber > std::int64_t(tracks.size())) return std::nullopt;
    return int(*trackNumber - 1);
}

bool AlbumNotes::matches(const QString& otherArtist, const QString& otherAlbum) const
{
    return artist.compare(otherArtist, Qt::CaseInsensitive) == 0 && matchKey(album) == matchKey(otherAlbum);
}

QString AlbumNotes::matchKey(const QString& text)
{
    QString key = text.toLower();
    for (const QLatin1StringView ending : {QLatin1StringView(" - single"), QLatin1StringView(" - ep")})
        if (key.endsWith(ending)) key.chop(ending.size());
    qsizetype bracket = -1;
    for (qsizetype i = 0; i < key.size(); ++i)
        if (key.at(i) == QLatin1Char('(') || key.at(i) == QLatin1Char('[')) {
            bracket = i;
            break;
        }
    // A bracket at the very start stays, or a title such as "(Untitled)" would shrink to an empty
    // key. "Blue (Deluxe) - EP" first loses its ending, then its tail, and gives "blue".
    if (bracket > 0) key.truncate(bracket);
    return trimmingSpaces(key);
}

json::Result<AlbumNotes> AlbumNotes::fromJson(const QJsonValue& value, const QString& path)
{
    auto in = json::ObjectReader::of(value, path);
    AlbumNotes notes;
    notes.artist = in.required<QString>("artist");
    notes.album = in.required<QString>("album");
    notes.year = in.optional<QString>("year");
    notes.label = in.optional<QString>("label");
    notes.tracks = in.required<std::vector<QString>>("tracks");
    notes.lengths = in.optional<std::vector<double>>("lengths");
    return in.finish(std::move(notes));
}

json::Result<QJsonObject> AlbumNotes::toJson() const
{
    json::ObjectWriter out;
    out.set("artist", artist).set("album", album).set("year", year).set("label", label).set("tracks", tracks);
    out.set("lengths", lengths);
    return out.result();
}

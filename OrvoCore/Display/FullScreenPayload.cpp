/*
 * Gathers player state, album notes and wallpaper settings into one value and turns that value
 * into JSON and a script call. The constructor makes the choices: song fields are filled only when
 * there is a track ID, the scene is resolved, and custom settings are kept only where they apply.
 * updateScript() builds on encoded(), which builds on toJson(), and a failure there comes out as
 * text in place of a script. fromJson() reads the same members back without applying the
 * constructor's rules.
 */
#include "Display/FullScreenPayload.h"

#include "Display/HexColor.h"
#include "Display/LiveWallpaperLooks.h"

#include <QJsonDocument>

#include <algorithm>

namespace {

bool takesCustom(const QString& scene)
{
    return scene.startsWith(QStringLiteral("lamplight-")) || scene.startsWith(QStringLiteral("picture-")) ||
           scene.startsWith(QStringLiteral("sunpatch-"));
}

bool isLookInCatalogue(const QString& scene)
{
    const auto& all = LiveWallpaper::allLooks();
    return std::any_of(all.begin(), all.end(), [&](const LiveWallpaper::Look& l) { return l.id == scene; });
}

QString resolvedScene(const QString& scene)
{
    // The catalogue is asked before the full-screen scenes, so an id present in both is resolved
    // by LiveWallpaper::look(). A name found in neither becomes the default scene.
    if (isLookInCatalogue(scene)) return LiveWallpaper::look(scene);
    if (FullScreenPayload::scenes().contains(scene)) return scene;
    return FullScreenPayload::defaultScene();
}

// Optional members that the page expects to find as null when absent.
template <class T>
void setOrNull(json::ObjectWriter& writer, QJsonObject& nulls, const QString& key, const std::optional<T>& value)
{
    // Absent values are collected apart from the writer and merged by toJson() once the writer has
    // produced its object.
    if (value) writer.set(key, *value);
    else nulls.insert(key, QJsonValue::Null);
}

}  // namespace

FullScreenPayload::FullScreenPayload(const PlayerState& state, const std::optional<AlbumNotes>& notes,
                                     const std::vector<ArtworkColor>& colors, std::optional<QString> artwork,
                                     std::optional<QString> artworkID, const QString& scene, bool reduceMotion,
                                     double spinPeriod, std::optional<LiveWallpaper::Insets> insets,
                                     std::optional<LiveWallpaper::Custom> custom)
{
    // Without a track ID the song members keep their defaults, `nothingPlaying` = true among them,
    // even if the state still holds a title.
    if (state.trackID) {
        title = state.title;
        artist = state.artist;
        album = state.album;
        nothingPlaying = false;
        isPlaying = state.isPlaying;

        // The player's own number stands only when the notes are absent or have no matching row.
        trackNumber = state.trackNumber;
        if (notes) {
            if (const auto row = notes->row(state.title, state.trackNumber)) {
                // Rows count from 0 and track numbers from 1: row 0 becomes track 1. The side is
                // worked out from that number and the track count.
                trackNumber = *row + 1;
                side = AlbumNotes::side(*row + 1, std::int64_t(notes->tracks.size()));
            }
            year = notes->year;
            tracks = notes->tracks;
            // A list of another size would pair lengths with the wrong tracks, so it is dropped
            // and `trackLengths` stays empty.
            if (notes->lengths && notes->lengths->size() == tracks.size()) trackLengths = *notes->lengths;
        }

        if (state.progress) {
            position = state.progress->position;
            // A duration of zero is left absent, while the position is still sent.
            if (state.progress->duration > 0) duration = state.progress->duration;
            positionAt = state.progress->date.timeIntervalSince1970();
        }

        // The parameters hide members of the same name; without `this->` the move would assign the
        // parameter to itself.
        this->artwork = std::move(artwork);
        this->artworkID = std::move(artworkID);
        for (const ArtworkColor& c : colors) this->colors.push_back(hexColor(c.red, c.green, c.blue));
    }

    // Resolved first because the custom check below tests the final scene, not the name passed in.
    this->scene = resolvedScene(scene);
    this->reduceMotion = reduceMotion;
    this->spinPeriod = spinPeriod;
    this->insets = insets;
    // Default settings are stored as absent, so such a payload compares equal to one built with no
    // custom settings and causes no extra send.
    if (custom && !custom->isDefault() && takesCustom(this->scene) && LiveWallpaper::ids().contains(this->scene))
        this->custom = std::move(custom);
}

const std::vector<std::pair<QString, QString>>& FullScreenPayload::sceneNames()
{
    static const std::vector<std::pair<QString, QString>> names{
        {"colorfield", "Color Field"}, {"colorwhole", "Color Field, whole record"},
        {"plinth", "The Plinth"},      {"liner", "Liner Notes"},
        {"afterhours", "After Hours"}, {"console", "Hi-Fi Console"},
        {"groove", "In the Groove"},   {"diagram", "Diagram"},
        {"window", "Window Light"},
    };
    return names;
}

const QSet<QString>& FullScreenPayload::scenes()
{
    // Derived from sceneNames() once, so the two cannot disagree. The set serves lookups only; it
    // does not keep the pickers' order.
    static const QSet<QString> ids = [] {
        QSet<QString> out;
        for (const auto& [id, name] : sceneNames()) out.insert(id);
        return out;
    }();
    return ids;
}

QString FullScreenPayload::errorKind(const QVariant& kind)
{
    static const QSet<QString> known{"Error",         "TypeError",         "RangeError",       "ReferenceError",
                                     "SyntaxError",   "EvalError",         "URIError",         "AggregateError",
                                     "DOMException",  "InvalidStateError", "NotSupportedError", "SecurityError"};
    // The type is checked first because toString() would also convert numbers and other values.
    // The name must match exactly, including case.
    if (kind.typeId() == QMetaType::QString && known.contains(kind.toString())) return kind.toString();
    return QStringLiteral("Error");
}

QString FullScreenPayload::windowLight(double hour)
{
    // Each range includes its start and excludes its end. 19.25 is 19:15, so 19:14 is still golden
    // and 19:15 is dusk. Hours from 21 up to 6, and values outside the day, fall through to night.
    if (hour >= 6 && hour < 10) return QStringLiteral("morning");
    if (hour >= 10 && hour < 16) return QStringLiteral("midday");
    if (hour >= 16 && hour < 19.25) return QStringLiteral("golden");
    if (hour >= 19.25 && hour < 21) return QStringLiteral("dusk");
    return QStringLiteral("night");
}

json::Result<QJsonObject> FullScreenPayload::toJson() const
{
    json::ObjectWriter w;
    QJsonObject nulls;
    w.set(QStringLiteral("title"), title).set(QStringLiteral("artist"), artist);
    setOrNull(w, nulls, QStringLiteral("album"), album);
    setOrNull(w, nulls, QStringLiteral("trackNumber"), trackNumber);
    setOrNull(w, nulls, QStringLiteral("side"), side);
    setOrNull(w, nulls, QStringLiteral("year"), year);
    w.set(QStringLiteral("tracks"), tracks).set(QStringLiteral("trackLengths"), trackLengths);
    w.set(QStringLiteral("isPlaying"), isPlaying);
    setOrNull(w, nulls, QStringLiteral("position"), position);
    setOrNull(w, nulls, QStringLiteral("duration"), duration);
    setOrNull(w, nulls, QStringLiteral("positionAt"), positionAt);
    setOrNull(w, nulls, QStringLiteral("artwork"), artwork);
    setOrNull(w, nulls, QStringLiteral("artworkID"), artworkID);
    w.set(QStringLiteral("colors"), colors).set(QStringLiteral("nothingPlaying"), nothingPlaying);
    w.set(QStringLiteral("scene"), scene).set(QStringLiteral("reduceMotion"), reduceMotion);
    w.set(QStringLiteral("spinPeriod"), spinPeriod);
    setOrNull(w, nulls, QStringLiteral("insets"), insets);
    // Goes straight to the writer, bypassing setOrNull(), so an absent value does not become null.
    w.set(QStringLiteral("custom"), custom);

    auto object = w.result();
    // A failed result holds no object, so it has to be returned before the nulls are inserted.
    if (!object) return object;
    // setOrNull() puts each key either in the writer or in `nulls`, so these inserts overwrite
    // nothing.
    for (auto it = nulls.begin(); it != nulls.end(); ++it) object->insert(it.key(), it.value());
    return object;
}

json::Result<FullScreenPayload> FullScreenPayload::fromJson(const QJsonValue& value, const QString& path)
{
    auto r = json::ObjectReader::of(value, path);
    FullScreenPayload p;
    p.title = r.required<QString>(QStringLiteral("title"));
    p.artist = r.required<QString>(QStringLiteral("artist"));
    p.album = r.optional<QString>(QStringLiteral("album"));
    p.trackNumber = r.optional<qint64>(QStringLiteral("trackNumber"));
    p.side = r.optional<QString>(QStringLiteral("side"));
    p.year = r.optional<QString>(QStringLiteral("year"));
    p.tracks = r.required<std::vector<QString>>(QStringLiteral("tracks"));
    p.trackLengths = r.required<std::vector<double>>(QStringLiteral("trackLengths"));
    p.isPlaying = r.required<bool>(QStringLiteral("isPlaying"));
    p.position = r.optional<double>(QStringLiteral("position"));
    p.duration = r.optional<double>(QStringLiteral("duration"));
    p.positionAt = r.optional<double>(QStringLiteral("positionAt"));
    p.artwork = r.optional<QString>(QStringLiteral("artwork"));
    p.artworkID = r.optional<QString>(QStringLiteral("artworkID"));
    p.colors = r.required<std::vector<QString>>(QStringLiteral("colors"));
    p.nothingPlaying = r.required<bool>(QStringLiteral("nothingPlaying"));
    // Taken as read: a name that is not a known scene is kept here, whereas the constructor would
    // replace it.
    p.scene = r.required<QString>(QStringLiteral("scene"));
    p.reduceMotion = r.required<bool>(QStringLiteral("reduceMotion"));
    p.spinPeriod = r.required<double>(QStringLiteral("spinPeriod"));
    p.insets = r.optional<LiveWallpaper::Insets>(QStringLiteral("insets"));
    p.custom = r.optional<LiveWallpaper::Custom>(QStringLiteral("custom"));
    // The fields are read without separate checks; finish() settles whether the caller gets the
    // payload or an error.
    return r.finish(std::move(p));
}

std::expected<QByteArray, QString> FullScreenPayload::encoded() const
{
    const auto object = toJson();
    if (!object) return std::unexpected(object.error().describe());
    return QJsonDocument(*object).toJson(QJsonDocument::Compact);
}

std::expected<QString, QString> FullScreenPayload::updateScript() const
{
    const auto text = encoded();
    if (!text) return std::unexpected(text.error());
    // The JSON object stands directly as the call's argument, with no quoting or parsing step. Qt
    // writes JSON as UTF-8, hence fromUtf8() to keep titles outside ASCII intact.
    return QStringLiteral("Rudodor.update(") + QString::fromUtf8(*text) + QLatin1Char(')');
}

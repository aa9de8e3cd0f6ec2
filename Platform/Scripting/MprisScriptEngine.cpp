/*
 * Runs media-control scripts by turning each into reads of and calls to the MPRIS players on the
 * session bus. The vocabulary given at construction parses a source text once into a request; each
 * run then resolves the target, opens a bus view, lists the matching bus names and branches on the
 * kind of request. Queries, presses and position changes go to the first match, while tab requests
 * treat a browser's player as the page it plays and answer in the page's own formats. Failures
 * travel as values through std::expected, and a missing value counts as success. A compiled script
 * refers back to its engine, so the engine must outlive it.
 */
#include "MprisScriptEngine.h"

#include "AppleScriptText.h"
#include "BrowserSessions.h"
#include "Logger.h"

#include <QCryptographicHash>
#include <QDBusObjectPath>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

#include <cmath>

namespace {

// The logger is built at the first call, once even when threads race for it, so it does not depend
// on the order in which other globals are built.
const Logger& logger()
{
    static const Logger log("scripting");
    return log;
}

using Property = ScriptRequest::Property;
using Outcome = std::expected<ScriptValue, ScriptError>;

// An error without a number. The number carries meaning here: moveTo tries a second way only after
// an error that has none, and isGone never matches one.
ScriptError plainFailure(const QString& message) { return ScriptError{std::nullopt, message}; }

// The added dot makes a match end where an element of the name ends: the prefix "a.vlc" matches
// "a.vlc" and "a.vlc.instance42" but not "a.vlcplus".
bool hasBusPrefix(const QString& name, const QString& prefix)
{
    return name == prefix || name.startsWith(prefix + QLatin1Char('.'));
}

bool matchesAny(const QString& name, const QStringList& prefixes)
{
    for (const QString& p : prefixes)
        if (hasBusPrefix(name, p)) return true;
    return false;
}

// Without Metadata this is an empty map, so lookups in it give invalid values and callers need no
// check of their own.
QVariantMap metadataOf(const QVariantMap& properties) { return properties.value(QStringLiteral("Metadata")).toMap(); }

// Object paths and lists need their own cases because QVariant's toString gives an empty text for
// a path and for a list of several entries. Two artists "A" and "B" become "A, B". An invalid
// value gives an empty text, which callers test for instead of validity.
QString text(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>()) return value.value<QDBusObjectPath>().path();
    if (value.metaType() == QMetaType::fromType<QStringList>()) return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

// Keeps "no number" apart from zero: an absent or unconvertible value gives nothing, while 0 stays
// 0. A number sent as text, such as "215", is accepted too.
std::optional<qint64> integer(const QVariant& value)
{
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    if (!value.isValid() || !ok) return std::nullopt;
    return n;
}

// Spotify names its tracks by object paths ("/com/spotify/track/ID") or web addresses
// ("https://open.spotify.com/track/ID"); its scripting names them "spotify:track:ID".
QString spotifyURI(const QVariantMap& metadata)
{
    const QString id = text(metadata.value(QStringLiteral("mpris:trackid")));
    if (id.startsWith(QLatin1StringView("spotify:"))) return id;
    static const QString pathPrefix = QStringLiteral("/com/spotify/");
    if (id.startsWith(pathPrefix)) {
        // "/com/spotify/track/ID" leaves "track/ID" after the prefix, and its parts are joined to
        // "spotify:track:ID". With fewer than two parts there is no kind and identifier to join,
        // so the web address is tried next.
        const QStringList parts = id.mid(pathPrefix.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (parts.size() >= 2) return QStringLiteral("spotify:") + parts.join(QLatin1Char(':'));
    }
    const QUrl url(text(metadata.value(QStringLiteral("xesam:url"))));
    if (url.host() == QLatin1StringView("open.spotify.com")) {
        // Only the path is split, so a query after the identifier, as in "/track/ID?si=x", does
        // not get into the result.
        const QStringList parts = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (parts.size() >= 2) return QStringLiteral("spotify:") + parts.join(QLatin1Char(':'));
    }
    // Neither form applied: the player's own identifier is passed on unchanged. It may be empty,
    // which propertyValue turns into a missing value.
    return id;
}

// For properties whose absence is an error that ends the query. Metadata entries do not go through
// here, since a track may well lack an album or a cover.
std::expected<QVariant, ScriptError> required(const QVariantMap& properties, const char* key)
{
    const QVariant v = properties.value(QLatin1StringView(key));
    if (!v.isValid()) return std::unexpected(plainFailure(QStringLiteral("the player has no property ") + QLatin1StringView(key)));
    return v;
}

// The most bytes of a cover file a player names that are read.
constexpr qint64 kArtworkByteLimit = 5'000'000;

// The first 16 hexadecimal digits, 64 bits, of the SHA-256: short enough for an identifier and the
// same in every run, which Qt's seeded qHash does not promise.
QString digest(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

// Translates one property from a single reading of the player, so all items of a query describe
// the same moment. Player properties that are absent give an error, absent metadata gives a
// missing value, and desktopPlayer selects the units and the form of the identifier.
Outcome propertyValue(Property property, const QVariantMap& properties, bool desktopPlayer)
{
    const QVariantMap metadata = metadataOf(properties);
    const auto metadataText = [&](const char* key) {
        const QVariant v = metadata.value(QLatin1StringView(key));
        return v.isValid() ? ScriptValue::text(text(v)) : ScriptValue::missing();
    };
    switch (property) {
    case Property::playerState: {
        const auto status = required(properties, "PlaybackStatus");
        if (!status) return std::unexpected(status.error());
        // MPRIS writes "Playing", "Paused" and "Stopped"; the scripts get them in small letters.
        return ScriptValue::text(status->toString().toLower());
    }
    case Property::trackName: return metadataText("xesam:title");
    case Property::trackArtist: return metadataText("xesam:artist");
    case Property::trackAlbum: return metadataText("xesam:album");
    case Property::trackArtworkURL: return metadataText("mpris:artUrl");
    case Property::trackID: {
        const QString id = desktopPlayer ? MprisScriptEngine::desktopTrackID(metadata) : spotifyURI(metadata);
        return id.isEmpty() ? ScriptValue::missing() : ScriptValue::text(id);
    }
    case Property::trackNumber: {
        const auto n = integer(metadata.value(QStringLiteral("xesam:trackNumber")));
        return n ? ScriptValue::integer(*n) : ScriptValue::missing();
    }
    case Property::trackDuration: {
        const auto micros = integer(metadata.value(QStringLiteral("mpris:length")));
        if (!micros) return ScriptValue::missing();
        // Spotify's scripts count milliseconds; the desktop's music player counts seconds.
        return desktopPlayer ? ScriptValue::real(double(*micros) / 1e6) : ScriptValue::integer(*micros / 1000);
    }
    case Property::playerPosition: {
        const auto position = required(properties, "Position");
        if (!position) return std::unexpected(position.error());
        return ScriptValue::real(double(position->toLongLong()) / 1e6);
    }
    case Property::shuffling: {
        const auto shuffle = required(properties, "Shuffle");
        if (!shuffle) return std::unexpected(shuffle.error());
        return ScriptValue::boolean(shuffle->toBool());
    }
    case Property::repeating: {
        const auto loop = required(properties, "LoopStatus");
        if (!loop) return std::unexpected(loop.error());
        // Both "Track" and "Playlist" count as repeating; the boolean cannot tell them apart.
        return ScriptValue::boolean(loop->toString() != QLatin1StringView("None"));
    }
    // A desktop player has no separate stream title and no catalogue: both read as empty texts, so
    // a reading keeps its own title and no track counts as in the store.
    case Property::streamTitle:
    case Property::cloudStatus:
        if (desktopPlayer) return ScriptValue::text(QString());
        break;
    case Property::artworkData:
        if (desktopPlayer) return MprisScriptEngine::desktopArtwork(metadata, kArtworkByteLimit);
        break;
    }
    // Reached when the stream title, the cloud status or the artwork bytes are asked of a player
    // that is not the desktop one.
    return std::unexpected(plainFailure(QStringLiteral("the player does not know this property")));
}

// Moves to `micros` in the current track: by the track's object path when the player names one,
// else by a relative step from the present position.
std::expected<void, ScriptError> moveTo(const MprisBus& bus, const QString& name, const QVariantMap& properties, qint64 micros)
{
    // The variant is kept as it came, not turned into text, because its type decides the way taken
    // and SetPosition needs it as an object path. A track identifier sent as a plain string goes
    // straight to Seek.
    const QVariant track = metadataOf(properties).value(QStringLiteral("mpris:trackid"));
    if (track.metaType() == QMetaType::fromType<QDBusObjectPath>()) {
        auto moved = bus.callPlayer(name, QStringLiteral("SetPosition"), {track, QVariant::fromValue(qlonglong(micros))});
        // Success ends here, and so does an error with a number. Only an error without one, as
        // from a player that refuses the call, leads on to the relative step.
        if (moved || moved.error().number) return moved;
    }
    const auto position = required(properties, "Position");
    if (!position) return std::unexpected(position.error());
    // Seek takes an offset, not a place: from 30 s to 90 s it is 60000000, and back again it is
    // negative. It is counted from the position in the caller's reading, so that reading must be
    // recent. The qlonglong matters because the D-Bus argument is a 64-bit integer.
    return bus.callPlayer(name, QStringLiteral("Seek"), {QVariant::fromValue(qlonglong(micros - position->toLongLong()))});
}

// Sends one control and answers with a missing value on success. MPRIS has no toggle for shuffle
// or repeat, so those two read the present state first and write its opposite; if the read fails,
// nothing is written.
Outcome press(const MprisBus& bus, const QString& name, ScriptRequest::Control control)
{
    using Control = ScriptRequest::Control;
    std::expected<void, ScriptError> done;
    switch (control) {
    case Control::playPause: done = bus.callPlayer(name, QStringLiteral("PlayPause")); break;
    case Control::play: done = bus.callPlayer(name, QStringLiteral("Play")); break;
    case Control::next: done = bus.callPlayer(name, QStringLiteral("Next")); break;
    case Control::previous: done = bus.callPlayer(name, QStringLiteral("Previous")); break;
    case Control::toggleShuffle: {
        const auto shuffle = bus.property(name, MprisBus::playerInterface(), QStringLiteral("Shuffle"));
        if (!shuffle) return std::unexpected(shuffle.error());
        done = bus.setPlayerProperty(name, QStringLiteral("Shuffle"), !shuffle->toBool());
        break;
    }
    case Control::toggleRepeat: {
        const auto loop = bus.property(name, MprisBus::playerInterface(), QStringLiteral("LoopStatus"));
        if (!loop) return std::unexpected(loop.error());
        // "None" turns to "Playlist", while both "Playlist" and "Track" turn to "None". A player
        // repeating one track therefore comes back from two presses repeating the whole list.
        const bool off = loop->toString() == QLatin1StringView("None");
        done = bus.setPlayerProperty(name, QStringLiteral("LoopStatus"), off ? QStringLiteral("Playlist") : QStringLiteral("None"));
        break;
    }
    }
    if (!done) return std::unexpected(done.error());
    return ScriptValue::missing();
}

// ---- The YouTube Music tab as a browser's media session ----

struct Session {
    // The full reading is kept next to its unpacked metadata because status and position live
    // outside the metadata.
    QVariantMap properties;
    QVariantMap metadata;
    QString address;  // the page address, or the site's own when the session names none
};

// Each site field is tested for emptiness first, since every host ends with an empty text and an
// empty domain would match them all. Both sides are put in small letters because host names ignore
// case.
bool hostMatches(const QUrl& url, const ScriptRequest::Site& site)
{
    const QString host = url.host().toLower();
    return (!site.artworkDomain.isEmpty() && host.endsWith(site.artworkDomain.toLower())) ||
           (!site.thumbnailHost.isEmpty() && host == site.thumbnailHost.toLower());
}

// A session is YouTube Music's when its page address is on the site. Without a page address, its
// cover decides: one from the site's image hosts is the site's, one from any other web host is not.
// Chromium names no page and hands its covers over as files of its own, so a browser's session that
// tells nothing else is taken for the tab: that is as far as the media interface can tell.
std::optional<Session> youTubeMusicSession(const QVariantMap& properties, const ScriptRequest::Site& site)
{
    Session s{properties, metadataOf(properties), {}};
    const QString url = text(s.metadata.value(QStringLiteral("xesam:url")));
    if (!url.isEmpty()) {
        // A page address settles the matter alone: when it belongs to another site, the cover is
        // not looked at.
        if (!url.startsWith(site.address)) return std::nullopt;
        s.address = url;
        return s;
    }
    const QUrl art(text(s.metadata.value(QStringLiteral("mpris:artUrl"))));
    const QString scheme = art.scheme().toLower();
    const bool fromTheWeb = scheme == QLatin1StringView("https") || scheme == QLatin1StringView("http");
    if (fromTheWeb && !hostMatches(art, site)) return std::nullopt;
    s.address = site.address;
    return s;
}

// Tries the page address, then the cover's path, then a digest of the song, from the most to the
// least exact. The read answer and the probe both use it, so an identifier from one can be
// compared with the other's.
QString videoID(const Session& s, const ScriptRequest::Site& site)
{
    // An address ending in "watch?v=abc&list=x" gives "abc".
    const QString fromPage = QUrlQuery(QUrl(s.address)).queryItemValue(QStringLiteral("v"), QUrl::FullyDecoded);
    if (!fromPage.isEmpty()) return fromPage;
    // A video picture's path names its video: "/vi/ID/file".
    const QUrl art(text(s.metadata.value(QStringLiteral("mpris:artUrl"))));
    if (art.host().toLower() == site.thumbnailHost.toLower()) {
        const QStringList parts = art.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // "/vi/abc/file" splits into exactly three parts and gives "abc"; a path of another shape
        // falls through to the digest.
        if (parts.size() == 3 && (parts[0] == QLatin1StringView("vi") || parts[0] == QLatin1StringView("vi_webp")))
            return parts[1];
    }
    // A session that names no video: the song stands for it, so a song keeps one identifier while it
    // plays and the next one gets another, and its position and length can be matched to it.
    const QString title = text(s.metadata.value(QStringLiteral("xesam:title")));
    // Without a title nothing identifies the song, so the identifier stays empty: the read answer
    // shows it as null and the probe as an empty field.
    if (title.isEmpty()) return {};
    // The line breaks keep the fields apart, so title "ab" with artist "c" does not hash like
    // title "a" with artist "bc".
    const QString song = title + QLatin1Char('\n') + text(s.metadata.value(QStringLiteral("xesam:artist"))) + QLatin1Char('\n') +
                         text(s.metadata.value(QStringLiteral("xesam:album")));
    return QStringLiteral("song-") +
           QString::fromLatin1(QCryptographicHash::hash(song.toUtf8(), QCryptographicHash::Sha256).toHex().left(20));
}

// "Paused", "Stopped" and an absent status all count as not playing.
bool isPlaying(const Session& s) { return s.properties.value(QStringLiteral("PlaybackStatus")).toString() == QLatin1StringView("Playing"); }

// An unknown time stays nothing and does not become 0, so the answers can tell it from the start
// of a track.
std::optional<double> seconds(const QVariant& micros)
{
    const auto n = integer(micros);
    if (!n) return std::nullopt;
    return double(*n) / 1e6;
}

// The page's answer to the read snippet; what the session cannot tell is left out.
QString readAnswer(const Session& s, const ScriptRequest::Site& site)
{
    QJsonObject o;
    const QString title = text(s.metadata.value(QStringLiteral("xesam:title")));
    // A session without a title counts as a page with no song: the answer is only "loaded": false,
    // and a reader must check that before asking for other fields.
    if (title.isEmpty()) {
        o.insert(QStringLiteral("loaded"), false);
        return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    }
    // Cover and video identifier become null when empty, whereas artist and album stay as empty
    // texts.
    const auto orNull = [](const QString& v) { return v.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(v); };
    const auto number = [](std::optional<double> v) { return v && std::isfinite(*v) ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); };
    o.insert(QStringLiteral("loaded"), true);
    o.insert(QStringLiteral("title"), title);
    o.insert(QStringLiteral("artist"), text(s.metadata.value(QStringLiteral("xesam:artist"))));
    o.insert(QStringLiteral("album"), text(s.metadata.value(QStringLiteral("xesam:album"))));
    o.insert(QStringLiteral("artwork"), orNull(text(s.metadata.value(QStringLiteral("mpris:artUrl")))));
    o.insert(QStringLiteral("playing"), isPlaying(s));
    o.insert(QStringLiteral("position"), number(seconds(s.properties.value(QStringLiteral("Position")))));
    o.insert(QStringLiteral("duration"), number(seconds(s.metadata.value(QStringLiteral("mpris:length")))));
    o.insert(QStringLiteral("videoID"), orNull(videoID(s, site)));
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The cheap change probe: nine values joined by "|"; those the session cannot tell stay empty.
QString probeAnswer(const Session& s, const ScriptRequest::Site& site)
{
    const auto position = seconds(s.properties.value(QStringLiteral("Position")));
    const auto duration = seconds(s.metadata.value(QStringLiteral("mpris:length")));
    // Readers find values by their place, so unknown ones must stay as empty entries. The position
    // counts steps of five seconds: 12.3 s and 14.9 s both give 2, 15 s gives 3, so a playing song
    // does not change the probe at every look. A song of 215.7 s at 12.3 s gives
    // "true|Song|Band|||ID|2|215|".
    const QStringList values{
        isPlaying(s) ? QStringLiteral("true") : QStringLiteral("false"),
        text(s.metadata.value(QStringLiteral("xesam:title"))),
        text(s.metadata.value(QStringLiteral("xesam:artist"))),
        QString(),  // repeat mode
        QString(),  // shuffle
        videoID(s, site),
        position && std::isfinite(*position) ? QString::number(qint64(std::floor(*position / 5))) : QString(),
        duration && std::isfinite(*duration) ? QString::number(qint64(std::floor(*duration))) : QString(),
        QString(),  // advertisement
    };
    return values.join(QLatin1Char('|'));
}

// Carries out a page command on the session. "true" says the player took the call and "false" that
// there is no such button; a failed call is an error, not "false". The probe only reads and uses
// the properties already in the session.
Outcome pageCommand(const MprisBus& bus, const QString& name, const Session& s, const ScriptRequest::TabScript& tab)
{
    using Kind = ScriptRequest::Page::Kind;
    std::expected<void, ScriptError> done;
    switch (tab.page.kind) {
    case Kind::probe: return ScriptValue::text(probeAnswer(s, tab.site));
    case Kind::playPause: done = bus.callPlayer(name, QStringLiteral("PlayPause")); break;
    case Kind::next: done = bus.callPlayer(name, QStringLiteral("Next")); break;
    case Kind::previous: done = bus.callPlayer(name, QStringLiteral("Previous")); break;
    case Kind::shuffle:
    case Kind::toggleRepeat: return ScriptValue::text(QStringLiteral("false"));  // the session has no such buttons
    // 90.5 s becomes 90500000 microseconds. The order of the arguments to std::max matters: a
    // negative number gives 0, and so does a NaN, because 0.0 is returned unless the second
    // argument compares greater.
    case Kind::seek: done = moveTo(bus, name, s.properties, qint64(std::llround(std::max(0.0, tab.page.seconds) * 1e6))); break;
    }
    if (!done) return std::unexpected(done.error());
    return ScriptValue::text(QStringLiteral("true"));
}

// Tells a player that left between the listing and the reading from a real failure. A search skips
// such a player, and a tab command reports the tab as gone.
bool isGone(const ScriptError& e)
{
    return e.number == ScriptErrorNumber::applicationNotRunning || e.number == ScriptErrorNumber::connectionInvalid;
}

}  // namespace

// Holds only the parsed request. Each execute looks the players up afresh, so one compiled script
// keeps working while players come and go.
class MprisScript final : public CompiledScript {
public:
    MprisScript(const MprisScriptEngine& engine, ScriptRequest request) : engine_(engine), request_(std::move(request)) {}
    std::expected<ScriptValue, ScriptError> execute() const override { return engine_.perform(request_); }

private:
    const MprisScriptEngine& engine_;
    ScriptRequest request_;
};

// Without a tracker the engine makes its own, so desktopPlayers_ is never null and sessions can
// use it unchecked. A tracker passed in can be shared, and with it whatever it remembers of its
// choices.
MprisScriptEngine::MprisScriptEngine(Vocabulary vocabulary, Targets targets, QDBusConnection connection,
                                     std::shared_ptr<DesktopPlayerTracker> desktopPlayers)
    : vocabulary_(std::move(vocabulary)), targets_(std::move(targets)), connection_(std::move(connection)),
      desktopPlayers_(desktopPlayers ? std::move(desktopPlayers) : std::make_shared<DesktopPlayerTracker>())
{
}

// For an engine that reads through a mirror. While mirror_ holds a function, bus() does not touch
// connection_, which is why it gets no real name here.
MprisScriptEngine::MprisScriptEngine(Vocabulary vocabulary, Targets targets, Mirror mirror,
                                     std::shared_ptr<DesktopPlayerTracker> desktopPlayers)
    : vocabulary_(std::move(vocabulary)), targets_(std::move(targets)), connection_(QString()), mirror_(std::move(mirror)),
      desktopPlayers_(desktopPlayers ? std::move(desktopPlayers) : std::make_shared<DesktopPlayerTracker>())
{
}

// The mirror is asked for at every call, so one started after the engine was built is picked up.
// While the function returns none, the session bus is used directly with the timeout; an engine
// built with a connection uses that. The timeout plays no part when the mirror answers.
MprisBus MprisScriptEngine::bus(int timeoutMs) const
{
    if (mirror_)
        if (auto mirror = mirror_()) return MprisBus(std::move(mirror));
    return MprisBus(mirror_ ? QDBusConnection::sessionBus() : connection_, timeoutMs);
}

QString MprisScriptEngine::spotifyTrackURI(const QVariantMap& metadata) { return spotifyURI(metadata); }

// Builds an identifier that changes whenever the song does. With an address it is the track's
// path, or "song" if there is none, then "#" and a digest of address and title. Without an address
// a named track is its path alone, and an unnamed one is told by title, artist and album. An empty
// result means there is no track.
QString MprisScriptEngine::desktopTrackID(const QVariantMap& metadata)
{
    const QString id = text(metadata.value(QStringLiteral("mpris:trackid")));
    // MPRIS reserves this path for "no track", so it must not pass as a name.
    const bool named = !id.isEmpty() && id != QLatin1StringView("/org/mpris/MediaPlayer2/TrackList/NoTrack");
    const QString url = text(metadata.value(QStringLiteral("xesam:url")));
    const QString title = text(metadata.value(QStringLiteral("xesam:title")));
    // A stream keeps its address while its songs change; the title tells them apart.
    QString song = url + QLatin1Char('\n') + title;
    if (url.isEmpty()) {
        if (named) return id;
        if (title.isEmpty()) return {};
        song += QLatin1Char('\n') + text(metadata.value(QStringLiteral("xesam:artist"))) + QLatin1Char('\n') +
                text(metadata.value(QStringLiteral("xesam:album")));
    }
    return (named ? id : QStringLiteral("song")) + QLatin1Char('#') + digest(song);
}

// Gives a web cover as its address, for the caller to fetch, and a local one as its bytes.
// Whatever cannot be used becomes a missing value and not an error, so a bad cover does not fail
// the query around it.
ScriptValue MprisScriptEngine::desktopArtwork(const QVariantMap& metadata, qint64 byteLimit)
{
    const QUrl art(text(metadata.value(QStringLiteral("mpris:artUrl"))), QUrl::StrictMode);
    if (!art.isValid()) return ScriptValue::missing();
    const QString scheme = art.scheme().toLower();
    if (scheme == QLatin1StringView("https") || scheme == QLatin1StringView("http")) return ScriptValue::text(art.toString());
    // Only the one file the player names, on this computer, and only an ordinary file: a device or
    // a pipe named as a cover is never opened.
    if (scheme != QLatin1StringView("file")) return ScriptValue::missing();
    // A file address may name a host; one other than this computer would otherwise be read as a
    // local path.
    if (!art.host().isEmpty() && art.host().toLower() != QLatin1StringView("localhost")) return ScriptValue::missing();
    // Decoding turns "%20" back into a space, as the file system has it.
    const QString path = art.path(QUrl::FullyDecoded);
    const QFileInfo info(path);
    if (!info.isAbsolute() || !info.isFile() || info.size() > byteLimit) return ScriptValue::missing();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return ScriptValue::missing();
    // One byte more than the limit is asked for, so a file that grew after the size check is
    // noticed and refused rather than returned cut short.
    QByteArray bytes = file.read(byteLimit + 1);
    if (bytes.isEmpty() || bytes.size() > byteLimit) return ScriptValue::missing();
    return ScriptValue::data(std::move(bytes));
}

// Makes a bus name into an identifier of ASCII letters, digits and "-": "chromium.instance42"
// after the prefix becomes "chromium-instance42". It thus holds no tab or line break that would
// upset a search answer. The cut keeps the last 64 characters, where instance numbers stand.
QString MprisScriptEngine::windowID(const QString& busName)
{
    QString id = busName.startsWith(MprisBus::namePrefix()) ? busName.mid(MprisBus::namePrefix().size()) : busName;
    for (QChar& c : id)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-')) c = QLatin1Char('-');
    return id.right(64);
}

std::expected<std::shared_ptr<const CompiledScript>, ScriptError> MprisScriptEngine::compile(const QString& source) const
{
    // An engine without a vocabulary understands no script, so each compile then fails with the
    // same error as an unknown text.
    auto request = vocabulary_ ? vocabulary_(source) : std::nullopt;
    if (!request) {
        const auto e = AppleScriptText::envelope(source);
        logger().error("Script not understood by the Linux engine (to %{public}s): %{private}s",
                       e ? e->bundleID : QStringLiteral("unknown"), source);
        return std::unexpected(ScriptError{std::nullopt, QStringLiteral("the script does not compile")});
    }
    return std::make_shared<MprisScript>(*this, std::move(*request));
}

// Lists the bus names that stand for the target. An empty list means that nothing is running and
// is not an error; each caller decides what to make of it.
std::expected<QStringList, ScriptError> MprisScriptEngine::sessions(const MprisBus& bus, const ScriptTarget& target) const
{
    if (target.desktopPlayer) {
        // The tracker picks at most one of the desktop's players, so the first name perform takes
        // is its choice.
        const auto chosen = desktopPlayers_->choose(bus);
        if (!chosen) return std::unexpected(chosen.error());
        return *chosen ? QStringList{**chosen} : QStringList();
    }
    auto names = bus.names();
    if (!names) return std::unexpected(names.error());
    QStringList out;
    for (const QString& name : *names) {
        // The name is compared first because it needs no further question to the bus; only names
        // that fail it cost a browser target a property read.
        if (matchesAny(name, target.busNames)) {
            out << name;
            continue;
        }
        if (!target.browser) continue;
        // A desktop entry that cannot be read is left empty instead of ending the search. The
        // process names come through a function, so they are looked up only if asked for. It
        // captures the bus and the name by reference and must not be used after this turn of the
        // loop.
        const auto entry = bus.property(name, MprisBus::rootInterface(), QStringLiteral("DesktopEntry"));
        const BrowserSessions::Session session{name, entry ? entry->toString() : QString(), [&bus, &name] {
                                                   const auto pid = bus.ownerProcess(name);
                                                   return pid ? BrowserSessions::processNames(*pid) : QStringList();
                                               }};
        if (BrowserSessions::browserOf(session) == target.browser) out << name;
    }
    return out;
}

// Answers 0 when at least one player stands for the target. An unknown target, a bus failure and
// an empty list all read as not running, so the caller cannot tell them apart.
int MprisScriptEngine::permissionToAutomate(const QString& bundleID, bool) const
{
    const auto target = targets_ ? targets_(bundleID) : std::nullopt;
    if (!target) return ScriptErrorNumber::applicationNotRunning;
    const MprisBus bus = this->bus(2000);
    const auto found = sessions(bus, *target);
    if (!found || found->isEmpty()) return ScriptErrorNumber::applicationNotRunning;
    return 0;
}

std::expected<ScriptValue, ScriptError> MprisScriptEngine::perform(const ScriptRequest& request) const
{
    const auto notRunning = [&] {
        return std::unexpected(ScriptError{ScriptErrorNumber::applicationNotRunning, request.bundleID + QStringLiteral(" is not running")});
    };
    const auto target = targets_ ? targets_(request.bundleID) : std::nullopt;
    if (!target) return notRunning();
    // Seconds become whole milliseconds: 1.5 gives 1500. Very short times would round to 0, so
    // they are raised to 1.
    const MprisBus bus = this->bus(std::max(1, int(std::lround(request.timeout * 1000))));
    const auto found = sessions(bus, *target);
    // An empty list goes on from here, since its meaning differs: a search answers with an empty
    // text, a tab command says the tab is gone, and the rest report that nothing is running.
    if (!found) return std::unexpected(found.error());

    if (const auto* search = std::get_if<ScriptRequest::SearchTabs>(&request.command)) {
        QString out;
        for (const QString& name : *found) {
            const auto properties = bus.playerProperties(name);
            if (!properties) {
                if (isGone(properties.error())) continue;  // the session ended while we looked
                return std::unexpected(properties.error());
            }
            const auto s = youTubeMusicSession(*properties, search->site);
            if (!s) continue;
            // One line per session: window, tab, page address and the read answer, parted by tabs.
            // Compact JSON escapes tabs and line breaks inside its texts, so a song title cannot
            // break the line.
            out += windowID(name) + QStringLiteral("\t1\t") + s->address + QLatin1Char('\t') + readAnswer(*s, search->site) + QLatin1Char('\n');
        }
        return ScriptValue::text(out);
    }

    if (const auto* tab = std::get_if<ScriptRequest::TabScript>(&request.command)) {
        const auto gone = std::unexpected(ScriptError{ScriptErrorNumber::noSuchObject, QStringLiteral("the tab is gone")});
        // A search gives each session the tab "1", so no other number can name one.
        if (tab->tab != QLatin1StringView("1")) return gone;
        QString name;
        // windowID cannot be turned back into a bus name, so it is worked out again for each
        // session and compared.
        for (const QString& n : *found)
            if (windowID(n) == tab->window) name = n;
        if (name.isEmpty()) return gone;
        const auto properties = bus.playerProperties(name);
        if (!properties) return isGone(properties.error()) ? gone : std::unexpected(properties.error());
        const auto s = youTubeMusicSession(*properties, tab->site);
        if (!s) return ScriptValue::text(QString());  // the tab shows another site now
        return pageCommand(bus, name, *s, *tab);
    }

    if (found->isEmpty()) return notRunning();
    const QString name = found->constFirst();

    if (const auto* query = std::get_if<ScriptRequest::Query>(&request.command)) {
        const auto properties = bus.playerProperties(name);
        if (!properties) return std::unexpected(properties.error());
        ScriptValue::List items;
        for (Property p : query->items) {
            auto value = propertyValue(p, *properties, target->desktopPlayer);
            // The first property that fails ends the whole query; no partial list is returned.
            if (!value) return value;
            // A track without a cover answers without the picture, as the cover script does.
            if (p == Property::artworkData && value->isMissing()) continue;
            items.push_back(std::move(*value));
        }
        if (!query->asList) return items.empty() ? ScriptValue::missing() : items.front();
        return ScriptValue::list(std::move(items));
    }
    if (const auto* p = std::get_if<ScriptRequest::Press>(&request.command)) return press(bus, name, p->control);
    if (const auto* set = std::get_if<ScriptRequest::SetPosition>(&request.command)) {
        const auto properties = bus.playerProperties(name);
        if (!properties) return std::unexpected(properties.error());
        const auto length = integer(metadataOf(*properties).value(QStringLiteral("mpris:length")));
        // A fraction means nothing without a length, and a NaN or infinite one must not reach
        // llround, whose result would be unspecified.
        if (!length || !std::isfinite(set->fraction)) return std::unexpected(plainFailure(QStringLiteral("the track has no duration")));
        // A quarter of a 240 s track: 240000000 times 0.25 gives 60000000 microseconds.
        const auto moved = moveTo(bus, name, *properties, qint64(std::llround(double(*length) * set->fraction)));
        if (!moved) return std::unexpected(moved.error());
        return ScriptValue::missing();
    }
    return std::unexpected(plainFailure(QStringLiteral("unknown request")));
}

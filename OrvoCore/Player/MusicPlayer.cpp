/*
 * Turns the loosely typed map of a player's change notification into a PlaybackInfo, and answers
 * how each source is named, found and chosen. Values pass through type checks first, so a field of
 * the wrong type reads as absent instead of being converted. Spotify and Apple Music are looked up
 * by bundle identifier, while YouTube Music has none and is answered by asking the supported
 * browsers. The functions at the end hand out references to process-wide state about Automation
 * access and the YouTube Music tab, which callers read and change in place.
 */
#include "Player/MusicPlayer.h"

#include "DesktopPlayerTracker.h"

#include <QMetaType>

#include <cmath>
#include <limits>

namespace {

// Lengths are counted in Unicode scalars, not UTF-16 units. A longer title, artist or album is
// cut, but a longer track ID is refused, because a cut ID could equal that of another track.
constexpr qsizetype kMaxTextScalars = 512;
constexpr qsizetype kMaxTrackIDScalars = 4096;

bool isText(const QVariant& value) { return value.metaType().id() == QMetaType::QString; }

// Booleans and numeric text are left out on purpose of the check: QVariant would convert them, but
// here they must not pass as a track number or ID.
bool isNumber(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A number's value as a signed 64-bit integer: fractions are cut off, unsigned values keep their bits.
qint64 int64Value(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // NaN has no integer value and would slip past both range checks below, since its
        // comparisons are false.
        if (std::isnan(d)) return 0;
        // The literal rounds to 2^63 as a double, so whatever stays below it fits. Converting an
        // out-of-range double to an integer is undefined behaviour, hence the two bounds before
        // the cast.
        if (d >= 9223372036854775807.0) return std::numeric_limits<qint64>::max();
        if (d <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
        return qint64(d);
    }
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // Values above the signed maximum wrap to negative ones, so an ID has the same 64 bits
        // whether it arrives signed or unsigned.
        return qint64(value.toULongLong());
    default:
        return value.toLongLong();
    }
}

// A surrogate pair counts as one and a lone surrogate also as one, the same counting as in
// clipped().
qsizetype scalarCount(const QString& text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++n)
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
    return n;
}

// The first `limit` Unicode scalars of the text; a surrogate pair is never split.
QString clipped(const QString& text, qsizetype limit)
{
    qsizetype i = 0;
    for (qsizetype n = 0; i < text.size() && n < limit; ++i, ++n)
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
    return text.left(i);
}

// A missing key gives an invalid QVariant, which is not text, so absent and wrongly typed fields
// both end as an empty string.
QString textField(const QVariantMap& userInfo, const char* key)
{
    const QVariant v = userInfo.value(QLatin1StringView(key));
    return isText(v) ? clipped(v.toString(), kMaxTextScalars) : QString();
}

// The key under which each player's notification carries its track identifier; normalizedTrackID()
// then handles the value.
QString trackIDKey(MusicPlayer player)
{
    switch (player) {
    case MusicPlayer::spotify: return QStringLiteral("Track ID");
    case MusicPlayer::appleMusic: return QStringLiteral("Persistent ID");
    case MusicPlayer::youTubeMusic: return QStringLiteral("Video ID");
    }
    return {};
}

}  // namespace

QString displayName(MusicPlayer player)
{
    switch (player) {
    case MusicPlayer::spotify: return QStringLiteral("Spotify");
    case MusicPlayer::appleMusic: return MusicPlayers::desktopPlayerName();
    case MusicPlayer::youTubeMusic: return QStringLiteral("YouTube Music");
    }
    return {};
}

// The lookups below branch on this result: an empty one sends isRunning() and isInstalled() to the
// browsers and keeps fromBundleID() from matching.
std::optional<QString> bundleID(MusicPlayer player)
{
    switch (player) {
    case MusicPlayer::spotify: return QStringLiteral("com.spotify.client");
    case MusicPlayer::appleMusic: return QStringLiteral("com.apple.Music");
    case MusicPlayer::youTubeMusic: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> playbackChanged(MusicPlayer player)
{
    switch (player) {
    case MusicPlayer::spotify: return QStringLiteral("com.spotify.client.PlaybackStateChanged");
    case MusicPlayer::appleMusic: return QStringLiteral("com.apple.Music.playerInfo");
    case MusicPlayer::youTubeMusic: return std::nullopt;
    }
    return std::nullopt;
}

bool isPolled(MusicPlayer player) { return player == MusicPlayer::youTubeMusic; }

bool canLaunch(MusicPlayer player) { return player != MusicPlayer::youTubeMusic; }

bool supportsShuffleState(MusicPlayer) { return true; }

QString automationRowName(MusicPlayer player) { return automationRowName(player, MusicPlayers::youTubeMusicRefusal()); }

QString automationRowName(MusicPlayer player, const std::optional<BrowserRefusal>& refusal)
{
    switch (player) {
    case MusicPlayer::spotify: return QStringLiteral("Spotify");
    case MusicPlayer::appleMusic: return MusicPlayers::desktopPlayerName();
    // Without a recorded refusal it is not known which browser's row is meant, so the text stays
    // general.
    case MusicPlayer::youTubeMusic: return refusal ? displayName(refusal->browser()) : QStringLiteral("your browser");
    }
    return {};
}

bool isRunning(MusicPlayer player, const Workspace& workspace)
{
    // The first true answer ends the browser loop below; a player with an identifier never reaches
    // it.
    if (const auto id = bundleID(player)) return workspace.isRunning(*id);
    for (Browser b : json::allCases<Browser>())
        if (isRunning(b, workspace)) return true;
    return false;
}

bool isInstalled(MusicPlayer player, const Workspace& workspace)
{
    if (const auto id = bundleID(player)) return workspace.isInstalled(*id);
    for (Browser b : json::allCases<Browser>())
        if (isInstalled(b, workspace)) return true;
    return false;
}

// Both forms must stay stable, because PlayerState compares these IDs to tell one track from the
// next.
std::optional<QString> normalizedTrackID(MusicPlayer player, const QVariant& value)
{
    if (isText(value)) {
        const QString text = value.toString();
        // Checked before upper-casing, so the limit applies to the text as received.
        if (scalarCount(text) > kMaxTrackIDScalars) return std::nullopt;
        return player == MusicPlayer::appleMusic ? text.toUpper() : text;
    }
    // The detour through quint64 shows negative numbers as their two's complement bits: 255
    // becomes 00000000000000FF and -1 becomes FFFFFFFFFFFFFFFF. Padding to sixteen digits keeps
    // small numbers in the same form.
    if (isNumber(value))
        return QString::number(quint64(int64Value(value)), 16).toUpper().rightJustified(16, QLatin1Char('0'));
    return std::nullopt;
}

// The state decides first: if it is missing, not text or unknown, the result is a plain stopped
// reading and the other fields are not looked at. The comparison ignores case, so "Playing" and
// "playing" are equal. Winding in either direction counts as playing.
PlaybackInfo playbackInfo(MusicPlayer player, const QVariantMap& userInfo)
{
    const QVariant state = userInfo.value(QStringLiteral("Player State"));
    if (!isText(state)) return PlaybackInfo::stopped();
    const QString lowered = state.toString().toLower();

    PlaybackInfo info;
    if (lowered == QLatin1StringView("playing") || lowered == QLatin1StringView("fast forwarding") ||
        lowered == QLatin1StringView("rewinding"))
        info.status = PlaybackInfo::Status::playing;
    else if (lowered == QLatin1StringView("paused"))
        info.status = PlaybackInfo::Status::paused;
    else
        return PlaybackInfo::stopped();

    // This stays empty when the ID is missing or too long, though the reading still counts as
    // playing or paused. The station is not filled in here.
    info.trackID = normalizedTrackID(player, userInfo.value(trackIDKey(player)));
    info.title = textField(userInfo, "Name");
    info.artist = textField(userInfo, "Artist");
    if (const QString album = textField(userInfo, "Album"); !album.isEmpty()) info.album = album;
    const QVariant number = userInfo.value(QStringLiteral("Track Number"));
    // Zero means no number was reported. A fraction is cut off first, so 0.5 also ends as absent.
    if (isNumber(number))
        if (const qint64 n = int64Value(number); n != 0) info.trackNumber = n;
    return info;
}

namespace MusicPlayers {

QString desktopPlayerName()
{
    // The name can change while the program runs, so it is asked for on each call and not kept
    // here.
    return DesktopPlayerTracker::session()->identity().value_or(QStringLiteral("Music Player"));
}

std::optional<MusicPlayer> fromBundleID(const std::optional<QString>& id)
{
    if (!id) return std::nullopt;
    // An empty optional never equals a string, so YouTube Music drops out without a special case.
    for (MusicPlayer p : json::allCases<MusicPlayer>())
        if (bundleID(p) == *id) return p;
    return std::nullopt;
}

MusicPlayer preferred(std::optional<MusicPlayer> lastUsed, const Workspace& workspace)
{
    const bool spotify = isRunning(MusicPlayer::spotify, workspace);
    const bool appleMusic = isRunning(MusicPlayer::appleMusic, workspace);
    // Exactly one of the two running settles it, even against the last used player. When both or
    // neither run, the last used one wins, and that may be YouTube Music.
    if (spotify != appleMusic) return spotify ? MusicPlayer::spotify : MusicPlayer::appleMusic;
    if (lastUsed) return *lastUsed;
    return isInstalled(MusicPlayer::spotify, workspace) ? MusicPlayer::spotify : MusicPlayer::appleMusic;
}

bool carriesPlayerState(const QVariantMap& userInfo) { return isText(userInfo.value(QStringLiteral("Player State"))); }

// Tells a notification without a state apart from one that says stopped, as playbackInfo() gives a
// stopped reading for both.
bool isStreamUpdate(const PlaybackInfo& reading, const std::optional<QString>& station)
{
    // An album marks an ordinary track. With station "Jazz FM", a reading titled "Jazz FM" without
    // an album is such a repeat.
    return reading.status != PlaybackInfo::Status::stopped && !reading.album && station && reading.title == *station;
}

bool mayBeNewStation(const PlaybackInfo& reading, const std::optional<QString>& station)
{
    // An empty title names nothing, so it cannot be a station.
    if (reading.status == PlaybackInfo::Status::stopped || reading.album || reading.title.isEmpty()) return false;
    return !station || reading.title != *station;
}

std::set<MusicPlayer>& deniedAutomation()
{
    // Created on first use and kept for the life of the process; the returned reference is the
    // shared set itself, not a copy. The accessors below work the same way.
    static std::set<MusicPlayer> players;
    return players;
}

std::set<MusicPlayer>& answeredAutomation()
{
    static std::set<MusicPlayer> players;
    return players;
}

void noteRefused(MusicPlayer player)
{
    // Inserting here and erasing there belong together; changing one set directly could leave a
    // player in both. Repeating the call changes nothing.
    deniedAutomation().insert(player);
    answeredAutomation().erase(player);
}

void noteAnswered(MusicPlayer player)
{
    answeredAutomation().insert(player);
    deniedAutomation().erase(player);
}

std::optional<BrowserRefusal>& youTubeMusicRefusal()
{
    static std::optional<BrowserRefusal> refusal;
    return refusal;
}

std::optional<Browser>& youTubeMusicBrowser()
{
    static std::optional<Browser> browser;
    return browser;
}

bool& youTubeMusicTimedOut()
{
    static bool timedOut = false;
    return timedOut;
}

}  // namespace MusicPlayers

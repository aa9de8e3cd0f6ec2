#pragma once
// The cover of the track that plays now, from each player, as JPEG data of a given largest side, and
// only while the player still plays the track asked about. Apple Music (the desktop's music player)
// hands over the picture through a script, or names a secure address that the cover client fetches;
// Spotify and the YouTube Music tab name an address on their image servers, which is downloaded with
// strict limits. Also the resizing and square crop other cover pictures go through.

#include "Net/HttpFetch.h"
#include "Player/MusicPlayer.h"
#include "ScriptError.h"
#include "ScriptValue.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <expected>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

// No cover can be had for this track now: the player plays something else, cannot be read, or its
// cover failed to download. (No data without an error means the track has no cover to give.)
struct ArtworkUnavailable {
    bool operator==(const ArtworkUnavailable&) const = default;
};

// Failures of a cover fetch: unavailable, or the transfer error of a download (no connection, time-out).
using ArtworkError = std::variant<ArtworkUnavailable, HttpFetchFailure>;
using ArtworkResult = std::expected<std::optional<QByteArray>, ArtworkError>;
using ArtworkCompletion = std::function<void(ArtworkResult)>;

// Which addresses a download may be answered from.
using ArtworkHostRule = std::function<bool(const QUrl&)>;

// At most this many bytes of any downloaded cover, announced or received.
inline constexpr qint64 artworkByteLimit = 5'000'000;

// ---- Picture steps (pure, any thread) ----

// A thumbnail made from the whole picture with its orientation applied, the larger side at most
// `maxPixels`, as JPEG at the encoder's default quality. Nothing for data that is no picture.
std::optional<QByteArray> labelSizedArtwork(const QByteArray& data, int maxPixels);

// The centred square of the picture as JPEG; a square picture's data comes back unchanged.
std::optional<QByteArray> squareCroppedJPEG(const QByteArray& data);

// ---- Spotify's addresses ----

// "https" with a host that ends with the Spotify image domain.
bool isSpotifyArtworkAddress(const QUrl& url);
// The 300-pixel picture of a cover named by its large-picture address; any other address unchanged.
QUrl smallSpotifyArtworkAddress(const QUrl& url);

// ---- Downloading ----

// The process-wide cover client: no cache or cookies, HTTPS only, status 200 only, at most
// artworkByteLimit bytes (reading stops past it), 10 seconds for the whole answer. Redirects are not
// followed: the client cannot hold a redirect's new host to the cover rule.
HttpFetch artworkClient();

using ArtworkDownloadResult = std::expected<std::optional<QByteArray>, HttpFetchFailure>;

// Downloads a cover and sizes it with labelSizedArtwork. Nothing for an address outside `allows` (no
// request is made), a refused, non-200 or oversized answer, or one that is no picture; transport
// failures and time-outs come back as errors. Call on the main thread; `done` runs there (the
// picture work runs on a pool thread in between).
void downloadArtwork(const QUrl& url, int maxPixels, const ArtworkHostRule& allows, const HttpFetch& fetch,
                     std::function<void(ArtworkDownloadResult)> done);

// ---- The players ----

// What a YouTube Music tab read tells about its cover.
struct YouTubeMusicCover {
    std::optional<QString> trackID;
    std::optional<QUrl> artworkURL;
};

// The platform effects a cover fetch needs, passed in so the rules run without players or a network.
struct ArtworkSources {
    std::function<bool(MusicPlayer)> isRunning;
    // Runs the cover script on Spotify or Apple Music (2-second time-out), synchronously: the track's
    // identifier and its cover address (Spotify) or picture data or address (Apple Music).
    std::function<std::expected<ScriptValue, ScriptError>(MusicPlayer)> runArtworkScript;
    // Reads the YouTube Music tab, a reading up to a second old allowed; nothing on any failure.
    std::function<std::optional<YouTubeMusicCover>()> readYouTubeMusic;
    // The tab's cover addresses to try for a size, most wanted first.
    std::function<std::vector<QUrl>(const QUrl& artworkURL, int pixels)> youTubeMusicCandidates;
    // Which hosts YouTube Music covers may come from.
    ArtworkHostRule allowsYouTubeMusicArtwork;
    HttpFetch fetch;

    // The players' scripts, the shared YouTube Music tab reader and the process-wide cover client.
    static ArtworkSources live();
};

// The cover of `trackID` on `player`, its larger side at most `maxPixels`. Call on the main thread
// (scripts and tab reads run there); `done` runs on the main thread, possibly before the call returns.
void artwork(MusicPlayer player, const QString& trackID, int maxPixels, const ArtworkSources& sources,
             ArtworkCompletion done);

/*
 * Fetches the playing track's cover. artwork() picks a routine for the player, which compares the
 * track the player reports with the one asked about and then gets picture bytes, from the script
 * or through downloadArtwork. Decoding and encoding go through offMainThread, so a result travels
 * along a chain of callbacks that ends in `done`. An empty optional changes its meaning on the
 * way: from downloadArtwork it says that this address gave no picture, while in an ArtworkResult
 * it says that the track has no cover, so the callers of downloadArtwork have to translate it.
 */
#include "Artwork/CoverArt.h"

#include "Artwork/ArtworkHosts.h"
#include "Artwork/CoverImage.h"
#include "ImageIO.h"

#include <QCoreApplication>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <climits>
#include <memory>

namespace {

// Runs `work` on a pool thread and hands its result to `then` on the main thread.
template <class T>
void offMainThread(std::function<T()> work, std::function<void(T)> then)
{
    // Without an application object there is no main thread to return to, so the work and `then`
    // both run at once on the calling thread.
    QObject* mainContext = QCoreApplication::instance();
    if (!mainContext) {
        then(work());
        return;
    }
    // The context object makes the continuation run in the application's thread through its event
    // loop, so `then` is called only while that loop runs.
    QtConcurrent::run(std::move(work)).then(mainContext, std::move(then));
}

// Losing the connection or running out of time is the caller's to hear about; every other refusal
// of an answer simply means there is no cover.
bool isTransferError(const HttpFetchFailure& failure)
{
    return failure.reason == HttpFetchFailure::Reason::transport || failure.reason == HttpFetchFailure::Reason::timedOut;
}

ArtworkResult unavailable() { return std::unexpected(ArtworkError(ArtworkUnavailable{})); }
ArtworkResult noCover() { return std::optional<QByteArray>(); }

// A script result item as the track-identifier rule takes it: numbers as numbers, texts as texts.
QVariant variantOf(const ScriptValue& value)
{
    // Whole numbers are read from their text because a double cannot hold every 64-bit integer
    // exactly. A text such as "3.5" fails the conversion, and the value goes on as a double.
    if (value.isNumber()) {
        bool exact = false;
        const qint64 whole = value.stringValue().value_or(QString()).toLongLong(&exact);
        if (exact) return QVariant(whole);
        return QVariant(value.doubleValue().value_or(0));
    }
    if (const auto text = value.stringValue(); text && !value.isList()) return QVariant(*text);
    return {};
}

// Item 1 of a reading, through the player's track-identifier rule.
std::optional<QString> readTrackID(MusicPlayer player, const ScriptValue& reading)
{
    const auto first = reading.item(1);
    if (!first) return std::nullopt;
    return normalizedTrackID(player, variantOf(*first));
}

void appleMusicArtwork(const QString& trackID, int maxPixels, const ArtworkSources& sources, ArtworkCompletion done)
{
    const auto reading = sources.runArtworkScript(MusicPlayer::appleMusic);
    if (!reading) return done(unavailable());
    // An unreadable identifier is an empty optional, which compares unequal to every QString, so
    // it ends here just like a different track.
    if (readTrackID(MusicPlayer::appleMusic, *reading) != trackID) return done(unavailable());
    const auto picture = reading->item(2);
    // The identifier has matched by now, so a missing picture means that the track has no cover,
    // not that the track changed.
    if (reading->numberOfItems() != 2 || !picture || picture->isMissing()) return done(noCover());
    // Both ways of getting the picture end here. The crop comes after the sizing, so a 600×400
    // picture asked for at 300 becomes 300×200 and then a 200×200 square.
    const auto squared = [done](std::optional<QByteArray> sized) {
        if (!sized) return done(noCover());
        offMainThread<std::optional<QByteArray>>([bytes = std::move(*sized)] { return squareCroppedJPEG(bytes); },
                                                 [done](std::optional<QByteArray> cover) { done(std::move(cover)); });
    };
    if (const auto bytes = picture->dataValue()) {
        offMainThread<std::optional<QByteArray>>([bytes = *bytes, maxPixels] { return labelSizedArtwork(bytes, maxPixels); },
                                                 squared);
        return;
    }
    // The desktop's music player may name its cover on the web instead of handing the picture over:
    // it is downloaded by the cover client, within its limits (secure addresses only).
    const auto text = picture->isNumber() ? std::nullopt : picture->stringValue();
    const QUrl url(text.value_or(QString()), QUrl::StrictMode);
    if (!url.isValid() || !isSecureAddress(url)) return done(noCover());
    downloadArtwork(url, maxPixels, isSecureAddress, sources.fetch, [done, squared](ArtworkDownloadResult result) {
        if (!result) return done(std::unexpected(ArtworkError(result.error())));
        // The player did name a cover, so a download that gave no picture is reported as
        // unavailable and not as a track without one.
        if (!*result) return done(unavailable());
        squared(std::move(*result));
    });
}

void spotifyArtwork(const QString& trackID, int maxPixels, const ArtworkSources& sources, ArtworkCompletion done)
{
    const auto reading = sources.runArtworkScript(MusicPlayer::spotify);
    // Unlike the Apple Music routine, this one checks the item count before the identifier, so a
    // reading of another shape is unavailable rather than "no cover".
    if (!reading || reading->numberOfItems() != 2) return done(unavailable());
    if (readTrackID(MusicPlayer::spotify, *reading) != trackID) return done(unavailable());
    const auto item = reading->item(2);
    const auto text = item && !item->isNumber() ? item->stringValue() : std::nullopt;
    if (!text) return done(noCover());
    QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || !isSpotifyArtworkAddress(url)) return done(noCover());
    // Up to 300 pixels the small picture is large enough; from 301 on it would fall short, so the
    // address stays as the player gave it.
    if (maxPixels < 301) url = smallSpotifyArtworkAddress(url);
    downloadArtwork(url, maxPixels, isSpotifyArtworkAddress, sources.fetch,
                    [done = std::move(done)](ArtworkDownloadResult result) {
                        if (!result) return done(std::unexpected(ArtworkError(result.error())));
                        if (!*result) return done(unavailable());
                        // The picture is passed on as sized, without the square crop that the
                        // other two players' covers get.
                        done(std::move(*result));
                    });
}

// The tab's cover addresses tried one after another until one gives a square picture.
struct YouTubeMusicAttempt : std::enable_shared_from_this<YouTubeMusicAttempt> {
    std::vector<QUrl> candidates;
    size_t next = 0;
    int largestSide = 0;
    ArtworkHostRule allows;
    HttpFetch fetch;
    ArtworkCompletion done;

    // Takes one candidate per call and is called again from the callbacks when that one gives no
    // usable picture. The callbacks hold `self`, which keeps the attempt alive after this function
    // returns, so the object must be owned by a shared_ptr before the first call. A transfer error
    // ends the whole search instead of moving on to the next address.
    void tryNext()
    {
        if (next >= candidates.size()) return done(unavailable());
        // The index moves on before the download starts, so a callback that runs before
        // downloadArtwork returns already finds the next candidate.
        const QUrl url = candidates[next++];
        downloadArtwork(url, largestSide, allows, fetch, [self = shared_from_this()](ArtworkDownloadResult result) {
            if (!result) return self->done(std::unexpected(ArtworkError(result.error())));
            if (!*result) return self->tryNext();
            offMainThread<std::optional<QByteArray>>([data = std::move(**result)] { return squareCroppedJPEG(data); },
                                                     [self](std::optional<QByteArray> square) {
                                                         if (square) return self->done(std::move(square));
                                                         self->tryNext();
                                                     });
        });
    }
};

void youTubeMusicArtwork(const QString& trackID, int maxPixels, const ArtworkSources& sources, ArtworkCompletion done)
{
    const auto reading = sources.readYouTubeMusic();
    if (!reading || !reading->trackID || *reading->trackID != trackID) return done(unavailable());
    if (!reading->artworkURL) return done(noCover());
    auto attempt = std::make_shared<YouTubeMusicAttempt>();
    attempt->candidates = sources.youTubeMusicCandidates(*reading->artworkURL, maxPixels);
    if (attempt->candidates.empty()) return done(unavailable());
    // A 16:9 video picture keeps `maxPixels` of height, so its centred square is full size.
    attempt->largestSide = static_cast<int>(std::min<qint64>(qint64(maxPixels) * 16 / 9, INT_MAX));
    attempt->allows = sources.allowsYouTubeMusicArtwork;
    attempt->fetch = sources.fetch;
    attempt->done = std::move(done);
    attempt->tryNext();
}

}  // namespace

std::optional<QByteArray> labelSizedArtwork(const QByteArray& data, int maxPixels)
{
    const auto thumbnail = CoverImage::thumbnail(data, maxPixels);
    if (!thumbnail) return std::nullopt;
    return CoverImage::jpeg(*thumbnail);
}

std::optional<QByteArray> squareCroppedJPEG(const QByteArray& data)
{
    const auto image = CoverImage::decode(data);
    if (!image) return std::nullopt;
    // The callers in this file pass bytes that labelSizedArtwork has already made into JPEG, so
    // handing them back keeps the format and spares a second lossy encoding.
    if (image->width() == image->height()) return data;
    return CoverImage::jpeg(imaging::cropCenterSquare(*image));
}

bool isSpotifyArtworkAddress(const QUrl& url)
{
    // The default domain starts with a dot, so "i.scdn.co" matches while "notscdn.co" and the bare
    // "scdn.co" do not.
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() &&
           url.host().toLower().endsWith(ArtworkHosts::spotifyImageDomain());
}

QUrl smallSpotifyArtworkAddress(const QUrl& url)
{
    static const QString large = QStringLiteral("ab67616d0000b273");
    static const QString small = QStringLiteral("ab67616d00001e02");
    // This asks for the exact image server, which is narrower than the domain rule: other hosts
    // under the domain may be downloaded from but are not rewritten.
    if (url.host() != ArtworkHosts::spotifyImageServer()) return url;
    const QString path = url.path();
    // Without a slash the index is -1, so `last` is the whole path and the part kept before it is
    // empty.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString last = path.mid(slash + 1);
    // Something must follow the large prefix, because that remainder names the cover and is
    // carried over unchanged behind the small prefix.
    if (!last.startsWith(large) || last.size() <= large.size()) return url;
    QUrl out = url;
    out.setPath(path.left(slash + 1) + small + last.mid(large.size()));
    return out;
}

HttpFetch artworkClient()
{
    HttpFetchPolicy policy;
    policy.maxBodyBytes = artworkByteLimit;
    policy.timeoutMs = 10'000;
    policy.lowestStatus = 200;
    policy.highestStatus = 200;
    policy.maxRedirects = 0;
    return networkFetch(policy);
}

void downloadArtwork(const QUrl& url, int maxPixels, const ArtworkHostRule& allows, const HttpFetch& fetch,
                     std::function<void(ArtworkDownloadResult)> done)
{
    // An empty rule permits no address, and testing it first keeps the call after it from
    // throwing.
    if (!isSecureAddress(url) || !allows || !allows(url)) return done(std::optional<QByteArray>());
    fetch(url, [maxPixels, done = std::move(done)](HttpFetchResult answer) mutable {
        if (!answer) {
            if (isTransferError(answer.error())) return done(std::unexpected(answer.error()));
            return done(std::optional<QByteArray>());
        }
        // The size is checked here too because `fetch` comes from the caller and may be a client
        // without this limit. Exactly 5,000,000 bytes still pass.
        if (answer->size() > artworkByteLimit) return done(std::optional<QByteArray>());
        offMainThread<std::optional<QByteArray>>(
            [bytes = std::move(*answer), maxPixels] { return labelSizedArtwork(bytes, maxPixels); },
            [done = std::move(done)](std::optional<QByteArray> sized) { done(std::move(sized)); });
    });
}

void artwork(MusicPlayer player, const QString& trackID, int maxPixels, const ArtworkSources& sources,
             ArtworkCompletion done)
{
    // An unset isRunning counts as a player that is not running. The script, tab and fetch
    // functions are called without such a test, so they must be set for the players that use them.
    if (!sources.isRunning || !sources.isRunning(player)) return done(unavailable());
    switch (player) {
    case MusicPlayer::appleMusic: return appleMusicArtwork(trackID, maxPixels, sources, std::move(done));
    case MusicPlayer::spotify: return spotifyArtwork(trackID, maxPixels, sources, std::move(done));
    case MusicPlayer::youTubeMusic: return youTubeMusicArtwork(trackID, maxPixels, sources, std::move(done));
    }
    // Each case returns, so only a value outside the three gets here, and `done` is still called
    // for it.
    done(unavailable());
}

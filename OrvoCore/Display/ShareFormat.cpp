/*
 * Derives everything a share needs from its format: canvas, pixel size, deck and caption
 * rectangles and file type. The rectangles build on each other, from canvas to safe area to deck
 * to caption, so moving the deck moves the caption with it. Separately, forSharing turns the live
 * player state into a posed one that no longer depends on when playback began.
 */
#include "Display/ShareFormat.h"

#include "Bundle.h"
#include "Logger.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double canvasWidth = 540;
constexpr double storyHeight = 960;
constexpr double captionX = 40, captionWidth = 460;
constexpr double storyDeckHeight = 235, storyGap = 40, storyCaptionHeight = 160;

QString setting(const char* key)
{
    const QVariant v = Bundle::main().objectForInfoDictionaryKey(QString::fromUtf8(key));
    // A missing entry or one of another type gives an empty string, not a converted value.
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

}  // namespace

QString id(ShareFormat format) { return json::rawValue(format); }

QString title(ShareFormat format)
{
    switch (format) {
    case ShareFormat::image: return QStringLiteral("Image 1:1");
    case ShareFormat::storyImage: return QStringLiteral("Image 9:16");
    case ShareFormat::clip: return QStringLiteral("Clip 1:1");
    case ShareFormat::storyClip: return QStringLiteral("Clip 9:16");
    }
    return {};
}

bool isClip(ShareFormat format) { return format == ShareFormat::clip || format == ShareFormat::storyClip; }
bool isStory(ShareFormat format) { return format == ShareFormat::storyImage || format == ShareFormat::storyClip; }
QString fileExtension(ShareFormat format) { return isClip(format) ? QStringLiteral("mp4") : QStringLiteral("png"); }

QSizeF canvas(ShareFormat format) { return {canvasWidth, isStory(format) ? storyHeight : canvasWidth}; }
// Clips come out at 1080 × 1080 or 1080 × 1920 pixels, images at 2160 × 2160 or 2160 × 3840.
int scale(ShareFormat format) { return isClip(format) ? 2 : 4; }
QSizeF pixelSize(ShareFormat format) { return canvas(format) * scale(format); }

QRectF safeArea(ShareFormat format)
{
    return isStory(format) ? QRectF(0, 135, 540, 633) : QRectF(QPointF(0, 0), canvas(format));
}

QRectF deckFrame(ShareFormat format)
{
    if (!isStory(format)) return {47.5, 104, 445, 212.5};
    // The deck, the gap and the caption are centred as one block in the safe area.
    const QRectF safe = safeArea(format);
    // The block is 235 + 40 + 160 = 435 high, which leaves 198 of 633; half of that below the top
    // at 135 gives y = 234. The caption then runs from 509 to 669, 99 above the safe area's end.
    const double y = std::round(safe.top() + (safe.height() - storyDeckHeight - storyGap - storyCaptionHeight) / 2);
    return {24, y, 492, storyDeckHeight};
}

QRectF captionFrame(ShareFormat format)
{
    const bool story = isStory(format);
    return {captionX, deckFrame(format).bottom() + (story ? storyGap : 36), captionWidth,
            story ? storyCaptionHeight : 110};
}

double titleSize(ShareFormat format) { return isStory(format) ? 44 : 30; }
double artistSize(ShareFormat format) { return isStory(format) ? 28 : 19; }

// Frame 45 gives 90 degrees, and frame 180 wraps to 0.
double ShareClip::angle(int atFrame) { return (atFrame % frameCount) * 360.0 / frameCount; }

QString ShareCard::wordmark() { return QStringLiteral("Rudodor"); }

QString ShareCard::siteMark() { return setting("SHARE_SITE_NAME"); }

std::optional<QUrl> ShareCard::shareLink(const QString& webAddress)
{
    QUrl url(webAddress, QUrl::StrictMode);
    // An address without a scheme counts as relative. Of an accepted one, the path, query and
    // fragment are replaced while scheme, host and port stay.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return std::nullopt;
    url.setPath(QStringLiteral("/"));
    url.setQuery(QStringLiteral("ref=share"));
    url.setFragment(QString());
    return url;
}

const std::optional<QUrl>& ShareCard::shareLink()
{
    static const std::optional<QUrl> link = [] {
        auto parsed = shareLink(setting("SHARE_WEB_ADDRESS"));
        if (!parsed) Logger("share").error("The configured web address is not an absolute address; shares go without a link");
        return parsed;
    }();
    return link;
}

std::optional<PlayerState> forSharing(const PlayerState& state, const std::optional<LastPlayed>& lastPlayed,
                                      bool hasArtworkFile, Date now)
{
    PlayerState out;
    if (state.trackID && !state.trackID->startsWith(QStringLiteral("spotify:ad:"))) {
        out = state;
    } else {
        if (!lastPlayed) return std::nullopt;
        out = PlayerState::notPlaying();
        out.player = lastPlayed->player;
        out.trackID = lastPlayed->trackID;
        out.title = lastPlayed->title;
        out.artist = lastPlayed->artist;
        out.artworkTrackID = hasArtworkFile ? std::optional(lastPlayed->trackID) : std::nullopt;
    }
    if (out.progress) {
        double position = out.progress->position;
        // This must read isPlaying before it is set to true below, or a paused song would be moved
        // forward. Playing at 50 with a date 10 seconds back gives 60.
        if (out.isPlaying) position += now - out.progress->date;
        // NaN is tested first because std::min would let it through; the end of the track is the
        // upper limit.
        position = std::isnan(position) || position < 0 ? 0 : std::min(position, out.progress->duration);
        out.progress = TrackProgress{out.progress->duration, position, now};
    }
    out.isPlaying = true;
    out.pausedAngle = 0;
    out.spinStartAngle = 0;
    return out;
}

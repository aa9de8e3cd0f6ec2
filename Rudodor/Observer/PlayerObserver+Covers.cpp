// The cover of a new track: fetched once, saved with its colours and glow, and the track announced
// once with its cover, or without it when the cover is more than a second late.

#include "PlayerObserver.h"

#include "Artwork/ArtworkColor.h"
#include "Artwork/LastPlayed.h"
#include "Logger.h"
#include "NowPlaying/NowPlayingTrigger.h"
#include "PlayerServices.h"
#include "Scheduler.h"
#include "Surfaces/AlbumGlow.h"

#include <QElapsedTimer>

namespace {

// Gets the cover of the stored track and decides who announces that track. fetchCoverIfNeeded
// starts a timer and a fetch side by side; whichever ends first makes the first announcement. The
// image comes from the now-playing trigger or from the player, then passes through saveCover,
// which writes it and works out the colours off the main thread. The callbacks compare their track
// id with the stored state, because the track may change during any wait. coverFetching_,
// shownWithoutCover_ and coverless_ each hold one track id and carry the progress between the
// steps.
constexpr int coverPixels = 300;
constexpr int pictureDiscPixels = 640;
const QString spotifyBundleID = QStringLiteral("com.spotify.client");

struct CoverAlbum {
    QString artist;
    std::optional<QString> album;
};

bool sameAlbum(const CoverAlbum& cover, const PlayerState& state)
{
    // Two unknown albums do not match, so singles by one artist without album names never share
    // colours through this test.
    if (!cover.album || !state.album) return false;
    return cover.artist == state.artist && *cover.album == *state.album;
}

QString describeArtworkError(const ArtworkError& error)
{
    if (const auto* failure = std::get_if<HttpFetchFailure>(&error)) return describe(*failure);
    return QStringLiteral("the cover is not available");
}

}  // namespace

// True tells the caller to stay silent, because the end of the fetch or the timer will announce
// the track. False leaves the announcement to the caller.
bool PlayerObserver::fetchCoverIfNeeded(const PlayerState& state, MusicPlayer player, Date at)
{
    if (!state.needsArtwork()) return false;
    const QString trackID = *state.trackID;
    // This track was already found to have no cover, so it is not asked for again.
    if (coverless_ == trackID) return false;
    if (!isReadable(player)) return false;

    // Once the track has been shown without its cover, a change waits for no fetch: whatever the
    // fetch does (runs on, fails at once), nothing after it would announce the change.
    const bool shown = shownWithoutCover_ == trackID;
    // A fetch under way is not started twice: until the track is shown, its end or its wait
    // announces the latest state.
    if (coverFetching_ == trackID) return !shown;

    // Set before the fetch starts, so that a fetch that ends at once still finds its own id to
    // clear.
    coverFetching_ = trackID;
    const auto self = weak();
    if (!shown) {
        effects_.scheduler->after(PlayerState::coverWait(), [self, trackID, at] {
            if (auto o = self.lock()) o->showWithoutCover(trackID, at);
        });
    }
    // The fetch keeps the observer alive until it ends.
    auto strong = shared_from_this();
    fetchCover(trackID, player, [strong, trackID, at] { strong->coverFetchEnded(trackID, at); });
    return !shown;
}

void PlayerObserver::showWithoutCover(const QString& trackID, Date at)
{
    // The timer is not cancelled when the fetch ends in time; the cleared or changed id makes it
    // do nothing here.
    if (coverFetching_ != trackID) return;
    const auto state = store_.load();
    if (!state || state->trackID != trackID) return;
    shownWithoutCover_ = trackID;
    // published_ is the state that publish compares the next reading with. It is left alone while
    // a command runs.
    if (!commands_.isRunning) published_ = state;
    changed(QStringLiteral("late cover"), at);
}

void PlayerObserver::coverFetchEnded(const QString& trackID, Date at)
{
    // A newer track may have started its own fetch meanwhile, and its mark must survive the end of
    // this one.
    if (coverFetching_ == trackID) coverFetching_.reset();
    auto state = store_.load();
    if (!state || state->trackID != trackID) return;
    // Without a cover of its own, the one saved is an earlier track's: no reader may draw it on this
    // one, and the displays that showed it while waiting draw again without it.
    bool cleared = false;
    if (!state->hasArtwork()) {
        const auto clearing = store_.clearStaleArtwork(trackID);
        if (!clearing) Logger::latency().error("Artwork failed: %s", clearing.error());
        cleared = clearing.value_or(false);
        // Clearing changed the saved state, so it is read again, and the track is checked again
        // because the copy in hand is out of date.
        if (cleared) state = store_.load();
        if (!state || state->trackID != trackID) return;
    }
    const bool shownEarly = shownWithoutCover_ == trackID;
    // After a clearing the displays must redraw in any case; otherwise the state decides, knowing
    // whether the track was already shown without its cover.
    if (!cleared && !state->redrawsAfterCoverFetch(shownEarly)) return;
    if (!commands_.isRunning) published_ = state;
    changed(QStringLiteral("track"), at);
}

void PlayerObserver::fetchCover(const QString& trackID, MusicPlayer player, std::function<void()> completion)
{
    const bool pictureDisc = store_.loadDeckOptions().finish == RecordFinish::pictureDisc;
    // A picture disc asks for up to 640 pixels, any other finish for 300.
    const int maxPixels = pictureDisc ? pictureDiscPixels : coverPixels;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    const auto self = weak();

    // Serves both as the direct route and as the fallback when the trigger has no image. Every way
    // out must end in completion: it clears coverFetching_, and without that the track would look
    // as if it were still being fetched.
    auto askPlayer = [self, trackID, player, maxPixels, pictureDisc, started, completion] {
        auto o = self.lock();
        if (!o) return completion();
        o->effects_.players->artwork(player, trackID, maxPixels,
                                     [self, trackID, pictureDisc, started, completion](ArtworkResult result) {
                                         auto p = self.lock();
                                         if (!p) return completion();
                                         // An error leaves coverless_ untouched, so a later
                                         // reading of the same track may try again. An answer that
                                         // holds no image, handled below, marks the track instead.
                                         if (!result) {
                                             Logger::latency().error("Artwork failed: %s",
                                                                     describeArtworkError(result.error()));
                                             return completion();
                                         }
                                         Logger::latency().notice("cover asked and %s in %ld ms", "fetched",
                                                                  qint64(started->elapsed()));
                                         if (!*result) {
                                             // Marked only while the track is still the stored
                                             // one, so a late answer cannot overwrite the mark of
                                             // the track that followed it.
                                             if (const auto s = p->store_.load(); s && s->trackID == trackID)
                                                 p->coverless_ = trackID;
                                             return completion();
                                         }
                                         p->saveCover(trackID, **result, pictureDisc, completion);
                                     });
    };

    if (player == MusicPlayer::spotify && !pictureDisc) {
        const auto state = store_.load();
        // The trigger is asked by title, artist and album rather than by track id, so the stored
        // state must still be this track for those words to describe it.
        if (trigger_ && state && state->trackID == trackID) {
            trigger_->cover(spotifyBundleID, state->title, state->artist, state->album,
                            [self, trackID, started, completion, askPlayer](std::optional<QByteArray> jpeg) {
                                auto o = self.lock();
                                if (!o) return completion();
                                // No image from the trigger is not final: the player is asked
                                // next, and the elapsed time keeps counting from the first
                                // request.
                                if (!jpeg) return askPlayer();
                                Logger::latency().notice("cover asked and %s in %ld ms", "taken from Now Playing",
                                                         qint64(started->elapsed()));
                                o->saveCover(trackID, *jpeg, false, completion);
                            });
            return;
        }
        if (trigger_) trigger_->forgetCover();
    } else if (player == MusicPlayer::spotify && trigger_) {
        // The picture disc takes its larger image from the player, so the trigger is told to drop
        // its cover.
        trigger_->forgetCover();
    }
    askPlayer();
}

// Saves in two stages: first the image, then the colours and glow computed from the small copy.
// completion runs after the second stage, or as soon as one step fails.
void PlayerObserver::saveCover(const QString& trackID, const QByteArray& data, bool pictureDisc,
                               std::function<void()> completion)
{
    const auto self = weak();
    auto finishSaving = [self, trackID, completion](const std::optional<QByteArray>& small,
                                                   const std::optional<QByteArray>& large) {
        auto o = self.lock();
        if (!o) return completion();
        if (!small) {
            if (const auto s = o->store_.load(); s && s->trackID == trackID) o->coverless_ = trackID;
            return completion();
        }
        const auto saved = o->store_.saveArtwork(*small, large, trackID);
        if (!saved) {
            Logger::latency().error("Artwork failed: %s", saved.error());
            return completion();
        }
        // Nothing was saved, so no colours are worked out for this image.
        if (!*saved) return completion();

        std::optional<CoverAlbum> coverAlbum;
        if (const auto s = o->store_.load()) coverAlbum = CoverAlbum{s->artist, s->album};
        std::optional<LastPlayed> record;
        // The recent-cover entry needs the details of this very track; if the state has moved on,
        // record stays empty and no entry is written.
        if (const auto s = o->store_.load(); s && s->trackID == trackID) record = lastPlayed(*s);

        struct Colours {
            std::vector<ArtworkColor> colors;
            std::optional<AlbumGlow> glow;
        };
        // Filled by the background work and read by the step that follows it, so the two never
        // touch it at the same time.
        auto colours = std::make_shared<Colours>();
        const SharedStore store = o->store_;
        const QByteArray cover = *small;
        o->effects_.offMain(
            [store, cover, record, colours] {
                if (record) (void)store.saveRecentCover(cover, *record, Date::now());
                colours->colors = ArtworkColor::dominant(cover);
                colours->glow = AlbumGlow::fromArtwork(cover);
            },
            [self, trackID, coverAlbum, colours, completion] {
                auto p = self.lock();
                if (!p) return completion();
                const auto state = p->store_.load();
                // The colours take time, and the song may have changed by now. They are still
                // saved when the artwork on file is this track's, or when the current song has the
                // same artist and album as the state read after saving, as after a skip within one
                // record.
                if (state && (state->artworkTrackID == trackID || (coverAlbum && sameAlbum(*coverAlbum, *state)))) {
                    (void)p->store_.saveArtworkColors(colours->colors);
                    (void)p->store_.saveAlbumGlow(colours->glow);
                }
                completion();
            });
    };

    // An ordinary cover is saved as it came. For a picture disc the data becomes the large image,
    // and a 300-pixel copy is made from it off the main thread.
    if (!pictureDisc) return finishSaving(data, std::nullopt);
    auto small = std::make_shared<std::optional<QByteArray>>();
    effects_.offMain([data, small] { *small = labelSizedArtwork(data, coverPixels); },
                     [small, data, finishSaving] { finishSaving(*small, data); });
}

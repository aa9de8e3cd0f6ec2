// Folding one reading into "state.json", and the per-track work it starts: the single and
// album-notes lookups and the listening log.

#include "PlayerObserver.h"

#include "Log/Etching.h"
#include "Logger.h"
#include "Notes/AlbumLookup.h"
#include "Notes/Singles.h"
#include "PlayerServices.h"
#include "WidgetCenter.h"

#include <algorithm>

// Turns one reading into the next stored state, counts listening, and starts the lookups that a
// new track needs. The order matters: modes and progress are filled in first, because the timers,
// the play counter and the comparison with the last published state all use them. A reading that
// looks the same ends before the save, but its timers, plays and last-played record have already
// been dealt with. While away, a change is saved and announced without lookups or a cover fetch.
// The lookups answer later and load the state anew before they touch it.
void PlayerObserver::publish(const PlaybackInfo& info, MusicPlayer player)
{
    const Date now = Date::now();
    const PlayerState previous = store_.load().value_or(PlayerState::notPlaying());
    PlayerState next = previous.applying(info, player, now);

    const DeckCustomization::Options options = store_.loadDeckOptions();
    next = next.spinning(spinPeriod(options, next), now);

    if (next.trackID && isReadable(player)) {
        const auto [modes, progress] = effects_.players->modesAndProgress(player);
        Logger::latency().notice("modes and position read %ld ms after player change",
                                 qint64((Date::now() - now) * 1000));
        if (modes) {
            next.isShuffling = modes->shuffling;
            next.isRepeating = modes->repeating;
        }
        // The player may have moved on between the notice and this read; a position that belongs
        // to another track is dropped.
        if (progress && progress->trackID == next.trackID)
            next.progress = TrackProgress{progress->duration, progress->position, Date::now()};
        else
            next.progress.reset();
    }

    // Comes before the early returns below, so the timers follow a reading even when nothing is
    // saved.
    rescheduleTimers(next);

    // The play counter: the listening of the song before, then the song now.
    if (tracker().finish(previous, now)) recordPlay(previous);
    if (next.trackID && next.progress)
        if (tracker().update(*next.trackID, next.progress->duration, next.progress->position, next.isPlaying,
                             next.progress->date))
            recordPlay(next);

    next = etched(next, log().pressing(next.artist, next.album, Date::now()), options);

    if (auto recorded = store_.recordLastPlayed(next); !recorded)
        Logger::latency().error("Couldn't save last played: %s", recorded.error());

    // The comparison is with the last published state when there is one, as the stored state may
    // already hold changes that were not announced.
    const PlayerState& base = published_ ? *published_ : previous;
    if (next.looksSame(base)) return;

    if (auto saved = store_.save(next); !saved) {
        Logger::latency().error("Couldn't save state: %s", saved.error());
        // published_ keeps its old value, so the same reading is not taken for a repeat next time
        // and the save is tried again.
        return;
    }
    published_ = next;
    const bool trackChanged = next.trackID != previous.trackID;

    if (isAway_) {
        if (trackChanged) awayTrack_ = next.trackID;
        changed(QStringLiteral("state"), now);
        return;
    }
    if (trackChanged) {
        awayTrack_.reset();
        lookUpSingle(next);
        lookUpAlbumNotes(next);
    }
    // A true answer means the cover code will announce this track, so announcing it here as well
    // would do it twice.
    if (!fetchCoverIfNeeded(next, player, now)) changed(QStringLiteral("state"), now);
}

// ---- Singles ----

void PlayerObserver::lookUpSingle(const PlayerState& state)
{
    if (!state.trackID || state.title.isEmpty()) return;
    if (!store_.loadDeckOptions().singlesAs7Inch()) return;
    if (!state.player || !isReadable(*state.player)) return;
    if (!effects_.players->isInStore(*state.player, *state.trackID)) return;
    const auto self = weak();
    const QString trackID = *state.trackID;
    Singles::lookUp(trackID, state.artist, state.title, store_, effects_.singlesFetch, [self, trackID](bool isSingle) {
        auto o = self.lock();
        if (!o || !isSingle) return;
        // The answer may come much later, so the flag is set on the state as it is now; writing
        // back the captured one would undo newer changes.
        auto current = o->store_.load();
        if (!current || current->trackID != trackID) return;
        current->isSingle = true;
        const Date at = Date::now();
        // The period is asked for after isSingle is set, so it can take the new flag into account.
        const PlayerState next = current->spinning(spinPeriod(o->store_.loadDeckOptions(), *current), at);
        if (auto saved = o->store_.save(next); !saved) {
            Logger::latency().error("Couldn't save single: %s", saved.error());
            return;
        }
        if (!o->commands_.isRunning) o->published_ = next;
        o->changed(QStringLiteral("single"), at);
    });
}

// ---- Album notes ----

void PlayerObserver::lookUpAlbumNotes(const PlayerState& state)
{
    if (!state.trackID || !Singles::canLookUp(*state.trackID)) return;
    if (!state.player) return;
    if (!state.album || state.artist.isEmpty()) return;
    // Notes already in the store need no lookup.
    if (store_.cachedAlbumNotes(state.artist, *state.album)) return;
    const auto self = weak();
    const MusicPlayer player = *state.player;
    const QString trackID = *state.trackID;
    const QString artist = state.artist;
    const QString album = *state.album;
    effects_.widgets->currentConfigurations([self, player, trackID, artist, album](WidgetConfigurations configurations) {
        auto o = self.lock();
        if (!o || !configurations) return;
        const bool largePlaced = std::any_of(configurations->begin(), configurations->end(), [](const WidgetInfo& w) {
            return w.kind == QLatin1StringView(largeWidgetKind);
        });
        // Only the large widget is reloaded for album notes, so without one placed nothing is
        // fetched.
        if (!largePlaced) return;
        // Checked after the widget list has arrived, since the player may have closed in the
        // meantime.
        if (!o->isReadable(player) || !o->effects_.players->isInStore(player, trackID)) return;
        AlbumLookup::lookUp(artist, album, o->store_, o->effects_.albumNotesFetch,
                            [self](std::optional<AlbumNotes> notes) {
                                auto p = self.lock();
                                if (p && notes) p->reloadLargeWidget();
                            });
    });
}

// ---- The listening log ----

void PlayerObserver::recordPlay(const PlayerState& state)
{
    ListeningLog& current = log();
    const ListeningLog before = current;
    // The tracker's mark is copied into the log only when the log accepts the play, so both are
    // saved together.
    if (current.recordPlay(state.artist, state.album, Date::now())) current.lastCounted = tracker().lastCounted;
    // An unchanged log is not written to disk.
    if (current == before) return;
    if (auto saved = store_.saveListeningLog(current, Date::now()); !saved)
        Logger::latency().error("Couldn't save listening log: %s", saved.error());
}

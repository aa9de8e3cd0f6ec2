/*
 * Keeps the deck's state and derives from it what is drawn and when. A reading or a press yields a
 * changed copy, and the original stays as it was. Motion is not stored step by step: the record's
 * angle and the song's position are computed from an anchor and the time asked about, so each
 * switch between playing and paused must move those anchors through setPlaying(). Other methods
 * compare two states to decide whether a redraw is due, or plan the dates at which the tonearm is
 * drawn again. The JSON functions at the end read and write the whole state.
 */
#include "Player/PlayerState.h"

#include "Player/Spin.h"

#include <algorithm>
#include <cmath>

namespace {

// Track IDs with this prefix get no cover: needsArtwork() does not ask for one and showsSkip()
// does not wait for one.
const QString kAdvertisementPrefix = QStringLiteral("spotify:ad:");

// A stored progress that the timeline can use.
bool usable(const std::optional<TrackProgress>& progress) { return progress && progress->duration > 0; }

}  // namespace

// ---- TrackProgress ----

double TrackProgress::positionAt(Date at, bool isPlaying) const
{
    // While playing, the time since the reading is added: 100 s read 30 s ago gives 130 s. A date
    // before the reading subtracts.
    const double raw = position + (isPlaying ? at - date : 0.0);
    // Written as a negation so that NaN also gives 0.
    if (!(raw >= 0)) return 0;
    return std::min(raw, duration);
}

json::Result<TrackProgress> TrackProgress::fromJson(const QJsonValue& value, const QString& path)
{
    auto r = json::ObjectReader::of(value, path);
    TrackProgress p;
    p.duration = r.required<double>(QStringLiteral("duration"));
    p.position = r.required<double>(QStringLiteral("position"));
    p.date = r.required<Date>(QStringLiteral("date"));
    return r.finish(p);
}

json::Result<QJsonObject> TrackProgress::toJson() const
{
    return json::ObjectWriter()
        .set(QStringLiteral("duration"), duration)
        .set(QStringLiteral("position"), position)
        .set(QStringLiteral("date"), date)
        .result();
}

// ---- The record and its cover ----

const PlayerState& PlayerState::notPlaying()
{
    // Built once and shared by reference. The distant date keeps a state that was never updated
    // from counting as just changed.
    static const PlayerState state = [] {
        PlayerState s;
        s.updatedAt = Date::distantPast();
        return s;
    }();
    return state;
}

double PlayerState::angle(Date at) const
{
    if (!isPlaying) return pausedAngle;
    // The clock angle runs on regardless of the record; subtracting the start angle gives the
    // record's own. With a clock angle of 10 and a start angle of 350 the difference is -340,
    // which normalizes to 20.
    return Spin::normalized(Spin::angle(at, Spin::usablePeriod(spinPeriod)) - spinStartAngle);
}

bool PlayerState::hasArtwork() const { return artworkTrackID && trackID && *artworkTrackID == *trackID; }

bool PlayerState::needsArtwork() const
{
    // An absent artworkTrackID differs from any track ID, so a first track needs its cover too.
    return trackID && !trackID->startsWith(kAdvertisementPrefix) && artworkTrackID != trackID;
}

// ---- Folding in readings and presses ----

// The only place where angles move: pausing freezes the angle, playing re-anchors it to the clock.
void PlayerState::setPlaying(bool playing, Date at)
{
    if (playing == isPlaying) return;
    // angle() must run while isPlaying still holds the old value, or it would return the stale
    // pausedAngle. In the other direction, a clock angle of 100 and a record paused at 30 give a
    // start angle of 70, so the record turns on from 30.
    if (!playing)
        pausedAngle = angle(at);
    else
        spinStartAngle = Spin::angle(at, Spin::usablePeriod(spinPeriod)) - pausedAngle;
    // Projects with the old flag, then moves the date to now. Pausing 10 s after a reading of 40 s
    // stores 50 s; resuming stores the same position with a new date, so the pause is not counted
    // as playing time.
    if (progress) progress = TrackProgress{progress->duration, progress->positionAt(at, isPlaying), at};
    isPlaying = playing;
}

// A stopped reading clears the deck. Any other is laid over a copy, so fields a reading does not
// carry, such as shuffle, repeat and the spin period, remain.
PlayerState PlayerState::applying(const PlaybackInfo& info, MusicPlayer from, Date now) const
{
    if (info.status == PlaybackInfo::Status::stopped) {
        PlayerState s = notPlaying();
        s.player = from;
        s.updatedAt = now;
        // The saved cover file is still there after a stop, so its track is remembered and need
        // not be fetched again if that track returns.
        s.artworkTrackID = artworkTrackID;
        return s;
    }

    PlayerState s = *this;
    s.player = from;
    // Two absent IDs count as the same track. For a new one the copy is set to paused at angle 0
    // first, so that setPlaying() below sees a change and anchors the record to start from 0;
    // otherwise a record already playing would keep its old angle. The old song's progress must
    // not be projected onto the new one.
    if (info.trackID != trackID) {
        s.isPlaying = false;
        s.pausedAngle = 0;
        s.progress.reset();
        s.isSingle.reset();
        // The next track of the same album shows the cover already saved.
        if (trackID && artworkTrackID && *trackID == *artworkTrackID && info.album && album && *info.album == *album &&
            info.artist == artist)
            s.artworkTrackID = info.trackID;
    }
    s.trackID = info.trackID;
    s.title = info.title;
    s.artist = info.artist;
    s.album = info.album;
    s.trackNumber = info.trackNumber;
    // Runs after the reset above and does nothing when the same track merely goes on, so repeated
    // readings do not disturb the angle.
    s.setPlaying(info.status == PlaybackInfo::Status::playing, now);
    s.updatedAt = now;
    return s;
}

bool PlayerState::follows(MusicPlayer from, const PlaybackInfo& reporting) const
{
    // A paused or stopped reading from another player must not take the deck away from the one it
    // shows.
    if (reporting.status == PlaybackInfo::Status::playing) return true;
    return !player || *player == from;
}

PlayerState PlayerState::togglingPlayback(Date now) const
{
    PlayerState s = *this;
    // With no track loaded there is nothing to play, and the unchanged copy keeps its updatedAt.
    if (!trackID) return s;
    s.setPlaying(!isPlaying, now);
    s.updatedAt = now;
    return s;
}

PlayerState PlayerState::togglingShuffle() const
{
    PlayerState s = *this;
    // updatedAt stays as it is, so a shuffle or repeat press does not count as a recent change in
    // justChanged().
    if (trackID) s.isShuffling = !isShuffling;
    return s;
}

PlayerState PlayerState::togglingRepeat() const
{
    PlayerState s = *this;
    if (trackID) s.isRepeating = !isRepeating;
    return s;
}

PlayerState PlayerState::applying(bool shuffling, bool repeating) const
{
    PlayerState s = *this;
    s.isShuffling = shuffling;
    s.isRepeating = repeating;
    return s;
}

// One result object returned on every path: a copy returned beside an empty result made GCC
// think the copy's texts could be read uninitialised.
std::optional<PlayerState> PlayerState::correctingPosition(double to, Date now) const
{
    std::optional<PlayerState> corrected;
    // The limit is exclusive: projected 63 s against measured 60 s gives nothing, against 59 s a
    // correction. The measured value is stored unclamped, and updatedAt stays the same.
    if (progress && std::abs(progress->positionAt(now, isPlaying) - to) > 3.0) {
        corrected.emplace(*this);
        corrected->progress = TrackProgress{progress->duration, to, now};
    }
    return corrected;
}

PlayerState PlayerState::spinning(double every, Date now) const
{
    every = Spin::usablePeriod(every);
    // Compares the periods in use, so an absent period and an explicit 18 are equal and no rewrite
    // follows.
    if (every == Spin::usablePeriod(spinPeriod)) return *this;
    PlayerState s = *this;
    s.spinPeriod = every;
    // angle(now) still uses the old period. If the record stands at 50 and the new clock angle is
    // 200, the start angle becomes 150 and the record stays at 50. A paused record needs no new
    // anchor.
    if (isPlaying) s.spinStartAngle = Spin::angle(now, every) - angle(now);
    return s;
}

// ---- Whether to write, announce and redraw ----

bool PlayerState::looksSame(const PlayerState& other) const
{
    // Fields that do not matter are made equal in a copy, then everything is compared, so a newly
    // added field counts as visible unless it is excluded here.
    PlayerState copy = other;
    copy.updatedAt = updatedAt;
    copy.albumPlays = albumPlays;
    if (progress && other.progress && progress->duration == other.progress->duration) {
        // Both positions are projected to the later of the two dates. While playing, 10 s read at
        // time 0 and 21 s read at time 10 compare as 20 against 21, which is small enough to
        // ignore.
        const Date r = std::max(progress->date, other.progress->date);
        const double mine = progress->positionAt(r, isPlaying);
        const double theirs = other.progress->positionAt(r, other.isPlaying);
        if (std::abs(mine - theirs) < 1.5) copy.progress = progress;
    }
    return *this == copy;
}

bool PlayerState::showsSkip(const PlayerState& previous, Date now) const
{
    // The deck became empty, which is worth showing only if something was loaded before.
    if (!trackID) return previous.trackID.has_value();
    if (previous.trackID && *previous.trackID == *trackID) return false;
    if (trackID->startsWith(kAdvertisementPrefix)) return true;
    if (artworkTrackID == trackID) return true;
    // The cover is still missing: wait until the limit has passed since this state's update, then
    // show the record without it.
    return now - updatedAt >= skipCoverWait();
}

// A change already shown is drawn again only if the fetch brought the cover; one not yet shown
// must be drawn either way.
bool PlayerState::redrawsAfterCoverFetch(bool shownEarly) const { return !shownEarly || hasArtwork(); }

// ---- Timeline ----

std::optional<double> PlayerState::fractionPlayed(Date at) const
{
    if (!usable(progress)) return std::nullopt;
    // With 200 s in total and 50 s read 50 s ago while playing, the share is 0.5. NaN and negative
    // positions give 0.
    const double b = progress->position + (isPlaying ? at - progress->date : 0.0);
    if (!(b >= 0)) return 0.0;
    return std::min(b, progress->duration) / progress->duration;
}

std::optional<Date> PlayerState::songEnd() const
{
    if (!isPlaying || !usable(progress)) return std::nullopt;
    // A position of 150 s in a song of 200 s puts the end 50 s after the reading, whatever the
    // time is now.
    return progress->date + (progress->duration - progress->position);
}

bool PlayerState::justChanged(Date at) const { return isRecent(updatedAt, at); }

bool PlayerState::isRecent(std::optional<Date> date, Date at)
{
    if (!date) return false;
    const double age = at - *date;
    // A date in the future is not recent, and neither is one exactly 5 s old.
    return age >= 0 && age < tonearmEntriesWait();
}

// Starts one step after the given date and stops at the song's end or the window's limit,
// whichever comes first. With steps of 20 s, a window of 120 s and 70 s left, the entries fall at
// 20, 40, 60 and 70 s.
std::vector<Date> PlayerState::tonearmEntryDates(Date after, TimeInterval every, TimeInterval within) const
{
    if (justChanged(after)) return {};
    const auto end = songEnd();
    if (!end || *end <= after) return {};
    const Date limit = after + within;
    std::vector<Date> dates;
    // A step that does not move the date on would never reach the song's end: no steps then.
    if (every > 0)
        for (Date d = after + every; d < *end; d += every) {
            if (d > limit) break;
            dates.push_back(d);
        }
    // The steps stay strictly before the end, so the end is added here once and never twice.
    if (*end <= limit) dates.push_back(*end);
    return dates;
}

std::vector<Date> PlayerState::tonearmEntryDates(Date after, bool lowPower, std::optional<Date> changedAt) const
{
    if (lowPower) return {};
    if (isRecent(changedAt, after)) return {};
    // A song of 1080 s gives steps of 30 s. Up to 720 s the lower bound of 20 s applies, so a 240
    // s song is planned 120 s ahead.
    const double step = progress ? std::max(progress->duration / 36.0, 20.0) : 20.0;
    return tonearmEntryDates(after, step, 6 * step);
}

std::optional<Date> PlayerState::armReload(std::optional<Date> changedAt, Date now) const
{
    if (!isRecent(changedAt, now)) return std::nullopt;
    // Only a press that has not also updated the state recently leads to this reload.
    if (justChanged(now)) return std::nullopt;
    const auto end = songEnd();
    if (!end || !(*end > now)) return std::nullopt;
    return *changedAt + 15.0;
}

std::optional<Date> PlayerState::hostArmReload(Date now, std::optional<Date> changedAt, bool armMoves, bool isAway, bool lowPower,
                                               bool widgetPlaced) const
{
    if (!armMoves || !widgetPlaced || isAway || lowPower) return std::nullopt;
    // Without a song still running the arm has nowhere to move, so no reload is planned.
    const auto end = songEnd();
    if (!end || !(*end > now)) return std::nullopt;

    std::optional<Date> latestRecent;
    // Takes the later of the state's update and the press, counting only those within the recent
    // window.
    for (const std::optional<Date>& d : {std::optional<Date>(updatedAt), changedAt})
        if (isRecent(d, now) && (!latestRecent || *d > *latestRecent)) latestRecent = d;
    // Entries are withheld for 5 s after a change, so a reload 6 s after it falls just past that
    // window and gets them.
    if (latestRecent) return *latestRecent + 6.0;

    const std::vector<Date> dates = tonearmEntryDates(now, false, std::nullopt);
    if (dates.empty()) return std::nullopt;
    // Entries that stop short of the song's end need more, so the reload comes 1 s before the last
    // one: with 240 s left and entries up to 120 s, at 119 s. If the last entry is the end itself,
    // nothing more is needed.
    if (dates.back() < *end) return dates.back() - 1.0;
    return std::nullopt;
}

// ---- "state.json" ----

json::Result<PlayerState> PlayerState::fromJson(const QJsonValue& value, const QString& path)
{
    auto r = json::ObjectReader::of(value, path);
    PlayerState s;
    // Written by newer or older builds alike: a player this build does not know is no player.
    if (const auto raw = r.optional<QString>(QStringLiteral("player"))) s.player = json::fromRawValue<MusicPlayer>(*raw);
    s.trackID = r.optional<QString>(QStringLiteral("trackID"));
    s.title = r.required<QString>(QStringLiteral("title"));
    s.artist = r.required<QString>(QStringLiteral("artist"));
    s.isPlaying = r.required<bool>(QStringLiteral("isPlaying"));
    s.isShuffling = r.required<bool>(QStringLiteral("isShuffling"));
    s.isRepeating = r.required<bool>(QStringLiteral("isRepeating"));
    s.pausedAngle = r.required<double>(QStringLiteral("pausedAngle"));
    s.spinStartAngle = r.required<double>(QStringLiteral("spinStartAngle"));
    s.artworkTrackID = r.optional<QString>(QStringLiteral("artworkTrackID"));
    s.updatedAt = r.required<Date>(QStringLiteral("updatedAt"));
    s.progress = r.optional<TrackProgress>(QStringLiteral("progress"));
    // A period no record can turn at reads as the default, so the state can still be drawn and saved.
    if (const auto period = r.optional<double>(QStringLiteral("spinPeriod")); period && Spin::usablePeriod(period) == *period)
        s.spinPeriod = period;
    s.isSingle = r.optional<bool>(QStringLiteral("isSingle"));
    s.album = r.optional<QString>(QStringLiteral("album"));
    s.trackNumber = r.optional<qint64>(QStringLiteral("trackNumber"));
    s.etching = r.optional<QString>(QStringLiteral("etching"));
    s.etchStyle = r.optional<EtchStyle>(QStringLiteral("etchStyle"));
    s.wearLevel = r.optional<qint64>(QStringLiteral("wearLevel"));
    s.albumPlays = r.optional<qint64>(QStringLiteral("albumPlays"));
    s.albumFirstSpun = r.optional<Date>(QStringLiteral("albumFirstSpun"));
    return r.finish(s);
}

json::Result<QJsonObject> PlayerState::toJson() const
{
    // The keys must match those in fromJson(), or a saved state would not read back.
    return json::ObjectWriter()
        .set(QStringLiteral("player"), player)
        .set(QStringLiteral("trackID"), trackID)
        .set(QStringLiteral("title"), title)
        .set(QStringLiteral("artist"), artist)
        .set(QStringLiteral("isPlaying"), isPlaying)
        .set(QStringLiteral("isShuffling"), isShuffling)
        .set(QStringLiteral("isRepeating"), isRepeating)
        .set(QStringLiteral("pausedAngle"), pausedAngle)
        .set(QStringLiteral("spinStartAngle"), spinStartAngle)
        .set(QStringLiteral("artworkTrackID"), artworkTrackID)
        .set(QStringLiteral("updatedAt"), updatedAt)
        .set(QStringLiteral("progress"), progress)
        .set(QStringLiteral("spinPeriod"), spinPeriod)
        .set(QStringLiteral("isSingle"), isSingle)
        .set(QStringLiteral("album"), album)
        .set(QStringLiteral("trackNumber"), trackNumber)
        .set(QStringLiteral("etching"), etching)
        .set(QStringLiteral("etchStyle"), etchStyle)
        .set(QStringLiteral("wearLevel"), wearLevel)
        .set(QStringLiteral("albumPlays"), albumPlays)
        .set(QStringLiteral("albumFirstSpun"), albumFirstSpun)
        .result();
}

#pragma once
// What the deck shows: the source, the track, whether it plays, where the record stands and how far
// the song is. Stored whole as "state.json" in the shared folder; every rule here is pure and takes
// the time as a parameter.

#include "Date.h"
#include "Json.h"
#include "Options/DeckOptionEnums.h"
#include "Player/MusicPlayer.h"
#include "Player/PlaybackInfo.h"

#include <QString>

#include <optional>
#include <vector>

// Song length and the position read at a moment.
struct TrackProgress {
    double duration = 0;  // seconds; 0 or less counts as no progress where it is projected
    double position = 0;  // seconds at `date`; not clamped
    Date date;

    // The position projected to a date, kept within 0 and the duration.
    double positionAt(Date at, bool isPlaying) const;

    bool operator==(const TrackProgress&) const = default;

    static json::Result<TrackProgress> fromJson(const QJsonValue& value, const QString& path);
    json::Result<QJsonObject> toJson() const;
};

class PlayerState {
public:
    std::optional<MusicPlayer> player;
    std::optional<QString> trackID;
    QString title;
    QString artist;
    bool isPlaying = false;
    bool isShuffling = false;
    bool isRepeating = false;
    double pausedAngle = 0;     // degrees, while the record stands still
    double spinStartAngle = 0;  // degrees subtracted from the clock angle while it turns; not reduced
    std::optional<QString> artworkTrackID;  // the track whose cover the saved cover file holds
    Date updatedAt;
    std::optional<TrackProgress> progress;
    std::optional<double> spinPeriod;  // seconds per turn; absent means 18
    std::optional<bool> isSingle;
    std::optional<QString> album;
    std::optional<qint64> trackNumber;
    std::optional<QString> etching;
    std::optional<EtchStyle> etchStyle;
    std::optional<qint64> wearLevel;
    std::optional<qint64> albumPlays;
    std::optional<Date> albumFirstSpun;

    // Nothing loaded, nothing playing, updated in the distant past.
    static const PlayerState& notPlaying();

    // How long the host waits for a new track's cover before showing the change without it.
    static constexpr TimeInterval coverWait() { return 1.0; }
    // How long after a track change a display waits for the cover before showing the new record anyway.
    static constexpr TimeInterval skipCoverWait() { return 0.35; }
    // The window after a change in which no arm entries are made and a change counts as recent.
    static constexpr TimeInterval tonearmEntriesWait() { return 5.0; }

    // ---- The record and its cover ----

    // Degrees; within 0..<360 while playing, `pausedAngle` unchanged while not.
    double angle(Date at) const;
    bool hasArtwork() const;
    bool needsArtwork() const;

    // ---- Folding in readings and presses ----

    PlayerState applying(const PlaybackInfo& info, MusicPlayer from, Date now) const;
    // Whether a reading from this player may replace the state: any playing reading, else only the
    // deck's own player (or any when none is set).
    bool follows(MusicPlayer player, const PlaybackInfo& reporting) const;
    PlayerState togglingPlayback(Date now) const;
    PlayerState togglingShuffle() const;
    PlayerState togglingRepeat() const;
    PlayerState applying(bool shuffling, bool repeating) const;
    // A state with the measured position when the projected one is more than 3 s off; nothing otherwise.
    std::optional<PlayerState> correctingPosition(double to, Date now) const;
    // The state turning at another period, with the record's angle at `now` unchanged.
    PlayerState spinning(double every, Date now) const;

    // ---- Whether to write, announce and redraw ----

    // Both draw the same: `updatedAt`, `albumPlays` and a position drift under 1.5 s do not count.
    bool looksSame(const PlayerState& other) const;
    // Whether a track change is ready to be shown (this is the newer state).
    bool showsSkip(const PlayerState& previous, Date now) const;
    bool redrawsAfterCoverFetch(bool shownEarly) const;

    // ---- Timeline ----

    // The share of the song played at a date, 0...1; nothing without a usable progress.
    std::optional<double> fractionPlayed(Date at) const;
    // When the song ends while playing; may lie in the past.
    std::optional<Date> songEnd() const;
    bool justChanged(Date at) const;
    static bool isRecent(std::optional<Date> date, Date at);
    // Extra widget entries at which the arm is drawn a step further.
    std::vector<Date> tonearmEntryDates(Date after, TimeInterval every, TimeInterval within) const;
    std::vector<Date> tonearmEntryDates(Date after, bool lowPower, std::optional<Date> changedAt) const;
    // When a widget should reload early after showing a press (marked by "changed-at").
    std::optional<Date> armReload(std::optional<Date> changedAt, Date now) const;
    // When the main program must reload the widgets so the arm keeps moving.
    std::optional<Date> hostArmReload(Date now, std::optional<Date> changedAt, bool armMoves, bool isAway, bool lowPower,
                                      bool widgetPlaced) const;

    bool operator==(const PlayerState&) const = default;

    // "state.json": an unknown "player" reads as no player; any other mismatch fails the document.
    static json::Result<PlayerState> fromJson(const QJsonValue& value, const QString& path);
    json::Result<QJsonObject> toJson() const;

private:
    void setPlaying(bool playing, Date at);
};

/*
 * Checks how the state of the deck is stored as JSON, moved on by readings and presses, and
 * compared. Methods get the current time as an argument and return a changed copy, so whole states
 * can be compared without a clock. While playing, angle and song position are projected from a
 * start value and a date, so most changes have to rebase them without a visible jump. Most tests
 * begin with playing() and feed it a reading().
 */
#include "Player/PlayerState.h"
#include "Player/Spin.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <cmath>
#include <limits>

namespace {

// The quarter second is exact in a double, and so are whole seconds added to it, which allows
// comparing with equality. An offset such as 3.3 is rounded at this size, hence the tolerances
// further down.
const Date stateT0(700'000'000.25);

// The song is at 50 s of 200 s, measured at the given date. No spin period is set, so the default
// applies.
PlayerState playing(const QString& trackID = "spotify:track:1", Date at = stateT0)
{
    PlayerState s;
    s.player = MusicPlayer::spotify;
    s.trackID = trackID;
    s.title = "Song";
    s.artist = "Band";
    s.album = "Album";
    s.isPlaying = true;
    s.spinStartAngle = 37;
    s.updatedAt = at;
    s.progress = TrackProgress{200, 50, at};
    return s;
}

// Artist and album default to those of playing(), while title and track number differ. No position
// is set, so progress in a result comes from the old state.
PlaybackInfo reading(PlaybackInfo::Status status, std::optional<QString> trackID, std::optional<QString> album = QString("Album"),
                     QString artist = "Band")
{
    PlaybackInfo info;
    info.status = status;
    info.trackID = std::move(trackID);
    info.title = "Next";
    info.artist = std::move(artist);
    info.album = std::move(album);
    info.trackNumber = 4;
    return info;
}

// Holds just the required keys, the same eight that an empty deck writes.
QJsonObject minimalState()
{
    return QJsonObject{{"title", "T"},        {"artist", "A"},           {"isPlaying", false},   {"isShuffling", false},
                       {"isRepeating", false}, {"pausedAngle", 12.5},     {"spinStartAngle", 0}, {"updatedAt", 700000000.5}};
}

json::Result<PlayerState> decode(const QJsonObject& o) { return json::decodeDocument<PlayerState>(QJsonDocument(o).toJson()); }

}  // namespace

TEST(PlayerStateFile, NotPlayingWritesOnlyTheRequiredKeysAndReadsBack)
{
    // Optional values that are not set are left out, not written as null.
    const auto object = PlayerState::notPlaying().toJson();
    ASSERT_TRUE(object);
    QStringList keys = object->keys();
    keys.sort();
    EXPECT_EQ(keys, QStringList({"artist", "isPlaying", "isRepeating", "isShuffling", "pausedAngle", "spinStartAngle", "title",
                                 "updatedAt"}));
    EXPECT_EQ(object->value("updatedAt").toDouble(), -63114076800.0);

    const auto bytes = json::encodeDocument(PlayerState::notPlaying());
    ASSERT_TRUE(bytes);
    EXPECT_FALSE(bytes->contains('\n'));
    const auto back = json::decodeDocument<PlayerState>(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, PlayerState::notPlaying());
}

// Equality is exact here, so doubles must be written with enough digits to read back as the same
// value. The awkward cases include 4/3, a date before the reference date and text outside ASCII.
TEST(PlayerStateFile, EveryFieldSurvivesARoundTripExactly)
{
    PlayerState s = playing();
    s.updatedAt = Date(789'012'345.678901);
    s.progress = TrackProgress{187.123456789, 12.000000001, Date(789'012'340.1)};
    s.artworkTrackID = "spotify:track:1";
    s.spinPeriod = 4.0 / 3.0;
    s.isSingle = false;
    // 2^53 + 1 shifted right by 10 is 2^43, or 8,796,093,022,208: too large for 32 bits but still
    // exact in a double.
    s.trackNumber = 9007199254740993LL >> 10;
    s.etching = QString::fromUtf8("TN-0042 · 3 Mar 2024");
    s.etchStyle = EtchStyle::gold;
    s.wearLevel = 2;
    s.albumPlays = 130;
    s.albumFirstSpun = Date(-12.5);

    const auto bytes = json::encodeDocument(s);
    ASSERT_TRUE(bytes);
    const auto back = json::decodeDocument<PlayerState>(*bytes);
    ASSERT_TRUE(back) << back.error().describe().toStdString();
    EXPECT_EQ(*back, s);
    EXPECT_EQ(back->updatedAt.timeIntervalSinceReferenceDate(), 789'012'345.678901);
}

TEST(PlayerStateFile, ReadingRules)
{
    const auto with = [](const QString& key, const QJsonValue& v) {
        QJsonObject o = minimalState();
        o.insert(key, v);
        return o;
    };
    const auto without = [](const QString& key) {
        QJsonObject o = minimalState();
        o.remove(key);
        return o;
    };
    // A required key that is missing or null fails the document, and so does a known key of the
    // wrong type. Null in an optional key counts as absent, and an unknown key is ignored. An
    // unknown player name reads as no player, while an unknown etch style rejects the whole
    // document.
    const struct {
        const char* what;
        QJsonObject document;
        bool reads;
    } cases[] = {
        {"minimal", minimalState(), true},
        {"unknown player tolerated", with("player", "winamp"), true},
        {"player of the wrong type", with("player", 3), false},
        {"unknown etch style rejected", with("etchStyle", "engraved"), false},
        {"known etch style", with("etchStyle", "faint"), true},
        {"no updatedAt", without("updatedAt"), false},
        {"no title", without("title"), false},
        {"required value null", with("artist", QJsonValue::Null), false},
        {"optional value null", with("album", QJsonValue::Null), true},
        {"angle as text", with("pausedAngle", "12"), false},
        {"fractional track number", with("trackNumber", 2.5), false},
        {"progress without date", with("progress", QJsonObject{{"duration", 10}, {"position", 1}}), false},
        {"unknown key", with("mood", "sunny"), true},
    };
    for (const auto& c : cases) EXPECT_EQ(decode(c.document).has_value(), c.reads) << c.what;

    const auto unknownPlayer = decode(with("player", "winamp"));
    EXPECT_FALSE(unknownPlayer->player);
    const auto noProgress = decode(minimalState());
    EXPECT_FALSE(noProgress->progress);
    EXPECT_FALSE(decode(with("album", QJsonValue::Null))->album);
    EXPECT_EQ(decode(with("player", "youTubeMusic"))->player, MusicPlayer::youTubeMusic);
}

// JSON has no notation for NaN or infinity, and Qt would write null in their place, which a
// required number cannot be read from. Encoding fails instead, also for a value nested in
// progress.
TEST(PlayerStateFile, NumbersJsonCannotCarryFailTheEncoding)
{
    PlayerState s = playing();
    s.pausedAngle = std::nan("");
    EXPECT_FALSE(json::encodeDocument(s));
    s = playing();
    s.progress->position = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(json::encodeDocument(s));
}

// A paused deck returns its stored angle as it is, even 400 or -25. A playing one reduces it to at
// least 0 and below 360, so a start of -1 with no time passed has to give 359.
TEST(PlayerStateAngle, PausedKeepsItsAngleAndPlayingStaysWithinATurn)
{
    PlayerState s = PlayerState::notPlaying();
    for (double stored : {400.0, -25.0, 0.0}) {
        s.pausedAngle = stored;
        EXPECT_EQ(s.angle(stateT0), stored);
    }
    PlayerState p = playing();
    for (double start : {-720.5, -1.0, 0.0, 359.999, 1000.0})
        for (double dt : {0.0, 0.001, 7.3, 17.999, 1e6}) {
            p.spinStartAngle = start;
            const double a = p.angle(stateT0 + dt);
            EXPECT_GE(a, 0.0);
            EXPECT_LT(a, 360.0);
        }
}

// Pausing stores the angle of that moment, and resuming continues from it at the new date. At the
// default 18 s a turn, 3.3 s make 66 degrees, and the 100 s pause adds nothing. Progress is
// rebased in the same way: 50 + 3.3 = 53.3, dated at the second press.
TEST(PlayerStateAngle, PausingAndPlayingAgainContinuesWhereTheRecordStood)
{
    for (std::optional<double> period : {std::optional<double>(), std::optional<double>(33.3), std::optional<double>(4.0 / 3.0)}) {
        PlayerState s = playing();
        s.spinPeriod = period;
        const double before = s.angle(stateT0 + 3.3);
        const PlayerState paused = s.togglingPlayback(stateT0 + 3.3);
        EXPECT_FALSE(paused.isPlaying);
        EXPECT_DOUBLE_EQ(paused.pausedAngle, before);
        const PlayerState resumed = paused.togglingPlayback(stateT0 + 103.3);
        EXPECT_TRUE(resumed.isPlaying);
        EXPECT_NEAR(resumed.angle(stateT0 + 103.3), before, 1e-6);
        EXPECT_EQ(resumed.updatedAt, stateT0 + 103.3);
        // The song did not move while paused.
        EXPECT_NEAR(resumed.progress->position, 53.3, 1e-6);
        EXPECT_EQ(resumed.progress->date, stateT0 + 103.3);
    }
}

TEST(PlayerStateReading, StoppedReadingEmptiesTheDeckButRemembersPlayerAndCover)
{
    PlayerState s = playing();
    s.artworkTrackID = "spotify:track:1";
    s.isShuffling = true;
    const PlayerState next = s.applying(PlaybackInfo::stopped(), MusicPlayer::appleMusic, stateT0 + 5);
    // Starting from notPlaying() means that whatever is not set here, such as title, progress and
    // shuffle, must be gone. The player is the one that sent the reading, not the deck's old one.
    PlayerState expected = PlayerState::notPlaying();
    expected.player = MusicPlayer::appleMusic;
    expected.updatedAt = stateT0 + 5;
    expected.artworkTrackID = "spotify:track:1";
    EXPECT_EQ(next, expected);
}

// Without a position in the reading, the old progress is projected to now, 50 + 10 = 60, and dated
// there. Title and track number still come from the reading, although the track is the same.
TEST(PlayerStateReading, PausedReadingOfTheSameTrackFreezesTheProgressAtNow)
{
    const PlayerState next = playing().applying(reading(PlaybackInfo::Status::paused, "spotify:track:1"), MusicPlayer::spotify, stateT0 + 10);
    EXPECT_FALSE(next.isPlaying);
    ASSERT_TRUE(next.progress);
    EXPECT_EQ(*next.progress, (TrackProgress{200, 60, stateT0 + 10}));
    EXPECT_DOUBLE_EQ(next.pausedAngle, playing().angle(stateT0 + 10));
    EXPECT_EQ(next.title, "Next");
    EXPECT_EQ(next.trackNumber, 4);
    EXPECT_EQ(next.updatedAt, stateT0 + 10);
}

// The old position and single mark belong to another track. The 42.7 s that the old record had
// been turning must not count either, so the spin starts afresh at the time of the reading.
TEST(PlayerStateReading, NewTrackStartsAtAngleZeroAndDropsProgressAndSingle)
{
    PlayerState s = playing();
    s.isSingle = true;
    s.spinPeriod = 24;
    s.etching = "TN-0001";
    const PlayerState next = s.applying(reading(PlaybackInfo::Status::playing, "spotify:track:2"), MusicPlayer::spotify, stateT0 + 42.7);
    EXPECT_TRUE(next.isPlaying);
    EXPECT_EQ(next.pausedAngle, 0);
    EXPECT_NEAR(next.angle(stateT0 + 42.7), 0.0, 1e-9);
    EXPECT_FALSE(next.progress);
    EXPECT_FALSE(next.isSingle);
    // Carried over until the host recomputes them.
    EXPECT_EQ(next.spinPeriod, 24);
    EXPECT_EQ(next.etching, "TN-0001");
}

// artworkTrackID names the track that the saved cover belongs to. When album and artist match, it
// is set to the new track, which then needs no fetch. Otherwise the old ID stays, no longer equals
// trackID, and hasArtwork() turns false. A missing album does not count as a match.
TEST(PlayerStateReading, CoverCarriesOverWithinTheSameAlbumOnly)
{
    PlayerState s = playing();
    s.artworkTrackID = "spotify:track:1";
    const struct {
        const char* what;
        PlaybackInfo info;
        std::optional<QString> artworkAfter;
    } cases[] = {
        {"same album and artist", reading(PlaybackInfo::Status::playing, "spotify:track:2"), "spotify:track:2"},
        {"other album", reading(PlaybackInfo::Status::playing, "spotify:track:2", QString("Other")), "spotify:track:1"},
        {"other artist", reading(PlaybackInfo::Status::playing, "spotify:track:2", QString("Album"), "Else"), "spotify:track:1"},
        {"no album in the reading", reading(PlaybackInfo::Status::playing, "spotify:track:2", std::nullopt), "spotify:track:1"},
    };
    for (const auto& c : cases) {
        const PlayerState next = s.applying(c.info, MusicPlayer::spotify, stateT0 + 1);
        EXPECT_EQ(next.artworkTrackID, c.artworkAfter) << c.what;
        EXPECT_EQ(next.hasArtwork(), c.artworkAfter == next.trackID) << c.what;
        EXPECT_EQ(next.needsArtwork(), !next.hasArtwork()) << c.what;
    }

    // A cover that belonged to no track of the old state is not moved on.
    PlayerState stale = s;
    stale.artworkTrackID = "spotify:track:0";
    EXPECT_EQ(stale.applying(cases[0].info, MusicPlayer::spotify, stateT0 + 1).artworkTrackID, "spotify:track:0");
}

// A playing reading takes over from another player; a paused or stopped one counts only from the
// deck's own.
TEST(PlayerStateReading, OnlyAPlayingReadingOrTheDecksOwnPlayerTakesOver)
{
    const auto paused = reading(PlaybackInfo::Status::paused, "x");
    EXPECT_TRUE(playing().follows(MusicPlayer::appleMusic, reading(PlaybackInfo::Status::playing, "x")));
    EXPECT_FALSE(playing().follows(MusicPlayer::appleMusic, paused));
    EXPECT_FALSE(playing().follows(MusicPlayer::appleMusic, PlaybackInfo::stopped()));
    EXPECT_TRUE(playing().follows(MusicPlayer::spotify, paused));
    // An empty deck has no player of its own, so even a stopped reading is followed.
    EXPECT_TRUE(PlayerState::notPlaying().follows(MusicPlayer::youTubeMusic, PlaybackInfo::stopped()));
}

TEST(PlayerStatePresses, NeedATrack)
{
    PlayerState empty = PlayerState::notPlaying();
    EXPECT_EQ(empty.togglingPlayback(stateT0), empty);
    EXPECT_EQ(empty.togglingShuffle(), empty);
    EXPECT_EQ(empty.togglingRepeat(), empty);

    const PlayerState s = playing();
    EXPECT_TRUE(s.togglingShuffle().isShuffling);
    EXPECT_TRUE(s.togglingRepeat().isRepeating);
    EXPECT_EQ(s.togglingShuffle().updatedAt, s.updatedAt);
    // Setting both modes directly works without a track; only the presses need one.
    const PlayerState modes = empty.applying(true, true);
    EXPECT_TRUE(modes.isShuffling && modes.isRepeating);
}

TEST(PlayerStatePosition, CorrectsOnlyWhenMoreThanThreeSecondsOff)
{
    const PlayerState s = playing();  // at stateT0 + 10 the projected position is 60
    const struct {
        // The limit itself is tolerated: 63.0 and 57.0 lie exactly 3 s from 60 and change nothing,
        // while 63.01 and 56.99 do.
        double measured;
        bool corrects;
    } cases[] = {{63.0, false}, {57.0, false}, {63.01, true}, {56.99, true}, {60.0, false}};
    for (const auto& c : cases) {
        const auto corrected = s.correctingPosition(c.measured, stateT0 + 10);
        ASSERT_EQ(corrected.has_value(), c.corrects) << c.measured;
        if (corrected) {
            // The measured position is dated now, but updatedAt keeps its old value.
            EXPECT_EQ(*corrected->progress, (TrackProgress{200, c.measured, stateT0 + 10}));
            EXPECT_EQ(corrected->updatedAt, s.updatedAt);
        }
    }
    EXPECT_FALSE(PlayerState::notPlaying().correctingPosition(100, stateT0));
    // The projection is clamped to the song: far past the end it stands at the duration.
    EXPECT_FALSE(s.correctingPosition(200, stateT0 + 1000));
}

TEST(PlayerStateLooksSame, IgnoresUpdateDatePlayCountAndSmallDrift)
{
    const PlayerState a = playing();
    const auto variant = [&](auto change) {
        PlayerState b = a;
        change(b);
        return b;
    };
    // Positions are projected to a common moment before they are compared: a reaches 60 at stateT0
    // + 10, so 61.4 dated there is 1.4 s off and still looks the same, while exactly 1.5 s does
    // not. Durations get no such tolerance.
    const struct {
        const char* what;
        PlayerState other;
        bool same;
    } cases[] = {
        {"identical", a, true},
        {"new update date", variant([](PlayerState& b) { b.updatedAt = stateT0 + 99; }), true},
        {"new play count", variant([](PlayerState& b) { b.albumPlays = 12; }), true},
        {"drift 1.4 s", variant([](PlayerState& b) { b.progress = TrackProgress{200, 61.4, stateT0 + 10}; }), true},
        {"drift 1.5 s", variant([](PlayerState& b) { b.progress = TrackProgress{200, 61.5, stateT0 + 10}; }), false},
        {"same position, other duration", variant([](PlayerState& b) { b.progress->duration = 201; }), false},
        {"progress on one side only", variant([](PlayerState& b) { b.progress.reset(); }), false},
        {"other title", variant([](PlayerState& b) { b.title = "Other"; }), false},
        {"other wear", variant([](PlayerState& b) { b.wearLevel = 1; }), false},
    };
    for (const auto& c : cases) EXPECT_EQ(a.looksSame(c.other), c.same) << c.what;
}

TEST(PlayerStateSkip, WaitsBrieflyForTheCoverOfANewTrack)
{
    const PlayerState previous = playing("spotify:track:1");
    const Date changed(1000);  // small enough for 0.35 s to be exact
    const PlayerState next = playing("spotify:track:2", changed);
    // Only a changed track shows a skip, and it waits for nothing once the cover is saved, none is
    // needed, or the track is gone. Otherwise it waits 0.35 s from updatedAt; the limit counts as
    // over, so 0.34 still waits.
    const struct {
        const char* what;
        PlayerState state;
        Date now;
        bool shows;
    } cases[] = {
        {"same track", playing("spotify:track:1", changed), changed + 9, false},
        {"advertisement at once", playing("spotify:ad:77", changed), changed, true},
        {"no cover yet", next, changed + 0.34, false},
        {"cover wait over", next, changed + 0.35, true},
        {"cover saved", [&] { PlayerState s = next; s.artworkTrackID = s.trackID; return s; }(), changed, true},
        {"track gone", PlayerState::notPlaying(), stateT0, true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.state.showsSkip(previous, c.now), c.shows) << c.what;
    EXPECT_FALSE(PlayerState::notPlaying().showsSkip(PlayerState::notPlaying(), stateT0));
}

// The argument tells whether the state was already shown without its cover. If so and there is
// still no cover, a redraw would bring nothing new; with a cover, or when it was not shown early,
// it is redrawn.
TEST(PlayerStateCover, RedrawsAfterAFetchUnlessShownEarlyWithoutTheCover)
{
    PlayerState s = playing();
    EXPECT_TRUE(s.redrawsAfterCoverFetch(false));
    EXPECT_FALSE(s.redrawsAfterCoverFetch(true));
    s.artworkTrackID = s.trackID;
    EXPECT_TRUE(s.redrawsAfterCoverFetch(true));
    EXPECT_FALSE(playing("spotify:ad:1").needsArtwork());
}

TEST(PlayerStateSpinning, ChangesThePeriodWithoutMovingTheRecord)
{
    const PlayerState s = playing();
    // A state without a period already turns at 18 s, so asking for that leaves it equal, with the
    // period still unset.
    EXPECT_EQ(s.spinning(18, stateT0 + 3), s);
    PlayerState withPeriod = s;
    withPeriod.spinPeriod = 24;
    EXPECT_EQ(withPeriod.spinning(24, stateT0 + 3), withPeriod);

    // After 3 s the default period has turned 60 degrees, but 7.5 s a turn would make 144, so
    // changing the period alone would make the record jump. The start angle is rebased to prevent
    // that; it may be negative but stays within one turn of zero.
    for (double period : {4.0 / 3.0, 7.5, 30.0}) {
        const PlayerState faster = s.spinning(period, stateT0 + 3);
        EXPECT_EQ(faster.spinPeriod, period);
        EXPECT_NEAR(faster.angle(stateT0 + 3), s.angle(stateT0 + 3), 1e-6) << period;
        EXPECT_GT(faster.spinStartAngle, -360.0);
        EXPECT_LT(faster.spinStartAngle, 360.0);
    }
    // A paused angle does not depend on the period, so neither angle is touched.
    PlayerState paused = s.togglingPlayback(stateT0 + 2);
    const PlayerState slower = paused.spinning(30, stateT0 + 3);
    EXPECT_EQ(slower.pausedAngle, paused.pausedAngle);
    EXPECT_EQ(slower.spinStartAngle, paused.spinStartAngle);
}

TEST(TrackProgressProjection, ClampsToTheSong)
{
    // Fields are duration, position and date. Elapsed time counts only while playing, and the sum
    // is held within the song: 40 + 500 gives 100, and a time before the measurement, 40 - 500,
    // gives 0. A position that is not a number reads as 0.
    const TrackProgress p{100, 40, stateT0};
    EXPECT_EQ(p.positionAt(stateT0 + 10, true), 50);
    EXPECT_EQ(p.positionAt(stateT0 + 10, false), 40);
    EXPECT_EQ(p.positionAt(stateT0 + 500, true), 100);
    EXPECT_EQ(p.positionAt(stateT0 - 500, true), 0);
    EXPECT_EQ((TrackProgress{100, std::nan(""), stateT0}).positionAt(stateT0, false), 0);
}

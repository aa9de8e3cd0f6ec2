// The player observer over scripted players, a temporary shared folder and virtual time.

#include "ObserverTestSupport.h"

#include "Commands/PlaybackCommand.h"
#include "Artwork/ArtworkColor.h"
#include "Notes/AlbumNotes.h"
#include "Surfaces/AlbumGlow.h"
#include "Widgets/WidgetReloads.h"

#include <QFileInfo>

namespace {

// The first test delivers this name on the fake distributed bus, so the observer has to be
// registered for exactly this string or the readings in the payload go nowhere.
const QString spotifyNotice = QStringLiteral("com.spotify.client.PlaybackStateChanged");

// Builds a Spotify payload with a fixed artist and a default album, so calls that differ in ID and
// title describe tracks of one album. It carries no position or duration.
QVariantMap notice(const QString& state, const QString& trackID, const QString& title,
                   const QString& album = QStringLiteral("Album"))
{
    return {{QStringLiteral("Player State"), state},
            {QStringLiteral("Track ID"), trackID},
            {QStringLiteral("Name"), title},
            {QStringLiteral("Artist"), QStringLiteral("Artist")},
            {QStringLiteral("Album"), album}};
}

// Answers the album search with one collection. Its ID 333 is the one tracksAnswer() uses, and
// "Artist" and "Album" are the names under which the notes are later expected in the cache.
QByteArray searchAnswer()
{
    return R"({"resultCount":1,"results":[{"wrapperType":"collection","collectionId":333,
        "artistName":"Artist","collectionName":"Album","releaseDate":"2001-05-01T07:00:00Z"}]})";
}

// Answers the lookup for collection 333. The count of 3 includes the collection entry itself, so
// the album has two tracks, of 200 s and 180 s.
QByteArray tracksAnswer()
{
    return R"({"resultCount":3,"results":[{"wrapperType":"collection","collectionId":333,"artistName":"Artist",
        "collectionName":"Album"},
        {"wrapperType":"track","trackName":"One","trackNumber":1,"discNumber":1,"trackTimeMillis":200000},
        {"wrapperType":"track","trackName":"Two","trackNumber":2,"discNumber":1,"trackTimeMillis":180000}]})";
}

}  // namespace

// ---- Readings and pacing ----

TEST_F(ObserverTest, BurstOfNoticesIsPacedToOneApplyPerQuarterSecond)
{
    startObserver();
    // Leaves a quiet second after the start, so the first notice finds a free slot and is not held
    // behind work done at the start.
    advance(1.0);
    // Each apply asks the player for modes and progress once, so the growth of this counter from
    // here on is the number of applies.
    const int before = players->modesAndProgressCalls;

    distributed.deliver(spotifyNotice, notice(QStringLiteral("Playing"), QStringLiteral("spotify:track:1"), QStringLiteral("One")));
    EXPECT_EQ(stored().title, QStringLiteral("One")) << "the first notice after a quiet second is applied at once";
    advance(0.1);
    distributed.deliver(spotifyNotice, notice(QStringLiteral("Playing"), QStringLiteral("spotify:track:2"), QStringLiteral("Two")));
    advance(0.1);
    distributed.deliver(spotifyNotice, notice(QStringLiteral("Playing"), QStringLiteral("spotify:track:3"), QStringLiteral("Three")));
    // The slot opened with "One" at 0 s. The clock now stands at 0.1 + 0.1 + 0.04 = 0.24 s, just
    // short of the quarter second; the next step reaches 0.26 s and crosses it.
    advance(0.04);
    EXPECT_EQ(stored().title, QStringLiteral("One")) << "held until the next slot";
    advance(0.02);
    EXPECT_EQ(stored().title, QStringLiteral("Three"));
    // One apply is for "One" and one for "Three". "Two" was replaced while it waited, because a
    // newer reading of the same player takes the held place.
    EXPECT_EQ(players->modesAndProgressCalls - before, 2) << "the second notice is never applied";
    // A further second shows that nothing is left in the queue: a leftover "Two" would raise the
    // count to 3.
    advance(1.0);
    EXPECT_EQ(players->modesAndProgressCalls - before, 2);
}

TEST_F(ObserverTest, HeldReadingsOfOneSlotApplyYouTubeMusicFirst)
{
    startObserver();
    advance(1.0);
    // This reading uses up the free slot, so the two reported 0.1 s later have to be held
    // together.
    observer->report(reading(PlaybackInfo::Status::paused, QStringLiteral("spotify:track:1"), QStringLiteral("One")),
                     MusicPlayer::spotify);
    advance(0.1);
    observer->report(reading(PlaybackInfo::Status::playing, QStringLiteral("spotify:track:2"), QStringLiteral("Two")),
                     MusicPlayer::spotify);
    // Reported after Spotify's on purpose. The tab is still applied first, so the order comes from
    // the observer's ranking of players and not from arrival.
    observer->report(reading(PlaybackInfo::Status::playing, QStringLiteral("ytm1"), QStringLiteral("Tab")),
                     MusicPlayer::youTubeMusic);
    // Forgets the call made for the first reading, so the list compared below holds just the two
    // held ones.
    players->modesAndProgressOf.clear();
    advance(0.2);
    EXPECT_EQ(players->modesAndProgressOf, (std::vector<MusicPlayer>{MusicPlayer::youTubeMusic, MusicPlayer::spotify}));
    // Both players say they are playing, and the one applied last owns the record. Reversing the
    // order of the held readings would leave "Tab" here.
    EXPECT_EQ(stored().title, QStringLiteral("Two")) << "Spotify's reading comes after the tab's";
}

TEST_F(ObserverTest, PauseOfAnotherPlayerIsDroppedAndStopFallsBackToAPausedPlayer)
{
    // Set before the start, because the observer takes its first reading from the players while
    // starting.
    players->current[MusicPlayer::spotify] =
        reading(PlaybackInfo::Status::playing, QStringLiteral("spotify:track:1"), QStringLiteral("One"));
    startObserver();
    ASSERT_EQ(stored().player, MusicPlayer::spotify);

    // Calls apply() directly instead of report(), so the reading takes effect at once and the
    // pacing slot plays no part in the result.
    observer->apply(reading(PlaybackInfo::Status::paused, QStringLiteral("YT"), QStringLiteral("Tab")),
                    MusicPlayer::youTubeMusic);
    EXPECT_EQ(stored().title, QStringLiteral("One")) << "another player's pause does not take over the record";

    // The tab's earlier pause was dropped from the record, so the paused reading is put where a
    // fresh look at the players finds it once Spotify stops.
    players->current[MusicPlayer::youTubeMusic] =
        reading(PlaybackInfo::Status::paused, QStringLiteral("YT"), QStringLiteral("Tab"));
    observer->apply(PlaybackInfo::stopped(), MusicPlayer::spotify);
    EXPECT_EQ(stored().player, MusicPlayer::youTubeMusic);
    EXPECT_EQ(stored().title, QStringLiteral("Tab"));
}

// ---- Away and back ----

TEST_F(ObserverTest, TrackChangeWhileAwayWaitsForTheReturnForItsCoverAndLookups)
{
    // Album notes are looked up when a large widget is placed. With a medium one the empty check
    // below would hold even without going away, and the later check would fail.
    widgets->configurations = std::vector<WidgetInfo>{{QStringLiteral("OrvoLargeWidget"), QStringLiteral("systemLarge")}};
    // Answers are keyed by request path. The search yields the collection ID and the lookup then
    // yields its tracks, so both are needed for complete notes.
    answers[QStringLiteral("/search")] = searchAnswer();
    answers[QStringLiteral("/lookup")] = tracksAnswer();
    startObserver();
    advance(1.0);

    workspace->handlers.screensDidSleep();
    EXPECT_TRUE(store.hostAway());
    // Taken after the sleep handler has run, so anything the handler itself reloads is not counted
    // against the track change.
    const int reloads = widgets->allTimelineReloads;
    const auto next = reading(PlaybackInfo::Status::playing, QStringLiteral("spotify:track:9"), QStringLiteral("Nine"));
    // The player must report the same track as the applied reading; otherwise a fresh read on the
    // return could put another track in its place.
    players->current[MusicPlayer::spotify] = next;
    observer->apply(next, MusicPlayer::spotify);

    EXPECT_EQ(stored().title, QStringLiteral("Nine")) << "readings still update the state while away";
    EXPECT_EQ(widgets->allTimelineReloads, reloads) << "no widget reload while away";
    EXPECT_TRUE(players->artworkAsked.empty());
    EXPECT_TRUE(notesAsked.empty());

    advance(5);
    workspace->handlers.screensDidWake();
    EXPECT_FALSE(store.hostAway());
    // Compares the whole list, which shows both that the cover is asked for on the return and that
    // it is asked for just once.
    ASSERT_EQ(players->artworkAsked, std::vector<QString>{QStringLiteral("spotify:track:9")});
    EXPECT_FALSE(notesAsked.empty()) << "the album notes are looked up after the return";

    players->answerArtwork(coverJPEG());
    // Tests for more rather than for an exact number, since the return and the arriving cover can
    // each cause a reload.
    EXPECT_GT(widgets->allTimelineReloads, reloads);
    EXPECT_EQ(reloadReasons().last(), QStringLiteral("track"));
    EXPECT_TRUE(QFileInfo::exists(store.artworkFileURL()));
}

// Going away discards the held reload, and the return makes one of its own, even while the 0.4 s
// spacing from the last reload is still running.
TEST_F(ObserverTest, ReloadHeldBeforeGoingAwayIsNotLostOnAQuickReturn)
{
    startObserver();
    advance(1.0);
    // The first change reloads at once and starts the 0.4 s spacing. The second, 0.1 s later,
    // falls inside it and is held.
    observer->changed(QStringLiteral("first"), Date::now());
    advance(0.1);
    observer->changed(QStringLiteral("second"), Date::now());
    ASSERT_TRUE(observer->hasHeldReload());
    const int reloads = widgets->allTimelineReloads;

    workspace->handlers.screensDidSleep();
    observer->changed(QStringLiteral("while away"), Date::now());
    // Neither the reload held before nor the change made while away may stay pending, or a timer
    // would reload widgets nobody can see.
    EXPECT_FALSE(observer->hasHeldReload());
    // The return comes 0.15 s after the "first" reload, well inside the 0.4 s spacing, so a reload
    // that respected the spacing would not have happened yet.
    advance(0.05);
    workspace->handlers.screensDidWake();
    EXPECT_EQ(widgets->allTimelineReloads, reloads + 1) << "the return reloads at once";
    EXPECT_EQ(reloadReasons().last(), QStringLiteral("wake"));
}

// ---- Commands ----

TEST_F(ObserverTest, CommandsNeedTheTokenAndRepeatsWithinTheFilterAreDropped)
{
    players->current[MusicPlayer::spotify] =
        reading(PlaybackInfo::Status::playing, QStringLiteral("spotify:track:1"), QStringLiteral("One"));
    startObserver();
    // Without this precondition the refused press below would prove nothing, as an observer that
    // does not listen performs no command either.
    ASSERT_TRUE(observer->commandsAreListened());
    EXPECT_TRUE(distributed.registeredServices().contains(PlaybackCommand::receiverBusName()));
    const QString token = *store.loadCommandToken();
    // The stored token is created elsewhere, so the test first makes sure that this fixed one
    // differs from it.
    const QString wrong = QStringLiteral("0123456789abcdef0123456789abcdef");
    ASSERT_NE(token, wrong);

    // The token is part of the notification name and not of a payload, so a wrong token produces a
    // name that the observer does not act on.
    distributed.deliver(PlaybackCommand::playPause().notificationName(wrong));
    EXPECT_TRUE(players->performed.empty());

    // Puts a clear second between the two presses, so the accepted one cannot be taken for a
    // repeat.
    advance(1.0);
    distributed.deliver(PlaybackCommand::playPause().notificationName(token));
    ASSERT_EQ(players->performed.size(), 1u);
    EXPECT_EQ(players->performed[0].first, MusicPlayer::spotify);

    // The widget wrote an optimistic state; the repeat is dropped and the published state put back.
    PlayerState optimistic = stored();
    // Flips the state the way a widget does for instant feedback. If the observer just ignored the
    // repeat, the folder would keep saying "paused" while the player plays on.
    optimistic.isPlaying = false;
    ASSERT_TRUE(store.save(optimistic));
    // The repeat comes 0.1 s after the accepted press and is dropped. The press at 187 comes 0.3 s
    // after it and goes through, so the filter ends somewhere between.
    advance(0.1);
    distributed.deliver(PlaybackCommand::playPause().notificationName(token));
    EXPECT_EQ(players->performed.size(), 1u);
    EXPECT_TRUE(stored().isPlaying) << "the dropped press is undone";

    // Completes the first command before the next press, so that press is judged by the time
    // filter and not by a command still under way.
    players->answerCommand(true);
    advance(0.2);
    distributed.deliver(PlaybackCommand::playPause().notificationName(token));
    EXPECT_EQ(players->performed.size(), 2u);
}

// A refused seek must undo what the widget drew, announce it, and still compare the position with
// the player afterwards.
TEST_F(ObserverTest, RefusedSeekChecksThePositionAndRewritesWithFailed)
{
    players->current[MusicPlayer::spotify] =
        reading(PlaybackInfo::Status::playing, QStringLiteral("spotify:track:1"), QStringLiteral("One"));
    // The values are the track ID, a duration of 200 s and a position of 20 s. The position is
    // what the undo must restore.
    players->progressOf[MusicPlayer::spotify] = {QStringLiteral("spotify:track:1"), 200, 20};
    startObserver();
    advance(1.0);
    const int controls = widgets->controlReloads;
    PlayerState optimistic = stored();
    // 150 is far from the published 20, so the check after the refusal can tell a real rewrite
    // from an untouched file.
    optimistic.progress->position = 150;
    ASSERT_TRUE(store.save(optimistic));

    // Goes straight to perform(), so neither the token nor the repeat filter takes part.
    observer->perform(PlaybackCommand::seekForward());
    players->answerCommand(false);
    EXPECT_EQ(stored().progress->position, 20) << "the published state is written back";
    // Half a second is longer than the 0.4 s spacing of reloads, so the "failed" reload has gone
    // out even if it was held.
    advance(0.5);
    EXPECT_EQ(reloadReasons().last(), QStringLiteral("failed"));
    EXPECT_GT(widgets->controlReloads, controls) << "an undone press reloads the controls";

    // Half a second has passed since the seek and the check is due at 1 s, so the next half second
    // brings exactly one more position call.
    const int asked = players->positionCalls;
    players->positionOf[MusicPlayer::spotify] = {QStringLiteral("spotify:track:1"), 21.5};
    advance(0.5);
    EXPECT_EQ(players->positionCalls, asked + 1) << "a seek is checked 1 s later even when refused";
}

// ---- Position checks ----

TEST_F(ObserverTest, PositionCheckCorrectsDriftAndBacksOff)
{
    // A placed widget that shows progress is what switches the position check on; without it the
    // interval would be empty.
    widgets->configurations = std::vector<WidgetInfo>{{QStringLiteral("OrvoWidget"), QStringLiteral("systemMedium")}};
    const QString id = QStringLiteral("spotify:track:1");
    players->current[MusicPlayer::spotify] = reading(PlaybackInfo::Status::playing, id, QStringLiteral("One"));
    players->progressOf[MusicPlayer::spotify] = {id, 300, 10};
    startObserver();
    ASSERT_EQ(observer->positionCheckInterval(), 15.0);
    const Date start = Date::now();

    // 10 s behind the prediction: corrected and announced.
    players->positionOf[MusicPlayer::spotify] = {id, 15};
    advance(15);
    ASSERT_TRUE(stored().progress);
    EXPECT_DOUBLE_EQ(stored().progress->position, 15);
    // The position and its date are one pair, since the prediction adds the time since that date.
    // A new position with the old date would be 15 s off at once.
    EXPECT_EQ(stored().progress->date, start + 15);
    EXPECT_EQ(reloadReasons().last(), QStringLiteral("seek"));

    // Behind again on the same track: the interval doubles.
    players->positionOf[MusicPlayer::spotify] = {id, 20};
    advance(15);
    EXPECT_EQ(observer->positionCheckInterval(), 30.0);

    // Within 3 s: nothing written, back to 15 s.
    const PlayerState before = stored();
    // The prediction is 20 + 30 = 50 and the player answers 52, which is 2 s off and so within
    // tolerance.
    players->positionOf[MusicPlayer::spotify] = {id, 20 + 30 + 2};
    advance(30);
    // Compares the whole state, so even a rewritten date would fail here: a check that finds no
    // drift must leave the record untouched.
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(observer->positionCheckInterval(), 15.0);
}

// The interval is an optional, and an empty one means that no position check is planned. A playing
// state alone does not fill it; something on screen must show the progress.
TEST_F(ObserverTest, PausedStateOrNoPlacedWidgetStopsThePositionCheck)
{
    const QString id = QStringLiteral("spotify:track:1");
    players->current[MusicPlayer::spotify] = reading(PlaybackInfo::Status::playing, id, QStringLiteral("One"));
    startObserver();
    EXPECT_FALSE(observer->positionCheckInterval()) << "no widget placed and nothing full screen";
    observer->setFullScreenShows(true);
    power->set(true, false);
    EXPECT_EQ(observer->positionCheckInterval(), 15.0) << "the full-screen turntable checks even in Low Power Mode";
    // The paused state is passed in but not saved. The interval therefore follows the state given
    // to rescheduleTimers(), and the stored one still says playing.
    observer->rescheduleTimers(stored().applying(reading(PlaybackInfo::Status::paused, id, QStringLiteral("One")),
                                                 MusicPlayer::spotify, Date::now()));
    EXPECT_FALSE(observer->positionCheckInterval());
}

// ---- Covers, colours, notes ----

TEST_F(ObserverTest, NewAlbumFetchesCoverColoursAndNotesOnce)
{
    // The large widget makes the observer fetch notes as well as the cover, so this test can
    // follow both at the same time.
    widgets->configurations = std::vector<WidgetInfo>{{QStringLiteral("OrvoLargeWidget"), QStringLiteral("systemLarge")}};
    answers[QStringLiteral("/search")] = searchAnswer();
    answers[QStringLiteral("/lookup")] = tracksAnswer();
    startObserver();
    advance(1.0);
    const int reloads = widgets->allTimelineReloads;

    const auto one = reading(PlaybackInfo::Status::playing, QStringLiteral("spotify:track:1"), QStringLiteral("One"));
    players->current[MusicPlayer::spotify] = one;
    observer->apply(one, MusicPlayer::spotify);
    ASSERT_EQ(players->artworkAsked.size(), 1u);
    // A reload now would draw the new title without its cover, so the full reload is put off until
    // the cover is answered.
    EXPECT_EQ(widgets->allTimelineReloads, reloads) << "the track waits for its cover";
    // Found notes reload just the one kind that shows them and do not wait for the cover. The full
    // reload count above stays as it was.
    EXPECT_EQ(widgets->kindReloads, std::vector<QString>{QStringLiteral("OrvoLargeWidget")}) << "notes found";
    EXPECT_TRUE(store.cachedAlbumNotes(QStringLiteral("Artist"), QStringLiteral("Album")));

    // The cover is a real image in a clear blue, because the colours and the glow checked below
    // are worked out from its pixels.
    players->answerArtwork(coverJPEG(QColor(30, 90, 220)));
    EXPECT_EQ(widgets->allTimelineReloads, reloads + 1);
    EXPECT_EQ(reloadReasons().last(), QStringLiteral("track"));
    // Ties the saved image to a track, so a reader of the state can tell whether the cover belongs
    // to what is playing.
    EXPECT_EQ(stored().artworkTrackID, QStringLiteral("spotify:track:1"));
    EXPECT_FALSE(store.loadArtworkColors().empty());
    EXPECT_TRUE(store.loadAlbumGlow());

    // The same track again and the next track of the same album: no second fetch.
    const std::size_t notes = notesAsked.size();
    advance(1.0);
    // Repeating the reading a second later rules out pacing as the reason for the unchanged fetch
    // count.
    observer->apply(one, MusicPlayer::spotify);
    EXPECT_EQ(players->artworkAsked.size(), 1u);
    const auto two = reading(PlaybackInfo::Status::playing, QStringLiteral("spotify:track:2"), QStringLiteral("Two"));
    observer->apply(two, MusicPlayer::spotify);
    EXPECT_EQ(notesAsked.size(), notes);
    EXPECT_EQ(stored().title, QStringLiteral("Two"));
    EXPECT_EQ(players->artworkAsked.size(), 1u) << "the album's cover serves its next track";

    // Same artist but another album, so the album alone is enough to make the saved cover unusable
    // for the new track.
    const auto other = reading(PlaybackInfo::Status::playing, QStringLiteral("spotify:track:3"), QStringLiteral("Three"),
                               QStringLiteral("Artist"), QStringLiteral("Another Album"));
    observer->apply(other, MusicPlayer::spotify);
    EXPECT_EQ(players->artworkAsked.size(), 2u) << "a new album fetches its own cover";
}

// Covers both the notes that are not wanted and the two reloads of a slow cover: one without the
// image after a second, one with it when it arrives.
TEST_F(ObserverTest, NoLargeWidgetNoNotesAndALateCoverIsAnnouncedTwice)
{
    widgets->configurations = std::vector<WidgetInfo>{{QStringLiteral("OrvoWidget"), QStringLiteral("systemMedium")}};
    // A search answer is ready although none should be asked for, so the empty list below comes
    // from the choice of widgets.
    answers[QStringLiteral("/search")] = searchAnswer();
    startObserver();
    advance(1.0);
    const auto one = reading(PlaybackInfo::Status::playing, QStringLiteral("spotify:track:1"), QStringLiteral("One"));
    observer->apply(one, MusicPlayer::spotify);
    EXPECT_TRUE(notesAsked.empty());

    advance(1.0);
    EXPECT_EQ(reloadReasons().last(), QStringLiteral("late cover"));
    // The cover arrives 3 s after the track, long after the 0.4 s spacing has ended, so its reload
    // goes out without being held.
    advance(2.0);
    players->answerArtwork(coverJPEG());
    EXPECT_EQ(reloadReasons().last(), QStringLiteral("track"));
}

// A player that answers "no cover" has given a final answer for the track, unlike a failed fetch,
// which later readings may try again.
TEST_F(ObserverTest, TrackWithoutCoverIsMarkedAndNotFetchedAgain)
{
    startObserver();
    advance(1.0);
    const auto one = reading(PlaybackInfo::Status::playing, QStringLiteral("spotify:track:1"), QStringLiteral("One"));
    observer->apply(one, MusicPlayer::spotify);
    // An empty optional is a successful answer without an image. An error would have to be passed
    // as std::unexpected.
    players->answerArtwork(std::optional<QByteArray>{});
    advance(1.0);
    auto paused = one;
    // Changing the status makes the second reading a real change, so the observer handles it fully
    // and has a chance to ask for the cover again.
    paused.status = PlaybackInfo::Status::paused;
    observer->apply(paused, MusicPlayer::spotify);
    EXPECT_EQ(players->artworkAsked.size(), 1u);
    // The pause is announced as a plain state change, since a track marked as having no cover has
    // nothing to wait for.
    EXPECT_EQ(reloadReasons().last(), QStringLiteral("state"));
}

// The song before had a cover; the next one, from another player, gets none: the saved cover is
// not left for the widgets to draw on it, whichever way the fetch ends.
TEST_F(ObserverTest, ANewSongWhoseCoverCannotBeHadClearsTheCoverOfTheSongBefore)
{
    // The three ways a fetch can end without an image: a successful empty answer, an unreadable
    // cover and a failed download. All three must leave the same clean-up behind.
    const std::vector<std::pair<const char*, ArtworkResult>> endings{
        {"the player has no cover", std::optional<QByteArray>{}},
        {"the cover cannot be read", std::unexpected(ArtworkError(ArtworkUnavailable{}))},
        {"the download fails", std::unexpected(ArtworkError(HttpFetchFailure{HttpFetchFailure::Reason::timedOut, 0, {}}))},
    };
    // The passes share one store, so the round number goes into the track IDs. Otherwise the
    // second pass would begin with a track already seen in the first.
    int round = 0;
    for (const auto& [name, ending] : endings) {
        SCOPED_TRACE(name);
        ++round;
        startObserver();
        advance(1.0);
        const auto before = reading(PlaybackInfo::Status::playing, QStringLiteral("/TRACK/%1").arg(round), QStringLiteral("Low Tide"),
                                    QStringLiteral("Ada"), QStringLiteral("Quiet Rooms"));
        observer->apply(before, MusicPlayer::appleMusic);
        players->answerArtwork(coverJPEG());
        // The clean-up below means something only if a cover and its colours were really saved
        // first.
        ASSERT_TRUE(stored().hasArtwork());
        ASSERT_FALSE(store.loadArtworkColors().empty());

        const auto next = reading(PlaybackInfo::Status::playing, QStringLiteral("spotify:track:%1").arg(round), QStringLiteral("Lantern"),
                                  QStringLiteral("Nina Vale"), QStringLiteral("Harbour Lights"));
        observer->apply(next, MusicPlayer::spotify);
        // Lets the one-second wait run out, so the song has already been drawn once and the
        // failure has to cause a second reload of its own.
        advance(1.0);
        ASSERT_EQ(reloadReasons().last(), QStringLiteral("late cover"));
        const int reloads = widgets->allTimelineReloads;
        players->answerArtwork(ending);

        EXPECT_EQ(stored().title, QStringLiteral("Lantern"));
        // The track ID, image file, colours and glow all come from the same cover. Leaving any one
        // behind would let the old song's look appear on the new one.
        EXPECT_FALSE(stored().artworkTrackID);
        EXPECT_FALSE(QFileInfo::exists(store.artworkFileURL()));
        EXPECT_TRUE(store.loadArtworkColors().empty());
        EXPECT_FALSE(store.loadAlbumGlow());
        advance(1.0);
        EXPECT_GT(widgets->allTimelineReloads, reloads) << "the widgets draw the song again without the old cover";
        EXPECT_EQ(reloadReasons().last(), QStringLiteral("track"));
    }
}

// Guards the state after a late cover whose fetch then fails: later play and pause changes must
// neither lose their reload nor cause two.
TEST_F(ObserverTest, AfterALateFirstCoverEveryChangeStillReloadsTheWidgets)
{
    widgets->configurations = std::vector<WidgetInfo>{{QStringLiteral("OrvoWidget"), QStringLiteral("systemMedium")},
                                                      {QStringLiteral("OrvoSmallWidget"), QStringLiteral("systemSmall")}};
    startObserver();
    advance(1.0);
    const auto one = reading(PlaybackInfo::Status::playing, QStringLiteral("spotify:track:1"), QStringLiteral("One"));
    players->current[MusicPlayer::spotify] = one;
    observer->apply(one, MusicPlayer::spotify);
    advance(1.1);
    ASSERT_EQ(reloadReasons().last(), QStringLiteral("late cover"));
    // The first fetch fails after its wait; the ones after it fail at once.
    players->answerArtwork(std::unexpected(ArtworkError{ArtworkUnavailable{}}));
    // Empties the whole queue, so it works whether a change has started a fetch or not.
    const auto failFetches = [&] {
        while (!players->pendingArtwork.empty()) players->answerArtwork(std::unexpected(ArtworkError{ArtworkUnavailable{}}));
    };

    auto paused = one;
    paused.status = PlaybackInfo::Status::paused;
    auto playing = one;
    // Starting from playing, each entry differs from the one before it, so every pass is a real
    // change of state.
    for (const PlaybackInfo& next : {paused, playing, paused}) {
        advance(1.0);
        const int reloads = widgets->allTimelineReloads;
        players->current[MusicPlayer::spotify] = next;
        observer->apply(next, MusicPlayer::spotify);
        failFetches();
        // 1.5 s passes both the 0.4 s spacing and the one-second late-cover point, so the exact
        // count below also excludes an extra reload for a missing cover.
        advance(1.5);
        failFetches();
        EXPECT_EQ(stored().isPlaying, next.status == PlaybackInfo::Status::playing);
        EXPECT_EQ(widgets->allTimelineReloads, reloads + 1) << "every placed kind reloads after the change";
    }
    // A cover that comes at last still redraws.
    advance(1.0);
    const int reloads = widgets->allTimelineReloads;
    observer->apply(playing, MusicPlayer::spotify);
    // The earlier fetches ended in errors, not in "no cover", so this change must still ask for
    // the image.
    ASSERT_FALSE(players->pendingArtwork.empty());
    players->answerArtwork(coverJPEG());
    // The cover comes right after the reload for the change and is held by the 0.4 s spacing; half
    // a second lets that second reload go out.
    advance(0.5);
    EXPECT_EQ(stored().artworkTrackID, QStringLiteral("spotify:track:1"));
    EXPECT_EQ(widgets->allTimelineReloads, reloads + 2) << "the change at once, the cover after it";
    EXPECT_EQ(reloadReasons().last(), QStringLiteral("track"));
}

// ---- Widget reloads ----

TEST_F(ObserverTest, ReloadsCoalesceAtFourTenthsOfASecond)
{
    startObserver();
    advance(1.0);
    const int reloads = widgets->allTimelineReloads;
    const Date first = Date::now();
    observer->changed(QStringLiteral("a"), first);
    EXPECT_EQ(widgets->allTimelineReloads, reloads + 1);
    advance(0.1);
    observer->changed(QStringLiteral("b"), Date::now());
    advance(0.1);
    observer->changed(QStringLiteral("c"), Date::now());
    EXPECT_EQ(widgets->allTimelineReloads, reloads + 1);
    // The clock reaches 0.1 + 0.1 + 0.19 = 0.39 s after the first reload, just before the limit,
    // and the next step brings it to 0.41 s.
    advance(0.19);
    EXPECT_EQ(widgets->allTimelineReloads, reloads + 1);
    advance(0.02);
    EXPECT_EQ(widgets->allTimelineReloads, reloads + 2);
    EXPECT_EQ(reloadReasons().last(), QStringLiteral("b")) << "the held reload keeps the change that made it";
    // "c" was merged into the reload held for "b", so no third reload may follow.
    advance(2.0);
    EXPECT_EQ(widgets->allTimelineReloads, reloads + 2);
}

// ---- Coverage ----

TEST_F(ObserverTest, DesktopCountsAsCoveredAfterFifteenSecondsHidden)
{
    startObserver();
    // The editor's rectangle contains the widget's completely: 100 to 400 lies within 0 to 1200,
    // and 100 to 250 within 0 to 800.
    const WindowInfo widget{QRectF(100, 100, 300, 150), 777, true, false, WindowInfo::Level::below};
    const WindowInfo editor{QRectF(0, 0, 1200, 800), 55, true, false, WindowInfo::Level::normal};
    windows->list = std::vector<WindowInfo>{widget, editor};

    // Checks run every 2 s. At 16 s the desktop has been seen hidden for 14 s, and at 18 s for 16
    // s, which is the first check past the 15 s limit.
    advance(16.0);  // hidden since the first check at 2 s
    EXPECT_FALSE(store.desktopCovered());
    advance(2.0);
    EXPECT_TRUE(store.desktopCovered());
    EXPECT_EQ(reloadReasons().last(), QStringLiteral("covered"));

    // Uncovering needs no waiting time: the first check that sees the widget free clears the
    // marker.
    windows->list = std::vector<WindowInfo>{widget};
    advance(2.0);
    EXPECT_FALSE(store.desktopCovered());
    EXPECT_EQ(reloadReasons().last(), QStringLiteral("uncovered"));

    // A window passing over for one check starts the wait again.
    windows->list = std::vector<WindowInfo>{widget, editor};
    // The clock goes from 20 s to 30 s here, with the desktop hidden since the check at 22 s. The
    // check at 32 s then finds it free and cancels that wait.
    advance(10.0);
    windows->list = std::vector<WindowInfo>{widget};
    advance(2.0);
    windows->list = std::vector<WindowInfo>{widget, editor};
    // Hidden again since the check at 34 s, so at 46 s just 12 s have passed. Counting from 22 s
    // would give 24 s and a wrong "covered". At 50 s it is 16 s.
    advance(14.0);
    EXPECT_FALSE(store.desktopCovered());
    advance(4.0);
    EXPECT_TRUE(store.desktopCovered());
}

// Full screen skips the 15 s wait, but only where it fills the sole display.
TEST_F(ObserverTest, FullScreenOnOneDisplayCoversAtOnceAndPanelsOrAwayChangeNothing)
{
    startObserver();
    const WindowInfo widget{QRectF(100, 100, 300, 150), 777, true, false, WindowInfo::Level::below};
    // The same rectangle as the editor in the test before, so the window level alone decides that
    // it does not cover.
    const WindowInfo panel{QRectF(0, 0, 1200, 800), 55, true, false, WindowInfo::Level::above};
    windows->list = std::vector<WindowInfo>{widget, panel};
    // Twice the 15 s limit, so a panel that did count would have been reported by now.
    advance(30.0);
    EXPECT_FALSE(store.desktopCovered()) << "a window kept above the others does not count";

    observer->setFullScreenShows(true);
    EXPECT_TRUE(store.desktopCovered());
    observer->setFullScreenShows(false);
    EXPECT_FALSE(store.desktopCovered());

    // A full-screen view on one of two displays leaves the other desktop visible, so it is no
    // proof that the widgets are hidden.
    workspace->screens = 2;
    observer->setFullScreenShows(true);
    EXPECT_FALSE(store.desktopCovered()) << "with two displays the normal rule applies";
}

// ---- Timers ----

TEST_F(ObserverTest, IdleObserverWakesOnlyForItsPlannedTimers)
{
    startObserver();
    // Lets the one-time work of the start finish before the firings are counted.
    advance(5.0);
    const PlayerState state = stored();
    ASSERT_FALSE(state.isPlaying);
    // Asks the same polling rule for its interval instead of fixing a number, so the limit below
    // follows the rule if it changes.
    const auto poll = Polling::pollInterval(state, false, false, false, false, false, false, Date::now());
    const int before = scheduler->firings();
    advance(60.0);
    const int wakeUps = scheduler->firings() - before;
    // 60 s with a check every 2 s gives 30 firings, plus the polls that fit. A poll every 20 s,
    // for example, would allow 30 + 3 = 33.
    const int planned = 30 + (poll ? int(60 / *poll) : 0);
    EXPECT_LE(wakeUps, planned);
    EXPECT_GE(wakeUps, 30) << "the coverage check runs every 2 s";
    EXPECT_FALSE(observer->positionCheckInterval());
    EXPECT_FALSE(observer->hasArmReload());
}

// ---- Start and quit ----

TEST_F(ObserverTest, StartClearsMarkersAndReloadsOnce)
{
    // Plants the markers an earlier run could have left behind. They must go at the start, or
    // widgets would treat a running host as gone.
    ASSERT_TRUE(store.markHostQuit());
    store.setHostAway(true);
    store.setDesktopCovered(true);
    startObserver();
    EXPECT_FALSE(store.hostQuit());
    EXPECT_FALSE(store.hostAway());
    EXPECT_FALSE(store.desktopCovered());
    EXPECT_GE(widgets->allTimelineReloads, 1);
    EXPECT_GE(widgets->controlReloads, 1);
}

// The last copy to quit has to leave a state that stays true with nobody updating it: nothing
// playing, the host gone and no stale coverage marker.
TEST_F(ObserverTest, FinishOfTheLastCopyWritesTheStoppedStateAndQuitMarker)
{
    players->current[MusicPlayer::spotify] =
        reading(PlaybackInfo::Status::playing, QStringLiteral("spotify:track:1"), QStringLiteral("One"));
    startObserver();
    // Set after the start because starting clears this marker; set earlier, it would not test
    // finish() at all.
    store.setDesktopCovered(true);
    observer->finish();
    EXPECT_TRUE(store.hostQuit());
    EXPECT_FALSE(store.desktopCovered());
    EXPECT_FALSE(stored().isPlaying);
    EXPECT_EQ(stored().player, MusicPlayer::spotify) << "the stopped state of the player that played";
}

// The shared folder belongs to all running copies, so one that quits while another runs must not
// write a stop over the other's state.
TEST_F(ObserverTest, FinishWhileAnotherCopyRunsLeavesTheFolderAlone)
{
    players->current[MusicPlayer::spotify] =
        reading(PlaybackInfo::Status::playing, QStringLiteral("spotify:track:1"), QStringLiteral("One"));
    // Two entries mean that this copy is not the last one. They are set before the start so they
    // hold for the observer's whole life.
    copies = {4242, 5151};
    startObserver();
    observer->finish();
    EXPECT_FALSE(store.hostQuit());
    EXPECT_TRUE(stored().isPlaying);
}

// The player is already gone when the unrelated application ends, yet the state stays. The reading
// is thus triggered by the matching application ID and not by any program that quits.
TEST_F(ObserverTest, QuittingPlayerReadsAsAStop)
{
    players->current[MusicPlayer::spotify] =
        reading(PlaybackInfo::Status::playing, QStringLiteral("spotify:track:1"), QStringLiteral("One"));
    startObserver();
    players->current.erase(MusicPlayer::spotify);
    workspace->handlers.applicationTerminated(QStringLiteral("org.example.Other"));
    EXPECT_TRUE(stored().isPlaying);
    workspace->handlers.applicationTerminated(QStringLiteral("com.spotify.client"));
    EXPECT_FALSE(stored().isPlaying);
}

// The tab has no process of its own, so the end of the browser has to stand for the end of the
// tab.
TEST_F(ObserverTest, QuittingBrowserReadsAsAStopOfItsTabBeforeYouTubeMusicCountsAsAllowed)
{
    players->running = {MusicPlayer::youTubeMusic};
    players->current[MusicPlayer::youTubeMusic] =
        reading(PlaybackInfo::Status::playing, QStringLiteral("dQw4w9WgXcQ"), QStringLiteral("Tide"));
    startObserver();
    ASSERT_EQ(stored().player, MusicPlayer::youTubeMusic);
    ASSERT_TRUE(stored().isPlaying);

    // The browser goes, and its tab with it: the tab can no longer be found.
    players->running.clear();
    players->current[MusicPlayer::youTubeMusic] = PlaybackInfo::stopped();
    players->mayHaveChanged = true;
    workspace->handlers.applicationTerminated(QStringLiteral("com.google.Chrome"));
    // Runs work that is due now without moving the clock, so the stop must not depend on a later
    // poll.
    scheduler->runDue();
    EXPECT_FALSE(stored().isPlaying);
    EXPECT_EQ(stored().player, MusicPlayer::youTubeMusic);
}

// Before the welcome has been seen, reading must not bring up a consent question. Where reading
// asks nothing, the state is filled from the start.
TEST_F(ObserverTest, BeforeTheWelcomePlayersAreReadWhereReadingAsksNobody)
{
    // The first value says whether reading a player asks for consent, the second whether a state
    // is expected in the store after the start.
    const struct {
        bool asksConsent;
        bool read;
    } cases[] = {{true, false}, {false, true}};
    for (const auto& c : cases) {
        // A new folder for each case, so a state saved in one pass cannot make the other look as
        // if the player had been read.
        QTemporaryDir fresh;
        store = SharedStore(fresh.path());
        ASSERT_FALSE(store.hasSeenWelcome());
        players->asksConsent = c.asksConsent;
        players->current[MusicPlayer::spotify] =
            reading(PlaybackInfo::Status::playing, QStringLiteral("spotify:track:1"), QStringLiteral("One"));
        // The modes and progress are set as well, to show that a permitted first read brings the
        // full state and not just the title.
        players->modes[MusicPlayer::spotify] = {true, false};
        players->progressOf[MusicPlayer::spotify] = {QStringLiteral("spotify:track:1"), 200, 31};
        startObserver();
        EXPECT_EQ(store.load().has_value(), c.read) << "asks consent: " << c.asksConsent;
        if (c.read) {
            EXPECT_TRUE(stored().isShuffling);
            ASSERT_TRUE(stored().progress);
            EXPECT_DOUBLE_EQ(stored().progress->duration, 200);
        }
        // The observer must go before the temporary folder, which is removed at the end of this
        // pass while the observer could still write to it.
        observer.reset();
    }
}

// ---- Automation refusals ----

TEST_F(ObserverTest, NewRefusalIsSavedAndExplainedOnce)
{
    startObserver();
    // Records the refusal as a failed request to the player would. The next applied reading is
    // what makes the observer notice it.
    MusicPlayers::noteRefused(MusicPlayer::spotify);
    observer->apply(PlaybackInfo::stopped(), MusicPlayer::spotify);
    // The explanation is handed to the scheduler and not given inside apply(), so the due work has
    // to run before the list is checked.
    scheduler->runDue();
    EXPECT_EQ(explained, std::vector<std::set<MusicPlayer>>{{MusicPlayer::spotify}});
    EXPECT_EQ(store.loadAutomationDenied(), std::set<MusicPlayer>{MusicPlayer::spotify});
    // The refusal still stands, but it is already in the saved set, so the same reading must not
    // explain it a second time.
    observer->apply(PlaybackInfo::stopped(), MusicPlayer::spotify);
    scheduler->runDue();
    EXPECT_EQ(explained.size(), 1u);
}

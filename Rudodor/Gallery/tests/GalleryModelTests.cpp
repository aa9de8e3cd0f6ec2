// Picks saved to the shared folder, what the rest of the system is told, and the state read back.

#include "GalleryTestSupport.h"

#include "Artwork/LastPlayed.h"
#include "Logger.h"
#include "Notes/Singles.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

using namespace gallerytest;

namespace {

// A solid picture encoded in memory, no file involved. JPEG is lossy even at quality 95, so a
// decoded pixel comes back near the given colour and not exactly on it; tests that read pixels
// back need a tolerance.
QByteArray jpeg(QColor color, QSize size = {60, 60})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return out;
}

// The ASSERT returns from this helper only. The calling test records the failure but carries on
// with its next line. QFile closes when it goes out of scope, so the data is on its way to disk
// before the caller asks the model to read it.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// The common starting point for a saved song: playing, with a fixed update time and one turn in 18
// s. isSingle is not set here, so a test about singles has to set it. Tests that expect a changed
// period choose values other than 18, so that a missed rewrite shows.
PlayerState playingSong(const QString& track)
{
    PlayerState s = PlayerState::notPlaying();
    s.trackID = track;
    s.title = QStringLiteral("Lanterns");
    s.artist = QStringLiteral("Harbour Lights");
    s.isPlaying = true;
    s.updatedAt = Date(799'999'000);
    s.spinPeriod = 18;
    return s;
}

// Needs at least one sample theme, as front() has no answer for an empty list.
QString anotherTheme() { return sampleThemes().front().id; }

// True when one of the recent log lines contains the text. Passing the test's own start time keeps
// lines left by earlier tests from counting as a match.
bool loggedSince(const QString& text, Date since)
{
    for (const QString& line : Logger::recentLines(50, since))
        if (line.contains(text)) return true;
    return false;
}

}  // namespace

// A pick equal to what is in force must have no side effect at all: no file, no change mark, no
// reload, no post and no timer.
TEST(GallerySaves, PickingTheSavedDeckWritesAndTellsNothing)
{
    struct Case {
        const char* name;
        std::optional<QString> saved;
        QString pick;
    };
    const std::vector<Case> cases{
        {"nothing saved, the default deck", std::nullopt, QStringLiteral("walnutBare")},
        {"the saved classic look", QStringLiteral("prism"), QStringLiteral("prism")},
    };
    for (const Case& c : cases) {
        Gallery g;
        // The theme goes straight into the store after the fixture is built, and no reload
        // follows. The pick therefore has to be compared with what is saved, not just with what
        // the model last showed.
        if (c.saved) {
            ASSERT_TRUE(g.store().saveThemeID(*c.saved));
        }
        // False in the first case and true in the second. Comparing with it afterwards catches a
        // pick of the default deck that creates a theme.json where none was.
        const bool hadTheme = g.exists("theme.json");
        g.model->apply(c.pick);
        EXPECT_EQ(g.model->selectedID(), c.pick) << c.name;
        EXPECT_EQ(g.exists("theme.json"), hadTheme) << c.name;
        EXPECT_FALSE(g.exists("changed-at")) << c.name;
        EXPECT_EQ(g.reloads, 0) << c.name;
        EXPECT_EQ(g.posts, 0) << c.name;
        // A waiting timer here would mean a trailing reload had been scheduled for a pick that
        // changed nothing.
        EXPECT_EQ(g.clock->pending(), 0) << c.name;
    }
}

TEST(GallerySaves, ANewDeckIsSavedMarkedReloadedAndPostedInThatOrder)
{
    QStringList seen;
    bool markedBeforeReload = false;
    // The hooks refer to h while h is still being built. That works because they are called by the
    // later pick, when the object is complete.
    Gallery h(true, [&](GalleryServices& s) {
        s.reloadAllTimelines = [&] {
            // Looks for the change mark at the first reload only. By a later reload the mark would
            // exist in any case, and a late mark would go unnoticed.
            if (seen.isEmpty()) markedBeforeReload = QFileInfo::exists(h.file("changed-at"));
            seen << QStringLiteral("reload");
        };
        s.postDeckOptionsChanged = [&] { seen << QStringLiteral("post"); };
    });
    ASSERT_TRUE(h.store().save(playingSong("t1")));
    h.model->apply(QStringLiteral("sorbet"));
    EXPECT_EQ(h.store().loadThemeID(), QStringLiteral("sorbet"));
    EXPECT_EQ(h.model->selectedID(), QStringLiteral("sorbet"));
    EXPECT_TRUE(markedBeforeReload);
    // Exactly one reload and then one post. The second, trailing reload is still waiting because
    // nothing advances the clock, which is what the next check confirms.
    EXPECT_EQ(seen, (QStringList{"reload", "post"}));
    EXPECT_TRUE(h.model->hasPendingTrailingReload());
}

// Each kind of pick must be written before the model adopts it. If memory changed first, a failed
// write would leave the window showing something that the other readers of the folder never get.
TEST(GallerySaves, AFailedSaveLogsAndKeepsTheOldState)
{
    // One second of slack, so a line stamped right at the start of the test still falls inside the
    // search.
    const Date since = Date::now() - 1;
    Gallery g;
    // Folders where the files go: no atomic replacement can put a file there.
    for (const char* name : {"theme.json", "resting.json", "platter.json", "customize.json"}) g.blockWrites(name);
    // Reads once with the folders already in the way, so that the remembered selection is what the
    // model shows when theme.json cannot be read.
    g.model->reload();
    const QString before = g.model->selectedID();

    g.model->apply(QStringLiteral("sorbet"));
    EXPECT_EQ(g.model->selectedID(), before) << "the In Use mark stays on the old deck";
    g.model->saveRestingScene(RestingScene(RestingStyle::moonlight));
    EXPECT_EQ(g.model->restingScene(), RestingScene::plain());
    g.model->savePlatter(PlatterSurface::cork);
    EXPECT_EQ(g.model->platter(), PlatterSurface::machinedAluminium);
    DeckCustomization c;
    // Any value that differs from the default customization will do: it makes the save a real
    // change, so it reaches the write that fails.
    c.all.spinPeriod = 9;
    g.model->saveCustomization(c);
    EXPECT_EQ(g.model->customization(), DeckCustomization());

    // A failed save has to stop before the mark and the notifications, or others would be told to
    // read a change that isn't there.
    EXPECT_EQ(g.reloads, 0);
    EXPECT_EQ(g.posts, 0);
    EXPECT_FALSE(g.exists("changed-at"));
    EXPECT_TRUE(loggedSince(QStringLiteral("Couldn't save theme: "), since));
    EXPECT_TRUE(loggedSince(QStringLiteral("Couldn't save resting scene: "), since));
    EXPECT_TRUE(loggedSince(QStringLiteral("Couldn't save platter: "), since));
    EXPECT_TRUE(loggedSince(QStringLiteral("Couldn't save customization: "), since));
}

// Each effective pick reloads at once and also schedules another reload 5.5 s later. A new pick
// replaces the waiting one, so a burst leaves a single trailing reload, counted from its last
// pick.
TEST(GallerySaves, ABurstOfPicksEndsInOneTrailingReload)
{
    Gallery g;
    g.model->apply(QStringLiteral("sorbet"));
    g.clock->advance(2);
    // The clock stands at 2 s, so this pick moves the trailing reload from 5.5 s to 7.5 s.
    g.model->apply(QStringLiteral("frost"));
    EXPECT_EQ(g.reloads, 2) << "one at once per pick";
    // Now at 7.4 s: past 5.5 s, when the first pick's reload would have run, and 0.1 s short of
    // the second's.
    g.clock->advance(5.4);
    EXPECT_EQ(g.reloads, 2) << "the first pick's trailing reload never runs";
    // Now at 7.6 s, just past 7.5 s, so the one remaining reload has run.
    g.clock->advance(0.2);
    EXPECT_EQ(g.reloads, 3) << "5.5 s after the last pick";
    EXPECT_FALSE(g.model->hasPendingTrailingReload());
    // A long further wait shows that the trailing reload runs once and does not repeat.
    g.clock->advance(60);
    EXPECT_EQ(g.reloads, 3);
}

// Closing must not lose the delayed reload, nor leave its timer behind to run it a second time.
TEST(GallerySaves, ClosingTheWindowRunsThePendingReloadAtOnce)
{
    Gallery g;
    g.model->savePlatter(PlatterSurface::cork);
    // The immediate reload has to be counted first. Otherwise the 2 below could not be read as one
    // immediate reload plus the one brought forward.
    ASSERT_EQ(g.reloads, 1);
    g.model->disappeared();
    EXPECT_EQ(g.reloads, 2);
    // Ten seconds is well beyond the 5.5 s delay, so a timer that was run early but not cancelled
    // would show up here as a third reload.
    g.clock->advance(10);
    EXPECT_EQ(g.reloads, 2) << "and never again";
    g.model->disappeared();
    EXPECT_EQ(g.reloads, 2) << "nothing pending, nothing reloaded";
}

// A record turning at 45 rpm instead of 33⅓ needs 33⅓ / 45 = 20/27 of the time for a turn. With a
// period of 27 s that gives exactly 20 s. Both conditions must hold: the 7-inch option is on and
// the song is known to be a single.
TEST(GallerySaves, ASevenInchSingleSpinsAtTwentyTwentySevenths)
{
    struct Case {
        bool sevenInch;
        // Has three states. An empty value means it isn't known whether the song is a single, and
        // it spins like an LP.
        std::optional<bool> single;
        double expected;
    };
    const std::vector<Case> cases{
        {true, true, 27.0 * 20 / 27},
        {true, false, 27},
        {false, true, 27},
        {true, std::nullopt, 27},
    };
    for (const Case& c : cases) {
        Gallery g;
        DeckCustomization custom;
        custom.all.spinPeriod = 27;
        custom.all.sevenInch = c.sevenInch;
        ASSERT_TRUE(g.store().saveCustomization(custom));
        // The song is saved with a period of 18 s, while the rows expect 20 or 27, so every row
        // needs the state to be rewritten.
        PlayerState song = playingSong("single");
        song.isSingle = c.single;
        ASSERT_TRUE(g.store().save(song));
        g.model->apply(QStringLiteral("sorbet"));
        const auto rewritten = g.store().load();
        ASSERT_TRUE(rewritten);
        // A missing period is read as 18, which matches no row, so a rewrite that drops the period
        // fails too.
        EXPECT_NEAR(rewritten->spinPeriod.value_or(18), c.expected, 1e-9) << c.sevenInch << " " << c.single.value_or(false);
        // Changing the period alone would make the record jump, since the same elapsed time would
        // then mean a different angle. Old and new state are compared at the same moment to show
        // that the rewrite makes up for it.
        EXPECT_NEAR(rewritten->angle(g.now), song.angle(g.now), 1e-6) << "the record's angle stays continuous";
    }
}

TEST(GallerySaves, AStateThatSpinsTheSameIsNotWrittenAgain)
{
    PlayerState paused = playingSong("t");
    paused.isPlaying = false;
    // A single on a 7-inch record, as the player observer spins it: at 45 rpm against the LP's 18 s.
    PlayerState single = playingSong("single");
    single.isSingle = true;
    // With the 7-inch option on, this is already the period the model would work out: 18 × 20/27,
    // about 13.33 s. There is nothing left to change.
    single.spinPeriod = 18 * Singles::speedRatio;
    for (const PlayerState& state : {paused, single}) {
        Gallery g;
        DeckCustomization custom;
        custom.all.sevenInch = true;
        ASSERT_TRUE(g.store().saveCustomization(custom));
        ASSERT_TRUE(g.store().save(state));
        // Comparing contents alone would not reveal a rewrite with identical data, so the file's
        // modification time is compared as well.
        const QDateTime before = QFileInfo(g.file("state.json")).lastModified();
        g.model->rewriteState();
        EXPECT_EQ(QFileInfo(g.file("state.json")).lastModified(), before) << state.trackID->toStdString();
        EXPECT_EQ(g.store().load(), state) << state.trackID->toStdString();
    }
}

// The switch is read from the defaults when asked, so a value stored behind the model's back
// counts without a reload.
TEST(GallerySaves, ShowCurrentSongIsOnUntilTurnedOff)
{
    Gallery g;
    EXPECT_TRUE(g.model->showsSong());
    g.model->setShowsSong(false);
    EXPECT_FALSE(g.model->showsSong());
    EXPECT_EQ(g.defaults->objectForKey(QStringLiteral("galleryShowsSong")), QVariant(false));
    // Only a Boolean counts: anything else stored under the key reads as on.
    ASSERT_TRUE(g.defaults->set(QStringLiteral("no"), QStringLiteral("galleryShowsSong")));
    EXPECT_TRUE(g.model->showsSong());
}

TEST(GallerySaves, DoneInCustomizeSavesTheCoverColoursBeforeTellingTheWidgets)
{
    std::vector<ArtworkColor> colorsWhenTold;
    Gallery h(true, [&](GalleryServices& s) {
        // Takes the colours from the store at the very moment of the notification. Reading them
        // after saveCustomization returns would not tell whether they were written before or after
        // it.
        s.reloadAllTimelines = [&] { colorsWhenTold = h.store().loadArtworkColors(); };
    });
    // Clearly red, with 200 against 40 for blue. The check below needs only red above blue, so it
    // holds whatever exact shade the colour extraction settles on.
    writeFile(h.file("artwork.jpg"), jpeg(QColor(200, 30, 40)));
    DeckCustomization c;
    c.all.finish = RecordFinish::albumArt;
    h.model->saveCustomization(c);
    EXPECT_EQ(h.store().loadCustomization(), c);
    EXPECT_EQ(h.model->customization(), c);
    EXPECT_FALSE(colorsWhenTold.empty());
    EXPECT_GT(colorsWhenTold.front().red, colorsWhenTold.front().blue);

    // Unchanged: nothing written, nothing told.
    const int told = h.reloads;
    h.model->saveCustomization(c);
    EXPECT_EQ(h.reloads, told);

    // Without a store the result is dropped altogether.
    Gallery none(false);
    // Differs from the theme, scene and platter picks, which still change the window when there is
    // no store.
    none.model->saveCustomization(c);
    EXPECT_EQ(none.model->customization(), DeckCustomization());
    EXPECT_EQ(none.reloads, 0);
}

// Scene and platter are two saves but must lead to one notification, sent when at least one of
// them really changed on disk. Calling the two single save methods in turn would tell twice.
TEST(GallerySaves, TheSceneBuilderTellsOnceAndNeverLosesThePlatter)
{
    // The moonlight preset with its dust cover flipped, so it differs from both the plain scene
    // and the preset.
    const RestingScene own = [] {
        RestingScene s = RestingScene(RestingStyle::moonlight);
        s.hasDustCover = !s.hasDustCover;
        return s;
    }();
    struct Case {
        const char* name;
        // An empty value means the builder hands over no scene, and only the platter is
        // considered.
        std::optional<RestingScene> scene;
        PlatterSurface platter;
        bool sceneFails;
        int expectedTells;
    };
    const std::vector<Case> cases{
        {"nothing changed", RestingScene::plain(), PlatterSurface::machinedAluminium, false, 0},
        {"the platter alone", RestingScene::plain(), PlatterSurface::cork, false, 1},
        {"no scene given, a new platter", std::nullopt, PlatterSurface::cork, false, 1},
        {"scene and platter", own, PlatterSurface::cork, false, 1},
        {"the scene alone", own, PlatterSurface::machinedAluminium, false, 1},
        // The platter is on disk: the widgets must hear of it even though the scene did not save.
        {"platter saved, scene failed", own, PlatterSurface::cork, true, 1},
        {"scene failed, platter unchanged", own, PlatterSurface::machinedAluminium, true, 0},
    };
    for (const Case& c : cases) {
        // A new fixture for each row starts from the plain scene and the aluminium platter, so
        // rows that name those values count as unchanged.
        Gallery g;
        if (c.sceneFails) g.blockWrites("resting.json");
        g.model->useBuiltScene(c.scene, c.platter);
        EXPECT_EQ(g.posts, c.expectedTells) << c.name;
        // Checked in every row, also where the scene fails: the platter's save must not depend on
        // the scene's.
        EXPECT_EQ(g.store().loadPlatterSurface(), c.platter) << c.name;
        EXPECT_EQ(g.model->platter(), c.platter) << c.name;
        if (c.scene && !c.sceneFails) {
            EXPECT_EQ(g.store().loadRestingScene(), *c.scene) << c.name;
        }
        if (c.sceneFails) {
            // The scene that did not save must not appear in the window either.
            EXPECT_EQ(g.model->restingScene(), RestingScene::plain()) << c.name;
        }
    }
}

TEST(GallerySaves, WithoutAStoreThePicksStillChangeTheWindowAndTellTheWidgets)
{
    Gallery g(false);
    g.model->apply(QStringLiteral("sorbet"));
    g.model->saveRestingScene(RestingScene(RestingStyle::neon));
    g.model->savePlatter(PlatterSurface::cork);
    EXPECT_EQ(g.model->selectedID(), QStringLiteral("sorbet"));
    EXPECT_EQ(g.model->restingScene(), RestingScene(RestingStyle::neon));
    EXPECT_EQ(g.model->platter(), PlatterSurface::cork);
    // Three picks, one post each.
    EXPECT_EQ(g.posts, 3);
    // Nothing was kept outside memory, so the reload throws the three picks away. The deck falls
    // back to "classic" here, whereas an empty store gives "walnutBare".
    g.model->reload();
    EXPECT_EQ(g.model->selectedID(), QStringLiteral("classic")) << "a reload without a store fills in the defaults";
    EXPECT_EQ(g.model->platter(), PlatterSurface::machinedAluminium);
}

TEST(GalleryReload, TheSongSwitchChoosesBetweenTheSavedSongAndTheSample)
{
    Gallery g;
    PlayerState song = playingSong("track-7");
    // Names the song that the cover belongs to, the same track as the one playing.
    song.artworkTrackID = QStringLiteral("track-7");
    ASSERT_TRUE(g.store().save(song));
    writeFile(g.file("artwork.jpg"), jpeg(QColor(20, 60, 210)));
    ASSERT_TRUE(g.store().recordLastPlayed(song));

    g.model->reload();
    EXPECT_EQ(g.model->state().title, QStringLiteral("Lanterns"));
    ASSERT_TRUE(g.model->artwork());
    EXPECT_FALSE(g.model->artworkColors().empty());
    EXPECT_TRUE(g.model->lastArtwork());

    // Takes effect without a reload. The covers and their colours have to go along with the song,
    // or the sample song would be shown with the real song's picture.
    g.model->setShowsSong(false);
    EXPECT_EQ(g.model->state().title, QStringLiteral("Linden Street Lullaby"));
    EXPECT_EQ(g.model->state().artist, QStringLiteral("The Pale Orchard"));
    EXPECT_TRUE(g.model->state().isPlaying);
    EXPECT_FALSE(g.model->artwork());
    EXPECT_FALSE(g.model->lastArtwork());
    EXPECT_TRUE(g.model->artworkColors().empty());
    EXPECT_FALSE(g.defaults->boolForKey(GalleryModel::showsSongKey()));

    g.model->setShowsSong(true);
    EXPECT_EQ(g.model->state().title, QStringLiteral("Lanterns")) << "back at once";

    // A saved state without a track leaves the previews on what they showed.
    ASSERT_TRUE(g.store().save(PlayerState::notPlaying()));
    // The store now holds a state with no track, yet the title stays.
    g.model->reload();
    EXPECT_EQ(g.model->state().title, QStringLiteral("Lanterns"));
}

TEST(GalleryReload, ReadsTheSavedPicksWithTheirDefaults)
{
    Gallery g;
    g.model->reload();
    EXPECT_EQ(g.model->selectedID(), QStringLiteral("walnutBare"));
    EXPECT_EQ(g.model->restingScene(), RestingScene::plain());
    EXPECT_EQ(g.model->platter(), PlatterSurface::machinedAluminium);

    // These go into the store without the model knowing, so the checks below pass only if reload()
    // reads all three again.
    ASSERT_TRUE(g.store().saveThemeID(anotherTheme()));
    ASSERT_TRUE(g.store().saveRestingScene(RestingScene(RestingStyle::recordAway)));
    ASSERT_TRUE(g.store().savePlatterSurface(PlatterSurface::stitchedLeather));
    g.model->reload();
    EXPECT_EQ(g.model->selectedID(), anotherTheme());
    // The saved scene equals a preset, so that preset's cell is marked. A marked preset and a
    // scene of one's own exclude each other, as the next check shows.
    EXPECT_TRUE(g.model->isInUse(RestingStyle::recordAway));
    EXPECT_FALSE(g.model->ownSceneInUse());
    EXPECT_TRUE(g.model->showsPlatterPicker());
    EXPECT_EQ(g.model->platter(), PlatterSurface::stitchedLeather);
}

// The resting previews show the four latest covers; one that cannot be read leaves a gap rather
// than letting an older cover stand in its place.
TEST(GalleryReload, RecentCoversAreTheFourLatestFilesLessTheUnreadable)
{
    Gallery g;
    ASSERT_TRUE(QDir().mkpath(g.file(QStringLiteral("recent-covers"))));
    // The order in this list sets the age of each file below. The four latest are a, b, c and d; b
    // is no picture, so three covers remain and e stays out.
    const std::vector<std::pair<QString, QByteArray>> newestFirst{
        {QStringLiteral("a.jpg"), jpeg(QColor(200, 0, 0))},
        {QStringLiteral("b.jpg"), QByteArray("not a picture")},
        {QStringLiteral("c.jpg"), jpeg(QColor(0, 200, 0))},
        {QStringLiteral("d.jpg"), jpeg(QColor(0, 0, 200))},
        {QStringLiteral("e.jpg"), jpeg(QColor(200, 200, 0))},
    };
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (std::size_t i = 0; i < newestFirst.size(); ++i) {
        const QString path = g.file(QStringLiteral("recent-covers/") + newestFirst[i].first);
        writeFile(path, newestFirst[i].second);
        // The file is opened again because setFileTime works on an open file. It comes after the
        // write, which would itself set the time to now.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // One minute apart, from now for a.jpg to four minutes ago for e.jpg. Left alone, the five
        // files would carry nearly the same time and their order would be uncertain.
        ASSERT_TRUE(f.setFileTime(now.addSecs(-60 * qint64(i)), QFileDevice::FileModificationTime));
    }

    g.model->reload();
    std::vector<QRgb> shown;
    // Samples the middle of the 60 by 60 picture.
    for (const QImage& cover : g.model->recentCovers()) shown.push_back(cover.pixel(30, 30));
    // Has to be an ASSERT, because the loop below indexes shown with the positions of expected.
    ASSERT_EQ(shown.size(), 3u) << "the unreadable one is skipped, the fifth does not stand in";
    const std::vector<QColor> expected{QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200)};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The margin of 12 covers what JPEG compression does to a flat colour, and is far smaller
        // than the distance between the test colours.
        EXPECT_NEAR(qRed(shown[i]), expected[i].red(), 12) << i;
        EXPECT_NEAR(qGreen(shown[i]), expected[i].green(), 12) << i;
        EXPECT_NEAR(qBlue(shown[i]), expected[i].blue(), 12) << i;
    }
}

// Entries and timelines from small containers of the test's own, on a fake clock: the tonearm dates
// and the reload date, a main program that does not run, a record held still, the resting deck with
// the last song's cover, a single, the theme fallbacks and the cover cache.

#include "ExtensionTestSupport.h"
#include "Provider.h"

#include "Artwork/LastPlayed.h"
#include "Resting/RestingScene.h"
#include "Slipmat/Slipmat.h"
#include "Surfaces/AlbumGlow.h"
#include "Widgets/WidgetReloads.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace exttest;

namespace {

class ProviderTest : public ContainerTest {
protected:
    Timeline<OrvoEntry> timeline(WidgetFamily family = WidgetFamily::systemMedium)
    {
        return Provider().timeline({family, WidgetFamilies::displaySize(family), false});
    }
    static std::vector<Date> dates(const Timeline<OrvoEntry>& t)
    {
        std::vector<Date> out;
        for (const OrvoEntry& e : t.entries) out.push_back(e.date);
        return out;
    }
};

}  // namespace

TEST_F(ProviderTest, APlayingSongGetsAnEntryAtEachTonearmStepAndReloadsAfterItsEnd)
{
    save(playing());  // 240 s long, at 60 s: it ends 180 s from now
    const Date t0 = clock.now();
    const auto t = timeline();
    // A step of 240 / 36 s is under 20 s, so the arm moves every 20 s, six steps at most.
    EXPECT_EQ(dates(t), (std::vector<Date>{t0, t0 + 20, t0 + 40, t0 + 60, t0 + 80, t0 + 100, t0 + 120}));
    EXPECT_LE(t.entries.size(), ReloadPolicy::maxEntries());
    for (const OrvoEntry& e : t.entries) {
        EXPECT_EQ(e.state.title, QStringLiteral("Blue Monday"));
        EXPECT_TRUE(e.isHostRunning);
        EXPECT_TRUE(e.movesTonearm);
    }
    // The last entry still has arm dates after it, so the policy's date is the earlier of the song's
    // end plus 30 s and 900 s after that entry.
    EXPECT_EQ(t.policy, TimelineReloadPolicy::after(t0 + 180 + 30));

    // A press just marked "changed-at": no arm entries for now, and a reload 15 s after the mark.
    clock.advance(1);
    ASSERT_TRUE(store.markChanged());
    const Date marked = clock.now();
    clock.advance(2);
    const auto pressed = timeline();
    EXPECT_EQ(pressed.entries.size(), 1u);
    ASSERT_TRUE(pressed.policy.date());
    EXPECT_NEAR(*pressed.policy.date() - marked, 15, 1e-3);
}

TEST_F(ProviderTest, ADeckWhereNothingFollowsTheSongOrARecordHeldStillGetsOneEntry)
{
    save(playing());
    const Date t0 = clock.now();
    struct Case {
        const char* name;
        std::function<void()> arrange;
        TimelineReloadPolicy policy;
    };
    const std::vector<Case> cases{
        {"low power", [this] { lowPower = true; }, TimelineReloadPolicy::after(t0 + 210)},
        {"desktop covered", [this] { touch(QStringLiteral("desktop-covered")); }, TimelineReloadPolicy::after(t0 + 210)},
        // Away, the song's end is sooner than 900 s, so the policy waits the 900 s.
        {"host away", [this] { touch(QStringLiteral("host-away")); }, TimelineReloadPolicy::after(t0 + 900)},
        {"arm and bar off",
         [this] {
             DeckCustomization c;
             c.all.follows = false;
             c.all.showsProgress = false;
             ASSERT_TRUE(store.saveCustomization(c));
         },
         TimelineReloadPolicy::after(t0 + 210)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lowPower = false;
        for (const char* name : {"desktop-covered", "host-away", "customize.json"}) QFile::remove(path(QString::fromLatin1(name)));
        c.arrange();
        const auto t = timeline();
        ASSERT_EQ(t.entries.size(), 1u);
        EXPECT_EQ(t.policy, c.policy);
    }
    touch(QStringLiteral("host-away"));
    EXPECT_TRUE(Provider().entry(t0).holdsStill);
}

TEST_F(ProviderTest, WithoutTheMainProgramTheWidgetShowsNothingPlayingAndNeverReloads)
{
    save(playing());
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant == 0 ? "not running" : "quit marker");
        hostRunning = variant == 0 ? false : true;
        if (variant == 1) touch(QStringLiteral("host-quit"));
        touch(QStringLiteral("desktop-covered"));
        const auto t = timeline();
        ASSERT_EQ(t.entries.size(), 1u);
        const OrvoEntry& e = t.entries.front();
        EXPECT_FALSE(e.isHostRunning);
        EXPECT_FALSE(e.state.trackID);
        EXPECT_FALSE(e.state.isPlaying);
        EXPECT_FALSE(e.holdsStill) << "only a running program holds the record still";
        EXPECT_EQ(t.policy, TimelineReloadPolicy::never());
    }

    // No container at all: the defaults, and nothing is read.
    hasContainer = false;
    hostRunning = true;
    const OrvoEntry bare = Provider().entry(clock.now());
    EXPECT_TRUE(bare.isHostRunning);
    EXPECT_FALSE(bare.theme) << "no theme id without a container";
    EXPECT_EQ(bare.classicLook, ClassicLook::classic);
    EXPECT_EQ(bare.resting, RestingScene::plain());
    EXPECT_EQ(bare.lastPlayedOptions, LastPlayedOptions{});
    EXPECT_EQ(timeline().policy, TimelineReloadPolicy::never());
}

TEST_F(ProviderTest, TheRestingDeckShowsTheLastSongsCoverOnlyWhenTheStoredCoverIsItsOwn)
{
    const PlayerState last = playing(QStringLiteral("spotify:track:last"));
    ASSERT_TRUE(store.recordLastPlayed(last));
    PlayerState idle = PlayerState::notPlaying();
    idle.artworkTrackID = QStringLiteral("spotify:track:last");
    save(idle);
    writeImage(store.artworkFileURL(), QColor(200, 40, 40));
    RestingScene scene;
    scene.lighting = RestingScene::Lighting::afterglow;
    scene.beside = RestingScene::Beside::stack;
    ASSERT_TRUE(store.saveRestingScene(scene));
    LastPlayedOptions options;
    options.showsSong = true;
    ASSERT_TRUE(store.saveLastPlayedOptions(options));
    ASSERT_TRUE(store.saveAlbumGlow(AlbumGlow::neutral()));
    for (int i = 0; i < 6; ++i) {
        LastPlayed other = *store.loadLastPlayed();
        other.album = QStringLiteral("Album %1").arg(i);
        writeImage(store.fileURL(QStringLiteral("recent-covers/") + other.coverName()), QColor(20 * i, 90, 90));
    }

    OrvoEntry e = Provider().entry(clock.now());
    ASSERT_TRUE(e.artwork);
    EXPECT_GT(QColor(e.artwork->pixel(10, 10)).red(), 150);
    EXPECT_TRUE(e.albumGlow) << "afterglow lighting with a cover";
    EXPECT_EQ(e.recentCovers.size(), 4u) << "at most four covers for the stack";
    ASSERT_TRUE(e.lastPlayedSong);
    EXPECT_EQ(e.lastPlayedSong->trackID, QStringLiteral("spotify:track:last"));

    // Another song's cover in the container: no cover and no glow.
    idle.artworkTrackID = QStringLiteral("spotify:track:other");
    save(idle);
    e = Provider().entry(clock.now());
    EXPECT_FALSE(e.artwork);
    EXPECT_FALSE(e.albumGlow);

    // While a song is loaded the resting extras stay empty.
    save(playing());
    e = Provider().entry(clock.now());
    EXPECT_TRUE(e.artwork);
    EXPECT_TRUE(e.recentCovers.empty());
    EXPECT_FALSE(e.lastPlayedSong);
}

TEST_F(ProviderTest, ThemeFallbacksSinglesAndTheCoverCache)
{
    PlayerState single = playing();
    single.isSingle = true;
    save(single);

    OrvoEntry e = Provider().entry(clock.now());
    ASSERT_TRUE(e.theme) << "no saved theme shows the default deck";
    EXPECT_EQ(e.theme->id, QStringLiteral("walnutBare"));
    EXPECT_EQ(e.state.spinPeriod.value_or(18), 18) << "singles spin as albums unless asked";

    DeckCustomization c;
    c.all.sevenInch = true;
    ASSERT_TRUE(store.saveCustomization(c));
    ASSERT_TRUE(store.saveThemeID(QStringLiteral("frost")));
    e = Provider().entry(clock.now());
    EXPECT_FALSE(e.theme);
    EXPECT_EQ(e.classicLook, ClassicLook::frost);
    ASSERT_TRUE(e.state.spinPeriod);
    EXPECT_DOUBLE_EQ(*e.state.spinPeriod, 13.333333333333334);

    // A cover replaced under the same modification date keeps showing the decoded one.
    writeImage(store.artworkFileURL(), QColor(30, 30, 220));
    QFile cover(store.artworkFileURL());
    ASSERT_TRUE(cover.open(QIODevice::ReadWrite));
    const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    ASSERT_TRUE(cover.setFileTime(stamp, QFileDevice::FileModificationTime));
    cover.close();
    ASSERT_TRUE(cachedImage(store.artworkFileURL(), coverCache()));
    writeImage(store.artworkFileURL(), QColor(220, 30, 30));
    ASSERT_TRUE(cover.open(QIODevice::ReadWrite));
    ASSERT_TRUE(cover.setFileTime(stamp, QFileDevice::FileModificationTime));
    cover.close();
    EXPECT_GT(QColor(cachedImage(store.artworkFileURL(), coverCache())->pixel(5, 5)).blue(), 150);
    ASSERT_TRUE(cover.open(QIODevice::ReadWrite));
    ASSERT_TRUE(cover.setFileTime(stamp.addSecs(1), QFileDevice::FileModificationTime));
    cover.close();
    EXPECT_GT(QColor(cachedImage(store.artworkFileURL(), coverCache())->pixel(5, 5)).red(), 150);

    QFile::remove(store.artworkFileURL());
    EXPECT_FALSE(cachedImage(store.artworkFileURL(), coverCache()));
}

TEST_F(ProviderTest, TheSlipmatReachesOnlyDecksWithAPlatter)
{
    save(playing());
    QImage photo(400, 400, QImage::Format_RGB32);
    photo.fill(QColor(200, 60, 40));
    ASSERT_TRUE(store.saveSlipmat(SlipmatSettings{SlipmatTone::duotone, SlipmatCrop::initial(photo.size())}, photo, Slipmat::neutralDuotone()));
    std::optional<Theme> tape;
    for (const Theme& theme : Theme::library()) {
        if (!theme.hasPlatter()) {
            tape = theme;
            break;
        }
    }
    ASSERT_TRUE(tape);

    ASSERT_TRUE(store.saveThemeID(QStringLiteral("walnutBare")));
    EXPECT_TRUE(Provider().entry(clock.now()).slipmat) << "a turntable's platter";
    ASSERT_TRUE(store.saveThemeID(tape->id));
    EXPECT_FALSE(Provider().entry(clock.now()).slipmat) << "a tape deck has no platter";
    // The classic deck shows its mat only with the record put away.
    ASSERT_TRUE(store.saveThemeID(QStringLiteral("classic")));
    ASSERT_FALSE(Provider().entry(clock.now()).theme);
    EXPECT_FALSE(Provider().entry(clock.now()).slipmat);
    RestingScene away;
    away.onRecord = RestingScene::OnRecord::away;
    ASSERT_TRUE(store.saveRestingScene(away));
    EXPECT_TRUE(Provider().entry(clock.now()).slipmat);
}

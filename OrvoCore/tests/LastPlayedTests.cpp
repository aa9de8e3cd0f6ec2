/*
 * Covers the last played song from the player's state to the disk and back, along with the folder
 * of recent album covers. The song is taken from a PlayerState, stored as JSON when it differs
 * from the stored one, and gives the file name under which its album's cover is kept. Covers are
 * ordered by file date, which the tests set through the date passed to saveRecentCover. The
 * fixture works on the store that CoverStoreTest supplies.
 */
#include "Artwork/LastPlayed.h"
#include "Player/PlayerState.h"
#include "Store/SharedStore.h"

#include "CoverTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace coverimages;

namespace {

PlayerState playing(const QString& trackID, const QString& album = QStringLiteral("Album"))
{
    PlayerState s;
    s.player = MusicPlayer::spotify;
    s.trackID = trackID;
    s.title = QStringLiteral("Song");
    s.artist = QStringLiteral("Band");
    s.album = album;
    s.wearLevel = 1;
    s.isPlaying = true;
    return s;
}

LastPlayed song(const QString& artist, std::optional<QString> album, const QString& trackID = QStringLiteral("t1"))
{
    // The last field, the wear level, is left empty; cover names and the quiet line are checked
    // without it.
    return LastPlayed{trackID, QStringLiteral("Song"), artist, MusicPlayer::spotify, std::move(album), std::nullopt};
}

class LastPlayedStore : public CoverStoreTest {
protected:
    QStringList coverNames(const std::optional<LastPlayed>& before = std::nullopt) const
    {
        QStringList names;
        // Keeps the order of recentCovers, so tests can compare positions, and drops the folder
        // part to match coverName.
        for (const QString& path : store.recentCovers(before)) names.append(QFileInfo(path).fileName());
        return names;
    }
};

}  // namespace

TEST(LastPlayed, TakenFromTheStateExceptAdvertisements)
{
    EXPECT_FALSE(lastPlayed(PlayerState::notPlaying()));
    EXPECT_FALSE(lastPlayed(playing(QStringLiteral("spotify:ad:123"))));
    // Only the kind of the id decides: "spotify:ad:123" is an advertisement, while a track whose
    // own id is "ad" is a normal song.
    const auto s = lastPlayed(playing(QStringLiteral("spotify:track:ad")));
    ASSERT_TRUE(s);
    EXPECT_EQ(*s, (LastPlayed{"spotify:track:ad", "Song", "Band", MusicPlayer::spotify, "Album", 1}));
}

TEST(LastPlayed, QuietLineAndCoverName)
{
    EXPECT_EQ(song("Band", "Album").quietLine(), QStringLiteral("Last played \u00B7 Song \u2014 Band"));
    LastPlayed empty = song("", std::nullopt);
    empty.title.clear();
    EXPECT_EQ(empty.quietLine(), QStringLiteral("Last played \u00B7  \u2014 "));

    const QString name = song("Band", "Album").coverName();
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{16}\\.jpg$").match(name).hasMatch()) << name.toStdString();
    // One album, one name, whatever the case and surrounding spaces; the track id stands in for a
    // missing album.
    EXPECT_EQ(song("  BAND ", " album", "t2").coverName(), name);
    EXPECT_NE(song("Band", "Other").coverName(), name);
    // The track id takes the album's place in the name, so a song without an album and track id
    // "t9" shares its name with an album called "t9". Two such songs with different ids get
    // different covers.
    EXPECT_EQ(song("Band", std::nullopt, "t9").coverName(), song("Band", "t9").coverName());
    EXPECT_NE(song("Band", std::nullopt, "t9").coverName(), song("Band", std::nullopt, "t8").coverName());
}

TEST_F(LastPlayedStore, RecordsOnlyChanges)
{
    EXPECT_FALSE(store.loadLastPlayed());
    // The answer is true when the song was written and false when there was nothing to write.
    // States without a song and advertisements must not even create the file.
    EXPECT_EQ(store.recordLastPlayed(PlayerState::notPlaying()), false);
    EXPECT_EQ(store.recordLastPlayed(playing("spotify:ad:1")), false);
    EXPECT_FALSE(QFileInfo::exists(store.fileURL("last-played.json")));

    PlayerState state = playing("spotify:track:1");
    EXPECT_EQ(store.recordLastPlayed(state), true);
    EXPECT_EQ(store.recordLastPlayed(state), false);
    // The track is the same, but any stored field that differs counts as a change, here only the
    // wear level.
    state.wearLevel = 2;
    EXPECT_EQ(store.recordLastPlayed(state), true);
    EXPECT_EQ(store.loadLastPlayed(), lastPlayed(state));

    // Absent fields are left out of the file.
    state.album.reset();
    state.wearLevel.reset();
    state.player.reset();
    ASSERT_EQ(store.recordLastPlayed(state), true);
    QFile f(store.fileURL("last-played.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The search is case-sensitive and looks at the whole file, so the values left in the state
    // must not contain these words themselves. The check for null rules out fields written as
    // empty instead of left out.
    EXPECT_FALSE(bytes.contains("album") || bytes.contains("wearLevel") || bytes.contains("player") || bytes.contains("null"));
}

TEST_F(LastPlayedStore, ReadsStoredFiles)
{
    // An unknown player costs only that field, and an unknown key is ignored; the rest of the song
    // is still read.
    write("last-played.json", R"({"trackID":"t","title":"T","artist":"A","player":"winamp","album":"B","extra":1})");
    const auto loaded = store.loadLastPlayed();
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->player);
    EXPECT_EQ(loaded->album, QStringLiteral("B"));

    // A file without a title is no song, and the next recording replaces it.
    write("last-played.json", R"({"trackID":"t","artist":"A"})");
    EXPECT_FALSE(store.loadLastPlayed());
    EXPECT_EQ(store.recordLastPlayed(playing("t")), true);
    EXPECT_TRUE(store.loadLastPlayed());

    // A wear level stored as text has the wrong type, and unlike an unknown player it makes the
    // whole file unreadable as a song.
    write("last-played.json", R"({"trackID":"t","title":"T","artist":"A","wearLevel":"2"})");
    EXPECT_FALSE(store.loadLastPlayed());
}

TEST_F(LastPlayedStore, RecentCoversKeepTheFiveNewestAlbums)
{
    const QByteArray cover = encoded(flat(600, 400, Qt::red), "jpeg");
    EXPECT_TRUE(coverNames().isEmpty());  // no folder yet

    std::vector<LastPlayed> songs;
    for (int i = 0; i < 6; ++i) {
        songs.push_back(song("Band", QStringLiteral("Album %1").arg(i)));
        // Dates run from 1000 to 1300 in steps of 60, so the order does not depend on how fast the
        // saves follow each other.
        ASSERT_TRUE(store.saveRecentCover(cover, songs.back(), Date(1000 + i * 60)));
    }
    // Owner-only like the container, whatever the umask.
    EXPECT_EQ(QFileInfo(store.fileURL("recent-covers")).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QStringList names = coverNames();
    ASSERT_EQ(names.size(), 5);
    // Newest first: names[0] belongs to songs[5] and names[4] to songs[1]. songs[0], the sixth,
    // has its file removed as well, not just left off the list.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(names[i], songs[5 - i].coverName());
    EXPECT_FALSE(QFileInfo::exists(store.fileURL("recent-covers/" + songs[0].coverName())));

    // Small copies, dated by the save.
    const QString newest = store.recentCovers(std::nullopt).front();
    // The 600 by 400 picture is scaled to a width of 176; the height is 400 * 176 / 600 = 117.3,
    // cut to 117.
    EXPECT_EQ(decoded([&] { QFile f(newest); f.open(QIODevice::ReadOnly); return f.readAll(); }()).size(), QSize(176, 117));
    EXPECT_EQ(Date::fromQDateTime(QFileInfo(newest).lastModified()), Date(1300));

    // Playing an older album again brings its cover to the front.
    ASSERT_TRUE(store.saveRecentCover(cover, song("Band", "Album 2", "other track"), Date(2000)));
    EXPECT_EQ(coverNames().front(), songs[2].coverName());
    EXPECT_EQ(coverNames().size(), 5);

    // Left out: the song's own cover.
    const QStringList before = coverNames(songs[2]);
    // The exclusion applies only to the list: five covers are stored, and leaving one out gives
    // four, with no older one to fill the gap.
    EXPECT_EQ(before.size(), 4);
    EXPECT_FALSE(before.contains(songs[2].coverName()));
    EXPECT_EQ(before.front(), songs[5].coverName());
}

TEST_F(LastPlayedStore, RecentCoversListOnlyJpgFiles)
{
    ASSERT_TRUE(QDir().mkpath(store.fileURL("recent-covers")));
    // The extension is compared with its case, so ".JPG" is not listed. The folder created below
    // has a fitting name but is not a file.
    for (const char* name : {"0123456789abcdef.JPG", "0123456789abcdef.png", "notes.txt"})
        write(QStringLiteral("recent-covers/") + name, "x");
    ASSERT_TRUE(QDir().mkpath(store.fileURL("recent-covers/folder.jpg")));
    EXPECT_TRUE(coverNames().isEmpty());

    ASSERT_TRUE(store.saveRecentCover(encoded(flat(10, 10, Qt::red)), song("Band", "Album"), Date(5)));
    EXPECT_EQ(coverNames(), QStringList{song("Band", "Album").coverName()});
}

TEST_F(LastPlayedStore, ArtworkThatIsNoPictureChangesNothing)
{
    // Unreadable artwork counts as success, not as a failure, and does not even create the folder.
    ASSERT_TRUE(store.saveRecentCover(QByteArray("not a picture"), song("Band", "Album"), Date(5)));
    EXPECT_FALSE(QFileInfo::exists(store.fileURL("recent-covers")));
}

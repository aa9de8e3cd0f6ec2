/*
 * Checks the full-screen payload that a SharedStore puts together from the files in its folder.
 * Each test has its own temporary folder, fills it through the store's save calls or with raw
 * bytes, and then asks for a payload. A payload reflects the files as they are at the time of the
 * call, so a test can change one file and compare the next payload with the previous one.
 */
#include "Display/FullScreenPayload.h"
#include "Store/SharedStore.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

class ScreenSaverPayload : public ::testing::Test {
protected:
    // Declared before the store, because members are built in order and the store needs the path.
    QTemporaryDir dir;
    SharedStore store{dir.path()};

    void SetUp() override
    {
        DeckCustomization customization;
        // Differs from the default period of 18, so a payload showing 12 must have read the saved
        // customization.
        customization.all.spinPeriod = 12;
        ASSERT_TRUE(store.saveCustomization(customization));
    }

    // Bypasses the store, so a test can plant content that the store itself would not write. The
    // file closes when f goes out of scope, which flushes the bytes before the next payload is
    // read.
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(store.fileURL(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // By default the cover belongs to the playing song; passing another artworkTrackID makes a
    // cover left over from a different song.
    PlayerState playing(const QString& trackID = "t1", std::optional<QString> artworkTrackID = QString("t1"))
    {
        PlayerState s;
        s.player = MusicPlayer::spotify;
        s.trackID = trackID;
        s.artworkTrackID = std::move(artworkTrackID);
        s.title = "Track 6";
        s.artist = "Band";
        s.isPlaying = true;
        return s;
    }

    FullScreenPayload payload(bool hostRunning = true) const { return store.screenSaverPayload(hostRunning, false, Date(0)); }
};

}  // namespace

TEST_F(ScreenSaverPayload, WithoutStateShowsNothingPlayingInTheChosenScene)
{
    ASSERT_TRUE(store.saveFullScreenScene("plinth"));
    const auto p = payload();
    EXPECT_TRUE(p.nothingPlaying);
    EXPECT_EQ(p.scene, "plinth");
    EXPECT_EQ(p.spinPeriod, 12);
    EXPECT_FALSE(p.insets);
    EXPECT_FALSE(p.custom);
}

TEST_F(ScreenSaverPayload, AQuitOrAbsentHostShowsNothingPlaying)
{
    ASSERT_TRUE(store.save(playing()));
    write("artwork.jpg", "abc");
    EXPECT_FALSE(payload().nothingPlaying);
    // The saved state still says playing, but a host that is not running is enough to hide the
    // song and its cover.
    EXPECT_TRUE(payload(false).nothingPlaying);
    EXPECT_FALSE(payload(false).artwork);
    // The quit mark works the other way round: the caller still passes true for the running host,
    // and nothing plays.
    ASSERT_TRUE(store.markHostQuit());
    EXPECT_TRUE(payload().nothingPlaying);
    EXPECT_FALSE(payload().artwork);
}

TEST_F(ScreenSaverPayload, CoverOnlyForThePlayingSong)
{
    write("artwork.jpg", "abc");
    ASSERT_TRUE(store.saveArtworkColors({{1, 0, 0}}));
    // Song B plays while the stored cover belongs to A, so picture, ID and colours are all held
    // back although their files exist.
    ASSERT_TRUE(store.save(playing("B", QString("A"))));
    auto p = payload();
    EXPECT_FALSE(p.artwork);
    EXPECT_FALSE(p.artworkID);
    EXPECT_TRUE(p.colors.empty());

    ASSERT_TRUE(store.save(playing("B", QString("B"))));
    p = payload();
    // YWJj is the Base64 form of the bytes "abc" written above.
    EXPECT_EQ(p.artwork, "data:image/jpeg;base64,YWJj");
    EXPECT_EQ(p.artworkID, "B@300");
    EXPECT_EQ(p.colors, std::vector<QString>{"#ff0000"});

    // Colours go with the picture: once the file is gone they are dropped too, even though the
    // state still names B as the cover's track.
    QFile::remove(store.artworkFileURL());
    p = payload();
    EXPECT_FALSE(p.artwork);
    EXPECT_TRUE(p.colors.empty());
}

TEST_F(ScreenSaverPayload, SceneFileIsTrimmedAndResolved)
{
    // Blank and unknown names fall back to "colorfield", while "sunpatch-oak" is mapped to another
    // scene.
    const std::vector<std::pair<QByteArray, QString>> cases{
        {"window\n", "window"}, {"  \n\t", "colorfield"}, {"somewhere", "colorfield"},
        {"lamplight-ash", "lamplight-ash"}, {"sunpatch-oak", "lamplight-walnut"},
    };
    for (const auto& [text, scene] : cases) {
        write("fullscreen-scene.txt", text);
        EXPECT_EQ(payload().scene, scene) << text.toStdString();
    }
    // A blank file loads as an empty string, which is distinct from no value; bytes that are not
    // UTF-8 and an absent file both give no value.
    write("fullscreen-scene.txt", "  \n");
    EXPECT_EQ(store.loadFullScreenScene(), "");
    write("fullscreen-scene.txt", "\xff\xfe window");
    EXPECT_FALSE(store.loadFullScreenScene());
    QFile::remove(store.fileURL("fullscreen-scene.txt"));
    EXPECT_FALSE(store.loadFullScreenScene());
    ASSERT_TRUE(store.saveFullScreenScene("plinth"));
    EXPECT_EQ(store.loadFullScreenScene(), "plinth");
}

TEST_F(ScreenSaverPayload, CachedNotesGiveTracksAndSide)
{
    auto s = playing();
    s.album = "Album";
    ASSERT_TRUE(store.save(s));
    AlbumNotes notes("Band", "Album", QString("2001"), std::nullopt, {});
    for (int i = 1; i <= 10; ++i) notes.tracks.push_back(QString("Track %1").arg(i));
    ASSERT_TRUE(store.cacheAlbumNotes(notes));
    // The title "Track 6" is found sixth in the ten cached tracks, which gives number 6 and puts
    // the song on side B.
    const auto p = payload();
    EXPECT_EQ(p.tracks.size(), 10u);
    EXPECT_EQ(p.trackNumber, 6);
    EXPECT_EQ(p.side, "B");
    EXPECT_EQ(p.year, "2001");
}

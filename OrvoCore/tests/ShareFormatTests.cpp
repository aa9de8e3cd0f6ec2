/*
 * Checks how a shared picture or clip is laid out, how the record turns in a clip, what link the
 * card carries, and which song is shown. Geometry is given in a layout 540 units wide that is
 * scaled up to the output pixels. forSharing() turns the live player state into a posed one: the
 * current song if there is one, otherwise the last played song, otherwise nothing.
 */
#include "Display/ShareFormat.h"

#include <gtest/gtest.h>

TEST(ShareFormat, Geometry)
{
    struct Case {
        ShareFormat format;
        QString title;
        QSizeF pixels;
        QRectF deck;
        QRectF caption;
        QString extension;
    };
    // Images use 4 pixels per layout unit (2160 / 540) and clips 2 (1080 / 540), so both share the
    // same frames. The frames are centred: a deck 445 wide leaves (540 - 445) / 2 = 47.5 on each
    // side.
    const std::vector<Case> cases{
        {ShareFormat::image, "Image 1:1", {2160, 2160}, {47.5, 104, 445, 212.5}, {40, 352.5, 460, 110}, "png"},
        {ShareFormat::storyImage, "Image 9:16", {2160, 3840}, {24, 234, 492, 235}, {40, 509, 460, 160}, "png"},
        {ShareFormat::clip, "Clip 1:1", {1080, 1080}, {47.5, 104, 445, 212.5}, {40, 352.5, 460, 110}, "mp4"},
        {ShareFormat::storyClip, "Clip 9:16", {1080, 1920}, {24, 234, 492, 235}, {40, 509, 460, 160}, "mp4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(id(c.format).toStdString());
        EXPECT_EQ(title(c.format), c.title);
        EXPECT_EQ(pixelSize(c.format), c.pixels);
        EXPECT_EQ(deckFrame(c.format), c.deck);
        EXPECT_EQ(captionFrame(c.format), c.caption);
        EXPECT_EQ(fileExtension(c.format), c.extension);
        EXPECT_EQ(json::fromRawValue<ShareFormat>(id(c.format)), c.format);
    }
    // The 9:16 layout is 960 high; the safe area leaves 135 free at the top and 960 - 135 - 633 =
    // 192 at the bottom. The story deck and caption, from 234 to 669, lie inside it.
    EXPECT_EQ(safeArea(ShareFormat::storyClip), QRectF(0, 135, 540, 633));
    EXPECT_EQ(safeArea(ShareFormat::image), QRectF(0, 0, 540, 540));
    EXPECT_EQ(titleSize(ShareFormat::storyImage), 44);
    EXPECT_EQ(artistSize(ShareFormat::clip), 19);
    EXPECT_FALSE(json::fromRawValue<ShareFormat>(u"gif"));
    EXPECT_EQ(json::allCases<ShareFormat>().size(), 4u);
}

TEST(ShareFormat, ClipFramesTurnOnceAndLoop)
{
    // Each frame turns 2 degrees, so 180 frames make one turn. Frame 179 stops at 358, one step
    // short of the start, and the loop therefore repeats no frame. A negative frame keeps its
    // sign.
    const std::vector<std::pair<int, double>> frames{{0, 0}, {45, 90}, {179, 358}, {180, 0}, {360, 0}, {-1, -2}};
    for (const auto& [frame, degrees] : frames) EXPECT_EQ(ShareClip::angle(frame), degrees) << frame;
    EXPECT_EQ(ShareClip::frameCount, ShareClip::duration * ShareClip::framesPerSecond);
}

TEST(ShareFormat, CardMarks)
{
    EXPECT_EQ(ShareCard::wordmark(), "Rudodor");
    EXPECT_FALSE(ShareCard::siteMark().isEmpty());
    ASSERT_TRUE(ShareCard::shareLink());
    EXPECT_EQ(ShareCard::shareLink()->path(), "/");
    EXPECT_EQ(ShareCard::shareLink()->query(), "ref=share");

    EXPECT_EQ(ShareCard::shareLink("https://example.org")->toString(), "https://example.org/?ref=share");
    for (const QString bad : {"", "example.org", "/just/a/path", "https://", "ht tp://x"})
        EXPECT_FALSE(ShareCard::shareLink(bad)) << bad.toStdString();
}

namespace {

// The position was read readBefore seconds before now, so a playing song has moved on by that
// much. Both angles are set to non-zero values to make their reset visible.
PlayerState playing(double position, double readBefore, Date now)
{
    PlayerState s;
    s.player = MusicPlayer::spotify;
    s.trackID = "spotify:track:1";
    s.title = "Song";
    s.artist = "Band";
    s.isPlaying = true;
    s.isShuffling = true;
    s.pausedAngle = 40;
    s.spinStartAngle = 75;
    s.progress = TrackProgress{200, position, now - readBefore};
    return s;
}

const LastPlayed earlier{"spotify:track:9", "Old Song", "Old Band", MusicPlayer::appleMusic, QString("LP"), 2};

}  // namespace

TEST(ShareFormat, SharesTheCurrentSongPosedPlaying)
{
    const Date now(5000);
    // The position is brought up to the present, 30 + 10 = 40, and stamped with now.
    auto shared = forSharing(playing(30, 10, now), std::nullopt, false, now);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->progress, (TrackProgress{200, 40, now}));
    EXPECT_EQ(shared->pausedAngle, 0);
    EXPECT_EQ(shared->spinStartAngle, 0);
    EXPECT_TRUE(shared->isShuffling);

    // 30 + 200 would be 230, so the position is held at the song's length of 200.
    EXPECT_EQ(forSharing(playing(30, 200, now), std::nullopt, false, now)->progress->position, 200);

    auto paused = playing(30, 10, now);
    paused.isPlaying = false;
    // A paused song does not advance, but it is posed as playing. It still wins over the last
    // played song.
    shared = forSharing(paused, earlier, true, now);
    EXPECT_EQ(shared->progress->position, 30);
    EXPECT_TRUE(shared->isPlaying);
    EXPECT_EQ(shared->title, "Song");

    auto behind = playing(-50, 0, now);
    EXPECT_EQ(forSharing(behind, std::nullopt, false, now)->progress->position, 0);
}

TEST(ShareFormat, AdvertisementsAndSilenceShareTheLastPlayedSong)
{
    const Date now(5000);
    auto ad = playing(10, 0, now);
    // The "spotify:ad:" prefix marks an advertisement, which is replaced by the last played song.
    ad.trackID = "spotify:ad:77";
    const auto shared = forSharing(ad, earlier, true, now);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->trackID, earlier.trackID);
    EXPECT_EQ(shared->title, "Old Song");
    EXPECT_EQ(shared->player, MusicPlayer::appleMusic);
    // The third argument decides whether the last song is given a cover: true names its own track
    // here, false leaves the cover unset in the silent case below.
    EXPECT_EQ(shared->artworkTrackID, earlier.trackID);
    EXPECT_TRUE(shared->isPlaying);
    // Album, wear and progress stay unset, even though the last played record carries an album.
    EXPECT_FALSE(shared->album);
    EXPECT_FALSE(shared->wearLevel);
    EXPECT_FALSE(shared->progress);
    // With no last played song to fall back on there is nothing to share.
    EXPECT_FALSE(forSharing(ad, std::nullopt, true, now));

    const auto silent = forSharing(PlayerState::notPlaying(), earlier, false, now);
    ASSERT_TRUE(silent);
    EXPECT_FALSE(silent->artworkTrackID);
    EXPECT_FALSE(forSharing(PlayerState::notPlaying(), std::nullopt, false, now));
}

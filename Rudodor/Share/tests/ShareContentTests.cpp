// Reading the share snapshot from the shared folder: the theme or classic look, the song chosen for
// sharing, which cover file is used and whose it is, and the colours and slipmat that come along.

#include "ShareTestSupport.h"

#include "Artwork/ArtworkColor.h"
#include "Slipmat/Slipmat.h"

#include <QPainter>

using namespace sharetest;

namespace {

class ShareContentLoad : public StoreTest {};

}  // namespace

TEST_F(ShareContentLoad, NothingToShareWithoutASongOrALastPlayedOne)
{
    EXPECT_FALSE(ShareContent::load(store, now()));
    // An advertisement is never shared either.
    ASSERT_TRUE(store.save(song(QStringLiteral("spotify:ad:123"))));
    EXPECT_FALSE(ShareContent::load(store, now()));
}

TEST_F(ShareContentLoad, ThemeIdPicksTheThemeOrAClassicLook)
{
    ASSERT_TRUE(store.save(song()));
    ASSERT_TRUE(store.saveArtworkColors({ArtworkColor{0.8, 0.2, 0.1}}));
    struct Case {
        std::optional<QString> saved;
        std::optional<QString> theme;
        ClassicLook look;
        bool colours;
    };
    const Case cases[] = {
        {std::nullopt, QStringLiteral("walnutBare"), ClassicLook::classic, false},
        {QStringLiteral("prism"), std::nullopt, ClassicLook::prism, true},
        {QStringLiteral("no-such-deck"), std::nullopt, ClassicLook::classic, true},
    };
    for (const Case& c : cases) {
        if (c.saved) {
            ASSERT_TRUE(store.saveThemeID(*c.saved));
        }
        const ShareContent content = load();
        EXPECT_EQ(content.theme ? std::optional<QString>(content.theme->id) : std::nullopt, c.theme) << c.saved.value_or("none").toStdString();
        EXPECT_EQ(content.classicLook, c.look);
        EXPECT_EQ(!content.artworkColors.empty(), c.colours);
    }
    // A theme keeps the cover colours only for the album-art finish.
    ASSERT_TRUE(store.saveThemeID(QStringLiteral("walnutBare")));
    saveOptions([](DeckCustomization::Options& o) { o.finish = RecordFinish::albumArt; });
    EXPECT_FALSE(load().artworkColors.empty());
}

TEST_F(ShareContentLoad, SongIsPosedPlayingWithItsProgressBroughtToNow)
{
    PlayerState paused = song();
    paused.isPlaying = false;
    paused.pausedAngle = 123;
    ASSERT_TRUE(store.save(paused));
    const ShareContent content = load();
    EXPECT_TRUE(content.state.isPlaying);
    EXPECT_EQ(content.state.pausedAngle, 0);
    EXPECT_EQ(content.state.spinStartAngle, 0);
    ASSERT_TRUE(content.state.progress);
    EXPECT_EQ(content.state.progress->position, 30);  // paused: kept
    EXPECT_EQ(content.state.progress->date, now());
    EXPECT_EQ(content.state.title, QStringLiteral("Linden Street"));
}

TEST_F(ShareContentLoad, CoverFileAndWhoseItIs)
{
    // The last played song, while nothing plays, takes the cover only when the cover is its own.
    ASSERT_TRUE(store.recordLastPlayed(song(QStringLiteral("spotify:track:9"))));
    PlayerState idle = PlayerState::notPlaying();
    idle.artworkTrackID = QStringLiteral("spotify:track:9");
    ASSERT_TRUE(store.save(idle));
    EXPECT_FALSE(load().artwork);
    EXPECT_FALSE(load().state.artworkTrackID);  // no cover file: not its cover

    saveCover(cover(Qt::red));
    ShareContent content = load();
    ASSERT_TRUE(content.artwork);
    EXPECT_EQ(content.state.trackID, std::optional<QString>(QStringLiteral("spotify:track:9")));
    EXPECT_EQ(content.state.artworkTrackID, std::optional<QString>(QStringLiteral("spotify:track:9")));

    idle.artworkTrackID = QStringLiteral("spotify:track:other");
    ASSERT_TRUE(store.save(idle));
    content = load();
    EXPECT_TRUE(content.artwork);  // the backdrop still uses whatever cover is there
    EXPECT_FALSE(content.state.artworkTrackID);

    // A picture disc takes the large cover when there is one.
    ASSERT_TRUE(store.save(song()));
    saveOptions([](DeckCustomization::Options& o) { o.finish = RecordFinish::pictureDisc; });
    EXPECT_EQ(load().artwork->width(), 300);
    saveCover(cover(Qt::blue, 600), true);
    EXPECT_EQ(load().artwork->width(), 600);
    saveOptions([](DeckCustomization::Options& o) { o.finish = RecordFinish::pressing; });
    EXPECT_EQ(load().artwork->width(), 300);
}

TEST_F(ShareContentLoad, AnUnreadableCoverIsNoCover)
{
    ASSERT_TRUE(store.save(song()));
    QFile file(store.artworkFileURL());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    EXPECT_FALSE(load().artwork);
}

TEST_F(ShareContentLoad, SlipmatIsRenderedInTheThemesDuotoneOrTheNeutralOne)
{
    ASSERT_TRUE(store.save(song()));
    EXPECT_FALSE(load().slipmat);  // none saved

    QImage photo(400, 300, QImage::Format_RGB32);
    photo.fill(QColor(90, 140, 60));
    QPainter(&photo).fillRect(0, 0, 200, 300, QColor(240, 230, 200));
    ASSERT_TRUE(store.saveSlipmat(SlipmatSettings{}, photo, Slipmat::neutralDuotone()));

    ASSERT_TRUE(store.saveThemeID(QStringLiteral("prism")));
    const ShareContent classic = load();
    ASSERT_TRUE(classic.slipmat);
    EXPECT_EQ(classic.slipmat->size(), QSize(720, 720));
    EXPECT_EQ(*classic.slipmat, store.renderSlipmat(720, Slipmat::neutralDuotone()));

    ASSERT_TRUE(store.saveThemeID(QStringLiteral("walnutBare")));
    const ShareContent themed = load();
    ASSERT_TRUE(themed.slipmat && themed.theme);
    EXPECT_EQ(*themed.slipmat, store.renderSlipmat(720, themed.theme->slipmatDuotone()));
    EXPECT_NE(*themed.slipmat, *classic.slipmat);
}

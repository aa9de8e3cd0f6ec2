// The desktop picture: where each desktop keeps it, the strip cut from it, its palette's ranking and
// the one remembered analysis.

#include "DesktopPictures.h"
#include "FakeGsettings.h"
#include "GalleryModel.h"
#include "TestSupport.h"
#include "UserDefaults.h"
#include "Wallpaper.h"

#include "Theme/Theme.h"

#include <QColor>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A picture blue above and red in its bottom 300 rows.
QImage twoBands(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(30, 60, 220));
    for (int y = std::max(0, size.height() - 300); y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, qRgb(230, 40, 30));
    return image;
}

}  // namespace

TEST(WallpaperStrip, IsTheBottomMiddleOfThePictureAtMostSixHundredByThreeHundred)
{
    struct Case {
        QSize thumbnail;
        QRect strip;  // in the picture's own rows, top down
    };
    const std::vector<Case> cases{
        {{1200, 750}, {300, 450, 600, 300}},
        {{1199, 750}, {299, 450, 600, 300}},
        {{500, 200}, {0, 0, 500, 200}},
        {{600, 900}, {0, 600, 600, 300}},
        {{1200, 120}, {300, 0, 600, 120}},
    };
    for (const Case& c : cases) EXPECT_EQ(Wallpaper::stripRect(c.thumbnail), c.strip) << c.thumbnail.width() << "×" << c.thumbnail.height();
}

TEST(WallpaperStrip, IsBlurredWithoutDarkeningItsEdges)
{
    const auto strip = Wallpaper::blurredStrip(twoBands({1200, 750}));
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->size(), QSize(600, 300));
    // The red band it is cut from, with its corners as bright as its middle.
    for (const QPoint p : {QPoint(0, 299), QPoint(599, 299), QPoint(300, 200), QPoint(0, 150)}) {
        const QColor c = strip->pixelColor(p);
        EXPECT_NEAR(c.red(), 230, 6) << p.x() << "," << p.y();
        EXPECT_LT(c.blue(), 50) << p.x() << "," << p.y();
    }
    // The blue above bleeds softly into its top rows: blurred, not cut sharp.
    const QColor top = strip->pixelColor(300, 0);
    EXPECT_GT(top.blue(), 60);
    EXPECT_GT(top.red(), 60);
    EXPECT_FALSE(Wallpaper::blurredStrip(QImage()));
}

TEST(WallpaperBuild, RanksEveryThemeOnceOrFallsBackToTheFillColour)
{
    QTemporaryDir dir;
    const QString opaque = dir.filePath("desk.png");
    ASSERT_TRUE(twoBands({1600, 1000}).save(opaque));
    const auto built = Wallpaper::build(opaque, std::nullopt);
    ASSERT_TRUE(built);
    EXPECT_EQ(built->crop.size(), QSize(600, 300)) << "read at most 1200 wide: the strip is full size";
    const auto& palettes = Wallpaper::themePalettes();
    ASSERT_EQ(built->ranking.size(), palettes.size());
    QSet<QString> ids;
    for (const auto& r : built->ranking) ids.insert(r.id);
    EXPECT_EQ(ids.size(), qsizetype(Theme::available().size())) << "each theme exactly once";
    for (const char* classic : {"classic", "sorbet", "frost"}) EXPECT_FALSE(ids.contains(QString::fromUtf8(classic)));
    for (std::size_t i = 1; i < built->ranking.size(); ++i) EXPECT_GE(built->ranking[i - 1].score, built->ranking[i].score);

    const QString clear = dir.filePath("clear.png");
    QImage transparent(40, 30, QImage::Format_ARGB32_Premultiplied);
    transparent.fill(Qt::transparent);
    ASSERT_TRUE(transparent.save(clear));
    EXPECT_FALSE(Wallpaper::build(clear, std::nullopt)) << "nothing to see and no fill";
    const auto filled = Wallpaper::build(clear, ArtworkColor{0.2, 0.4, 0.8});
    ASSERT_TRUE(filled);
    ASSERT_EQ(filled->crop.size(), QSize(1, 1));
    const QColor pixel = filled->crop.pixelColor(0, 0);
    EXPECT_NEAR(pixel.redF(), 0.2, 0.01);
    EXPECT_NEAR(pixel.greenF(), 0.4, 0.01);
    EXPECT_NEAR(pixel.blueF(), 0.8, 0.01);
    EXPECT_EQ(pixel.alpha(), 255);
    EXPECT_EQ(filled->ranking.size(), palettes.size());

    EXPECT_FALSE(Wallpaper::build(dir.filePath("missing.jpg"), ArtworkColor{1, 1, 1}));
}

TEST(WallpaperLoading, RemembersOneAnswerUntilThePictureItsDateOrFillChange)
{
    int builds = 0;
    std::optional<DesktopPicture> picture = DesktopPicture{"/pictures/desk.jpg", std::nullopt, Date(100)};
    std::optional<Wallpaper> answer;  // the first answers are nothing: remembered all the same
    WallpaperLoader loader([&] { return [&] { return picture; }; },
                           [&](const QString&, const std::optional<ArtworkColor>&) {
                               ++builds;
                               return answer;
                           },
                           true);
    const auto load = [&] {
        std::optional<std::optional<Wallpaper>> got;
        loader.load([&](std::optional<Wallpaper> w) { got = std::move(w); });
        EXPECT_TRUE(got.has_value()) << "answers every load";
        return got.value_or(std::nullopt);
    };
    load();
    load();
    EXPECT_EQ(builds, 1) << "an empty result is remembered too";

    picture->modified = Date(200);
    answer = Wallpaper{QImage(1, 1, QImage::Format_ARGB32_Premultiplied), {}};
    EXPECT_TRUE(load()) << "replaced in place: built again";
    EXPECT_EQ(builds, 2);
    EXPECT_TRUE(load());
    EXPECT_EQ(builds, 2);

    picture->fill = ArtworkColor{0.1, 0.1, 0.1};
    load();
    EXPECT_EQ(builds, 3) << "a new fill colour";

    // A movie desktop and no desktop picture give nothing and are asked again every time.
    picture->path = "/pictures/waves.mp4";
    EXPECT_FALSE(load());
    picture.reset();
    EXPECT_FALSE(load());
    EXPECT_EQ(builds, 3);
    picture = DesktopPicture{"/pictures/desk.jpg", ArtworkColor{0.1, 0.1, 0.1}, Date(200)};
    EXPECT_TRUE(load()) << "the last answer is still remembered";
    EXPECT_EQ(builds, 3);
}

TEST(DesktopPictureSettings, ReadEachDesktopsOwnForms)
{
    using namespace DesktopPictures;
    EXPECT_EQ(desktop("ubuntu:GNOME"), Desktop::gnome);
    EXPECT_EQ(desktop("XFCE"), Desktop::xfce);
    EXPECT_EQ(desktop("KDE"), Desktop::plasma);
    EXPECT_EQ(desktop("sway"), Desktop::none);
    EXPECT_EQ(desktop(""), Desktop::none);

    EXPECT_EQ(gsettingsText("'file:///usr/share/backgrounds/a%20b.jpg'\n"), "file:///usr/share/backgrounds/a%20b.jpg");
    EXPECT_EQ(gsettingsText("'it\\'s.png'"), "it's.png");
    EXPECT_EQ(gsettingsText("'zoom'"), "zoom");

    EXPECT_EQ(localPath("file:///usr/share/backgrounds/a%20b.jpg"), QString("/usr/share/backgrounds/a b.jpg"));
    EXPECT_EQ(localPath("/home/me/Pictures/desk.png"), QString("/home/me/Pictures/desk.png"));
    EXPECT_FALSE(localPath("https://example.com/desk.jpg")) << "never fetched";
    EXPECT_FALSE(localPath("relative/desk.jpg"));
    EXPECT_FALSE(localPath(""));

    const auto grey = color("#808080");
    ASSERT_TRUE(grey);
    EXPECT_NEAR(grey->red, 128 / 255.0, 1e-9);
    const auto deep = color("#0000ffff8000");
    ASSERT_TRUE(deep);
    EXPECT_NEAR(deep->green, 1, 1e-9);
    EXPECT_NEAR(deep->blue, 0x8000 / 65535.0, 1e-9);
    EXPECT_TRUE(color("#fff"));
    EXPECT_FALSE(color("red"));
    EXPECT_FALSE(color("#12345"));

}

// The gallery's own loader (as the program gives it) on a GNOME desktop: it matches the picture the
// user chose, seen through the live wallpaper's still, and a desktop of one plain colour by that colour.
TEST(WallpaperLoading, MatchesTheUsersOwnPictureOrPlainColour)
{
    QTemporaryDir dir;
    FakeGsettings gsettings;
    const std::vector<DisplayScreen> screens = Screens::current();
    ASSERT_FALSE(screens.empty());
    const QString uuid = screens.front().uuid;

    const QString mine = dir.filePath("mine.png");
    ASSERT_TRUE(twoBands({1200, 750}).save(mine));  // red along the bottom
    const QString folder = DesktopPictures::stillsFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage still(1200, 750, QImage::Format_RGB32);
    still.fill(QColor(20, 160, 40));  // the turntable's green
    const QString painted = folder + u'/' + uuid + QStringLiteral("-1.jpg");
    ASSERT_TRUE(still.save(painted));
    LiveWallpaper::Originals originals;
    const LiveWallpaper::Picture own{QUrl::fromLocalFile(mine), 5, std::nullopt, std::vector<double>{0, 0, 0, 1}};
    const QString covering = LiveWallpaper::covered(uuid, own, [](const QUrl&) { return false; }, originals);
    ASSERT_TRUE(LiveWallpaper::saveOriginals(originals, UserDefaults::standard()));
    const QString link = folder + u'/' + LiveWallpaper::stillName(QFileInfo(painted).fileName(), uuid, covering);
    ASSERT_TRUE(QFile::link(painted, link) || QFile::copy(painted, link));

    const auto load = [] {
        std::optional<std::optional<Wallpaper>> got;
        GalleryServices::live(std::nullopt).loadWallpaper([&](std::optional<Wallpaper> w) { got = std::move(w); });
        EXPECT_TRUE(testsupport::waitUntil([&] { return got.has_value(); }, 30000));
        return got.value_or(std::nullopt);
    };
    struct Case {
        const char* what;
        QString uri, options, primary;
        QColor seen;  // the colour at the bottom middle of the gallery's strip
        QSize crop;
    };
    const std::vector<Case> cases{
        {"the still covers the user's picture", QUrl::fromLocalFile(link).toString(), "'zoom'", "'#000000'", QColor(230, 40, 30), {600, 300}},
        {"the user's own picture", QUrl::fromLocalFile(mine).toString(), "'zoom'", "'#000000'", QColor(230, 40, 30), {600, 300}},
        {"one plain colour", "''", "'none'", "'#3366cc'", QColor(0x33, 0x66, 0xcc), {1, 1}},
    };
    for (const Case& c : cases) {
        gsettings.background("picture-uri", c.uri.startsWith(u'\'') ? c.uri : DesktopPictures::gvariantString(c.uri));
        gsettings.background("picture-options", c.options);
        gsettings.background("primary-color", c.primary);
        const auto wallpaper = load();
        ASSERT_TRUE(wallpaper) << c.what;
        EXPECT_EQ(wallpaper->crop.size(), c.crop) << c.what;
        const QColor seen = wallpaper->crop.pixelColor(wallpaper->crop.width() / 2, wallpaper->crop.height() - 1);
        EXPECT_NEAR(seen.red(), c.seen.red(), 8) << c.what;
        EXPECT_NEAR(seen.green(), c.seen.green(), 8) << c.what;
        EXPECT_NEAR(seen.blue(), c.seen.blue(), 8) << c.what;
    }
}

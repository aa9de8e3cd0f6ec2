// Writes pictures of the large player face to the build folder's sheets for people to look at: each
// layout in the large (tall) and extra-large (wide) widget, playing, paused and resting, with and
// without a cover, on the background and in the ink the widget gives it. Nothing is compared
// against the pictures; each sheet also checks what a person sees on it.

#include "Arm/TonearmMotion.h"
#include "Artwork/LastPlayed.h"
#include "Deck/DeckEnvironment.h"
#include "Faces/ControlsRow.h"
#include "Faces/FaceBackgrounds.h"
#include "LargeFaces/PlayerLargeFace.h"
#include "RecordTestSupport.h"
#include "Record/DodazSpin.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <Views.h>

#include <gtest/gtest.h>

#include <QLinearGradient>
#include <QPainter>

using namespace views;

namespace {

// The state, the timeline and the frame all use this moment, so no playing time passes and every
// run draws the same progress.
const Date kPlayerNow(800000000);
constexpr QSizeF kLarge{344, 344};
constexpr QSizeF kExtraLarge{715, 344};

// The dark blue disc is what coverBlue counts, so its colour and the values there must change
// together. The gradient never comes close enough to be counted: where it is dark enough in red,
// its blue is already far above 90.
QImage playerCoverArt()
{
    QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 300, 300);
    g.setColorAt(0, QColor(232, 92, 60));
    g.setColorAt(0.6, QColor(246, 190, 72));
    g.setColorAt(1, QColor(44, 74, 160));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 40, 90));
    p.drawEllipse(QPointF(190, 110), 64, 64);
    p.setBrush(QColor(250, 240, 220));
    p.drawRect(QRectF(30, 220, 120, 14));
    return image;
}

// The order matters: cell uses the value as an index into its list of names.
enum class Moment { playing, paused, resting };

// Resting returns an empty state, so the widget has to fall back to the last played song from the
// environment. Paused differs from playing only in isPlaying. The title is long enough to show how
// each layout deals with text that doesn't fit.
PlayerState stateAt(Moment moment)
{
    PlayerState s;
    if (moment == Moment::resting) return s;
    s.trackID = QStringLiteral("t1");
    // Equal to trackID, so the cover counts as this song's own.
    s.artworkTrackID = QStringLiteral("t1");
    s.title = QStringLiteral("Harbour Lights After the Last Ferry Has Gone");
    s.artist = QStringLiteral("The Night Ferries");
    s.album = QStringLiteral("Blue Hour");
    s.trackNumber = 7;
    s.isPlaying = moment == Moment::playing;
    s.progress = TrackProgress{240, 80, kPlayerNow};
    s.updatedAt = kPlayerNow;
    return s;
}

// Kept to one short line, because saveSheet allows only 16 points per row for the caption and the
// gap below it.
View playerCaption(const QString& text)
{
    return Text(text).font(Font::system(10, FontWeight::medium)).foregroundColor(Color::white(0.85)).lineLimit(1);
}

// Hands each control's face back unwrapped, so the controls are drawn without any action attached.
const ControlWrap kPlayerPlain = [](PlaybackControl, const View& face) { return face; };

// The widget as the desktop shows it: the player look's background behind the face, in its ink.
View widget(PlayerLayout layout, Moment moment, bool withCover, QSizeF size)
{
    const PlayerState state = stateAt(moment);
    const std::optional<QImage> artwork = withCover ? std::optional<QImage>(playerCoverArt()) : std::nullopt;
    // The lambda refers to the local state, so it may only be called before this function returns.
    const PlayerLargeFace face(state, artwork, [&] { return View(ControlsRow{std::nullopt, state, kPlayerPlain}); });
    DeckCustomization::Options options;
    options.playerLayout = layout;
    // The background and the ink are both told about the same artwork, since ink chosen for a
    // cover would not suit the plain background. The deck options are set outermost so that they
    // reach the background as well as the face.
    return ZStack({View(ClassicBackground{artwork}), classicBackgroundInk(View(face), artwork.has_value())})
        .frame(size.width(), size.height())
        .clipShape(RoundedRectangle(24, RoundedCornerStyle::continuous))
        .environment(deckOptions, options);
}

View cell(PlayerLayout layout, Moment moment, bool withCover, QSizeF size)
{
    static const char* const moments[] = {"playing", "paused", "resting"};
    return VStack(HorizontalAlignment::leading(), 3,
                  {playerCaption(QStringLiteral("%1, %2").arg(QLatin1String(moments[int(moment)]),
                                                        withCover ? QStringLiteral("cover") : QStringLiteral("no cover"))),
                   widget(layout, moment, withCover, size)});
}

// The parts shared by all sheets. The last played song and the options that show its cover and
// title matter only for the resting widgets; playing and paused ones bring their own song.
Environment playerSheetEnvironment()
{
    LastPlayedOptions last;
    last.showsCover = true;
    last.showsSong = true;
    LastPlayed song;
    song.trackID = QStringLiteral("t0");
    song.title = QStringLiteral("Harbour Lights");
    song.artist = QStringLiteral("The Night Ferries");
    song.album = QStringLiteral("Blue Hour");
    // The artwork colours are the cover's three gradient colours as fractions, for example 232 /
    // 255 ≈ 0.91, so whatever is tinted from them matches the picture.
    return Environment()
        .setting(classicLookKey, ClassicLook::player)
        .setting(artworkColors, std::vector<ArtworkColor>{{0.91, 0.36, 0.24}, {0.96, 0.74, 0.28}, {0.17, 0.29, 0.63}})
        .setting(lastPlayedOptions, last)
        .setting(lastPlayedSong, std::optional<LastPlayed>(song))
        .setting(timelineDate, std::optional<Date>(kPlayerNow))
        .setting(frameDate, std::optional<Date>(kPlayerNow))
        .setting(holdsRecordStill, true);
}

// Lays out one row per moment and four widgets per row: large with and without a cover, then
// extra-large the same way. It has to return void for the ASSERT inside, which leaves only this
// function and not the calling test.
void saveSheet(PlayerLayout layout, const Environment& env, const QString& file)
{
    std::vector<View> rows;
    for (Moment m : {Moment::playing, Moment::paused, Moment::resting}) {
        rows.push_back(HStack(VerticalAlignment::top(), 12,
                              {cell(layout, m, true, kLarge), cell(layout, m, false, kLarge), cell(layout, m, true, kExtraLarge),
                               cell(layout, m, false, kExtraLarge)}));
    }
    const View sheet = VStack(HorizontalAlignment::leading(), 10, std::move(rows)).padding(10).background(Color::rgb(0.30, 0.33, 0.38));
    // The size is worked out by hand and has to follow the spacings above. Across: 2 × 344 + 2 ×
    // 715 + 3 gaps of 12 + 20 of padding = 2174. Down: 3 × 360 + 2 gaps of 10 + 20 = 1120. At
    // scale 2 the picture is 4348 by 2240 pixels.
    const QSizeF size{2 * kLarge.width() + 2 * kExtraLarge.width() + 3 * 12 + 20, 3 * (kLarge.height() + 16) + 2 * 10 + 20};
    const QImage image = render(sheet, size, 2, env);
    ASSERT_FALSE(image.isNull());
    const QString path = recordtest::sheetsDir() + QLatin1Char('/') + file;
    EXPECT_TRUE(image.save(path)) << path.toStdString();
}

// Scale 1 makes a pixel a point, which the pixel counts and corner positions in the checks below
// rely on.
QImage drawWidget(PlayerLayout layout, Moment moment, bool withCover, QSizeF size, const Environment& env)
{
    return recordtest::draw(widget(layout, moment, withCover, size), size, 1, env);
}

// Pixels in the cover's own dark blue (its disc), which only the cover brings to the widget.
int coverBlue(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Each channel may be off by at most 15, enough for smoothing when the cover is
            // shrunk. The comparison adds 1 or 0 to the count.
            n += std::abs(c.red() - 30) < 16 && std::abs(c.green() - 40) < 16 && std::abs(c.blue() - 90) < 16;
        }
    }
    return n;
}

// The mean grey of the widget's top right corner, inside its rounded edge.
double cornerGrey(const QImage& image)
{
    double sum = 0;
    int n = 0;
    // A square of 20 by 20 points, 24 in from the top and right edges to match the corner radius
    // of 24. In the large widget that is x 300 to 319 and y 24 to 43, so 400 pixels are averaged.
    for (int y = 24; y < 44; ++y) {
        for (int x = image.width() - 44; x < image.width() - 24; ++x) {
            sum += qGray(image.pixel(x, y));
            ++n;
        }
    }
    return sum / n;
}

}  // namespace

TEST(PlayerLargeFaceSheetTests, ThreeLayoutsTallAndWide)
{
    for (PlayerLayout layout : {PlayerLayout::centred, PlayerLayout::fullWidth, PlayerLayout::backdrop}) {
        saveSheet(layout, playerSheetEnvironment(), QStringLiteral("player-large-%1.png").arg(json::rawValue(layout)));
    }
    // Every layout shows the cover itself when there is one, tall and wide.
    for (PlayerLayout layout : {PlayerLayout::centred, PlayerLayout::fullWidth, PlayerLayout::backdrop}) {
        // Both sizes are checked because the tall and wide widgets arrange their parts
        // differently.
        for (QSizeF size : {kLarge, kExtraLarge}) {
            SCOPED_TRACE(testing::Message() << json::rawValue(layout).toStdString() << " " << size.width());
            // The disc covers about 12,900 pixels of the 300-pixel cover, so 300 of them are
            // reached once the cover is shown some 46 points wide. A cover that is missing or
            // hidden falls short.
            EXPECT_GT(coverBlue(drawWidget(layout, Moment::playing, true, size, playerSheetEnvironment())), 300);
            // A few pixels are allowed, since soft edges of text or controls may happen to land on
            // a similar blue.
            EXPECT_LT(coverBlue(drawWidget(layout, Moment::playing, false, size, playerSheetEnvironment())), 20);
        }
    }
}

TEST(PlayerLargeFaceSheetTests, ThreeLayoutsInTheDarkScheme)
{
    for (PlayerLayout layout : {PlayerLayout::centred, PlayerLayout::fullWidth, PlayerLayout::backdrop}) {
        // Only the scheme differs from the sheets above; the separate file name keeps these from
        // overwriting them.
        saveSheet(layout, playerSheetEnvironment().setting(colorScheme, ColorScheme::dark),
                  QStringLiteral("player-large-%1-dark.png").arg(json::rawValue(layout)));
    }
    // Without a cover the widget takes the scheme's background; with one, the darkened cover in both.
    const Environment light = playerSheetEnvironment().setting(colorScheme, ColorScheme::light);
    const Environment dark = playerSheetEnvironment().setting(colorScheme, ColorScheme::dark);
    const PlayerLayout centred = PlayerLayout::centred;
    // The two limits lie 60 grey steps apart, so a background that ignored the scheme would fail
    // one of them.
    EXPECT_GT(cornerGrey(drawWidget(centred, Moment::paused, false, kLarge, light)), 150);
    EXPECT_LT(cornerGrey(drawWidget(centred, Moment::paused, false, kLarge, dark)), 90);
    // With a cover the scheme must make no visible difference; 3 grey steps leave room for
    // rounding.
    EXPECT_NEAR(cornerGrey(drawWidget(centred, Moment::paused, true, kLarge, light)),
                cornerGrey(drawWidget(centred, Moment::paused, true, kLarge, dark)), 3);
    // The cover's gradient is half way along at its top right corner, with a grey of about 181, so
    // a mean below 130 shows that it was darkened.
    EXPECT_LT(cornerGrey(drawWidget(centred, Moment::paused, true, kLarge, light)), 130);
}

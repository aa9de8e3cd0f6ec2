// Writes pictures of every cassette theme's face, playing and resting, and in the vibrant
// rendering, to the build folder's sheets for people to look at, and checks that the lines of text
// stand where each layout puts them. Nothing is compared against the pictures.

#include "Faces/CassetteFace.h"
#include "Faces/ControlsRow.h"
#include "Faces/FaceEnvironment.h"
#include "Arm/TonearmMotion.h"
#include "Record/DeckEnvironment.h"
#include "RecordTestSupport.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <Views.h>

#include <gtest/gtest.h>

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

using namespace views;

namespace {

// One fixed moment serves as both the progress stamp and the timeline date, so the sheets and the
// checks don't change with the time of day they are run.
const Date now(800000000);

// A gradient with an off-centre disc, so cropping, stretching or turning of the cover is easy to
// spot on the sheet.
QImage cassetteCover()
{
    QImage image(240, 240, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient g(0, 0, 240, 240);
    g.setColorAt(0, QColor(40, 70, 160));
    g.setColorAt(0.6, QColor(220, 90, 70));
    g.setColorAt(1, QColor(245, 190, 80));
    p.fillRect(image.rect(), g);
    p.setBrush(QColor(250, 240, 220));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(160, 80), 40, 40);
    return image;
}

// The title is used only when playing. At rest there is no track ID and no title, so a song title
// seen on a resting face must come from the last song in the environment.
PlayerState tape(bool playing, const QString& title)
{
    PlayerState s;
    if (playing) {
        s.trackID = QStringLiteral("spotify:track:42");
        s.artworkTrackID = s.trackID;
        s.title = title;
        s.artist = QStringLiteral("The Lanterns");
        s.isPlaying = true;
        s.isShuffling = true;
        s.progress = TrackProgress{232, 71, now};
    } else {
        s.artist = QStringLiteral("Spotify");
    }
    return s;
}

// The theme must be a cassette, since its layout is dereferenced without a check. A theme without
// a backdrop picture gets a mid grey, so its face still has something to stand on. The size and
// rounded clip must match bareDeck(), or the comparisons would count the deck itself as ink.
View deckFace(const Theme& theme, const PlayerState& state, const QImage& art)
{
    const CassetteLayout layout = *theme.layout.asCassette();
    const std::optional<QImage> backdrop = theme.backdrop();
    return ZStack({
               backdrop ? View(Image(*backdrop).resizable()) : View(Color::rgb(0.5, 0.5, 0.5)),
               View(CassetteFace(theme, layout, state, art, [&] { return View(ControlsRow{theme.palette, state, {}}); })),
           })
        .frame(356, 170)
        .clipShape(RoundedRectangle(14, RoundedCornerStyle::continuous));
}

// The content gets exactly the given environment in place of the one it would inherit, which lets
// one sheet mix playing, resting and vibrant faces. The caption sits outside that change and keeps
// the sheet's own settings.
View cell(const QString& title, const View& content, const Environment& env)
{
    return VStack(HorizontalAlignment::leading(), 3.0,
                  {content.transformEnvironment([env](const Environment&) { return env; }),
                   Text(title).font(Font::system(9, FontWeight::medium)).foregroundColor(Color::white(0.85)).lineLimit(1)});
}

// The sheet at the size it takes.
void write(const View& sheet, const QString& name)
{
    // renderImage() is given no size, so the sheet grows with its rows. The dark background lets
    // the light captions be read.
    const QImage image = renderImage(sheet.padding(12).background(Color::rgb(0.16, 0.16, 0.18)), 2);
    ASSERT_FALSE(image.isNull());
    const QString path = recordtest::sheetsDir() + QLatin1Char('/') + name;
    EXPECT_TRUE(image.save(path)) << path.toStdString();
}

// Drawn at one pixel to a point, so boxes taken from a layout can be used as pixel positions
// without scaling.
QImage drawFace(const View& face, const Environment& env)
{
    return recordtest::draw(face.transformEnvironment([env](const Environment&) { return env; }), {356, 170}, 1);
}

// Where a line of text is written: its box from a cap height above its baseline to below the descenders.
QRectF lineBox(const CassetteLayout::Line& line) { return {line.origin.x(), line.origin.y() - 10, line.width, 13}; }

// The share of the pixels of a box whose colour differs by more than 40 in some channel.
double inkedShare(const QImage& a, const QImage& b, const QRectF& box)
{
    int changed = 0, n = 0;
    for (int y = std::max(0, int(box.top())); y < std::min(a.height(), int(box.bottom())); ++y) {
        for (int x = std::max(0, int(box.left())); x < std::min(a.width(), int(box.right())); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            changed += std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()), std::abs(p.blue() - q.blue())}) > 40;
            ++n;
        }
    }
    return n ? double(changed) / n : 0;
}

// The theme's deck without a face on it.
View bareDeck(const Theme& theme)
{
    // Repeats the backdrop, size and clip of deckFace() without the face, so that whatever differs
    // between the two drawings was put there by the face.
    const std::optional<QImage> backdrop = theme.backdrop();
    return (backdrop ? View(Image(*backdrop).resizable()) : View(Color::rgb(0.5, 0.5, 0.5)))
        .frame(356, 170)
        .clipShape(RoundedRectangle(14, RoundedCornerStyle::continuous));
}

std::vector<Theme> cassetteThemes()
{
    // Keeps the order of Theme::available(), which decides the order of the cells on the sheets.
    std::vector<Theme> out;
    for (const Theme& t : Theme::available()) {
        if (t.layout.isCassette()) out.push_back(t);
    }
    return out;
}

TEST(CassetteFaceSheets, EveryCassetteThemePlayingAndResting)
{
    const std::vector<Theme> themes = cassetteThemes();
    // Adding or removing a cassette theme means changing this number. It also catches missing
    // theme art, which would otherwise let the loops below pass with little or nothing to check.
    EXPECT_EQ(themes.size(), 12u);
    const QImage art = cassetteCover();
    LastPlayed last;
    last.trackID = QStringLiteral("spotify:track:41");
    last.title = QStringLiteral("Harbour");
    last.artist = QStringLiteral("Pale Fins");

    std::vector<View> rows;
    std::vector<View> row;
    // Counts themes for two purposes: i % 4 picks the title, giving the Hebrew one to the second
    // theme of every four and the German one to the fourth, and every second theme closes a row.
    int i = 0;
    for (const Theme& theme : themes) {
        Environment env;
        env.set(timelineDate, std::optional<Date>(now));
        // Titles in several scripts, so the handwritten and right-to-left lines show.
        const QString title = i % 4 == 1 ? QStringLiteral("שיר הלילה") : (i % 4 == 3 ? QStringLiteral("Nachtfahrt über die Brücke") : QStringLiteral("Night Drive"));
        row.push_back(cell(theme.id + QStringLiteral(" · playing"), deckFace(theme, tape(true, title), art), env));
        // Starts as a copy of the playing environment, so the date stays the same and the last
        // song is the one thing added. Both the option and the song itself are set here.
        Environment resting = env;
        LastPlayedOptions options;
        options.showsSong = true;
        resting.set(lastPlayedOptions, options);
        resting.set(lastPlayedSong, std::optional<LastPlayed>(last));
        row.push_back(cell(theme.id + QStringLiteral(" · resting"), deckFace(theme, tape(false, {}), art), resting));
        // Each theme adds a playing and a resting cell, so a full row has four. The counter moves
        // on here, after the title has been picked.
        if (++i % 2 == 0) {
            rows.push_back(HStack(10.0, std::move(row)));
            // The row has just been moved from; clearing it gives it a known empty state before it
            // is filled again.
            row.clear();
        }
    }
    // With an odd number of themes the last row holds a single theme's two cells and would be lost
    // without this.
    if (!row.empty()) rows.push_back(HStack(10.0, std::move(row)));
    write(VStack(HorizontalAlignment::leading(), 10.0, std::move(rows)), QStringLiteral("cassette-faces.png"));

    // The song's title is written on the line the layout gives it, playing and (the last song) resting.
    for (const Theme& theme : themes) {
        SCOPED_TRACE(theme.id.toStdString());
        const CassetteLayout layout = *theme.layout.asCassette();
        Environment env;
        env.set(timelineDate, std::optional<Date>(now));
        // The reference for this theme's comparisons. It has to be drawn anew for each theme,
        // because the backdrops differ.
        const QImage bare = drawFace(bareDeck(theme), env);
        const QImage playing = drawFace(deckFace(theme, tape(true, QStringLiteral("Night Drive")), art), env);
        // Every theme gets the same Latin title here, unlike on the sheet, so one threshold can
        // serve them all.
        EXPECT_GT(inkedShare(bare, playing, lineBox(layout.title)), 0.03) << "the title";
        EXPECT_GT(inkedShare(bare, playing, lineBox(layout.artist)), 0.03) << "the artist";
        LastPlayedOptions options;
        options.showsSong = true;
        env.set(lastPlayedOptions, options);
        env.set(lastPlayedSong, std::optional<LastPlayed>(last));
        // The state has no title of its own, so ink on this line comes from the last song. The
        // limit is lower than for a playing face, at 2% of the box.
        EXPECT_GT(inkedShare(bare, drawFace(deckFace(theme, tape(false, {}), art), env), lineBox(layout.title)), 0.02)
            << "the last song's title";
    }
}

TEST(CassetteFaceSheets, EveryCassetteThemeVibrantAndTitleOnly)
{
    const QImage art = cassetteCover();
    std::vector<View> rows;
    std::vector<View> row;
    int i = 0;
    for (const Theme& theme : cassetteThemes()) {
        Environment vibrant;
        vibrant.set(widgetRenderingMode, WidgetRenderingMode::vibrant);
        vibrant.set(timelineDate, std::optional<Date>(now));
        const CassetteLayout layout = *theme.layout.asCassette();
        const PlayerState playing = tape(true, QStringLiteral("Night Drive"));
        // The vibrant face stands on a flat blue-grey in place of the theme's deck, so its letters
        // and keys are seen without the backdrop picture.
        row.push_back(cell(theme.id + QStringLiteral(" · vibrant"),
                           View(CassetteFace(theme, layout, playing, art, [&] { return View(ControlsRow{theme.palette, playing, {}}); }))
                               .frame(356, 170)
                               .background(Color::rgb(0.28, 0.33, 0.42)),
                           vibrant));
        // A fresh environment, not a copy of the vibrant one, so this cell is drawn in the normal
        // rendering with just the text and key options changed.
        Environment titleOnly;
        DeckCustomization::Options options;
        options.trackText = TrackTextStyle::title;
        options.controls = ControlsStyle::playPause;
        titleOnly.set(deckOptions, options);
        titleOnly.set(timelineDate, std::optional<Date>(now));
        row.push_back(cell(theme.id + QStringLiteral(" · title only, play key only"), deckFace(theme, playing, art), titleOnly));
        if (++i % 2 == 0) {
            rows.push_back(HStack(10.0, std::move(row)));
            row.clear();
        }
    }
    if (!row.empty()) rows.push_back(HStack(10.0, std::move(row)));
    write(VStack(HorizontalAlignment::leading(), 10.0, std::move(rows)), QStringLiteral("cassette-faces-vibrant.png"));

    // With the title alone it sits midway between the two lines (1 point lower) and nothing is written
    // below it where the artist's letters stand on their line; in the vibrant rendering the title is light.
    for (const Theme& theme : cassetteThemes()) {
        SCOPED_TRACE(theme.id.toStdString());
        const CassetteLayout layout = *theme.layout.asCassette();
        const PlayerState playing = tape(true, QStringLiteral("Night Drive"));
        Environment env;
        env.set(timelineDate, std::optional<Date>(now));
        // Differs from env in the text style alone, so any change in where the text stands comes
        // from that option.
        Environment titleOnly = env;
        DeckCustomization::Options options;
        options.trackText = TrackTextStyle::title;
        titleOnly.set(deckOptions, options);
        const QImage bare = drawFace(bareDeck(theme), env);
        const QImage titled = drawFace(deckFace(theme, playing, art), titleOnly);
        // With baselines at 100 and 116, say, the single title stands at 109.
        const double midway = (layout.title.origin.y() + layout.artist.origin.y()) / 2 + 1;
        CassetteLayout::Line oneLine = layout.title;
        // Only the baseline moves; the line keeps the left edge and width of the title's own line.
        oneLine.origin.setY(midway);
        EXPECT_GT(inkedShare(bare, titled, lineBox(oneLine)), 0.03);
        // From below the midway title's descenders down to the artist's baseline.
        const QRectF underTitle(layout.artist.origin.x(), midway + 4, layout.artist.width, layout.artist.origin.y() + 1 - (midway + 4));
        ASSERT_GT(underTitle.height(), 1);
        // The control for the next check: with both lines written the artist's letters do reach
        // this strip, so finding it almost bare with the title alone means the artist is really
        // gone.
        EXPECT_GT(inkedShare(bare, drawFace(deckFace(theme, playing, art), env), underTitle), 0.01) << "two lines ink it";
        EXPECT_LT(inkedShare(bare, titled, underTitle), 0.005);

        Environment vibrant = env;
        vibrant.set(widgetRenderingMode, WidgetRenderingMode::vibrant);
        // The same flat colour lies under the face and in the empty drawing, so their difference
        // is the face alone.
        const View glass = Color::rgb(0.28, 0.33, 0.42).frame(356, 170);
        const QImage lit = drawFace(ZStack({glass, View(CassetteFace(theme, layout, playing, art, [&] {
                                                           return View(ControlsRow{theme.palette, playing, {}});
                                                       }))})
                                        .frame(356, 170),
                                    vibrant);
        const QImage empty = drawFace(glass, vibrant);
        int light = 0;
        // The title's own line and not the midway one, since the vibrant environment keeps both
        // lines of text.
        const QRectF title = lineBox(layout.title);
        for (int y = int(title.top()); y < int(title.bottom()); ++y)
            for (int x = int(title.left()); x < int(title.right()); ++x) light += qGray(lit.pixel(x, y)) > 170;
        EXPECT_GT(light, 15) << "light letters on the glass";
        // Light pixels alone could come from something else pale in the box, so the share of
        // changed pixels is checked as well, against the glass without a face.
        EXPECT_GT(inkedShare(empty, lit, title), 0.03);
    }
}

}  // namespace

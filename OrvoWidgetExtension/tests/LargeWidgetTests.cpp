// The large liner-notes widget: its entries' notes and last played song from the container's
// caches, the face it chooses, the size line logged once per family, the deck panel's corners, and a
// sheet of the large and extra-large widgets for a person to look at.

#include "ExtensionTestSupport.h"
#include "LargeWidget/LargeWidget.h"
#include "LargeFaces/LargeFace.h"

#include "Notes/AlbumNotes.h"
#include "WidgetChrome.h"
#include "WidgetClicks.h"

#include <Render.h>

#include <QPainter>

#include <gtest/gtest.h>

using namespace exttest;
using namespace views;

namespace {

// Each test starts from the empty container that ContainerTest sets up, so it caches the notes,
// saves a state and picks a theme itself before it asks for an entry.
class LargeWidgetTest : public ContainerTest {
protected:
    // Two albums by one artist with no track in common: "Blue Monday" is only on the first, "The
    // Perfect Kiss" only on the second, so the album found tells which key led to it. A failed
    // assertion in here leaves this helper only, and the calling test runs on.
    void cacheNotes()
    {
        ASSERT_TRUE(store.cacheAlbumNotes(AlbumNotes(QStringLiteral("New Order"), QStringLiteral("Power, Corruption & Lies"),
                                                     QStringLiteral("1983"), QStringLiteral("Factory"),
                                                     {QStringLiteral("Age of Consent"), QStringLiteral("We All Stand"),
                                                      QStringLiteral("The Village"), QStringLiteral("Blue Monday")})));
        ASSERT_TRUE(store.cacheAlbumNotes(AlbumNotes(QStringLiteral("New Order"), QStringLiteral("Low-Life"), QStringLiteral("1985"),
                                                     QStringLiteral("Factory"), {QStringLiteral("Love Vigilantes"), QStringLiteral("The Perfect Kiss")})));
    }
    Timeline<LargeEntry> timeline(WidgetFamily family = WidgetFamily::systemLarge)
    {
        return LargeProvider().timeline({family, WidgetFamilies::displaySize(family), false});
    }
};

}  // namespace

TEST_F(LargeWidgetTest, APlayingAlbumBringsItsNotesAndEveryEntryOfTheTrackSharesThem)
{
    cacheNotes();
    save(playing());
    const auto t = timeline();
    // With a single entry the loop below could not show that the notes are shared.
    ASSERT_GT(t.entries.size(), 1u);
    for (const LargeEntry& e : t.entries) {
        // A large entry wraps the plain one, and both must carry the same date.
        EXPECT_EQ(e.date, e.base.date);
        ASSERT_TRUE(e.notes);
        EXPECT_EQ(e.notes->album, QStringLiteral("Power, Corruption & Lies"));
        EXPECT_FALSE(e.lastPlayed) << "a loaded track has no last played song";
    }
    // The reload policy comes through unchanged from the plain provider. The two can be compared
    // exactly because the fake clock stands still between the two calls.
    EXPECT_EQ(t.policy, Provider().timeline({WidgetFamily::systemLarge, {364, 382}, false}).policy);

    // Without an album name there are no notes, although the artist has some.
    PlayerState noAlbum = playing();
    // The title stays "Blue Monday", which the cached 1983 album lists. While a track is loaded,
    // then, the title alone must not lead to notes, unlike at rest.
    noAlbum.album.reset();
    save(noAlbum);
    EXPECT_FALSE(timeline().entries.front().notes);
}

TEST_F(LargeWidgetTest, AtRestTheLastPlayedSongAndItsAlbumByTitle)
{
    cacheNotes();
    // Only the track ID and the title change from here on: the state still names "Power,
    // Corruption & Lies" as its album. Notes for "Low-Life" below can therefore come only from a
    // lookup by song title.
    PlayerState last = playing(QStringLiteral("spotify:track:kiss"));
    last.title = QStringLiteral("The Perfect Kiss");
    ASSERT_TRUE(store.recordLastPlayed(last));
    save(PlayerState::notPlaying());
    const LargeEntry e = largeEntry(Provider().entry(clock.now()));
    ASSERT_TRUE(e.lastPlayed);
    EXPECT_EQ(e.lastPlayed->title, QStringLiteral("The Perfect Kiss"));
    ASSERT_TRUE(e.notes);
    EXPECT_EQ(e.notes->album, QStringLiteral("Low-Life")) << "the album that lists the song, not the artist's newest";
}

TEST_F(LargeWidgetTest, ThePlayerFaceOnlyForThePlayerLookInFullColour)
{
    OrvoEntry base = Provider().entry(clock.now());
    // A container with no saved theme gives the default deck, so the theme is cleared by hand to
    // let the classic look decide.
    base.theme.reset();
    base.classicLook = ClassicLook::player;
    EXPECT_TRUE(LargeWidgetView::usesPlayerFace(base, WidgetRenderingMode::fullColor));
    EXPECT_FALSE(LargeWidgetView::usesPlayerFace(base, WidgetRenderingMode::accented));
    EXPECT_FALSE(LargeWidgetView::usesPlayerFace(base, WidgetRenderingMode::vibrant));
    base.classicLook = ClassicLook::frost;
    EXPECT_FALSE(LargeWidgetView::usesPlayerFace(base, WidgetRenderingMode::fullColor));

}

TEST_F(LargeWidgetTest, EachFamilysSizeIsLoggedOnce)
{
    const TimelineProviderContext xl{WidgetFamily::systemExtraLarge, {752, 382}, false};
    const TimelineProviderContext large{WidgetFamily::systemLarge, {364, 382}, false};
    // A log of the test's own starts empty, whatever the process-wide one has already seen.
    WidgetSizeLog log;
    EXPECT_TRUE(log.logsOnce(xl));
    EXPECT_FALSE(log.logsOnce(xl));
    // The family alone is the key: 700 by 300 after 752 by 382 is still the extra-large family, so
    // it is not logged again.
    EXPECT_FALSE(log.logsOnce({WidgetFamily::systemExtraLarge, {700, 300}, false})) << "a new size of a logged family";
    EXPECT_TRUE(log.logsOnce(large));
    EXPECT_FALSE(log.logsOnce(large));

    // The process's log: once a family's timeline has been built, its size has been logged, whichever
    // test built the first one.
    (void)LargeProvider().timeline(xl);
    EXPECT_FALSE(LargeProvider::logsSizeOnce(xl));
}

TEST_F(LargeWidgetTest, SheetAndClicksOfTheLargeWidgets)
{
    cacheNotes();
    save(playing());
    writeImage(store.artworkFileURL(), QColor(214, 96, 48), 300);
    const double scale = 2;
    struct Row {
        const char* theme;
        WidgetFamily family;
    };
    const std::vector<Row> rows{{"walnutBare", WidgetFamily::systemLarge}, {"walnutBare", WidgetFamily::systemExtraLarge},
                                {"player", WidgetFamily::systemLarge}, {"classic", WidgetFamily::systemExtraLarge}};
    // Four rows of 420 points at scale 2 make a picture of 3200 by 3360 pixels. A widget 382
    // points high, drawn 20 points down its row, leaves 18 points below it.
    QImage sheet(int(1600 * scale), int(rows.size() * 420 * scale), QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so that drawing positions are in points: the rows start at y =
    // 20, 440, 860 and 1280.
    sheet.setDevicePixelRatio(scale);
    sheet.fill(QColor(90, 96, 110));
    QPainter painter(&sheet);
    int row = 0;
    for (const Row& r : rows) {
        // Saved before the timeline is built, since the provider reads the theme from the store.
        ASSERT_TRUE(store.saveThemeID(QString::fromLatin1(r.theme)));
        const QSizeF size = WidgetFamilies::displaySize(r.family);
        const LargeEntry e = timeline(r.family).entries.front();
        const WidgetContent content = largeWidgetContent(e);
        const View framed = WidgetChrome::framed(content, r.family, WidgetRenderingMode::fullColor, true);
        painter.drawImage(QPointF(20, row * 420 + 20), render(framed, size, scale, {}, clock.now()));

        // A click outside the buttons opens the gallery; the deck's play key plays or pauses.
        const ViewLayout layout = ViewLayout::make(framed, size, 1);
        EXPECT_EQ(WidgetClicks::resolve(layout, {size.width() - 6, size.height() - 6}, content.url).url, QUrl(QStringLiteral("rudodor://gallery")));
        // The key's place differs between the faces, so the whole widget is probed every two
        // points. Both loops stop at the first hit, so a later point cannot overwrite the result;
        // a hit may also carry no intent.
        bool playKey = false;
        for (double y = 1; y < size.height() && !playKey; y += 2)
            for (double x = 1; x < size.width() && !playKey; x += 2)
                if (const auto hit = layout.hitTest({x, y})) playKey = hit->intent && hit->intent->type == QStringLiteral("PlayPauseIntent");
        EXPECT_TRUE(playKey) << r.theme;
        ++row;
    }
    // The painter must let go of the image before it is saved.
    painter.end();
    QDir dir(QStringLiteral(ORVO_TEST_BINARY_DIR));
    // Climbs from the test's binary directory to the nearest one holding CMakeCache.txt. The
    // condition does all the work, and cdUp() returning false at the root ends the loop.
    while (!dir.exists(QStringLiteral("CMakeCache.txt")) && dir.cdUp()) {
    }
    dir.mkpath(QStringLiteral("sheets"));
    ASSERT_TRUE(sheet.save(dir.filePath(QStringLiteral("sheets/widget-extension-large.png"))));
}

TEST_F(LargeWidgetTest, TheDeckPanelsCornersShowTheCabinetNotWhatIsBehindTheFace)
{
    cacheNotes();
    save(playing());
    writeImage(store.artworkFileURL(), QColor(214, 96, 48), 300);
    ASSERT_TRUE(store.saveThemeID(QStringLiteral("walnutBare")));
    const double scale = 2;
    for (WidgetFamily family : {WidgetFamily::systemLarge, WidgetFamily::systemExtraLarge}) {
        const bool extraLarge = family == WidgetFamily::systemExtraLarge;
        const QSizeF size = WidgetFamilies::displaySize(family);
        const auto g = LargeFace::geometry(size, extraLarge);
        ASSERT_TRUE(g);
        const WidgetContent content = largeWidgetContent(timeline(family).entries.front());
        const QImage drawn = render(WidgetChrome::framed(content, family, WidgetRenderingMode::fullColor, true), size, scale, {}, clock.now());
        // Takes points and reads pixels: 1.5 points at scale 2 is pixel 3.
        const auto at = [&](QPointF p) { return drawn.pixelColor(int(p.x() * scale), int(p.y() * scale)); };

        // A point and a half in from the panel's edges, where a rounded corner of the deck's
        // picture leaves a hole; beside it, a point well inside the same dark walnut.
        struct Corner {
            const char* name;
            QPointF hole, wood;
        };
        const double bottom = g->bandTop - 1.5, right = g->column - 1.5;
        // Each wood sample lies 16 points further in at the same height, so the two colours come
        // from the same strip of the panel.
        std::vector<Corner> corners{{"bottom left", {1.5, bottom}, {16, bottom}}, {"bottom right", {right, bottom}, {right - 16, bottom}}};
        // The large widget's own rounded corners hide the panel's top ones; beside the back cover
        // the top right one is in sight.
        if (extraLarge) corners.push_back({"top right", {right, 1.5}, {right - 16, 14}});
        for (const Corner& c : corners) {
            const QColor hole = at(c.hole), wood = at(c.wood);
            const std::string where = WidgetFamilies::rawValue(family).toStdString() + ", " + c.name;
            // The picture starts out transparent wherever nothing is drawn, so a hole right
            // through the face would show as an alpha below 255.
            EXPECT_EQ(hole.alpha(), 255) << where;
            // One channel below 140 is enough to pass, which rules out white but not a strong
            // colour: the cover's 214, 96, 48 would pass with its 48. The comparison of lightness
            // below covers that case.
            EXPECT_LT(std::min({hole.red(), hole.green(), hole.blue()}), 140) << where << ": not near-white";
            // Lightness runs from 0 to 255, so 60 beside 90 passes and 60 beside 100 does not.
            EXPECT_LT(std::abs(hole.lightness() - wood.lightness()), 40) << where << ": the walnut's own shade";
        }
    }
}

// The welcome sheet drawn as a person sees it, at 1× and 2×, light and dark: each page, the ticks in
// the accent colour once a step is done, the picked "Add Widget" of the gallery's picture, and a window too short
// for the page, which scrolls the page and keeps the footer in view. Sheets go to build/sheets/.

#include "WelcomeSheet.h"
#include "WelcomeTestSupport.h"

#include "AccessibilityNodes.h"
#include "TestSupport.h"
#include "WidgetCenter.h"

#include <Controls/Controls.h>
#include <State/LiveView.h>

#include <gtest/gtest.h>

#include <QPalette>
#include <QTemporaryDir>

using namespace welcometest;

namespace {

// The services capture `this` and point at `widgets`, so a desk has to outlive the models made
// from it; the tests declare it before the view that holds the model. The callbacks for asking,
// announcing and opening the gallery stay unset, as the pictures press no buttons.
struct PictureDesk {
    QTemporaryDir dir;
    FakePlayers players;
    TestWidgetCenter widgets;
    std::set<MusicPlayer> refused, allowed;
    // Nothing in these tests advances this clock, so a picture shows what the first refresh found
    // and cannot change with the time a run takes.
    std::shared_ptr<views::ManualTaskClock> clock = std::make_shared<views::ManualTaskClock>();

    std::shared_ptr<WelcomeModel> model()
    {
        WelcomeServices s;
        s.store = SharedStore(dir.path());
        s.widgets = &widgets;
        // Answers before it returns, which lets a refresh finish without an event loop.
        s.automation.fixAccess = [this](const std::optional<SharedStore>&, std::function<void(std::set<MusicPlayer>)> done) { done(refused); };
        s.automation.refusedPlayers = [this](const std::optional<SharedStore>&) { return refused; };
        s.automation.allowedPlayers = [this](const std::optional<SharedStore>&) { return allowed; };
        s.players = players.system();
        s.site = QUrl(QStringLiteral("https://rudodor.brovik.com"));
        s.clock = clock;
        return std::make_shared<WelcomeModel>(s, [] {}, [] {});
    }
};

// How close a pixel is to a colour, by hue for saturated colours.
bool near(const QColor& c, const QColor& want)
{
    // Each of the three channels must differ by less than 40, so for a wanted red of 200 the
    // values 161 to 239 pass. The slack takes in slightly blended pixels.
    return std::abs(c.red() - want.red()) < 40 && std::abs(c.green() - want.green()) < 40 && std::abs(c.blue() - want.blue()) < 40;
}

int countNear(const QImage& image, const QRectF& points, double scale, const QColor& want)
{
    int n = 0;
    // `points` is in layout points and the image in pixels. A strip from 8 that is 184 wide covers
    // columns 16 to 383 at 2×; `QRect::right()` is the last column inside, hence the `<=` in the
    // loops.
    const QRect px(int(points.left() * scale), int(points.top() * scale), int(points.width() * scale), int(points.height() * scale));
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x)
            if (image.rect().contains(x, y) && near(image.pixelColor(x, y), want)) ++n;
    return n;
}

// How far, in points, a button's title keeps from its border on the left and on the right: the
// first and last columns of ink in its middle rows, ink being what stands out from the button's face
// beside the border in the same row.
std::pair<double, double> titleMargins(const QImage& image, const QRectF& button, double scale)
{
    int first = -1, last = -1;
    // Starts 2 points inside each edge so the border itself is not taken for ink. The left one of
    // these columns is also where the face colour is read.
    const int from = int((button.left() + 2) * scale), to = int((button.right() - 2) * scale);
    // Keeps to the middle two fifths of the height, away from the rounded corners and the top and
    // bottom border. A button 28 points high at the top of a 1× image is read in rows 8 to 18.
    for (int y = int((button.top() + button.height() * 0.3) * scale); y < int((button.bottom() - button.height() * 0.3) * scale); ++y) {
        // Read anew in each row, so a face shaded from top to bottom does not count as ink.
        const QColor face = image.pixelColor(from, y);
        for (int x = from; x <= to; ++x) {
            const QColor c = image.pixelColor(x, y);
            // The three differences are added up, so faint smoothing at a letter's edge is passed
            // over and the margin runs to the clearly visible part.
            if (std::abs(c.red() - face.red()) + std::abs(c.green() - face.green()) + std::abs(c.blue() - face.blue()) < 120) continue;
            if (first < 0 || x < first) first = x;
            last = std::max(last, x);
        }
    }
    // A button without ink gets zero margins, which fail the caller's minimum instead of looking
    // like generous room.
    if (first < 0) return {0, 0};
    // `last` is a column inside the title, so its right edge is one further. For a button from 100
    // to 220 at 2× with ink in columns 220 to 417, the margins are 10 and 11 points.
    return {first / scale - button.left(), button.right() - (last + 1) / scale};
}

}  // namespace

TEST(WelcomePictures, PagesAtBothScalesLightAndDark)
{
    // Six states in two schemes at two scales give 24 pictures. Rows that leave out the last field
    // get false for it.
    const struct {
        const char* name;
        int page;
        bool done;
        bool refusedSpotify;
        bool youTubeMusic = false;
    } states[] = {{"page1", 0, false, false}, {"page1-done", 0, true, false}, {"page1-refused", 0, false, true},
                  {"page1-youtube", 0, false, false, true}, {"page2", 1, false, false}, {"page3", 2, false, false}};
    for (bool dark : {false, true}) {
        const views::ColorScheme scheme = dark ? views::ColorScheme::dark : views::ColorScheme::light;
        // Read from the scheme's own palette, so the pixel counts below follow the accent if
        // either scheme changes it.
        const QColor accent = views::controlPalette(scheme).color(QPalette::Highlight);
        for (double scale : {1.0, 2.0}) {
            for (const auto& st : states) {
                // A desk for each picture, so the widgets and permissions of one state cannot tick
                // a step in the next.
                PictureDesk desk;
                desk.players.installed = {MusicPlayer::spotify, MusicPlayer::appleMusic};
                desk.players.running = {MusicPlayer::spotify};
                // Both steps have to be satisfied: a placed widget for the first, and access to
                // Spotify, the one running player, for the second.
                if (st.done) {
                    desk.widgets.configurations = std::vector<WidgetInfo>{{"OrvoWidget", "systemMedium"}};
                    desk.allowed = {MusicPlayer::spotify};
                }
                if (st.refusedSpotify) desk.refused = {MusicPlayer::spotify};
                if (st.youTubeMusic) {
                    desk.players.running.clear();
                    desk.players.browsers = {Browser::chrome, Browser::brave};
                    desk.players.lastUsed = MusicPlayer::youTubeMusic;
                }
                auto m = desk.model();
                // Turned before the view exists, so the sheet is drawn on the wanted page from its
                // first pass.
                for (int i = 0; i < st.page; ++i) m->next();
                views::LiveView live;
                live.setEnvironment(views::Environment().setting(views::colorScheme, scheme));
                live.setBackground(views::controlPalette(scheme).color(QPalette::Window));
                live.setSize(QSizeF(520, 860), scale);
                live.setView(WelcomeSheet::over(m));
                live.update();
                // The second pass draws what changed during the first, such as the progress found
                // by the refresh that starts when the sheet shows.
                live.update();
                const QImage& image = live.image();
                const views::ViewLayout& layout = *live.layout();
                const QString label = QStringLiteral("%1 %2x %3").arg(st.name).arg(scale).arg(dark ? "dark" : "light");

                const auto sheet = layout.frame(QStringLiteral("welcome-sheet"));
                ASSERT_TRUE(sheet) << label.toStdString();
                EXPECT_DOUBLE_EQ(sheet->width(), 520) << label.toStdString();
                const auto footer = layout.frame(QStringLiteral("welcome-footer"));
                ASSERT_TRUE(footer);
                EXPECT_LE(footer->bottom(), 860) << label.toStdString();

                if (st.page == 0) {
                    // Each tick is in the accent colour exactly when its step is done.
                    for (const char* title : {"Add the widget", "Let Rudodor see your music"}) {
                        const auto symbol = layout.frame(QStringLiteral("symbol-") + title);
                        ASSERT_TRUE(symbol) << title;
                        const int accented = countNear(image, *symbol, scale, accent);
                        // The floor grows with the area: 20 pixels at 1× and 80 at 2×. An
                        // unfinished step may not have a single accented pixel, which also covers
                        // the refused and YouTube Music states.
                        if (st.done) EXPECT_GT(accented, 20 * scale * scale) << label.toStdString() << " " << title;
                        else EXPECT_EQ(accented, 0) << label.toStdString() << " " << title;
                    }
                    // The gallery picture's "Add Widget" is a bar of the accent colour across most of its width.
                    const auto hint = layout.frame(QStringLiteral("widget-gallery-hint"));
                    ASSERT_TRUE(hint);
                    EXPECT_NEAR(hint->width(), 200, 0.5);
                    // The bottom quarter of the picture, less 8 points at each side and 6 at the
                    // bottom. If the picture is 160 high this is 184 by 34 points, and at 1× more
                    // than 2502 of its 6256 pixels must be accented; the title and the padding
                    // take up some of the rest.
                    const QRectF lastRow(hint->left() + 8, hint->bottom() - hint->height() / 4, hint->width() - 16, hint->height() / 4 - 6);
                    EXPECT_GT(countNear(image, lastRow, scale, accent), lastRow.width() * lastRow.height() * scale * scale * 0.4)
                        << label.toStdString();
                    // The same strip at the top must hold no accent at all, so a picture tinted
                    // all over would not pass.
                    const QRectF firstRow(hint->left() + 8, hint->top() + 6, hint->width() - 16, hint->height() / 4 - 6);
                    EXPECT_EQ(countNear(image, firstRow, scale, accent), 0) << label.toStdString();

                    // The button's title keeps clear of its border on both sides.
                    std::optional<QRectF> button;
                    // The button is found by its spoken label, and the tree is flattened because
                    // it may sit at any depth.
                    for (const auto& n : testsupport::flatten(layout.accessibilityElements()))
                        if (n.label == QStringLiteral("Open Widget Gallery")) button = n.frame;
                    ASSERT_TRUE(button) << label.toStdString();
                    const auto [left, right] = titleMargins(image, *button, scale);
                    EXPECT_GE(left, 7) << label.toStdString();
                    EXPECT_GE(right, 7) << label.toStdString();
                }
                // A failed EXPECT above still gets its picture saved for a look, while a failed
                // ASSERT leaves the test before this point.
                EXPECT_TRUE(image.save(testsupport::sheetPath(
                    QStringLiteral("welcome-%1-%2x-%3.png").arg(st.name).arg(scale).arg(dark ? QStringLiteral("dark") : QStringLiteral("light")))));
            }
        }
    }
}

TEST(WelcomePictures, AShortWindowScrollsThePageAndKeepsTheFooter)
{
    PictureDesk desk;
    QSizeF tall(520, 900), shortSize(520, 420);
    std::optional<QRectF> pageTall, pageShort, footerShort;
    // Both sizes use one desk but a new model each, so the height is the only difference between
    // the two layouts.
    for (const QSizeF& size : {tall, shortSize}) {
        views::LiveView live;
        live.setSize(size, 1);
        live.setBackground(views::controlPalette(views::ColorScheme::light).color(QPalette::Window));
        live.setView(WelcomeSheet::over(desk.model()));
        live.update();
        live.update();
        const auto page = live.layout()->frame(QStringLiteral("welcome-page"));
        ASSERT_TRUE(page);
        if (size == tall) {
            pageTall = page;
        } else {
            pageShort = page;
            footerShort = live.layout()->frame(QStringLiteral("welcome-footer"));
            EXPECT_TRUE(live.image().save(testsupport::sheetPath(QStringLiteral("welcome-page1-short-1x.png"))));
        }
    }
    // These are filled in different rounds of the loop, so all three are checked before they are
    // dereferenced.
    ASSERT_TRUE(pageTall && pageShort && footerShort);
    EXPECT_LT(pageShort->height(), pageTall->height()) << "the page scrolls instead of pushing the footer out";
    EXPECT_GE(footerShort->top(), 0);
    // 420 is the short window's height: the whole footer lies inside it, not just its top edge.
    EXPECT_LE(footerShort->bottom(), 420);
}

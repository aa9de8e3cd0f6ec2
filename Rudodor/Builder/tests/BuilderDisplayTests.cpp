// The mock display's chrome as a person sees it over the preview, the display the builder follows,
// and its desktop picture found and decoded off the main thread.

#include "BuilderFixture.h"
#include "Window/BuilderDisplay.h"
#include "Window/DisplayChrome.h"

#include <Color.h>
#include <Render.h>
#include <TestSupport.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>

using namespace buildertest;

namespace {

// The chrome over mid grey, so that its dark bar and light dock both show.
QImage chromeOver(const DisplayChrome& chrome, double pixels = 1)
{
    const views::View v = views::ZStack({views::Color::white(0.5), chrome.body()});
    return views::render(v, chrome.size, pixels);
}

// Takes a point in image pixels, not view points, and rounds it to the nearest pixel. An image
// rendered at 2 needs its points doubled by the caller.
int lightness(const QImage& image, QPointF at) { return image.pixelColor(at.toPoint()).lightness(); }

// Runs the event loop in slices of up to 10 ms, so queued answers can arrive on this thread, until
// `done` holds or `ms` has passed. The condition is asked once more at the end, so the result
// tells success from a timeout.
bool waitFor(const std::function<bool()>& done, int ms = 3000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// The visible frame equals the whole frame, so such a display has no room taken by panels.
DisplayScreen screenNamed(const QString& name, std::optional<quint32> id, QRectF frame, double scale)
{
    DisplayScreen s;
    s.name = name;
    s.displayID = id;
    s.frame = frame;
    s.visibleFrame = frame;
    s.backingScale = scale;
    return s;
}

}  // namespace

TEST(DisplayChrome, PanelsStandWhereTheDisplaysPanelsTakeRoomAndTheClockOnlyOnOne)
{
    using Edge = DisplayChrome::Edge;
    struct Case {
        const char* name;
        LiveWallpaper::Insets insets;  // top, right, bottom, left
        std::vector<Edge> panels;
        std::optional<Edge> clock;
    };
    // With panels at top and bottom the clock belongs to the top one; a panel at the side carries
    // none, and neither does a display without panels.
    const Case cases[] = {
        {"top-bar", {32, 0, 0, 0}, {Edge::top}, Edge::top},
        {"bottom-panel", {0, 0, 44, 0}, {Edge::bottom}, Edge::bottom},
        {"top-and-bottom", {28, 0, 48, 0}, {Edge::top, Edge::bottom}, Edge::top},
        {"left-panel", {0, 0, 0, 64}, {Edge::leading}, std::nullopt},
        {"right-panel", {0, 64, 0, 0}, {Edge::trailing}, std::nullopt},
        {"none", {0, 0, 0, 0}, {}, std::nullopt},
    };
    // A 1440-point-wide display drawn 640 points wide gives about 0.444, so an inset of 32 becomes
    // a band about 14.2 points thick.
    const double scale = 640.0 / 1440;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayChrome chrome{QSizeF(640, 400), c.insets, scale};
        EXPECT_EQ(chrome.panelEdges(), c.panels);
        EXPECT_EQ(chrome.clockEdge(), c.clock);
        // Two pixels per point make the image 1280 × 800, so every point looked up in it below is
        // doubled.
        const QImage image = chromeOver(chrome, 2);
        image.save(testsupport::sheetPath(QStringLiteral("builder-chrome-%1.png").arg(c.name)));
        // A point inside each edge's band, a third of the way into the room its panel would take.
        const auto inside = [&](Edge e) {
            // An edge without a panel has no thickness, so the floor of 6 still puts the sample 2
            // points inside the edge. For the 32-point top bar it lies about 4.7 points in.
            const double depth = std::max(chrome.thickness(e), 6.0) / 3;
            switch (e) {
            // A quarter of the way along the edge keeps the sample clear of the clock, which is
            // expected beyond x = 480.
            case Edge::top: return QPointF(160, depth);
            case Edge::bottom: return QPointF(160, 400 - depth);
            case Edge::leading: return QPointF(depth, 200);
            case Edge::trailing: return QPointF(640 - depth, 200);
            }
            return QPointF();
        };
        // All four edges are sampled in every case, so a panel drawn on an edge that should be
        // bare fails as well as one that is missing.
        for (Edge e : {Edge::top, Edge::bottom, Edge::leading, Edge::trailing}) {
            const bool panel = std::ranges::find(c.panels, e) != c.panels.end();
            const int l = lightness(image, inside(e) * 2);
            if (panel) EXPECT_LT(l, 80) << "a dark panel along edge " << int(e);
            else EXPECT_NEAR(l, 128, 3) << "the picture stays clear along edge " << int(e);
        }
        EXPECT_NEAR(lightness(image, QPointF(320 * 2, 200 * 2)), 128, 3) << "the middle stays clear";
        // The clock: light text at the trailing end of its panel, and nowhere without one.
        const views::ViewLayout layout = views::ViewLayout::make(chrome.body(), chrome.size);
        // The layout's frame is in points, so it compares directly with the chrome's size and
        // thickness, while the pixel count below doubles it.
        const auto clock = layout.frame(QStringLiteral("chrome-clock"));
        EXPECT_EQ(clock.has_value(), c.clock.has_value());
        if (clock) {
            EXPECT_GT(clock->center().x(), 480) << "at the panel's trailing end";
            EXPECT_TRUE(c.clock == Edge::top ? clock->bottom() <= chrome.thickness(Edge::top) + 0.5
                                             : clock->top() >= 400 - chrome.thickness(Edge::bottom) - 0.5);
            // The threshold of 170 lies above both the grey backdrop, about 128, and a dark panel,
            // below 80, so neither adds to the count.
            int light = 0;
            for (int y = int(clock->top() * 2); y < int(clock->bottom() * 2); ++y)
                for (int x = int(clock->left() * 2); x < int(clock->right() * 2); ++x)
                    if (image.pixelColor(x, y).lightness() > 170) ++light;
            EXPECT_GT(light, 20) << "the clock's figures can be seen";
        }
    }
}

TEST(DisplayChrome, PanelsFollowThePreviewsScaleAndTheClockShrinksButNotBelowElevenTwentySixths)
{
    DisplayChrome small{QSizeF(288, 180), {32, 0, 48, 0}, 0.2};
    EXPECT_DOUBLE_EQ(small.thickness(DisplayChrome::Edge::top), 32 * 0.2) << "exactly the room the panel takes, at the preview's scale";
    EXPECT_DOUBLE_EQ(small.thickness(DisplayChrome::Edge::bottom), 48 * 0.2);
    // The preview's scale of 0.2 is below the floor of 11/26, about 0.423, so the floor applies.
    // The panels' thickness has no such floor and stays at 6.4 and 9.6 points.
    EXPECT_DOUBLE_EQ(small.elementScale(), 11.0 / 26);

    DisplayChrome clock{QSizeF(640, 400), {}, 0.5, QDateTime(QDate(2026, 3, 3), QTime(9, 41)), QLocale(QLocale::English, QLocale::UnitedStates)};
    EXPECT_EQ(clock.clockText(), "Tue 9:41 AM") << "the weekday and the time as the locale writes them";
    DisplayChrome german = clock;
    german.locale = QLocale(QLocale::German, QLocale::Germany);
    EXPECT_EQ(german.clockText(), "Di. 09:41");
    german.locale = QLocale::c();
    EXPECT_EQ(german.clockText(), "Tue 09:41") << "no seconds, even where the short form has them";
}

TEST(DisplayReader, ReportsTheWindowsDisplayInALaterTurnAndNothingOnceTheWindowIsGone)
{
    auto window = std::make_unique<QWidget>();
    window->resize(300, 200);
    // The real name of the screen the test runs on lets the made-up list below match it. The other
    // display comes first in that list, so simply taking the first entry would report 3 instead of
    // 7.
    const QString name = window->screen()->name();
    std::vector<std::optional<DisplayScreen>> reports;
    const auto screens = [name] { return std::vector<DisplayScreen>{screenNamed("other", 3, {0, 0, 800, 600}, 1), screenNamed(name, 7, {0, 0, 1512, 982}, 2)}; };
    // The callback writes to `reports` by reference; the vector is declared before the reader and
    // so outlives it.
    BuilderDisplayReader reader([&](const std::optional<DisplayScreen>& s) { reports.push_back(s); }, screens);
    window->show();
    reader.attach(window.get());
    EXPECT_TRUE(reports.empty()) << "never from inside the call";
    ASSERT_TRUE(waitFor([&] { return !reports.empty(); }));
    ASSERT_TRUE(reports.back());
    EXPECT_EQ(reports.back()->displayID, 7u) << "the display the window is on";

    reports.clear();
    // The report is asked for and the window destroyed before the event loop runs again, so the
    // pending report meets a window that is already gone.
    reader.reportScreen();
    window.reset();
    // The second round catches whatever the first one queued.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(reports.empty()) << "a window that went before the report's turn reports nothing";
}

TEST(DesktopPicture, DecodedUprightAndNoLargerThanTheDisplaysPixels)
{
    QTemporaryDir dir;
    QImage wide(1200, 400, QImage::Format_RGB32);
    wide.fill(Qt::darkCyan);
    const QString png = dir.filePath("wide.png");
    ASSERT_TRUE(wide.save(png));
    // The limit is on the longer side: 1200 comes down to 300, a quarter, and 400 follows to 100.
    const auto small = DesktopPictureLoader::decode(png, 300);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->size(), QSize(300, 100));
    const auto whole = DesktopPictureLoader::decode(png, 5000);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->size(), QSize(1200, 400)) << "never enlarged";

    // A camera's picture held sideways: stored 400 × 200, shown 200 × 400 once turned.
    QImage sideways(400, 200, QImage::Format_RGB32);
    sideways.fill(Qt::red);
    const QString jpg = dir.filePath("sideways.jpg");
    QImageWriter writer(jpg);
    // The turn is stored as orientation data beside the unturned pixels. A decoder that ignored it
    // would give 100 × 50 below.
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(sideways));
    const auto turned = DesktopPictureLoader::decode(jpg, 100);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->size(), QSize(50, 100)) << "upright, its longer side 100";

    EXPECT_FALSE(DesktopPictureLoader::decode(dir.filePath("missing.png"), 100));
    QFile junk(dir.filePath("junk.jpg"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    // Closing flushes the buffered text, so the decoder meets a file with contents rather than an
    // empty one.
    junk.close();
    EXPECT_FALSE(DesktopPictureLoader::decode(junk.fileName(), 100));
}

TEST(DesktopPicture, TheNewestDisplayWinsAndAnUnknownDisplayHasNone)
{
    QTemporaryDir dir;
    QImage a(64, 40, QImage::Format_RGB32), b(64, 40, QImage::Format_RGB32);
    a.fill(Qt::red);
    b.fill(Qt::blue);
    ASSERT_TRUE(a.save(dir.filePath("a.png")));
    ASSERT_TRUE(b.save(dir.filePath("b.png")));
    // The first display has 32 × 20 pixels, smaller than the 64 × 40 pictures, and the second is
    // larger than they are, so only the first one's picture has to shrink.
    const auto screens = [] { return std::vector<DisplayScreen>{screenNamed("one", 1, {0, 0, 16, 10}, 2), screenNamed("two", 2, {0, 0, 1440, 900}, 1)}; };
    // Atomic because the path is looked up off the main thread while the test reads the count
    // here.
    std::atomic<int> asked = 0;
    DesktopPictureLoader loader([&](const DisplayScreen& s, int) -> std::optional<QString> {
        ++asked;
        return dir.filePath(s.displayID == 1u ? "a.png" : "b.png");
    }, screens);

    std::vector<std::optional<QImage>> got;
    loader.load(1, [&](std::optional<QImage> i) { got.push_back(i); });
    // Asked before the event loop has run, so the first load cannot have delivered yet and is
    // replaced while still pending.
    loader.load(2, [&](std::optional<QImage> i) { got.push_back(i); });
    ASSERT_TRUE(waitFor([&] { return !got.empty(); }));
    // One more round gives a late answer from the first load a chance to show up before the count
    // is checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(got.size(), 1u) << "the older display's picture is dropped";
    ASSERT_TRUE(got[0]);
    EXPECT_EQ(got[0]->pixelColor(0, 0), QColor(Qt::blue));

    got.clear();
    loader.load(1, [&](std::optional<QImage> i) { got.push_back(i); });
    ASSERT_TRUE(waitFor([&] { return !got.empty(); }));
    EXPECT_EQ(got[0]->width(), 32) << "no larger than 16 points at 2×";

    got.clear();
    // Earlier loads have already raised the count, so only its change matters.
    const int before = asked;
    // An unknown display is answered inside the call, which is why the result is checked without
    // running the event loop.
    loader.load(99, [&](std::optional<QImage> i) { got.push_back(i); });
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0]) << "no display with that number";
    EXPECT_EQ(asked, before) << "and nothing asked of the desktop";

    got.clear();
    loader.load(2, [&](std::optional<QImage> i) { got.push_back(i); });
    loader.cancel();
    // An answer that must not come gives nothing to wait for, so the loop runs the full 300 ms
    // instead of using `waitFor`.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(got.empty()) << "a cancelled load stores nothing";
}

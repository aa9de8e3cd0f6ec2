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

using namespace buildertest;

namespace {

// The chrome over mid grey, so that its dark bar and light dock both show.
QImage chromeOver(const DisplayChrome& chrome, double pixels = 1)
{
    const views::View v = views::ZStack({views::Color::white(0.5), chrome.body()});
    return views::render(v, chrome.size, pixels);
}

int lightness(const QImage& image, QPointF at) { return image.pixelColor(at.toPoint()).lightness(); }

bool waitFor(const std::function<bool()>& done, int ms = 3000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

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

TEST(DisplayChrome, MenuBarAcrossTheTopAndTheDockWhereTheDisplayKeepsIt)
{
    struct Case {
        const char* name;
        LiveWallpaper::Insets insets;
        DisplayChrome::DockEdge edge;
        QPointF dockProbe;  // a point on the dock's tiles, as fractions of the preview
    };
    const Case cases[] = {
        {"bottom", {25, 0, 70, 0}, DisplayChrome::DockEdge::bottom, {0.5, 0.97}},
        {"left", {25, 0, 0, 70}, DisplayChrome::DockEdge::leading, {0.03, 0.5}},
        {"right", {25, 70, 0, 0}, DisplayChrome::DockEdge::trailing, {0.97, 0.5}},
        {"hidden", {25, 0, 0, 0}, DisplayChrome::DockEdge::none, {0.5, 0.97}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayChrome chrome{QSizeF(640, 400), c.insets, 640.0 / 1440};
        EXPECT_EQ(chrome.dockEdge(), c.edge);
        const QImage image = chromeOver(chrome, 2);
        image.save(testsupport::sheetPath(QStringLiteral("builder-chrome-%1.png").arg(c.name)));
        const QPointF bar(320 * 2, chrome.menuBarHeight());  // halfway down the bar, between the titles and the clock
        EXPECT_LT(lightness(image, bar), 110) << "the menu bar darkens the picture";
        EXPECT_NEAR(lightness(image, QPointF(320 * 2, 200 * 2)), 128, 3) << "the middle stays clear";
        const QPointF dock(c.dockProbe.x() * 640 * 2, c.dockProbe.y() * 400 * 2);
        if (c.edge == DisplayChrome::DockEdge::none) EXPECT_NEAR(lightness(image, dock), 128, 3) << "no dock";
        else EXPECT_GT(lightness(image, dock), 140) << "the dock's light tiles";
    }
}

TEST(DisplayChrome, ShrinksWithThePreviewButNotBelowElevenTwentySixths)
{
    DisplayChrome tiny{QSizeF(288, 180), {25, 0, 4, 0}, 0.2};
    EXPECT_DOUBLE_EQ(tiny.elementScale(), 11.0 / 26);
    EXPECT_DOUBLE_EQ(tiny.menuBarHeight(), 24 * 11.0 / 26) << "max(24 × 0.2, 24 × 11/26)";
    EXPECT_DOUBLE_EQ(tiny.dockThickness(), 8 * 11.0 / 26) << "a thin inset still gives a dock 8 s thick";

    DisplayChrome notched{QSizeF(756, 491), {38, 0, 70, 0}, 0.5};
    EXPECT_DOUBLE_EQ(notched.menuBarHeight(), 38 * 0.5) << "a taller safe top makes the bar as tall";
    EXPECT_DOUBLE_EQ(notched.dockThickness(), 0.5 * 62);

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
    const QString name = window->screen()->name();
    std::vector<std::optional<DisplayScreen>> reports;
    const auto screens = [name] { return std::vector<DisplayScreen>{screenNamed("other", 3, {0, 0, 800, 600}, 1), screenNamed(name, 7, {0, 0, 1512, 982}, 2)}; };
    BuilderDisplayReader reader([&](const std::optional<DisplayScreen>& s) { reports.push_back(s); }, screens);
    window->show();
    reader.attach(window.get());
    EXPECT_TRUE(reports.empty()) << "never from inside the call";
    ASSERT_TRUE(waitFor([&] { return !reports.empty(); }));
    ASSERT_TRUE(reports.back());
    EXPECT_EQ(reports.back()->displayID, 7u) << "the display the window is on";

    reports.clear();
    reader.reportScreen();
    window.reset();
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
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(sideways));
    const auto turned = DesktopPictureLoader::decode(jpg, 100);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->size(), QSize(50, 100)) << "upright, its longer side 100";

    EXPECT_FALSE(DesktopPictureLoader::decode(dir.filePath("missing.png"), 100));
    QFile junk(dir.filePath("junk.jpg"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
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
    const auto screens = [] { return std::vector<DisplayScreen>{screenNamed("one", 1, {0, 0, 16, 10}, 2), screenNamed("two", 2, {0, 0, 1440, 900}, 1)}; };
    std::atomic<int> asked = 0;
    DesktopPictureLoader loader([&](const DisplayScreen& s) -> std::optional<QString> {
        ++asked;
        return dir.filePath(s.displayID == 1u ? "a.png" : "b.png");
    }, screens);

    std::vector<std::optional<QImage>> got;
    loader.load(1, [&](std::optional<QImage> i) { got.push_back(i); });
    loader.load(2, [&](std::optional<QImage> i) { got.push_back(i); });
    ASSERT_TRUE(waitFor([&] { return !got.empty(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(got.size(), 1u) << "the older display's picture is dropped";
    ASSERT_TRUE(got[0]);
    EXPECT_EQ(got[0]->pixelColor(0, 0), QColor(Qt::blue));

    got.clear();
    loader.load(1, [&](std::optional<QImage> i) { got.push_back(i); });
    ASSERT_TRUE(waitFor([&] { return !got.empty(); }));
    EXPECT_EQ(got[0]->width(), 32) << "no larger than 16 points at 2×";

    got.clear();
    const int before = asked;
    loader.load(99, [&](std::optional<QImage> i) { got.push_back(i); });
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0]) << "no display with that number";
    EXPECT_EQ(asked, before) << "and nothing asked of the desktop";

    got.clear();
    loader.load(2, [&](std::optional<QImage> i) { got.push_back(i); });
    loader.cancel();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(got.empty()) << "a cancelled load stores nothing";
}

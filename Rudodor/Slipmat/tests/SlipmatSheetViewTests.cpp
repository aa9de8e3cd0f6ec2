// The slipmat sheet as a person sees and uses it: the drop prompt, the photo under the guide rings,
// the photo moving with a drag and reset by a double click, the drop highlight, the deck preview
// with an LP, a single or no record, and the buttons that are greyed out. Sheets of its states at
// 1× and 2× go to build/sheets/.

#include "SlipmatTestSupport.h"

#include "../../../Platform/Windows/tests/HostTestSupport.h"

#include <Presenter.h>
#include <Render.h>
#include <WindowHost.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QWheelEvent>

using namespace slipmattest;

namespace {

QColor pixelAt(const QImage& image, QPointF p)
{
    const double s = image.devicePixelRatio();
    return image.pixelColor(int(p.x() * s), int(p.y() * s));
}

double brightness(const QColor& c) { return (c.redF() + c.greenF() + c.blueF()) / 3; }

class SlipmatSheetView : public SlipmatStoreTest {
protected:
    std::unique_ptr<views::WindowHost> show(const std::shared_ptr<SlipmatSheet::Model>& m, std::function<std::optional<QString>()> choose = {})
    {
        const views::View view = SlipmatSheet::content(m, [this] { ++cancelled; }, std::move(choose));
        const QSize size = views::idealSize(view, {});
        auto host = hosttest::shown(view, size);
        return host;
    }
    static QImage shot(views::WindowHost& host)
    {
        host.updateNow();
        return host.layout().render();
    }
    QRectF frame(views::WindowHost& host, const QString& tag)
    {
        const auto f = host.layout().frame(tag);
        EXPECT_TRUE(f) << tag.toStdString();
        return f.value_or(QRectF());
    }
    int cancelled = 0;
};

}  // namespace

TEST_F(SlipmatSheetView, EmptySheetPromptsForAPhotoAndGreysOutWhatNeedsOne)
{
    int done = 0;
    auto m = std::make_shared<SlipmatSheet::Model>(store, [&] { ++done; });
    auto host = show(m);
    const QImage image = shot(*host);
    const QRectF canvas = frame(*host, QStringLiteral("crop-canvas"));
    EXPECT_EQ(canvas.size(), QSizeF(262, 262));
    // Black, with the light prompt across the middle and the dashed outline near the edge.
    EXPECT_LT(brightness(pixelAt(image, canvas.topLeft() + QPointF(40, 40))), 0.05);
    int lightRows = 0;
    for (int y = 100; y < 160; ++y)
        for (int x = 60; x < 200; x += 2) lightRows += brightness(pixelAt(image, canvas.topLeft() + QPointF(x, y))) > 0.5 ? 1 : 0;
    EXPECT_GT(lightRows, 20);
    int dashes = 0;  // the dashed outline, inset 10
    for (int x = 40; x < 220; ++x) dashes += brightness(pixelAt(image, canvas.topLeft() + QPointF(x, 11))) > 0.1 ? 1 : 0;
    EXPECT_GT(dashes, 60);
    EXPECT_LT(dashes, 150);

    // Where the photo is kept, in this desktop's words.
    const QStringList labels = hosttest::labels(host->layout());
    EXPECT_TRUE(labels.contains(QStringLiteral("The photo stays on this computer. Come back any time to change the crop or tone without picking "
                                               "it again.")))
        << labels.join(u'|').toStdString();

    // Use Photo and Remove Photo do nothing; Cancel closes.
    hosttest::click(*host, frame(*host, QStringLiteral("use-photo")).center());
    hosttest::click(*host, frame(*host, QStringLiteral("remove-photo")).center());
    EXPECT_EQ(done, 0);
    hosttest::click(*host, frame(*host, QStringLiteral("cancel")).center());
    EXPECT_EQ(cancelled, 1);
}

TEST_F(SlipmatSheetView, ThePhotoSitsUnderTheRingsAndFollowsTheMouse)
{
    auto m = std::make_shared<SlipmatSheet::Model>(store, [] {});
    const QString file = dir.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(photo({1600, 800}).save(file));
    auto host = show(m, [file] { return std::optional<QString>(file); });
    hosttest::click(*host, frame(*host, QStringLiteral("choose-photo")).center());
    ASSERT_TRUE(m->photo());

    QImage image = shot(*host);
    const QRectF canvas = frame(*host, QStringLiteral("crop-canvas"));
    const QPointF c = canvas.topLeft() + QPointF(131, 131);
    // The photo's dark disc is in the middle (beside the white centre dot); the gradient's ends are
    // left and right inside the mat; outside the mat the photo is darkened.
    EXPECT_LT(brightness(pixelAt(image, c + QPointF(20, 0))), 0.15);
    EXPECT_GT(brightness(pixelAt(image, c + QPointF(0, 0))), 0.9);
    const QColor leftInside = pixelAt(image, c + QPointF(-100, 0));
    const QColor leftOutside = pixelAt(image, canvas.topLeft() + QPointF(4, 131));
    EXPECT_GT(leftInside.red(), leftInside.blue());
    EXPECT_LT(brightness(leftOutside), brightness(leftInside) * 0.6);

    // Dragging 46 points to the right moves the photo with the pointer: the crop's centre moves left.
    hosttest::drag(*host, c + QPointF(-60, 60), c + QPointF(-14, 60));
    EXPECT_NEAR(m->crop().centre.x(), 0.4, 0.01);
    image = shot(*host);
    EXPECT_LT(brightness(pixelAt(image, c + QPointF(66, 0))), 0.15);  // the disc came along

    // A double click frames it afresh.
    host->updateNow();
    hosttest::mouse(host.get(), QEvent::MouseButtonPress, c);
    hosttest::mouse(host.get(), QEvent::MouseButtonRelease, c);
    hosttest::mouse(host.get(), QEvent::MouseButtonDblClick, c);
    hosttest::mouse(host.get(), QEvent::MouseButtonRelease, c);
    host->updateNow();
    EXPECT_EQ(m->crop().centre, QPointF(0.5, 0.5));
}

TEST_F(SlipmatSheetView, ADragOverTheCanvasOutlinesItInTheAccent)
{
    auto m = std::make_shared<SlipmatSheet::Model>(store, [] {});
    auto host = show(m);
    const QRectF canvas = frame(*host, QStringLiteral("crop-canvas"));
    const QPointF edge = canvas.topLeft() + QPointF(131, 1.5);
    EXPECT_LT(brightness(pixelAt(shot(*host), edge)), 0.05);
    m->setDropTarget(true);
    const QColor outlined = pixelAt(shot(*host), edge);
    const QColor accent = views::controlPalette(views::ColorScheme::light).color(QPalette::Highlight);
    EXPECT_NEAR(outlined.red(), accent.red(), 12);
    EXPECT_NEAR(outlined.green(), accent.green(), 12);
    EXPECT_NEAR(outlined.blue(), accent.blue(), 12);
}

TEST_F(SlipmatSheetView, TheDeckPreviewShowsTheChosenRecord)
{
    ASSERT_TRUE(store.saveThemeID(QStringLiteral("walnutBare")));
    ASSERT_TRUE(photo({64, 64}).scaled(300, 300).save(store.artworkFileURL(), "JPEG"));
    auto m = std::make_shared<SlipmatSheet::Model>(store, [] {});
    // A photo of one bright colour, so the mat is easy to tell from the record and the deck.
    QImage bright(600, 600, QImage::Format_RGB32);
    bright.fill(QColor(250, 250, 250));
    m->importPhoto(jpeg(bright));
    m->setTone(SlipmatTone::fullColour);
    auto host = show(m);
    const QRectF preview = frame(*host, QStringLiteral("deck-preview"));
    const QPointF mat = preview.topLeft() + QPointF(84, 85);

    struct Case {
        SlipmatSheet::PreviewRecord record;
        double radius;   // a point this far right of the mat's centre
        bool showsMat;   // shows the light mat rather than a dark record
    };
    for (const Case& c : {Case{SlipmatSheet::PreviewRecord::single, 30, false}, Case{SlipmatSheet::PreviewRecord::single, 45, true},
                          Case{SlipmatSheet::PreviewRecord::lp, 45, false}, Case{SlipmatSheet::PreviewRecord::lp, 63.5, true},
                          Case{SlipmatSheet::PreviewRecord::away, 30, true}}) {
        SCOPED_TRACE(title(c.record).toStdString() + " at " + std::to_string(c.radius));
        m->setRecord(c.record);
        const double b = brightness(pixelAt(shot(*host), mat + QPointF(c.radius, 0)));
        if (c.showsMat) EXPECT_GT(b, 0.55);
        else EXPECT_LT(b, 0.35);
    }
    // The picker is there for a turntable.
    EXPECT_TRUE(host->layout().frame(QStringLiteral("preview-record")));
}

TEST_F(SlipmatSheetView, ATapeDeckOrTheClassicLookShowTheBareMatWithoutAPicker)
{
    for (const QString& id : {QStringLiteral("silverClassic"), QStringLiteral("classic")}) {
        SCOPED_TRACE(id.toStdString());
        ASSERT_TRUE(store.saveThemeID(id));
        auto m = std::make_shared<SlipmatSheet::Model>(store, [] {});
        QImage bright(400, 400, QImage::Format_RGB32);
        bright.fill(QColor(250, 250, 250));
        m->importPhoto(jpeg(bright));
        m->setTone(SlipmatTone::fullColour);
        auto host = show(m);
        EXPECT_FALSE(host->layout().frame(QStringLiteral("preview-record")));
        const QRectF preview = frame(*host, QStringLiteral("deck-preview"));
        EXPECT_GT(brightness(pixelAt(shot(*host), preview.topLeft() + QPointF(84 + 30, 85))), 0.55);
    }
}

TEST_F(SlipmatSheetView, ControlWheelZoomsDropsImportAndHelpExplains)
{
    auto m = std::make_shared<SlipmatSheet::Model>(store, [] {});
    auto host = show(m);
    const QRectF canvas = frame(*host, QStringLiteral("crop-canvas"));
    const QPointF c = canvas.center();

    // A local file dropped on the canvas is imported; an address elsewhere only gets the message.
    const QString file = dir.filePath(QStringLiteral("dropped.png"));
    ASSERT_TRUE(photo({1200, 800}).save(file));
    const auto dropOn = [&](const QList<QUrl>& urls) {
        QMimeData mime;
        mime.setUrls(urls);
        QDragEnterEvent enter(c.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(host.get(), &enter);
        const bool highlighted = m->isDropTarget();
        QDropEvent drop(c, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(host.get(), &drop);
        host->updateNow();
        return highlighted;
    };
    EXPECT_TRUE(dropOn({QUrl(QStringLiteral("https://example.com/cat.jpg"))}));
    EXPECT_FALSE(m->isDropTarget());
    EXPECT_EQ(m->message(), SlipmatSheet::cantOpenMessage());
    EXPECT_FALSE(m->photo());
    EXPECT_TRUE(host->layout().frame(QStringLiteral("message")));
    dropOn({QUrl::fromLocalFile(file)});
    ASSERT_TRUE(m->photo());
    EXPECT_EQ(m->photo()->size(), QSize(1200, 800));
    EXPECT_FALSE(m->message());

    // Control with the wheel zooms in, about the same centre.
    QWheelEvent wheel(c, host->mapToGlobal(c), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(host.get(), &wheel);
    host->updateNow();
    EXPECT_GT(m->crop().zoom, 1.2);
    EXPECT_EQ(m->crop().centre, QPointF(0.5, 0.5));

    // The "?" beside Tone opens its explanation.
    const auto helps = host->findChildren<views::PopoverWindow*>();
    EXPECT_TRUE(helps.isEmpty());
    const QRectF tone = frame(*host, QStringLiteral("tone"));
    views::WindowHost& h = *host;
    std::optional<QPointF> help;
    for (double x = tone.left(); x < tone.left() + 120 && !help; x += 2) {
        const QPointF p(x, tone.top() - 14);
        if (const auto hit = h.layout().hitTest(p)) help = p;
    }
    ASSERT_TRUE(help);
    hosttest::click(h, *help);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !host->findChildren<views::PopoverWindow*>().isEmpty(); }));
}

// Sheets of the editor's faces, light and dark, at 1× and 2×, for a person to look at.
TEST_F(SlipmatSheetView, StatesSheet)
{
    ASSERT_TRUE(store.saveThemeID(QStringLiteral("walnutBare")));
    ASSERT_TRUE(photo({80, 80}).scaled(300, 300).save(store.artworkFileURL(), "JPEG"));
    std::vector<std::pair<QString, std::function<void(SlipmatSheet::Model&)>>> states{
        {QStringLiteral("empty"), [](SlipmatSheet::Model&) {}},
        {QStringLiteral("single"), [](SlipmatSheet::Model& m) { m.importPhoto(jpeg(photo({1600, 1000}))); }},
        {QStringLiteral("lp-sepia-zoomed"), [](SlipmatSheet::Model& m) {
             m.importPhoto(jpeg(photo({1000, 1600})));
             m.setRecord(SlipmatSheet::PreviewRecord::lp);
             m.setTone(SlipmatTone::sepia);
             m.setZoom(2.2);
         }},
        {QStringLiteral("away-message-drop"), [](SlipmatSheet::Model& m) {
             m.importPhoto(jpeg(photo({1200, 1200})));
             m.setRecord(SlipmatSheet::PreviewRecord::away);
             m.setTone(SlipmatTone::fullColour);
             m.importPhoto(QByteArray("nope"));
             m.setDropTarget(true);
         }},
    };
    for (const double scale : {1.0, 2.0}) {
        for (const auto scheme : {views::ColorScheme::light, views::ColorScheme::dark}) {
            for (const auto& [name, change] : states) {
                auto m = std::make_shared<SlipmatSheet::Model>(store, [] {});
                change(*m);
                views::Environment env;
                env.set(views::colorScheme, scheme);
                const views::View view = SlipmatSheet::content(m).background(views::Color::fromQColor(
                    views::controlPalette(scheme).color(QPalette::Window)));
                const QSize size = views::idealSize(view, env);
                const QImage image = views::renderOffscreen(view, size, scale, env);
                ASSERT_FALSE(image.isNull());
                EXPECT_TRUE(image.save(testsupport::sheetPath(QStringLiteral("slipmat-%1-%2-%3x.png")
                                                                  .arg(name, scheme == views::ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                                                  .arg(scale))));
            }
        }
    }
    // And one with the classic look and one on a tape deck.
    for (const QString& id : {QStringLiteral("classic"), QStringLiteral("silverClassic")}) {
        ASSERT_TRUE(store.saveThemeID(id));
        auto m = std::make_shared<SlipmatSheet::Model>(store, [] {});
        m->importPhoto(jpeg(photo({900, 900})));
        const views::View view = SlipmatSheet::content(m).background(views::Color::white(0.93));
        const QImage image = views::renderOffscreen(view, views::idealSize(view, {}), 2);
        EXPECT_TRUE(image.save(testsupport::sheetPath(QStringLiteral("slipmat-%1-2x.png").arg(id))));
    }
}

// Every scene and wallpaper look of the turntable page, drawn full size inside the native host: each
// describes itself to the deck in a manifest the deck accepts, puts the record where its parts say,
// shows the cover on the label and sets the song legibly. The drawings go to the sheets folder, at the
// scale the test program runs with (the 2x run sets QT_SCALE_FACTOR). At twice the scale only one case
// of each drawing path is drawn again: the scale reaches every case of a path through the same code.
#include "FullScreenWebView.h"
#include "PageCalls.h"
#include "PageTestHost.h"
#include "TestSupport.h"
#include "WebEngineTestSetup.h"
#include "WebPageView.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSet>

#include <cmath>

namespace {

using SceneMessage = FullScreenWebView::Message;

struct Palette {
    std::vector<QString> colors;
    QColor field, disc;  // the cover's ground and the disc in its middle
};

const Palette deepBlue{{"#1d3b6e", "#c8a25a", "#e0d6c2"}, QColor(0x1d, 0x3b, 0x6e), QColor(0xd8, 0xa8, 0x3a)};
const Palette paleSand{{"#efe4d0", "#d98f6f", "#6f8f8a"}, QColor(0xef, 0xe4, 0xd0), QColor(0xc0, 0x50, 0x38)};

QString coverDataUrl(const Palette& palette)
{
    QImage cover(300, 300, QImage::Format_RGB32);
    cover.fill(palette.field);
    QPainter painter(&cover);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.disc);
    painter.drawEllipse(QPointF(150, 150), 95, 95);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    cover.save(&buffer, "PNG");
    return "data:image/png;base64," + QString::fromLatin1(png.toBase64());
}

FullScreenPayload scenePayload(const QString& scene, const Palette& palette, const QString& title = "Blue in Green")
{
    FullScreenPayload p;
    p.title = title;
    p.artist = "The Quartet";
    p.album = "Late Sessions";
    p.year = "1959";
    p.trackNumber = 3;
    p.side = "A";
    p.tracks = {"So What", "Freddie Freeloader", title, "All Blues", "Flamenco Sketches", "Night Walk"};
    p.trackLengths = {562, 586, 337, 693, 566, 301};
    p.nothingPlaying = false;
    p.isPlaying = true;
    p.position = 120;
    p.duration = 337;
    p.positionAt = QDateTime::currentSecsSinceEpoch();
    p.colors = palette.colors;
    p.artwork = coverDataUrl(palette);
    p.artworkID = "cover-" + palette.colors.front().mid(1) + "-" + QString::number(qHash(title));
    p.scene = scene;
    p.spinPeriod = 1.8;
    return p;
}

double relativeLuminance(QRgb c)
{
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double contrastRatio(QRgb a, QRgb b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Circle {
    QPointF centre;
    double radius = 0;
};

class ScenePages : public PageTestHost {
protected:
    static constexpr int pageWidth = 1440, pageHeight = 900;

    // The page at a display's size, with the deck's reading of manifests beside it.
    void openLarge()
    {
        open(QSize(pageWidth, pageHeight));
        QFile check(QStringLiteral(ORVO_TEST_DATA_DIR "/manifest-check.js"));
        ASSERT_TRUE(check.open(QIODevice::ReadOnly));
        evaluate(QString::fromUtf8(check.readAll()));
    }

    // Sends the payload and waits until the page has drawn it; answers the manifest it posted.
    QJsonArray draw(const FullScreenPayload& payload, const QString& drawnAs)
    {
        return drawCall(*PageCalls::update(PageCalls::noDeck(), payload), drawnAs);
    }

    // The same with custom settings and insets added to the payload as the wallpaper host sends them.
    QJsonArray drawLook(const FullScreenPayload& payload, const QJsonObject& custom, const QJsonObject& insets)
    {
        QJsonObject p = QJsonDocument::fromJson(*payload.encoded()).object();
        p.insert("custom", custom);
        p.insert("insets", insets);
        return drawCall("0; Rudodor.update(" + QString::fromUtf8(QJsonDocument(p).toJson(QJsonDocument::Compact)) + ")", payload.scene);
    }

    // The page composes a scene, posts its layers and counts it as drawn in one go: once the layers are
    // here, the page says which scene it drew.
    QJsonArray drawCall(const QString& call, const QString& drawnAs)
    {
        const int before = count<SceneMessage::Layers>();
        web->evaluate(call);
        if (!waitFor("the layers of " + drawnAs.toStdString(), [&] { return count<SceneMessage::Layers>() > before; })) return {};
        EXPECT_EQ(evaluate("Rudodor.drawn()").text(), std::optional<QString>(drawnAs));
        const auto* layers = last<SceneMessage::Layers>();
        if (!layers || !layers->manifest) return {};
        return QJsonDocument::fromJson(layers->manifest->toUtf8()).array();
    }

    WallpaperParts parts()
    {
        const int before = count<SceneMessage::Parts>();
        evaluate(PageCalls::reportParts());
        waitFor("the parts' message", [&] { return count<SceneMessage::Parts>() > before; });
        return last<SceneMessage::Parts>() ? last<SceneMessage::Parts>()->parts : WallpaperParts{};
    }

    static std::optional<Circle> circleOf(const WallpaperParts& layout, WallpaperParts::Part part)
    {
        for (const auto& region : layout.regions)
            if (region.part == part && region.center && region.radius) return Circle{*region.center, *region.radius};
        return std::nullopt;
    }

    // Whether the points on a ring at 72% of the record's radius that lie on the page show vinyl (the
    // record's own dark colour), at least the given share of them: a sunlit pane may lie across it.
    static bool showsVinyl(const QImage& shot, const Circle& record, double share)
    {
        const double s = shot.devicePixelRatio();
        int dark = 0, onPage = 0;
        for (int i = 0; i < 16; ++i) {
            const double a = i * M_PI / 8 + M_PI / 16;
            const QPoint p = ((record.centre + QPointF(std::cos(a), std::sin(a)) * record.radius * 0.72) * s).toPoint();
            if (!shot.rect().contains(p)) continue;
            ++onPage;
            const QColor c = shot.pixelColor(p);
            if (c.alpha() == 255 && c.value() < 95) ++dark;
        }
        return onPage >= 3 && dark >= onPage * share;
    }

    // The label shows the cover: its disc colour at a few points around the record's centre.
    static int coverPoints(const QImage& shot, const Circle& record, const QColor& disc)
    {
        const double s = shot.devicePixelRatio();
        int hits = 0;
        for (int i = 0; i < 4; ++i) {
            const double a = i * M_PI / 2 + M_PI / 4;
            const QPointF p = record.centre + QPointF(std::cos(a), std::sin(a)) * record.radius * 0.12;
            const QColor c = shot.pixelColor((p * s).toPoint());
            if (std::abs(c.red() - disc.red()) < 40 && std::abs(c.green() - disc.green()) < 40 && std::abs(c.blue() - disc.blue()) < 40) ++hits;
        }
        return hits;
    }

    // The pixels where two drawings that differ only in the song's title differ are the title's; the
    // strokes of a legible title stand out from what lies behind them.
    static int legiblePixels(const QImage& a, const QImage& b, double ratio)
    {
        int strong = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
                if (pa == pb) continue;
                if (contrastRatio(pa, pb) >= ratio) ++strong;
            }
        return strong;
    }

    static void checkManifest(const QJsonArray& manifest, const std::string& id)
    {
        QSet<QString> names;
        int rotorAt = -1, labelAt = -1;
        for (int i = 0; i < manifest.size(); ++i) {
            const QJsonObject entry = manifest.at(i).toObject();
            const QString name = entry.value("name").toString();
            EXPECT_FALSE(names.contains(name)) << id << ": two layers named " << name.toStdString();
            names.insert(name);
            EXPECT_FALSE(entry.value("key").toString().isEmpty()) << id << " " << name.toStdString();
            const QJsonArray rect = entry.value("rect").toArray();
            EXPECT_GT(rect.at(2).toDouble(), 0) << id << " " << name.toStdString();
            EXPECT_GT(rect.at(3).toDouble(), 0) << id << " " << name.toStdString();
            if (name == "rotor") rotorAt = i;
            if (name == "label") labelAt = i;
            if (name == "arm") {
                EXPECT_EQ(entry.value("pivot").toArray().size(), 2) << id;
                const QJsonArray angles = entry.value("angles").toArray();
                ASSERT_EQ(angles.size(), 2) << id;
                // The arm creeps inwards over the song: its angle grows from the first groove to the last.
                EXPECT_LT(angles.at(0).toDouble(), angles.at(1).toDouble()) << id;
            }
        }
        EXPECT_GE(rotorAt, 0) << id << ": no record";
        // The label turns with the record only when it comes after it.
        if (labelAt >= 0) {
            EXPECT_GT(labelAt, rotorAt) << id;
        }
    }

};

QString scaleSuffix()
{
    return QStringLiteral("@%1x").arg(qRound(qGuiApp->devicePixelRatio()));
}

bool twiceTheScale() { return qGuiApp->devicePixelRatio() > 1.5; }

struct SceneCase {
    const char* id;      // what the payload asks for
    const char* drawn;   // what the page reports as drawn
    bool hasArm;
    double vinylShare = 0.6;  // the drafting sheet draws the record in outline; the sun falls across it
    bool twice = true;        // drawn at twice the scale too: the first case of its drawing path
};

// The window's hours differ only in their light, except the night's lamp.
const SceneCase sceneCases[] = {
    {"colorfield", "colorfield", true}, {"colorwhole", "colorwhole", false}, {"plinth", "plinth", true},
    {"liner", "liner", true}, {"afterhours", "afterhours", true}, {"console", "console", true},
    {"groove", "groove", true}, {"diagram", "diagram", true, 0}, {"window-morning", "window-morning", true, 0.3},
    {"window-midday", "window-midday", true, 0.3, false}, {"window-golden", "window-golden", true, 0.3, false},
    {"window-dusk", "window-dusk", true, 0.3, false}, {"window-night", "window-night", true, 0.3},
};

}  // namespace

TEST_F(ScenePages, EveryScenePutsTheRecordWhereItsPartsSayAndSetsTheSongLegibly)
{
    openLarge();
    ASSERT_FALSE(HasFatalFailure());
    // The palettes take the same drawing paths; the pale one checks that the song reads on a light cover.
    const std::vector<const Palette*> palettes = twiceTheScale() ? std::vector{&deepBlue} : std::vector{&deepBlue, &paleSand};
    for (const Palette* palette : palettes) {
        const std::string tone = palette == &deepBlue ? "deep" : "pale";
        for (const SceneCase& c : sceneCases) {
            if (twiceTheScale() && !c.twice) continue;
            step(std::string(c.id) + " " + tone);
            SCOPED_TRACE(std::string(c.id) + " " + tone);
            const QJsonArray manifest = draw(scenePayload(c.id, *palette), c.drawn);
            ASSERT_FALSE(manifest.isEmpty());
            const QString literal = QString::fromUtf8(QJsonDocument(QJsonArray{QString::fromUtf8(QJsonDocument(manifest).toJson(QJsonDocument::Compact))}).toJson(QJsonDocument::Compact));
            EXPECT_TRUE(evaluate("checkManifest(" + literal + "[0])").isTrue());
            checkManifest(manifest, c.id);
            EXPECT_EQ(manifest.first().toObject().value("name").toString(), "base");

            const WallpaperParts layout = parts();
            const auto record = circleOf(layout, WallpaperParts::Part::record);
            ASSERT_TRUE(record.has_value());
            EXPECT_EQ(std::any_of(layout.regions.begin(), layout.regions.end(), [](const auto& r) { return r.part == WallpaperParts::Part::arm; }),
                      c.hasArm);
            const QImage shot = shownFrame();
            ASSERT_FALSE(shot.isNull());
            if (c.vinylShare > 0) {
                EXPECT_TRUE(showsVinyl(shot, *record, c.vinylShare));
            }
            EXPECT_GE(coverPoints(shot, *record, palette->disc), 3);
            saveSheet(shot, QStringLiteral("scene-%1-%2%3.png").arg(c.id, QString::fromStdString(tone), scaleSuffix()));

            // Another title of the same length: only the title's pixels change, and they read.
            draw(scenePayload(c.id, *palette, "Grey in Blue!"), c.drawn);
            const QImage other = shownFrame();
            ASSERT_FALSE(other.isNull());
            const double s = shot.devicePixelRatio();
            EXPECT_GT(legiblePixels(shot, other, 4.5), int(150 * s * s));
        }
    }
}

namespace {

struct LookCase {
    const char* id;
    const char* custom;  // the look's custom settings as JSON
    bool lowerRight;     // where the deck sits
    const char* vinyl;   // "black", or the colour the record is pressed in
    bool mat;
    bool twice;          // drawn at twice the scale too: the first case of its drawing path
};

// The woods share one drawing, the other desks another, the pads a third; the custom looks take the
// other desks, the pads, the see-through look and the custom arm and record.
const LookCase lookCases[] = {
    {"lamplight-walnut", "{}", true, "black", false, true},
    {"lamplight-oak", "{}", true, "black", false, false},
    {"lamplight-ash", "{}", true, "black", false, false},
    {"lamplight-leather", "{}", true, "black", true, false},
    {"lamplight-nero", "{}", true, "black", false, false},
    {"lamplight-felt", "{}", true, "black", true, false},
    {"picture-mat", "{}", true, "black", true, false},
    {"lamplight-walnut",
     R"({"x": 0, "y": 0, "size": 0.8, "desk": "terrazzo", "pad": "dyedfelt", "padColor": "album", "dodaz": "#b02a2a",
         "arm": "curved", "armFinish": "brass", "labelSize": 1.2,
         "lamp": {"warmth": 0.8, "direction": "topRight", "level": 1.2, "dimWhenPaused": true}})",
     false, "red", true, true},
    {"lamplight-oak", R"({"desk": "inkpaper", "pattern": "contours", "pad": "runner", "recordStyle": "splatter", "dodaz": "#2a5ab0"})", true, "blue", true, true},
    {"picture-mat", R"({"pad": "cane", "x": 0.5, "armColor": "#c8a040", "lamp": {"warmth": -1}})", true, "black", true, true},
};

}  // namespace

TEST_F(ScenePages, EveryLookSitsWhereItsPlacementSaysOverItsSurfaceOrTheDesktopPicture)
{
    openLarge();
    ASSERT_FALSE(HasFatalFailure());
    const QJsonObject insets{{"top", 30.0}, {"right", 0.0}, {"bottom", 72.0}, {"left", 0.0}};
    int n = -1;
    for (const LookCase& c : lookCases) {
        ++n;
        if (twiceTheScale() && !c.twice) continue;
        step(std::string(c.id) + " " + std::to_string(n));
        SCOPED_TRACE(std::string(c.id) + " " + c.custom);
        const QJsonObject custom = QJsonDocument::fromJson(QByteArray(c.custom)).object();
        const QJsonArray manifest = drawLook(scenePayload(c.id, deepBlue), custom, insets);
        ASSERT_FALSE(manifest.isEmpty());
        const QString literal = QString::fromUtf8(QJsonDocument(QJsonArray{QString::fromUtf8(QJsonDocument(manifest).toJson(QJsonDocument::Compact))}).toJson(QJsonDocument::Compact));
        EXPECT_TRUE(evaluate("checkManifest(" + literal + "[0])").isTrue());
        checkManifest(manifest, c.id);

        // A desk is one keyed surface with its light blended onto it; the see-through look has none.
        const bool seeThrough = QString(c.id).startsWith("picture-");
        const QJsonObject first = manifest.first().toObject();
        if (seeThrough) {
            for (const auto& e : manifest) EXPECT_NE(e.toObject().value("name").toString(), "surface");
        } else {
            EXPECT_EQ(first.value("name").toString(), "surface");
            EXPECT_EQ(first.value("rect").toArray(), QJsonArray({0, 0, pageWidth, pageHeight}));
            EXPECT_TRUE(first.value("key").toString().startsWith("surface:"));
            EXPECT_EQ(manifest.at(1).toObject().value("blend").toString(), "multiply");
            EXPECT_EQ(manifest.at(2).toObject().value("blend").toString(), "screen");
        }
        const bool dims = custom.value("lamp").toObject().value("dimWhenPaused").toBool();
        EXPECT_EQ(std::any_of(manifest.begin(), manifest.end(), [](const QJsonValue& e) {
                      return e.toObject().value("name") == "dim" && e.toObject().value("pause").toArray().size() == 4;
                  }), dims);

        const WallpaperParts layout = parts();
        const auto record = circleOf(layout, WallpaperParts::Part::record);
        ASSERT_TRUE(record.has_value());
        // Inside the free room, and in the quarter the custom position asks for.
        EXPECT_GT(record->centre.y() - record->radius, 30);
        EXPECT_LT(record->centre.y() + record->radius, pageHeight - 72);
        EXPECT_EQ(record->centre.x() > pageWidth / 2.0, c.lowerRight);
        EXPECT_EQ(record->centre.y() > pageHeight / 2.0, c.lowerRight);
        const bool hasMat = std::any_of(layout.regions.begin(), layout.regions.end(), [](const auto& r) { return r.part == WallpaperParts::Part::mat; });
        EXPECT_EQ(hasMat, c.mat);
        EXPECT_EQ(layout.hitTest(record->centre), WallpaperParts::Part::record);

        const QImage shot = shownFrame();
        ASSERT_FALSE(shot.isNull());
        EXPECT_GE(coverPoints(shot, *record, deepBlue.disc), 3);
        const double s = shot.devicePixelRatio();
        const QColor ring = shot.pixelColor(((record->centre + QPointF(-0.72 * record->radius, 0.1 * record->radius)) * s).toPoint());
        if (QString(c.vinyl) == "black") {
            EXPECT_TRUE(showsVinyl(shot, *record, 0.6));
        } else if (QString(c.vinyl) == "red") {
            EXPECT_GT(ring.red(), ring.green() + 50);
        } else {
            EXPECT_GT(ring.blue(), ring.red() + 30);
        }
        // The desk fills the page; over the user's picture the page is clear away from the deck.
        const QColor corner = shot.pixelColor(QPoint(int(4 * s), int(shot.height() / 2)));
        EXPECT_EQ(corner.alpha(), seeThrough ? 0 : 255);
        saveSheet(shot, QStringLiteral("look-%1-%2%3.png").arg(c.id).arg(n).arg(scaleSuffix()));
    }
}

TEST_F(ScenePages, TheSceneMenuAsksTheHostForTheChosenSceneAndOldScenesAnswerNothing)
{
    openLarge();
    ASSERT_FALSE(HasFatalFailure());
    step("the plinth");
    const QJsonArray plinth = draw(scenePayload("plinth", deepBlue), "plinth");
    ASSERT_FALSE(plinth.isEmpty());
    const QImage before = shownFrame();
    ASSERT_FALSE(before.isNull());
    const qint64 plinthGen = last<SceneMessage::Layers>()->gen;

    // The menu lists the nine scenes with the one showing marked.
    step("the scene menu");
    evaluate("document.getElementById('scene-button').click()");
    EXPECT_EQ(evaluate("document.getElementById('scenes').hidden").value, QVariant(false));
    EXPECT_EQ(evaluate("[...document.querySelectorAll('#scenes [data-scene]')].map((b) => b.dataset.scene).join()").text(),
              std::optional<QString>("colorfield,colorwhole,plinth,liner,afterhours,console,groove,diagram,window"));
    EXPECT_EQ(evaluate("[...document.querySelectorAll('#scenes [aria-checked=true]')].map((b) => b.textContent).join()").text(),
              std::optional<QString>("The Plinth"));
    ASSERT_TRUE(waitFor("the bar shown", [&] { return evaluate("getComputedStyle(document.getElementById('bar')).opacity === '1'").isTrue(); }));
    const QImage menu = shownFrame();
    ASSERT_FALSE(menu.isNull());
    // The menu shows over the scene, light text on its dark panel.
    const double s = menu.devicePixelRatio();
    int light = 0;
    for (int y = int(menu.height() * 0.4); y < menu.height(); ++y)
        for (int x = int(menu.width() * 0.3); x < int(menu.width() * 0.7); ++x)
            if (qGray(menu.pixel(x, y)) > 190 && qGray(before.pixel(x, y)) < 120) ++light;
    EXPECT_GT(light, int(150 * s * s));
    saveSheet(menu, QStringLiteral("scene-menu%1.png").arg(scaleSuffix()));

    step("the console");
    evaluate("document.querySelector('#scenes [data-scene=console]').click()");
    ASSERT_TRUE(waitFor("the scene's message", [&] { return count<SceneMessage::Scene>() == 1; }));
    EXPECT_EQ(last<SceneMessage::Scene>()->id, "console");
    EXPECT_EQ(evaluate("document.getElementById('scenes').hidden").value, QVariant(true));
    // The page waits for the host: the scene changes with the payload that carries it.
    EXPECT_EQ(evaluate("Rudodor.drawn()").text(), std::optional<QString>("plinth"));

    const QJsonArray console = draw(scenePayload("console", deepBlue), "console");
    const qint64 consoleGen = last<SceneMessage::Layers>()->gen;
    EXPECT_GT(consoleGen, plinthGen);
    // The console's meters come as needles the deck swings: a pivot, a window and a swing each.
    int needles = 0;
    for (const auto& e : console) {
        const QJsonObject entry = e.toObject();
        if (!entry.value("name").toString().startsWith("needle-")) continue;
        ++needles;
        EXPECT_EQ(entry.value("clip").toArray().size(), 4);
        EXPECT_GE(entry.value("keys").toObject().value("angles").toArray().size(), 2);
    }
    EXPECT_EQ(needles, 2);
    const auto needle = evaluate(*PageCalls::image(consoleGen, "needle-l")).text();
    ASSERT_TRUE(needle.has_value());
    EXPECT_TRUE(needle->startsWith("data:image/png;base64,"));

    // What the plinth's generation asks now answers nothing, even for a layer both scenes have.
    EXPECT_EQ(evaluate(*PageCalls::image(plinthGen, "rotor")).text(), std::optional<QString>(""));
    EXPECT_EQ(evaluate(*PageCalls::image(plinthGen, "lamp")).text(), std::optional<QString>(""));
    EXPECT_EQ(evaluate(*PageCalls::show(plinthGen, "rotor")).value, QVariant(false));
    EXPECT_EQ(evaluate(PageCalls::handOver(PageCalls::held({}), plinthGen)).value, QVariant(false));
    EXPECT_TRUE(evaluate(PageCalls::handOver(PageCalls::held({}), consoleGen)).isTrue());
}

namespace {

QImage imageOfDataUrl(const std::optional<QString>& url)
{
    QImage image;
    if (url) image.loadFromData(QByteArray::fromBase64(url->section(QLatin1Char(','), 1).toLatin1()));
    return image;
}

QJsonObject entryNamed(const QJsonArray& manifest, const QString& name)
{
    for (const auto& e : manifest)
        if (e.toObject().value("name").toString() == name) return e.toObject();
    return {};
}

// Where an image's drawing lies: the centre of its coverage. A layer turned about its pivot moves it.
QPointF coverageCentre(const QImage& image)
{
    double sum = 0, x = 0, y = 0;
    for (int j = 0; j < image.height(); ++j)
        for (int i = 0; i < image.width(); ++i) {
            const double a = qAlpha(image.pixel(i, j));
            sum += a, x += a * i, y += a * j;
        }
    return sum > 0 ? QPointF(x / sum, y / sum) : QPointF(-1e6, -1e6);
}

}  // namespace

// Every layer the deck asks for comes at the device pixels of what the display can show of it, not of
// the page's drawing beyond the screen's edges: a record running off the page, its sheen and the
// platter under it. The layers that turn, swing or slide come whole, since turning brings the rest into
// view. Laid where the manifest says, the images show the record where the page's parts say and as
// large: what the deck builds from them.
TEST_F(ScenePages, EveryLayerIsHandedOverNoLargerThanTheDisplayShowsItWithTheRecordInPlace)
{
    openLarge();
    ASSERT_FALSE(HasFatalFailure());
    const QRectF page(0, 0, pageWidth, pageHeight);
    // What the deck's manifest reader takes as standing still or only fading.
    const QSet<QString> stillKeys{"name", "rect", "key", "image", "blend", "pause", "when"};
    for (const char* scene : {"groove", "lamplight-nero", "plinth"}) {
        step(std::string("handing over ") + scene);
        SCOPED_TRACE(scene);
        const QJsonArray manifest = draw(scenePayload(scene, deepBlue), scene);
        ASSERT_FALSE(manifest.isEmpty());
        const qint64 gen = last<SceneMessage::Layers>()->gen;
        const auto record = circleOf(parts(), WallpaperParts::Part::record);
        ASSERT_TRUE(record.has_value());
        const double s = qGuiApp->devicePixelRatio();

        QImage laid(QSize(pageWidth, pageHeight) * s, QImage::Format_ARGB32_Premultiplied);
        laid.setDevicePixelRatio(s);
        laid.fill(Qt::white);
        QPainter painter(&laid);
        for (const auto& value : manifest) {
            const QJsonObject entry = value.toObject();
            const QString name = entry.value("name").toString();
            SCOPED_TRACE(name.toStdString());
            const QJsonArray r = entry.value("rect").toArray();
            const QRectF rect(r[0].toDouble(), r[1].toDouble(), r[2].toDouble(), r[3].toDouble());
            const std::optional<QString> url = evaluate(*PageCalls::image(gen, name)).text();
            const QImage image = imageOfDataUrl(url);
            ASSERT_FALSE(image.isNull());
            if (url && url->startsWith("data:image/jpeg")) {
                // Handed over without its alpha: the layer as the page drew it had none to lose, and the
                // picture is the same.
                const QImage drawn = imageOfDataUrl(
                    evaluate("document.querySelector('canvas[data-name=\"" + name + "\"]').toDataURL('image/png')").text());
                ASSERT_EQ(drawn.size(), image.size());
                const QImage opaque = drawn.convertToFormat(QImage::Format_ARGB32);
                double sum = 0;
                bool clear = false;
                for (int y = 0; y < opaque.height(); ++y)
                    for (int x = 0; x < opaque.width(); ++x) {
                        const QRgb a = opaque.pixel(x, y), b = image.pixel(x, y);
                        clear = clear || qAlpha(a) < 255;
                        sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
                    }
                EXPECT_FALSE(clear) << "a layer with see-through parts handed over without its alpha";
                EXPECT_LT(sum / (3.0 * opaque.width() * opaque.height()), 3.0) << "the compressed picture differs from the drawing";
            }
            bool moves = name == "rotor" || name == "label";
            for (const QString& key : entry.keys()) moves = moves || !stillKeys.contains(key);
            const QRectF shows = moves ? rect : rect.intersected(page);
            EXPECT_LE(image.width(), std::ceil(shows.width() * s) + 1) << "wider than the display shows it";
            EXPECT_LE(image.height(), std::ceil(shows.height() * s) + 1) << "taller than the display shows it";
            // At the display's own resolution: the deck draws each image over its manifest rect.
            EXPECT_NEAR(image.width(), rect.width() * s, 1.5);
            EXPECT_NEAR(image.height(), rect.height() * s, 1.5);
            if (name == "rotor" || name == "label") painter.drawImage(rect, image);
            if (name == "rotor") {
                EXPECT_NEAR(rect.center().x(), record->centre.x(), 0.5);
                EXPECT_NEAR(rect.center().y(), record->centre.y(), 0.5);
                EXPECT_NEAR(rect.width(), 2 * record->radius, 1);
            }
        }
        painter.end();
        EXPECT_TRUE(showsVinyl(laid, *record, 0.6)) << "the record's grooves where the page's parts put the record";
        EXPECT_GE(coverPoints(laid, *record, deepBlue.disc), 3) << "the label's cover in the record's middle";
        saveSheet(laid, QStringLiteral("handed-over-record-%1%2.png").arg(scene, scaleSuffix()));
    }
}

// The live wallpaper lies beneath the desktop: a pointer passing over it shows no controls, while the
// full screen shows its bar for the same move.
TEST_F(ScenePages, PointerMovesShowTheBarOnTheFullScreenAndNothingOnTheWallpaper)
{
    for (const bool wallpaper : {false, true}) {
        SCOPED_TRACE(wallpaper ? "wallpaper" : "full screen");
        // The new page's own ready message is the one to wait for.
        messages.clear();
        open(QSize(640, 400), wallpaper ? FullScreenWebView::Configure([](PageConfiguration& c) {
            c.scripts.push_back({PageCalls::wallpaperFlag(), UserScript::At::documentCreation, true});
        }) : FullScreenWebView::Configure{});
        ASSERT_FALSE(HasFatalFailure());
        draw(scenePayload("plinth", deepBlue), "plinth");
        const QImage before = shownFrame();
        ASSERT_FALSE(before.isNull());
        evaluate("window.pointerMoves = 0; document.addEventListener('mousemove', () => { window.pointerMoves += 1; })");
        for (const QPoint at : {QPoint(300, 200), QPoint(320, 300), QPoint(330, 360)})
            evaluate(QStringLiteral("document.elementFromPoint(%1, %2).dispatchEvent(new MouseEvent('mousemove',"
                                    " { clientX: %1, clientY: %2, bubbles: true }))").arg(at.x()).arg(at.y()));
        ASSERT_TRUE(waitFor("the page to feel the pointer", [&] { return evaluate("window.pointerMoves >= 3").isTrue(); }));
        if (!wallpaper)
            ASSERT_TRUE(waitFor("the bar faded in", [&] { return evaluate("getComputedStyle(document.getElementById('bar')).opacity === '1'").isTrue(); }));
        const QImage after = shownFrame();
        ASSERT_FALSE(after.isNull());
        // The bar sits at the foot of the page, in its middle.
        const double s = after.devicePixelRatio();
        int changed = 0;
        for (int y = int(300 * s); y < int(400 * s); ++y)
            for (int x = int(200 * s); x < int(440 * s); ++x)
                if (std::abs(qGray(after.pixel(x, y)) - qGray(before.pixel(x, y))) > 24) ++changed;
        if (wallpaper) {
            EXPECT_LT(changed, int(20 * s * s)) << "controls showed on the wallpaper";
        } else {
            EXPECT_GT(changed, int(400 * s * s)) << "the full screen's bar did not show";
        }
        saveSheet(after, QStringLiteral("pointer-%1%2.png").arg(wallpaper ? "wallpaper" : "full-screen").arg(scaleSuffix()));
    }
}

// The deck grabs a layer the page shows alone and then turns it itself from the manifest's angle: the
// grab must show the layer as its image is, not turned to where the song has the arm or a needle now.
TEST_F(ScenePages, ALayerShownAloneStandsAtTheManifestsAngle)
{
    open();
    ASSERT_FALSE(HasFatalFailure());
    for (const auto& [scene, name] : {std::pair("diagram", "arm"), std::pair("plinth", "arm"), std::pair("console", "needle-l")}) {
        SCOPED_TRACE(std::string(scene) + " " + name);
        step(std::string("showing the ") + name + " of " + scene);
        const QJsonArray manifest = draw(scenePayload(scene, deepBlue), scene);
        const qint64 gen = last<SceneMessage::Layers>()->gen;
        const QJsonObject entry = entryNamed(manifest, name);
        ASSERT_FALSE(entry.isEmpty());
        EXPECT_EQ(entry.value("angle").toDouble(0), 0) << "the image is drawn upright";
        const QImage image = imageOfDataUrl(evaluate(*PageCalls::image(gen, name)).text());
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(evaluate(*PageCalls::show(gen, name)).isTrue());
        const QImage shot = shownFrame();
        ASSERT_FALSE(shot.isNull());
        const QJsonArray r = entry.value("rect").toArray();
        const QRect pixels = PageView::devicePixels(QRectF(r[0].toDouble(), r[1].toDouble(), r[2].toDouble(), r[3].toDouble()),
                                                    shot.devicePixelRatio());
        const QImage alone = shot.copy(pixels).scaled(image.size());
        const QPointF moved = coverageCentre(alone) - coverageCentre(image);
        EXPECT_LT(std::hypot(moved.x(), moved.y()), 2 * shot.devicePixelRatio()) << "the grab shows the layer turned";
        saveSheet(alone, QStringLiteral("alone-%1-%2%3.png").arg(scene, name, scaleSuffix()));
    }
}

// The drafting sheet's third callout names the tonearm: its leader ends on the arm whether the arm
// rests or plays across the record.
TEST_F(ScenePages, TheDiagramsTonearmCalloutEndsOnTheArmInEveryPose)
{
    open();
    ASSERT_FALSE(HasFatalFailure());
    for (const bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "playing" : "resting");
        step(playing ? "the arm playing" : "the arm resting");
        // Another song each time, so that the page lays out a new scene.
        FullScreenPayload payload = scenePayload("diagram", deepBlue, playing ? "So What" : "All Blues");
        payload.isPlaying = playing;
        const QJsonArray manifest = draw(payload, "diagram");
        const qint64 gen = last<SceneMessage::Layers>()->gen;
        const QImage paper = imageOfDataUrl(evaluate(*PageCalls::image(gen, "base")).text());
        ASSERT_FALSE(paper.isNull());
        // The arm where it stands now, alone.
        evaluate("document.body.insertAdjacentHTML('beforeend', '<style id=only-arm>.stage canvas:not([data-name=arm]) { visibility: hidden }</style>')");
        const QImage arm = shownFrame();
        evaluate("document.getElementById('only-arm').remove()");
        ASSERT_FALSE(arm.isNull());
        const double s = arm.devicePixelRatio();
        ASSERT_EQ(paper.size(), arm.size());

        // The leader's end is a dot of full ink on the paper, below the arm's pivot, within the arm's reach.
        const QJsonObject entry = entryNamed(manifest, "arm");
        const QPointF pivot(entry.value("pivot").toArray()[0].toDouble(), entry.value("pivot").toArray()[1].toDouble());
        const double D = entryNamed(manifest, "rotor").value("rect").toArray()[2].toDouble();
        int dot = 0, onArm = 0;
        for (int y = int((pivot.y() + D * 0.02) * s); y < int((pivot.y() + D * 0.6) * s); ++y)
            for (int x = int((pivot.x() - D * 0.2) * s); x < int((pivot.x() + D * 0.2) * s); ++x) {
                const QColor c = paper.pixelColor(x, y);
                if (c.red() < 200 || c.green() < 200 || c.blue() < 200) continue;
                ++dot;
                if (qAlpha(arm.pixel(x, y)) > 0) ++onArm;
            }
        EXPECT_GT(dot, 0) << "no leader's end found";
        EXPECT_EQ(onArm, dot) << "the tonearm's callout points beside the arm";
    }
}

namespace {

// Keys over many payloads, at a smaller size: the keys of every size come from the same code.
class SceneKeys : public ScenePages {
protected:
    struct Layer {
        QString key;
        QImage image;
        std::string payload;
    };

    // Draws the payload and takes every layer's pixels as the page hands them to the deck.
    std::vector<std::pair<QString, Layer>> layersOf(const QJsonObject& payload, const std::string& what)
    {
        const QString drawnAs = payload.value("scene").toString();
        const int before = count<SceneMessage::Layers>();
        // A payload that changes only the poses (the arm's place) keeps the generation and its layers.
        const auto* previous = last<SceneMessage::Layers>();
        const std::optional<qint64> previousGen = previous ? std::optional(previous->gen) : std::nullopt;
        const QString probe = previous && previous->manifest
                                  ? QJsonDocument::fromJson(previous->manifest->toUtf8()).array().first().toObject().value("name").toString()
                                  : QString();
        evaluate("0; Rudodor.update(" + QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact)) + ")");
        if (!waitFor("the drawing of " + what, [&] { return evaluate("Rudodor.drawn()").text() == std::optional(drawnAs); })) return {};
        if (!waitFor("the layers of " + what, [&] {
                return count<SceneMessage::Layers>() > before ||
                       (previousGen && !evaluate(*PageCalls::image(*previousGen, probe)).text().value_or(QString()).isEmpty());
            }))
            return {};
        const auto* layers = last<SceneMessage::Layers>();
        std::vector<std::pair<QString, Layer>> out;
        if (!layers || !layers->manifest) return out;
        const QJsonArray manifest = QJsonDocument::fromJson(layers->manifest->toUtf8()).array();
        for (const auto& e : manifest) {
            const QJsonObject entry = e.toObject();
            const QString name = entry.value("name").toString();
            const QImage image = imageOfDataUrl(evaluate(*PageCalls::image(layers->gen, name)).text());
            EXPECT_FALSE(image.isNull()) << what << " " << name.toStdString();
            out.push_back({name, Layer{entry.value("key").toString(), image, what}});
        }
        return out;
    }

    // The pixels that differ by more than a trace in any channel, alpha included.
    static int differingPixels(const QImage& a, const QImage& b)
    {
        if (a.size() != b.size()) return a.width() * a.height() + 1;
        const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
        int n = 0;
        for (int r = 0; r < x.height(); ++r) {
            const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(r));
            const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(r));
            for (int c = 0; c < x.width(); ++c)
                if (std::abs(qRed(p[c]) - qRed(q[c])) > 2 || std::abs(qGreen(p[c]) - qGreen(q[c])) > 2 ||
                    std::abs(qBlue(p[c]) - qBlue(q[c])) > 2 || std::abs(qAlpha(p[c]) - qAlpha(q[c])) > 2)
                    ++n;
        }
        return n;
    }
};

QJsonObject payloadJson(const FullScreenPayload& payload) { return QJsonDocument::fromJson(*payload.encoded()).object(); }

}  // namespace

// The deck and the surface cache hand back an image they hold for a layer's name and key instead of
// asking the page again: two drawings whose layers share a name and a key must share their pixels.
TEST_F(SceneKeys, EveryLayerThatKeepsItsKeyKeepsItsPixelsAcrossSongsCoversAndPlayStates)
{
    open(QSize(720, 450));
    ASSERT_FALSE(HasFatalFailure());

    using Change = std::function<void(QJsonObject&)>;
    const std::vector<std::pair<std::string, Change>> payloads = {
        {"the deep cover", [](QJsonObject&) {}},
        {"no cover", [](QJsonObject& p) { p.remove("artwork"); p.remove("artworkID"); }},
        {"another cover in the same colours", [](QJsonObject& p) {
             p.insert("artwork", coverDataUrl(paleSand));
             p.insert("artworkID", "another-cover");
         }},
        {"the pale colours and cover", [](QJsonObject& p) {
             p = payloadJson(scenePayload(p.value("scene").toString(), paleSand));
         }},
        {"another song", [](QJsonObject& p) {
             p.insert("title", "Flamenco Sketches");
             p.insert("trackNumber", 5);
         }},
        {"paused", [](QJsonObject& p) { p.insert("isPlaying", false); }},
        {"near the end", [](QJsonObject& p) { p.insert("position", 330); }},
        {"nothing playing", [](QJsonObject& p) {
             p = payloadJson(FullScreenPayload());
             p.insert("nothingPlaying", true);
         }},
        {"insets", [](QJsonObject& p) { p.insert("insets", QJsonObject{{"top", 30.0}, {"right", 0.0}, {"bottom", 60.0}, {"left", 0.0}}); }},
    };
    struct Scene {
        const char* id;
        const char* custom;  // for the looks, their custom settings
    };
    const std::vector<Scene> scenes = {
        {"colorfield", nullptr}, {"colorwhole", nullptr}, {"plinth", nullptr}, {"liner", nullptr}, {"afterhours", nullptr},
        {"console", nullptr}, {"groove", nullptr}, {"diagram", nullptr}, {"window-morning", nullptr}, {"window-night", nullptr},
        {"lamplight-walnut", "{}"}, {"lamplight-leather", "{}"}, {"picture-mat", "{}"},
        {"lamplight-oak", R"({"pad": "dyedfelt", "padColor": "album", "dodaz": "album", "recordStyle": "picture"})"},
    };
    for (const Scene& scene : scenes) {
        step(scene.id);
        std::map<std::pair<QString, QString>, Layer> seen;  // by name and key
        for (const auto& [what, change] : payloads) {
            QJsonObject p = payloadJson(scenePayload(scene.id, deepBlue));
            change(p);
            p.insert("scene", scene.id);
            if (scene.custom) p.insert("custom", QJsonDocument::fromJson(scene.custom).object());
            const std::string label = std::string(scene.id) + ", " + what;
            const auto layers = layersOf(p, label);
            ASSERT_FALSE(layers.empty()) << label;
            for (const auto& [name, layer] : layers) {
                const auto [it, first] = seen.try_emplace({name, layer.key}, layer);
                if (first) continue;
                EXPECT_EQ(differingPixels(it->second.image, layer.image), 0)
                    << scene.id << ": the " << name.toStdString() << " layer keeps its key " << layer.key.toStdString()
                    << " from " << it->second.payload << " to " << what << " but its pixels change";
            }
        }
    }
}

#include "FullScreenWebView.h"
#include "Logger.h"
#include "PageCalls.h"
#include "PageTestHost.h"
#include "TestSupport.h"
#include "WebEngineTestSetup.h"
#include "WebPageView.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

namespace {

using Message = FullScreenWebView::Message;

QString readData(const QString& name)
{
    QFile file(QStringLiteral(ORVO_TEST_DATA_DIR "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(file.readAll());
}

// A song with colours and a small cover, as a host would send it.
FullScreenPayload songPayload(const QString& artworkID = "cover-1")
{
    FullScreenPayload p;
    p.title = "Blue in Green";
    p.artist = "The Quartet";
    p.nothingPlaying = false;
    p.isPlaying = true;
    p.position = 30;
    p.duration = 300;
    p.positionAt = QDateTime::currentSecsSinceEpoch();
    p.colors = {"#1d3b6e", "#c8a25a", "#e0d6c2"};
    QImage cover(16, 16, QImage::Format_RGB32);
    cover.fill(QColor(200, 40, 40));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    cover.save(&buffer, "PNG");
    p.artwork = "data:image/png;base64," + QString::fromLatin1(png.toBase64());
    p.artworkID = artworkID;
    return p;
}

// The real page inside the native host.
class TurntablePage : public PageTestHost {
protected:
    // Sends the payload and waits for the scene it makes.
    Message::Layers sendAndWaitForLayers(const FullScreenPayload& payload)
    {
        const int before = count<Message::Layers>();
        web->evaluate(*PageCalls::update(PageCalls::noDeck(), payload));
        waitFor("the scene's layers", [&] { return count<Message::Layers>() > before; });
        return last<Message::Layers>() ? *last<Message::Layers>() : Message::Layers{};
    }

};

QImage decodeDataUrl(const QString& url)
{
    const qsizetype comma = url.indexOf(',');
    if (!url.startsWith("data:image/png;base64,") || comma < 0) return {};
    return QImage::fromData(QByteArray::fromBase64(url.mid(comma + 1).toLatin1()), "PNG");
}

}  // namespace

TEST_F(TurntablePage, AnswersTheProbeAndDescribesItsSceneToTheDeck)
{
    open();
    EXPECT_TRUE(evaluate(PageCalls::probe()).isTrue());
    const auto layers = sendAndWaitForLayers(songPayload());
    EXPECT_GT(layers.gen, 0);
    EXPECT_EQ(layers.id, std::optional<QString>("cover-1"));
    ASSERT_TRUE(layers.manifest.has_value());

    // The manifest passes the deck's reading, which agrees with every case of the shared table.
    evaluate(readData("manifest-check.js"));
    const QJsonArray table = QJsonDocument::fromJson(readData("layer-manifests.json").toUtf8()).array();
    ASSERT_FALSE(table.isEmpty());
    for (const auto& row : table) {
        const QJsonObject c = row.toObject();
        const ScriptAnswer verdict = evaluate("checkManifest(" + QString::fromUtf8(QJsonDocument(QJsonArray{c.value("manifest")}).toJson(QJsonDocument::Compact)) + "[0])");
        EXPECT_EQ(verdict.value, QVariant(c.value("valid").toBool())) << c.value("case").toString().toStdString();
    }
    const QString literal = QString::fromUtf8(QJsonDocument(QJsonArray{*layers.manifest}).toJson(QJsonDocument::Compact));
    EXPECT_TRUE(evaluate("checkManifest(" + literal + "[0])").isTrue()) << layers.manifest->toStdString();

    const QJsonArray entries = QJsonDocument::fromJson(layers.manifest->toUtf8()).array();
    QStringList names;
    for (const auto& e : entries) {
        const QJsonObject entry = e.toObject();
        names << entry.value("name").toString();
        EXPECT_EQ(entry.value("image"), QJsonValue(true));
        EXPECT_FALSE(entry.value("key").toString().isEmpty());
        const QJsonArray rect = entry.value("rect").toArray();
        EXPECT_GT(rect.at(2).toDouble(), 0);
        EXPECT_GT(rect.at(3).toDouble(), 0);
    }
    EXPECT_EQ(names, QStringList({"base", "surface", "rotor", "label", "sheen", "arm"}));
    const QJsonObject arm = entries.last().toObject();
    EXPECT_EQ(arm.value("pivot").toArray().size(), 2);
    EXPECT_EQ(arm.value("angles").toArray().size(), 2);
    EXPECT_LT(arm.value("angles").toArray().at(0).toDouble(), arm.value("angles").toArray().at(1).toDouble());
    EXPECT_EQ(arm.value("base").isUndefined(), true);
    // The base fills the page.
    EXPECT_EQ(entries.first().toObject().value("rect").toArray(), QJsonArray({0, 0, 640, 400}));

    // Until the deck takes over, the page shows the scene itself: the cover on the record's label.
    const QImage shot = shownFrame();
    ASSERT_FALSE(shot.isNull());
    const QJsonArray label = entries.at(3).toObject().value("rect").toArray();
    const QPointF centre(label.at(0).toDouble() + label.at(2).toDouble() * 0.75, label.at(1).toDouble() + label.at(3).toDouble() / 2);
    const QColor onLabel = shot.pixelColor((centre * shot.devicePixelRatio()).toPoint());
    EXPECT_GT(onLabel.red(), 150);
    EXPECT_LT(onLabel.green(), 80);
    saveSheet(shot, "turntable-page-native.png");
}

TEST_F(TurntablePage, LayerImagesAndShowsAnswerOnlyTheCurrentGeneration)
{
    open();
    const auto layers = sendAndWaitForLayers(songPayload());
    const qint64 gen = layers.gen;

    const auto rotor = evaluate(*PageCalls::image(gen, "rotor")).text();
    ASSERT_TRUE(rotor.has_value());
    const QImage record = decodeDataUrl(*rotor);
    ASSERT_FALSE(record.isNull());
    // A dark disc: opaque in the middle of a groove ring, clear in the corners.
    const QColor groove = record.pixelColor(record.width() / 2, record.height() / 8);
    EXPECT_EQ(groove.alpha(), 255);
    EXPECT_LT(groove.value(), 60);
    EXPECT_EQ(record.pixelColor(1, 1).alpha(), 0);
    // The label shows the red cover.
    const QImage label = decodeDataUrl(*evaluate(*PageCalls::image(gen, "label")).text());
    const QColor middle = label.pixelColor(label.width() / 2 + label.width() / 5, label.height() / 2);
    EXPECT_GT(middle.red(), 150);
    EXPECT_LT(middle.green(), 80);

    EXPECT_EQ(evaluate(*PageCalls::image(gen - 1, "rotor")).text(), std::optional<QString>(""));
    EXPECT_EQ(evaluate(*PageCalls::image(gen, "missing")).text(), std::optional<QString>(""));
    EXPECT_EQ(evaluate(*PageCalls::show(gen - 1, "rotor")).value, QVariant(false));
    EXPECT_EQ(evaluate(PageCalls::handOver(PageCalls::held({}), gen + 1)).value, QVariant(false));
    EXPECT_TRUE(evaluate(*PageCalls::show(gen, "label")).isTrue());
    EXPECT_EQ(evaluate("[...document.querySelectorAll('.stage canvas')].filter((c) => getComputedStyle(c).visibility == 'visible').map((c) => c.dataset.name).join()").text(),
              std::optional<QString>("label"));

    // A new song is a new generation: the old one's calls are stale.
    const auto next = sendAndWaitForLayers(songPayload("cover-2"));
    EXPECT_GT(next.gen, gen);
    EXPECT_EQ(evaluate(*PageCalls::image(gen, "rotor")).text(), std::optional<QString>(""));
    // A change of play state alone keeps the scene and its generation.
    FullScreenPayload paused = songPayload("cover-2");
    paused.isPlaying = false;
    evaluate(*PageCalls::update(PageCalls::noDeck(), paused));
    EXPECT_TRUE(evaluate(*PageCalls::show(next.gen, "rotor")).isTrue());
}

TEST_F(TurntablePage, AfterTheHandOverThePageIsStillAndClear)
{
    open();
    const auto layers = sendAndWaitForLayers(songPayload());
    // While the deck takes the scene over, the page already stands still.
    EXPECT_EQ(evaluate("document.getAnimations().length").value, QVariant(0));
    EXPECT_TRUE(evaluate(PageCalls::handOver(PageCalls::held({"rotor:none"}), layers.gen)).isTrue());
    EXPECT_EQ(evaluate("document.getAnimations().filter((a) => a.playState == 'running').length").value, QVariant(0));
    const QImage image = shownFrame();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 0);
    // When the deck gives up, the page shows the scene again and turns the record itself.
    evaluate(PageCalls::fallBack());
    EXPECT_TRUE(evaluate("document.querySelector('canvas[data-name=rotor]').classList.contains('spinning')").isTrue());
    const ScriptAnswer finished = evaluate(PageCalls::finishAnimations());
    EXPECT_FALSE(finished.isError()) << finished.error.toStdString();
    // No more manifests after the fallback. The page posts in order: a manifest of the new drawing
    // would come before the parts asked for once it is drawn.
    const int before = count<Message::Layers>();
    evaluate(*PageCalls::update(PageCalls::noDeck(), songPayload("cover-3")));
    ASSERT_TRUE(waitFor("the new song drawn", [&] { return evaluate("Rudodor.drawn()").text().value_or("") == "colorfield"; }));
    evaluate(PageCalls::reportParts());
    ASSERT_TRUE(waitFor("the parts' message", [&] { return count<Message::Parts>() == 1; }));
    EXPECT_EQ(count<Message::Layers>(), before);
}

TEST_F(TurntablePage, BarCommandsEscapeAndPartsReachTheHost)
{
    open();
    sendAndWaitForLayers(songPayload());
    EXPECT_TRUE(evaluate("document.getElementById('bar').classList.contains('playing')").isTrue());
    evaluate("document.querySelector('#bar [data-command=next]').click();"
             "document.querySelector('#bar [data-command=playPause]').click()");
    ASSERT_TRUE(waitFor("two commands", [&] { return count<Message::Command>() == 2; }));
    std::vector<PlaybackCommand> commands;
    for (const Message& m : messages)
        if (const auto* c = std::get_if<Message::Command>(&m.value)) commands.push_back(c->command);
    EXPECT_EQ(commands, (std::vector<PlaybackCommand>{PlaybackCommand::next(), PlaybackCommand::playPause()}));

    evaluate(PageCalls::reportParts());
    ASSERT_TRUE(waitFor("the parts' message", [&] { return count<Message::Parts>() == 1; }));
    const WallpaperParts& parts = last<Message::Parts>()->parts;
    EXPECT_EQ(parts.width, 640);
    EXPECT_EQ(parts.hitTest(QPointF(5, 5)), WallpaperParts::Part::background);

    const qsizetype errorsBefore = Logger::recentLines(2000).filter("Full-screen page: TypeError").size();
    // An error in the page's own document (an inline handler), not in a host's evaluation: the page
    // reports it to the host, and the engine writes it to the console.
    expectPageError("thrown by the test");
    evaluate("document.body.setAttribute('onclick', \"throw new TypeError('thrown by the test')\");"
             " setTimeout(() => document.body.click(), 0)");
    EXPECT_TRUE(waitFor("the error in the log", [&] { return Logger::recentLines(2000).filter("Full-screen page: TypeError").size() > errorsBefore; }));
    EXPECT_TRUE(waitFor("the error on the console", [&] { return !pageErrors().empty(); }));

    EXPECT_TRUE(evaluate(PageCalls::escape()).isTrue());
    EXPECT_TRUE(waitFor("the exit message", [&] { return count<Message::Exit>() == 1; }));
}

// The host hears when the bar comes up and, once it has faded, when it has gone; a bar the pointer
// rests on stays.
TEST_F(TurntablePage, TheBarTellsTheHostWhenItComesUpAndWhenItHasGone)
{
    open();
    sendAndWaitForLayers(songPayload());
    EXPECT_EQ(count<Message::Controls>(), 0) << "the bar starts down and says nothing";
    evaluate("document.dispatchEvent(new MouseEvent('mousemove'))");
    ASSERT_TRUE(waitFor("the bar up", [&] { return count<Message::Controls>() == 1; }));
    EXPECT_TRUE(last<Message::Controls>()->shown);
    evaluate("document.dispatchEvent(new MouseEvent('mousemove'))");
    ASSERT_TRUE(waitFor("the bar gone", [&] { return count<Message::Controls>() == 2; }));
    EXPECT_FALSE(last<Message::Controls>()->shown) << "told once each way";
    EXPECT_FALSE(evaluate("document.getElementById('bar').classList.contains('shown')").isTrue());
    EXPECT_EQ(evaluate("getComputedStyle(document.getElementById('bar')).opacity").value.toString(), "0") << "told once it has faded";
}

// A preview as the gallery makes it: no native host, the scene asked for in the address.
class TurntablePreview : public PageTestHost {
protected:
    std::unique_ptr<WebPageView> preview;
};

TEST_F(TurntablePreview, DrawsTheAskedSceneAndTellsWhenItIsDrawn)
{
    step("the preview");
    const auto pageFile = FullScreenWebView::pageFile();
    ASSERT_TRUE(pageFile.has_value());
    preview = std::make_unique<WebPageView>(PageConfiguration{});
    listen(*preview);
    web = preview.get();
    web->renderOffScreen(QSize(356, 200));
    QUrl url = QUrl::fromLocalFile(*pageFile);
    url.setFragment("demo&w=356&h=200&scale=1.0&scene=colorfield");
    web->load(url);
    ASSERT_TRUE(waitFor("the page ready", [&] { return evaluate(PageCalls::previewReady()).isTrue(); }));
    evaluate(*PageCalls::previewRender(std::nullopt, std::nullopt, "colorfield"));
    ASSERT_TRUE(waitFor("the scene drawn", [&] { return evaluate(*PageCalls::previewDrawn("colorfield")).isTrue(); }));

    // A new cover takes a moment to decode: until it is drawn, the scene does not count as drawn.
    const FullScreenPayload next = songPayload("cover-9");
    const QString json = QString::fromUtf8(*next.encoded());
    EXPECT_EQ(evaluate("Rudodor.update(" + json + "); Rudodor.drawn()").text(), std::optional<QString>(""));
    EXPECT_TRUE(waitFor("the new song drawn", [&] { return evaluate(*PageCalls::previewDrawn("colorfield")).isTrue(); }));

    const ScriptAnswer finished = evaluate(PageCalls::finishAnimations());
    EXPECT_FALSE(finished.isError()) << finished.error.toStdString();
    // No bar in a preview.
    EXPECT_EQ(evaluate("getComputedStyle(document.getElementById('bar')).display").text(), std::optional<QString>("none"));

    // What shows is the new song: its red cover on the record's label, in the middle of the record.
    const QImage shot = shownFrame();
    ASSERT_FALSE(shot.isNull());
    const QColor label = shot.pixelColor(int(shot.width() * 0.44) + shot.width() / 40, shot.height() / 2);
    EXPECT_GT(label.red(), 150);
    EXPECT_LT(label.green(), 80);
    saveSheet(shot, "turntable-page-colorfield.png");
    // Reduced to 8 × 8, the drawing is opaque throughout and far from one flat colour: a dark record
    // in the middle of a lighter field.
    const QImage small = shot.scaled(8, 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
    int darkest = 255, lightest = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const QColor c = small.pixelColor(x, y);
            EXPECT_EQ(c.alpha(), 255);
            darkest = std::min(darkest, c.value());
            lightest = std::max(lightest, c.value());
        }
    EXPECT_GT(lightest - darkest, 60);
    int darkestInMiddle = 255;
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x) darkestInMiddle = std::min(darkestInMiddle, small.pixelColor(x, y).value());
    EXPECT_LT(darkestInMiddle, 50);
    EXPECT_GT(small.pixelColor(7, 0).value(), darkestInMiddle + 30);
}

#include "DeckLayers.h"
#include "DeckTestImages.h"
#include "FullScreenDeck.h"
#include "ScriptedPageView.h"
#include "SurfaceCache.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>

#include "LayerRenderer.h"

namespace {

// Builds a manifest whose entries all come as images of twice their size in points (entries of one
// name share a size), and shows it.
struct Built {
    FullScreenDeck deck;
    ScriptedPageView page;
    QStringList savedKeys = std::exchange(SurfaceCache::keptKeys(), {});
    explicit Built(const QString& manifest, bool clear = false)
    {
        FullScreenDeck::keptRotors().clear();
        deck.isClear = clear;
        deck.widget()->resize(400, 300);
        const auto entries = FullScreenDeck::readManifest(manifest.toUtf8());
        EXPECT_TRUE(entries.has_value());
        std::map<QString, QSizeF> sizes;
        for (const auto& e : entries.value_or(std::vector<FullScreenDeck::Layer>{})) sizes[e.name] = {e.rect[2], e.rect[3]};
        page.answerOthers([sizes](const QString& s) -> std::optional<ScriptAnswer> {
            if (s.endsWith("'live')")) return ScriptAnswer::of(true);
            const qsizetype quote = s.indexOf('\'');
            const QString name = s.mid(quote + 1, s.lastIndexOf('\'') - quote - 1);
            const QSizeF pt = sizes.at(name);
            return ScriptAnswer::of(pngDataURL(name == "base" ? QColor(40, 80, 120) : QColor(Qt::white), (pt * 2).toSize()));
        });
        deck.capture(1, manifest, std::nullopt, page);
        EXPECT_TRUE(testsupport::waitUntil([&] { return !deck.capturing; }, 5000));
    }
    ~Built() { SurfaceCache::keptKeys() = savedKeys; }
    const FullScreenDeck::Stack& stack() const { return *deck.shown; }
    layers::Layer& root() const { return *deck.shown->layer; }
};

}  // namespace

TEST(LayerConstruction, RolesPlaceEachEntryInTheTree)
{
    Built b(R"([
      {"name":"label","rect":[0,0,20,20],"image":true},
      {"name":"rotor","rect":[100,50,200,200],"image":true,"key":"rec"},
      {"name":"label","rect":[180,130,40,40],"image":true,"pause":[1,0,0.5]},
      {"name":"arm","rect":[300,20,40,200],"image":true,"pivot":[320,40],"angle":10,"down":[2,3,4]},
      {"name":"lamp","rect":[10,10,20,20],"image":true,"when":"playing","blend":"screen","alpha":0.5}
    ])");
    ASSERT_TRUE(b.deck.shown);
    const auto& s = b.stack();
    // The first label stands alone; the second turns inside the record at the same place on screen.
    ASSERT_EQ(b.root().sublayers().size(), 4u);
    EXPECT_EQ(b.root().sublayers()[0]->name, "label");
    ASSERT_TRUE(s.rotor);
    ASSERT_EQ(s.rotor->sublayers().size(), 1u);
    EXPECT_EQ(deck::frameOf(*s.rotor->sublayers()[0]), QRectF(80, 80, 40, 40));
    EXPECT_TRUE(s.poses.empty()) << "a label inside the record takes no pose";
    ASSERT_EQ(s.spinners.size(), 1u);
    EXPECT_EQ(s.spinners[0].first, s.rotor);
    ASSERT_TRUE(s.record);
    EXPECT_EQ(s.record->key, "rec");
    EXPECT_EQ(s.images.count("label"), 1u);
    EXPECT_NE(s.images.at("label"), s.rotor->sublayers()[0]);

    // The arm turns about its pivot: the box stands on it, the shadows lie beneath the arm.
    ASSERT_TRUE(s.arm);
    EXPECT_EQ(s.arm->box->position(), QPointF(320, 40));
    EXPECT_EQ(s.arm->box->sublayers(), (std::vector<layers::Layer::Ptr>{s.arm->down, s.arm->up, s.arm->body}));
    EXPECT_EQ(s.arm->body->anchorPoint(), QPointF(0.5, 0.1));
    EXPECT_FALSE(s.arm->down->contents().isNull());
    EXPECT_EQ(s.arm->down->position(), s.arm->body->position() + QPointF(2, 3));
    // A shadow of 4 points at 2 pixels a point reaches 24 pixels past the arm every way.
    EXPECT_EQ(s.arm->down->contents().size(), QSize(80 + 48, 400 + 48));
    EXPECT_EQ(s.arm->down->bounds().size(), QSizeF(40 + 24, 200 + 24));
    EXPECT_TRUE(s.arm->up->contents().isNull()) << "no numbers for the raised arm";

    ASSERT_EQ(s.lit.size(), 1u);
    EXPECT_EQ(s.lit[0]->compositingFilter(), layers::CompositingFilter::screen);
    EXPECT_FLOAT_EQ(float(s.lit[0]->opacity()), 0) << "not playing: the lamp is out";
    EXPECT_EQ(b.root().sublayers()[3], s.lit[0]);
}

TEST(LayerConstruction, WrappersNeedlesDriftPlaneAndMatrixGroups)
{
    Built b(R"([
      {"name":"meter","rect":[10,10,20,40],"image":true,"pivot":[20,45],"clip":[0,0,50,50],
       "keys":{"loop":2,"angles":[-10,10]},"shadow":{"at":[1,2],"blur":1,"color":[0,0,0,0.5]},"drift":{"loop":3,"specks":[]}},
      {"name":"dust","rect":[0,0,4,4],"image":true,"drift":{"loop":5,"specks":[{"size":3,"path":[10,20,30],"alpha":[0.2,0.8]},
       {"size":3,"path":[1],"alpha":[1]}]},"plane":{"at":[0,0],"scale":[1,1],"spindle":[0,0],"bands":[]}},
      {"name":"glints","rect":[0,0,4,4],"image":true,"plane":{"at":[200,150],"scale":[1,0.5],"spindle":[5,6],
       "bands":[{"rect":[100,100,200,100],"specks":[[1,2,0.5,4,4,1,2,2,0.3],[1,2]]},{"rect":[1,2,3],"specks":[]}],
       "slide":{"from":0.1,"until":0.9,"by":[10,0]}}},
      {"name":"sleeve","rect":[50,50,100,100],"image":true,"wobble":3,"slide":{"from":0,"until":1,"k":[0,0,0,0,0,0,0,0,0]}},
      {"name":"a","rect":[0,0,10,10],"image":true,"matrix":[1,0,0,0,0,1,0,0,0,0,1,0,5,6,0,1]},
      {"name":"b","rect":[0,0,10,10],"image":true},
      {"name":"c","rect":[0,0,10,10],"image":true,"matrix":[1,0,0,0,0,1,0,0,0,0,1,0,5,6,0,1]},
      {"name":"d","rect":[0,0,10,10],"image":true,"matrix":[1,0,0,0,0,1,0,0,0,0,1,0,5,6.000001,0,1]}
    ])");
    ASSERT_TRUE(b.deck.shown);
    const auto& s = b.stack();
    // A needle wins over drift; its shadow turns with it beneath it.
    ASSERT_EQ(s.needles.size(), 1u);
    ASSERT_EQ(s.needles[0].turning.size(), 2u);
    const auto& clip = *b.root().sublayers()[0];
    EXPECT_TRUE(clip.masksToBounds());
    EXPECT_EQ(clip.sublayers()[1], s.needles[0].turning[0]);
    EXPECT_EQ(clip.sublayers()[0], s.needles[0].turning[1]);
    EXPECT_EQ(s.needles[0].turning[0]->position(), QPointF(20, 45)) << "the needle turns about its pivot";
    EXPECT_FLOAT_EQ(float(s.needles[0].turning[1]->opacity()), 0.5f);

    // Drift wins over plane; a speck with one point loops on it, one without a point is skipped.
    const auto& drift = *b.root().sublayers()[1];
    ASSERT_EQ(drift.sublayers().size(), 1u);
    EXPECT_EQ(drift.sublayers()[0]->position(), QPointF(10, 20));
    ASSERT_EQ(s.loops.size(), 2u);
    EXPECT_EQ(s.loops[0].animation.values, (std::vector<std::vector<double>>{{10, 20}, {10, 20}}));
    EXPECT_EQ(s.loops[1].animation.values, (std::vector<std::vector<double>>{{0.2}, {0.8}, {0.2}}));
    EXPECT_EQ(s.loops[1].animation.duration, 5);
    EXPECT_TRUE(s.loops[1].animation.repeatsForever);
    EXPECT_TRUE(s.loops[0].layer->animationKeys().empty()) << "prepared, not yet running";

    // The plane: one band (the other has three numbers), one speck of nine numbers with two poses.
    const auto& plane = *b.root().sublayers()[2];
    ASSERT_EQ(plane.sublayers().size(), 1u);
    const auto& band = *plane.sublayers()[0];
    EXPECT_EQ(deck::frameOf(band), QRectF(100, 100, 200, 100));
    const auto& scale = *band.sublayers()[0];
    EXPECT_EQ(scale.position(), QPointF(100, 50));
    const auto& spinLayer = scale.sublayers()[0];
    EXPECT_EQ(spinLayer->sublayers().size(), 1u);
    ASSERT_EQ(s.poses.size(), 2u);
    EXPECT_EQ(s.poses[0].key, "bounds");
    EXPECT_EQ(s.poses[0].paused, (std::vector<double>{0, 0, 2, 2}));

    // The wobble: outer turns with the record, inner against it.
    ASSERT_EQ(s.spinners.size(), 3u);
    EXPECT_EQ(s.spinners[0].first, spinLayer);
    EXPECT_EQ(s.spinners[1].second, 1.0);
    EXPECT_EQ(s.spinners[2].second, -1.0);
    ASSERT_EQ(s.slides.size(), 2u);
    EXPECT_EQ(s.slides[0].value(0.6), (std::vector<double>{10, -6})) << "the spindle moves by 10 × (0.6 − 0.1)";
    EXPECT_EQ(s.slides[1].key, "transform");

    // Equal matrices share a group; one number apart makes another; both sit where their first came.
    const auto& subs = b.root().sublayers();
    ASSERT_EQ(subs.size(), 7u);
    EXPECT_EQ(subs[4]->sublayers().size(), 2u);
    EXPECT_EQ(subs[5]->name, "b");
    EXPECT_EQ(subs[6]->sublayers().size(), 1u);
    EXPECT_EQ(subs[4]->transform().map(QPointF(0, 0)), QPointF(5, 6));
    EXPECT_TRUE(s.still.layers.empty());
}

TEST(LayerConstruction, StillRecordsTheSurfaceAndWhatIsBlendedOntoIt)
{
    Built b(R"([
      {"name":"shade","rect":[0,0,10,10],"image":true,"key":"x","blend":"multiply"},
      {"name":"surface","rect":[0,0,400,300],"image":true,"key":"s"},
      {"name":"shade","rect":[0,0,10,10],"image":true,"key":"m","blend":"multiply"},
      {"name":"glow","rect":[0,0,10,10],"image":true,"key":"g","blend":"screen"},
      {"name":"lamp","rect":[0,0,10,10],"image":true,"key":"l"},
      {"name":"spot","rect":[0,0,10,10],"image":true,"key":"p","blend":"screen","when":"playing"},
      {"name":"surface","rect":[0,0,400,300],"image":true,"key":"w","wobble":2},
      {"name":"surface","rect":[0,0,400,300],"image":true}
    ])");
    ASSERT_TRUE(b.deck.shown);
    const auto& still = b.stack().still;
    EXPECT_EQ(still.key, "smg");
    ASSERT_EQ(still.layers.size(), 3u);
    EXPECT_EQ(still.layers[1].blend, QString("multiply"));
    EXPECT_EQ(still.size, QSizeF(400, 300));
    EXPECT_EQ(still.layers[0].image.size(), QSize(800, 600));
    const auto flat = FullScreenDeck::flatten(still.layers, still.size.width(), still.size.height());
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->size(), QSize(800, 600));
    // The surface handed over with its key went to the disk cache; leave the cache as it was.
    EXPECT_TRUE(testsupport::waitUntil([] { return SurfaceCache::keptKeys().contains("s"); }));
    SurfaceCache::save({});
    QDir(SurfaceCache::folder()).removeRecursively();
}

TEST(LayerConstruction, BaseLearnsTheDecksColourUnlessClear)
{
    UserDefaults::standard().set(QVariant(), "fullScreenBaseColor");
    {
        Built clear(R"([{"name":"base","rect":[0,0,400,300],"image":true}])", true);
        testsupport::waitUntil([] { return false; }, 200);
        EXPECT_FALSE(UserDefaults::standard().arrayForKey("fullScreenBaseColor"));
    }
    Built b(R"([{"name":"base","rect":[0,0,400,300],"image":true}])");
    ASSERT_TRUE(testsupport::waitUntil([&] { return b.deck.viewLayer()->backgroundColor() != QColor(Qt::black); }));
    const QColor c = b.deck.viewLayer()->backgroundColor();
    EXPECT_NEAR(c.red(), 40, 2);
    EXPECT_NEAR(c.green(), 80, 2);
    EXPECT_NEAR(c.blue(), 120, 2);
    UserDefaults::standard().set(QVariant(), "fullScreenBaseColor");
}

TEST(LayerConstruction, PageMatrixAndSlideMaps)
{
    // A row-vector matrix with a translation in its last row moves points by it.
    const QMatrix4x4 m = FullScreenDeck::pageTransform({2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1});
    EXPECT_EQ(m.map(QPointF(1, 1)), QPointF(7, 7));
    // The slide's projective map at t = v − from: x' = ((1 + k0 t) x + k1 t y + k2 t) / (k6 t x + k7 t y + 1 + k8 t).
    const std::vector<double> k = {1, 0, 10, 0, 0, 0, 0, 0, 1};
    const QMatrix4x4 t = FullScreenDeck::slideTransform(k, 0.2, 0.7);
    const QPointF p = t.map(QPointF(2, 4));
    EXPECT_NEAR(p.x(), (1.5 * 2 + 5) / 1.5, 1e-5);
    EXPECT_NEAR(p.y(), 4 / 1.5, 1e-5);
    EXPECT_EQ(FullScreenDeck::slideTransform(k, 0.3, 0.3), QMatrix4x4());
}

TEST(LayerConstruction, BlurIsBakedIntoTheLayerImage)
{
    FullScreenDeck deck;
    ScriptedPageView page;
    deck.widget()->resize(100, 100);
    QImage halves(40, 40, QImage::Format_ARGB32);
    halves.fill(Qt::black);
    for (int y = 0; y < 40; ++y)
        for (int x = 20; x < 40; ++x) halves.setPixelColor(x, y, Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    halves.save(&buffer, "PNG");
    page.answer("Rudodor.image(1, 'glow')", ScriptAnswer::of("data:image/png;base64," + QString::fromLatin1(png.toBase64())));
    page.answerOthers([](const QString& s) -> std::optional<ScriptAnswer> {
        if (s.endsWith("'live')")) return ScriptAnswer::of(true);
        return std::nullopt;
    });
    // 2 points at 2 pixels a point: a blur of 4 pixels across the edge.
    deck.capture(1, R"([{"name":"glow","rect":[0,0,20,20],"image":true,"blur":2}])", std::nullopt, page);
    ASSERT_TRUE(testsupport::waitUntil([&] { return deck.shown.has_value(); }));
    const QImage& baked = deck.shown->layer->sublayers().at(0)->contents();
    ASSERT_EQ(baked.size(), QSize(40, 40));
    const int nearEdge = baked.pixelColor(18, 20).red(), farLeft = baked.pixelColor(1, 20).red();
    EXPECT_GT(nearEdge, 40) << "softened at the edge";
    EXPECT_LT(farLeft, 5) << "and dark away from it";
}

// The plane's own units and a slide's map run upwards on screen, as the page describes them: drawn
// here, each lands where the page meant it, not mirrored.
TEST(LayerConstruction, PlanesAndSlidesLandWhereThePageMeansThemOnScreen)
{
    Built b(R"([
      {"name":"glints","rect":[0,0,40,4],"image":true,"plane":{"at":[200,150],"scale":[1,1],"spindle":[0,40],
       "bands":[{"rect":[0,0,400,300],"specks":[[0,0,0.5235988,40,4,1,40,4,1]]}],"slide":{"from":0,"until":1,"by":[0,20]}}},
      {"name":"sleeve","rect":[40,150,100,100],"image":true,"wobble":0,"slide":{"from":0,"until":1,"k":[0,0,0,0,-0.5,0,0,0,0]}},
      {"name":"tag","rect":[300,200,50,50],"image":true,"wobble":0,"slide":{"from":0,"until":1,"k":[0,0,0,0,0,30,0,0,0]}}
    ])");
    ASSERT_TRUE(b.deck.shown);
    const auto& s = b.stack();
    ASSERT_EQ(s.slides.size(), 3u);
    auto lit = [](const QImage& shot, QPointF p) { return qAlpha(shot.pixel(p.toPoint())) > 200; };
    struct Spot {
        const char* what;
        QPointF at;
        bool lit;
    };
    auto check = [&](const char* when, const std::vector<Spot>& spots) {
        const QImage shot = layers::LayerRenderer().render(b.root(), QSizeF(400, 300), 1, 0);
        for (const Spot& spot : spots) EXPECT_EQ(lit(shot, spot.at), spot.lit) << when << ": " << spot.what;
    };

    // At the start: the spindle 40 above the plane's origin, the speck turned 30° anticlockwise.
    check("at the start", {
        {"the speck on the spindle", {200, 110}, true},
        {"the spindle mirrored below the origin", {200, 190}, false},
        {"the speck's right end, risen", {200 + 15 * 0.866, 110 - 15 * 0.5}, true},
        {"the speck's right end, mirrored", {200 + 15 * 0.866, 110 + 15 * 0.5}, false},
        {"the sleeve whole", {90, 160}, true},
        {"the tag where its rect is", {325, 240}, true},
    });

    for (const auto& slide : s.slides) slide.layer->setValue(slide.key, slide.value(1));
    // At the end: the spindle moved 20 further up; the sleeve halved towards its bottom edge; the tag 30 up.
    check("at the end", {
        {"the spindle moved up", {200, 90}, true},
        {"the spindle moved down", {200, 130}, false},
        {"the sleeve's lower half", {90, 230}, true},
        {"the sleeve's upper half", {90, 170}, false},
        {"the tag's top, moved up", {325, 175}, true},
        {"the tag's bottom, left behind", {325, 245}, false},
    });
}

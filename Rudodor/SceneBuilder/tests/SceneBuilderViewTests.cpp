// The scene builder as a person uses it: presets and rows clicked, a refused row that cannot be
// picked, the preview following the pointer over a row, the platter rows under "Record Away", and
// "Use Scene". Sheets of the whole sheet with a real deck, at 1× and 2×, go to build/sheets/.

#include "SceneBuilderSheet.h"

#include "../../../Platform/Windows/tests/HostTestSupport.h"
#include "GalleryCells.h"

#include <Presenter.h>
#include <Render.h>
#include <TestSupport.h>
#include <WindowHost.h>

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// A preview whose colour says what it was asked to draw: magenta for Neon, blue for Moonlight.
views::View colourPreview(const RestingScene& scene, PlatterSurface)
{
    // Other lightings end in gray, so a test that expects magenta or blue cannot pass on a preview
    // of the plain scene.
    if (scene.lighting == RestingScene::Lighting::neon) return views::Color::rgb(1, 0, 1);
    if (scene.lighting == RestingScene::Lighting::moonlight) return views::Color::rgb(0, 0, 1);
    return views::Color::gray();
}

// Takes a point in layout units and scales it to pixels by the image's own ratio: (80, 105) on a
// 2× image reads pixel (160, 210). The point must lie inside the image, as QImage gives an invalid
// colour for one outside.
QColor colourAt(const QImage& image, QPointF p)
{
    const double s = image.devicePixelRatio();
    return image.pixelColor(int(p.x() * s), int(p.y() * s));
}

// Holds one open sheet and what its callbacks reported. The callbacks write into the fixture and
// close nothing, so the sheet stays usable after Cancel or "Use Scene" and a test can go on
// clicking.
class SceneBuilderView : public ::testing::Test {
protected:
    // May be called again within a test: the model and the window are replaced, while uses, closed
    // and used carry over from the sheet before.
    void open(RestingDeck deck, RestingScene scene = {})
    {
        model = std::make_shared<SceneBuilderSheet::Model>(
            std::nullopt, deck, QStringLiteral("Walnut Bare"), std::move(scene), PlatterSurface::cork,
            [this](std::optional<RestingScene> s, PlatterSurface) {
                ++uses;
                used = std::move(s);
            },
            [] {});
        host = hosttest::shown(SceneBuilderSheet::content(model, &colourPreview, [this] { ++closed; }), QSize(860, 620));
    }
    // A tag that is not laid out fails the test without stopping it. The point returned then is
    // (-1, -1), outside the window, so a click that follows lands on no row.
    QPointF centre(const QString& tag)
    {
        const auto f = host->layout().frame(tag);
        EXPECT_TRUE(f) << tag.toStdString();
        return f ? f->center() : QPointF(-1, -1);
    }
    // The update comes first, so that both the rendered image and the preview's frame belong to
    // the current scene; a change made just before could otherwise be read from the old layout.
    QColor previewColour()
    {
        host->updateNow();
        return colourAt(host->layout().render(), centre(QStringLiteral("preview")));
    }

    std::shared_ptr<SceneBuilderSheet::Model> model;
    std::unique_ptr<views::WindowHost> host;
    int uses = 0;
    int closed = 0;
    std::optional<RestingScene> used;
};

}  // namespace

TEST_F(SceneBuilderView, PresetsAndRowsChangeTheWorkingScene)
{
    open(RestingDeck::turntable);
    // The two sections must come out equally wide, although their rows hold different texts.
    EXPECT_EQ(host->layout().frame(QStringLiteral("section-Lighting"))->width(), host->layout().frame(QStringLiteral("section-Atmosphere"))->width());
    hosttest::click(*host, centre(QStringLiteral("preset-moonlight")));
    EXPECT_EQ(model->scene(), RestingScene(RestingStyle::moonlight));
    EXPECT_EQ(previewColour(), QColor(0, 0, 255));

    // Leaf shadows need daylight, and Moonlight is night: the row is refused and a click does
    // nothing; so with dust motes, which need Sunday Haze.
    for (const char* refused : {"option-Leaf Shadows", "option-Dust Motes"}) {
        hosttest::click(*host, centre(QString::fromLatin1(refused)));
        // The whole scene is compared, so a refused click that altered some other choice would be
        // caught too.
        EXPECT_EQ(model->scene(), RestingScene(RestingStyle::moonlight)) << refused;
    }
    // A row that is allowed makes the scene the user's own.
    hosttest::click(*host, centre(QStringLiteral("option-Brush Down")));
    EXPECT_EQ(model->scene().onRecord, RestingScene::OnRecord::brush);
    // Moonlight with the brush down is no longer the preset that was clicked, so an entry for a
    // custom scene has appeared. Reset below must take it away again.
    EXPECT_TRUE(host->layout().frame(QStringLiteral("preset-custom")));

    hosttest::click(*host, centre(QStringLiteral("reset")));
    EXPECT_TRUE(model->scene().isPlain());
    EXPECT_FALSE(host->layout().frame(QStringLiteral("preset-custom")));
}

TEST_F(SceneBuilderView, ThePreviewFollowsThePointerOverARow)
{
    open(RestingDeck::turntable, RestingScene(RestingStyle::moonlight));
    EXPECT_EQ(previewColour(), QColor(0, 0, 255));
    // Hovering may change only what is drawn: the preview turns to Neon while the working scene,
    // checked two lines on, is still Moonlight.
    hosttest::hover(*host, centre(QStringLiteral("option-Neon")));
    EXPECT_EQ(previewColour(), QColor(255, 0, 255));
    EXPECT_EQ(model->scene(), RestingScene(RestingStyle::moonlight));
    // Onto a refused row: the preview goes back to the working scene.
    hosttest::hover(*host, centre(QStringLiteral("option-Dust Motes")));
    EXPECT_EQ(previewColour(), QColor(0, 0, 255));
    // Moving on to the presets, off the option rows, must clear the hovered option; otherwise the
    // preview would stay tied to a row the pointer has left.
    hosttest::hover(*host, centre(QStringLiteral("presets")));
    EXPECT_FALSE(model->hovered());
}

TEST_F(SceneBuilderView, RecordAwayBringsThePlatterRowsOnATurntableOnly)
{
    open(RestingDeck::turntable);
    EXPECT_FALSE(host->layout().frame(QStringLiteral("platter")));
    hosttest::click(*host, centre(QStringLiteral("preset-recordAway")));
    host->updateNow();
    EXPECT_TRUE(host->layout().frame(QStringLiteral("platter")));
    EXPECT_TRUE(host->layout().frame(QStringLiteral("photo-slipmat")));
    // The sheet opened with cork, which has no finish to choose. The row comes with machined
    // aluminium, set through the model below, and the layout must be updated before its frame can
    // be asked for.
    EXPECT_FALSE(host->layout().frame(QStringLiteral("finish")));
    model->setPlatter(PlatterSurface::machinedAluminium);
    host->updateNow();
    EXPECT_TRUE(host->layout().frame(QStringLiteral("finish")));

    // The same scene on a cassette deck: the record is away from the start, yet the platter rows
    // stay out and a note takes their place.
    open(RestingDeck::cassette, RestingScene(RestingStyle::recordAway));
    EXPECT_FALSE(host->layout().frame(QStringLiteral("platter")));
    EXPECT_TRUE(host->layout().frame(QStringLiteral("swap-note")));
}

// Both buttons close the sheet, but one alone hands over a scene: Cancel makes closed 1 and leaves
// uses at 0, then "Use Scene" makes them 2 and 1.
TEST_F(SceneBuilderView, UseSceneAndCancel)
{
    open(RestingDeck::turntable);
    hosttest::click(*host, centre(QStringLiteral("cancel")));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(uses, 0);
    hosttest::click(*host, centre(QStringLiteral("preset-neon")));
    hosttest::click(*host, centre(QStringLiteral("use-scene")));
    EXPECT_EQ(uses, 1);
    EXPECT_EQ(used, RestingScene(RestingStyle::neon));
    EXPECT_EQ(closed, 2);
}

// The sheet with a real deck, light and dark, at 1× and 2×, in a few states.
TEST_F(SceneBuilderView, StatesSheet)
{
    // One picture's starting point. The change is run on the model after it is built and before it
    // is drawn, for states that come from picking or hovering and not from the opening scene.
    struct State {
        QString name;
        RestingDeck deck;
        QString themeID;
        RestingScene scene;
        std::function<void(SceneBuilderSheet::Model&)> change;
    };
    // Four choices at once: one lighting, two atmospheres and one thing beside the deck. Sunday
    // Haze is the lighting that lets leaves and motes stand together.
    RestingScene four;
    four.lighting = RestingScene::Lighting::sundayHaze;
    four.atmosphere = {RestingScene::Atmosphere::leaves, RestingScene::Atmosphere::motes};
    four.beside = RestingScene::Beside::coffee;
    const std::vector<State> states{
        {QStringLiteral("turntable-plain"), RestingDeck::turntable, QStringLiteral("walnutBare"), RestingScene(), [](SceneBuilderSheet::Model&) {}},
        {QStringLiteral("turntable-full-note"), RestingDeck::turntable, QStringLiteral("walnutBare"), four,
         [](SceneBuilderSheet::Model& m) {
             // Moonlight is picked over a scene with leaves and motes, two choices that are
             // refused at night, so the picture shows how the sheet deals with the clash. The
             // hover after it adds a row under the pointer.
             m.pick(SceneOption::lighting(RestingScene::Lighting::moonlight));
             m.hover(SceneOption::grade(RestingScene::Grade::stillLife), true);
         }},
        {QStringLiteral("turntable-away"), RestingDeck::turntable, QStringLiteral("walnutBare"), RestingScene(RestingStyle::recordAway),
         [](SceneBuilderSheet::Model& m) { m.setPlatter(PlatterSurface::machinedAluminium); }},
        {QStringLiteral("cassette-away"), RestingDeck::cassette, QStringLiteral("silverClassic"), RestingScene(RestingStyle::dustCover),
         [](SceneBuilderSheet::Model& m) { m.pick(SceneOption::onRecord(RestingScene::OnRecord::away)); }},
    };
    // Two scales, two colour schemes and four states give sixteen pictures.
    for (const double scale : {1.0, 2.0}) {
        for (const auto scheme : {views::ColorScheme::light, views::ColorScheme::dark}) {
            for (const State& s : states) {
                // Each picture gets a model of its own, because the change alters it and would
                // otherwise leak into the next scheme and scale.
                auto m = std::make_shared<SceneBuilderSheet::Model>(std::nullopt, s.deck, QStringLiteral("Silver Classic"), s.scene,
                                                                    PlatterSurface::cork, [](auto, auto) {}, [] {});
                s.change(*m);
                const QString themeID = s.themeID;
                const auto preview = [themeID](const RestingScene& scene, PlatterSurface platter) {
                    GalleryCells::IdleCellInput in;
                    in.selectedID = themeID;
                    in.scene = scene;
                    in.platter = platter;
                    return GalleryCells::idleCellPreview(in);
                };
                // The scheme goes in through the environment, and the background is painted from
                // the palette of that same scheme, so texts and ground match in the saved picture.
                views::Environment env;
                env.set(views::colorScheme, scheme);
                const views::View view =
                    SceneBuilderSheet::content(m, preview).background(views::Color::fromQColor(views::controlPalette(scheme).color(QPalette::Window)));
                const QImage image = views::renderOffscreen(view, QSizeF(860, 620), scale, env);
                // Stops the whole test, since the colour check below cannot read a pixel from a
                // null image.
                ASSERT_FALSE(image.isNull());
                // The preview is drawn where the column starts: not the window colour there.
                const QColor window = views::controlPalette(scheme).color(QPalette::Window);
                // If the preview drew nothing, the background painted above would show through at
                // this point and the two colours would be equal.
                EXPECT_NE(colourAt(image, QPointF(20 + 60, 20 + 85)), window) << s.name.toStdString();
                // The two names fill %1 and %2 in one call and the scale then fills %3, giving for
                // instance "scene-builder-turntable-plain-dark-2x.png".
                EXPECT_TRUE(image.save(testsupport::sheetPath(
                    QStringLiteral("scene-builder-%1-%2-%3x.png")
                        .arg(s.name, scheme == views::ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light"))
                        .arg(scale))));
            }
        }
    }
}

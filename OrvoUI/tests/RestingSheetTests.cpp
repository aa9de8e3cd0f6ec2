// Writes sheets of every lighting preset, atmosphere and prop of the resting scenes over three
// themed decks and the classic deck to the build folder, for people to look at, and checks what the
// lighting does to a light and to a dark deck.

#include "Player/PlayerState.h"
#include "Record/LiveRecord.h"
#include "RecordTestSupport.h"
#include "Resting/RestingEnvironment.h"
#include "Resting/RestingOverlay.h"
#include "Resting/SceneLayers.h"

#include <Views.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>

using namespace views;

namespace {

QImage cover(QColor a, QColor b, QColor c)
{
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient g(0, 0, 200, 200);
    g.setColorAt(0, a);
    g.setColorAt(0.6, b);
    g.setColorAt(1, c);
    p.fillRect(image.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(120, 80), 44, 44);
    return image;
}

struct Case {
    QString name;
    RestingScene scene;
};

std::vector<Case> cases()
{
    using S = RestingScene;
    const auto make = [](auto&& change) {
        S s;
        change(s);
        return s;
    };
    std::vector<Case> out;
    for (const S::Lighting l : json::allCases<S::Lighting>()) {
        if (l == S::Lighting::none) continue;
        out.push_back({QStringLiteral("lighting ") + json::rawValue(l), make([l](S& s) { s.lighting = l; })});
    }
    out.push_back({"leaves", make([](S& s) { s.atmosphere = {S::Atmosphere::leaves}; })});
    out.push_back({"motes under sunday haze", make([](S& s) {
                       s.lighting = S::Lighting::sundayHaze;
                       s.atmosphere = {S::Atmosphere::motes};
                   })});
    out.push_back({"brush", make([](S& s) { s.onRecord = S::OnRecord::brush; })});
    for (const S::Beside b : {S::Beside::headphones, S::Beside::coffee, S::Beside::stack, S::Beside::jacket})
        out.push_back({QStringLiteral("beside ") + json::rawValue(b), make([b](S& s) { s.beside = b; })});
    out.push_back({"dust cover", make([](S& s) { s.hasDustCover = true; })});
    out.push_back({"still life", make([](S& s) { s.grade = S::Grade::stillLife; })});
    out.push_back({"busiest", make([](S& s) {
                       s.lighting = S::Lighting::sundayHaze;
                       s.atmosphere = {S::Atmosphere::leaves};
                       s.onRecord = S::OnRecord::brush;
                       s.beside = S::Beside::headphones;
                       s.hasDustCover = true;
                   })});
    return out;
}

// The deck a scene is staged around until the whole themed deck is drawn: the record on the
// theme's backdrop (the background the scene layers lay behind it), or the cassette's art.
View standInDeck(const std::optional<Theme>& theme, const QImage& artwork, const std::vector<ArtworkColor>& colors)
{
    if (const CassetteLayout* tape = theme ? theme->layout.asCassette() : nullptr) {
        std::vector<View> parts{Image(artwork)
                                    .resizable()
                                    .scaledToFill()
                                    .frame(tape->art.width(), tape->art.height())
                                    .clipShape(RoundedRectangle(tape->artCornerRadius))
                                    .position(tape->art.center())};
        const auto reel = theme->image(QStringLiteral("reel"));
        for (const QPointF& at : tape->reels) {
            const View hub = reel ? View(Image(*reel).resizable()) : View(Circle().fill(Color::white(0.85)));
            parts.push_back(hub.frame(tape->reelSize, tape->reelSize).position(at));
        }
        return ZStack(Alignment::topLeading(), parts).frame(356, 170, Alignment::topLeading());
    }
    const View record = ZStack({View(LiveRecord{RecordFinish::pressing, colors, 0, std::nullopt, 21}),
                                Image(artwork).resizable().scaledToFill().frame(42, 42).clipShape(Circle())})
                            .frame(124, 124)
                            .shadow(Color::black().opacity(0.35), 3, 0, 2)
                            .position(84, 85);
    return ZStack(Alignment::topLeading(), {record}).frame(356, 170, Alignment::topLeading());
}

RestingLayout layoutFor(const std::optional<Theme>& theme)
{
    if (!theme) return RestingLayout::classic();
    if (const auto* tape = theme->layout.asCassette()) return RestingLayout::cassette(*tape);
    return RestingLayout::turntable(RestingLayout::standbyLight(*theme, {}), 21);
}

QImage artwork() { return cover(QColor(222, 96, 52), QColor(242, 190, 84), QColor(38, 64, 150)); }

Environment sheetEnvironment(ColorScheme scheme)
{
    const QImage art = artwork();
    Environment env;
    env.set(colorScheme, scheme);
    env.set(albumGlow, AlbumGlow::fromArtwork([&] {
                           QByteArray bytes;
                           QBuffer buffer(&bytes);
                           buffer.open(QIODevice::WriteOnly);
                           art.save(&buffer, "PNG");
                           return bytes;
                       }()));
    env.set(recentCovers, RecentCovers{{cover(QColor(40, 120, 90), QColor(200, 220, 120), QColor(20, 40, 30)),
                                        cover(QColor(150, 60, 160), QColor(240, 120, 160), QColor(40, 20, 60))}});
    return env;
}

// One scene staged around the deck, on the 356 × 170 canvas.
View sceneCell(const std::optional<Theme>& theme, const RestingScene& scene)
{
    const QImage art = artwork();
    const std::vector<ArtworkColor> colors{{0.87, 0.38, 0.2}, {0.95, 0.75, 0.33}, {0.15, 0.25, 0.59}};
    return sceneLayers(standInDeck(theme, art, colors), scene, theme, art, layoutFor(theme)).frame(356, 170).clipped();
}

using Mean = recordtest::MeanColour;

// The mean colour of a part of the canvas far from the record: beyond every pool of light.
Mean farCorner(const QImage& image)
{
    return recordtest::meanColour(image, [](QPointF p) { return QRectF(250, 130, 40, 30).contains(p); });
}

RestingScene lit(RestingScene::Lighting lighting)
{
    RestingScene s;
    s.lighting = lighting;
    return s;
}

// The cell's deck under the overlay's lighting alone: the whole staged scene also lays the widget's
// background behind a non-plain scene and darkens it by the user's brightness, which a plain scene
// does not, so the lighting is compared on the deck as it stands.
QImage drawLit(const std::optional<Theme>& theme, const RestingScene& scene, ColorScheme scheme)
{
    const QImage art = artwork();
    const std::vector<ArtworkColor> colors{{0.87, 0.38, 0.2}, {0.95, 0.75, 0.33}, {0.15, 0.25, 0.59}};
    const std::optional<Theme::Palette> palette = theme ? std::optional(theme->palette) : std::nullopt;
    const View cell = ZStack(Alignment::topLeading(), {Color::rgb(0.5, 0.5, 0.5), standInDeck(theme, art, colors),
                                                       View(RestingOverlay{scene, palette, art, layoutFor(theme), false})})
                          .frame(356, 170);
    return recordtest::draw(cell, {356, 170}, 1, sheetEnvironment(scheme));
}

// What a person sees of the lighting of a light and of a dark deck: each shade darkens the room by its
// own amount, standby's is warm brown over a light deck and black over a dark one, and the pinspot
// leaves the light deck less dark (0.5) than the dark one (0.62).
void expectLighting(const std::optional<Theme>& theme, ColorScheme scheme, bool isLight)
{
    using L = RestingScene::Lighting;
    const Mean plain = farCorner(drawLit(theme, RestingScene(), scheme));
    const Mean dimmed = farCorner(drawLit(theme, lit(L::dimmed), scheme));
    const Mean low = farCorner(drawLit(theme, lit(L::lightsLow), scheme));
    ASSERT_GT(plain.grey(), 20) << "a room bright enough to see it darken";
    EXPECT_LT(dimmed.grey(), plain.grey() - 2);
    EXPECT_LT(low.grey(), dimmed.grey() - 2) << "lights low is darker than dimmed";

    // A black shade darkens every channel alike and leaves the balance of red over blue as it was; a
    // brown one tips it towards red.
    const Mean standby = farCorner(drawLit(theme, lit(L::standby), scheme));
    const auto warmth = [](const Mean& m) { return (m.red - m.blue) / m.grey(); };
    if (isLight) {
        EXPECT_GT(warmth(standby) - warmth(plain), 0.05) << "standby's shade over a light deck is warm brown";
    } else {
        EXPECT_NEAR(warmth(standby), warmth(plain), 0.02) << "standby's shade over a dark deck is black";
    }

    // Far beyond the pinspot, the room keeps half its light on a light deck, 38 % on a dark one.
    const double kept = farCorner(drawLit(theme, lit(L::pinspot), scheme)).grey() / plain.grey();
    EXPECT_NEAR(kept, isLight ? 0.5 : 0.38, 0.05);
}

void writeSheet(const QString& file, const std::optional<Theme>& theme, ColorScheme scheme)
{
    std::vector<View> rows, row;
    for (const Case& c : cases()) {
        row.push_back(VStack(2, {sceneCell(theme, c.scene), Text(c.name).font(Font::system(10, FontWeight::medium)).foregroundColor(Color::white(0.85))}));
        if (row.size() == 4) {
            rows.push_back(HStack(10, row));
            row.clear();
        }
    }
    if (!row.empty()) rows.push_back(HStack(10, row));
    const View sheet = VStack(HorizontalAlignment::leading(), 10, rows).padding(12).background(Color::rgb(0.12, 0.12, 0.13));
    const QImage image = renderImage(sheet, 2, sheetEnvironment(scheme));
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(recordtest::sheetsDir() + QLatin1Char('/') + file));
}

std::optional<Theme> firstTheme(Theme::Category category, bool lightDeck)
{
    for (const Theme& t : Theme::available()) {
        if (t.category != category) continue;
        if (category == Theme::Category::cassette || (t.palette.text.hsb().brightness < 0.5) == lightDeck) return t;
    }
    return std::nullopt;
}

TEST(RestingSheets, EveryPieceOverThreeThemesAndTheClassicDeck)
{
    const auto wood = firstTheme(Theme::Category::wood, true);
    const auto modern = firstTheme(Theme::Category::modern, false);
    const auto tape = firstTheme(Theme::Category::cassette, true);
    if (!wood || !modern || !tape) GTEST_SKIP() << "the theme artwork is not built";
    writeSheet(QStringLiteral("resting-wood-") + wood->id + QStringLiteral(".png"), wood, ColorScheme::light);
    writeSheet(QStringLiteral("resting-modern-") + modern->id + QStringLiteral(".png"), modern, ColorScheme::dark);
    writeSheet(QStringLiteral("resting-cassette-") + tape->id + QStringLiteral(".png"), tape, ColorScheme::light);
    writeSheet(QStringLiteral("resting-classic-light.png"), std::nullopt, ColorScheme::light);
    writeSheet(QStringLiteral("resting-classic-dark.png"), std::nullopt, ColorScheme::dark);

    // The light or dark deck follows the theme's text colour, and the colour scheme without a theme.
    {
        SCOPED_TRACE("wood, a light deck");
        expectLighting(wood, ColorScheme::dark, true);
    }
    {
        SCOPED_TRACE("modern, a dark deck");
        expectLighting(modern, ColorScheme::light, false);
    }
    {
        SCOPED_TRACE("classic, light scheme");
        expectLighting(std::nullopt, ColorScheme::light, true);
    }
    {
        SCOPED_TRACE("classic, dark scheme");
        expectLighting(std::nullopt, ColorScheme::dark, false);
    }
}

}  // namespace

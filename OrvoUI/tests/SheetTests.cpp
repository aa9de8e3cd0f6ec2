// Writes pictures of records, platters and surfaces to the build folder's sheets for people to look at.
// Nothing is compared against them.

#include "Record/DeckEnvironment.h"
#include "Record/DodazGloss.h"
#include "Record/DodazTint.h"
#include "Record/LiveRecord.h"
#include "Record/RunOutEtching.h"
#include "RecordTestSupport.h"
#include "Surfaces/AlbumSurface.h"
#include "Surfaces/RestingMat.h"

#include <Views.h>

#include <gtest/gtest.h>

#include <QLinearGradient>
#include <QPainter>

using namespace views;

namespace {

QImage syntheticCover(QColor a, QColor b, QColor c)
{
    QImage image(240, 240, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient g(0, 0, 240, 240);
    g.setColorAt(0, a);
    g.setColorAt(0.6, b);
    g.setColorAt(1, c);
    p.fillRect(image.rect(), g);
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(150, 90), 50, 50);
    return image;
}

struct Cover {
    QImage image;
    std::vector<ArtworkColor> colors;
};

Cover warmCover()
{
    return {syntheticCover(QColor(220, 70, 50), QColor(240, 180, 60), QColor(40, 70, 160)),
            {{0.86, 0.27, 0.2}, {0.94, 0.7, 0.24}, {0.16, 0.27, 0.63}}};
}

View caption(const QString& text)
{
    return Text(text).font(Font::system(8, FontWeight::medium)).foregroundColor(Color::white(0.85)).lineLimit(1);
}

PlayerState etchedState(const QString& text, EtchStyle style)
{
    PlayerState s;
    s.isPlaying = true;
    s.etching = text;
    s.etchStyle = style;
    return s;
}

// One record on its mat, as the decks put them together.
View deckCell(const QString& title, RecordFinish finish, std::optional<ClassicLook> look, std::optional<EtchStyle> etch,
              const Environment& env, const Cover& cover)
{
    const double label = 21;
    std::optional<DodazTint> tint;
    if (look) tint = dodazTint(*look, finish, cover.colors, cover.image, WidgetRenderingMode::fullColor);
    std::vector<View> layers{View(RestingMat{})};
    View disc = ZStack({
        finish == RecordFinish::pictureDisc
            ? Image(cover.image).resizable().aspectRatio(std::nullopt, ContentMode::fill).frame(118, 118).clipShape(Circle())
            : View(),
        View(LiveRecord{finish, cover.colors, label + 8, tint, label}),
        finish == RecordFinish::pictureDisc ? View(PictureDiscGrooves{label + 2, 60}) : View(),
        Circle().fill(Color::rgb(0.93, 0.89, 0.8)).frame(2 * label, 2 * label),
        Circle().fill(Color::rgb(0.15, 0.15, 0.15)).frame(3, 3),
        etch ? View(RunOutEtching{etchedState(QStringLiteral("No. 0042 · 12 Mar 2026"), *etch), label, finish == RecordFinish::pictureDisc})
             : View(),
        View(DodazGloss{tint ? tint->gloss : 0.26, label / 62}),
    }).frame(118, 118);
    layers.push_back(disc);
    const View cell = VStack(3, {ZStack(std::move(layers)).frame(132, 132), caption(title)});
    return cell.transformEnvironment([env](const Environment&) { return env; });
}

void write(const View& sheet, QSizeF size, const QString& name)
{
    const QImage image = render(sheet.background(Color::rgb(0.16, 0.16, 0.18)), size, 2);
    ASSERT_FALSE(image.isNull());
    const QString path = recordtest::sheetsDir() + QLatin1Char('/') + name;
    EXPECT_TRUE(image.save(path)) << path.toStdString();
}

Environment deckEnv(PlatterSurface surface, PlatterFinish finish = PlatterFinish::dark,
                    std::optional<QImage> mat = std::nullopt)
{
    Environment env;
    env.set(widgetFamily, WidgetFamily::systemLarge);
    env.set(colorScheme, ColorScheme::dark);
    env.set(platterSurface, surface);
    LastPlayedOptions options;
    options.platterFinish = finish;
    env.set(lastPlayedOptions, options);
    if (mat) env.set(slipmat, std::optional<SlipmatImage>(SlipmatImage{*mat}));
    return env;
}

TEST(SheetTests, RecordsInEveryFinishAndLook)
{
    const Cover cover = warmCover();
    const Environment env = deckEnv(PlatterSurface::machinedAluminium);
    std::vector<View> finishes;
    const std::pair<RecordFinish, const char*> all[] = {{RecordFinish::pressing, "pressing"}, {RecordFinish::classicBlack, "classic black"},
                                                        {RecordFinish::clear, "clear"}, {RecordFinish::albumArt, "album art"},
                                                        {RecordFinish::pictureDisc, "picture disc"}};
    for (const auto& [finish, name] : all) finishes.push_back(deckCell(QString::fromUtf8(name), finish, std::nullopt, std::nullopt, env, cover));
    std::vector<View> etched;
    const std::pair<EtchStyle, const char*> etches[] = {{EtchStyle::scratched, "scratched"}, {EtchStyle::stamped, "stamped"},
                                                        {EtchStyle::gold, "gold"}, {EtchStyle::silver, "silver"}, {EtchStyle::faint, "faint"}};
    const RecordFinish under[] = {RecordFinish::pressing, RecordFinish::classicBlack, RecordFinish::albumArt, RecordFinish::pressing,
                                  RecordFinish::pictureDisc};
    int i = 0;
    for (const auto& [style, name] : etches) {
        etched.push_back(deckCell(QString::fromUtf8(name), under[i++], std::nullopt, style, env, cover));
    }
    std::vector<View> looks;
    const std::pair<ClassicLook, const char*> tinted[] = {{ClassicLook::frost, "frost"}, {ClassicLook::prism, "prism"},
                                                          {ClassicLook::nightglow, "nightglow"}, {ClassicLook::sorbet, "sorbet"}};
    for (const auto& [look, name] : tinted) looks.push_back(deckCell(QString::fromUtf8(name), RecordFinish::clear, look, EtchStyle::stamped, env, cover));
    looks.push_back(deckCell(QStringLiteral("prism, no colours"), RecordFinish::albumArt, ClassicLook::prism, std::nullopt, env, Cover{}));

    const View sheet = VStack(10, {HStack(8, finishes), HStack(8, etched), HStack(8, looks)}).padding(10);
    write(sheet, {720, 470}, QStringLiteral("records.png"));
}

TEST(SheetTests, EtchingsCloseUp)
{
    const Cover cover = warmCover();
    const Environment env = deckEnv(PlatterSurface::machinedAluminium);
    std::vector<View> row;
    const std::pair<EtchStyle, RecordFinish> styles[] = {{EtchStyle::scratched, RecordFinish::pressing},
                                                         {EtchStyle::stamped, RecordFinish::classicBlack},
                                                         {EtchStyle::gold, RecordFinish::albumArt},
                                                         {EtchStyle::silver, RecordFinish::pressing},
                                                         {EtchStyle::faint, RecordFinish::pictureDisc}};
    for (const auto& [style, finish] : styles) {
        row.push_back(deckCell(json::rawValue(style), finish, std::nullopt, style, env, cover).scaleEffect(2).frame(280, 300));
    }
    write(HStack(8, row).padding(10), {1460, 320}, QStringLiteral("etchings.png"));

    // The run-out at four times the size, to judge the letters themselves.
    std::vector<View> zoomed;
    for (const auto& [style, finish] : styles) {
        PlayerState state = etchedState(QStringLiteral("No. 0042 · 12 Mar 2026"), style);
        zoomed.push_back(ZStack({Circle().fill(finish == RecordFinish::albumArt ? Color::rgb(0.6, 0.25, 0.2) : Color::white(0.06)),
                                 Circle().fill(Color::rgb(0.93, 0.89, 0.8)).frame(168, 168),
                                 View(RunOutEtching{state, 21, finish == RecordFinish::pictureDisc})})
                             .frame(496, 496)
                             .frame(496, 200, Alignment::top())
                             .clipped());
    }
    write(VStack(8, {HStack(8, {zoomed[0], zoomed[1]}), HStack(8, {zoomed[2], zoomed[3]}), zoomed[4]}).padding(10),
          {1030, 650}, QStringLiteral("etching-zoom.png"));
}

TEST(SheetTests, PlattersAndSlipmat)
{
    const Cover cover = warmCover();
    std::vector<View> row1, row2;
    const std::pair<PlatterSurface, const char*> surfaces[] = {
        {PlatterSurface::matteFelt, "felt"},           {PlatterSurface::ribbedRubber, "rubber"},
        {PlatterSurface::cork, "cork"},                {PlatterSurface::stitchedLeather, "leather"},
        {PlatterSurface::machinedAluminium, "metal"}, {PlatterSurface::clearAcrylic, "acrylic"},
        {PlatterSurface::printedSlipmat, "printed"},   {PlatterSurface::twoTone, "two-tone"}};
    for (const auto& [surface, name] : surfaces) {
        const Environment env = deckEnv(surface);
        row1.push_back(VStack(3, {View(RestingMat{}).environment(platterSurface, surface).frame(132, 132), caption(QString::fromUtf8(name))})
                           .transformEnvironment([env](const Environment&) { return env; }));
    }
    const std::pair<PlatterFinish, const char*> finishes[] = {{PlatterFinish::dark, "metal dark"}, {PlatterFinish::graphite, "metal graphite"},
                                                              {PlatterFinish::silver, "metal silver"}, {PlatterFinish::deckMatched, "metal deck-matched"}};
    for (const auto& [finish, name] : finishes) {
        row2.push_back(deckCell(QString::fromUtf8(name), RecordFinish::classicBlack, std::nullopt, EtchStyle::scratched,
                                deckEnv(PlatterSurface::machinedAluminium, finish), cover));
    }
    row2.push_back(deckCell(QStringLiteral("slipmat, empty"), RecordFinish::pressing, std::nullopt, std::nullopt,
                            deckEnv(PlatterSurface::cork, PlatterFinish::dark, cover.image), cover));
    row2.push_back(VStack(3, {View(RestingMat{}).frame(132, 132), caption(QStringLiteral("slipmat alone"))})
                       .transformEnvironment([m = cover.image](const Environment&) {
                           return deckEnv(PlatterSurface::cork, PlatterFinish::dark, m);
                       }));
    const View sheet = VStack(10, {HStack(8, row1), HStack(8, row2)}).padding(10);
    write(sheet, {1160, 330}, QStringLiteral("platters.png"));
}

TEST(SheetTests, AlbumSurfaces)
{
    const Cover cover = warmCover();
    std::vector<View> row1, row2;
    for (ClassicLook look : json::allCases<ClassicLook>()) {
        row1.push_back(VStack(3, {View(AlbumSurface{look, cover.colors, cover.image}).frame(110, 110).clipShape(RoundedRectangle(18, RoundedCornerStyle::continuous)),
                                  caption(json::rawValue(look))}));
        row2.push_back(VStack(3, {View(AlbumSurface{look, {}, std::nullopt}).frame(110, 110).clipShape(RoundedRectangle(18, RoundedCornerStyle::continuous)),
                                  caption(json::rawValue(look) + QStringLiteral(", none"))}));
    }
    const View sheet = VStack(10, {HStack(8, row1), HStack(8, row2)}).padding(10);
    write(sheet, {1100, 280}, QStringLiteral("surfaces.png"));
}

}  // namespace

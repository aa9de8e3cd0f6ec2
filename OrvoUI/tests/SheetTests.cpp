// Writes pictures of records, platters and surfaces to the build folder's sheets for people to look at,
// and checks on each what a person sees there. Nothing is compared against the pictures.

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

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

using namespace views;

namespace {

// Paints a cover that needs no image file: a diagonal gradient with a disc of the last colour up
// and to the right of the middle. The disc is off centre so that a test can tell where the cover
// lands on a record.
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
    // The painter's default pen is black and would draw an outline around the disc.
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(150, 90), 50, 50);
    return image;
}

// The picture and its colours travel together but are not derived from each other, so whoever
// fills this in has to keep them matching. A default one has a null image and no colours, and
// stands for an album without artwork.
struct Cover {
    QImage image;
    std::vector<ArtworkColor> colors;
};

Cover warmCover()
{
    // The colours are the three painted ones divided by 255, for example 220, 70, 50 becomes 0.86,
    // 0.27, 0.2. Their order matters: a later check expects the album art record to take the warm
    // first one.
    return {syntheticCover(QColor(220, 70, 50), QColor(240, 180, 60), QColor(40, 70, 160)),
            {{0.86, 0.27, 0.2}, {0.94, 0.7, 0.24}, {0.16, 0.27, 0.63}}};
}

View caption(const QString& text)
{
    return Text(text).font(Font::system(8, FontWeight::medium)).foregroundColor(Color::white(0.85)).lineLimit(1);
}

// The etching reads its text and style from the player's state, so each etched record gets a state
// of its own.
PlayerState etchedState(const QString& text, EtchStyle style)
{
    PlayerState s;
    s.isPlaying = true;
    s.etching = text;
    s.etchStyle = style;
    return s;
}

// One record on its mat, as the decks put them together: 132 points square, the record 118 across.
View deckDisc(RecordFinish finish, std::optional<ClassicLook> look, std::optional<EtchStyle> etch, const Environment& env,
              const Cover& cover)
{
    // This is the label's radius, hence the doubled frame of its circle below. The record's own
    // radius is 59, half of 118.
    const double label = 21;
    std::optional<DodazTint> tint;
    // Without a look the tint stays empty, and the gloss at the top of the stack falls back to
    // 0.26.
    if (look) tint = dodazTint(*look, finish, cover.colors, cover.image, WidgetRenderingMode::fullColor);
    std::vector<View> layers{View(RestingMat{})};
    // Drawn from the bottom up: the cover of a picture disc, the record, the grooves over the
    // cover, the label, the spindle hole, the etching, and the gloss over everything. A part that
    // a finish does not need is an empty view in its slot. Moving the etching below the record or
    // the gloss below the label would change what the checks measure.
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
    // The whole environment is replaced, not added to, so discs with different platters can share
    // one sheet whatever the sheet is drawn with. The lambda holds a copy because the view is
    // drawn after this function has returned.
    return ZStack(std::move(layers)).frame(132, 132).transformEnvironment([env](const Environment&) { return env; });
}

View deckCell(const QString& title, RecordFinish finish, std::optional<ClassicLook> look, std::optional<EtchStyle> etch,
              const Environment& env, const Cover& cover)
{
    return VStack(3, {deckDisc(finish, look, etch, env, cover), caption(title)});
}

QImage drawDisc(RecordFinish finish, std::optional<ClassicLook> look, std::optional<EtchStyle> etch, const Environment& env,
                const Cover& cover)
{
    // No environment is passed here because the disc carries its own. The scale of 2 has to agree
    // with the one built into changedInRing.
    return recordtest::draw(deckDisc(finish, look, etch, env, cover), {132, 132}, 2);
}

using Mean = recordtest::MeanColour;

// The mean colour of the ring between two radii about a point.
Mean ring(const QImage& image, QPointF centre, double inner, double outer)
{
    // The positions are in points, not pixels, so one pair of radii serves pictures of any scale.
    // An inner radius of 0 gives a filled circle.
    return recordtest::meanColour(image, [&](QPointF p) {
        const double d = std::hypot(p.x() - centre.x(), p.y() - centre.y());
        return d >= inner && d <= outer;
    });
}

// Pixels between two radii whose colour differs by more than `by` in some channel.
int changedInRing(const QImage& a, const QImage& b, QPointF centre, double inner, double outer, int by)
{
    // Both pictures must have the same size, since the loop takes its bounds from the first and
    // reads the second at the same place.
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // Turns a pixel's middle into points for a picture drawn at scale 2: pixel 131 lies at
            // 65.75. A picture of another scale would put the ring in the wrong place.
            const double d = std::hypot((x + 0.5) / 2 - centre.x(), (y + 0.5) / 2 - centre.y());
            if (d < inner || d > outer) continue;
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            // The largest difference of the three channels decides, and it has to exceed the
            // limit. With a limit of 20, a green of 121 against 100 counts and 120 does not.
            n += std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()), std::abs(p.blue() - q.blue())}) > by;
        }
    }
    return n;
}

// The middle of the 132-point disc canvas, in points.
const QPointF kDiscCentre(66, 66);

// Lays a sheet on dark grey and saves it at twice its size in points, so 720 × 470 becomes 1440 ×
// 940 pixels. A failed ASSERT here leaves this function only: the test is marked as failed, but
// its remaining checks still run.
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
    // The environment's value is itself optional, so the picture is wrapped explicitly. With no
    // picture given, the slipmat is left unset and the platter's surface is what shows.
    if (mat) env.set(slipmat, std::optional<SlipmatImage>(SlipmatImage{*mat}));
    return env;
}

TEST(SheetTests, RecordsInEveryFinishAndLook)
{
    const Cover cover = warmCover();
    // The bright metal matters: the check on the clear record below depends on a platter that is
    // clearly lighter than black vinyl.
    const Environment env = deckEnv(PlatterSurface::machinedAluminium);
    std::vector<View> finishes;
    const std::pair<RecordFinish, const char*> all[] = {{RecordFinish::pressing, "pressing"}, {RecordFinish::classicBlack, "classic black"},
                                                        {RecordFinish::clear, "clear"}, {RecordFinish::albumArt, "album art"},
                                                        {RecordFinish::pictureDisc, "picture disc"}};
    for (const auto& [finish, name] : all) finishes.push_back(deckCell(QString::fromUtf8(name), finish, std::nullopt, std::nullopt, env, cover));
    std::vector<View> etched;
    const std::pair<EtchStyle, const char*> etches[] = {{EtchStyle::scratched, "scratched"}, {EtchStyle::stamped, "stamped"},
                                                        {EtchStyle::gold, "gold"}, {EtchStyle::silver, "silver"}, {EtchStyle::faint, "faint"}};
    // Matched to the etchings by position, here and again in the loop that checks them. A new
    // etching style needs an entry in both arrays and a higher bound in that loop.
    const RecordFinish under[] = {RecordFinish::pressing, RecordFinish::classicBlack, RecordFinish::albumArt, RecordFinish::pressing,
                                  RecordFinish::pictureDisc};
    int i = 0;
    for (const auto& [style, name] : etches) {
        etched.push_back(deckCell(QString::fromUtf8(name), under[i++], std::nullopt, style, env, cover));
    }
    std::vector<View> looks;
    // The order counts, as the last check of this test picks nightglow and sorbet out by their
    // index.
    const std::pair<ClassicLook, const char*> tinted[] = {{ClassicLook::frost, "frost"}, {ClassicLook::prism, "prism"},
                                                          {ClassicLook::nightglow, "nightglow"}, {ClassicLook::sorbet, "sorbet"}};
    for (const auto& [look, name] : tinted) looks.push_back(deckCell(QString::fromUtf8(name), RecordFinish::clear, look, EtchStyle::stamped, env, cover));
    // An empty cover takes the tint through its case without colours or image. It is drawn for the
    // sheet only.
    looks.push_back(deckCell(QStringLiteral("prism, no colours"), RecordFinish::albumArt, ClassicLook::prism, std::nullopt, env, Cover{}));

    const View sheet = VStack(10, {HStack(8, finishes), HStack(8, etched), HStack(8, looks)}).padding(10);
    write(sheet, {720, 470}, QStringLiteral("records.png"));

    // The grooves, between the run-out and the rim, in each finish.
    const auto grooves = [&](RecordFinish finish) { return ring(drawDisc(finish, std::nullopt, std::nullopt, env, cover), kDiscCentre, 42, 55); };
    const Mean black = grooves(RecordFinish::classicBlack), clear = grooves(RecordFinish::clear), album = grooves(RecordFinish::albumArt);
    EXPECT_LT(black.grey(), 50);
    EXPECT_LT(grooves(RecordFinish::pressing).grey(), 60);
    EXPECT_GT(clear.grey(), black.grey() + 25) << "the metal platter shows through a clear record";
    EXPECT_GT(album.red, album.blue + 30) << "pressed in the cover's warm first colour";
    // The picture disc shows the cover itself: its dark blue disc up and to the right of the middle,
    // reaching out from under the label's edge (21 points) to 45 points along the diagonal.
    const QImage picture = drawDisc(RecordFinish::pictureDisc, std::nullopt, std::nullopt, env, cover);
    // The cover is scaled from 240 to 118, which puts its disc about 14.75 points right of and
    // above the middle, with a radius of 24.6. The sample lies 31 points out along the diagonal,
    // beyond the label and well inside that disc.
    const Mean blueDisc = ring(picture, {66 + 22, 66 - 22}, 0, 4);
    EXPECT_GT(blueDisc.blue, blueDisc.red + 30);

    // Every etching shows in the run-out around the label.
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(etches[k].second);
        // The same record without etching is the reference, so the finish and the gloss cancel out
        // and only the letters can differ.
        const QImage plain = drawDisc(under[k], std::nullopt, std::nullopt, env, cover);
        const QImage etchedDisc = drawDisc(under[k], std::nullopt, etches[k].first, env, cover);
        // The band starts a point outside the label and ends before the grooves sampled in the
        // next line. More than 40 changed pixels are needed, so a few stray ones do not pass for
        // letters.
        EXPECT_GT(changedInRing(plain, etchedDisc, kDiscCentre, 22, 40, 20), 40);
        EXPECT_EQ(changedInRing(plain, etchedDisc, kDiscCentre, 48, 58, 20), 0) << "nothing etched into the grooves";
    }

    // The tinted clear records of the looks are told apart at a glance, nightglow the darkest.
    std::vector<Mean> tints;
    for (const auto& [look, name] : tinted) tints.push_back(ring(drawDisc(RecordFinish::clear, look, std::nullopt, env, cover), kDiscCentre, 42, 55));
    for (std::size_t a = 0; a < tints.size(); ++a) {
        // Compares each pair of looks once. With four looks that makes six pairs, and the message
        // names the two that came out too close.
        for (std::size_t b = a + 1; b < tints.size(); ++b) EXPECT_GT(tints[a].distance(tints[b]), 8) << tinted[a].second << " / " << tinted[b].second;
    }
    EXPECT_LT(tints[2].grey(), tints[3].grey()) << "nightglow darker than sorbet";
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
        // At double size a disc is 264 points across, so a 280-point frame leaves a margin. Five
        // frames, four gaps of 8 and the padding come to 1452 of the sheet's 1460 points.
        row.push_back(deckCell(json::rawValue(style), finish, std::nullopt, style, env, cover).scaleEffect(2).frame(280, 300));
    }
    write(HStack(8, row).padding(10), {1460, 320}, QStringLiteral("etchings.png"));

    // The run-out at four times the size, to judge the letters themselves.
    std::vector<View> zoomed;
    for (const auto& [style, finish] : styles) {
        PlayerState state = etchedState(QStringLiteral("No. 0042 · 12 Mar 2026"), style);
        // The circles are written out at four times the size: 496 is 4 × 124, and 168 is 4 × the
        // label's 42. The etching is still given the radius 21, as on the small record below, and
        // has to find its scale from the frame it is laid out in. The second frame, aligned to the
        // top and clipped, keeps the upper 200 points.
        zoomed.push_back(ZStack({Circle().fill(finish == RecordFinish::albumArt ? Color::rgb(0.6, 0.25, 0.2) : Color::white(0.06)),
                                 Circle().fill(Color::rgb(0.93, 0.89, 0.8)).frame(168, 168),
                                 View(RunOutEtching{state, 21, finish == RecordFinish::pictureDisc})})
                             .frame(496, 496)
                             .frame(496, 200, Alignment::top())
                             .clipped());
    }
    write(VStack(8, {HStack(8, {zoomed[0], zoomed[1]}), HStack(8, {zoomed[2], zoomed[3]}), zoomed[4]}).padding(10),
          {1030, 650}, QStringLiteral("etching-zoom.png"));

    // Gold letters are golden, silver ones a cool light grey, faint ones barely lighter than the record.
    // The script's strokes are a fraction of a point wide, so their pixels are told by hue and
    // saturation (a gold hue, or none at all) rather than by reaching full brightness.
    const auto letters = [](EtchStyle style) {
        const View record = ZStack({Circle().fill(Color::white(0.06)), Circle().fill(Color::rgb(0.93, 0.89, 0.8)).frame(42, 42),
                                    View(RunOutEtching{etchedState(QStringLiteral("No. 0042 · 12 Mar 2026"), style), 21, false})})
                                .frame(124, 124);
        // Drawn at four times the size so that the thin strokes cover enough pixels to count.
        const QImage image = recordtest::draw(record, {124, 124}, 4);
        int golden = 0, paleGrey = 0, brightest = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // The factor of 4 and the middle at 62 follow from the scale and the 124-point
                // frame just above, so the three change together.
                const double d = std::hypot((x + 0.5) / 4 - 62, (y + 0.5) / 4 - 62);
                // Skipping everything inside 23 points keeps out the cream label, whose grey value
                // of about 227 would otherwise always win as the brightest.
                if (d < 23 || d > 40) continue;
                const QColor c = image.pixelColor(x, y);
                const int hue = c.hsvHue();
                // A pure grey has no hue and Qt reports -1 for it, so it can never count as
                // golden. The limits on saturation and value drop the faint mixed pixels at the
                // edges of strokes.
                golden += hue >= 25 && hue <= 55 && c.hsvSaturationF() > 0.25 && c.valueF() > 0.35;
                // The record itself is nearly black and fails the limit on value, so only the
                // light, almost colourless letters are counted.
                paleGrey += c.hsvSaturationF() < 0.12 && c.valueF() > 0.45;
                brightest = std::max(brightest, qGray(c.rgb()));
            }
        }
        return std::tuple{golden, paleGrey, brightest};
    };
    const auto [goldGolden, goldGrey, goldBrightest] = letters(EtchStyle::gold);
    const auto [silverGolden, silverGrey, silverBrightest] = letters(EtchStyle::silver);
    const auto [faintGolden, faintGrey, faintBrightest] = letters(EtchStyle::faint);
    const auto [stampedGolden, stampedGrey, stampedBrightest] = letters(EtchStyle::stamped);
    EXPECT_GT(goldGolden, 50);
    EXPECT_EQ(silverGolden, 0);
    EXPECT_GT(silverGrey, 50);
    // Compares the brightest pixel of each, as a faint letter may cover just as many pixels as a
    // stamped one.
    EXPECT_LT(faintBrightest, stampedBrightest - 30);
    (void)goldGrey, (void)goldBrightest, (void)silverBrightest, (void)faintGolden, (void)faintGrey, (void)stampedGolden, (void)stampedGrey;
}

TEST(SheetTests, PlattersAndSlipmat)
{
    const Cover cover = warmCover();
    std::vector<View> row1, row2;
    // Cork has to stay third, since its colour is checked by index further down.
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
        // The record and etching are the same in these cells, so the platter's finish is the only
        // thing that changes along them.
        row2.push_back(deckCell(QString::fromUtf8(name), RecordFinish::classicBlack, std::nullopt, EtchStyle::scratched,
                                deckEnv(PlatterSurface::machinedAluminium, finish), cover));
    }
    row2.push_back(deckCell(QStringLiteral("slipmat, empty"), RecordFinish::pressing, std::nullopt, std::nullopt,
                            deckEnv(PlatterSurface::cork, PlatterFinish::dark, cover.image), cover));
    // The lambda keeps its own copy of the picture and builds the environment when it is applied.
    // With no record on top, the whole slipmat can be seen.
    row2.push_back(VStack(3, {View(RestingMat{}).frame(132, 132), caption(QStringLiteral("slipmat alone"))})
                       .transformEnvironment([m = cover.image](const Environment&) {
                           return deckEnv(PlatterSurface::cork, PlatterFinish::dark, m);
                       }));
    const View sheet = VStack(10, {HStack(8, row1), HStack(8, row2)}).padding(10);
    write(sheet, {1160, 330}, QStringLiteral("platters.png"));

    // Each surface looks its own: by its colour, or (two dark mats of one mean colour, the ribbed
    // rubber and the dark metal with its dotted rim) by its pattern over the whole mat.
    std::vector<Mean> mats;
    std::vector<QImage> drawnMats;
    for (const auto& [surface, name] : surfaces) {
        // The bare mat is drawn without a record, which would hide most of what tells the surfaces
        // apart.
        drawnMats.push_back(recordtest::draw(View(RestingMat{}).frame(132, 132), {132, 132}, 2, deckEnv(surface)));
        mats.push_back(ring(drawnMats.back(), kDiscCentre, 30, 55));
    }
    // At scale 2 the radius of 64 points is 128 pixels, so the area is π × 128², about 51,471
    // pixels.
    const int wholeMat = int(std::numbers::pi * 2 * 64 * 2 * 64);  // pixels within 64 points of the middle, at 2x
    for (std::size_t a = 0; a < mats.size(); ++a) {
        for (std::size_t b = a + 1; b < mats.size(); ++b) {
            const bool colour = mats[a].distance(mats[b]) > 4;
            // A tenth of the mat, over 5,147 pixels, has to differ by more than 16 in some
            // channel. Two surfaces with nearly the same mean colour can pass this way.
            const bool pattern = changedInRing(drawnMats[a], drawnMats[b], kDiscCentre, 0, 64, 16) > wholeMat / 10;
            EXPECT_TRUE(colour || pattern) << surfaces[a].second << " / " << surfaces[b].second;
        }
    }
    EXPECT_GT(mats[2].red, mats[2].blue + 20) << "cork is brown";

    // The slipmat, the cover's picture, shows around the record out to its 130-point rim, where
    // the bare cork shows without it.
    const QImage onSlipmat = drawDisc(RecordFinish::pressing, std::nullopt, std::nullopt, deckEnv(PlatterSurface::cork, PlatterFinish::dark, cover.image), cover);
    const QImage onCork = drawDisc(RecordFinish::pressing, std::nullopt, std::nullopt, deckEnv(PlatterSurface::cork), cover);
    // The ring from 60 to 63 points lies just outside the record's edge at 59 and inside the
    // slipmat's rim at 65, so it sees the mat and not the record.
    EXPECT_GT(ring(onSlipmat, kDiscCentre, 60, 63).distance(ring(onCork, kDiscCentre, 60, 63)), 15);
}

TEST(SheetTests, AlbumSurfaces)
{
    const Cover cover = warmCover();
    std::vector<View> row1, row2;
    // Looks come from the enum's full list, so a new one joins the sheet and the checks by itself.
    // The sheet's width is fixed, though: at 110 points a cell, nine take 1074 of its 1100 points
    // and a tenth would need 1192.
    for (ClassicLook look : json::allCases<ClassicLook>()) {
        row1.push_back(VStack(3, {View(AlbumSurface{look, cover.colors, cover.image}).frame(110, 110).clipShape(RoundedRectangle(18, RoundedCornerStyle::continuous)),
                                  caption(json::rawValue(look))}));
        row2.push_back(VStack(3, {View(AlbumSurface{look, {}, std::nullopt}).frame(110, 110).clipShape(RoundedRectangle(18, RoundedCornerStyle::continuous)),
                                  caption(json::rawValue(look) + QStringLiteral(", none"))}));
    }
    const View sheet = VStack(10, {HStack(8, row1), HStack(8, row2)}).padding(10);
    write(sheet, {1100, 280}, QStringLiteral("surfaces.png"));

    // Without a cover every look is drawn in greys; with one, frost shows the warm cover through its veil.
    for (ClassicLook look : json::allCases<ClassicLook>()) {
        const QImage none = recordtest::draw(View(AlbumSurface{look, {}, std::nullopt}), {110, 110}, 2);
        const Mean middle = ring(none, {55, 55}, 0, 20);
        // A grey has three equal channels, so the spread between the highest and the lowest is
        // what counts: a mean of 120, 118, 110 passes with 10. The small allowance lets a grey
        // lean slightly warm or cool.
        EXPECT_LT(std::max({middle.red, middle.green, middle.blue}) - std::min({middle.red, middle.green, middle.blue}), 12)
            << json::rawValue(look).toStdString();
    }
    const Mean frost = ring(recordtest::draw(View(AlbumSurface{ClassicLook::frost, cover.colors, cover.image}), {110, 110}, 2), {55, 55}, 0, 20);
    // The same middle area as in the grey check, so the warmth measured here comes from the cover
    // and its colours.
    EXPECT_GT(frost.red, frost.blue + 10);
}

}  // namespace

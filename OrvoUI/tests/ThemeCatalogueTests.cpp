// The built-in theme table: its shape, the limits every drawing reads from its rows, and the
// generated artwork that makes each row available.

#include "Bundle.h"
#include "Theme/Theme.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <map>
#include <set>

namespace {

using Category = Theme::Category;
using Detail = Theme::Detail;

const std::vector<Theme>& rows() { return Theme::library(); }
// Rows count from 1, as in all the sets of numbers below. at() throws for a number outside the
// table, including 0, which wraps round to a huge index.
const Theme& row(int n) { return rows().at(std::size_t(n - 1)); }

// Gathers the numbers of the matching rows, so a failed comparison prints which rows differ rather
// than just how many.
std::set<int> rowsWhere(const std::function<bool(const Theme&)>& pred)
{
    std::set<int> out;
    for (std::size_t i = 0; i < rows().size(); ++i)
        if (pred(rows()[i])) out.insert(int(i) + 1);
    return out;
}

// Includes both ends, so range(139, 150) has 12 members.
std::set<int> range(int a, int b)
{
    std::set<int> out;
    for (int i = a; i <= b; ++i) out.insert(i);
    return out;
}

// Takes the first set by value and grows that copy, so the caller's set stays as it was and calls
// can be nested.
std::set<int> unite(std::set<int> a, const std::set<int>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// The names stand in the order of Detail's caseIndex(), and the index must be below 28. A kind
// added in the middle there has to be added at the same place here, or the counts below land under
// the wrong names.
const char* kindName(std::size_t index)
{
    static const char* names[] = {"knob", "screw", "key", "strobe", "cue", "clamp", "power", "slide", "toggle", "led",
                                  "belt", "lever", "pianoKeys", "plate", "hinge", "roundKey", "touchStrip", "vuMeter",
                                  "pitch", "adapter", "roundButton", "quad", "lamp", "thumbwheel", "jack", "jewel",
                                  "grille", "legend"};
    return names[index];
}

}  // namespace

TEST(ThemeCatalogue, RowsIdsAndCategories)
{
    // Stops here on a wrong count, as the rest of the test picks rows by their number.
    ASSERT_EQ(rows().size(), 150u);
    EXPECT_EQ(rows().front().id, "walnut68");
    EXPECT_EQ(rows().back().id, "cherryLacquer");

    std::set<QString> ids, assets;
    for (const Theme& t : rows()) {
        // insert() reports false for an id that is already in the set, so the trace names the
        // second of two equal ids.
        EXPECT_TRUE(ids.insert(t.id).second) << t.id.toStdString();
        EXPECT_TRUE(assets.insert(t.assetName).second) << t.assetName.toStdString();
        // The classic theme is not a row of this table, so its id must not be taken by one.
        EXPECT_NE(t.id, Theme::classicID());
    }
    for (const char* id : {"milano86", "cherryblossom", "snowWhite", "silverClassic", "crystalClear", "smokeCrystal",
                           "hifiDeck", "ivory62", "sage59", "marbledDodaz", "splatterClear", "scarletCase61",
                           "radiogram58", "clubMatte", "oxblood", "sunsethaze", "ruby", "midnightgold"})
        EXPECT_TRUE(ids.contains(QString::fromLatin1(id))) << id;

    // One count per category in the order of the enumeration, zero included. The counts add up to
    // 150, so no row is left out.
    std::vector<std::size_t> perShelf;
    for (Category c : json::allCases<Category>())
        perShelf.push_back(std::ranges::count_if(rows(), [c](const Theme& t) { return t.category == c; }));
    EXPECT_EQ(perShelf, (std::vector<std::size_t>{0, 28, 22, 16, 23, 12, 14, 10, 13, 12}));

    // For these themes the id is spelled one way and the displayed name another, so neither can be
    // derived from the other.
    const std::map<QString, QString> spelledApart = {{"aluminiumLinear", "Aluminum Linear"},
                                                     {"midnightAnodised", "Midnight Anodized"},
                                                     {"roseAnodised", "Rose Anodized"}};
    for (const auto& [id, name] : spelledApart)
        EXPECT_EQ(Theme::named(id, rows())->name, name);
    // The apostrophe is the typographic one, U+2019. A plain ' in the table would fail, and so
    // would an accented letter below written as a letter plus a combining mark.
    EXPECT_EQ(row(1).name, QStringLiteral("Walnut \u201968"));
    EXPECT_EQ(row(14).name, "Light Oak & Cork");
    EXPECT_EQ(row(71).name, QStringLiteral("Flamb\u00e9"));
    EXPECT_EQ(row(74).name, QStringLiteral("Cloisonn\u00e9"));
    EXPECT_EQ(row(85).name, QStringLiteral("Ebony Piqu\u00e9"));
    EXPECT_EQ(row(86).name, QStringLiteral("Plum Flinqu\u00e9"));
}

TEST(ThemeCatalogue, LayoutsArmsAndShortColumns)
{
    // The layout and the category are stored separately and must pick the same twelve rows.
    EXPECT_EQ(rowsWhere([](const Theme& t) { return t.layout.isCassette(); }), range(139, 150));
    EXPECT_EQ(rowsWhere([](const Theme& t) { return t.category == Category::cassette; }), range(139, 150));

    std::map<Theme::ArmStyle, int> styles;
    std::map<double, int> textXs;
    for (const Theme& t : rows()) {
        // Rows without an arm have a text position of 0 and are left out of both tallies. Each
        // tally adds up to 138, the 150 rows less the 12 cassettes.
        const auto arm = t.arm();
        if (!arm) {
            EXPECT_EQ(t.textX(), 0);
            continue;
        }
        ++styles[arm->style];
        ++textXs[t.textX()];
        // Exactly three colours here, not at least three as for many details further down.
        EXPECT_EQ(arm->counterweight.size(), 3u) << t.id.toStdString();
        EXPECT_EQ(arm->pivot.size(), 3u) << t.id.toStdString();
    }
    EXPECT_EQ(styles, (std::map<Theme::ArmStyle, int>{{Theme::ArmStyle::sCurve, 75}, {Theme::ArmStyle::straight, 59},
                                                       {Theme::ArmStyle::linear, 4}}));
    EXPECT_EQ(rowsWhere([](const Theme& t) { return t.arm() && t.arm()->style == Theme::ArmStyle::linear; }),
              (std::set<int>{16, 31, 99, 134}));
    EXPECT_EQ(textXs, (std::map<double, int>{{192, 2}, {196, 2}, {200, 1}, {202, 39}, {204, 3}, {206, 86}, {208, 1}, {210, 4}}));

    // This line fixes which rows differ from 16 and the next fixes their value at 36, so together
    // they settle the plinth top of all 150 rows.
    EXPECT_EQ(rowsWhere([](const Theme& t) { return t.plinthTop != 16; }), (std::set<int>{33, 37, 38, 41, 135, 137}));
    for (int n : {33, 37, 38, 41, 135, 137}) EXPECT_EQ(row(n).plinthTop, 36);
    // Eleven decks, and all twelve cassettes.
    EXPECT_EQ(rowsWhere([](const Theme& t) { return t.showsSpeedLight; }),
              unite({8, 55, 56, 60, 118, 122, 123, 124, 127, 132, 133}, range(139, 150)));
    // No built-in row brings a song card of its own, so code that reads this field has to cope
    // with an empty one.
    EXPECT_TRUE(rowsWhere([](const Theme& t) { return t.songCard.has_value(); }).empty());
    // The one row with a separate part image. Its knob artwork is examined in the artwork tests
    // below.
    EXPECT_EQ(rowsWhere([](const Theme& t) { return !t.partArt.empty(); }), std::set<int>{38});
    EXPECT_EQ(row(38).partArt, std::vector<DeckPart>{DeckPart::knob});

    // Lists rows that set either colour. The three lines below tell which: row 36 sets the main
    // controls, rows 43 and 44 the secondary ones.
    EXPECT_EQ(rowsWhere([](const Theme& t) { return t.palette.controls || t.palette.secondaryControls; }),
              (std::set<int>{36, 43, 44}));
    EXPECT_EQ(row(36).palette.controls, views::Color::rgb255(0x2A, 0x1A, 0x12));
    EXPECT_EQ(row(43).palette.secondaryControls, views::Color::rgb255(0x5A, 0x38, 0x18));
    EXPECT_EQ(row(44).palette.secondaryControls, views::Color::rgb255(0x9A, 0x98, 0x93));
}

TEST(ThemeCatalogue, TrackFonts)
{
    // That makes 5 + 85 + 4 = 94 rows, which is also the sum of the family counts below.
    EXPECT_EQ(rowsWhere([](const Theme& t) { return t.trackFont.has_value(); }),
              unite(unite(range(3, 7), range(33, 117)), range(135, 138)));
    std::map<QString, int> families;
    // Keyed by exact doubles. This works because the sizes looked up, such as 14.5 and 11.5, have
    // exact binary values.
    std::map<std::pair<double, double>, int> sizes;
    for (const Theme& t : rows()) {
        if (!t.trackFont) continue;
        ++families[t.trackFont->family];
        ++sizes[{t.trackFont->titleSize, t.trackFont->artistSize}];
        // One-sided limits: the title's tracking has a floor and the artist's a ceiling.
        EXPECT_GE(t.trackFont->titleTracking, -0.2);
        EXPECT_LE(t.trackFont->artistTracking, 1.3);
    }
    const std::map<QString, int> expected = {
        {"Avenir Next", 22}, {"Gill Sans", 15}, {"Helvetica Neue", 11}, {"Optima", 11}, {"Futura", 10},
        {"DIN Alternate", 7}, {"Hiragino Sans", 3}, {"Arial Rounded MT Bold", 3}, {"PingFang SC", 3},
        {"Avenir Next Condensed", 3}, {"DIN Condensed", 2}, {"Apple SD Gothic Neo", 1}, {"Avenir", 1},
        {"Trebuchet MS", 1}, {"Verdana", 1}};
    EXPECT_EQ(families, expected);
    // The three most common pairs, in order of frequency.
    EXPECT_EQ((sizes[{14.5, 11.5}]), 41);
    EXPECT_EQ((sizes[{15, 12}]), 19);
    EXPECT_EQ((sizes[{14, 11}]), 18);
    // The three pairs take 41 + 19 + 18 = 78 of the 94 rows, so the others share 16 and none can
    // reach 18.
    for (const auto& [pair, count] : sizes)
        if (pair != std::pair(14.5, 11.5) && pair != std::pair(15.0, 12.0) && pair != std::pair(14.0, 11.0)) {
            EXPECT_LT(count, 18);
        }
}

TEST(ThemeCatalogue, DetailCountsKindsAndFirstOfEachKind)
{
    std::map<std::string, int> kinds;
    std::map<std::size_t, int> perRow;
    std::map<QString, int> legendFonts;
    std::map<std::string, int> firstRow;
    std::size_t total = 0, most = 0;
    int mostRow = 0;
    // Counts by row number because the number itself is recorded, and goes upward so that the
    // first row seen is the lowest.
    for (int n = 1; n <= 150; ++n) {
        const auto& details = row(n).details;
        total += details.size();
        // Rows with three or more details share the last slot. With 54, 39 and 36 in the others,
        // 21 rows are left for it.
        ++perRow[std::min<std::size_t>(details.size(), 3)];
        // The comma joins both assignments under the one if. On a tie the earlier row stays.
        if (details.size() > most) most = details.size(), mostRow = n;
        for (const Detail& d : details) {
            const std::string k = kindName(d.caseIndex());
            ++kinds[k];
            // try_emplace leaves an existing entry alone, so the row where a kind first appears is
            // kept.
            firstRow.try_emplace(k, n);
            if (const auto* legend = d.as<Detail::Legend>()) ++legendFonts[legend->font];
        }
    }
    EXPECT_EQ(total, 202u);
    EXPECT_EQ(perRow[0], 54);
    EXPECT_EQ(perRow[1], 39);
    EXPECT_EQ(perRow[2], 36);
    EXPECT_EQ(most, 7u);
    EXPECT_EQ(mostRow, 38);
    // Makes sure the largest count belongs to a single row, so the row found above does not depend
    // on the order of a tie.
    EXPECT_EQ(std::ranges::count_if(rows(), [](const Theme& t) { return t.details.size() == 7; }), 1);

    // These counts add up to the 202 details checked above, so adding a detail to the table
    // changes both, and often expectedFirst as well.
    const std::map<std::string, int> expectedKinds = {
        {"clamp", 31}, {"legend", 30}, {"knob", 28}, {"key", 17}, {"roundKey", 9}, {"lever", 8}, {"roundButton", 8},
        {"screw", 7}, {"led", 7}, {"jewel", 7}, {"power", 5}, {"slide", 4}, {"toggle", 4}, {"belt", 4}, {"hinge", 4},
        {"thumbwheel", 4}, {"grille", 4}, {"lamp", 4}, {"strobe", 3}, {"plate", 2}, {"vuMeter", 2}, {"pitch", 2},
        {"adapter", 2}, {"cue", 2}, {"pianoKeys", 1}, {"touchStrip", 1}, {"quad", 1}, {"jack", 1}};
    EXPECT_EQ(kinds, expectedKinds);
    // The font counts add up to 30, the number of legends.
    EXPECT_EQ(legendFonts, (std::map<QString, int>{{"DINCondensed-Bold", 16}, {"Didot-Bold", 4}, {"Menlo-Bold", 3},
                                                   {"AvenirNext-DemiBold", 2}, {"Baskerville-SemiBold", 2},
                                                   {"GillSans-SemiBold", 2}, {"Futura-Bold", 1}}));
    const std::map<std::string, int> expectedFirst = {
        {"knob", 1}, {"screw", 1}, {"key", 2}, {"strobe", 2}, {"cue", 26}, {"clamp", 8}, {"power", 9}, {"slide", 10},
        {"toggle", 11}, {"led", 11}, {"belt", 14}, {"lever", 12}, {"pianoKeys", 13}, {"plate", 13}, {"hinge", 15},
        {"roundKey", 15}, {"touchStrip", 16}, {"vuMeter", 18}, {"pitch", 19}, {"adapter", 20}, {"roundButton", 25},
        {"quad", 121}, {"lamp", 35}, {"thumbwheel", 23}, {"jack", 125}, {"jewel", 20}, {"grille", 23}, {"legend", 33}};
    EXPECT_EQ(firstRow, expectedFirst);

    // Samples as the first of their kind carry them.
    const auto* key = row(2).details.front().as<Detail::Key>();
    // as() gives null for a detail of another kind, so this has to hold before the key is read.
    ASSERT_TRUE(key);
    EXPECT_EQ(key->frame, QRectF(168.5, 148, 10, 6.5));
    EXPECT_TRUE(key->isDown);
    // Searched by kind, so the quad may stand anywhere among the row's details.
    const auto* quad = std::ranges::find_if(row(121).details, [](const Detail& d) { return d.as<Detail::Quad>(); })->as<Detail::Quad>();
    EXPECT_EQ(quad->center, QPointF(178, 150));
    const auto* jack = std::ranges::find_if(row(125).details, [](const Detail& d) { return d.as<Detail::Jack>(); })->as<Detail::Jack>();
    EXPECT_EQ(jack->center, QPointF(333.5, 151));
}

TEST(ThemeCatalogue, EveryDetailMeetsWhatItsDrawingReads)
{
    // The middle of the record on the canvas, and with it the centre of the belt's large circle.
    const QPointF center(84, 85);
    for (const Theme& t : rows()) {
        SCOPED_TRACE(t.id.toStdString());
        for (const Detail& d : t.details) {
            SCOPED_TRACE(kindName(d.caseIndex()));
            if (const auto* k = d.as<Detail::Knob>()) {
                // The face needs three colours in every knob. Tick colours and the skirt matter
                // only if the knob has ticks or a skirt radius, so their lists may otherwise be
                // empty.
                EXPECT_GE(k->colors.size(), 3u);
                if (!k->ticks.empty()) { EXPECT_GE(k->tickColors.size(), 2u); }
                if (k->skirtRadius > 0) { EXPECT_GE(k->skirt.size(), 2u); }
            }
            if (const auto* k = d.as<Detail::Key>()) { EXPECT_GE(k->colors.size(), 1u); }
            if (const auto* c = d.as<Detail::Clamp>()) { EXPECT_GE(c->colors.size(), 3u); }
            if (const auto* p = d.as<Detail::Plate>()) { EXPECT_GE(p->colors.size(), 3u); }
            if (const auto* w = d.as<Detail::Thumbwheel>()) { EXPECT_GE(w->colors.size(), 3u); }
            if (const auto* a = d.as<Detail::Adapter>()) { EXPECT_GE(a->colors.size(), 3u); }
            if (const auto* j = d.as<Detail::Jewel>()) { EXPECT_GE(j->colors.size(), 3u); }
            if (const auto* p = d.as<Detail::PianoKeys>()) {
                EXPECT_GE(p->colors.size(), 2u);
                EXPECT_GE(p->down, 0);
                // The number of the pressed key stays below the count, and 0 stands for none.
                EXPECT_LT(p->down, p->count);
            }
            if (const auto* l = d.as<Detail::Lamp>()) { EXPECT_GE(l->colors.size(), 2u); }
            if (const auto* p = d.as<Detail::Power>()) { EXPECT_GE(p->colors.size(), 1u); }
            if (const auto* r = d.as<Detail::RoundKey>()) { EXPECT_GE(r->colors.size(), 1u); }
            if (const auto* s = d.as<Detail::Slide>()) { EXPECT_GE(s->nub.size(), 1u); }
            if (const auto* h = d.as<Detail::Hinge>()) { EXPECT_GE(h->colors.size(), 3u); }
            if (const auto* l = d.as<Detail::Lever>()) {
                // A lever has no labels or at least two. One alone is ruled out.
                EXPECT_NE(l->labels.size(), 1u);
                EXPECT_GE(l->knob.size(), 1u);
            }
            if (const auto* b = d.as<Detail::Belt>()) {
                const double distance = std::hypot(b->pulley.x() - center.x(), b->pulley.y() - center.y());
                // Straight belt runs along the outside of two circles exist only if neither circle
                // lies wholly inside the other. With radii of 60 and 5 the centres must be at
                // least 55 points apart.
                EXPECT_GE(distance, b->radius - b->pulleyRadius);
            }
            // Everything sits on the design canvas.
            const QRectF bounds = d.bounds();
            // Allows 4 points beyond the 356 × 170 canvas on each side: x from −4 to 360 and y
            // from −4 to 174.
            EXPECT_TRUE(QRectF(-4, -4, 364, 178).contains(bounds)) << bounds.x() << "," << bounds.y();
        }
    }
    // Row 19's second detail is a key with no label, printed in the clear colour.
    const auto* clearKey = row(19).details.at(1).as<Detail::Key>();
    ASSERT_TRUE(clearKey);
    EXPECT_TRUE(clearKey->label.isEmpty());
    EXPECT_EQ(clearKey->labelColor, views::Color::clear());
    // Row 13's piano keys have none down.
    const auto* piano = row(13).details.front().as<Detail::PianoKeys>();
    ASSERT_TRUE(piano);
    EXPECT_EQ(piano->down, 0);
}

TEST(ThemeCatalogue, CassetteRows)
{
    // The rows that depart from the rest. The loop compares each flag with membership, so a row
    // missing from a set is checked to have the flag off.
    const std::set<int> glowingTitles = {140, 146, 147}, glowingArtists = {146, 147}, fillsLabel = {143, 146, 150};
    for (int n = 139; n <= 150; ++n) {
        const Theme& t = row(n);
        SCOPED_TRACE(t.id.toStdString());
        // Dereferenced straight away, which relies on rows 139 to 150 being cassettes, as checked
        // in LayoutsArmsAndShortColumns.
        const CassetteLayout& l = *t.layout.asCassette();
        // Cassettes carry their parts in layers instead, so these 12 are among the 54 rows counted
        // without details.
        EXPECT_TRUE(t.details.empty());
        EXPECT_FALSE(t.trackFont);
        EXPECT_EQ(t.palette.accent, t.palette.button);
        EXPECT_EQ(t.palette.accent, t.palette.buttonEdge);
        EXPECT_EQ(l.keys.size(), 5u);
        EXPECT_EQ(l.reels.size(), 2u);
        // This is a radius: the contact sheet draws a reel as a square of twice this size, so
        // reels are 34 to 44 points across.
        EXPECT_GE(l.reelSize, 17);
        EXPECT_LE(l.reelSize, 22);
        EXPECT_GE(l.artCornerRadius, 1.5);
        EXPECT_LE(l.artCornerRadius, 3.24);
        EXPECT_EQ(l.artOpacity, n == 142 ? 0.9 : 1);
        EXPECT_EQ(l.artFillsLabel, fillsLabel.contains(n));
        EXPECT_EQ(l.title.glows, glowingTitles.contains(n));
        EXPECT_EQ(l.artist.glows, glowingArtists.contains(n));
        EXPECT_EQ(l.title.isUppercased, n == 149);
        EXPECT_EQ(l.artist.isUppercased, n == 149);
        EXPECT_EQ(l.title.isCentred, n == 150);
        // Row 142 is the one with a second setting for other scripts, for both title and artist.
        EXPECT_EQ(l.title.otherScripts.has_value(), n == 142);
        EXPECT_EQ(l.artist.otherScripts.has_value(), n == 142);
        if (n == 149) { EXPECT_EQ(l.title.tracking, 0.9); }
        // Layers are of several kinds, and asImage() gives null for those that are not images. The
        // names accepted here are the ones the artwork test loads.
        EXPECT_GE(l.layers.size(), 5u);
        EXPECT_LE(l.layers.size(), 8u);
        for (const auto& layer : l.layers)
            if (const auto* image = layer.asImage()) {
                EXPECT_TRUE(QStringList({"layer0", "layer1", "layer2", "layer3"}).contains(image->name));
            }
    }
}

// ---- The generated artwork ----

TEST(ThemeCatalogueArt, EveryThemeIsAvailableWithItsImages)
{
    // A theme counts as available once its artwork is found, so a bundle in the wrong place fails
    // here, with its path in the message, before the images are opened.
    ASSERT_EQ(Theme::available().size(), 150u) << "the theme artwork is missing from " << Bundle::main().resourcePath().value_or(QString()).toStdString();
    EXPECT_EQ(Theme::named("walnut68")->id, "walnut68");
    EXPECT_EQ(Theme::named("cherryLacquer")->id, "cherryLacquer");
    // The lookup has no entry for the classic id, so callers must handle an empty result.
    EXPECT_FALSE(Theme::named(Theme::classicID()));

    for (const Theme& t : rows()) {
        SCOPED_TRACE(t.id.toStdString());
        if (const auto* l = t.layout.asCassette()) {
            EXPECT_TRUE(t.image("pressed"));
            for (const auto& layer : l->layers) {
                const auto* named = layer.asImage();
                // Layers that are not images have no file to look for.
                if (!named) continue;
                const auto image = t.image(named->name);
                ASSERT_TRUE(image) << named->name.toStdString();
                // Artwork has two pixels per point. The size is doubled before it is rounded, so a
                // width of 17.25 points needs 35 pixels, not 34.
                EXPECT_EQ(image->size(), (named->rect.size() * 2).toSize());
            }
        }
    }
    // A deck stretches each part image over the whole canvas: the knob's art is a whole-canvas
    // layer, inked where the knob stands and clear elsewhere (the record, the text).
    const auto knob = row(38).image("knob");
    ASSERT_TRUE(knob);
    // The whole 356 × 170 canvas at two pixels per point. An image cut to the knob alone would be
    // stretched over the deck.
    EXPECT_EQ(knob->size(), QSize(712, 340));
    const QImage art = knob->convertToFormat(QImage::Format_ARGB32);
    for (const Theme::Detail& d : row(38).details) {
        if (const auto* k = d.as<Theme::Detail::Knob>()) {
            // Canvas points are doubled to reach pixels, here as in the two checks below.
            EXPECT_EQ(qAlpha(art.pixel((k->center * 2).toPoint())), 255);
        }
    }
    EXPECT_EQ(qAlpha(art.pixel(84 * 2, 85 * 2)), 0) << "over the record";
    EXPECT_EQ(qAlpha(art.pixel(280 * 2, 60 * 2)), 0) << "over the text";
}

TEST(ThemeCatalogueArt, BackdropIsTheOpaqueDeckBodyAtTwiceTheCanvas)
{
    // Row 33 has its plinth top at 36, so its opacity scan starts at pixel row 72, and at 32 for
    // the others. Rows 139 and 147 are cassettes and skip the check behind the text.
    for (int n : {1, 15, 33, 43, 94, 110, 139, 147}) {
        const Theme& t = row(n);
        SCOPED_TRACE(t.id.toStdString());
        const auto backdrop = t.backdrop();
        ASSERT_TRUE(backdrop);
        EXPECT_EQ(backdrop->size(), QSize(712, 340));
        // The plinth is opaque everywhere inside its rounded corners.
        for (int y = int(t.plinthTop * 2); y < 330; y += 7)
            for (int x = 14; x < 698; x += 11) ASSERT_EQ(qAlpha(backdrop->pixel(x, y)), 255) << x << "," << y;
        // The area behind the track text is calm: no hard edges from one pixel to the next.
        if (!t.layout.isCassette()) {
            // Walks along pixel row 150, which is 75 points down, from 10 points right of the
            // text's start. A step in lightness of more than 40 counts as a hard edge, and up to
            // five are accepted.
            int jumps = 0;
            for (int x = int(t.textX() * 2) + 20; x < 690; ++x) {
                const QColor a = backdrop->pixelColor(x, 150), b = backdrop->pixelColor(x + 1, 150);
                if (std::abs(a.lightness() - b.lightness()) > 40) ++jumps;
            }
            EXPECT_LT(jumps, 6);
        }
    }
    // A wood deck is grained, not one flat colour.
    const QImage walnut = *row(1).backdrop();
    // Looks at 80 pixels down one column. A flat colour would give a single tone, and a plain
    // repeat of a few tones would not reach 20 either.
    std::set<QRgb> tones;
    for (int y = 250; y < 330; ++y) tones.insert(walnut.pixel(300, y));
    EXPECT_GT(tones.size(), 20u);
}

TEST(ThemeCatalogueArt, ContactSheet)
{
    // A picture for people to look at; nothing is compared against it, but what it shows is checked.
    const int columns = 6, cellW = 356, cellH = 200;
    // The row count is rounded up: 155 / 6 = 25, for a sheet of 2136 × 5000 pixels.
    QImage sheet(columns * cellW, (150 + columns - 1) / columns * cellH, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(58, 60, 64));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    int drawn = 0;
    for (std::size_t i = 0; i < rows().size(); ++i) {
        const Theme& t = rows()[i];
        // Index 7 lands in column 1 of row 1, at (356, 200).
        const QPointF origin((int(i) % columns) * cellW, (int(i) / columns) * cellH);
        const auto backdrop = t.backdrop();
        // A theme without a backdrop is passed over here but shows up in the final count of 150.
        if (!backdrop) continue;
        p.drawImage(QRectF(origin, QSizeF(356, 170)), *backdrop);
        if (const auto* l = t.layout.asCassette()) {
            // Reels are painted before the layers, so the cassette's own artwork can cover their
            // edges. The other order would put them on top.
            if (const auto reel = t.image("reel"))
                for (const QPointF& r : l->reels)
                    p.drawImage(QRectF(origin + r - QPointF(l->reelSize, l->reelSize), QSizeF(2 * l->reelSize, 2 * l->reelSize)), *reel);
            // Painted in list order, later layers over earlier ones. Layers of other kinds do not
            // appear on this sheet.
            for (const auto& layer : l->layers)
                if (const auto* named = layer.asImage())
                    if (const auto image = t.image(named->name)) p.drawImage(named->rect.translated(origin), *image);
        } else if (const auto record = t.record()) {
            // A square of 132 points round the record's centre at (84, 85), so it covers x 18 to
            // 150 and y 19 to 151 of the cell.
            p.drawImage(QRectF(origin + QPointF(84 - 66, 85 - 66), QSizeF(132, 132)), *record);
            // A round record: clear in its corners, solid at its middle.
            EXPECT_EQ(record->pixelColor(0, 0).alpha(), 0) << t.id.toStdString();
            EXPECT_EQ(record->pixelColor(record->width() - 1, record->height() - 1).alpha(), 0) << t.id.toStdString();
            EXPECT_EQ(record->pixelColor(record->width() / 2, record->height() / 2).alpha(), 255) << t.id.toStdString();
        }
        p.setPen(Qt::white);
        // Starts 2 points below the canvas. The printed number counts from 1, so it is the one to
        // pass to row().
        p.drawText(QRectF(origin + QPointF(4, 172), QSizeF(cellW - 8, 24)), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("%1  %2").arg(i + 1).arg(t.name));
        ++drawn;
    }
    // Painting has to be finished before the sheet is saved.
    p.end();
    QDir dir(QStringLiteral(ORVO_TEST_BINARY_DIR "/.."));
    dir.mkpath(QStringLiteral("sheets"));
    EXPECT_TRUE(sheet.save(dir.filePath(QStringLiteral("sheets/theme-catalogue.png"))));
    EXPECT_EQ(drawn, 150);
}

/*
 * Checks theme values and the picture work that hangs on a theme's asset name. Value tests build
 * small decks with turntable() and cassette(), change one thing and compare equality, hashes or
 * derived answers. Image tests write generated pictures through Resources, pass its bundle to a
 * local ThemeImageCache or to deskPalette(), and look at what comes back and what the cache now
 * holds; requests load and evict pictures, so their order matters. The last test loads a picture
 * inside a static's initialiser while the global pool's one thread waits on that static, and
 * restores the pool's thread count afterwards.
 */
#include "Theme/TrimmedPartImage.h"
#include "ThemeTestSupport.h"

#include <QPainter>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <unordered_set>

using namespace themetest;
using views::Color;

namespace {

TEST(ThemeCategory, ShelvesInOrderWithTheirTitlesAndSymbols)
{
    // The count and both ends are pinned, so adding a category or moving the first or last one
    // means updating this test. The size is asserted first because front() and back() need a
    // non-empty list.
    const auto all = json::allCases<Theme::Category>();
    ASSERT_EQ(all.size(), 10u);
    EXPECT_EQ(all.front(), Theme::Category::albumColor);
    EXPECT_EQ(all.back(), Theme::Category::atelier);
    EXPECT_EQ(themeCategory::title(Theme::Category::retro), "Retro & Painted");
    EXPECT_EQ(themeCategory::title(Theme::Category::future), "Space & Sci-Fi");
    EXPECT_EQ(themeCategory::symbolName(Theme::Category::cassette), "recordingtape");
    EXPECT_EQ(themeCategory::symbolName(Theme::Category::movement), "paintbrush.pointed");
    EXPECT_EQ(json::fromRawValue<Theme::Category>(u"coloredDodaz"), Theme::Category::coloredDodaz);
    // Text that matches no case gives nullopt, and so does empty text; neither falls back to a
    // default category.
    EXPECT_FALSE(json::fromRawValue<Theme::Category>(u"Wood").has_value());
    EXPECT_FALSE(json::fromRawValue<Theme::Category>(u"").has_value());
}

TEST(ThemeValue, ClassicIdNamesNoTheme)
{
    EXPECT_EQ(Theme::classicID(), "classic");
    EXPECT_FALSE(Theme::named(Theme::classicID()).has_value());
    const std::vector<Theme> among{turntable("classic", "classic"), turntable("walnut68", "walnut")};
    // Even a list that held one would not be asked by the process-wide lookup; the list lookup is exact.
    EXPECT_EQ(Theme::named("walnut68", among)->assetName, "walnut");
    EXPECT_FALSE(Theme::named("Walnut68", among).has_value());
}

TEST(ThemeValue, LayoutGivesTextXAndArmOnlyForTurntables)
{
    const Theme deck = turntable("t", "t", 178);
    EXPECT_EQ(deck.textX(), 178);
    ASSERT_TRUE(deck.arm().has_value());
    EXPECT_EQ(deck.arm()->style, Theme::ArmStyle::sCurve);

    const Theme tape = cassette("c", "c");
    // Zero is no marker for a cassette, since a turntable may hold a text x of 0 as well. Use
    // arm() or hasPlatter() to tell the kinds apart.
    EXPECT_EQ(tape.textX(), 0);
    EXPECT_FALSE(tape.arm().has_value());
}

TEST(ThemeValue, OnlyTurntablesHaveAPlatter)
{
    EXPECT_TRUE(turntable("t", "t").hasPlatter());
    EXPECT_FALSE(cassette("c", "c").hasPlatter());
    // Each theme without a platter adds 1, so adding a cassette theme to the library means raising
    // the expected count.
    int tapes = 0;
    for (const Theme& theme : Theme::library()) {
        EXPECT_EQ(theme.hasPlatter(), theme.layout.asTurntable() != nullptr) << theme.id.toStdString();
        tapes += !theme.hasPlatter();
    }
    EXPECT_EQ(tapes, 12) << "the cassette shelf";
}

// Channels run from 0 to 1. The 1e-9 tolerance absorbs floating-point rounding only: one 8-bit
// step is 1/255, about 0.0039, and would still fail.
void expectComponents(const AlbumGlow::RGB& c, double red, double green, double blue)
{
    EXPECT_NEAR(c.red, red, 1e-9);
    EXPECT_NEAR(c.green, green, 1e-9);
    EXPECT_NEAR(c.blue, blue, 1e-9);
}

TEST(ThemeValue, SlipmatDuotoneTakesTheDarkerOfButtonAndAccentAsShadow)
{
    Theme theme = turntable("t", "t");
    theme.palette.button = Color::rgb255(58, 58, 60);
    theme.palette.accent = Color::rgb255(30, 215, 96);
    // The button's channels average about 59 and the accent's about 114, so the button is the
    // shadow. Red alone would order them the other way, 58 against 30.
    const Slipmat::Duotone d = theme.slipmatDuotone();
    expectComponents(d.shadow, 58 / 255.0, 58 / 255.0, 60 / 255.0);
    expectComponents(d.highlight, 30 / 255.0, 215 / 255.0, 96 / 255.0);

    // A button lighter than the accent swaps them.
    theme.palette.button = Color::rgb(0.95, 0.95, 0.95);
    const Slipmat::Duotone swapped = theme.slipmatDuotone();
    expectComponents(swapped.shadow, 30 / 255.0, 215 / 255.0, 96 / 255.0);
    expectComponents(swapped.highlight, 0.95, 0.95, 0.95);
}

struct Difference {
    // Becomes the last part of the generated test name, so it must be unique in the table and hold
    // only letters, digits or underscores.
    const char* name;
    // Applied to a copy of the base theme. It must leave a value that differs from the base, or
    // the inequality checks fail.
    std::function<void(Theme&)> change;
};

class ThemeDifferences : public testing::TestWithParam<Difference> {};

TEST_P(ThemeDifferences, OneChangedFieldMakesThemesUnequalAndHashApart)
{
    // Two details are needed so that the order row has something to swap and the detail row has an
    // index 1 to change.
    Theme a = turntable("walnut68", "walnut");
    a.details = {ThemeDetail::Screw{{15.5, 15.5}, 20}, ThemeDetail::Screw{{15.5, 154.5}, 70}};
    a.partArt = {DeckPart::knob};
    Theme b = a;
    // The copy must start out equal in value and hash, otherwise a later difference would not
    // prove that the row's change caused it.
    ASSERT_EQ(a, b);
    ASSERT_EQ(a.hashValue(), b.hashValue());
    GetParam().change(b);
    EXPECT_NE(a, b);
    // Unequal values may share a hash in general. Demanding different ones here shows that the
    // changed field feeds the hash, so a new field needs adding to equality, hash and this table
    // together.
    EXPECT_NE(a.hashValue(), b.hashValue());
}

// Each row should touch one thing. The textX row, for instance, rebuilds the layout with the arm
// it already had, so only the x differs, while layoutKind replaces the whole layout.
INSTANTIATE_TEST_SUITE_P(
    Fields, ThemeDifferences,
    testing::Values(
        Difference{"detail", [](Theme& t) { t.details[1] = ThemeDetail::Screw{{15.5, 154.5}, 71}; }},
        Difference{"detailOrder", [](Theme& t) { std::swap(t.details[0], t.details[1]); }},
        Difference{"partArt", [](Theme& t) { t.partArt = {DeckPart::knob, DeckPart::lamp}; }},
        Difference{"controls", [](Theme& t) { t.palette.controls = Color::rgb255(0x2E, 0x1C, 0x0E); }},
        Difference{"controlsClear", [](Theme& t) { t.palette.secondaryControls = Color::clear(); }},
        Difference{"textX", [](Theme& t) { t.layout = Theme::Layout::turntable(206, *t.arm()); }},
        Difference{"layoutKind", [](Theme& t) { t.layout = Theme::Layout::cassette(themetest::cassetteLayout()); }},
        Difference{"category", [](Theme& t) { t.category = Theme::Category::retro; }},
        Difference{"trackFont",
                   [](Theme& t) {
                       t.trackFont = Theme::TrackFont{"Helvetica Neue", 14, views::FontWeight::medium, 0, 11,
                                                      views::FontWeight::regular, 0};
                   }},
        Difference{"songCard",
                   [](Theme& t) { t.songCard = Theme::SongCard{Theme::SongCard::Style::raised, {}, Color::black()}; }},
        Difference{"plinthTop", [](Theme& t) { t.plinthTop = 36; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ThemeValue, NegativeZeroHashesAsZero)
{
    // 0.0 and -0.0 compare equal but have different bit patterns. A hash over the raw bits would
    // break the rule that equal keys hash alike, and set lookups could miss.
    const Theme a = turntable("t", "t", 0.0);
    const Theme b = turntable("t", "t", -0.0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hashValue(), b.hashValue());
    EXPECT_EQ(std::hash<Theme>{}(a), std::hash<Theme>{}(b));
}

TEST(ThemeValue, CanonicallyEquivalentNamesAreEqual)
{
    Theme a = turntable("flambe", "flambe");
    Theme b = a;
    // The first spelling holds é as one code unit, six in all; the second holds e plus a combining
    // accent, seven in all. QString's own comparison tells them apart, so both equality and hash
    // must work on a common normal form.
    a.name = QString::fromUtf8("Flamb\u00e9");
    b.name = QString::fromUtf8("Flambe\u0301");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hashValue(), b.hashValue());
}

TEST(ThemeValue, WorksAsASetKey)
{
    // The two "a" themes are built separately, so they collapse into one entry only if the hash
    // and equality agree by value.
    std::unordered_set<Theme> set{turntable("a", "a"), turntable("b", "b"), turntable("a", "a")};
    EXPECT_EQ(set.size(), 2u);
}

// ---- Part images and availability ----

TEST(ThemeImages, FoundByAssetNameAndPartAndCostedByPixels)
{
    Resources res;
    res.addImage("walnut-backdrop", {100, 50});
    ThemeImageCache cache(res.bundle(), ThemeImageCache::widgetCostLimit());
    const Theme t = turntable("walnut68", "walnut");

    // The key joins asset name and part, "walnut" and "backdrop"; the theme's id, walnut68, plays
    // no part in it.
    const auto image = t.image("backdrop", cache);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(100, 50));
    // Cost is four bytes per pixel: 100 × 50 × 4 = 20,000.
    EXPECT_EQ(ThemeImageCache::cost(*image), 100 * 50 * 4);
    EXPECT_EQ(cache.totalCost(), 100 * 50 * 4);
    EXPECT_TRUE(cache.contains("walnut-backdrop"));
}

TEST(ThemeImages, MissesAreNotRememberedSoALaterFileIsFound)
{
    Resources res;
    ThemeImageCache cache(res.bundle(), ThemeImageCache::programCostLimit());
    const Theme t = turntable("walnut68", "walnut");
    EXPECT_FALSE(t.image("glow", cache).has_value());
    // Asking twice gives a remembered miss the chance to show. If one were kept, the request made
    // after the glow picture is added would still come back empty.
    EXPECT_FALSE(t.image("glow", cache).has_value());
    EXPECT_FALSE(cache.contains("walnut-glow"));
    EXPECT_EQ(cache.totalCost(), 0);

    res.addBroken("walnut-record");
    EXPECT_FALSE(t.image("record", cache).has_value());

    res.addImage("walnut-glow", {4, 4});
    EXPECT_TRUE(t.image("glow", cache).has_value());
}

TEST(ThemeImages, PartNamesCannotLeaveTheThemesFolder)
{
    Resources res;
    QImage outside(4, 4, QImage::Format_ARGB32);
    outside.fill(Qt::red);
    outside.save(res.path() + "/secret.png");
    ThemeImageCache cache(res.bundle(), ThemeImageCache::programCostLimit());
    Theme t = turntable("x", "..");
    EXPECT_FALSE(t.image("/secret", cache).has_value());
    t.assetName = "../secret";
    EXPECT_FALSE(t.image("", cache).has_value());
}

TEST(ThemeImages, TheWidgetLimitKeepsAtMostEightMebibytes)
{
    Resources res;
    // Each 1024 × 768 picture costs 3 MiB: two fit under 8 MiB, a third pushes out the least recent.
    for (const char* key : {"a-backdrop", "b-backdrop", "c-backdrop"}) res.addImage(key, {1024, 768});
    ThemeImageCache cache(res.bundle(), ThemeImageCache::widgetCostLimit());
    EXPECT_EQ(cache.costLimit(), 8388608);
    ASSERT_TRUE(turntable("a", "a").image("backdrop", cache));
    ASSERT_TRUE(turntable("b", "b").image("backdrop", cache));
    ASSERT_TRUE(turntable("a", "a").image("backdrop", cache));  // a is now the most recent
    ASSERT_TRUE(turntable("c", "c").image("backdrop", cache));
    // Two pictures take 6,291,456 bytes and a third would make 9,437,184, over the limit. The
    // contains() checks come before b is requested again, because that load pushes another picture
    // out.
    EXPECT_LE(cache.totalCost(), 8388608);
    EXPECT_TRUE(cache.contains("a-backdrop"));
    EXPECT_FALSE(cache.contains("b-backdrop"));
    EXPECT_TRUE(cache.contains("c-backdrop"));
    // An evicted picture loads again on its next request.
    EXPECT_TRUE(turntable("b", "b").image("backdrop", cache));
}

TEST(ThemeImages, PartArtIsCutToWhatItCoversAndKnowsWhereThatLies)
{
    // Whole-canvas part art: clear but for one disc.
    QImage art(712, 340, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with uninitialised pixels, so without this fill stray alpha could widen
    // the trim.
    art.fill(Qt::transparent);
    {
        QPainter p(&art);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 90, 31));
        p.drawEllipse(QRectF(400, 250, 40, 40));
    }
    const TrimmedImage knob = TrimmedImage::of(art);
    EXPECT_EQ(knob.whole, QSize(712, 340));
    EXPECT_TRUE(knob.rect.contains(QRect(401, 251, 38, 38))) << "the whole disc";
    // The disc is 40 pixels wide. One clear pixel on each side makes 42, and 44 leaves a little
    // room for antialiased edges.
    EXPECT_LE(knob.rect.width(), 44);
    EXPECT_LE(knob.rect.height(), 44);
    // The pixel reads below turn whole-canvas points into trimmed ones by subtracting
    // rect.topLeft(), which holds only while image and rect have the same size.
    ASSERT_EQ(knob.image.size(), knob.rect.size());
    // Each pixel is the whole image's at the same place, and the edges stay clear.
    for (const QPoint& p : {QPoint(420, 270), QPoint(401, 270), QPoint(420, 251)})
        EXPECT_EQ(knob.image.pixel(p - knob.rect.topLeft()), art.pixel(p));
    EXPECT_EQ(qAlpha(knob.image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(knob.image.pixel(knob.rect.width() - 1, knob.rect.height() - 1)), 0);

    // Covered up to an edge: no margin beyond the picture.
    QImage corner(20, 10, QImage::Format_ARGB32_Premultiplied);
    corner.fill(Qt::transparent);
    // Alpha 1 is the faintest cover there is, so a pixel counts as covered as soon as its alpha is
    // above zero.
    corner.setPixelColor(19, 9, QColor(0, 0, 0, 1));
    // The covered pixel (19, 9) gains a one-pixel margin to the left and above, giving x 18 to 19
    // and y 8 to 9. Right and below, the picture ends.
    EXPECT_EQ(TrimmedImage::of(corner).rect, QRect(18, 8, 2, 2));
    // An opaque picture is its own trim; a wholly clear one has nothing to draw.
    QImage opaque(30, 20, QImage::Format_RGB32);
    opaque.fill(Qt::gray);
    EXPECT_EQ(TrimmedImage::of(opaque).rect, QRect(0, 0, 30, 20));
    corner.fill(Qt::transparent);
    EXPECT_TRUE(TrimmedImage::of(corner).image.isNull());
    EXPECT_TRUE(TrimmedImage::of(corner).rect.isEmpty());
}

TEST(ThemeImages, AThemesTrimmedPartIsWorkedOutOnce)
{
    // This one uses the real library rather than a Resources folder, so the theme's pictures must
    // be available to the test program.
    const std::optional<Theme> pop = Theme::named(QStringLiteral("industrialPop"));
    ASSERT_TRUE(pop) << "theme images missing";
    const auto first = trimmedPartImage(*pop, QStringLiteral("knob"));
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->image.isNull());
    EXPECT_LT(first->rect.width() * first->rect.height(), first->whole.width() * first->whole.height() / 20);
    // Copies of a QImage share their data and cache key, while a fresh decode or crop gets a new
    // key. Equal keys therefore show that the stored result was returned, which comparing pixels
    // could not.
    EXPECT_EQ(trimmedPartImage(*pop, QStringLiteral("knob"))->image.cacheKey(), first->image.cacheKey());
    EXPECT_FALSE(trimmedPartImage(*pop, QStringLiteral("no-such-part")));
}

TEST(ThemeImages, ThisTestProgramIsNotTheWidgetProgram)
{
    EXPECT_FALSE(ThemeImageCache::isWidgetProgram());
    // 64 × 1024 × 1024 bytes, eight times the widget limit.
    EXPECT_EQ(ThemeImageCache::shared().costLimit(), 67108864);
}

TEST(ThemeAvailability, NeedsABackdropAndARecordOrAReel)
{
    Resources res;
    res.addImage("walnut-backdrop", {8, 4});
    res.addImage("walnut-record", {8, 8});
    res.addImage("bare-record", {8, 8});  // no backdrop
    res.addImage("silver-backdrop", {8, 4});
    res.addImage("silver-reel", {8, 8});  // a cassette with a reel only
    res.addImage("oak-backdrop", {8, 4});  // neither record nor reel
    // Classic has both pictures but no entry in the library below. Availability filters the list
    // it is given and does not discover themes from files.
    res.addImage("classic-backdrop", {8, 4});
    res.addImage("classic-record", {8, 8});
    ThemeImageCache cache(res.bundle(), ThemeImageCache::programCostLimit());

    const std::vector<Theme> library{turntable("walnut68", "walnut"), turntable("walnutBare", "bare"),
                                     cassette("silverClassic", "silver"), turntable("nordicOak", "oak"),
                                     turntable("glossMinimal", "gloss")};
    const auto available = Theme::available(library, cache);
    std::vector<QString> ids;
    for (const Theme& t : available) ids.push_back(t.id);
    // Two of the five remain, in library order: walnut68 through its record and silverClassic
    // through its reel.
    EXPECT_EQ(ids, (std::vector<QString>{"walnut68", "silverClassic"}));
    EXPECT_TRUE(Theme::named("silverClassic", available).has_value());
    EXPECT_FALSE(Theme::named("walnutBare", available).has_value());
    EXPECT_FALSE(Theme::named("classic", available).has_value());
    // Probing loaded what it found.
    EXPECT_TRUE(cache.contains("silver-reel"));
}

// A backdrop in two halves: red up to `split` pixels, blue after.
QImage halves(int width, int split)
{
    QImage image(width, 40, QImage::Format_ARGB32);
    image.fill(QColor(0, 0, 255));
    // The split must not exceed the width. When they are equal the whole picture is red, which the
    // far backdrop relies on.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < split; ++x) image.setPixelColor(x, y, QColor(255, 0, 0));
    return image;
}

bool hasColour(const std::vector<ArtworkColor>& palette, double r, double g, double b)
{
    // A tolerance of 0.02 is about five 8-bit steps, so a palette entry need not match the painted
    // colour exactly.
    return std::ranges::any_of(palette, [&](const ArtworkColor& c) {
        return std::abs(c.red - r) < 0.02 && std::abs(c.green - g) < 0.02 && std::abs(c.blue - b) < 0.02;
    });
}

TEST(DeskPalette, TakenFromTheBackdropBehindTheText)
{
    Resources res;
    // The colours meet at 2 × 178. A crop that started at pixel 178 would take in red and fail the
    // check on the deck.
    res.write("walnut-backdrop", halves(712, 356));
    res.write("silver-backdrop", halves(712, 356));
    // textX 178 on a 712-pixel backdrop: from pixel 356, the blue half only.
    const auto deck = turntable("walnut68", "walnut", 178).deskPalette(res.bundle());
    ASSERT_FALSE(deck.empty());
    EXPECT_TRUE(hasColour(deck, 0, 0, 1));
    EXPECT_FALSE(hasColour(deck, 1, 0, 0));
    // A cassette deck has no text x: the whole backdrop.
    const auto tape = cassette("silverClassic", "silver").deskPalette(res.bundle());
    EXPECT_TRUE(hasColour(tape, 0, 0, 1));
    EXPECT_TRUE(hasColour(tape, 1, 0, 0));
    EXPECT_LE(tape.size(), 5u);
}

TEST(DeskPalette, EmptyWithoutAReadableBackdrop)
{
    Resources res;
    res.addBroken("oak-backdrop");
    // Walnut has no backdrop at all and oak has a broken one; both give an empty palette, so
    // callers must handle having no colours.
    EXPECT_TRUE(turntable("walnut68", "walnut").deskPalette(res.bundle()).empty());
    EXPECT_TRUE(turntable("nordicOak", "oak").deskPalette(res.bundle()).empty());
    // A text x past the backdrop's edge leaves nothing to crop: the whole backdrop stands in.
    res.write("far-backdrop", halves(100, 100));
    EXPECT_TRUE(hasColour(turntable("far", "far", 400).deskPalette(res.bundle()), 1, 0, 0));
}

}  // namespace

// The list of themes is built in a function-local static that a task on the global pool may reach
// too. The image work of its initialiser must not wait for that pool: with one pool thread, and that
// thread waiting on the static, the first launch on one CPU would never come up.
TEST(ThemeImages, LoadingInsideAStaticNeverWaitsForTheThreadPool)
{
    Resources res;
    QImage picture(1000, 600, QImage::Format_ARGB32);
    // Half-transparent pixels make premultiplying change the colour values, so a skipped
    // conversion shows. The last row gets its own colour to reveal a conversion that stops early.
    picture.fill(QColor(200, 100, 50, 128));
    for (int x = 0; x < picture.width(); ++x) picture.setPixelColor(x, picture.height() - 1, QColor(10, 20, 30, 64));
    res.write("walnut-backdrop", picture);
    ThemeImageCache cache(res.bundle(), ThemeImageCache::programCostLimit());

    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    // These two flags fix the order: the loader enters the initialiser, the pool task then takes
    // the only thread, and only after that does the load begin. Without them the load could finish
    // before the pool was busy.
    std::atomic<bool> entered{false}, waiterStarted{false};
    static ThemeImageCache* shared = nullptr;
    shared = &cache;
    const auto loadedOnce = [&]() -> const std::optional<QImage>& {
        // C++ lets one thread run a local static's initialiser and blocks any other that reaches
        // it until it ends. That block is what holds the pool's thread.
        static const std::optional<QImage> image = [&] {
            entered = true;
            while (!waiterStarted) std::this_thread::yield();
            return shared->image("walnut-backdrop");
        }();
        return image;
    };
    std::promise<std::optional<QImage>> result;
    std::thread loader([&] { result.set_value(loadedOnce()); });
    while (!entered) std::this_thread::yield();
    // The pool's one thread now waits on the same static.
    pool->start([&] {
        waiterStarted = true;
        (void)loadedOnce();
    });
    auto future = result.get_future();
    // The time limit turns a deadlock into a failed test instead of a run that hangs.
    const bool done = future.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    if (!done) {
        // Free the pool so the process can end: the test has failed already.
        pool->setMaxThreadCount(4);
    }
    loader.join();
    // The task refers to this function's locals, so it must have ended before they go out of
    // scope.
    pool->waitForDone();
    // Restored before the assertion, which returns from the test on failure and would leave later
    // tests with a changed pool.
    pool->setMaxThreadCount(threads);
    ASSERT_TRUE(done) << "the image work waited for the pool while the pool waited for it";

    const auto image = future.get();
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->format(), QImage::Format_ARGB32_Premultiplied);
    // Converted only now, with the pool free again, so this conversion may use pool threads
    // without risk of a standstill.
    const QImage expected = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(image->pixel(0, 0), expected.pixel(0, 0));
    EXPECT_EQ(image->pixel(999, 598), expected.pixel(999, 598));
    EXPECT_EQ(image->pixel(500, 599), expected.pixel(500, 599)) << "the last strip is converted too";
    EXPECT_EQ(*image, expected);
}

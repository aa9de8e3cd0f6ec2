/*
 * Pins down the ring wear overlay, from the numbers behind it to the pixels it leaves. The first
 * tests compare the seed's hash, the number stream and the arcs with fixed values, so a change in
 * the arithmetic fails even where the picture would look much the same. The drawing tests go
 * through two helpers, one laying the overlay on a brown sleeve to judge colour and one drawing it
 * alone to judge alpha, and compare levels and rendering modes with each other, not with stored
 * pictures. The last two tests cover the fading of a worn label and the play count note.
 */
#include "Record/RingWear.h"
#include "Record/DeckEnvironment.h"
#include "RecordTestSupport.h"

#include <Views.h>

#include <gtest/gtest.h>

#include <QLocale>
#include <QTimeZone>

using namespace views;
using recordtest::inkedPixels;

namespace {

TEST(RingWearTests, SeedHashAndStreamGiveTheKnownNumbers)
{
    EXPECT_EQ(RingWearOverlay::seedHash(QString()), 0xcbf29ce484222325ULL);
    EXPECT_EQ(RingWearOverlay::seedHash(QStringLiteral("a")), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(RingWearOverlay::seedHash(QStringLiteral("ring")), 0xb25c4c1ff8a15b0bULL);
    // Non-ASCII keys hash their UTF-8 bytes, whatever the string's form in memory.
    EXPECT_EQ(RingWearOverlay::seedHash(QStringLiteral("Björk|Homogenic")), 0xe884a0982d55898eULL);
    EXPECT_EQ(RingWearOverlay::seedHash(QString::fromUcs4(U"Björk|Homogenic")), 0xe884a0982d55898eULL);

    // The stream turns a 64-bit word into a double by keeping its top 53 bits, as many as a
    // double's significand holds, and scaling by 2^-53. The result is in [0, 1) without rounding;
    // this first value for seed 0 is about 0.883.
    WearStream zero(0);
    EXPECT_DOUBLE_EQ(zero.next(), double(0xe220a8397b1dcdafULL >> 11) * 0x1.0p-53);
}

TEST(RingWearTests, ArcsAreTheSeededValues)
{
    // The seed is the album key with the suffix "ring" joined straight on, and the label's ring
    // below uses "label", so the two rings of one album get different wear.
    const auto ring = RingWearOverlay::arcs(QStringLiteral("Björk|Homogenicring"), RingWearOverlay::ringRadius);
    ASSERT_EQ(ring.size(), 609u);
    // The arc can be checked by hand: 609 is 3 × 203 and 231 is 3 × 77, and the start is 77 × 2π /
    // 203 = 2.38328. The end lies 0.04024 further on, which is 1.3 of those 2π / 203 steps.
    const RingWearOverlay::Arc& a = ring[231];
    EXPECT_DOUBLE_EQ(a.radius, 50.8);
    EXPECT_NEAR(a.start, 2.383277185481912, 1e-12);
    EXPECT_NEAR(a.end, 2.423514332769269, 1e-12);
    EXPECT_EQ(a.band, -1);
    EXPECT_NEAR(a.nudge, 0.23772545945682247, 1e-12);
    EXPECT_NEAR(a.alpha, 0.006575778239311408, 1e-12);
    EXPECT_EQ(ring[300].alpha, 0) << "a gap in the ring";

    const auto label = RingWearOverlay::arcs(QStringLiteral("Björk|Homogeniclabel"), RingWearOverlay::labelRingRadius);
    ASSERT_EQ(label.size(), 204u);
    EXPECT_NEAR(label[0].nudge, -0.15989897071505493, 1e-12);
    EXPECT_NEAR(label[0].alpha, 0.29964019966034167, 1e-12);
    EXPECT_NEAR(label[203].alpha, 0.4202475919620944, 1e-12);
    for (const auto& arc : label) {
        EXPECT_GE(arc.alpha, 0.35 * 0.35) << "the label ring never fades out";
        // The bound of 0.8 for the large ring shrinks in proportion to the radius: 0.8 × 17.2 /
        // 50.8 is about 0.271. The 1e-9 leaves room for rounding in the last digits.
        EXPECT_LE(std::abs(arc.nudge), 0.8 * 17.2 / 50.8 + 1e-9);
    }
    for (const auto& arc : ring) EXPECT_LE(std::abs(arc.nudge), 0.8 + 1e-9);
}

TEST(RingWearTests, SameSeedSameArcsOtherSeedOtherArcs)
{
    const auto a = RingWearOverlay::arcs(QStringLiteral("Artist|Albumring"), 50.8);
    // The vectors are compared element by element with no tolerance, so the same seed has to
    // repeat exactly, not just closely.
    EXPECT_EQ(a, RingWearOverlay::arcs(QStringLiteral("Artist|Albumring"), 50.8));
    // The two adjacent literals join into "Artist|Albunring", one letter away from the seed above,
    // so a single changed letter must be enough to give other arcs.
    EXPECT_NE(a, RingWearOverlay::arcs(QStringLiteral("Artist|Albun" "ring"), 50.8));
    // An empty seed hashes the suffix alone and still makes a full ring.
    EXPECT_EQ(RingWearOverlay::arcs(QStringLiteral("ring"), 50.8).size(), 609u);
}

TEST(RingWearTests, WaveIsPeriodicAndPassesThroughItsKnots)
{
    // Three knots split one turn into thirds, at 0, 1/3 and 2/3, and the second argument counts
    // turns. A position before 0 has to wrap forwards, so -0.25 reads the same point as 0.75.
    const std::vector<double> knots{0.2, 0.9, 0.4};
    EXPECT_DOUBLE_EQ(RingWearOverlay::wave(knots, 0), 0.2);
    EXPECT_DOUBLE_EQ(RingWearOverlay::wave(knots, 1.0 / 3), 0.9);
    EXPECT_NEAR(RingWearOverlay::wave(knots, 0.25), RingWearOverlay::wave(knots, 1.25), 1e-12);
    EXPECT_NEAR(RingWearOverlay::wave(knots, -0.25), RingWearOverlay::wave(knots, 0.75), 1e-12);
}

QImage drawOverlay(int level, WearTexture texture, WidgetRenderingMode mode = WidgetRenderingMode::fullColor)
{
    // The sleeve is opaque, so wear shows here as a change of colour and not of alpha.
    const View sleeve = ZStack({Color::rgb(0.5, 0.35, 0.25),
                                View(RingWearOverlay{level, texture, QStringLiteral("Artist|Album")})})
                            .frame(108, 108);
    return recordtest::draw(sleeve, {108, 108}, 2, Environment().setting(widgetRenderingMode, mode));
}

QImage drawBare(int level, WearTexture texture, WidgetRenderingMode mode = WidgetRenderingMode::fullColor)
{
    // With no sleeve behind it, the picture holds the overlay's own pixels, so a test can count
    // them or read their alpha directly.
    return recordtest::draw(View(RingWearOverlay{level, texture, QStringLiteral("Artist|Album")}).frame(108, 108),
                            {108, 108}, 2, Environment().setting(widgetRenderingMode, mode));
}

TEST(RingWearTests, LevelZeroDrawsNothingAndHigherLevelsWearMore)
{
    // A level below zero counts as no wear, the same as level 0, in both textures.
    for (WearTexture texture : {WearTexture::realistic, WearTexture::subtle}) {
        EXPECT_EQ(inkedPixels(drawBare(0, texture)), 0);
        EXPECT_EQ(inkedPixels(drawBare(-2, texture)), 0);
    }
    // The ring lies at radius 50.8 of 108; the pressed disc inside it lightens the sleeve.
    const QImage worn = drawOverlay(3, WearTexture::realistic);
    const QImage light = drawOverlay(1, WearTexture::realistic);
    const QColor bare = recordtest::pixelAt(drawOverlay(0, WearTexture::realistic), 54, 30);
    EXPECT_GT(recordtest::pixelAt(worn, 54, 30).red(), recordtest::pixelAt(light, 54, 30).red());
    EXPECT_GT(recordtest::pixelAt(light, 54, 30).red(), bare.red());
    // The point is over 73 points from the middle, well outside the ring's 50.8, so even level 3
    // must leave it exactly the sleeve's colour.
    EXPECT_EQ(recordtest::pixelAt(worn, 2, 2), bare) << "the corners stay clean";
}

TEST(RingWearTests, LevelsAboveThreeDrawAsThree)
{
    EXPECT_EQ(RingWearOverlay::drawnLevel(7), 3);
    EXPECT_EQ(drawBare(7, WearTexture::realistic), drawBare(3, WearTexture::realistic));
    EXPECT_EQ(drawBare(4, WearTexture::subtle), drawBare(3, WearTexture::subtle));
}

TEST(RingWearTests, ReducedModesDrawAtHalfStrength)
{
    auto alphaAt = [](const QImage& image) { return recordtest::pixelAt(image, 54, 54).alpha(); };
    const QImage subtle = drawBare(3, WearTexture::subtle);
    // Without this the next check would mean nothing, since half of an alpha of 0 is 0 as well.
    ASSERT_GT(alphaAt(subtle), 0);
    EXPECT_NEAR(alphaAt(drawBare(3, WearTexture::subtle, WidgetRenderingMode::vibrant)), alphaAt(subtle) * 0.5, 2);

    // Realistic: only the light pass remains, at half its opacity and unblended, so no brown shade shows.
    const QImage reduced = drawOverlay(3, WearTexture::realistic, WidgetRenderingMode::accented);
    const QImage full = drawOverlay(3, WearTexture::realistic);
    EXPECT_LT(recordtest::pixelAt(reduced, 54, 30).red(), recordtest::pixelAt(full, 54, 30).red());
    // Together with the line before, this brackets the reduced mode: lighter than the bare sleeve,
    // but not as light as in full colour.
    EXPECT_GT(recordtest::pixelAt(reduced, 54, 30).red(), recordtest::pixelAt(drawOverlay(0, WearTexture::realistic), 54, 30).red());
}

TEST(RingWearTests, WornLabelFadesWithinTheTable)
{
    DeckCustomization::Options options;
    struct Case {
        std::optional<qint64> level;
        WornLabel::Fade fade;
    };
    // Each level from 1 to 3 takes 0.1 off the first value and 0.03 off the second, so level 2
    // gives 0.8 and 0.94. A missing or negative level counts as no wear, and 9 stops at the values
    // of level 3.
    const Case cases[] = {{std::nullopt, {1, 1}}, {-3, {1, 1}}, {0, {1, 1}},       {1, {0.9, 0.97}},
                          {2, {0.8, 0.94}},       {3, {0.7, 0.91}}, {9, {0.7, 0.91}}};
    for (const Case& c : cases) EXPECT_EQ(WornLabel::fade(c.level, options), c.fade) << c.level.value_or(-99);

    // Either option switched off gives the default fade, even at the highest level.
    DeckCustomization::Options noWear;
    noWear.ringWear = false;
    EXPECT_EQ(WornLabel::fade(3, noWear), WornLabel::Fade{});
    DeckCustomization::Options noSoftening;
    noSoftening.wearSoftensLabel = false;
    EXPECT_EQ(WornLabel::fade(3, noSoftening), WornLabel::Fade{});

    // Drawn: a worn red label is less saturated; without softening it is unchanged.
    const View label = Color::rgb(0.9, 0.1, 0.1).frame(20, 20);
    const QImage plain = recordtest::draw(label, {20, 20});
    const QImage worn = recordtest::draw(WornLabel{3}.applied(label), {20, 20});
    const QImage kept = recordtest::draw(WornLabel{3}.applied(label), {20, 20}, 2, Environment().setting(deckOptions, noSoftening));
    // Red minus green stands in for saturation: the plain label has about 0.8 of the full range
    // between them, and fading must bring the two closer.
    EXPECT_LT(recordtest::pixelAt(worn, 10, 10).red() - recordtest::pixelAt(worn, 10, 10).green(),
              recordtest::pixelAt(plain, 10, 10).red() - recordtest::pixelAt(plain, 10, 10).green());
    // The comparison covers the size as well as the pixels, so it holds only while draw's default
    // scale is the 2 passed for the other picture.
    EXPECT_EQ(kept, plain);
}

TEST(RingWearTests, PlayCountNote)
{
    AlbumRecord album;
    album.firstSpun = Date::fromQDateTime(QDateTime(QDate(2024, 3, 14), QTime(12, 0), Qt::UTC));
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QTimeZone utc = QTimeZone::utc();
    struct Case {
        qint64 plays;
        std::optional<QString> note;
    };
    // An album never played gives no note at all, rather than one saying 0 times, and a single
    // play has its own wording.
    const Case cases[] = {{0, std::nullopt},
                          {1, QStringLiteral("Played once since March 2024")},
                          {2, QStringLiteral("Played 2 times since March 2024")},
                          {12, QStringLiteral("Played 12 times since March 2024")}};
    for (const Case& c : cases) {
        // The last case leaves plays at 12, which the two checks after the loop rely on.
        album.plays = c.plays;
        EXPECT_EQ(playCountNote(album, english, utc), c.note) << c.plays;
    }
    // The month is the one in the user's time zone.
    album.firstSpun = Date::fromQDateTime(QDateTime(QDate(2024, 3, 31), QTime(23, 30), Qt::UTC));
    // Berlin is already on summer time at that moment, two hours ahead of UTC, so 23:30 on 31
    // March becomes 01:30 on 1 April.
    EXPECT_EQ(playCountNote(album, english, QTimeZone("Europe/Berlin")), QStringLiteral("Played 12 times since April 2024"));
    // In UTC the same moment is still in March. The locale changes the month's name only; the
    // sentence around it stays English.
    EXPECT_EQ(playCountNote(album, QLocale(QLocale::German, QLocale::Germany), utc),
              QStringLiteral("Played 12 times since März 2024"));
}

}  // namespace

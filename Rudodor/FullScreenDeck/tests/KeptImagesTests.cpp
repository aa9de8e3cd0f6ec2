/*
 * Checks which layer images a deck can still find after keep has filed them, keptImage has looked
 * them up and pruneKept has cleared some away. Images are filed by name and key, two to a name,
 * and a successful lookup counts as a use, so the order of the calls decides which image is pushed
 * out next. Records, the images named "rotor", lie in one store shared by the whole process, while
 * other names belong to their own deck.
 */
#include "FullScreenDeck.h"

#include <gtest/gtest.h>

#include <QColor>

namespace {

// One opaque colour all over, so pixel (0, 0) stands for the whole image and premultiplied storage
// gives the colour back exactly.
QImage swatch(Qt::GlobalColor colour)
{
    QImage image(2, 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// The colour of what was found, or nothing: what a person would tell the images apart by.
std::optional<QColor> seen(const std::optional<QImage>& image)
{
    if (!image) return std::nullopt;
    return image->pixelColor(0, 0);
}

std::optional<QColor> colour(Qt::GlobalColor c) { return QColor(c); }

}  // namespace

TEST(KeptImages, KeepsTheTwoMostRecentlyUsedPerName)
{
    FullScreenDeck deck;
    deck.keep(swatch(Qt::red), "needle", QString("1"));
    deck.keep(swatch(Qt::green), "needle", QString("2"));
    deck.keep(swatch(Qt::blue), "needle", QString("3"));
    EXPECT_EQ(seen(deck.keptImage("needle", QString("1"))), std::nullopt);
    EXPECT_EQ(seen(deck.keptImage("needle", QString("3"))), colour(Qt::blue));
    // Using "2" makes it the most recent, so the next image pushes "3" out instead.
    EXPECT_EQ(seen(deck.keptImage("needle", QString("2"))), colour(Qt::green));
    // The last two uses were "3", then "2", so "3" goes while "2" and "4" stay.
    deck.keep(swatch(Qt::yellow), "needle", QString("4"));
    EXPECT_EQ(seen(deck.keptImage("needle", QString("3"))), std::nullopt);
    EXPECT_EQ(seen(deck.keptImage("needle", QString("2"))), colour(Qt::green));
    EXPECT_EQ(seen(deck.keptImage("needle", QString("4"))), colour(Qt::yellow));

    // An image is found only under its own name and key.
    EXPECT_EQ(seen(deck.keptImage("label", QString("2"))), std::nullopt);
    deck.keep(swatch(Qt::cyan), "label", QString("2"));
    EXPECT_EQ(seen(deck.keptImage("label", QString("2"))), colour(Qt::cyan));
    EXPECT_EQ(seen(deck.keptImage("needle", QString("2"))), colour(Qt::green));
}

TEST(KeptImages, AnImageWithoutAKeyIsNeitherKeptNorFound)
{
    FullScreenDeck deck;
    deck.keep(swatch(Qt::red), "base", std::nullopt);
    // Indexing makes an empty entry where there is none, so this holds whether or not keep made
    // one.
    EXPECT_TRUE(deck.kept["base"].empty());
    deck.keep(swatch(Qt::green), "base", QString("k"));
    EXPECT_EQ(seen(deck.keptImage("base", std::nullopt)), std::nullopt);
    // One entry, not two: the image kept without a key left nothing behind.
    EXPECT_EQ(deck.kept["base"].size(), 1u);
}

TEST(KeptImages, RecordsAreSharedByEveryDeckAndOutliveHiding)
{
    FullScreenDeck left, right;
    left.keep(swatch(Qt::black), "rotor", QString("record-a"));
    left.keep(swatch(Qt::white), "rotor", QString("record-b"));
    left.keep(swatch(Qt::gray), "surface", QString("walnut"));
    left.keep(swatch(Qt::red), "base", QString("dusk"));
    EXPECT_TRUE(right.kept.empty());
    EXPECT_EQ(seen(right.keptImage("rotor", QString("record-a"))), colour(Qt::black));

    // Pruning drops "base" but spares the surface and the records.
    left.pruneKept();
    EXPECT_EQ(seen(left.keptImage("surface", QString("walnut"))), colour(Qt::gray));
    EXPECT_EQ(seen(left.keptImage("base", QString("dusk"))), std::nullopt);
    // The order of these two lookups matters: "record-b" first and "record-a" after it, even
    // through different decks, leaves "record-b" as the next to go.
    EXPECT_EQ(seen(left.keptImage("rotor", QString("record-b"))), colour(Qt::white));
    EXPECT_EQ(seen(right.keptImage("rotor", QString("record-a"))), colour(Qt::black));

    // Two records per process: "record-b" was used least recently.
    right.keep(swatch(Qt::magenta), "rotor", QString("record-c"));
    EXPECT_EQ(seen(left.keptImage("rotor", QString("record-b"))), std::nullopt);
    EXPECT_EQ(seen(left.keptImage("rotor", QString("record-a"))), colour(Qt::black));
}

TEST(KeptImages, TheRecordOnScreenIsFoundEvenWhenNoneIsKept)
{
    FullScreenDeck deck;
    FullScreenDeck::Stack onScreen;
    onScreen.record = FullScreenDeck::KeptImage{"on-screen", swatch(Qt::darkBlue)};
    // Set directly, without keep, so the lookup has to be answered from the stack being shown.
    deck.shown = onScreen;
    EXPECT_EQ(seen(deck.keptImage("rotor", QString("on-screen"))), colour(Qt::darkBlue));
    // Only the record: another layer under the same key is not the record.
    EXPECT_EQ(seen(deck.keptImage("label", QString("on-screen"))), std::nullopt);
    EXPECT_EQ(seen(deck.keptImage("rotor", QString("elsewhere"))), std::nullopt);
}

/*
 * Checks the cassette layout as a value and the JSON form of the playback controls. The layout
 * tests start from the shared sample layout, alter copies of it, and look at key lookup by
 * control, equality and hashing. Equality and hash are tested from both sides: a real change must
 * alter both, and two spellings of the same layout must alter neither. The coding tests then send
 * the controls through encode and decode and examine the errors for malformed objects. The two
 * halves meet in the order of the controls, which is also the order of a layout's keys.
 */
#include "ThemeTestSupport.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace themetest;

namespace {

// The lookup goes by position: a control's index among all controls is its index in keys, so
// reordering either one would assign frames and icons to the wrong control.
TEST(CassetteLayoutKeys, OneKeyPerControlInControlOrder)
{
    const CassetteLayout layout = themetest::cassetteLayout();
    EXPECT_EQ(layout.key(PlaybackControl::shuffle), layout.keys[0]);
    EXPECT_EQ(layout.key(PlaybackControl::playPause), layout.keys[2]);
    EXPECT_EQ(layout.key(PlaybackControl::repeatMode), layout.keys[4]);
}

TEST(CassetteLayoutKeys, ALayoutWithFewerKeysHasNoneForTheMissingControls)
{
    CassetteLayout layout = themetest::cassetteLayout();
    // Indexes 0 to 2 remain, so play/pause is the last control with a key. Next and repeat fall
    // beyond the end and must give an empty optional instead of an out-of-range read.
    layout.keys.resize(3);
    EXPECT_EQ(layout.key(PlaybackControl::playPause), layout.keys[2]);
    EXPECT_FALSE(layout.key(PlaybackControl::next).has_value());
    EXPECT_FALSE(layout.key(PlaybackControl::repeatMode).has_value());
    layout.keys.clear();
    EXPECT_FALSE(layout.key(PlaybackControl::shuffle).has_value());
}

TEST(CassetteLayoutEquality, EveryFieldCounts)
{
    const CassetteLayout a = themetest::cassetteLayout();
    // A field added to the layout needs an entry here, or leaving it out of equality or the hash
    // goes unnoticed. An entry that assigns a constant must pick a value the sample layout does
    // not already have, otherwise nothing changes and the test fails.
    const std::vector<std::function<void(CassetteLayout&)>> changes{
        [](CassetteLayout& l) { l.title.otherScripts = views::Font::system(11, views::FontWeight::light); },
        [](CassetteLayout& l) { l.artist.glows = true; },
        [](CassetteLayout& l) { l.keys[4].icon.translate(0.5, 0); },
        [](CassetteLayout& l) { std::swap(l.layers[0], l.layers[1]); },
        [](CassetteLayout& l) { l.layers[2] = CassetteLayout::Layer::image("layer2", {25, 56, 172, 85}); },
        [](CassetteLayout& l) { l.layers.push_back(CassetteLayout::Layer::image("layer3", {0, 0, 356, 170})); },
        [](CassetteLayout& l) { l.reels.pop_back(); },
        [](CassetteLayout& l) { l.artFillsLabel = true; },
        [](CassetteLayout& l) { l.art.setWidth(23); },
        [](CassetteLayout& l) { l.artCornerRadius = 2; },
        [](CassetteLayout& l) { l.artOpacity = 0.9; },
        [](CassetteLayout& l) { l.reels[1].rx() += 1; },
        [](CassetteLayout& l) { l.reelSize = 22; },
        [](CassetteLayout& l) { l.title.origin.ry() += 1; },
        [](CassetteLayout& l) { l.title.width = 90; },
        [](CassetteLayout& l) { l.artist.isCentred = true; },
        [](CassetteLayout& l) { l.artist.font = views::Font::custom("American Typewriter", 11); },
        [](CassetteLayout& l) { l.title.color = Color::rgb255(0x1F, 0x25, 0x31); },
        [](CassetteLayout& l) { l.title.tracking = 0.5; },
        [](CassetteLayout& l) { l.artist.isUppercased = true; },
        [](CassetteLayout& l) { l.keys[0].frame.translate(0, 1); },
        [](CassetteLayout& l) { l.keys[2].color = Color::white(); },
        [](CassetteLayout& l) { l.keys.pop_back(); },
        [](CassetteLayout& l) { l.latch.setHeight(2); },
        [](CassetteLayout& l) { l.pressDepth = 4; },
        [](CassetteLayout& l) { l.pressedKey.moveLeft(144); },
        [](CassetteLayout& l) { l.layers[2] = CassetteLayout::Layer::image("layer9", {25, 56, 172, 85}); },
        [](CassetteLayout& l) { l.layers[0] = CassetteLayout::Layer::art(); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Each change gets a fresh copy, so a difference can only come from that one entry. The
        // index in the message identifies it, as the lambdas have no names.
        CassetteLayout b = a;
        changes[i](b);
        EXPECT_NE(a, b) << "change " << i;
        EXPECT_NE(a.hashValue(), b.hashValue()) << "change " << i;
    }
}

// Negative zero shows the risk: 0.0 == -0.0 is true although their bits differ, so hashing the raw
// bytes would separate two equal layouts.
TEST(CassetteLayoutEquality, WhatEqualityFoldsTogetherHashesAlike)
{
    // Each pair holds the same layout written two ways: equal, and hashed alike so sets and caches
    // keyed by themes find one from the other.
    const std::vector<std::pair<const char*, std::function<void(CassetteLayout&, CassetteLayout&)>>> spellings{
        {"negative zero", [](CassetteLayout& a, CassetteLayout& b) { a.title.tracking = 0.0; b.title.tracking = -0.0; }},
        {"a rectangle drawn from its far corner",
         [](CassetteLayout& a, CassetteLayout& b) {
             // Whole coordinates, so the far corner minus the size lands exactly on the near one.
             a.latch = QRectF(40, 118, 22, 3);
             // Built from the far corner, this rectangle has origin (62, 121) and size -22 by -3.
             // Normalised, it is (40, 118, 22, 3), the same as a's.
             b.latch = QRectF(QPointF(62, 121), QPointF(40, 118));
         }},
        {"a composed and a decomposed image name",
         [](CassetteLayout& a, CassetteLayout& b) {
             a.layers[2] = CassetteLayout::Layer::image(QStringLiteral("caf\u00e9"), {25, 56, 172, 85});
             // An e followed by a combining acute accent: five code units against four in the
             // composed form. A plain string comparison would call them different, so both
             // equality and hash have to treat them as one name.
             b.layers[2] = CassetteLayout::Layer::image(QStringLiteral("cafe\u0301"), {25, 56, 172, 85});
         }},
    };
    for (const auto& [name, spell] : spellings) {
        CassetteLayout a = themetest::cassetteLayout(), b = themetest::cassetteLayout();
        spell(a, b);
        EXPECT_EQ(a, b) << name;
        EXPECT_EQ(a.hashValue(), b.hashValue()) << name;
    }
}

TEST(PlaybackControlCoding, EveryCaseRoundTrips)
{
    const auto all = playbackControl::allCases();
    ASSERT_EQ(all.size(), 5u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(playbackControl::index(all[i]), int(i));
        const QJsonObject encoded = playbackControl::encode(all[i]);
        // Stops the test on a wrong size, because begin() is dereferenced in the next lines and
        // must point to an entry.
        ASSERT_EQ(encoded.size(), 1);
        EXPECT_TRUE(encoded.begin()->isObject());
        EXPECT_TRUE(encoded.begin()->toObject().isEmpty());
        EXPECT_EQ(playbackControl::decode(encoded), all[i]);
    }
    EXPECT_EQ(QJsonDocument(playbackControl::encode(PlaybackControl::playPause)).toJson(QJsonDocument::Compact),
              R"({"playPause":{}})");
}

TEST(PlaybackControlCoding, NeedsExactlyOneControlName)
{
    // The second argument is the path of the value being read, which the decoder is expected to
    // hand back in its error.
    const auto read = [](const char* json) {
        return playbackControl::decode(QJsonDocument::fromJson(json).object(), QStringLiteral("controls[2]"));
    };
    // No name, two names and one unknown name all give the same error, since only known control
    // names are counted.
    for (const char* bad : {R"({})", R"({"next":{},"previous":{}})", R"({"pause":{}})"}) {
        const auto result = read(bad);
        // Has to be an ASSERT, as error() may be read only when the result holds no value.
        ASSERT_FALSE(result.has_value()) << bad;
        EXPECT_EQ(result.error().message, "Invalid number of keys found, expected one.") << bad;
        EXPECT_EQ(result.error().path, "controls[2]");
    }
    // Unknown names beside the control and members inside its object are both ignored; "volume"
    // does not count as a second key.
    EXPECT_EQ(read(R"({"shuffle":{"ignored":1},"volume":3})"), PlaybackControl::shuffle);
    const auto notAnObject = read(R"({"next":true})");
    ASSERT_FALSE(notAnObject.has_value());
    // Here the one name is valid but its value is not an object, so the failure must be reported
    // differently from a wrong number of keys.
    EXPECT_NE(notAnObject.error().message, "Invalid number of keys found, expected one.");
}

}  // namespace

/*
 * Checks how a player state, optional album notes and display settings become the data for the
 * full-screen page, first as fields, then as JSON and as an update script. song, notes and moved
 * build the inputs, and make supplies fixed values for the other constructor arguments, so a test
 * names just what it varies. Tests that need other colours or numbers call the constructor
 * themselves. The JSON tests also read the result back with fromJson to show that nothing is lost
 * on the way.
 */
#include "Display/FullScreenPayload.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <cmath>

using LiveWallpaper::Custom;
using LiveWallpaper::Insets;

namespace {

PlayerState song(const QString& title = "Three", std::optional<qint64> trackNumber = std::nullopt)
{
    PlayerState s;
    s.player = MusicPlayer::spotify;
    s.trackID = "spotify:track:1";
    s.title = title;
    s.artist = "Band";
    s.album = "Album";
    s.isPlaying = true;
    s.trackNumber = trackNumber;
    s.progress = TrackProgress{200, 30, Date(1000)};
    return s;
}

// Titles count from 1, so the track in row 4 is "Track 5". Lengths stay empty unless a test adds
// them.
AlbumNotes notes(int count)
{
    AlbumNotes n;
    n.artist = "Band";
    n.album = "Album";
    n.year = "1999";
    for (int i = 1; i <= count; ++i) n.tracks.push_back(QString("Track %1").arg(i));
    return n;
}

// Differs from the default in one value. That matters because default settings are left out of the
// JSON, as the custom settings test shows.
Custom moved()
{
    Custom c;
    c.setX(0.25);
    return c;
}

FullScreenPayload make(const PlayerState& state, const std::optional<AlbumNotes>& n = std::nullopt,
                       const QString& scene = "colorfield", std::optional<Custom> custom = std::nullopt,
                       std::optional<Insets> insets = std::nullopt)
{
    return FullScreenPayload(state, n, {{0.2, 0.4, 0.6}}, QString("data:x"), QString("id@300"), scene, true, 18,
                             insets, std::move(custom));
}

QJsonObject jsonOf(const FullScreenPayload& p) { return p.toJson().value(); }

}  // namespace

TEST(FullScreenPayload, NothingLoadedDropsTheSongAndCoverButKeepsTheScene)
{
    // Notes, cover, settings and insets are all supplied, so whatever is missing from the result
    // was dropped because nothing is loaded and not because it was never given.
    const auto p = make(PlayerState::notPlaying(), notes(10), "lamplight-oak", moved(), Insets{24, 0, 0, 0});
    EXPECT_TRUE(p.nothingPlaying);
    EXPECT_TRUE(p.title.isEmpty());
    EXPECT_TRUE(p.artist.isEmpty());
    EXPECT_FALSE(p.artwork);
    EXPECT_FALSE(p.artworkID);
    EXPECT_TRUE(p.colors.empty());
    EXPECT_TRUE(p.tracks.empty());
    EXPECT_FALSE(p.year);
    EXPECT_FALSE(p.position);
    EXPECT_EQ(p.scene, "lamplight-oak");
    EXPECT_TRUE(p.reduceMotion);
    EXPECT_EQ(p.insets, (Insets{24, 0, 0, 0}));
    EXPECT_EQ(p.custom, moved());

    const QJsonObject o = jsonOf(p);
    EXPECT_TRUE(o.value("artwork").isNull());
    EXPECT_TRUE(o.value("artworkID").isNull());
    EXPECT_EQ(o.value("colors").toArray().size(), 0);
}

TEST(FullScreenPayload, AlbumSidesFromTheNotes)
{
    struct Case {
        int tracks;
        int row;
        qint64 number;
        QString side;
    };
    // Side A takes the first half, rounded up: with 9 tracks rows 0 to 4 are on A and row 5 starts
    // B, the same split as with 10. A single track is on A. The state has no track number here, so
    // the number comes from the row.
    for (const Case& c : std::vector<Case>{{10, 4, 5, "A"}, {10, 5, 6, "B"}, {9, 4, 5, "A"}, {9, 5, 6, "B"}, {1, 0, 1, "A"}}) {
        const auto p = make(song(QString("Track %1").arg(c.row + 1)), notes(c.tracks));
        EXPECT_EQ(p.trackNumber, c.number) << c.tracks << " " << c.row;
        EXPECT_EQ(p.side, c.side) << c.tracks << " " << c.row;
        EXPECT_EQ(p.year, "1999");
        EXPECT_EQ(int(p.tracks.size()), c.tracks);
    }

    // The title is not among the notes, so the player's own number is used and no side can be
    // told. Year and track list do not depend on the match and remain.
    const auto unmatched = make(song("Elsewhere", 42), notes(10));
    EXPECT_EQ(unmatched.trackNumber, 42);
    EXPECT_FALSE(unmatched.side);
    EXPECT_EQ(unmatched.year, "1999");
    EXPECT_EQ(unmatched.tracks.size(), 10u);

    const auto without = make(song("Track 2", 7));
    EXPECT_EQ(without.trackNumber, 7);
    EXPECT_FALSE(without.side);
    EXPECT_FALSE(without.year);
    EXPECT_TRUE(without.tracks.empty());
}

TEST(FullScreenPayload, TrackLengthsOnlyWhenThereIsOnePerTrack)
{
    AlbumNotes n = notes(12);
    // With 11 lengths for 12 tracks there is no telling which one is missing, so all lengths are
    // dropped while the titles stay.
    n.lengths = std::vector<double>(11, 180.0);
    EXPECT_TRUE(make(song("Track 1"), n).trackLengths.empty());
    EXPECT_EQ(make(song("Track 1"), n).tracks.size(), 12u);
    n.lengths = std::vector<double>(12, 180.0);
    EXPECT_EQ(make(song("Track 1"), n).trackLengths.size(), 12u);
}

TEST(FullScreenPayload, ProgressAndColours)
{
    auto s = song();
    // A duration of 0 counts as unknown and becomes absent, but the position is kept.
    s.progress = TrackProgress{0, 12, Date(500)};
    const auto p = FullScreenPayload(s, std::nullopt, {{1.2, -0.1, 0.5}, {0.2, 0.4, 0.6}, {std::nan(""), 0.5, 1}},
                                     std::nullopt, std::nullopt, "window", false, 18, std::nullopt, std::nullopt);
    EXPECT_EQ(p.position, 12);
    EXPECT_FALSE(p.duration);
    // Date counts from a different epoch than Unix time, so the offset is added before the value
    // goes out.
    EXPECT_EQ(p.positionAt, 500 + Date::unixEpochOffset);
    // Channels are limited to 0 to 1 and then scaled to 255: 1.2 becomes ff, -0.1 becomes 00 and
    // 0.5 rounds up to 80. NaN becomes 00 as well, so a bad channel does not spoil the colour.
    EXPECT_EQ(p.colors, (std::vector<QString>{"#ff0080", "#336699", "#0080ff"}));
    EXPECT_TRUE(jsonOf(p).value("duration").isNull());
}

TEST(FullScreenPayload, SceneResolution)
{
    // Unknown and empty names fall back to colorfield, while "sunpatch-oak" and "collection" are
    // sent to lamplight-walnut.
    const std::vector<std::pair<QString, QString>> cases{
        {"window", "window"},         {"", "colorfield"},
        {"nonsense", "colorfield"},   {"lamplight-felt", "lamplight-felt"},
        {"picture-mat", "picture-mat"}, {"sunpatch-oak", "lamplight-walnut"},
        {"collection", "lamplight-walnut"}, {"plinth", "plinth"},
    };
    for (const auto& [given, scene] : cases) EXPECT_EQ(make(song(), std::nullopt, given).scene, scene) << given.toStdString();
}

TEST(FullScreenPayload, CustomSettingsOnlyForLooksThatTakeThem)
{
    EXPECT_FALSE(jsonOf(make(song(), std::nullopt, "window", moved())).contains("custom"));
    // A look that is not offered shows as the default look, which takes the settings.
    EXPECT_EQ(make(song(), std::nullopt, "collection", moved()).custom, moved());
    EXPECT_FALSE(jsonOf(make(song(), std::nullopt, "liner", moved())).contains("custom"));
    // Default settings are left out even for a look that takes them, just as if none had been
    // given.
    EXPECT_FALSE(jsonOf(make(song(), std::nullopt, "lamplight-oak", Custom())).contains("custom"));
    EXPECT_FALSE(jsonOf(make(song(), std::nullopt, "lamplight-oak")).contains("custom"));
    const QJsonObject o = jsonOf(make(song(), std::nullopt, "lamplight-oak", moved()));
    EXPECT_EQ(o.value("custom").toObject().value("x").toDouble(), 0.25);
}

TEST(FullScreenPayload, JsonWritesAbsentOptionalsAsNull)
{
    auto s = song();
    s.album.reset();
    const QJsonObject o = jsonOf(make(s));
    for (const char* key : {"album", "side", "insets", "year", "trackNumber"}) {
        ASSERT_TRUE(o.contains(key)) << key;
        EXPECT_TRUE(o.value(key).isNull()) << key;
    }
    EXPECT_FALSE(o.contains("custom"));
    // Counts the keys without custom, the one key that is left out instead of written as null. A
    // new payload field changes this number.
    EXPECT_EQ(o.size(), 20);

    const auto p = make(song(), notes(10), "lamplight-ash", moved(), Insets{1, 2, 3, 4});
    EXPECT_EQ(FullScreenPayload::fromJson(jsonOf(p), {}).value(), p);
    EXPECT_EQ(FullScreenPayload::fromJson(jsonOf(make(s)), {}).value(), make(s));
    QJsonObject missing = jsonOf(p);
    // A required number that is missing makes reading fail as a whole; it is not replaced by a
    // default.
    missing.remove("spinPeriod");
    EXPECT_FALSE(FullScreenPayload::fromJson(missing, {}));
}

TEST(FullScreenPayload, NonFiniteNumbersAreNeverSent)
{
    auto s = song();
    // JSON has no way to write infinity or NaN, so one such number anywhere in the payload means
    // no text and no script at all.
    s.progress->position = INFINITY;
    EXPECT_FALSE(make(s).encoded());
    EXPECT_FALSE(make(s).updateScript());

    const auto p = FullScreenPayload(song(), std::nullopt, {}, std::nullopt, std::nullopt, "colorfield", false,
                                     std::nan(""), std::nullopt, std::nullopt);
    EXPECT_FALSE(p.encoded());
    EXPECT_FALSE(make(song(), std::nullopt, "colorfield", std::nullopt, Insets{0, NAN, 0, 0}).encoded());
}

TEST(FullScreenPayload, UpdateScriptCarriesTheTextAsJsonOnly)
{
    // The quotes, the closing script tag and the line separator U+2028 could each break a script
    // if pasted in raw. They have to come back unchanged as plain text.
    auto s = song("\"); alert(1); (\"");
    s.artist = "</script>\u2028";
    const auto script = make(s).updateScript();
    ASSERT_TRUE(script);
    ASSERT_TRUE(script->startsWith("Rudodor.update({"));
    ASSERT_TRUE(script->endsWith("})"));
    // "Rudodor.update(" is 15 characters long. Dropping those and the closing bracket, 16 in all,
    // leaves the bare JSON object.
    const QString body = script->mid(15, script->size() - 16);
    const auto back = FullScreenPayload::fromJson(QJsonDocument::fromJson(body.toUtf8()).object(), {});
    ASSERT_TRUE(back);
    EXPECT_EQ(back->title, s.title);
    EXPECT_EQ(back->artist, s.artist);
}

TEST(FullScreenPayload, EqualityFollowsEveryField)
{
    EXPECT_EQ(make(song()), make(song()));
    auto later = song();
    later.progress->date = Date(1001);
    EXPECT_NE(make(song()), make(later));
}

TEST(FullScreenPayload, ErrorKindsAndWindowLight)
{
    EXPECT_EQ(FullScreenPayload::errorKind(QVariant()), "Error");
    EXPECT_EQ(FullScreenPayload::errorKind(QVariant(42)), "Error");
    EXPECT_EQ(FullScreenPayload::errorKind(QVariant(QString("TypeError"))), "TypeError");
    // Names are matched with their exact case. Anything not recognised, including values that are
    // not text, is reported as "Error".
    EXPECT_EQ(FullScreenPayload::errorKind(QVariant(QString("typeerror"))), "Error");
    EXPECT_EQ(FullScreenPayload::errorKind(QVariant(QString("SecurityError"))), "SecurityError");

    // 6 is already morning while 5.99 is still night, and 21 is night again. NaN compares false
    // with every limit and has to end up as night too.
    const std::vector<std::pair<double, QString>> hours{
        {5.99, "night"}, {6, "morning"}, {10, "midday"}, {16, "golden"}, {19.25, "dusk"},
        {21, "night"},   {23.5, "night"}, {std::nan(""), "night"},
    };
    for (const auto& [hour, light] : hours) EXPECT_EQ(FullScreenPayload::windowLight(hour), light) << hour;
    EXPECT_EQ(FullScreenPayload::sceneNames().size(), 9u);
    EXPECT_EQ(FullScreenPayload::sceneNames().front().second, "Color Field");
    EXPECT_TRUE(FullScreenPayload::scenes().contains("window"));
}

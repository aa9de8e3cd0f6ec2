/*
 * Checks how cover art is found, downloaded and cut to size for three players. A fetch gets a
 * reading from the player, compares its track with the one asked for, then uses the picture data
 * or an address in it, and returns a JPEG. Three outcomes are kept apart throughout: a picture, a
 * certain "no cover", and an error, which is either "unavailable" or a lost connection. The
 * players and the network are answered from fields that a test changes between fetches, and the
 * list of requests shows what was really asked for.
 */
#include "Artwork/ArtworkHosts.h"
#include "Artwork/CoverArt.h"

#include "CoverTestSupport.h"
#include "FakeFetch.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace coverimages;

namespace {

// The two differ in the first sixteen characters of the last path component, which select the
// size; the rest names the picture and is the same.
const QUrl spotifyLarge(QStringLiteral("https://i.scdn.co/image/ab67616d0000b273d1f0a1e2"));
const QUrl spotifySmall(QStringLiteral("https://i.scdn.co/image/ab67616d00001e02d1f0a1e2"));
const QUrl tabCover(QStringLiteral("https://lh3.googleusercontent.test/cover=w60-h60"));
const QUrl tabFirst(QStringLiteral("https://lh3.googleusercontent.test/cover=w544-h544"));
const QUrl tabSecond(QStringLiteral("https://i.ytimg.test/vi/abc/mqdefault.jpg"));

bool tabRule(const QUrl& url)
{
    // The leading dot keeps out hosts that merely end in the same letters; the second host has to
    // match as a whole.
    return url.scheme() == QLatin1String("https") &&
           (url.host().endsWith(QLatin1String(".googleusercontent.test")) || url.host() == QLatin1String("i.ytimg.test"));
}

// Without a picture this gives an invalid size, so a comparison fails cleanly instead of reading
// an empty optional.
QSize sizeOf(const std::optional<QByteArray>& jpeg) { return jpeg ? decoded(*jpeg).size() : QSize(); }

// Players and a tab answered from fields, over a fake network.
struct FakePlayers {
    bool running = true;
    // The script fails unless a test gives it a reading.
    std::expected<ScriptValue, ScriptError> script = std::unexpected(ScriptError{-1728, QStringLiteral("no track")});
    std::optional<YouTubeMusicCover> tab;
    std::vector<QUrl> candidates{tabFirst, tabSecond};
    FakeFetch network;
    std::vector<MusicPlayer> scriptedPlayers;

    // The callbacks look the fields up when they are called, through a pointer to this object, so
    // it must outlive the fetch.
    ArtworkSources sources()
    {
        ArtworkSources s;
        s.isRunning = [this](MusicPlayer) { return running; };
        s.runArtworkScript = [this](MusicPlayer player) {
            // Recorded so that a test can check which player was asked and how often.
            scriptedPlayers.push_back(player);
            return script;
        };
        s.readYouTubeMusic = [this] { return tab; };
        s.youTubeMusicCandidates = [this](const QUrl&, int) { return candidates; };
        s.allowsYouTubeMusicArtwork = tabRule;
        s.fetch = network.operation();
        return s;
    }

    ArtworkResult fetch(MusicPlayer player, const QString& trackID, int maxPixels)
    {
        // The result arrives through a callback that writes to this local, so the function has to
        // wait for it before returning.
        std::optional<ArtworkResult> result;
        artwork(player, trackID, maxPixels, sources(), [&](ArtworkResult r) { result = std::move(r); });
        EXPECT_TRUE(testsupport::waitUntil([&] { return result.has_value(); }));
        // The fallback lets the test go on after a timeout, which the line above has already
        // reported as a failure.
        return result.value_or(std::unexpected(ArtworkError(ArtworkUnavailable{})));
    }
};

ScriptValue reading(std::vector<ScriptValue> items) { return ScriptValue::list(std::move(items)); }

// Unavailable is an error: nothing is known about the cover at this moment.
bool isUnavailable(const ArtworkResult& r) { return !r && std::holds_alternative<ArtworkUnavailable>(r.error()); }
// No cover is a success without bytes: the player was read and has no usable picture for this
// track.
bool isNoCover(const ArtworkResult& r) { return r && !r->has_value(); }

ArtworkDownloadResult download(const QUrl& url, int maxPixels, const FakeFetch& network)
{
    std::optional<ArtworkDownloadResult> result;
    // The tab's address rule is passed in, so the download tests can refuse an address without any
    // player involved.
    downloadArtwork(url, maxPixels, tabRule, network.operation(), [&](ArtworkDownloadResult r) { result = std::move(r); });
    EXPECT_TRUE(testsupport::waitUntil([&] { return result.has_value(); }));
    // After a timeout this looks like a refused download, but the failed wait is already recorded.
    return result.value_or(std::optional<QByteArray>());
}

}  // namespace

// ---- Picture steps ----

TEST(CoverArt, LabelSizedArtworkShrinksButNeverEnlarges)
{
    // The limit applies to the longer side: 1000 × 500 becomes 300 × 150. The next picture is 200
    // on its longer side and keeps its size.
    EXPECT_EQ(sizeOf(labelSizedArtwork(encoded(flat(1000, 500, Qt::red)), 300)), QSize(300, 150));
    EXPECT_EQ(sizeOf(labelSizedArtwork(encoded(flat(120, 200, Qt::red), "jpeg"), 300)), QSize(120, 200));
    EXPECT_FALSE(labelSizedArtwork(QByteArray("not a picture"), 300));
    EXPECT_FALSE(labelSizedArtwork(QByteArray(), 300));
}

TEST(CoverArt, SquareCropKeepsTheMiddle)
{
    // Red and blue side bands around a green middle that is exactly the centred square.
    QImage wide = flat(400, 200, Qt::green);
    {
        // The inner block ends the painter before the image is encoded.
        QPainter p(&wide);
        p.fillRect(QRect(0, 0, 100, 200), Qt::red);
        p.fillRect(QRect(300, 0, 100, 200), Qt::blue);
    }
    const auto square = squareCroppedJPEG(encoded(wide));
    ASSERT_TRUE(square);
    const QImage image = decoded(*square);
    EXPECT_EQ(image.size(), QSize(200, 200));
    // The points lie within three pixels of the edges, so a crop shifted a few pixels sideways
    // would show red or blue.
    for (const QPoint at : {QPoint(2, 2), QPoint(197, 100), QPoint(100, 197)}) {
        const QColor c = image.pixelColor(at);
        // JPEG changes colours slightly, so the channels are checked against limits and not for
        // equality.
        EXPECT_GT(c.green(), 200) << at.x() << "," << at.y();
        EXPECT_LT(c.red(), 60);
        EXPECT_LT(c.blue(), 60);
    }

    const QByteArray alreadySquare = encoded(flat(50, 50, Qt::red), "jpeg");
    // A JPEG that is square already comes back byte for byte, which saves a second lossy encoding.
    EXPECT_EQ(squareCroppedJPEG(alreadySquare), alreadySquare);
    EXPECT_FALSE(squareCroppedJPEG(QByteArray("nope")));
}

// ---- Spotify's addresses ----

TEST(CoverArt, SpotifyAddresses)
{
    // Only https on a host under ".scdn.co" passes, whatever its letter case. In the row with an @
    // the familiar name is user information and the real host is example.com; the file address has
    // no host at all.
    const std::pair<const char*, bool> accepted[] = {
        {"https://i.scdn.co/image/ab67616d0000b273abc", true},
        {"https://mosaic.scdn.co/640/abc", true},
        {"https://I.SCDN.CO/image/abc", true},
        {"http://i.scdn.co/image/abc", false},
        {"https://scdn.co.example.com/image/abc", false},
        {"https://evilscdn.co/image/abc", false},
        {"https://i.scdn.co@example.com/image", false},
        {"file:///i.scdn.co/image", false},
    };
    for (const auto& [address, ok] : accepted) EXPECT_EQ(isSpotifyArtworkAddress(QUrl(address)), ok) << address;

    // The size prefix is swapped and the rest of the address is kept.
    EXPECT_EQ(smallSpotifyArtworkAddress(spotifyLarge), spotifySmall);
    const char* unchanged[] = {
        "https://i.scdn.co/image/ab67616d0000b273",              // nothing after the prefix
        "https://i.scdn.co/image/ab67616d00001e02d1f0a1e2",      // already small
        "https://mosaic.scdn.co/image/ab67616d0000b273d1f0a1e2", // another server
        "https://i.scdn.co/ab67616d0000b273d1/other",            // not the last component
    };
    // Addresses that do not fit the pattern come back as they were, so the caller still has
    // something to ask for.
    for (const char* address : unchanged) EXPECT_EQ(smallSpotifyArtworkAddress(QUrl(address)), QUrl(address)) << address;
}

TEST(CoverArt, ImageHostsAreSettings)
{
    // The domain is compared as an ending, so without the dot it would also match "evilscdn.co".
    // The server has to be a bare host name.
    EXPECT_FALSE(ArtworkHosts::setSpotifyImageDomain("scdn.co"));      // no leading dot
    EXPECT_FALSE(ArtworkHosts::setSpotifyImageServer("i.scdn.co/x"));  // not a host
    ASSERT_TRUE(ArtworkHosts::setSpotifyImageDomain(".images.test"));
    ASSERT_TRUE(ArtworkHosts::setSpotifyImageServer("a.images.test"));
    EXPECT_TRUE(isSpotifyArtworkAddress(QUrl("https://a.images.test/x")));
    // A new domain replaces the old one instead of adding to it.
    EXPECT_FALSE(isSpotifyArtworkAddress(spotifyLarge));
    EXPECT_EQ(smallSpotifyArtworkAddress(QUrl("https://a.images.test/ab67616d0000b273ff")),
              QUrl("https://a.images.test/ab67616d00001e02ff"));
    // The hosts are shared by the whole process, so they are put back for the tests that follow.
    ASSERT_TRUE(ArtworkHosts::setSpotifyImageDomain(".scdn.co"));
    ASSERT_TRUE(ArtworkHosts::setSpotifyImageServer("i.scdn.co"));
}

// ---- Downloading ----

TEST(CoverArt, DownloadRefusals)
{
    FakeFetch network;
    const QUrl plain("http://lh3.googleusercontent.test/a");
    const QUrl elsewhere("https://images.example.com/a");
    // Both refused addresses would deliver a good picture, so the empty results can come only from
    // the address rule.
    network.answer(plain, encoded(flat(10, 10, Qt::red)));
    network.answer(elsewhere, encoded(flat(10, 10, Qt::red)));
    // This address passes the rule and fails on the server instead.
    network.fail(tabFirst, 404);

    for (const QUrl& url : {plain, elsewhere, tabFirst}) {
        const auto result = download(url, 300, network);
        // Refused and failed downloads both count as a success without a picture, not as an error.
        ASSERT_TRUE(result) << url.toString().toStdString();
        EXPECT_FALSE(result->has_value()) << url.toString().toStdString();
    }
    // Refused addresses are never asked for.
    ASSERT_EQ(network.requests().size(), 1u);
    EXPECT_EQ(network.requests()[0], tabFirst);

    // Losing the connection is an error for the caller, not a missing cover.
    const auto offline = download(tabSecond, 300, network);
    // No answer was set for this address, which the fake network reports as a lost connection.
    ASSERT_FALSE(offline);
    EXPECT_EQ(offline.error().reason, HttpFetchFailure::Reason::transport);
}

TEST(CoverArt, DownloadSizeLimitIsInclusive)
{
    // A real picture followed by padding, which decoders ignore.
    QByteArray atLimit = encoded(flat(400, 400, Qt::blue), "jpeg");
    // The padding brings the data to exactly the limit; the copy below is one byte longer.
    atLimit.append(QByteArray(artworkByteLimit - atLimit.size(), '\0'));
    QByteArray overLimit = atLimit + QByteArray(1, '\0');

    FakeFetch network;
    network.answer(tabFirst, atLimit);
    network.answer(tabSecond, overLimit);

    const auto accepted = download(tabFirst, 300, network);
    ASSERT_TRUE(accepted && accepted->has_value());
    // Accepted at the full byte limit, then reduced from 400 to 300 pixels like any other
    // download.
    EXPECT_EQ(sizeOf(*accepted), QSize(300, 300));

    const auto refused = download(tabSecond, 300, network);
    ASSERT_TRUE(refused);
    // Too many bytes give an empty result, the same as a missing picture.
    EXPECT_FALSE(refused->has_value());
}

// ---- The players ----

TEST(CoverArt, SpotifyFetch)
{
    FakePlayers players;
    const QString id = QStringLiteral("spotify:track:1");
    // The script returns the track that is playing and then its cover address. The track is
    // compared with the one asked for, because the player may have moved on in the meantime.
    players.script = reading({ScriptValue::text(id), ScriptValue::text(spotifyLarge.toString())});
    // The two pictures differ in size, so the size of the result also tells which address was
    // used.
    players.network.answer(spotifySmall, encoded(flat(300, 300, Qt::red), "jpeg"));
    players.network.answer(spotifyLarge, encoded(flat(640, 640, Qt::red), "jpeg"));

    // 300 pixels or fewer ask for the 300-pixel picture; more keep the large one.
    auto result = players.fetch(MusicPlayer::spotify, id, 300);
    ASSERT_TRUE(result && result->has_value());
    EXPECT_EQ(sizeOf(*result), QSize(300, 300));
    result = players.fetch(MusicPlayer::spotify, id, 640);
    ASSERT_TRUE(result && result->has_value());
    EXPECT_EQ(sizeOf(*result), QSize(640, 640));
    ASSERT_EQ(players.network.requests().size(), 2u);
    EXPECT_EQ(players.network.requests()[0], spotifySmall);
    EXPECT_EQ(players.network.requests()[1], spotifyLarge);
    // The script runs again for each fetch; the first reading is not reused.
    EXPECT_EQ(players.scriptedPlayers, (std::vector<MusicPlayer>{MusicPlayer::spotify, MusicPlayer::spotify}));

    // Another track now plays: unavailable, nothing downloaded.
    EXPECT_TRUE(isUnavailable(players.fetch(MusicPlayer::spotify, QStringLiteral("spotify:track:2"), 640)));
    // A cover address on another host: no cover, nothing downloaded.
    players.script = reading({ScriptValue::text(id), ScriptValue::text("https://images.example.com/ab67616d0000b273ff")});
    EXPECT_TRUE(isNoCover(players.fetch(MusicPlayer::spotify, id, 640)));
    // A reading that has the track but no address is a certain "no cover", unlike a failed
    // reading.
    players.script = reading({ScriptValue::text(id), ScriptValue::missing()});
    EXPECT_TRUE(isNoCover(players.fetch(MusicPlayer::spotify, id, 640)));
    // Still the two requests from the start: none of the last three fetches got as far as the
    // network.
    EXPECT_EQ(players.network.requests().size(), 2u);

    // A failed download is unavailable; a lost connection is passed on.
    players.script = reading({ScriptValue::text(id), ScriptValue::text(spotifyLarge.toString())});
    players.network.fail(spotifyLarge, 404);
    // The bare download reports a 404 as empty, but here the player did name a cover, so the fetch
    // reports unavailable and not "no cover".
    EXPECT_TRUE(isUnavailable(players.fetch(MusicPlayer::spotify, id, 640)));
    players.script = reading({ScriptValue::text(id), ScriptValue::text("https://i.scdn.co/image/gone")});
    result = players.fetch(MusicPlayer::spotify, id, 640);
    ASSERT_FALSE(result);
    EXPECT_TRUE(std::holds_alternative<HttpFetchFailure>(result.error()));

    // A failed script, a reading of the wrong shape or a player that does not run.
    players.script = reading({ScriptValue::text(id)});
    // One item is the wrong shape for this player. For Apple Music the same reading means a track
    // without artwork.
    EXPECT_TRUE(isUnavailable(players.fetch(MusicPlayer::spotify, id, 640)));
    players.script = std::unexpected(ScriptError{-1712, std::nullopt});
    EXPECT_TRUE(isUnavailable(players.fetch(MusicPlayer::spotify, id, 640)));
    // The reading is good again, so the stopped player alone explains the next result.
    players.script = reading({ScriptValue::text(id), ScriptValue::text(spotifyLarge.toString())});
    players.running = false;
    EXPECT_TRUE(isUnavailable(players.fetch(MusicPlayer::spotify, id, 640)));
}

TEST(CoverArt, AppleMusicFetch)
{
    FakePlayers players;
    const QString id = QStringLiteral("0A1B2C3D4E5F6071");
    const QByteArray picture = encoded(flat(800, 600, Qt::blue), "png");

    // Identifiers are compared in the player's normal form (upper case).
    players.script = reading({ScriptValue::text(id.toLower()), ScriptValue::data(picture)});
    // The script supplies the picture itself, as bytes in the second item where Spotify has an
    // address.
    auto result = players.fetch(MusicPlayer::appleMusic, id, 300);
    ASSERT_TRUE(result && result->has_value());
    EXPECT_EQ(sizeOf(*result), QSize(225, 225));  // 300 × 225, then its centred square

    // The reading belongs to another track, so its picture must not be shown for this one.
    EXPECT_TRUE(isUnavailable(players.fetch(MusicPlayer::appleMusic, QStringLiteral("FFFFFFFFFFFFFFFF"), 300)));
    players.script = reading({ScriptValue::text(id)});  // the track has no artwork
    EXPECT_TRUE(isNoCover(players.fetch(MusicPlayer::appleMusic, id, 300)));
    players.script = reading({ScriptValue::text(id), ScriptValue::data("not a picture")});
    // Bytes that cannot be decoded count as no cover, while a failed script, just below, is
    // unavailable.
    EXPECT_TRUE(isNoCover(players.fetch(MusicPlayer::appleMusic, id, 300)));
    players.script = std::unexpected(ScriptError{-1743, std::nullopt});
    EXPECT_TRUE(isUnavailable(players.fetch(MusicPlayer::appleMusic, id, 300)));
    // Every fetch above was settled from the script alone.
    EXPECT_TRUE(players.network.requests().empty());
}

TEST(CoverArt, DesktopPlayerCoverAddressesGoThroughTheCoverClient)
{
    FakePlayers players;
    // Written in upper case, the form used for comparing, so it matches the reading as it stands.
    const QString id = QStringLiteral("/ORG/EXAMPLE/TRACK/7");
    const QUrl secure(QStringLiteral("https://covers.example.org/a/large.png"));
    players.network.answer(secure, encoded(flat(900, 600, Qt::red), "png"));

    // The second item may also be text, which is then taken as an address to download instead of
    // picture data.
    players.script = reading({ScriptValue::text(id), ScriptValue::text(secure.toString())});
    auto result = players.fetch(MusicPlayer::appleMusic, id, 300);
    ASSERT_TRUE(result && result->has_value());
    EXPECT_EQ(sizeOf(*result), QSize(200, 200));  // 300 × 200, then its centred square
    // The host is outside Spotify's domain and is still asked, so that rule does not apply on this
    // path.
    EXPECT_EQ(players.network.requests(), std::vector<QUrl>{secure});

    // The client's limits hold: a plain address is never asked for; a refused answer is no cover now.
    const struct {
        const char* address;
        bool asked;
    } refused[] = {{"http://covers.example.org/a/large.png", false}, {"https://covers.example.org/missing.png", true}};
    for (const auto& r : refused) {
        // Cleared for each row, so the count below belongs to this fetch alone.
        players.network.shared->requests.clear();
        players.network.fail(QUrl(QString::fromLatin1(r.address)), 404);
        players.script = reading({ScriptValue::text(id), ScriptValue::text(QString::fromLatin1(r.address))});
        result = players.fetch(MusicPlayer::appleMusic, id, 300);
        // An address refused before asking can never give a picture, so it is no cover; one that
        // was asked and failed may work later, so it is unavailable.
        EXPECT_TRUE(r.asked ? isUnavailable(result) : isNoCover(result)) << r.address;
        EXPECT_EQ(players.network.requests().size(), r.asked ? 1u : 0u) << r.address;
    }
}

TEST(CoverArt, YouTubeMusicFetch)
{
    FakePlayers players;
    const QString id = QStringLiteral("dQw4w9WgXcQ");
    // The tab reports its track and a cover address; the addresses actually tried come from the
    // candidate list.
    players.tab = YouTubeMusicCover{id, tabCover};

    // A 16:9 video picture asked at 300: scaled to 533 × 300, then its centred square.
    players.network.answer(tabFirst, encoded(flat(1280, 720, Qt::green), "jpeg"));
    // The shorter side is brought to 300 here. Limiting the longer side would give about 300 × 169
    // and leave a square of just 169.
    auto result = players.fetch(MusicPlayer::youTubeMusic, id, 300);
    ASSERT_TRUE(result && result->has_value());
    EXPECT_EQ(sizeOf(*result), QSize(300, 300));

    // A missing first picture moves on to the next address.
    players.network.fail(tabFirst, 404);
    players.network.answer(tabSecond, encoded(flat(320, 180, Qt::green), "jpeg"));
    result = players.fetch(MusicPlayer::youTubeMusic, id, 300);
    ASSERT_TRUE(result && result->has_value());
    // The shorter side is 180, below the 300 asked for. Nothing is enlarged, so the square stays
    // at 180.
    EXPECT_EQ(sizeOf(*result), QSize(180, 180));

    // No address gives a picture: unavailable.
    players.network.fail(tabSecond, 404);
    EXPECT_TRUE(isUnavailable(players.fetch(MusicPlayer::youTubeMusic, id, 300)));
    // A lost connection ends the whole fetch.
    players.network.shared->answers.erase(tabFirst.toString(QUrl::FullyEncoded));
    // The first address now has no answer at all, which is a lost connection, while the second
    // still answers 404.
    const auto asked = players.network.requests().size();
    result = players.fetch(MusicPlayer::youTubeMusic, id, 300);
    ASSERT_FALSE(result);
    EXPECT_TRUE(std::holds_alternative<HttpFetchFailure>(result.error()));
    // One request more: after a lost connection the second address is not tried.
    EXPECT_EQ(players.network.requests().size(), asked + 1);

    players.candidates.clear();
    // An empty candidate list ends like a list in which every address failed.
    EXPECT_TRUE(isUnavailable(players.fetch(MusicPlayer::youTubeMusic, id, 300)));
    players.tab = YouTubeMusicCover{id, std::nullopt};
    // The candidate list is still empty, yet the result is now "no cover": a tab without a cover
    // address is settled before any candidates matter.
    EXPECT_TRUE(isNoCover(players.fetch(MusicPlayer::youTubeMusic, id, 300)));
    players.tab = YouTubeMusicCover{QStringLiteral("another"), tabCover};
    EXPECT_TRUE(isUnavailable(players.fetch(MusicPlayer::youTubeMusic, id, 300)));
    players.tab.reset();
    // No reading from a tab at all tells nothing about the cover, so it is unavailable.
    EXPECT_TRUE(isUnavailable(players.fetch(MusicPlayer::youTubeMusic, id, 300)));
}

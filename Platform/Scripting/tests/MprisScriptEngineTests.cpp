// The Linux engine against media players on the test's private session bus.

#include "FakeMprisPlayer.h"

#include "MprisScriptEngine.h"

#include <gtest/gtest.h>

#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>

namespace {

using Property = ScriptRequest::Property;

const QString kSpotify = QStringLiteral("com.spotify.client");
const QString kChrome = QStringLiteral("com.google.Chrome");
const QString kSpotifyName = QStringLiteral("org.mpris.MediaPlayer2.spotify");
// The tests below count a session as this site's when its page address begins with the first text
// or, lacking an address, when its cover comes from a host such as i.ytimg.com.
const ScriptRequest::Site kSite{QStringLiteral("https://music.youtube.com/"), QStringLiteral(".googleusercontent.com"),
                                QStringLiteral("i.ytimg.com")};

// Spotify is tied to one fixed bus name, while Chrome has none and is given as a browser whose
// sessions must be searched for. Any other identifier has no target, which the permission test
// uses with com.apple.Music.
std::optional<ScriptTarget> targets(const QString& bundleID)
{
    if (bundleID == kSpotify) return ScriptTarget{{kSpotifyName}, std::nullopt};
    if (bundleID == kChrome) return ScriptTarget{{}, kChrome};
    return std::nullopt;
}

// A vocabulary of texts written for each test.
struct Vocabulary {
    std::map<QString, ScriptRequest> texts;
    // Only an exact match of the whole text counts. An unknown text gives nothing, and compile()
    // then fails.
    std::optional<ScriptRequest> operator()(const QString& source) const
    {
        const auto it = texts.find(source);
        if (it == texts.end()) return std::nullopt;
        return it->second;
    }
};

// The position is 83.5 s and the length 213 s, in microseconds. There is no xesam:url, so tests
// that need a page address add it themselves.
QVariantMap spotifyTrack()
{
    return {
        {"PlaybackStatus", "Playing"},
        {"Position", qlonglong(83'500'000)},
        {"Shuffle", true},
        {"LoopStatus", "None"},
        {"Metadata",
         QVariantMap{{"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/com/spotify/track/4uLU6hMCjMI75M1A2tKUQC"))},
                     {"xesam:title", "Never Gonna"},
                     {"xesam:artist", QStringList{"Rick", "Astley"}},
                     {"xesam:album", "Whenever"},
                     {"xesam:trackNumber", 3},
                     {"mpris:length", qlonglong(213'000'000)},
                     {"mpris:artUrl", "https://i.scdn.co/image/ab67616d0000b273abc"}}},
    };
}

class MprisEngine : public ::testing::Test {
protected:
    Vocabulary vocabulary;
    // Declared after the vocabulary and so destroyed before it: the engine holds a function that
    // reads the vocabulary through the fixture.
    std::unique_ptr<MprisScriptEngine> engine;

    void SetUp() override
    {
        // The function looks the text up when it is called, so requests that a test adds after
        // this point are found too.
        engine = std::make_unique<MprisScriptEngine>([this](const QString& s) { return vocabulary(s); }, targets);
    }

    // Takes a request the whole way, from text through compile() to execute(). A failure to
    // compile comes back in the same form as one while running, so tests check both through
    // error().
    std::expected<ScriptValue, ScriptError> run(const ScriptRequest& request)
    {
        // The same text stands for a new request on each run. A plain insert would keep the first
        // request, and every later run in a test would repeat it.
        vocabulary.texts.insert_or_assign("script", request);
        auto script = engine->compile("script");
        if (!script) return std::unexpected(script.error());
        return (*script)->execute();
    }
    // The command parameter has the type of the field itself, so a query, a press or a position
    // can all be passed. The time-out is in seconds.
    static ScriptRequest spotify(decltype(ScriptRequest::command) command, double timeout = 2)
    {
        return ScriptRequest{kSpotify, timeout, std::move(command)};
    }
};

TEST_F(MprisEngine, ReadsSpotifysTrackInTheScriptsTerms)
{
    FakeMprisPlayer spotifyPlayer(kSpotifyName);
    spotifyPlayer.setPlayer(spotifyTrack());

    const auto result = run(spotify(ScriptRequest::Query{{Property::playerState, Property::trackName, Property::trackArtist, Property::trackID,
                                                          Property::trackAlbum, Property::trackNumber, Property::trackDuration,
                                                          Property::playerPosition, Property::shuffling, Property::repeating,
                                                          Property::trackArtworkURL}}));
    ASSERT_TRUE(result) << result.error().message->toStdString();
    // Units and forms change on the way: the length of 213'000'000 µs becomes 213'000 ms as an
    // integer, the position becomes 83.5 s as a real number, the artists are joined with a comma,
    // the object path becomes a spotify: identifier, and the loop status "None" becomes false.
    EXPECT_EQ(*result, ScriptValue::list({ScriptValue::text("playing"), ScriptValue::text("Never Gonna"), ScriptValue::text("Rick, Astley"),
                                          ScriptValue::text("spotify:track:4uLU6hMCjMI75M1A2tKUQC"), ScriptValue::text("Whenever"),
                                          ScriptValue::integer(3), ScriptValue::integer(213'000), ScriptValue::real(83.5),
                                          ScriptValue::boolean(true), ScriptValue::boolean(false),
                                          ScriptValue::text("https://i.scdn.co/image/ab67616d0000b273abc")}));

    // A single value when the body asks for one thing only.
    const auto state = run(spotify(ScriptRequest::Query{{Property::playerState}, false}));
    // The false in the query asks for the bare value; with the default, the values come back as a
    // list.
    EXPECT_EQ(*state, ScriptValue::text("playing"));
}

TEST_F(MprisEngine, NormalisesSpotifyIdentifiers)
{
    FakeMprisPlayer spotifyPlayer(kSpotifyName);
    // Three forms are covered: object paths whose parts after /com/spotify/ are joined by colons,
    // a text already in the wanted form, which passes unchanged, and the NoTrack path, which
    // identifies nothing and makes the engine turn to the page address.
    const struct {
        QVariant trackID;
        QString url;
        QString expected;
    } cases[] = {
        {QVariant::fromValue(QDBusObjectPath("/com/spotify/ad/123")), {}, "spotify:ad:123"},
        {QVariant::fromValue(QDBusObjectPath("/com/spotify/episode/E1")), {}, "spotify:episode:E1"},
        {"spotify:local:Artist:Album:Title:200", {}, "spotify:local:Artist:Album:Title:200"},
        {QVariant::fromValue(QDBusObjectPath("/org/mpris/MediaPlayer2/TrackList/NoTrack")), "https://open.spotify.com/track/T9",
         "spotify:track:T9"},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh track, so an address set for one case cannot leak into the
        // next.
        QVariantMap properties = spotifyTrack();
        QVariantMap metadata = properties["Metadata"].toMap();
        metadata["mpris:trackid"] = c.trackID;
        if (!c.url.isEmpty()) metadata["xesam:url"] = c.url;
        // toMap() gave a copy, so the edited metadata has to be put back.
        properties["Metadata"] = metadata;
        // The table changes without any signal, so the expectation holds only if each run reads
        // the player anew.
        spotifyPlayer.setPlayer(properties);
        EXPECT_EQ(*run(spotify(ScriptRequest::Query{{Property::trackID}, false})), ScriptValue::text(c.expected)) << c.expected.toStdString();
    }
}

TEST_F(MprisEngine, CarriesOutSpotifyCommands)
{
    FakeMprisPlayer spotifyPlayer(kSpotifyName);
    spotifyPlayer.setPlayer(spotifyTrack());

    EXPECT_TRUE(run(spotify(ScriptRequest::Press{ScriptRequest::Control::next})));
    EXPECT_TRUE(run(spotify(ScriptRequest::Press{ScriptRequest::Control::toggleShuffle})));
    EXPECT_TRUE(run(spotify(ScriptRequest::Press{ScriptRequest::Control::toggleRepeat})));
    EXPECT_TRUE(run(spotify(ScriptRequest::SetPosition{0.5})));
    // Toggles depend on the state that was read: shuffle was true and is set to false, and the
    // loop status goes from "None" to "Playlist". Half of 213 s is 106.5 s, or 106500000 µs.
    // Property reads leave no entry in the record.
    EXPECT_EQ(spotifyPlayer.calls(), QStringList({"Next", "Set Shuffle false", "Set LoopStatus Playlist",
                                                  "SetPosition /com/spotify/track/4uLU6hMCjMI75M1A2tKUQC 106500000"}));

    // A track without an object path is moved by a step from where it is.
    QVariantMap properties = spotifyTrack();
    QVariantMap metadata = properties["Metadata"].toMap();
    // A plain text instead of an object path. SetPosition on the bus needs a path to name the
    // track, so this one has to be moved with Seek.
    metadata["mpris:trackid"] = "spotify:track:x";
    properties["Metadata"] = metadata;
    spotifyPlayer.setPlayer(properties);
    EXPECT_TRUE(run(spotify(ScriptRequest::SetPosition{0.0})));
    // Seek takes an offset and not a target: from 83.5 s to the start is 0 - 83500000 µs. The
    // record still holds the earlier commands, so only its last entry is compared.
    EXPECT_EQ(spotifyPlayer.calls().last(), "Seek -83500000");
}

TEST_F(MprisEngine, TurnsBusFailuresIntoScriptErrorNumbers)
{
    // The time-out of 0.3 s keeps the stalled case short, and leaves a wide margin below the 2000
    // ms checked there.
    const auto query = spotify(ScriptRequest::Query{{Property::playerState}, false}, 0.3);
    EXPECT_EQ(run(query).error().number, -600);  // nobody owns the name

    FakeMprisPlayer spotifyPlayer(kSpotifyName);
    spotifyPlayer.setPlayer(spotifyTrack());

    spotifyPlayer.setBehaviour(FakeMprisPlayer::Behaviour::refuse);
    // The player's AccessDenied error must be told apart from a missing player, which gave -600
    // above.
    EXPECT_EQ(run(query).error().number, -1743);

    spotifyPlayer.setBehaviour(FakeMprisPlayer::Behaviour::stall);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(run(query).error().number, -1712);
    EXPECT_LT(clock.elapsed(), 2000);  // the envelope's time-out, not the bus library's default

    // Comes last because the player gives up its name for good. The name still had an owner when
    // the call went out and lost it before a reply, which gives another number than a name that
    // was never there.
    spotifyPlayer.setBehaviour(FakeMprisPlayer::Behaviour::leave);
    EXPECT_EQ(run(query).error().number, -609);
}

TEST_F(MprisEngine, UnknownPropertiesAndTextsFailWithoutNumber)
{
    FakeMprisPlayer spotifyPlayer(kSpotifyName);
    QVariantMap properties = spotifyTrack();
    // The loop status is still there, but one missing property fails the whole query; no partial
    // list comes back.
    properties.remove("Shuffle");
    spotifyPlayer.setPlayer(properties);
    const auto modes = run(spotify(ScriptRequest::Query{{Property::shuffling, Property::repeating}}));
    ASSERT_FALSE(modes);
    EXPECT_FALSE(modes.error().number);

    // This text was never put in the vocabulary, so the failure comes from compile(), before any
    // player is involved.
    const auto unknown = engine->compile("tell application \"Finder\" to quit");
    ASSERT_FALSE(unknown);
    EXPECT_FALSE(unknown.error().number);
}

TEST_F(MprisEngine, PermissionIsGrantedWhileThePlayerIsOnTheBus)
{
    // Before the player exists, a known identifier and one without any target give the same
    // answer.
    EXPECT_EQ(engine->permissionToAutomate(kSpotify, true), -600);
    EXPECT_EQ(engine->permissionToAutomate("com.apple.Music", false), -600);
    FakeMprisPlayer spotifyPlayer(kSpotifyName);
    EXPECT_EQ(engine->permissionToAutomate(kSpotify, false), 0);
}

// A paused session at 12 s of 200 s. An empty address leaves xesam:url out altogether instead of
// publishing an empty one. There is no Shuffle or LoopStatus, which other tests rely on.
QVariantMap youTubeMusicSession(const QString& url, const QString& art = "https://lh3.googleusercontent.com/abc=w60-h60")
{
    QVariantMap metadata{{"xesam:title", "Song"}, {"xesam:artist", QStringList{"Band"}}, {"mpris:artUrl", art},
                         {"mpris:length", qlonglong(200'000'000)}, {"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/org/chromium/MediaPlayer2/TrackList/T1"))}};
    if (!url.isEmpty()) metadata["xesam:url"] = url;
    return {{"PlaybackStatus", "Paused"}, {"Position", qlonglong(12'000'000)}, {"Metadata", metadata}};
}

TEST_F(MprisEngine, AnswersTheTabSearchFromTheBrowsersMediaSessions)
{
    // Three sessions, of which one may be found: the second belongs to the same browser but shows
    // another site, and the third shows the right site in another browser, told apart by its
    // DesktopEntry.
    FakeMprisPlayer music("org.mpris.MediaPlayer2.chromium.instance41");
    music.setRoot({{"DesktopEntry", "chromium"}});
    music.setPlayer(youTubeMusicSession("https://music.youtube.com/watch?v=dQw4w9WgXcQ&list=RD"));
    FakeMprisPlayer video("org.mpris.MediaPlayer2.chromium.instance42");
    video.setRoot({{"DesktopEntry", "chromium"}});
    video.setPlayer(youTubeMusicSession("https://www.youtube.com/watch?v=other", "https://i.ytimg.com/vi/other/hqdefault.jpg"));
    FakeMprisPlayer otherBrowser("org.mpris.MediaPlayer2.chromium.instance43");
    otherBrowser.setRoot({{"DesktopEntry", "brave-browser"}});
    otherBrowser.setPlayer(youTubeMusicSession("https://music.youtube.com/watch?v=brave"));

    const auto result = run(ScriptRequest{kChrome, 0.75, ScriptRequest::SearchTabs{kSite}});
    ASSERT_TRUE(result);
    // Each tab found takes one line. Empty parts are skipped so that a line break at the end does
    // not count as a tab.
    const QStringList lines = result->stringValue()->split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1);
    // The four fields are the window, the tab, the page address and the page's state as JSON. The
    // window comes from the bus name after the common prefix, with the dot turned into a hyphen:
    // chromium.instance41 becomes chromium-instance41.
    const QStringList fields = lines[0].split('\t');
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields[0], "chromium-instance41");
    EXPECT_EQ(fields[1], "1");
    EXPECT_EQ(fields[2], "https://music.youtube.com/watch?v=dQw4w9WgXcQ&list=RD");
    const QJsonObject answer = QJsonDocument::fromJson(fields[3].toUtf8()).object();
    EXPECT_EQ(answer["loaded"], true);
    EXPECT_EQ(answer["title"], "Song");
    EXPECT_EQ(answer["artist"], "Band");
    // The session publishes no album; the field is still present, as an empty text.
    EXPECT_EQ(answer["album"], "");
    EXPECT_EQ(answer["playing"], false);
    EXPECT_EQ(answer["position"], 12.0);
    EXPECT_EQ(answer["duration"], 200.0);
    // Taken from the v parameter alone; the list parameter after it is not part of the identifier.
    EXPECT_EQ(answer["videoID"], "dQw4w9WgXcQ");
    EXPECT_EQ(answer["artwork"], "https://lh3.googleusercontent.com/abc=w60-h60");
    // What a media session cannot tell is not claimed.
    for (const char* key : {"shuffle", "repeat", "ad", "mode"}) EXPECT_FALSE(answer.contains(key)) << key;
}

TEST_F(MprisEngine, ASessionWithoutPageAddressIsKnownByItsCoverHost)
{
    // No root table is set, so there is no DesktopEntry here and the session is matched to Chrome
    // without one.
    FakeMprisPlayer music("org.mpris.MediaPlayer2.chrome");
    music.setPlayer(youTubeMusicSession({}, "https://i.ytimg.com/vi/abc_DEF-1/hqdefault.jpg"));
    const auto result = run(ScriptRequest{kChrome, 0.75, ScriptRequest::SearchTabs{kSite}});
    const QStringList fields = result->stringValue()->trimmed().split('\t');
    ASSERT_EQ(fields.size(), 4);
    // With no page address published, the site's own address is given in its place, and the video
    // identifier is taken from the cover's path, between /vi/ and the file name.
    EXPECT_EQ(fields[2], "https://music.youtube.com/");
    EXPECT_EQ(QJsonDocument::fromJson(fields[3].toUtf8()).object()["videoID"], "abc_DEF-1");

    music.setPlayer(youTubeMusicSession({}, "https://example.com/cover.jpg"));
    // Neither an address nor a known cover host ties this session to the site. Finding no tab is a
    // success with an empty text, not an error.
    EXPECT_EQ(run(ScriptRequest{kChrome, 0.75, ScriptRequest::SearchTabs{kSite}})->stringValue(), "");
}

TEST_F(MprisEngine, AChromiumSessionThatNamesNoPageIsReadAsTheTabAndKnownByItsSong)
{
    // Chromium names no page and hands its covers over as files of its own.
    FakeMprisPlayer music("org.mpris.MediaPlayer2.chrome");
    // Gives an empty object unless the search yields four fields, so a session that was not found
    // shows up below as a wrong title.
    const auto search = [&] {
        const auto result = run(ScriptRequest{kChrome, 0.75, ScriptRequest::SearchTabs{kSite}});
        const QStringList fields = result ? result->stringValue()->trimmed().split('\t') : QStringList();
        return fields.size() == 4 ? QJsonDocument::fromJson(fields[3].toUtf8()).object() : QJsonObject();
    };
    const auto session = [](const QString& title, const QString& cover) {
        QVariantMap properties = youTubeMusicSession({}, cover);
        QVariantMap metadata = properties["Metadata"].toMap();
        metadata["xesam:title"] = title;
        // youTubeMusicSession() publishes the cover even when it is empty, so the key is removed
        // to get a session with no cover at all.
        if (cover.isEmpty()) metadata.remove("mpris:artUrl");
        properties["Metadata"] = metadata;
        return properties;
    };
    const struct {
        const char* what;
        QString cover;
    } cases[] = {{"a cover in a file", "file:///tmp/.org.chromium.Chromium.Xa81Qz"}, {"no cover", ""}};
    // Both covers say nothing about the site, yet the session is accepted, unlike the one with a
    // cover from a foreign web host in the test before.
    for (const auto& c : cases) {
        music.setPlayer(session("Song", c.cover));
        const QJsonObject first = search();
        ASSERT_EQ(first["title"], "Song") << c.what;
        EXPECT_EQ(first["position"], 12.0) << c.what;
        const QString id = first["videoID"].toString();
        EXPECT_TRUE(id.startsWith("song-")) << c.what;
        EXPECT_EQ(search()["videoID"], id) << c.what << ": the same song keeps its identifier";
        music.setPlayer(session("Next Song", c.cover));
        // Both sessions carry the same track path, length and artist, so the identifier has to
        // depend on the title to differ here.
        EXPECT_NE(search()["videoID"], id) << c.what;
    }
}

TEST_F(MprisEngine, ActsOnAKnownTab)
{
    FakeMprisPlayer music("org.mpris.MediaPlayer2.chrome");
    music.setPlayer(youTubeMusicSession("https://music.youtube.com/watch?v=dQw4w9WgXcQ"));
    // The default window matches the bus name ending in "chrome", and the tab is "1", as a search
    // reports it.
    const auto tab = [](ScriptRequest::Page page, QString window = "chrome") {
        return ScriptRequest{kChrome, 0.75, ScriptRequest::TabScript{kSite, window, "1", std::nullopt, page}};
    };
    using Kind = ScriptRequest::Page::Kind;

    // A probe only reads, so it adds nothing to the record of calls. The fields include the
    // playing state, title, artist, video identifier and the length in seconds; what the session
    // does not publish, such as the album, stays empty.
    EXPECT_EQ(run(tab({Kind::probe}))->stringValue(), "false|Song|Band|||dQw4w9WgXcQ|2|200|");
    EXPECT_EQ(run(tab({Kind::next}))->stringValue(), "true");
    EXPECT_EQ(run(tab({Kind::seek, 30.5}))->stringValue(), "true");
    // The seek target of 30.5 s goes out as 30500000 µs together with the session's own track
    // path.
    EXPECT_EQ(music.calls(), QStringList({"Next", "SetPosition /org/chromium/MediaPlayer2/TrackList/T1 30500000"}));
    // The session has no shuffle or repeat buttons to press.
    EXPECT_EQ(run(tab({Kind::shuffle}))->stringValue(), "false");
    EXPECT_EQ(run(tab({Kind::toggleRepeat}))->stringValue(), "false");

    // No session on the bus matches this window, and that is an error with a number.
    EXPECT_EQ(run(tab({Kind::probe}, "chromium-instance9")).error().number, -1728);
    music.setPlayer(youTubeMusicSession("https://example.com/"));
    // The window is still there but now shows a page outside the site. The result is an empty
    // text, distinct both from "false" and from the error for an unknown window.
    EXPECT_EQ(run(tab({Kind::playPause}))->stringValue(), "");
}

}  // namespace

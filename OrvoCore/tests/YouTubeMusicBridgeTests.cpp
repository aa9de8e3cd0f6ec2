// The YouTube Music tab bridge: its scripts, the page's answers, the choice of the tab and the
// failures, with the browsers' scripting replaced by queues.

#include "PlayerScriptTestSupport.h"

#include <QJsonArray>

namespace {

using Bridge = BrowserTabBridge;
using Failure = Bridge::Failure;
using Status = PlaybackInfo::Status;

std::optional<YouTubeMusicReading> parse(const QJsonObject& fields) { return Bridge::reading(pageAnswer(fields)); }

TEST(YouTubeMusicAnswer, NotLoadedIsAStoppedReading)
{
    // A page that is still loading is a valid answer, equal to a default reading, and must not be
    // confused with an unreadable one, which gives no reading at all.
    const auto r = Bridge::reading(R"({"loaded":false})");
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, YouTubeMusicReading{});
    EXPECT_EQ(r->info, PlaybackInfo::stopped());
    EXPECT_TRUE(r->isMusic);
}

TEST(YouTubeMusicAnswer, FieldsAndTheirLimits)
{
    // Out-of-range values are repaired one by one instead of failing the answer: the title is cut
    // from 600 to 512 characters, the position rises from -3 to 0, and an empty album and a zero
    // duration become absent.
    const auto r = parse({{"title", QString(600, 'x')}, {"artist", "A"}, {"album", ""}, {"playing", true}, {"position", -3},
                          {"duration", 0}, {"videoID", "abc_DEF-9"}, {"repeat", "ONE"}, {"shuffle", true},
                          {"artwork", "https://lh3.googleusercontent.com/x=w60-h60"}, {"mode", "ATV_PREFERRED"}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->info.status, Status::playing);
    EXPECT_EQ(r->info.title.size(), 512);
    EXPECT_EQ(r->info.artist, "A");
    EXPECT_FALSE(r->info.album);
    EXPECT_EQ(r->info.trackID, "abc_DEF-9");
    EXPECT_FALSE(r->info.trackNumber);
    EXPECT_EQ(r->position, 0);
    EXPECT_FALSE(r->duration);
    EXPECT_TRUE(r->shuffling);
    EXPECT_TRUE(r->repeating);
    EXPECT_EQ(r->artworkURL, QUrl("https://lh3.googleusercontent.com/x=w60-h60"));
    EXPECT_TRUE(r->isMusic);
    EXPECT_FALSE(r->isAd);

    // Without a playing field the status is paused, and the repeat mode NONE reads as not
    // repeating, whereas ONE above does.
    const auto paused = parse({{"title", "T"}, {"position", 12.5}, {"duration", 200}, {"repeat", "NONE"}, {"album", "Al"}});
    EXPECT_EQ(paused->info.status, Status::paused);
    EXPECT_EQ(paused->position, 12.5);
    EXPECT_EQ(paused->duration, 200);
    EXPECT_FALSE(paused->repeating);
    EXPECT_EQ(paused->info.album, "Al");
}

TEST(YouTubeMusicAnswer, IdentifiersCoversModesAndAdvertisements)
{
    // A dot is not allowed in an identifier and 257 characters are too many; either way only the
    // track ID is dropped and the reading survives.
    EXPECT_FALSE(parse({{"videoID", "a.b"}})->info.trackID);
    EXPECT_FALSE(parse({{"videoID", QString(257, 'a')}})->info.trackID);
    const auto ad = parse({{"videoID", "abc"}, {"ad", true}});
    EXPECT_TRUE(ad->isAd);
    // The identifier abc would be valid by itself; it is withheld because the page is showing an
    // advertisement.
    EXPECT_FALSE(ad->info.trackID);

    EXPECT_FALSE(parse({{"artwork", "http://lh3.googleusercontent.com/x"}})->artworkURL);
    EXPECT_FALSE(parse({{"artwork", "https://evil.example/x.jpg"}})->artworkURL);
    EXPECT_TRUE(parse({{"artwork", "https://i.ytimg.com/vi/abc/hqdefault.jpg"}})->artworkURL);

    // The match ignores case and looks inside the word, as xEpIsOdEx shows. An empty mode counts
    // as music.
    for (const char* mode : {"PODCAST_EPISODE", "podcast", "xEpIsOdEx", "UGC"}) EXPECT_FALSE(parse({{"mode", mode}})->isMusic) << mode;
    for (const char* mode : {"ATV_PREFERRED", "OMV_PREFERRED", ""}) EXPECT_TRUE(parse({{"mode", mode}})->isMusic) << mode;
}

TEST(YouTubeMusicAnswer, UnreadableAnswers)
{
    // A field of the wrong type spoils the whole answer: "true" as text is not a boolean and "1"
    // is not a number, and neither is converted.
    for (const char* answer : {"", "[]", "{}", R"({"loaded":"yes"})", R"({"loaded":true,"title":5})", R"({"loaded":true,"playing":"true"})",
                               R"({"loaded":true,"position":"1"})", "not json"})
        EXPECT_FALSE(Bridge::reading(answer)) << answer;
    // Null is absent, other keys are ignored.
    EXPECT_TRUE(Bridge::reading(R"({"loaded":true,"title":null,"extra":[1]})"));
    // A title of 600 characters is merely shortened, but one of 70,000 makes the whole answer
    // unreadable.
    EXPECT_FALSE(parse({{"title", QString(70'000, 'x')}}));
}

TEST(YouTubeMusicSearch, LinesBecomeCandidates)
{
    const QString answer = pageAnswer({{"title", "T"}});
    // Each line holds window, tab, address and answer, separated by tabs. Only the first is good;
    // the others fail by a 65-digit window, an underscore in the window, an overlong address, the
    // wrong host, a missing answer, broken JSON, an empty line and an extra tab. One bad line must
    // not cost the good ones.
    const QString output = tabLine("12", "34", answer) + tabLine(QString(65, '1'), "1", answer) + tabLine("a_b", "1", answer) +
                           tabLine("1", "2", answer, "https://music.youtube.com/" + QString(2030, 'x')) +
                           tabLine("1", "2", answer, "https://www.youtube.com/watch?v=a") + "1\t2\thttps://music.youtube.com/\n" +
                           tabLine("1", "3", "{broken") + "\n" + tabLine("w-1", "5", answer + "\tmore");
    const auto found = Bridge::candidates(Browser::chrome, output);
    ASSERT_EQ(found.size(), 1u);  // the last line's answer is not JSON because of the extra tab
    EXPECT_EQ(found[0].tab, (Bridge::TabRef{Browser::chrome, "12", "34", std::nullopt}));
    // The prefix has 26 characters, so 2022 more make 2048, which is still accepted; the 2030
    // above make 2056, which is not.
    EXPECT_EQ(Bridge::candidates(Browser::chrome, tabLine("1", "2", answer, "https://music.youtube.com/" + QString(2022, 'x'))).size(), 1u);

    const auto safari = Bridge::candidates(Browser::safari, tabLine("7", "2", answer));
    ASSERT_EQ(safari.size(), 1u);
    // Safari tabs are numbered by position, which shifts when tabs move, so the address is kept as
    // well. Chrome tabs have an ID and carry no address.
    EXPECT_EQ(safari[0].tab.url, "https://music.youtube.com/watch?v=a");
}

TEST(YouTubeMusicScripts, SearchScriptShape)
{
    const QStringList chrome = Bridge::searchScript(Browser::chrome).split('\n');
    const QStringList safari = Bridge::searchScript(Browser::safari).split('\n');
    // The checks below address script lines by index, so a line added to or removed from the
    // script shifts them and has to be followed here.
    EXPECT_EQ(chrome.size(), 63);
    EXPECT_EQ(safari.size(), 53);
    EXPECT_EQ(chrome[3], "with timeout of 0.75 seconds");
    EXPECT_EQ(chrome[4], "tell application id \"com.google.Chrome\"");
    EXPECT_EQ(chrome[14], "if m is not \"incognito\" and not p then");
    // Filtering by address inside the browser means the page script runs only in tabs of this
    // site.
    EXPECT_EQ(chrome[17], "set ts to (tabs of w whose URL starts with \"https://music.youtube.com/\")");
    EXPECT_TRUE(chrome[32].startsWith("set r to (execute t javascript \""));
    // The prefix marks errors raised while running the page script. Bridge::failure relies on it
    // to tell a JavaScript refusal from other script errors, so both sides must keep the same
    // text.
    EXPECT_EQ(chrome[34], "error \"orvo-js: \" & e number n");
    // This is the line format that Bridge::candidates splits again: window, tab, address, answer.
    // A tab without a result adds no line.
    EXPECT_EQ(chrome[36], "if r is not missing value then set out to out & ((id of w) as text) & sep & ((id of t) as text) & sep & u & sep & r & nl");
    EXPECT_EQ(chrome.last(), "return out");
    EXPECT_TRUE(safari[23].startsWith("set r to (do JavaScript \""));
    EXPECT_TRUE(safari[23].endsWith("\" in t)"));
    // Safari output carries a position where Chrome's has an ID: the loop counter here, the tab's
    // own index in the later branch.
    EXPECT_TRUE(safari[27].contains("& (i as text) &"));
    EXPECT_TRUE(safari[45].contains("& ((index of t) as text) &"));
    EXPECT_EQ(safari[38], "");
}

TEST(YouTubeMusicScripts, TabScriptLocatesTheTab)
{
    const QString snippet = Bridge::probeSnippet();
    const QStringList chrome = Bridge::tabScript(snippet, {Browser::edge, "123", "4a", std::nullopt}).split('\n');
    ASSERT_EQ(chrome.size(), 16);
    EXPECT_EQ(chrome[1], "tell application id \"com.microsoft.edgemac\"");
    // The window goes in as a bare number, but the tab ID as quoted text, since it may contain
    // letters, as in 4a.
    EXPECT_EQ(chrome[2], "set t to (first tab of window id 123 whose id is \"4a\")");
    // The tab may have moved to another site since it was found, so its address is checked again
    // before anything runs in it. Otherwise the script ends with the empty text, which the bridge
    // reports as noTab.
    EXPECT_EQ(chrome[4], "if u is not missing value and u starts with \"https://music.youtube.com/\" then");
    EXPECT_EQ(chrome.last(), "return \"\"");

    const QStringList safari = Bridge::tabScript(snippet, {Browser::safari, "9", "2", std::nullopt}).split('\n');
    EXPECT_EQ(safari[2], "set w to window id 9");
    EXPECT_EQ(safari[3], "set t to tab 2 of w");

    const QStringList byAddress = Bridge::tabScript(snippet, {Browser::safari, "9", "2", "https://music.youtube.com/\"x"}).split('\n');
    EXPECT_EQ(byAddress.size(), 29);
    // The remembered position is tried first, but only if the address there is still the same. The
    // quote in the address is escaped, or it would end the AppleScript string early.
    EXPECT_EQ(byAddress[6], "if (count of us) >= k and item k of us is \"https://music.youtube.com/\\\"x\" then set t to tab k of w");
    // In the search that follows, a match is taken only while no tab has been found, so the first
    // one stays.
    EXPECT_EQ(byAddress[15], "if t is missing value then set t to tab k of w");
}

TEST(YouTubeMusicScripts, SeekTargetsAndActionExpressions)
{
    const struct {
        // Negative and NaN targets become 0.0. The value 83.25 is exact in binary, so it pins the
        // rounding of halves upwards; rounding to even would give 83.2.
        double seconds;
        const char* text;
    } targets[] = {{-5, "0.0"}, {12.34, "12.3"}, {83.25, "83.3"}, {0, "0.0"}, {200, "200.0"}, {std::nan(""), "0.0"}};
    for (const auto& t : targets) EXPECT_EQ(Bridge::seekTargetText(t.seconds), t.text) << t.seconds;
    // The comma expression makes the result true whatever the target is. The bare assignment would
    // yield the number itself, which is not the text "true" that perform expects. Without a video
    // the answer is "false".
    EXPECT_TRUE(Bridge::actionSnippet(Bridge::Action::seek(12.34)).contains("return String(!!video && ((video.currentTime = 12.3), true));"));
    // In the mode ALL the button is pressed twice, the second time only if the first press worked;
    // in other modes it is pressed once.
    EXPECT_TRUE(Bridge::actionSnippet(Bridge::Action::toggleRepeat())
                    .contains("bar.getAttribute(\"repeat-mode\") === \"ALL\" ? press(\".repeat\") && press(\".repeat\") : press(\".repeat\")"));
    EXPECT_TRUE(Bridge::actionSnippet(Bridge::Action::next()).contains("return String(press(\".next-button\"));"));
}

TEST(YouTubeMusicScripts, ScriptErrorsClassified)
{
    using SF = Bridge::ScriptFailure;
    // The number is judged before the message: -1712 is a timeout even with the orvo-js prefix.
    // With no telling number, the prefix or the browser's own wording about JavaScript marks a
    // refusal. The prefix is case-sensitive, so "Orvo-js" ends up as other.
    const struct {
        SF failure;
        Failure expected;
    } cases[] = {
        {{-1743, {}}, Failure::refused(BrowserRefusal::automation(Browser::brave))},
        {{-1744, {}}, Failure::refused(BrowserRefusal::automation(Browser::brave))},
        {{-1728, {}}, Failure::noTab()},
        {{-1719, {}}, Failure::noTab()},
        {{-600, {}}, Failure::noTab()},
        {{-1712, "orvo-js: slow"}, Failure::timedOut()},
        {{12, "orvo-js: TypeError"}, Failure::refused(BrowserRefusal::javaScript(Browser::brave))},
        {{std::nullopt, "Executing JavaScript through AppleScript is turned off."}, Failure::refused(BrowserRefusal::javaScript(Browser::brave))},
        {{8, "You must enable 'Allow JavaScript from Apple Events'"}, Failure::refused(BrowserRefusal::javaScript(Browser::brave))},
        {{std::nullopt, "Orvo-js: no"}, Failure::other()},
        {{}, Failure::other()},
    };
    for (const auto& c : cases) EXPECT_EQ(Bridge::failure(c.failure, Browser::brave), c.expected);
}

TEST(YouTubeMusicTabs, SameTab)
{
    // When both sides have an address it decides and the position is ignored, so a moved tab is
    // still the same. If one side lacks it, the position decides. Browser and window must match in
    // either case.
    const Bridge::TabRef a{Browser::safari, "1", "2", "https://music.youtube.com/a"};
    EXPECT_TRUE(a.isSameTab({Browser::safari, "1", "5", "https://music.youtube.com/a"}));
    EXPECT_TRUE(a.isSameTab({Browser::safari, "1", "2", std::nullopt}));
    EXPECT_FALSE(a.isSameTab({Browser::safari, "1", "5", std::nullopt}));
    EXPECT_FALSE(a.isSameTab({Browser::safari, "3", "2", "https://music.youtube.com/a"}));
    EXPECT_FALSE(a.isSameTab({Browser::chrome, "1", "2", std::nullopt}));
}

TEST(YouTubeMusicCovers, AcceptedHostsAndCandidates)
{
    EXPECT_TRUE(Bridge::allowsArtwork(QUrl("https://lh3.googleusercontent.com/a")));
    EXPECT_TRUE(Bridge::allowsArtwork(QUrl("https://I.YTIMG.COM/vi/a/b.jpg")));
    EXPECT_FALSE(Bridge::allowsArtwork(QUrl("http://i.ytimg.com/vi/a/b.jpg")));
    // The allowed domain must stand at the end of the host, not merely occur in it. For
    // i.ytimg.com the host must match exactly, so the subdomain in the next case is refused too.
    EXPECT_FALSE(Bridge::allowsArtwork(QUrl("https://googleusercontent.com.evil.example/a")));
    EXPECT_FALSE(Bridge::allowsArtwork(QUrl("https://x.i.ytimg.com/a")));
    EXPECT_FALSE(Bridge::allowsArtwork(QUrl("/relative")));

    const auto urls = [](std::vector<QUrl> list) {
        QStringList out;
        for (const QUrl& u : list) out << u.toString();
        return out;
    };
    // Only the width and height are replaced; the options after them, here l90 and rj, are kept.
    EXPECT_EQ(urls(Bridge::artworkCandidates(QUrl("https://lh3.googleusercontent.com/abc=w60-h60-l90-rj"), 544)),
              QStringList{"https://lh3.googleusercontent.com/abc=w544-h544-l90-rj"});
    // Escaped characters stay escaped, and the size is still rewritten.
    for (const char* escaped : {"https://lh3.googleusercontent.com/a%20b%C3%A9=w60-h60-l90-rj", "https://yt3.googleusercontent.com/a%7Cb=w60-h60?x=%22y%22"}) {
        const auto got = Bridge::artworkCandidates(QUrl::fromEncoded(escaped), 544);
        ASSERT_EQ(got.size(), 1u) << escaped;
        // The encoded bytes are compared because toString decodes some escapes, such as %20, and
        // would hide a change in them.
        EXPECT_EQ(got[0].toEncoded(), QByteArray(escaped).replace("=w60-h60", "=w544-h544")) << escaped;
    }
    // Video thumbnails have no size in the address, so two fixed names are offered instead, the
    // larger first, whatever size was asked for.
    EXPECT_EQ(urls(Bridge::artworkCandidates(QUrl("https://i.ytimg.com/vi/dQw4w9WgXcQ/hqdefault.jpg"), 300)),
              QStringList({"https://i.ytimg.com/vi/dQw4w9WgXcQ/maxresdefault.jpg", "https://i.ytimg.com/vi/dQw4w9WgXcQ/mqdefault.jpg"}));
    EXPECT_EQ(urls(Bridge::artworkCandidates(QUrl("https://i.ytimg.com/vi_webp/abc/hq.webp"), 300)).size(), 2);
    // An address that fits neither pattern comes back unchanged as the only candidate: another
    // folder, a dot in the ID, an extra path part, or a foreign host even with a size in its path.
    for (const char* alone : {"https://i.ytimg.com/an/abc/hq.jpg", "https://i.ytimg.com/vi/a.b/hq.jpg", "https://i.ytimg.com/vi/abc/x/hq.jpg",
                              "https://example.com/abc=w60-h60"})
        EXPECT_EQ(urls(Bridge::artworkCandidates(QUrl(alone), 300)), QStringList{alone});
}

// ---- Reading ----

class YouTubeMusicRead : public ScriptingTest {
protected:
    ScriptedBrowsers browsers;
    // Built from browsers, so it must be declared after it: members are initialised in the order
    // of declaration.
    std::shared_ptr<Bridge> bridge = browsers.bridge();

    static QString answer(bool playing, const QString& title = "T") { return pageAnswer({{"title", title}, {"playing", playing}}); }
};

TEST_F(YouTubeMusicRead, NothingRunningIsUnanswered)
{
    browsers.running.clear();
    EXPECT_EQ(bridge->read(std::nullopt).error(), Failure::unanswered());
    // With no browser running the read ends before any search script is sent.
    EXPECT_EQ(browsers.searchRuns, 0);
}

TEST_F(YouTubeMusicRead, RefusalsAndEmptyBrowsers)
{
    // Chrome refuses automation while Brave answers with no tab. The answer counts for more than
    // the refusal, so the result is noTab; with Chrome alone, below, the refusal is reported.
    browsers.running = {Browser::chrome, Browser::brave};
    browsers.permissions[Browser::chrome] = -1743;
    browsers.searches[Browser::brave] = {QString()};
    // Brave answered without a tab: only JavaScript refusals would still count.
    EXPECT_EQ(bridge->read(std::nullopt).error(), Failure::noTab());

    browsers.running = {Browser::chrome};
    EXPECT_EQ(bridge->read(std::nullopt).error(), Failure::refused(BrowserRefusal::automation(Browser::chrome)));

    // A refusal in one browser does not stop the search in the next, and a tab found there makes
    // the read succeed.
    browsers.running = {Browser::chrome, Browser::brave};
    browsers.searches[Browser::brave] = {tabLine("1", "1", answer(false))};
    const auto read = bridge->read(std::nullopt);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->tab.browser, Browser::brave);
}

TEST_F(YouTubeMusicRead, AJavaScriptRefusalWins)
{
    browsers.running = {Browser::chrome, Browser::edge};
    browsers.permissions[Browser::chrome] = -1743;
    // The number -1708 has no meaning of its own here; the orvo-js prefix makes this a JavaScript
    // refusal. It outranks Chrome's automation refusal although that browser is listed first.
    browsers.searches[Browser::edge] = {std::unexpected(Bridge::ScriptFailure{-1708, "orvo-js: Executing JavaScript is turned off"})};
    EXPECT_EQ(bridge->read(std::nullopt).error(), Failure::refused(BrowserRefusal::javaScript(Browser::edge)));
}

TEST_F(YouTubeMusicRead, UndecidedPermissionSkipsTheBrowserAndGrantedIsRemembered)
{
    // As the answer to the permission question, -1744 only skips the browser for this read. The
    // same number coming from a script that ran is classified as an automation refusal.
    browsers.permissions[Browser::chrome] = -1744;
    EXPECT_EQ(bridge->read(std::nullopt).error(), Failure::unanswered());
    EXPECT_EQ(browsers.searchRuns, 0);

    browsers.permissions[Browser::chrome] = 0;
    browsers.searches[Browser::chrome] = {QString()};
    bridge->read(std::nullopt);
    bridge->read(std::nullopt);
    EXPECT_EQ(bridge->allowed(), std::set<Browser>{Browser::chrome});
    EXPECT_EQ(browsers.permissionAsks, 2);  // once undecided, once granted, then never again
}

TEST_F(YouTubeMusicRead, ErrorsOfTheSearch)
{
    browsers.searches[Browser::chrome] = {std::unexpected(Bridge::ScriptFailure{-1712, std::nullopt})};
    EXPECT_EQ(bridge->read(std::nullopt).error(), Failure::timedOut());
    // Without the orvo-js prefix and with a number the classification does not know, the error
    // stays other.
    browsers.searches[Browser::chrome] = {std::unexpected(Bridge::ScriptFailure{-2700, "boom"})};
    EXPECT_EQ(bridge->read(std::nullopt).error(), Failure::other());
    browsers.searches[Browser::chrome] = {std::unexpected(Bridge::ScriptFailure{-600, std::nullopt})};
    EXPECT_EQ(bridge->read(std::nullopt).error(), Failure::noTab());
}

TEST_F(YouTubeMusicRead, ThePreferredTabsBrowserQuit)
{
    browsers.running = {Browser::chrome};
    browsers.permissions[Browser::chrome] = -1743;
    // The preferred tab's browser is no longer running. That is reported as noTab, ahead of
    // Chrome's refusal, which by itself would have been the result.
    const Bridge::TabRef gone{Browser::brave, "1", "1", std::nullopt};
    EXPECT_EQ(bridge->read(gone).error(), Failure::noTab());
}

TEST_F(YouTubeMusicRead, ChoosingTheTab)
{
    const Bridge::TabRef preferred{Browser::chrome, "1", "1", std::nullopt};
    // The preferred tab is paused while another plays: the playing one.
    browsers.searches[Browser::chrome] = {tabLine("1", "1", answer(false, "mine")) + tabLine("1", "2", answer(true, "other"))};
    EXPECT_EQ(bridge->read(preferred)->reading.info.title, "other");
    // Nothing plays: the preferred one.
    browsers.searches[Browser::chrome] = {tabLine("1", "2", answer(false, "other")) + tabLine("1", "1", answer(false, "mine"))};
    EXPECT_EQ(bridge->read(preferred)->reading.info.title, "mine");
    // Both play: the preferred one.
    browsers.searches[Browser::chrome] = {tabLine("1", "2", answer(true, "other")) + tabLine("1", "1", answer(true, "mine"))};
    EXPECT_EQ(bridge->read(preferred)->reading.info.title, "mine");
    // Without preference: a loaded page before one that is still loading.
    browsers.searches[Browser::chrome] = {tabLine("1", "2", R"({"loaded":false})") + tabLine("1", "3", answer(false, "loaded"))};
    EXPECT_EQ(bridge->read(std::nullopt)->reading.info.title, "loaded");
    // A page that is still loading is the last choice but still a tab, so the read succeeds with a
    // stopped status instead of failing with noTab.
    browsers.searches[Browser::chrome] = {tabLine("1", "2", R"({"loaded":false})")};
    EXPECT_EQ(bridge->read(std::nullopt)->reading.info.status, Status::stopped);
}

TEST_F(YouTubeMusicRead, SafariTabsAreFoundByAddress)
{
    browsers.running = {Browser::safari};
    // Position 1 now shows another address and the preferred one has moved to position 2. Going by
    // position would return the wrong page, "moved in".
    const Bridge::TabRef preferred{Browser::safari, "1", "1", "https://music.youtube.com/b"};
    browsers.searches[Browser::safari] = {tabLine("1", "1", answer(false, "moved in"), "https://music.youtube.com/a") +
                                          tabLine("1", "2", answer(false, "mine"), "https://music.youtube.com/b")};
    EXPECT_EQ(bridge->read(preferred)->reading.info.title, "mine");
}

TEST_F(YouTubeMusicRead, ActionsAndProbes)
{
    const Bridge::TabRef tab{Browser::chrome, "1", "2", std::nullopt};
    browsers.tabAnswers = {QString("true")};
    EXPECT_TRUE(bridge->perform(Bridge::Action::next(), tab));
    // The text "false" means the page was reached but the action did not work, hence other. An
    // empty text, below, means the tab was no longer there, hence noTab.
    browsers.tabAnswers = {QString("false")};
    EXPECT_EQ(bridge->perform(Bridge::Action::playPause(), tab).error(), Failure::other());
    browsers.tabAnswers = {QString()};
    EXPECT_EQ(bridge->perform(Bridge::Action::seek(3), tab).error(), Failure::noTab());
    EXPECT_EQ(bridge->probe(tab).error(), Failure::noTab());
    browsers.tabAnswers = {std::unexpected(Bridge::ScriptFailure{-1728, std::nullopt})};
    EXPECT_EQ(bridge->probe(tab).error(), Failure::noTab());
    browsers.tabAnswers = {QString("true|T|A||false|v|3|200|false")};
    // The probe hands back the page's text as it came, without parsing it.
    EXPECT_EQ(bridge->probe(tab), "true|T|A||false|v|3|200|false");
    EXPECT_EQ(browsers.tabSources.last(), Bridge::tabScript(Bridge::probeSnippet(), tab));
}

// ---- The live operations over the script engine ----

TEST_F(YouTubeMusicRead, LiveScriptsNeverStartABrowserAndKeepAtMost32Compiled)
{
    auto live = Bridge::live();
    const auto tab = [](int n) { return Bridge::TabRef{Browser::chrome, "1", QString::number(n), std::nullopt}; };
    // No browser is running yet, and telling an application something in AppleScript would launch
    // it. So the running check must come before anything is compiled.
    EXPECT_EQ(live->probe(tab(0)).error(), Failure::noTab());
    EXPECT_TRUE(table->compiled().isEmpty());

    workspace.run(bundleID(Browser::chrome));
    // Each tab number gives a different script text and so a separate compiled script. Answers are
    // set for 33 of them, one more than are kept.
    for (int n = 0; n <= 32; ++n) table->answerSource(Bridge::tabScript(Bridge::probeSnippet(), tab(n)), {ScriptTable::text("p")});
    for (int n = 0; n < 32; ++n) EXPECT_EQ(live->probe(tab(n)), "p");
    EXPECT_EQ(Bridge::compiledScriptCount(), 32u);
    EXPECT_EQ(live->probe(tab(0)), "p");
    EXPECT_EQ(table->compiled().size(), 32);  // still kept
    // The 33rd script does not push out a single old one: the whole store is emptied first, which
    // leaves only the new script.
    EXPECT_EQ(live->probe(tab(32)), "p");
    EXPECT_EQ(Bridge::compiledScriptCount(), 1u);  // emptied before the 33rd
    EXPECT_EQ(live->probe(tab(0)), "p");
    // Tab 0 was dropped with the rest and had to be compiled again: 32 + 1 + 1 = 34.
    EXPECT_EQ(table->compiled().size(), 34);

    // A text that does not compile fails without number or message: "other".
    EXPECT_EQ(live->probe(tab(99)).error(), Failure::other());
}

TEST_F(YouTubeMusicRead, LivePermissionNeverAsks)
{
    workspace.run(bundleID(Browser::chrome));
    table->permission(bundleID(Browser::chrome), {-1743});
    EXPECT_EQ(Bridge::live()->read(std::nullopt).error(), Failure::refused(BrowserRefusal::automation(Browser::chrome)));
    // Comparing the whole list shows that exactly one permission question was put, and only for
    // the running browser.
    EXPECT_EQ(table->permissionQuestions(), QStringList{bundleID(Browser::chrome)});
}

}  // namespace

/*
 * Finds browser tabs that show the YouTube Music web player, reads what they play and presses
 * their controls. It builds AppleScript source that carries one-line JavaScript snippets and runs
 * it through injected functions. A read goes through the running browsers, checks permission, runs
 * the search script, parses its tab-separated lines and picks one tab; perform and probe then
 * address a tab through its TabRef. Script errors pass through one mapping to a few failure kinds.
 * Permission grants are remembered per bridge, while compiled scripts sit in one process-wide map
 * keyed by their source text.
 */
#include "YouTubeMusic/BrowserTabBridge.h"

#include "AppleScriptText.h"
#include "Player/MusicPlayer.h"
#include "Scripting/ScriptingEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QVariantMap>

#include <cmath>
#include <map>

namespace {

constexpr qsizetype kMaxIdentifierLength = 64;
// Counted in Unicode scalars, for tab addresses and artwork addresses alike.
constexpr qsizetype kMaxAddressScalars = 2048;
// Measured in UTF-8 bytes, before the JSON parser sees the answer.
constexpr qsizetype kMaxAnswerBytes = 65536;
constexpr qsizetype kMaxVideoIDScalars = 256;
// Reaching this bound empties the whole map; single entries are not evicted.
constexpr std::size_t kMaxCompiledScripts = 32;
// Written by guardedEvaluation and looked for by failure at the very start of the message, so both
// must keep using this one constant.
const QString kJavaScriptMarker = QStringLiteral("orvo-js: ");

using Bridge = BrowserTabBridge;

// QString::size counts UTF-16 units, where a character outside the basic plane counts as two; here
// it counts as one.
qsizetype scalarCount(const QString& text) { return text.toUcs4().size(); }

// Narrower than QChar's own letter and digit tests, which also accept characters outside ASCII.
bool isASCIIAlphanumeric(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

// Identifiers come out of script output and go back into script source later, so only letters,
// digits and hyphens pass.
bool isIdentifier(const QString& text)
{
    if (text.isEmpty() || text.size() > kMaxIdentifierLength) return false;
    for (QChar c : text)
        if (!isASCIIAlphanumeric(c) && c != QLatin1Char('-')) return false;
    return true;
}

// Also guards the path segment that artworkCandidates puts into a new address: a slash, dot or
// percent sign is refused.
bool isVideoID(const QString& text)
{
    if (text.isEmpty() || scalarCount(text) > kMaxVideoIDScalars) return false;
    for (QChar c : text)
        if (!isASCIIAlphanumeric(c) && c != QLatin1Char('_') && c != QLatin1Char('-')) return false;
    return true;
}

bool allDigits(const QString& text)
{
    // Empty text is not a number; identifierText then quotes it and does not leave a hole in the
    // script line.
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c.unicode() < '0' || c.unicode() > '9') return false;
    return true;
}

// A window or tab identifier as the tab script writes it: bare digits, anything else quoted.
QString identifierText(const QString& id) { return allDigits(id) ? id : AppleScriptText::quoted(id); }

// A JavaScript string literal of the text; nothing in it can end the literal.
QString jsString(const QString& text)
{
    // QJsonDocument takes only an array or object at the top, so the text travels in an array. The
    // compact form of a is ["a"], and dropping the first and last byte leaves "a" with its quotes
    // and escapes.
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

QString lines(const QStringList& list) { return list.join(QLatin1Char('\n')); }

// The snippet's evaluation in tab `t`; errors of the page come back marked, so they can be told from
// errors in reaching the tab.
QStringList guardedEvaluation(Browser browser, const QString& snippet)
{
    // This quoting is for AppleScript and comes on top of the JavaScript quoting already inside
    // the snippet.
    const QString literal = AppleScriptText::quoted(snippet);
    const QString eval = browser == Browser::safari ? QStringLiteral("do JavaScript ") + literal + QStringLiteral(" in t")
                                                    : QStringLiteral("execute t javascript ") + literal;
    // r is set before the attempt, so that the later test for missing value has a variable to
    // read. An error is raised again with its own number and only its text changed, so failure can
    // still recognise a timeout by number.
    return {QStringLiteral("set r to missing value"), QStringLiteral("try"), QStringLiteral("set r to (") + eval + QStringLiteral(")"),
            QStringLiteral("on error e number n"), QStringLiteral("error \"") + kJavaScriptMarker + QStringLiteral("\" & e number n"),
            QStringLiteral("end try")};
}

// Opens a block that the caller must close with "end timeout". The limit applies to each command
// sent to the browser, so a script that visits several tabs can take longer in total.
QString timeoutLine() { return QStringLiteral("with timeout of ") + AppleScriptText::number(0.75) + QStringLiteral(" seconds"); }

QString tellLine(Browser browser) { return QStringLiteral("tell application id ") + AppleScriptText::quoted(bundleID(browser)); }

// The frame every page snippet shares: nothing outside the site or without its player bar.
QString pageFrame(const QString& body)
{
    // One line: the snippet travels inside a one-line script string.
    QString snippet = QStringLiteral("(() => {\n"
                                     "const bar = document.querySelector(\"ytmusic-player-bar\");\n"
                                     "if (location.hostname !== ") +
                      jsString(Bridge::host()) + QStringLiteral(" || !bar) return undefined;\n") + body + QStringLiteral("\n})()");
    // Because line breaks become spaces, a snippet must end its statements with semicolons and
    // must not hold a // comment, which would swallow everything after it.
    return snippet.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// Resolves relative links against the page's address. A missing parameter or an unreadable address
// gives an empty string, so the probe can chain its sources with ||.
QString pageAddressParam()
{
    return QStringLiteral("const param = (href) => { try { return new URL(href, location.href).searchParams.get(\"v\") || \"\"; } "
                          "catch (e) { return \"\"; } };\n");
}

// ---- The page's answer ----

enum class JsonKind { string, boolean, number };

// A member of the answer: absent when missing or null, an error when of another type.
std::expected<std::optional<QJsonValue>, bool> member(const QJsonObject& o, const char* key, JsonKind kind)
{
    const QJsonValue v = o.value(QLatin1StringView(key));
    // The read snippet writes null for values it does not know, so null means the same as a
    // missing key.
    if (v.isUndefined() || v.isNull()) return std::optional<QJsonValue>();
    const bool fits = (kind == JsonKind::string && v.isString()) || (kind == JsonKind::boolean && v.isBool()) ||
                      (kind == JsonKind::number && v.isDouble());
    // The false carries no meaning; reading only asks whether there was an error.
    if (!fits) return std::unexpected(false);
    return std::optional<QJsonValue>(v);
}

// A refused address costs only the artwork: reading keeps the rest of the answer.
std::optional<QUrl> acceptedArtwork(const QString& text)
{
    if (scalarCount(text) > kMaxAddressScalars) return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || !Bridge::allowsArtwork(url)) return std::nullopt;
    return url;
}

// ---- Live scripts ----

std::map<QString, std::shared_ptr<const CompiledScript>>& liveScripts()
{
    // Built on first use and kept until the process ends. Every bridge from live() shares it
    // without a lock, so its users need to stay on one thread.
    static std::map<QString, std::shared_ptr<const CompiledScript>> scripts;
    return scripts;
}

}  // namespace

// ---- Tabs ----

bool BrowserTabBridge::TabRef::isSameTab(const TabRef& as) const
{
    // Browser and window must agree; after that the tab key or the address is enough. A Safari tab
    // is known by its position, so one moved from 3 to 2 still matches by address, and one that
    // went on to another address at position 3 still matches by position.
    if (browser != as.browser || window != as.window) return false;
    return tab == as.tab || (url && as.url && *url == *as.url);
}

// ---- Settings ----

QString BrowserTabBridge::host() { return QStringLiteral("music.youtube.com"); }
// The closing slash matters wherever this serves as a prefix: without it, a longer host name that
// merely begins with this one would match too.
QString BrowserTabBridge::webAddress() { return QStringLiteral("https://") + host() + QStringLiteral("/"); }
// The leading dot makes the suffix test accept subdomains only, not a different domain that ends
// in the same letters.
QString BrowserTabBridge::imageContentDomain() { return QStringLiteral(".googleusercontent.com"); }
QString BrowserTabBridge::videoThumbnailHost() { return QStringLiteral("i.ytimg.com"); }

bool BrowserTabBridge::allowsArtwork(const QUrl& from)
{
    // Plain http is refused even for the two known hosts.
    if (from.scheme() != QLatin1StringView("https")) return false;
    const QString h = from.host().toLower();
    if (h.isEmpty()) return false;
    return h.endsWith(imageContentDomain()) || h == videoThumbnailHost();
}

// Addresses to try in order, best first. The list is never empty: when no rewrite applies, it
// holds the address as given.
std::vector<QUrl> BrowserTabBridge::artworkCandidates(const QUrl& forAddress, int pixels)
{
    const QString n = QString::number(pixels);
    const QString h = forAddress.host().toLower();
    if (h.endsWith(imageContentDomain())) {
        // With 544 pixels, "=w60-h60-l90" becomes "=w544-h544-l90": only the size changes and
        // later options stay. An address without this pattern comes back unchanged.
        static const QRegularExpression size(QStringLiteral("=w\\d+-h\\d+"));
        // The encoded text: a decoded one turns "%20" and kin back into characters a strict parse refuses,
        // and the address would keep its small size.
        QString text = QString::fromLatin1(forAddress.toEncoded());
        text.replace(size, QStringLiteral("=w") + n + QStringLiteral("-h") + n);
        const QUrl resized = QUrl::fromEncoded(text.toLatin1(), QUrl::StrictMode);
        if (resized.isValid() && !resized.isRelative()) return {resized};
        return {forAddress};
    }
    if (h == videoThumbnailHost()) {
        const QStringList parts = forAddress.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // A path such as /vi/ID/hqdefault.jpg splits into exactly three parts. Only the video ID
        // is kept; the old file name and any query are dropped, and the pixel count plays no part
        // on this host.
        if (parts.size() == 3 && (parts[0] == QLatin1StringView("vi") || parts[0] == QLatin1StringView("vi_webp")) && isVideoID(parts[1])) {
            std::vector<QUrl> out;
            // The large picture does not exist for every video, so the smaller one follows as the
            // second choice. WebP addresses also lead to these JPEG names.
            for (const char* name : {"maxresdefault", "mqdefault"}) {
                const QUrl url(QStringLiteral("https://") + videoThumbnailHost() + QStringLiteral("/vi/") + parts[1] + QLatin1Char('/') +
                               QLatin1StringView(name) + QStringLiteral(".jpg"), QUrl::StrictMode);
                if (url.isValid()) out.push_back(url);
            }
            if (!out.empty()) return out;
        }
    }
    return {forAddress};
}

// ---- Failures ----

BrowserTabBridge::Failure BrowserTabBridge::failure(const ScriptFailure& from, Browser browser)
{
    // The number is judged before the text because it does not depend on wording. A number outside
    // these cases falls through to the message.
    if (from.number) {
        switch (*from.number) {
        case ScriptErrorNumber::needsConsent:
        case ScriptErrorNumber::notPermitted: return Failure::refused(BrowserRefusal::automation(browser));
        case ScriptErrorNumber::noSuchObject:
        case ScriptErrorNumber::invalidIndex:
        // A vanished window, a vanished tab and a browser that has quit all mean the same to
        // callers: there is no tab to talk to.
        case ScriptErrorNumber::applicationNotRunning: return Failure::noTab();
        case ScriptErrorNumber::timedOut: return Failure::timedOut();
        default: break;
        }
    }
    // A missing message counts as empty and ends as "other". The marker is compared with the
    // untouched message, the browsers' own phrases with the lowered one. A page error without a
    // deciding number therefore also counts as a JavaScript refusal.
    const QString message = from.message.value_or(QString());
    const QString lowered = message.toLower();
    if (message.startsWith(kJavaScriptMarker) || lowered.contains(QLatin1StringView("javascript through applescript is turned off")) ||
        lowered.contains(QLatin1StringView("allow javascript from apple events")))
        return Failure::refused(BrowserRefusal::javaScript(browser));
    return Failure::other();
}

// ---- Scripts ----

QString BrowserTabBridge::searchScript(Browser forBrowser)
{
    // The script returns one line per tab: window, tab, address and the page's JSON, parted by tab
    // characters, as candidates expects. JSON escapes tabs and line breaks inside strings, so a
    // song title cannot break a line.
    const bool safari = forBrowser == Browser::safari;
    const QString address = AppleScriptText::quoted(webAddress());
    // Safari tabs are keyed by their position, other browsers' tabs by id. The first key serves
    // the loop that counts with i; the second serves the loop over filtered tabs, where no i
    // exists.
    const QString key1 = safari ? QStringLiteral("(i as text)") : QStringLiteral("((id of t) as text)");
    const QString key2 = safari ? QStringLiteral("((index of t) as text)") : QStringLiteral("((id of t) as text)");
    const QString answerLine = QStringLiteral("if r is not missing value then set out to out & ((id of w) as text) & sep & ");
    const QString answerTail = QStringLiteral(" & sep & u & sep & r & nl");
    const QStringList evaluation = guardedEvaluation(forBrowser, readSnippet());

    QStringList l{QStringLiteral("set sep to character id 9"), QStringLiteral("set nl to character id 10"), QStringLiteral("set out to \"\""),
                  timeoutLine(), tellLine(forBrowser), QStringLiteral("repeat with w in windows")};
    // Private windows are skipped. Each property is read in its own try, since a browser may know
    // only one of them; with neither readable, the defaults let the window count as a normal one.
    if (!safari)
        l << QStringLiteral("set m to \"\"") << QStringLiteral("set p to false") << QStringLiteral("try") << QStringLiteral("set m to mode of w")
          << QStringLiteral("end try") << QStringLiteral("try") << QStringLiteral("set p to (incognito of w) is true") << QStringLiteral("end try")
          << QStringLiteral("if m is not \"incognito\" and not p then");
    // First the browser is asked to filter the tabs itself. If it cannot, ts stays missing and the
    // script fetches all addresses and compares them one by one. After a timeout (-1712) ts
    // becomes an empty list instead, so a slow window is passed over and not asked again.
    l << QStringLiteral("set ts to missing value") << QStringLiteral("try")
      << QStringLiteral("set ts to (tabs of w whose URL starts with ") + address + QStringLiteral(")") << QStringLiteral("on error number n")
      << QStringLiteral("if n is -1712 then set ts to {}") << QStringLiteral("end try") << QStringLiteral("if ts is missing value then")
      << QStringLiteral("set us to {}") << QStringLiteral("try") << QStringLiteral("set us to URL of tabs of w") << QStringLiteral("end try")
      << QStringLiteral("repeat with i from 1 to count of us") << QStringLiteral("set u to item i of us")
      << QStringLiteral("if u is not missing value and u starts with ") + address + QStringLiteral(" then") << QStringLiteral("set t to tab i of w");
    l << evaluation;
    // The address is read again for each filtered tab, because the tab may have moved on since the
    // filter ran. u is reset first, so that a failed read does not leave the previous tab's
    // address in place.
    l << answerLine + key1 + answerTail << QStringLiteral("end if") << QStringLiteral("end repeat") << QStringLiteral("else")
      << QStringLiteral("repeat with x in ts") << QStringLiteral("set t to contents of x") << QStringLiteral("set u to missing value")
      << QStringLiteral("try") << QStringLiteral("set u to URL of t") << QStringLiteral("end try")
      << QStringLiteral("if u is not missing value and u starts with ") + address + QStringLiteral(" then") << QString();
    l << evaluation;
    l << answerLine + key2 + answerTail << QStringLiteral("end if") << QStringLiteral("end repeat") << QStringLiteral("end if");
    // Closes the private-window test, which was opened only for browsers other than Safari; the
    // two conditions must stay alike.
    if (!safari) l << QStringLiteral("end if");
    // The blocks close in the reverse of the order they were opened: windows loop, tell, timeout.
    l << QStringLiteral("end repeat") << QStringLiteral("end tell") << QStringLiteral("end timeout") << QStringLiteral("return out");
    return lines(l);
}

QString BrowserTabBridge::tabScript(const QString& snippet, const TabRef& forTab)
{
    const QString address = AppleScriptText::quoted(webAddress());
    const QString w = identifierText(forTab.window);
    const QString k = identifierText(forTab.tab);
    QStringList l{timeoutLine(), tellLine(forTab.browser)};
    if (forTab.browser != Browser::safari) {
        // An id stays with its tab when tabs are reordered, so no address is needed here.
        l << QStringLiteral("set t to (first tab of window id ") + w + QStringLiteral(" whose id is ") + k + QStringLiteral(")");
    } else if (!forTab.url) {
        // Without a remembered address the position is all there is to go by.
        l << QStringLiteral("set w to window id ") + w << QStringLiteral("set t to tab ") + k + QStringLiteral(" of w");
    } else {
        // The tab at its old position when that still shows the address, else the first that does.
        const QString u = AppleScriptText::quoted(*forTab.url);
        // When no tab shows the address any more, position k is used after all, since the player
        // may have gone on to another address in the same tab. The site check further down still
        // applies to whichever tab was chosen.
        l << QStringLiteral("set w to window id ") + w << QStringLiteral("set us to URL of tabs of w") << QStringLiteral("set k to ") + k
          << QStringLiteral("set t to missing value")
          << QStringLiteral("if (count of us) >= k and item k of us is ") + u + QStringLiteral(" then set t to tab k of w")
          << QStringLiteral("if t is missing value then") << QStringLiteral("repeat with i from 1 to count of us")
          << QStringLiteral("if item i of us is ") + u + QStringLiteral(" then") << QStringLiteral("set t to tab i of w")
          << QStringLiteral("exit repeat") << QStringLiteral("end if") << QStringLiteral("end repeat") << QStringLiteral("end if")
          << QStringLiteral("if t is missing value then set t to tab k of w");
    }
    // Checked right before the evaluation, so that the snippet is not run in a tab that has left
    // the site.
    l << QStringLiteral("set u to URL of t") << QStringLiteral("if u is not missing value and u starts with ") + address + QStringLiteral(" then");
    l << guardedEvaluation(forTab.browser, snippet);
    // The empty text at the end is reached when the tab is off the site or the snippet gave
    // undefined. perform and probe both take it as no tab.
    l << QStringLiteral("if r is not missing value then return r") << QStringLiteral("end if") << QStringLiteral("end tell")
      << QStringLiteral("end timeout") << QStringLiteral("return \"\"");
    return lines(l);
}

// Its keys and value types must match what reading expects: one value of the wrong type there
// discards the whole answer. A page without a video or a titled media session answers only loaded:
// false.
QString BrowserTabBridge::readSnippet()
{
    // Artwork is the largest by width, "544x544" counting as 544, with ties kept in page order.
    // The video ID is taken from the player's data, else the player's title link, else the page
    // address. The album falls back to the byline link. Times that are not finite, such as the
    // length of a live stream, become null.
    return pageFrame(QStringLiteral(
        "const video = document.querySelector(\"video\");\n"
        "const meta = navigator.mediaSession ? navigator.mediaSession.metadata : null;\n"
        "if (!video || !meta || !meta.title) return JSON.stringify({loaded: false});\n"
        "const size = (a) => { const n = parseInt(a.sizes || \"\", 10); return Number.isNaN(n) ? 0 : n; };\n"
        "const art = Array.from(meta.artwork || []).map((a, i) => [a, i]).sort((x, y) => size(y[0]) - size(x[0]) || x[1] - y[1])[0];\n"
        "const param = (href) => { try { return new URL(href, location.href).searchParams.get(\"v\") || null; } catch (e) { return null; } };\n"
        "const player = document.querySelector(\"#movie_player\");\n"
        "let id = null;\n"
        "if (player && typeof player.getVideoData === \"function\") { const d = player.getVideoData(); if (d && d.video_id) id = d.video_id; }\n"
        "if (!id) { const link = document.querySelector(\"#movie_player a.ytp-title-link\"); if (link) id = param(link.getAttribute(\"href\")); }\n"
        "if (!id) id = param(location.href);\n"
        "const albumLink = Array.from(bar.querySelectorAll(\".byline a\")).find((a) => (a.getAttribute(\"href\") || \"\").startsWith(\"browse/MPRE\"));\n"
        "const finite = (n) => Number.isFinite(n) ? n : null;\n"
        "const ytPlayer = document.querySelector(\"ytmusic-player\");\n"
        "return JSON.stringify({loaded: true, title: meta.title, artist: meta.artist, "
        "album: meta.album || (albumLink ? albumLink.textContent : \"\"), artwork: art ? art[0].src : null, "
        "playing: !video.paused && !video.ended, position: finite(video.currentTime), duration: finite(video.duration), "
        "videoID: id || null, repeat: bar.getAttribute(\"repeat-mode\"), shuffle: bar.hasAttribute(\"shuffle-on\"), "
        "ad: !!(player && player.classList.contains(\"ad-showing\")), "
        "mode: ytPlayer ? ytPlayer.getAttribute(\"playback-mode\") : null});"));
}

// A cheap text that differs when something worth a full read has changed. The position counts in
// steps of five seconds: 12.3 and 14.9 both give 2, while 15 gives 3, so the text also changes
// during plain playback.
QString BrowserTabBridge::probeSnippet()
{
    return pageFrame(QStringLiteral("const video = document.querySelector(\"video\");\n"
                                    "const meta = navigator.mediaSession ? navigator.mediaSession.metadata : null;\n"
                                    "const player = document.querySelector(\"#movie_player\");\n"
                                    "const link = document.querySelector(\"#movie_player a.ytp-title-link\");\n") +
                     pageAddressParam() +
                     QStringLiteral("const v = (link && param(link.getAttribute(\"href\"))) || param(location.href);\n"
                                    "return [!!video && !video.paused && !video.ended, meta ? meta.title || \"\" : \"\", "
                                    "meta ? meta.artist || \"\" : \"\", bar.getAttribute(\"repeat-mode\") || \"\", "
                                    "bar.hasAttribute(\"shuffle-on\"), v, video ? Math.floor(video.currentTime / 5) : \"\", "
                                    "video && Number.isFinite(video.duration) ? Math.floor(video.duration) : \"\", "
                                    "!!(player && player.classList.contains(\"ad-showing\"))].map(String).join(\"|\");"));
}

QString BrowserTabBridge::seekTargetText(double seconds)
{
    // A target that is no number would not be a number in the page either; the start stands in.
    double s = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
    // Rounded to tenths: 83.27 gives "83.3" and -5 gives "0.0". The fixed format has no exponent
    // and uses a point in every locale, so it can stand in JavaScript as it is.
    s = std::round(s * 10) / 10;
    return QString::number(s, 'f', 1);
}

// Each expression yields true or false, and String turns that into the text that perform compares
// with "true".
QString BrowserTabBridge::actionSnippet(const Action& action)
{
    QString expression;
    switch (action.kind()) {
    case Action::Kind::playPause: expression = QStringLiteral("press(\".play-pause-button\")"); break;
    case Action::Kind::next: expression = QStringLiteral("press(\".next-button\")"); break;
    case Action::Kind::previous: expression = QStringLiteral("press(\".previous-button\")"); break;
    case Action::Kind::shuffle: expression = QStringLiteral("press(\".shuffle\")"); break;
    case Action::Kind::toggleRepeat:
        // Repeat cycles off, all, one: from "all" two presses reach "off" again.
        expression = QStringLiteral("(bar.getAttribute(\"repeat-mode\") === \"ALL\" ? press(\".repeat\") && press(\".repeat\") : press(\".repeat\"))");
        break;
    case Action::Kind::seek:
        // The assignment alone would yield the target, and a seek to 0 would count as false. The
        // comma makes the result true whenever there is a video.
        expression = QStringLiteral("!!video && ((video.currentTime = ") + seekTargetText(action.seconds()) + QStringLiteral("), true)");
        break;
    }
    // press clicks the button inside the matched element, or the element itself when it holds
    // none, and gives false when nothing matches.
    return pageFrame(QStringLiteral("const video = document.querySelector(\"video\");\n"
                                    "const press = (selector) => { const el = bar.querySelector(selector); if (!el) return false; "
                                    "(el.querySelector(\"button\") || el).click(); return true; };\n"
                                    "return String(") +
                     expression + QStringLiteral(");"));
}

// ---- Answers ----

std::optional<YouTubeMusicReading> BrowserTabBridge::reading(const QString& answer)
{
    const QByteArray bytes = answer.toUtf8();
    if (bytes.size() > kMaxAnswerBytes) return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject o = doc.object();

    const QJsonValue loaded = o.value(QStringLiteral("loaded"));
    // An answer without a boolean here did not come from the read snippet and is dropped, whereas
    // loaded: false is a valid reading of an idle tab.
    if (!loaded.isBool()) return std::nullopt;
    if (!loaded.toBool()) return YouTubeMusicReading{};

    const auto title = member(o, "title", JsonKind::string), artist = member(o, "artist", JsonKind::string),
               album = member(o, "album", JsonKind::string), artwork = member(o, "artwork", JsonKind::string),
               playing = member(o, "playing", JsonKind::boolean), position = member(o, "position", JsonKind::number),
               duration = member(o, "duration", JsonKind::number), videoID = member(o, "videoID", JsonKind::string),
               repeat = member(o, "repeat", JsonKind::string), shuffle = member(o, "shuffle", JsonKind::boolean),
               ad = member(o, "ad", JsonKind::boolean), mode = member(o, "mode", JsonKind::string);
    // This check must come before the two helpers below, which look into the members without
    // testing for an error.
    for (const auto* m : {&title, &artist, &album, &artwork, &playing, &position, &duration, &videoID, &repeat, &shuffle, &ad, &mode})
        if (!m->has_value()) return std::nullopt;
    // An absent value reads as empty text here and as false in flag.
    const auto text = [](const auto& m) { return *m ? (*m)->toString() : QString(); };
    const auto flag = [](const auto& m) { return *m && (*m)->toBool(); };

    YouTubeMusicReading r;
    r.isAd = flag(ad);
    // The same conversion as a player's change notification: state words, clipping, empty album.
    QVariantMap dictionary{{QStringLiteral("Player State"), flag(playing) ? QStringLiteral("playing") : QStringLiteral("paused")},
                           {QStringLiteral("Name"), text(title)},
                           {QStringLiteral("Artist"), text(artist)},
                           {QStringLiteral("Album"), text(album)}};
    // The ID is left out during an ad and when it holds characters a video ID cannot have.
    if (!r.isAd && isVideoID(text(videoID))) dictionary.insert(QStringLiteral("Video ID"), text(videoID));
    r.info = playbackInfo(MusicPlayer::youTubeMusic, dictionary);
    if (*position) {
        const double p = (*position)->toDouble();
        // Zero and negative values leave the field at its default; the duration follows the same
        // rule.
        if (std::isfinite(p) && p > 0) r.position = p;
    }
    if (*duration) {
        const double d = (*duration)->toDouble();
        if (std::isfinite(d) && d > 0) r.duration = d;
    }
    r.shuffling = flag(shuffle);
    r.repeating = text(repeat) == QLatin1StringView("ALL") || text(repeat) == QLatin1StringView("ONE");
    if (*artwork) r.artworkURL = acceptedArtwork(text(artwork));
    static const QRegularExpression spoken(QStringLiteral("\\A(?:.*(?:PODCAST|EPISODE|UGC).*)\\z"),
                                           QRegularExpression::CaseInsensitiveOption);
    // A missing mode counts as music; only a mode that contains one of the words, in upper or
    // lower case, does not.
    r.isMusic = !(*mode && spoken.match(text(mode)).hasMatch());
    return r;
}

std::vector<BrowserTabBridge::Read> BrowserTabBridge::candidates(Browser browser, const QString& output)
{
    // Lines stand alone: a malformed one is skipped and the others still count.
    std::vector<Read> out;
    for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Only the first three tab characters separate fields; everything after them is the
        // answer. In "12⇥3⇥address⇥{…}" t1 is 2 and t2 is 4. A missing tab passes -1 on to t3,
        // which drops the line.
        const qsizetype t1 = line.indexOf(QLatin1Char('\t'));
        const qsizetype t2 = t1 < 0 ? -1 : line.indexOf(QLatin1Char('\t'), t1 + 1);
        const qsizetype t3 = t2 < 0 ? -1 : line.indexOf(QLatin1Char('\t'), t2 + 1);
        if (t3 < 0) continue;
        const QString window = line.left(t1), tab = line.mid(t1 + 1, t2 - t1 - 1), address = line.mid(t2 + 1, t3 - t2 - 1);
        if (!isIdentifier(window) || !isIdentifier(tab)) continue;
        if (!address.startsWith(webAddress()) || scalarCount(address) > kMaxAddressScalars) continue;
        const auto r = reading(line.mid(t3 + 1));
        if (!r) continue;
        TabRef ref{browser, window, tab, std::nullopt};
        // Only Safari references carry the address, since their tab key is a position that shifts
        // when tabs open, close or move.
        if (browser == Browser::safari) ref.url = address;
        out.push_back(Read{ref, *r});
    }
    return out;
}

// ---- The bridge ----

BrowserTabBridge::BrowserTabBridge(Run run, Running running, Permission permission)
    : run_(std::move(run)), running_(std::move(running)), permission_(std::move(permission))
{
}

std::expected<BrowserTabBridge::Read, BrowserTabBridge::Failure> BrowserTabBridge::read(const std::optional<TabRef>& preferring)
{
    // These collect what went wrong across all browsers, because an error in one must not hide a
    // tab found in another. They matter only when nothing was found.
    bool answered = false, timedOut = false, otherError = false;
    std::vector<BrowserRefusal> refusals;
    std::vector<Read> found;

    const std::vector<Browser> running = running_();
    // A preferred browser that has quit counts as an answer, so that the result is "no tab" and
    // not "unanswered".
    if (preferring && std::find(running.begin(), running.end(), preferring->browser) == running.end()) answered = true;

    for (Browser browser : running) {
        // Only a grant is remembered; a browser that refused is asked about again at the next
        // read.
        if (!allowed_.contains(browser)) {
            const qint32 status = permission_(browser);
            if (status == ScriptErrorNumber::notPermitted) {
                refusals.push_back(BrowserRefusal::automation(browser));
                continue;
            }
            // Any other status is neither a grant nor a refusal. The browser is skipped without a
            // trace, and if no other one answers, the read ends as unanswered.
            if (status != 0) continue;
            allowed_.insert(browser);
        }
        const auto output = run_(browser, searchScript(browser));
        if (output) {
            for (Read& r : candidates(browser, *output)) found.push_back(std::move(r));
            // Output without a usable line is still an answer: the browser was reached and has no
            // such tab.
            answered = true;
            continue;
        }
        const Failure f = failure(output.error(), browser);
        switch (f.kind()) {
        case Failure::Kind::refused: refusals.push_back(*f.refusal()); break;
        case Failure::Kind::timedOut: timedOut = true; break;
        case Failure::Kind::other:
        case Failure::Kind::unanswered: otherError = true; break;
        case Failure::Kind::noTab: answered = true; break;
        }
    }

    if (!found.empty()) {
        using Status = PlaybackInfo::Status;
        const auto playing = std::find_if(found.begin(), found.end(), [](const Read& r) { return r.reading.info.status == Status::playing; });
        auto match = found.end();
        if (preferring) {
            const auto sameWindow = [&](const Read& r) { return r.tab.browser == preferring->browser && r.tab.window == preferring->window; };
            // The address goes first, because a Safari position may now belong to another tab. If
            // the preferred tab was 2 with address A, and A now sits at 3 while 2 shows B, this
            // pass finds 3, where the looser one could have stopped at 2.
            match = std::find_if(found.begin(), found.end(), [&](const Read& r) {
                return sameWindow(r) && r.tab.url && preferring->url && *r.tab.url == *preferring->url;
            });
            if (match == found.end())
                match = std::find_if(found.begin(), found.end(), [&](const Read& r) {
                    return sameWindow(r) && (r.tab.tab == preferring->tab || (r.tab.url && preferring->url && *r.tab.url == *preferring->url));
                });
        }
        // The preferred tab wins unless it is not playing while another one is. After it come the
        // first playing tab, the first that is not stopped, then simply the first, in the order
        // the browsers were searched.
        if (match != found.end() && (playing == found.end() || match->reading.info.status == Status::playing)) return *match;
        if (playing != found.end()) return *playing;
        const auto loaded = std::find_if(found.begin(), found.end(), [](const Read& r) { return r.reading.info.status != Status::stopped; });
        if (loaded != found.end()) return *loaded;
        return found.front();
    }

    std::vector<BrowserRefusal> kept;
    for (const BrowserRefusal& r : refusals) {
        // With a preferred tab only its own browser's refusals count. Without one, a JavaScript
        // refusal always counts, but an automation refusal only when no browser answered: if one
        // browser reports no tabs and another refuses automation, the result is "no tab".
        if (preferring ? r.browser() == preferring->browser : (!answered || r.kind() == BrowserRefusal::Kind::javaScript)) kept.push_back(r);
    }
    if (!kept.empty()) {
        // JavaScript refusals go first: the script evaluates a snippet only in a tab on the site,
        // so there the player's tab had been reached.
        const auto js = std::find_if(kept.begin(), kept.end(), [](const BrowserRefusal& r) { return r.kind() == BrowserRefusal::Kind::javaScript; });
        return std::unexpected(Failure::refused(js != kept.end() ? *js : kept.front()));
    }
    // From the least certain outcome to the most: "no tab" is reported only if no browser timed
    // out or failed otherwise.
    if (timedOut) return std::unexpected(Failure::timedOut());
    if (otherError) return std::unexpected(Failure::other());
    if (answered) return std::unexpected(Failure::noTab());
    return std::unexpected(Failure::unanswered());
}

std::expected<void, BrowserTabBridge::Failure> BrowserTabBridge::perform(const Action& action, const TabRef& in)
{
    const auto answer = run_(in.browser, tabScript(actionSnippet(action), in));
    if (!answer) return std::unexpected(failure(answer.error(), in.browser));
    if (*answer == QLatin1StringView("true")) return {};
    // The tab left the site or shows no player bar, so no control was pressed.
    if (answer->isEmpty()) return std::unexpected(Failure::noTab());
    return std::unexpected(Failure::other());  // a control missing from the page
}

std::expected<QString, BrowserTabBridge::Failure> BrowserTabBridge::probe(const TabRef& tab)
{
    const auto answer = run_(tab.browser, tabScript(probeSnippet(), tab));
    if (!answer) return std::unexpected(failure(answer.error(), tab.browser));
    // A real probe text always holds its separators, so empty can only mean that the snippet did
    // not run or found no player bar.
    if (answer->isEmpty()) return std::unexpected(Failure::noTab());
    return *answer;
}

// A script that is running just now survives this, since the run function holds its own reference.
void BrowserTabBridge::forgetCompiledScripts() { liveScripts().clear(); }

std::size_t BrowserTabBridge::compiledScriptCount() { return liveScripts().size(); }

std::shared_ptr<BrowserTabBridge> BrowserTabBridge::live()
{
    // The three functions capture nothing and look up the scripting environment at each call, so a
    // replaced environment takes effect at once. The order of the cases here is also the search
    // order in read.
    const auto running = [] {
        std::vector<Browser> out;
        for (Browser b : json::allCases<Browser>())
            if (isRunning(b, *scriptingEnvironment().workspace)) out.push_back(b);
        return out;
    };
    const auto permission = [](Browser b) -> qint32 {
        const auto& engine = scriptingEnvironment().engine;
        // Without an engine this status makes read skip the browser without recording a refusal.
        return engine ? engine->permissionToAutomate(bundleID(b), false) : ScriptErrorNumber::applicationNotRunning;
    };
    const auto run = [](Browser b, const QString& source) -> std::expected<QString, ScriptFailure> {
        const ScriptingEnvironment& env = scriptingEnvironment();
        // A read must never start a browser.
        if (!isRunning(b, *env.workspace)) return std::unexpected(ScriptFailure{ScriptErrorNumber::applicationNotRunning, std::nullopt});
        auto& cache = liveScripts();
        // The full source is the key, so the search script is compiled once per browser, while
        // each tab and each seek target makes an entry of its own.
        auto it = cache.find(source);
        if (it == cache.end()) {
            // A failure with neither number nor message ends as "other" in failure; a source that
            // does not compile is reported the same way and is not cached.
            if (!env.engine) return std::unexpected(ScriptFailure{});
            auto compiled = env.engine->compile(source);
            if (!compiled) return std::unexpected(ScriptFailure{});
            // Cleared before the new entry goes in, so the map holds at most 32 scripts. The
            // iterator is set again below, as clearing ends its validity.
            if (cache.size() >= kMaxCompiledScripts) cache.clear();
            it = cache.emplace(source, std::move(*compiled)).first;
        }
        // A copy of the pointer, so the script outlives a clearing of the map while it runs.
        const std::shared_ptr<const CompiledScript> script = it->second;
        const auto result = script->execute();
        if (!result) return std::unexpected(ScriptFailure{result.error().number, result.error().message});
        // A result that is not text becomes empty text, which perform and probe read as "no tab".
        return result->stringValue().value_or(QString());
    };
    return std::make_shared<BrowserTabBridge>(run, running, permission);
}

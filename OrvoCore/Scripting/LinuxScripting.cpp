/*
 * Turns the program's AppleScript texts into structured requests that the MPRIS engine can carry
 * out, without interpreting AppleScript in general. A source is first tried as an enveloped player
 * script, then as a browser search or tab script. Recognition works by regeneration: values are
 * picked out of the text, the text is written again by the function that normally produces it, and
 * the two must be equal. makeEngine hands this recognition, together with the lookup of bus
 * targets, to the engine.
 */
#include "Scripting/LinuxScripting.h"

#include "AppleScriptText.h"
#include "DesktopPlayers.h"
#include "Player/Browser.h"
#include "Player/MusicPlayer.h"
#include "Scripting/PlayerScripts.h"
#include "System/LinuxWorkspace.h"
#include "YouTubeMusic/BrowserTabBridge.h"

#include <QRegularExpression>

#include <map>

namespace LinuxScripting {

namespace {

using Property = ScriptRequest::Property;
using Control = ScriptRequest::Control;
using Command = decltype(ScriptRequest::command);
using Bridge = BrowserTabBridge;

// Every fixed body a player is sent, with what it asks.
std::vector<std::pair<QString, Command>> playerBodies(MusicPlayer player)
{
    using namespace PlayerScripts;
    const bool music = player == MusicPlayer::appleMusic;
    // Properties stand in the same order as the items of the matching body in PlayerScripts. The
    // readers fetch items by position, so a change to one list needs the same change in the other.
    std::vector<Property> track{Property::playerState, Property::trackName, Property::trackArtist,
                                Property::trackID,     Property::trackAlbum, Property::trackNumber};
    if (music) track.push_back(Property::streamTitle);
    // The flag is true for the queries whose bodies return a list in braces; the two player-state
    // queries below pass false.
    const auto query = [](std::vector<Property> items) { return Command(ScriptRequest::Query{std::move(items), true}); };
    std::vector<std::pair<QString, Command>> bodies{
        {currentTrackBody(player), query(track)},
        {modesBody(player), query({Property::shuffling, Property::repeating})},
        {progressBody(player), query({Property::trackID, Property::trackDuration, Property::playerPosition})},
        {modesAndProgressBody(player),
         query({Property::shuffling, Property::repeating, Property::trackID, Property::trackDuration, Property::playerPosition})},
        {positionBody(player), query({Property::trackID, Property::playerPosition})},
        {playerStateBody(), ScriptRequest::Query{{Property::playerState}, false}},
        {playerStateTextBody(), ScriptRequest::Query{{Property::playerState}, false}},
        {playBody(), ScriptRequest::Press{Control::play}},
        {artworkBody(player), music ? query({Property::trackID, Property::artworkData}) : query({Property::trackID, Property::trackArtworkURL})},
    };
    if (music) bodies.emplace_back(storeCheckBody(), query({Property::trackID, Property::cloudStatus}));
    const std::pair<PlaybackCommand, Control> presses[] = {
        {PlaybackCommand::playPause(), Control::playPause},
        {PlaybackCommand::next(), Control::next},
        {PlaybackCommand::previous(), Control::previous},
        {PlaybackCommand::toggleShuffle(), Control::toggleShuffle},
        {PlaybackCommand::toggleRepeat(), Control::toggleRepeat},
    };
    // Dereferencing is possible because commandBody has a text for these five commands; only the
    // seek kinds can yield nothing.
    for (const auto& [command, control] : presses) bodies.emplace_back(*commandBody(player, command), ScriptRequest::Press{control});
    return bodies;
}

// Fixed bodies are compared first, as whole strings, so a single changed space is enough for no
// match. Only then is the text tried as a seek, the one player command whose text varies.
std::optional<Command> playerCommand(MusicPlayer player, const QString& body)
{
    for (auto& [text, command] : playerBodies(player))
        if (text == body) return command;
    // A seek carries its fraction: read it, then the body must be exactly the one written for it.
    static const QRegularExpression fraction(QStringLiteral("\\* (-?\\d+\\.\\d+)\\z"));
    // For a body ending in "* 0.25" this captures 0.25, and the seek body rebuilt from it must
    // equal the input. An ending of "* 0.250" is refused, because the writer trims trailing zeros.
    const auto m = fraction.match(body);
    if (!m.hasMatch()) return std::nullopt;
    bool ok = false;
    const double f = m.captured(1).toDouble(&ok);
    if (!ok || PlayerScripts::commandBody(player, PlaybackCommand::seek(f)) != body) return std::nullopt;
    return ScriptRequest::SetPosition{f};
}

ScriptRequest::Site site()
{
    return ScriptRequest::Site{Bridge::webAddress(), Bridge::imageContentDomain(), Bridge::videoThumbnailHost()};
}

// The page request of a snippet the bridge writes; nothing for any other JavaScript.
std::optional<ScriptRequest::Page> pageRequest(const QString& snippet)
{
    using Kind = ScriptRequest::Page::Kind;
    using Action = Bridge::Action;
    // The probe and the five presses have no position to carry, so their second field is 0.
    if (snippet == Bridge::probeSnippet()) return ScriptRequest::Page{Kind::probe, 0};
    const std::pair<Action, Kind> presses[] = {{Action::playPause(), Kind::playPause}, {Action::next(), Kind::next},
                                               {Action::previous(), Kind::previous},   {Action::shuffle(), Kind::shuffle},
                                               {Action::toggleRepeat(), Kind::toggleRepeat}};
    for (const auto& [action, kind] : presses)
        if (snippet == Bridge::actionSnippet(action)) return ScriptRequest::Page{kind, 0};
    // A seek snippet holds its target in seconds with one decimal, for example 83.5. The pattern
    // may match anywhere in the snippet, so the comparison with the regenerated text below is what
    // ties down the rest.
    static const QRegularExpression target(QStringLiteral("video\\.currentTime = (\\d+\\.\\d)\\)"));
    const auto m = target.match(snippet);
    if (!m.hasMatch()) return std::nullopt;
    const double seconds = m.captured(1).toDouble();
    if (snippet != Bridge::actionSnippet(Action::seek(seconds))) return std::nullopt;
    return ScriptRequest::Page{Kind::seek, seconds};
}

// A window or tab identifier as a tab script writes it: bare digits or a string literal.
std::optional<QString> identifier(const QString& written)
{
    // Digits pass through unchanged, while anything that starts with a quote must be a string
    // literal that can be unquoted. Empty text also takes the second path.
    if (!written.isEmpty() && written.front() != QLatin1Char('"')) return written;
    return AppleScriptText::unquoted(written);
}

std::optional<ScriptRequest> browserRequest(const QString& source)
{
    // The search script has no variable part besides the browser, so trying each browser's text is
    // enough.
    for (Browser b : json::allCases<Browser>())
        if (source == Bridge::searchScript(b))
            return ScriptRequest{bundleID(b), 0.75, ScriptRequest::SearchTabs{site()}};

    // A tab script: the browser from the second line, the tab from the third, the snippet from its
    // evaluation; then the whole text must be the one the bridge writes for them.
    const QStringList lines = source.split(QLatin1Char('\n'));
    // The checks below read the second and third lines by index, so shorter texts must leave here.
    if (lines.size() < 3) return std::nullopt;
    static const QString tell = QStringLiteral("tell application id ");
    if (!lines[1].startsWith(tell)) return std::nullopt;
    const auto browser = Browsers::fromBundleID(AppleScriptText::unquoted(lines[1].mid(tell.size())));
    // Safari is recognised by its search script above, but no tab script is accepted for it.
    if (!browser || *browser == Browser::safari) return std::nullopt;

    // "set t to (first tab of window id 12 whose id is 34)" gives window 12 and tab 34. The quoted
    // form matches greedily and could take in too much; the final comparison with the whole source
    // rejects such a reading.
    static const QRegularExpression locate(QStringLiteral("\\Aset t to \\(first tab of window id (\\d+|\".*\") whose id is (\\d+|\".*\")\\)\\z"));
    const auto m = locate.match(lines[2]);
    if (!m.hasMatch()) return std::nullopt;
    const auto window = identifier(m.captured(1)), tab = identifier(m.captured(2));
    if (!window || !tab) return std::nullopt;

    static const QString evalHead = QStringLiteral("set r to (execute t javascript ");
    // The first evaluation line decides: if its snippet is not one the bridge writes, the script
    // is refused and later lines are not tried.
    for (const QString& line : lines) {
        if (!line.startsWith(evalHead) || !line.endsWith(QLatin1Char(')'))) continue;
        // The closing parenthesis belongs to the execute call, so it is cut off before the
        // JavaScript literal is unquoted.
        const auto snippet = AppleScriptText::unquoted(QStringView(line).mid(evalHead.size()).chopped(1));
        const auto page = snippet ? pageRequest(*snippet) : std::nullopt;
        if (!page) return std::nullopt;
        const Bridge::TabRef ref{*browser, *window, *tab, std::nullopt};
        // Checks the lines that were not parsed above, so a script with an added or altered line
        // is refused.
        if (Bridge::tabScript(*snippet, ref) != source) return std::nullopt;
        return ScriptRequest{bundleID(*browser), 0.75, ScriptRequest::TabScript{site(), *window, *tab, std::nullopt, *page}};
    }
    return std::nullopt;
}

}  // namespace

std::optional<ScriptRequest> request(const QString& source)
{
    if (const auto e = AppleScriptText::envelope(source)) {
        const auto player = MusicPlayers::fromBundleID(e->bundleID);
        // The envelope is rebuilt from its parsed parts, so text that the parser passed over
        // cannot slip through. A player script with an unknown body falls on to browserRequest.
        if (player && AppleScriptText::enveloped(e->bundleID, e->timeout, e->body) == source)
            if (auto command = playerCommand(*player, e->body)) return ScriptRequest{e->bundleID, e->timeout, std::move(*command)};
    }
    return browserRequest(source);
}

std::optional<ScriptTarget> target(const QString& bundleID)
{
    // Tested before the application lookup, so this identifier does not depend on linuxApplication
    // knowing it.
    if (bundleID == DesktopPlayers::bundleID()) return ScriptTarget{{}, std::nullopt, true};
    const auto app = linuxApplication(bundleID);
    if (!app) return std::nullopt;
    // A browser's sessions are found by the rule the now-playing helper reports them by.
    if (Browsers::fromBundleID(bundleID)) return ScriptTarget{{}, bundleID};
    return ScriptTarget{app->busNamePrefixes, std::nullopt};
}

// The mirror is looked up when the engine calls the function, not when the engine is built, so a
// mirror set up later can still be found.
std::shared_ptr<const ScriptEngine> makeEngine()
{
    // A program that keeps a mirror of the players reads them from it; others ask the bus.
    return std::make_shared<MprisScriptEngine>(request, target, [] { return std::shared_ptr<const MprisMirror>(MprisMirror::session()); });
}

}  // namespace LinuxScripting

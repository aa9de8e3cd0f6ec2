/*
 * Turns sets of refused and connected players, plus the browsers found on the machine, into the
 * next setup step and the sentences shown for it. AutomationAccess::of classifies a player first,
 * and youTubeMusicSetup goes on only for an unknown result, leaving the choice of browser to
 * browserToAsk. A refused player takes the other path, through fixInstructions. Apart from
 * currentYouTubeMusicSetup, which asks the workspace and MusicPlayers for live facts, the
 * functions decide from their arguments alone.
 */
#include "Onboarding/Onboarding.h"

#include <algorithm>

OnboardingProgress OnboardingProgress::from(const QStringList& placedKinds, const std::set<MusicPlayer>& denied,
                                            const std::set<MusicPlayer>& connected)
{
    // An empty connected set gives false. With connected and denied both holding just youTubeMusic
    // the result is also false; one further connected player that is not denied makes it true.
    const bool anyUsable = std::any_of(connected.begin(), connected.end(),
                                       [&](MusicPlayer p) { return !denied.contains(p); });
    return OnboardingProgress{!placedKinds.isEmpty(), anyUsable};
}

AutomationAccess::Value AutomationAccess::of(MusicPlayer player, const std::set<MusicPlayer>& denied,
                                             const std::set<MusicPlayer>& connected)
{
    // The refusal is tested first because a player may be in both sets; swapping the two tests
    // would report it as allowed.
    if (denied.contains(player)) return refused;
    if (connected.contains(player)) return allowed;
    return unknown;
}

bool AutomationAccess::explainsAgain(std::optional<Date> lastExplained, Date now)
{
    if (!lastExplained) return true;
    const TimeInterval since = now - *lastExplained;
    // A negative difference means the stored time lies in the future. Without that test the
    // explanation would stay silent until the clock caught up. The limit is inclusive: 86399
    // seconds gives false, 86400 gives true. Nothing is recorded here, so the caller has to store
    // the new time.
    return since < 0 || since >= 86400;
}

std::optional<YouTubeMusicSetup> currentYouTubeMusicSetup(const std::set<MusicPlayer>& denied, const std::set<MusicPlayer>& connected,
                                                          const Workspace& workspace)
{
    std::vector<Browser> installed, running;
    // Both lists are filled in the enum's case order, and that order decides which browser
    // browserToAsk falls back to.
    for (Browser b : json::allCases<Browser>()) {
        if (isInstalled(b, workspace)) installed.push_back(b);
        if (isRunning(b, workspace)) running.push_back(b);
    }
    return MusicPlayers::youTubeMusicSetup(AutomationAccess::of(MusicPlayer::youTubeMusic, denied, connected), installed, running,
                                           MusicPlayers::youTubeMusicBrowser());
}

QString statusName(MusicPlayer player, const std::optional<Browser>& browser)
{
    // The browser is ignored for other players, so a caller may pass it without checking the
    // player first.
    if (player == MusicPlayer::youTubeMusic && browser)
        return displayName(player) + QStringLiteral(" (") + displayName(*browser) + QLatin1Char(')');
    return displayName(player);
}

bool isFixedInBrowser(MusicPlayer player, const std::optional<BrowserRefusal>& refusal)
{
    return player == MusicPlayer::youTubeMusic && refusal && refusal->kind() == BrowserRefusal::Kind::javaScript;
}

namespace MusicPlayers {

namespace {
bool contains(const std::vector<Browser>& browsers, Browser b)
{
    return std::find(browsers.begin(), browsers.end(), b) != browsers.end();
}
}  // namespace

std::optional<YouTubeMusicSetup> youTubeMusicSetup(AutomationAccess::Value access, const std::vector<Browser>& installed,
                                                   const std::vector<Browser>& running,
                                                   const std::optional<Browser>& seenIn)
{
    // Allowed needs no setup, and refused is left to fixInstructions. With no browser installed
    // there is nothing to open the site in.
    if (access != AutomationAccess::unknown || installed.empty()) return std::nullopt;
    if (const auto browser = browserToAsk(seenIn, running)) return YouTubeMusicSetup::ask(*browser);
    return YouTubeMusicSetup::openSite();
}

std::optional<Browser> browserToAsk(const std::optional<Browser>& seenIn, const std::vector<Browser>& running)
{
    // A remembered browser that has since been closed must not be asked. Seen in arc with chrome
    // and safari running, the result is chrome, the front of the list.
    if (seenIn && contains(running, *seenIn)) return *seenIn;
    if (running.empty()) return std::nullopt;
    return running.front();
}

std::vector<MusicPlayer> alternatives(MusicPlayer to, const std::set<MusicPlayer>& installed,
                                      const std::set<MusicPlayer>& running, bool tabSeen,
                                      const std::optional<MusicPlayer>& lastUsed)
{
    std::vector<MusicPlayer> out;
    for (MusicPlayer p : json::allCases<MusicPlayer>()) {
        if (p == to) continue;
        // YouTube Music has nothing to install; it is suggested once it has shown itself.
        const bool keep = p == MusicPlayer::youTubeMusic
                              ? tabSeen || lastUsed == MusicPlayer::youTubeMusic || running.contains(p)
                              : installed.contains(p);
        // For YouTube Music the installed set is not consulted: without a tab, a last use or a
        // running entry it is left out even if that set contains it.
        if (keep) out.push_back(p);
    }
    return out;
}

QString fixInstructions(const std::vector<MusicPlayer>& players, const std::optional<BrowserRefusal>& refusal)
{
    const bool javaScript = refusal && refusal->kind() == BrowserRefusal::Kind::javaScript;
    QStringList names;
    bool youTubeMusic = false;
    for (MusicPlayer p : players) {
        if (p == MusicPlayer::youTubeMusic) {
            youTubeMusic = true;
            // Skipping the name keeps YouTube Music out of the session bus sentence, since its
            // cure is the menu sentence below. If another player is refused too, the text has both
            // sentences, the session bus one first.
            if (javaScript) continue;  // the browser's own menu cures that one
        }
        names << automationRowName(p, refusal);
    }
    QStringList sentences;
    if (!names.isEmpty()) sentences << refusedOnSessionBusText(names);
    if (javaScript && youTubeMusic) {
        // The javaScript flag implies that refusal holds a value, so it can be dereferenced here.
        const Browser b = refusal->browser();
        sentences << QStringLiteral("In ") + displayName(b) + QStringLiteral(", turn on ") + javaScriptSettingPath(b) +
                         QLatin1Char('.');
    }
    return sentences.join(QLatin1Char(' '));
}

}  // namespace MusicPlayers

/*
 * Gathers what is installed, running and last refused into one value about connecting a music
 * player, and words that value for the user. make() does the gathering through the callbacks of
 * MusicAccessSystem; the value's texts then work from its stored fields without calling them
 * again. The refusal kept in a value is YouTube Music's whichever player the step is for, so code
 * that uses it has to look at the player as well.
 */
#include "MusicAccessStep.h"

#include "YouTubeMusic/BrowserTabBridge.h"

#include <algorithm>

namespace {

constexpr MusicPlayer allPlayers[] = {MusicPlayer::spotify, MusicPlayer::appleMusic, MusicPlayer::youTubeMusic};
// The order here becomes the order of runningBrowsers, and so of the browser picker and of the
// list handed to browserToAsk().
constexpr Browser allBrowsers[] = {Browser::chrome, Browser::arc, Browser::brave, Browser::edge, Browser::safari};

QString siteHost() { return BrowserTabBridge::host(); }

}  // namespace

MusicAccessSystem MusicAccessSystem::live(std::function<std::optional<MusicPlayer>()> lastUsed)
{
    MusicAccessSystem s;
    // The leading :: is needed: inside this class the bare name would find the std::function
    // member and not the free function.
    s.isInstalled = [](MusicPlayer p) { return ::isInstalled(p); };
    s.isRunning = [](MusicPlayer p) { return ::isRunning(p); };
    s.browserIsRunning = [](Browser b) { return ::isRunning(b); };
    s.preferred = [](std::optional<MusicPlayer> last) { return MusicPlayers::preferred(last); };
    s.lastUsed = std::move(lastUsed);
    s.youTubeMusicBrowser = [] { return MusicPlayers::youTubeMusicBrowser(); };
    s.youTubeMusicRefusal = [] { return MusicPlayers::youTubeMusicRefusal(); };
    return s;
}

// A chosen player wins, and preferred is then not called. lastUsed, youTubeMusicBrowser and
// youTubeMusicRefusal may be left empty and count as knowing nothing; isInstalled, isRunning and
// browserIsRunning are called unchecked, as is preferred when nothing is chosen, so the caller has
// to set them.
MusicAccessStep MusicAccessStep::make(const MusicAccessSystem& system, std::optional<MusicPlayer> chosen,
                                      std::optional<Browser> pickedBrowser)
{
    MusicAccessStep step;
    const std::optional<MusicPlayer> lastUsed = system.lastUsed ? system.lastUsed() : std::nullopt;
    step.player = chosen ? *chosen : system.preferred(lastUsed);

    std::set<MusicPlayer> installed, running;
    for (MusicPlayer p : allPlayers) {
        if (system.isInstalled(p)) installed.insert(p);
        if (system.isRunning(p)) running.insert(p);
    }
    const std::optional<Browser> seenIn = system.youTubeMusicBrowser ? system.youTubeMusicBrowser() : std::nullopt;
    step.alternatives = MusicPlayers::alternatives(step.player, installed, running, seenIn.has_value(), lastUsed);

    for (Browser b : allBrowsers) {
        if (system.browserIsRunning(b)) step.runningBrowsers.push_back(b);
    }
    // A picked browser counts only while it runs, so this must follow the loop above. With Edge
    // picked but only Chrome and Brave running, the search reaches the end and browserToAsk()
    // decides from where the tab was last seen and those two.
    const bool pickedRuns = pickedBrowser && std::ranges::find(step.runningBrowsers, *pickedBrowser) != step.runningBrowsers.end();
    step.askedBrowser = pickedRuns ? pickedBrowser : MusicPlayers::browserToAsk(seenIn, step.runningBrowsers);
    // askedBrowser is worked out for every player, so the player is tested too; without that a
    // Spotify step could carry a browser's name.
    step.askName = step.player == MusicPlayer::youTubeMusic && step.askedBrowser ? displayName(*step.askedBrowser) : displayName(step.player);
    step.refusal = system.youTubeMusicRefusal ? system.youTubeMusicRefusal() : std::nullopt;
    return step;
}

std::optional<Browser> MusicAccessStep::javaScriptRefusalBrowser() const
{
    // A refusal still on record is passed over when the step is for another player.
    if (player != MusicPlayer::youTubeMusic || !refusal || refusal->kind() != BrowserRefusal::Kind::javaScript) return std::nullopt;
    return refusal->browser();
}

// The list is never empty: two texts for a JavaScript refusal, otherwise one. The sheet counts on
// that when it takes the first.
QStringList MusicAccessStep::explanation(AutomationAccess::Value access) const
{
    const QString name = displayName(player);
    if (access == AutomationAccess::refused) {
        if (const auto b = javaScriptRefusalBrowser()) {
            return {MusicPlayers::fixInstructions({player}, refusal),
                    QStringLiteral("Choose it in ") + displayName(*b) + QStringLiteral("\u2019s menus so it has a tick. Rudodor only touches ") +
                        siteHost() + QStringLiteral(" tabs.")};
        }
        // Nothing on this desktop grants access: a refusal is the bus or the player turning a request
        // down, and it ends when the player (or the browser holding the tab) answers again.
        return {MusicPlayers::fixInstructions({player}, refusal)};
    }
    // Players on the session bus are read and controlled as they are: nothing asks the user first.
    if (player == MusicPlayer::youTubeMusic) {
        return {QStringLiteral("Rudodor reads YouTube Music from ") + (askedBrowser ? displayName(*askedBrowser) : QStringLiteral("your browser")) +
                QStringLiteral(" on the session bus, with nothing to allow. Only ") + siteHost() + QStringLiteral(" tabs are read.")};
    }
    return {QStringLiteral("Rudodor reads and controls ") + name +
            QStringLiteral(" directly on the session bus, with nothing to allow. Ask checks that it answers; ") + name +
            QStringLiteral(" opens if it isn't running.")};
}

bool MusicAccessStep::offersBrowserPicker() const { return player == MusicPlayer::youTubeMusic && runningBrowsers.size() >= 2; }

QString MusicAccessStep::fixTitle() const
{
    if (const auto b = javaScriptRefusalBrowser()) return QStringLiteral("Open ") + displayName(*b);
    return QStringLiteral("Fix\u2026");
}

QString MusicAccessStep::fixAccessibilityLabel() const
{
    const QString fix = QStringLiteral("Fix ") + displayName(player) + QStringLiteral(" access");
    // An application takes "in" and the help page takes "on", as in "Fix Spotify access on the
    // help page".
    if (isFixedInBrowser(player, refusal)) return fix + QStringLiteral(" in ") + automationFixAppName(player, refusal);
    return fix + QStringLiteral(" on ") + automationFixAppName(player, refusal);
}

QString MusicAccessStep::alternativeTitle(MusicPlayer player) { return QStringLiteral("Use ") + displayName(player) + QStringLiteral(" instead"); }

QString MusicAccessStep::couldNotReachText() const
{
    if (player == MusicPlayer::youTubeMusic) {
        return QStringLiteral("Couldn't reach a browser. Open ") + siteHost() +
               QStringLiteral(" in Chrome, Chromium, Brave or Edge, then ask again.");
    }
    return QStringLiteral("Couldn't reach ") + displayName(player) + QStringLiteral(". Open it, wait for it to load, then ask again.");
}

QString youTubeMusicSetupHelp(const YouTubeMusicSetup& setup)
{
    if (setup.kind() == YouTubeMusicSetup::Kind::openSite || !setup.browser())
        return QStringLiteral("Opens YouTube Music in your browser. Come back here to finish setting up.");
    // Nothing is asked of the user here: the step checks that the browser's tab answers.
    return QStringLiteral("Checks that Rudodor can see what YouTube Music plays in ") + displayName(*setup.browser()) + QLatin1Char('.');
}

QString automationFixAppName(MusicPlayer player, const std::optional<BrowserRefusal>& refusal)
{
    // Reading the refusal here needs isFixedInBrowser() to be true only when there is one.
    if (isFixedInBrowser(player, refusal)) return displayName(refusal->browser());
    return QStringLiteral("the help page");
}

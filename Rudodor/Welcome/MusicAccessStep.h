#pragma once
// The music-access step: which player to connect, what the system will ask, where a refusal is
// undone, which other players to offer and, for YouTube Music, which open browser to ask; with the
// step's texts. A value made from what the system shows now, so the welcome sheet and the settings'
// access rows read the same rules. Also the shared YouTube Music help and the fix's application name.

#include "Onboarding/Onboarding.h"
#include "Player/Browser.h"
#include "Player/MusicPlayer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <set>
#include <vector>

// What the step reads of the system; each call asks afresh.
struct MusicAccessSystem {
    std::function<bool(MusicPlayer)> isInstalled;
    std::function<bool(MusicPlayer)> isRunning;
    std::function<bool(Browser)> browserIsRunning;
    // The player to read first with this last used player (the running one, the last used, else the
    // installed default).
    std::function<MusicPlayer(std::optional<MusicPlayer> lastUsed)> preferred;
    // The player of the stored player state; nothing without a store or a state.
    std::function<std::optional<MusicPlayer>()> lastUsed;
    // The player layer's records: where the YouTube Music tab was last seen, and the last refusal.
    std::function<std::optional<Browser>()> youTubeMusicBrowser;
    std::function<std::optional<BrowserRefusal>()> youTubeMusicRefusal;

    // This desktop's applications and the player layer's records.
    static MusicAccessSystem live(std::function<std::optional<MusicPlayer>()> lastUsed);
};

struct MusicAccessStep {
    MusicPlayer player = MusicPlayer::spotify;       // the player of the step
    std::vector<MusicPlayer> alternatives;            // the other usable players, in the players' order
    std::vector<Browser> runningBrowsers;             // in the browsers' order
    std::optional<Browser> askedBrowser;              // for YouTube Music: the browser to ask
    QString askName;                                  // the browser's name for YouTube Music, else the player's
    std::optional<BrowserRefusal> refusal;            // the last YouTube Music refusal

    // `chosen` is the player the user picked, `pickedBrowser` the browser picked for YouTube Music.
    static MusicAccessStep make(const MusicAccessSystem& system, std::optional<MusicPlayer> chosen,
                                std::optional<Browser> pickedBrowser);

    // The JavaScript refusal of YouTube Music's browser, which is fixed in that browser's menus.
    std::optional<Browser> javaScriptRefusalBrowser() const;

    // The explanation: one text, or the browser's instructions and where to tick it for a
    // JavaScript refusal.
    QStringList explanation(AutomationAccess::Value access) const;
    // Whether to offer the choice of browser ("YouTube Music is open in"): two or more run.
    bool offersBrowserPicker() const;
    static QString browserPickerTitle() { return QStringLiteral("YouTube Music is open in"); }

    // The fix row of a refusal: "Not allowed ·" and its link.
    static QString notAllowedText() { return QStringLiteral("Not allowed \u00B7"); }
    QString fixTitle() const;
    QString fixAccessibilityLabel() const;

    QString askTitle() const { return QStringLiteral("Ask ") + askName + QStringLiteral(" Now"); }
    QString askingLabel() const { return QStringLiteral("Asking ") + askName; }
    static QString alternativeTitle(MusicPlayer player);
    QString couldNotReachText() const;
    QString couldNotReachAnnouncement() const { return QStringLiteral("Couldn't reach ") + askName + QStringLiteral(". Try again."); }
};

// The help text of a YouTube Music set-up step.
QString youTubeMusicSetupHelp(const YouTubeMusicSetup& setup);
// Where the user fixes the player's refused access: the refusing browser for a JavaScript refusal of
// YouTube Music, else "the help page" (the page the setting "automationSettingsAddress" names, since
// this desktop has no setting that grants access to a player).
QString automationFixAppName(MusicPlayer player, const std::optional<BrowserRefusal>& refusal);

#pragma once
// The browsers in which a YouTube Music tab can be read and controlled, and the refusal one of them gave.

#include "Json.h"
#include "System/Workspace.h"

#include <QString>
#include <QStringList>

#include <optional>

enum class Browser { chrome, arc, brave, edge, safari };

ORVO_JSON_ENUM(Browser, {Browser::chrome, "chrome"}, {Browser::arc, "arc"}, {Browser::brave, "brave"}, {Browser::edge, "edge"},
               {Browser::safari, "safari"});

// The macOS bundle identifier the browser is known by everywhere in the program.
QString bundleID(Browser browser);
QString displayName(Browser browser);
// Where the browser keeps its setting that lets scripts run JavaScript in its tabs.
QString javaScriptSettingPath(Browser browser);
bool isRunning(Browser browser, const Workspace& workspace = Workspace::shared());
bool isInstalled(Browser browser, const Workspace& workspace = Workspace::shared());

namespace Browsers {
// The supported browser with exactly this bundle identifier; nothing for any other application.
std::optional<Browser> fromBundleID(const std::optional<QString>& bundleID);
}  // namespace Browsers

// What to tell of applications ("Spotify", "Microsoft Edge") that refused this program's requests on
// the session bus. There is no permission to give on this desktop: they count as allowed again as
// soon as they answer there.
QString refusedOnSessionBusText(const QStringList& names);

// Why a browser could not be used: this program may not control it, or it refuses JavaScript from scripts.
class BrowserRefusal {
public:
    enum class Kind { automation, javaScript };

    static constexpr BrowserRefusal automation(Browser b) { return BrowserRefusal(Kind::automation, b); }
    static constexpr BrowserRefusal javaScript(Browser b) { return BrowserRefusal(Kind::javaScript, b); }

    constexpr Kind kind() const { return kind_; }
    constexpr Browser browser() const { return browser_; }
    // What the user can do about it, in sentences.
    QString message() const;

    constexpr bool operator==(const BrowserRefusal&) const = default;

private:
    constexpr BrowserRefusal(Kind kind, Browser browser) : kind_(kind), browser_(browser) {}
    Kind kind_;
    Browser browser_;
};

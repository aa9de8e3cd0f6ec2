/*
 * Ties each supported browser to its bundle id and display name, and builds the texts that explain
 * a refusal. The facts() table is the one source for both strings: the running and installed
 * checks, the lookup by id and the messages all go through it. The texts are shared with the
 * onboarding code, so a change in wording shows up there too.
 */
#include "Player/Browser.h"

namespace {

// The pointers refer to string literals, which live as long as the program, so returning this by
// value is enough.
struct BrowserFacts {
    const char* bundleID;
    const char* displayName;
};

BrowserFacts facts(Browser browser)
{
    switch (browser) {
    case Browser::chrome: return {"com.google.Chrome", "Google Chrome"};
    case Browser::arc: return {"company.thebrowser.Browser", "Arc"};
    case Browser::brave: return {"com.brave.Browser", "Brave Browser"};
    case Browser::edge: return {"com.microsoft.edgemac", "Microsoft Edge"};
    case Browser::safari: return {"com.apple.Safari", "Safari"};
    }
    return {"", ""};
}

}  // namespace

QString bundleID(Browser browser) { return QString::fromUtf8(facts(browser).bundleID); }

QString displayName(Browser browser) { return QString::fromUtf8(facts(browser).displayName); }

QString javaScriptSettingPath(Browser browser)
{
    // Safari needs a step in its settings before the menu item can be reached; the other browsers
    // share one path.
    if (browser == Browser::safari)
        return QStringLiteral("Safari › Settings › Advanced › Show features for web developers, then Developer › Allow JavaScript from Apple Events");
    return QStringLiteral("View › Developer › Allow JavaScript from Apple Events");
}

bool isRunning(Browser browser, const Workspace& workspace) { return workspace.isRunning(bundleID(browser)); }

// Installed means that the workspace finds an application for the bundle id, which is a separate
// question from whether it runs.
bool isInstalled(Browser browser, const Workspace& workspace) { return workspace.urlForApplication(bundleID(browser)).has_value(); }

std::optional<Browser> Browsers::fromBundleID(const std::optional<QString>& id)
{
    if (!id) return std::nullopt;
    for (Browser b : json::allCases<Browser>())
        if (bundleID(b) == *id) return b;
    return std::nullopt;
}

QString refusedOnSessionBusText(const QStringList& names)
{
    // The list must not be empty, or the sentence would name nobody; fixInstructions checks this
    // first and message() passes one name. Three names are joined as "A and B and C".
    const bool one = names.size() == 1;
    return QStringLiteral("Rudodor's requests to ") + names.join(QStringLiteral(" and ")) +
           QStringLiteral(" were refused on the session bus. There is nothing to allow on this desktop: Rudodor connects as soon as ") +
           (one ? names.front() + QStringLiteral(" answers again, so try restarting it.") : QStringLiteral("they answer again, so try restarting them."));
}

QString BrowserRefusal::message() const
{
    // The two refusals have different cures: an automation refusal gets the shared session bus
    // text, and the other is answered with the browser's own menu path.
    if (kind_ == Kind::automation) return refusedOnSessionBusText({displayName(browser_)});
    return QStringLiteral("Turn on Allow JavaScript from Apple Events in ") + displayName(browser_) + QStringLiteral(": ") +
           javaScriptSettingPath(browser_) + QStringLiteral(".");
}

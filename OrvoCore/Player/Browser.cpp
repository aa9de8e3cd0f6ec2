#include "Player/Browser.h"
#include "DesktopWords.h"

namespace {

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
    if (browser == Browser::safari)
        return QStringLiteral("Safari › Settings › Advanced › Show features for web developers, then Developer › Allow JavaScript from Apple Events");
    return QStringLiteral("View › Developer › Allow JavaScript from Apple Events");
}

bool isRunning(Browser browser, const Workspace& workspace) { return workspace.isRunning(bundleID(browser)); }

bool isInstalled(Browser browser, const Workspace& workspace) { return workspace.urlForApplication(bundleID(browser)).has_value(); }

std::optional<Browser> Browsers::fromBundleID(const std::optional<QString>& id)
{
    if (!id) return std::nullopt;
    for (Browser b : json::allCases<Browser>())
        if (bundleID(b) == *id) return b;
    return std::nullopt;
}

QString BrowserRefusal::message() const
{
    if (kind_ == Kind::automation)
        return DesktopWords::adapted(QStringLiteral("In System Settings › Privacy & Security › Automation, turn on ")) +
               displayName(browser_) +
               QStringLiteral(" under Rudodor.");
    return QStringLiteral("Turn on Allow JavaScript from Apple Events in ") + displayName(browser_) + QStringLiteral(": ") +
           javaScriptSettingPath(browser_) + QStringLiteral(".");
}

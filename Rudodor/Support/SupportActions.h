#pragma once
// What the support items do: the mail to support, the diagnostics text gathered anew on each copy
// and its confirmation, and About. Every system effect comes in through `SupportServices`, so the
// gathering runs in tests on fakes. Main thread only; the log lines are read off it.

#include "Bundle.h"
#include "Player/MusicPlayer.h"
#include "ShellLinks.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <set>

class WidgetCenter;

// The program's version and build from the bundle; "?" when missing or not a text.
QString appVersionText(const Bundle& bundle = Bundle::main());
QString appBuildText(const Bundle& bundle = Bundle::main());
// The system's name as the support texts put it before its version.
QString systemNameText();

// "mailto:<address>?subject=…&body=…": the subject names the version; the body leaves room to write,
// then the version, build and system under a separator. No diagnostics: the user pastes them.
QUrl supportMailURL(const Bundle& bundle = Bundle::main());

// The login item's status as the diagnostics word: "off", "on", "needs approval", "not found", or
// "unknown" for any other value.
QString loginItemStatusWord(int status);

struct SupportServices {
    const Bundle* bundle = &Bundle::main();
    std::function<std::optional<SharedStore>()> store;
    std::function<std::set<MusicPlayer>(const std::optional<SharedStore>&)> refusedPlayers;
    std::function<bool(MusicPlayer)> isInstalled;
    std::function<bool(MusicPlayer)> isRunning;
    WidgetCenter* widgets = nullptr;
    std::function<int()> loginItemStatus;
    std::function<QString()> systemVersion;
    // Run off the main thread.
    std::function<QStringList()> logLines;
    std::function<QStringList()> crashReports;
    // Replaces the clipboard's contents with the text.
    std::function<void(const QString&)> copyText;
    std::function<void()> activate;
    // Shows the confirmation modally; true when the user chose "Email Support".
    std::function<bool(const QString& message, const QString& informativeText)> runCopiedAlert;
    std::function<void(const QUrl&)> openURL;
    std::function<void(const QString& title, const QString& text)> showAbout;

    // The desktop's: the automation records through `automation`, the widget host, the autostart
    // entry, this process's log, the crash folders, the clipboard, message boxes and the address handler.
    static SupportServices live(AutomationLink automation);
};

namespace SupportActions {

// "Help & FAQ…", "Contact Support…", "Copy Diagnostics", "About Rudodor".
QStringList titles();

void openHelp(const SupportServices& services);
void contactSupport(const SupportServices& services);
// Gathers the diagnostics, copies the text and confirms; `finished` runs after the alert closed.
// Each call gathers on its own, so two quick presses give two copies and two alerts.
void copyDiagnostics(const SupportServices& services, std::function<void()> finished = {});
void showAbout(const SupportServices& services);
// The same four as rows of a menu, in the same order.
std::vector<MenuRow> menuRows(std::shared_ptr<const SupportServices> services);

// The confirmation's informative text.
QString copiedInformativeText();

}  // namespace SupportActions

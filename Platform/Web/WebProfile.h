#pragma once
// The program's one web profile: kept in memory only, and able to read no file outside the one folder
// its pages come from. Also the engine's process-wide settings, made before the application object.

#include <QByteArray>
#include <QString>
#include <QUrl>

class QWebEngineProfile;
class QWebEnginePage;

namespace WebProfile {

// Call before the application object exists. Chromium's sandbox stays on for a user's session; a
// process that runs as root (CI, containers) cannot have it, so there it is turned off, and the log
// says so once the profile is made. Without a GPU the engine renders in software, and the views of
// pages paint through Qt Quick's software renderer, so that a window holding one stays a plain raster
// window (see rendersInSoftware). With `unthrottled`, hidden and covered pages keep their timers and
// frames at full rate: the engine's flags are process-wide, so this holds for every page of the
// process (the main program, whose live wallpaper and full screen decide for themselves when a page
// is seen, and the screen saver).
void prepareProcess(bool unthrottled = false);

// Whether prepareProcess found no GPU: pages render in software, and a window holding one is a raster
// window like any other.
bool rendersInSoftware();

// The engine writes its graphics set-up to the log at every start, some twenty lines: left out unless
// the user gives logging rules of their own (QT_LOGGING_RULES, QT_LOGGING_CONF). Part of prepareProcess.
void quietEngineStartup();

// The flags that keep hidden, covered and background pages running, added to `existing` once each.
QByteArray unthrottledFlags(const QByteArray& existing);

// The engine's command-line flags for a process: `existing` plus no sandbox only for root, and software
// rendering only without a GPU; a flag already there is not repeated.
QByteArray engineFlags(const QByteArray& existing, bool runsAsRoot, bool hasGpu);

// The folder whose files pages may read (canonical). The first page fixes it for the process.
void setReadableFolder(const QString& folder);
QString readableFolder();

// Whether a request may go ahead: "file:" addresses only inside `folder` (after resolving "..", links
// and the like); every other scheme is left to the page's own navigation rules.
bool allows(const QUrl& url, const QString& folder);

// The profile, made on first use (after the application object); it goes away when the application
// quits, after every page made on it.
QWebEngineProfile* shared();

// Pages are registered so that they can be deleted before the profile that they use.
void registerPage(QWebEnginePage* page);
void unregisterPage(QWebEnginePage* page);

}  // namespace WebProfile

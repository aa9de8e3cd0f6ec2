#pragma once
// The names the shell posts and answers, and the two process-wide flags that tell a window what to do
// when it is shown. Flags and posts belong to the main thread.

#include <QString>

namespace ShellNames {

// In-process notifications (default centre, no user information).
inline QString showGallery() { return QStringLiteral("OrvoShowGallery"); }
inline QString showWelcome() { return QStringLiteral("OrvoShowWelcome"); }
inline QString showWhatsNew() { return QStringLiteral("OrvoShowWhatsNew"); }
inline QString playerStateChanged() { return QStringLiteral("com.brovik.rudodor.playerStateChanged"); }

// The distributed notification a second launch posts to the running copy.
inline QString handOver() { return QStringLiteral("com.brovik.rudodor.showGallery"); }

// Window ids.
inline QString galleryID() { return QStringLiteral("gallery"); }
inline QString galleryTitle() { return QStringLiteral("Theme Gallery"); }
inline QString shareID() { return QStringLiteral("share"); }
inline QString whatsNewID() { return QStringLiteral("whats-new"); }
inline QString settingsID() { return QStringLiteral("settings"); }

// User defaults of the main program.
inline QString hasRegisteredLoginItemKey() { return QStringLiteral("hasRegisteredLoginItem"); }
inline QString lastLaunchedBuildKey() { return QStringLiteral("lastLaunchedBuild"); }
inline QString liveWallpaperOnKey() { return QStringLiteral("liveWallpaperOn"); }

}  // namespace ShellNames

namespace ShellFlags {
// Show the welcome in the gallery when it is shown next; the gallery clears it.
bool& welcomeRequested();
// Show the what's-new card once; the gallery opener clears it.
bool& whatsNewPending();
}  // namespace ShellFlags

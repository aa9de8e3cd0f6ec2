// The program registers the Settings and what's-new windows with the shell (so the tray and the
// gallery's More menu show "Settings…" and the launch can offer the card), and gives the shell the
// feedback request's check and answer.

#include "ObserverWiring.h"
#include "WindowRegistry.h"

#include <gtest/gtest.h>

TEST(SettingsWiring, TheProgramRegistersTheSettingsAndWhatsNewWindowsAndTheFeedbackHooks)
{
    ShellProgram::Parts parts = ObserverWiring::parts();
    EXPECT_TRUE(parts.hooks.askForFeedbackIfDue);
    EXPECT_TRUE(parts.hooks.finishFeedbackAsk);
    WindowRegistry windows;
    parts.addScenes(windows);
    EXPECT_TRUE(windows.hasScene(QStringLiteral("settings")));
    EXPECT_TRUE(windows.hasScene(QStringLiteral("whats-new")));
}

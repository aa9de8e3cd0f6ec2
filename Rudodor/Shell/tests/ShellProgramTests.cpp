// The program's start-up as the entry point runs it, with GNOME's settings tool of the test's own:
// it follows the desktop's own reduce-motion setting from then on.

#include "ShellProgram.h"

#include <FakeGsettings.h>
#include <TestSupport.h>
#include <UserDefaults.h>
#include <WorkspaceEvents.h>

#include <QApplication>

#include <gtest/gtest.h>

TEST(ShellProgram, StartingUpFollowsTheDesktopsReduceMotion)
{
    (void)UserDefaults::standard().removeObject(ReduceMotion::key());
    FakeGsettings gsettings;
    const QString interface = QStringLiteral("org.gnome.desktop.interface");
    gsettings.set(interface, QStringLiteral("enable-animations"), QStringLiteral("false"));
    ShellProgram::prepareApplication(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    ASSERT_TRUE(testsupport::waitUntil([] { return ReduceMotion::isEnabled(); }, 20000)) << "animations off: less motion";
    EXPECT_FALSE(ReduceMotion::switchIsOn(UserDefaults::standard()));

    // Animations on again: the other tests of this program run with motion as usual.
    gsettings.set(interface, QStringLiteral("enable-animations"), QStringLiteral("true"));
    ReduceMotion::followDesktop();
    ASSERT_TRUE(testsupport::waitUntil([] { return ReduceMotion::desktopSetting() == false; }, 20000));
    EXPECT_FALSE(ReduceMotion::isEnabled());
}

// The program registers the Theme Gallery with the shell, so its tray row shows and the hand-over,
// "OrvoShowGallery" and "rudodor://gallery" have a window to bring forward.

#include "ObserverWiring.h"
#include "WindowRegistry.h"

#include <gtest/gtest.h>

TEST(GalleryWiring, TheProgramRegistersTheGalleryScene)
{
    ShellProgram::Parts parts = ObserverWiring::parts();
    ASSERT_TRUE(parts.addScenes);
    WindowRegistry windows;
    EXPECT_FALSE(windows.hasScene(QStringLiteral("gallery")));
    parts.addScenes(windows);
    EXPECT_TRUE(windows.hasScene(QStringLiteral("gallery")));
}

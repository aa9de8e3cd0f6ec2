// The program's settings as full screen and the live wallpaper follow them: they are told of every
// change, their own and one another writer made to the settings file, and read the new value then.

#include "FullScreenController.h"
#include "TestSupport.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(SettingsWatch, EveryChangeIsReadBeforeTheWatcherIsTold)
{
    UserDefaults& defaults = UserDefaults::standard();
    const QString key = QStringLiteral("liveWallpaperOn");
    ASSERT_TRUE(defaults.set(false, key));
    // The watch outlives the test: what it fills does too.
    auto seen = std::make_shared<std::vector<bool>>();
    FullScreenServices::watchSettingsFolder([seen, &defaults, key] { seen->push_back(defaults.boolForKey(key)); });
    const auto told = [&](bool value) { return testsupport::waitUntil([&] { return !seen->empty() && seen->back() == value; }, 20000); };

    ASSERT_TRUE(defaults.set(true, key));
    EXPECT_TRUE(told(true)) << "a change of the program's own was not told";

    UserDefaults elsewhere(UserDefaults::standardFilePath());
    ASSERT_TRUE(elsewhere.set(false, key));
    EXPECT_TRUE(told(false)) << "a change another writer made was not read before it was told";
}

}  // namespace

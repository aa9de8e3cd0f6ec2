/*
 * Tests resource lookup below one folder and the information values a bundle carries. The fixture
 * builds a small tree on disk, and Bundle objects are made directly with a resource folder and a
 * dictionary, so most tests need no installed program. The later tests cover what comes from
 * outside: environment variables and the build settings behind Bundle::main.
 */
#include "AppGroup.h"
#include "Bundle.h"

#include "ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

void touch(const QString& path)
{
    // Opening a file does not create its folders, so they are made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

class BundleResources : public ::testing::Test {
protected:
    void SetUp() override
    {
        touch(root() + "/Resources/index.html");
        touch(root() + "/Resources/Web/page.js");
        touch(root() + "/Resources/Fonts/Hand.ttf");
        touch(root() + "/Resources/README");
        // Lies beside the resource folder and really exists. A lookup that escaped would therefore
        // find it, and an empty result proves refusal, not absence.
        touch(root() + "/secret.txt");
    }
    QString root() const { return dir_.path(); }
    QString resources() const { return root() + "/Resources"; }

    QTemporaryDir dir_;
};

TEST_F(BundleResources, FindsFilesAndFoldersThatExist)
{
    const Bundle b(resources(), {});
    EXPECT_EQ(b.url("index", "html"), resources() + "/index.html");
    // The extension may come with or without its dot; both must lead to index.html, not
    // index..html.
    EXPECT_EQ(b.url("index", ".html"), resources() + "/index.html");
    EXPECT_EQ(b.url("index.html"), resources() + "/index.html");
    EXPECT_EQ(b.url("README"), resources() + "/README");
    EXPECT_EQ(b.url("page", "js", "Web"), resources() + "/Web/page.js");
    EXPECT_EQ(b.url("Hand", "ttf", "Fonts/"), resources() + "/Fonts/Hand.ttf");
    // A folder counts as a find just as a file does.
    EXPECT_EQ(b.url("Web"), resources() + "/Web");

    EXPECT_EQ(b.url("index", "htm"), std::nullopt);
    EXPECT_EQ(b.url("page", "js"), std::nullopt);  // not at the top level
    // An empty name finds nothing, even with an extension given.
    EXPECT_EQ(b.url("", "html"), std::nullopt);
}

TEST_F(BundleResources, NamesLeadingOutOfTheFolderFindNothing)
{
    const Bundle b(resources(), {});
    EXPECT_EQ(b.url("../secret", "txt"), std::nullopt);
    EXPECT_EQ(b.url("secret", "txt", ".."), std::nullopt);
    // Web exists, so this path would resolve to the folder above Resources if it were simply
    // joined.
    EXPECT_EQ(b.url("secret", "txt", "Web/../.."), std::nullopt);
    EXPECT_EQ(b.url(root() + "/secret", "txt"), std::nullopt);
}

TEST_F(BundleResources, WithoutAResourceFolderNothingIsFound)
{
    const Bundle b(std::nullopt, {});
    EXPECT_EQ(b.resourcePath(), std::nullopt);
    EXPECT_EQ(b.url("index", "html"), std::nullopt);
}

TEST_F(BundleResources, ResourceFolderFromTheEnvironment)
{
    {
        ScopedEnvironment env("RUDODOR_RESOURCES", resources().toUtf8());
        EXPECT_EQ(Bundle::locateResourceFolder(), resources());
    }
    {
        // A variable naming a folder that is not there must give no folder, not the bad path.
        ScopedEnvironment env("RUDODOR_RESOURCES", (root() + "/missing").toUtf8());
        EXPECT_EQ(Bundle::locateResourceFolder(), std::nullopt);
    }
}

TEST(Bundle, InformationValuesOfAGivenDictionary)
{
    const Bundle b(std::nullopt, {{"OrvoAppGroupID", 42}, {"CFBundleVersion", "7"}});
    EXPECT_EQ(b.objectForInfoDictionaryKey("CFBundleVersion"), QVariant("7"));
    // Values keep the type they were given: 42 stays an integer and is not turned into text.
    EXPECT_EQ(b.objectForInfoDictionaryKey("OrvoAppGroupID").typeId(), QMetaType::Int);
    // An absent key gives an invalid QVariant, which callers can tell from an empty string.
    EXPECT_FALSE(b.objectForInfoDictionaryKey("SUPublicEDKey").isValid());
    EXPECT_EQ(b.bundleIdentifier(), std::nullopt);
    EXPECT_EQ(Bundle(std::nullopt, {{"CFBundleIdentifier", "com.brovik.rudodor"}}).bundleIdentifier(), "com.brovik.rudodor");
}

TEST(Bundle, MainBundleCarriesTheBuildSettingsUnderTheirInformationKeys)
{
    const QVariantMap info = Bundle::buildSettingsInfoDictionary();
    for (const char* key : {"OrvoAppGroupID", "CFBundleShortVersionString", "CFBundleVersion", "CFBundleIdentifier"}) {
        EXPECT_EQ(info.value(key).typeId(), QMetaType::QString) << key;
        EXPECT_FALSE(info.value(key).toString().isEmpty()) << key;
    }
    // Build settings appear under their information keys only; the raw setting names must not show
    // through.
    for (const char* raw : {"APP_GROUP_ID", "MARKETING_VERSION", "CURRENT_PROJECT_VERSION", "PRODUCT_BUNDLE_IDENTIFIER"})
        EXPECT_FALSE(info.contains(raw)) << raw;

    const QVariant group = Bundle::main().objectForInfoDictionaryKey("OrvoAppGroupID");
    EXPECT_EQ(group, info.value("OrvoAppGroupID"));
    // An identifier that failed this check would leave the program without a container, since
    // AppGroup::containerURL gives none for it.
    EXPECT_TRUE(AppGroup::isValidIdentifier(group.toString()));
}

TEST(Bundle, TestHostIsToldByTheEnvironment)
{
    {
        ScopedEnvironment env("RUDODOR_TEST_HOST", "1");
        EXPECT_TRUE(Bundle::isTestHost());
    }
    // Declared after the inner block has ended, so the two settings of the variable never overlap.
    ScopedEnvironment env("RUDODOR_TEST_HOST", std::nullopt);
    EXPECT_FALSE(Bundle::isTestHost());
}

}  // namespace

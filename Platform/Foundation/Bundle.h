#pragma once
// A program's bundle: its resource folder and its information values (the build settings of
// Config/Orvo.xcconfig under their information-property-list keys, such as "OrvoAppGroupID").

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

class Bundle {
public:
    // A bundle on a given resource folder (or none) and information dictionary; tests and previews.
    Bundle(std::optional<QString> resourcePath, QVariantMap infoDictionary);

    // This program's bundle: resources found by locateResourceFolder(), values from the build settings.
    static const Bundle& main();

    const std::optional<QString>& resourcePath() const { return resourcePath_; }
    const QVariantMap& infoDictionary() const { return info_; }

    // The path of a file or folder in the resource folder ("<subdirectory>/<name>.<extension>"), when it
    // exists. An empty extension means the name is the whole file name. Names that would lead out of the
    // resource folder find nothing.
    std::optional<QString> url(const QString& forResource, const QString& withExtension = {},
                               const QString& subdirectory = {}) const;

    // An invalid QVariant when the key is absent.
    QVariant objectForInfoDictionaryKey(const QString& key) const;
    // "CFBundleIdentifier", when it is text.
    std::optional<QString> bundleIdentifier() const;

    // The process runs tests (RUDODOR_TEST_HOST is set): nothing may touch the user's real folders.
    static bool isTestHost();

    // RUDODOR_RESOURCES; else "<exe dir>/../Resources"; else "<exe dir>/../share/rudodor"; else the
    // build tree's resource folder; else "<install prefix>/share/rudodor". The first that is a folder.
    static std::optional<QString> locateResourceFolder();

    // The build settings mapped to their information keys ("APP_GROUP_ID" → "OrvoAppGroupID",
    // "MARKETING_VERSION" → "CFBundleShortVersionString", "CURRENT_PROJECT_VERSION" → "CFBundleVersion",
    // "PRODUCT_BUNDLE_IDENTIFIER" → "CFBundleIdentifier"); other settings keep their own names.
    static QVariantMap buildSettingsInfoDictionary();

private:
    std::optional<QString> resourcePath_;
    QVariantMap info_;
};

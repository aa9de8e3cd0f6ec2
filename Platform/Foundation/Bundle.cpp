/*
 * Finds the program's resource folder, loads its build settings into a dictionary and answers
 * lookups in both. main() does this once, on first use, and keeps the result, so later changes to
 * the environment do not reach it. Having no resource folder is an ordinary state: url() then
 * finds nothing, while the dictionary still answers.
 */
#include "Bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <utility>

#ifndef ORVO_INSTALL_PREFIX
#define ORVO_INSTALL_PREFIX "/usr/local"
#endif

namespace {

struct BuildSetting {
    const char* key;
    const char* value;
};

// The included file supplies the rows, so it must expand to {key, value} initialisers and to at
// least one of them.
constexpr BuildSetting buildSettings[] = {
#include "OrvoBuildSettings.inc"
};

constexpr std::pair<const char*, const char*> infoKeys[] = {
    {"APP_GROUP_ID", "OrvoAppGroupID"},
    {"MARKETING_VERSION", "CFBundleShortVersionString"},
    {"CURRENT_PROJECT_VERSION", "CFBundleVersion"},
    {"PRODUCT_BUNDLE_IDENTIFIER", "CFBundleIdentifier"},
};

QString infoKeyFor(const char* setting)
{
    for (const auto& [from, to] : infoKeys)
        if (qstrcmp(from, setting) == 0) return QString::fromLatin1(to);
    return QString::fromLatin1(setting);
}

QString executableFolder()
{
    // applicationDirPath() needs an application object. Before there is one, the /proc link gives
    // the program's path and section() drops its last part: /opt/app/bin/tool becomes
    // /opt/app/bin. An unresolved link yields an empty string, which locateResourceFolder() skips.
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

bool isFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

// True when `relative` is a plain relative path that stays inside the folder it is joined to.
bool staysInside(const QString& relative)
{
    if (relative.isEmpty()) return true;
    if (QDir::isAbsolutePath(relative) || relative.contains(QChar(0))) return false;
    // Compares whole parts, so "a..b" passes while "a/../b" is refused even though it would end up
    // inside.
    for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (part == QLatin1StringView("..")) return false;
    return true;
}

}  // namespace

Bundle::Bundle(std::optional<QString> resourcePath, QVariantMap infoDictionary)
    : resourcePath_(std::move(resourcePath)), info_(std::move(infoDictionary))
{
}

const Bundle& Bundle::main()
{
    static const Bundle bundle(locateResourceFolder(), buildSettingsInfoDictionary());
    return bundle;
}

std::optional<QString> Bundle::url(const QString& forResource, const QString& withExtension,
                                   const QString& subdirectory) const
{
    if (!resourcePath_ || forResource.isEmpty()) return std::nullopt;
    QString name = forResource;
    // "json" and ".json" both turn "theme" into "theme.json".
    if (!withExtension.isEmpty())
        name += (withExtension.startsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".")) + withExtension;
    // Must come before cleanPath(), which folds ".." away and would leave no trace of a path that
    // had climbed out.
    if (!staysInside(subdirectory) || !staysInside(name)) return std::nullopt;

    QString path = *resourcePath_;
    if (!subdirectory.isEmpty()) path += QLatin1Char('/') + subdirectory;
    path = QDir::cleanPath(path + QLatin1Char('/') + name);
    if (!QFileInfo::exists(path)) return std::nullopt;
    return path;
}

QVariant Bundle::objectForInfoDictionaryKey(const QString& key) const { return info_.value(key); }

std::optional<QString> Bundle::bundleIdentifier() const
{
    const QVariant v = objectForInfoDictionaryKey(QStringLiteral("CFBundleIdentifier"));
    // toString() would also turn a number into text, so the type is tested first. An absent key
    // gives an invalid QVariant and fails here too.
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    return v.toString();
}

// Only the variable's presence counts: "0" or an empty value still means a test host.
bool Bundle::isTestHost() { return qEnvironmentVariableIsSet("RUDODOR_TEST_HOST"); }

std::optional<QString> Bundle::locateResourceFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("RUDODOR_RESOURCES");
    if (!fromEnvironment.isEmpty()) {
        if (isFolder(fromEnvironment)) return QDir(fromEnvironment).absolutePath();
        return std::nullopt;  // asked for a folder that is not there: finding another would hide the mistake
    }
    const QString exe = executableFolder();
    QStringList candidates;
    if (!exe.isEmpty()) candidates << exe + QStringLiteral("/../Resources") << exe + QStringLiteral("/../share/rudodor");
#ifdef ORVO_BUILD_RESOURCE_DIR
    candidates << QStringLiteral(ORVO_BUILD_RESOURCE_DIR);
#endif
    candidates << QStringLiteral(ORVO_INSTALL_PREFIX "/share/rudodor");
    for (const QString& c : candidates)
        if (isFolder(c)) return QDir::cleanPath(QDir(c).absolutePath());
    return std::nullopt;
}

QVariantMap Bundle::buildSettingsInfoDictionary()
{
    QVariantMap info;
    // insert() replaces, so if two rows end up under the same key the later one wins.
    for (const BuildSetting& s : buildSettings) info.insert(infoKeyFor(s.key), QString::fromUtf8(s.value));
    return info;
}

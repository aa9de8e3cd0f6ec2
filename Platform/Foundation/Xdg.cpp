#include "Xdg.h"

#include <QDir>

namespace {

QString homeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    return home.isEmpty() ? QDir::homePath() : home;
}

QString baseFolder(const char* variable, const char* fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
    return QDir::cleanPath(homeFolder() + QLatin1Char('/') + QLatin1StringView(fallbackBelowHome));
}

}  // namespace

namespace Xdg {

QString configHome() { return baseFolder("XDG_CONFIG_HOME", ".config"); }
QString dataHome() { return baseFolder("XDG_DATA_HOME", ".local/share"); }
QString cacheHome() { return baseFolder("XDG_CACHE_HOME", ".cache"); }
QString stateHome() { return baseFolder("XDG_STATE_HOME", ".local/state"); }

bool isSafeFileName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.size() > 255) return false;
    for (const QChar c : name) {
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                        c == u'.' || c == u'-' || c == u'_';
        if (!ok) return false;
    }
    return true;
}

}  // namespace Xdg

#include "Support/DiagnosticsSources.h"

#include "Logger.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

#include <algorithm>
#include <unistd.h>

namespace DiagnosticsSources {

namespace {

struct Found {
    QString name;
    Date modified;
};

// "/var/crash/_home_ana_bin_rudodor.1000.crash" → "rudodor.1000.crash" for a program of ours.
std::optional<QString> crashFolderName(const QString& fileName, const QString& uidText)
{
    const QString suffix = QLatin1Char('.') + uidText + QStringLiteral(".crash");
    if (!fileName.endsWith(suffix)) return std::nullopt;
    const QString encodedPath = fileName.chopped(suffix.size());
    for (const QString& program : programNames())
        if (encodedPath.endsWith(QLatin1Char('_') + program)) return program + suffix;
    return std::nullopt;
}

// "core.rudodor.1000.<boot id>.<pid>.<time>.zst" stays as it is: it holds no folder.
bool isOurCore(const QString& fileName, const QString& uidText)
{
    for (const QString& program : programNames())
        if (fileName.startsWith(QStringLiteral("core.") + program + QLatin1Char('.') + uidText + QLatin1Char('.')))
            return true;
    return false;
}

}  // namespace

QStringList recentLogLines(Date now) { return Logger::recentLines(maxLogLines, now - 30 * 60); }

QStringList programNames()
{
    return {QStringLiteral("rudodor"), QStringLiteral("rudodor-widgets"), QStringLiteral("rudodor-saver")};
}

QStringList crashReportNames(Date now, uid_t uid, const QString& crashFolder, const QString& coredumpFolder)
{
    const QString uidText = QString::number(uid);
    std::vector<Found> found;
    const auto recent = [&](const QFileInfo& info) {
        const Date modified = Date::fromQDateTime(info.lastModified());
        return now - modified <= crashReportAge ? std::optional<Date>(modified) : std::nullopt;
    };
    for (const QFileInfo& info : QDir(crashFolder).entryInfoList(QDir::Files)) {
        const auto name = crashFolderName(info.fileName(), uidText);
        if (!name) continue;
        if (const auto modified = recent(info)) found.push_back({*name, *modified});
    }
    for (const QFileInfo& info : QDir(coredumpFolder).entryInfoList(QDir::Files)) {
        if (!isOurCore(info.fileName(), uidText)) continue;
        if (const auto modified = recent(info)) found.push_back({info.fileName(), *modified});
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.modified > b.modified; });
    QStringList names;
    for (const Found& f : found) {
        if (names.size() == maxCrashReports) break;
        names << f.name;
    }
    return names;
}

QStringList crashReportNames(Date now) { return crashReportNames(now, ::getuid()); }

QString systemVersion()
{
    return QSysInfo::kernelVersion() + QStringLiteral(" (") + QSysInfo::prettyProductName() + QLatin1Char(')');
}

}  // namespace DiagnosticsSources

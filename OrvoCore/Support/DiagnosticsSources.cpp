/*
 * Collects log lines, crash report names and a version number as text ready for display. Log
 * entries come from Logger and are formatted one by one by logLine(). Crash names come from two
 * folders with different naming schemes, each with its own matcher, and both matchers rely on
 * programNames() and the user id.
 */
#include "Support/DiagnosticsSources.h"

#include "Logger.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSysInfo>

#include <algorithm>
#include <unistd.h>

namespace DiagnosticsSources {

namespace {

// "/var/crash/_home_ana_bin_rudodor.1000.crash" → "rudodor.1000.crash" for a program of ours.
std::optional<QString> crashFolderName(const QString& fileName, const QString& uidText)
{
    // With uid 1000 the suffix is ".1000.crash", leaving "_home_ana_bin_rudodor", which ends in
    // "_rudodor". The underscore keeps out a program called "myrudodor", and the suffix's leading
    // dot keeps out uid 11000.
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
    // The dots on both sides of the uid make the match exact: "core.rudodor.1000." fits neither
    // "core.rudodor-widgets.1000." nor uid 10001.
    for (const QString& program : programNames())
        if (fileName.startsWith(QStringLiteral("core.") + program + QLatin1Char('.') + uidText + QLatin1Char('.')))
            return true;
    return false;
}

}  // namespace

QStringList recentLogLines(Date now)
{
    QStringList lines;
    for (const LogEntry& entry : Logger::recentEntries(now - 30 * 60)) lines << logLine(entry);
    return lines;
}

QString logLine(const LogEntry& entry)
{
    const QLocale locale;
    // The long time style names the zone; the report is read beside the user's own clock.
    QString format = locale.timeFormat(QLocale::LongFormat);
    // In Qt's time formats "t" stands for the zone, so "HH:mm:ss t" becomes "HH:mm:ss " and the
    // trim below drops the space left over.
    format.remove(QLatin1Char('t'));
    const QString time = locale.toString(entry.date.toQDateTime().toLocalTime().time(), format.trimmed());
    return time + QLatin1Char(' ') + entry.category + QStringLiteral(": ") + entry.message;
}

QStringList programNames()
{
    return {QStringLiteral("rudodor"), QStringLiteral("rudodor-widgets"), QStringLiteral("rudodor-saver")};
}

QStringList crashReportNames(uid_t uid, const QString& crashFolder, const QString& coredumpFolder)
{
    const QString uidText = QString::number(uid);
    QStringList names;
    // A folder that does not exist lists as empty, so a system with only one of the two still
    // gives its reports.
    for (const QString& file : QDir(crashFolder).entryList(QDir::Files)) {
        if (const auto name = crashFolderName(file, uidText)) names << *name;
    }
    for (const QString& file : QDir(coredumpFolder).entryList(QDir::Files)) {
        if (isOurCore(file, uidText)) names << file;
    }
    // Sorting mixes both sources into one order but keeps duplicates: same-named programs crashing
    // from two folders appear twice.
    std::sort(names.begin(), names.end());
    return names;
}

QStringList crashReportNames() { return crashReportNames(::getuid()); }

QString threeNumbers(const QString& version)
{
    // The anchor means only leading digits count: "6.1.0-18-amd64" gives 6, 1 and 0, and a text
    // that starts with a letter gives "0.0.0".
    static const QRegularExpression leading(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch m = leading.match(version);
    QStringList numbers;
    for (int i = 1; i <= 3; ++i) {
        const QString part = m.hasMatch() ? m.captured(i) : QString();
        // Going through a number also drops leading zeros, so "6.05" becomes "6.5.0".
        numbers << QString::number(part.isEmpty() ? 0 : part.toULongLong());
    }
    return numbers.join(QLatin1Char('.'));
}

QString macOSVersionText() { return threeNumbers(QSysInfo::kernelVersion()); }

}  // namespace DiagnosticsSources

/*
 * Runs the gsettings tool once per call and returns its output unparsed, or nothing if it did not
 * end well in time.
 */
#include "Gsettings.h"

#include <QProcess>

std::optional<QString> gsettingsValue(const QString& schema, const QString& key, int timeoutMs)
{
    QProcess gsettings;
    gsettings.start(QStringLiteral("gsettings"), {QStringLiteral("get"), schema, key});
    if (!gsettings.waitForFinished(timeoutMs) || gsettings.exitStatus() != QProcess::NormalExit || gsettings.exitCode() != 0) {
        // Ends a tool that overran its time; for one that has already exited, both calls do
        // nothing.
        gsettings.kill();
        gsettings.waitForFinished(100);
        return std::nullopt;
    }
    // The line break the tool prints stays in the text, so callers trim it before comparing.
    return QString::fromUtf8(gsettings.readAllStandardOutput());
}

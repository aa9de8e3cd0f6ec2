/*
 * Turns an already gathered DiagnosticsInput into plain text, one fact per line, and reads nothing
 * from the system itself. The lines are collected in a list, joined, and passed through redacted()
 * as the last step.
 */
#include "Support/Diagnostics.h"

#include <QRegularExpression>

namespace Diagnostics {

namespace {

QString listOrNone(const QStringList& items)
{
    return items.isEmpty() ? QStringLiteral("none") : items.join(QStringLiteral(", "));
}

}  // namespace

QString systemName() { return QStringLiteral("Linux"); }

QString redacted(const QString& text)
{
    // Hyphens belong to the class so that a UUID, 32 digits and 4 hyphens, counts as one run of
    // 36. A 16-digit value stays readable, while a decimal number of 20 digits is replaced too.
    static const QRegularExpression longHex(QStringLiteral("[A-F0-9-]{20,}"), QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    return out.replace(longHex, QStringLiteral("‹redacted›"));
}

QString report(const DiagnosticsInput& input)
{
    QStringList lines;
    lines << QStringLiteral("Rudodor ") + input.appVersion + QStringLiteral(" (") + input.build + QLatin1Char(')');
    // The field keeps its name from the other platform; the line names the system this runs on.
    lines << systemName() + QLatin1Char(' ') + input.macOS;
    lines << QStringLiteral("Open at Login: ") + input.loginItem;
    for (const auto& [player, facts] : input.players) {
        lines << displayName(player) + QStringLiteral(": ") +
                     (facts.installed ? QStringLiteral("installed") : QStringLiteral("not installed")) +
                     QStringLiteral(", ") + (facts.running ? QStringLiteral("running") : QStringLiteral("not running")) +
                     QStringLiteral(", ") + (facts.denied ? QStringLiteral("denied") : QStringLiteral("allowed"));
    }
    lines << QStringLiteral("Widgets placed: ") + listOrNone(input.placedKinds);
    lines << QStringLiteral("Crash reports: ") + listOrNone(input.crashFiles);
    lines << QStringLiteral("Log, last 30 minutes:");
    lines << input.logLines;
    // Redacting the joined text covers every field, log messages and file names included. The
    // newline is outside the pattern's class, so a run cannot reach across two lines.
    return redacted(lines.join(QLatin1Char('\n')));
}

}  // namespace Diagnostics

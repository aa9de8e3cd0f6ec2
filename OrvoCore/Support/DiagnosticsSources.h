#pragma once
// The facts of the diagnostics report that come from the system: the program's recent log lines
// (private values are already hidden in the log file), the names of recent crash reports of our
// programs, and the system's version.

#include "Date.h"

#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace DiagnosticsSources {

// Crash reports older than this are not recent.
inline constexpr TimeInterval crashReportAge = 30 * 86400;
inline constexpr int maxCrashReports = 10;
inline constexpr int maxLogLines = 500;

// This program's log lines of the 30 minutes before `now`, oldest first.
QStringList recentLogLines(Date now);

// The executables whose crashes count: the main program, the widget host and the screen saver.
QStringList programNames();

// Recent crash reports of our programs for this user, newest first: the crash folder's reports
// ("/var/crash", named after the executable's path and the user) and systemd-coredump's cores
// (named "core.<program>.<uid>.…"). A report is named by its executable's file name, never its
// folder, which could show the user's name.
QStringList crashReportNames(Date now, uid_t uid, const QString& crashFolder = QStringLiteral("/var/crash"),
                             const QString& coredumpFolder = QStringLiteral("/var/lib/systemd/coredump"));
QStringList crashReportNames(Date now);

// "6.1.0-18-amd64 (Debian GNU/Linux 12 (bookworm))": the kernel, then the distribution.
QString systemVersion();

}  // namespace DiagnosticsSources

#pragma once
// The facts of the diagnostics report that come from the system: this process's recent log lines
// (private values are already hidden when a line is logged), the names of the crash reports of our
// programs, and the system's version.

#include "Date.h"
#include "Logger.h"

#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace DiagnosticsSources {

// This process's log lines of the 30 minutes before `now`, oldest first, each as logLine() makes it.
// Only lines this run logged: the log file also holds earlier runs and the program's other copies.
QStringList recentLogLines(Date now);
// "14:03:07 latency: skip seen after 120 ms": the local time of day in the locale's own style
// with seconds, the category and the message.
QString logLine(const LogEntry& entry);

// The executables whose crashes count: the main program, the widget host and the screen saver.
QStringList programNames();

// The crash reports of our programs for this user, sorted by name: the crash folder's reports
// ("/var/crash", named after the executable's path and the user) and systemd-coredump's cores
// (named "core.<program>.<uid>.…"). A report is named by its executable's file name, never its
// folder, which could show the user's name. Both folders are emptied by the system, so all are listed.
QStringList crashReportNames(uid_t uid, const QString& crashFolder = QStringLiteral("/var/crash"),
                             const QString& coredumpFolder = QStringLiteral("/var/lib/systemd/coredump"));
QStringList crashReportNames();

// The running system's version as three numbers, "6.1.0" for the kernel "6.1.0-18-amd64".
QString macOSVersionText();
// The first three numbers of a version text, missing ones as 0: "6.1" → "6.1.0".
QString threeNumbers(const QString& version);

}  // namespace DiagnosticsSources

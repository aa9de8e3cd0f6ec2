#pragma once
// The diagnostics report a user pastes into a message to support: versions, the players, the login
// item, the widgets, recent crash reports and the program's recent log. Text only; long runs of
// hexadecimal digits (identifiers, tokens) are redacted before it leaves.

#include "Player/MusicPlayer.h"

#include <QString>
#include <QStringList>

#include <map>

struct DiagnosticsInput {
    struct PlayerFacts {
        bool installed = false;
        bool running = false;
        bool denied = false;
    };

    QString appVersion;
    QString build;
    QString macOS;  // the operating system's version text
    std::map<MusicPlayer, PlayerFacts> players;
    QStringList placedKinds;
    QString loginItem;
    QStringList logLines;    // the program's log of the last 30 minutes, one line each
    QStringList crashFiles;  // names of the program's recent crash reports
};

namespace Diagnostics {

QString report(const DiagnosticsInput& input);

// "Linux": the system's name before its version, in the report and in the mail to support.
QString systemName();

// Every run of 20 or more hexadecimal digits and hyphens replaced by "‹redacted›".
QString redacted(const QString& text);

}  // namespace Diagnostics

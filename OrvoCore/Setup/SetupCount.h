#pragma once
// The setup steps the main program reports to the maker's server once each, anonymously: the
// bookkeeping in the user defaults that decides whether a step is due, and the report's address.
// Only the step's name and the program's version ever go out.

#include "Date.h"
#include "Json.h"

#include <QString>
#include <QUrl>

class UserDefaults;

enum class SetupCount { opened, playing, widget, week };
ORVO_JSON_ENUM(SetupCount, {SetupCount::opened, "opened"}, {SetupCount::playing, "playing"},
               {SetupCount::widget, "widget"}, {SetupCount::week, "week"});

// Whether the step should be reported now: never from a debug build, never after the user said no,
// never twice, and the week only seven days after counting began.
bool isDue(SetupCount step, const UserDefaults& defaults, bool debugBuild, Date now);
// Records the step as reported (or, after a failed report, as not reported).
void markSent(SetupCount step, bool sent, UserDefaults& defaults);
// The report's address: the endpoint with the path "/api/step" and the query items "s" (the step)
// and "v" (the version).
QUrl url(SetupCount step, const QString& version);

namespace SetupCounts {

// The user's consent; absent (or not a Boolean) counts as given.
QString enabledKey();
QString firstOpenedKey();
QString sentKey();

// Called at every launch: dates the start of counting once; a user who was already past the welcome
// when counting began never reports a step.
void begin(UserDefaults& defaults, bool pastWelcome, Date now);

// Scheme and host of the maker's server (a setting).
QUrl endpoint();
// Replaces the endpoint for this process; an address that is not https with a host is refused
// (returns false) and the previous one stays.
bool setEndpoint(const QUrl& endpoint);

}  // namespace SetupCounts

#pragma once
// Whether to offer the tour of what is new in this version. It is offered at every launch to users
// who had seen the welcome before, until it is shown; users who meet the welcome now never get it.

#include <QString>

class UserDefaults;

namespace NewFeaturesTour {

// The main program's user-defaults key holding the version of the last tour shown or skipped.
inline QString shownKey() { return QStringLiteral("newFeaturesTourShown"); }
inline QString version() { return QStringLiteral("1.2"); }

// May write the current version, for a user who had not seen the welcome at launch.
bool offer(bool welcomeDoneAtLaunch, UserDefaults& in);
void markShown(UserDefaults& in);

// Orders two version texts with runs of digits compared as numbers ("1.10" after "1.2").
int compareNumerically(const QString& a, const QString& b);

}  // namespace NewFeaturesTour

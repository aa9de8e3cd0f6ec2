#pragma once
// Whether to ask the user, once, about installing updates automatically: now, later, or not on this run.

#include <QString>

struct AutoUpdateAsk {
    enum Answer {
        ask,   // put the question now and record that it was asked
        wait,  // a window is up; check again later
        skip,  // never on this run; stop checking
    };

    // The main program's user-defaults key (a Boolean; absent counts as false).
    static QString askedKey() { return QStringLiteral("autoUpdateAsked"); }

    static Answer decide(bool asked, bool welcomeDoneAtLaunch, bool updatesEnabled, bool downloadsAutomatically,
                         bool windowUp);
};

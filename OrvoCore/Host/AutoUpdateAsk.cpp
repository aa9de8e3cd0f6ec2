#include "Host/AutoUpdateAsk.h"

AutoUpdateAsk::Answer AutoUpdateAsk::decide(bool asked, bool welcomeDoneAtLaunch, bool updatesEnabled,
                                            bool downloadsAutomatically, bool windowUp)
{
    // Someone who finished the welcome during this run has been asked enough for one run.
    if (asked || !welcomeDoneAtLaunch || !updatesEnabled || downloadsAutomatically) return skip;
    if (windowUp) return wait;
    return ask;
}

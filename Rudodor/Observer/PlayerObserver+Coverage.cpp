// Whether the desktop widgets are hidden behind windows (after 15 s without a break), published as
// the "desktop-covered" marker.

#include "PlayerObserver.h"

#include "Scheduler.h"
#include "Widgets/DesktopWidgets.h"
#include "WindowCoverage.h"
#include "WorkspaceEvents.h"

namespace {

// Decides whether the widgets count as covered, stores the answer when it flips, and announces the
// flip on a later scheduler turn. Repeated checks drive it: the first hidden sighting sets
// widgetsHiddenSince_, and one visible sighting clears it.
constexpr TimeInterval hiddenTime = 15.0;

}  // namespace

// Without a window list or a host process the widgets count as visible, so a failed lookup ends
// the hidden spell.
bool PlayerObserver::desktopWidgetsHidden() const
{
    if (!effects_.windows) return false;
    const auto host = effects_.widgetHostPID ? effects_.widgetHostPID() : std::nullopt;
    if (!host) return false;
    const auto windows = effects_.windows->windows();
    if (!windows) return false;
    const WindowCoverage::Frames frames = WindowCoverage::frames(*windows, *host);
    return DesktopWidgets::allCovered(frames.widgets, frames.covering);
}

void PlayerObserver::checkDesktopCovered()
{
    const Date now = Date::now();
    bool covered;
    if (!isAway_) {
        if (desktopWidgetsHidden()) {
            if (!widgetsHiddenSince_) widgetsHiddenSince_ = now;
        } else {
            widgetsHiddenSince_.reset();
        }
        covered = widgetsHiddenSince_ && now - *widgetsHiddenSince_ >= hiddenTime;
    } else {
        // While away the stored answer stands, and the clock keeps its start.
        covered = store_.desktopCovered();
    }
    // On a single screen this covers at once, without the wait.
    if (fullScreenShows_ && effects_.workspace && effects_.workspace->screenCount() == 1) covered = true;
    if (covered == store_.desktopCovered()) return;
    store_.setDesktopCovered(covered);
    const auto self = weak();
    effects_.scheduler->soon([self, covered] {
        if (auto o = self.lock()) o->changed(covered ? QStringLiteral("covered") : QStringLiteral("uncovered"), Date::now());
    });
}

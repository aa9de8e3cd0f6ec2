#pragma once
// The card that tells a returning user what this version brings, once per tour version, in a small
// window of its own: "Show Me" closes it and starts the tour, "No Thanks" closes it. However the
// window closes, the version counts as shown.

#include "NewFeaturesTourGuide.h"

#include <View.h>

#include <QString>

class QWidget;
class UserDefaults;

struct WhatsNewCard {
    NewFeaturesTourGuide* guide = nullptr;  // the shared guide when none

    static constexpr double width = 380;
    views::View body(const views::Environment& env) const;
};

namespace WhatsNewNames {
inline QString windowID() { return QStringLiteral("whats-new"); }
inline QString windowTitle() { return QStringLiteral("What's New"); }
}  // namespace WhatsNewNames

// The "whats-new" window: no title bar, the card's size, centred on the screen, not resizable and
// not restored. Closing it records the version under "newFeaturesTourShown" in `defaults`.
QWidget* makeWhatsNewWindow(UserDefaults& defaults, NewFeaturesTourGuide* guide = nullptr);

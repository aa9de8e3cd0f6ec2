#pragma once
// The Settings window: the "General" tab's grouped form (opening at login, the widget in Low Power
// Mode, the idle full-screen turntable, the live wallpaper, setup counts, reduced motion, the
// listening history and the players' music access) and the "Help" tab. This build cannot update
// itself, so there are no update switches.

#include "GeneralSettings.h"

#include <View.h>

class QWidget;

struct SettingsView {
    std::shared_ptr<GeneralSettings> general;

    static constexpr double width = 460;
    views::View body(const views::Environment& env) const;
};

// The General tab's form and the Help tab's, on their own (the window shows them in tabs).
views::View generalSettingsForm(const std::shared_ptr<GeneralSettings>& settings);
views::View helpSettingsForm(const SettingsServices& services);

// The "settings" window: 460 wide, as tall as its tab's content; the players' access is looked at
// again each time it becomes the active window.
QWidget* makeSettingsWindow(SettingsServices services);

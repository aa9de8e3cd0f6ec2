#pragma once
// Starting the desktop widget host ("rudodor-widgets") from the main program: at launch, when
// widgets are placed and no host answers on the session bus.

#include <QString>

#include <functional>
#include <optional>

namespace WidgetHostLauncher {

inline QString executableName() { return QStringLiteral("rudodor-widgets"); }

// The host's executable: beside `programFolder` (installed), else in the build tree's sibling
// folder, else on the PATH. Nothing when none is found.
std::optional<QString> locate(const QString& programFolder);

// The bus is asked without waiting: its answers are handed on later, on the main thread.
struct Operations {
    using Answer = std::function<void(bool)>;

    std::function<bool()> widgetsPlaced;
    // Answers whether a host runs.
    std::function<void(Answer running)> hostRunning;
    std::function<bool()> launch;  // true when the process started
    // Starts the host with its gallery open ("--gallery"); true when the process started.
    std::function<bool()> launchWithGallery;
    // Asks the running host to show its gallery; answers whether the host took the request.
    std::function<void(Answer took)> askForGallery;
};

// The placement file and the session bus of this user; the host found beside `programFolder`.
Operations live(const QString& programFolder);

// Starts the host when widgets are placed and no host runs; `started` hears whether it started one.
void startIfNeeded(Operations operations, Operations::Answer started = {});

// Brings the widget gallery up: the running host shows it, or a host started for it does, whether
// or not any widget is placed yet. `opened` hears false when neither could be done.
void showGallery(Operations operations, Operations::Answer opened = {});

}  // namespace WidgetHostLauncher

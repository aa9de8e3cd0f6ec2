#pragma once
// Start-up and shut-down shared by the three programs: their name (log and settings files), a display
// fallback, the app-group container, and quitting through the event loop on SIGTERM or SIGINT.

#include "Bundle.h"
#include "Logger.h"

#include <QObject>
#include <QString>

#include <expected>
#include <memory>
#include <optional>

class QSocketNotifier;

class ProgramLifecycle : public QObject {
    Q_OBJECT
public:
    static constexpr const char* containerUnavailableMessage =
        "App Group container unavailable. Check APP_GROUP_ID in Config/Orvo.xcconfig.";

    // Before the application object is made: names the program and, for a program with windows, falls
    // back to the offscreen platform when there is no display at all (neither DISPLAY nor WAYLAND_DISPLAY)
    // and no platform was chosen.
    enum class Display { none, wanted };
    static void prepare(const QString& programName, Display display);

    // After the application object: SIGTERM and SIGINT quit the event loop (exit status 0). A second
    // signal while quitting ends the process at once. One per process.
    explicit ProgramLifecycle(QObject* parent = nullptr);
    ~ProgramLifecycle() override;

    // The app-group container named by the bundle's "OrvoAppGroupID". With `create` the folder is made
    // (mode 0700) when missing; otherwise it must already exist. The error says what is wrong.
    enum class Container { create, existing };
    static std::expected<QString, QString> openContainer(const Bundle& bundle, Container access);

    // For the programs that only read what the main program writes: the container when it is there;
    // otherwise a notice, and the program carries on without it.
    static std::optional<QString> existingContainer(const Bundle& bundle, const Logger& logger);

    // Writes the message as a fault (and to standard error even when the log does not go there) and
    // returns the exit status 1.
    static int fatal(const Logger& logger, const char* message);

signals:
    void terminationRequested(int signalNumber);

private:
    void handleSignal();

    std::unique_ptr<QSocketNotifier> notifier_;
    bool quitting_ = false;
};

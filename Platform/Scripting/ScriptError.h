#pragma once
// The failure of one script run: the error number the system reported, when it gave one, and its message.

#include <QString>

#include <optional>

struct ScriptError {
    std::optional<int> number;  // absent when the script did not compile or the error had no number
    std::optional<QString> message;

    bool operator==(const ScriptError&) const = default;
};

// Error numbers with a meaning for the program.
namespace ScriptErrorNumber {
inline constexpr int applicationNotRunning = -600;
inline constexpr int connectionInvalid = -609;
inline constexpr int timedOut = -1712;
inline constexpr int invalidIndex = -1719;
inline constexpr int noSuchObject = -1728;
inline constexpr int notPermitted = -1743;
inline constexpr int needsConsent = -1744;
}  // namespace ScriptErrorNumber

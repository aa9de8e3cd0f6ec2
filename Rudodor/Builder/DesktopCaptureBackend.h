#pragma once
// Taking one still image of the desktop's own items (its icons and widgets) on one display, and the
// permission that may guard it. The builder's snapshot carries the rules; a backend only answers.

#include <QImage>

#include <functional>
#include <memory>
#include <optional>

class DesktopCaptureBackend {
public:
    virtual ~DesktopCaptureBackend() = default;

    // Whether this desktop can capture its items at all; where it cannot, the builder offers none.
    virtual bool canCapture() const { return true; }

    // Whether capturing is allowed now.
    virtual bool preflight() = 0;
    // Asks the user to allow capturing (the system shows its prompt once); whether it is allowed now.
    virtual bool requestAccess() = 0;
    // One image of the display's desktop items only, `scale` pixels per point, transparent where none
    // draws; nothing when the display or any item cannot be found. The answer comes later on the
    // main thread, exactly once.
    virtual void capture(quint32 displayID, double scale, std::function<void(std::optional<QImage>)> done) = 0;
    // Opens the desktop's own settings where the capture permission is given.
    virtual void openSettings() = 0;

    // This desktop's backend. Linux offers no way to capture only the desktop's icons and widgets of
    // one display, so it finds none; it never captures the whole screen instead, which would show the
    // user's windows.
    static std::shared_ptr<DesktopCaptureBackend> system();
};

#pragma once
// Which windows are desktop widgets and which cover them. The window list comes from the
// window manager's stacking list on X11; Wayland gives no list, so there the widgets are never
// covered. The rule takes the list as a parameter so it runs without a display.

#include <QByteArray>
#include <QRectF>

#include <memory>
#include <optional>
#include <span>
#include <vector>

struct WindowInfo {
    QRectF bounds;        // global coordinates
    qint64 pid = 0;       // the owning process, 0 when unknown
    bool isViewable = true;
    bool isFullScreen = false;
    // Below ordinary windows (the widget host keeps its windows there), or above them (docks, panels).
    enum class Level { below, normal, above } level = Level::normal;
    // 1 for an opaque window; what the window asks the compositor for otherwise.
    double alpha = 1.0;
    // What the window says it is: the desktop's own windows and docks never cover anything.
    enum class Type { normal, desktop, dock } type = Type::normal;

    bool operator==(const WindowInfo&) const = default;
};

class WindowList {
public:
    virtual ~WindowList() = default;
    // Bottom to top; nothing when the list cannot be read.
    virtual std::optional<std::vector<WindowInfo>> windows() const = 0;

    // The X11 list when the program runs on X11; otherwise a list that is never readable.
    static std::unique_ptr<WindowList> system();
    // The list of an X display ("" for $DISPLAY); unreadable when the display cannot be reached.
    static std::unique_ptr<WindowList> x11(const QByteArray& display = {});
};

namespace WindowCoverage {

struct Frames {
    std::vector<QRectF> widgets;
    std::vector<QRectF> covering;
};

// A window lets the widgets show through unless its alpha is above this.
inline constexpr double opaqueAlpha = 0.9;

// A window that hides what lies beneath it: viewable, an ordinary application window at the ordinary
// level (or shown full screen), and opaque; its frame including the window manager's decoration.
std::optional<QRectF> coveringFrame(const WindowInfo& window);

// The widgets are the widget host's viewable windows below the ordinary level (its other windows,
// such as its gallery, are ordinary windows). The covering windows are viewable, opaque windows at
// the ordinary level or shown full screen, whoever owns them. Windows kept above the others (docks,
// panels, notifications), translucent ones and hidden ones do not count.
Frames frames(std::span<const WindowInfo> windows, qint64 widgetHostPID);

}  // namespace WindowCoverage

// A list the test fills.
class TestWindowList final : public WindowList {
public:
    std::optional<std::vector<WindowInfo>> list = std::vector<WindowInfo>{};
    std::optional<std::vector<WindowInfo>> windows() const override { return list; }
};

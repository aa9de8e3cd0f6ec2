#pragma once
// The wallpaper builder's preview of the user's real desktop items (desktop icons and widgets) laid
// over a look: the permission and capture state machine, which captured windows count as desktop
// items, and where the captured picture goes inside the preview.

#include "Display/LiveWallpaperInsets.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <variant>

struct DesktopItemsPreview {
    enum class State { off, needsPermission, waiting, denied, ready, failed };
    enum class Effect { none, requestPermission, capture };

    // Every `permissionGranted` is the system's access check at that moment.
    struct Opened { bool permissionGranted; };
    struct TurnedOn { bool permissionGranted; };
    struct PermissionRequested { bool granted; bool available; };
    struct Rechecked { bool permissionGranted; };
    struct ConfirmedExplanation {};
    struct Captured {};
    struct CaptureFailed {};
    struct TurnedOff {};
    struct Closed {};
    using Event = std::variant<Opened, TurnedOn, PermissionRequested, Rechecked, ConfirmedExplanation, Captured,
                               CaptureFailed, TurnedOff, Closed>;

    State state = State::off;
    bool asked = false;  // the permission was asked for once

    explicit DesktopItemsPreview(bool asked) : asked(asked) {}

    // Applies one event and returns what to carry out.
    Effect send(const Event& event);

    static QString enabledKey() { return QStringLiteral("wallpaperBuilderShowsDesktop"); }
    static QString askedKey() { return QStringLiteral("wallpaperBuilderAskedScreenRecording"); }

    // The window level of the desktop icons; widgets sit one and two levels above.
    static int desktopIconLevel();
    // Whether a captured window is a desktop item: the file manager's desktop icons at the icon level,
    // the desktop widgets just above it.
    static bool includesWindow(const std::optional<QString>& bundleIdentifier, int windowLayer);

    bool operator==(const DesktopItemsPreview&) const = default;
};

struct DesktopItemsGeometry {
    QRectF imageRect;   // the whole display's picture, fitted and centred in the preview
    QRectF usableRect;  // the part of it the system's bars leave free

    // Nothing when a size is not finite and above 0 or the preview's origin is not finite. The insets
    // are in display points.
    static std::optional<DesktopItemsGeometry> make(const QSizeF& display, const QRectF& preview,
                                                    const LiveWallpaper::Insets& insets);

    bool operator==(const DesktopItemsGeometry&) const = default;
};

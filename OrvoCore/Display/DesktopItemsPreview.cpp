/*
 * Decides from a stream of events when to ask for permission and when to capture, and works out
 * where the picture goes. send() changes only `state` and `asked` and returns the action for the
 * caller to carry out; the outcome comes back as another event. Replies that arrive after the
 * preview was turned off or closed leave it off. The geometry scales the display and its insets by
 * one factor, so the usable area stays aligned with the picture.
 */
#include "Display/DesktopItemsPreview.h"

#include <algorithm>
#include <cmath>

namespace {

// Joins the lambdas into one callable, so std::visit picks by event type and an event without a
// lambda does not compile.
template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};

// NaN fails every comparison, so `v < 0` alone would let it through.
double atLeastZero(double v) { return std::isnan(v) || v < 0 ? 0 : v; }
bool usable(double v) { return std::isfinite(v) && v > 0; }

}  // namespace

DesktopItemsPreview::Effect DesktopItemsPreview::send(const Event& event)
{
    const auto permissionCheck = [this](bool granted) {
        if (granted) {
            state = State::waiting;
            return Effect::capture;
        }
        // The explanation is shown only until the permission has been asked for once; after that a
        // missing permission means denied.
        state = asked ? State::denied : State::needsPermission;
        return Effect::none;
    };
    return std::visit(
        Overloaded{
            [&](const Opened& e) { return permissionCheck(e.permissionGranted); },
            [&](const TurnedOn& e) { return permissionCheck(e.permissionGranted); },
            [&](const ConfirmedExplanation&) {
                if (state != State::needsPermission) return Effect::none;
                state = State::waiting;
                // Set before the answer is known, so after a refusal the next opening goes to
                // denied and not back to the explanation.
                asked = true;
                return Effect::requestPermission;
            },
            [&](const PermissionRequested& e) {
                if (state != State::waiting) return Effect::none;
                if (!e.granted) {
                    state = State::denied;
                    return Effect::none;
                }
                // Granted but not yet available leaves the state at waiting with no capture; a
                // later Rechecked event with permission starts one.
                return e.available ? Effect::capture : Effect::none;
            },
            [&](const Rechecked& e) {
                if (state == State::off) return Effect::none;
                if (!e.permissionGranted) {
                    state = State::denied;
                    return Effect::none;
                }
                // A refresh keeps ready while the new capture runs; denied and failed go back to
                // waiting.
                if (state != State::ready) state = State::waiting;
                return Effect::capture;
            },
            [&](const Captured&) {
                if (state == State::waiting || state == State::ready) state = State::ready;
                return Effect::none;
            },
            [&](const CaptureFailed&) {
                // Only a capture awaited in waiting can fail the preview; a failed refresh leaves
                // ready as it is.
                if (state == State::waiting) state = State::failed;
                return Effect::none;
            },
            [&](const TurnedOff&) {
                state = State::off;
                return Effect::none;
            },
            [&](const Closed&) {
                state = State::off;
                return Effect::none;
            },
        },
        event);
}

int DesktopItemsPreview::desktopIconLevel()
{
    // The level the window server reports for the desktop icons' window.
    return -2147483603;
}

bool DesktopItemsPreview::includesWindow(const std::optional<QString>& bundleIdentifier, int windowLayer)
{
    if (!bundleIdentifier) return false;
    const int icons = desktopIconLevel();
    // Finder's ordinary windows carry the same identifier, so the level has to match as well.
    if (*bundleIdentifier == QLatin1StringView("com.apple.finder")) return windowLayer == icons;
    if (*bundleIdentifier == QLatin1StringView("com.apple.notificationcenterui") ||
        *bundleIdentifier == QLatin1StringView("com.apple.WidgetKit.WidgetHost"))
        return windowLayer == icons + 1 || windowLayer == icons + 2;
    return false;
}

std::optional<DesktopItemsGeometry> DesktopItemsGeometry::make(const QSizeF& display, const QRectF& preview,
                                                               const LiveWallpaper::Insets& insets)
{
    if (!usable(display.width()) || !usable(display.height()) || !usable(preview.width()) ||
        !usable(preview.height()) || !std::isfinite(preview.x()) || !std::isfinite(preview.y()))
        return std::nullopt;
    // The smaller ratio fits the whole display. A 1440 x 900 display in a 720 x 500 preview at the
    // origin gets 0.5: the image is 720 x 450 with 25 free above and below, and a top inset of 24
    // puts the usable area at y = 37.
    const double scale = std::min(preview.width() / display.width(), preview.height() / display.height());
    const QSizeF size = display * scale;
    QRectF image(QPointF(), size);
    image.moveCenter(preview.center());
    const QPointF origin = image.topLeft() + QPointF(insets.left, insets.top) * scale;
    // Insets larger than the display give an empty area, not a negative size.
    const QSizeF free(atLeastZero(display.width() - insets.left - insets.right),
                      atLeastZero(display.height() - insets.top - insets.bottom));
    return DesktopItemsGeometry{image, QRectF(origin, free * scale)};
}

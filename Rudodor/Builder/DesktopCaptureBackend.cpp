#include "DesktopCaptureBackend.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// No desktop here lets a program capture only the windows that draw the desktop's icons and widgets
// on one display: X11 has no such windows for every desktop, and Wayland hands out whole screens
// only through the user's own choice. Capturing everything would show the user's windows, which the
// builder promises never to do, so every capture finds no desktop items.
class NoDesktopItemsCapture final : public DesktopCaptureBackend {
public:
    bool canCapture() const override { return false; }
    // There is no permission to ask for.
    bool preflight() override { return true; }
    bool requestAccess() override { return true; }
    void capture(quint32, double, std::function<void(std::optional<QImage>)> done) override
    {
        QTimer::singleShot(0, QCoreApplication::instance(), [done = std::move(done)] { done(std::nullopt); });
    }
    // No settings pane exists to open.
    void openSettings() override {}
};

}  // namespace

std::shared_ptr<DesktopCaptureBackend> DesktopCaptureBackend::system() { return std::make_shared<NoDesktopItemsCapture>(); }

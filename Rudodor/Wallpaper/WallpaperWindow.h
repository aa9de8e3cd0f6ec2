#pragma once
// One display's live-wallpaper window: frameless, at the desktop's own level beneath the icons, on
// every workspace, out of the taskbar and the pager, and letting every click through to the desktop.
// On X11 it is made a desktop window before it is first mapped and lowered to the bottom of the stack
// once it is; elsewhere it is an ordinary frameless window kept at the bottom. It paints black unless
// it is clear, which needs a compositing manager to show the desktop through it.

#include "OffScreenShow.h"

#include <QWidget>

#include <functional>

class WallpaperWindow final : public QWidget {
    Q_OBJECT
public:
    explicit WallpaperWindow(const QRect& geometry);

    // Lays the window out at its size without putting it on screen; `putOnScreen` maps it.
    void prepareOffScreen();
    void putOnScreen();
    bool isOnScreen() const { return OffScreenShow::isOnScreen(*this); }

    // The deck first, the page above it; both fill the window.
    void setContent(QWidget* deck, QWidget* page);
    bool isClear() const { return clear_; }
    void setClear(bool clear);

    // The window was covered, uncovered, shown or hidden.
    std::function<void()> onExposureChanged;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void markAsDesktop();
    void lower();

    QWidget* deck_ = nullptr;
    QWidget* page_ = nullptr;
    bool clear_ = false;
};

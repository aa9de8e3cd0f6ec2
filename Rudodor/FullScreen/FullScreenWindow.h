#pragma once
// The panel of the full-screen turntable: one frameless black window covering a display, with the
// native deck beneath and the page on top. It shows nothing of its own; it turns the keys and the
// pointer into the controller's four actions. Keys reach the page's focus proxy, not the window, so
// the window watches every widget inside it.

#include "OffScreenShow.h"

#include <QRect>
#include <QWidget>

#include <functional>

class QKeyEvent;

class FullScreenWindow final : public QWidget {
    Q_OBJECT
public:
    // The ordinary panel opened by the user, or the idle one the screen saver opens by itself.
    enum class Mode { ordinary, idle };

    FullScreenWindow(Mode mode, const QRect& geometry);

    Mode mode() const { return mode_; }

    std::function<void()> onClose = [] {};
    std::function<void()> onEscape = [] {};
    std::function<void()> onMouseMoved = [] {};
    // Idle panel only: any other key runs it instead of reaching the page.
    std::function<void()> onKey;
    // The window was covered, uncovered, put on screen or taken off it.
    std::function<void()> onExposureChanged;
    // Any input: a key, a button, the wheel or a pointer move. The page may be out of the window (its
    // controls down); it is back once this returns when it is wanted, and the move or key that brought
    // it back is handed to it, so that it answers as if it had been there all along.
    std::function<void()> onInput = [] {};

    // The deck first, the page above it; both fill the window.
    void setContent(QWidget* deck, QWidget* page);

    // Lays the window and its content out at the display's size without putting it on screen, so
    // that the page draws its scene for the whole display before it is seen; `putOnScreen` maps it.
    void prepareOffScreen();
    void putOnScreen();
    bool isOnScreen() const { return OffScreenShow::isOnScreen(*this); }

    // What the panel does with one event: true when the event goes no further.
    bool route(QEvent* event);

    // Ctrl+W with no other modifier (Control plays the part here that Command plays elsewhere).
    static bool isCloseShortcut(const QKeyEvent& event);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void watch(QObject* object);
    // Runs `onInput`; true when it brought the page back into the window.
    bool pageCameBack();
    // The move or key that brought the page back, as the page would have had it.
    void handToPage(const QEvent& event);
    void watchWindow();
    void keepIdlePlace();

    Mode mode_;
    QWidget* deck_ = nullptr;
    QWidget* page_ = nullptr;
    quint64 lastMove_ = 0;
};

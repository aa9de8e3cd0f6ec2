#pragma once
// A desktop of the tests' own, as a user's session has it: a virtual X server with a window manager
// (no compositor) and a session bus, and the X work a person does on it (finding windows by their
// titles, pointer and keys through XTest, looking at the screen).

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// Ends the process when the test program ends, however it ends: a test run cut short (a timeout,
// Ctrl+C) must not leave a program of its session running on the machine, where it would pass for
// a user's copy in later runs.
void endWithTheTests(QProcess& process);

// One client window as the window manager lists it.
struct ClientWindow {
    xcb_window_t id = 0;
    QString title;
    qint64 pid = 0;
    xcb_window_t transientFor = 0;
    bool viewable = false;
    QRect frame;  // the client area in root coordinates
};

class Desktop {
public:
    // Starts the X server (1920 × 1080), the window manager and the session bus; fails the calling
    // test when one of them does not come up.
    Desktop();
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    bool isUp() const { return connection_ != nullptr; }
    QString display() const { return display_; }
    QString busAddress() const { return busAddress_; }
    QSize size() const;

    // The windows the window manager manages, in its list's order.
    std::vector<ClientWindow> clients();
    std::optional<ClientWindow> client(xcb_window_t id);
    // The managed window on top of all others.
    xcb_window_t topmost();

    // The screen as a person sees it, or a part of it.
    QImage screenshot(const QRect& area = {});

    void moveTo(QPoint at);
    void click(QPoint at);
    // Turns the wheel over a point: notches away from the user (positive) scroll content up.
    void wheel(QPoint at, int notches);
    // A key by its X keysym (XK_Return 0xff0d, XK_Escape 0xff1b …), with Shift or Control held.
    void key(std::uint32_t keysym, bool shift = false, bool control = false);
    // Types plain ASCII text.
    void type(const QString& text);
    // Asks the window manager to make the window the active one (as a click on its title bar would)
    // and waits until it is; false when it never became active.
    bool activate(xcb_window_t window);
    xcb_window_t activeWindow();

    // Returns once the X server has handled every request sent so far.
    void sync();

private:
    xcb_atom_t atom(const char* name);
    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type, std::uint32_t length = 4096);
    std::optional<std::pair<xcb_keycode_t, bool>> keycodeFor(std::uint32_t keysym);

    std::unique_ptr<QProcess> server_, windowManager_, bus_;
    QString display_, busAddress_;
    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
};

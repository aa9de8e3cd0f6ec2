// The X11 window list read from a private X server: the test plays the window manager, publishing the
// stacking list and the windows' state, pid and opacity itself.

#include "WindowCoverage.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// An X server of the test's own, on a display number it chooses itself.
struct PrivateDisplay {
    QProcess server;
    QByteArray name;

    // Xvfb picks a free display number itself and writes it to descriptor 1, its standard output,
    // where QProcess can read it. False means no Xvfb was found, it did not start, or it named no
    // display in time; the test then skips.
    bool start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) return false;
        server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                            QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x800x24")});
        if (!server.waitForStarted(5000)) return false;
        // Output can arrive in pieces, so this waits for a whole line; each wait that brings
        // nothing for ten seconds gives up.
        while (!server.canReadLine())
            if (!server.waitForReadyRead(10000)) return false;
        // A line "99" becomes ":99", the form xcb_connect takes; an empty line leaves only the
        // colon and fails the size check.
        name = ':' + server.readLine().trimmed();
        return name.size() > 1;
    }
    ~PrivateDisplay()
    {
        server.terminate();
        server.waitForFinished(3000);
    }
};

// One connection that both owns the test windows and publishes what a window manager would. The
// screen stays null when connecting failed, so it has to be checked before making windows.
struct Client {
    xcb_connection_t* c = nullptr;
    xcb_screen_t* screen = nullptr;

    explicit Client(const QByteArray& display)
    {
        c = xcb_connect(display.constData(), nullptr);
        // xcb_connect returns a connection object even on failure, so the error is asked for
        // separately and the destructor disconnects either way.
        if (!xcb_connection_has_error(c)) screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    }
    ~Client() { xcb_disconnect(c); }

    xcb_atom_t atom(const char* name)
    {
        // The 0 has the server create the atom if nobody has named it yet, as on a fresh server.
        // This waits for the answer, which is the caller's to free.
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    }

    // A mapped window with the owner's pid, its state atoms and, when given, its opacity (0..1).
    xcb_window_t window(QRect r, quint32 pid, std::vector<xcb_atom_t> state, std::optional<double> opacity = std::nullopt)
    {
        const xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()),
                          uint16_t(r.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        if (!state.empty())
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, uint32_t(state.size()),
                                state.data());
        if (opacity) {
            // Opacity is stored as a fraction of the full 32-bit range: 0.5 becomes 2147483647
            // after truncation, which is why the test compares with a tolerance.
            const quint32 value = quint32(*opacity * 4294967295.0);
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_WINDOW_OPACITY"), XCB_ATOM_CARDINAL, 32, 1, &value);
        }
        xcb_map_window(c, w);
        return w;
    }

    void publishStacking(const std::vector<xcb_window_t>& bottomToTop)
    {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 32,
                            uint32_t(bottomToTop.size()), bottomToTop.data());
        // The server handles one connection's requests in order, so this reply proves the windows
        // and properties are in place before another connection reads them.
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // everything above has arrived
    }
};

}  // namespace

TEST(X11WindowList, OpacityLevelAndOwnerDecideWhatCoversTheWidgets)
{
    PrivateDisplay display;
    if (!display.start()) GTEST_SKIP() << "no X server to run";
    // Declared after the display, so it disconnects before the server is stopped.
    Client x(display.name);
    ASSERT_NE(x.screen, nullptr);
    const xcb_atom_t below = x.atom("_NET_WM_STATE_BELOW");

    constexpr quint32 host = 4101;
    const QRect widgetFrame(40, 40, 160, 160);
    // Bottom to top; the indices checked below follow this order.
    std::vector<xcb_window_t> stack{
        x.window(widgetFrame, host, {below}),                    // a desktop widget
        x.window(QRect(0, 0, 600, 500), host, {}),               // the widget host's own gallery
        x.window(QRect(10, 10, 400, 400), 4202, {}, 0.5),        // a half-transparent terminal
        x.window(QRect(20, 20, 300, 300), 4303, {}, 0.95),       // an opaque-enough editor
    };
    x.publishStacking(stack);

    const auto list = WindowList::x11(display.name)->windows();
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 4u);
    EXPECT_EQ((*list)[0].level, WindowInfo::Level::below);
    EXPECT_EQ((*list)[0].pid, host);
    EXPECT_DOUBLE_EQ((*list)[0].alpha, 1.0) << "no opacity property reads as opaque";
    EXPECT_NEAR((*list)[2].alpha, 0.5, 1e-6);
    EXPECT_NEAR((*list)[3].alpha, 0.95, 1e-6);
    EXPECT_EQ((*list)[3].bounds, QRectF(20, 20, 300, 300));

    const auto frames = WindowCoverage::frames(*list, host);
    EXPECT_EQ(frames.widgets, std::vector<QRectF>{QRectF(widgetFrame)}) << "the host's gallery is no widget";
    // The widget itself is kept below, so it covers nothing; 0.95 still counts as covering, 0.5
    // does not.
    EXPECT_EQ(frames.covering, (std::vector<QRectF>{QRectF(0, 0, 600, 500), QRectF(20, 20, 300, 300)}))
        << "the half-transparent terminal lets the widget show through";
}

// The panel's keys and pointer: Escape, Ctrl+W, the idle panel's keys and the moves, wherever inside
// the panel the event lands (the page takes its keys in a widget it makes once it renders).

#include "FullScreenTestSupport.h"

#include "WorkspacePresence.h"

#include <algorithm>

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace fullscreentest;

namespace {

struct Calls {
    int close = 0, escape = 0, moved = 0, key = 0;
};

// The callbacks hold the counters by reference, so the Calls must stay alive for as long as events
// are sent to the window.
void wire(FullScreenWindow& window, Calls& calls)
{
    window.onClose = [&] { ++calls.close; };
    window.onEscape = [&] { ++calls.escape; };
    window.onMouseMoved = [&] { ++calls.moved; };
    // On an ordinary panel the key callback stays unset and its counter stays 0, which the key
    // test relies on to tell the two modes apart.
    if (window.mode() == FullScreenWindow::Mode::idle) window.onKey = [&] { ++calls.key; };
}

// sendEvent delivers the event before it returns, so the counters can be checked right after the
// call without running the event loop.
bool press(QObject* target, int key, Qt::KeyboardModifiers modifiers, const QString& text = {})
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    // A new event counts as accepted. Ignoring it first means the flag returned is true only when
    // a receiver accepted the key.
    event.ignore();
    QCoreApplication::sendEvent(target, &event);
    return event.isAccepted();
}

}  // namespace

// Runs the eight key combinations in both modes. Shift, Alt, Meta and even the keypad flag beside
// Control must stop the close, so the modifiers have to match as a whole rather than merely
// contain Control.
TEST(FullScreenKeys, OnlyControlWAloneCloses)
{
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    };
    const Case cases[] = {
        {"Ctrl+W", Qt::Key_W, Qt::ControlModifier, true},
        {"W", Qt::Key_W, Qt::NoModifier, false},
        {"Ctrl+Shift+W", Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier, false},
        {"Ctrl+Alt+W", Qt::Key_W, Qt::ControlModifier | Qt::AltModifier, false},
        {"Ctrl+Meta+W", Qt::Key_W, Qt::ControlModifier | Qt::MetaModifier, false},
        {"Meta+W", Qt::Key_W, Qt::MetaModifier, false},
        {"Ctrl+W on the keypad", Qt::Key_W, Qt::ControlModifier | Qt::KeypadModifier, false},
        {"Ctrl+Q", Qt::Key_Q, Qt::ControlModifier, false},
    };
    for (const FullScreenWindow::Mode mode : {FullScreenWindow::Mode::ordinary, FullScreenWindow::Mode::idle})
        for (const Case& c : cases) {
            FullScreenWindow window(mode, QRect(0, 0, 200, 100));
            Calls calls;
            wire(window, calls);
            press(&window, c.key, c.modifiers);
            EXPECT_EQ(calls.close, c.closes ? 1 : 0) << c.name;
        }
}

TEST(FullScreenKeys, EscapeAsksThePageOtherKeysReachItExceptOnTheIdlePanel)
{
    // The widget the page makes later for its keys, inside the page's view.
    struct KeyTaker : QWidget {
        using QWidget::QWidget;
        QStringList typed;
        // Records the text of the keys that arrive; an empty list therefore shows that the window
        // took the key before this handler ran.
        void keyPressEvent(QKeyEvent* e) override { typed << e->text(); }
    };
    for (const FullScreenWindow::Mode mode : {FullScreenWindow::Mode::ordinary, FullScreenWindow::Mode::idle}) {
        const bool idle = mode == FullScreenWindow::Mode::idle;
        FullScreenWindow window(mode, QRect(0, 0, 200, 100));
        Calls calls;
        wire(window, calls);
        auto* page = new QWidget;
        window.setContent(nullptr, page);
        // Created only after the page was handed to the window, so the window must also catch the
        // events of widgets that join the page later. As a child of the page it is destroyed with
        // it.
        auto* focusProxy = new KeyTaker(page);

        press(focusProxy, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
        EXPECT_EQ(calls.escape, 1);
        EXPECT_EQ(calls.key, 0) << "Escape is not the idle panel's key";
        EXPECT_TRUE(focusProxy->typed.isEmpty()) << "the page never sees Escape";

        press(focusProxy, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        // The counter runs on from the Escape above: on the idle panel this key takes it from 0 to
        // 1, while an ordinary panel lets the key through and stays at 0.
        EXPECT_EQ(calls.key, idle ? 1 : 0);
        EXPECT_EQ(focusProxy->typed, idle ? QStringList{} : QStringList{"a"});

        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        move.setTimestamp(1234);
        QCoreApplication::sendEvent(focusProxy, &move);
        EXPECT_EQ(calls.moved, 1);
        // A separate event with the position and timestamp of the first. The count must stay at 1,
        // so a repeat has to be recognised by what the event carries, not by the object or its
        // receiver.
        QMouseEvent same(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        same.setTimestamp(1234);
        QCoreApplication::sendEvent(page, &same);  // the same move handed up to the page's view
        EXPECT_EQ(calls.moved, 1);
    }
}

TEST(FullScreenKeys, ControlWOnTheOpenPanelClosesOnceTheKeyIsHandled)
{
    Rig rig;
    FullScreenController& controller = rig.make();
    controller.open(false);
    // The key only asks for the close: the panel is still open when the call returns and is gone
    // after the pump, so the window is not taken away while it handles its own event.
    press(controller.window(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(controller.isOpen());
    rig.pump();
    EXPECT_FALSE(controller.isOpen());

    controller.open(false);
    press(controller.window(), Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(rig.page()->evaluations().contains(QStringLiteral("Rudodor.escape()")));
}

TEST(FullScreenWindowPlacement, TheIdlePanelShowsOnEveryWorkspaceTheUsersOnTheCurrentOne)
{
    FullScreenWindow idle(FullScreenWindow::Mode::idle, QRect(0, 0, 200, 100));
    // winId() makes the native window without showing it, so the property must be set before the
    // window is mapped. 0xFFFFFFFF is the window manager convention for all desktops.
    EXPECT_EQ(WorkspacePresence::desktop(quint32(idle.winId())), 0xFFFFFFFFu);
    FullScreenWindow ordinary(FullScreenWindow::Mode::ordinary, QRect(0, 0, 200, 100));
    EXPECT_EQ(WorkspacePresence::desktop(quint32(ordinary.winId())), std::nullopt);
}

TEST(FullScreenWindowPlacement, OnlyTheIdlePanelIsLeftOutOfWindowCyclingAlsoOnceShown)
{
    const quint32 skipTaskbar = WorkspacePresence::atom("_NET_WM_STATE_SKIP_TASKBAR");
    const quint32 skipPager = WorkspacePresence::atom("_NET_WM_STATE_SKIP_PAGER");
    ASSERT_NE(skipTaskbar, 0u) << "needs an X server";
    const auto holds = [](const FullScreenWindow& w, quint32 state) {
        const std::vector<quint32> states = WorkspacePresence::states(quint32(w.winId()));
        return std::find(states.begin(), states.end(), state) != states.end();
    };
    FullScreenWindow idle(FullScreenWindow::Mode::idle, QRect(0, 0, 200, 100));
    FullScreenWindow ordinary(FullScreenWindow::Mode::ordinary, QRect(0, 0, 200, 100));
    // Mapping rewrites the window's states on Qt's side; what the panel asked for must survive it.
    idle.show();
    ordinary.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(holds(idle, skipTaskbar));
    EXPECT_TRUE(holds(idle, skipPager));
    EXPECT_FALSE(holds(ordinary, skipTaskbar));
    // The lambda above stops at the first match and would miss a duplicate, so the states are read
    // again and counted.
    const std::vector<quint32> states = WorkspacePresence::states(quint32(idle.winId()));
    EXPECT_EQ(std::count(states.begin(), states.end(), skipTaskbar), 1) << "asked once, held once";
}

TEST(FullScreenAccessibility, ThePanelAndItsPageGoByThePanelsName)
{
    FullScreenWindow window(FullScreenWindow::Mode::ordinary, QRect(0, 0, 200, 100));
    auto* deck = new QWidget;
    auto* page = new QWidget;
    window.setContent(deck, page);

    QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(&window);
    // The interface is dereferenced next, so a missing one must end the test.
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->text(QAccessible::Name), QStringLiteral("Full-Screen Turntable"));
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(page);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(QAccessible::Name), QStringLiteral("Full-Screen Turntable")) << "the page is not an unnamed document";
}

#pragma once
// The program's windows on a real X server with a window manager: made through the program's own
// wiring, driven with the pointer and keys through the X server (xdotool), and looked at on the
// screen itself.

#include "AppDelegate.h"
#include "GalleryOpener.h"
#include "NotificationCenter.h"
#include "ObserverWiring.h"
#include "Presenter.h"
#include "ShellNames.h"
#include "ShellProgram.h"
#include "WindowScene.h"

#include <TestSupport.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <optional>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

namespace desktoptest {

// Generous: it only bounds a hang on a loaded machine.
constexpr int deadline = 60000;

// The program as `main` assembles it, without the tray: its windows, its delegate (addresses) and
// the gallery opener the delegate's notifications reach.
struct Program {
    ShellProgram::Parts parts = ObserverWiring::parts();
    ShellProgram::Live live;
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<GalleryOpener> opener;

    Program()
    {
        parts.addScenes(live.windows);
        delegate = std::make_unique<AppDelegate>(ShellProgram::services(live, parts, QCoreApplication::applicationFilePath()));
        opener = std::make_unique<GalleryOpener>(NotificationCenter::defaultCenter(), live.windows);
    }
    ~Program()
    {
        for (QWidget* w : live.windows.windows()) delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QWidget* open(const QString& id) { return live.windows.open(id); }
};

// What the X server delivered to the program: pointer buttons (a click or a wheel notch) and keys,
// whether or not a modal window then keeps them from a widget. Qt takes the pointer through the X
// input extension, and keys as core events.
class XInput final : public QAbstractNativeEventFilter {
public:
    XInput()
    {
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
            xcb_connection_t* c = x11->connection();
            const char name[] = "XInputExtension";
            if (xcb_query_extension_reply_t* r = xcb_query_extension_reply(c, xcb_query_extension(c, sizeof name - 1, name), nullptr)) {
                if (r->present) input_ = r->major_opcode;
                std::free(r);
            }
        }
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~XInput() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    int buttonReleases = 0;
    int keyReleases = 0;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        const int kind = e->response_type & ~0x80;
        if (kind == XCB_BUTTON_RELEASE) ++buttonReleases;
        if (kind == XCB_KEY_RELEASE) ++keyReleases;
        if (kind == XCB_GE_GENERIC && input_ >= 0) {
            const auto* g = static_cast<const xcb_ge_generic_event_t*>(message);
            constexpr int xiKeyRelease = 3, xiButtonRelease = 5;
            if (g->extension == input_ && g->event_type == xiButtonRelease) ++buttonReleases;
            if (g->extension == input_ && g->event_type == xiKeyRelease) ++keyReleases;
        }
        return false;
    }

private:
    int input_ = -1;
};

inline QPoint devicePoint(QPoint global)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return (QPointF(global) * screen->devicePixelRatio()).toPoint();
}

// Where the real pointer is, in device pixels; nothing when the X server does not say.
inline std::optional<QPoint> pointerOnScreen()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return std::nullopt;
    xcb_connection_t* c = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_query_pointer_reply_t* r = xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr);
    if (!r) return std::nullopt;
    const QPoint at(r->root_x, r->root_y);
    std::free(r);
    return at;
}

inline bool xdotool(QStringList args)
{
    // A synchronous move waits for the pointer to move, which takes xdotool many seconds to give up on
    // when the pointer already stands there: the move is left out then.
    if (args.size() >= 4 && args[0] == QLatin1String("mousemove") && args[1] == QLatin1String("--sync")) {
        bool x = false, y = false;
        const QPoint to(args[2].toInt(&x), args[3].toInt(&y));
        if (x && y && pointerOnScreen() == to) {
            args = args.mid(4);
            if (args.isEmpty()) return true;
        }
    }
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(deadline) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Lets the program answer what has arrived: everything posted until now is handled and the windows
// it closed are gone.
inline void settle()
{
    bool turned = false;
    QTimer::singleShot(0, qApp, [&] { turned = true; });
    testsupport::waitUntil([&] { return turned; }, deadline);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A click of the real pointer at a point of the screen (in Qt's points), once the program has it.
inline void clickAt(QPoint global, int button = 1)
{
    XInput seen;
    const QPoint at = devicePoint(global);
    ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", QString::number(button)}));
    ASSERT_TRUE(testsupport::waitUntil([&] { return seen.buttonReleases > 0; }, deadline));
    settle();
}

// Wheel notches downwards over a point of the screen.
inline void scrollAt(QPoint global, int notches)
{
    XInput seen;
    const QPoint at = devicePoint(global);
    ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "--repeat", QString::number(notches),
                         "--delay", "20", "5"}));
    ASSERT_TRUE(testsupport::waitUntil([&] { return seen.buttonReleases >= notches; }, deadline));
    settle();
}

// A key pressed on the keyboard, delivered to the window that has the focus.
inline void pressKey(const QString& key)
{
    XInput seen;
    ASSERT_TRUE(xdotool({"key", key}));
    ASSERT_TRUE(testsupport::waitUntil([&] { return seen.keyReleases > 0; }, deadline));
    settle();
}

// The sheets on screen, of every window.
inline std::vector<views::SheetWindow*> shownSheets()
{
    std::vector<views::SheetWindow*> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* s = qobject_cast<views::SheetWindow*>(w); s && s->isVisible()) out.push_back(s);
    }
    return out;
}

// Waits until `window` is mapped and exposed, and the window manager has made it the active one.
inline bool activeOnScreen(QWidget* window)
{
    return testsupport::waitUntil(
        [&] { return window && window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed() && window->isActiveWindow(); },
        deadline);
}

// The title the window manager shows for a window, as the X server holds it.
inline QString windowTitleOnScreen(QWidget* window)
{
    QProcess p;
    p.start(QStringLiteral("xprop"), {"-id", QString::number(window->winId()), "_NET_WM_NAME"});
    if (!p.waitForFinished(deadline)) return {};
    const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    const qsizetype at = out.indexOf(QLatin1String(" = \""));
    return at < 0 ? QString() : out.mid(at + 4).chopped(1);
}

inline QPoint globalCenterOf(views::WindowHost* host, const QString& tag)
{
    const auto frame = host->layout().frame(tag);
    return frame ? host->mapToGlobal(frame->center().toPoint()) : QPoint(-1, -1);
}

// The scene builder, opened with the Build Scene… button of a gallery on its When Idle shelf, once the
// window manager has made it active; none when it does not come.
inline views::SheetWindow* sceneBuilderUp(views::SceneWindow* gallery)
{
    const QPoint build = globalCenterOf(gallery->host(), QStringLiteral("build-scene"));
    EXPECT_NE(build, QPoint(-1, -1)) << "no Build Scene button";
    clickAt(build);
    if (!testsupport::waitUntil([] { return !shownSheets().empty(); }, deadline)) return nullptr;
    views::SheetWindow* sheet = shownSheets().front();
    EXPECT_TRUE(activeOnScreen(sheet));
    settle();
    return sheet;
}

// The screen's pixels over an area (Qt's points), in device pixels.
inline QImage screenPixels(const QRect& global)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const double r = screen->devicePixelRatio();
    return screen->grabWindow(0, global.x(), global.y(), global.width(), global.height()).toImage().convertToFormat(QImage::Format_RGB32).scaled(
        (QSizeF(global.size()) * r).toSize());
}

// The share of an eighth-size view of two pictures that differs by more than a little: what a person
// sees apart (a dialog against a gallery), not how a line of text falls on the pixel grid.
inline double differing(const QImage& full, const QImage& other)
{
    if (full.size() != other.size() || full.isNull()) return 1;
    const QSize small = (full.size() / 8).expandedTo(QSize(1, 1));
    const QImage a = full.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage b = other.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    qint64 off = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) > 24) ++off;
        }
    }
    return double(off) / (double(a.width()) * a.height());
}

}  // namespace desktoptest

#include "Bundle.h"
#include "Logger.h"
#include "ProgramLifecycle.h"
#include "WorkspaceEvents.h"
#include "SaverTarget.h"
#include "SaverView.h"
#include "WebProfile.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>

namespace {

xcb_connection_t* x11Connection()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The size of the screen saver's window in Qt's units; nothing once it is gone.
std::optional<QSize> windowSize(quint32 window)
{
    xcb_connection_t* c = x11Connection();
    if (!c) return std::nullopt;
    xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!reply) return std::nullopt;
    // The X server counts device pixels.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double scale = screen ? screen->devicePixelRatio() : 1.0;
    const QSize size = (QSizeF(reply->width, reply->height) / scale).toSize();
    std::free(reply);
    return size;
}

// Outside the screen saver, a key or a click ends the look at it.
class EndOnInput final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) QCoreApplication::quit();
        return QObject::eventFilter(watched, event);
    }
};

// Keeps the view inside the screen saver's window. Qt makes the view's window anew once the page's
// drawing joins it, and a new window would be a top-level of its own: each one is made a child of the
// screen saver's before it is mapped.
class StayInside final : public QObject {
public:
    StayInside(QWidget& view, QWindow* host) : view_(view), host_(host)
    {
        view_.installEventFilter(this);
        put();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &view_ && event->type() == QEvent::WinIdChange) put();
        return QObject::eventFilter(watched, event);
    }

private:
    void put()
    {
        QWindow* window = view_.windowHandle();
        if (!window || window->parent() == host_) return;
        window->setParent(host_);
        window->setPosition(0, 0);
    }

    QWidget& view_;
    QWindow* host_;
};

// Inside the screen saver's window the view is no top-level of its own, and Qt's quit asks every
// window to close first, which a window inside another refuses: the saver would never end, not even
// on the screen saver's SIGTERM. It ends without asking.
class QuitWithoutClosing final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
            QCoreApplication::exit(0);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    ProgramLifecycle::prepare(QStringLiteral("rudodor-saver"), ProgramLifecycle::Display::wanted);
    // Its page is the only thing on screen; the screen saver decides when it is seen.
    WebProfile::prepareProcess(true);
    QApplication app(argc, argv);
    ProgramLifecycle lifecycle;
    ReduceMotion::followDesktop();
    const Logger log("saver");

    // The saver only reads what the main program writes; it never creates the container.
    const Bundle& bundle = Bundle::main();
    const std::optional<QString> container = ProgramLifecycle::existingContainer(bundle, log);

    xcb_connection_t* c = x11Connection();
    const quint32 root = c ? xcb_setup_roots_iterator(xcb_get_setup(c)).data->root : 0;
    const auto target = SaverTarget::from(app.arguments().mid(1), qgetenv("XSCREENSAVER_WINDOW"), root);
    if (!target) {
        log.error("Screen saver not started: %{public}s", target.error());
        return 1;
    }

    SaverView view(SaverServices::live(container));
    EndOnInput endOnInput;
    QuitWithoutClosing quitWithoutClosing;
    QTimer follow;
    if (target->kind == SaverTarget::Kind::window) {
        if (!c) return ProgramLifecycle::fatal(log, "The screen saver's window is on an X display, and there is none");
        const auto size = windowSize(target->window);
        if (!size) return ProgramLifecycle::fatal(log, "The screen saver's window is gone");
        // A child of the screen saver's window from the start, which the screen saver shows, stacks
        // and takes away: a window first mapped on its own would be taken over by the window manager,
        // framed and placed, and moving it into the screen saver's afterwards races the manager.
        QWindow* host = target->window == root ? nullptr : QWindow::fromWinId(WId(target->window));
        Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
        // The root window itself has no parent to give: the window manager is told to leave it alone.
        if (!host) flags |= Qt::X11BypassWindowManagerHint;
        view.setWindowFlags(flags);
        view.setGeometry(QRect(QPoint(0, 0), *size));
        view.winId();
        std::optional<StayInside> inside;
        if (host) inside.emplace(view, host);
        app.installEventFilter(&quitWithoutClosing);
        view.show();
        // The screen saver resizes its window (its settings' preview) and destroys it when it is done.
        const quint32 window = target->window;
        QObject::connect(&follow, &QTimer::timeout, &view, [&view, window] {
            const auto now = windowSize(window);
            if (!now) QCoreApplication::quit();
            else if (view.size() != *now) view.resize(*now);
        });
        follow.start(1000);
    } else {
        view.setWindowTitle(QStringLiteral("Rudodor Turntable"));
        app.installEventFilter(&endOnInput);
        // At its full size from the start, so that the page lays its scene out for the whole screen.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) view.setGeometry(screen->geometry());
        view.showFullScreen();
    }

    log.notice("Screen saver %{public}s started", bundle.objectForInfoDictionaryKey("CFBundleShortVersionString").toString());
    const int status = app.exec();
    log.notice("Screen saver quit");
    return status;
}

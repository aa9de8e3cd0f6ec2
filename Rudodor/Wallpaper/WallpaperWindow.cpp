#include "WallpaperWindow.h"

#include <QAccessibleObject>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

xcb_connection_t* x11Connection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t internAtom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The program as assistive technology sees it, without its wallpaper windows: they take no input and
// say nothing, so a screen reader would only find an empty page on the desktop's floor.
class ApplicationWithoutWallpaper final : public QAccessibleApplication {
public:
    int childCount() const override { return int(windows().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QObjectList w = windows();
        return index >= 0 && index < w.size() ? QAccessible::queryAccessibleInterface(w.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && child->object() ? int(windows().indexOf(child->object())) : -1;
    }

private:
    // The top-level windows Qt lists for the program, as it lists them.
    static QObjectList windows()
    {
        QObjectList out;
        for (QWindow* w : QGuiApplication::topLevelWindows()) {
            if (w->type() == Qt::Popup || w->type() == Qt::Desktop) continue;
            QAccessibleInterface* root = w->accessibleRoot();
            if (root && root->object() && !qobject_cast<WallpaperWindow*>(root->object())) out.append(root->object());
        }
        return out;
    }
};

QAccessibleInterface* applicationAccessible(const QString& className, QObject* object)
{
    if (object && object == QCoreApplication::instance() && className == QLatin1String(object->metaObject()->className())) {
        return new ApplicationWithoutWallpaper;
    }
    return nullptr;
}

// Before the program's accessible object is first asked for (and kept), which the desktop's
// accessibility bridge does as soon as the application exists.
void installApplicationAccessible() { QAccessible::installFactory(applicationAccessible); }
Q_COREAPP_STARTUP_FUNCTION(installApplicationAccessible)

}  // namespace

WallpaperWindow::WallpaperWindow(const QRect& geometry)
    // Not frameless: for a frameless window Qt names a type of its own first, which window managers
    // that know it obey instead of the desktop type. Desktop windows are never decorated anyway.
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnBottomHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput |
                           Qt::NoDropShadowWindowHint)
{
    // An ARGB visual, so that the see-through looks can let the desktop show through.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setAttribute(Qt::WA_X11NetWmWindowTypeDesktop);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWindowTitle(QStringLiteral("Rudodor Wallpaper"));
    setGeometry(geometry);
    create();
    // The window system tells the window, not the widget, when it is covered or uncovered.
    if (QWindow* handle = windowHandle()) handle->installEventFilter(this);
    markAsDesktop();
}

void WallpaperWindow::prepareOffScreen() { OffScreenShow::prepare(*this); }

void WallpaperWindow::putOnScreen() { OffScreenShow::putOnScreen(*this); }

bool WallpaperWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && onExposureChanged) onExposureChanged();
    return QWidget::eventFilter(watched, event);
}

void WallpaperWindow::markAsDesktop()
{
    xcb_connection_t* c = x11Connection();
    if (!c) return;
    // The native window exists from here on, still unmapped: the window manager reads these hints
    // when the window is first mapped.
    const xcb_window_t window = xcb_window_t(winId());
    const xcb_atom_t type = internAtom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t desktop = internAtom(c, "_NET_WM_WINDOW_TYPE_DESKTOP");
    const xcb_atom_t state = internAtom(c, "_NET_WM_STATE");
    const xcb_atom_t states[] = {internAtom(c, "_NET_WM_STATE_SKIP_TASKBAR"), internAtom(c, "_NET_WM_STATE_SKIP_PAGER"),
                                 internAtom(c, "_NET_WM_STATE_STICKY"), internAtom(c, "_NET_WM_STATE_BELOW")};
    const xcb_atom_t onDesktop = internAtom(c, "_NET_WM_DESKTOP");
    const quint32 everyDesktop = 0xFFFFFFFF;
    if (type != XCB_ATOM_NONE && desktop != XCB_ATOM_NONE)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, type, XCB_ATOM_ATOM, 32, 1, &desktop);
    if (state != XCB_ATOM_NONE) xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32, 4, states);
    if (onDesktop != XCB_ATOM_NONE) xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, onDesktop, XCB_ATOM_CARDINAL, 32, 1, &everyDesktop);
    xcb_flush(c);
}

void WallpaperWindow::lower()
{
    QWidget::lower();
    xcb_connection_t* c = x11Connection();
    if (!c) return;
    // Beneath every sibling, the desktop's icon window included, where the window manager lets it.
    const quint32 below = XCB_STACK_MODE_BELOW;
    xcb_configure_window(c, xcb_window_t(winId()), XCB_CONFIG_WINDOW_STACK_MODE, &below);
    xcb_flush(c);
}

void WallpaperWindow::setContent(QWidget* deck, QWidget* page)
{
    deck_ = deck;
    page_ = page;
    for (QWidget* w : {deck, page}) {
        if (!w) continue;
        w->setParent(this);
        w->setGeometry(rect());
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        w->show();
    }
    if (page) page->raise();
}

void WallpaperWindow::setClear(bool clear)
{
    if (clear_ == clear) return;
    clear_ = clear;
    update();
}

bool WallpaperWindow::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
        // Qt writes its own window types when it shows a window; ours go last, before it is mapped.
        markAsDesktop();
        lower();
        [[fallthrough]];
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        if (onExposureChanged) onExposureChanged();
        break;
    default:
        break;
    }
    return handled;
}

void WallpaperWindow::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(event->rect(), clear_ ? QColor(Qt::transparent) : QColor(Qt::black));
}

void WallpaperWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (QWidget* w : {deck_, page_})
        if (w) w->setGeometry(rect());
}

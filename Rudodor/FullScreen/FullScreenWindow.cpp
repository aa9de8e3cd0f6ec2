#include "FullScreenWindow.h"

#include "WorkspacePresence.h"

#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWindow>

FullScreenWindow::FullScreenWindow(Mode mode, const QRect& geometry)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), mode_(mode)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(QStringLiteral("Full-Screen Turntable"));
    setGeometry(geometry);
    create();
    watchWindow();
    if (mode == Mode::idle) keepIdlePlace();
}

void FullScreenWindow::watchWindow()
{
    // The window system tells the window, not the widget, when it is covered or uncovered. The page
    // draws through the graphics stack, and taking it in makes Qt make the window anew: watch each one.
    if (QWindow* handle = windowHandle()) handle->installEventFilter(this);
}

void FullScreenWindow::prepareOffScreen() { OffScreenShow::prepare(*this); }

void FullScreenWindow::putOnScreen() { OffScreenShow::putOnScreen(*this); }

void FullScreenWindow::keepIdlePlace()
{
    // The screen saver shows over whichever workspace is in front, and switching windows never lands on it.
    WorkspacePresence::showOnEveryWorkspace(quint32(winId()));
    WorkspacePresence::leaveOutOfWindowCycling(quint32(winId()));
}

void FullScreenWindow::setContent(QWidget* deck, QWidget* page)
{
    deck_ = deck;
    page_ = page;
    for (QWidget* child : {deck, page}) {
        if (!child) continue;
        child->setParent(this);
        child->setGeometry(rect());
        child->setMouseTracking(true);
        watch(child);
        child->show();
    }
    if (page) {
        // The page is all a screen reader finds in the panel: it goes by the panel's name, not
        // as an unnamed document.
        page->setAccessibleName(windowTitle());
        page->raise();
        page->setFocus();
    }
}

void FullScreenWindow::watch(QObject* object)
{
    object->installEventFilter(this);
    // Moves reach only widgets that track the pointer.
    static_cast<QWidget*>(object)->setMouseTracking(true);
    for (QObject* child : object->children())
        if (child->isWidgetType()) watch(child);
}

bool FullScreenWindow::isCloseShortcut(const QKeyEvent& event)
{
    return event.key() == Qt::Key_W && event.modifiers() == Qt::ControlModifier;
}

bool FullScreenWindow::pageCameBack()
{
    const bool wasOut = page_ && !page_->isVisible();
    onInput();
    return wasOut && page_->isVisible();
}

void FullScreenWindow::handToPage(const QEvent& event)
{
    QWidget* target = page_->focusProxy() ? page_->focusProxy() : page_;
    if (event.type() == QEvent::MouseMove) {
        const auto& move = static_cast<const QMouseEvent&>(event);
        const QPointF global = move.globalPosition();
        QMouseEvent copy(QEvent::MouseMove, target->mapFromGlobal(global), global, Qt::NoButton, move.buttons(), move.modifiers(),
                         move.pointingDevice());
        copy.setTimestamp(move.timestamp());
        QApplication::sendEvent(target, &copy);
        return;
    }
    const auto& key = static_cast<const QKeyEvent&>(event);
    // What had the focus inside the page has it again.
    page_->setFocus(Qt::OtherFocusReason);
    QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(), key.nativeModifiers(),
                   key.text(), key.isAutoRepeat(), key.count(), key.device());
    copy.setTimestamp(key.timestamp());
    QApplication::sendEvent(QApplication::focusWidget() && page_->isAncestorOf(QApplication::focusWidget()) ? QApplication::focusWidget() : target,
                            &copy);
}

bool FullScreenWindow::route(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Claimed here so that the page does not take them as its own shortcuts first.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape || isCloseShortcut(*key) || onKey) event->accept();
        return false;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A key the panel takes is accepted, or it would travel on up to the page's parents.
        if (key->key() == Qt::Key_Escape) {
            if (!key->isAutoRepeat()) onEscape();
            event->accept();
            return true;
        }
        if (isCloseShortcut(*key)) {
            onClose();
            event->accept();
            return true;
        }
        if (onKey) {
            onKey();
            event->accept();
            return true;
        }
        // The page lost the keyboard when it left the window, and a move that brought it back did not
        // give it back: the key goes where the focus was inside the page.
        const bool cameBack = pageCameBack();
        const QWidget* focus = QApplication::focusWidget();
        if (page_ && page_->isVisible() && (cameBack || !focus || !(focus == page_ || page_->isAncestorOf(focus)))) {
            handToPage(*event);
            event->accept();
            return true;
        }
        return false;
    }
    case QEvent::KeyRelease:
        if (!onKey && static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
        event->accept();
        return true;
    case QEvent::MouseMove: {
        // A move the page leaves unhandled comes up through its parents again: one move, one call.
        const quint64 stamp = static_cast<QInputEvent*>(event)->timestamp();
        if (stamp != 0 && stamp == lastMove_) return false;
        lastMove_ = stamp;
        // On the idle panel a move may end the screen saver, and the panel with it.
        const QPointer<FullScreenWindow> alive(this);
        onMouseMoved();
        if (!alive) return true;
        if (pageCameBack()) {
            handToPage(*event);
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        // Where the page shows nothing: it comes back for what follows.
        onInput();
        return false;
    default:
        return false;
    }
}

bool FullScreenWindow::event(QEvent* event)
{
    // Some window managers put a window on the current workspace when it is mapped: ask once more.
    if (event->type() == QEvent::Show && mode_ == Mode::idle) keepIdlePlace();
    if (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show) watchWindow();
    if (route(event)) return true;
    return QWidget::event(event);
}

bool FullScreenWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The window's own events reach the widget after this: only its exposure is read here.
    if (watched == windowHandle()) {
        if (event->type() == QEvent::Expose && onExposureChanged) onExposureChanged();
        return QWidget::eventFilter(watched, event);
    }
    // The page makes the widget that takes its keys (its focus proxy) once it renders: watch it too.
    if (event->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType()) watch(child);
    }
    if (route(event)) return true;
    return QWidget::eventFilter(watched, event);
}

void FullScreenWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}

void FullScreenWindow::resizeEvent(QResizeEvent* event)
{
    for (QWidget* child : {deck_, page_})
        if (child) child->setGeometry(rect());
    QWidget::resizeEvent(event);
}

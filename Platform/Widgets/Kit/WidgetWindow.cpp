#include "WidgetWindow.h"

#include "WidgetAccessibility.h"
#include "WidgetClicks.h"
#include "WorkspacePresence.h"

#include <Input/Interactive.h>

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// A move has settled when the window has not moved for this long (ms); a user's move is
// followed until the window has stood still for the longer time.
constexpr int kMoveSettles = 300;
constexpr int kMoveFollowed = 10000;

// Identities repeat among the buttons of a row laid out without view state; the frame tells them apart.
views::detail::ButtonElement* buttonWith(views::detail::Element& e, std::size_t identity, const QRectF& frame)
{
    auto* b = dynamic_cast<views::detail::ButtonElement*>(&e);
    if (b && b->interactionKey() == identity && b->interactionFrame() == frame) return b;
    views::detail::ButtonElement* found = nullptr;
    e.forEachChild([&](views::detail::Element& c) {
        if (!found) found = buttonWith(c, identity, frame);
    });
    return found;
}

}  // namespace

WidgetWindow::WidgetWindow(QString id, QSizeF size) : QWidget(nullptr), id_(std::move(id))
{
    // Part of the desktop: below every normal window, in no task bar or switcher (see WidgetHost),
    // never taking focus. Not a tool window: window managers keep those above their program's
    // windows, the gallery it was placed from among them.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint | Qt::NoDropShadowWindowHint |
                   Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Widget"));
    installWidgetAccessibility();
    setFixedSize(size.toSize());

    surface_ = new views::ViewHost(this);
    // Desktop widgets move at most 30 frames a second: a turning record needs no more.
    surface_->setMaximumFrameRate(30);
    // The surface is all the window shows.
    surface_->setFillsWindow(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(surface_);
    surface_->installEventFilter(this);

    moveSettled_.setSingleShot(true);
    moveSettled_.setInterval(kMoveSettles);
    connect(&moveSettled_, &QTimer::timeout, this, [this] {
        if (!moveFrom_) return;
        if (pos() != *moveFrom_) {
            moveFrom_ = pos();
            emit moved(pos());
        }
        // The window manager may move the window only later (a pointer held still, a busy
        // server), and a drag may pause: the window is followed until it has stood still a while.
        if (sinceMoved_.elapsed() < kMoveFollowed) moveSettled_.start();
        else moveFrom_.reset();
    });
}

void WidgetWindow::showEvent(QShowEvent* event)
{
    // Said on the window before it is mapped: an ordinary window the taskbar and switcher leave out.
    if (!event->spontaneous()) WorkspacePresence::leaveOutOfWindowCycling(quint32(winId()));
    QWidget::showEvent(event);
}

void WidgetWindow::beginUserMove()
{
    if (!moveFrom_) moveFrom_ = pos();
    sinceMoved_.start();
    moveSettled_.start();
}

void WidgetWindow::setEnvironment(const views::Environment& env) { surface_->setEnvironment(env); }

void WidgetWindow::show(const views::View& view, const std::optional<QUrl>& url)
{
    url_ = url;
    surface_->setView(view);
}

void WidgetWindow::click(QPointF point)
{
    const WidgetClicks::Outcome outcome = WidgetClicks::resolve(surface_->currentLayout(), point, url_);
    if (outcome.button) {
        if (outcome.button->intent) emit intentClicked(*outcome.button->intent);
        outcome.button->perform();
    } else if (outcome.url) {
        emit urlClicked(*outcome.url);
    }
}

bool WidgetWindow::press(std::size_t identity, const QRectF& frame)
{
    views::detail::ButtonElement* button = buttonWith(surface_->currentLayout().root(), identity, frame);
    if (!button || !(button->intent() || button->action())) return false;
    // Copied first: running them may show the view anew.
    const std::optional<views::IntentDescriptor> intent = button->intent();
    const std::function<void()> action = button->action();
    if (intent) emit intentClicked(*intent);
    if (action) action();
    return true;
}

bool WidgetWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != surface_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            showMenu(mouse->globalPosition().toPoint());
            return true;
        }
        if (mouse->button() != Qt::LeftButton) return true;
        pressedAt_ = mouse->position();
        const auto hit = surface_->currentLayout().hitTest(mouse->position());
        pressedButton_ = hit ? std::optional<QRectF>(hit->frame) : std::nullopt;
        dragOffset_ = mouse->globalPosition().toPoint() - pos();
        dragging_ = false;
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!pressedAt_ || !(mouse->buttons() & Qt::LeftButton)) return true;
        if (!dragging_ && (mouse->position() - *pressedAt_).manhattanLength() < QApplication::startDragDistance()) return true;
        if (!dragging_) {
            dragging_ = true;
            // The window manager moves it when it can (and knows the desktop's edges); else we do.
            if (windowHandle() && windowHandle()->startSystemMove()) {
                pressedAt_.reset();
                dragging_ = false;
                beginUserMove();
                return true;
            }
            beginUserMove();
        }
        move(mouse->globalPosition().toPoint() - dragOffset_);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return true;
        const std::optional<QPointF> pressed = pressedAt_;
        const std::optional<QRectF> pressedButton = pressedButton_;
        pressedAt_.reset();
        pressedButton_.reset();
        if (dragging_) {
            dragging_ = false;
            beginUserMove();
            return true;
        }
        if (!pressed) return true;
        // A click counts where press and release land on the same button, or both off every button.
        const auto hit = surface_->currentLayout().hitTest(mouse->position());
        const std::optional<QRectF> releasedButton = hit ? std::optional<QRectF>(hit->frame) : std::nullopt;
        if (releasedButton != pressedButton) return true;
        click(mouse->position());
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        // The second press of a double click is a press like the first (the gallery's address counts both).
        auto* mouse = static_cast<QMouseEvent*>(event);
        QMouseEvent press(QEvent::MouseButtonPress, mouse->position(), mouse->scenePosition(), mouse->globalPosition(),
                          mouse->button(), mouse->buttons(), mouse->modifiers());
        return eventFilter(watched, &press);
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void WidgetWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Only a move the user made is saved: moves are followed only while one goes on.
    if (moveFrom_) {
        sinceMoved_.start();
        moveSettled_.start();
    }
}

void WidgetWindow::showMenu(QPoint globalPosition)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("Edit Widgets…"), this, [this] { emit galleryRequested(); });
    menu.addSeparator();
    menu.addAction(QStringLiteral("Remove Widget"), this, [this] { emit removeRequested(); });
    menu.exec(globalPosition);
}

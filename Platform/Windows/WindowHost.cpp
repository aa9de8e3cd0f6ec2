/*
 * Hosts a tree of views in one widget: it lays the tree out, draws it into an image and passes the
 * widget's events to the views they concern. Changes lead to updateNow(), often through a queued
 * call, which renews the layout first and then what hangs on it: the index of interactive views,
 * text editors, timers, focus and presented windows. Since an update may replace the elements,
 * focus, hover and the press under way are held as keys and looked up again when needed. Pointer
 * events are offered from the innermost view outwards until one takes them.
 */
#include "WindowHost.h"

#include "WindowAccessibility.h"

#include <Controls/ControlElement.h>
#include <Controls/TextField.h>
#include <Input/FocusSection.h>
#include <EnvironmentValues.h>
#include <WindowBackground.h>
#include <WorkspaceEvents.h>

#include <QAccessible>
#include <QApplication>
#include <QDesktopServices>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

namespace views {

using namespace detail;

WindowHost::WindowHost(QWidget* parent) : QWidget(parent), presenter_(std::make_unique<Presenter>(this))
{
    installWindowAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Qt does not clear the background under an opaque widget, so paintEvent() has to cover the
    // whole area it is asked for, with the image or the window colour.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    // Children, so that what keeps a window awake can be listed.
    spin_.setParent(this);
    magnifyEnd_.setParent(this);
    // Control with the wheel has no end of its own: a pause ends the zoom.
    magnifyEnd_.setSingleShot(true);
    // Each wheel step starts the count again: steps at 0 and 200 ms end the zoom at 450 ms.
    magnifyEnd_.setInterval(250);
    connect(&magnifyEnd_, &QTimer::timeout, this, [this] { endMagnify(false); });
    live_.setInvalidationHandler([this] { scheduleUpdate(); });
    connect(&spin_, &QTimer::timeout, this, [this] {
        for (std::size_t key : spinning_) graph().core()->markDirty(key);
        live_.frameDue();
    });
}

WindowHost::~WindowHost()
{
    // The presented windows go first, as the presenter refers to this host. The invalidation
    // handler is taken out before the graph is torn down, so that changes made by the teardown
    // cannot queue an update on a host being destroyed.
    presenter_.reset();
    // Disappear handlers and tasks end while the host they may reach still stands.
    live_.setInvalidationHandler({});
    graph().tearDown();
}

void WindowHost::setView(const View& view) { live_.setView(view); }

void WindowHost::setEnvironment(const Environment& env)
{
    env_ = env;
    scheduleUpdate();
}

Environment WindowHost::effectiveEnvironment() const
{
    // Works on a copy and fills in just what the owner has left open, so a value given to
    // setEnvironment() wins over the one found here.
    Environment env = env_;
    if (!env.contains(colorScheme)) {
        // Without a scheme from the owner the window colour decides: a lightness of 127 is dark,
        // 128 is light.
        env.set(colorScheme, palette().color(QPalette::Window).lightness() < 128 ? ColorScheme::dark : ColorScheme::light);
    }
    // The user's choice to keep motion down, unless the window's owner decided for it.
    if (!env.contains(accessibilityReduceMotion)) env.set(accessibilityReduceMotion, ReduceMotion::isEnabled());
    if (!env[views::undoManager]) env.set(views::undoManager, const_cast<UndoManager*>(&undo_));
    if (!env[hostWidget]) env.set(hostWidget, QPointer<QWidget>(const_cast<WindowHost*>(this)));
    if (!env[openURL]) {
        static const OpenURLAction desktop([](const QUrl& url) { QDesktopServices::openUrl(url); });
        env.set(openURL, desktop);
    }
    return env;
}

void WindowHost::scheduleUpdate()
{
    if (scheduled_) return;
    scheduled_ = true;
    // Runs once control returns to the event loop, so many changes in a row share one update; with
    // this as context it is dropped if the host goes first. An updateNow() called directly in the
    // meantime clears the flag, and the queued call then does nothing.
    QTimer::singleShot(0, this, [this] {
        if (scheduled_) updateNow();
    });
}

void WindowHost::updateNow()
{
    // Cleared before the work, so that a change made while it runs can queue the next update.
    scheduled_ = false;
    const Environment env = effectiveEnvironment();
    live_.setEnvironment(env);
    live_.setBackground(controlPalette(env[colorScheme]).color(QPalette::Window));
    live_.setSize(QSizeF(size()), devicePixelRatioF());
    const QRegion area = live_.update();
    if (!live_.layout()) return;
    // The index may point at elements of the layout just replaced, so it has to be built anew
    // before a key is looked up. Focus, press and hover of views that are gone are then dropped
    // without a call, there being no view left to tell.
    index_.reset();
    const InteractiveIndex& index = interactiveIndex();
    if (focused_ && !index.find(*focused_)) focused_.reset();
    if (grabbed_ && !index.find(*grabbed_)) grabbed_.reset();
    std::erase_if(hovered_, [&](std::size_t k) { return !index.find(k); });
    syncEditors();
    syncAnimation();
    for (const auto& [e, i] : index.inOrder) {
        // At most one view is given focus per update: the first in index order that asks for it
        // and does not have it yet.
        if (i->requestsFocus() && focused_ != i->interactionKey()) {
            setFocusedKey(i->interactionKey());
            break;
        }
    }
    presenter_->sync(presentations(live_.layout()->root()));
    if (!area.isEmpty()) update(area);
    if (!area.isEmpty() && QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&changed);
    }
    // Sent once layout, editors and presented windows agree. It has to come before tellFocus():
    // the signal marks the accessible tree stale, and the focus is then looked up in the new one.
    emit rendered(area);
    if (window()->focusWidget() == this) tellFocus(this, focused_, focusTold_);
}

bool WindowHost::drawDueFrame()
{
    if (!live_.isAnimating()) return false;
    live_.frameDue();
    updateNow();
    return true;
}

const ViewLayout& WindowHost::layout()
{
    // Runs a due update at once instead of waiting for the queued one. The size is compared too,
    // so after a resize that has not been handled yet the caller does not get the old frames. The
    // reference should not be kept across another update.
    if (live_.needsUpdate() || !live_.layout() || live_.size() != QSizeF(size())) updateNow();
    return *live_.layout();
}

const InteractiveIndex& WindowHost::interactiveIndex()
{
    // Built on first use after an update and kept until the next one. The pointers it gives out
    // are good for no longer than that, so callers that wait should keep keys.
    if (!index_) index_ = indexInteractive(layout().root());
    return *index_;
}

Interactive* WindowHost::interactive(std::size_t key) { return interactiveIndex().find(key); }

std::optional<std::size_t> WindowHost::keyOfTag(const QString& tag)
{
    const auto frame = layout().frame(tag);
    if (!frame) return std::nullopt;
    for (const auto& [e, i] : interactiveIndex().inOrder) {
        // The centre decides, so a control that merely sticks into the tagged frame is not taken:
        // with a frame from 0 to 100, one from 20 to 60 counts (centre 40), one from 80 to 140
        // does not (centre 110).
        if (i->interactionFrame().intersects(*frame) && frame->contains(i->interactionFrame().center())) return i->interactionKey();
    }
    return std::nullopt;
}

QLineEdit* WindowHost::editor(std::size_t key) const
{
    auto it = editors_.find(key);
    return it == editors_.end() ? nullptr : it->second.edit.data();
}

void WindowHost::paintEvent(QPaintEvent* event)
{
    // Motion that began while the window was hidden gets its frames once it shows.
    if (live_.needsUpdate() || (live_.isAnimating() && !spin_.isActive())) scheduleUpdate();
    QPainter p(this);
    const QImage& image = live_.image();
    if (image.isNull()) {
        p.fillRect(event->rect(), palette().color(QPalette::Window));
        return;
    }
    p.setClipRegion(event->region());
    p.drawImage(QPointF(0, 0), image);
}

void WindowHost::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    scheduleUpdate();
}

void WindowHost::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange || event->type() == QEvent::EnabledChange) {
        live_.invalidateAll();
    }
    // A window that stops being the active one gets no release for a press under way: the press is
    // taken away, and what it began ends.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        cancelPress();
        endMagnify(true);
    }
}

void WindowHost::startMagnify(Interactive& view)
{
    if (magnifying_ == view.interactionKey()) return;
    // Another view's pinch under way gives way to this one.
    endMagnify(true);
    magnifying_ = view.interactionKey();
    // Fetched at the start, while the view is there: endMagnify() falls back on it if the view has
    // gone by then.
    magnifyCanceller_ = view.magnifyCanceller();
}

void WindowHost::endMagnify(bool cancelled)
{
    magnifyEnd_.stop();
    if (!magnifying_) return;
    // Key and canceller are taken out of the host before a handler runs, so a handler that leads
    // back here finds no pinch to end a second time.
    Interactive* view = interactive(*std::exchange(magnifying_, std::nullopt));
    auto cancel = std::exchange(magnifyCanceller_, {});
    // A pinch whose view has gone ends as one taken away: what it began still ends.
    if (view && !cancelled) view->magnifyEnded();
    else if (cancel) cancel();
}

void WindowHost::cancelPress()
{
    labelButtonPressed_ = false;
    if (!grabbed_) return;
    // As with a pinch, the press is forgotten before the view is told, so it cannot be cancelled
    // twice.
    const std::size_t key = *std::exchange(grabbed_, std::nullopt);
    if (Interactive* i = interactive(key)) i->pointerCancelled();
    for (std::size_t k : std::exchange(simultaneous_, {})) {
        if (Interactive* o = interactive(k)) o->pointerCancelled();
    }
}

// --- Pointer -----------------------------------------------------------------------------------

std::vector<Element*> WindowHost::chainAt(QPointF p)
{
    HitInfo hit;
    layout().root().hitTest(p, hit);
    return hit.chain;
}

PointerEvent WindowHost::pointerEvent(const QMouseEvent* e) const
{
    PointerEvent pe;
    pe.location = e->position();
    // During a press the start stays where the button went down; otherwise the event is its own
    // start. A move names no button of its own and is reported as the left one.
    pe.startLocation = grabbed_ ? pressAt_ : e->position();
    pe.button = e->button() == Qt::NoButton ? Qt::LeftButton : e->button();
    pe.modifiers = e->modifiers();
    pe.host = const_cast<WindowHost*>(this);
    return pe;
}

void WindowHost::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    PointerEvent pe = pointerEvent(event);
    pressAt_ = event->position();
    pe.startLocation = pressAt_;
    HitInfo hit;
    layout().root().hitTest(pressAt_, hit);
    const std::span<Element* const> targets = pressTargets(hit, pe.button);
    // From the innermost view outwards, the first enabled one that accepts the press holds it
    // until release. Other enabled views marked as simultaneous that accept it too follow the same
    // press alongside.
    for (auto at = targets.begin(); at != targets.end(); ++at) {
        auto* i = dynamic_cast<Interactive*>(*at);
        if (!i || !i->interactionEnabled() || !i->acceptsPress(pe)) continue;
        QToolTip::hideText();
        grabbed_ = i->interactionKey();
        simultaneous_.clear();
        for (Element* other : targets) {
            auto* o = dynamic_cast<Interactive*>(other);
            if (o && o != i && o->isSimultaneous() && o->interactionEnabled() && o->acceptsPress(pe)) simultaneous_.push_back(o->interactionKey());
        }
        // The focusable view the press lands in takes the focus, also when a gesture of its own
        // (a canvas's drag) takes the press.
        for (auto f = at; f != targets.end(); ++f) {
            auto* focusable = dynamic_cast<Interactive*>(*f);
            if (!focusable || !focusable->acceptsFocus()) continue;
            setFocusedKey(focusable->interactionKey());
            break;
        }
        i->pointerPressed(pe);
        for (std::size_t k : simultaneous_) {
            if (Interactive* o = interactive(k)) o->pointerPressed(pe);
        }
        // A press that opened a menu is the menu's from here on: its release never comes here, and
        // the window must not wait for it to follow the pointer again.
        if (QApplication::activePopupWidget()) {
            grabbed_.reset();
            simultaneous_.clear();
        }
        return;
    }
    // A button made of a drawn label: pressed here, it acts when released over the same button.
    labelButtonPressed_ = hit.button && hit.button->action() && event->button() == Qt::LeftButton;
    // Inside a row moved by dragging, a press that moves on drags the row instead.
    dragScroller_.reset();
    for (Element* e : hit.chain) {
        auto* i = dynamic_cast<Interactive*>(e);
        if (labelButtonPressed_ && i && i->interactionEnabled() && i->scrollsByDragging()) {
            dragScroller_ = i->interactionKey();
            break;
        }
    }
}

std::span<Element* const> WindowHost::pressTargets(const HitInfo& hit, Qt::MouseButton button)
{
    // The innermost button under the pointer wins over the gestures of the views around it (a drag
    // over a whole canvas, a tap that catches clicks on a card's empty space); what lies inside the
    // button still takes its own presses. A button answers only the left button: the right one opens
    // the menu of the view around it.
    const std::span<Element* const> chain(hit.chain);
    // With five elements in the chain and an insideButton of 2, the two innermost are asked and
    // the other three are passed over.
    if (button == Qt::LeftButton && hit.button && hit.button->action()) return chain.first(std::min(hit.insideButton, chain.size()));
    return chain;
}

void WindowHost::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    PointerEvent pe = pointerEvent(event);
    // Qt delivers the second press of a double click here instead of to mousePressEvent(), so the
    // view's press has to be started here too, marked with a count of 2.
    pe.clickCount = 2;
    pressAt_ = event->position();
    HitInfo hit;
    layout().root().hitTest(pressAt_, hit);
    for (Element* e : pressTargets(hit, pe.button)) {
        auto* i = dynamic_cast<Interactive*>(e);
        if (!i || !i->interactionEnabled() || !i->acceptsPress(pe)) continue;
        grabbed_ = i->interactionKey();
        i->pointerPressed(pe);
        return;
    }
}

void WindowHost::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (labelButtonPressed_ && dragScroller_ && (event->position() - pressAt_).manhattanLength() >= dragScrollDistance) {
        if (Interactive* i = interactive(*dragScroller_)) {
            // The label gives up its press, so the release will not act. The scrolling view gets a
            // press at the original point, and the code below then sends it this same move as a
            // drag, so the distance already covered is not lost.
            labelButtonPressed_ = false;
            grabbed_ = dragScroller_;
            simultaneous_.clear();
            PointerEvent pe = pointerEvent(event);
            pe.location = pe.startLocation = pressAt_;
            i->pointerPressed(pe);
        }
        dragScroller_.reset();
    }
    if (grabbed_) {
        const PointerEvent pe = pointerEvent(event);
        if (Interactive* i = interactive(*grabbed_)) i->pointerDragged(pe);
        for (std::size_t k : simultaneous_) {
            if (Interactive* o = interactive(k)) o->pointerDragged(pe);
        }
        return;
    }
    updateHover(event->position(), true);
}

void WindowHost::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (std::exchange(labelButtonPressed_, false)) {
        HitInfo pressed, released;
        // Both points are tested against the layout as it is now, so the two button pointers can
        // be compared even if an update came between press and release.
        layout().root().hitTest(pressAt_, pressed);
        layout().root().hitTest(event->position(), released);
        if (pressed.button && pressed.button == released.button && pressed.button->action()) {
            // A copy, because the action may change the tree and with it the button that owns the
            // original.
            const std::function<void()> action = pressed.button->action();
            action();
        }
        return;
    }
    if (!grabbed_) return;
    const std::size_t key = *grabbed_;
    // Built before the press is cleared, since pointerEvent() takes the start point from the press
    // while one is held.
    const PointerEvent pe = pointerEvent(event);
    grabbed_.reset();
    bool inside = false;
    // The view is searched for by key in the chain under the pointer, so a release over something
    // within it counts as inside too. The simultaneous views are given the same answer.
    for (Element* e : chainAt(event->position())) {
        if (auto* i = dynamic_cast<Interactive*>(e); i && i->interactionKey() == key) inside = true;
    }
    if (Interactive* i = interactive(key)) i->pointerReleased(pe, inside);
    for (std::size_t k : std::exchange(simultaneous_, {})) {
        if (Interactive* o = interactive(k)) o->pointerReleased(pe, inside);
    }
    updateHover(event->position(), rect().contains(event->position().toPoint()));
}

void WindowHost::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (!grabbed_) updateHover({}, false);
}

void WindowHost::updateHover(QPointF p, bool inside)
{
    std::vector<std::size_t> now;  // outermost first
    std::optional<Qt::CursorShape> shape;
    if (inside) {
        const std::vector<Element*> chain = chainAt(p);
        // The chain runs from the innermost view outwards, so it is walked backwards to list the
        // outer ones first. Going from one button to the next in a card that also wants hover
        // leaves the first, tells the card of a move and enters the second.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            auto* i = dynamic_cast<Interactive*>(*it);
            if (i && i->wantsHover()) now.push_back(i->interactionKey());
        }
        for (Element* e : chain) {
            if (auto* i = dynamic_cast<Interactive*>(e); i && !shape) shape = i->cursor();
        }
    }
    // Leaving runs before entering, innermost first, so a view is left before its neighbour is entered.
    for (auto it = hovered_.rbegin(); it != hovered_.rend(); ++it) {
        if (std::find(now.begin(), now.end(), *it) != now.end()) continue;
        if (Interactive* i = interactive(*it)) i->hoverChanged(false, p);
    }
    for (std::size_t key : now) {
        // Looked up again for each key, as a handler called just before may have changed the tree.
        Interactive* i = interactive(key);
        if (!i) continue;
        if (std::find(hovered_.begin(), hovered_.end(), key) == hovered_.end()) i->hoverChanged(true, p);
        else i->hoverMoved(p);
    }
    hovered_ = std::move(now);
    if (shape) setCursor(*shape);
    else unsetCursor();
}

void WindowHost::wheelEvent(QWheelEvent* event)
{
    const std::vector<Element*> chain = chainAt(event->position());
    // Control with the wheel zooms where no pinch gesture arrives.
    if (event->modifiers() & Qt::ControlModifier) {
        // A notch of 120 gives 1.0015 to the power of 120, about 1.2, and one back gives about
        // 0.84, so the two cancel out. If no view takes the zoom, the wheel goes on to scrolling
        // below.
        const double factor = std::pow(1.0015, event->angleDelta().y());
        for (Element* e : chain) {
            auto* i = dynamic_cast<Interactive*>(e);
            if (!i || !i->interactionEnabled() || !i->magnify(factor)) continue;
            startMagnify(*i);
            magnifyEnd_.start();
            return event->accept();
        }
    }
    QPointF delta = event->pixelDelta();
    if (delta.isNull()) delta = QPointF(event->angleDelta()) / 8.0 * (20.0 / 15.0);  // a notch: 15 degrees, 20 points
    // Shift turns a purely vertical wheel sideways; a movement that already has a sideways part is
    // left alone.
    if (event->modifiers() & Qt::ShiftModifier && delta.x() == 0) delta = QPointF(delta.y(), 0);
    for (Element* e : chain) {
        if (auto* i = dynamic_cast<Interactive*>(e); i && i->interactionEnabled() && i->wheel(delta, event->modifiers())) return event->accept();
    }
    event->ignore();
}

bool WindowHost::event(QEvent* event)
{
    // Shown before its window is mapped: from the moment it maps, what the window has not drawn yet
    // is its own background, never what lay beneath it on a desktop without a compositing manager.
    if (event->type() == QEvent::Show && window()->isWindow() && !window()->testAttribute(Qt::WA_TranslucentBackground) && window()->internalWinId()) {
        WindowBackground::fillExposedWith(quint32(window()->internalWinId()), controlPalette(effectiveEnvironment()[colorScheme]).color(QPalette::Window));
    }
    // Tab is the focused view's first, before it moves the focus on: a view that walks its own parts
    // with it (the builder's preview) lets it go past its last part.
    if (event->type() == QEvent::KeyPress && focused_) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
        if (tab && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // The focused view is asked first, then those around it, and these just if they listen
            // to keys. Returning true keeps Qt from moving the focus on.
            const KeyPress press{k->key(), k->text(), k->modifiers(), k->isAutoRepeat(), this};
            const std::vector<Interactive*> path = pathTo(*focused_);
            for (auto it = path.rbegin(); it != path.rend(); ++it) {
                Interactive* i = *it;
                const bool own = i->interactionKey() == *focused_;
                if ((own || i->listensToKeys()) && i->interactionEnabled() && i->keyPressed(press)) return true;
            }
        }
    }
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        for (Element* e : chainAt(help->pos())) {
            auto* i = dynamic_cast<Interactive*>(e);
            if (!i || i->tooltip().isEmpty()) continue;
            QToolTip::showText(help->globalPos(), i->tooltip(), this, i->interactionFrame().toAlignedRect());
            return true;
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::NativeGesture) {
        auto* g = static_cast<QNativeGestureEvent*>(event);
        if (g->gestureType() == Qt::ZoomNativeGesture) {
            for (Element* e : chainAt(g->position())) {
                if (auto* i = dynamic_cast<Interactive*>(e); i && i->interactionEnabled() && i->magnify(1 + g->value())) {
                    startMagnify(*i);
                    return true;
                }
            }
        }
        if (g->gestureType() == Qt::EndNativeGesture && magnifying_) {
            endMagnify(false);
            return true;
        }
    }
    return QWidget::event(event);
}

// --- Keys and focus ------------------------------------------------------------------------------

namespace {
bool matches(const KeyboardShortcut& s, const QKeyEvent* e)
{
    // The mask drops the keypad flag, so Enter on the keypad can stand for Return. The other
    // modifiers must match exactly: a shortcut of Ctrl+S does not answer Ctrl+Shift+S.
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    int key = e->key();
    if (key == Qt::Key_Enter) key = Qt::Key_Return;
    return key == s.key && mods == s.modifiers;
}
}  // namespace

std::vector<Interactive*> WindowHost::pathTo(std::size_t key)
{
    std::vector<Interactive*> path;
    std::function<bool(Element&)> visit = [&](Element& e) {
        auto* i = dynamic_cast<Interactive*>(&e);
        // A view is put on the path on the way down and taken off again if the key is found
        // neither in it nor below it. What remains runs from the outermost interactive view to the
        // one asked for; for an unknown key it is empty.
        if (i) path.push_back(i);
        if (i && i->interactionKey() == key) return true;
        bool found = false;
        e.forEachChild([&](Element& c) {
            if (!found) found = visit(c);
        });
        if (!found && i) path.pop_back();
        return found;
    };
    visit(layout().root());
    return path;
}

void WindowHost::keyPressEvent(QKeyEvent* event)
{
    KeyPress k{event->key(), event->text(), event->modifiers(), event->isAutoRepeat(), this};
    // Called twice: shortcuts with a modifier are tried before the focused view sees the key, bare
    // ones after it. A view that uses Return itself therefore keeps it from the default button.
    auto shortcuts = [&](bool withModifiers) {
        for (const auto& [e, i] : interactiveIndex().inOrder) {
            const auto s = i->shortcut();
            if (!s || (s->modifiers != Qt::NoModifier) != withModifiers || !i->interactionEnabled() || !matches(*s, event)) continue;
            i->activate(this);
            return true;
        }
        return false;
    };
    // Command keys come first, as menu keys do; then the focused view and the views around it;
    // then Return and Escape for the default and cancel buttons; then the scroll views.
    if (shortcuts(true)) return event->accept();
    if (event->matches(QKeySequence::Undo) && undo_.canUndo()) {
        undo_.undo();
        return event->accept();
    }
    if (event->matches(QKeySequence::Redo) && undo_.canRedo()) {
        undo_.redo();
        return event->accept();
    }
    std::vector<Interactive*> path = focused_ ? pathTo(*focused_) : std::vector<Interactive*>();
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        Interactive* i = *it;
        const bool own = focused_ && i->interactionKey() == *focused_;
        if ((own || i->listensToKeys()) && i->interactionEnabled() && i->keyPressed(k)) return event->accept();
        // Inside a group, arrows move among its views before a scroll view around it takes them.
        if (auto* section = dynamic_cast<FocusSectionElement*>(i); section && moveFocusWithin(*section, k)) return event->accept();
    }
    if (shortcuts(false)) return event->accept();
    // With no focused view to start from, the listening views are offered the key in index order
    // instead.
    if (path.empty()) {
        for (const auto& [e, i] : interactiveIndex().inOrder) {
            if (i->listensToKeys() && i->interactionEnabled() && i->keyPressed(k)) return event->accept();
        }
    }
    QWidget::keyPressEvent(event);
}

bool WindowHost::moveFocusWithin(detail::FocusSectionElement& section, const KeyPress& k)
{
    const bool arrow = k.key == Qt::Key_Left || k.key == Qt::Key_Right || k.key == Qt::Key_Up || k.key == Qt::Key_Down;
    if (!focused_ || !arrow || k.modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier)) return false;
    // At the group's edge the arrow goes no further.
    if (const std::optional<std::size_t> next = section.nextFocus(*focused_, k.key)) setFocusedKey(*next);
    return true;
}

bool WindowHost::focusNextPrevChild(bool next)
{
    if (moveFocus(next)) return true;
    return QWidget::focusNextPrevChild(next);
}

bool WindowHost::moveFocus(bool forward)
{
    std::vector<std::size_t> order;
    for (const auto& [e, i] : interactiveIndex().inOrder) {
        if (i->acceptsFocus() && i->interactionEnabled()) order.push_back(i->interactionKey());
    }
    if (order.empty()) return false;
    // A focused view that is not among the stops, for instance because it has been disabled,
    // counts as none, and the walk starts at one end.
    auto it = focused_ ? std::find(order.begin(), order.end(), *focused_) : order.end();
    // Past the last stop (or before the first) focus leaves for the window's other stops, such as
    // its toolbar, and comes back in at the other end; with none it goes round within the host.
    const bool leaving = it != order.end() && (forward ? std::next(it) == order.end() : it == order.begin());
    if (QWidget* outside = leaving ? outsideTabStop(forward) : nullptr) {
        if (Interactive* i = interactive(*focused_)) i->focusChanged(false);
        // Cleared before the focus goes out, so that focusInEvent() finds nothing focused on the
        // way back and picks the first or last stop.
        focused_.reset();
        outside->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    std::size_t next;
    // With stops 5, 8 and 9, forward from 9 gives 5 and backward from 5 gives 9. With nothing
    // focused, forward starts at 5 and backward at 9.
    if (it == order.end()) next = forward ? order.front() : order.back();
    else if (forward) next = std::next(it) == order.end() ? order.front() : *std::next(it);
    else next = it == order.begin() ? order.back() : *std::prev(it);
    setFocusedKey(next);
    return true;
}

QWidget* WindowHost::outsideTabStop(bool forward) const
{
    QWidget* w = const_cast<WindowHost*>(this);
    // The chain is a ring; the bound only guards against one that is not.
    for (int step = 0; step < 10000; ++step) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == this) return nullptr;
        // The host's own text editors are its children and sit in the same chain; they are reached
        // through their views, so they do not count as outside.
        if (isAncestorOf(w) || w->window() != window()) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible()) return w;
    }
    return nullptr;
}

void WindowHost::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Coming in by Tab from another part of the window: the first stop, or the last by Shift+Tab.
    const bool tabbed = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (tabbed && !focused_) moveFocus(event->reason() == Qt::TabFocusReason);
}

void WindowHost::setFocusedKey(std::optional<std::size_t> key)
{
    if (key != focused_) {
        if (focused_) {
            if (Interactive* i = interactive(*focused_)) i->focusChanged(false);
        }
        // Set before the view is told and before an editor takes Qt's focus below: the editor's
        // focus event then finds the key in place, and eventFilter() does not report the change a
        // second time.
        focused_ = key;
        if (key) {
            if (Interactive* i = interactive(*key)) i->focusChanged(true);
        }
    }
    if (QLineEdit* edit = key ? editor(*key) : nullptr) {
        if (!edit->hasFocus()) edit->setFocus(Qt::TabFocusReason);
    } else if (!hasFocus()) {
        // For a view without an editor the host itself holds Qt's focus, so that keys arrive at
        // keyPressEvent(). Clearing the key ends here as well.
        setFocus(Qt::TabFocusReason);
    }
}

bool WindowHost::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            // Inside an editor Tab would follow Qt's chain of widgets; here it follows the order
            // of the views. Qt usually reports Shift+Tab as Backtab, but a Tab with Shift held is
            // taken as backward too.
            moveFocus(k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    if (edit && event->type() == QEvent::FocusIn) {
        for (const auto& [key, ed] : editors_) {
            // An editor can gain focus without setFocusedKey(), by a click for one. The host's key
            // is then brought in line, and the old view is told before the new one.
            if (ed.edit == edit && focused_ != key) {
                if (focused_) {
                    if (Interactive* i = interactive(*focused_)) i->focusChanged(false);
                }
                focused_ = key;
                if (Interactive* i = interactive(key)) i->focusChanged(true);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- Presentation --------------------------------------------------------------------------------

std::vector<ToolbarItem> WindowHost::toolbarItems()
{
    std::vector<ToolbarItem> items;
    for (const PresentationElement* p : presentations(layout().root())) {
        if (p->request().kind == PresentationRequest::Kind::toolbar) items.insert(items.end(), p->request().toolbar.begin(), p->request().toolbar.end());
    }
    return items;
}

std::optional<QString> WindowHost::navigationTitle()
{
    std::optional<QString> title;
    for (const PresentationElement* p : presentations(layout().root())) {
        // Each title replaces the one before, so the last in the list wins. Without a request the
        // result holds no value, which differs from an empty title.
        if (p->request().kind == PresentationRequest::Kind::title) title = p->request().title;
    }
    return title;
}

// --- Drops -----------------------------------------------------------------------------------------

namespace {
DropPayload payloadOf(const QMimeData* mime)
{
    DropPayload p;
    if (!mime) return p;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) p.files << url;
        else p.otherURLs << url;
    }
    if (mime->hasImage()) p.image = qvariant_cast<QImage>(mime->imageData());
    return p;
}
}  // namespace

DropTarget* WindowHost::dropTargetAt(QPointF p, const DropPayload& payload)
{
    for (Element* e : chainAt(p)) {
        auto* t = dynamic_cast<DropTarget*>(e);
        auto* i = dynamic_cast<Interactive*>(e);
        // The innermost willing target wins. An element that is not interactive has no enabled
        // state to ask for and is not held back by one.
        if (t && (!i || i->interactionEnabled()) && t->acceptsDrop(payload)) return t;
    }
    return nullptr;
}

void WindowHost::setDropHover(DropTarget* target)
{
    // The key tells whether the drag is still over the same target. Having a target is compared as
    // well, since no target is also written as 0. The handler is kept rather than the target,
    // which a new layout may replace during the drag.
    const std::size_t key = target ? target->dropTargetKey() : 0;
    if (key == dropHoverKey_ && bool(target) == bool(dropHover_)) return;
    if (dropHover_) dropHover_(false);
    dropHover_ = target ? target->dropHoverHandler() : std::function<void(bool)>();
    dropHoverKey_ = key;
    if (dropHover_) dropHover_(true);
}

void WindowHost::dragEnterEvent(QDragEnterEvent* event)
{
    DropTarget* t = dropTargetAt(event->position(), payloadOf(event->mimeData()));
    setDropHover(t);
    if (t) event->acceptProposedAction();
    else event->ignore();
}

void WindowHost::dragMoveEvent(QDragMoveEvent* event)
{
    DropTarget* t = dropTargetAt(event->position(), payloadOf(event->mimeData()));
    setDropHover(t);
    if (t) event->acceptProposedAction();
    else event->ignore();
}

void WindowHost::dragLeaveEvent(QDragLeaveEvent* event)
{
    setDropHover(nullptr);
    event->accept();
}

void WindowHost::dropEvent(QDropEvent* event)
{
    const DropPayload payload = payloadOf(event->mimeData());
    DropTarget* t = dropTargetAt(event->position(), payload);
    setDropHover(nullptr);
    if (t && t->drop(payload, event->position())) event->acceptProposedAction();
    else event->ignore();
}

// --- Text fields and motion ------------------------------------------------------------------------

void WindowHost::syncEditors()
{
    std::unordered_map<std::size_t, bool> seen;
    for (const auto& [e, i] : interactiveIndex().inOrder) {
        auto* field = dynamic_cast<TextFieldControl*>(e);
        if (!field) continue;
        const std::size_t key = field->interactionKey();
        seen[key] = true;
        // Made when the key is first seen and reused afterwards, so cursor and selection can
        // survive updates. Binding and options are renewed at each pass, and the signal handlers
        // below find the current ones through the key.
        Editor& ed = editors_[key];
        ed.text = field->binding();
        ed.options = field->options();
        if (!ed.edit) {
            ed.edit = new QLineEdit(this);
            ed.edit->installEventFilter(this);
            // Qt sends textEdited for the user's typing and not for setText(), so text written
            // from the view further down does not come back as an edit.
            connect(ed.edit, &QLineEdit::textEdited, this, [this, key](const QString& typed) {
                auto it = editors_.find(key);
                if (it == editors_.end()) return;
                Editor& e = it->second;
                const QString kept = e.options.filter ? e.options.filter(typed) : typed;
                if (kept != typed) {
                    // The cursor moves back by the number of characters removed: with "12a3" typed
                    // and the cursor at 3, a filter that keeps "123" puts it at 2, still before
                    // the 3.
                    const int cursor = e.edit->cursorPosition() - int(typed.size() - kept.size());
                    e.edit->setText(kept);
                    e.edit->setCursorPosition(std::clamp(cursor, 0, int(kept.size())));
                }
                e.text.set(kept);
            });
            connect(ed.edit, &QLineEdit::returnPressed, this, [this, key] {
                auto it = editors_.find(key);
                if (it != editors_.end() && it->second.options.onSubmit) it->second.options.onSubmit();
            });
        }
        QLineEdit* edit = ed.edit;
        edit->setGeometry(field->interactionFrame().toAlignedRect());
        edit->setPlaceholderText(field->placeholder());
        edit->setFont(field->font());
        edit->setPalette(field->palette());
        edit->setEchoMode(ed.options.secure ? QLineEdit::Password : QLineEdit::Normal);
        edit->setEnabled(field->interactionEnabled());
        // An unchanged text is left alone, as setText() would move the cursor to the end and drop
        // the selection. After a change the cursor returns to its place, or to the end of a
        // shorter text.
        if (edit->text() != field->text()) {
            const int cursor = edit->cursorPosition();
            edit->setText(field->text());
            edit->setCursorPosition(std::min(cursor, int(field->text().size())));
        }
        if (!edit->isVisible() && isVisible()) edit->show();
    }
    for (auto it = editors_.begin(); it != editors_.end();) {
        if (seen.contains(it->first)) {
            ++it;
            continue;
        }
        // Deletion waits for the event loop, as this may run from within one of the editor's own
        // signals.
        if (it->second.edit) it->second.edit->deleteLater();
        it = editors_.erase(it);
    }
}

void WindowHost::syncAnimation()
{
    spinning_.clear();
    int interval = 0;
    for (const auto& [e, i] : interactiveIndex().inOrder) {
        // The one timer takes the shortest interval asked for; views with a longer one are then
        // marked at that faster pace too.
        if (const int ms = i->animationInterval(); ms > 0) {
            spinning_.push_back(i->interactionKey());
            interval = interval ? std::min(interval, ms) : ms;
        }
    }
    // Animations get the display's frames, at 60 a second at the most.
    if (live_.isAnimating()) {
        const double hz = screen() ? std::clamp(screen()->refreshRate(), 1.0, 60.0) : 60.0;
        // At 60 Hz, 1000 / 60 is 16.7 and is cut to 16 ms. A 144 Hz screen is held to 60 and gets
        // the same; a 50 Hz one gets 20 ms.
        const int frame = std::max(1, int(std::floor(1000.0 / hz)));
        interval = interval ? std::min(interval, frame) : frame;
    }
    // An idle window keeps no timer running.
    if (interval == 0 || !isVisible()) spin_.stop();
    else if (!spin_.isActive() || spin_.interval() != interval) spin_.start(interval);
}

}  // namespace views

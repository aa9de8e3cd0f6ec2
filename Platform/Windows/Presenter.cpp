#include "Presenter.h"

#include "OpeningSize.h"
#include "WindowHost.h"

#include <Compositing.h>

#include <Controls/Controls.h>
#include <Element.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

namespace views {

using namespace detail;

QSize idealSize(const View& view, const Environment& env)
{
    const QSizeF s = resolveView(view, env)->sizeThatFits({});
    auto side = [](double v, int fallback) { return std::isfinite(v) && v > 0 ? int(std::ceil(v)) : fallback; };
    return {side(s.width(), 480), side(s.height(), 320)};
}

// --- Window-modal focus --------------------------------------------------------------------------

namespace {

// The innermost shown window-modal window over `window`, if any.
QWindow* windowModalOver(QWindow* window)
{
    if (!window) return nullptr;
    auto isOver = [](const QWindow* upper, const QWindow* lower) {
        for (const QWindow* w = upper->transientParent(); w; w = w->transientParent()) {
            if (w == lower) return true;
        }
        return false;
    };
    QWindow* innermost = nullptr;
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        if (!w->isVisible() || w->modality() != Qt::WindowModal || !isOver(w, window)) continue;
        if (!innermost || isOver(w, innermost)) innermost = w;
    }
    return innermost;
}

// A window activated beneath its window-modal sheet or alert (the window manager's choice, or the
// program bringing it forward) becomes the toolkit's focus window all the same, and every key is
// then dropped as meant for a blocked window while the sheet looks active. The activation goes on
// to the sheet, as the window manager gives it the focus too.
void keepFocusOnWindowModals()
{
    static bool kept = false;
    if (kept || !qGuiApp) return;
    kept = true;
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, [](QWindow* focus) {
        if (QWindow* modal = windowModalOver(focus)) modal->requestActivate();
    });
}

}  // namespace

// --- Sheet -------------------------------------------------------------------------------------

SheetWindow::SheetWindow(QWidget* parent, std::function<void()> dismissed) : QDialog(parent), dismissed_(std::move(dismissed))
{
    keepFocusOnWindowModals();
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    host_ = new WindowHost(this);
    layout->addWidget(host_);
    // However it ends (Escape, the close button, its own dismiss), its binding hears once.
    connect(this, &QDialog::finished, this, [this] {
        if (!quiet_ && dismissed_) {
            quiet_ = true;
            dismissed_();
        }
    });
}

void SheetWindow::closeQuietly()
{
    quiet_ = true;
    dismissDisabled_ = false;
    done(QDialog::Rejected);
}

void SheetWindow::reject()
{
    // Escape and the close button; a sheet that says so stays until its own buttons close it.
    if (dismissDisabled_) return;
    QDialog::reject();
}

void SheetWindow::closeEvent(QCloseEvent* event)
{
    if (dismissDisabled_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void SheetWindow::showEvent(QShowEvent* event)
{
    // Fitted to the screen of the window it belongs to before the dialog centres it there.
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    if (const QScreen* on = over ? over->screen() : screen(); on && !event->spontaneous()) fitToScreen(*this, *on);
    QDialog::showEvent(event);
}

// --- Popover -------------------------------------------------------------------------------------

namespace {
constexpr int arrowSize = 9;
constexpr int popoverRadius = 8;
}  // namespace

PopoverWindow::PopoverWindow(QWidget* parent, bool closesOnOutsideClick, PopoverEdge edge, std::function<void()> dismissed)
    : QWidget(parent, (closesOnOutsideClick ? Qt::Popup : Qt::Tool) | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), edge_(edge),
      dismissed_(std::move(dismissed))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    host_ = new WindowHost(this);
    host_->setAutoFillBackground(false);
}

void PopoverWindow::placeAt(const QRect& anchor, QSize content)
{
    // The arrow sits on the edge facing the anchor; the popover opens away from it.
    const bool vertical = edge_ == PopoverEdge::top || edge_ == PopoverEdge::bottom;
    const QSize total = content + (vertical ? QSize(0, arrowSize) : QSize(arrowSize, 0));
    QPoint at;
    switch (edge_) {
    case PopoverEdge::top: at = QPoint(anchor.center().x() - total.width() / 2, anchor.bottom() + 1); break;
    case PopoverEdge::bottom: at = QPoint(anchor.center().x() - total.width() / 2, anchor.top() - total.height()); break;
    case PopoverEdge::leading: at = QPoint(anchor.right() + 1, anchor.center().y() - total.height() / 2); break;
    case PopoverEdge::trailing: at = QPoint(anchor.left() - total.width(), anchor.center().y() - total.height() / 2); break;
    }
    setGeometry(QRect(at, total));
    host_->setGeometry(QRect(QPoint(edge_ == PopoverEdge::leading ? arrowSize : 0, edge_ == PopoverEdge::top ? arrowSize : 0), content));
    // Beside the arrow and round the corners the window is clear, which shows black where nobody
    // composes it over the desktop: there it takes the popover's outline as its shape.
    if (const auto shape = Compositing::windowShape(outline(host_->geometry()), Compositing::isRunning())) setMask(*shape);
}

QPainterPath PopoverWindow::outline(const QRectF& body) const
{
    QPainterPath path;
    path.addRoundedRect(body, popoverRadius, popoverRadius);
    QPolygonF arrow;
    const QPointF c = body.center();
    switch (edge_) {
    case PopoverEdge::top: arrow << QPointF(c.x() - arrowSize, body.top() + 1) << QPointF(c.x(), body.top() - arrowSize) << QPointF(c.x() + arrowSize, body.top() + 1); break;
    case PopoverEdge::bottom: arrow << QPointF(c.x() - arrowSize, body.bottom() - 1) << QPointF(c.x(), body.bottom() + arrowSize) << QPointF(c.x() + arrowSize, body.bottom() - 1); break;
    case PopoverEdge::leading: arrow << QPointF(body.left() + 1, c.y() - arrowSize) << QPointF(body.left() - arrowSize, c.y()) << QPointF(body.left() + 1, c.y() + arrowSize); break;
    case PopoverEdge::trailing: arrow << QPointF(body.right() - 1, c.y() - arrowSize) << QPointF(body.right() + arrowSize, c.y()) << QPointF(body.right() - 1, c.y() + arrowSize); break;
    }
    QPainterPath a;
    a.addPolygon(arrow);
    return path.united(a);
}

void PopoverWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Its border's line lies on the pixels just inside the content's edge.
    const QPainterPath path = outline(QRectF(host_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5));
    const QPalette pal = controlPalette(host_->environment().contains(colorScheme) ? host_->environment()[colorScheme]
                                                                                    : (palette().color(QPalette::Window).lightness() < 128 ? ColorScheme::dark : ColorScheme::light));
    p.setPen(QPen(pal.color(QPalette::Mid), 1));
    p.setBrush(pal.color(QPalette::Window));
    p.drawPath(path);
}

void PopoverWindow::closeQuietly()
{
    quiet_ = true;
    close();
}

void PopoverWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!quiet_ && dismissed_) {
        quiet_ = true;
        dismissed_();
    }
}

void PopoverWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// --- Presenter -----------------------------------------------------------------------------------

Presenter::~Presenter()
{
    for (auto& [k, s] : sheets_) {
        if (s) s->closeQuietly();
    }
    for (auto& [k, p] : popovers_) {
        if (p) p->closeQuietly();
    }
    for (auto& [k, a] : alerts_) {
        if (a) a->deleteLater();
    }
}

SheetWindow* Presenter::sheet(std::size_t key) const
{
    auto it = sheets_.find(key);
    return it == sheets_.end() ? nullptr : it->second.data();
}

PopoverWindow* Presenter::popover(std::size_t key) const
{
    auto it = popovers_.find(key);
    return it == popovers_.end() ? nullptr : it->second.data();
}

QDialog* Presenter::alert(std::size_t key) const
{
    auto it = alerts_.find(key);
    return it == alerts_.end() ? nullptr : it->second.data();
}

std::vector<QWidget*> Presenter::windows() const
{
    std::vector<QWidget*> out;
    for (auto& [k, s] : sheets_) {
        if (s) out.push_back(s);
    }
    for (auto& [k, p] : popovers_) {
        if (p) out.push_back(p);
    }
    for (auto& [k, a] : alerts_) {
        if (a) out.push_back(a);
    }
    return out;
}

namespace {

QMessageBox::ButtonRole roleOf(ButtonRole role)
{
    switch (role) {
    case ButtonRole::cancel: return QMessageBox::RejectRole;
    case ButtonRole::destructive: return QMessageBox::DestructiveRole;
    case ButtonRole::none: break;
    }
    return QMessageBox::AcceptRole;
}

// An alert with a text field: the message box has none, so a small dialog of the same parts.
QDialog* textFieldAlert(QWidget* parent, const PresentationRequest& request, std::function<void(int)> chosen)
{
    auto* d = new QDialog(parent);
    d->setWindowTitle(request.title);
    auto* layout = new QVBoxLayout(d);
    auto* title = new QLabel(request.title, d);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);
    if (!request.message.isEmpty()) {
        auto* message = new QLabel(request.message, d);
        message->setWordWrap(true);
        layout->addWidget(message);
    }
    auto* edit = new QLineEdit(d);
    edit->setPlaceholderText(request.textField->placeholder);
    edit->setText(request.textField->text.get());
    QObject::connect(edit, &QLineEdit::textEdited, d, [binding = request.textField->text](const QString& t) { binding.set(t); });
    layout->addWidget(edit);
    // As wide as the window manager needs to show the title in full beside its buttons.
    d->setMinimumWidth(std::max(320, QFontMetrics(QApplication::font()).horizontalAdvance(request.title) + 200));
    auto* box = new QDialogButtonBox(d);
    for (std::size_t i = 0; i < request.buttons.size(); ++i) {
        const AlertButton& b = request.buttons[i];
        QPushButton* button = box->addButton(b.title, b.role == ButtonRole::cancel ? QDialogButtonBox::RejectRole : QDialogButtonBox::AcceptRole);
        QObject::connect(button, &QPushButton::clicked, d, [d, chosen, i] {
            chosen(int(i));
            d->done(QDialog::Accepted);
        });
    }
    layout->addWidget(box);
    return d;
}

// The sheet's title names it in the window list and to assistive technology, as a dialog's title
// does; a sheet that asks for none would go by the program's name.
void nameSheet(SheetWindow& sheet)
{
    if (auto title = sheet.host()->navigationTitle(); title && sheet.windowTitle() != *title) sheet.setWindowTitle(*title);
}

}  // namespace

void Presenter::sync(const std::vector<const PresentationElement*>& requests)
{
    std::map<std::size_t, bool> seen;
    QWidget* parent = host_->window();
    for (const PresentationElement* r : requests) {
        const PresentationRequest& request = r->request();
        const std::size_t key = r->key();
        if (!request.isPresented) continue;
        const bool wanted = request.isPresented->get();
        switch (request.kind) {
        case PresentationRequest::Kind::sheet: {
            QPointer<SheetWindow>& s = sheets_[key];
            if (!wanted) {
                if (s) {
                    s->closeQuietly();
                    if (request.onDismiss) request.onDismiss();
                }
                s.clear();
                break;
            }
            seen[key] = true;
            const Binding<bool> presented = *request.isPresented;
            const auto onDismiss = request.onDismiss;
            if (!s) {
                s = new SheetWindow(parent, [presented, onDismiss] {
                    presented.set(false);
                    if (onDismiss) onDismiss();
                });
                // The sheet's content reads what the view that presents it reads (its colour
                // scheme, the label style of its previews), less what belongs to that place.
                Environment env = r->environment().presented();
                QPointer<SheetWindow> self = s;
                env.set(dismiss, DismissAction([self] {
                    if (self) {
                        self->setDismissDisabled(false);
                        self->close();
                    }
                }));
                s->host()->setEnvironment(env);
                const View content = request.content();
                s->host()->setView(content);
                s->resize(idealSize(content, env));
                // Laid out and drawn before it maps, so that its first exposure shows it at once, under
                // its own title from the first.
                s->host()->setGeometry(s->rect());
                s->host()->updateNow();
                nameSheet(*s);
                s->open();
            } else {
                Environment env = r->environment().presented();
                env.set(dismiss, s->host()->environment()[dismiss]);
                if (!(env == s->host()->environment())) s->host()->setEnvironment(env);
                s->host()->setView(request.content());
            }
            s->host()->updateNow();
            nameSheet(*s);
            bool disabled = false;
            for (const PresentationElement* inner : presentations(s->host()->layout().root())) {
                if (inner->request().kind == PresentationRequest::Kind::dismissDisabled) disabled = disabled || inner->request().flag;
            }
            s->setDismissDisabled(disabled);
            break;
        }
        case PresentationRequest::Kind::popover: {
            QPointer<PopoverWindow>& p = popovers_[key];
            if (!wanted) {
                if (p) p->closeQuietly();
                p.clear();
                break;
            }
            seen[key] = true;
            const View content = request.content();
            if (!p) {
                const Binding<bool> presented = *request.isPresented;
                p = new PopoverWindow(parent, request.closesOnOutsideClick, request.arrowEdge, [presented] { presented.set(false); });
                Environment env = host_->environment();
                QPointer<PopoverWindow> self = p;
                env.set(dismiss, DismissAction([self] {
                    if (self) self->close();
                }));
                p->host()->setEnvironment(env);
                p->host()->setView(content);
                const QSize size = idealSize(content, env);
                const QRect anchor(host_->mapToGlobal(r->frame().topLeft().toPoint()), r->frame().size().toSize());
                p->placeAt(anchor, size);
                p->show();
            } else {
                p->host()->setView(content);
            }
            break;
        }
        case PresentationRequest::Kind::alert:
        case PresentationRequest::Kind::confirmationDialog: {
            QPointer<QDialog>& a = alerts_[key];
            if (!wanted) {
                if (a) {
                    a->disconnect();
                    a->close();
                    a->deleteLater();
                }
                a.clear();
                break;
            }
            seen[key] = true;
            if (a) break;
            const Binding<bool> presented = *request.isPresented;
            const std::vector<AlertButton> buttons = request.buttons;
            // The chosen button's action runs after the binding clears, as the alert is gone by then.
            auto chosen = [presented, buttons](int i) {
                presented.set(false);
                if (i >= 0 && i < int(buttons.size()) && buttons[std::size_t(i)].action) buttons[std::size_t(i)].action();
            };
            QDialog* dialog = nullptr;
            if (request.textField) {
                dialog = textFieldAlert(parent, request, chosen);
            } else {
                auto* box = new QMessageBox(parent);
                // Named as the window list and assistive technology show it, rather than by the program.
                box->setWindowTitle(request.title);
                box->setIcon(request.kind == PresentationRequest::Kind::alert ? QMessageBox::Warning : QMessageBox::Question);
                box->setText(request.title);
                box->setInformativeText(request.message);
                std::vector<AlertButton> shown = buttons;
                bool hasCancel = false;
                for (const AlertButton& b : shown) hasCancel = hasCancel || b.role == ButtonRole::cancel;
                // A confirmation always offers a way out; an alert with no buttons gets an OK.
                if (request.kind == PresentationRequest::Kind::confirmationDialog && !hasCancel) shown.push_back({QObject::tr("Cancel"), ButtonRole::cancel, nullptr});
                if (shown.empty()) shown.push_back({QObject::tr("OK"), ButtonRole::none, nullptr});
                bool destructive = false;
                for (const AlertButton& b : shown) destructive = destructive || b.role == ButtonRole::destructive;
                for (std::size_t i = 0; i < shown.size(); ++i) {
                    QPushButton* b = box->addButton(shown[i].title, roleOf(shown[i].role));
                    if (shown[i].role == ButtonRole::cancel) box->setEscapeButton(b);
                    // Return must never destroy: beside a destructive button, it cancels.
                    if (shown[i].role == ButtonRole::cancel && destructive) box->setDefaultButton(b);
                    const std::function<void()> action = shown[i].action;
                    QObject::connect(b, &QPushButton::clicked, box, [presented, action] {
                        presented.set(false);
                        if (action) action();
                    });
                }
                dialog = box;
            }
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            keepFocusOnWindowModals();
            dialog->setWindowModality(Qt::WindowModal);
            // Closed some other way (the window's close button): the binding still clears.
            QObject::connect(dialog, &QDialog::rejected, dialog, [presented] {
                if (presented.get()) presented.set(false);
            });
            a = dialog;
            dialog->open();
            break;
        }
        default: break;
        }
    }
    // Presentations whose view left the tree close with it.
    for (auto& [k, s] : sheets_) {
        if (!seen.contains(k) && s) s->closeQuietly();
    }
    for (auto& [k, p] : popovers_) {
        if (!seen.contains(k) && p) p->closeQuietly();
    }
    for (auto& [k, a] : alerts_) {
        if (!seen.contains(k) && a) {
            a->disconnect();
            a->close();
        }
    }
    std::erase_if(sheets_, [&](const auto& e) { return !seen.contains(e.first); });
    std::erase_if(popovers_, [&](const auto& e) { return !seen.contains(e.first); });
    std::erase_if(alerts_, [&](const auto& e) { return !seen.contains(e.first); });
}

}  // namespace views

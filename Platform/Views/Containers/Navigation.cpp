// Lists, split views, tabs, forms, group boxes, ViewThatFits and materials.

#include "Containers.h"

#include "Color.h"
#include "Controls/ControlElement.h"
#include "ImageView.h"
#include "Input/Interactive.h"
#include "Shape.h"
#include "ShapeStyle.h"
#include "State/ViewGraph.h"
#include "TextView.h"

#include <QPainter>
#include <QStyleOptionTab>

#include <cmath>

namespace views {

using namespace detail;

namespace {

// Interpolates the four channels separately, alpha included and without premultiplying. t is not
// clamped; at 0.12 a channel going from 1 to 0 ends at 0.88.
QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// --- List --------------------------------------------------------------------------------------

class ListElement final : public ControlElement {
public:
    // The selection is read from the binding once, here. Drawing, keys and accessibility use that
    // copy, so a new choice shows in a list element built after it. tags and rows must match index
    // for index, as List builds them.
    ListElement(const Environment& env, Binding<QString> selection, std::vector<QString> tags, std::vector<ElementPtr> rows)
        : ControlElement(env), selection_(std::move(selection)), tags_(std::move(tags)), rows_(std::move(rows)), selected_(selection_.get())
    {
    }
    AccessibilityRole role() const override { return AccessibilityRole::list; }
    QString accessibleName() const override { return {}; }
    QString accessibleValue() const override { return selected_; }
    // With no row selected, index() is -1 and either arrow picks the first row. At the ends the
    // index stays on the last or first row, and select still returns true. An empty list gives an
    // index select refuses, so the result is false.
    bool keyPressed(const KeyPress& k) override
    {
        const int at = index();
        if (k.key == Qt::Key_Down) return select(std::min(int(tags_.size()) - 1, at + 1));
        if (k.key == Qt::Key_Up) return select(std::max(0, at < 0 ? 0 : at - 1));
        return false;
    }
    // Reports one list node with a child for each row. A row's name is made from the labels its
    // content reports, joined by commas; those inner nodes themselves are dropped, so the row
    // reads as one item.
    void collectAccessibility(std::vector<AccessibilityNode>& out) override
    {
        AccessibilityNode list;
        list.role = AccessibilityRole::list;
        list.frame = frame_;
        list.identity = key_;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            AccessibilityNode row;
            row.role = AccessibilityRole::listItem;
            row.frame = rows_[i]->frame();
            // Counts from 1, the same number List opens the row's identity scope with.
            row.identity = mixKey(key_, i + 1);
            row.checked = tags_[i] == selected_;
            std::vector<AccessibilityNode> inner;
            rows_[i]->collectAccessibility(inner);
            QStringList names;
            for (const auto& n : inner) names << n.label;
            row.label = names.join(QStringLiteral(", "));
            list.children.push_back(std::move(row));
        }
        out.push_back(std::move(list));
    }
    void draw(DrawContext& ctx) override
    {
        QPainter& p = *ctx.painter;
        const int at = index();
        if (at >= 0) {
            // List picks the selected label's colour by the same focus state: the highlighted text
            // colour goes with this highlight, ordinary text with the grey.
            QColor fill = state().focused ? palette_.color(QPalette::Highlight) : mix(palette_.color(QPalette::Window), palette_.color(QPalette::WindowText), 0.12);
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            // The highlight is painted before the rows so that the labels lie on top of it. It
            // stops 6 points short of each side, while labels start 14 points in.
            p.drawRoundedRect(rowRect(at).adjusted(6, 0, -6, 0), 5, 5);
            p.restore();
        }
        for (auto& r : rows_) r->draw(ctx);
    }
    bool hitTest(QPointF p, HitInfo& hit) const override { return ControlElement::hitTest(p, hit); }
    void forEachChild(const std::function<void(Element&)>& f) override
    {
        for (auto& r : rows_) f(*r);
    }
    // The rows' tags, so the host can show the selected label in the focused colour.
    int index() const
    {
        for (std::size_t i = 0; i < tags_.size(); ++i) {
            if (tags_[i] == selected_) return int(i);
        }
        // The selection names no row: draw then paints no highlight.
        return -1;
    }

protected:
    // The width is the widest label plus the 14 points placeChildren leaves on each side, unless a
    // finite width is offered, which is taken as it is. The height never falls below the rows:
    // three rows of 28 and two insets of 8 make 100, so an offer of 60 still gives 100, while 300
    // gives 300.
    QSizeF measure(const ProposedSize& p) override
    {
        double w = 0;
        for (auto& r : rows_) w = std::max(w, r->sizeThatFits({}).width() + 28);
        if (p.width && std::isfinite(*p.width)) w = *p.width;
        const double h = rows_.size() * rowHeight() + 2 * inset;
        return {w, p.height && std::isfinite(*p.height) ? std::max(*p.height, h) : h};
    }
    void placeChildren(const ProposedSize&) override
    {
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            const QRectF r = rowRect(int(i)).adjusted(14, 0, -14, 0);
            const QSizeF s = rows_[i]->sizeThatFits({r.width(), r.height()});
            // Labels sit at the leading edge, centred in height: one 16 high in a 28-point row
            // gets 6 points above it. A label wider than the row is placed at the row's width.
            rows_[i]->place(QRectF(r.left(), r.center().y() - s.height() / 2, std::min(s.width(), r.width()), s.height()), {r.width(), r.height()});
        }
    }
    // A part is a row number, which comes back in clicked. The whole width of a row counts, beyond
    // the edges of the drawn highlight; the insets and any space below the rows give -1, which
    // select refuses.
    int partAt(QPointF at) const override
    {
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (rowRect(int(i)).contains(at)) return int(i);
        }
        return -1;
    }
    void clicked(int part, const PointerEvent&) override { select(part); }

private:
    static constexpr double inset = 8;
    double rowHeight() const { return size_ == ControlSize::large ? 32 : 28; }
    // The one source of row positions for drawing, placing and hit testing, so the three agree.
    // Row 2 at 28 points starts 8 + 56 = 64 below the top.
    QRectF rowRect(int i) const { return {frame_.left(), frame_.top() + inset + i * rowHeight(), frame_.width(), rowHeight()}; }
    // Returns whether the row could be chosen, not whether the selection changed: choosing the
    // selected row again returns true but leaves the binding unwritten.
    bool select(int i)
    {
        if (!enabled_ || i < 0 || i >= int(tags_.size())) return false;
        if (tags_[std::size_t(i)] != selected_) selection_.set(tags_[std::size_t(i)]);
        return true;
    }

    Binding<QString> selection_;
    std::vector<QString> tags_;
    std::vector<ElementPtr> rows_;
    QString selected_;
};

// --- Split view --------------------------------------------------------------------------------

struct SplitState {
    // Empty until the divider is first dragged; the ideal width applies until then.
    std::optional<double> width;
    bool dragging = false;
    // How far from the divider the pointer was when pressed, subtracted during the drag so that
    // the divider does not jump to the pointer.
    double grab = 0;
    // The divider is dragged far enough towards the edge that letting go hides the sidebar.
    bool closing = false;
    bool operator==(const SplitState&) const = default;
};

// A sidebar and a detail column with a draggable divider between them. The width and the drag live
// in a state box, so they outlast this element when a view graph keeps the box under its key; the
// visibility belongs to the caller's binding. A drag changes the box alone, and the binding is
// written when a closing drag ends.
class SplitElement final : public Element, public Interactive {
public:
    SplitElement(const Environment& env, Binding<SplitVisibility> visibility, SidebarWidth limits, ElementPtr sidebar, ElementPtr detail)
        : key_(currentIdentity()), visibility_(std::move(visibility)), limits_(limits), sidebar_(std::move(sidebar)), detail_(std::move(detail)),
          divider_(controlPalette(env[colorScheme]).color(QPalette::Mid)), sidebarFill_(materialColor(Material::sidebar, env[colorScheme]))
    {
        // Without a view graph the box belongs to this element, and its width is lost with it.
        if (ViewGraph* g = currentGraph()) box_ = g->stateFor<SplitState>(key_, [] { return SplitState{}; });
        else box_ = std::make_shared<StateBox<SplitState>>();
        // While a drag folds the sidebar away the binding still says it is shown. Hiding it
        // through the box lets the same drag bring it back before the caller hears of it.
        shows_ = visibility_.get() == SplitVisibility::all && !box_->value.closing;
    }
    std::size_t interactionKey() const override { return key_; }
    QRectF interactionFrame() const override { return frame_; }
    bool acceptsPress(const PointerEvent& e) const override { return shows_ && handle().contains(e.location); }
    // The desktop's key for the sidebar, wherever the focus is in the window.
    std::optional<KeyboardShortcut> shortcut() const override { return toggleShortcut(); }
    // Flips the binding and leaves the state box alone, so a dragged width is still there when the
    // sidebar returns.
    bool activate(QWidget*) override
    {
        visibility_.set(visibility_.get() == SplitVisibility::all ? SplitVisibility::detailOnly : SplitVisibility::all);
        return true;
    }
    // It is under the pointer only on its handle (see hitTest).
    std::optional<Qt::CursorShape> cursor() const override { return Qt::SplitHCursor; }
    bool wantsHover() const override { return true; }
    void pointerPressed(const PointerEvent& e) override
    {
        StateRef<SplitState>(box_).update([&](SplitState& s) {
            s.dragging = true;
            // With the divider at 200, a press at 203 stores 3; a later pointer at 253 then asks
            // for a width of 250.
            s.grab = e.location.x() - (frame_.left() + sidebarWidth());
        });
    }
    void pointerDragged(const PointerEvent& e) override
    {
        const double wanted = e.location.x() - frame_.left() - box_->value.grab;
        // The sidebar also stops 100 points short of the trailing edge: in a frame 450 wide with a
        // maximum of 400, the most a drag can store is 350.
        const double w = std::clamp(wanted, limits_.minimum, std::min(limits_.maximum, frame_.width() - 100));
        // Past half the narrowest width the sidebar folds away, and comes back if the drag returns.
        const bool closing = wanted < limits_.minimum / 2;
        StateRef<SplitState>(box_).update([&](SplitState& s) {
            // With a minimum of 150, asking for 80 holds the width at 150, and asking for 74 marks
            // the sidebar as closing. The width is not touched while closing, so the last one
            // stored is what a later reopening uses.
            if (!closing) s.width = w;
            s.closing = closing;
        });
    }
    void pointerReleased(const PointerEvent&, bool) override { endDrag(); }
    void pointerCancelled() override { endDrag(); }

    void draw(DrawContext& ctx) override
    {
        if (shows_) {
            const double w = sidebarWidth();
            ctx.painter->fillRect(QRectF(frame_.left(), frame_.top(), w, frame_.height()), sidebarFill_);
            sidebar_->draw(ctx);
            // The line is one device pixel, 0.5 points at a scale of 2, although placeChildren
            // leaves a whole point between the columns.
            const double px = 1 / deviceScale(*ctx.painter);
            ctx.painter->fillRect(QRectF(frame_.left() + w, frame_.top(), px, frame_.height()), divider_);
        }
        detail_->draw(ctx);
    }
    bool hitTest(QPointF p, HitInfo& hit) const override
    {
        if (!frame_.contains(p)) return false;
        // The handle is tested before the columns because it overlaps both; otherwise the content
        // under its edges would take the press.
        if (grabbed() && handle().contains(p)) {
            hit.chain.push_back(const_cast<SplitElement*>(this));
            return true;
        }
        if (shows_ && sidebar_->hitTest(p, hit)) return true;
        return detail_->hitTest(p, hit);
    }
    void forEachChild(const std::function<void(Element&)>& f) override
    {
        // A hidden sidebar is left out here as it is in drawing and hit testing, so nothing
        // walking the children reaches an element that was not placed.
        if (shows_) f(*sidebar_);
        f(*detail_);
    }

protected:
    // Takes any finite size offered. With no width offered it asks for the ideal sidebar width,
    // not the dragged one, plus the detail's own: 200 and 500 give 700. The height without an
    // offer is the detail's alone.
    QSizeF measure(const ProposedSize& p) override
    {
        const double w = p.width && std::isfinite(*p.width) ? *p.width : (shows_ ? limits_.ideal : 0) + detail_->sizeThatFits({}).width();
        const double h = p.height && std::isfinite(*p.height) ? *p.height : detail_->sizeThatFits({}).height();
        return {w, h};
    }
    void placeChildren(const ProposedSize&) override
    {
        const double w = shows_ ? sidebarWidth() : 0;
        if (shows_) sidebar_->place(QRectF(frame_.left(), frame_.top(), w, frame_.height()), {w, frame_.height()});
        // The detail starts one point after the sidebar to leave room for the divider: in 800
        // points with a sidebar of 200 it starts at 201 and has 599.
        const QRectF d(frame_.left() + (shows_ ? w + 1 : 0), frame_.top(), frame_.width() - (shows_ ? w + 1 : 0), frame_.height());
        const QSizeF s = detail_->sizeThatFits({d.width(), d.height()});
        // The detail gets at least the width of its column; one that measures wider keeps its own
        // width and runs past the trailing edge. Its height is the column's in both cases.
        detail_->place(QRectF(d.topLeft(), QSizeF(std::min(s.width(), d.width()) < d.width() ? d.width() : s.width(), d.height())), {d.width(), d.height()});
    }

private:
    static KeyboardShortcut toggleShortcut() { return KeyboardShortcut::command(Qt::Key_S, Qt::AltModifier); }
    // The stored width is clamped again on each read, since the limits come with each new element:
    // 380 stored under a maximum of 400 reads as 300 once the maximum is 300.
    double sidebarWidth() const { return std::clamp(box_->value.width.value_or(limits_.ideal), limits_.minimum, limits_.maximum); }
    // Seven points wide for an easier grip: a divider at 200 is caught from 197 to 204, three
    // points into either column around its one-point gap. With the sidebar hidden the handle lies
    // around the leading edge.
    QRectF handle() const { return {frame_.left() + (shows_ ? sidebarWidth() : 0) - 3, frame_.top(), 7, frame_.height()}; }
    // While the divider is dragged closed its handle stays under the pointer, so the drag goes on.
    bool grabbed() const { return shows_ || box_->value.closing; }
    // Serves release and cancellation alike. closing is copied first because the update clears it,
    // and it has to be cleared, or the sidebar would stay folded even after the binding shows it
    // again.
    void endDrag()
    {
        const bool close = box_->value.closing;
        StateRef<SplitState>(box_).update([](SplitState& s) {
            s.dragging = false;
            s.closing = false;
        });
        if (close) visibility_.set(SplitVisibility::detailOnly);
    }

    std::size_t key_;
    Binding<SplitVisibility> visibility_;
    bool shows_ = true;
    SidebarWidth limits_;
    ElementPtr sidebar_, detail_;
    QColor divider_, sidebarFill_;
    std::shared_ptr<StateBox<SplitState>> box_;
};

// --- Tabs --------------------------------------------------------------------------------------

class TabBarElement final : public ControlElement {
public:
    // As in ListElement, the selection is copied once from the binding. It arrives unclamped, so
    // it may lie outside the titles, and accessibleValue checks the range before indexing.
    TabBarElement(const Environment& env, QStringList titles, Binding<int> selection)
        : ControlElement(env), titles_(std::move(titles)), selection_(std::move(selection)), selected_(selection_.get())
    {
    }
    AccessibilityRole role() const override { return AccessibilityRole::group; }
    QString accessibleName() const override { return {}; }
    QString accessibleValue() const override { return selected_ >= 0 && selected_ < titles_.size() ? titles_[selected_] : QString(); }
    // The tabs go straight into the list with no node around them.
    void collectAccessibility(std::vector<AccessibilityNode>& out) override
    {
        for (int i = 0; i < titles_.size(); ++i) {
            AccessibilityNode tab;
            tab.role = AccessibilityRole::pageTab;
            tab.label = titles_[i];
            tab.frame = tabRect(i);
            tab.identity = mixKey(key_, std::size_t(i) + 1);
            tab.checked = i == selected_;
            // The action captures a copy of the binding rather than this element, so it still
            // works if it is run after the element is gone.
            auto binding = selection_;
            tab.actions.push_back({QStringLiteral("Press"), [binding, i] { binding.set(i); }, std::nullopt});
            out.push_back(std::move(tab));
        }
    }
    // Unlike the list's arrows, these are not held at the ends: Left on the first tab asks for -1,
    // which select refuses, and the result is false.
    bool keyPressed(const KeyPress& k) override
    {
        if (k.key == Qt::Key_Left) return select(selected_ - 1);
        if (k.key == Qt::Key_Right) return select(selected_ + 1);
        return false;
    }
    void draw(DrawContext& ctx) override
    {
        QPainter& p = *ctx.painter;
        p.save();
        p.setFont(font_);
        for (int i = 0; i < titles_.size(); ++i) {
            QStyleOptionTab o;
            initOption(o, tabRect(i));
            o.text = styleTitle(titles_[i]);
            o.shape = QTabBar::RoundedNorth;
            o.position = titles_.size() == 1 ? QStyleOptionTab::OnlyOneTab : i == 0 ? QStyleOptionTab::Beginning : i == titles_.size() - 1 ? QStyleOptionTab::End : QStyleOptionTab::Middle;
            o.selectedPosition = QStyleOptionTab::NotAdjacent;
            if (i == selected_) o.state |= QStyle::State_Selected;
            // Focus and pressing belong to the bar as a whole, so their flags are taken off the
            // other tabs: the focus mark stays on the selected tab and the sunken look on the one
            // being pressed.
            if (!(state().focused && i == selected_)) o.state &= ~QStyle::State_HasFocus;
            if (!(state().pressed && state().part == i)) o.state &= ~QStyle::State_Sunken;
            style()->drawControl(QStyle::CE_TabBarTab, &o, &p, nullptr);
        }
        p.restore();
    }

protected:
    QSizeF measure(const ProposedSize& p) override
    {
        const double w = p.width && std::isfinite(*p.width) ? *p.width : totalWidth();
        return {w, tabHeight()};
    }
    int partAt(QPointF at) const override
    {
        for (int i = 0; i < titles_.size(); ++i) {
            if (tabRect(i).contains(at)) return i;
        }
        return -1;
    }
    void clicked(int part, const PointerEvent&) override { select(part); }

private:
    bool select(int i)
    {
        if (!enabled_ || i < 0 || i >= titles_.size()) return false;
        if (i != selected_) selection_.set(i);
        return true;
    }
    // The title with 24 points of extra width and 10 of extra height is the content size given to
    // the style, which returns the size of the whole tab.
    QSize tabSize(int i) const
    {
        QStyleOptionTab o;
        initOption(o, {});
        o.text = styleTitle(titles_[i]);
        o.shape = QTabBar::RoundedNorth;
        const QFontMetrics fm(font_);
        return style()->sizeFromContents(QStyle::CT_TabBarTab, &o, QSize(fm.horizontalAdvance(titles_[i]) + 24, fm.height() + 10), nullptr);
    }
    // The tallest tab sets the height for the whole row; without titles it is 0.
    double tabHeight() const
    {
        double h = 0;
        for (int i = 0; i < titles_.size(); ++i) h = std::max<double>(h, tabSize(i).height());
        return h;
    }
    double totalWidth() const
    {
        double w = 0;
        for (int i = 0; i < titles_.size(); ++i) w += tabSize(i).width();
        return w;
    }
    // Tabs are centred as a group in the frame. In a frame 400 wide starting at 0, three tabs of
    // 80 take 240, so the first starts at 80 and the second at 160. Drawing, hit testing and
    // accessibility share this. Each call measures the titles again, so nothing needs updating
    // when the frame moves.
    QRectF tabRect(int i) const
    {
        double x = frame_.center().x() - totalWidth() / 2;
        for (int j = 0; j < i; ++j) x += tabSize(j).width();
        return {x, frame_.top(), double(tabSize(i).width()), tabHeight()};
    }

    QStringList titles_;
    Binding<int> selection_;
    int selected_;
};

// --- ViewThatFits --------------------------------------------------------------------------------

class FitsElement final : public Element {
public:
    // Holds all the options resolved but treats one as present: drawing, hit testing and walking
    // the children reach just the option chosen by the last placement.
    explicit FitsElement(std::vector<ElementPtr> options) : options_(std::move(options)) {}
    void draw(DrawContext& ctx) override
    {
        if (Element* e = chosen()) e->draw(ctx);
    }
    bool hitTest(QPointF p, HitInfo& hit) const override { return chosen_ >= 0 && options_[std::size_t(chosen_)]->hitTest(p, hit); }
    void forEachChild(const std::function<void(Element&)>& f) override
    {
        if (Element* e = chosen()) f(*e);
    }

protected:
    QSizeF measure(const ProposedSize& p) override
    {
        // The choice is made afresh for the proposal and not stored, because measuring may try
        // several proposals; placeChildren fixes it. For an empty list pick gives -1, which is why
        // the next line checks before indexing.
        const int i = pick(p);
        return options_.empty() ? QSizeF() : options_[std::size_t(i)]->sizeThatFits(p);
    }
    void placeChildren(const ProposedSize& p) override
    {
        chosen_ = options_.empty() ? -1 : pick(p);
        if (Element* e = chosen()) e->place(frame_, p);
    }

private:
    Element* chosen() const { return chosen_ >= 0 ? options_[std::size_t(chosen_)].get() : nullptr; }
    // Compares each option's size without any proposal to the space offered; a dimension that is
    // not offered counts as fitting. With options 300 and 200 wide, an offer of 250 picks the
    // second, and so does 150, because the last is the fallback.
    int pick(const ProposedSize& p) const
    {
        for (std::size_t i = 0; i < options_.size(); ++i) {
            const QSizeF ideal = options_[i]->sizeThatFits({});
            // The 0.01 allows for rounding, so a view exactly as wide as the space is not
            // rejected.
            const bool w = !p.width || ideal.width() <= *p.width + 0.01;
            const bool h = !p.height || ideal.height() <= *p.height + 0.01;
            if (w && h) return int(i);
        }
        return int(options_.size()) - 1;
    }
    std::vector<ElementPtr> options_;
    // -1 until the element is placed, and after that when there are no options.
    int chosen_ = -1;
};

View secondaryCaption(const QString& text)
{
    return Text(text).font(Font::system(11)).foregroundStyle(ShapeStyle(Color::secondary())).multilineTextAlignment(TextAlignment::leading).fixedSize(false, true);
}

}  // namespace

// --- Public makers -------------------------------------------------------------------------------

View Label(const QString& title, const QString& systemImage)
{
    return HStack(VerticalAlignment::center(), 6, {View(Image::systemName(systemImage)).frame(16, 16), Text(title)});
}

View List(const Binding<QString>& selection, std::vector<ListRow> rows)
{
    // The rows are resolved here, before the list element exists, so what their labels depend on
    // has to be found first: the selection, the palette and the focus.
    return controlView([selection, rows](const Environment& env) -> std::unique_ptr<ControlElement> {
        std::vector<QString> tags;
        std::vector<ElementPtr> elements;
        const QString selected = selection.get();
        const QPalette palette = controlPalette(env[colorScheme]);
        // The selected label reads on the accent only while the list has focus; otherwise the
        // selection is a grey the ordinary text reads on.
        bool focused = false;
        // Looks up the control state under the current identity, and creates it on the first
        // build. Without a view graph the list counts as unfocused.
        if (ViewGraph* g = currentGraph()) focused = g->stateFor<ControlState>(currentIdentity(), [] { return ControlState{}; })->value.focused;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            tags.push_back(rows[i].tag);
            // Gives each row an identity of its own while its label is resolved, so state inside
            // the labels is kept apart. It follows the row's position, not its tag.
            SubIdentityScope row(i + 1);
            View label = rows[i].label;
            // The selected row's label reads on the selection's fill.
            if (focused && rows[i].tag == selected) label = label.foregroundColor(Color::fromQColor(palette.color(QPalette::HighlightedText)));
            elements.push_back(resolveView(label, env));
        }
        return std::make_unique<ListElement>(env, selection, std::move(tags), std::move(elements));
    });
}

View NavigationSplitView(const Binding<SplitVisibility>& visibility, SidebarWidth width, const View& sidebar, const View& detail)
{
    return leaf([=](const Environment& env) -> ElementPtr {
        ElementPtr s = resolveView(sidebar, env);
        ElementPtr d = resolveView(detail, env);
        auto e = std::make_unique<SplitElement>(env, visibility, width, std::move(s), std::move(d));
        // Read before the element is moved from on the next line; by then e no longer holds it.
        const std::size_t key = e->interactionKey();
        return makeComponentElement(std::move(e), key);
    });
}

namespace {
// Joins the tab bar to the chosen tab's content. Both use one binding, the caller's or one to this
// view's own state, so a choice made in the bar is the one read here for the content.
struct TabViewBody {
    std::vector<Tab> tabs;
    std::optional<Binding<int>> selection;
    struct State {
        int selected = 0;
    };
    View body(const StateRef<State>& state, const Environment&) const
    {
        const Binding<int> chosen = selection ? *selection : state.binding(&State::selected);
        QStringList titles;
        for (const Tab& t : tabs) titles << t.title;
        // Keeps a stale or wrong selection inside the tabs: with three tabs, 7 shows the last one.
        // With none the range is 0 to 0, and the content is empty.
        const int at = std::clamp(chosen.get(), 0, std::max(0, int(tabs.size()) - 1));
        View bar = controlView([titles, chosen](const Environment& env) { return std::make_unique<TabBarElement>(env, titles, chosen); });
        // The tab's index becomes the content's id, so two tabs with the same kind of content do
        // not share state such as a scroll offset.
        View content = tabs.empty() ? EmptyView() : tabs[std::size_t(at)].content.id(qint64(at));
        return VStack(0, {bar, Divider(), content.frame(FlexFrame().maxWidth(INFINITY).maxHeight(INFINITY).alignment(Alignment::top()))});
    }
};
}  // namespace

View TabView(std::vector<Tab> tabs, std::optional<Binding<int>> selection) { return View(TabViewBody{std::move(tabs), std::move(selection)}); }

View Form(std::vector<Section> sections)
{
    return EnvironmentReader([sections](const Environment& env) -> View {
        const ColorScheme scheme = env[colorScheme];
        // Translucent white in both schemes, so the background shows through: about 5% in the dark
        // scheme and 70% in the light one.
        const QColor box = scheme == ColorScheme::dark ? QColor(255, 255, 255, 13) : QColor(255, 255, 255, 178);
        const QColor edge = scheme == ColorScheme::dark ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 22);
        std::vector<View> parts;
        for (const Section& s : sections) {
            std::vector<View> section;
            // A header view wins over the header text but gets the same font and padding, so both
            // kinds line up. A section with neither adds nothing here, and so takes no gap in the
            // stack.
            if (s.headerView) section.push_back(s.headerView->font(Font::system(13, FontWeight::semibold)).padding(Edges::leading, 10));
            else if (!s.header.isEmpty()) section.push_back(Text(s.header).font(Font::system(13, FontWeight::semibold)).padding(Edges::leading, 10));
            std::vector<View> rows;
            for (std::size_t i = 0; i < s.rows.size(); ++i) {
                // Dividers go between rows, not around them: three rows get two.
                if (i > 0) rows.push_back(Divider().padding(Edges::horizontal, 10));
                rows.push_back(s.rows[i].frame(FlexFrame().maxWidth(INFINITY).alignment(Alignment::leading())).padding(EdgeInsets{7, 10, 7, 10}));
            }
            // A section without rows gets no empty box, though its header and footer still show.
            if (!rows.empty()) {
                // formRowKey is set on the stack of rows alone, so the section's header and footer
                // are outside it.
                section.push_back(VStack(0, rows)
                                      .environment(formRowKey, true)
                                      .background(RoundedRectangle(6, RoundedCornerStyle::continuous).fill(Color::fromQColor(box)))
                                      .overlay(RoundedRectangle(6, RoundedCornerStyle::continuous).strokeBorder(Color::fromQColor(edge), 1)));
            }
            if (s.footerView) section.push_back(s.footerView->padding(Edges::horizontal, 10));
            else if (!s.footer.isEmpty()) section.push_back(secondaryCaption(s.footer).padding(Edges::horizontal, 10));
            parts.push_back(VStack(HorizontalAlignment::leading(), 6, section));
        }
        return ScrollView(VStack(HorizontalAlignment::leading(), 18, parts).padding(20));
    });
}

View GroupBox(const QString& label, const View& content)
{
    return EnvironmentReader([label, content](const Environment& env) -> View {
        const bool dark = env[colorScheme] == ColorScheme::dark;
        // In the light scheme the box is a faint black, about 4%, where Form uses a strong white:
        // it darkens what lies behind it instead of lightening it.
        const Color fill = Color::fromQColor(dark ? QColor(255, 255, 255, 13) : QColor(0, 0, 0, 10));
        const Color edge = Color::fromQColor(dark ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 22));
        std::vector<View> parts;
        if (!label.isEmpty()) parts.push_back(Text(label).font(Font::system(13, FontWeight::semibold)));
        // The content is stretched to the full width before the padding and background, so the box
        // spans the space offered even around narrow content.
        parts.push_back(content.frame(FlexFrame().maxWidth(INFINITY).alignment(Alignment::leading()))
                            .padding(10)
                            .background(RoundedRectangle(6, RoundedCornerStyle::continuous).fill(fill))
                            .overlay(RoundedRectangle(6, RoundedCornerStyle::continuous).strokeBorder(edge, 1)));
        return VStack(HorizontalAlignment::leading(), 6, parts);
    });
}

View ViewThatFits(std::vector<View> views)
{
    return leaf([views](const Environment& env) -> ElementPtr {
        std::vector<ElementPtr> options;
        // All the options are resolved, since FitsElement needs to measure them before it can
        // choose.
        for (const View& v : views) options.push_back(resolveView(v, env));
        return std::make_unique<FitsElement>(std::move(options));
    });
}

QColor materialColor(Material material, ColorScheme scheme)
{
    const bool dark = scheme == ColorScheme::dark;
    // Matches regular, and stands for a value outside the enumeration.
    double alpha = 0.65;
    switch (material) {
    case Material::ultraThin: alpha = 0.35; break;
    case Material::thin: alpha = 0.5; break;
    case Material::regular: alpha = 0.65; break;
    case Material::thick: alpha = 0.8; break;
    case Material::ultraThick: alpha = 0.9; break;
    case Material::bar: alpha = 0.85; break;
    case Material::sidebar: alpha = 0.55; break;
    }
    QColor base = dark ? QColor(0x28, 0x28, 0x2a) : QColor(0xf5, 0xf5, 0xf7);
    if (material == Material::sidebar) base = dark ? QColor(0x32, 0x32, 0x35) : QColor(0xe8, 0xe8, 0xea);
    // Set last, because the sidebar case above replaces the whole base colour and would drop an
    // alpha set earlier.
    base.setAlphaF(float(alpha));
    return base;
}

View MaterialFill(Material material)
{
    // The scheme is read when the environment is known, so one fill works in both schemes.
    return EnvironmentReader([material](const Environment& env) -> View { return Rectangle().fill(Color::fromQColor(materialColor(material, env[colorScheme]))); });
}

}  // namespace views

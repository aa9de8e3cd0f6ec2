#pragma once
// A view: an immutable, cheaply copied description of something drawn. Views compose through
// containers and modifiers, each returning a new view; layout and drawing happen only when a
// view is rendered (see Render.h).

#include "Animation.h"
#include "Environment.h"
#include "Geometry.h"
#include "Text/Font.h"
#include "Text/TextLayout.h"
#include "State/ErasedValue.h"
#include "Controls/ControlStyles.h"

#include <Imaging.h>

#include <QJsonObject>
#include <QString>
#include <QTransform>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace views {

class Shape;
class View;
struct ClockHandRotation;
class AnyTransition;
class Color;
class ShapeStyle;
struct LinearGradient;
struct RadialGradient;
struct EllipticalGradient;
struct AngularGradient;
struct FillStyle;

namespace detail {
class Element;
template <typename V>
View makeStatefulView(V v);
}

template <typename S>
class StateRef;
template <typename T>
class Binding;
struct DragGesture;
struct MagnifyGesture;
struct KeyPress;
struct DropPayload;
struct MenuItem;
struct AlertButton;
struct AlertTextField;
struct ToolbarItem;
enum class PopoverEdge;
enum class AccessibilityTraits : unsigned { none = 0, isButton = 1, isSelected = 2, isHeader = 4, isImage = 8, isStaticText = 16 };
constexpr AccessibilityTraits operator|(AccessibilityTraits a, AccessibilityTraits b) { return AccessibilityTraits(unsigned(a) | unsigned(b)); }
constexpr bool operator&(AccessibilityTraits a, AccessibilityTraits b) { return (unsigned(a) & unsigned(b)) != 0; }
enum class MoveCommandDirection { up, down, left, right };
class AsyncTask;
class TaskContextBase;

using BlendMode = imaging::BlendMode;

// Every node of a view description turns into a laid-out element for one environment.
class ViewNode {
public:
    virtual ~ViewNode() = default;
    virtual std::unique_ptr<detail::Element> resolve(const Environment& env) const = 0;
};

// A view written as a value type with a body built from the environment:
//     struct Badge { QString text; View body(const Environment& env) const; };
template <typename V>
concept EnvironmentBodyView = requires(const V& v, const Environment& env) {
    { v.body(env) } -> std::convertible_to<View>;
};
template <typename V>
concept PlainBodyView = requires(const V& v) {
    { v.body() } -> std::convertible_to<View>;
};
// A view with state kept at its place in the tree (see State/ViewGraph.h):
//     struct Counter { struct State { int count = 0; }; View body(const StateRef<State>&, const Environment&) const; };
template <typename V>
concept StatefulBodyView = requires(const V& v, const StateRef<typename V::State>& s, const Environment& env) {
    { v.body(s, env) } -> std::convertible_to<View>;
};

// The width, height and alignment guides of a laid-out view, for alignmentGuide closures.
class ViewDimensions {
public:
    ViewDimensions(QSizeF size, std::function<double(Axis, AlignmentKey)> guide)
        : size_(size), guide_(std::move(guide))
    {
    }
    double width() const { return size_.width(); }
    double height() const { return size_.height(); }
    double operator[](HorizontalAlignment g) const { return guide_(Axis::horizontal, g.key); }
    double operator[](VerticalAlignment g) const { return guide_(Axis::vertical, g.key); }

private:
    QSizeF size_;
    std::function<double(Axis, AlignmentKey)> guide_;
};

// A flexible frame; missing limits leave the child's size alone on that side. Built by chaining:
//     FlexFrame().maxWidth(infinity).alignment(Alignment::leading())
struct FlexFrame {
    std::optional<double> minW, idealW, maxW, minH, idealH, maxH;
    Alignment align = Alignment::center();

    FlexFrame minWidth(double v) const { return with(&FlexFrame::minW, v); }
    FlexFrame idealWidth(double v) const { return with(&FlexFrame::idealW, v); }
    FlexFrame maxWidth(double v) const { return with(&FlexFrame::maxW, v); }
    FlexFrame minHeight(double v) const { return with(&FlexFrame::minH, v); }
    FlexFrame idealHeight(double v) const { return with(&FlexFrame::idealH, v); }
    FlexFrame maxHeight(double v) const { return with(&FlexFrame::maxH, v); }
    FlexFrame alignment(Alignment a) const
    {
        FlexFrame f = *this;
        f.align = a;
        return f;
    }

private:
    FlexFrame with(std::optional<double> FlexFrame::*field, double v) const
    {
        FlexFrame f = *this;
        f.*field = v;
        return f;
    }
};

enum class TextCase { uppercase, lowercase };

enum class AccessibilityChildBehavior { ignore, contain, combine };

// What a button does when clicked: run a closure, or hand an intent to the host.
struct IntentDescriptor {
    QString type;            // the intent's name, for example "PlayPauseIntent"
    QJsonObject parameters;  // its parameters by name
    bool operator==(const IntentDescriptor&) const = default;
};

class View {
public:
    // Nothing: takes no space and no spacing in stacks.
    View();
    explicit View(std::shared_ptr<const ViewNode> node);
    // Gradients and other shape styles fill the frame they are offered (colours and shapes are
    // views themselves).
    View(const LinearGradient& g);
    View(const RadialGradient& g);
    View(const EllipticalGradient& g);
    View(const AngularGradient& g);
    View(const ShapeStyle& style);

    template <EnvironmentBodyView V>
    View(V v);
    template <PlainBodyView V>
        requires(!EnvironmentBodyView<V>)
    View(V v);
    template <StatefulBodyView V>
    View(V v) : View(detail::makeStatefulView(std::move(v)))
    {
    }

    // --- Layout -----------------------------------------------------------------------------
    // A fixed frame; a missing side keeps the child's size.
    View frame(std::optional<double> width, std::optional<double> height, Alignment alignment = Alignment::center()) const;
    View frame(const FlexFrame& f) const;
    View padding(double length) const;
    View padding(Edges edges, double length) const;
    View padding(EdgeInsets insets) const;
    // Proposes the largest (fit) or smallest (fill) size of this ratio (width / height); without a
    // ratio, the child's ideal size gives it.
    View aspectRatio(std::optional<double> ratio, ContentMode mode) const;
    View aspectRatio(QSizeF ratio, ContentMode mode) const { return aspectRatio(ratio.width() / ratio.height(), mode); }
    View scaledToFit() const { return aspectRatio(std::nullopt, ContentMode::fit); }
    View scaledToFill() const { return aspectRatio(std::nullopt, ContentMode::fill); }
    View fixedSize(bool horizontal = true, bool vertical = true) const;
    // Takes all the space offered and puts this view's centre at (x, y) in it.
    View position(double x, double y) const;
    View position(QPointF p) const { return position(p.x(), p.y()); }
    View layoutPriority(double priority) const;
    View alignmentGuide(HorizontalAlignment guide, std::function<double(const ViewDimensions&)> value) const;
    View alignmentGuide(VerticalAlignment guide, std::function<double(const ViewDimensions&)> value) const;
    // A view laid out in this view's frame, drawn over (overlay) or under (background) it.
    View overlay(const View& v, Alignment alignment = Alignment::center()) const;
    View background(const View& v, Alignment alignment = Alignment::center()) const;

    // --- Render-only transforms (layout is unchanged; hit areas move with the drawing) ---------
    View offset(double x, double y) const;
    View offset(QPointF p) const { return offset(p.x(), p.y()); }
    View scaleEffect(double scale, UnitPoint anchor = UnitPoint::center()) const;
    View scaleEffect(double x, double y, UnitPoint anchor = UnitPoint::center()) const;
    View rotationEffect(Angle angle, UnitPoint anchor = UnitPoint::center()) const;
    // Any transform of the view's own coordinates (origin at the top leading corner of its frame).
    View transformEffect(const QTransform& t) const;

    // --- Motion (see Animation.h and ClockHandRotation.h) -------------------------------------
    // Animates the animatable modifiers beneath when `value` differs from the previous render's;
    // no animation (std::nullopt) makes those changes immediate even inside withAnimation.
    View animation(const std::optional<Animation>& animation, const AnimationValue& value) const;
    // Turns the view with the wall clock; nothing when the effect is absent (a failed decode).
    // Under reduce motion the view holds still.
    View clockHandRotationEffect(const std::optional<ClockHandRotation>& effect) const;
    // How the view comes and goes when a change inserts or removes it (see Transition.h).
    View transition(const AnyTransition& transition) const;

    // --- Effects -----------------------------------------------------------------------------
    View opacity(double amount) const;
    View hidden() const;
    View shadow(const Color& color, double radius, double x = 0, double y = 0) const;
    View blur(double radius, bool opaque = false) const;
    View blendMode(BlendMode mode) const;
    View mask(const View& mask, Alignment alignment = Alignment::center()) const;
    View clipShape(const Shape& shape) const;
    View clipShape(const Shape& shape, const FillStyle& style) const;
    View clipped(bool antialiased = false) const;
    View compositingGroup() const;
    View drawingGroup() const;
    View saturation(double amount) const;
    View brightness(double amount) const;
    View contrast(double amount) const;
    View colorMultiply(const Color& color) const;
    View grayscale(double amount) const;
    View hueRotation(Angle angle) const;
    View luminanceToAlpha() const;
    View colorMatrix(const imaging::ColorMatrix& matrix) const;

    // --- Widget rendering ----------------------------------------------------------------------
    // Puts this subtree in the accent group of a widget's accented rendering; false leaves it as
    // it is.
    View widgetAccentable(bool accentable = true) const;
    // Draws this view as a widget's accented rendering shows it: the accent group in `accent`,
    // images kept in full colour as they are, everything else in `primary`; each tint follows the
    // content's coverage and, in part, its luminance, so shading survives.
    View widgetAccentedRendering(const Color& primary, const Color& accent) const;

    // --- Environment -------------------------------------------------------------------------
    template <typename T>
    View environment(const EnvironmentKey<T>& key, std::type_identity_t<T> value) const;
    // Changes the environment for this subtree through a function of the inherited one.
    View transformEnvironment(std::function<Environment(const Environment&)> change) const;
    View foregroundStyle(const ShapeStyle& style) const;
    View foregroundColor(const Color& color) const;
    View font(const Font& font) const;
    View fontWeight(std::optional<FontWeight> weight) const;
    View lineLimit(std::optional<int> limit) const;
    View multilineTextAlignment(TextAlignment alignment) const;
    View minimumScaleFactor(double factor) const;
    View tracking(double tracking) const;
    View textCase(std::optional<TextCase> textCase) const;
    View monospacedDigit() const;

    // --- Interaction and accessibility (data only) --------------------------------------------
    View contentShape(const Shape& shape, bool eoFill = false) const;
    View allowsHitTesting(bool enabled) const;
    View accessibilityLabel(const QString& label) const;
    View accessibilityValue(const QString& value) const;
    View accessibilityHidden(bool hidden) const;
    View accessibilityElement(AccessibilityChildBehavior children = AccessibilityChildBehavior::ignore) const;
    View accessibilityAction(const QString& name, std::function<void()> action) const;
    View accessibilityAction(const QString& name, const IntentDescriptor& intent) const;
    // Traits and hints of the element this view makes (Input/AccessibilityTraits.h).
    View accessibilityAddTraits(AccessibilityTraits traits) const;
    View accessibilityHint(const QString& hint) const;
    // Makes the element adjustable: increment (true) and decrement (false) run this.
    View accessibilityAdjustableAction(std::function<void(bool)> action) const;

    // A name to find this view's frame by after layout (ViewLayout::frame).
    View tag(const QString& name) const;

    // --- Identity and lifecycle (State/ViewGraph.h; only a view graph keeps them) -------------
    // The view's identity: state below is kept while the id stays and starts afresh when it changes.
    View id(const QString& id) const;
    View id(qint64 id) const;
    View onAppear(std::function<void()> action) const;
    View onDisappear(std::function<void()> action) const;
    // Runs after a render in which `value` differs from the previous one (and after the first
    // render too when `initial`), with the old and the new value.
    template <typename T>
    View onChange(const T& value, std::type_identity_t<std::function<void(const T&, const T&)>> action, bool initial = false) const
    {
        return onChangeOf(ErasedValue(value), [action](const ErasedValue& o, const ErasedValue& n) {
            action(*std::any_cast<T>(&o.value()), *std::any_cast<T>(&n.value()));
        }, initial);
    }
    template <typename T>
    View onChange(const T& value, std::function<void()> action, bool initial = false) const
    {
        return onChangeOf(ErasedValue(value), [action](const ErasedValue&, const ErasedValue&) { action(); }, initial);
    }
    View onChangeOf(const ErasedValue& value, std::function<void(const ErasedValue&, const ErasedValue&)> action, bool initial) const;
    // Starts `body` when the view appears and each time `id` changes (cancelling the one under
    // way); cancels it when the view goes.
    View task(const ErasedValue& id, std::function<AsyncTask(TaskContextBase)> body) const;
    View task(std::function<AsyncTask(TaskContextBase)> body) const;

    // --- Controls (Controls/Controls.h) -------------------------------------------------------
    View buttonStyle(ButtonStyleKind style) const;
    View toggleStyle(ToggleStyleKind style) const;
    View pickerStyle(PickerStyleKind style) const;
    View controlSize(ControlSize size) const;
    // Greys out and switches off the controls below; false leaves them as their ancestors say.
    View disabled(bool disabled) const;
    // Presses the button below (the first in tree order) when the window gets the key.
    View keyboardShortcut(const KeyboardShortcut& shortcut) const;
    // A tooltip shown while the pointer rests on the view.
    View help(const QString& text) const;

    // --- Input (Input/Gestures.h) ---------------------------------------------------------------
    View onTapGesture(int count, std::function<void()> action) const;
    View onTapGesture(std::function<void()> action) const { return onTapGesture(1, std::move(action)); }
    // True when the pointer comes in, false when it leaves.
    View onHover(std::function<void(bool)> action) const;
    // The pointer's shape while it is over the view.
    View pointerStyle(Qt::CursorShape shape) const;
    // The pointer's place in the view's own coordinates while it is inside; nothing when it leaves.
    View onContinuousHover(std::function<void(std::optional<QPointF>)> action) const;
    View gesture(const DragGesture& gesture) const;
    View gesture(const MagnifyGesture& gesture) const;
    // Runs alongside the gestures of the views below instead of in their place.
    View simultaneousGesture(const DragGesture& gesture) const;
    // Keys reaching this view or the focused view inside it; the action says whether it used them.
    View onKeyPress(std::function<bool(const KeyPress&)> action) const;
    View onKeyPress(int key, std::function<bool()> action) const;
    // Arrow keys while the view (or a view inside it) has focus.
    View onMoveCommand(std::function<void(MoveCommandDirection)> action) const;
    // Takes keyboard focus with Tab and a click, with a focus ring; `false` keeps the controls and
    // buttons below out of the focus order (a button there only for its keyboard shortcut).
    View focusable(bool focusable = true) const;
    // Binds focus of the focusable view or control below: true while it has focus; setting it
    // true moves focus there.
    View focused(const Binding<bool>& isFocused) const;
    // Files or an image dropped on the view; the action says whether it took them. `isTargeted`
    // hears true while an accepted drag hovers over the view and false when it leaves or drops.
    View onDrop(std::function<bool(const DropPayload&, QPointF)> action, std::function<void(bool)> isTargeted = {}) const;
    // A menu on a secondary click; no menu when there are no items.
    View contextMenu(std::vector<MenuItem> items) const;

    // --- Presentation (Presentation/Presentation.h; shown by a window host) -----------------------
    // A window-modal sheet over the window while `isPresented` holds; closing it sets it false.
    View sheet(const Binding<bool>& isPresented, std::function<View()> content, std::function<void()> onDismiss = {}) const;
    // Keeps the sheet this view is in from closing by Escape or its window's close button.
    View interactiveDismissDisabled(bool disabled = true) const;
    View alert(const QString& title, const Binding<bool>& isPresented, std::vector<AlertButton> buttons, const QString& message = {}) const;
    // An alert with a text field above its buttons.
    View alert(const QString& title, const Binding<bool>& isPresented, std::vector<AlertButton> buttons, const QString& message,
               const AlertTextField& textField) const;
    View confirmationDialog(const QString& title, const Binding<bool>& isPresented, std::vector<AlertButton> buttons, const QString& message = {}) const;
    // A small window pointing at this view from `arrowEdge`; by default a click outside closes it.
    View popover(const Binding<bool>& isPresented, PopoverEdge arrowEdge, std::function<View()> content, bool closesOnOutsideClick = true) const;
    View toolbar(std::vector<ToolbarItem> items) const;
    View navigationTitle(const QString& title) const;

    const std::shared_ptr<const ViewNode>& node() const;

protected:
    std::shared_ptr<const ViewNode> node_;
};

// --- Primitives and containers ------------------------------------------------------------------

View EmptyView();
// Flexible space along the stack it sits in; without a stack, flexible both ways.
View Spacer(std::optional<double> minLength = std::nullopt);

View ZStack(std::vector<View> children);
View ZStack(Alignment alignment, std::vector<View> children);
// Stacks share their length among the children, least flexible first; spacing defaults to 8.
View HStack(std::vector<View> children);
View HStack(VerticalAlignment alignment, std::vector<View> children);
View HStack(std::optional<double> spacing, std::vector<View> children);
View HStack(VerticalAlignment alignment, std::optional<double> spacing, std::vector<View> children);
View VStack(std::vector<View> children);
View VStack(HorizontalAlignment alignment, std::vector<View> children);
View VStack(std::optional<double> spacing, std::vector<View> children);
View VStack(HorizontalAlignment alignment, std::optional<double> spacing, std::vector<View> children);

// What a GeometryReader's content learns of the space it fills.
struct GeometryProxy {
    QSizeF size;
    // Where the reader shows in the coordinates of the whole laid-out tree: its frame moved by the
    // offsets, scales and rotations around it (the bounding box when turned).
    QRectF globalFrame;
};
// Takes the space offered and builds its content for that size, placed at its top leading corner.
View GeometryReader(std::function<View(const GeometryProxy&)> content);
// Builds its content from the environment it is placed in.
View EnvironmentReader(std::function<View(const Environment&)> content);

// A button whose label is drawn as given; clicks are found by ViewLayout::hitTest. Its hit area is
// the label's content shape when one is set, else the label's frame.
View Button(std::function<void()> action, const View& label);
View Button(const IntentDescriptor& intent, const View& label);

// --- Templates ----------------------------------------------------------------------------------

namespace detail {
// A view whose body is built from the environment it resolves in.
class BodyNode final : public ViewNode {
public:
    explicit BodyNode(std::function<View(const Environment&)> body) : body_(std::move(body)) {}
    std::unique_ptr<Element> resolve(const Environment& env) const override;

private:
    std::function<View(const Environment&)> body_;
};
}  // namespace detail

template <EnvironmentBodyView V>
View::View(V v)
{
    node_ = std::make_shared<detail::BodyNode>([v = std::move(v)](const Environment& env) -> View { return v.body(env); });
}

template <PlainBodyView V>
    requires(!EnvironmentBodyView<V>)
View::View(V v)
{
    node_ = std::make_shared<detail::BodyNode>([v = std::move(v)](const Environment&) -> View { return v.body(); });
}

template <typename T>
View View::environment(const EnvironmentKey<T>& key, std::type_identity_t<T> value) const
{
    return transformEnvironment([&key, value = std::move(value)](const Environment& env) { return env.setting(key, value); });
}

}  // namespace views

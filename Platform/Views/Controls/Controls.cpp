// The standard controls' elements.

#include "ControlElement.h"

#include "Color.h"
#include "Symbols/Symbols.h"
#include "Text/Font.h"
#include "TextView.h"

#include <DesktopWords.h>

#include <QAction>
#include <QActionGroup>
#include <QColorDialog>
#include <QDateTime>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QHash>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QtMath>

#include <cmath>

namespace views {

using namespace detail;

namespace {

// Width and height are rounded up to whole units, so a box of this size is not a fraction too
// narrow for its text. The height is the font's line height and does not depend on the words, so
// measuring "X" is enough where a control needs just the height of a line.
QSizeF textSize(const QFont& f, const QString& text)
{
    // Every layout of a window measures every label again, and shaping the text is most of what
    // a layout costs: the sizes are kept per font and text (a bounded number, per thread).
    thread_local QHash<std::pair<QFont, QString>, QSizeF> sizes;
    // The font is part of the key because controls of different sizes, and labels with a font of
    // their own, measure the same words differently.
    std::pair<QFont, QString> key(f, text);
    if (const auto it = sizes.constFind(key); it != sizes.constEnd()) return *it;
    QFontMetricsF fm(f);
    const QSizeF size(std::ceil(fm.horizontalAdvance(text)), std::ceil(fm.height()));
    // At 4096 entries the whole table is dropped and refilled by the next layouts, which bounds
    // the memory without tracking which entries are old. The result is returned from the local,
    // since the key has been moved into the table by then.
    if (sizes.size() >= 4096) sizes.clear();
    sizes.insert(std::move(key), size);
    return size;
}

QColor destructiveColor(ColorScheme scheme) { return scheme == ColorScheme::dark ? QColor(0xff, 0x45, 0x3a) : QColor(0xd7, 0x00, 0x15); }

// Return is left out on purpose: it is the key of the default action, and LinkControl, which
// accepts it too, tests for it itself.
bool isActivationKey(const KeyPress& k) { return k.key == Qt::Key_Space || k.key == Qt::Key_Select; }

// --- Button ------------------------------------------------------------------------------------

class ButtonControl final : public ControlElement {
public:
    // The style, the shortcut and the role are settled once here, and the drawing, measuring and
    // accessibility code below reads the results. The steps in the body depend on their order: the
    // automatic style has to become bordered first, because the default action is promoted to
    // prominent from bordered alone. An automatic button with Return thus goes automatic,
    // bordered, borderedProminent, while one set to plain or link keeps its look and still has the
    // shortcut.
    ButtonControl(const Environment& env, QString title, QString symbol, std::function<void()> action, ButtonRole role)
        : ControlElement(env), title_(std::move(title)), symbol_(std::move(symbol)), action_(std::move(action)), role_(role), style_(env[buttonStyleKey]),
          shortcut_(env[shortcutKey]), openURL_(env[openURL])
    {
        if (style_ == ButtonStyleKind::automatic) style_ = ButtonStyleKind::bordered;
        // The default action is the prominent button of its window.
        if (shortcut_ == KeyboardShortcut::defaultAction() && style_ == ButtonStyleKind::bordered) style_ = ButtonStyleKind::borderedProminent;
        // Escape is a fallback for the cancel role: a shortcut set through the environment wins
        // over it.
        if (!shortcut_ && role_ == ButtonRole::cancel) shortcut_ = KeyboardShortcut::cancelAction();
    }
    AccessibilityRole role() const override { return style_ == ButtonStyleKind::link ? AccessibilityRole::link : AccessibilityRole::button; }
    QString accessibleName() const override { return title_; }
    std::optional<KeyboardShortcut> shortcut() const override { return shortcut_; }
    std::optional<Qt::CursorShape> cursor() const override
    {
        return style_ == ButtonStyleKind::link && enabled_ ? std::optional(Qt::PointingHandCursor) : std::nullopt;
    }
    // The way in for the keyboard, while the pointer comes through clicked(); both end in
    // perform(). The result says whether the press was taken, and it is true even for a button
    // without an action. After perform() nothing but a constant is returned, because the action
    // may have ended this object.
    bool activate(QWidget*) override
    {
        if (!enabled_) return false;
        perform();
        return true;
    }
    bool keyPressed(const KeyPress& k) override { return isActivationKey(k) && activate(k.host); }
    const QString& title() const { return title_; }

    // Bordered buttons are handed to the desktop style through a style option; plain, borderless
    // and link buttons are painted here by hand. Both paths need the same content sizes as
    // measure(), which is why the icon side, gap and text width come from shared helpers.
    void draw(DrawContext& ctx) override
    {
        QPainter& p = *ctx.painter;
        p.save();
        p.setFont(font_);
        const bool bordered = style_ == ButtonStyleKind::bordered || style_ == ButtonStyleKind::borderedProminent;
        if (bordered) {
            QStyleOptionButton o;
            initOption(o, frame_);
            o.text = styleTitle(title_);
            if (style_ == ButtonStyleKind::borderedProminent) {
                // setColor without a colour group writes the active, inactive and disabled groups
                // alike. The destructive colour is applied after this, so on a button that is both
                // prominent and destructive it replaces the title colour in the active and
                // inactive groups.
                o.features |= QStyleOptionButton::DefaultButton;
                o.palette.setColor(QPalette::Button, palette_.color(QPalette::Highlight));
                o.palette.setColor(QPalette::ButtonText, palette_.color(QPalette::HighlightedText));
            }
            // The disabled group keeps its grey, so a destructive button that cannot act looks it.
            if (role_ == ButtonRole::destructive) {
                o.palette.setColor(QPalette::Active, QPalette::ButtonText, destructiveColor(scheme_));
                o.palette.setColor(QPalette::Inactive, QPalette::ButtonText, destructiveColor(scheme_));
            }
            // The symbol in the title's own colour, so it greys and tints with it.
            const int side = iconSide();
            o.icon = symbolIcon(symbol_, o.palette.color(enabled_ ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText), side * 0.8, side);
            o.iconSize = QSize(side, side);
            style()->drawControl(QStyle::CE_PushButton, &o, &p, nullptr);
        } else {
            // Later lines override earlier ones: the style picks the base colour, the destructive
            // role replaces it, and being disabled replaces both. The press then fades whatever
            // came out to 60 percent of its opacity, and stops fading when the pointer slides off
            // the button.
            QColor c = style_ == ButtonStyleKind::link ? palette_.color(QPalette::Link) : palette_.color(QPalette::ButtonText);
            if (role_ == ButtonRole::destructive) c = destructiveColor(scheme_);
            if (!enabled_) c = palette_.color(QPalette::Disabled, QPalette::ButtonText);
            if (state().pressed && state().inside) c.setAlphaF(c.alphaF() * 0.6);
            p.setPen(c);
            QFont f = font_;
            // The underline goes on a copy of the font. measure() works from font_, so hovering
            // does not change the size the button asks for.
            if (style_ == ButtonStyleKind::link && state().hovered && enabled_) f.setUnderline(true);
            p.setFont(f);
            QRectF text = frame_;
            if (const QIcon icon = symbolIcon(symbol_, c, iconSide() * 0.8, iconSide()); !icon.isNull()) {
                // Icon and title are centred as one group. In a frame 100 wide with a 40 wide
                // title and a 16 wide icon the content is 16 + 4 + 40 = 60, so the icon starts at
                // 20 and the title's box at 40. The box is 4 wider than the measured text, and the
                // title is centred in it.
                const double lead = (frame_.width() - contentWidth()) / 2;
                icon.paint(&p, QRectF(frame_.left() + lead, frame_.center().y() - iconSide() / 2.0, iconSide(), iconSide()).toRect());
                text.setLeft(frame_.left() + lead + iconSide() + iconGap);
                text.setWidth(textSize(font_, title_).width() + 4);
            }
            p.drawText(text, Qt::AlignCenter, title_);
            drawFocusRing(p, frame_);
        }
        p.restore();
    }

protected:
    // For a bordered button the room for the content is computed here and the style adds its own
    // border and margins. A 40 wide title with a 16 wide icon asks for 40 + 16 + 4 + 12 = 72
    // before the style's share. The proposal is ignored: a button does not stretch to the width
    // offered.
    QSizeF measure(const ProposedSize&) override
    {
        QSizeF t = textSize(font_, title_);
        if (style_ == ButtonStyleKind::bordered || style_ == ButtonStyleKind::borderedProminent) {
            QStyleOptionButton o;
            initOption(o, {});
            o.text = styleTitle(title_);
            // The style puts the icon beside the title; the room for both is ours to ask.
            if (hasSymbol()) {
                o.iconSize = QSize(iconSide(), iconSide());
                t = QSizeF(t.width() + iconSide() + iconGap, std::max<double>(t.height(), iconSide()));
            }
            // The style's margin leaves a long title all but touching the border: a title keeps
            // clear room on either side, as a dialog's buttons give theirs.
            t.rwidth() += 2 * titleInset;
            return QSizeF(style()->sizeFromContents(QStyle::CT_PushButton, &o, t.toSize(), nullptr));
        }
        // The extra 4 by 2 leaves a margin of 2 at each side and 1 above and below, inside which
        // the focus ring and the centred content of the hand-painted styles are drawn.
        return QSizeF(contentWidth(), std::max(t.height(), hasSymbol() ? double(iconSide()) : 0.0)) + QSizeF(4, 2);
    }
    void clicked(int, const PointerEvent&) override { perform(); }

private:
    static constexpr double iconGap = 4;
    static constexpr double titleInset = 6;
    // A name without a known path counts as no symbol, so a misspelt one leaves no gap beside the
    // title.
    bool hasSymbol() const { return !symbol_.isEmpty() && symbolPath(symbol_).has_value(); }
    // The style's own icon size for buttons, so the symbol sits as a desktop button's icon does.
    int iconSide() const { return style()->pixelMetric(QStyle::PM_ButtonIconSize, nullptr, nullptr); }
    // Used by measure() and draw() alike; if they counted the gap or the icon differently, the
    // group would sit off centre.
    double contentWidth() const { return textSize(font_, title_).width() + (hasSymbol() ? iconSide() + iconGap : 0); }

    // An action that opens a dialog runs the dialog's event loop, in which the window is drawn anew:
    // that makes this button again and ends this one, with its action. The action runs from a copy
    // that lives until it returns, and nothing of the button is touched after it.
    void perform() const
    {
        if (!action_) return;
        const std::function<void()> action = action_;
        action();
    }

    QString title_;
    QString symbol_;
    std::function<void()> action_;
    ButtonRole role_;
    ButtonStyleKind style_;
    std::optional<KeyboardShortcut> shortcut_;
    OpenURLAction openURL_;
};

// --- Toggle ------------------------------------------------------------------------------------

class ToggleControl final : public ControlElement {
public:
    // on_ is a snapshot of the binding taken when the element is built. It is read through isOn_,
    // since the parameter has been moved from, and that works because isOn_ is declared before
    // on_: members are initialised in the order of declaration, so keep the two in that order.
    ToggleControl(const Environment& env, QString title, Binding<bool> isOn)
        : ControlElement(env), title_(std::move(title)), isOn_(std::move(isOn)), on_(isOn_.get()), switch_(env[toggleStyleKey] == ToggleStyleKind::switchStyle),
          formRow_(env[formRowKey])
    {
    }
    AccessibilityRole role() const override { return switch_ ? AccessibilityRole::toggleSwitch : AccessibilityRole::checkBox; }
    QString accessibleName() const override { return title_; }
    bool isCheckable() const override { return true; }
    bool isChecked() const override { return on_; }
    // Writes the opposite of the snapshot to the binding and leaves on_ as it is. The new state
    // shows when an element is next built from the binding.
    bool activate(QWidget*) override
    {
        if (!enabled_) return false;
        isOn_.set(!on_);
        return true;
    }
    bool keyPressed(const KeyPress& k) override { return isActivationKey(k) && activate(k.host); }

    // The track's width and height, used by both measure() and draw(). The return after the switch
    // covers a value outside the enumeration and gives the regular size.
    QSizeF switchSize() const
    {
        switch (size_) {
        case ControlSize::mini: return {26, 15};
        case ControlSize::small: return {32, 18};
        case ControlSize::regular: return {38, 22};
        case ControlSize::large: return {44, 26};
        }
        return {38, 22};
    }

    // A checkbox is drawn by the desktop style, and the switch is painted by hand. In both, a
    // label in a form row stands at the leading edge with the control at the trailing one; outside
    // a form the style places the checkbox's label itself.
    void draw(DrawContext& ctx) override
    {
        QPainter& p = *ctx.painter;
        p.save();
        p.setFont(font_);
        if (!switch_) {
            QStyleOptionButton o;
            initOption(o, frame_);
            o.text = styleTitle(title_);
            o.state |= on_ ? QStyle::State_On : QStyle::State_Off;
            if (formRow_ && !title_.isEmpty()) {
                // Label leading, box trailing, as a form row reads.
                p.setPen(palette_.color(QPalette::WindowText));
                p.drawText(QRectF(frame_.left(), frame_.top(), frame_.width(), frame_.height()), Qt::AlignLeft | Qt::AlignVCenter, title_);
                // The indicator is a square as wide as the style's indicator, flush with the right
                // edge and centred vertically. With a frame ending at 200, centred on y 15, and an
                // indicator of 16 it covers x 184 to 200 and y 7 to 23. toAlignedRect rounds
                // outwards to whole units, so the box is not cut.
                const int ind = style()->pixelMetric(QStyle::PM_IndicatorWidth, &o, nullptr);
                o.rect = QRectF(frame_.right() - ind, frame_.center().y() - ind / 2.0, ind, ind).toAlignedRect();
                o.text.clear();
                style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &o, &p, nullptr);
            } else {
                style()->drawControl(QStyle::CE_CheckBox, &o, &p, nullptr);
            }
            p.restore();
            return;
        }
        // The track is flush with the right edge of the frame, so when a form row is stretched the
        // extra width falls between title and switch. The title's box stops 6 short of the track.
        const QSizeF sw = switchSize();
        const QRectF track(frame_.right() - sw.width(), frame_.center().y() - sw.height() / 2, sw.width(), sw.height());
        if (!title_.isEmpty()) {
            p.setPen(palette_.color(QPalette::WindowText));
            p.drawText(QRectF(frame_.left(), frame_.top(), track.left() - frame_.left() - 6, frame_.height()), Qt::AlignLeft | Qt::AlignVCenter, title_);
        }
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = on_ ? palette_.color(QPalette::Highlight) : palette_.color(QPalette::Mid);
        if (!enabled_) fill.setAlphaF(0.5);
        if (state().pressed && state().inside) fill = fill.darker(112);
        p.setPen(QPen(palette_.color(QPalette::Dark), 0.5));
        p.setBrush(fill);
        // The outline is 0.5 wide and centred on its path, so drawing in by 0.25 keeps it inside
        // the track. A radius of half the height makes the ends round.
        p.drawRoundedRect(track.adjusted(0.25, 0.25, -0.25, -0.25), sw.height() / 2, sw.height() / 2);
        // The knob leaves a gap of 2 all round. For the regular 38 by 22 switch it is 18 across:
        // off it covers 2 to 20 from the track's left edge, on it covers 18 to 36.
        const double d = sw.height() - 4;
        const QRectF knob(on_ ? track.right() - 2 - d : track.left() + 2, track.top() + 2, d, d);
        p.setPen(QPen(QColor(0, 0, 0, 60), 0.5));
        p.setBrush(enabled_ ? QColor(Qt::white) : QColor(0xe0, 0xe0, 0xe0));
        p.drawEllipse(knob);
        if (state().focused) {
            QPen ring(palette_.color(QPalette::Highlight), 2);
            p.setPen(ring);
            p.setBrush(Qt::NoBrush);
            // The ring lies 2 outside the track, and its radius grows by the same 2 so that the
            // curves stay concentric.
            p.drawRoundedRect(track.adjusted(-2, -2, 2, 2), sw.height() / 2 + 2, sw.height() / 2 + 2);
        }
        p.restore();
    }

protected:
    // A switch needs title, gap and track side by side: a 60 wide title with the regular switch
    // gives 60 + 8 + 38 = 106. The 4 added to the track's height gives the focus ring room above
    // and below.
    QSizeF measure(const ProposedSize& proposal) override
    {
        const QSizeF t = title_.isEmpty() ? QSizeF() : textSize(font_, title_);
        QSizeF own;
        if (switch_) {
            const QSizeF sw = switchSize();
            own = QSizeF(t.width() + (t.isEmpty() ? 0 : 8) + sw.width(), std::max(t.height(), sw.height() + 4));
        } else {
            QStyleOptionButton o;
            initOption(o, {});
            o.text = styleTitle(title_);
            own = QSizeF(style()->sizeFromContents(QStyle::CT_CheckBox, &o, t.toSize(), nullptr));
        }
        // In a form the row spans the width offered, label at one end and control at the other.
        if (formRow_ && proposal.width && std::isfinite(*proposal.width)) own.setWidth(std::max(own.width(), *proposal.width));
        return own;
    }
    void clicked(int, const PointerEvent&) override { isOn_.set(!on_); }

private:
    QString title_;
    Binding<bool> isOn_;
    bool on_;
    bool switch_;
    bool formRow_;
};

// --- Slider ------------------------------------------------------------------------------------

constexpr int sliderResolution = 10000;

// The style's slider counts in whole numbers, so the range lo_ to hi_ is mapped to 0 to
// sliderResolution for drawing and for finding the handle, while current_ keeps the real value. In
// a range of 0 to 50, 12.5 is drawn at 2500. Pointer, keys and adjust() all go through setValue(),
// which snaps, clamps and writes the binding.
class SliderControl final : public ControlElement {
public:
    // An upper end below the lower one is raised to it, because std::clamp needs ordered bounds;
    // such a slider has a single value. current_ reads value_, and labelFont_ reads options_, so
    // both must stay declared after the member they read.
    SliderControl(const Environment& env, Binding<double> value, double lo, double hi, SliderOptions options)
        : ControlElement(env), value_(std::move(value)), lo_(lo), hi_(std::max(hi, lo)), options_(std::move(options)), current_(value_.get()),
          labelFont_(options_.valueLabelFont ? options_.valueLabelFont->toQFont() : font_)
    {
    }
    AccessibilityRole role() const override { return AccessibilityRole::slider; }
    QString accessibleName() const override { return options_.label; }
    QString accessibleValue() const override { return QString::number(current_, 'g', 4); }
    // A negative count moves down. At an end of the range the answer is still true although
    // nothing is written, since the request was understood.
    bool adjust(int steps) override
    {
        if (!enabled_) return false;
        setValue(current_ + steps * keyStep());
        return true;
    }
    void collectAccessibility(std::vector<AccessibilityNode>& out) override
    {
        // The base call comes first because back() relies on it having put this control's node
        // last in the list; the range is then added to that node.
        ControlElement::collectAccessibility(out);
        out.back().range = std::make_pair(lo_, hi_);
    }
    bool keyPressed(const KeyPress& k) override
    {
        // A page is a tenth of the range but at least one key step. With 0 to 100 in steps of 25 a
        // move of 10 would be rounded back to where it started, so the page becomes 25.
        const double page = (hi_ - lo_) / 10;
        switch (k.key) {
        case Qt::Key_Left:
        case Qt::Key_Down: setValue(current_ - keyStep()); return true;
        case Qt::Key_Right:
        case Qt::Key_Up: setValue(current_ + keyStep()); return true;
        case Qt::Key_PageDown: setValue(current_ - std::max(page, keyStep())); return true;
        case Qt::Key_PageUp: setValue(current_ + std::max(page, keyStep())); return true;
        case Qt::Key_Home: setValue(lo_); return true;
        case Qt::Key_End: setValue(hi_); return true;
        default: return false;
        }
    }
    // A press starts an edit: onEditingChanged(true) is reported before the value can jump, and a
    // release or a cancel reports false. Code that groups the changes of one drag relies on that
    // pairing, so a new way to end a drag has to report false as well.
    void pointerPressed(const PointerEvent& e) override
    {
        ControlElement::pointerPressed(e);
        if (options_.onEditingChanged) options_.onEditingChanged(true);
        // Taken once, before the value moves, so that both tests below see the handle where it
        // stood when it was pressed.
        const QRect handle = handleRect();
        // A press on the knob keeps it under the pointer; elsewhere the knob jumps there.
        const double grab = handle.contains(e.location.toPoint()) ? e.location.x() - handle.center().x() : 0;
        // The grab offset is kept in the control's state, and the drag subtracts it. Pressing at
        // 103 on a handle centred at 100 stores 3, so dragging to 123 gives the value at 120 and
        // the handle does not jump under the pointer. A press beside the handle stores 0.
        change([&](ControlState& s) { s.grab = grab; });
        if (!handle.contains(e.location.toPoint())) setValue(valueAt(e.location.x()));
    }
    void pointerDragged(const PointerEvent& e) override { setValue(valueAt(e.location.x() - state().grab)); }
    void pointerReleased(const PointerEvent& e, bool inside) override
    {
        ControlElement::pointerReleased(e, inside);
        if (options_.onEditingChanged) options_.onEditingChanged(false);
    }
    // A drag that is broken off ends the edit too. The value it had reached stays: nothing here
    // puts the old one back.
    void pointerCancelled() override
    {
        ControlElement::pointerCancelled();
        if (options_.onEditingChanged) options_.onEditingChanged(false);
    }

    void draw(DrawContext& ctx) override
    {
        QPainter& p = *ctx.painter;
        p.save();
        p.setFont(font_);
        QStyleOptionSlider o = option();
        // Styles cut the filled part of the groove at the handle's x taken as a width from the
        // widget's own origin: the slider is drawn with its rectangle at the origin, so the fill
        // ends at the handle wherever the slider sits.
        const QPoint origin = o.rect.topLeft();
        o.rect.moveTopLeft(QPoint(0, 0));
        p.translate(origin);
        style()->drawComplexControl(QStyle::CC_Slider, &o, &p, nullptr);
        // Undone before the end labels are drawn, because their rectangles are in the same
        // coordinates as frame_.
        p.translate(-origin);
        // labelWidth() counts 4 more than the text, and the label boxes stop 4 short of the track,
        // so a 20 wide label reserves 24 and is drawn in exactly 20.
        const QRectF track = trackRect();
        p.setPen(endLabelColor());
        p.setFont(labelFont_);
        if (!options_.minimumValueLabel.isEmpty()) p.drawText(QRectF(frame_.left(), frame_.top(), track.left() - frame_.left() - 4, frame_.height()), Qt::AlignRight | Qt::AlignVCenter, options_.minimumValueLabel);
        if (!options_.maximumValueLabel.isEmpty()) p.drawText(QRectF(track.right() + 4, frame_.top(), frame_.right() - track.right() - 4, frame_.height()), Qt::AlignLeft | Qt::AlignVCenter, options_.maximumValueLabel);
        p.restore();
    }

protected:
    // Without a usable width the track gets 160 and the labels come on top; a narrow offer is not
    // followed below a 60 wide track. With labels reserving 24 and 34 the natural width is 218,
    // and an offer of 100 yields 118. The height is at least one line of text, for the sake of the
    // labels.
    QSizeF measure(const ProposedSize& proposal) override
    {
        QStyleOptionSlider o = option();
        const QSize s = style()->sizeFromContents(QStyle::CT_Slider, &o, QSize(160, style()->pixelMetric(QStyle::PM_SliderThickness, &o, nullptr)), nullptr);
        const double labels = labelWidth(options_.minimumValueLabel) + labelWidth(options_.maximumValueLabel);
        double w = proposal.width ? *proposal.width : 160 + labels;
        if (!std::isfinite(w)) w = 160 + labels;
        return {std::max(w, 60 + labels), std::max<double>(s.height(), textSize(font_, "X").height())};
    }
    // The whole control is one part: pointerPressed() tells handle from groove itself, from the
    // location.
    int partAt(QPointF) const override { return 0; }

private:
    double labelWidth(const QString& t) const { return t.isEmpty() ? 0 : textSize(labelFont_, t).width() + 4; }
    // The ends' words are secondary to the value: the window's text at the secondary style's strength.
    QColor endLabelColor() const
    {
        // The secondary colour is resolved against a fresh environment that carries the scheme.
        // Its opacity is what gets used, so the hue, and the grey when disabled, still come from
        // the palette.
        Environment env;
        env.set(colorScheme, scheme_);
        QColor c = palette_.color(enabled_ ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
        c.setAlphaF(c.alphaF() * Color::secondary().resolve(env).opacity);
        return c;
    }
    // The frame without the room for the end labels. option() is built on it, so the painted
    // slider and the geometry used for the pointer stay the same.
    QRectF trackRect() const
    {
        return frame_.adjusted(labelWidth(options_.minimumValueLabel), 0, -labelWidth(options_.maximumValueLabel), 0);
    }
    // Without a positive step the keys move a twentieth of the range, for example 5 in 0 to 100,
    // which makes a page two key presses.
    double keyStep() const { return options_.step && *options_.step > 0 ? *options_.step : (hi_ - lo_) / 20; }
    // The test on the range avoids dividing by zero when both ends are equal; the handle then
    // rests at the start. In 10 to 20 the value 12.5 is a quarter of the way and gives 2500.
    int toInt(double v) const { return hi_ > lo_ ? int(std::lround((v - lo_) / (hi_ - lo_) * sliderResolution)) : 0; }
    // Describes the slider at its place in the frame and with its current value. handleRect() and
    // valueAt() use it as it is to ask the style for geometry, and draw() moves its rectangle to
    // the origin first.
    QStyleOptionSlider option() const
    {
        QStyleOptionSlider o;
        initOption(o, trackRect());
        o.orientation = Qt::Horizontal;
        o.minimum = 0;
        o.maximum = sliderResolution;
        o.sliderPosition = o.sliderValue = toInt(current_);
        o.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
        if (state().pressed) {
            o.activeSubControls = QStyle::SC_SliderHandle;
            o.state |= QStyle::State_Sunken;
        }
        return o;
    }
    QRect handleRect() const
    {
        QStyleOptionSlider o = option();
        return style()->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle, nullptr);
    }
    // The reverse of the style's layout. The handle's centre cannot reach the groove's ends: it
    // travels from half a handle in at the left to half a handle in at the right. With a groove
    // from 0 to 200 and a handle of 20 it starts at 10 and spans 180, so x 100 is the middle and
    // anything up to 10 gives lo_. The span is at least 1, so a groove no wider than the handle
    // does not divide by zero.
    double valueAt(double x) const
    {
        QStyleOptionSlider o = option();
        const QRect groove = style()->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderGroove, nullptr);
        const int handle = handleRect().width();
        const double start = groove.left() + handle / 2.0;
        const double span = std::max(1.0, groove.width() - double(handle));
        return lo_ + std::clamp((x - start) / span, 0.0, 1.0) * (hi_ - lo_);
    }
    void setValue(double v)
    {
        // Steps are counted from lo_, not from zero, and the clamp has to come after the rounding.
        // In 0 to 11 with steps of 3, a value of 11 rounds to 12 and is brought back to 11; in 0
        // to 10 the same step turns 10 into 9, so the End key stops there.
        if (options_.step && *options_.step > 0) v = lo_ + std::round((v - lo_) / *options_.step) * *options_.step;
        v = std::clamp(v, lo_, hi_);
        // A drag that stays within one step writes nothing. current_ is updated before the
        // binding, so the next drag or key event on this element starts from the new value.
        if (v == current_) return;
        current_ = v;
        value_.set(v);
    }

    Binding<double> value_;
    double lo_, hi_;
    SliderOptions options_;
    double current_;
    QFont labelFont_;
};

// --- Picker ------------------------------------------------------------------------------------

class PickerControl final : public ControlElement {
public:
    // The styles without a drawing of their own become the menu here, so afterwards style_ is
    // segmented, radioGroup or menu, and the default branches below stand for the menu. selected_
    // is a snapshot of the binding and may lie outside the labels, which means that nothing is
    // selected.
    PickerControl(const Environment& env, QString title, Binding<int> index, QStringList labels)
        : ControlElement(env), title_(std::move(title)), index_(std::move(index)), labels_(std::move(labels)), selected_(index_.get()),
          style_(env[pickerStyleKey]), formRow_(env[formRowKey])
    {
        if (style_ == PickerStyleKind::automatic || style_ == PickerStyleKind::inline_) style_ = PickerStyleKind::menu;
    }
    AccessibilityRole role() const override
    {
        switch (style_) {
        case PickerStyleKind::segmented: return AccessibilityRole::group;
        case PickerStyleKind::radioGroup: return AccessibilityRole::group;
        default: return AccessibilityRole::comboBox;
        }
    }
    QString accessibleName() const override { return title_; }
    QString accessibleValue() const override { return selected_ >= 0 && selected_ < labels_.size() ? labels_[selected_] : QString(); }
    // A step past either end is refused, not clamped, and returns false. With nothing selected, at
    // -1, one step up lands on the first label.
    bool adjust(int steps) override { return select(selected_ + steps); }
    // An enabled segmented or radio picker accepts the activation without changing anything: its
    // choices are made with the arrow keys or the pointer.
    bool activate(QWidget* host) override
    {
        if (!enabled_) return false;
        if (style_ == PickerStyleKind::menu) openMenu(host);
        return true;
    }
    // A menu opens on the up and down arrows instead of changing its value. Segments lie side by
    // side and answer left and right; radio buttons are stacked and answer up and down.
    bool keyPressed(const KeyPress& k) override
    {
        if (style_ == PickerStyleKind::menu) {
            if (isActivationKey(k) || k.key == Qt::Key_Down || k.key == Qt::Key_Up) return activate(k.host);
            return false;
        }
        const bool across = style_ == PickerStyleKind::segmented;
        // Both directions clamp, so pressing on at an end keeps the selection and still counts as
        // handled. With nothing selected both give the first label. With no labels the index is
        // refused by select(): the forward key arrives at -1 and the backward key at 0.
        if (k.key == (across ? Qt::Key_Left : Qt::Key_Up)) return select(std::max(0, selected_ - 1));
        if (k.key == (across ? Qt::Key_Right : Qt::Key_Down)) return select(std::min(int(labels_.size()) - 1, selected_ < 0 ? 0 : selected_ + 1));
        return false;
    }
    const QStringList& labels() const { return labels_; }

    void draw(DrawContext& ctx) override
    {
        QPainter& p = *ctx.painter;
        p.save();
        p.setFont(font_);
        const QRectF area = controlArea();
        // The title is drawn if the control area leaves room to its left. For radio buttons it
        // takes the height of the first row, so it lines up with the first choice and not with the
        // middle of the group. The colon is dropped in a form, though titleWidth() still reserves
        // room for it.
        if (!title_.isEmpty() && area.left() > frame_.left()) {
            p.setPen(palette_.color(QPalette::WindowText));
            p.drawText(QRectF(frame_.left(), style_ == PickerStyleKind::radioGroup ? frame_.top() : frame_.top(), area.left() - frame_.left(),
                              style_ == PickerStyleKind::radioGroup ? rowHeight() : frame_.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, title_ + (formRow_ ? QString() : QStringLiteral(":")));
        }
        switch (style_) {
        case PickerStyleKind::segmented: drawSegments(p, area); break;
        case PickerStyleKind::radioGroup: drawRadios(p, area); break;
        default: drawCombo(p, area); break;
        }
        p.restore();
    }

protected:
    QSizeF measure(const ProposedSize& proposal) override
    {
        const QSizeF c = controlSize();
        const double title = titleWidth();
        QSizeF own(title + c.width(), c.height());
        if ((formRow_ || spansWidth()) && proposal.width && std::isfinite(*proposal.width)) own.setWidth(std::max(own.width(), *proposal.width));
        return own;
    }
    // Turns a position into the index of a label, or -1 for none. The segments are walked with the
    // same widths that drawSegments() uses, and a shared edge belongs to the segment on its right,
    // so a point falls in one segment at most. For a menu the whole control is part 0.
    int partAt(QPointF at) const override
    {
        const QRectF area = controlArea();
        if (style_ == PickerStyleKind::segmented) {
            double x = area.left();
            for (int i = 0; i < labels_.size(); ++i) {
                const double w = segmentWidth(i);
                if (at.x() >= x && at.x() < x + w) return i;
                x += w;
            }
            return -1;
        }
        if (style_ == PickerStyleKind::radioGroup) {
            // Rows have equal heights, so a division finds the row: 50 below the top with rows of
            // 24 is row 2.
            const int i = int((at.y() - area.top()) / rowHeight());
            return i >= 0 && i < labels_.size() ? i : -1;
        }
        return area.contains(at) ? 0 : -1;
    }
    // A click outside the labels arrives as -1, which select() refuses.
    void clicked(int part, const PointerEvent& e) override
    {
        if (style_ == PickerStyleKind::menu) openMenu(e.host);
        else select(part);
    }

private:
    // The one place where keys, adjust() and clicks on segments or radio buttons change the
    // choice. Picking the label already selected returns true without writing the binding.
    // selected_ is left alone, as it is a snapshot.
    bool select(int i)
    {
        if (!enabled_ || i < 0 || i >= labels_.size()) return false;
        if (i != selected_) index_.set(i);
        return true;
    }
    void openMenu(QWidget* host)
    {
        // A new menu is made for each opening and deletes itself when it closes; the action group
        // lives and dies with it and keeps one entry checked at a time.
        auto* menu = new QMenu(host);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        auto* group = new QActionGroup(menu);
        for (int i = 0; i < labels_.size(); ++i) {
            QAction* a = menu->addAction(styleTitle(labels_[i]));
            a->setCheckable(true);
            a->setChecked(i == selected_);
            group->addAction(a);
            // The menu outlives this layout's element: it writes through the binding.
            QObject::connect(a, &QAction::triggered, menu, [index = index_, i] { index.set(i); });
        }
        const QRectF area = controlArea();
        // The menu opens at the lower left corner of the control, not of the whole row, and is at
        // least as wide as the control.
        const QPoint at = host ? host->mapToGlobal(area.bottomLeft().toPoint()) : area.bottomLeft().toPoint();
        menu->setMinimumWidth(int(area.width()));
        // popup() returns at once instead of waiting for a choice. The selected entry is passed
        // along so that the menu is placed with that entry at the point; value() gives null for an
        // index past the end, which means no particular entry.
        menu->popup(at, selected_ >= 0 ? menu->actions().value(selected_) : nullptr);
    }
    // The title with its colon and a gap of 8, or nothing at all without a title.
    double titleWidth() const
    {
        if (title_.isEmpty()) return 0;
        return textSize(font_, title_ + QStringLiteral(":")).width() + 8;
    }
    // Segments take the width offered unless a form places them, as the desktop's pickers fill a column.
    bool spansWidth() const { return style_ == PickerStyleKind::segmented && !formRow_; }
    // The control without its title. draw(), partAt() and openMenu() share this rectangle, so what
    // is painted, what is hit and where the menu opens agree. Segments outside a form take what
    // the title leaves: a frame of 300 with 68 for the title gives them 232.
    QRectF controlArea() const
    {
        QSizeF c = controlSize();
        if (spansWidth()) c.setWidth(std::max(c.width(), frame_.width() - titleWidth()));
        // In a form row the control sits at the trailing end.
        const double x = formRow_ ? frame_.right() - c.width() : frame_.left() + titleWidth();
        return {x, frame_.top(), c.width(), style_ == PickerStyleKind::radioGroup ? frame_.height() : frame_.height()};
    }
    // The height the style gives a radio button with one line of text, plus 2 between rows.
    // Drawing, hit testing and measuring use it, so a change here moves them together.
    double rowHeight() const
    {
        QStyleOptionButton o;
        initOption(o, {});
        return style()->sizeFromContents(QStyle::CT_RadioButton, &o, textSize(font_, "X").toSize(), nullptr).height() + 2;
    }
    double naturalSegmentWidth(int i) const { return textSize(font_, labels_[i]).width() + 22; }
    // Across a wider row the segments are equal, or, where the longest label leaves too little
    // for that, each gets an even share of what is left over.
    double segmentWidth(int i) const
    {
        // In a form, the segments keep their natural widths.
        if (!spansWidth() || labels_.isEmpty()) return naturalSegmentWidth(i);
        const double width = frame_.width() - titleWidth();
        double widest = 0;
        for (int j = 0; j < labels_.size(); ++j) widest = std::max(widest, naturalSegmentWidth(j));
        // Equal widths are used if the widest label fits into one: labels needing 60, 70 and 90 in
        // a width of 300 get 100 each.
        if (width / labels_.size() >= widest) return width / labels_.size();
        // Needs of 50, 60 and 100 in 240 do not fit into equal parts of 80. Their sum is 210, so
        // the 30 left over are shared out and the widths become 60, 70 and 110. When the row is
        // too narrow even for the sum, the share is 0 and the segments keep their natural widths.
        return naturalSegmentWidth(i) + std::max(0.0, width - controlSize().width()) / labels_.size();
    }
    // The smallest size that holds the labels, without the title. Segments add up their widths,
    // while radio buttons and the menu go by the widest label. The menu therefore keeps its size
    // whichever label is selected.
    QSizeF controlSize() const
    {
        switch (style_) {
        case PickerStyleKind::segmented: {
            double w = 0;
            for (int i = 0; i < labels_.size(); ++i) w += naturalSegmentWidth(i);
            QStyleOptionButton o;
            initOption(o, {});
            return {w, double(style()->sizeFromContents(QStyle::CT_PushButton, &o, textSize(font_, "X").toSize(), nullptr).height())};
        }
        case PickerStyleKind::radioGroup: {
            double w = 0;
            QStyleOptionButton o;
            initOption(o, {});
            for (const QString& l : labels_) {
                w = std::max<double>(w, style()->sizeFromContents(QStyle::CT_RadioButton, &o, textSize(font_, l).toSize(), nullptr).width());
            }
            return {w, rowHeight() * labels_.size()};
        }
        default: {
            double w = 0;
            for (const QString& l : labels_) w = std::max(w, textSize(font_, l).width());
            QStyleOptionComboBox o;
            initOption(o, {});
            return QSizeF(style()->sizeFromContents(QStyle::CT_ComboBox, &o, QSize(int(w) + 4, int(textSize(font_, "X").height())), nullptr));
        }
        }
    }
    void drawSegments(QPainter& p, const QRectF& area)
    {
        double x = area.left();
        for (int i = 0; i < labels_.size(); ++i) {
            const QRectF r(x, area.top(), segmentWidth(i), area.height());
            QStyleOptionButton o;
            initOption(o, r);
            // Focus, press and hover describe the picker as a whole, so they are cleared here and
            // given back to the segment they concern. Otherwise a press on one segment would show
            // on its neighbours, and each would get a focus mark beside the single ring drawn
            // below.
            o.state &= ~QStyle::State_HasFocus;
            o.state &= ~QStyle::State_Sunken;
            if (!(state().pressed && state().inside && state().part == i)) o.state &= ~QStyle::State_MouseOver;
            // The segment under a held press looks pushed in like the selected one, but it gets
            // the highlight colours only once it is selected.
            if (i == selected_ || (state().pressed && state().inside && state().part == i)) {
                o.state |= QStyle::State_On | QStyle::State_Sunken;
            }
            if (i == selected_) {
                o.palette.setColor(QPalette::Button, palette_.color(QPalette::Highlight));
                o.palette.setColor(QPalette::ButtonText, palette_.color(QPalette::HighlightedText));
            }
            o.text = styleTitle(labels_[i]);
            style()->drawControl(QStyle::CE_PushButton, &o, &p, nullptr);
            x += r.width();
        }
        drawFocusRing(p, area.adjusted(-1, -1, 1, 1));
    }
    void drawRadios(QPainter& p, const QRectF& area)
    {
        for (int i = 0; i < labels_.size(); ++i) {
            QStyleOptionButton o;
            initOption(o, QRectF(area.left(), area.top() + i * rowHeight(), area.width(), rowHeight()));
            // The focus mark goes to a single row: the selected one, or the first if nothing is
            // selected.
            if (!(state().focused && i == std::max(0, selected_))) o.state &= ~QStyle::State_HasFocus;
            if (!(state().pressed && state().part == i && state().inside)) o.state &= ~QStyle::State_Sunken;
            o.state |= i == selected_ ? QStyle::State_On : QStyle::State_Off;
            o.text = styleTitle(labels_[i]);
            style()->drawControl(QStyle::CE_RadioButton, &o, &p, nullptr);
        }
    }
    void drawCombo(QPainter& p, const QRectF& area)
    {
        QStyleOptionComboBox o;
        initOption(o, area);
        o.currentText = selected_ >= 0 && selected_ < labels_.size() ? labels_[selected_] : QString();
        o.editable = false;
        o.frame = true;
        o.subControls = QStyle::SC_All;
        style()->drawComplexControl(QStyle::CC_ComboBox, &o, &p, nullptr);
        // Styles draw the label under a clip of their own that replaces the painter's, so a menu
        // picker scrolled half out of view would show its text outside the scroll view: the label
        // is drawn apart and laid in under the painter's clip.
        const QRect r = o.rect;
        // The length of the transformed horizontal unit vector gives the scale even when the
        // painter is rotated. On a display at twice the scale a 100 by 24 label gets an image of
        // 200 by 48, and the pixel ratio set below makes it cover 100 by 24 again, so the text
        // stays sharp.
        const double scale = std::max(1.0, std::hypot(p.deviceTransform().m11(), p.deviceTransform().m12()));
        QImage label((QSizeF(r.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        // An empty rectangle gives a null image, which cannot be painted on; the label is then
        // left out.
        if (label.isNull()) return;
        label.setDevicePixelRatio(scale);
        // A new image holds undefined pixels, so it has to be cleared before the label is drawn
        // over it.
        label.fill(Qt::transparent);
        {
            // The inner block ends this painter before the image is used. The option's rectangle
            // is in frame coordinates and the image starts at zero, hence the translation; font,
            // pen and hints are copied because a new painter starts with defaults.
            QPainter lp(&label);
            lp.setRenderHints(p.renderHints());
            lp.setFont(p.font());
            lp.setPen(p.pen());
            lp.translate(-r.topLeft());
            style()->drawControl(QStyle::CE_ComboBoxLabel, &o, &lp, nullptr);
        }
        p.drawImage(r.topLeft(), label);
    }

    QString title_;
    Binding<int> index_;
    QStringList labels_;
    int selected_;
    PickerStyleKind style_;
    bool formRow_;
};

// --- Stepper -----------------------------------------------------------------------------------

class StepperControl final : public ControlElement {
public:
    // An upper limit below the lower one is raised to it, as std::clamp requires, and a step of
    // zero or less becomes 1, so a positive count always means up.
    StepperControl(const Environment& env, QString title, Binding<int> value, int lo, int hi, int step)
        : ControlElement(env), title_(std::move(title)), value_(std::move(value)), lo_(lo), hi_(std::max(lo, hi)), step_(std::max(1, step)), current_(value_.get())
    {
    }
    AccessibilityRole role() const override { return AccessibilityRole::spinBox; }
    QString accessibleName() const override { return title_; }
    QString accessibleValue() const override { return QString::number(current_); }
    // The step is added first and then clamped, so the last step may be a short one: from 9 in
    // steps of 3 with a limit of 10 the value becomes 10. At the limit nothing is written, but the
    // request still counts as handled.
    bool adjust(int steps) override
    {
        if (!enabled_) return false;
        const int v = std::clamp(current_ + steps * step_, lo_, hi_);
        if (v != current_) value_.set(v);
        return true;
    }
    bool keyPressed(const KeyPress& k) override
    {
        if (k.key == Qt::Key_Up) return adjust(1);
        if (k.key == Qt::Key_Down) return adjust(-1);
        return false;
    }
    void draw(DrawContext& ctx) override
    {
        QPainter& p = *ctx.painter;
        p.save();
        p.setFont(font_);
        const QRectF arrows = arrowsRect();
        p.setPen(palette_.color(QPalette::WindowText));
        p.drawText(QRectF(frame_.left(), frame_.top(), arrows.left() - frame_.left() - 6, frame_.height()), Qt::AlignLeft | Qt::AlignVCenter, title_);
        // The same 1 and -1 name the upper and the lower half in partAt(), in the pressed state
        // and as the direction given to adjust(), so the numbers must keep their signs.
        for (int part : {1, -1}) {
            QStyleOptionButton o;
            initOption(o, partRect(part));
            if (!(state().pressed && state().inside && state().part == part)) o.state &= ~QStyle::State_Sunken;
            o.state &= ~QStyle::State_HasFocus;
            const bool can = part > 0 ? current_ < hi_ : current_ > lo_;
            // At a limit just the half that leads further is greyed; the other stays usable.
            if (!can) o.state &= ~QStyle::State_Enabled;
            style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &o, &p, nullptr);
            // The copy carries over the state and palette of its half, so the arrow greys together
            // with the button behind it.
            QStyleOption arrow = o;
            arrow.rect = o.rect.adjusted(3, 2, -3, -2);
            style()->drawPrimitive(part > 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &arrow, &p, nullptr);
        }
        drawFocusRing(p, arrows.adjusted(-2, -2, 2, 2));
        p.restore();
    }

protected:
    QSizeF measure(const ProposedSize&) override
    {
        const QSizeF t = textSize(font_, title_);
        // The 6 and 16 are the gap and the column of arrows, and 22 is their height; arrowsRect()
        // and draw() use the same numbers, so change them together.
        return {t.width() + 6 + 16, std::max(t.height(), 22.0)};
    }
    // The upper half is tested first and so gets a point on the line between the two. The title
    // gives 0, which clicked() ignores.
    int partAt(QPointF at) const override
    {
        if (partRect(1).contains(at)) return 1;
        if (partRect(-1).contains(at)) return -1;
        return 0;
    }
    void clicked(int part, const PointerEvent&) override
    {
        if (part) adjust(part);
    }

private:
    QRectF arrowsRect() const { return {frame_.right() - 16, frame_.center().y() - 11, 16, 22}; }
    QRectF partRect(int part) const
    {
        const QRectF a = arrowsRect();
        return part > 0 ? QRectF(a.left(), a.top(), a.width(), a.height() / 2) : QRectF(a.left(), a.center().y(), a.width(), a.height() / 2);
    }
    QString title_;
    Binding<int> value_;
    int lo_, hi_, step_;
    int current_;
};

// --- Progress ----------------------------------------------------------------------------------

class ProgressControl final : public ControlElement {
public:
    // A total of zero or less becomes 1, because the value is divided by it below. Without a value
    // the control is a spinner, with one it is a bar; that choice decides its size, drawing and
    // animation.
    ProgressControl(const Environment& env, std::optional<double> value, double total)
        : ControlElement(env), value_(value), total_(total > 0 ? total : 1)
    {
    }
    AccessibilityRole role() const override { return AccessibilityRole::progress; }
    QString accessibleName() const override { return {}; }
    QString accessibleValue() const override { return value_ ? QString::number(int(std::lround(*value_ / total_ * 100))) + "%" : QString(); }
    bool acceptsFocus() const override { return false; }
    bool acceptsPress(const PointerEvent&) const override { return false; }
    bool wantsHover() const override { return false; }
    // The spinner is redrawn every 83 milliseconds, the same interval draw() uses to move on by
    // one spoke. The bar returns 0, as it has nothing that moves.
    int animationInterval() const override { return value_ ? 0 : 83; }

    void draw(DrawContext& ctx) override
    {
        QPainter& p = *ctx.painter;
        p.save();
        if (value_) {
            QStyleOptionProgressBar o;
            initOption(o, frame_);
            o.minimum = 0;
            o.maximum = 1000;
            // The style takes whole numbers, so the share is given in thousandths: 3 of 8 becomes
            // 375. The clamp keeps a value outside 0 to the total from overfilling the bar.
            o.progress = int(std::lround(std::clamp(*value_ / total_, 0.0, 1.0) * 1000));
            o.textVisible = false;
            o.state |= QStyle::State_Horizontal;
            style()->drawControl(QStyle::CE_ProgressBar, &o, &p, nullptr);
        } else {
            // Twelve spokes, the brightest turning once a second.
            static QElapsedTimer clock;
            // The clock is shared by the spinners and started by the first one drawn. They turn in
            // step, and a spinner that is built anew goes on where it was instead of starting
            // over.
            if (!clock.isValid()) clock.start();
            const int lead = int(clock.elapsed() / 83) % 12;
            const QPointF c = frame_.center();
            const double r = std::min(frame_.width(), frame_.height()) / 2;
            p.setRenderHint(QPainter::Antialiasing);
            for (int i = 0; i < 12; ++i) {
                QColor col = palette_.color(QPalette::WindowText);
                // The distance behind the leading spoke sets the opacity; the 12 added keeps the
                // remainder from going negative. The leading spoke gets 0.25 + 0.75 * 0.85, about
                // 0.89, the one three behind it about 0.57, and from six behind on they stay at
                // 0.25.
                col.setAlphaF(0.25 + 0.75 * (((lead - i + 12) % 12) == 0 ? 1.0 : std::max(0.0, 1.0 - ((lead - i + 12) % 12) / 6.0)) * 0.85);
                p.setPen(QPen(col, std::max(1.5, r / 6), Qt::SolidLine, Qt::RoundCap));
                // A quarter turn is taken off so that spoke 0 points up. As y grows downwards,
                // rising numbers go clockwise.
                const double a = i * M_PI / 6 - M_PI / 2;
                p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * r * 0.5, c + QPointF(std::cos(a), std::sin(a)) * r * 0.92);
            }
        }
        p.restore();
    }

protected:
    // The spinner is a square sized by the control size and ignores the proposal. The bar takes
    // the width offered, or 160 when none or an infinite one is given, and its height follows the
    // font: a line of 18 gives 6 + 6 = 12.
    QSizeF measure(const ProposedSize& proposal) override
    {
        if (!value_) {
            const double d = size_ == ControlSize::mini ? 12 : size_ == ControlSize::small ? 16 : size_ == ControlSize::large ? 32 : 24;
            return {d, d};
        }
        double w = proposal.width && std::isfinite(*proposal.width) ? *proposal.width : 160;
        return {w, 6 + std::ceil(QFontMetricsF(font_).height() / 3)};
    }

private:
    std::optional<double> value_;
    double total_;
};

// --- Colour well ---------------------------------------------------------------------------------

QPointer<QColorDialog>& sharedColorPanel()
{
    // The panel deletes itself when closed, and the QPointer then turns null by itself, which is
    // how activate() knows that it has to make a new one.
    static QPointer<QColorDialog> panel;
    return panel;
}

class ColorWellControl final : public ControlElement {
public:
    ColorWellControl(const Environment& env, QString title, Binding<QColor> color) : ControlElement(env), title_(std::move(title)), color_(std::move(color)), current_(color_.get()) {}
    AccessibilityRole role() const override { return AccessibilityRole::colorWell; }
    QString accessibleName() const override { return title_; }
    QString accessibleValue() const override { return current_.name(); }
    bool activate(QWidget* host) override
    {
        if (!enabled_) return false;
        QPointer<QColorDialog>& panel = sharedColorPanel();
        if (!panel) {
            // The panel has no buttons to confirm with: a colour takes effect as it is picked,
            // through currentColorChanged. It is not modal, so the window stays usable meanwhile.
            panel = new QColorDialog(host ? host->window() : nullptr);
            panel->setAttribute(Qt::WA_DeleteOnClose);
            panel->setOption(QColorDialog::NoButtons);
            panel->setOption(QColorDialog::ShowAlphaChannel);
            panel->setModal(false);
        }
        // The one panel serves the well that opened it last.
        QObject::disconnect(panel, &QColorDialog::currentColorChanged, nullptr, nullptr);
        // Set between the disconnect and the new connection: the change of colour is thus written
        // neither to the well that had the panel before nor back to this one.
        panel->setCurrentColor(current_);
        // The binding is copied into the connection because the panel can stay open longer than
        // this control exists.
        QObject::connect(panel, &QColorDialog::currentColorChanged, panel, [binding = color_](const QColor& c) { binding.set(c); });
        panel->setWindowTitle(title_.isEmpty() ? QObject::tr("Colours") : title_);
        panel->show();
        panel->raise();
        return true;
    }
    bool keyPressed(const KeyPress& k) override { return isActivationKey(k) && activate(k.host); }
    void draw(DrawContext& ctx) override
    {
        QPainter& p = *ctx.painter;
        p.save();
        p.setFont(font_);
        const QRectF well = wellRect();
        if (!title_.isEmpty()) {
            p.setPen(palette_.color(QPalette::WindowText));
            p.drawText(QRectF(frame_.left(), frame_.top(), well.left() - frame_.left() - 6, frame_.height()), Qt::AlignLeft | Qt::AlignVCenter, title_);
        }
        QStyleOptionButton o;
        initOption(o, well);
        style()->drawControl(QStyle::CE_PushButtonBevel, &o, &p, nullptr);
        const QRectF swatch = well.adjusted(5, 4, -5, -4);
        p.setPen(QPen(palette_.color(QPalette::Dark), 1));
        p.setBrush(current_);
        p.drawRect(swatch);
        p.restore();
    }

protected:
    QSizeF measure(const ProposedSize&) override
    {
        const QSizeF t = title_.isEmpty() ? QSizeF() : textSize(font_, title_);
        return {t.width() + (t.isEmpty() ? 0 : 6) + 44, std::max(t.height(), 24.0)};
    }
    void clicked(int, const PointerEvent& e) override { activate(e.host); }

private:
    // The well's 44 by 24 also stands in measure(), and draw() ends the title 6 before it.
    QRectF wellRect() const { return {frame_.right() - 44, frame_.center().y() - 12, 44, 24}; }
    QString title_;
    Binding<QColor> color_;
    QColor current_;
};

// --- Divider and links -------------------------------------------------------------------------

class DividerElement final : public Element {
public:
    DividerElement(Axis axis, QColor color) : axis_(axis), color_(color) {}
    void draw(DrawContext& ctx) override
    {
        // The line is one device pixel thick at whatever scale: at twice the scale it is 0.5
        // units. In the layout it still takes up a full unit, and the line is drawn in the middle
        // of that.
        const double px = 1 / deviceScale(*ctx.painter);
        ctx.painter->fillRect(axis_ == Axis::horizontal ? QRectF(frame_.left(), frame_.center().y() - px / 2, frame_.width(), px)
                                                        : QRectF(frame_.center().x() - px / 2, frame_.top(), px, frame_.height()),
                              color_);
    }

protected:
    QSizeF measure(const ProposedSize& p) override
    {
        // The line takes the length offered. With none, or an infinite one, it falls back to 8,
        // since an element cannot report an infinite size.
        auto len = [](std::optional<double> v) { return v && std::isfinite(*v) ? *v : 8.0; };
        return axis_ == Axis::horizontal ? QSizeF(len(p.width), 1) : QSizeF(1, len(p.height));
    }

private:
    Axis axis_;
    QColor color_;
};

// A title that opens an address. Pointer and keys both go through activate(), so the enabled test
// there covers both; drawing underlines the title on hover and darkens it while it is pressed.
class LinkControl final : public ControlElement {
public:
    LinkControl(const Environment& env, QString title, QUrl url) : ControlElement(env), title_(std::move(title)), url_(std::move(url)), open_(env[openURL]) {}
    AccessibilityRole role() const override { return AccessibilityRole::link; }
    QString accessibleName() const override { return title_; }
    QString accessibleValue() const override { return url_.toString(); }
    std::optional<Qt::CursorShape> cursor() const override { return enabled_ ? std::optional(Qt::PointingHandCursor) : std::nullopt; }
    bool activate(QWidget*) override
    {
        if (!enabled_) return false;
        // A handler set in the environment takes the address over; without one the desktop opens
        // it.
        if (open_) open_(url_);
        else QDesktopServices::openUrl(url_);
        return true;
    }
    // Return works here too, unlike on a button.
    bool keyPressed(const KeyPress& k) override { return (isActivationKey(k) || k.key == Qt::Key_Return) && activate(k.host); }
    void draw(DrawContext& ctx) override
    {
        QPainter& p = *ctx.painter;
        p.save();
        QFont f = font_;
        f.setUnderline(state().hovered && enabled_);
        p.setFont(f);
        QColor c = palette_.color(enabled_ ? QPalette::Active : QPalette::Disabled, QPalette::Link);
        if (state().pressed && state().inside) c = c.darker(130);
        p.setPen(c);
        p.drawText(frame_, Qt::AlignLeft | Qt::AlignVCenter, title_);
        drawFocusRing(p, frame_);
        p.restore();
    }

protected:
    QSizeF measure(const ProposedSize&) override { return textSize(font_, title_) + QSizeF(2, 0); }
    void clicked(int, const PointerEvent& e) override { activate(e.host); }

private:
    QString title_;
    QUrl url_;
    OpenURLAction open_;
};

// A single line of text in the controls' font. It derives from Element and not from
// ControlElement, and takes its font and colour from the environment when it is built. An
// environment marked as disabled gives grey text, which LabeledContent uses for its values.
class PlainTextControl final : public Element {
public:
    PlainTextControl(const Environment& env, QString text)
        : text_(std::move(text)), font_(controlFont(env[controlSizeKey])),
          color_(controlPalette(env[colorScheme]).color(env[isEnabled] ? QPalette::Active : QPalette::Disabled, QPalette::WindowText))
    {
    }
    void draw(DrawContext& ctx) override
    {
        ctx.painter->save();
        ctx.painter->setFont(font_);
        ctx.painter->setPen(color_);
        ctx.painter->drawText(frame_, Qt::AlignLeft | Qt::AlignVCenter, text_);
        ctx.painter->restore();
    }
    QString accessibilityText() const override { return text_; }

protected:
    QSizeF measure(const ProposedSize&) override { return textSize(font_, text_); }

private:
    QString text_;
    QFont font_;
    QColor color_;
};

}  // namespace

// --- Public makers -----------------------------------------------------------------------------

View Button(const QString& title, std::function<void()> action, ButtonRole role) { return Button(title, QString(), std::move(action), role); }

// Like the other makers, this returns a view that holds a factory, not a control: the factory gets
// the environment and builds the element from it. It may be called again when the window is drawn
// anew, so it captures its arguments by value. The title is adapted once, as the view is made, and
// not on each build.
View Button(const QString& title, const QString& systemImage, std::function<void()> action, ButtonRole role)
{
    // A label may name the other desktop's keys ("Undo ⌘Z"): it shows this desktop's.
    return controlView([=, title = DesktopWords::adapted(title)](const Environment& env) {
        // The action is passed as a copy and must not be moved out, because a later call of the
        // factory needs it again.
        return std::make_unique<ButtonControl>(env, title, systemImage, action, role);
    });
}

View Button(const QString& title, ButtonRole role, std::function<void()> action) { return Button(title, std::move(action), role); }

View Toggle(const QString& title, const Binding<bool>& isOn)
{
    return controlView([=](const Environment& env) { return std::make_unique<ToggleControl>(env, title, isOn); });
}

View Slider(const Binding<double>& value, double minimum, double maximum, SliderOptions options)
{
    return controlView([=](const Environment& env) { return std::make_unique<SliderControl>(env, value, minimum, maximum, options); });
}

View detail::picker(const QString& title, const Binding<int>& index, const QStringList& labels)
{
    return controlView([=](const Environment& env) { return std::make_unique<PickerControl>(env, title, index, labels); });
}

View Stepper(const QString& title, const Binding<int>& value, int minimum, int maximum, int step)
{
    return controlView([=](const Environment& env) { return std::make_unique<StepperControl>(env, title, value, minimum, maximum, step); });
}

View ProgressView()
{
    return controlView([](const Environment& env) { return std::make_unique<ProgressControl>(env, std::nullopt, 1); });
}

View ProgressView(double value, double total)
{
    return controlView([=](const Environment& env) { return std::make_unique<ProgressControl>(env, value, total); });
}

View LabeledContent(const QString& label, const View& content)
{
    // The spacer takes up the free width and so pushes the content to the trailing end.
    return HStack({leaf([label](const Environment& env) -> ElementPtr { return std::make_unique<PlainTextControl>(env, label); }), Spacer(), content});
}

View LabeledContent(const QString& label, const QString& value)
{
    return LabeledContent(label, leaf([value](const Environment& env) -> ElementPtr {
        // The value is shown in the disabled text colour to set it back behind its label. The
        // changed environment is used for this one element and does not reach its neighbours.
        Environment dim = env.setting(isEnabled, false);
        return std::make_unique<PlainTextControl>(dim, value);
    }));
}

View Divider(Axis axis)
{
    return leaf([axis](const Environment& env) -> ElementPtr {
        // The divider is the text colour at low opacity, so it suits the light and the dark
        // scheme; on dark it is a little stronger.
        QColor c = controlPalette(env[colorScheme]).color(QPalette::WindowText);
        c.setAlphaF(env[colorScheme] == ColorScheme::dark ? 0.2 : 0.15);
        return std::make_unique<DividerElement>(axis, c);
    });
}

View Link(const QString& title, const QUrl& url)
{
    return controlView([=](const Environment& env) { return std::make_unique<LinkControl>(env, title, url); });
}

// Turns links written as a label in square brackets followed by an address in round ones into Link
// views, and leaves the text between them as it is. Other markup is not interpreted. The parts
// stand side by side in one row, so the text does not wrap.
View MarkdownText(const QString& markdown)
{
    // The label may hold anything but a closing bracket, the address anything but a closing
    // parenthesis or white space; neither may be empty. The expression is static, so it is
    // compiled once.
    static const QRegularExpression link(QStringLiteral(R"(\[([^\]]+)\]\(([^)\s]+)\))"));
    std::vector<View> parts;
    qsizetype at = 0;
    auto plain = [&](const QString& t) {
        // Skips the empty stretches before a link at the start, between two adjoining links and
        // after one at the end.
        if (t.isEmpty()) return;
        parts.push_back(leaf([t](const Environment& env) -> ElementPtr { return std::make_unique<PlainTextControl>(env, t); }));
    };
    for (auto it = link.globalMatch(markdown); it.hasNext();) {
        const auto m = it.next();
        // at marks the end of the previous match, so this is the text between two links. "See
        // [a](b) now" gives "See ", then the bracketed piece unchanged because b has no scheme,
        // then " now".
        plain(markdown.mid(at, m.capturedStart() - at));
        const QUrl url(m.captured(2));
        // Only addresses a browser or mail program opens are links; anything else stays text.
        if (url.isValid() && (url.scheme() == "https" || url.scheme() == "http" || url.scheme() == "mailto")) parts.push_back(Link(m.captured(1), url));
        else plain(m.captured(0));
        // Moved on for both branches, so a piece that stayed text is not added a second time.
        at = m.capturedEnd();
    }
    // The text after the last link, or the whole string if there was none.
    plain(markdown.mid(at));
    // The spacing is 0 because the spaces around a link are already part of the text pieces.
    return HStack(VerticalAlignment::firstTextBaseline(), 0, parts);
}

View ColorPicker(const QString& title, const Binding<QColor>& color)
{
    return controlView([=](const Environment& env) { return std::make_unique<ColorWellControl>(env, title, color); });
}

}  // namespace views

// --- Text field ----------------------------------------------------------------------------------

#include "TextField.h"

namespace views {

namespace detail {

// current_ is read through text_, as the parameter has been moved from by then. It is the text at
// the time of building and is what draw() shows.
TextFieldControl::TextFieldControl(const Environment& env, QString placeholder, Binding<QString> text, TextFieldOptions options)
    : ControlElement(env), placeholder_(std::move(placeholder)), text_(std::move(text)), options_(std::move(options)), current_(text_.get())
{
}

void TextFieldControl::draw(DrawContext& ctx)
{
    QPainter& p = *ctx.painter;
    p.save();
    p.setFont(font_);
    QStyleOptionFrame o;
    initOption(o, frame_);
    o.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, nullptr);
    o.midLineWidth = 0;
    // The sunken state tells the style to draw the panel as an inset field and not as a raised
    // frame.
    o.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &o, &p, nullptr);
    const QRectF inner = frame_.adjusted(o.lineWidth + 3, 0, -o.lineWidth - 3, 0);
    const bool empty = current_.isEmpty();
    p.setPen(palette_.color(empty ? QPalette::PlaceholderText : QPalette::Text));
    // A secure field shows one bullet for each UTF-16 unit of its text, so its length can be seen
    // but not its content. The placeholder is shown in plain words, since it is no secret.
    const QString shown = empty ? placeholder_ : options_.secure ? QString(current_.size(), QChar(0x2022)) : current_;
    // Text wider than the field is cut at its end with an ellipsis, so it does not run over the
    // frame.
    p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, QFontMetricsF(font_).elidedText(shown, Qt::ElideRight, inner.width()));
    p.restore();
}

// The size does not depend on the text typed, so the field keeps still while it is edited: the
// height comes from sample letters, the width from the offer or else from the placeholder. A 150
// wide placeholder gives 166, a short one the minimum of 120, and an offer of 30 is raised to 40.
QSizeF TextFieldControl::measure(const ProposedSize& proposal)
{
    QStyleOptionFrame o;
    initOption(o, {});
    o.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, nullptr);
    const QSizeF t = textSize(font_, "Xg");
    const QSize s = style()->sizeFromContents(QStyle::CT_LineEdit, &o, QSize(int(t.width()), int(t.height()) + 4), nullptr);
    double w = proposal.width && std::isfinite(*proposal.width) ? *proposal.width : std::max(120.0, textSize(font_, placeholder_).width() + 16);
    return {std::max(w, 40.0), double(std::max(s.height(), int(t.height()) + 8))};
}

}  // namespace detail

View TextField(const QString& placeholder, const Binding<QString>& text, TextFieldOptions options)
{
    return detail::controlView([=](const Environment& env) { return std::make_unique<detail::TextFieldControl>(env, placeholder, text, options); });
}

}  // namespace views

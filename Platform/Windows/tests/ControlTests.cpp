// Standard controls in a window host: pointer and keyboard operation, values through bindings,
// disabled states, shortcuts, Tab order and text entry.

#include "HostTestSupport.h"

#include <Controls/ControlElement.h>
#include <Controls/Controls.h>
#include <Views.h>

#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

using namespace views;
using namespace hosttest;

namespace {

// A value a test owns, bound to a control.
template <typename T>
struct Bound {
    // The binding's getter and setter capture this object's address, so a Bound has to outlive the
    // host that shows its control and must not be moved once binding() has been called. Tests
    // declare it before the host for that reason.
    T value;
    // Counts calls of the setter, including those that store the value already held. A test that
    // assigns to value directly leaves it alone.
    int writes = 0;
    Binding<T> binding()
    {
        return Binding<T>([this] { return value; }, [this](const T& v) {
            value = v;
            ++writes;
        });
    }
};

}  // namespace

TEST(Buttons, ClickSpaceShortcutsAndDisabledState)
{
    int saves = 0, cancels = 0, deletes = 0, defaults = 0;
    bool disabled = false;
    // The button states are read when this lambda runs, not when the host draws. Changing disabled
    // therefore has no effect until tree() is called again and its result handed to setView.
    auto tree = [&] {
        return VStack({
            Button("Save", [&] { ++saves; }).keyboardShortcut(KeyboardShortcut::command(Qt::Key_S)).tag("save"),
            Button("Cancel", ButtonRole::cancel, [&] { ++cancels; }).tag("cancel"),
            Button("Delete", ButtonRole::destructive, [&] { ++deletes; }).disabled(disabled).tag("delete"),
            Button("Done", [&] { ++defaults; }).keyboardShortcut(KeyboardShortcut::defaultAction()).tag("done"),
        });
    };
    auto host = shown(tree(), {300, 200});
    click(*host, centerOf(*host, "save"));
    EXPECT_EQ(saves, 1);

    // Pressed on the button, let go outside it: nothing.
    drag(*host, centerOf(*host, "save"), {5, 5});
    EXPECT_EQ(saves, 1);

    // No button has to hold focus for these three keys: Ctrl+S and the default action come from
    // the declared shortcuts, and Escape reaches Cancel through its role alone.
    type(*host, Qt::Key_S, Qt::ControlModifier, "s");
    EXPECT_EQ(saves, 2);
    type(*host, Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    type(*host, Qt::Key_Return);
    EXPECT_EQ(defaults, 1);

    // This click while enabled shows that the spot really hits the button. Without it, the count
    // standing still after disabling could just mean a miss.
    click(*host, centerOf(*host, "delete"));
    EXPECT_EQ(deletes, 1);
    disabled = true;
    host->setView(tree());
    click(*host, centerOf(*host, "delete"));
    EXPECT_EQ(deletes, 1) << "a disabled button ignores clicks";

    // Focused by a click, Space presses it again.
    click(*host, centerOf(*host, "cancel"));
    type(*host, Qt::Key_Space, Qt::NoModifier, " ");
    // Escape made the first cancel, the click that gives focus the second and Space the third.
    EXPECT_EQ(cancels, 3);
}

TEST(Toggles, ClickAndSpaceFlipTheBoundValue)
{
    // Both styles must behave alike, so each gets its own value and its own host, with no state
    // carried over.
    for (ToggleStyleKind style : {ToggleStyleKind::checkbox, ToggleStyleKind::switchStyle}) {
        Bound<bool> on{false};
        auto host = shown(Toggle("Glow", on.binding()).toggleStyle(style).tag("t"), {200, 60});
        click(*host, centerOf(*host, "t"));
        EXPECT_TRUE(on.value);
        // The view is built again from the changed value, as an app would do after a write. Focus
        // from the click has to survive this, because Space is sent with no new click.
        host->setView(Toggle("Glow", on.binding()).toggleStyle(style).tag("t"));
        type(*host, Qt::Key_Space, Qt::NoModifier, " ");
        EXPECT_FALSE(on.value);
        // One write for the click and one for Space. A control that wrote on both press and
        // release would end with more, even if the final value came out right.
        EXPECT_EQ(on.writes, 2);
    }
}

TEST(Sliders, KeysStepDragsFollowAndEditingIsReported)
{
    Bound<double> v{0.5};
    QList<bool> editing;
    auto view = [&] {
        return Slider(v.binding(), 0, 1, {.step = 0.1, .onEditingChanged = [&](bool e) { editing << e; }}).frame(200, std::nullopt).tag("s");
    };
    auto host = shown(view(), {240, 60});
    click(*host, centerOf(*host, "s"));
    // Press reports true and release false, exactly once each, although the pointer never moves in
    // between.
    EXPECT_EQ(editing, (QList<bool>{true, false}));
    host->setView(view());
    // Read after the click, since pressing the groove may itself move the value. The key step is
    // measured from wherever the click left it.
    const double before = v.value;
    type(*host, Qt::Key_Right);
    EXPECT_NEAR(v.value, before + 0.1, 1e-9);
    type(*host, Qt::Key_End);
    EXPECT_DOUBLE_EQ(v.value, 1.0);
    type(*host, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(v.value, 1.0) << "held at the maximum";
    type(*host, Qt::Key_Home);
    EXPECT_DOUBLE_EQ(v.value, 0.0);

    // Home has put the value at 0, so the handle is at the left end and the press 4 points in
    // lands on or near it. The drag stops 2 points short of the right edge and must still give
    // exactly 1.0.
    const QRectF f = *host->layout().frame("s");
    drag(*host, {f.left() + 4, f.center().y()}, {f.right() - 2, f.center().y()}, 8);
    EXPECT_DOUBLE_EQ(v.value, 1.0);
    // Ten times a multiple of 0.1 is whole, so its remainder is 0: 1.0 gives 10 and remainder 0,
    // while an unrounded 0.98 would give 9.8 and remainder 0.8.
    EXPECT_NEAR(std::fmod(v.value * 10, 1.0), 0, 1e-9) << "values land on steps";
}

// Offered a row, segments share it equally and a click chooses the segment drawn under it; held
// to its ideal size the picker keeps its segments' own widths.
TEST(Pickers, SegmentsFillTheWidthOffered)
{
    const std::vector<std::pair<QString, int>> items{{"Two", 2}, {"Five", 5}, {"Ten", 10}};
    Bound<int> minutes{2};
    auto view = [&] { return Picker(QString(), minutes.binding(), items).pickerStyle(PickerStyleKind::segmented).tag("p"); };
    // Both pickers share one value and the first is offered the full 360 points. The tag "p"
    // occurs inside the "ideal" one too, so the width check on "p" also tells that the stretched
    // picker was the one found.
    auto host = shown(VStack({view(), view().fixedSize().tag("ideal")}).frame(360, std::nullopt), {360, 80});
    const QRectF f = *host->layout().frame("p");
    EXPECT_NEAR(f.width(), 360, 1);
    EXPECT_LT(host->layout().frame("ideal")->width(), 240);
    for (const auto& [third, value] : {std::pair{0, 2}, {1, 5}, {2, 10}}) {
        // Aims at the middle of a third. With a left edge of 0 and a width of 360 the clicks fall
        // at 60, 180 and 300, which would miss their segments if hit testing still used the
        // narrower ideal widths.
        click(*host, {f.left() + f.width() * (third + 0.5) / 3, f.center().y()});
        EXPECT_EQ(minutes.value, value) << "third " << third;
        host->setView(VStack({view(), view().fixedSize().tag("ideal")}).frame(360, std::nullopt));
    }
    // The selected segment's fill reaches across its third of the row.
    const QImage shot = host->grab().toImage();
    // A grabbed picture is measured in device pixels and the layout in points, so sample positions
    // are multiplied by this ratio.
    const qreal scale = shot.devicePixelRatio();
    // The loop ended on 10, so the last third is the selected one. Both samples lie at the same
    // height, a quarter of the picker's height below its centre, and differ just in which third
    // they fall in.
    const QColor chosen = shot.pixelColor((QPointF(f.left() + f.width() * 2.5 / 3, f.center().y() + f.height() / 4) * scale).toPoint());
    const QColor other = shot.pixelColor((QPointF(f.left() + f.width() * 0.5 / 3, f.center().y() + f.height() / 4) * scale).toPoint());
    // Lightness and hue differences are added so that the fill may stand out by either. A grey has
    // hue -1 in Qt, so grey against a colour also counts as a hue difference.
    EXPECT_GT(std::abs(chosen.lightness() - other.lightness()) + std::abs(chosen.hue() - other.hue()), 20);
}

TEST(Pickers, SegmentsRadiosAndMenusChooseTheirItem)
{
    const std::vector<std::pair<QString, int>> items{{"Two", 2}, {"Five", 5}, {"Ten", 10}};
    {
        Bound<int> minutes{5};
        auto view = [&] { return Picker("After", minutes.binding(), items).pickerStyle(PickerStyleKind::segmented).tag("p"); };
        auto host = shown(view(), {300, 60});
        const QRectF f = *host->layout().frame("p");
        // Measured from the right edge, so the click finds the last segment however much room the
        // title takes.
        click(*host, {f.right() - 8, f.center().y()});
        EXPECT_EQ(minutes.value, 10);
        host->setView(view());
        type(*host, Qt::Key_Left);
        EXPECT_EQ(minutes.value, 5);
    }
    {
        Bound<int> minutes{7};  // matches no item: none is selected
        auto view = [&] { return Picker("After", minutes.binding(), items).pickerStyle(PickerStyleKind::radioGroup).tag("p"); };
        auto host = shown(view(), {300, 120});
        // Focus is moved by call because a click on the group could choose an item and spoil the
        // unselected start.
        host->moveFocus(true);
        // From no selection, Down picks the first item, 2, and from there the next one, 5.
        type(*host, Qt::Key_Down);
        EXPECT_EQ(minutes.value, 2);
        host->setView(view());
        type(*host, Qt::Key_Down);
        EXPECT_EQ(minutes.value, 5);
    }
    {
        Bound<int> minutes{5};
        auto host = shown(Picker("After", minutes.binding(), items).tag("p"), {300, 60});
        click(*host, centerOf(*host, "p"));
        // The menu opens without blocking: click() returns while the popup is still up, which lets
        // the test reach it here.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 3);
        // Actions follow the order of items, so index 1 is "Five", the current value, and index 2
        // is "Ten".
        EXPECT_TRUE(menu->actions()[1]->isChecked());
        menu->actions()[2]->trigger();
        // Triggering an action from code does not close its menu. Left open, the popup would still
        // be active for later tests.
        menu->close();
        EXPECT_EQ(minutes.value, 10);
    }
}

TEST(Steppers, ArrowsStepWithinTheRange)
{
    Bound<int> n{9};
    auto view = [&] { return Stepper("Size", n.binding(), 0, 10, 1).tag("s"); };
    auto host = shown(view(), {200, 60});
    host->moveFocus(true);
    // Starting at 9 with a maximum of 10, the first Up has one step to take and the second has
    // none, so the value stays at 10 rather than passing it or wrapping to 0.
    type(*host, Qt::Key_Up);
    EXPECT_EQ(n.value, 10);
    host->setView(view());
    type(*host, Qt::Key_Up);
    EXPECT_EQ(n.value, 10);
    const QRectF f = *host->layout().frame("s");
    // The lower right corner holds the down arrow, so this click steps from 10 back to 9.
    click(*host, {f.right() - 8, f.bottom() - 5});
    EXPECT_EQ(n.value, 9);
}

TEST(TextFields, TypingFiltersSubmitsAndFollowsTheBinding)
{
    Bound<QString> text{""};
    int submits = 0;
    auto view = [&] {
        // The filter receives the whole text after an edit, not the typed letter, which is why it
        // can limit the length as well as the case.
        return TextField("Name", text.binding(), {.onSubmit = [&] { ++submits; }, .filter = [](const QString& s) { return s.left(5).toUpper(); }})
            .frame(160, std::nullopt)
            .tag("f");
    };
    auto host = shown(view(), {200, 60});
    click(*host, centerOf(*host, "f"));
    // The click must have focused the field first: focusedKey() is dereferenced here, and the line
    // edit is looked up by that key.
    QLineEdit* edit = host->editor(*host->focusedKey());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->placeholderText(), "Name");
    // Also accepts an application with no focus widget at all, as when the test window has not
    // been made active. The keys below are sent straight to the line edit and do not depend on it.
    EXPECT_TRUE(testsupport::waitUntil([&] { return edit->hasFocus() || !QApplication::focusWidget(); }));
    // The text grows as L, LI, LIN, LIND, LINDE. The last n makes "LINDEn", which is cut to five
    // letters again, so both the value and the field stay at LINDE.
    for (QChar c : QStringLiteral("linden")) key(edit, Qt::Key_unknown, Qt::NoModifier, QString(c));
    EXPECT_EQ(text.value, "LINDE") << "edits pass through the filter";
    EXPECT_EQ(edit->text(), "LINDE");
    key(edit, Qt::Key_Return);
    EXPECT_EQ(submits, 1);

    // Assigned past the binding, so nothing tells the host. The new text reaches the line edit
    // through setView and the update after it.
    text.value = "Pale";
    host->setView(view());
    host->updateNow();
    EXPECT_EQ(edit->text(), "Pale") << "a change from elsewhere shows in the field";
}

TEST(Focus, TabAndShiftTabFollowTreeOrderSkippingDisabledControls)
{
    Bound<bool> a{false};
    Bound<QString> t{""};
    auto host = shown(VStack({
                          Button("One", [] {}).tag("one"),
                          Button("Off", [] {}).disabled(true),
                          TextField("Field", t.binding()).frame(120, std::nullopt).tag("field"),
                          Toggle("Two", a.binding()).tag("two"),
                      }),
                      {240, 200});
    auto keyOf = [&](const QString& tag) { return host->keyOfTag(tag); };
    // Nothing has focus yet, so the first Tab enters at the first control able to take it.
    type(*host, Qt::Key_Tab);
    EXPECT_EQ(host->focusedKey(), keyOf("one"));
    type(*host, Qt::Key_Tab);
    EXPECT_EQ(host->focusedKey(), keyOf("field"));
    // A text field is edited in a real line edit, so Qt's own focus must move there along with the
    // host's. The next Tab is then delivered to that line edit and has to lead back out to the
    // toggle.
    EXPECT_EQ(host->window()->focusWidget(), host->editor(*keyOf("field")));
    type(*host, Qt::Key_Tab);
    EXPECT_EQ(host->focusedKey(), keyOf("two"));
    type(*host, Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_TRUE(a.value);
    type(*host, Qt::Key_Tab);
    EXPECT_EQ(host->focusedKey(), keyOf("one")) << "Tab wraps round";
    type(*host, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(host->focusedKey(), keyOf("two"));
}

TEST(Hover, ControlsAreHoveredAndLeftAsThePointerMoves)
{
    auto host = shown(HStack({Button("A", [] {}).tag("a"), Button("B", [] {}).tag("b")}), {200, 60});
    auto state = [&](const QString& tag) {
        // Looked up afresh on each call, so no element pointer is kept across updates. The result
        // is used unchecked, so the tag must name a control.
        auto* c = dynamic_cast<detail::ControlElement*>(host->interactive(*host->keyOfTag(tag)));
        return c->state().hovered;
    };
    hover(*host, centerOf(*host, "a"));
    EXPECT_TRUE(state("a"));
    EXPECT_FALSE(state("b"));
    // A single move straight to B is sent and no leave event for A. The host has to clear the old
    // hover itself.
    hover(*host, centerOf(*host, "b"));
    EXPECT_FALSE(state("a"));
    EXPECT_TRUE(state("b"));
}

TEST(Idle, AWindowWithNothingMovingKeepsNoTimerRunning)
{
    bool spinning = true;
    auto view = [&] { return VStack({Button("Apply", [] {}), spinning ? ProgressView() : ProgressView(0.5)}); };
    auto host = shown(view(), {200, 100});
    auto running = [&] {
        int n = 0;
        // Searches all descendants of the host, so a timer owned by a nested object counts as
        // well.
        for (QTimer* t : host->findChildren<QTimer*>()) n += t->isActive();
        return n;
    };
    EXPECT_EQ(running(), 1) << "a spinner turns on a timer";
    spinning = false;
    host->setView(view());
    // The swap to a fixed progress of 0.5 has to be carried out before counting, or the spinner's
    // timer could still be seen running.
    host->updateNow();
    EXPECT_EQ(running(), 0);
    hover(*host, {100, 20});
    EXPECT_EQ(running(), 0) << "hovering draws once and leaves nothing running";
}

// What a person sees of two states that were easy to get wrong: a destructive button that cannot
// act is grey, not red; a menu picker cut off by its container shows nothing of its label outside.
TEST(ControlLooks, DisabledDestructiveButtonsAndClippedMenuPickers)
{
    const auto reds = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Counts mostly opaque pixels with strong red and little else: (200, 40, 40)
                // counts, a grey of (160, 160, 160) does not because its green and blue are too
                // high.
                n += c.alpha() > 128 && c.red() > 150 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
            }
        return n;
    };
    for (const double scale : {1.0, 2.0}) {
        const auto button = [](bool disabled) { return Button("Remove Photo", ButtonRole::destructive, [] {}).disabled(disabled); };
        EXPECT_GT(reds(renderOffscreen(button(false), {140, 30}, scale)), 10);
        EXPECT_EQ(reds(renderOffscreen(button(true), {140, 30}, scale)), 0);

        int choice = 0;
        const Binding<int> bound([&] { return choice; }, [&](const int& v) { choice = v; });
        // The picker is pushed down 12 points inside a box that is then cut at 20, so its lower
        // part crosses the cut. The taller inner frame gives it room to be drawn there, leaving
        // the clip as the thing that hides it.
        const View cut = Picker(QString(), bound, std::vector<std::pair<QString, int>>{{"Machined Aluminum", 0}})
                             .pickerStyle(PickerStyleKind::menu)
                             .fixedSize()
                             .offset(0, 12)
                             .frame(200, 40, Alignment::topLeading())
                             .frame(200, 20, Alignment::topLeading())
                             .clipped();
        const QImage image = renderOffscreen(VStack(0, {cut, Color::clear().frame(200, 30)}), {200, 50}, scale);
        int below = 0;
        // Starts one point below the cut at 20, which is row 21 at scale 1 and row 42 at scale 2.
        // What lies there is clear, so a pixel with any alpha is spilled label.
        for (int y = int(21 * scale); y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) below += image.pixelColor(x, y).alpha() > 0 ? 1 : 0;
        EXPECT_EQ(below, 0) << "scale " << scale;
    }
}

// The groove is filled in the accent up to the handle and no further, wherever the slider sits.
TEST(ControlLooks, ASliderFillsItsGrooveUpToTheHandle)
{
    const QColor accent = controlPalette(ColorScheme::light).color(QPalette::Highlight);
    const auto isAccent = [&](const QColor& c) {
        return std::abs(c.red() - accent.red()) < 40 && std::abs(c.green() - accent.green()) < 40 && std::abs(c.blue() - accent.blue()) < 40;
    };
    for (const double value : {0.2, 0.8}) {
        double v = value;
        const Binding<double> bound([&] { return v; }, [&](const double& x) { v = x; });
        // The blank 150 points move the slider off the origin. A fill worked out from the
        // picture's edge instead of the slider's would end in the wrong place.
        const View slider = HStack(0, {Color::clear().frame(150, 20), Slider(bound, 0, 1).frame(300, 20)});
        const QImage image = renderOffscreen(slider, {450, 20}, 1);
        int lastAccent = -1;
        // Scans the middle row across the slider and keeps the rightmost accent pixel; -1 means
        // none was found.
        for (int x = 150; x < 450; ++x)
            if (isAccent(image.pixelColor(x, 10))) lastAccent = x;
        ASSERT_GE(lastAccent, 0) << value;
        // At 0.2 the fill should end near x = 150 + 60 = 210, at 0.8 near 390. The tolerance of
        // 0.08 is 24 pixels, room for the handle covering the end of the fill.
        EXPECT_NEAR((lastAccent - 150) / 300.0, value, 0.08) << value;
    }
}

// "Open Desktop & Dock…": an "&" in a title drawn by the style shows as itself, not as the
// underline of a mnemonic key beneath the next letter.
TEST(ControlLooks, AnAmpersandInATitleShowsAsWritten)
{
    // Columns holding the title's dark ink.
    const auto inkColumns = [](const QImage& image) {
        int n = 0;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() > 128 && c.lightness() < 90) {
                    // A column counts once however much ink it holds, so the result measures the
                    // width of the letters and not their weight.
                    ++n;
                    break;
                }
            }
        return n;
    };
    bool on = false;
    const Binding<bool> bound([&] { return on; }, [&](const bool& v) { on = v; });
    // Each entry makes its control from a given title, so the two titles compared below differ in
    // nothing but the ampersand.
    const std::vector<std::pair<const char*, std::function<View(const QString&)>>> controls{
        {"bordered button", [](const QString& t) { return Button(t, [] {}).buttonStyle(ButtonStyleKind::bordered); }},
        {"checkbox", [bound](const QString& t) { return Toggle(t, bound).toggleStyle(ToggleStyleKind::checkbox); }},
        {"tab", [](const QString& t) { return TabView({Tab{t, QString(), Color::clear()}}); }},
    };
    for (const auto& [name, make] : controls) {
        const int with = inkColumns(renderOffscreen(make(QStringLiteral("WW&WW")), {200, 40}, 1));
        const int without = inkColumns(renderOffscreen(make(QStringLiteral("WWWW")), {200, 40}, 1));
        // Taken as a mnemonic, the "&" would vanish and leave "WWWW" with an underline, adding
        // hardly any columns. Drawn as itself it needs at least 4 more, for example 44 against 40.
        EXPECT_GE(with, without + 4) << name << ": the ampersand takes its own room";
    }
}

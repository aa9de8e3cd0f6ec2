// Texts that name the other desktop's keys show this desktop's shortcuts wherever a window makes
// them: button labels, tooltips, alerts and menus, in the same words as its keyboard shortcuts.

#include "HostTestSupport.h"

#include <Controls/ControlElement.h>
#include <Controls/Controls.h>
#include <Presentation/Presentation.h>
#include <Views.h>

#include <DesktopWords.h>

#include <QMenu>

#include <gtest/gtest.h>

using namespace views;

// One view carries the signs in a label, a tooltip, an alert and a menu, and the test reads back
// what each element holds after layout, without comparing pixels.
TEST(DesktopKeys, WindowTextsNamingTheOtherDesktopsKeysShowThisDesktopsShortcuts)
{
    MenuItem paste;
    paste.title = "Paste \u2318V";
    // True from the start, so the alert is already among the layout's presentations and no click
    // is needed to raise it.
    bool asked = true;
    const View view = VStack({Button("Undo \u2318Z", [] {}).buttonStyle(ButtonStyleKind::plain).tag("undo"),
                              Button("Save", [] {}).help("Keeps this look under a name, under Your Designs (\u2318S).").tag("save")})
                          .alert("Discard changes?", Binding<bool>([&] { return asked; }, [&](const bool& v) { asked = v; }),
                                 {{"Redo \u21e7\u2318Z", ButtonRole::none, {}}, {"Cancel", ButtonRole::cancel, {}}}, "Undo with \u2318Z.")
                          .contextMenu({paste});
    auto host = hosttest::shown(view, {300, 120});
    auto* undo = dynamic_cast<detail::ControlElement*>(host->interactive(*host->keyOfTag("undo")));
    ASSERT_TRUE(undo);
    EXPECT_EQ(undo->accessibleName(), "Undo Ctrl+Z");
    auto* save = host->interactive(*host->keyOfTag("save"));
    EXPECT_EQ(save->tooltip(), "Keeps this look under a name, under Your Designs (Ctrl+S).");
    // The checks sit inside a loop that would pass silently if no alert were found, so finding one
    // is asserted afterwards.
    bool sawAlert = false;
    for (const detail::PresentationElement* p : detail::presentations(host->layout().root())) {
        if (p->request().kind != detail::PresentationRequest::Kind::alert) continue;
        sawAlert = true;
        EXPECT_EQ(p->request().message, "Undo with Ctrl+Z.");
        // The order changes too: the text puts Shift before Command, the result puts Ctrl first.
        EXPECT_EQ(p->request().buttons.at(0).title, "Redo Ctrl+Shift+Z");
    }
    EXPECT_TRUE(sawAlert);
    QMenu menu;
    // Filled directly from the item with its title as written, so the wording has to be adapted
    // while the menu is being made.
    detail::fillMenu(&menu, {paste});
    EXPECT_EQ(menu.actions().at(0)->text(), "Paste Ctrl+V");
}

TEST(DesktopKeys, TheSignsReadAsTheShortcutsThisDesktopShowsForTheSameKeys)
{
    // One mapping: what a text's signs become is what a keyboard shortcut of those keys shows.
    const struct {
        const char* text;
        KeyboardShortcut shortcut;
    } cases[] = {
        {"\u2318Z", {Qt::Key_Z, Qt::ControlModifier}},
        {"\u21e7\u2318Z", {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier}},
        {"\u2325\u2318S", {Qt::Key_S, Qt::ControlModifier | Qt::AltModifier}},
        {"\u2303\u2325\u21e7\u2318K", {Qt::Key_K, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier}},
        {"\u23181", {Qt::Key_1, Qt::ControlModifier}},
    };
    // The expected text comes from the shortcut itself, so the two wordings cannot drift apart.
    // The modifiers show the mapping: Command stands for Ctrl, Option for Alt and the Control sign
    // for Meta.
    for (const auto& c : cases) EXPECT_EQ(DesktopWords::adapted(QString::fromUtf8(c.text)), c.shortcut.text()) << c.text;
}

// Customize Deck as the program opens it over the gallery.

#include "ProgramWindows.h"
#include "Store/SharedStore.h"

#include <QDir>

#include <gtest/gtest.h>

namespace pw = programwindows;

namespace {

// Customize Deck over the gallery, opened with a click on the deck in use's "Customize…".
struct CustomizeOpen {
    pw::ProgramScenes program;
    views::WindowHost* gallery = nullptr;
    views::WindowHost* sheet = nullptr;

    CustomizeOpen()
    {
        const QString folder = qEnvironmentVariable("RUDODOR_APP_GROUP_DIR");
        QDir().mkpath(folder);
        if (!SharedStore(folder).saveThemeID(QStringLiteral("walnutBare"))) return;
        gallery = program.open(QStringLiteral("gallery"));
        if (!gallery) return;
        std::optional<views::AccessibilityNode> customize;
        if (!testsupport::waitUntil([&] { return bool(customize = pw::spoken(*gallery, QStringLiteral("Customize…"))); }, 20000)) return;
        pw::clickAt(*gallery, customize->frame.center());
        testsupport::waitUntil([&] { return (sheet = pw::shownSheet(gallery->window())) != nullptr; }, 20000);
    }
    ~CustomizeOpen()
    {
        if (gallery) gallery->window()->close();
    }
};

}  // namespace

// Beside the row's title and its line, the slipmat's state and its button keep the width they need.
TEST(CustomizeWiring, TheSlipmatRowsStateReadsOnOneLineBesideItsButton)
{
    CustomizeOpen c;
    ASSERT_TRUE(c.sheet) << "Customize Deck opens";
    views::WindowHost* sheet = c.sheet;
    std::optional<views::AccessibilityNode> state, title, button;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        state = pw::spoken(*sheet, QString::fromUtf8("Theme\u2019s mat"));
        title = pw::spoken(*sheet, QStringLiteral("Slipmat"));
        button = pw::spoken(*sheet, QStringLiteral("Choose Photo…"));
        return state && title && button;
    }, 20000)) << "the Slipmat row with its state and its button";
    sheet->grab().save(testsupport::sheetPath(QStringLiteral("customize-slipmat-row.png")));
    EXPECT_LT(state->frame.height(), title->frame.height() * 1.2) << "one line, not one word a line";
    EXPECT_GT(state->frame.width(), state->frame.height() * 3);
    EXPECT_LE(state->frame.right(), button->frame.left()) << "beside the button";
}


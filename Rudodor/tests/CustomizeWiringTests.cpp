// Customize Deck as the program opens it over the gallery.

#include "ProgramWindows.h"
#include "Store/SharedStore.h"

#include <QDir>

#include <gtest/gtest.h>

namespace pw = programwindows;

// Beside the row's title and its line, the slipmat's state and its button keep the width they need.
TEST(CustomizeWiring, TheSlipmatRowsStateReadsOnOneLineBesideItsButton)
{
    const QString folder = qEnvironmentVariable("RUDODOR_APP_GROUP_DIR");
    ASSERT_FALSE(folder.isEmpty());
    QDir().mkpath(folder);
    ASSERT_TRUE(SharedStore(folder).saveThemeID(QStringLiteral("walnutBare")));

    pw::ProgramScenes program;
    views::WindowHost* gallery = program.open(QStringLiteral("gallery"));
    ASSERT_TRUE(gallery);
    std::optional<views::AccessibilityNode> customize;
    ASSERT_TRUE(testsupport::waitUntil([&] { return bool(customize = pw::spoken(*gallery, QStringLiteral("Customize…"))); }, 20000));
    pw::clickAt(*gallery, customize->frame.center());
    views::WindowHost* sheet = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (sheet = pw::shownSheet(gallery->window())) != nullptr; }, 20000)) << "Customize Deck opens";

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
    gallery->window()->close();
}

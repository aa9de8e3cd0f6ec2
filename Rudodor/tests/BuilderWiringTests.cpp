// The wallpaper builder on the gallery's Wallpaper shelf, as the program composes it, clicked and
// typed at as a person would.

#include "GalleryModel.h"
#include "ProgramWindows.h"
#include "UserDefaults.h"

#include <QDir>

#include <gtest/gtest.h>

namespace pw = programwindows;


namespace {

// The gallery open on its Wallpaper shelf, the builder's inspector shown.
struct BuilderOnShelf {
    pw::ProgramScenes program;
    views::WindowHost* gallery = nullptr;

    explicit BuilderOnShelf(QSize size = QSize(1040, 760))
    {
        QDir().mkpath(qEnvironmentVariable("RUDODOR_APP_GROUP_DIR"));
        gallery = program.open(QStringLiteral("gallery"));
        if (!gallery) return;
        gallery->window()->resize(size);
        std::optional<views::AccessibilityNode> row;
        if (!testsupport::waitUntil([&] { return bool(row = pw::spoken(*gallery, QStringLiteral("Wallpaper"))); }, 20000)) return;
        pw::clickAt(*gallery, row->frame.center());
    }
    ~BuilderOnShelf()
    {
        if (gallery) gallery->window()->close();
        // The gallery opens where it was left: the program's next window starts on its first shelf.
        (void)UserDefaults::standard().removeObject(GalleryModel::shelfKey());
    }
};

}  // namespace

// The undo note's button lies over the preview, whose drag gesture takes every other press there.
TEST(BuilderWiring, ClickingTheUndoNotesButtonUndoesTheChange)
{
    BuilderOnShelf s;
    ASSERT_TRUE(s.gallery);
    views::WindowHost& w = *s.gallery;
    std::optional<views::AccessibilityNode> looks, card;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        looks = pw::spoken(w, QStringLiteral("Looks"));
        card = pw::spoken(w, QStringLiteral("Oxblood, Small"));
        return looks && looks->isButton && card;
    }, 20000)) << "the builder shows its sections and its looks";
    const QString before = looks->value;
    ASSERT_FALSE(before.startsWith(QStringLiteral("Oxblood")));

    pw::clickAt(w, card->frame.center());
    ASSERT_TRUE(testsupport::waitUntil([&] { return pw::spoken(w, QStringLiteral("Looks"))->value != before; }, 20000)) << "the look changed";
    std::optional<QRectF> undo;
    ASSERT_TRUE(testsupport::waitUntil([&] { return bool(undo = pw::frame(w, QStringLiteral("undo-note-button"))); }, 20000)) << "the undo note shows";
    ASSERT_TRUE(pw::frame(w, QStringLiteral("preview"))->contains(undo->center())) << "over the preview";

    pw::clickAt(w, undo->center());
    EXPECT_TRUE(testsupport::waitUntil([&] { return pw::spoken(w, QStringLiteral("Looks"))->value == before; }, 20000))
        << "the click undid the change";
    EXPECT_TRUE(testsupport::waitUntil([&] { return !pw::frame(w, QStringLiteral("undo-note")); }, 20000)) << "and the note went";
}

// The inspector's segmented pickers take the width of the column they stand in, as its sliders do.
TEST(BuilderWiring, SegmentedPickersSpanTheInspectorColumn)
{
    BuilderOnShelf s(QSize(1280, 800));
    ASSERT_TRUE(s.gallery);
    views::WindowHost& w = *s.gallery;
    for (const auto& [section, picker] : {std::pair{QStringLiteral("Turntable"), QStringLiteral("arm")}, std::pair{QStringLiteral("Lamp"), QStringLiteral("direction")}}) {
        std::optional<views::AccessibilityNode> button;
        ASSERT_TRUE(testsupport::waitUntil([&] { return bool(button = pw::spoken(w, section)); }, 20000)) << section.toStdString();
        pw::clickAt(w, button->frame.center());
        std::optional<QRectF> shown, column;
        ASSERT_TRUE(testsupport::waitUntil([&] { return bool(shown = pw::frame(w, picker)) && bool(column = pw::frame(w, QStringLiteral("inspector-column"))); }, 20000))
            << picker.toStdString();
        w.grab().save(testsupport::sheetPath(QStringLiteral("builder-picker-%1.png").arg(picker)));
        EXPECT_GT(shown->width(), column->width() - 60) << picker.toStdString() << " spans the column";
        EXPECT_GE(shown->left(), column->left());
        EXPECT_LE(shown->right(), column->right());
    }
}

// The wallpaper builder on the gallery's Wallpaper shelf, as the program composes it, clicked and
// typed at as a person would.

#include "GalleryModel.h"
#include "ProgramWindows.h"
#include "UserDefaults.h"

#include <AccessibleTree.h>

#include <QAccessible>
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

// A screen reader follows the keyboard through the builder: every stop Tab reaches has a name, and
// the focused preview is spoken as the part Tab picked in it.
TEST(BuilderWiring, EveryTabStopIsNamedAndTheFocusedPreviewSpeaksThePickedPart)
{
    BuilderOnShelf s;
    ASSERT_TRUE(s.gallery);
    views::WindowHost& w = *s.gallery;
    ASSERT_TRUE(testsupport::waitUntil([&] { return bool(pw::frame(w, QStringLiteral("save-look"))); }, 20000)) << "the builder shows";
    QWidget* window = w.window();
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&w);
    const auto focused = [&]() -> QAccessibleInterface* {
        if (window->focusWidget() != &w) return nullptr;
        for (QAccessibleInterface* i : testsupport::accessibleTree(root))
            if (i != root && i->state().focused) return i;
        return root;
    };
    QStringList walk;
    w.setFocus(Qt::OtherFocusReason);
    for (int i = 0; i < 200 && walk.count(QStringLiteral("Save Look")) < 2; ++i) {
        pw::key(w, Qt::Key_Tab);
        QAccessibleInterface* at = focused();
        walk << (!at ? QStringLiteral("(outside)") : at == root ? QStringLiteral("(nothing)") : at->text(QAccessible::Name));
    }
    const std::string path = walk.join(QStringLiteral(" → ")).toStdString();
    EXPECT_EQ(walk.count(QStringLiteral("Save Look")), 2) << path;
    EXPECT_FALSE(walk.contains(QString())) << "a stop without a name: " << path;
    EXPECT_FALSE(walk.contains(QStringLiteral("(nothing)"))) << path;

    // Tab into the preview, then through its parts: the focused element is named by each in turn.
    const QStringList parts{QStringLiteral("Preview"), QStringLiteral("Background"), QStringLiteral("Mat"), QStringLiteral("Record"),
                            QStringLiteral("Turntable"), QStringLiteral("Arm")};
    EXPECT_TRUE(walk.join(QLatin1Char('|')).contains(parts.join(QLatin1Char('|')))) << path;
    QAccessibleInterface* preview = testsupport::findAccessible(root, QStringLiteral("Preview"));
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->state().focusable);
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

// Customize Deck as the program opens it over the gallery.

#include "ProgramWindows.h"
#include "Store/SharedStore.h"

#include <QDir>
#include <QMenu>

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


// Choosing to etch a name shows the text row; the field is read out by what it is for, not by its
// placeholder, which goes once something is typed.
TEST(CustomizeWiring, TheEtchFieldIsNamedForWhatItHolds)
{
    CustomizeOpen c;
    ASSERT_TRUE(c.sheet) << "Customize Deck opens";
    views::WindowHost& sheet = *c.sheet;
    std::optional<views::AccessibilityNode> etch;
    ASSERT_TRUE(testsupport::waitUntil([&] { return bool(etch = pw::spoken(sheet, QStringLiteral("Etch"))); }, 20000)) << "the Etch menu";
    etch = pw::scrolledTo(sheet, QStringLiteral("Etch"), etch->frame.topLeft() / 2);
    ASSERT_TRUE(etch) << "scrolled into sight";
    // The pop-up button stands at the row's trailing end.
    pw::clickAt(sheet, QPointF(etch->frame.right() - 12, etch->frame.center().y()));
    QMenu* menu = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 20000))
        << "the Etch menu opens";
    QAction* name = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("Your name or initials")) name = a;
    ASSERT_TRUE(name);
    const QPoint at = menu->actionGeometry(name).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, menu->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(menu, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, menu->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(menu, &release);

    std::optional<views::AccessibilityNode> field;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        for (const auto& n : pw::elements(sheet))
            if (n.role == views::AccessibilityRole::textField) field = n;
        return bool(field);
    }, 20000)) << "the text row shows";
    EXPECT_EQ(field->label.toStdString(), "Text to etch");
}

// The spin slider's end words read in the secondary style: grey beside the row's black title.
TEST(CustomizeWiring, TheSpinSlidersEndWordsAreSecondary)
{
    CustomizeOpen c;
    ASSERT_TRUE(c.sheet) << "Customize Deck opens";
    views::WindowHost& sheet = *c.sheet;
    std::optional<views::AccessibilityNode> speed;
    ASSERT_TRUE(testsupport::waitUntil([&] { return bool(speed = pw::spoken(sheet, QStringLiteral("Spin speed"))); }, 20000));
    ASSERT_TRUE(pw::scrolledTo(sheet, QStringLiteral("Spin speed"), speed->frame.topLeft() / 2));
    const auto slider = pw::frame(sheet, QStringLiteral("spin-slider"));
    ASSERT_TRUE(slider);
    const QImage shot = sheet.grab().toImage();
    shot.save(testsupport::sheetPath(QStringLiteral("customize-spin-slider.png")));
    const qreal scale = shot.devicePixelRatio();
    const auto darkest = [&](const QRectF& area) {
        int least = 255;
        const QRect px = QRectF(area.topLeft() * scale, area.size() * scale).toAlignedRect().intersected(shot.rect());
        for (int y = px.top(); y <= px.bottom(); ++y)
            for (int x = px.left(); x <= px.right(); ++x) least = std::min(least, shot.pixelColor(x, y).lightness());
        return least;
    };
    const int words = std::min(darkest(QRectF(slider->left(), slider->top(), 30, slider->height())),
                               darkest(QRectF(slider->right() - 30, slider->top(), 30, slider->height())));
    const int title = darkest(pw::spoken(sheet, QStringLiteral("Spin speed"))->frame);
    EXPECT_LT(words, 200) << "the words are there";
    EXPECT_GT(words, title + 50) << "and lighter than the title's black";
}

// Over the gallery, Customize Deck draws what the gallery's previews draw: a record without art
// wears the glass label (light), not the matte one (black), as in the gallery's own cells.
TEST(CustomizeWiring, TheSheetsPreviewWearsTheGallerysGlassLabel)
{
    CustomizeOpen c;
    ASSERT_TRUE(c.sheet) << "Customize Deck opens";
    views::WindowHost& sheet = *c.sheet;
    std::optional<QRectF> deck;
    ASSERT_TRUE(testsupport::waitUntil([&] { return bool(deck = pw::frame(sheet, QStringLiteral("deck-preview"))); }, 20000));
    const QImage shot = sheet.grab().toImage();
    shot.save(testsupport::sheetPath(QStringLiteral("customize-glass-label.png")));
    const qreal scale = shot.devicePixelRatio();
    // The record is the dark disc in the deck's left part; its label is the ring about its middle.
    const QRect left = QRectF(deck->topLeft() * scale, QSizeF(deck->width() * 0.45, deck->height()) * scale).toAlignedRect().intersected(shot.rect());
    QRect disc;
    for (int y = left.top(); y <= left.bottom(); ++y)
        for (int x = left.left(); x <= left.right(); ++x)
            if (shot.pixelColor(x, y).lightness() < 45) disc |= QRect(x, y, 1, 1);
    ASSERT_GT(disc.width(), left.width() / 3) << "the record shows";
    const QPointF middle = QRectF(disc).center();
    const double radius = disc.height() / 2.0;
    double sum = 0;
    int count = 0;
    for (int y = disc.top(); y <= disc.bottom(); ++y)
        for (int x = disc.left(); x <= disc.right(); ++x) {
            const double d = std::hypot(x - middle.x(), y - middle.y());
            if (d < radius * 0.12 || d > radius * 0.25) continue;
            sum += shot.pixelColor(x, y).lightness();
            ++count;
        }
    ASSERT_GT(count, 0);
    EXPECT_GT(sum / count, 55) << "the glass label's light, not the matte label's black";
}

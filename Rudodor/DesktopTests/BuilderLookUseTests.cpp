// "Use This Look" in the wallpaper builder on a real display, right after the user has edited, undone,
// saved a design through its naming alert and deleted one through its card's menu: the one click makes
// the look on show the stored wallpaper, and the builder keeps showing it.

#include "BuilderOnScreen.h"

#include "Display/LiveWallpaperCustom.h"
#include "Display/LiveWallpaperDesigns.h"
#include "Display/LiveWallpaperLooks.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

using namespace desktoptest;

namespace {

// What the live wallpaper reads: the settings file as it stands on disk.
struct Stored {
    QString look;
    std::string desk;  // its name, empty when the look's own
    double x = 0;      // where the deck is, across the room it moves in
    bool on = false;
    QStringList designs;
    bool operator==(const Stored&) const = default;

    static Stored now()
    {
        const UserDefaults onDisk(UserDefaults::standardFilePath());
        Stored s;
        s.look = onDisk.stringForKey(LiveWallpaper::lookKey()).value_or(QString());
        const LiveWallpaper::Custom custom = LiveWallpaper::custom(s.look, onDisk);
        if (const auto desk = custom.desk()) s.desk = LiveWallpaper::name(*desk).toStdString();
        s.x = custom.x();
        s.on = onDisk.boolForKey(LiveWallpaper::enabledKey());
        for (const auto& d : LiveWallpaper::designs(onDisk)) s.designs << d.name;
        return s;
    }
};

// One step of what the user does.
struct Step {
    enum class Kind { desk, drag, undo, save, remove, use } kind;
    QString name;  // the desk picked, or the design named or deleted
};

Step desk(const char* name) { return {Step::Kind::desk, QString::fromUtf8(name)}; }
Step drag() { return {Step::Kind::drag, {}}; }
Step undo() { return {Step::Kind::undo, {}}; }
Step save(const char* name) { return {Step::Kind::save, QString::fromUtf8(name)}; }
Step deleting(const char* name) { return {Step::Kind::remove, QString::fromUtf8(name)}; }
Step use() { return {Step::Kind::use, {}}; }

template <typename T>
T* shownTopLevel(const std::function<bool(T*)>& also = {})
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* t = qobject_cast<T*>(w);
        if (t && t->isVisible() && (!also || also(t))) return t;
    }
    return nullptr;
}

QPoint centreOf(const QWidget* w) { return w->mapToGlobal(w->rect().center()); }

}  // namespace

class BuilderLookUse : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s.host) << "the builder shows its preview";
        // At twice the scale the gallery opens larger than the screen, its inspector's foot below
        // the screen's edge: the user maximises it with a double click on its title bar.
        QWidget* window = s.host->window();
        const QRect area = window->screen()->availableGeometry();
        // (Within a point: the frame's title bar takes an odd number of pixels at this scale.)
        const auto fits = [&] { return area.adjusted(0, 0, 0, 1).contains(window->frameGeometry()); };
        if (fits()) return;
        const QPoint title = devicePoint(QPoint(window->frameGeometry().center().x(), (window->frameGeometry().top() + window->geometry().top()) / 2));
        // The frame is the window manager's: the clicks reach it, not the program.
        ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(title.x()), QString::number(title.y()), "click", "--repeat", "2", "--delay", "80", "1"}));
        ASSERT_TRUE(testsupport::waitUntil(fits, deadline)) << "the window stays larger than the screen";
        settle();
        s.host->updateNow();
        const auto frame = s.host->layout().frame(QStringLiteral("preview"));
        ASSERT_TRUE(frame);
        s.preview = globalRect(*s.host, *frame);
    }
    static void TearDownTestSuite()
    {
        for (const QString& key : {LiveWallpaper::lookKey(), LiveWallpaper::enabledKey(), LiveWallpaper::customKey(), LiveWallpaper::designsKey()})
            (void)UserDefaults::standard().removeObject(key);
    }

    // A button of the builder as it reads out, once it is there.
    std::optional<views::AccessibilityNode> button(const QString& label)
    {
        std::optional<views::AccessibilityNode> found;
        testsupport::waitUntil([&] {
            s.host->updateNow();
            for (const auto& n : testsupport::flatten(s.host->layout().accessibilityElements())) {
                if (n.label != label || !n.enabled || !n.isButton) continue;
                found = n;
                return true;
            }
            return false;
        }, deadline);
        return found;
    }
    void click(const QString& label, int mouseButton = 1)
    {
        const auto n = button(label);
        ASSERT_TRUE(n) << "nothing on screen reads " << label.toStdString();
        clickAt(globalRect(*s.host, n->frame).center(), mouseButton);
    }
    // What the Background section says the pick's desk is.
    std::string deskShown()
    {
        const auto n = button(QStringLiteral("Background"));
        return n ? n->value.toStdString() : std::string();
    }
    bool shows(const QString& tag)
    {
        s.host->updateNow();
        return s.host->layout().frame(tag).has_value();
    }

    // The preview once it shows the drawing of the pick (its first drawing in, its redraw spinner gone)
    // and has come to rest, the pointer away from it.
    QImage drawnPreview()
    {
        xdotool({"mousemove", "--sync", "0", "0"});
        EXPECT_TRUE(testsupport::waitUntil([&] { return !shows(QStringLiteral("preview-waiting")) && !shows(QStringLiteral("preview-redrawing")); },
                                           deadline))
            << "the preview is never drawn";
        return s.still();
    }

    void pickDesk(const QString& name)
    {
        click(QStringLiteral("Background"));
        click(name);
        EXPECT_TRUE(testsupport::waitUntil([&] { return deskShown() == name.toStdString(); }, deadline)) << "the desk shown is " << deskShown();
    }
    // The deck, where the drawing shows it, dragged by a sixth of its width to the left.
    void dragDeck()
    {
        drawnPreview();
        const QRect deck = s.deck();
        ASSERT_FALSE(deck.isEmpty());
        dragBy(QPoint(deck.left() + deck.width() * 4 / 5, deck.center().y()), QPoint(-deck.width() / 6, 0));
        EXPECT_TRUE(testsupport::waitUntil([&] { return s.deck().left() < deck.left(); }, deadline)) << "the drag moved nothing";
    }
    void saveAs(const QString& name)
    {
        clickAt(globalCenterOf(s.host, QStringLiteral("save-look")));
        QDialog* alert = nullptr;
        ASSERT_TRUE(testsupport::waitUntil([&] {
            alert = shownTopLevel<QDialog>([](QDialog* d) { return d->findChild<QLineEdit*>() != nullptr; });
            return alert != nullptr;
        }, deadline)) << "no naming alert";
        ASSERT_TRUE(activeOnScreen(alert));
        auto* field = alert->findChild<QLineEdit*>();
        pressKey(QStringLiteral("ctrl+a"));
        XInput seen;
        ASSERT_TRUE(xdotool({"type", "--delay", "30", name}));
        ASSERT_TRUE(testsupport::waitUntil([&] { return seen.keyReleases >= name.size() && field->text() == name; }, deadline))
            << "the name field reads " << field->text().toStdString();
        pressKey(QStringLiteral("Return"));
        ASSERT_TRUE(testsupport::waitUntil([&] { return !shownTopLevel<QDialog>() && Stored::now().designs.contains(name); }, deadline))
            << "the design was not saved under its name";
        // The window manager hands the gallery back its activation, which would close a menu opened
        // before it came.
        ASSERT_TRUE(activeOnScreen(s.host->window()));
    }
    void deleteDesign(const QString& name)
    {
        click(QStringLiteral("Looks"));
        click(name, 3);
        QMenu* menu = nullptr;
        ASSERT_TRUE(testsupport::waitUntil([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && menu->isVisible() && menu->windowHandle() && menu->windowHandle()->isExposed();
        }, deadline)) << "the card has no menu";
        QAction* remove = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("Delete…")) remove = a;
        ASSERT_TRUE(remove) << "the card's menu has no Delete…";
        clickAt(menu->mapToGlobal(menu->actionGeometry(remove).center()));
        QMessageBox* box = nullptr;
        ASSERT_TRUE(testsupport::waitUntil([&] { return (box = shownTopLevel<QMessageBox>()) != nullptr; }, deadline)) << "no confirmation";
        ASSERT_TRUE(activeOnScreen(box));
        EXPECT_EQ(box->text(), QStringLiteral("Delete \u201c") + name + QStringLiteral("\u201d?"));
        QAbstractButton* confirm = nullptr;
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QStringLiteral("Delete")) confirm = b;
        ASSERT_TRUE(confirm);
        clickAt(centreOf(confirm));
        ASSERT_TRUE(testsupport::waitUntil([&] { return !shownTopLevel<QMessageBox>() && !Stored::now().designs.contains(name); }, deadline))
            << "the design is still stored";
    }

    BuilderOnScreen s;
};

// Each order ends on one click of "Use This Look"; the tail of each table row says which desk the
// builder shows then, and so which desk the stored wallpaper must have.
TEST_F(BuilderLookUse, OneClickMakesTheLookOnShowTheWallpaper)
{
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::string desk;
    };
    const std::vector<Case> cases{
        {"edit, undo, save, delete, use",
         {desk("Oxblood Leather"), desk("Rosewood"), undo(), save("Oxblood Desk"), deleting("Oxblood Desk"), use()},
         "Oxblood Leather"},
        {"edit, save, delete, use", {desk("Cork"), save("Cork Desk"), deleting("Cork Desk"), use()}, "Cork"},
        {"edit, undo, save, use", {desk("Slate"), desk("White Oak"), undo(), save("Slate Desk"), use()}, "Slate"},
        {"drag, undo, drag, save, delete, use", {drag(), undo(), drag(), save("Moved Deck"), deleting("Moved Deck"), use()}, "Slate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Step& step : c.steps) {
            switch (step.kind) {
            case Step::Kind::desk: pickDesk(step.name); break;
            case Step::Kind::drag: dragDeck(); break;
            case Step::Kind::undo:
                pressKey(QStringLiteral("ctrl+z"));
                ASSERT_TRUE(testsupport::waitUntil([&] { return deskShown() == c.desk; }, deadline)) << "the undo left " << deskShown();
                break;
            case Step::Kind::save: saveAs(step.name); break;
            case Step::Kind::remove: deleteDesign(step.name); break;
            case Step::Kind::use: {
                ASSERT_EQ(deskShown(), c.desk);
                ASSERT_TRUE(shows(QStringLiteral("use-look"))) << "no Use This Look";
                const QImage before = drawnPreview();
                const Stored was = Stored::now();
                clickAt(globalCenterOf(s.host, QStringLiteral("use-look")));
                // Stored anew as shown, and the builder says so.
                EXPECT_TRUE(testsupport::waitUntil([&] {
                    const Stored now = Stored::now();
                    return now.on && now.desk == c.desk && !(now == was);
                }, deadline)) << "the wallpaper stored has the desk \"" << Stored::now().desk << "\", at " << Stored::now().x << " as before: " << (Stored::now() == was);
                EXPECT_TRUE(testsupport::waitUntil([&] { return shows(QStringLiteral("in-use")); }, deadline)) << "no In Use badge";
                // Once everything under way has come, nothing has gone back.
                const QImage after = drawnPreview();
                after.save(testsupport::sheetPath(QStringLiteral("builder-look-used-%1.png").arg(&c - cases.data() + 1)));
                EXPECT_LT(differing(after, before), 0.05) << "the preview changed with the use";
                EXPECT_EQ(deskShown(), c.desk);
                EXPECT_EQ(Stored::now().desk, c.desk);
                EXPECT_TRUE(shows(QStringLiteral("in-use")));
                break;
            }
            }
            if (HasFatalFailure()) return;
        }
    }
}

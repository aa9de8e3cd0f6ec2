// The program registers the Theme Gallery with the shell, so its tray row shows and the hand-over,
// "OrvoShowGallery" and "rudodor://gallery" have a window to bring forward; the sheets over it are
// the ones the program composes.

#include "AppDelegate.h"
#include "GalleryModel.h"
#include "Display/FullScreenPayload.h"
#include "NotificationCenter.h"
#include "ObserverWiring.h"
#include "Onboarding/Onboarding.h"
#include "ShareMenus.h"
#include "ShellProgram.h"
#include "Store/SharedStore.h"
#include "WebEngineTestSetup.h"
#include "WindowRegistry.h"

#include <AccessibilityNodes.h>
#include <Controls/Controls.h>
#include <AccessibleTree.h>
#include <Accessibility.h>
#include <PixelCompare.h>
#include <Presenter.h>
#include <TestSupport.h>
#include <UserDefaults.h>
#include <WindowHost.h>
#include <WindowScene.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>
#include <QToolButton>

#include <map>

#include <gtest/gtest.h>

TEST(GalleryWiring, TheProgramRegistersTheGalleryScene)
{
    ShellProgram::Parts parts = ObserverWiring::parts();
    ASSERT_TRUE(parts.addScenes);
    WindowRegistry windows;
    EXPECT_FALSE(windows.hasScene(QStringLiteral("gallery")));
    parts.addScenes(windows);
    EXPECT_TRUE(windows.hasScene(QStringLiteral("gallery")));
}

namespace {

using testsupport::flatten;

// The host of the newest sheet shown over `window`.
views::WindowHost* shownSheet(QWidget* window, views::WindowHost* under)
{
    for (auto* sheet : window->findChildren<views::SheetWindow*>())
        if (sheet->isVisible() && sheet->host() && sheet->host() != under && !sheet->findChild<views::SheetWindow*>()) return sheet->host();
    return nullptr;
}

void clickAt(views::WindowHost& host, QPointF at)
{
    host.updateNow();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, host.mapToGlobal(at), Qt::LeftButton, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(&host, &e);
    }
}

std::optional<QPointF> labelled(views::WindowHost& host, const QString& label)
{
    host.updateNow();
    for (const auto& n : flatten(host.layout().accessibilityElements()))
        if (n.label == label && n.enabled) return n.frame.center();
    return std::nullopt;
}

// Answers the next file dialog that opens with `path`, as a person picking the file would.
class FileDialogAnswer : public QObject {
public:
    explicit FileDialogAnswer(QString path) : path_(std::move(path))
    {
        connect(&look_, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(w);
                if (!dialog || !dialog->isVisible()) continue;
                look_.stop();
                answered = true;
                dialog->selectFile(path_);
                QMetaObject::invokeMethod(dialog, "accept");
                return;
            }
        });
        look_.start(20);
    }
    bool answered = false;

private:
    QString path_;
    QTimer look_;
};

}  // namespace

// Customize Deck's slipmat editor, as the program composes it over the gallery, takes a photo from the
// file dialog: the photo shows in the editor's crop circle.
TEST(GalleryWiring, APhotoChosenInTheSlipmatEditorShowsInIt)
{
    const QString folder = qEnvironmentVariable("RUDODOR_APP_GROUP_DIR");
    ASSERT_FALSE(folder.isEmpty()) << "the test's own shared folder";
    QDir().mkpath(folder);
    // A turntable in use, so that its slipmat can be changed.
    const SharedStore store(folder);
    ASSERT_TRUE(store.saveThemeID(QStringLiteral("walnutBare")));

    QTemporaryDir photos;
    const QString photo = photos.filePath(QStringLiteral("meadow.jpg"));
    QImage picture(600, 400, QImage::Format_RGB32);
    picture.fill(QColor(40, 190, 70));
    ASSERT_TRUE(picture.save(photo, "JPEG", 95));

    ShellProgram::Parts parts = ObserverWiring::parts();
    WindowRegistry windows;
    parts.addScenes(windows);
    QWidget* gallery = windows.open(QStringLiteral("gallery"));
    ASSERT_TRUE(gallery);
    auto* galleryHost = gallery->findChild<views::WindowHost*>();
    if (!galleryHost) galleryHost = qobject_cast<views::WindowHost*>(gallery);
    ASSERT_TRUE(galleryHost);

    std::optional<QPointF> customize;
    ASSERT_TRUE(testsupport::waitUntil([&] { return bool(customize = labelled(*galleryHost, QStringLiteral("Customize…"))); }, 20000))
        << "the deck in use offers Customize…";
    clickAt(*galleryHost, *customize);
    views::WindowHost* sheet = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (sheet = shownSheet(gallery, nullptr)) != nullptr; }, 20000)) << "Customize Deck opens";

    std::optional<QPointF> slipmat;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const auto f = sheet->layout().frame(QStringLiteral("slipmat-button"));
        if (f) slipmat = f->center();
        return bool(f);
    }, 20000));
    clickAt(*sheet, *slipmat);
    views::WindowHost* editor = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (editor = shownSheet(gallery, sheet)) != nullptr; }, 20000)) << "the slipmat editor opens";
    ASSERT_TRUE(testsupport::waitUntil([&] { return bool(editor->layout().frame(QStringLiteral("choose-photo"))); }, 20000));

    FileDialogAnswer answer(photo);
    clickAt(*editor, editor->layout().frame(QStringLiteral("choose-photo"))->center());
    EXPECT_TRUE(answer.answered) << "the click opened the file dialog";

    // The crop circle of the editor on screen shows the green photo.
    QImage shot;
    const bool shows = testsupport::waitUntil([&] {
        QPointer<views::WindowHost> shown = shownSheet(gallery, sheet);
        if (!shown) return false;
        shown->updateNow();
        const auto canvas = shown->layout().frame(QStringLiteral("crop-canvas"));
        if (!canvas) return false;
        shot = shown->grab().toImage();
        const qreal scale = shot.devicePixelRatio();
        const QRect area = QRectF(canvas->topLeft() * scale, canvas->size() * scale).toAlignedRect();
        return testsupport::shareNear(shot, area, QColor(40, 190, 70), 30) > 0.3;
    }, 20000);
    shot.save(testsupport::sheetPath(QStringLiteral("gallery-slipmat-photo.png")));
    EXPECT_TRUE(shows) << "the chosen photo shows in the editor";
    gallery->close();
}

namespace {

// The program put together as its entry point does, short of the launch: the scenes registered,
// the application object made over the real services, and what the launch makes once the shared
// folder is open (the observer, full screen and the live wallpaper). Nothing is started.
struct Program {
    Program()
    {
        const QString folder = qEnvironmentVariable("RUDODOR_APP_GROUP_DIR");
        QDir().mkpath(folder);
        parts = ObserverWiring::parts();
        parts.addScenes(live.windows);
        observer = parts.makeObserver(SharedStore(folder));
        AppDelegate::Services services = ShellProgram::services(live, parts, QCoreApplication::applicationFilePath());
        delegate = std::make_unique<AppDelegate>(std::move(services));
        parts.takeMenuActions(delegate->menuActions());
    }
    ShellProgram::Live live;
    ShellProgram::Parts parts;
    std::unique_ptr<ObserverLink> observer;
    std::unique_ptr<AppDelegate> delegate;
};

// Settings the program's tests share (one settings file) put back to a new user's.
void forget(std::initializer_list<const char*> keys)
{
    for (const char* key : keys) (void)UserDefaults::standard().removeObject(QString::fromLatin1(key));
}

// The gallery as the program opens it, at its default size, on the shelf the test starts from.
struct OpenGallery {
    explicit OpenGallery(const QString& shelf)
    {
        forget({"galleryShelf", "gallerySidebarShown", "wallpaperSidebarShown", "windowFrame.gallery"});
        (void)UserDefaults::standard().set(shelf, QStringLiteral("galleryShelf"));
        window = qobject_cast<views::SceneWindow*>(program.live.windows.open(QStringLiteral("gallery")));
        if (window) host = window->host();
    }
    ~OpenGallery()
    {
        if (window) window->close();
    }
    bool sidebarShown() { return host->layout().frame(QStringLiteral("sidebar")).has_value(); }
    // The toolbar's button titled `title`, as a person sees it.
    QToolButton* toolbarButton(const QString& title)
    {
        for (QAction* a : window->toolbar()->actions())
            if (a->text() == title) return qobject_cast<QToolButton*>(window->toolbar()->widgetForAction(a));
        for (auto* b : window->toolbar()->findChildren<QToolButton*>())
            if (b->text() == title) return b;
        return nullptr;
    }
    void press(int key, Qt::KeyboardModifiers modifiers)
    {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent e(type, key, modifiers);
            QApplication::sendEvent(host, &e);
        }
    }
    Program program;
    QPointer<views::SceneWindow> window;
    views::WindowHost* host = nullptr;
};

void click(QWidget* widget)
{
    const QPointF at = QRectF(widget->rect()).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, widget->mapToGlobal(at), Qt::LeftButton, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(widget, &e);
    }
}

void drag(views::WindowHost& host, QPointF from, QPointF to)
{
    host.updateNow();
    QMouseEvent down(QEvent::MouseButtonPress, from, host.mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&host, &down);
    for (int step = 1; step <= 4; ++step) {
        const QPointF at = from + (to - from) * step / 4.0;
        QMouseEvent move(QEvent::MouseMove, at, host.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&host, &move);
        host.updateNow();
    }
    QMouseEvent up(QEvent::MouseButtonRelease, to, host.mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&host, &up);
}

}  // namespace

// Choosing Wallpaper at the default size hides the sidebar, and the toolbar's toggle, the desktop's
// key and the divider bring it back and put it away again; each choice is remembered for the shelf.
TEST(GalleryWiring, TheSidebarHiddenOnTheWallpaperShelfComesBack)
{
    OpenGallery g(QStringLiteral("all"));
    ASSERT_TRUE(g.window && g.host);
    auto& defaults = UserDefaults::standard();
    ASSERT_TRUE(testsupport::waitUntil([&] { return g.sidebarShown(); }, 20000)) << "the sidebar shows at 1040 points";

    std::optional<QPointF> wallpaper;
    ASSERT_TRUE(testsupport::waitUntil([&] { return bool(wallpaper = labelled(*g.host, QStringLiteral("Wallpaper"))); }, 20000));
    clickAt(*g.host, *wallpaper);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !g.sidebarShown(); }, 20000)) << "the Wallpaper shelf hides the sidebar";
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("wallpaperSidebarShown")), QVariant(false));

    QToolButton* show = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (show = g.toolbarButton(QStringLiteral("Show Sidebar"))) != nullptr; }, 20000))
        << "the toolbar offers the sidebar back";
    click(show);
    ASSERT_TRUE(testsupport::waitUntil([&] { return g.sidebarShown(); }, 20000)) << "the toggle shows the sidebar";
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("wallpaperSidebarShown")), QVariant(true));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("galleryShelf")), QStringLiteral("wallpaper"));

    g.press(Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !g.sidebarShown(); }, 20000)) << "Ctrl+Alt+S hides it";
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("wallpaperSidebarShown")), QVariant(false));
    g.press(Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(testsupport::waitUntil([&] { return g.sidebarShown(); }, 20000)) << "and shows it again";

    // The divider dragged to the window's edge puts the sidebar away.
    const QRectF side = *g.host->layout().frame(QStringLiteral("sidebar"));
    drag(*g.host, QPointF(side.right(), side.center().y()), QPointF(side.left() + 20, side.center().y()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !g.sidebarShown(); }, 20000)) << "dragging the divider closed hides the sidebar";
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("wallpaperSidebarShown")), QVariant(false));
    EXPECT_TRUE(g.toolbarButton(QStringLiteral("Show Sidebar")));
}

// Narrower than 900 points every shelf hides the sidebar by itself; the toggle still shows it.
TEST(GalleryWiring, ANarrowGalleryStillReachesItsShelves)
{
    OpenGallery g(QStringLiteral("resting"));
    ASSERT_TRUE(g.window && g.host);
    g.window->resize(800, 700);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !g.sidebarShown(); }, 20000)) << "narrow, the sidebar hides";
    QToolButton* show = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (show = g.toolbarButton(QStringLiteral("Show Sidebar"))) != nullptr; }, 20000));
    click(show);
    ASSERT_TRUE(testsupport::waitUntil([&] { return g.sidebarShown(); }, 20000));
    std::optional<QPointF> turntables;
    ASSERT_TRUE(testsupport::waitUntil([&] { return bool(turntables = labelled(*g.host, QStringLiteral("Turntables"))); }, 20000));
    clickAt(*g.host, *turntables);
    EXPECT_TRUE(testsupport::waitUntil([&] { return UserDefaults::standard().stringForKey(QStringLiteral("galleryShelf")) == QStringLiteral("all"); }, 20000));
}

// The live wallpaper's controller exists from the launch on, so the gallery's toolbar switch turns it
// on and off.
TEST(GalleryWiring, TheToolbarSwitchTurnsTheWallpaperOnAndOff)
{
    forget({"liveWallpaperOn"});
    OpenGallery g(QStringLiteral("all"));
    ASSERT_TRUE(g.window && g.host);
    QToolButton* on = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (on = g.toolbarButton(QStringLiteral("Turn On Wallpaper"))) != nullptr; }, 20000));
    EXPECT_TRUE(on->isEnabled());
    click(on);
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("liveWallpaperOn")));
    QToolButton* off = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (off = g.toolbarButton(QStringLiteral("Turn Off Wallpaper"))) != nullptr; }, 20000));
    click(off);
    EXPECT_FALSE(UserDefaults::standard().boolForKey(QStringLiteral("liveWallpaperOn")));
}

// Settings' "Use as wallpaper" switch, in the window the program makes, stores the choice the
// controller follows.
TEST(GalleryWiring, TheSettingsWallpaperSwitchTurnsTheWallpaperOn)
{
    forget({"liveWallpaperOn"});
    Program program;
    QWidget* settings = program.live.windows.open(QStringLiteral("settings"));
    ASSERT_TRUE(settings);
    auto* host = settings->findChild<views::WindowHost*>();
    if (!host) host = qobject_cast<views::WindowHost*>(settings);
    ASSERT_TRUE(host);
    std::optional<QPointF> toggle;
    ASSERT_TRUE(testsupport::waitUntil([&] { return bool(toggle = labelled(*host, QStringLiteral("Use as wallpaper"))); }, 20000));
    clickAt(*host, *toggle);
    EXPECT_TRUE(testsupport::waitUntil([] { return UserDefaults::standard().boolForKey(QStringLiteral("liveWallpaperOn")); }, 20000));
    clickAt(*host, *labelled(*host, QStringLiteral("Use as wallpaper")));
    EXPECT_TRUE(testsupport::waitUntil([] { return !UserDefaults::standard().boolForKey(QStringLiteral("liveWallpaperOn")); }, 20000));
    settings->close();
}

namespace {

// The menu the button popped up, once it is on screen.
QMenu* poppedUp(QToolButton* button)
{
    QMenu* shown = nullptr;
    testsupport::waitUntil([&] {
        for (auto* m : button->findChildren<QMenu*>())
            if (m->isVisible()) shown = m;
        return shown != nullptr;
    }, 20000);
    return shown;
}

QAction* menuEntry(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

// Chooses the entry as a person does: a click on it in the open menu.
void choose(QMenu* menu, QAction* entry)
{
    const QPointF at = QRectF(menu->actionGeometry(entry)).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, menu->mapToGlobal(at), Qt::LeftButton, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(menu, &e);
    }
}

}  // namespace

// The More button shows its symbol and what it holds, and "Show Current Song" turns off and on
// again: the menu reads the switch each time it opens.
TEST(GalleryWiring, TheMoreMenuTurnsTheSongOffAndOnAgain)
{
    forget({"galleryShowsSong"});
    OpenGallery g(QStringLiteral("all"));
    ASSERT_TRUE(g.window && g.host);
    QToolButton* more = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (more = g.toolbarButton(QStringLiteral("More"))) != nullptr; }, 20000));
    EXPECT_FALSE(more->icon().isNull()) << "the ellipsis symbol";
    EXPECT_EQ(more->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(more->toolTip(), QStringLiteral("Sharing, settings, widget help and more"));

    for (const bool was : {true, false}) {
        more = g.toolbarButton(QStringLiteral("More"));
        ASSERT_TRUE(more);
        click(more);
        QMenu* menu = poppedUp(more);
        ASSERT_TRUE(menu) << "the menu opens";
        QAction* song = menuEntry(menu, QStringLiteral("Show Current Song"));
        ASSERT_TRUE(song);
        EXPECT_EQ(song->isChecked(), was);
        choose(menu, song);
        EXPECT_TRUE(testsupport::waitUntil([&] { return UserDefaults::standard().objectForKey(GalleryModel::showsSongKey()) == QVariant(!was); }, 20000))
            << (was ? "turned off" : "turned on again");
        EXPECT_TRUE(testsupport::waitUntil([&] { return !menu->isVisible(); }, 20000));
    }
}

namespace {

std::optional<views::AccessibilityNode> element(views::WindowHost& host, const QString& label)
{
    host.updateNow();
    for (const auto& n : flatten(host.layout().accessibilityElements()))
        if (n.label == label) return n;
    return std::nullopt;
}

}  // namespace

// Settings written elsewhere show at once: full screen changing its scene in this process, and the
// settings file replaced by another writer turning the wallpaper on.
TEST(GalleryWiring, TheGalleryFollowsSettingsChangedElsewhere)
{
    forget({"fullScreenScene", "liveWallpaperOn"});
    OpenGallery g(QStringLiteral("fullscreen"));
    ASSERT_TRUE(g.window && g.host);
    const auto& scenes = FullScreenPayload::sceneNames();
    ASSERT_GE(scenes.size(), 2u);
    const auto inUse = [&](const QString& name) {
        const auto n = element(*g.host, name);
        return n && n->value.contains(QStringLiteral("In Use"));
    };
    const auto colorfield = std::find_if(scenes.begin(), scenes.end(), [](const auto& s) { return s.first == QStringLiteral("colorfield"); });
    ASSERT_NE(colorfield, scenes.end());
    const auto other = colorfield == scenes.begin() ? std::next(scenes.begin()) : scenes.begin();
    ASSERT_TRUE(testsupport::waitUntil([&] { return inUse(colorfield->second); }, 20000)) << "the default scene is in use";

    ASSERT_TRUE(UserDefaults::standard().set(other->first, QStringLiteral("fullScreenScene")));
    EXPECT_TRUE(testsupport::waitUntil([&] { return inUse(other->second) && !inUse(colorfield->second); }, 20000))
        << "the In Use mark moves to the scene full screen chose";

    UserDefaults elsewhere(UserDefaults::standardFilePath());
    ASSERT_TRUE(elsewhere.set(true, QStringLiteral("liveWallpaperOn")));
    EXPECT_TRUE(testsupport::waitUntil([&] { return g.toolbarButton(QStringLiteral("Turn Off Wallpaper")) != nullptr; }, 20000))
        << "the wallpaper switch reads the file another writer replaced";
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("liveWallpaperOn")));
    forget({"liveWallpaperOn"});
}

// The Settings window's switches follow the tray and the gallery while it stays open.
TEST(GalleryWiring, SettingsFollowsTheWallpaperSwitchedElsewhere)
{
    forget({"liveWallpaperOn"});
    Program program;
    QWidget* settings = program.live.windows.open(QStringLiteral("settings"));
    ASSERT_TRUE(settings);
    auto* host = settings->findChild<views::WindowHost*>();
    ASSERT_TRUE(host);
    const auto on = [&]() -> std::optional<bool> {
        const auto n = element(*host, QStringLiteral("Use as wallpaper"));
        return n ? n->checked : std::nullopt;
    };
    ASSERT_TRUE(testsupport::waitUntil([&] { return on() == false; }, 20000));
    ASSERT_TRUE(UserDefaults::standard().set(true, QStringLiteral("liveWallpaperOn")));
    EXPECT_TRUE(testsupport::waitUntil([&] { return on() == true; }, 20000));
    forget({"liveWallpaperOn"});
    EXPECT_TRUE(testsupport::waitUntil([&] { return on() == false; }, 20000));
    settings->close();
}

// Settings' Help tab holds the four support buttons; About shows its panel without holding the
// program until it closes, so the program comes forward with it.
TEST(GalleryWiring, SettingsHelpHoldsTheFourSupportButtons)
{
    Program program;
    QWidget* settings = program.live.windows.open(QStringLiteral("settings"));
    ASSERT_TRUE(settings);
    auto* host = settings->findChild<views::WindowHost*>();
    ASSERT_TRUE(host);
    std::optional<QPointF> help;
    ASSERT_TRUE(testsupport::waitUntil([&] { return bool(help = labelled(*host, QStringLiteral("Help"))); }, 20000));
    clickAt(*host, *help);
    for (const QString& title : {QStringLiteral("Help & FAQ\u2026"), QStringLiteral("Contact Support\u2026"), QStringLiteral("Copy Diagnostics"),
                                 QStringLiteral("About Rudodor")})
        EXPECT_TRUE(testsupport::waitUntil([&] { return labelled(*host, title).has_value(); }, 20000)) << title.toStdString();

    // The panel is answered the way a person would, whether or not it holds up the click.
    bool clickDone = false;
    std::optional<bool> shownAfterClick;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible() || !box->text().contains(QStringLiteral("Rudodor"))) continue;
            if (!shownAfterClick) shownAfterClick = clickDone;
            box->close();
        }
    });
    look.start(20);
    const auto about = labelled(*host, QStringLiteral("About Rudodor"));
    ASSERT_TRUE(about);
    clickAt(*host, *about);
    clickDone = true;
    ASSERT_TRUE(testsupport::waitUntil([&] { return shownAfterClick.has_value(); }, 20000)) << "the About panel shows";
    EXPECT_TRUE(*shownAfterClick) << "the click came back with the panel up";
    settings->close();
}

// Twenty days after the first use, with the welcome seen, the gallery asks once for feedback, naming
// the site its form opens on; the ask is marked made before any answer.
TEST(GalleryWiring, TheGalleryAsksForFeedbackOnceItIsDue)
{
    forget({"feedbackAskDone", "feedbackAskNotified"});
    ASSERT_TRUE(UserDefaults::standard().set(Date::now() - 20 * 86400.0, QStringLiteral("feedbackFirstUse")));
    const QString folder = qEnvironmentVariable("RUDODOR_APP_GROUP_DIR");
    QDir().mkpath(folder);
    SharedStore(folder).setHasSeenWelcome(true);

    OpenGallery g(QStringLiteral("all"));
    ASSERT_TRUE(g.window && g.host);
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        for (auto* box : g.window->findChildren<QMessageBox*>())
            if (box->isVisible() && box->text() == QStringLiteral("How's Rudodor working for you?")) alert = box;
        return alert != nullptr;
    }, 20000)) << "the feedback alert shows";
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("feedbackAskDone")));
    EXPECT_FALSE(alert->informativeText().contains(QStringLiteral(" on ."))) << alert->informativeText().toStdString();
    QAbstractButton* notNow = nullptr;
    for (QAbstractButton* b : alert->buttons())
        if (b->text() == QStringLiteral("Not Now")) notNow = b;
    ASSERT_TRUE(notNow);
    QPointer<QMessageBox> shown = alert;
    click(notNow);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !shown || !shown->isVisible(); }, 20000));
    forget({"feedbackFirstUse"});
}

// At the default width the category chips run past the row's end; the mouse wheel over the row
// brings the last of them ("Atelier") into reach.
TEST(GalleryWiring, TheWheelBringsTheLastCategoryChipIntoReach)
{
    OpenGallery g(QStringLiteral("all"));
    ASSERT_TRUE(g.window && g.host);
    const auto chip = [&]() -> std::optional<QRectF> {
        g.host->updateNow();
        for (const auto& n : flatten(g.host->layout().accessibilityElements()))
            if (n.label.startsWith(QStringLiteral("Atelier"))) return n.frame;
        return std::nullopt;
    };
    std::optional<QRectF> suits;
    ASSERT_TRUE(testsupport::waitUntil([&] { return bool(suits = g.host->layout().frame(QStringLiteral("suits-wallpaper"))) && chip(); }, 20000));
    ASSERT_GT(chip()->right(), suits->left()) << "the last chip starts out of reach";

    const QRectF first = *g.host->layout().frame(QStringLiteral("chip-all"));
    const QPointF over = first.center();
    for (int notch = 0; notch < 60 && chip()->right() > suits->left(); ++notch) {
        QWheelEvent e(over, g.host->mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(g.host, &e);
    }
    EXPECT_LE(chip()->right(), suits->left() + 1) << "the wheel scrolled the row to its end";
    EXPECT_GE(chip()->left(), first.left() - 1);
}

// At the default size, beside "Suits My Wallpaper", the last category chips start out of reach. The
// row is dragged with the mouse (a drag that starts on a chip clicks nothing), and its arrows, shown
// only towards more chips, take it to either end; every chip so reached takes a click.
TEST(GalleryWiring, EveryCategoryChipIsReachedByDraggingTheRowOrByItsArrowsAndClicked)
{
    OpenGallery g(QStringLiteral("all"));
    ASSERT_TRUE(g.window && g.host);
    views::WindowHost& host = *g.host;
    ASSERT_EQ(g.window->size(), QSize(1040, 760)) << "the default size";
    const auto chip = [&](const QString& title) -> std::optional<views::AccessibilityNode> {
        host.updateNow();
        for (const auto& n : flatten(host.layout().accessibilityElements()))
            if (n.label.startsWith(title + QStringLiteral(", "))) return n;
        return std::nullopt;
    };
    std::optional<QRectF> suits;
    ASSERT_TRUE(testsupport::waitUntil([&] { return bool(suits = host.layout().frame(QStringLiteral("suits-wallpaper"))) && chip(QStringLiteral("Atelier")); }, 20000));
    ASSERT_TRUE(element(host, QStringLiteral("Suits My Wallpaper")));
    const QRectF start = *host.layout().frame(QStringLiteral("chip-all"));
    const auto reachable = [&](const QString& title) {
        const auto c = chip(title);
        // Inside the row, its middle short of the fade at the row's end.
        return c && c->frame.left() >= start.left() - 1 && c->frame.center().x() <= suits->left() - 14 - 56;
    };
    const auto arrow = [&](const char* tag) {
        host.updateNow();
        return host.layout().frame(QString::fromLatin1(tag));
    };
    const auto clickChip = [&](const QString& title) {
        clickAt(host, chip(title)->frame.center());
        return testsupport::waitUntil([&] { return chip(title)->selected; }, 20000);
    };

    const QStringList hidden{QStringLiteral("Design Movements"), QStringLiteral("Space & Sci-Fi"), QStringLiteral("Lacquer & Glaze"), QStringLiteral("Atelier")};
    ASSERT_FALSE(reachable(QStringLiteral("Atelier"))) << "the last chip starts out of reach";
    ASSERT_TRUE(testsupport::waitUntil([&] { return bool(arrow("chips-forward")); }, 20000)) << "an arrow towards the chips out of reach";
    EXPECT_FALSE(arrow("chips-back")) << "no arrow towards nothing";
    {
        // The arrow stands out over the fading end of the row: its ring and chevron, not the row beneath.
        const QRectF at = *arrow("chips-forward");
        const qreal scale = host.devicePixelRatioF();
        const QImage shot = host.grab(at.adjusted(-60, -16, 8, 16).toAlignedRect()).toImage();
        shot.save(testsupport::sheetPath(QStringLiteral("gallery-chip-row-arrow.png")));
        const QColor beneath = shot.pixelColor(1, 1);
        int marked = 0;
        for (int y = int(16 * scale); y < int((16 + at.height()) * scale); ++y)
            for (int x = int(60 * scale); x < int((60 + at.width()) * scale); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (std::abs(c.red() - beneath.red()) + std::abs(c.green() - beneath.green()) + std::abs(c.blue() - beneath.blue()) > 60) ++marked;
            }
        EXPECT_GT(marked, int(20 * scale * scale)) << "the arrow shows";
    }

    // Dragged from the first chip, leftwards until each chip is in reach; then clicked.
    for (const QString& title : hidden) {
        const QString shelf = UserDefaults::standard().stringForKey(QStringLiteral("galleryShelf")).value_or(QString());
        const QPointF from = chip(QStringLiteral("All"))->frame.center();
        QMouseEvent down(QEvent::MouseButtonPress, from, host.mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&host, &down);
        QPointF at = from;
        for (int step = 0; step < 60 && !reachable(title); ++step) {
            at -= QPointF(10, 0);
            QMouseEvent move(QEvent::MouseMove, at, host.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&host, &move);
        }
        QMouseEvent up(QEvent::MouseButtonRelease, at, host.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&host, &up);
        EXPECT_TRUE(reachable(title)) << title.toStdString() << ": dragged into reach";
        EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("galleryShelf")).value_or(QString()), shelf) << "the drag clicked nothing";
        EXPECT_TRUE(clickChip(title)) << title.toStdString() << ": selected by a click";
        // Back to the start by the other end's arrow.
        ASSERT_TRUE(testsupport::waitUntil([&] { return bool(arrow("chips-back")); }, 20000)) << "an arrow back";
        clickAt(host, arrow("chips-back")->center());
        EXPECT_TRUE(testsupport::waitUntil([&] { return chip(QStringLiteral("All"))->frame.left() >= start.left() - 1 && !arrow("chips-back"); }, 20000))
            << "the back arrow took the row to its start and went";
    }

    // The forward arrow takes the row to its end, where every hidden chip is in reach, and goes.
    ASSERT_TRUE(testsupport::waitUntil([&] { return bool(arrow("chips-forward")); }, 20000));
    clickAt(host, arrow("chips-forward")->center());
    EXPECT_TRUE(testsupport::waitUntil([&] { return reachable(QStringLiteral("Atelier")) && !arrow("chips-forward"); }, 20000));
    for (const QString& title : hidden) EXPECT_TRUE(reachable(title)) << title.toStdString();
    EXPECT_TRUE(clickChip(QStringLiteral("Lacquer & Glaze")));
}

// The wallpaper builder, as the program places it on the gallery's Wallpaper shelf, used by the
// keyboard alone: every button is named, pressable and focusable, and Tab walks the section bar,
// the preview, the looks and "Save Look" and comes round; Space presses what has focus.
TEST(GalleryWiring, TheWallpaperBuilderIsUsedByTheKeyboardAlone)
{
    const QString folder = qEnvironmentVariable("RUDODOR_APP_GROUP_DIR");
    ASSERT_FALSE(folder.isEmpty()) << "the test's own shared folder";
    QDir().mkpath(folder);
    ShellProgram::Parts parts = ObserverWiring::parts();
    WindowRegistry windows;
    parts.addScenes(windows);
    QWidget* gallery = windows.open(QStringLiteral("gallery"));
    ASSERT_TRUE(gallery);
    gallery->resize(1280, 800);
    auto* host = gallery->findChild<views::WindowHost*>();
    if (!host) host = qobject_cast<views::WindowHost*>(gallery);
    ASSERT_TRUE(host);

    std::optional<QPointF> row;
    ASSERT_TRUE(testsupport::waitUntil([&] { return bool(row = labelled(*host, QStringLiteral("Wallpaper"))); }, 20000));
    clickAt(*host, *row);
    ASSERT_TRUE(testsupport::waitUntil([&] {
        host->updateNow();
        return bool(host->layout().frame(QStringLiteral("save-look")));
    }, 20000)) << "the builder shows on the Wallpaper shelf";

    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(host);
    const QStringList unpressable = testsupport::unusableButtons(root, /*focus=*/false);
    EXPECT_TRUE(unpressable.isEmpty()) << unpressable.join("; ").toStdString();
    // Every button takes the focus but the preview's parts: the preview takes it for them, and Tab
    // walks them inside it.
    QStringList unfocusable = testsupport::unusableButtons(root);
    unfocusable.removeIf([](const QString& s) {
        return s.startsWith(QStringLiteral("Background, ")) || s.startsWith(QStringLiteral("Turntable, "));
    });
    EXPECT_TRUE(unfocusable.isEmpty()) << unfocusable.join("; ").toStdString();

    const auto focusedName = [&]() -> QString {
        if (gallery->focusWidget() != host) return QStringLiteral("outside");
        for (QAccessibleInterface* i : testsupport::accessibleTree(root))
            if (i != root && i->state().focused) return i->text(QAccessible::Name);
        return {};
    };
    const auto key = [&](int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        QWidget* target = gallery->focusWidget() ? gallery->focusWidget() : host;
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, k, mods, text);
        QApplication::sendEvent(target, &release);
        for (int i = 0; i < 4; ++i) host->updateNow();
    };
    host->setFocus(Qt::OtherFocusReason);
    QStringList walk;
    for (int i = 0; i < 400 && walk.count(QStringLiteral("Save Look")) < 2; ++i) {
        key(Qt::Key_Tab);
        walk << focusedName();
    }
    const QString path = walk.join(QStringLiteral(" → "));
    EXPECT_EQ(walk.count(QStringLiteral("Save Look")), 2) << "Tab reaches Save Look and comes round to it: " << path.toStdString();
    for (const QString& name : {QStringLiteral("Looks"), QStringLiteral("Background")})
        EXPECT_TRUE(walk.contains(name)) << name.toStdString() << " in the section bar: " << path.toStdString();

    // Space on the Background section shows that section (the preview too is spoken as "Background"
    // while Tab has picked that part in it).
    const auto onSection = [&] {
        for (QAccessibleInterface* i : testsupport::accessibleTree(root))
            if (i != root && i->state().focused) return i->role() == QAccessible::Button && i->text(QAccessible::Name) == QStringLiteral("Background");
        return false;
    };
    for (int i = 0; i < 400 && !onSection(); ++i) key(Qt::Key_Tab);
    ASSERT_TRUE(onSection());
    key(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QAccessibleInterface* section = testsupport::findAccessible(root, QStringLiteral("Background"), QAccessible::Button);
    ASSERT_TRUE(section);
    EXPECT_TRUE(section->state().selected) << "the section Space pressed is the one shown";
    gallery->close();
}

namespace {

// Takes the addresses the program hands the desktop to open, as the desktop's browser would.
class AddressCatcher : public QObject {
    Q_OBJECT
public:
    explicit AddressCatcher(const QString& scheme) : scheme_(scheme) { QDesktopServices::setUrlHandler(scheme_, this, "open"); }
    ~AddressCatcher() override { QDesktopServices::unsetUrlHandler(scheme_); }
    std::vector<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.push_back(url); }

private:
    QString scheme_;
};

}  // namespace

// A refusal on record shows the banner over the gallery's shelf once the window becomes the active
// one; its Fix… opens the page that tells where to allow control, and the banner goes when the
// refusal is cleared and the player state changes.
TEST(GalleryWiring, TheAutomationBannerShowsWhileAccessIsRefused)
{
    const QString folder = qEnvironmentVariable("RUDODOR_APP_GROUP_DIR");
    QDir().mkpath(folder);
    const SharedStore store(folder);
    // What this process heard from the players before is no part of this case.
    MusicPlayers::answeredAutomation().clear();
    MusicPlayers::deniedAutomation().clear();
    ASSERT_TRUE(store.saveAutomationDenied({MusicPlayer::spotify}));
    const QUrl page(QStringLiteral("https://example.org/allow-control"));
    ASSERT_TRUE(UserDefaults::standard().set(page.toString(), QStringLiteral("automationSettingsAddress")));
    AddressCatcher browser(QStringLiteral("https"));

    OpenGallery g(QStringLiteral("all"));
    ASSERT_TRUE(g.window && g.host);
    QApplication::setActiveWindow(g.window);
    std::optional<QPointF> fix;
    ASSERT_TRUE(testsupport::waitUntil([&] { return bool(fix = labelled(*g.host, QStringLiteral("Fix music app access"))); }, 20000))
        << "the banner shows for the refused player";
    const QString instructions = MusicPlayers::fixInstructions({MusicPlayer::spotify}, MusicPlayers::youTubeMusicRefusal());
    EXPECT_TRUE(element(*g.host, instructions).has_value()) << "it says where to allow control";

    const auto frame = [&](const QString& tag) {
        g.host->updateNow();
        return g.host->layout().frame(tag);
    };
    // It heads the detail column: above the filter row, beside the sidebar, and tinted orange.
    const auto banner = frame(QStringLiteral("automation-banner"));
    const auto filters = frame(QStringLiteral("suits-wallpaper"));
    const auto sidebar = frame(QStringLiteral("sidebar"));
    ASSERT_TRUE(banner && filters && sidebar);
    EXPECT_LE(banner->bottom(), filters->top() + 1);
    EXPECT_GE(banner->left(), sidebar->right());
    const QImage shot = g.host->grab().toImage();
    shot.save(testsupport::sheetPath(QStringLiteral("gallery-automation-banner.png")));
    const qreal scale = shot.devicePixelRatio();
    // The box is warm where the column around it is grey, and its warning symbol is orange.
    const QColor inside = shot.pixelColor((QPointF(banner->left() + 4, banner->center().y()) * scale).toPoint());
    const QColor around = shot.pixelColor((QPointF(banner->left() + 4, banner->top() + 4) * scale).toPoint());
    EXPECT_GT(inside.red() - inside.blue(), 12) << inside.name().toStdString();
    EXPECT_LT(std::abs(around.red() - around.blue()), 8) << around.name().toStdString();
    const QRect symbol = QRectF(QPointF(banner->left(), banner->top()) * scale, QSizeF(40, banner->height()) * scale).toAlignedRect();
    EXPECT_GT(testsupport::shareNear(shot, symbol, QColor(255, 149, 0), 60), 0.002) << "the warning symbol in orange";

    clickAt(*g.host, *fix);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !browser.opened.empty(); }, 20000)) << "Fix… opens where control is allowed";
    if (!browser.opened.empty()) EXPECT_EQ(browser.opened.front(), page);

    ASSERT_TRUE(store.saveAutomationDenied({}));
    NotificationCenter::defaultCenter().post(QStringLiteral("com.brovik.rudodor.playerStateChanged"));
    EXPECT_TRUE(testsupport::waitUntil([&] { return !frame(QStringLiteral("automation-banner")); }, 20000))
        << "the banner goes once nothing is refused";
    EXPECT_FALSE(labelled(*g.host, QStringLiteral("Fix music app access")));
    forget({"automationSettingsAddress"});
}


namespace {

// How wide the dark ink runs across the middle band of `area`, clear of a button's border.
double inkWidth(const QImage& shot, const QRectF& area)
{
    const qreal scale = shot.devicePixelRatio();
    const QRect band = QRectF(area.left() + 5, area.top() + area.height() * 0.3, area.width() - 10, area.height() * 0.4).toAlignedRect();
    int first = -1, last = -1;
    for (int x = band.left() * scale; x <= band.right() * scale && x < shot.width(); ++x)
        for (int y = band.top() * scale; y <= band.bottom() * scale && y < shot.height(); ++y)
            if (shot.pixelColor(x, y).lightness() < 110) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return first < 0 ? 0 : (last - first + 1) / scale;
}

}  // namespace

// The shelves' own buttons and the toolbar's show their symbols beside their titles: the ink
// across each reaches well beyond its title's own width.
TEST(GalleryWiring, ButtonsShowTheirSymbolsBesideTheirTitles)
{
    struct Case {
        const char* shelf;
        const char* tag;
        QString title;
    };
    for (const Case& c : {Case{"resting", "build-scene", QStringLiteral("Build Scene…")}, Case{"fullscreen", "open-full-screen", QStringLiteral("Open Full Screen")}}) {
        OpenGallery g(QString::fromLatin1(c.shelf));
        ASSERT_TRUE(g.window && g.host);
        std::optional<QRectF> button;
        ASSERT_TRUE(testsupport::waitUntil([&] {
            g.host->updateNow();
            return bool(button = g.host->layout().frame(QString::fromLatin1(c.tag)));
        }, 20000)) << c.tag;
        EXPECT_TRUE(labelled(*g.host, c.title)) << "still spoken by its title";
        const QImage shot = g.host->grab().toImage();
        shot.save(testsupport::sheetPath(QStringLiteral("gallery-button-%1.png").arg(QString::fromLatin1(c.tag))));
        const double title = QFontMetricsF(views::controlFont(views::ControlSize::regular)).horizontalAdvance(c.title);
        EXPECT_GT(inkWidth(shot, *button), title + 8) << c.tag << ": a symbol beside the title";
    }

    OpenGallery g(QStringLiteral("all"));
    ASSERT_TRUE(g.window && g.host);
    for (const QString& title : {QStringLiteral("Hide Sidebar"), QStringLiteral("Turn On Wallpaper")}) {
        QToolButton* button = nullptr;
        ASSERT_TRUE(testsupport::waitUntil([&] { return (button = g.toolbarButton(title)) != nullptr; }, 20000)) << title.toStdString();
        EXPECT_FALSE(button->icon().isNull()) << title.toStdString();
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon) << title.toStdString();
        const QImage shot = button->grab().toImage();
        shot.save(testsupport::sheetPath(QStringLiteral("gallery-toolbar-%1.png").arg(QString(title).replace(u' ', u'-').toLower())));
        const double text = QFontMetricsF(button->font()).horizontalAdvance(title);
        EXPECT_GT(inkWidth(shot, QRectF(QPointF(), button->size())), text + 8) << title.toStdString() << ": a symbol beside the title";
    }
}

#include "GalleryWiringTests.moc"

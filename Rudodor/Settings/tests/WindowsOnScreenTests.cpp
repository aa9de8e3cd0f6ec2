// The Settings and what's-new windows as the program opens them, on whatever screen the test runs
// with (a virtual display at 1× and 2× in the screen runs): sizes, placement, the refresh when the
// Settings window becomes active, and the card's keys and closing. Screenshots go to the sheets.

#include "../../../Platform/Windows/tests/HostTestSupport.h"
#include "Onboarding/NewFeaturesTour.h"
#include "OtherDesktopWords.h"
#include "SettingsView.h"
#include "UserDefaults.h"
#include "WhatsNewCard.h"

#include <WindowScene.h>

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>

using namespace views;

namespace {

void screenshot(QWidget* window, const QString& what)
{
    // Pending layout and paint events run first, so the picture shows the window's latest state
    // and not the one before the last change.
    QApplication::processEvents();
    const double scale = window->devicePixelRatioF();
    // Under xcb the pixels come from the screen itself, which shows the window as it is displayed.
    // On other platforms the widget paints itself into the pixmap.
    const QPixmap shot = QGuiApplication::platformName() == QStringLiteral("xcb") && window->screen()
                             ? window->screen()->grabWindow(window->winId())
                             : window->grab();
    // The scale is part of the name, so runs at different scales keep separate sheets: "settings"
    // at a ratio of 2 is saved as settings-window-2x.png.
    EXPECT_TRUE(shot.save(testsupport::sheetPath(QStringLiteral("%1-window-%2x.png").arg(what).arg(scale))));
}

}  // namespace

TEST(SettingsOnScreen, TheWindowIsItsTabsWidthAndLooksAgainWhenActivated)
{
    QTemporaryDir dir;
    // The defaults live in a temporary directory, so the test starts without stored values. The
    // directory is declared first and therefore outlives the object that uses its path.
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    int refreshes = 0;
    SettingsServices s;
    s.defaults = &defaults;
    s.loginStatus = [] { return LoginItem::Status::notRegistered; };
    s.supportEmail = QStringLiteral("rudodor@brovik.com");
    // Counts each look at the players and answers at once with an empty set, which lets the checks
    // below tell whether activation asked again.
    s.access.fixAccess = [&](std::function<void(std::set<MusicPlayer>)> done) {
        ++refreshes;
        done({});
    };
    s.access.allowedPlayers = [] { return std::set<MusicPlayer>{MusicPlayer::spotify}; };
    // A QPointer turns null when its widget is destroyed. The last lines of the test rely on that
    // to see that closing also deletes the window.
    QPointer<QWidget> window = makeSettingsWindow(std::move(s));
    window->show();
    window->activateWindow();
    auto* scene = qobject_cast<SceneWindow*>(window.data());
    ASSERT_TRUE(scene);
    // An element has a frame only once it is laid out, so this wait has to come before sizes and
    // labels are read.
    ASSERT_TRUE(testsupport::waitUntil([&] { return scene->host()->layout().frame(QStringLiteral("clear-history")).has_value(); }));
    EXPECT_EQ(window->width(), 460);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Settings"));
    // The players' group is named for what it holds here, and nothing names the other desktop.
    const QStringList labels = hosttest::labels(scene->host()->layout());
    EXPECT_TRUE(labels.contains(QStringLiteral("Music Players"))) << labels.join(u'|').toStdString();
    EXPECT_FALSE(labels.contains(QStringLiteral("Automation")));
    for (const QString& label : labels) EXPECT_EQ(testsupport::otherDesktopWords(label), QStringList()) << label.toStdString();
    // The refresh on activation is checked under xcb only; the other expectations hold on every
    // platform.
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        ASSERT_TRUE(testsupport::waitUntil([&] { return refreshes > 0; })) << "becoming active looks at the players again";
        // The layout is brought up to date before it is read, so the missing "fix" element
        // reflects the empty set handed to done and not an older layout.
        scene->host()->updateNow();
        EXPECT_TRUE(scene->host()->layout().frame(QStringLiteral("fix")) == std::nullopt);
    }
    screenshot(window, QStringLiteral("settings"));
    // The Help tab is far shorter: the window takes its height.
    const int generalHeight = window->height();
    const auto tabs = scene->host()->layout().frame(QStringLiteral("clear-history"));
    ASSERT_TRUE(tabs);
    // The click lands at x = 460 / 2 + 30 = 260, a little right of the middle of the tab row. If
    // the window's width or its tabs change, this point has to move with them.
    hosttest::click(*scene->host(), QPointF(460 / 2 + 30, 14));
    QApplication::processEvents();
    scene->host()->updateNow();
    ASSERT_TRUE(testsupport::waitUntil([&] { return scene->host()->layout().frame(QStringLiteral("email")).has_value(); }));
    // The height is compared with the one stored before the click, so generalHeight must be read
    // while the first tab is still showing.
    EXPECT_LT(window->height(), generalHeight / 2);
    EXPECT_EQ(window->width(), 460);
    screenshot(window, QStringLiteral("settings-help"));
    window->close();
    ASSERT_TRUE(testsupport::waitUntil([&] { return window.isNull(); }));
}

TEST(WhatsNewOnScreen, TheCardsWindowReturnStartsTheTourAndEveryCloseRecordsTheVersion)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    auto clock = std::make_shared<ManualTaskClock>();
    // The window gets the defaults by reference and the guide by pointer, so both are declared
    // before it and stay alive until it is gone.
    NewFeaturesTourGuide guide({&defaults, [] { return false; }, {}, clock});

    QPointer<QWidget> window = makeWhatsNewWindow(defaults, &guide);
    window->show();
    auto* scene = qobject_cast<SceneWindow*>(window.data());
    ASSERT_TRUE(scene);
    ASSERT_TRUE(testsupport::waitUntil([&] { return scene->host()->layout().frame(QStringLiteral("show-me")).has_value(); }));
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window->width(), 380);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("What's New"));
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // The offset is the horizontal and vertical distance added together: 2 and 2 pixels pass,
        // 3 and 2 do not. This leaves room for rounding when the sizes are odd.
        EXPECT_LE((window->geometry().center() - screen->availableGeometry().center()).manhattanLength(), 4) << "opens centred";
    }
    screenshot(window, QStringLiteral("whats-new"));
    // Merely showing the card must not record the version; the key appears only through one of the
    // ways of closing tested below.
    EXPECT_FALSE(defaults.contains(NewFeaturesTour::shownKey()));

    hosttest::type(*scene->host(), Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitUntil([&] { return window.isNull(); }));
    EXPECT_TRUE(guide.isActive());
    EXPECT_EQ(defaults.stringForKey(NewFeaturesTour::shownKey()), QStringLiteral("1.2"));

    // Closed some other way: nothing starts, and the version still counts as shown.
    guide.end();
    (void)defaults.removeObject(NewFeaturesTour::shownKey());
    // The key was removed just before, so finding 1.2 again proves that this second closing wrote
    // it and that it is not left over from the first.
    window = makeWhatsNewWindow(defaults, &guide);
    window->show();
    window->close();
    ASSERT_TRUE(testsupport::waitUntil([&] { return window.isNull(); }));
    EXPECT_FALSE(guide.isActive());
    EXPECT_EQ(defaults.stringForKey(NewFeaturesTour::shownKey()), QStringLiteral("1.2"));

    // Escape is No Thanks: it ends a tour that happens to run.
    guide.start();
    // The tour already runs when the card opens. Without that, an inactive guide at the end would
    // say nothing about Escape.
    window = makeWhatsNewWindow(defaults, &guide);
    window->show();
    scene = qobject_cast<SceneWindow*>(window.data());
    ASSERT_TRUE(testsupport::waitUntil([&] { return scene->host()->layout().frame(QStringLiteral("no-thanks")).has_value(); }));
    hosttest::type(*scene->host(), Qt::Key_Escape);
    ASSERT_TRUE(testsupport::waitUntil([&] { return window.isNull(); }));
    EXPECT_FALSE(guide.isActive());
}

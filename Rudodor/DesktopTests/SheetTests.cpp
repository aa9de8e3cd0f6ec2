// The gallery's sheets under a window manager: a sheet comes up once and stays up through what the
// window manager and the user do around it (activation, focus, exposure, clicks and scrolls on the
// window beneath) until its own buttons close it.

#include "BuilderOnScreen.h"
#include "DesktopTestSupport.h"
#include "WebEngineTestSetup.h"

#include "Bundle.h"
#include "Store/SharedStore.h"
#include "UserDefaults.h"

#include <QAccessible>
#include <QFile>
#include <QMessageBox>

using namespace desktoptest;

namespace {

// The application as the program sets it up, with the program's own store: the tests run in a home
// of their own, so the container is theirs.
class ProgramSetUp final : public testing::Environment {
public:
    void SetUp() override
    {
        qunsetenv("RUDODOR_TEST_HOST");
        ShellProgram::prepareApplication(*qApp);
    }
};
[[maybe_unused]] testing::Environment* const programSetUp = testing::AddGlobalTestEnvironment(new ProgramSetUp);

// Hears from the X server that `window` was made the active one: its focus given to it, or the
// request to make it active, which reaches the program as well as the window manager.
class Activations final : public QAbstractNativeEventFilter {
public:
    explicit Activations(QWidget* window) : window_(xcb_window_t(window->winId()))
    {
        xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        const char name[] = "_NET_ACTIVE_WINDOW";
        if (xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr)) {
            request_ = r->atom;
            std::free(r);
        }
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~Activations() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    int heard = 0;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        const int kind = e->response_type & ~0x80;
        if (kind == XCB_FOCUS_IN) {
            const auto* f = static_cast<const xcb_focus_in_event_t*>(message);
            if (f->event == window_ && f->detail != XCB_NOTIFY_DETAIL_POINTER) ++heard;
        }
        if (kind == XCB_CLIENT_MESSAGE) {
            const auto* m = static_cast<const xcb_client_message_event_t*>(message);
            if (m->window == window_ && m->type == request_) ++heard;
        }
        return false;
    }

private:
    xcb_window_t window_;
    xcb_atom_t request_ = XCB_ATOM_NONE;
};

// The window the X server gives the keys to.
xcb_window_t inputFocus()
{
    xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const xcb_window_t focus = r ? r->focus : xcb_window_t(XCB_NONE);
    std::free(r);
    return focus;
}

// What the window list and assistive technology call a window: the window manager's title bar shows
// its title (the program's name after it, as every window here has it), a screen reader its name.
void expectNamed(QWidget* window, const QString& title)
{
    ASSERT_TRUE(window);
    const QString onScreen = windowTitleOnScreen(window);
    EXPECT_TRUE(onScreen == title || onScreen == title + QStringLiteral(" \u2014 Rudodor"))
        << "the window manager shows \"" << onScreen.toStdString() << "\" for " << title.toStdString();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(window);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), title.toStdString()) << "what a screen reader calls it";
}

// The newest window of a kind on the screen.
template <typename Window>
Window* newestShown(const QWidgetList& before)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<Window*>(w);
        if (window && window->isVisible() && !before.contains(w)) return window;
    }
    return nullptr;
}

class GallerySheets : public testing::Test {
protected:
    void SetUp() override
    {
        const auto found = SharedStore::appGroup(Bundle::main());
        ASSERT_TRUE(found.has_value());
        store.emplace(*found);
        QFile::remove(welcomeSeen());
        (void)UserDefaults::standard().set(QStringLiteral("all"), QStringLiteral("galleryShelf"));
    }
    QString welcomeSeen() const { return store->fileURL(QStringLiteral("welcome-seen")); }
    void markWelcomeSeen() { store->setHasSeenWelcome(true); }

    // The welcome a fresh home's gallery opens with, once the window manager has made it active.
    QPointer<views::SheetWindow> welcomeUp()
    {
        if (!testsupport::waitUntil([] { return !shownSheets().empty(); }, deadline)) return nullptr;
        const QPointer<views::SheetWindow> sheet = shownSheets().front();
        EXPECT_TRUE(activeOnScreen(sheet));
        settle();
        return sheet;
    }

    views::SceneWindow* openGallery()
    {
        auto* w = qobject_cast<views::SceneWindow*>(program.open(ShellNames::galleryID()));
        EXPECT_NE(w, nullptr);
        return w;
    }

    // The user busy around an open sheet: the gallery clicked and scrolled, the sheet clicked where
    // it has nothing, the gallery brought forward by the window manager.
    void workAround(views::SceneWindow* gallery, views::SheetWindow* sheet)
    {
        const QRect g = gallery->geometry();
        const QRect s = sheet->frameGeometry();
        // A point of the gallery the sheet does not cover: beside it, or below it.
        const QPoint beside = s.left() - g.left() > 40 ? QPoint(g.left() + 20, g.center().y()) : QPoint(g.center().x(), std::min(g.bottom() - 20, s.bottom() + 20));
        clickAt(beside);
        scrollAt(beside, 3);
        gallery->activateWindow();
        settle();
        scrollAt(beside, 2);
        // Back to the sheet, where the keys go next.
        clickAt(QPoint(sheet->geometry().left() + 8, sheet->geometry().top() + 8));
        EXPECT_TRUE(activeOnScreen(sheet));
    }

    Program program;
    std::optional<SharedStore> store;
};

TEST_F(GallerySheets, TheWelcomeOnAFreshHomeStaysUntilDone)
{
    views::SceneWindow* gallery = openGallery();
    const QPointer<views::SheetWindow> sheet = welcomeUp();
    ASSERT_TRUE(sheet) << "no welcome";
    EXPECT_EQ(windowTitleOnScreen(sheet).toStdString(), "Welcome to Rudodor") << "the window manager's title bar";

    workAround(gallery, sheet);
    ASSERT_TRUE(sheet) << "the welcome closed";
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(shownSheets().size(), 1u);
    EXPECT_FALSE(QFile::exists(welcomeSeen())) << "seen before it was finished";

    // Next, Next, Done: the default button each time.
    pressKey(QStringLiteral("Return"));
    pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(sheet && sheet->isVisible());
    EXPECT_FALSE(QFile::exists(welcomeSeen()));
    pressKey(QStringLiteral("Return"));
    EXPECT_TRUE(testsupport::waitUntil([&] { return (!sheet || !sheet->isVisible()) && QFile::exists(welcomeSeen()); }, deadline));
    EXPECT_TRUE(shownSheets().empty());
}

TEST_F(GallerySheets, KeysReachTheWelcomeAfterTheGalleryBeneathItIsBroughtForward)
{
    views::SceneWindow* gallery = openGallery();
    const QPointer<views::SheetWindow> sheet = welcomeUp();
    ASSERT_TRUE(sheet) << "no welcome";

    // A second launch hands over and brings the gallery forward.
    Activations activations(gallery);
    EXPECT_EQ(program.open(ShellNames::galleryID()), gallery);
    ASSERT_TRUE(testsupport::waitUntil([&] { return activations.heard > 0; }, deadline)) << "the gallery was not made active";
    // The keys go back to the welcome: the X server's and the program's.
    EXPECT_TRUE(testsupport::waitUntil([&] { return inputFocus() == xcb_window_t(sheet->winId()) && sheet->isActiveWindow(); }, deadline))
        << "the gallery kept the keys beneath its welcome";

    // Next, Next, Done: the default button each time.
    for (int page = 0; page < 3; ++page) pressKey(QStringLiteral("Return"));
    EXPECT_TRUE(testsupport::waitUntil([&] { return (!sheet || !sheet->isVisible()) && QFile::exists(welcomeSeen()); }, deadline))
        << "Return did not take the welcome to its end";
}

TEST_F(GallerySheets, TheWelcomeByAddressStaysAndComesOnce)
{
    markWelcomeSeen();
    views::SceneWindow* gallery = openGallery();
    ASSERT_TRUE(activeOnScreen(gallery));
    settle();
    EXPECT_TRUE(shownSheets().empty()) << "a welcome already seen came up at launch";

    program.delegate->handleURLs({QStringLiteral("rudodor://welcome")}, AppDelegate::AddressSource::commandLine);
    ASSERT_TRUE(testsupport::waitUntil([] { return !shownSheets().empty(); }, deadline)) << "no welcome";
    const QPointer<views::SheetWindow> sheet = shownSheets().front();
    ASSERT_TRUE(activeOnScreen(sheet));
    settle();

    workAround(gallery, sheet);
    ASSERT_TRUE(sheet) << "the welcome closed";
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(shownSheets().size(), 1u);

    // Escape closes it, and nothing comes back with the next click.
    pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !sheet || !sheet->isVisible(); }, deadline));
    clickAt(gallery->geometry().center());
    scrollAt(gallery->geometry().center(), 2);
    EXPECT_TRUE(shownSheets().empty());
}

TEST_F(GallerySheets, TheSceneBuilderStaysAndLetsMenusOpen)
{
    markWelcomeSeen();
    (void)UserDefaults::standard().set(QStringLiteral("resting"), QStringLiteral("galleryShelf"));
    views::SceneWindow* gallery = openGallery();
    ASSERT_TRUE(activeOnScreen(gallery));
    settle();
    const QPointer<views::SheetWindow> sheet = sceneBuilderUp(gallery);
    ASSERT_TRUE(sheet) << "no scene builder";
    // Its own size where the screen has room for it (at 1×), else no larger than the screen (at 2×
    // the screen is 540 points tall).
    const QRect area = sheet->screen()->availableGeometry();
    const QSize frame = sheet->frameGeometry().size() - sheet->size();
    if (area.height() >= 620 + frame.height()) {
        EXPECT_EQ(sheet->size(), QSize(860, 620));
    } else {
        EXPECT_TRUE(area.contains(sheet->frameGeometry())) << sheet->frameGeometry().height() << " on " << area.height();
    }
    EXPECT_TRUE(screenPixels(sheet->screen()->geometry())
                    .save(testsupport::sheetPath(QStringLiteral("scene-builder-on-its-screen-%1x.png").arg(sheet->screen()->devicePixelRatio()))));

    workAround(gallery, sheet);
    ASSERT_TRUE(sheet) << "the scene builder closed";
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(shownSheets().size(), 1u);
    EXPECT_TRUE(gallery->isVisible());
}

TEST_F(GallerySheets, SheetsAndAlertsGoByTheirOwnTitles)
{
    views::SceneWindow* gallery = openGallery();
    const QPointer<views::SheetWindow> welcome = welcomeUp();
    ASSERT_TRUE(welcome) << "no welcome";
    expectNamed(welcome, QStringLiteral("Welcome to Rudodor"));
    pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !welcome || !welcome->isVisible(); }, deadline));

    (void)UserDefaults::standard().set(QStringLiteral("resting"), QStringLiteral("galleryShelf"));
    ASSERT_TRUE(activeOnScreen(gallery));
    settle();
    const QPointer<views::SheetWindow> builder = sceneBuilderUp(gallery);
    ASSERT_TRUE(builder) << "no scene builder";
    expectNamed(builder, QStringLiteral("Build Scene"));

    // The slipmat editor, over the scene builder.
    const QWidgetList before = QApplication::topLevelWidgets();
    // Its platter rows show while the record is away.
    clickSpoken(*builder->host(), QStringLiteral("Record Away"));
    clickSpoken(*builder->host(), QStringLiteral("Photo Slipmat\u2026"), QStringLiteral("sections"));
    QPointer<views::SheetWindow> slipmat;
    ASSERT_TRUE(testsupport::waitUntil([&] { return bool(slipmat = newestShown<views::SheetWindow>(before)); }, deadline)) << "no slipmat editor";
    ASSERT_TRUE(activeOnScreen(slipmat));
    settle();
    expectNamed(slipmat, QStringLiteral("Photo Slipmat"));
    pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !slipmat || !slipmat->isVisible(); }, deadline));
    pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !builder || !builder->isVisible(); }, deadline));

    // An alert: the settings' question before the listening history goes.
    auto* settings = qobject_cast<views::SceneWindow*>(program.open(ShellNames::settingsID()));
    ASSERT_TRUE(settings);
    ASSERT_TRUE(activeOnScreen(settings));
    settle();
    const QWidgetList beforeAlert = QApplication::topLevelWidgets();
    clickSpoken(*settings->host(), QStringLiteral("Clear Listening History\u2026"));
    QPointer<QMessageBox> alert;
    ASSERT_TRUE(testsupport::waitUntil([&] { return bool(alert = newestShown<QMessageBox>(beforeAlert)); }, deadline)) << "no alert";
    ASSERT_TRUE(activeOnScreen(alert));
    settle();
    expectNamed(alert, QStringLiteral("Clear your listening history?"));
    pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !alert || !alert->isVisible(); }, deadline));
    (void)UserDefaults::standard().removeObject(QStringLiteral("galleryShelf"));
}

}  // namespace

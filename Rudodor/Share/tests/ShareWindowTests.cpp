// The share window's rules with the desktop replaced by fakes: the empty state, the format and its
// preview, the status line, each format written once between reloads, the clipboard deciding which
// files survive, the clip's progress and cancellation, and the Share menu. Then the real window on
// screen, clicked as a person would, with sheets of it at 1× and 2×.

#include "ShareTestSupport.h"

#include "../../../Platform/Windows/tests/HostTestSupport.h"
#include "NotificationCenter.h"
#include "ShareWindow.h"

#include <Controls/Controls.h>
#include <State/LiveView.h>
#include <WindowScene.h>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QDir>
#include <QScreen>

using namespace sharetest;

namespace {

// A desktop that records what the window asks of it.
struct FakeDesktop {
    // Handed out afresh at each load, so a test changes it and then reloads. Empty means there is
    // nothing to share.
    std::optional<ShareContent> content;
    QString folder;
    // Counts attempts, failed ones too, so a retry after a failure shows up as a second write.
    int imagesWritten = 0;
    int clipsStarted = 0;
    bool imageFails = false;
    // Kept from the latest clip start so that the test decides when the clip advances, ends or
    // fails. Both callbacks are empty until a clip has been started.
    ShareExport::Progress clipProgress;
    ShareExport::ClipDone clipDone;
    // Shared with the model, so the test can see whether the model cancelled it.
    std::shared_ptr<ClipTask> clipTask;
    QString clipPath;
    // The files the clipboard holds, by canonical path. It is empty after a picture or a link has
    // been copied.
    QStringList clipboard;
    QStringList copied;
    QStringList announced;
    // What the save dialog returns. Empty stands for a user who cancelled.
    std::optional<QString> saveAnswer;
    QString proposedName;
    std::vector<std::pair<QString, QString>> saved;
    bool saveFails = false;
    std::vector<views::MenuItem> menu;
    QStringList opened;
    std::optional<QUrl> link = QUrl(QStringLiteral("https://example.org/?ref=share"));
    std::vector<QUrl> linksCopied;

    // The callbacks hold a pointer to this object, so it must stay where it is and outlive every
    // model built from them. They read the fields when called, so a test can change most answers
    // after the model exists.
    ShareServices services()
    {
        ShareServices s;
        s.load = [this] { return content; };
        s.directory = [this] { return std::optional<QString>(folder); };
        s.writeImage = [this](const ShareContent&, ShareFormat, const QString& path) -> std::expected<void, ShareError> {
            ++imagesWritten;
            if (imageFails) return std::unexpected(ShareError::renderFailed);
            // A real file is written, since the tests look on disk to see which files the model
            // later deletes.
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write("png");
            return {};
        };
        s.writeClip = [this](const ShareContent&, ShareFormat, const QString& path, ShareExport::Progress p, ShareExport::ClipDone d) {
            ++clipsStarted;
            clipProgress = std::move(p);
            clipDone = std::move(d);
            clipPath = path;
            // Each start gets a task of its own and nothing finishes by itself, so the clip stays
            // in the making until the test calls the callbacks.
            clipTask = std::make_shared<ClipTask>();
            return clipTask;
        };
        s.copy = [this](const QString& path) {
            copied << path;
            // Follows the real clipboard's rule in short form: a picture goes as image data and
            // leaves no file listed, anything else is listed by its canonical path. Only the
            // ending is looked at here.
            clipboard = path.endsWith(QStringLiteral(".png")) ? QStringList() : QStringList{QFileInfo(path).canonicalFilePath()};
        };
        s.clipboardFiles = [this] { return clipboard; };
        s.askSavePath = [this](const QString& name, const QString&) {
            proposedName = name;
            return saveAnswer;
        };
        s.saveCopy = [this](const QString& from, const QString& to) -> std::expected<void, QString> {
            // Recorded before the failure is returned, so the list counts requests and not
            // successes. No file is copied.
            saved.emplace_back(from, to);
            if (saveFails) return std::unexpected(QStringLiteral("no room"));
            return {};
        };
        s.showShareMenu = [this](std::vector<views::MenuItem> items) { menu = std::move(items); };
        s.openWith = [this](const QString& path) { opened << path; };
        // The one value copied when the services are made. Changing the link afterwards has no
        // effect on an existing model, so a test that does must build a new one.
        s.link = link;
        s.copyLink = [this](const QUrl& url) {
            linksCopied.push_back(url);
            // A copied link takes the place of whatever was on the clipboard, files included.
            clipboard.clear();
        };
        s.announce = [this](const QString& text) { announced << text; };
        return s;
    }

    // The clip writer finishes: the file is there and the window hears of it.
    void finishClip(bool ok = true)
    {
        // Call this only after a clip has been started, as it uses the path and callbacks kept
        // from that start. The file is written before the end is reported, so an action that runs
        // on completion finds it.
        if (ok) {
            QFile f(clipPath);
            f.open(QIODevice::WriteOnly);
            f.write("mp4");
            clipProgress(1.0);
            clipDone({});
        } else {
            // No file is written in this case, and the reason is passed on as the writer would
            // give it.
            clipDone(std::unexpected(ClipFailure{ClipFailure::Kind::writerFailed, QStringLiteral("disk full")}));
        }
    }
};

class ShareWindowRules : public StoreTest {
protected:
    void SetUp() override
    {
        // The base class makes the store and must come first. The song has to be saved before
        // load() so that there is content, and the reload lets each test begin with a loaded
        // model.
        StoreTest::SetUp();
        ASSERT_TRUE(store.save(song()));
        desktop.content = load();
        desktop.folder = files.path();
        model = std::make_unique<ShareWindowModel>(desktop.services());
        model->reload();
    }
    // Looks on disk rather than at the model's list, because the model can forget a file and still
    // leave it there.
    bool exists(ShareFormat f) const { return QFileInfo::exists(QDir(files.path()).filePath(ShareFiles::fileName(f))); }
    // The program's own share window, shown, once its Share button is laid out; nothing otherwise.
    views::WindowHost* showWindow(QPointer<QWidget>& window, NotificationCenter& center)
    {
        // The window goes back through the reference so that the caller can close it even when
        // null is returned. gtest's fatal checks can't be used in a function that returns a value,
        // so failure is told by null and the caller asserts.
        window = makeShareWindow(store, center);
        window->show();
        auto* scene = qobject_cast<views::SceneWindow*>(window.data());
        if (!scene) return nullptr;
        views::WindowHost* host = scene->host();
        // The layout is not there as soon as show() returns. Clicks are aimed by frames from the
        // layout, so wait for the button's.
        if (!testsupport::waitUntil([&] { return host->layout().frame(QStringLiteral("share-button")).has_value(); })) return nullptr;
        return host;
    }

    // Declared before the model so that it is destroyed after it, since the model's callbacks
    // point into it.
    FakeDesktop desktop;
    QTemporaryDir files;
    std::unique_ptr<ShareWindowModel> model;
};

}  // namespace

TEST_F(ShareWindowRules, NothingToShareShowsTheEmptyStateWithoutControls)
{
    desktop.content.reset();
    model->reload();
    EXPECT_FALSE(model->content());
    EXPECT_FALSE(model->preview());
    // With no content there is nothing to write, so the action must not run, not even with an
    // empty path.
    model->fileURL([](const QString&) { ADD_FAILURE() << "nothing to write"; });
    EXPECT_EQ(desktop.imagesWritten, 0);

    ShareWindowModel shown(desktop.services());
    // The model lives on the stack, so the shared pointer gets a deleter that does nothing. The
    // host is declared later and so goes first, before the model it shows.
    auto host = hosttest::shown(views::View(ShareWindow{std::shared_ptr<ShareWindowModel>(&shown, [](auto*) {})}), {440, 340});
    // The controls must be missing from the layout altogether, not merely greyed.
    EXPECT_FALSE(host->layout().frame(QStringLiteral("format")));
    EXPECT_FALSE(host->layout().frame(QStringLiteral("share-button")));
    const QStringList labels = hosttest::labels(host->layout());
    EXPECT_TRUE(labels.contains(QStringLiteral("Nothing to Share Yet")));
    // The players by the names they have here: the desktop's own player as it calls itself.
    EXPECT_TRUE(labels.contains(QStringLiteral("Play a song in Spotify, ") + displayName(MusicPlayer::appleMusic) +
                                QStringLiteral(" or YouTube Music, then come back to share your deck.")))
        << labels.join(u'|').toStdString();
}

TEST_F(ShareWindowRules, FormatChoosesThePreviewAndTheStatusLine)
{
    EXPECT_EQ(model->format(), ShareFormat::image);
    EXPECT_EQ(model->status(), QStringLiteral("A still of your deck."));
    ASSERT_TRUE(model->preview());
    // The preview is the 540 × 540 point card drawn at two pixels per point, hence 1080 each way.
    // The story shape below is 540 × 960 points, which gives 1080 × 1920.
    EXPECT_EQ(model->preview()->size(), QSize(1080, 1080));
    EXPECT_EQ(model->preview()->devicePixelRatio(), 2);
    model->setFormat(ShareFormat::storyClip);
    EXPECT_EQ(model->preview()->size(), QSize(1080, 1920));
    EXPECT_EQ(model->status(), QStringLiteral("A 6-second loop of the record turning."));
    EXPECT_EQ(desktop.imagesWritten + desktop.clipsStarted, 0);  // changing the format writes nothing
}

TEST_F(ShareWindowRules, EachFormatIsWrittenOnceBetweenReloads)
{
    // Copy, then Save… of the same format: one file.
    model->fileURL([&](const QString& p) { model->copy(p); });
    EXPECT_EQ(model->status(), QStringLiteral("Copied"));
    EXPECT_EQ(desktop.announced, QStringList{QStringLiteral("Copied")});
    desktop.saveAnswer = QDir(files.path()).filePath(QStringLiteral("chosen.png"));
    model->fileURL([&](const QString& p) { model->save(p); });
    // The file was asked for twice, and the second request got the path kept from the first.
    EXPECT_EQ(desktop.imagesWritten, 1);
    EXPECT_EQ(desktop.proposedName, QStringLiteral("Rudodor Image 1x1.png"));
    ASSERT_EQ(desktop.saved.size(), 1u);
    EXPECT_EQ(desktop.saved[0].first, QDir(files.path()).filePath(QStringLiteral("Rudodor Image 1x1.png")));
    EXPECT_EQ(desktop.saved[0].second, *desktop.saveAnswer);
    EXPECT_EQ(model->status(), QStringLiteral("A still of your deck."));  // another action cleared "Copied"

    // A cancelled save panel does nothing; a failed copy says so.
    desktop.saveAnswer.reset();
    model->fileURL([&](const QString& p) { model->save(p); });
    // Still the one from before: the dialog was asked, but without an answer no copy is requested.
    EXPECT_EQ(desktop.saved.size(), 1u);
    // The path is never touched, because the fake only records it.
    desktop.saveAnswer = QStringLiteral("/somewhere");
    desktop.saveFails = true;
    model->fileURL([&](const QString& p) { model->save(p); });
    EXPECT_EQ(model->status(), QStringLiteral("Couldn\u2019t make the file. Please try again."));

    // Another format is a file of its own; a reload starts over.
    model->setFormat(ShareFormat::storyImage);
    // Choosing a format clears the error left by the failed save.
    EXPECT_FALSE(model->failed());
    model->fileURL([](const QString&) {});
    // The first format served all its actions from one file, so the second write is the story
    // image's.
    EXPECT_EQ(desktop.imagesWritten, 2);
    EXPECT_EQ(model->files().size(), 2u);
    model->reload();
    EXPECT_TRUE(model->files().empty());
    model->fileURL([](const QString&) {});
    // The format has not changed since the last write, so only the emptied list can cause this
    // third one.
    EXPECT_EQ(desktop.imagesWritten, 3);
}

TEST_F(ShareWindowRules, AFailedExportRunsNoActionAndIsTriedAgain)
{
    desktop.imageFails = true;
    bool ran = false;
    model->fileURL([&](const QString&) { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(model->failed());
    // A failed write leaves no entry behind. Were the path kept, the next request would hand out a
    // file that was never made.
    EXPECT_TRUE(model->files().empty());
    desktop.imageFails = false;
    model->fileURL([&](const QString&) { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(model->failed());
    // One failed attempt and one that worked.
    EXPECT_EQ(desktop.imagesWritten, 2);
}

TEST_F(ShareWindowRules, ClosingKeepsOnlyTheFilesOnTheClipboard)
{
    // A copied picture is on the clipboard as image data, so its file goes; a copied clip stays.
    model->fileURL([&](const QString& p) { model->copy(p); });
    model->setFormat(ShareFormat::storyImage);
    // Written but never copied, so nothing on the clipboard speaks for this file when the window
    // closes.
    model->fileURL([](const QString&) {});
    model->setFormat(ShareFormat::clip);
    model->fileURL([&](const QString& p) { model->copy(p); });
    // The clip's copy has been waiting for this. The action given to fileURL runs when the writer
    // reports its end, not when it is started.
    desktop.finishClip();
    EXPECT_EQ(desktop.copied.size(), 2u);
    EXPECT_TRUE(exists(ShareFormat::image) && exists(ShareFormat::storyImage) && exists(ShareFormat::clip));
    // By now the clipboard lists the clip alone, since copying it replaced the picture. That list,
    // not what was copied at some time, decides which files are kept.
    model->disappeared();
    EXPECT_FALSE(exists(ShareFormat::image));
    EXPECT_FALSE(exists(ShareFormat::storyImage));
    EXPECT_TRUE(exists(ShareFormat::clip));
    // The list is emptied even for the clip that stays on disk, so a window opened again makes its
    // own files.
    EXPECT_TRUE(model->files().empty());
}

TEST_F(ShareWindowRules, ClipShowsItsProgressAndStopsQuietlyWhenTheWindowCloses)
{
    model->setFormat(ShareFormat::clip);
    QString got;
    model->fileURL([&](const QString& p) { got = p; });
    ASSERT_EQ(desktop.clipsStarted, 1);
    // Zero and not empty: an empty value means that no clip is being made, so the bar has to show
    // from the start.
    EXPECT_EQ(model->progress(), std::optional<double>(0.0));
    EXPECT_EQ(model->status(), QStringLiteral("Making the clip\u2026"));
    // 90 of 180 frames, so half the bar.
    desktop.clipProgress(90 / 180.0);
    EXPECT_EQ(model->progress(), std::optional<double>(0.5));
    EXPECT_EQ(desktop.clipPath, QDir(files.path()).filePath(QStringLiteral("Rudodor Clip 1x1.mp4")));

    model->disappeared();
    EXPECT_TRUE(desktop.clipTask->isCancelled());
    // The writer's last word arrives after the window has gone. A cancelled clip must show no
    // error and must not run the waiting action.
    desktop.clipDone(std::unexpected(ClipFailure{ClipFailure::Kind::cancelled, {}}));
    EXPECT_FALSE(model->progress());
    EXPECT_FALSE(model->failed());
    EXPECT_TRUE(got.isEmpty());
    EXPECT_TRUE(model->files().empty());

    // A writer failure says so and records nothing; a finished clip runs the action.
    model->fileURL([&](const QString& p) { got = p; });
    // This ends the second clip, started after the cancelled one. The model must be able to start
    // again once a clip was cancelled.
    desktop.finishClip(false);
    EXPECT_TRUE(model->failed());
    EXPECT_TRUE(got.isEmpty());
    model->fileURL([&](const QString& p) { got = p; });
    desktop.finishClip();
    EXPECT_EQ(got, desktop.clipPath);
    EXPECT_FALSE(model->progress());
    EXPECT_FALSE(model->failed());
    model->fileURL([](const QString&) {});
    // One cancelled, one failed and one finished. The fourth request starts nothing.
    EXPECT_EQ(desktop.clipsStarted, 3);  // the finished one is reused
}

TEST_F(ShareWindowRules, ShareOffersTheFileAndTheLink)
{
    // Sharing opens no window here: the fake keeps the menu items, and the test runs their actions
    // by position.
    model->fileURL([&](const QString& p) { model->share(p); });
    std::vector<QString> titles;
    for (const auto& item : desktop.menu) titles.push_back(item.title);
    EXPECT_EQ(titles, (std::vector<QString>{QStringLiteral("Open With\u2026"), QStringLiteral("Show in Files"), QStringLiteral("Copy"),
                                            QStringLiteral("Copy Link")}));
    desktop.menu[0].action();
    EXPECT_EQ(desktop.opened, QStringList{model->files().at(ShareFormat::image)});
    desktop.menu[3].action();
    EXPECT_EQ(desktop.linksCopied, std::vector<QUrl>{*desktop.link});
    // Copying the link is confirmed in the same way as copying the file.
    EXPECT_EQ(model->status(), QStringLiteral("Copied"));

    // A build without a web site offers the file alone.
    desktop.link.reset();
    // A new model is needed because the link was copied into the first one's services when they
    // were made.
    ShareWindowModel withoutLink(desktop.services());
    withoutLink.reload();
    withoutLink.fileURL([&](const QString& p) { withoutLink.share(p); });
    ASSERT_EQ(desktop.menu.size(), 3u);
    EXPECT_EQ(desktop.menu[2].title, QStringLiteral("Copy"));
    desktop.menu[2].action();
    EXPECT_EQ(withoutLink.status(), QStringLiteral("Copied"));
}

TEST_F(ShareWindowRules, ARequestToShareAgainReloads)
{
    NotificationCenter center;
    model->observe(center);
    model->fileURL([&](const QString& p) { model->copy(p); });
    ASSERT_TRUE(model->copied());
    // Changed behind the model's back. The model keeps its old content until something makes it
    // reload.
    desktop.content->state.title = QStringLiteral("Another Song");
    // The checks follow with no event loop in between, so the reload must be done by the time
    // post() returns.
    center.post(ShareNames::deckRequested());
    EXPECT_FALSE(model->copied());
    EXPECT_TRUE(model->files().empty());
    // The copied picture is on the clipboard as image data only, so the reload deletes its file as
    // well as forgetting it.
    EXPECT_FALSE(exists(ShareFormat::image));
    EXPECT_EQ(model->content()->state.title, QStringLiteral("Another Song"));
}

// The window itself, on whatever screen the test runs with; sheets at the screen's scale.
TEST_F(ShareWindowRules, TheWindowOnScreen)
{
    ASSERT_TRUE(store.saveThemeID(QStringLiteral("walnutBare")));
    saveCover(cover(QColor(40, 90, 200)));
    NotificationCenter center;
    // Turns null by itself when the window is destroyed, which the last line waits for. A plain
    // pointer would be left dangling after the close.
    QPointer<QWidget> window;
    views::WindowHost* shown = showWindow(window, center);
    ASSERT_TRUE(shown);
    views::WindowHost& host = *shown;
    host.updateNow();
    QApplication::processEvents();
    EXPECT_EQ(window->width(), 440);
    EXPECT_GT(window->height(), 500);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Share Current Deck"));

    // Clicking the story clip segment renders its preview.
    const QRectF picker = *host.layout().frame(QStringLiteral("format"));
    // The picker has one segment for each of the four formats. The middle of the last lies at 3.5
    // of 4 parts, which is 7/8 of the width.
    hosttest::click(host, {picker.left() + picker.width() * 7 / 8, picker.center().y()});
    QApplication::processEvents();
    const double scale = window->devicePixelRatioF();
    const QString name = QStringLiteral("share-window-%1x.png").arg(scale);
    // Under X11 the picture is taken from the screen itself, so it shows what was really put
    // there. On other platforms the widget draws itself into the picture.
    QPixmap shot = QGuiApplication::platformName() == QStringLiteral("xcb") && window->screen()
                       ? window->screen()->grabWindow(window->winId())
                       : window->grab();
    EXPECT_TRUE(shot.save(testsupport::sheetPath(name)));
    // The taller story preview must not have changed the window's width.
    EXPECT_EQ(window->width(), 440);
    window->close();
    // Closing the window also destroys it, though not necessarily before close() returns, hence
    // the wait.
    ASSERT_TRUE(testsupport::waitUntil([&] { return window.isNull(); }));
}

// The window as the program makes it, used with the pointer and keys: the Share button's menu puts
// the web-site link on the clipboard, and a name typed in the save dialog without its ending still
// saves a picture that ends in ".png".
TEST_F(ShareWindowRules, TheWindowCopiesTheLinkAndSavesWithTheFormatsEnding)
{
    // This window comes with its real services and not the fake desktop, so the link to expect is
    // the program's own.
    const std::optional<QUrl>& link = ShareCard::shareLink();
    ASSERT_TRUE(link);
    NotificationCenter center;
    QPointer<QWidget> window;
    views::WindowHost* shown = showWindow(window, center);
    ASSERT_TRUE(shown);
    views::WindowHost& host = *shown;

    hosttest::click(host, hosttest::centerOf(host, QStringLiteral("share-button")));
    QMenu* menu = nullptr;
    // The menu may come up only after the click has returned, and it may exist before it is
    // visible. Its entries can be clicked only once it is shown.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        menu = host.findChild<QMenu*>();
        return menu && menu->isVisible();
    }));
    QAction* copyLink = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == QStringLiteral("Copy Link")) copyLink = action;
    }
    ASSERT_TRUE(copyLink);
    // In the menu's own coordinates, which is what the mouse events sent to it expect. Real
    // presses are used instead of trigger() so that the menu's handling of the pointer is covered
    // too.
    const QPointF at = menu->actionGeometry(copyLink).center();
    hosttest::mouse(menu, QEvent::MouseButtonPress, at);
    hosttest::mouse(menu, QEvent::MouseButtonRelease, at);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), link->toString(QUrl::FullyEncoded));
    // The link is on the clipboard both as text and as a URL, so it can be pasted into a text
    // field as well as into a program that takes links.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->urls(), QList<QUrl>{*link});

    // The save dialog runs its own loop; it is answered from inside it, as a person types.
    QTemporaryDir saves;
    const QString typed = saves.filePath(QStringLiteral("my card"));
    bool answered = false;
    QTimer answer;
    // Runs every 20 ms inside the dialog's loop. The early ticks may find no dialog yet and simply
    // wait for the next, and the flag keeps a later tick from typing again while the dialog
    // closes.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // This is the name field of Qt's own file dialog. A native dialog of the platform would
        // have no such child, and the timer would never answer.
        auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name || answered) return;
        answered = true;
        name->setFocus();
        name->setText(typed);
        hosttest::key(name, Qt::Key_Return);
    });
    // Must be started before the click below, because the dialog can hold up everything after that
    // click until it is answered.
    answer.start(20);
    hosttest::click(host, hosttest::centerOf(host, QStringLiteral("save-button")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(typed + QStringLiteral(".png")); }, 20000));
    EXPECT_TRUE(answered);
    // The file must be saved under the completed name only, with nothing left under the name as
    // typed.
    EXPECT_FALSE(QFileInfo::exists(typed));
    // Decoding the file shows that a picture was written, not just a name with the right ending.
    EXPECT_FALSE(QImage(typed + QStringLiteral(".png")).isNull());
    window->close();
    ASSERT_TRUE(testsupport::waitUntil([&] { return window.isNull(); }));
}

// The window's other faces as a person sees them: nothing to share, a clip being made (the bar
// filled to its fraction, the controls greyed), and a failure in red; at 1× and 2×, light and dark.
TEST_F(ShareWindowRules, StatesSheet)
{
    // Each entry brings a fresh model into its state by the same calls the window makes, apart
    // from the fake's own switches.
    std::vector<std::pair<QString, std::function<void(ShareWindowModel&)>>> states{
        {QStringLiteral("empty"), [this](ShareWindowModel& m) {
             desktop.content.reset();
             m.reload();
         }},
        {QStringLiteral("making"), [this](ShareWindowModel& m) {
             m.setFormat(ShareFormat::clip);
             m.fileURL([](const QString&) {});
             // The clip is never finished, so the window stays at 40 % while it is drawn.
             desktop.clipProgress(0.4);
         }},
        {QStringLiteral("failed"), [this](ShareWindowModel& m) {
             desktop.imageFails = true;
             m.fileURL([](const QString&) {});
         }},
    };
    for (bool dark : {false, true}) {
        for (double scale : {1.0, 2.0}) {
            for (const auto& [name, prepare] : states) {
                // The desktop is shared by all rounds. The "empty" state removes its content and
                // "failed" makes its writes fail, so both are put back before the next model is
                // made.
                desktop.content = load();
                desktop.imageFails = false;
                auto m = std::make_shared<ShareWindowModel>(desktop.services());
                views::LiveView live;
                const views::ColorScheme scheme = dark ? views::ColorScheme::dark : views::ColorScheme::light;
                live.setEnvironment(views::Environment().setting(views::colorScheme, scheme));
                live.setBackground(views::controlPalette(scheme).color(QPalette::Window));
                live.setSize(QSizeF(440, 600), scale);
                live.setView(views::View(ShareWindow{m}));
                live.update();  // appears: loads and renders its preview
                // Comes after the first update because appearing loads the content, which would
                // undo a state prepared earlier. The second update then draws the state.
                prepare(*m);
                live.update();
                const QImage& image = live.image();
                const views::ViewLayout& layout = *live.layout();
                if (name == QStringLiteral("making")) {
                    // The bar is the accent up to 40 % of its length, and only there.
                    const auto bar = layout.frame(QStringLiteral("progress"));
                    ASSERT_TRUE(bar);
                    const QColor accent = views::controlPalette(scheme).color(QPalette::Highlight);
                    // Takes a place along the bar from 0 to 1. The layout is in points and the
                    // picture in pixels, so both coordinates are multiplied by the scale.
                    const auto accented = [&](double along) {
                        const QColor c = image.pixelColor(int((bar->left() + bar->width() * along) * scale), int(bar->center().y() * scale));
                        const int dh = std::abs(c.hslHue() - accent.hslHue());
                        // Hue goes round in a circle, so the shorter way counts: 355 and 5 differ
                        // by 350 one way and by 10 the other. The saturation limit shuts out
                        // greys, whose hue means nothing.
                        return c.hslSaturation() > 80 && std::min(dh, 360 - dh) < 20;
                    };
                    // 0.2 lies inside the filled 40 % and 0.7 well outside it, so neither point is
                    // near the edge of the fill.
                    EXPECT_TRUE(accented(0.2));
                    EXPECT_FALSE(accented(0.7));
                    // No second export can start meanwhile.
                    std::map<QString, bool> enabled;
                    // A named std::function, because a lambda held in auto could not call itself
                    // for the children.
                    std::function<void(const std::vector<views::AccessibilityNode>&)> walk = [&](const auto& nodes) {
                        for (const auto& n : nodes) {
                            // The format picker need not count as a button, so anything with a
                            // role is noted as well.
                            if (n.isButton || n.role) enabled[n.label] = n.enabled;
                            walk(n.children);
                        }
                    };
                    walk(layout.accessibilityElements());
                    for (const char* control : {"Copy", "Save\u2026", "Share", "Format"}) {
                        // Checked first because looking up a missing label in the map would add it
                        // as false, and a control that is absent would pass for a disabled one.
                        ASSERT_TRUE(enabled.contains(QString::fromUtf8(control))) << control;
                        EXPECT_FALSE(enabled[QString::fromUtf8(control)]) << control;
                    }
                } else if (name == QStringLiteral("failed")) {
                    int red = 0;
                    // Looks only at the strip from 440 to 500 points down, over the full width. At
                    // 2× these are pixel rows 880 to 999.
                    for (int y = int(440 * scale); y < int(500 * scale); ++y)
                        for (int x = 0; x < image.width(); ++x)
                            if (QColor c = image.pixelColor(x, y); c.red() > 150 && c.green() < 100 && c.blue() < 100) ++red;
                    EXPECT_GT(red, 20) << "the error line is red";
                }
                // Three states in two colour schemes at two scales give twelve pictures, with
                // names such as "share-window-making-2x-dark.png".
                EXPECT_TRUE(image.save(testsupport::sheetPath(
                    QStringLiteral("share-window-%1-%2x-%3.png").arg(name).arg(scale).arg(dark ? QStringLiteral("dark") : QStringLiteral("light")))));
            }
        }
    }
}

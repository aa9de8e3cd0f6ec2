// The main program's windows on a desktop with a window manager, on a first launch in a fresh home,
// driven by pointer and keys as a person drives them, and looked at on the screen.

#include "MediaPlayer.h"
#include "Session.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <algorithm>
#include <csignal>
#include <map>

namespace {

constexpr std::uint32_t returnKey = 0xff0d;

// The share of pixels two pictures of the same size differ in.
double differing(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull()) return 1;
    qint64 count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) count += (p[x] & 0xffffff) != (q[x] & 0xffffff);
    }
    return double(count) / (qint64(a.width()) * a.height());
}

// The share of pixels that are black.
double blackShare(const QImage& image)
{
    QImage black(image.size(), QImage::Format_RGB32);
    black.fill(Qt::black);
    return 1 - differing(image, black);
}

// The colour most of a picture is: a window's plain background.
QRgb plainColour(const QImage& image)
{
    std::map<QRgb, qint64> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y) & 0xffffff];
    if (counts.empty()) return 0;
    return std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
}

// The share of a picture that is more than its plain background.
double drawnShare(const QImage& image)
{
    if (image.isNull()) return 0;
    const QRgb plain = plainColour(image);
    qint64 drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) drawn += (image.pixel(x, y) & 0xffffff) != plain;
    return double(drawn) / (qint64(image.width()) * image.height());
}

// Of what a window covered that was more than its plain background, the share still showing in it.
double showsBeneath(const QImage& look, const QImage& beneath)
{
    if (look.size() != beneath.size() || look.isNull()) return 1;
    const QRgb plain = plainColour(beneath);
    qint64 drawn = 0, shown = 0;
    for (int y = 0; y < beneath.height(); ++y)
        for (int x = 0; x < beneath.width(); ++x) {
            const QRgb under = beneath.pixel(x, y) & 0xffffff;
            if (under == plain) continue;
            ++drawn;
            shown += (look.pixel(x, y) & 0xffffff) == under;
        }
    // A window over nothing but plain background cannot tell.
    return drawn < qint64(beneath.width()) * beneath.height() / 20 ? 0 : double(shown) / double(drawn);
}

void saveSheet(const QImage& image, const QString& name) { image.save(testsupport::sheetPath(QStringLiteral("end-to-end-") + name + QStringLiteral(".png"))); }

// The gallery is titled after its shelf once it shows one.
bool isGalleryTitle(const QString& title)
{
    return QStringList{"Theme Gallery", "Turntables", "When Idle", "Full Screen", "Wallpaper"}.contains(title);
}

std::optional<ClientWindow> waitForGallery(Session& session)
{
    return session.waitForWindow([](const ClientWindow& w) { return w.transientFor == 0 && isGalleryTitle(w.title); });
}

// A player whose song, once in the shared folder, shows that the program has handled every event
// that came before it.
class EventBarrier {
public:
    explicit EventBarrier(Session& session) : session_(session) {}
    bool pass()
    {
        const QString title = QStringLiteral("Barrier %1").arg(++count_);
        player_.reset();
        player_ = std::make_unique<FakeMprisPlayer>(mediaplayer::busName(), mediaplayer::player("Paused", QString::number(count_), title),
                                                     mediaplayer::root());
        return eventually([&] {
            const auto state = session_.state();
            return state && state->value("title").toString() == title;
        });
    }

private:
    Session& session_;
    std::unique_ptr<FakeMprisPlayer> player_;
    int count_ = 0;
};

// Each case starts the program itself, so a skipped case costs no launch.
class FirstLaunch : public ::testing::Test {
protected:
    void launch()
    {
        ASSERT_TRUE(desktop().isUp());
        session.start(QStringLiteral("rudodor"));
        const auto found = waitForGallery(session);
        ASSERT_TRUE(found) << "no Theme Gallery on a first launch; the program's log:\n" << session.log().toStdString();
        gallery = *found;
    }

    // The sheet over the gallery: a window the window manager keeps on the gallery.
    std::optional<ClientWindow> sheetOverGallery(int timeoutMs = 60'000)
    {
        return session.waitForWindow([&](const ClientWindow& w) { return w.transientFor == gallery.id; }, timeoutMs);
    }

    // A point on the bare desktop, beside the gallery.
    QPoint besideGallery() const
    {
        const QRect screen(QPoint(0, 0), desktop().size());
        if (gallery.frame.left() > 40) return {gallery.frame.left() / 2, screen.height() / 2};
        if (gallery.frame.right() < screen.right() - 40) return {(gallery.frame.right() + screen.right()) / 2, screen.height() / 2};
        return {screen.width() / 2, std::min(screen.bottom() - 5, gallery.frame.bottom() + 20)};
    }

    Session session;
    ClientWindow gallery;
};

TEST_F(FirstLaunch, TheGalleryListsEveryDeck)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    // The program says in its log how many of the catalogue's themes it found pictures for; a theme
    // without them is left out of the gallery's grid and chips.
    ASSERT_TRUE(eventually([&] { return session.themesWithArtwork().has_value(); }))
        << "the program never said how many themes it has; its log:\n"
        << session.log().toStdString();
    const auto [found, all] = *session.themesWithArtwork();
    EXPECT_EQ(found, all) << "themes with their artwork";
    EXPECT_GT(found, 100);
}

// On one processor the thread pool has one thread: the program must come up all the same, whichever
// of its threads reaches the theme list first.
TEST(FirstLaunchOnOneCore, ComesUpTenTimesInARow)
{
    ASSERT_TRUE(desktop().isUp());
    for (int launch = 1; launch <= 10; ++launch) {
        Session session;
        session.start(QStringLiteral("rudodor"), {}, {}, true);
        ASSERT_TRUE(waitForGallery(session)) << "launch " << launch << " on one processor showed no gallery; its log:\n"
                                             << session.log().toStdString();
        ASSERT_TRUE(eventually([&] { return session.themesWithArtwork().has_value(); }))
            << "launch " << launch << " never listed its themes";
        EXPECT_TRUE(session.answers(5000)) << "launch " << launch << " stopped answering";
        session.stopAll();
    }
}

TEST_F(FirstLaunch, TheWelcomeStaysUntilItsDoneAndTheGalleryIsDrawnAgainBeneathIt)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    const auto welcome = sheetOverGallery();
    ASSERT_TRUE(welcome) << "no welcome over the gallery on a first launch";
    saveSheet(desktop().screenshot(), QStringLiteral("welcome"));

    // A click on the desktop and on the gallery behind the sheet, then other work for the program.
    desktop().click(besideGallery());
    desktop().click(gallery.frame.topLeft() + QPoint(30, 30));
    EventBarrier barrier(session);
    ASSERT_TRUE(barrier.pass()) << "the program stopped following the player";
    EXPECT_TRUE(isShown(welcome->id)) << "the welcome went away before its Done";
    EXPECT_FALSE(session.hasSeenWelcome()) << "\"welcome-seen\" was written before Done";
    if (!isShown(welcome->id)) return;

    // Return is each page's default button: Next, Next, Done.
    const QRect sheetArea = desktop().client(welcome->id)->frame;
    for (int page = 1; page <= 2; ++page) {
        ASSERT_TRUE(desktop().activate(welcome->id));
        const QImage before = desktop().screenshot(sheetArea);
        desktop().key(returnKey);
        ASSERT_TRUE(eventually([&] { return differing(before, desktop().screenshot(sheetArea)) > 0.05; }))
            << "Return did not turn the welcome to page " << page + 1;
        EXPECT_FALSE(session.hasSeenWelcome()) << "\"welcome-seen\" was written on page " << page + 1;
    }
    ASSERT_TRUE(desktop().activate(welcome->id));
    const QImage lastPage = desktop().screenshot(sheetArea);
    desktop().key(returnKey);
    EXPECT_TRUE(eventually([&] { return session.hasSeenWelcome(); })) << "Done did not record the welcome as seen";
    EXPECT_TRUE(eventually([&] { return !isShown(welcome->id); })) << "Done did not close the welcome";

    // Where the sheet was, the gallery shows again: not the sheet's last picture, not a black hole,
    // not a bare background.
    const bool repainted = eventually([&] {
        const QImage now = desktop().screenshot(sheetArea);
        return differing(lastPage, now) > 0.5 && blackShare(now) < 0.5 && drawnShare(now) > 0.05;
    });
    saveSheet(desktop().screenshot(), QStringLiteral("gallery-after-welcome"));
    EXPECT_TRUE(repainted) << "the gallery was not drawn again where the welcome was";

    // The pages that draw pictures off screen never reached it: of the program's windows only its
    // named ones and those over them were ever given to the window manager.
    for (const ClientWindow& w : session.windowsSeen())
        EXPECT_TRUE(w.transientFor != 0 || (!w.title.isEmpty() && w.title != QStringLiteral("Rudodor")))
            << "an untitled window of " << w.frame.width() << "×" << w.frame.height() << " was on the screen";
}

// Where the gallery's parts lie in its window at its opening size: the sidebar's rows and the first
// button of a shelf.
QPoint sidebarRow(int row) { return {70, 53 + 28 * row}; }
constexpr int whenIdleRow = 1, fullScreenRow = 2;
const QPoint shelfButton(270, 66);
constexpr std::uint32_t escapeKey = 0xff1b;

// A user who has been through the welcome: the gallery opens when the program is started a second
// time.
class ReturningUser : public ::testing::Test {
protected:
    void launch()
    {
        ASSERT_TRUE(desktop().isUp());
        ASSERT_TRUE(session.markWelcomeSeen());
        ASSERT_NO_FATAL_FAILURE(session.launch());
        QProcess& second = session.start(QStringLiteral("rudodor"));
        EXPECT_TRUE(second.waitForFinished(30'000)) << "a second copy did not hand over and end";
        const auto found = waitForGallery(session);
        ASSERT_TRUE(found) << "starting the program again did not open the gallery";
        gallery = *found;
        // Input goes to a window a person can see drawn.
        ASSERT_TRUE(eventually([&] { return blackShare(desktop().screenshot(gallery.frame)) < 0.5; })) << "the gallery was never drawn";
    }

    void openShelf(int row, const QString& title)
    {
        const auto opened = [&] {
            const auto w = desktop().client(gallery.id);
            return w && w->title == title;
        };
        // The click goes where the gallery stands now: the window manager may have placed it after it
        // was first seen. A click that a busy program has not yet taken in is given again.
        for (int attempt = 0; attempt < 3 && !opened(); ++attempt) {
            if (const auto w = desktop().client(gallery.id)) gallery.frame = w->frame;
            desktop().click(gallery.frame.topLeft() + sidebarRow(row));
            if (eventually(opened, 10'000)) break;
        }
        ASSERT_TRUE(opened()) << "the sidebar's row did not open the shelf " << title.toStdString();
    }

    // The sheet over `parent` once it stands where it is shown and is drawn there: a window is placed
    // after it maps, so where it first appeared may not be where it stays.
    std::optional<ClientWindow> sheetOver(xcb_window_t parent, int timeoutMs = 30'000)
    {
        const auto mapped = session.waitForWindow([&](const ClientWindow& w) { return w.transientFor == parent; }, timeoutMs);
        if (!mapped) return mapped;
        std::optional<ClientWindow> placed;
        eventually([&] {
            const auto before = desktop().client(mapped->id);
            if (!before || blackShare(desktop().screenshot(before->frame)) >= 0.5) return false;
            const auto after = desktop().client(mapped->id);
            if (!after || after->frame != before->frame) return false;
            placed = after;
            return true;
        }, timeoutMs);
        return placed ? placed : mapped;
    }

    // The picture of `area` once the program has handled all it was given and draws nothing new.
    QImage still(const QRect& area)
    {
        QImage last = desktop().screenshot(area);
        for (int look = 0; look < 20; ++look) {
            EXPECT_TRUE(barrier.pass()) << "the program stopped following the player";
            QImage now = desktop().screenshot(area);
            if (now == last) break;
            last = std::move(now);
        }
        return last;
    }

    // Whether `act` changes what `area` shows from `before`; given again to a program that has not
    // taken it in.
    bool changes(const QRect& area, const QImage& before, const std::function<void()>& act)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            act();
            if (eventually([&] { return differing(before, desktop().screenshot(area)) > 0.01; }, 10'000)) return true;
        }
        return false;
    }

    // The window `act` opens, as `find` finds it within a time; the act is given again to a program
    // that has not taken it in, while no such window has come.
    std::optional<ClientWindow> openedBy(const std::function<std::optional<ClientWindow>(int)>& find, const std::function<void()>& act)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!find(1)) act();
            if (auto window = find(10'000)) return window;
        }
        return std::nullopt;
    }

    Session session;
    ClientWindow gallery;
    EventBarrier barrier{session};
};

TEST_F(ReturningUser, TheSceneBuilderOpensFromTheGalleryAndStays)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(openShelf(whenIdleRow, QStringLiteral("When Idle")));
    // A click that a busy program has not yet taken in is given again, while no sheet has come.
    std::optional<ClientWindow> builder;
    QImage screenBeneath, firstLook;
    QRect firstFrame;
    const size_t windowsBefore = session.windows().size();
    for (int attempt = 0; attempt < 3 && !builder; ++attempt) {
        if (attempt > 0 && session.windows().size() > windowsBefore) {
            builder = sheetOver(gallery.id);
            break;
        }
        screenBeneath = desktop().screenshot();
        desktop().click(gallery.frame.topLeft() + shelfButton);
        // The sheet as it looks the moment it maps.
        const auto mapped = session.waitForWindow([&](const ClientWindow& w) { return w.transientFor == gallery.id; }, 10'000);
        if (!mapped) continue;
        firstLook = desktop().screenshot(mapped->frame);
        firstFrame = mapped->frame;
        builder = sheetOver(gallery.id, 10'000);
    }
    ASSERT_TRUE(builder) << "Build Scene… opened no sheet";
    EXPECT_EQ(builder->frame.size(), QSize(860, 620));
    if (!firstLook.isNull()) {
        const QImage beneath = screenBeneath.copy(firstFrame);
        saveSheet(firstLook, QStringLiteral("scene-builder-as-it-maps"));
        EXPECT_LT(showsBeneath(firstLook, beneath), 0.1) << "the scene builder showed the gallery beneath it as it mapped";
    }

    EventBarrier barrier(session);
    ASSERT_TRUE(barrier.pass()) << "the program stopped following the player";
    EXPECT_TRUE(isShown(builder->id)) << "the scene builder closed by itself";
    saveSheet(desktop().screenshot(builder->frame), QStringLiteral("scene-builder"));
    saveSheet(desktop().screenshot(), QStringLiteral("scene-builder-on-screen"));
}

TEST_F(ReturningUser, FullScreenFillsTheDisplayAndClosesOnEscape)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(openShelf(fullScreenRow, QStringLiteral("Full Screen")));
    // The sidebar holds still while the shelf's cards load: what full screen must cover.
    const QRect sidebar(gallery.frame.topLeft(), QSize(160, 160));
    QImage sidebarBefore = desktop().screenshot(sidebar);
    ASSERT_TRUE(eventually([&] {
        const QImage now = desktop().screenshot(sidebar);
        return std::exchange(sidebarBefore, now) == now;
    }));
    desktop().click(gallery.frame.topLeft() + shelfButton);
    const auto fullScreen = session.waitForWindowTitled(QStringLiteral("Full-Screen Turntable"));
    ASSERT_TRUE(fullScreen) << "Open Full Screen showed no full-screen turntable";
    const QRect screen(QPoint(0, 0), desktop().size());
    EXPECT_TRUE(eventually([&] {
        const auto w = desktop().client(fullScreen->id);
        return w && w->frame == screen;
    })) << "the full-screen turntable does not cover the display";
    EXPECT_TRUE(eventually([&] { return desktop().topmost() == fullScreen->id; })) << "the full-screen turntable is not above the other windows";
    EXPECT_TRUE(eventually([&] { return differing(sidebarBefore, desktop().screenshot(sidebar)) > 0.5; }))
        << "the gallery still shows through the full-screen turntable";
    saveSheet(desktop().screenshot(), QStringLiteral("full-screen"));

    ASSERT_TRUE(desktop().activate(fullScreen->id));
    desktop().key(escapeKey);
    EXPECT_TRUE(eventually([&] { return !isShown(fullScreen->id); })) << "Escape did not close the full-screen turntable";
}

TEST_F(ReturningUser, APhotoChosenInTheFileDialogBecomesTheSlipmat)
{
    // A photo in the user's pictures: bright stripes nothing else in the sheet shows.
    ASSERT_TRUE(QDir().mkpath(session.home() + QStringLiteral("/Pictures")));
    const QString photo = session.home() + QStringLiteral("/Pictures/beach.png");
    QImage picture(900, 600, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, (x / 60) % 2 ? qRgb(250, 120, 20) : qRgb(20, 200, 240));
    ASSERT_TRUE(picture.save(photo));
    ASSERT_NO_FATAL_FAILURE(launch());

    ASSERT_NO_FATAL_FAILURE(openShelf(whenIdleRow, QStringLiteral("When Idle")));
    const auto builder = openedBy([&](int timeoutMs) { return sheetOver(gallery.id, timeoutMs); },
                                  [&] { desktop().click(gallery.frame.topLeft() + shelfButton); });
    ASSERT_TRUE(builder) << "Build Scene… opened no sheet";
    const QImage opened = still(builder->frame);
    // The bare platter's preset shows the platter's rows; six notches down bring its slipmat button up.
    ASSERT_TRUE(changes(builder->frame, opened, [&] { desktop().click(builder->frame.topLeft() + QPoint(77, 346)); }))
        << "the bare platter's preset did not show";
    const QImage platter = still(builder->frame);
    ASSERT_TRUE(changes(builder->frame, platter, [&] { desktop().wheel(builder->frame.topLeft() + QPoint(600, 300), -6); }))
        << "the builder's rows did not scroll";
    saveSheet(still(builder->frame), QStringLiteral("scene-builder-platter"));
    const auto slipmat = openedBy([&](int timeoutMs) { return sheetOver(builder->id, timeoutMs); },
                                  [&] { desktop().click(builder->frame.topLeft() + QPoint(480, 456)); });
    ASSERT_TRUE(slipmat) << "Photo Slipmat… opened no sheet";
    const QRect photoArea = QRect(20, 20, 262, 262).translated(slipmat->frame.topLeft());
    saveSheet(still(slipmat->frame), QStringLiteral("slipmat-empty"));
    const QImage empty = desktop().screenshot(photoArea);

    // Qt's own file dialog: the name field has the focus; a path and Return choose the file.
    const auto dialog = openedBy([&](int timeoutMs) { return session.waitForWindowTitled(QStringLiteral("Choose Photo"), timeoutMs); },
                                 [&] { desktop().click(slipmat->frame.topLeft() + QPoint(67, 400)); });
    ASSERT_TRUE(dialog) << "Choose Photo… opened no file dialog";
    ASSERT_TRUE(desktop().activate(dialog->id));
    desktop().type(photo);
    desktop().key(returnKey);
    EXPECT_TRUE(eventually([&] { return !isShown(dialog->id); })) << "the file dialog stayed after Return";
    EXPECT_TRUE(eventually([&] { return differing(empty, desktop().screenshot(photoArea)) > 0.5; }))
        << "the chosen photo does not show in the editor";
    saveSheet(still(slipmat->frame), QStringLiteral("slipmat-with-photo"));
    ASSERT_EQ(session.main()->state(), QProcess::Running) << "the program ended after a photo was chosen";
    EXPECT_TRUE(isShown(slipmat->id)) << "the slipmat editor closed when the photo was chosen";

    // Use Photo keeps the photo for the deck.
    const auto kept = [&] { return QFile::exists(session.sharedFolder() + QStringLiteral("/slipmat.json")); };
    for (int attempt = 0; attempt < 3 && !kept() && isShown(slipmat->id); ++attempt) {
        desktop().click(slipmat->frame.topLeft() + QPoint(623, 462));
        eventually(kept, 10'000);
    }
    EXPECT_TRUE(eventually(kept)) << "Use Photo kept no slipmat";
}

}  // namespace

namespace {

bool isPreviewProcess(const ProcessEntry& e) { return e.commandLine.split('\0').contains("--preview-pages"); }

// Whether some process between `pid` and the top of `tree` is the preview process.
bool underPreviewProcess(qint64 pid, const std::map<qint64, ProcessEntry>& tree)
{
    for (auto it = tree.find(pid); it != tree.end(); it = tree.find(it->second.parent))
        if (isPreviewProcess(it->second)) return true;
    return false;
}

QStringList cardFiles(const Session& session)
{
    QStringList files;
    QDirIterator it(session.home() + QStringLiteral("/cache/com.brovik.rudodor/Scene Cards"), {QStringLiteral("*.heic")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    return files;
}

constexpr std::uint32_t wKey = 0x77;

}  // namespace

TEST_F(ReturningUser, TheGallerysCardsAreDrawnInAProcessOfTheirOwnThatEndsWithTheBrowserEngineOnceTheGalleryCloses)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    const qint64 program = session.main()->processId();
    // While the gallery's first cards are drawn, the browser engine runs, and only below the preview process.
    bool previewProcessSeen = false;
    std::map<qint64, QString> engineInProgram;
    const bool drawn = eventually(
        [&] {
            const auto tree = processesBelow(program);
            for (const auto& [pid, e] : tree) {
                previewProcessSeen = previewProcessSeen || isPreviewProcess(e);
                if (isEngine(e) && !underPreviewProcess(pid, tree)) engineInProgram[pid] = commandText(e);
            }
            return !cardFiles(session).isEmpty();
        },
        240'000);
    ASSERT_TRUE(drawn) << "the gallery's scene cards were never kept in the \"Scene Cards\" folder; the program's log:\n"
                       << session.log().toStdString();
    EXPECT_TRUE(previewProcessSeen) << "the cards were drawn without the preview process";
    for (const auto& [pid, command] : engineInProgram) ADD_FAILURE() << "the program ran the browser engine itself: " << command.toStdString();

    // Ctrl+W closes the gallery; given again to a program that has not taken it in.
    for (int attempt = 0; attempt < 3 && isShown(gallery.id); ++attempt) {
        desktop().activate(gallery.id);
        desktop().key(wKey, false, true);
        eventually([&] { return !isShown(gallery.id); }, 10'000);
    }
    ASSERT_FALSE(isShown(gallery.id)) << "Ctrl+W did not close the gallery";

    // The card under way is finished, its page let go, and the preview process ends with the engine.
    std::map<qint64, ProcessEntry> left;
    const bool gone = eventually(
        [&] {
            left = processesBelow(program);
            std::erase_if(left, [](const auto& entry) { return !isEngine(entry.second) && !isPreviewProcess(entry.second); });
            return left.empty();
        },
        180'000);
    EXPECT_TRUE(gone);
    for (const auto& [pid, e] : left) ADD_FAILURE() << "still running below the program: " << commandText(e).toStdString();
    EXPECT_EQ(session.main()->state(), QProcess::Running) << "the program itself ended";
}

namespace {

// Whether the process has ended: gone from /proc, or a zombie nobody has reaped yet.
bool hasEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

}  // namespace

TEST_F(ReturningUser, APreviewProcessAndItsBrowserEngineEndWhenTheProgramIsKilled)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    const qint64 program = session.main()->processId();
    // The preview process with the engine's processes below it, while the gallery's cards are drawn.
    std::map<qint64, ProcessEntry> previews;
    const bool running = eventually(
        [&] {
            const auto tree = processesBelow(program);
            previews.clear();
            for (const auto& [pid, e] : tree)
                if (isPreviewProcess(e) || underPreviewProcess(pid, tree)) previews[pid] = e;
            return std::any_of(previews.begin(), previews.end(), [](const auto& p) { return isEngine(p.second); });
        },
        240'000);
    ASSERT_TRUE(running) << "no preview process with the browser engine below the program";

    ::kill(pid_t(program), SIGKILL);
    ASSERT_TRUE(session.main()->waitForFinished(30'000));
    const bool ended = eventually(
        [&] { return std::all_of(previews.begin(), previews.end(), [](const auto& p) { return hasEnded(p.first); }); }, 60'000);
    EXPECT_TRUE(ended);
    for (const auto& [pid, e] : previews)
        if (!hasEnded(pid)) ADD_FAILURE() << "still running after the program was killed: " << commandText(e).toStdString();
}

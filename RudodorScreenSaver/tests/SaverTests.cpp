/*
 * Drives SaverView and its launch arguments without a web engine or a real deck. SaverRig builds
 * the view on a temporary shared folder, with a scripted page and a counting deck in place of the
 * real ones. A test writes a player state to the folder, lets the view's folder watch or a direct
 * update() pick it up, then reads which Rudodor.update scripts reached the page and what their
 * JSON holds. The page must first post "ready", since scripts are held back until then. The event
 * loop runs only when a test pumps it, so changes from the folder have to be waited for.
 */
#include "SaverTarget.h"
#include "SaverView.h"

#include "ScriptedPageView.h"
#include "Logger.h"
#include "UserDefaults.h"
#include "WorkspaceEvents.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>

namespace {

// Stands in for the native deck: it keeps the payloads and capture generations it is handed and
// draws nothing. The tests reach it through the raw pointers in SaverRig::decks, while the view
// owns it.
class CountingDeck final : public WallpaperDeck {
public:
    std::vector<FullScreenPayload> updates;
    std::vector<qint64> captures;
    // The widget is a member, so it dies with the deck. If it is given a parent, the deck has to
    // be destroyed before that parent, which would otherwise delete a member.
    QWidget* widget() override { return &view_; }
    void update(const FullScreenPayload& payload) override { updates.push_back(payload); }
    QString heldScript() const override { return QStringLiteral("Rudodor.held([])"); }
    void reset(FullScreenWebView&) override {}
    void capture(qint64 gen, const std::optional<QString>&, const std::optional<QString>&, FullScreenWebView&) override
    {
        captures.push_back(gen);
    }
    void relight(qint64, const QMap<QString, QString>&) override {}
    void setVisible(bool visible) override { visible_ = visible; }
    // These hosts' pages have no controls: the native deck always lets them go.
    void setPageStepsAside(bool) override {}
    // Answers from the flag last set through setVisible, not from the widget, so a test sees what
    // the view asked for even when no window is on screen.
    bool isVisible() const override { return visible_; }
    bool isClear() const override { return false; }
    void setClear(bool) override {}
    void setSpinRate(const LiveWallpaper::FrameRateRange&) override {}
    std::optional<QRectF> recordFrame() const override { return std::nullopt; }

private:
    QWidget view_;
    bool visible_ = true;
};

// Set withStore before make(), which reads it once; reduces can change later, because the view
// asks for it through a lambda. That lambda and the page and deck factories capture this rig, so
// the rig must stay where it is and outlive the view. Declaring view last ensures that, as members
// are destroyed in reverse order.
struct SaverRig {
    QTemporaryDir dir;
    SharedStore store{dir.path()};
    bool withStore = true;
    // One entry per page built, newest last. The view owns the pages, so a QPointer turns null
    // when its page is deleted.
    std::vector<QPointer<ScriptedPageView>> pages;
    // One entry per deck built. These are plain pointers: once the view has torn a deck down, its
    // entry may be counted but not dereferenced.
    std::vector<CountingDeck*> decks;
    bool reduces = false;
    std::unique_ptr<SaverView> view;

    // A window of its own, or a child of `window`, as in the screen saver's own window.
    SaverView& make(QWidget* window = nullptr)
    {
        SaverServices s;
        if (withStore) s.store = store;
        s.hostRunning = [] { return true; };
        s.reducesMotion = [this] { return reduces; };
        // The clock stands still, so nothing worked out from the time can make two payloads
        // differ.
        s.now = [] { return Date(800000000); };
        s.pageFile = dir.filePath(QStringLiteral("index.html"));
        s.makePage = [this](const PageConfiguration& configuration) {
            auto page = std::make_unique<ScriptedPageView>();
            // The script that hides the controls has to be the last one in the page's
            // configuration; this is checked for each page built.
            EXPECT_EQ(configuration.scripts.back().source, SaverView::hideControlsScript());
            pages.emplace_back(page.get());
            return page;
        };
        s.makeDeck = [this]() -> std::unique_ptr<WallpaperDeck> {
            auto deck = std::make_unique<CountingDeck>();
            decks.push_back(deck.get());
            return deck;
        };
        // With a parent window the view has two owners, this pointer and the parent. The view must
        // go first, which removes it from the parent's children; a parent that went first would
        // delete it and leave this pointer dangling.
        view = std::make_unique<SaverView>(std::move(s), window);
        view->resize(640, 400);
        view->show();
        pump();
        return *view;
    }
    void pump()
    {
        // Several rounds, because handling one event can queue another that a single round might
        // leave waiting.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    // Until the folder watch has seen the change; the deadline only bounds a hang.
    bool waitFor(const std::function<bool()>& done)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 30000) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        // Asked once more after the loop, so a condition that comes true right at the deadline
        // still counts.
        return done();
    }
    // Runs a change to the folder and returns once the view's own watch has handled it: the spy is
    // connected after the view, so when it has fired the view's handler has already run.
    bool changeAndWaitForTheWatch(const std::function<void()>& change)
    {
        // The watch is found as a child object of the view. Without one there is nothing to wait
        // for, and the change is not even made.
        auto* watch = view->findChild<QFileSystemWatcher*>();
        if (!watch) return false;
        bool seen = false;
        const auto connection = QObject::connect(watch, &QFileSystemWatcher::directoryChanged, [&] { seen = true; });
        change();
        const bool delivered = waitFor([&] { return seen; });
        // The spy writes to a local variable by reference, so it must be disconnected before this
        // returns.
        QObject::disconnect(connection);
        pump();
        return delivered;
    }
    ScriptedPageView* page() const { return pages.back().data(); }
    void ready()
    {
        page()->post(QJsonObject{{QStringLiteral("type"), QStringLiteral("ready")}});
        pump();
    }
    // Looks only at the newest page, so the count starts again from zero when the view builds
    // another one. Other scripts, such as the deck's held script, are left out.
    QStringList updates() const
    {
        QStringList found;
        for (const QString& script : page()->evaluations())
            if (script.startsWith(QStringLiteral("Rudodor.update("))) found << script;
        return found;
    }
    QJsonObject last() const
    {
        // Needs at least one update, since back() on an empty list is undefined. "Rudodor.update("
        // is 15 characters long, so mid(15, size - 16) drops that and the closing parenthesis:
        // Rudodor.update({}) has 18 characters and leaves the 2 of {}.
        const QString script = updates().back();
        return QJsonDocument::fromJson(script.mid(15, script.size() - 16).toUtf8()).object();
    }
    void play(const QString& track, bool playing, bool withCover)
    {
        PlayerState s;
        s.player = MusicPlayer::spotify;
        s.trackID = track;
        s.title = QStringLiteral("Song ") + track;
        s.artist = QStringLiteral("Artist");
        s.isPlaying = playing;
        // The cover is written before the state that names it, so whoever reacts to the new state
        // finds the picture already there. Without a cover, artworkTrackID stays unset, even if an
        // earlier call left a picture in the folder.
        if (withCover) {
            s.artworkTrackID = track;
            QImage cover(4, 4, QImage::Format_RGB32);
            cover.fill(Qt::blue);
            cover.save(dir.filePath(QStringLiteral("artwork.jpg")), "JPEG");
        }
        ASSERT_TRUE(store.save(s));
    }
};

}  // namespace

TEST(SaverTargets, TheScreenSaversWindowOrAWindowOfItsOwn)
{
    struct Case {
        QStringList arguments;
        QByteArray environment;
        std::optional<SaverTarget> target;
    };
    // 0x2a00007 and 44040199 are the same window, in hexadecimal and decimal. An explicit
    // -window-id wins over -root and the environment, -root without an environment value falls
    // back to the 0x100 passed below, and unknown options are ignored. A missing, negative,
    // malformed or more than 32-bit number, such as 0x1ffffffff, gives no target at all.
    const std::vector<Case> cases{
        {{}, {}, SaverTarget{}},
        {{"-root"}, "0x2a00007", SaverTarget{SaverTarget::Kind::window, 0x2a00007}},
        {{"--root"}, "44040199", SaverTarget{SaverTarget::Kind::window, 44040199}},
        {{"-root"}, {}, SaverTarget{SaverTarget::Kind::window, 0x100}},
        {{"-window-id", "0x40000b", "-root"}, "0x2a00007", SaverTarget{SaverTarget::Kind::window, 0x40000b}},
        {{"-fps", "-install"}, {}, SaverTarget{}},
        {{"-window-id"}, {}, std::nullopt},
        {{"-window-id", "-1"}, {}, std::nullopt},
        {{"-window-id", "0x1ffffffff"}, {}, std::nullopt},
        {{"-window-id", "12abc"}, {}, std::nullopt},
        {{"-root"}, "none", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = SaverTarget::from(c.arguments, c.environment, 0x100);
        // Stops the test on a mismatch, because the comparison below dereferences both optionals.
        ASSERT_EQ(got.has_value(), c.target.has_value()) << c.arguments.join(u' ').toStdString();
        if (got) {
            EXPECT_EQ(*got, *c.target) << c.arguments.join(u' ').toStdString();
        }
    }
}

TEST(SaverView, TheContainersChangesReachThePageOnlyWhenThePayloadChanges)
{
    SaverRig rig;
    rig.play(QStringLiteral("spotify:track:1"), true, true);
    auto& view = rig.make();
    ASSERT_TRUE(view.deck());
    EXPECT_TRUE(rig.updates().isEmpty()) << "nothing before the page is ready";

    rig.ready();
    ASSERT_EQ(rig.updates().size(), 1);
    EXPECT_TRUE(rig.last().value(QStringLiteral("artwork")).toString().startsWith(QStringLiteral("data:image/jpeg;base64,")));
    EXPECT_EQ(rig.last().value(QStringLiteral("artworkID")).toString(), QStringLiteral("spotify:track:1@300"));

    // A file that says nothing new: no script, the deck untouched.
    ASSERT_TRUE(rig.changeAndWaitForTheWatch([&] { ASSERT_TRUE(rig.store.markChanged()); }));
    EXPECT_EQ(rig.updates().size(), 1);
    EXPECT_EQ(rig.decks[0]->updates.size(), 1u);

    // Paused: the same cover is not sent again.
    rig.play(QStringLiteral("spotify:track:1"), false, true);
    // The save is noticed through the folder watch, so the second update arrives only after the
    // event loop has run.
    ASSERT_TRUE(rig.waitFor([&] { return rig.updates().size() == 2; }));
    EXPECT_FALSE(rig.last().value(QStringLiteral("isPlaying")).toBool());
    EXPECT_TRUE(rig.last().value(QStringLiteral("artwork")).isNull());

    // Another song with its own cover.
    rig.play(QStringLiteral("spotify:track:2"), true, true);
    ASSERT_TRUE(rig.waitFor([&] { return rig.updates().size() == 3; }));
    EXPECT_TRUE(rig.last().value(QStringLiteral("artwork")).isString());

    // A reload gets it all again.
    rig.ready();
    // The song has not changed since the third update. The page that says "ready" again may have
    // lost everything, so both the payload and the cover must be sent although they count as
    // already sent.
    ASSERT_EQ(rig.updates().size(), 4);
    EXPECT_TRUE(rig.last().value(QStringLiteral("artwork")).isString());
}

TEST(SaverView, StoppedItSendsNothingAndStartedItCatchesUp)
{
    SaverRig rig;
    rig.play(QStringLiteral("spotify:track:1"), true, false);
    auto& view = rig.make();
    rig.ready();
    view.stopAnimation();
    EXPECT_TRUE(rig.page()->isHidden());
    EXPECT_FALSE(rig.decks[0]->isVisible());
    // Waiting for the watch matters here: without it, the unchanged count below could merely mean
    // that the change had not been noticed yet.
    ASSERT_TRUE(rig.changeAndWaitForTheWatch([&] { rig.play(QStringLiteral("spotify:track:1"), false, false); }));
    view.update();
    EXPECT_EQ(rig.updates().size(), 1);

    view.startAnimation();
    EXPECT_FALSE(rig.page()->isHidden());
    EXPECT_TRUE(rig.decks[0]->isVisible());
    // No events are processed after startAnimation(), so the call itself has to send the payload
    // missed while stopped.
    ASSERT_EQ(rig.updates().size(), 2);
    EXPECT_FALSE(rig.last().value(QStringLiteral("isPlaying")).toBool());
    EXPECT_EQ(rig.pages.size(), 1u) << "the same page throughout";
}

TEST(SaverView, AfterTheDeckGivesUpEveryPayloadAsksForStillnessUntilTornDown)
{
    SaverRig rig;
    rig.play(QStringLiteral("spotify:track:1"), true, false);
    auto& view = rig.make();
    rig.ready();
    EXPECT_FALSE(rig.last().value(QStringLiteral("reduceMotion")).toBool());
    // Plays the deck giving up. The rig's own reduces is still false, so the reduceMotion in the
    // next payload can come only from this.
    rig.decks[0]->onFallBack();
    ASSERT_EQ(rig.updates().size(), 2);
    EXPECT_TRUE(rig.last().value(QStringLiteral("reduceMotion")).toBool());

    // Shrunk to nothing and back: a new deck and page, which hear nothing until ready.
    view.resize(0, 0);
    rig.pump();
    EXPECT_FALSE(view.deck());
    view.resize(320, 200);
    rig.pump();
    ASSERT_EQ(rig.pages.size(), 2u);
    ASSERT_EQ(rig.decks.size(), 2u);
    // This reads the second page, which has not said "ready"; the two updates above went to the
    // first.
    EXPECT_TRUE(rig.updates().isEmpty());
    rig.ready();
    EXPECT_FALSE(rig.last().value(QStringLiteral("reduceMotion")).toBool());
    EXPECT_FALSE(view.heldStill());
}

TEST(SaverView, EachBuildLogsItsSizeVisibilityAndOcclusion)
{
    // Taken before anything is built, so that log entries from earlier tests are left out of the
    // count below.
    const Date start = Date::now();
    QWidget screenSavers;  // the window the view is a child of, made before the view it holds
    screenSavers.resize(640, 400);
    SaverRig rig;
    auto& view = rig.make(&screenSavers);
    screenSavers.show();
    // windowHandle() is null until the window has been created, so show() has to come first.
    // Waiting for exposure here settles the occlusion value logged by the second build.
    ASSERT_TRUE(rig.waitFor([&] { return screenSavers.windowHandle()->isExposed(); }));
    // Shrunk to nothing and back, as the screen saver's preview does, while its window stays on screen.
    view.resize(0, 0);
    rig.pump();
    view.resize(320, 200);
    rig.pump();

    QStringList lines;
    for (const LogEntry& entry : Logger::recentEntries(start))
        if (entry.message.startsWith(QStringLiteral("screen saver"))) lines << entry.message;
    ASSERT_EQ(lines.size(), 3) << lines.join(u'\n').toStdString();
    // The first build may come before or after the window is exposed, so 0 and 2 both pass; the
    // one after the resize must log 2.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^screen saver shows 640×400 pt, window visible true, occlusion [02]$")).match(lines[0]).hasMatch())
        << lines[0].toStdString();
    EXPECT_EQ(lines[1].toStdString(), "screen saver gone");
    EXPECT_EQ(lines[2].toStdString(), "screen saver shows 320×200 pt, window visible true, occlusion 2") << "built in a window on screen";
}

TEST(SaverView, WithoutAContainerThePageGetsTheNotPlayingPayloadOnce)
{
    SaverRig rig;
    rig.withStore = false;
    auto& view = rig.make();
    rig.ready();
    ASSERT_EQ(rig.updates().size(), 1);
    EXPECT_EQ(rig.last().value(QStringLiteral("scene")).toString(), QStringLiteral("colorfield"));
    EXPECT_FALSE(rig.last().value(QStringLiteral("isPlaying")).toBool());
    view.update();
    EXPECT_EQ(rig.updates().size(), 1);
    // The view asks for the setting again at each update, so this flip alone changes the payload
    // and brings a second script.
    rig.reduces = true;
    view.update();
    EXPECT_EQ(rig.updates().size(), 2);
}

TEST(SaverView, OnlyLayersRelightAndReadyAreAnswered)
{
    SaverRig rig;
    rig.make();
    // Posted without a "ready" first: a layers message reaches the deck's capture with its
    // generation, 3, all the same, while the page is still sent no update.
    rig.page()->post(QJsonObject{{QStringLiteral("type"), QStringLiteral("layers")}, {QStringLiteral("gen"), 3}});
    rig.page()->post(QJsonObject{{QStringLiteral("type"), QStringLiteral("command")}, {QStringLiteral("command"), QStringLiteral("next")}});
    rig.page()->post(QJsonObject{{QStringLiteral("type"), QStringLiteral("exit")}});
    rig.pump();
    EXPECT_EQ(rig.decks[0]->captures, std::vector<qint64>{3});
    EXPECT_TRUE(rig.view->isVisible());
    EXPECT_TRUE(rig.updates().isEmpty());
}

// "Reduce motion" is switched in the main program's Settings, which keeps it in its own settings
// file; the saver reads it there, also when it changes while the saver runs.
TEST(SaverServices, ReduceMotionIsTheMainProgramsSwitch)
{
    UserDefaults main(QFileInfo(UserDefaults::standardFilePath()).absolutePath() + QStringLiteral("/rudodor.json"));
    ASSERT_TRUE(main.set(false, ReduceMotion::key()));
    // Built once and kept through the changes below, so each call of reducesMotion has to read the
    // file's present value. No shared store is needed for that.
    const SaverServices live = SaverServices::live(std::nullopt);
    ASSERT_TRUE(live.reducesMotion);
    EXPECT_FALSE(live.reducesMotion());
    ASSERT_TRUE(main.set(true, ReduceMotion::key()));
    EXPECT_TRUE(live.reducesMotion());
    // With the key gone the switch reads as off, the same as an explicit false.
    ASSERT_TRUE(main.removeObject(ReduceMotion::key()));
    EXPECT_FALSE(live.reducesMotion());
}

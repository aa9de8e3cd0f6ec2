/*
 * Drives the wallpaper controller through a rig of fake displays, pages, decks and a desktop, and
 * checks its answer to changes of the setting, the displays, the player and the workspace.
 * `make()` creates the controller, so whatever a launch should find is put in place before it.
 * After that a test raises events, lets queued reactions run with `pump()` and finishes the
 * writing of stills with `finishBackground()`. The last test swaps in the GNOME backend and the
 * ordered tool queue to check that the main thread does not wait for them.
 */
#include "FakeGsettings.h"
#include "PageCalls.h"
#include "TestSupport.h"
#include "WallpaperTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QJsonDocument>

using namespace wallpapertest;

namespace {

// The payload object of an update call.
QJsonObject sentPayload(const QString& script)
{
    // The 15 is the length of "Rudodor.update(", so `start` is the first character of the payload.
    // The line below also drops the last character, the closing bracket; a script with anything
    // after it would not parse and would give an empty object.
    const qsizetype start = script.indexOf(QStringLiteral("Rudodor.update(")) + 15;
    return QJsonDocument::fromJson(script.mid(start, script.size() - start - 1).toUtf8()).object();
}

void saveCover(WallpaperRig& rig, const QString& track)
{
    PlayerState s = WallpaperRig::playing(track);
    // Marks the cover as belonging to this track; the image itself goes to "artwork.jpg" in the
    // rig's folder.
    s.artworkTrackID = track;
    rig.save(s);
    QImage cover(8, 8, QImage::Format_RGB32);
    cover.fill(Qt::red);
    cover.save(rig.dir.filePath(QStringLiteral("artwork.jpg")), "JPEG");
}

}  // namespace

// Windows exist as soon as the wallpaper is on, but each is shown only after its own deck has
// drawn. Display 11 therefore appears while 12 stays hidden, though both were made together.
TEST(WallpaperDisplays, EveryDisplayGetsAWindowOnlyWhileTheWallpaperIsOn)
{
    WallpaperRig rig;
    auto& controller = rig.make();
    EXPECT_TRUE(controller.screens().empty());
    EXPECT_FALSE(controller.coverCheckRuns());

    rig.setOn(true);
    ASSERT_EQ(controller.screens().size(), 2u);
    EXPECT_TRUE(controller.coverCheckRuns());
    EXPECT_EQ(rig.screen(12).window->geometry(), QRect(800, 0, 640, 480));
    EXPECT_EQ(rig.decks[0]->spinRate, LiveWallpaper::spinRate);
    // Nothing is on screen before the deck's first frame.
    EXPECT_FALSE(rig.screen(11).window->isOnScreen());
    rig.decks[0]->drawFirstFrame();
    rig.pump();
    EXPECT_TRUE(rig.screen(11).window->isOnScreen());
    EXPECT_TRUE(rig.screen(11).revealed);
    EXPECT_FALSE(rig.screen(12).window->isOnScreen());

    rig.screens.pop_back();
    // Changing the rig's list alone tells the controller nothing; this handler is what makes it
    // compare the displays again.
    rig.workspace->handlers.screenParametersDidChange();
    rig.pump();
    EXPECT_EQ(controller.screens().size(), 1u);

    rig.setOn(false);
    EXPECT_TRUE(controller.screens().empty());
    EXPECT_FALSE(controller.coverCheckRuns());
}

// Follows ownership through two steps. Unplugging one display frees its page but keeps the record
// images, since the other display still uses them; turning the wallpaper off frees the rest, and
// only then are the images dropped, once.
TEST(WallpaperDisplays, TurnedOffItLetsGoOfEveryDisplaysPageDeckAndRecordAndGivesTheMemoryBack)
{
    WallpaperRig rig;
    rig.make();
    rig.setOn(true);
    ASSERT_EQ(rig.pages.size(), 2u);
    rig.decks[0]->drawFirstFrame();
    rig.pump();
    ASSERT_TRUE(rig.screen(11).window->isOnScreen());

    rig.screens.pop_back();
    rig.workspace->handlers.screenParametersDidChange();
    rig.pump();
    EXPECT_TRUE(rig.pages[1].isNull()) << "an unplugged display's page outlived its window";
    EXPECT_EQ(rig.keptImagesDropped, 0) << "a display still shows the record";

    rig.setOn(false);
    EXPECT_TRUE(rig.pages[0].isNull()) << "the shown display's page outlived its window";
    // One deck went with the unplugged display and one with switching off.
    EXPECT_EQ(rig.deckLog->deleted, 2);
    EXPECT_EQ(rig.keptImagesDropped, 1) << "the record images were kept with no wallpaper to show them";
    // The engine and the window system free the rest over the following seconds.
    const int givenBack = rig.memoryGivenBack;
    rig.advance(30);
    EXPECT_GT(rig.memoryGivenBack, givenBack) << "what the wallpaper freed was never given back";
}

TEST(WallpaperDisplays, APageIsFedOnlyWhenReadyAndOnlyWhatChanged)
{
    WallpaperRig rig;
    rig.screens.resize(1);
    saveCover(rig, QStringLiteral("spotify:track:1"));
    rig.make();
    rig.setOn(true);
    // A change during loading is not sent, and it is not queued as a message of its own either:
    // the first ready below brings one update with the current state.
    rig.changed();
    EXPECT_TRUE(rig.updates(0).isEmpty()) << "the page is still loading";

    rig.ready(0);
    ASSERT_EQ(rig.updates(0).size(), 1);
    const QJsonObject first = sentPayload(rig.updates(0).back());
    EXPECT_TRUE(first.value(QStringLiteral("artwork")).toString().startsWith(QStringLiteral("data:image/jpeg;base64,")));
    EXPECT_EQ(first.value(QStringLiteral("scene")).toString(), QStringLiteral("lamplight-walnut"));
    EXPECT_TRUE(first.contains(QStringLiteral("insets")));
    rig.changed();
    rig.changed();
    EXPECT_EQ(rig.updates(0).size(), 1) << "nothing changed";

    // Pausing changes the state but not the cover. A null "artwork" in an update therefore means
    // that the page keeps the one it has, which spares sending the whole encoded image again.
    PlayerState paused = WallpaperRig::playing(QStringLiteral("spotify:track:1"), false);
    paused.artworkTrackID = paused.trackID;
    rig.save(paused);
    rig.changed();
    ASSERT_EQ(rig.updates(0).size(), 2);
    EXPECT_TRUE(sentPayload(rig.updates(0).back()).value(QStringLiteral("artwork")).isNull()) << "the same cover is not sent again";

    // A reloaded page gets everything again, cover included.
    rig.ready(0);
    ASSERT_EQ(rig.updates(0).size(), 3);
    EXPECT_TRUE(sentPayload(rig.updates(0).back()).value(QStringLiteral("artwork")).isString());
    // Each of the two ready messages resets the deck once; the updates in between do not.
    EXPECT_EQ(rig.deckLog->resets, 2);
}

// After a fall back no first frame is drawn in this test, so the window has to be shown without
// one. The request for less motion is part of the payload and is withdrawn by the next ready, when
// the page starts afresh.
TEST(WallpaperDisplays, AFallBackRevealsTheWindowAndAsksForStillnessUntilTheNextReady)
{
    WallpaperRig rig;
    rig.screens.resize(1);
    rig.save(WallpaperRig::playing());
    rig.make();
    rig.setOn(true);
    rig.ready(0);
    EXPECT_FALSE(sentPayload(rig.updates(0).back()).value(QStringLiteral("reduceMotion")).toBool());
    rig.decks[0]->fallBack();
    rig.pump();
    EXPECT_TRUE(rig.screen(11).window->isOnScreen());
    EXPECT_TRUE(sentPayload(rig.updates(0).back()).value(QStringLiteral("reduceMotion")).toBool());
    rig.ready(0);
    EXPECT_FALSE(sentPayload(rig.updates(0).back()).value(QStringLiteral("reduceMotion")).toBool());
}

// The first display changes only its scale and the second only its position, from y 0 to 100. The
// page is mounted again for a new scale alone; a move just fits the window to its new place.
TEST(WallpaperDisplays, ARescaledDisplayRemountsAMovedOneIsRefitted)
{
    WallpaperRig rig;
    rig.make();
    rig.setOn(true);
    rig.screens[0].backingScale = 2;
    rig.screens[1].geometry = QRect(800, 100, 640, 480);
    rig.workspace->handlers.screenParametersDidChange();
    rig.pump();
    EXPECT_TRUE(rig.page(0)->evaluations().contains(PageCalls::remount()));
    EXPECT_FALSE(rig.page(1)->evaluations().contains(PageCalls::remount()));
    EXPECT_EQ(rig.screen(12).window->geometry(), QRect(800, 100, 640, 480));
    EXPECT_EQ(rig.screen(11).scale, 2);
}

// The page can send messages that make sense elsewhere, such as a command, a scene choice or an
// exit. Here they must neither store a scene nor close the display.
TEST(WallpaperDisplays, MessagesOtherThanLayersRelightAndReadyChangeNothing)
{
    WallpaperRig rig;
    rig.screens.resize(1);
    rig.make();
    rig.setOn(true);
    rig.page(0)->post(QJsonObject{{QStringLiteral("type"), QStringLiteral("layers")}, {QStringLiteral("gen"), 4}});
    rig.page(0)->post(QJsonObject{{QStringLiteral("type"), QStringLiteral("command")}, {QStringLiteral("command"), QStringLiteral("next")}});
    rig.page(0)->post(QJsonObject{{QStringLiteral("type"), QStringLiteral("scene")}, {QStringLiteral("id"), QStringLiteral("plinth")}});
    rig.page(0)->post(QJsonObject{{QStringLiteral("type"), QStringLiteral("exit")}});
    rig.pump();
    // The capture carries the "gen" number of the layers message, 4, and the three messages after
    // it add none.
    EXPECT_EQ(rig.deckLog->captures, std::vector<qint64>{4});
    EXPECT_FALSE(rig.defaults.stringForKey(QStringLiteral("fullScreenScene")));
    EXPECT_EQ(rig.controller->screens().size(), 1u);
    // No ready message was posted, and the other kinds do not stand in for one.
    EXPECT_FALSE(rig.screen(11).isReady);
}

// Putting back happens once per launch, not at every settings change, so a picture that changes
// later is left alone. A newly connected display starts it again for all of them: the count goes
// from 1 to 2 although the third display has no still.
TEST(WallpaperPictures, LaunchWithTheWallpaperOffPutsThePicturesBackOnceUntilANewDisplayComes)
{
    WallpaperRig rig;
    const LiveWallpaper::Picture mine{QUrl::fromLocalFile(QStringLiteral("/home/u/mine.jpg")), 2, std::nullopt, std::nullopt};
    // Filed under the display's uuid. The still's name below begins with the same uuid but carries
    // no key of a covered picture that is on file.
    LiveWallpaper::Originals originals{{QStringLiteral("UUID-11"), mine}};
    ASSERT_TRUE(LiveWallpaper::saveOriginals(originals, rig.defaults));
    // An earlier run left a still on the primary display.
    QDir().mkpath(rig.stills->folder());
    const QString left = rig.stills->folder() + QStringLiteral("/UUID-11-abc.jpg");
    rig.desktop->shown[QStringLiteral("primary")] = {QUrl::fromLocalFile(left), 5, std::nullopt, std::nullopt};

    rig.make();
    EXPECT_EQ(rig.desktop->restored, 1);
    EXPECT_EQ(rig.desktop->shown[QStringLiteral("primary")], mine);

    rig.desktop->shown[QStringLiteral("primary")] = {QUrl::fromLocalFile(left), 5, std::nullopt, std::nullopt};
    rig.settingsChanged();
    EXPECT_EQ(rig.desktop->restored, 1);
    rig.screens.push_back(wallpaperDisplay(QStringLiteral("third"), 13, QRect(1440, 0, 640, 480)));
    rig.workspace->handlers.screenParametersDidChange();
    EXPECT_EQ(rig.desktop->restored, 2);
}

// Follows one display through the whole cycle. The count of pictures set goes to 1 with the first
// still, stays there when the switch finds it in place, rises to 2 when the user's picture is
// showing, and stays at 2 once the look is see-through.
TEST(WallpaperPictures, EachShownSceneBecomesTheDisplaysPictureOnceAndASeeThroughLookPutsTheUsersBack)
{
    WallpaperRig rig;
    rig.screens.resize(1);
    const LiveWallpaper::Picture mine{QUrl::fromLocalFile(QStringLiteral("/home/u/mine.jpg")), 2, std::nullopt, std::nullopt};
    rig.desktop->shown[QStringLiteral("primary")] = mine;
    rig.make();
    rig.setOn(true);

    rig.decks[0]->showStill(QStringLiteral("walnut|lamp"));
    rig.decks[0]->showStill(QStringLiteral("walnut|lamp"));
    // The write waits in the rig's list until `finishBackground()`, so the second call arrives
    // while the first is still pending and must not add another.
    ASSERT_EQ(rig.background.size(), 1u) << "the same still is written once";
    rig.finishBackground();
    EXPECT_EQ(rig.desktop->set, 1);
    const QUrl link = rig.desktop->shown[QStringLiteral("primary")].url;
    EXPECT_TRUE(rig.stills->isStill(link));
    EXPECT_EQ(rig.controller->userDesktopPicture(11), mine.url);

    // A workspace switch applies the still again, which finds it already there.
    rig.workspaceSwitched();
    EXPECT_EQ(rig.desktop->set, 1);
    // On a workspace that shows the user's own picture, the still is set there too.
    rig.desktop->shown[QStringLiteral("primary")] = mine;
    rig.workspaceSwitched();
    EXPECT_EQ(rig.desktop->set, 2);

    // Turning see-through while a still is being written: the write ends, nothing is applied.
    rig.decks[0]->showStill(QStringLiteral("oak|lamp"));
    // The order matters: the still is requested first and the look changes before its write has
    // finished. The result of that write then comes too late and must be dropped, or it would
    // cover the picture just put back.
    rig.setLook(QStringLiteral("picture-mat"));
    rig.finishBackground();
    EXPECT_EQ(rig.desktop->set, 2);
    EXPECT_EQ(rig.desktop->shown[QStringLiteral("primary")], mine);
    EXPECT_FALSE(rig.screen(11).still);
    EXPECT_TRUE(rig.screen(11).window->isClear());
    EXPECT_TRUE(rig.decks[0]->isClear());

    // Off again: the windows go and nothing more is put back while the user's picture shows.
    rig.setOn(false);
    EXPECT_TRUE(rig.controller->screens().empty());
    EXPECT_EQ(rig.desktop->shown[QStringLiteral("primary")], mine);
}

// The still is placed after `make()`, when the launch has already had its turn, so only the
// workspace switch can bring the picture back. The wallpaper is never turned on here.
TEST(WallpaperPictures, AWorkspaceSwitchWithTheWallpaperOffStillPutsThePicturesBack)
{
    WallpaperRig rig;
    const LiveWallpaper::Picture mine{QUrl::fromLocalFile(QStringLiteral("/home/u/mine.jpg")), 2, std::nullopt, std::nullopt};
    ASSERT_TRUE(LiveWallpaper::saveOriginals({{QStringLiteral("UUID-11"), mine}}, rig.defaults));
    rig.make();
    // Another workspace still shows a still an earlier run left there.
    QDir().mkpath(rig.stills->folder());
    rig.desktop->shown[QStringLiteral("primary")] = {QUrl::fromLocalFile(rig.stills->folder() + QStringLiteral("/UUID-11-abc.jpg")), 5,
                                                      std::nullopt, std::nullopt};
    rig.workspaceSwitched();
    EXPECT_EQ(rig.desktop->shown[QStringLiteral("primary")], mine);
}

TEST(WallpaperPictures, TheDesktopsToolsRunOffTheMainThreadInTurn)
{
    // GNOME's own tool, slow to answer: every call waits until the test lets it go.
    FakeGsettings gsettings;
    WallpaperRig rig;
    rig.screens.resize(1);
    // Replaced before `make()`, so that the controller is created with the GNOME backend, whose
    // live tools reach the fake gsettings.
    rig.stills = std::make_shared<DesktopStills>(rig.dir.filePath(QStringLiteral("Wallpaper")), QStringLiteral("b1"), rig.defaults,
                                                 DesktopPictures::Backend::make(DesktopPictures::Desktop::gnome, DesktopPictures::Tools::live()));
    // Uses the ordered queue for the desktop's tools instead of the rig's own way of running them,
    // which is what the test is about.
    rig.desktopTools = &DesktopPictures::inOrder;
    const QUrl mine = QUrl::fromLocalFile(rig.dir.filePath(QStringLiteral("mine.jpg")));
    LiveWallpaper::Originals originals;
    const QString covering = LiveWallpaper::covered(QStringLiteral("UUID-11"), LiveWallpaper::Picture{mine, 5, std::nullopt, std::nullopt},
                                                    [](const QUrl&) { return false; }, originals);
    ASSERT_TRUE(LiveWallpaper::saveOriginals(originals, rig.defaults));
    // An earlier run left its still as the desktop picture.
    const QString left = rig.stills->folder() + u'/' + LiveWallpaper::stillName(QStringLiteral("UUID-11-abc.jpg"), QStringLiteral("UUID-11"), covering);
    gsettings.background(QStringLiteral("picture-uri"), DesktopPictures::gvariantString(QUrl::fromLocalFile(left).toString()));
    gsettings.background(QStringLiteral("picture-options"), QStringLiteral("'zoom'"));
    gsettings.hold();

    // The launch puts the user's picture back; a main thread that waited for the tool would have
    // given up on it long before it answers.
    rig.make();
    // Reached only once `make()` has returned, while every tool call was still held back.
    gsettings.release();
    const QString expected = DesktopPictures::gvariantString(mine.toString(QUrl::FullyEncoded));
    EXPECT_TRUE(testsupport::waitUntil([&] { return gsettings.background(QStringLiteral("picture-uri")) == expected; }, 30000))
        << gsettings.answered().join(u'\n').toStdString();
    // Waits up to 30 seconds for the queue to run empty, so that the list of calls read next is
    // complete.
    EXPECT_TRUE(DesktopPictures::finishInOrder(30000));
    // Read before it is set, one after another.
    const QStringList calls = gsettings.answered();
    const auto set = calls.indexOf(QRegularExpression(QStringLiteral("^set org.gnome.desktop.background picture-uri .*")));
    // `indexOf` gives -1 when nothing matches. Both positions are checked against 0 first, since a
    // missing read at -1 would otherwise pass as coming before the write.
    ASSERT_GE(set, 0);
    EXPECT_GE(calls.indexOf(QRegularExpression(QStringLiteral("^get org.gnome.desktop.background picture-uri$"))), 0);
    EXPECT_LT(calls.indexOf(QRegularExpression(QStringLiteral("^get org.gnome.desktop.background picture-uri$"))), set);
}

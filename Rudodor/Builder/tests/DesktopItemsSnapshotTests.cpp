/*
 * Drives DesktopItemsSnapshot through its phases against a recording capture backend, so that
 * access, captures and answers happen when a test says so. Opening it with access asks the backend
 * for a capture and waits; the answer, which may come late or fail, then moves the phase on.
 * Without access the path leads through an explanation, a request and rechecks, and a flag kept in
 * the defaults decides whether a visit begins with the explanation or as denied. The last test
 * uses the system backend instead and needs the Qt event loop to turn before the answer arrives.
 */
#include "BuilderFixture.h"

#include <QCoreApplication>

using namespace buildertest;
using Kind = DesktopItemsSnapshot::Phase::Kind;

namespace {

struct Snapshotting : BuilderFixture {
    // Base members are built first, so defaults and capture already exist when the snapshot is
    // given them, and both stay within reach of the test to set and count.
    DesktopItemsSnapshot snapshot{defaults, capture};
    Kind kind() const { return snapshot.phase().kind; }
};

}  // namespace

TEST(DesktopItemsSnapshot, OffLeavesThePermissionAlone)
{
    Snapshotting s;
    s.snapshot.open(false, 7, 2);
    EXPECT_EQ(s.kind(), Kind::off);
    EXPECT_EQ(s.capture->preflights, 0);
    EXPECT_EQ(s.capture->requests, 0);
    EXPECT_TRUE(s.capture->captures.empty());
}

TEST(DesktopItemsSnapshot, WithAccessCapturesTheTargetDisplayAndShowsTheImage)
{
    Snapshotting s;
    s.snapshot.open(true, 7, 2);
    EXPECT_EQ(s.kind(), Kind::waiting);
    ASSERT_EQ(s.capture->captures.size(), 1u);
    EXPECT_EQ(s.capture->captures.front().displayID, 7u);
    EXPECT_EQ(s.capture->captures.front().scale, 2);
    const QImage image = s.capture->answer();
    EXPECT_EQ(s.kind(), Kind::ready);
    EXPECT_EQ(s.snapshot.phase().image, image);
    EXPECT_FALSE(s.snapshot.isCapturing());
}

TEST(DesktopItemsSnapshot, LateCapturesAreDropped)
{
    struct Case {
        const char* name;
        std::function<void(DesktopItemsSnapshot&)> then;
        Kind kind;
    };
    const Case cases[] = {
        {"setting turned off", [](DesktopItemsSnapshot& s) { s.setEnabled(false); }, Kind::off},
        {"builder closed", [](DesktopItemsSnapshot& s) { s.close(); }, Kind::off},
        {"a newer capture", [](DesktopItemsSnapshot& s) { s.displayChanged(8, 1); }, Kind::waiting},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Snapshotting s;
        s.snapshot.open(true, 7, 2);
        c.then(s.snapshot);
        // This answers the capture for display 7, which the step above has made obsolete. In the
        // case of a newer capture the phase must stay waiting, since display 8 has not answered
        // yet.
        s.capture->answer();
        EXPECT_EQ(s.kind(), c.kind);
        EXPECT_FALSE(s.snapshot.image());
    }
}

TEST(DesktopItemsSnapshot, ARecaptureKeepsTheOldImageOnShowAndAfterAFailure)
{
    Snapshotting s;
    s.snapshot.open(true, 7, 2);
    const QImage first = s.capture->answer();
    s.snapshot.recheck();  // the program became active while the image shows
    EXPECT_EQ(s.kind(), Kind::ready);
    EXPECT_EQ(s.snapshot.phase().image, first);
    // answer() takes the answered capture off the list, so the one entry here is the recapture
    // that recheck() began.
    ASSERT_EQ(s.capture->captures.size(), 1u);
    s.capture->answer(false);
    EXPECT_EQ(s.kind(), Kind::ready);
    EXPECT_EQ(s.snapshot.phase().image, first);

    s.snapshot.recheck();
    s.capture->answer(false);
    EXPECT_EQ(s.snapshot.phase().image, first);
}

TEST(DesktopItemsSnapshot, WithoutADisplayEveryCaptureFails)
{
    Snapshotting s;
    // No display means there is nothing to ask the backend for: the phase goes straight to failed,
    // and trying again ends the same way.
    s.snapshot.open(true, std::nullopt, 1);
    EXPECT_EQ(s.kind(), Kind::failed);
    EXPECT_TRUE(s.capture->captures.empty());
    s.snapshot.recheck();  // "Try Again"
    EXPECT_EQ(s.kind(), Kind::failed);
}

TEST(DesktopItemsSnapshot, FirstVisitExplainsThenAsksAndCapturesTheDisplayChosenMeanwhile)
{
    Snapshotting s;
    s.capture->access = false;
    s.snapshot.open(true, 7, 2);
    EXPECT_EQ(s.kind(), Kind::needsPermission);
    s.snapshot.displayChanged(9, 1);
    EXPECT_TRUE(s.capture->captures.empty()) << "only noted while the explanation shows";
    s.snapshot.confirmExplanation();
    EXPECT_EQ(s.capture->requests, 1);
    EXPECT_TRUE(s.defaults.boolForKey("wallpaperBuilderAskedScreenRecording"));
    ASSERT_EQ(s.capture->captures.size(), 1u);
    EXPECT_EQ(s.capture->captures.front().displayID, 9u);
    EXPECT_EQ(s.capture->captures.front().scale, 1);
}

TEST(DesktopItemsSnapshot, AGrantThatIsNotYetEffectiveWaitsForCheckAgainOrTheNextActivation)
{
    {
        Snapshotting s;
        s.capture->access = false;
        // Keeps access off even after the request. The phase is then waiting with no capture under
        // way, and a recheck has to settle it.
        s.capture->accessAfterRequest = false;
        s.snapshot.open(true, 7, 2);
        s.snapshot.confirmExplanation();
        EXPECT_EQ(s.kind(), Kind::waiting);
        EXPECT_TRUE(s.capture->captures.empty());
        s.snapshot.recheck();  // "Check Again" while access is still off
        EXPECT_EQ(s.kind(), Kind::denied);
    }
    {
        Snapshotting s;
        s.capture->access = false;
        s.capture->accessAfterRequest = false;
        s.snapshot.open(true, 7, 2);
        s.snapshot.confirmExplanation();
        s.snapshot.recheckIfGranted();
        EXPECT_TRUE(s.capture->captures.empty()) << "still not allowed";
        s.capture->access = true;
        s.snapshot.recheckIfGranted();
        EXPECT_EQ(s.capture->captures.size(), 1u);
    }
}

TEST(DesktopItemsSnapshot, ALaterVisitWithoutAccessIsDeniedUntilTheUserAllowsIt)
{
    Snapshotting s;
    ASSERT_TRUE(s.defaults.set(true, "wallpaperBuilderAskedScreenRecording"));
    // Built after the flag was stored; the fixture's own snapshot was built before it and takes no
    // part in this test.
    DesktopItemsSnapshot snapshot(s.defaults, s.capture);
    s.capture->access = false;
    snapshot.open(true, 7, 2);
    EXPECT_EQ(snapshot.phase().kind, Kind::denied);
    snapshot.openScreenRecordingSettings();
    EXPECT_EQ(s.capture->settingsOpened, 1);
    snapshot.recheckIfGranted();
    EXPECT_EQ(snapshot.phase().kind, Kind::denied);
    s.capture->access = true;
    snapshot.recheckIfGranted();
    EXPECT_EQ(snapshot.phase().kind, Kind::waiting);
    EXPECT_EQ(s.capture->captures.size(), 1u);
}

TEST(DesktopItemsSnapshot, ThisDesktopFindsNoDesktopItemsAndNeverAnImage)
{
    BuilderFixture f;
    DesktopItemsSnapshot snapshot(f.defaults, DesktopCaptureBackend::system());
    snapshot.open(true, 1, 1);
    EXPECT_EQ(snapshot.phase().kind, Kind::waiting);
    // The backend's answer comes through the event loop, so the phase stays waiting until some
    // events have been processed.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(snapshot.phase().kind, Kind::failed) << "shows \"Couldn't find your desktop icons\"";
    EXPECT_FALSE(snapshot.image());
}

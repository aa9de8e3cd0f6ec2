/*
 * Checks a guided first visit, which outlines builder parts one after another and then shows a
 * capsule message, and the place, text and expiry of an undo note. The guide is tested as a pure
 * function from elapsed seconds to a step, and as a running coordinator that reports through a
 * highlight callback and a changed signal. The coordinator tests share a settings file in a
 * temporary folder, where the seen mark is kept, and a list that records the highlight calls in
 * order. The undo tests pass sizes and dates in, so they need no waiting.
 */
#include "Display/BuilderFirstVisit.h"
#include "Display/BuilderUndoLayout.h"

#include "TestSupport.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using Step = BuilderFirstVisitSchedule::Step;

TEST(BuilderFirstVisit, ScheduleOfTheDefaultTimeline)
{
    // Five parts at 0.4 s apiece fill the first 2 s, and the capsule then holds for 8 s, up to
    // 10.0. A time before the start counts as the first part.
    const auto& parts = allBuilderParts();
    // Each boundary belongs to the step that begins there. The case at 1.2 also guards against
    // rounding: 1.2 / 0.4 in doubles comes out just below 3, so a plainly truncated quotient would
    // pick the part before the turntable.
    const std::vector<std::pair<double, Step>> cases{
        {-1, Step::outlining(BuilderPart::background)},
        {0, Step::outlining(BuilderPart::background)},
        {0.399, Step::outlining(BuilderPart::background)},
        {0.4, Step::outlining(BuilderPart::mat)},
        {1.2, Step::outlining(BuilderPart::turntable)},
        {1.999, Step::outlining(BuilderPart::arm)},
        {2.0, Step::capsule()},
        {9.99, Step::capsule()},
        {10.0, Step::completed()},
    };
    for (const auto& [at, expected] : cases) EXPECT_EQ(BuilderFirstVisitSchedule::step(at, parts), expected) << at;
    // Without parts the outlining takes no time, so the capsule starts at 0 and its 8 seconds are
    // over at exactly 8.
    EXPECT_EQ(BuilderFirstVisitSchedule::step(0, {}), Step::capsule());
    EXPECT_EQ(BuilderFirstVisitSchedule::step(8, {}), Step::completed());
}

TEST(BuilderFirstVisit, PartsAndTexts)
{
    EXPECT_EQ(allBuilderParts().size(), 5u);
    EXPECT_EQ(rawValue(BuilderPart::turntable), "Turntable");
    EXPECT_EQ(builderPartFromRawValue("Arm"), BuilderPart::arm);
    // Raw values match by exact case, and an unknown one gives nothing instead of a default part.
    EXPECT_EQ(builderPartFromRawValue("arm"), std::nullopt);
    EXPECT_EQ(BuilderFirstVisitLogic::capsuleMessage(), "Click any part to change it.");
}

namespace {

class Coordinator : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the coordinator goes before the settings it was
    // given, and the folder goes last.
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("settings.json")};
    BuilderFirstVisitCoordinator coordinator{defaults};
    // An empty entry records a call that took the outline away.
    std::vector<std::optional<BuilderPart>> outlined;

    BuilderFirstVisitCoordinator::Highlight recorder()
    {
        // The callback holds a bare pointer to the fixture, so it must not be called after the
        // test has ended.
        return [this](std::optional<BuilderPart> part) { outlined.push_back(part); };
    }
};

}  // namespace

TEST_F(Coordinator, RunsOutlinesThenTheCapsule)
{
    int changes = 0;
    QObject::connect(&coordinator, &BuilderFirstVisitCoordinator::changed, [&] { ++changes; });
    coordinator.start({BuilderPart::mat, BuilderPart::arm}, 0.04, 0.04, recorder());
    EXPECT_TRUE(coordinator.isRunning());
    // start() returns before the first outline; the highlight is called later, while the test
    // waits.
    EXPECT_TRUE(outlined.empty());
    ASSERT_TRUE(testsupport::waitUntil([&] { return coordinator.showsCapsule(); }, 2000));
    EXPECT_EQ(coordinator.highlightedPart(), std::nullopt);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !coordinator.isRunning(); }, 2000));
    EXPECT_FALSE(coordinator.showsCapsule());
    EXPECT_FALSE(coordinator.hasTask());
    // The outline is cleared once, after the last part. The end of the capsule adds no second
    // clearing call.
    EXPECT_EQ(outlined, (std::vector<std::optional<BuilderPart>>{BuilderPart::mat, BuilderPart::arm, std::nullopt}));
    // A lower bound, so extra signals do not break the test.
    EXPECT_GE(changes, 6);
}

TEST_F(Coordinator, RunsOnceUntilReset)
{
    coordinator.startIfNeeded(allBuilderParts(), recorder());
    EXPECT_TRUE(coordinator.isRunning());
    // startIfNeeded() sets the mark as it starts, so cancelling right after does not bring the
    // guide back.
    EXPECT_TRUE(BuilderFirstVisitLogic::hasSeenHint(defaults));
    coordinator.cancel();
    EXPECT_FALSE(coordinator.isRunning());

    // A second coordinator over the same settings shows that the refusal comes from the stored
    // mark and not from the first object's own state.
    BuilderFirstVisitCoordinator later(defaults);
    later.startIfNeeded(allBuilderParts(), recorder());
    EXPECT_FALSE(later.isRunning());

    // Reading the path again through a new object proves that the mark has reached the file.
    UserDefaults reread(defaults.filePath());
    EXPECT_TRUE(BuilderFirstVisitLogic::hasSeenHint(reread));
    BuilderFirstVisitLogic::resetSeen(defaults);
    later.startIfNeeded(allBuilderParts(), recorder());
    EXPECT_TRUE(later.isRunning());
    later.cancel();
}

TEST_F(Coordinator, ClickEndsAndMarksSeenCancelDoesNotMark)
{
    coordinator.start({}, 2, 30, recorder());
    // With no parts there is nothing to wait for: the capsule is up when start() returns.
    EXPECT_TRUE(coordinator.showsCapsule());
    coordinator.registerClick(recorder());
    EXPECT_FALSE(coordinator.showsCapsule());
    EXPECT_FALSE(coordinator.isRunning());
    EXPECT_TRUE(BuilderFirstVisitLogic::hasSeenHint(defaults));
    // The click reports a cleared outline even though no part was outlined.
    EXPECT_EQ(outlined, (std::vector<std::optional<BuilderPart>>{std::nullopt}));

    // The click above set the mark, which would spoil the last check of this test.
    BuilderFirstVisitLogic::resetSeen(defaults);
    outlined.clear();
    // Thirty seconds for the first part keep the timeline from moving on by itself while the test
    // looks at it.
    coordinator.start(allBuilderParts(), 30, 30, recorder());
    ASSERT_TRUE(testsupport::waitUntil([&] { return coordinator.highlightedPart() == BuilderPart::background; }));
    coordinator.cancel(recorder());
    EXPECT_EQ(coordinator.highlightedPart(), std::nullopt);
    EXPECT_EQ(outlined, (std::vector<std::optional<BuilderPart>>{BuilderPart::background, std::nullopt}));
    // start() and cancel() both leave the mark alone, unlike startIfNeeded() and registerClick().
    EXPECT_FALSE(BuilderFirstVisitLogic::hasSeenHint(defaults));
}

// The view's callback owns what owns the coordinator: a timeline that has made its last call must not
// keep it, or the builder outlives its window.
TEST_F(Coordinator, LetsGoOfTheHighlightOnceItWillNotCallItAgain)
{
    const struct {
        const char* how;
        std::function<void(BuilderFirstVisitCoordinator&)> end;
    } cases[] = {
        {"cancelled while outlining", [](BuilderFirstVisitCoordinator& c) { c.cancel(); }},
        {"clicked while outlining", [](BuilderFirstVisitCoordinator& c) { c.registerClick(); }},
        {"outlines done, capsule showing", [](BuilderFirstVisitCoordinator& c) {
             ASSERT_TRUE(testsupport::waitUntil([&] { return c.showsCapsule(); }, 2000));
         }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.how);
        BuilderFirstVisitCoordinator c{defaults};
        // The callback carries its own copy of this pointer. Once the local one is reset, the weak
        // pointer expires only if the coordinator has dropped that callback.
        auto owner = std::make_shared<int>(0);
        const bool quick = std::string_view(row.how).starts_with("outlines");
        // The two rows that end early stay in their first outline for 30 s; the third takes 0.02 s
        // a part to reach the capsule, which then stays up, so release is checked before the
        // timeline ends.
        c.start({BuilderPart::mat, BuilderPart::arm}, quick ? 0.02 : 30, 30, [owner](std::optional<BuilderPart>) { ++*owner; });
        ASSERT_TRUE(testsupport::waitUntil([&] { return *owner > 0; }, 2000)) << "nothing was outlined";
        row.end(c);
        const std::weak_ptr<int> held = owner;
        owner.reset();
        EXPECT_TRUE(held.expired()) << "the coordinator still holds its highlight";
    }
}

TEST_F(Coordinator, RestartDropsTheOldTimeline)
{
    coordinator.start({BuilderPart::record}, 0.02, 0.02, recorder());
    testsupport::waitUntil([&] { return !outlined.empty(); });
    coordinator.start({BuilderPart::mat}, 30, 30, recorder());
    // The old timeline needed about 0.04 s in total, so after 100 ms any leftover step of it would
    // have shown.
    testsupport::waitUntil([] { return false; }, 100);
    EXPECT_TRUE(coordinator.isRunning());
    EXPECT_EQ(coordinator.highlightedPart(), BuilderPart::mat);
    EXPECT_FALSE(coordinator.showsCapsule());
    // There is no empty entry between the two: a restart goes straight from the old outline to the
    // new one.
    EXPECT_EQ(outlined, (std::vector<std::optional<BuilderPart>>{BuilderPart::record, BuilderPart::mat}));
}

TEST(BuilderUndoLayout, CapsulePlacement)
{
    using namespace BuilderUndoLayout;
    const QSizeF capsule(220, 32), preview(600, 400);
    // Centred at (600 - 220) / 2 = 190, with the lower edge 18 above the bottom: 400 - 32 - 18 =
    // 350.
    EXPECT_EQ(calculatePosition(capsule, preview, std::nullopt), QPointF(190, 350));
    // The rectangle covers the usual place, so the capsule moves 12 above its top: 300 - 12 - 32 =
    // 256.
    EXPECT_EQ(calculatePosition(capsule, preview, QRectF(0, 300, 600, 80)), QPointF(190, 256));
    // Above this one y would be 30 - 12 - 32 = -14, so it is held at 8, even though it then
    // overlaps the rectangle.
    EXPECT_EQ(calculatePosition(capsule, preview, QRectF(100, 30, 400, 360)), QPointF(190, 8));
    EXPECT_EQ(calculatePosition(capsule, preview, QRectF()), QPointF(190, 350));
    // This rectangle spans the capsule's height but has no width, so it counts as none.
    EXPECT_EQ(calculatePosition(capsule, preview, QRectF(200, 300, 0, 80)), QPointF(190, 350));
    EXPECT_EQ(calculatePosition(capsule, preview, QRectF(0, 0, 600, 100)), QPointF(190, 350));
    // A capsule wider than the preview stays centred and sticks out on both sides; x is not held
    // at zero.
    EXPECT_LT(calculatePosition(QSizeF(700, 32), preview, std::nullopt).x(), 0);
    EXPECT_EQ(calculateRect(capsule, preview, std::nullopt), QRectF(190, 350, 220, 32));
}

TEST(BuilderUndoLayout, NoteTextAndTiming)
{
    EXPECT_EQ(BuilderUndoTiming::formatMessage("Record", "Classic"), "Record changed to Classic");
    EXPECT_FALSE(BuilderUndoTiming::isExpired(Date(100), Date(103.9)));
    // The note lasts 4 s by default and has expired at exactly that age. The third argument on the
    // next line replaces that lifetime.
    EXPECT_TRUE(BuilderUndoTiming::isExpired(Date(100), Date(104)));
    EXPECT_TRUE(BuilderUndoTiming::isExpired(Date(100), Date(101), 1));
}

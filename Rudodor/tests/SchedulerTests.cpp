// The observer's timers on the real main loop: they fire as asked and are freed once nothing can fire.

#include "Scheduler.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

// Lets the loop run for a while, deferred deletions included.
void spin(int ms)
{
    testsupport::waitUntil([] { return false; }, ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

TEST(MainLoopScheduler, TimersAreFreedOnceTheyCanNoLongerFire)
{
    const auto scheduler = Scheduler::mainLoop();
    int runs = 0;

    // A one-shot cancelled long before it is due (a held widget reload overtaken by another change).
    {
        auto timer = scheduler->schedule(60, 0, 0, [&] { ++runs; });
        const std::weak_ptr<ScheduledTimer> watch = timer;
        EXPECT_TRUE(timer->isValid());
        timer->invalidate();
        EXPECT_FALSE(timer->isValid());
        timer.reset();
        EXPECT_TRUE(watch.expired()) << "a cancelled one-shot timer must not keep itself";
    }

    // A one-shot nobody keeps: it stays until it has fired, then goes.
    std::weak_ptr<ScheduledTimer> unkept = scheduler->schedule(0.01, 0, 0, [&] { ++runs; });
    EXPECT_FALSE(unkept.expired());
    ASSERT_TRUE(testsupport::waitUntil([&] { return runs == 1; }));
    EXPECT_TRUE(unkept.expired());

    // A one-shot whose task drops the last reference to it.
    std::shared_ptr<ScheduledTimer> held;
    held = scheduler->schedule(0.01, 0, 0, [&] {
        ++runs;
        held.reset();
    });
    const std::weak_ptr<ScheduledTimer> heldWatch = held;
    ASSERT_TRUE(testsupport::waitUntil([&] { return runs == 2; }));
    EXPECT_TRUE(heldWatch.expired());

    // A repeating timer keeps firing while it is kept and stops for good once cancelled.
    int ticks = 0;
    auto repeating = scheduler->schedule(0.01, 0.01, 0.002, [&] { ++ticks; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return ticks >= 3; }));
    const std::weak_ptr<ScheduledTimer> repeatingWatch = repeating;
    repeating->invalidate();
    repeating.reset();
    EXPECT_TRUE(repeatingWatch.expired());
    const int ticksAtCancel = ticks;
    spin(60);
    EXPECT_EQ(ticks, ticksAtCancel);
    EXPECT_EQ(runs, 2) << "the cancelled one-shot never ran";
}

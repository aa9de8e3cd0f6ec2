#pragma once
// Timers and delayed work of the player observer, behind one interface so that every rule runs in
// tests under virtual time. The real scheduler runs on the main event loop.

#include "Date.h"

#include <functional>
#include <memory>
#include <span>
#include <vector>

class ScheduledTimer {
public:
    virtual ~ScheduledTimer() = default;
    virtual void invalidate() = 0;
    virtual bool isValid() const = 0;
    // 0 for a one-shot timer.
    virtual TimeInterval interval() const = 0;
};

class Scheduler {
public:
    using Task = std::function<void()>;

    virtual ~Scheduler() = default;

    // A one-shot timer (interval 0) firing after `delay`, or a repeating one firing every `interval`
    // after `delay`. `tolerance` lets the system batch wake-ups.
    virtual std::shared_ptr<ScheduledTimer> schedule(TimeInterval delay, TimeInterval interval, TimeInterval tolerance,
                                                     Task task) = 0;

    // Work for a later turn of the main loop, not kept.
    void after(TimeInterval delay, Task task) { schedule(delay, 0, 0, std::move(task)); }
    void soon(Task task) { after(0, std::move(task)); }

    // Timers on the main event loop.
    static std::unique_ptr<Scheduler> mainLoop();
};

// One task run once after each of several delays. Scheduling again replaces the runs not yet made;
// they are dropped with their owner.
class ScheduledRuns {
public:
    ScheduledRuns() = default;
    ScheduledRuns(const ScheduledRuns&) = delete;
    ScheduledRuns& operator=(const ScheduledRuns&) = delete;
    ~ScheduledRuns() { cancel(); }

    void schedule(Scheduler& scheduler, std::span<const TimeInterval> delays, const Scheduler::Task& task);
    void cancel();

private:
    std::vector<std::shared_ptr<ScheduledTimer>> timers_;
};

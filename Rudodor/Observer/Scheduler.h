#pragma once
// Timers and delayed work of the player observer, behind one interface so that every rule runs in
// tests under virtual time. The real scheduler runs on the main event loop.

#include "Date.h"

#include <cstdint>
#include <functional>
#include <map>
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

// Virtual time for tests and benchmarks: nothing fires until advance() moves the clock, which it
// also sets as the process clock while it lives.
class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(Date start);
    ~ManualScheduler() override;

    std::shared_ptr<ScheduledTimer> schedule(TimeInterval delay, TimeInterval interval, TimeInterval tolerance,
                                             Task task) override;

    Date now() const { return now_; }
    // Runs every task due up to now + seconds, in time order, moving the clock to each.
    void advance(TimeInterval seconds);
    // Runs what is due now (zero-delay work).
    void runDue() { advance(0); }
    // Timer firings so far (one-shot and repeating).
    int firings() const { return firings_; }
    std::size_t pending() const;

private:
    class Timer;

    Date now_;
    std::uint64_t sequence_ = 0;
    int firings_ = 0;
    std::multimap<std::pair<Date, std::uint64_t>, std::shared_ptr<Timer>> queue_;
};

#pragma once
// The player observer's timers under virtual time, for tests and benchmarks.

#include "Scheduler.h"

#include <cstdint>
#include <map>
#include <memory>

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

/*
 * Runs timers from a queue ordered by due time and then by a running number, so tasks due together
 * run in the order they were scheduled. schedule() only queues; advance() takes entries out, moves
 * the clock and calls the tasks.
 */
#include "ManualScheduler.h"

#include <algorithm>

class ManualScheduler::Timer final : public ScheduledTimer {
public:
    Timer(TimeInterval interval, Task task) : interval_(interval), task_(std::move(task)) {}
    void invalidate() override
    {
        valid_ = false;
        task_ = nullptr;
    }
    bool isValid() const override { return valid_; }
    TimeInterval interval() const override { return interval_; }

    TimeInterval interval_;
    Task task_;
    bool valid_ = true;
};

ManualScheduler::ManualScheduler(Date start) : now_(start)
{
    Clock::setSource([this] { return now_; });
}

ManualScheduler::~ManualScheduler() { Clock::setSource({}); }

std::shared_ptr<ScheduledTimer> ManualScheduler::schedule(TimeInterval delay, TimeInterval interval, TimeInterval,
                                                          Task task)
{
    auto timer = std::make_shared<Timer>(interval, std::move(task));
    queue_.emplace(std::make_pair(now_ + std::max(0.0, delay), sequence_++), timer);
    return timer;
}

void ManualScheduler::advance(TimeInterval seconds)
{
    const Date end = now_ + seconds;
    while (!queue_.empty()) {
        auto it = queue_.begin();
        if (it->first.first > end) break;
        auto timer = it->second;
        const Date at = it->first.first;
        queue_.erase(it);
        // Invalidated timers stay queued until their time comes, then drop out without counting as
        // a firing.
        if (!timer->valid_) continue;
        now_ = std::max(now_, at);
        ++firings_;
        Task task = timer->task_;
        // Queued again before the task runs, so the task can invalidate its own repeat. With delay
        // and interval 4, advance(10) from 0 fires at 4 and 8 and leaves 12 queued.
        if (timer->interval_ > 0)
            queue_.emplace(std::make_pair(now_ + timer->interval_, sequence_++), timer);
        else
            timer->valid_ = false;
        if (task) task();
    }
    now_ = std::max(now_, end);
}

std::size_t ManualScheduler::pending() const
{
    std::size_t n = 0;
    for (const auto& [key, timer] : queue_)
        if (timer->valid_) ++n;
    return n;
}

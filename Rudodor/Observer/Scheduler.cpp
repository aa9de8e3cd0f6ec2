#include "Scheduler.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace {

class MainLoopTimer final : public ScheduledTimer {
public:
    MainLoopTimer(TimeInterval delay, TimeInterval interval, TimeInterval tolerance, Scheduler::Task task)
        : interval_(interval), task_(std::move(task))
    {
        timer_ = new QTimer;
        // Coarse timers let the system batch wake-ups by about 5 %; a tolerance asks for that.
        timer_->setTimerType(tolerance > 0 ? Qt::CoarseTimer : Qt::PreciseTimer);
        timer_->setSingleShot(true);
        timer_->setInterval(milliseconds(delay));
        QObject::connect(timer_, &QTimer::timeout, timer_, [this] { fired(); });
        timer_->start();
    }
    ~MainLoopTimer() override { invalidate(); }

    void invalidate() override
    {
        if (timer_) {
            timer_->stop();
            // While the application object goes, its last queued calls are destroyed with the event
            // queue held: a timer let go by one of them must not post anything then.
            if (QCoreApplication::closingDown()) delete timer_;
            else timer_->deleteLater();
            timer_ = nullptr;
        }
        task_ = nullptr;
        // A one-shot timer keeps itself only while it may still fire; released last, since this may be
        // the final reference.
        auto release = std::move(self);
    }
    bool isValid() const override { return timer_ != nullptr; }
    TimeInterval interval() const override { return interval_; }

    // One-shot timers nobody keeps stay alive until they fire.
    std::shared_ptr<MainLoopTimer> self;

private:
    static int milliseconds(TimeInterval seconds) { return int(std::clamp(std::ceil(seconds * 1000), 0.0, 2.0e9)); }

    void fired()
    {
        auto keep = self;  // the task may drop the last outside reference
        Scheduler::Task task = task_;
        if (interval_ > 0) {
            timer_->setInterval(milliseconds(interval_));
            timer_->start();
        } else {
            invalidate();
        }
        if (task) task();
    }

    TimeInterval interval_;
    Scheduler::Task task_;
    QTimer* timer_ = nullptr;
};

class MainLoopScheduler final : public Scheduler {
public:
    std::shared_ptr<ScheduledTimer> schedule(TimeInterval delay, TimeInterval interval, TimeInterval tolerance,
                                             Task task) override
    {
        auto timer = std::make_shared<MainLoopTimer>(delay, interval, tolerance, std::move(task));
        if (interval <= 0) timer->self = timer;
        return timer;
    }
};

}  // namespace

std::unique_ptr<Scheduler> Scheduler::mainLoop() { return std::make_unique<MainLoopScheduler>(); }

void ScheduledRuns::schedule(Scheduler& scheduler, std::span<const TimeInterval> delays, const Scheduler::Task& task)
{
    cancel();
    for (const TimeInterval delay : delays) timers_.push_back(scheduler.schedule(delay, 0, 1, task));
}

void ScheduledRuns::cancel()
{
    for (const auto& timer : timers_) timer->invalidate();
    timers_.clear();
}

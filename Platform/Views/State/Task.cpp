/*
 * Runs view tasks as coroutines that wait on a replaceable clock. TaskHandle::start runs the body
 * at once, up to its first wait; Sleep then stores the coroutine handle in the shared TaskState
 * and schedules a callback. Whichever comes first, that callback or TaskHandle::cancel, takes the
 * handle out of the state and resumes it, so a wait is resumed once.
 */
#include "Task.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <exception>

namespace views {

namespace {

class SystemTaskClock final : public TaskClock {
public:
    SystemTaskClock() { elapsed_.start(); }
    double now() const override { return elapsed_.nsecsElapsed() / 1e9; }
    int schedule(double seconds, std::function<void()> f) override
    {
        const int id = next_++;
        auto* timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        // The id is erased before f() so that a cancel of it from inside f finds nothing. The
        // timer is still emitting its signal, so its deletion is left to the event loop.
        QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, f = std::move(f)] {
            timers_.erase(id);
            timer->deleteLater();
            f();
        });
        timers_[id] = timer;
        timer->start(std::max(0, int(seconds * 1000 + 0.5)));
        return id;
    }
    void cancel(int id) override
    {
        if (auto it = timers_.find(id); it != timers_.end()) {
            it->second->stop();
            it->second->deleteLater();
            timers_.erase(it);
        }
    }

private:
    QElapsedTimer elapsed_;
    int next_ = 1;
    std::map<int, QTimer*> timers_;
};

}  // namespace

std::shared_ptr<TaskClock> TaskClock::system()
{
    static const std::shared_ptr<TaskClock> clock = std::make_shared<SystemTaskClock>();
    return clock;
}

int ManualTaskClock::schedule(double seconds, std::function<void()> f)
{
    const int id = next_++;
    due_[id] = {now_ + std::max(0.0, seconds), id, std::move(f)};
    return id;
}

void ManualTaskClock::cancel(int id) { due_.erase(id); }

void ManualTaskClock::advance(double seconds)
{
    const double end = now_ + seconds;
    // Searches again each round because f may schedule or cancel. With advance(1) from 0, a
    // callback at 0.4 that schedules 0.5 more falls due at 0.9 and still runs in this call. Equal
    // times run in id order.
    for (;;) {
        auto first = due_.end();
        for (auto it = due_.begin(); it != due_.end(); ++it) {
            if (it->second.at <= end && (first == due_.end() || it->second.at < first->second.at)) first = it;
        }
        if (first == due_.end()) break;
        now_ = std::max(now_, first->second.at);
        auto f = std::move(first->second.f);
        due_.erase(first);
        f();
    }
    now_ = end;
}

void AsyncTask::promise_type::unhandled_exception()
{
    // A task has no one to throw to; a programming error ends the program as it would elsewhere.
    std::terminate();
}

void TaskContextBase::Sleep::await_suspend(std::coroutine_handle<> h)
{
    s->suspended = h;
    auto state = s;
    s->waiting = s->clock->schedule(seconds, [state] {
        // Cleared before resuming, because the coroutine may sleep again at once and store a new
        // number here.
        state->waiting = 0;
        auto handle = std::exchange(state->suspended, nullptr);
        if (handle) handle.resume();
    });
}

TaskHandle TaskHandle::start(std::shared_ptr<TaskClock> clock, std::function<AsyncTask(TaskContext)> body)
{
    TaskHandle h;
    h.s_ = std::make_shared<detail::TaskState>();
    h.s_->clock = clock ? std::move(clock) : TaskClock::system();
    h.s_->body = std::move(body);
    // The handle keeps a weak reference and the coroutine's context the strong one, so isRunning()
    // turns false once the frame is destroyed.
    auto life = std::make_shared<int>(0);
    h.life_ = life;
    // The context is copied into the coroutine's frame; it keeps the closure, and so its captures,
    // alive as long as the coroutine.
    h.s_->body(TaskContext(h.s_, std::move(life)));
    return h;
}

void TaskHandle::cancel() const
{
    if (!s_ || s_->cancelled) return;
    s_->cancelled = true;
    // With no wait under way only the flag is set; the task's next sleep sees it in await_ready
    // and returns false without suspending.
    if (s_->waiting) {
        s_->clock->cancel(std::exchange(s_->waiting, 0));
        if (auto handle = std::exchange(s_->suspended, nullptr)) handle.resume();
    }
}

bool TaskHandle::isRunning() const { return !life_.expired(); }

}  // namespace views

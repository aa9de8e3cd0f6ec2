#pragma once
// Work a view starts when it appears and cancels when it goes away or its id changes
// (View::task): a coroutine on the main thread that waits on a clock the host can replace, so
// tests step time by hand.
//
//     .task(shelf, [](TaskContext t) -> AsyncTask {
//         if (!co_await t.sleep(0.5)) co_return;   // false: cancelled while waiting
//         ...
//     })
//
// Cancelling resumes a waiting task at once with false; a cancelled task's later waits return
// false without waiting, so it runs to its end promptly.

#include <QObject>

#include <coroutine>
#include <functional>
#include <map>
#include <memory>

class QTimer;

namespace views {

// When a task's waits end. The real clock is the event loop's timers; ManualTaskClock moves
// only when told.
class TaskClock {
public:
    virtual ~TaskClock() = default;
    virtual double now() const = 0;
    // Calls `f` on the main thread after `seconds`; the number cancels it.
    virtual int schedule(double seconds, std::function<void()> f) = 0;
    virtual void cancel(int id) = 0;

    static std::shared_ptr<TaskClock> system();
};

class ManualTaskClock final : public TaskClock {
public:
    double now() const override { return now_; }
    int schedule(double seconds, std::function<void()> f) override;
    void cancel(int id) override;
    // Moves the clock on, running what falls due in order of its time.
    void advance(double seconds);
    int pending() const { return int(due_.size()); }

private:
    struct Due {
        double at;
        int id;
        std::function<void()> f;
    };
    double now_ = 0;
    int next_ = 1;
    std::map<int, Due> due_;
};

class AsyncTask {
public:
    struct promise_type {
        AsyncTask get_return_object() { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
};

class TaskContextBase;

namespace detail {
struct TaskState {
    std::shared_ptr<TaskClock> clock;
    bool cancelled = false;
    int waiting = 0;  // the clock's number for the wait under way
    std::coroutine_handle<> suspended;
    std::function<AsyncTask(TaskContextBase)> body;  // kept alive as long as the coroutine
};
}  // namespace detail

class TaskContextBase {
public:
    TaskContextBase(std::shared_ptr<detail::TaskState> s, std::shared_ptr<int> life) : s_(std::move(s)), life_(std::move(life)) {}

    bool isCancelled() const { return s_->cancelled; }
    double now() const { return s_->clock->now(); }

    struct Sleep {
        std::shared_ptr<detail::TaskState> s;
        double seconds;
        bool await_ready() const { return s->cancelled; }
        void await_suspend(std::coroutine_handle<> h);
        bool await_resume() const { return !s->cancelled; }
    };
    // Waits `seconds` on the task's clock; false when the task was cancelled.
    Sleep sleep(double seconds) const { return {s_, seconds}; }

private:
    std::shared_ptr<detail::TaskState> s_;
    std::shared_ptr<int> life_;  // held only by the coroutine's copy: the task runs while it lives
};
using TaskContext = TaskContextBase;

// A started task, cancelled by its owner.
class TaskHandle {
public:
    TaskHandle() = default;
    static TaskHandle start(std::shared_ptr<TaskClock> clock, std::function<AsyncTask(TaskContext)> body);
    void cancel() const;
    bool isRunning() const;
    explicit operator bool() const { return s_ != nullptr; }

private:
    std::shared_ptr<detail::TaskState> s_;
    std::weak_ptr<int> life_;
};

}  // namespace views

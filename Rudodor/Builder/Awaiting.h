#pragma once
// Waiting inside a view task for an answer that arrives through a callback (a renderer's drawing, a
// capture). The callback may come at once or later on the main thread; cancelling the task does not
// end the wait, so the task looks at its cancellation once the answer is in.
//
//     std::optional<QImage> image = co_await Awaiting<std::optional<QImage>>([&](auto done) {
//         renderer.thumbnail(..., std::move(done));
//     });

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

template <typename T>
class Awaiting {
public:
    using Done = std::function<void(T)>;
    explicit Awaiting(std::function<void(Done)> start) : start_(std::move(start)) {}

    bool await_ready() const { return false; }
    bool await_suspend(std::coroutine_handle<> handle)
    {
        auto s = s_;
        s->handle = handle;
        s->starting = true;
        start_([s](T value) {
            if (s->value) return;  // answered already
            s->value.emplace(std::move(value));
            if (s->starting) return;  // answered at once: the task goes on without suspending
            if (auto h = std::exchange(s->handle, nullptr)) h.resume();
        });
        s->starting = false;
        return !s->value;
    }
    T await_resume() { return std::move(*s_->value); }

private:
    struct State {
        std::coroutine_handle<> handle;
        bool starting = false;
        std::optional<T> value;
    };
    std::function<void(Done)> start_;
    std::shared_ptr<State> s_ = std::make_shared<State>();
};

#pragma once
// The media clock animations are timed by: seconds on a monotonic clock, which never jumps
// with the wall clock. Tests replace it for a scope.

#include <functional>

namespace layers {

namespace MediaClock {
using Source = std::function<double()>;
// Seconds since an arbitrary start (the first read), monotonic.
double now();
void setSource(Source source);  // empty restores the monotonic clock
}  // namespace MediaClock

class ScopedMediaClock {
public:
    explicit ScopedMediaClock(MediaClock::Source source) { MediaClock::setSource(std::move(source)); }
    ~ScopedMediaClock() { MediaClock::setSource({}); }
    ScopedMediaClock(const ScopedMediaClock&) = delete;
    ScopedMediaClock& operator=(const ScopedMediaClock&) = delete;
};

}  // namespace layers

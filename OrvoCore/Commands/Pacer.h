#pragma once
// Spaces actions at least `interval` apart, in the order they were asked for.

#include "Date.h"

struct Pacer {
    explicit Pacer(TimeInterval interval) : interval(interval) {}

    TimeInterval interval;
    Date next = Date::distantPast();
    // When the last reservation was asked for: a later request that names an earlier moment means the
    // wall clock was set back, and the slots already given out move back with it.
    Date lastAsked = Date::distantPast();

    // Takes the next free moment and returns how long the caller waits before acting (0 when free now).
    TimeInterval reserve(Date at);
};

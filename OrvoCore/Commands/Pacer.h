#pragma once
// Spaces actions at least `interval` apart, in the order they were asked for.

#include "Date.h"

struct Pacer {
    explicit Pacer(TimeInterval interval) : interval(interval) {}

    TimeInterval interval;
    Date next = Date::distantPast();

    // Takes the next free moment and returns how long the caller waits before acting (0 when free now).
    TimeInterval reserve(Date at);
};

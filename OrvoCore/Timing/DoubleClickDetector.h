#pragma once
// Tells the second click of a double click from a single click, by the gap to the click before it.

#include "Date.h"

#include <optional>

struct DoubleClickDetector {
    explicit DoubleClickDetector(TimeInterval interval) : interval(interval) {}

    TimeInterval interval;
    std::optional<Date> lastClick;

    // True for the second click of a double click; that click is used up, so a third one starts afresh.
    // (`register` is a reserved word in C++.)
    bool registerClick(Date at);
};

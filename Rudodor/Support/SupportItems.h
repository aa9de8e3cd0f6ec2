#pragma once
// The four support buttons that the Settings window's Help tab places, in their fixed order.

#include "SupportActions.h"

#include <View.h>

#include <memory>

struct SupportItems {
    std::shared_ptr<const SupportServices> services;
    views::View body(const views::Environment& env) const;
};

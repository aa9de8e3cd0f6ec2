#pragma once
// Included by one source of a test program that runs the browser engine: the engine's process settings
// are made before the test entry point creates the application object.

#include "WebProfile.h"

namespace webtest {
inline const bool processPrepared = [] {
    WebProfile::prepareProcess();
    return true;
}();
}  // namespace webtest

#include "WebProfile.h"

namespace {
// The engine's process settings must be in place before the test entry point makes the application.
const bool prepared = [] {
    WebProfile::prepareProcess();
    return true;
}();
}  // namespace

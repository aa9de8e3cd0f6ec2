#include "WebEngineTestSetup.h"

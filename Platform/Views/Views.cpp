#include "Views.h"

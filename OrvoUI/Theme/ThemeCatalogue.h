#pragma once
// The built-in theme table, written in three parts so no one source grows slow to compile.
// The rows come in table order: part 1 holds rows 1–50, part 2 rows 51–100, part 3 rows 101–150.

#include "Theme/Theme.h"

#include <vector>

namespace themeCatalogue {
void appendRows1(std::vector<Theme>& rows);
void appendRows2(std::vector<Theme>& rows);
void appendRows3(std::vector<Theme>& rows);
}  // namespace themeCatalogue

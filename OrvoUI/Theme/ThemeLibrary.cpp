#include "Theme/Theme.h"

#include "Theme/ThemeCatalogue.h"

// The built-in deck themes, in table order, built from the catalogue's constants on first use.
const std::vector<Theme>& Theme::library()
{
    static const std::vector<Theme> table = [] {
        std::vector<Theme> rows;
        rows.reserve(150);
        themeCatalogue::appendRows1(rows);
        themeCatalogue::appendRows2(rows);
        themeCatalogue::appendRows3(rows);
        return rows;
    }();
    return table;
}

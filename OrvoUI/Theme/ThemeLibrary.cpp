#include "Theme/Theme.h"

// The built-in deck themes, in table order. The rows are constants of the catalogue; until they are
// written here the library is empty, so no theme is offered and every stored theme id falls back to
// the classic deck.
const std::vector<Theme>& Theme::library()
{
    static const std::vector<Theme> table;
    return table;
}

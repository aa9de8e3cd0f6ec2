// The one table that maps the font families the drawing names (the system designs and the desktop
// families of the themes, legends and etchings) to fonts installed on this system.
#pragma once

#include "Text/Font.h"

#include <QStringList>

#include <cstdint>
#include <optional>

namespace views {

struct FontFace {
    QStringList families;                  // installed families, best first; never empty
    std::optional<FontWeight> impliedWeight;  // from a PostScript style part or the family's own name
    bool impliedItalic = false;
};

// The installed families for the system font in a design.
QStringList systemFamilies(FontDesign design);

// The face for a family or PostScript name. An installed family of that very name wins; then the
// table's stand-ins; a name nobody knows falls back to the system font without complaint.
FontFace resolveFontName(const QString& name);

// Forgets what was resolved, for when fonts are added to the process.
void clearFontResolutionCache();

// Changes whenever what was resolved is forgotten, so caches built on it know they are stale.
std::uint64_t fontGeneration();

}  // namespace views

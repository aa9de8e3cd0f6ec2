/*
 * Derives a record's colours in OKLCH, where lightness, chroma and hue can be bounded separately.
 * dodazTint first turns away looks, modes and finishes that take no tint, then picks the cover's
 * first two vivid colours. Prism and frost are settled in the switch; sorbet and nightglow go on
 * below it, share a grey fallback, and pass their colour through apartFromEdge.
 */
#include "Record/DodazTint.h"

#include "Record/OKLCH.h"

#include <algorithm>

namespace {

// The sorbet and nightglow colour, kept apart from the cover's edge so the record does not melt into
// the sleeve around it.
OKLCH apartFromEdge(OKLCH colour, const std::optional<QImage>& artwork)
{
    // The gamut-mapped colour is compared, as that is the one that would be shown.
    const OKLCH mapped = colour.gamutMapped();
    const std::optional<CoverSample> sample = CoverSample::make(artwork);
    if (!sample || mapped.distance(sample->edge) >= 0.15) return mapped;
    // Lightness moves away from the edge's: 0.80 against an edge of 0.85 becomes 0.68, and against
    // 0.78 becomes 0.92, which is also the ceiling. A tie goes lighter.
    const double l = mapped.l >= sample->edge.l ? mapped.l + 0.12 : mapped.l - 0.12;
    return OKLCH{std::min(l, 0.92), std::max(mapped.c, 0.0), mapped.h}.gamutMapped();
}

}  // namespace

std::optional<DodazTint> dodazTint(ClassicLook look, RecordFinish finish, const std::vector<ArtworkColor>& colors,
                                   const std::optional<QImage>& artwork, views::WidgetRenderingMode mode)
{
    using views::Color;
    const bool tinted = look == ClassicLook::frost || look == ClassicLook::prism || look == ClassicLook::nightglow ||
                        look == ClassicLook::sorbet;
    if (!tinted || mode != views::WidgetRenderingMode::fullColor) return std::nullopt;
    if (finish != RecordFinish::clear && finish != RecordFinish::albumArt) return std::nullopt;

    const std::vector<OKLCH> vivid = vividColors(colors);
    // Without a vivid colour this has zero chroma, so the shade below comes out a neutral dark
    // grey.
    const OKLCH first = vivid.empty() ? OKLCH{0, 0, 0} : vivid.front();
    const OKLCH second = vivid.size() >= 2 ? vivid[1] : first;

    DodazTint tint;
    tint.shade = OKLCH{0.22, std::max(0.0, std::min(0.06, first.c)), first.h}.color();
    switch (look) {
    case ClassicLook::prism:
        tint.body = OKLCH{0.97, 0.015, 230}.color();
        tint.opacity = 0.28;
        tint.gloss = 0.15;
        if (vivid.empty()) {
            tint.splatter = {Color::white(), Color::white(), Color::white()};
        } else {
            // With a single vivid colour, second equals first, so the fleck still takes its hue
            // from the cover.
            const OKLCH fleck = OKLCH{0.86, std::max(0.0, std::min(0.09, second.c)), second.h}.gamutMapped();
            tint.splatter = {Color::white(), Color::white(), fleck.color()};
        }
        return tint;
    case ClassicLook::frost: {
        // Half the cover's chroma, held between 0.05 and 0.07: 0.12 gives 0.06, while 0.2 gives
        // 0.07.
        const OKLCH body = vivid.empty() ? OKLCH{0.93, 0, 0}
                                         : OKLCH{0.93, std::min(0.07, std::max(0.05, 0.5 * first.c)), first.h};
        tint.body = body.color();
        tint.opacity = 0.55;
        tint.gloss = 0.26;
        return tint;
    }
    default: break;
    }

    // Only nightglow and sorbet get here. A cover without vivid colours gives both the same grey,
    // and nightglow then has no glow.
    if (vivid.empty()) {
        tint.body = OKLCH{0.35, 0, 0}.color();
        tint.opacity = 0.6;
        tint.gloss = 0.26;
        return tint;
    }
    if (look == ClassicLook::sorbet) {
        OKLCH c = second.dodazRange();
        // The clamps come after dodazRange so that its result cannot undo them; apartFromEdge may
        // still move the lightness out of this range.
        c.l = std::clamp(c.l, 0.78, 0.84);
        c.c = std::max(c.c, 0.11);
        tint.body = apartFromEdge(c, artwork).color();
        tint.opacity = 0.65;
        tint.gloss = 0.26;
        return tint;
    }
    // Only nightglow is left. It uses the first vivid colour where sorbet uses the second, and
    // body and glow are the same colour.
    OKLCH c = first.dodazRange();
    c.l = std::max(c.l, 0.6);
    c.c = std::max(c.c, 0.14);
    const Color glow = apartFromEdge(c, artwork).color();
    tint.body = glow;
    tint.glow = glow;
    tint.opacity = 0.75;
    tint.gloss = 0.14;
    return tint;
}

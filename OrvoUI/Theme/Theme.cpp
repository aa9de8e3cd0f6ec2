/*
 * Decides which themes can be drawn and answers questions about a single theme: its pictures, text
 * position, hardware and colours. The usable list is built by loading pictures of the library's
 * themes through the shared image cache, and lookup by id searches that list unless given another.
 * Layout questions depend on whether the deck is a turntable or a cassette. Equality and hashing
 * of a theme read the same field list, which keeps the two in agreement.
 */
#include "Theme/Theme.h"

#include "Bundle.h"
#include "Logger.h"
#include "Deck/DesignCanvas.h"
#include "Display/WallpaperMatch.h"
#include "Surfaces/RestingMat.h"
#include "Theme/ThemeImageCache.h"

#include <QImageReader>

#include <algorithm>
#include <set>

// ---- Palette ----

const ThemePalette& ThemePalette::vibrant()
{
    using views::Color;
    // The values are matched to the palette's fields by position, so reordering those fields would
    // silently change what each colour is used for.
    static const ThemePalette palette{Color::white(), Color::white().opacity(0.6), Color::white(), Color::clear(),
                                      Color::white().opacity(0.7), Color::white(), std::nullopt, std::nullopt};
    return palette;
}

// ---- Lists ----

const std::vector<Theme>& Theme::available()
{
    // Function-local statics are initialised once even when first reached from several threads.
    static const std::vector<Theme> list = [] {
        // This runs on the first call only, so pictures added later go unnoticed until the process
        // starts again.
        std::vector<Theme> found = available(library(), ThemeImageCache::shared());
        // A theme whose pictures are missing is left out of every list; an incomplete resource folder
        // would otherwise only show as a gallery with fewer decks.
        const Logger log("themes");
        // The search only filters the library, so a shorter list means that some pictures did not
        // load.
        if (found.size() < library().size())
            log.error("%ld of %ld themes have their artwork; the others are left out (resources: %{public}s)",
                      long(found.size()), long(library().size()), Bundle::main().resourcePath().value_or(QStringLiteral("none")));
        else
            log.notice("%ld of %ld themes have their artwork", long(found.size()), long(library().size()));
        return found;
    }();
    return list;
}

std::vector<Theme> Theme::available(const std::vector<Theme>& library, ThemeImageCache& images)
{
    std::vector<Theme> out;
    for (const Theme& theme : library) {
        // The backdrop is tried first, so a theme without one costs no further loading; the reel
        // is asked for only when there is no record picture.
        if (!theme.image(QStringLiteral("backdrop"), images)) continue;
        if (theme.image(QStringLiteral("record"), images) || theme.image(QStringLiteral("reel"), images))
            out.push_back(theme);
    }
    return out;
}

// The first call may build the whole available list, loading its pictures, before it can search.
std::optional<Theme> Theme::named(const QString& id) { return named(id, available()); }

std::optional<Theme> Theme::named(const QString& id, const std::vector<Theme>& among)
{
    // The first match wins, so ids must be unique within the list. The caller gets a copy.
    const auto it = std::ranges::find_if(among, [&id](const Theme& t) { return t.id == id; });
    if (it == among.end()) return std::nullopt;
    return *it;
}

// ---- Layout ----

double Theme::textX() const
{
    const auto* turntable = layout.asTurntable();
    return turntable ? turntable->textX : 0;
}

Slipmat::Duotone Theme::slipmatDuotone() const
{
    return Slipmat::duotone(rgbComponents(palette.button), rgbComponents(palette.accent));
}

std::optional<Theme::Arm> Theme::arm() const
{
    const auto* turntable = layout.asTurntable();
    if (!turntable) return std::nullopt;
    return turntable->arm;
}

// ---- Images ----

std::optional<QImage> Theme::image(const QString& part) const { return image(part, ThemeImageCache::shared()); }

std::optional<QImage> Theme::image(const QString& part, ThemeImageCache& images) const
{
    // An asset name of "oak" and the part "record" ask the cache for "oak-record".
    return images.image(assetName + QLatin1Char('-') + part);
}

std::vector<ArtworkColor> Theme::deskPalette() const { return deskPalette(Bundle::main()); }

std::vector<ArtworkColor> Theme::deskPalette(const Bundle& resources) const
{
    const auto file = resources.url(assetName + QStringLiteral("-backdrop"), QStringLiteral("png"), QStringLiteral("Themes"));
    if (!file) return {};
    QImageReader reader(*file, "png");
    const QImage backdrop = reader.read();
    if (backdrop.isNull()) return {};
    // Converts the text position from canvas points to picture pixels. On the 356-point canvas, a
    // backdrop 712 pixels wide with text at 150 gives x = 300 and a strip 412 pixels wide. A
    // cassette deck's 0 keeps the full width.
    const int x = int(backdrop.width() * textX() / DesignCanvas::size().width());
    const QRect behindText(x, 0, backdrop.width() - x, backdrop.height());
    // Text starting at or past the canvas's right edge would leave an empty strip, and a negative
    // position would reach outside the picture; both fall back to the whole backdrop.
    const bool croppable = x >= 0 && behindText.width() > 0;
    return WallpaperMatch::palette(croppable ? backdrop.copy(behindText) : backdrop, 5);
}

// ---- Hardware ----

std::vector<DeckPart> Theme::parts() const
{
    // The set removes repeats, and walking the enum's cases makes the result independent of the
    // order of the details.
    std::set<DeckPart> used;
    for (const Detail& d : details) used.insert(d.part());
    std::vector<DeckPart> out;
    for (DeckPart p : json::allCases<DeckPart>())
        if (used.contains(p)) out.push_back(p);
    return out;
}

std::vector<Theme::Detail> Theme::visibleDetails(const DeckCustomization::Options& options) const
{
    std::vector<Detail> out;
    // Hiding works by part, so one hidden part removes every detail that belongs to it.
    for (const Detail& d : details)
        if (!options.hides(d.part())) out.push_back(d);
    return out;
}

// ---- Equality and hashing ----

ThemeLayout::ThemeLayout() = default;
ThemeLayout::ThemeLayout(Value v) : value(std::move(v)) {}
ThemeLayout::ThemeLayout(const ThemeLayout&) = default;
ThemeLayout::ThemeLayout(ThemeLayout&&) noexcept = default;
ThemeLayout& ThemeLayout::operator=(const ThemeLayout&) = default;
ThemeLayout& ThemeLayout::operator=(ThemeLayout&&) noexcept = default;
ThemeLayout::~ThemeLayout() = default;

bool ThemeLayout::operator==(const ThemeLayout& o) const
{
    // Past this check both sides hold the same kind of deck, so testing one side's pointer below
    // is enough for both.
    if (value.index() != o.value.index()) return false;
    if (const auto* a = asTurntable()) {
        const auto* b = o.asTurntable();
        // The turntable struct has no equality of its own, so a field added to it must be added
        // here and to the hash below.
        return a->textX == b->textX && a->arm == b->arm;
    }
    return *asCassette() == *o.asCassette();
}

void ThemeLayout::hash(ValueHasher& h) const
{
    // The kind goes in ahead of the fields, so it counts towards the hash as it does towards
    // equality.
    h.combine(value.index());
    if (const auto* t = asTurntable()) {
        h.add(t->textX);
        h.add(t->arm);
    } else {
        h.add(*asCassette());
    }
}

namespace {
auto themeFields(const Theme& t)
{
    // The tuple holds references, so nothing is copied, but the theme must outlive it. A new theme
    // field has to be listed here; otherwise two themes differing only in that field would compare
    // equal.
    return std::tie(t.id, t.name, t.category, t.assetName, t.palette, t.layout, t.showsSpeedLight, t.details, t.trackFont,
                    t.songCard, t.plinthTop, t.partArt);
}
}  // namespace

bool Theme::operator==(const Theme& o) const { return sameValue::sameFields(themeFields(*this), themeFields(o)); }

void Theme::hash(ValueHasher& h) const { h.addFields(themeFields(*this)); }

std::size_t Theme::hashValue() const
{
    // A new hasher for each call makes the result depend on this theme alone.
    ValueHasher h;
    hash(h);
    return h.value();
}

// ---- Categories ----

namespace themeCategory {

QString title(Theme::Category category)
{
    // Without a default case, the compiler can warn when a new category has no title. The empty
    // string below is reached only by a value that has no case.
    switch (category) {
    case Theme::Category::albumColor: return QStringLiteral("Album Colors");
    case Theme::Category::modern: return QStringLiteral("Modern");
    case Theme::Category::wood: return QStringLiteral("Wood Decks");
    case Theme::Category::retro: return QStringLiteral("Retro & Painted");
    case Theme::Category::coloredDodaz: return QStringLiteral("Colored Dodaz");
    case Theme::Category::cassette: return QStringLiteral("Cassette Decks");
    case Theme::Category::movement: return QStringLiteral("Design Movements");
    case Theme::Category::future: return QStringLiteral("Space & Sci-Fi");
    case Theme::Category::glaze: return QStringLiteral("Lacquer & Glaze");
    case Theme::Category::atelier: return QStringLiteral("Atelier");
    }
    return {};
}

QString symbolName(Theme::Category category)
{
    // A new category needs a case here as well as in the titles, or its shelf gets an empty symbol
    // name.
    switch (category) {
    case Theme::Category::albumColor: return QStringLiteral("swatchpalette");
    case Theme::Category::modern: return QStringLiteral("square.stack.3d.up");
    case Theme::Category::wood: return QStringLiteral("tree");
    case Theme::Category::retro: return QStringLiteral("radio");
    case Theme::Category::coloredDodaz: return QStringLiteral("paintpalette");
    case Theme::Category::cassette: return QStringLiteral("recordingtape");
    case Theme::Category::movement: return QStringLiteral("paintbrush.pointed");
    case Theme::Category::future: return QStringLiteral("moon.stars");
    case Theme::Category::glaze: return QStringLiteral("flame");
    case Theme::Category::atelier: return QStringLiteral("sparkles");
    }
    return {};
}

}  // namespace themeCategory

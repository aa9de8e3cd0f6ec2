/*
 * Holds the fixed catalogue of looks and narrows it in steps: `looks()` keeps the families named
 * in `shippingScenes()`, and `ids()` collects their ids. `look()` checks a saved id against that
 * set. Each list is built on first use and then shared for the rest of the run, so the references
 * handed out stay valid.
 */
#include "Display/LiveWallpaperLooks.h"

namespace LiveWallpaper {

QString Look::name() const { return surface ? scene + QStringLiteral(", ") + *surface : scene; }

const std::vector<Look>& allLooks()
{
    static const std::vector<Look> catalogue = [] {
        const auto look = [](const char* id, const char* scene, const char* surface) {
            // A null surface has to become an absent one, because `name()` adds a comma and the
            // surface whenever one is present.
            return Look{QString::fromUtf8(id), QString::fromUtf8(scene),
                        surface ? std::optional(QString::fromUtf8(surface)) : std::nullopt};
        };
        return std::vector<Look>{
            look("lamplight-walnut", "Lamplight", "Walnut"),
            look("lamplight-oak", "Lamplight", "White Oak"),
            look("lamplight-ash", "Lamplight", "Ebonized Ash"),
            look("lamplight-leather", "Lamplight", "Leather Blotter"),
            look("lamplight-nero", "Lamplight", "Nero Marble"),
            look("lamplight-felt", "Lamplight", "Felt Mat"),
            look("picture-mat", "Your Picture", "Mat"),
            look("sunpatch-travertine", "Sun Patch", "Travertine"),
            look("sunpatch-oak", "Sun Patch", "White Oak"),
            look("sunpatch-concrete", "Sun Patch", "Pale Concrete"),
            look("sunpatch-terrazzo", "Sun Patch", "Terrazzo"),
            look("sunpatch-linen", "Sun Patch", "Linen"),
            look("sunpatch-carrara", "Sun Patch", "Carrara"),
            look("sunpatch-arched", "Sun Patch", "Arched Window"),
            look("sunpatch-blinds", "Sun Patch", "Blinds"),
            look("collection", "Collection", nullptr),
            look("reeded", "Reeded Glass", nullptr),
        };
    }();
    return catalogue;
}

const QSet<QString>& shippingScenes()
{
    // These must equal the `scene` texts of the catalogue exactly. Adding one offers all looks of
    // that family and also makes saved designs with those looks readable.
    static const QSet<QString> scenes{QStringLiteral("Lamplight"), QStringLiteral("Your Picture")};
    return scenes;
}

const std::vector<Look>& looks()
{
    static const std::vector<Look> offered = [] {
        std::vector<Look> out;
        for (const Look& l : allLooks())
            if (shippingScenes().contains(l.scene)) out.push_back(l);
        return out;
    }();
    return offered;
}

const QSet<QString>& ids()
{
    static const QSet<QString> set = [] {
        QSet<QString> out;
        for (const Look& l : looks()) out.insert(l.id);
        return out;
    }();
    return set;
}

// Has to be an offered id, since `look()` returns it unchecked; `plainest` also falls back to it
// and expects a "lamplight-" look.
QString defaultLook() { return QStringLiteral("lamplight-walnut"); }

QString enabledKey() { return QStringLiteral("liveWallpaperOn"); }
QString lookKey() { return QStringLiteral("liveWallpaperLook"); }
QString originalsKey() { return QStringLiteral("liveWallpaperOriginals"); }

bool isSeeThrough(const QString& look) { return look.startsWith(QStringLiteral("picture-")); }

QString look(const std::optional<QString>& saved)
{
    // An id that is in the catalogue but not offered, such as "reeded", also gives the default
    // look.
    if (saved && ids().contains(*saved)) return *saved;
    return defaultLook();
}

// Each span includes its start and excludes its end: 14.5 is midday, 15 is afternoon and 19.5 is
// night. Hours outside the three spans, even negative ones or NaN, give night.
QString sunPatch(double hour)
{
    if (hour >= 7 && hour < 11) return QStringLiteral("morning");
    if (hour >= 11 && hour < 15) return QStringLiteral("midday");
    if (hour >= 15 && hour < 19.5) return QStringLiteral("afternoon");
    return QStringLiteral("night");
}

}  // namespace LiveWallpaper

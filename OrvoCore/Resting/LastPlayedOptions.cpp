/*
 * Merges, stores and hashes the idle deck's settings, and decides whether its stack of records may
 * be drawn.
 */
#include "Resting/LastPlayedOptions.h"

#include "Resting/HashCombine.h"
#include "Resting/RestingScene.h"

#include <algorithm>
#include <functional>

bool LastPlayedOptions::stacksRecords(const RestingScene& in) const
{
    // A prop of any kind, Beside::stack included, already fills the place and turns this one off.
    return showsStack && !in.isPlain() && in.beside == RestingScene::Beside::none;
}

// A comparison of three versions: this edited one, the stored one (over) and the one the editor
// started from. With brightness opened at 0.35 and stored as 0.6 since, an untouched 0.35 yields
// 0.6, while an edit to 0.5 wins.
LastPlayedOptions LastPlayedOptions::saving(const LastPlayedOptions& over, const LastPlayedOptions& openedOn) const
{
    LastPlayedOptions merged = *this;
    if (brightness == openedOn.brightness) merged.brightness = over.brightness;
    if (platterFinish == openedOn.platterFinish) merged.platterFinish = over.platterFinish;
    if (showsStack == openedOn.showsStack) merged.showsStack = over.showsStack;
    return merged;
}

json::Result<LastPlayedOptions> LastPlayedOptions::fromJson(const QJsonValue& value, const QString& path)
{
    if (!value.isObject()) return std::unexpected(json::typeError(path, "an object"));
    const json::ObjectReader reader(value.toObject(), path);
    LastPlayedOptions o;
    o.showsCover = reader.orDefault<bool>(QStringLiteral("showsCover"), true);
    o.showsSong = reader.orDefault<bool>(QStringLiteral("showsSong"), false);
    // Out-of-range numbers are pulled in, so 1.7 reads as 1.0.
    o.brightness = std::clamp(reader.orDefault<double>(QStringLiteral("brightness"), 1.0), 0.0, 1.0);
    o.platterFinish = reader.orDefault<PlatterFinish>(QStringLiteral("platterFinish"), PlatterFinish::dark);
    o.showsStack = reader.orDefault<bool>(QStringLiteral("showsStack"), false);
    return o;
}

json::Result<QJsonObject> LastPlayedOptions::toJson() const
{
    json::ObjectWriter w;
    w.set(QStringLiteral("showsCover"), showsCover)
        .set(QStringLiteral("showsSong"), showsSong)
        .set(QStringLiteral("brightness"), brightness)
        .set(QStringLiteral("platterFinish"), platterFinish)
        .set(QStringLiteral("showsStack"), showsStack);
    return w.result();
}

// Mixes in the same five fields that equality compares, so equal options hash alike; a new field
// belongs in both.
std::size_t std::hash<LastPlayedOptions>::operator()(const LastPlayedOptions& options) const noexcept
{
    std::size_t seed = std::hash<double>{}(options.brightness);
    for (std::size_t part : {std::size_t(options.showsCover), std::size_t(options.showsSong),
                             std::size_t(options.platterFinish), std::size_t(options.showsStack)})
        hashCombine(seed, part);
    return seed;
}

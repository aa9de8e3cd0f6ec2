// "resting.json": the resting scene under "scene", the last-played options under "lastPlayed", and
// under "style" the preset the scene equals, which is all that files of older builds hold.

#include "Store/SharedStore.h"

#include "Resting/LastPlayedOptions.h"
#include "Resting/RestingScene.h"
#include "Store/StoreFiles.h"

namespace {

const QString restingFileName = QStringLiteral("resting.json");

// Presets of older builds that no longer exist, and the ones that took their place.
std::optional<RestingStyle> styleNamed(const QString& raw)
{
    if (raw == u"changer") return RestingStyle::innerSleeve;
    if (raw == u"fadedPrint") return RestingStyle::stillLife;
    return json::fromRawValue<RestingStyle>(raw);
}

// The whole file; any of its keys present with a value of the wrong kind fails it.
struct SavedResting {
    std::optional<RestingScene> scene;
    std::optional<QString> style;
    std::optional<LastPlayedOptions> lastPlayed;

    static json::Result<SavedResting> fromJson(const QJsonValue& value, const QString& path)
    {
        json::ObjectReader reader = json::ObjectReader::of(value, path);
        SavedResting saved;
        saved.scene = reader.optional<RestingScene>(QStringLiteral("scene"));
        saved.style = reader.optional<QString>(QStringLiteral("style"));
        saved.lastPlayed = reader.optional<LastPlayedOptions>(QStringLiteral("lastPlayed"));
        return reader.finish(std::move(saved));
    }

    json::Result<QJsonObject> toJson() const
    {
        json::ObjectWriter w;
        w.set(QStringLiteral("scene"), scene).set(QStringLiteral("style"), style).set(QStringLiteral("lastPlayed"), lastPlayed);
        return w.result();
    }
};

std::optional<SavedResting> readResting(const SharedStore& store)
{
    return storefiles::readDocument<SavedResting>(store.fileURL(restingFileName));
}

std::expected<void, QString> writeResting(const SharedStore& store, const RestingScene& scene, const LastPlayedOptions& options)
{
    const std::optional<RestingStyle> preset = scene.matchingPreset();
    const SavedResting saved{scene, json::rawValue(preset.value_or(RestingStyle::plain)), options};
    return storefiles::writeDocument(store.fileURL(restingFileName), saved);
}

}  // namespace

RestingScene SharedStore::loadRestingScene() const
{
    const auto saved = readResting(*this);
    if (!saved) return RestingScene::plain();
    if (saved->scene) return *saved->scene;
    if (saved->style)
        if (auto style = styleNamed(*saved->style)) return RestingScene(*style);
    return RestingScene::plain();
}

std::expected<void, QString> SharedStore::saveRestingScene(const RestingScene& scene) const
{
    const auto saved = readResting(*this);
    const LastPlayedOptions kept = saved && saved->lastPlayed ? *saved->lastPlayed : LastPlayedOptions();
    return writeResting(*this, scene, kept);
}

LastPlayedOptions SharedStore::loadLastPlayedOptions() const
{
    const auto saved = readResting(*this);
    return saved && saved->lastPlayed ? *saved->lastPlayed : LastPlayedOptions();
}

std::expected<void, QString> SharedStore::saveLastPlayedOptions(const LastPlayedOptions& options) const
{
    // Rewriting an older file carries its preset over as a scene.
    return writeResting(*this, loadRestingScene(), options);
}

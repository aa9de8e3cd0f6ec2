// The keys under which the stored cards of presets and designs are found.

#include "WallpaperBuilder.h"

#include <QCryptographicHash>
#include <QJsonDocument>

#include <cmath>
#include <unordered_map>

using LiveWallpaper::Preset;

namespace {

struct RememberedDigest {
    LiveWallpaper::Custom custom;
    QString digest;
};

// Per preset or design id, for the program's life: a key is asked for at every look card.
std::unordered_map<QString, RememberedDigest>& rememberedDigests()
{
    static std::unordered_map<QString, RememberedDigest> digests;
    return digests;
}

QString customDigest(const Preset& preset)
{
    auto& remembered = rememberedDigests();
    if (const auto it = remembered.find(preset.id); it != remembered.end() && it->second.custom == preset.custom)
        return it->second.digest;
    QString digest;
    // A JSON object's keys are written sorted, so equal settings always give equal bytes.
    if (const auto json = preset.custom.toJson())
        digest = WallpaperBuilder::shortDigest(QJsonDocument(*json).toJson(QJsonDocument::Compact));
    remembered[preset.id] = {preset.custom, digest};
    return digest;
}

QString whole(double v) { return QString::number(qint64(std::trunc(v))); }

}  // namespace

QString WallpaperBuilder::shortDigest(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).left(8).toHex());
}

QString WallpaperBuilder::drawingKey(const Preset& preset, const Display& display)
{
    const auto& i = display.insets;
    return preset.id + "-" + whole(display.size.width()) + "x" + whole(display.size.height()) + "-" + customDigest(preset) +
           "-" + whole(i.top) + "," + whole(i.right) + "," + whole(i.bottom) + "," + whole(i.left);
}

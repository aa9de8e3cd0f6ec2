/*
 * Converts the four edge distances to and from a JSON object, using the same four keys both ways
 * so that what is written can be read back.
 */
#include "Display/LiveWallpaperInsets.h"

namespace LiveWallpaper {

json::Result<Insets> Insets::fromJson(const QJsonValue& value, const QString& path)
{
    auto reader = json::ObjectReader::of(value, path);
    Insets insets;
    insets.top = reader.required<double>(QStringLiteral("top"));
    insets.right = reader.required<double>(QStringLiteral("right"));
    insets.bottom = reader.required<double>(QStringLiteral("bottom"));
    insets.left = reader.required<double>(QStringLiteral("left"));
    // Failures of the reads above surface only here, so `insets` must not be used before this
    // call.
    return reader.finish(insets);
}

json::Result<QJsonObject> Insets::toJson() const
{
    return json::ObjectWriter()
        .set(QStringLiteral("top"), top)
        .set(QStringLiteral("right"), right)
        .set(QStringLiteral("bottom"), bottom)
        .set(QStringLiteral("left"), left)
        .result();
}

}  // namespace LiveWallpaper

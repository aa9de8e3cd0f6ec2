#pragma once
// The JSON form shared by the colour records taken from covers: an object of the three numbers
// "red", "green" and "blue", all required.

#include "Json.h"

namespace rgbcoding {

template <class Colour>
json::Result<Colour> decode(const QJsonValue& value, const QString& path)
{
    auto reader = json::ObjectReader::of(value, path);
    Colour colour;
    colour.red = reader.required<double>(QStringLiteral("red"));
    colour.green = reader.required<double>(QStringLiteral("green"));
    colour.blue = reader.required<double>(QStringLiteral("blue"));
    return reader.finish(colour);
}

template <class Colour>
json::Result<QJsonObject> encode(const Colour& colour)
{
    return json::ObjectWriter()
        .set(QStringLiteral("red"), colour.red)
        .set(QStringLiteral("green"), colour.green)
        .set(QStringLiteral("blue"), colour.blue)
        .result();
}

}  // namespace rgbcoding

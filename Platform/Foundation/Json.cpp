/*
 * Implements the byte-level ends of JSON coding: text is parsed to an object or array value, and
 * either of these is written back as compact text.
 */
#include "Json.h"

namespace json {

Result<QJsonValue> parse(const QByteArray& bytes)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    // The error path stays empty because no member is being read yet.
    if (err.error != QJsonParseError::NoError)
        return std::unexpected(Error{{}, QStringLiteral("invalid JSON at offset %1: %2").arg(err.offset).arg(err.errorString())});
    if (doc.isObject()) return QJsonValue(doc.object());
    if (doc.isArray()) return QJsonValue(doc.array());
    return std::unexpected(Error{{}, QStringLiteral("empty document")});
}

QByteArray serialize(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }
QByteArray serialize(const QJsonArray& array) { return QJsonDocument(array).toJson(QJsonDocument::Compact); }

}  // namespace json

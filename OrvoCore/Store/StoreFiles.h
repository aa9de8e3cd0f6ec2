#pragma once
// Reading and writing whole files of the shared folder by its conventions: compact JSON documents,
// replaced atomically; a reader gets nothing for a missing or unreadable file.

#include "AtomicFile.h"
#include "Json.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <expected>
#include <optional>

namespace storefiles {

inline std::optional<QByteArray> readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

// Nothing when the file is missing, unreadable or does not decode as a T.
template <class T>
std::optional<T> readDocument(const QString& path)
{
    const auto bytes = readAll(path);
    if (!bytes) return std::nullopt;
    auto value = json::decodeDocument<T>(*bytes);
    if (!value) return std::nullopt;
    return std::move(*value);
}

// An encoding failure leaves the old file in place.
template <class T>
std::expected<void, QString> writeDocument(const QString& path, const T& value)
{
    const auto bytes = json::encodeDocument(value);
    if (!bytes) return std::unexpected(bytes.error().describe());
    return AtomicFile::write(path, *bytes);
}

}  // namespace storefiles

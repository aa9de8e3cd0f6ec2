#pragma once
// JSON coding with the stored files' rules: required and optional keys, a null optional reads as
// absent, a wrong type fails the document, enumerations by raw string, dates as seconds since 2001.
// Writers leave absent values out and refuse NaN and infinities (Qt would quietly write null).

#include "Date.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>

#include <array>
#include <cmath>
#include <concepts>
#include <expected>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace json {

struct Error {
    QString path;     // e.g. "state.progress.duration"
    QString message;  // e.g. "missing key", "expected a number"
    QString describe() const { return path.isEmpty() ? message : path + ": " + message; }
};

template <class T>
using Result = std::expected<T, Error>;

// ---- Enumerations by raw value -------------------------------------------------------------
// Specialise EnumTable<E> with `static constexpr std::array cases{ std::pair{E::a, "a"}, ... };`
// (declaration order = allCases order), or use ORVO_JSON_ENUM below.
template <class E>
struct EnumTable;

template <class E>
concept JsonEnum = std::is_enum_v<E> && requires { EnumTable<E>::cases; };

template <JsonEnum E>
QString rawValue(E value)
{
    for (const auto& [c, raw] : EnumTable<E>::cases)
        if (c == value) return QString::fromUtf8(raw);
    return {};
}

template <JsonEnum E>
std::optional<E> fromRawValue(QStringView raw)
{
    for (const auto& [c, r] : EnumTable<E>::cases)
        if (raw == QLatin1StringView(r)) return c;
    return std::nullopt;
}

template <JsonEnum E>
std::vector<E> allCases()
{
    std::vector<E> out;
    for (const auto& [c, raw] : EnumTable<E>::cases) out.push_back(c);
    return out;
}

// ---- Value coding --------------------------------------------------------------------------
// Coding<T>::decode(const QJsonValue&, const QString& path) -> Result<T>
// Coding<T>::encode(const T&, const QString& path) -> Result<QJsonValue>
// Records provide `static json::Result<T> fromJson(const QJsonValue&, const QString& path)` and
// `json::Result<QJsonValue> toJson() const` (or `json::Result<QJsonObject>`), and get coding for free.
template <class T, class = void>
struct Coding;

inline Error typeError(const QString& path, const char* expected)
{
    return Error{path, QStringLiteral("expected ") + QLatin1StringView(expected)};
}

inline Result<QJsonValue> finiteNumber(double v, const QString& path)
{
    if (!std::isfinite(v)) return std::unexpected(Error{path, QStringLiteral("number is not finite")});
    return QJsonValue(v);
}

template <>
struct Coding<bool> {
    static Result<bool> decode(const QJsonValue& v, const QString& path)
    {
        if (!v.isBool()) return std::unexpected(typeError(path, "a Boolean"));
        return v.toBool();
    }
    static Result<QJsonValue> encode(bool b, const QString&) { return QJsonValue(b); }
};

template <>
struct Coding<double> {
    static Result<double> decode(const QJsonValue& v, const QString& path)
    {
        if (!v.isDouble()) return std::unexpected(typeError(path, "a number"));
        return v.toDouble();
    }
    static Result<QJsonValue> encode(double d, const QString& path) { return finiteNumber(d, path); }
};

template <std::integral I>
    requires(!std::same_as<I, bool>)
struct Coding<I> {
    static Result<I> decode(const QJsonValue& v, const QString& path)
    {
        if (!v.isDouble()) return std::unexpected(typeError(path, "an integer"));
        // A whole number the parser kept as a 64-bit integer is taken exactly: its nearest double may lie
        // past the type's limit although the number itself does not.
        const QVariant held = v.toVariant();
        if (held.typeId() == QMetaType::LongLong) {
            const qint64 whole = held.toLongLong();
            if (!std::in_range<I>(whole)) return std::unexpected(typeError(path, "an integer"));
            return I(whole);
        }
        // The lowest value (0 or -2^digits) is exact as a double, the highest (2^digits - 1) often is not:
        // compare against 2^digits itself, which no value of the type reaches.
        const double d = v.toDouble();
        const double pastHighest = std::ldexp(1.0, std::numeric_limits<I>::digits);
        if (d != std::trunc(d) || d < double(std::numeric_limits<I>::min()) || d >= pastHighest)
            return std::unexpected(typeError(path, "an integer"));
        return I(d);
    }
    static Result<QJsonValue> encode(I i, const QString& path)
    {
        if (!std::in_range<qint64>(i)) return std::unexpected(Error{path, QStringLiteral("integer too large to store")});
        return QJsonValue(qint64(i));
    }
};

template <>
struct Coding<QString> {
    static Result<QString> decode(const QJsonValue& v, const QString& path)
    {
        if (!v.isString()) return std::unexpected(typeError(path, "a string"));
        return v.toString();
    }
    static Result<QJsonValue> encode(const QString& s, const QString&) { return QJsonValue(s); }
};

template <>
struct Coding<Date> {
    static Result<Date> decode(const QJsonValue& v, const QString& path)
    {
        if (!v.isDouble()) return std::unexpected(typeError(path, "a date (seconds since 2001)"));
        return Date(v.toDouble());
    }
    static Result<QJsonValue> encode(Date d, const QString& path)
    {
        return finiteNumber(d.timeIntervalSinceReferenceDate(), path);
    }
};

template <JsonEnum E>
struct Coding<E> {
    static Result<E> decode(const QJsonValue& v, const QString& path)
    {
        if (!v.isString()) return std::unexpected(typeError(path, "a string"));
        if (auto e = fromRawValue<E>(v.toString())) return *e;
        return std::unexpected(Error{path, QStringLiteral("unknown value \"%1\"").arg(v.toString())});
    }
    static Result<QJsonValue> encode(E e, const QString&) { return QJsonValue(rawValue(e)); }
};

template <class T>
struct Coding<T, std::void_t<decltype(T::fromJson(std::declval<const QJsonValue&>(), std::declval<const QString&>()))>> {
    static Result<T> decode(const QJsonValue& v, const QString& path) { return T::fromJson(v, path); }
    static Result<QJsonValue> encode(const T& t, const QString& path)
    {
        auto r = t.toJson();
        if (!r) return std::unexpected(Error{path.isEmpty() ? r.error().path : path + (r.error().path.isEmpty() ? "" : "." + r.error().path), r.error().message});
        return QJsonValue(*r);
    }
};

template <class T>
struct Coding<std::vector<T>> {
    static Result<std::vector<T>> decode(const QJsonValue& v, const QString& path)
    {
        if (!v.isArray()) return std::unexpected(typeError(path, "an array"));
        std::vector<T> out;
        const QJsonArray a = v.toArray();
        out.reserve(a.size());
        for (qsizetype i = 0; i < a.size(); ++i) {
            auto e = Coding<T>::decode(a.at(i), path + QStringLiteral("[%1]").arg(i));
            if (!e) return std::unexpected(e.error());
            out.push_back(std::move(*e));
        }
        return out;
    }
    static Result<QJsonValue> encode(const std::vector<T>& vec, const QString& path)
    {
        QJsonArray a;
        for (size_t i = 0; i < vec.size(); ++i) {
            auto e = Coding<T>::encode(vec[i], path + QStringLiteral("[%1]").arg(i));
            if (!e) return std::unexpected(e.error());
            a.append(*e);
        }
        return QJsonValue(a);
    }
};

// Sets are arrays whose order carries no meaning.
template <class T>
struct Coding<std::set<T>> {
    static Result<std::set<T>> decode(const QJsonValue& v, const QString& path)
    {
        auto vec = Coding<std::vector<T>>::decode(v, path);
        if (!vec) return std::unexpected(vec.error());
        return std::set<T>(vec->begin(), vec->end());
    }
    static Result<QJsonValue> encode(const std::set<T>& s, const QString& path)
    {
        return Coding<std::vector<T>>::encode(std::vector<T>(s.begin(), s.end()), path);
    }
};

// String-keyed dictionaries are JSON objects.
template <class T>
struct Coding<std::map<QString, T>> {
    static Result<std::map<QString, T>> decode(const QJsonValue& v, const QString& path)
    {
        if (!v.isObject()) return std::unexpected(typeError(path, "an object"));
        std::map<QString, T> out;
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            auto e = Coding<T>::decode(it.value(), path.isEmpty() ? it.key() : path + "." + it.key());
            if (!e) return std::unexpected(e.error());
            out.emplace(it.key(), std::move(*e));
        }
        return out;
    }
    static Result<QJsonValue> encode(const std::map<QString, T>& m, const QString& path)
    {
        QJsonObject o;
        for (const auto& [k, val] : m) {
            auto e = Coding<T>::encode(val, path.isEmpty() ? k : path + "." + k);
            if (!e) return std::unexpected(e.error());
            o.insert(k, *e);
        }
        return QJsonValue(o);
    }
};

template <class T>
Result<T> decode(const QJsonValue& v, const QString& path = {})
{
    return Coding<T>::decode(v, path);
}

template <class T>
Result<QJsonValue> encode(const T& t, const QString& path = {})
{
    return Coding<T>::encode(t, path);
}

// ---- Reading an object member by member ----------------------------------------------------
// Strict reading: the first failure is kept and every later read is skipped; check ok() at the end.
// Tolerant reading (lossy/orDefault) never fails the object: a bad member costs only that field.
class ObjectReader {
public:
    ObjectReader(const QJsonObject& object, QString path = {}) : object_(object), path_(std::move(path)) {}

    // Builds a reader for a value that must be an object; a non-object records the failure.
    static ObjectReader of(const QJsonValue& value, const QString& path = {})
    {
        ObjectReader r(value.toObject(), path);
        if (!value.isObject()) r.error_ = typeError(path, "an object");
        return r;
    }

    bool ok() const { return !error_; }
    const std::optional<Error>& error() const { return error_; }
    const QJsonObject& object() const { return object_; }
    bool has(const QString& key) const { return object_.contains(key) && !object_.value(key).isNull(); }

    template <class T>
    T required(const QString& key)
    {
        if (error_) return T{};
        if (!object_.contains(key)) {
            error_ = Error{memberPath(key), QStringLiteral("missing key")};
            return T{};
        }
        auto r = Coding<T>::decode(object_.value(key), memberPath(key));
        if (!r) {
            error_ = r.error();
            return T{};
        }
        return std::move(*r);
    }

    // Missing or null: nothing. Present with the wrong type: the object fails.
    template <class T>
    std::optional<T> optional(const QString& key)
    {
        if (error_ || !has(key)) return std::nullopt;
        auto r = Coding<T>::decode(object_.value(key), memberPath(key));
        if (!r) {
            error_ = r.error();
            return std::nullopt;
        }
        return std::move(*r);
    }

    // Missing, null or undecodable: nothing, and the object still reads.
    template <class T>
    std::optional<T> lossy(const QString& key) const
    {
        if (!has(key)) return std::nullopt;
        auto r = Coding<T>::decode(object_.value(key), memberPath(key));
        if (!r) return std::nullopt;
        return std::move(*r);
    }

    template <class T>
    T orDefault(const QString& key, T fallback) const
    {
        auto v = lossy<T>(key);
        return v ? std::move(*v) : std::move(fallback);
    }

    // Arrays whose bad elements are dropped (a lossy element wrapper): the array itself must be an array.
    template <class T>
    std::optional<std::vector<T>> lossyArray(const QString& key) const
    {
        if (!has(key) || !object_.value(key).isArray()) return std::nullopt;
        std::vector<T> out;
        const QJsonArray a = object_.value(key).toArray();
        for (qsizetype i = 0; i < a.size(); ++i)
            if (auto e = Coding<T>::decode(a.at(i), memberPath(key))) out.push_back(std::move(*e));
        return out;
    }

    void fail(const QString& key, const QString& message)
    {
        if (!error_) error_ = Error{memberPath(key), message};
    }

    template <class T>
    Result<T> finish(T value) const
    {
        if (error_) return std::unexpected(*error_);
        return value;
    }

private:
    QString memberPath(const QString& key) const { return path_.isEmpty() ? key : path_ + "." + key; }

    QJsonObject object_;
    QString path_;
    std::optional<Error> error_;
};

// ---- Writing an object ---------------------------------------------------------------------
class ObjectWriter {
public:
    explicit ObjectWriter(QString path = {}) : path_(std::move(path)) {}
    explicit ObjectWriter(QJsonObject base, QString path = {}) : object_(std::move(base)), path_(std::move(path)) {}

    template <class T>
    ObjectWriter& set(const QString& key, const T& value)
    {
        if (error_) return *this;
        auto r = Coding<T>::encode(value, memberPath(key));
        if (!r) error_ = r.error();
        else object_.insert(key, *r);
        return *this;
    }

    // Absent values are left out, never written as null.
    template <class T>
    ObjectWriter& set(const QString& key, const std::optional<T>& value)
    {
        if (value) return set(key, *value);
        object_.remove(key);
        return *this;
    }

    ObjectWriter& set(const QString& key, const char* value) { return set(key, QString::fromUtf8(value)); }

    bool ok() const { return !error_; }
    Result<QJsonObject> result() const
    {
        if (error_) return std::unexpected(*error_);
        return object_;
    }

private:
    QString memberPath(const QString& key) const { return path_.isEmpty() ? key : path_ + "." + key; }

    QJsonObject object_;
    QString path_;
    std::optional<Error> error_;
};

// ---- Documents -----------------------------------------------------------------------------
// Parses bytes into a JSON value (object or array at top level); a syntax error fails.
Result<QJsonValue> parse(const QByteArray& bytes);

// Compact bytes of one document.
QByteArray serialize(const QJsonObject& object);
QByteArray serialize(const QJsonArray& array);

template <class T>
Result<T> decodeDocument(const QByteArray& bytes)
{
    auto v = parse(bytes);
    if (!v) return std::unexpected(v.error());
    return Coding<T>::decode(*v, {});
}

template <class T>
Result<QByteArray> encodeDocument(const T& value)
{
    auto v = Coding<T>::encode(value, {});
    if (!v) return std::unexpected(v.error());
    if (v->isObject()) return serialize(v->toObject());
    if (v->isArray()) return serialize(v->toArray());
    return std::unexpected(Error{{}, QStringLiteral("a document must be an object or an array")});
}

}  // namespace json

// Declares the raw values of an enumeration, in allCases order:
//   ORVO_JSON_ENUM(LabelSize, {LabelSize::small, "small"}, {LabelSize::large, "large"});
#define ORVO_JSON_ENUM(E, ...)                                                               \
    template <>                                                                              \
    struct json::EnumTable<E> {                                                              \
        static constexpr std::pair<E, const char*> cases[] = {__VA_ARGS__};                  \
    }

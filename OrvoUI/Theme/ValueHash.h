#pragma once
// Member-wise equality and hashing for the theme values. Themes are compared and hashed field by
// field; equal values must hash alike, so what equality folds together the hasher folds too: −0 is
// 0, rectangles count in their standardised form, texts in their canonical composition.

#include "Json.h"
#include "Text/Font.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstddef>
#include <optional>
#include <tuple>
#include <type_traits>
#include <vector>

namespace views {
class Color;
}

class ValueHasher {
public:
    void combine(std::size_t value);

    void add(double value);
    void add(bool value) { combine(value ? 1 : 2); }
    void add(int value) { combine(std::size_t(qint64(value))); }
    void add(qint64 value) { combine(std::size_t(value)); }
    void add(const QString& text);
    void add(QPointF point);
    void add(const QRectF& rect);
    void add(const views::Color& color);
    void add(const views::Font& font);

    // Arrays by their count, then their elements.
    template <class T>
    void add(const std::vector<T>& values)
    {
        combine(values.size());
        for (const T& v : values) add(v);
    }
    // Optionals by their presence, then their value.
    template <class T>
    void add(const std::optional<T>& value)
    {
        add(value.has_value());
        if (value) add(*value);
    }
    // Enumerations with raw values by their raw string, others by their case.
    template <class E>
        requires std::is_enum_v<E>
    void add(E value)
    {
        if constexpr (json::JsonEnum<E>)
            add(json::rawValue(value));
        else
            combine(std::size_t(value));
    }
    // Every field of a tuple of references, in order.
    template <class... T>
    void addFields(const std::tuple<const T&...>& fields)
    {
        std::apply([this](const auto&... f) { (add(f), ...); }, fields);
    }
    // Values that hash themselves.
    template <class T>
        requires requires(const T& t, ValueHasher& h) { t.hash(h); }
    void add(const T& value)
    {
        value.hash(*this);
    }

    std::size_t value() const { return seed_; }

private:
    std::size_t seed_ = 0xcbf29ce484222325ULL;
};

// Equality as the values define it: numbers by ==, points and rectangles exactly (not Qt's fuzzy
// comparison), rectangles standardised, texts by canonical equivalence.
namespace sameValue {
inline bool same(double a, double b) { return a == b; }
inline bool same(bool a, bool b) { return a == b; }
inline bool same(int a, int b) { return a == b; }
inline bool same(QPointF a, QPointF b) { return a.x() == b.x() && a.y() == b.y(); }
bool same(const QRectF& a, const QRectF& b);
bool same(const QString& a, const QString& b);
bool same(const views::Color& a, const views::Color& b);
bool same(const views::Font& a, const views::Font& b);
template <class T>
    requires requires(const T& a, const T& b) { a == b; } && (!std::is_arithmetic_v<T>)
bool same(const T& a, const T& b)
{
    return a == b;
}
template <class T>
bool same(const std::vector<T>& a, const std::vector<T>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!same(a[i], b[i])) return false;
    return true;
}
template <class T>
bool same(const std::optional<T>& a, const std::optional<T>& b)
{
    if (a.has_value() != b.has_value()) return false;
    return !a || same(*a, *b);
}
template <class... T, std::size_t... I>
bool sameFields(const std::tuple<const T&...>& a, const std::tuple<const T&...>& b, std::index_sequence<I...>)
{
    return (same(std::get<I>(a), std::get<I>(b)) && ...);
}
// Field by field, for values whose fields() ties their members in declaration order.
template <class... T>
bool sameFields(const std::tuple<const T&...>& a, const std::tuple<const T&...>& b)
{
    return sameFields(a, b, std::index_sequence_for<T...>{});
}
}  // namespace sameValue

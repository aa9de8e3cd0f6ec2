/*
 * Reads a script result as whichever type the caller asks for. The value sits in one variant, and
 * each reader probes its alternatives with std::get_if, so a type that has no such reading gives
 * an empty optional instead of an exception. int32Value relies on doubleValue to decide what
 * counts as a number; the other coercions stand alone.
 */
#include "ScriptValue.h"

#include <cmath>
#include <limits>

int ScriptValue::numberOfItems() const
{
    if (const auto* items = std::get_if<List>(&value_)) return int(items->size());
    return 0;
}

std::optional<ScriptValue> ScriptValue::item(int index) const
{
    const auto* items = std::get_if<List>(&value_);
    // The lower bound is tested before the cast, or a negative index would wrap to a huge unsigned
    // one. In a list of 3, index 3 reads element 2 and index 4 gives nothing.
    if (!items || index < 1 || std::size_t(index) > items->size()) return std::nullopt;
    return (*items)[std::size_t(index - 1)];
}

std::optional<QString> ScriptValue::stringValue() const
{
    if (const auto* s = std::get_if<QString>(&value_)) return *s;
    if (const auto* i = std::get_if<qint64>(&value_)) return QString::number(*i);
    // 17 significant digits are enough to read the same double back; 0.1 is written as
    // 0.10000000000000001.
    if (const auto* d = std::get_if<double>(&value_)) return QString::number(*d, 'g', 17);
    if (const auto* b = std::get_if<bool>(&value_)) return *b ? QStringLiteral("true") : QStringLiteral("false");
    return std::nullopt;
}

std::optional<bool> ScriptValue::booleanValue() const
{
    if (const auto* b = std::get_if<bool>(&value_)) return *b;
    if (const auto* i = std::get_if<qint64>(&value_)) return *i != 0;
    if (const auto* d = std::get_if<double>(&value_)) return *d != 0;
    if (const auto* s = std::get_if<QString>(&value_)) {
        if (s->compare(QLatin1StringView("true"), Qt::CaseInsensitive) == 0) return true;
        if (s->compare(QLatin1StringView("false"), Qt::CaseInsensitive) == 0) return false;
    }
    return std::nullopt;
}

std::optional<double> ScriptValue::doubleValue() const
{
    if (const auto* i = std::get_if<qint64>(&value_)) return double(*i);
    if (const auto* d = std::get_if<double>(&value_)) return *d;
    if (const auto* s = std::get_if<QString>(&value_)) {
        bool ok = false;
        // " 2.5 " reads as 2.5, while "2.5 s" leaves ok false and gives nothing.
        const double d = s->trimmed().toDouble(&ok);
        if (ok) return d;
    }
    return std::nullopt;
}

std::optional<qint32> ScriptValue::int32Value() const
{
    const auto d = doubleValue();
    // NaN would pass through the clamp below, and casting it to an integer is undefined.
    if (!d || std::isnan(*d)) return std::nullopt;
    if (const auto* i = std::get_if<qint64>(&value_))
        return qint32(std::clamp<qint64>(*i, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
    // The clamp has to come before the cast, since converting an out-of-range double is undefined.
    // -2.7 becomes -2 and 3e9 becomes 2147483647.
    return qint32(std::clamp(std::trunc(*d), double(std::numeric_limits<qint32>::min()), double(std::numeric_limits<qint32>::max())));
}

std::optional<QByteArray> ScriptValue::dataValue() const
{
    if (const auto* data = std::get_if<QByteArray>(&value_)) return *data;
    return std::nullopt;
}

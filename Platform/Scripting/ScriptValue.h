#pragma once
// The result of one script: a text, number, truth value, raw data, a list of these, or the missing
// value. Readers take list items by their 1-based index and coerce them the way scripts do.

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

class ScriptValue {
public:
    struct Missing {
        bool operator==(const Missing&) const = default;
    };
    using List = std::vector<ScriptValue>;

    ScriptValue() = default;
    static ScriptValue missing() { return ScriptValue(); }
    static ScriptValue text(QString value) { return ScriptValue(Storage(std::move(value))); }
    static ScriptValue integer(qint64 value) { return ScriptValue(Storage(value)); }
    static ScriptValue real(double value) { return ScriptValue(Storage(value)); }
    static ScriptValue boolean(bool value) { return ScriptValue(Storage(value)); }
    static ScriptValue data(QByteArray value) { return ScriptValue(Storage(std::move(value))); }
    static ScriptValue list(List items) { return ScriptValue(Storage(std::move(items))); }

    bool isMissing() const { return std::holds_alternative<Missing>(value_); }
    bool isList() const { return std::holds_alternative<List>(value_); }
    bool isNumber() const { return std::holds_alternative<qint64>(value_) || std::holds_alternative<double>(value_); }

    // A list's item count; 0 for a value that is no list.
    int numberOfItems() const;
    // Item `index` counted from 1; nothing past either end or when the value is no list.
    std::optional<ScriptValue> item(int index) const;

    // Coercions. Texts are the value itself; numbers and truth values are written out; the missing
    // value, data and lists have no text.
    std::optional<QString> stringValue() const;
    // Truth values as they are; numbers are true unless 0; the texts "true" and "false" in any case.
    std::optional<bool> booleanValue() const;
    // Numbers, and texts that read as a decimal number.
    std::optional<double> doubleValue() const;
    // The number cut to a signed 32-bit integer (fractions dropped, out-of-range values saturated).
    std::optional<qint32> int32Value() const;
    std::optional<QByteArray> dataValue() const;

    bool operator==(const ScriptValue&) const = default;

private:
    using Storage = std::variant<Missing, QString, qint64, double, bool, QByteArray, List>;
    explicit ScriptValue(Storage value) : value_(std::move(value)) {}
    Storage value_;
};

#pragma once
// Intents: actions a widget's button or a control runs in the widget host's process, named by a
// type identifier and carrying typed parameters, so that a button in a view can name the intent
// it runs (views::IntentDescriptor) and the host can make and perform it later.
//
//     struct SeekIntent final : Intent<SeekIntent> {
//         static QString identifier() { return QStringLiteral("SeekIntent"); }
//         static QString title() { return QStringLiteral("Jump in the Song"); }
//         static bool isDiscoverable() { return false; }
//         IntentParameter<double> fraction{QStringLiteral("fraction"), QStringLiteral("Fraction")};
//         std::vector<IntentParameterBase*> parameterList() override { return {&fraction}; }
//         std::expected<void, QString> perform() override;
//     };

#include "View.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cmath>
#include <concepts>
#include <expected>
#include <optional>
#include <stdexcept>
#include <vector>

// One parameter of an intent, as stored in its descriptor.
class IntentParameterBase {
public:
    IntentParameterBase(QString key, QString title) : key_(std::move(key)), title_(std::move(title)) {}
    virtual ~IntentParameterBase() = default;

    const QString& key() const { return key_; }
    const QString& title() const { return title_; }
    virtual bool hasValue() const = 0;
    virtual QJsonValue encoded() const = 0;
    // False when the value has the wrong type; the parameter is then left unset.
    virtual bool decode(const QJsonValue& value) = 0;

protected:
    IntentParameterBase(const IntentParameterBase&) = default;
    IntentParameterBase& operator=(const IntentParameterBase&) = default;

private:
    QString key_;
    QString title_;
};

// A typed parameter (bool, double, int or QString); unset until given a value.
template <class T>
class IntentParameter final : public IntentParameterBase {
public:
    IntentParameter(QString key, QString title) : IntentParameterBase(std::move(key), std::move(title)) {}

    const std::optional<T>& value() const { return value_; }
    void set(T value) { value_ = std::move(value); }
    // The value; asking for an unset one is a programming error.
    const T& operator*() const
    {
        if (!value_) throw std::logic_error("intent parameter read before it was set");
        return *value_;
    }

    bool hasValue() const override { return value_.has_value(); }
    QJsonValue encoded() const override { return value_ ? QJsonValue(*value_) : QJsonValue(); }
    bool decode(const QJsonValue& value) override
    {
        value_.reset();
        if constexpr (std::same_as<T, bool>) {
            if (!value.isBool()) return false;
            value_ = value.toBool();
        } else if constexpr (std::same_as<T, double>) {
            if (!value.isDouble() || !std::isfinite(value.toDouble())) return false;
            value_ = value.toDouble();
        } else if constexpr (std::same_as<T, int>) {
            if (!value.isDouble() || value.toDouble() != double(value.toInt())) return false;
            value_ = value.toInt();
        } else {
            static_assert(std::same_as<T, QString>, "intent parameters are bool, double, int or QString");
            if (!value.isString()) return false;
            value_ = value.toString();
        }
        return true;
    }

private:
    std::optional<T> value_;
};

class AppIntent {
public:
    virtual ~AppIntent() = default;

    // The registered identifier of the intent's type.
    virtual QString typeIdentifier() const = 0;
    // The parameters, in order; none by default.
    virtual std::vector<IntentParameterBase*> parameterList() { return {}; }
    // Runs off the GUI thread and may block (sleep, read files, call over the bus). A failure is a value.
    virtual std::expected<void, QString> perform() = 0;

    // The set parameters by key.
    QJsonObject parameters() const;
    // What a button in a view carries to name this intent with its parameters.
    views::IntentDescriptor descriptor() const { return {typeIdentifier(), parameters()}; }
};

// The base of a concrete intent `D`, which gives `static QString identifier()` and
// `static QString title()`, and may give `static bool isDiscoverable()` (true by default).
template <class D>
class Intent : public AppIntent {
public:
    QString typeIdentifier() const override { return D::identifier(); }
    static bool isDiscoverable() { return true; }
};

template <class T>
concept IntentType = std::derived_from<T, AppIntent> && std::default_initializable<T> && requires {
    { T::identifier() } -> std::convertible_to<QString>;
    { T::title() } -> std::convertible_to<QString>;
    { T::isDiscoverable() } -> std::convertible_to<bool>;
};

// A button that runs `intent` in the widget host when clicked.
views::View Button(const AppIntent& intent, const views::View& label);

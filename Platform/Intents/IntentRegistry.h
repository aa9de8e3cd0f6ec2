#pragma once
// The intent types a widget extension offers, by identifier: how the host turns a button's
// descriptor back into an intent it can perform. The URL-opening intent is always known.

#include "AppIntent.h"

#include <QHash>

#include <functional>
#include <memory>

class IntentRegistry {
public:
    IntentRegistry();

    template <IntentType T>
    void add()
    {
        types_.insert(T::identifier(), Type{T::title(), T::isDiscoverable(), [] { return std::make_unique<T>(); }});
    }

    bool contains(const QString& identifier) const { return types_.contains(identifier); }
    std::optional<QString> title(const QString& identifier) const;
    std::optional<bool> isDiscoverable(const QString& identifier) const;

    // A new intent for the descriptor, its parameters set from the descriptor's. An unknown type, a
    // parameter of the wrong type or an unknown parameter is an error (the descriptor was not made
    // by one of our intents).
    std::expected<std::unique_ptr<AppIntent>, QString> make(const views::IntentDescriptor& descriptor) const;

private:
    struct Type {
        QString title;
        bool discoverable = true;
        std::function<std::unique_ptr<AppIntent>()> make;
    };
    QHash<QString, Type> types_;
};

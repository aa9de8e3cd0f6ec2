#pragma once
// The view environment: typed keys, each with a fixed default, whose values flow down the view
// tree and are set for a subtree with View::environment(key, value).
//
// Declare a key once, at namespace scope, and read it with env[key]:
//     inline const views::EnvironmentKey<bool> holdsRecordStill{false};
//     bool still = env[holdsRecordStill];
// Values must be copyable and equality-comparable; environments compare by value.

#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

namespace views {

namespace detail {
std::size_t nextEnvironmentKeyId();
void keepInPlace(std::size_t id);
}

// Whether a sheet's content starts from a value set where the sheet was presented. A value that
// belongs to that place (the stack it is in, a control's help or shortcut, the host widget) stays.
enum class EnvironmentReach { presentations, place };

template <typename T>
class EnvironmentKey {
public:
    explicit EnvironmentKey(T defaultValue, EnvironmentReach reach = EnvironmentReach::presentations)
        : id_(detail::nextEnvironmentKeyId()), default_(std::move(defaultValue))
    {
        if (reach == EnvironmentReach::place) detail::keepInPlace(id_);
    }
    EnvironmentKey(const EnvironmentKey&) = delete;
    EnvironmentKey& operator=(const EnvironmentKey&) = delete;

    std::size_t id() const { return id_; }
    const T& defaultValue() const { return default_; }

private:
    std::size_t id_;
    T default_;
};

class Environment {
public:
    Environment() = default;

    template <typename T>
    const T& operator[](const EnvironmentKey<T>& key) const
    {
        for (const Entry* e = head_.get(); e; e = e->next.get()) {
            if (e->id == key.id()) return *std::any_cast<T>(&e->value);
        }
        return key.defaultValue();
    }

    // A copy with the key set; the original is untouched (entries are shared, not copied).
    template <typename T>
    Environment setting(const EnvironmentKey<T>& key, T value) const
    {
        Environment env;
        env.head_ = std::make_shared<const Entry>(Entry{
            key.id(), std::any(std::move(value)),
            [](const std::any& a, const std::any& b) { return *std::any_cast<T>(&a) == *std::any_cast<T>(&b); },
            [&key](const std::any& a) { return *std::any_cast<T>(&a) == key.defaultValue(); }, head_});
        return env;
    }

    template <typename T>
    void set(const EnvironmentKey<T>& key, T value)
    {
        *this = setting(key, std::move(value));
    }

    // Whether the key was set anywhere along this environment (even to its default).
    template <typename T>
    bool contains(const EnvironmentKey<T>& key) const
    {
        return find(key.id()) != nullptr;
    }

    // What content presented from here (a sheet) starts from: every value set along this
    // environment but those that belong to the place.
    Environment presented() const;

    // Equal when every key reads the same value in both.
    bool operator==(const Environment& other) const;

private:
    struct Entry {
        std::size_t id;
        std::any value;
        bool (*equal)(const std::any&, const std::any&);
        // Captures the key, which lives for the program (keys are declared at namespace scope).
        std::function<bool(const std::any&)> isDefault;
        std::shared_ptr<const Entry> next;
    };
    const Entry* find(std::size_t id) const;

    std::shared_ptr<const Entry> head_;
};

}  // namespace views

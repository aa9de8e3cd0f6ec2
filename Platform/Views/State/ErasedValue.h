#pragma once
// Any copyable, equality-comparable value, kept to compare with the next render's: what
// onChange(of:) watches and what task(id:) is keyed by.

#include <any>
#include <concepts>

namespace views {

class ErasedValue {
public:
    ErasedValue() = default;
    template <typename T>
        requires(!std::same_as<std::remove_cvref_t<T>, ErasedValue> && std::equality_comparable<std::remove_cvref_t<T>>)
    ErasedValue(T&& v)  // NOLINT: converting on purpose, like the value it stands for
        : value_(std::forward<T>(v)), equal_([](const std::any& a, const std::any& b) {
              using U = std::remove_cvref_t<T>;
              const U* x = std::any_cast<U>(&a);
              const U* y = std::any_cast<U>(&b);
              return x && y && *x == *y;
          })
    {
    }
    bool operator==(const ErasedValue& other) const
    {
        if (!equal_ || !other.equal_) return !equal_ && !other.equal_;
        return equal_(value_, other.value_);
    }
    const std::any& value() const { return value_; }

private:
    std::any value_;
    bool (*equal_)(const std::any&, const std::any&) = nullptr;
};

}  // namespace views

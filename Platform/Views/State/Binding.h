#pragma once
// A two-way connection to a value owned elsewhere (view state, a model, a stored setting): read
// it, write it, or project a part of it by key path so a control edits one field of a record.
//     Binding<Options> options = state.binding(&State::options);
//     Toggle("Glow", options.project(&Options::glow));

#include <concepts>
#include <functional>
#include <memory>
#include <utility>

namespace views {

template <typename T>
class Binding {
public:
    Binding(std::function<T()> get, std::function<void(const T&)> set) : get_(std::move(get)), set_(std::move(set)) {}

    // A binding to a value that never changes; writes are dropped.
    static Binding constant(T value)
    {
        return Binding([value] { return value; }, [](const T&) {});
    }

    T get() const { return get_(); }
    T operator*() const { return get_(); }
    void set(const T& value) const { set_(value); }
    Binding& operator=(const T&) = delete;

    // The field `member` of the bound value, read and written through this binding.
    template <typename U, typename C>
        requires std::same_as<C, T>
    Binding<U> project(U C::*member) const
    {
        auto get = get_;
        auto set = set_;
        return Binding<U>([get, member] { return get().*member; },
                          [get, set, member](const U& v) {
                              T whole = get();
                              if (whole.*member == v) return;
                              whole.*member = v;
                              set(whole);
                          });
    }

    // A binding through a pair of conversions, for controls that show a value in another form.
    template <typename U>
    Binding<U> map(std::function<U(const T&)> to, std::function<T(const U&)> from) const
    {
        auto get = get_;
        auto set = set_;
        return Binding<U>([get, to] { return to(get()); }, [set, from](const U& v) { set(from(v)); });
    }

    // True while the bound value equals `value`; setting true writes it (how a radio item or a
    // tagged list row binds to a selection).
    Binding<bool> equals(T value) const
        requires std::equality_comparable<T>
    {
        auto get = get_;
        auto set = set_;
        return Binding<bool>([get, value] { return get() == value; }, [set, value](const bool& on) {
            if (on) set(value);
        });
    }

private:
    std::function<T()> get_;
    std::function<void(const T&)> set_;
};

}  // namespace views

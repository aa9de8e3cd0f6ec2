/*
 * Each set call records a variable's present value before changing it, and the destructor undoes
 * the records.
 */
#pragma once
// Sets or clears environment variables for one scope and puts the old values back afterwards.

#include <QByteArray>

#include <optional>
#include <utility>
#include <vector>

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const char* name, std::optional<QByteArray> value) { set(name, std::move(value)); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    ScopedEnvironment& set(const char* name, std::optional<QByteArray> value)
    {
        saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        apply(name, value);
        return *this;
    }

    ~ScopedEnvironment()
    {
        // Newest first, so a variable set twice ends as it began: unset, then "1", then "2" goes
        // back to "1" and then to unset.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) apply(it->first, it->second);
    }

private:
    static void apply(const char* name, const std::optional<QByteArray>& value)
    {
        if (value) qputenv(name, *value);
        else qunsetenv(name);
    }

    // Only the pointer to a name is kept, so it must outlive this object, as a string literal
    // does.
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

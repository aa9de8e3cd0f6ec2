#pragma once
// The handle of one registered observer: while it lives the observer is called; destroying or
// resetting it removes the observer. Outliving its centre is harmless.

#include <QtGlobal>

#include <memory>

namespace notifications::detail {
// What a centre offers its tokens: removal of one observer by its number.
class ObserverRegistry {
public:
    virtual ~ObserverRegistry() = default;
    virtual void remove(quint64 id) = 0;
};
}  // namespace notifications::detail

class [[nodiscard]] ObserverToken {
public:
    ObserverToken() = default;
    ObserverToken(std::weak_ptr<notifications::detail::ObserverRegistry> registry, quint64 id);
    ~ObserverToken();

    ObserverToken(ObserverToken&& other) noexcept;
    ObserverToken& operator=(ObserverToken&& other) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;

    // Removes the observer now; later calls do nothing.
    void reset();
    // True while the token still stands for a registered observer of a living centre.
    bool isActive() const;
    quint64 id() const { return id_; }

private:
    std::weak_ptr<notifications::detail::ObserverRegistry> registry_;
    quint64 id_ = 0;
};

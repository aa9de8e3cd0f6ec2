/*
 * Ties one registration to the lifetime of a move-only handle, with id 0 meaning that it holds
 * nothing.
 */
#include "ObserverToken.h"

#include <utility>

ObserverToken::ObserverToken(std::weak_ptr<notifications::detail::ObserverRegistry> registry, quint64 id)
    : registry_(std::move(registry)), id_(id)
{
}

ObserverToken::~ObserverToken() { reset(); }

ObserverToken::ObserverToken(ObserverToken&& other) noexcept
    : registry_(std::move(other.registry_)), id_(std::exchange(other.id_, 0))
{
    other.registry_.reset();
}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept
{
    if (this != &other) {
        // Gives up the registration held so far, which would otherwise stay in its registry with
        // no token left to remove it.
        reset();
        registry_ = std::move(other.registry_);
        other.registry_.reset();
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void ObserverToken::reset()
{
    if (id_ == 0) return;
    if (auto registry = registry_.lock()) registry->remove(id_);
    registry_.reset();
    id_ = 0;
}

bool ObserverToken::isActive() const { return id_ != 0 && !registry_.expired(); }

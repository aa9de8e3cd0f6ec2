#include "Environment.h"

#include <atomic>
#include <unordered_set>

namespace views {

namespace detail {
std::size_t nextEnvironmentKeyId()
{
    static std::atomic<std::size_t> next{1};
    return next++;
}
}  // namespace detail

const Environment::Entry* Environment::find(std::size_t id) const
{
    for (const Entry* e = head_.get(); e; e = e->next.get()) {
        if (e->id == id) return e;
    }
    return nullptr;
}

bool Environment::operator==(const Environment& other) const
{
    if (head_ == other.head_) return true;
    std::unordered_set<std::size_t> seen;
    for (const Entry* e = head_.get(); e; e = e->next.get()) {
        if (!seen.insert(e->id).second) continue;
        const Entry* o = other.find(e->id);
        if (o ? !e->equal(e->value, o->value) : !e->isDefault(e->value)) return false;
    }
    for (const Entry* o = other.head_.get(); o; o = o->next.get()) {
        if (!seen.insert(o->id).second) continue;
        if (!o->isDefault(o->value)) return false;
    }
    return true;
}

}  // namespace views

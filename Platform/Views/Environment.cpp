/*
 * Keeps settings as an immutable linked list, newest first, whose entries are shared between
 * copies. Lookups stop at the first entry with a key's id, so a later setting hides an older one
 * without removing it. Ids that belong to a place sit in one set for the whole process, guarded by
 * a mutex, and presented() leaves them out.
 */
#include "Environment.h"

#include <atomic>
#include <mutex>
#include <vector>
#include <unordered_set>

namespace views {

namespace detail {
std::size_t nextEnvironmentKeyId()
{
    static std::atomic<std::size_t> next{1};
    return next++;
}
namespace {
std::mutex placeMutex;
std::unordered_set<std::size_t>& placeKeys()
{
    // Built on first use, because keys at namespace scope may register while other static objects
    // are still being set up.
    static std::unordered_set<std::size_t> keys;
    return keys;
}
}  // namespace

void keepInPlace(std::size_t id)
{
    std::lock_guard lock(placeMutex);
    placeKeys().insert(id);
}

}  // namespace detail

Environment Environment::presented() const
{
    std::vector<const Entry*> kept;
    {
        std::lock_guard lock(detail::placeMutex);
        for (const Entry* e = head_.get(); e; e = e->next.get())
            if (!detail::placeKeys().contains(e->id)) kept.push_back(e);
    }
    // Rebuilt oldest first, so a later setting still hides an earlier one.
    Environment env;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        const Entry* e = *it;
        env.head_ = std::make_shared<const Entry>(Entry{e->id, e->value, e->equal, e->isDefault, env.head_});
    }
    return env;
}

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
        // An id seen before is a hidden, older setting, which no lookup reads.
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

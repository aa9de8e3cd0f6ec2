/*
 * Derives a number for each view from its container's number while a tree is resolved. One frame
 * per thread holds the current place; each scope saves it, changes it and restores it on exit, so
 * scopes must end in the reverse order of their start.
 */
#include "Identity.h"

#include "View.h"

#include <QHash>

namespace views::detail {

IdentityFrame& identityFrame()
{
    thread_local IdentityFrame frame;
    return frame;
}

std::size_t mixKey(std::size_t seed, std::size_t value)
{
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

std::size_t hashId(const QString& id) { return qHash(id, 0x51ed27); }

IdentityScope::IdentityScope(const ViewNode* node) : active_(identityFrame().graph != nullptr)
{
    if (!active_) return;
    IdentityFrame& f = identityFrame();
    saved_ = f;
    const std::size_t index = f.nextChild++;
    // The saved copy takes the advanced counter too; otherwise restoring it would give the next
    // sibling index 0 again instead of 1.
    saved_.nextChild = f.nextChild;
    f.parent = f.key;
    f.key = mixKey(mixKey(f.key, index), typeid(*node).hash_code());
    f.nextChild = 0;
    f.presentations = 0;
}

IdentityScope::~IdentityScope()
{
    if (active_) identityFrame() = saved_;
}

ExplicitIdentityScope::ExplicitIdentityScope(std::size_t id) : active_(identityFrame().graph != nullptr)
{
    if (!active_) return;
    IdentityFrame& f = identityFrame();
    saved_ = f;
    // Starts from the parent's key, not the current one, which already contains the child
    // position.
    f.key = mixKey(mixKey(f.parent, 0x1d1d1d1d), id);
    f.nextChild = 0;
    f.presentations = 0;
}

ExplicitIdentityScope::~ExplicitIdentityScope()
{
    if (active_) identityFrame() = saved_;
}

SubIdentityScope::SubIdentityScope(std::size_t salt)
{
    IdentityFrame& f = identityFrame();
    saved_ = f;
    f.parent = f.key;
    f.key = mixKey(f.key, salt);
    f.nextChild = 0;
    f.presentations = 0;
}

SubIdentityScope::~SubIdentityScope() { identityFrame() = saved_; }

}  // namespace views::detail

#pragma once
// Where a view stands in the tree, as a number: the path of child positions from the root, with
// the kind of view node at each step, or an explicit id where View::id gives one. State, focus
// and hover are kept per identity; a view whose identity changes starts afresh. Known only while
// a view graph resolves a tree (see ViewGraph.h); elsewhere every identity is 0.

#include <QString>

#include <cstddef>
#include <typeinfo>

namespace views {

class ViewNode;
class ViewGraph;

namespace detail {

struct IdentityFrame {
    ViewGraph* graph = nullptr;
    std::size_t key = 0;       // the identity of the view being resolved
    std::size_t parent = 0;    // the identity of the container it sits in
    std::size_t nextChild = 0; // position of the next child resolved below it
    // Sheets, alerts and popovers asked for by the modifiers of this one view so far: modifiers
    // resolve inside their view's identity, so two sheets on one view differ only by their order.
    std::size_t presentations = 0;
};

IdentityFrame& identityFrame();

std::size_t mixKey(std::size_t seed, std::size_t value);

// Entered around the resolution of every view: the view takes the next child position of the
// view being resolved, so siblings differ and a structural change gives new identities.
class IdentityScope {
public:
    explicit IdentityScope(const ViewNode* node);
    ~IdentityScope();
    IdentityScope(const IdentityScope&) = delete;
    IdentityScope& operator=(const IdentityScope&) = delete;

private:
    IdentityFrame saved_;
    bool active_;
};

// Entered by View::id: the identity becomes the container's own and the id's, whatever the
// position, so an item keeps its state when it moves among its siblings.
class ExplicitIdentityScope {
public:
    explicit ExplicitIdentityScope(std::size_t id);
    ~ExplicitIdentityScope();
    ExplicitIdentityScope(const ExplicitIdentityScope&) = delete;
    ExplicitIdentityScope& operator=(const ExplicitIdentityScope&) = delete;

private:
    IdentityFrame saved_;
    bool active_;
};

// A nested identity for a part of one view (a control's label, a sheet's content): the current
// identity mixed with `salt`.
class SubIdentityScope {
public:
    explicit SubIdentityScope(std::size_t salt);
    ~SubIdentityScope();
    SubIdentityScope(const SubIdentityScope&) = delete;
    SubIdentityScope& operator=(const SubIdentityScope&) = delete;

private:
    IdentityFrame saved_;
};

inline std::size_t currentIdentity() { return identityFrame().key; }
inline ViewGraph* currentGraph() { return identityFrame().graph; }

std::size_t hashId(const QString& id);

}  // namespace detail
}  // namespace views

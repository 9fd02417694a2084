// snapshot.cpp - paths for the nodes of a tree, and the index from path to node and parent.
#include "a11y/atspi/snapshot.h"

#include <cstdio>

namespace pm {

std::string accessiblePath(const AccessibleNode& n) {
    if (n.role == AccessibleRole::Application) return kRootPath;
    char name[48];
    // An item adds its index so that it differs from its window: hwnd 0x1a2b gives "1a2b", and its
    // item 3 gives "1a2b_3".
    if (n.ref.index >= 0)
        std::snprintf(name, sizeof name, "%lx_%d", (unsigned long)n.ref.hwnd, n.ref.index);
    else
        std::snprintf(name, sizeof name, "%lx", (unsigned long)n.ref.hwnd);
    return kAccessiblePathPrefix + std::string(name);
}

// The root must not be null. Holding it keeps alive the nodes that the index and focused_ point
// into.
Snapshot::Snapshot(std::shared_ptr<const AccessibleNode> root) : root_(std::move(root)) { index(*root_, nullptr, -1); }

void Snapshot::index(const AccessibleNode& n, const AccessibleNode* parent, int i) {
    byPath_[accessiblePath(n)] = Entry{&n, parent, i};
    // Parents are visited before their children, so the outermost focused node on a branch wins.
    if (n.has(AccessibleState::Focused) && !focused_) focused_ = &n;
    for (size_t k = 0; k < n.children.size(); ++k) index(n.children[k], &n, (int)k);
}

const Snapshot::Entry* Snapshot::find(const std::string& path) const {
    auto it = byPath_.find(path);
    return it == byPath_.end() ? nullptr : &it->second;
}

const AccessibleNode* Snapshot::topLevelOf(const std::string& path) const {
    // Climbs until the parent is the root; an unknown path, or the root with its null parent, ends
    // in null.
    const Entry* e = find(path);
    while (e && e->parent && e->parent != root_.get()) e = find(accessiblePath(*e->parent));
    return e && e->parent == root_.get() ? e->node : nullptr;
}

}  // namespace pm

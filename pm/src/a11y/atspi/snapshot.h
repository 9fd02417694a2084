// snapshot.h - one published accessible tree, indexed by the object paths that the screen reader
// knows its nodes by.
#ifndef PM_A11Y_ATSPI_SNAPSHOT_H
#define PM_A11Y_ATSPI_SNAPSHOT_H

#include <memory>
#include <string>
#include <unordered_map>

#include "a11y/tree.h"

namespace pm {

constexpr const char* kAccessiblePathPrefix = "/org/a11y/atspi/accessible/";
constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
constexpr const char* kNullPath = "/org/a11y/atspi/null";

// The path of a node: the same for as long as the window (and the item's place in it) lives, so
// that a screen reader's references stay good from one tree to the next.
std::string accessiblePath(const AccessibleNode& n);

class Snapshot {
public:
    struct Entry {
        const AccessibleNode* node = nullptr;
        const AccessibleNode* parent = nullptr;  // null for the application
        int index = -1;                          // in the parent's children
    };

    explicit Snapshot(std::shared_ptr<const AccessibleNode> root);

    const AccessibleNode& root() const { return *root_; }
    const Entry* find(const std::string& path) const;
    // The top-level window that holds path's node; null for the application itself.
    const AccessibleNode* topLevelOf(const std::string& path) const;
    // The node with the keyboard, or null.
    const AccessibleNode* focused() const { return focused_; }

private:
    void index(const AccessibleNode& n, const AccessibleNode* parent, int i);

    std::shared_ptr<const AccessibleNode> root_;
    std::unordered_map<std::string, Entry> byPath_;
    const AccessibleNode* focused_ = nullptr;
};

}  // namespace pm

#endif

#pragma once
// A view's accessibility elements in reading order, those inside others included, for tests that
// look a control up by its label.

#include <Accessibility.h>

#include <vector>

namespace testsupport {

inline std::vector<views::AccessibilityNode> flatten(const std::vector<views::AccessibilityNode>& nodes)
{
    std::vector<views::AccessibilityNode> out;
    for (const auto& n : nodes) {
        out.push_back(n);
        const auto inner = flatten(n.children);
        out.insert(out.end(), inner.begin(), inner.end());
    }
    return out;
}

}  // namespace testsupport

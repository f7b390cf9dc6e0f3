#include "Model/tree/LargestFiles.h"

#include <algorithm>
#include <unordered_set>

namespace {

// A file met in the walk, and when: equal sizes keep the walk's order.
struct Met {
    FSNode* file;
    std::int64_t order;
};

// Larger first, then earlier first; as a heap's order, the least of these is on top.
bool before(const Met& a, const Met& b)
{
    return a.file->size() != b.file->size() ? a.file->size() > b.file->size() : a.order < b.order;
}

} // namespace

std::vector<FSNode*> largestFiles(const FSNode& root, int count, std::span<FSNode* const> collected)
{
    if (count <= 0)
        return {};
    const std::unordered_set<const FSNode*> skipped(collected.begin(), collected.end());
    // The `count` best files so far in a heap, the least of them on top: a big scan's
    // million files cost one comparison each, not a sort.
    std::vector<Met> best;
    std::int64_t order = 0;
    std::vector<const FSNode*> stack{&root};
    while (!stack.empty()) {
        const FSNode* node = stack.back();
        stack.pop_back();
        for (FSNode* child : node->children()) {
            if (skipped.count(child))
                continue;
            if (child->isDir()) {
                stack.push_back(child);
                continue;
            }
            if (child->kind() != FSNode::Kind::file || child->extraLink())   // its blocks are listed at another name
                continue;
            const Met met{child, order++};
            if (int(best.size()) < count) {
                best.push_back(met);
                std::push_heap(best.begin(), best.end(), before);
            } else if (before(met, best.front())) {
                std::pop_heap(best.begin(), best.end(), before);
                best.back() = met;
                std::push_heap(best.begin(), best.end(), before);
            }
        }
    }
    std::sort_heap(best.begin(), best.end(), before);
    std::vector<FSNode*> files;
    files.reserve(best.size());
    for (const Met& m : best)
        files.push_back(m.file);
    return files;
}

#pragma once
// A realistic synthetic scan of any size, the same every time, for the benchmarks.

#include "Model/tree/FSNode.h"

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

// Folders of 2 to 40 children down to `maxDepth`, about one in six a folder, with names of
// realistic length, each once in its folder, up to `nodes` nodes (depth 8 stops near 740,000). A folder's size is its
// own, not its total: what is measured never needs the totals.
inline std::shared_ptr<FSTree> bigTree(int nodes, int maxDepth = 8)
{
    std::mt19937_64 random(42);
    auto tree = FSTree::make();
    FSNode* root = tree->makeNode("/data", 4096, FSNode::Kind::dir, nullptr);
    tree->setRoot(root);
    std::vector<std::pair<FSNode*, int>> open{{root, 0}};
    int made = 1;
    std::vector<FSNode*> kids;
    std::unordered_set<std::string> names;
    for (std::size_t i = 0; i < open.size() && made < nodes; ++i) {
        auto [parent, depth] = open[i];
        const int count = 2 + int(random() % 39);
        kids.clear();
        names.clear();
        for (int c = 0; c < count && made < nodes; ++c, ++made) {
            const bool folder = depth < maxDepth && random() % 6 == 0;
            std::string name = (folder ? "folder-" : "file-") + std::to_string(random() % 1000000) + ".dat";
            // A folder holds each name once, as on disk: a scan file with two is refused.
            while (!names.insert(name).second)
                name += "-" + std::to_string(c);
            kids.push_back(tree->makeNode(name, std::int64_t(65536 + random() % 50'000'000),
                                          folder ? FSNode::Kind::dir : FSNode::Kind::file, parent));
            if (folder)
                open.emplace_back(kids.back(), depth + 1);
        }
        std::sort(kids.begin(), kids.end(), [](FSNode* a, FSNode* b) { return a->size() > b->size(); });
        tree->setChildren(parent, kids);
    }
    return tree;
}
